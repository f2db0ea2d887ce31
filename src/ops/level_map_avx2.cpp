/*
 * Maps a row of 16-bit samples to bytes. Run picks a loop once a row, and MapRow then feeds
 * vectors through Core, which subtracts black, scales by a whole part and a fraction, caps, packs
 * and adds the offset.
 */
#include "ops/level_map_avx2.h"

#include <immintrin.h>

#include <cstddef>

namespace krv {
namespace {

__m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

// Unsigned words compare as signed ones with their top bits flipped.
__m256i Exceeds(__m256i x, __m256i limit) {
  // The limit is stored already flipped, so only x is flipped here.
  return _mm256_cmpgt_epi16(_mm256_xor_si256(x, _mm256_set1_epi16(INT16_MIN)), limit);
}

template <bool kHasWholePart>
struct Core {
  __m256i lo;
  __m256i whole;
  __m256i fraction;
  __m256i wholeLimit;
  __m256i carryLimit;
  __m256i span;
  __m256i offset;

  explicit Core(const LevelMapParamsAvx2& block)
      : lo(Load(block.lo)),
        whole(Load(block.whole)),
        fraction(Load(block.fraction)),
        wholeLimit(Load(block.wholeLimit)),
        carryLimit(Load(block.carryLimit)),
        span(Load(block.span)),
        offset(Load(block.offset)) {}

  // Sixteen samples, each as its code less the offset.
  __m256i Scaled(const uint8_t* row, ptrdiff_t x) const {
    const __m256i aboveBlack = _mm256_subs_epu16(Load(row + 2 * x), lo);
    const __m256i carry = Exceeds(_mm256_mullo_epi16(aboveBlack, fraction), carryLimit);
    // The mask is -1 where adding the rounding to the low word would carry, so subtracting it adds
    // 1. With mul 56192, shift 16 and rounding 28032 the limit is 37503: sample 1 gives high word
    // 0, low word 56192, hence 1.
    __m256i scaled = _mm256_sub_epi16(_mm256_mulhi_epu16(aboveBlack, fraction), carry);
    if constexpr (kHasWholePart) {
      // An overflowing product becomes 65535 through the mask instead of wrapping to a small
      // value.
      const __m256i wholePart = _mm256_or_si256(_mm256_mullo_epi16(aboveBlack, whole), Exceeds(aboveBlack, wholeLimit));
      scaled = _mm256_adds_epu16(scaled, wholePart);
    }
    // Must precede the pack, which reads words as signed and would turn 32768 or more into 0. It
    // also keeps the later byte addition at or below max.
    return _mm256_min_epu16(scaled, span);
  }

  // The pack works within each half of a vector, which leaves the middle quarters swapped.
  __m256i Codes(__m256i first, __m256i second) const {
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), _MM_SHUFFLE(3, 1, 2, 0));
    return _mm256_add_epi8(bytes, offset);
  }
};

template <bool kHasWholePart>
void MapRow(uint8_t* to, const uint8_t* from, ptrdiff_t count, const LevelMapParamsAvx2& block) {
  const Core<kHasWholePart> core(block);
  constexpr int kWideStep = 2 * LevelMap16To8KernelAvx2::kGranularity;
  ptrdiff_t x = 0;
  for (; x + kWideStep <= count; x += kWideStep) {
    const __m256i codes =
        core.Codes(core.Scaled(from, x), core.Scaled(from, x + LevelMap16To8KernelAvx2::kGranularity));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), codes);
  }
  // Handles one vector, so at most 16 samples may remain: a count of 48 takes one wide step and
  // this. It always reads 16 samples and writes 16 bytes.
  if (x < count) {
    const __m256i last = core.Scaled(from, x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm256_castsi256_si128(core.Codes(last, last)));
  }
}

}  // namespace

void LevelMap16To8KernelAvx2::Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
  const auto& block = *static_cast<const LevelMapParamsAvx2*>(params);
  if (block.productsBelowOne) {
    MapRow<false>(dst[0], src[0], count, block);
  } else {
    MapRow<true>(dst[0], src[0], count, block);
  }
}

}  // namespace krv
