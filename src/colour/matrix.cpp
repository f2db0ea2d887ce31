/*
 * Builds the 3 x 3 matrices that take colours between RGB, XYZ and YUV. Chromaticities give a
 * matrix to XYZ, one such matrix times the inverse of another changes primaries, and luma weights
 * on both sides extend that to YUV. InvertMatrix divides by the determinant whatever it is, so
 * HasUsablePrimaries has to come before the functions that take a frame's primaries.
 */
#include "colour/matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace krv {
namespace {

constexpr int kOrder = 3;

// What rounding can leave of a zero determinant, in a matrix whose largest entry is 1.
constexpr float kDeterminantNoise = 32 * std::numeric_limits<float>::epsilon();

// Starting from 0.0F turns a sum of negative zeros into +0. The terms are added from left to
// right, and another order could round differently.
float Dot(const Vector3& a, const Vector3& b) { return 0.0F + a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The determinant of what remains without one row and one column, with the sign of that position.
float Cofactor(const Matrix& m, int row, int column) {
  const Vector3& top = m[row == 0 ? 1 : 0];
  const Vector3& bottom = m[row == 2 ? 1 : 2];
  const int left = column == 0 ? 1 : 0;
  const int right = column == 2 ? 1 : 2;
  const float minor = 0.0F + top[left] * bottom[right] - top[right] * bottom[left];
  return (row + column) % 2 == 0 ? minor : -minor;
}

// x, y and z of the three primaries, one in each column.
Matrix ChromaticityMatrix(const float (&chromaticities)[8]) {
  const auto [xR, yR, xG, yG, xB, yB, xW, yW] = chromaticities;
  return {{{xR, xG, xB}, {yR, yG, yB}, {1 - (xR + yR), 1 - (xG + yG), 1 - (xB + yB)}}};
}

}  // namespace

float MatrixDeterminant(const Matrix& m) {
  return Dot(m[0], {Cofactor(m, 0, 0), Cofactor(m, 0, 1), Cofactor(m, 0, 2)});
}

Matrix InvertMatrix(const Matrix& m) {
  const float determinant = MatrixDeterminant(m);
  Matrix inverse;
  for (int r = 0; r < kOrder; ++r) {
    // The inverse is the transposed matrix of cofactors over the determinant, hence [c][r].
    for (int c = 0; c < kOrder; ++c) inverse[c][r] = Cofactor(m, r, c) / determinant;
  }
  return inverse;
}

Vector3 Multiply(const Vector3& row, const Matrix& m) {
  Vector3 product;
  for (int c = 0; c < kOrder; ++c) product[c] = Dot(row, {m[0][c], m[1][c], m[2][c]});
  return product;
}

Matrix Multiply(const Matrix& a, const Matrix& b) { return {Multiply(a[0], b), Multiply(a[1], b), Multiply(a[2], b)}; }

bool IsFinite(const Vector3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

bool IsFinite(const Matrix& m) { return IsFinite(m[0]) && IsFinite(m[1]) && IsFinite(m[2]); }

// The determinant grows with the cube of the entries, and so does the threshold: doubling m
// multiplies both by 8. A NaN entry leaves `largest` alone but makes the determinant NaN, and an
// all-zero matrix fails because 0 > 0 is false.
bool IsInvertible(const Matrix& m) {
  float largest = 0;
  for (const Vector3& row : m) {
    for (const float entry : row) largest = std::max(largest, std::abs(entry));
  }
  const float determinant = MatrixDeterminant(m);
  return std::isfinite(determinant) && std::abs(determinant) > kDeterminantNoise * largest * largest * largest;
}

// The first test guards the inversion inside the second, which then catches a white point that
// leaves a column at zero or not finite.
bool HasUsablePrimaries(const FrameDescriptor& frame) {
  return IsInvertible(ChromaticityMatrix(frame.customPrimaries)) &&
         IsInvertible(PrimariesToXyzMatrix(frame.customPrimaries));
}

Matrix PrimariesToXyzMatrix(const float (&chromaticities)[8]) {
  const auto [xR, yR, xG, yG, xB, yB, xW, yW] = chromaticities;
  Matrix m = ChromaticityMatrix(chromaticities);
  const Vector3 white{xW / yW, 1, (1 - (xW + yW)) / yW};
  const Matrix inverse = InvertMatrix(m);
  for (int c = 0; c < kOrder; ++c) {
    // Solves m * strengths = white, so that R = G = B = 1 lands on white. The inverse is taken
    // beforehand because this loop overwrites m.
    const float strength = Dot(inverse[c], white);
    for (Vector3& row : m) row[c] *= strength;
  }
  return m;
}

Matrix PrimariesChangeMatrix(const FrameDescriptor& source, const FrameDescriptor& destination) {
  return Multiply(InvertMatrix(PrimariesToXyzMatrix(destination.customPrimaries)),
                  PrimariesToXyzMatrix(source.customPrimaries));
}

float ChromaScale(float weight) { return 0.5F / std::max(std::abs(1 - weight), std::abs(weight)); }

Matrix RgbToYuvMatrix(float kr, float kb) {
  const float kg = 1 - kr - kb;
  const float cb = ChromaScale(kb);
  const float cr = ChromaScale(kr);
  // B - Y and R - Y written out in R, G and B. The coefficients of each chroma row sum to 0, so
  // grey has no chroma.
  return {{{kr, kg, kb}, {cb * -kr, cb * -kg, cb * (1 - kb)}, {cr * (1 - kr), cr * -kg, cr * -kb}}};
}

Matrix YuvToYuvMatrix(const FrameDescriptor& source, const FrameDescriptor& destination) {
  const Matrix toDestinationRgb =
      Multiply(PrimariesChangeMatrix(source, destination), InvertMatrix(RgbToYuvMatrix(source.kr, source.kb)));
  return Multiply(RgbToYuvMatrix(destination.kr, destination.kb), toDestinationRgb);
}

Matrix GamutMatrix(const FrameDescriptor& source, const FrameDescriptor& destination) {
  Matrix m = PrimariesChangeMatrix(source, destination);
  for (Vector3& row : m) {
    // Taken before the division overwrites the row: 1.5, -0.25, 0 sums to 1.25 and becomes 1.2,
    // -0.2, 0.
    const float sum = 0.0F + row[0] + row[1] + row[2];
    for (float& coefficient : row) coefficient /= sum;
  }
  return m;
}

}  // namespace krv
