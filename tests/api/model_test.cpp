// Every pair of formats against a double-precision model of what a conversion means.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "support/frames.h"

namespace krv::test {
namespace {

// Components as fractions of their range: chroma from -0.5 to 0.5, all others from 0 to 1.
using Triple = std::array<double, 3>;

// Leaves a remainder after every kernel's step, and a started group in v210 and Y41P.
constexpr uint32_t kWidth = 100;
constexpr uint32_t kHeight = 8;

constexpr double kKr = 0.2126, kKb = 0.0722, kKg = 1 - kKr - kKb;
constexpr double kCinemaWhite = 48 / 52.37;
constexpr Triple kRgbToXyz[] = {
    {0.4123908, 0.3575843, 0.1804808}, {0.2126390, 0.7151687, 0.0721923}, {0.0193308, 0.1191948, 0.9505322}};
constexpr Triple kXyzToRgb[] = {
    {3.2409699, -1.5373832, -0.4986108}, {-0.9692436, 1.8759675, 0.0415551}, {0.0556301, -0.2039770, 1.0569715}};

Triple Apply(const Triple (&matrix)[3], const Triple& in) {
  Triple out;
  for (int r = 0; r < 3; ++r) out[r] = matrix[r][0] * in[0] + matrix[r][1] * in[1] + matrix[r][2] * in[2];
  return out;
}

Triple ToRgb(Space space, Triple in) {
  if (space == Space::Rgb) return in;
  if (space == Space::Yuv) {
    const double r = in[0] + 2 * (1 - kKr) * in[2], b = in[0] + 2 * (1 - kKb) * in[1];
    return {r, (in[0] - kKr * r - kKb * b) / kKg, b};
  }
  for (double& v : in) v = std::pow(v, 2.6) / kCinemaWhite;
  Triple rgb = Apply(kXyzToRgb, in);
  for (double& v : rgb) v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return rgb;
}

Triple FromRgb(Space space, Triple rgb) {
  if (space == Space::Rgb) return rgb;
  if (space == Space::Yuv) {
    const double y = kKr * rgb[0] + kKg * rgb[1] + kKb * rgb[2];
    return {y, (rgb[2] - y) / (2 * (1 - kKb)), (rgb[0] - y) / (2 * (1 - kKr))};
  }
  for (double& v : rgb) v = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  Triple xyz = Apply(kRgbToXyz, rgb);
  for (double& v : xyz) v = std::pow(v * kCinemaWhite, 1 / 2.6);
  return xyz;
}

Triple Convert(Space from, Space to, const Triple& in) { return from == to ? in : FromRgb(to, ToRgb(from, in)); }

// stored = zero + span * fraction
struct Levels {
  double zero, span;

  Levels(const Frame& frame, int component) {
    const ModelFormat& model = frame.Model();
    const bool chroma = model.space == Space::Yuv && component != 0;
    const double unit = model.id == B32F ? 1.0 / 255 : std::ldexp(1, model.depth - 8);
    zero = unit * (chroma ? 128 : frame.IsLimited() ? 16 : 0);
    span = frame.IsLimited() ? unit * (chroma ? 224 : 219) + (model.isFloat ? unit : 1) : unit * 256;
    if (model.id == Y32F) zero = 0, span = 1;
  }
};

// Where a sample lies in the picture, chroma being sited in the middle of its pixels.
double Centre(uint32_t index, int factor) { return (index + 0.5) * factor; }

// Gentle slopes that any filter keeps, and detail on top where nothing will be resampled.
Triple TestPicture(double x, double y, bool detail) {
  const double ripple = detail ? 0.08 : 0;
  return {0.30 + 0.004 * x + ripple * std::sin(x * 1.7 + y), 0.62 - 0.002 * x - 0.004 * y + ripple * std::sin(x * 2.3),
          0.40 + 0.001 * x + 0.005 * y + ripple * std::cos(x * 0.9 - y)};
}

// A component of the frame at any point of the picture, by linear interpolation.
double FractionAt(const Frame& frame, int c, double x, double y) {
  if (!frame.Stores(c)) return 0;
  const ModelComponent& component = frame.Model().components[c];
  const double u = std::clamp(x / component.across - 0.5, 0.0, frame.Width(c) - 1.0);
  const double v = std::clamp(y / component.down - 0.5, 0.0, frame.Height(c) - 1.0);
  const auto left = static_cast<uint32_t>(u), top = static_cast<uint32_t>(v);
  const auto along = [&](uint32_t row) {
    const double first = frame.Sample(c, left, row);
    return u == left ? first : std::lerp(first, frame.Sample(c, left + 1, row), u - left);
  };
  const Levels levels(frame, c);
  return ((v == top ? along(top) : std::lerp(along(top), along(top + 1), v - top)) - levels.zero) / levels.span;
}

bool Resamples(const ModelFormat& from, const ModelFormat& to) {
  return !std::equal(from.components.begin(), from.components.end(), to.components.begin(),
                     [](const auto& a, const auto& b) { return a.across == b.across && a.down == b.down; });
}

// By how much the library may miss, as a fraction of the range on either side of the change of colour space.
struct Slack {
  double input = 0, output = 0;
  double chromaGain = 0;

