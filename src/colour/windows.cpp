/*
 * Evaluates piecewise polynomials, Gaussians and windowed sincs, and hands one out by id as a
 * plain function pointer. Distances must come in without their sign, as no function takes the
 * absolute value. Unlike the others, the Gaussians have no cutoff.
 */
#include "colour/windows.h"

#include <cmath>
#include <numbers>

#include "krv.h"

namespace krv {
namespace {

double Lanczos(double x, double lobes) {
  // The quotients below would be 0 / 0 here; their limit is 1.
  if (x == 0) return 1;
  if (x >= lobes) return 0;
  const double angle = std::numbers::pi * x;
  return (std::sin(angle) / angle) * (std::sin(angle / lobes) / (angle / lobes));
}

}  // namespace

double WindowQuadratic(double x) {
  if (x < 1) return 0.5 - 0.25 * x * x;
  return x < 2 ? 0.25 * x * x - x + 1 : 0;
}

double WindowCatmullRom(double x) {
  if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
  return x < 2 ? -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2 : 0;
}

double WindowMitchell(double x) {
  // Both pieces give 1/18 at x = 1. The weight at 0 is 8/9, so even a sample that is hit exactly
  // gets blended with its neighbours.
  if (x < 1) return 7.0 / 6 * x * x * x - 2 * x * x + 8.0 / 9;
  return x < 2 ? -7.0 / 18 * x * x * x + 2 * x * x - 10.0 / 3 * x + 16.0 / 9 : 0;
}

double WindowGaussNarrow(double x) { return std::exp2(-2 * x * x); }

double WindowGaussWide(double x) { return std::exp2(-0.5625 * x * x); }

double WindowLanczos2(double x) { return Lanczos(x, 2); }

double WindowLanczos3(double x) { return Lanczos(x, 3); }

WindowFunction SelectWindow(uint32_t id) {
  switch (id) {
    case KRV_WINDOW_LANCZOS2:
      return WindowLanczos2;
    case KRV_WINDOW_MITCHELL:
      return WindowMitchell;
    case KRV_WINDOW_QUADRATIC:
      return WindowQuadratic;
    case KRV_WINDOW_GAUSS_NARROW:
      return WindowGaussNarrow;
    case KRV_WINDOW_GAUSS_WIDE:
      return WindowGaussWide;
    default:
      // An id without a case of its own gets Catmull-Rom, so the result is never null.
      return WindowCatmullRom;
  }
}

}  // namespace krv
