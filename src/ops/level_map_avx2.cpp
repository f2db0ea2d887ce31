#include "ops/level_map_avx2.h"

#include <immintrin.h>

#include <cstddef>

namespace krv {
namespace {

__m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

struct Core {
  __m256i lo;
  __m256i fraction;
  __m256i carryLimit;
  __m256i span;
  __m256i offset;

  // Sixteen samples, each as its code less the offset.
  __m256i Scaled(const uint8_t* row, ptrdiff_t x) const {
    const __m256i aboveBlack = _mm256_subs_epu16(Load(row + 2 * x), lo);
    const __m256i lowWord = _mm256_mullo_epi16(aboveBlack, fraction);
    const __m256i carry = _mm256_cmpgt_epi16(lowWord ^ _mm256_set1_epi16(INT16_MIN), carryLimit);
    return _mm256_min_epu16(_mm256_sub_epi16(_mm256_mulhi_epu16(aboveBlack, fraction), carry), span);
  }

  // The pack works within each half of a vector, which leaves the middle quarters swapped.
  __m256i Codes(__m256i first, __m256i second) const {
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), _MM_SHUFFLE(3, 1, 2, 0));
    return _mm256_add_epi8(bytes, offset);
  }
};

}  // namespace

void LevelMap16To8KernelAvx2::Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
  const auto& block = *static_cast<const LevelMapParamsAvx2*>(params);
  const Core core{Load(block.lo), Load(block.fraction), Load(block.carryLimit), Load(block.span), Load(block.offset)};
  const uint8_t* from = src[0];
  uint8_t* to = dst[0];

  constexpr int kWideStep = 2 * kGranularity;
  ptrdiff_t x = 0;
  for (; x + kWideStep <= count; x += kWideStep) {
    const __m256i codes = core.Codes(core.Scaled(from, x), core.Scaled(from, x + kGranularity));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), codes);
  }
  if (x < count) {
    const __m256i last = core.Scaled(from, x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm256_castsi256_si128(core.Codes(last, last)));
  }
}

}  // namespace krv