  Slack(const Frame& source, const Frame& destination, int component) {
    const ModelFormat& from = source.Model();
    const ModelFormat& to = destination.Model();
    const double code = std::ldexp(1, -std::min(from.depth, to.depth));
    const bool limited = source.IsLimited() || destination.IsLimited();
    const bool mapsLevels = source.IsLimited() != destination.IsLimited() || from.depth != to.depth;

    output = to.components[component].bits < to.depth ? std::ldexp(1.2, -to.components[component].bits) : 0;
    // A level map rounds its result, and before that its multiplier to 16 bits.
    if (mapsLevels) output += 1.5 * code + std::ldexp(0.5, -16);
    if (from.isFloat || to.isFloat) output += code;
    if (from.space != to.space) input += code, output += code;
    if (Resamples(from, to)) input += 1.0 / 256 + std::ldexp(0.5, -from.components[0].bits);
    // The matrices work on codes, and limited chroma has 224 of them to luma's 219.
    if (from.space != to.space && limited) chromaGain = 0.023;
    // The curves put white at the top code; the level maps put it one above.
    if (from.space != to.space && (from.space == Space::Xyz || to.space == Space::Xyz)) input += code + 0.0005;
    if (limited && to.id == B32F) output += code;
    output += 1e-6;
  }
};

// Returns the first sample that strays from the model, as text.
std::string Compare(const Frame& source, const Frame& destination, int c) {
  const Space from = source.Model().space, to = destination.Model().space;
  const ModelComponent& component = destination.Model().components[c];
  const Slack slack(source, destination, c);
  const Levels levels(destination, c);
  for (uint32_t row = 0; row < destination.Height(c); ++row) {
    for (uint32_t column = row % 3; column < destination.Width(c); column += 3) {
      const double x = Centre(column, component.across), y = Centre(row, component.down);
      const Triple in{FractionAt(source, 0, x, y), FractionAt(source, 1, x, y), FractionAt(source, 2, x, y)};
      const Triple out = Convert(from, to, in);
      double tolerance = slack.output + (to == Space::Yuv && c != 0 ? slack.chromaGain * std::abs(out[c]) : 0);
      for (int k = 0; k < 3; ++k) {
        Triple nudged = in;
        nudged[k] += slack.input + (from == Space::Yuv && k != 0 ? slack.chromaGain * std::abs(in[k]) : 0);
        tolerance += std::abs(Convert(from, to, nudged)[c] - out[c]);
      }
      const double actual = (destination.Sample(c, column, row) - levels.zero) / levels.span;
      if (std::abs(actual - out[c]) <= tolerance) continue;
      return (testing::Message() << "component " << c << " at " << column << "," << row << " is " << actual * 256
                                 << "/256, not " << out[c] * 256 << " within " << tolerance * 256)
          .GetString();
    }
  }
  return {};
}

Frame MakeSource(const ModelFormat& model, bool limited, bool detail) {
  Frame frame(model.id, kWidth, kHeight);
  frame.Limited(limited).Paint([&](int c, uint32_t column, uint32_t row) {
    const ModelComponent& component = model.components[c];
    const Triple rgb = TestPicture(Centre(column, component.across), Centre(row, component.down), detail);
    const Levels levels(frame, c);
    return levels.zero + levels.span * FromRgb(model.space, rgb)[c];
  });
  return frame;
}

// Limited-range X'Y'Z' converts, but the curves see its codes as they are.
bool HasModel(const Frame& source, const Frame& destination) {
  const auto limitedXyz = [](const Frame& f) { return f.Model().space == Space::Xyz && f.IsLimited(); };
  return source.Model().space == destination.Model().space || !(limitedXyz(source) || limitedXyz(destination));
}

class EveryDestination : public testing::TestWithParam<KRVFormat> {};

TEST_P(EveryDestination, AgreesWithTheModelInBothLanesAndAllRanges) {
  const ModelFormat& from = ModelOf(GetParam());
  const Frame sources[2][2] = {{MakeSource(from, false, true), MakeSource(from, false, false)},
                               {MakeSource(from, true, true), MakeSource(from, true, false)}};
  const Context context;
  for (const ModelFormat& to : ModelFormats()) {
    Frame destination(to.id, kWidth, kHeight);
    for (int variant = 0; variant < 8; ++variant) {
      const Frame& source = sources[variant & 1][Resamples(from, to)];
      destination.Limited((variant & 2) != 0).FillWithNoise(variant);
      TransformOptions options = Context::SingleThreaded();
      options.flags = (variant & 4) != 0 ? KRV_preferFloat : 0;

      std::string fault = context.Transform(destination, source, options) == KRV_OK ? "" : "refused";
      for (int c = 0; c < 3 && fault.empty() && destination.Stores(c) && HasModel(source, destination); ++c) {
        fault = Compare(source, destination, c);
      }
      EXPECT_TRUE(fault.empty()) << from.Name() << (source.IsLimited() ? " limited" : "") << " to " << to.Name()
                                 << (destination.IsLimited() ? " limited" : "")
                                 << (options.flags != 0 ? ", float: " : ": ") << fault;
    }
  }
}

// Near black one step of a table is many codes, so here the error is bounded in linear light.
TEST(Cinema, AgreesWithTheModelFromBlackToWhite) {
  const auto lightOf = [](const Frame& frame, uint32_t x, uint32_t y, double offset) {
    const double top = (1 << frame.Model().depth) - 1;
    Triple colour;
    for (int c = 0; c < 3; ++c) colour[c] = std::clamp((frame.Sample(c, x, y) + offset) / top, 0.0, 1.0);
    if (frame.Model().space == Space::Rgb) colour = FromRgb(Space::Xyz, colour);
    for (double& v : colour) v = std::pow(v, 2.6);
    return colour;
  };
  // `result` must be the nearest codes to a light that is within `tableError` of the original's, give or take the
  // last digits of the matrix.
  const auto expectSameLight = [&](const Frame& result, const Frame& original, double tableError) {
    for (uint32_t i = 0; i < kWidth * kWidth; ++i) {
      const uint32_t x = i % kWidth, y = i / kWidth;
      const Triple light = lightOf(original, x, y, 0);
      for (int c = 0; c < 3; ++c) {
        const double error = tableError + 3e-4 * light[c];
        ASSERT_GE(light[c], lightOf(result, x, y, -0.5)[c] - error) << x << "," << y;
        ASSERT_LE(light[c], lightOf(result, x, y, 0.5)[c] + error) << x << "," << y;
      }
    }
  };
  const Context context;
  for (const auto& [rgbFormat, xyzFormat] : {std::pair{R24P, XYZ8}, {R36P, XYZ12}, {R48P, PXY16}}) {
    for (const uint16_t lane : {uint16_t{0}, uint16_t{KRV_preferFloat}}) {
      Frame rgb(rgbFormat, kWidth, kWidth), xyz(xyzFormat, kWidth, kWidth), back(rgbFormat, kWidth, kWidth);
      SCOPED_TRACE(rgb.Model().Name() + (lane != 0 ? ", float" : ""));
      // Colours of all hues, on a scale that spends most of its rows in the dark. Its top stays clear of white,
      // whose nearest X'Y'Z' codes lie outside the RGB gamut.
      rgb.Paint([top = (1 << rgb.Model().depth) - 1](int c, uint32_t x, uint32_t y) {
        return top * std::pow(y / (kWidth - 1.0), 3) * (0.6 + 0.38 * std::cos(x * (c + 1.3)));
      });
      TransformOptions options = Context::SingleThreaded();
      options.flags = lane;
      ASSERT_EQ(context.Transform(xyz, rgb, options), KRV_OK);
      expectSameLight(xyz, rgb, std::ldexp(1, lane != 0 ? -16 : -12));
      if (lane == 0) continue;  // its darkest colours leave the gamut, and the way back has only the float lane
      ASSERT_EQ(context.Transform(back, xyz, options), KRV_OK);
      expectSameLight(back, xyz, std::ldexp(1, -15));
    }
  }
}

std::vector<KRVFormat> AllFormats() {
  std::vector<KRVFormat> ids;
  for (const ModelFormat& format : ModelFormats()) ids.push_back(format.id);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(From, EveryDestination, testing::ValuesIn(AllFormats()),
                         [](const auto& info) { return ModelOf(info.param).Name(); });

}  // namespace
}  // namespace krv::test
