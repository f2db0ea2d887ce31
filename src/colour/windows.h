// Resampling windows: the weight of a sample at a distance x >= 0.
#pragma once

#include <cstdint>

namespace krv {

using WindowFunction = double (*)(double x);

double WindowQuadratic(double x);
double WindowCatmullRom(double x);
double WindowMitchell(double x);
double WindowGaussNarrow(double x);
double WindowGaussWide(double x);
double WindowLanczos2(double x);
double WindowLanczos3(double x);

// The window of a KRVWindow id.
WindowFunction SelectWindow(uint32_t id);

}  // namespace krv
