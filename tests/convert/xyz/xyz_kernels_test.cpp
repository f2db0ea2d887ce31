// The X'Y'Z' kernels to the bit. Near black one step in a table is many codes, so a tolerance would hide much: instead
// they meet a scalar model that differs from the rows in just the ways that they are meant to.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "base/arithmetic.h"
#include "convert/rgbxyz/transfer_cores.h"
#include "convert/rgbyuv/rgb_to_yuv_cores.h"
#include "convert/rgbyuv/yuv_to_rgb_cores.h"
#include "convert/xyz/stage.h"
#include "convert/yuvxyz/register_yuvxyz.h"
#include "convert/yuvxyz/yuv_xyz_params.h"
#include "support/kernel_check.h"

namespace krv::test::xyz {
namespace {

// Checks SSE2 kernels between X'Y'Z' and RGB or YUV against scalar models. A model turns one
// colour into another, and Model::Row wraps it as a row function, so that kernel and model can run
// over the same input. Four of the tests walk the registered table, set up a node for a pair, then
// give the node's scalar record to the model and its block to the kernel. The packed test borrows
// the set-up of a planar pair, and the two fixed-point ones build blocks around tables of noise.
struct Model {
  Format from;
  Format to;
  std::function<Triple(const Triple&)> convert;

  // The record of this row is the Model itself, so convert can capture whatever its test needs.
  static void Row(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    const auto& model = *static_cast<const Model*>(params);
    for (int32_t x = 0; x < count; ++x) StoreColour(model.to, dst, x, model.convert(LoadColour(model.from, src, x)));
  }
};

void ExpectKernelIs(const Model& model, const ConversionSlot& kernel, const void* block, bool wildInput = false) {
  // Enough pixels to meet ties: a large sum has only eight fraction bits.
  const int32_t count = 2048 - kernel.granularity;
  // Every plane gets the byte width of plane 0, which fits only formats without subsampled planes.
  const auto rowsOf = [&](Format format) {
    const FormatDescription& image = DescriptionOf(format);
    return std::vector<RowShape>(image.planeCount, {RowBytes(image, 0, count), format});
  };
  EXPECT_TRUE(KernelMatchesRow({Model::Row,
                                &model,
                                kernel.kernels,
                                block,
                                count,
                                rowsOf(model.from),
                                rowsOf(model.to),
                                {.wildInput = wildInput}}))
      << model.from << " to " << model.to << ", granularity " << kernel.granularity;
}

template <class Visitor>
void ForEachEntry(Family from, Family to, const Visitor& visit) {
  // One counter walks all ordered pairs of ids: the quotient is the source, the remainder the
  // destination.
  for (uint32_t pair = 0; pair < kFormatIdCount * kFormatIdCount; ++pair) {
    const auto source = static_cast<Format>(pair / kFormatIdCount);
    const auto destination = static_cast<Format>(pair % kFormatIdCount);
    const ConversionEntry* entry = RegisteredTable().Find(source, destination);
    if (entry != nullptr && DescriptionOf(source).family == from && DescriptionOf(destination).family == to) {
      visit(*entry, source, destination);
    }
  }
}

// Every kernel that a request can bind. model(params, conversion, colour) is given the record of the row.
template <class Params, class Function>
void ExpectBoundKernelsAre(Family from, Family to, const Function& model) {
  ForEachEntry(from, to, [&](const ConversionEntry& entry, Format source, Format destination) {
    for (const Lane lane : kLanes) {
      // A forceFloat entry is tried on its float lane alone. The fixed kernels of such entries are
      // reached further down, with blocks built by hand.
      if (lane == Lane::Fixed && entry.forceFloat) continue;
      // Even source ids ask for full range and odd ones for limited, which varies the range
      // without a second run of each pair.
      const Conversion conversion{source, destination, lane, /*fullRange=*/source % 2 == 0};
      OwnedNode node;
      // A failure leaves only this visit, with any lane still to come; the walk goes on with the
      // next entry.
      ASSERT_EQ(conversion.SetUp(node), Status::Ok);
      // The tail pass holds the scalar record and the main pass the kernel's block. Both come from
      // one set-up, so model and kernel work from the same request. The node must outlive the
      // check, as the model keeps a reference to the record.
      const auto& params = *static_cast<const Params*>(node.tailPass.params);
      ExpectKernelIs({source, destination, [&](const Triple& in) { return model(params, conversion, in); }},
                     entry.Slot(KernelLevel::Sse2, lane), node.mainPass.params);
    }
  });
}

template <class Function>
Triple Each(const Triple& colour, const Function& f) {
  return {f(colour[0]), f(colour[1]), f(colour[2])};
}

// From float to integer this cuts towards zero, so values have to be rounded beforehand.
template <class To, class From>
Colour<To> Cast(const Colour<From>& colour) {
  return {static_cast<To>(colour[0]), static_cast<To>(colour[1]), static_cast<To>(colour[2])};
}

// Ties go to even, and a NaN to 0.
float Nearest(float value, float lower, float upper) {
  // fmax returns its other argument for a NaN, so it must come first, with the lower bound. Ties:
  // 2.5 gives 2 and 3.5 gives 4.
  return std::nearbyint(std::fmin(std::fmax(value, lower), upper));
}

// Needs no clamp: its callers pass values read from an encode table, which bounds them already.
Triple Codes(const Triple& values) {
  return Each(values, [](float x) { return std::nearbyint(x); });
}

// A NaN goes to the index of white here, while the scalar float row takes it for 0. Without the
// test for NaN, Nearest would give 0 as well.
Triple WideIndexes(const Triple& rgb, float scale) {
  return Each(rgb, [&](float x) { return std::isnan(x) ? kLinearWhite : Nearest(x * scale, 0, kLinearWhite); });
}

// Decodes and mixes the codes into linear light, which then serves as an index into the encode
// table. Clamping before the cast keeps the index inside the table for negative or excessive
// light. Towards X'Y'Z' the callers allow the whole table, from X'Y'Z' only up to linear white.
Triple Transfer(const FloatTransfer& transfer, const Triple& codes, float lastIndex) {
  return Each(DecodeAndMix(transfer, Cast<int32_t>(codes)),
              [&](float light) { return transfer.encodeLut[static_cast<int32_t>(Nearest(light, 0, lastIndex))]; });
}

Triple RgbToXyz(const RgbXyzParams& params, Lane lane, const Triple& rgb) {
  // The fixed lane is held to the library's own integer core, whereas the float lane is spelled
  // out below.
  if (lane == Lane::Fixed) return Cast<float>(RgbToXyzFixed{params}(Cast<int32_t>(rgb)));
  return Codes(Transfer(params.floatLane, rgb, kTransferTableEntries - 1));
}

Triple YuvToXyz(const YuvXyzParams& params, const Conversion& conversion, Triple yuv) {
  const YuvRgbParams& matrix = params.toRgb;
  if (conversion.lane == Lane::Float) {
    // The float lane neither rounds nor clamps before the matrix. Out-of-range RGB is caught
    // afterwards, when WideIndexes makes table indexes of it.
    const float y = yuv[kY], u = yuv[kU] - matrix.chromaBias, v = yuv[kV] - matrix.chromaBias;
    const Triple rgb{y + matrix.vToR * v, y + matrix.vToG * v + matrix.uToG * u, y + matrix.uToB * u};
    return RgbToXyz(params.fromRgb, Lane::Float, WideIndexes(rgb, params.inputScale));
  }
  if (conversion.from == Format::Y32F) {
    // A Triple lists luma, then V, then U. Float samples become 8-bit codes first: {1, 0, 0} gives
    // 255, 127.5 and 127.5, and the ties go to even, so chroma lands on 128.
    yuv = Each({yuv[kY] * 255, yuv[kV] * 255 + 127.5F, yuv[kU] * 255 + 127.5F},
               [](float x) { return Nearest(x, 0, 255); });
  }
  const auto codes = Cast<int32_t>(yuv);
  // Registered deep sources are forceFloat, so the deep core is reached only from the test of
  // packed words.
  const auto rgb = IsDeep(matrix.depth) ? YuvToRgbFixedDeep{matrix}(codes) : YuvToRgbFixed8{matrix}(codes);
  return RgbToXyz(params.fromRgb, Lane::Fixed, Cast<float>(rgb));
}

Triple XyzToYuv(const XyzYuvParams& params, const Conversion& conversion, const Triple& xyz) {
  const RgbYuvParams& matrix = params.fromRgb;
  // Both lanes share this float transfer; the fixed lane differs only in the matrix that follows.
  Triple rgb = Transfer(params.toRgb.transfer, xyz, kLinearWhite);
  if (conversion.lane == Lane::Fixed) {
    const Triple yuv = Cast<float>(RgbToYuvFixed8{matrix}(Cast<int32_t>(Codes(rgb))));
    // Multiplying by the rounded reciprocal can differ from a division in the last bit, and the
    // comparison is exact.
    const Triple units = Each(yuv, [](float code) { return code * (1.0F / 255); });
    // White gives codes 255, 128, 128, hence a luma of 1 and a chroma of 128 / 255 - 0.5, which is
    // 0.5 / 255 and not 0.
    return conversion.to == Format::Y32F ? Triple{units[kY], units[kV] - 0.5F, units[kU] - 0.5F} : yuv;
  }
  // Deep output is computed in codes from here on. Other output stays in units of 1 and is
  // multiplied by 255 only when it is rounded.
  if (IsDeep(matrix.depth)) rgb = Each(rgb, [&](float x) { return x * MaxCode(matrix.depth); });
  // Float sums depend on their order, so green, red, blue is part of the model.
  const float y = rgb[kG] * matrix.weights[kG] + rgb[kR] * matrix.weights[kR] + rgb[kB] * matrix.weights[kB];
  const float v = (rgb[kR] - y) * matrix.vScale;
  const float u = (rgb[kB] - y) * matrix.uScale;
  if (conversion.to == Format::Y32F) return {Clamp(y, 0.0F, 1.0F), Clamp(v, -0.5F, 0.5F), Clamp(u, -0.5F, 0.5F)};

  const auto chroma = [&](float c) {
    // Deep chroma is rounded before the offset is added, since the sum would lose fraction bits.
    // With an offset of 32768, 1.499 would become 32769.5 and round to 32770 instead of 32769.
    const float code = IsDeep(matrix.depth) ? std::nearbyint(c) + matrix.chromaOffset : (c + 0.5F) * 255;
    return Nearest(code, matrix.lower, matrix.chromaUpper);
  };
  return {Nearest(IsDeep(matrix.depth) ? y : y * 255, matrix.lower, matrix.lumaUpper), chroma(v), chroma(u)};
}

TEST(XyzKernels, FromRgb) {
  ExpectBoundKernelsAre<RgbXyzParams>(Family::Rgb, Family::Xyz, [](auto& params, const Conversion& c, Triple rgb) {
    if (c.from == Format::B32F) {
      // Float RGB indexes the decode table at its full resolution on the float lane, but becomes
      // 8-bit codes on the fixed lane, where 0.5 gives 127.5 and so 128.
      rgb = c.lane == Lane::Float ? WideIndexes(rgb, kLinearWhite)
                                  : Each(rgb, [](float x) { return Nearest(x * 255, 0, 255); });
    }
    return RgbToXyz(params, c.lane, rgb);
  });
}

TEST(XyzKernels, ToRgb) {
  ExpectBoundKernelsAre<XyzRgbParams>(Family::Xyz, Family::Rgb, [](auto& params, const Conversion& c, Triple xyz) {
    // No branch on the lane is needed, as all registered entries from X'Y'Z' to RGB are
    // forceFloat.
    const Triple rgb = Transfer(params.transfer, xyz, kLinearWhite);
    return c.to == Format::B32F ? rgb : Codes(rgb);
  });
}

TEST(XyzKernels, FromYuv) { ExpectBoundKernelsAre<YuvXyzParams>(Family::Yuv, Family::Xyz, YuvToXyz); }

TEST(XyzKernels, ToYuv) { ExpectBoundKernelsAre<XyzYuvParams>(Family::Xyz, Family::Yuv, XyzToYuv); }

TEST(XyzKernels, ToPackedWordsWithTheBlocksOfThePlanarKernels) {
  // W412 to XYZ12 is not in the registered table, so the slots are written out here, without a
  // row.
  for (const auto& [lane, kernel] : {std::pair{Lane::Fixed, ConversionSlot{nullptr, &kW4xxToXYZ12KernelFixed, 8}},
                                     {Lane::Float, {nullptr, &kW4xxToXYZ12KernelFloat, 4}}}) {
    const Conversion planar{Format::W412, Format::PXY12, lane};
    OwnedNode node;
    ASSERT_EQ(planar.SetUp(node), Status::Ok);
    const auto& params = *static_cast<const YuvXyzParams*>(node.tailPass.params);
    ExpectKernelIs({Format::W412, Format::XYZ12, [&](const Triple& yuv) { return YuvToXyz(params, planar, yuv); }},
                   kernel, node.mainPass.params, /*wildInput=*/lane == Lane::Fixed);
  }
}

// A fixed-point block from X'Y'Z' to RGB. Its tables are noise, so that no wrong index goes unseen. Bright colours take
// red out of its word in the shift, and all three rows past the limit.
class FixedTransferFromXyz {
 public:
  explicit FixedTransferFromXyz(int32_t depth) {
    std::minstd_rand random(depth);
    // Seeding with the depth makes the noise repeatable. Decoded values use all 16 bits, encoded
    // ones are masked to codes of the depth.
    std::ranges::generate(decode_, [&] { return static_cast<uint16_t>(random() >> 8); });
    std::ranges::generate(encode_, [&] { return static_cast<uint16_t>(random() >> 8 & MaxCode(depth)); });
    for (int r = 0; r < 3; ++r) {
      // Only magnitudes go into the block, as unsigned words: 53092 would not fit a signed one.
      for (int c = 0; c < 3; ++c) block.magnitudes[r][c] = SplatLanes<uint16_t>(std::abs(kMatrix[r][c]));
      block.rowShifts[r] = ShiftCount(kShifts[r]);
    }
    // These point into this object's own vectors, so a block copied from it is valid only while
    // the object lives.
    block.decodeLut = decode_.data();
    block.encodeLut = encode_.data();
    block.limit = SplatLanes<uint16_t>(kLimit);
  }

