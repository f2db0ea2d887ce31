// Puts the calling thread's SIMD state into the form that the kernels expect, and gives it back.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace krv {

inline void ClearMmxState() { _mm_empty(); }

// Returns the caller's control word. Only the rounding mode changes.
inline uint32_t SaveMxcsrRoundNearest() {
  const uint32_t saved = _mm_getcsr();
  _mm_setcsr(saved & ~uint32_t{_MM_ROUND_MASK});
  return saved;
}

inline void RestoreMxcsr(uint32_t saved) { _mm_setcsr(saved); }

// Orders this thread's non-temporal stores before whatever it does next.
inline void FenceStreamingStores() { _mm_sfence(); }

}  // namespace krv
