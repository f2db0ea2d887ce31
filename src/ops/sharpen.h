// Sharpen: each luma sample moves away from its eight neighbours, or towards them with a negative strength:
//
//   out = clamp(in + ((strength * (8 * in - the sum of the neighbours)) >> kSharpenShift))
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/layouts.h"
#include "kernels/common/vector_math.h"
#include "stage/conversion_table.h"

namespace krv {

inline constexpr int kSharpenShift = 8;

// The slots of the window.
inline constexpr int kRowAbove = 0, kCentreRow = 1, kRowBelow = 2;
inline constexpr int kSharpenWindow = 3;

struct SharpenRowParams {
  int32_t strength;  // -31 to 96
  int32_t maximum;
};

// The kernels leave the ends of a row to the scalar span, and so need its block too.
struct SharpenParams {
  IntVector strength;  // in words
  IntVector maximum;   // in words, less 32768
  SharpenRowParams row;
};

void FillSharpenParams(SharpenParams& block, const SharpenRowParams& params);

// Makes columns `begin` to `end - 1`, and reads one more on either side.
using SharpenSpan = void (*)(uint8_t* dst, ConstPlanes window, ptrdiff_t begin, ptrdiff_t end, const void* params);

void Sharpen8Span(uint8_t* dst, ConstPlanes window, ptrdiff_t begin, ptrdiff_t end, const void* params);
void Sharpen16Span(uint8_t* dst, ConstPlanes window, ptrdiff_t begin, ptrdiff_t end, const void* params);

// Make a whole row: its two ends from padded copies, and all between them with `inner`.
void EdgePaddedSharpenRow8(uint8_t* dst, ConstPlanes window, int32_t count, const SharpenRowParams& params,
                           SharpenSpan inner, const void* innerParams);
void EdgePaddedSharpenRow16(uint8_t* dst, ConstPlanes window, int32_t count, const SharpenRowParams& params,
                            SharpenSpan inner, const void* innerParams);

void RegisterSharpenRows(ConversionTable& table);
void RegisterSharpenKernels(ConversionTable& table);

}  // namespace krv