  Colour<int32_t> operator()(const Triple& xyz) const {
    Colour<int32_t> rgb;
    for (int r = 0; r < 3; ++r) {
      int64_t sum = 0;
      // Each product is cut towards zero by itself, so the sum cannot be divided once at the end:
      // -25184 * 3 / 65536 gives -1. A product can pass 31 bits, hence int64_t.
      for (int c = 0; c < 3; ++c) sum += int64_t{kMatrix[r][c]} * decode_[static_cast<size_t>(xyz[c])] / 65536;
      // With X decoded to 65535 and the others to 0, red is 53091; the shift makes it 106182, and
      // the clamp 32767.
      rgb[r] = encode_[std::clamp<int64_t>(sum << kShifts[r], 0, kLimit)];
    }
    return rgb;
  }

  XyzTransferParamsFixed block{};

 private:
  static constexpr int32_t kMatrix[3][3] = {{53092, -25184, -8168}, {-15880, 30737, 681}, {1823, -6686, 34643}};
  // The shift doubles the first two rows, which lets a coefficient exceed 1 in 16 bits: red takes
  // 53092 * 2 / 65536, about 1.62, of X.
  static constexpr int32_t kShifts[3] = {1, 1, 0};
  static constexpr int32_t kLimit = 32767;

  std::vector<uint16_t> decode_ = std::vector<uint16_t>(65536);
  std::vector<uint16_t> encode_ = std::vector<uint16_t>(kLimit + 1);
};

TEST(XyzKernels, FixedPointToRgb) {
  ForEachEntry(Family::Xyz, Family::Rgb, [](const ConversionEntry& entry, Format source, Format destination) {
    const FixedTransferFromXyz transfer(DescriptionOf(source).bits[0]);
    // Float output carries the same 8-bit codes in units of 1 / 255.
    const float scale = destination == Format::B32F ? 1.0F / 255 : 1;
    const auto model = [&](const Triple& xyz) {
      return Each(Cast<float>(transfer(xyz)), [&](float code) { return code * scale; });
    };
    ExpectKernelIs({source, destination, model}, entry.Slot(KernelLevel::Sse2, Lane::Fixed), &transfer.block);
  });
}

TEST(XyzKernels, FixedPointToDeepYuv) {
  for (const int32_t depth : {9, 12, 16}) {
    const Format source = kPlanarXyz[depth], destination = kPlanarYuv444[depth];
    const FixedTransferFromXyz transfer(depth);
    RgbYuvParams matrix{};
    ASSERT_EQ(BuildRgbYuvParams(matrix, RequestFor(source, destination, Lane::Fixed, depth != 12)), Status::Ok);
    XyzYuvParamsFixedDeep block{transfer.block, {}};
    // The kernel's matrix is derived from the scalar one that the model uses, so the two cannot
    // drift apart.
    BuildRgbYuvSimdParams(block.fromRgb, matrix);
    const auto model = [&](const Triple& xyz) { return Cast<float>(RgbToYuvFixedDeep{matrix}(transfer(xyz))); };
    ExpectKernelIs({source, destination, model},
                   RegisteredTable().Find(source, destination)->Slot(KernelLevel::Sse2, Lane::Fixed), &block);
  }
}

}  // namespace
}  // namespace krv::test::xyz
