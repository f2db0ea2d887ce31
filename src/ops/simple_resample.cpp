// Resampling of 8-bit samples without a filter. Horizontal counts are those of the input samples, and means truncate.
#include "kernels/common/kernel.h"
#include "ops/chroma_resample.h"

namespace krv {
namespace {

void VerticalCopy8Row(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
  for (ptrdiff_t x = 0; x < count; ++x) dst[0][x] = src[0][x];
}

// The sum is an int, so it cannot overflow a byte, and the division drops the half: 10 and 13 give
// 11. The kernel's Mean must round the same way, or the two paths would differ.
void VerticalAverage8Row(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
  for (ptrdiff_t x = 0; x < count; ++x) dst[0][x] = (src[0][x] + src[1][x]) / 2;
}

// Takes the left of the two middle samples of each group, or the mean of both.
template <int kRatio, TapCode kCode>
void ReduceRow(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
  // A group that is not whole makes no output: 10 samples at ratio 4 give 2, and the last two are
  // not read.
  for (ptrdiff_t x = 0; x < count / kRatio; ++x) {
    // At ratio 2 this is sample 0 of the group, at ratio 4 sample 1, so the pair is 0 and 1 or 1
    // and 2.
    const uint8_t* middle = src[0] + x * kRatio + kRatio / 2 - 1;
    dst[0][x] = kCode == TapCode::Pick ? middle[0] : (middle[0] + middle[1]) / 2;
  }
}

template <int kRatio>
void ReplicateRow(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
  // The count is widened before it is multiplied, as the outputs may be more than an int32_t
  // holds. Two samples a and b at ratio 4 become a a a a b b b b.
  for (ptrdiff_t x = 0; x < ptrdiff_t{count} * kRatio; ++x) dst[0][x] = src[0][x / kRatio];
}

constexpr RowFunction HorizontalDown2Pick8Row = ReduceRow<2, TapCode::Pick>;
constexpr RowFunction HorizontalDown2Average8Row = ReduceRow<2, TapCode::Average>;
constexpr RowFunction HorizontalDown4Pick8Row = ReduceRow<4, TapCode::Pick>;
constexpr RowFunction HorizontalDown4Average8Row = ReduceRow<4, TapCode::Average>;
constexpr RowFunction HorizontalUp2Replicate8Row = ReplicateRow<2>;
constexpr RowFunction HorizontalUp4Replicate8Row = ReplicateRow<4>;

// The instruction rounds up, so the mean of the complements rounds down.
KRV_INLINE IntVector Mean(IntVector a, IntVector b) { return ~_mm_avg_epu8(~a, ~b); }

// With one row this is a plain copy, and the second source plane is never touched, so a caller
// need not supply it.
template <int kRows>
struct MeanOfRows {
  template <int kCount, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kCount, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x) {
    auto samples = LoadLanes<uint8_t, kCount, kForm>(src[0], x);
    if constexpr (kRows == 2) samples = Map<uint8_t>(Mean, samples, LoadLanes<uint8_t, kCount, kForm>(src[1], x));
    StoreLanes<kForm>(dst[0], x, samples);
  }
};

// The vector form of ReduceRow, with the same choice of samples. The position x counts inputs, so
// the store goes to x / kRatio, which is exact because the steps start at multiples of the ratio.
template <int kRatio, TapCode kCode>
struct Reduce {
  template <int kCount, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kCount, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x) {
    const auto samples = LoadLanes<uint8_t, kCount, kForm>(src[0], x);
    auto result = Take<kRatio / 2 - 1>(samples);
    if constexpr (kCode == TapCode::Average) result = Map<uint8_t>(Mean, result, Take<kRatio / 2>(samples));
    StoreLanes<kForm>(dst[0], x / kRatio, result);
  }

