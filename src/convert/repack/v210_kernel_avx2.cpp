#include "convert/repack/v210_kernel_avx2.h"

#include <immintrin.h>

#include <cstddef>

#include "format/subsampled_layouts.h"

namespace krv {
namespace {

constexpr int kWordBits = 16;

// Brings six samples of a group into the first six words of its 128-bit lane. A byte shuffle fetches the two bytes that
// hold each, a multiplication lifts the sample to the top of them, and a shift brings it down.
struct alignas(16) Gather {
  uint8_t bytes[16];
  uint16_t lifts[8];
};

// From the samples at these two offsets of every pair of pixels.
consteval Gather GatherOf(int first, int second) {
  Gather gather{};
  for (int i = 0; i < v210::kGroupPixels; ++i) {
    const int n = 4 * (i / 2) + (i % 2 == 0 ? first : second);
    const int bit = 32 * v210::WordOf(n) + v210::FieldOf(n).shift;
    gather.bytes[2 * i] = bit / 8;
    gather.bytes[2 * i + 1] = bit / 8 + 1;
    gather.lifts[i] = 1 << (kWordBits - v210::kBits - bit % 8);
  }
  return gather;
}

constexpr Gather kLuma = GatherOf(kUyvyOrder.y0, kUyvyOrder.y1);
constexpr Gather kChroma = GatherOf(kUyvyOrder.v, kUyvyOrder.u);

__m256i InBothLanes(const void* vector) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(static_cast<const __m128i*>(vector)));
}

__m256i Take(__m256i groups, const Gather& gather) {
  const __m256i words = _mm256_shuffle_epi8(groups, InBothLanes(gather.bytes));
  return _mm256_srli_epi16(_mm256_mullo_epi16(words, InBothLanes(gather.lifts)), kWordBits - v210::kBits);
}

// The 24 luma or chroma samples of a step, in order.
struct Samples {
  __m256i first16;
  __m128i last8;
};

Samples TakeStep(__m256i groups01, __m256i groups23, const Gather& gather) {
  const __m256i lanesLo = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 6, 6);
  const __m256i lanesHi = _mm256_setr_epi32(2, 4, 5, 6, 6, 6, 0, 1);
  const __m256i low = _mm256_permutevar8x32_epi32(Take(groups01, gather), lanesLo);
  const __m256i high = _mm256_permutevar8x32_epi32(Take(groups23, gather), lanesHi);
  return {_mm256_blend_epi32(low, high, 0b1100'0000), _mm256_castsi256_si128(high)};
}

void Store(uint8_t* p, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), value); }
void StoreHalf(uint8_t* p, __m128i value) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), value); }

void StoreChroma(uint8_t* v, uint8_t* u, const Samples& pairs) {
  const __m128i evensThenOdds = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  const __m256i quarters = _mm256_shuffle_epi8(pairs.first16, _mm256_broadcastsi128_si256(evensThenOdds));
  const __m256i first = _mm256_permute4x64_epi64(quarters, _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i last = _mm_shuffle_epi8(pairs.last8, evensThenOdds);
  Store(v, _mm256_castsi256_si128(first));
  StoreHalf(v + sizeof(__m128i), last);
  Store(u, _mm256_extracti128_si256(first, 1));
  StoreHalf(u + sizeof(__m128i), _mm_unpackhi_epi64(last, last));
}

}  // namespace

void v210ToW210KernelAvx2::Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* /*params*/) {
  const auto* groups = reinterpret_cast<const __m256i*>(src[0]);
  uint8_t* y = dst[kY];
  uint8_t* v = dst[kV];
  uint8_t* u = dst[kU];
  // A pixel has two bytes of luma, and one of each chroma plane.
  for (ptrdiff_t x = 0; x < count; x += kGranularity, groups += 2) {
    const __m256i groups01 = _mm256_loadu_si256(groups);
    const __m256i groups23 = _mm256_loadu_si256(groups + 1);
    const Samples luma = TakeStep(groups01, groups23, kLuma);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + 2 * x), luma.first16);
    Store(y + 2 * x + sizeof(__m256i), luma.last8);
    StoreChroma(v + x, u + x, TakeStep(groups01, groups23, kChroma));
  }
}

}  // namespace krv
