// The life of a context: KRV_Create, KRV_Transform and KRV_Destroy.
#include <algorithm>

#include "base/cpu_info.h"
#include "base/simd_state.h"
#include "engine/bands.h"
#include "engine/context.h"
#include "engine/pipeline.h"
#include "engine/register_conversions.h"
#include "engine/transform.h"
#include "krv.h"

struct KRVContext : krv::ConverterContext {};

namespace krv {
namespace {

// A block must go back to the "free" that belongs to its "malloc", so the host's functions serve only as a pair.
Allocator LookUpAllocator(KRVLookupFunction lookup) {
  void* const allocate = lookup != nullptr ? lookup("malloc") : nullptr;
  void* const release = lookup != nullptr ? lookup("free") : nullptr;
  if (allocate == nullptr || release == nullptr) return kSystemAllocator;
  return {reinterpret_cast<AllocateFunction>(allocate), reinterpret_cast<ReleaseFunction>(release)};
}

void InitContext(ConverterContext& context, const Allocator& allocator) {
  const CpuInfo cpu = DetectCpu(kCpuAllFeatures);
  context.allocator = allocator;
  context.features = cpu.features;
  context.threadLimit = std::min(cpu.count, kMaxThreads);

  RegisterConversions(context.conversionTable);
}

// Rounds to nearest for the length of a call, and gives the caller its control word back.
class SimdStateGuard {
 public:
  explicit SimdStateGuard(uint32_t features) : hasSse2_((features & kCpuSse2) != 0) {
    if ((features & (kCpuMmx | kCpuMmxExtensions)) != 0) ClearMmxState();
    if (hasSse2_) saved_ = SaveMxcsrRoundNearest();
  }
  SimdStateGuard(const SimdStateGuard&) = delete;
  ~SimdStateGuard() {
    if (hasSse2_) RestoreMxcsr(saved_);
  }

 private:
  bool hasSse2_;
  uint32_t saved_ = 0;
};

}  // namespace
}  // namespace krv

KRVContext* KRV_Create(KRVLookupFunction lookup) {
  const krv::Allocator allocator = krv::LookUpAllocator(lookup);
  auto* context = krv::AllocateRecords<KRVContext>(allocator.allocate);
  if (context != nullptr) krv::InitContext(*context, allocator);
  return context;
}

int32_t KRV_Transform(KRVContext* context, FrameDescriptor* destination, FrameDescriptor* source,
                      TransformOptions* options) {
  if (context == nullptr) return KRV_INVALID_ARGUMENT;
  const krv::SimdStateGuard guard(context->features);
  context->lastError = krv::ExecuteTransform(*context, destination, source, options);
  if (context->lastError != krv::Status::Ok) krv::TeardownPipeline(*context);
  return static_cast<int32_t>(context->lastError);
}

void KRV_Destroy(KRVContext* context) {
  if (context == nullptr) return;
  krv::TeardownPipeline(*context);
  krv::FreeTransferTables(context->transferTables, context->allocator.release);
  krv::ReleaseThreads(*context);
  krv::AlignedFree(context->allocator.release, context);
}
