// 3 x 3 colour matrices in single precision. The order of every sum and product is part of the result.
#pragma once

#include <array>

#include "krv.h"

namespace krv {

using Vector3 = std::array<float, 3>;
using Matrix = std::array<Vector3, 3>;  // [row][column]; applies to a column vector

float MatrixDeterminant(const Matrix& m);

// A singular matrix gives infinities, NaNs or magnified rounding noise: see IsInvertible.
Matrix InvertMatrix(const Matrix& m);

Matrix Multiply(const Matrix& a, const Matrix& b);
Vector3 Multiply(const Vector3& row, const Matrix& m);

bool IsFinite(const Vector3& v);
bool IsFinite(const Matrix& m);

// False when m is not finite, or when its determinant is so small beside its entries that it may be rounding noise.
bool IsInvertible(const Matrix& m);

// Whether a frame's primaries and white point give an invertible matrix to CIE XYZ. They do not when three of the four
// lie on one line, or when the white point's y is 0.
bool HasUsablePrimaries(const FrameDescriptor& frame);

// From linear RGB to CIE XYZ, white at Y = 1. The chromaticities are xR, yR, xG, yG, xB, yB, xW, yW.
Matrix PrimariesToXyzMatrix(const float (&chromaticities)[8]);

// From linear RGB of the source's primaries to that of the destination's, without chromatic adaptation.
Matrix PrimariesChangeMatrix(const FrameDescriptor& source, const FrameDescriptor& destination);

// Scales B - Y or R - Y into -0.5 to 0.5, given the luma weight of B or R.
float ChromaScale(float weight);

// From R, G, B to Y in 0 to 1 and Cb, Cr in -0.5 to 0.5.
Matrix RgbToYuvMatrix(float kr, float kb);

// From Y, Cb, Cr of the source's colourimetry to those of the destination's.
Matrix YuvToYuvMatrix(const FrameDescriptor& source, const FrameDescriptor& destination);

// PrimariesChangeMatrix with each row scaled to sum 1, so that white stays white.
Matrix GamutMatrix(const FrameDescriptor& source, const FrameDescriptor& destination);

}  // namespace krv