  // Sample kIndex of each group.
  template <int kIndex, int kCount>
  KRV_INLINE static Lanes<uint8_t, kCount / kRatio> Take(const Lanes<uint8_t, kCount>& samples) {
    if constexpr (kRatio == 2) {
      return Unzip<kIndex>(samples);
    } else {
      // The low bit of the index picks the first split and the high bit the second. For index 1
      // the odd samples 1, 3, 5, 7 remain, and their even places hold 1 and 5; for index 2 it is
      // 0, 2, 4, 6 and then 2 and 6.
      return Unzip<kIndex / 2>(Unzip<kIndex % 2>(samples));
    }
  }
};

// Zipping a vector with itself doubles each sample in place, and doing so twice gives four copies:
// a b, then a a b b, then a a a a b b b b.
template <int kRatio>
struct Replicate {
  template <int kCount, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kCount, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x) {
    const auto samples = LoadLanes<uint8_t, kCount, kForm>(src[0], x);
    const auto doubled = Zip(samples, samples);
    if constexpr (kRatio == 2) {
      StoreLanes<kForm>(dst[0], x * kRatio, doubled);
    } else {
      StoreLanes<kForm>(dst[0], x * kRatio, Zip(doubled, doubled));
    }
  }
};

// One number serves as both the multiple and the wide step. Replication by 4 takes 16 inputs where
// replication by 2 takes 32, so either one writes 64 samples in a step.
template <class Body, int kStep, int kRows = 1>
using SimpleKernel = StepKernel<Body, 1, kRows, kStep, kStep>;

using VerticalCopy8Kernel = SimpleKernel<MeanOfRows<1>, 64>;
using VerticalAverage8Kernel = SimpleKernel<MeanOfRows<2>, 16, 2>;
using HorizontalDown2Pick8Kernel = SimpleKernel<Reduce<2, TapCode::Pick>, 32>;
using HorizontalDown2Average8Kernel = SimpleKernel<Reduce<2, TapCode::Average>, 32>;
using HorizontalDown4Pick8Kernel = SimpleKernel<Reduce<4, TapCode::Pick>, 32>;
using HorizontalDown4Average8Kernel = SimpleKernel<Reduce<4, TapCode::Average>, 32>;
using HorizontalUp2Replicate8Kernel = SimpleKernel<Replicate<2>, 32>;
using HorizontalUp4Replicate8Kernel = SimpleKernel<Replicate<4>, 16>;

}  // namespace

// Pairs each kernel with the scalar row that gives the same samples, so a change to the rounding
// or the choice of samples in one must be made in the other.
void RegisterSimpleResampling(ConversionTable& table) {
  using enum Resampling;
  using enum TapCode;
  // A vertical function sees only the rows it is handed, so one copy and one average serve both
  // ways and both ratios, under eight operations.
  for (const Resampling way : {Down, Up}) {
    for (const uint32_t ratio : {2, 4}) {
      const auto op = [&](TapCode code) { return ResampleOp(Direction::Vertical, way, ratio, 8, code); };
      AddOp<VerticalCopy8Kernel>(table, op(Pick), VerticalCopy8Row);
      AddOp<VerticalAverage8Kernel>(table, op(Average), VerticalAverage8Row);
    }
  }
  const auto op = [](Resampling way, uint32_t ratio, TapCode code) {
    return ResampleOp(Direction::Horizontal, way, ratio, 8, code);
  };
  AddOp<HorizontalDown2Pick8Kernel>(table, op(Down, 2, Pick), HorizontalDown2Pick8Row);
  AddOp<HorizontalDown2Average8Kernel>(table, op(Down, 2, Average), HorizontalDown2Average8Row);
  AddOp<HorizontalDown4Pick8Kernel>(table, op(Down, 4, Pick), HorizontalDown4Pick8Row);
  AddOp<HorizontalDown4Average8Kernel>(table, op(Down, 4, Average), HorizontalDown4Average8Row);
  // Replication is registered under Pick alone, as each output comes from a single sample. There
  // is no horizontal Up entry for Average here.
  AddOp<HorizontalUp2Replicate8Kernel>(table, op(Up, 2, Pick), HorizontalUp2Replicate8Row);
  AddOp<HorizontalUp4Replicate8Kernel>(table, op(Up, 4, Pick), HorizontalUp4Replicate8Row);
}

}  // namespace krv
