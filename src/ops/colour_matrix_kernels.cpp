#include <emmintrin.h>

#include <cstdint>

#include "base/arithmetic.h"
#include "kernels/common/kernel.h"
#include "kernels/common/vector_levels.h"
#include "ops/colour_matrix.h"
#include "ops/op_id.h"

namespace krv {
namespace {

// Rounding down twice is rounding down once, so a fixed-point term is (x * coefficient + half) >> this, however its
// shifts are divided. The kernels divide them so that all three outputs can share one form of each input.
int32_t TotalShift(const FixedCoefficient& c, int32_t depth) {
  return MultiplierBits(depth) + c.postShift - c.preShift;
}

// The arithmetic of 8-bit samples, in 16-bit lanes.
struct NarrowForm {
  using Sample = uint8_t;
  using Sum = int16_t;
  using Levels = ByteLevels;
  static constexpr int32_t kSumCentre = 0;
  static constexpr int kPreShift = 7;

  struct Term {
    IntVector coefficient;
    IntVector rounding;
    IntVector shift;

    static Term Of(const FixedCoefficient& c) {
      const int32_t shift = TotalShift(c, kMinDepth) + kPreShift - MultiplierBits(kMinDepth);
      return {SplatLanes<int16_t>(c.coefficient), SplatLanes<int16_t>(RoundingFor(shift)), _mm_cvtsi32_si128(shift)};
    }

    KRV_INLINE IntVector operator()(IntVector x) const {
      return _mm_sra_epi16(_mm_add_epi16(_mm_mulhi_epi16(x, coefficient), rounding), shift);
    }
  };

  static IntVector InputOffset(int32_t offset) { return SplatLanes<int16_t>(offset); }

  template <int kCount>
  KRV_INLINE static Lanes<Sum, kCount> Operands(const Lanes<Sample, kCount>& samples, IntVector offset) {
    const auto lift = [offset](IntVector x) { return _mm_slli_epi16(_mm_sub_epi16(x, offset), kPreShift); };
    return Map<Sum>(lift, Convert<Sum>(samples));
  }

  KRV_INLINE static IntVector Add(IntVector a, IntVector b) { return _mm_add_epi16(a, b); }
};

// The arithmetic of deeper samples, in 32-bit lanes. A sample less its offset need not fit a signed word, so an operand
// is the pair of the two, both centred, and a multiplier is a word paired with its negative.
struct WideForm {
  using Sample = uint16_t;
  using Sum = int32_t;
  using Levels = WordLevels;
  static constexpr int32_t kSumCentre = kWordCentre;

  // A coefficient is cut into two words of 15 bits. Having come from a float, it has its lowest bits set only if it is
  // too small for its term ever to leave zero.
  static constexpr int kDroppedBits = 2;
  static constexpr int kWordBits = 15;

  struct Term {
    IntVector low;
    IntVector high;
    IntVector rounding;
    IntVector shift;

    static Term Of(const FixedCoefficient& c) {
      const auto paired = [](int32_t w) { return _mm_unpacklo_epi16(SplatLanes<int16_t>(w), SplatLanes<int16_t>(-w)); };
      const int32_t kept = c.coefficient >> kDroppedBits;
      const int32_t shift = TotalShift(c, kMaxDepth) - kDroppedBits - kWordBits;
      return {paired(kept & MaxCode(kWordBits)), paired(kept >> kWordBits), _mm_set1_epi32(RoundingFor(shift)),
              _mm_cvtsi32_si128(shift)};
    }

    KRV_INLINE IntVector operator()(IntVector x) const {
      const IntVector product = Add(_mm_madd_epi16(x, high), _mm_srai_epi32(_mm_madd_epi16(x, low), kWordBits));
      return _mm_sra_epi32(Add(product, rounding), shift);
    }
  };

  static IntVector InputOffset(int32_t offset) { return SplatLanes<int16_t>(offset - kWordCentre); }

  template <int kCount>
  KRV_INLINE static Lanes<Sum, kCount> Operands(const Lanes<Sample, kCount>& samples, IntVector offset) {
    const auto offsets = Generate<int16_t, kCount>([offset](int /*i*/) { return offset; });
    return As<Sum>(Zip(FlipCentre<int16_t>(samples), offsets));
  }

  KRV_INLINE static IntVector Add(IntVector a, IntVector b) { return _mm_add_epi32(a, b); }
};

template <class Form>
struct MatrixStageParamsFixed {
  Colour<Colour<typename Form::Term>> terms;
  Colour<IntVector> inputOffset;
  Colour<IntVector> outputOffset;
  Colour<typename Form::Levels> levels;
  bool passesLuma;
};

template <class Form>
void FillMatrixParamsFixed(MatrixStageParamsFixed<Form>& block, const MatrixStageRowParams& params) {
  for (int a = 0; a < kColourComponents; ++a) {
    for (int b = 0; b < kColourComponents; ++b) block.terms[a][b] = Form::Term::Of(params.fixed[a][b]);
    block.inputOffset[a] = Form::InputOffset(params.offset[a]);
    block.outputOffset[a] = SplatLanes<typename Form::Sum>(params.offset[a] - Form::kSumCentre);
    block.levels[a] = Form::Levels::Of(params.minimum[a], params.maximum[a]);
  }
  block.passesLuma = params.passesLuma;
}

// The block has more vectors than there are registers, so these cores read it where it lies.
template <class Form, bool kPassesLuma>
struct FixedMatrixCore {
  using Params = MatrixStageParamsFixed<Form>;
  using Input = typename Form::Sample;
  using Sum = typename Form::Sum;
  static constexpr int kWideStep = kVectorBytes / sizeof(Input);
  const Params& p;

  template <int kPixels>
  KRV_INLINE ColourLanes<Input, kPixels> operator()(const ColourLanes<Input, kPixels>& in) const {
    const ColourLanes<Sum, kPixels> operands{
        kPassesLuma ? Convert<Sum>(in[0]) : Form::Operands(in[0], p.inputOffset[0]),
        Form::Operands(in[1], p.inputOffset[1]), Form::Operands(in[2], p.inputOffset[2])};
    return {Output<0>(operands), Output<1>(operands), Output<2>(operands)};
  }

  template <int kPlane, int kPixels>
  KRV_INLINE Lanes<Input, kPixels> Output(const ColourLanes<Sum, kPixels>& operands) const {
    const auto sum = [this](IntVector first, IntVector second, IntVector third) KRV_INLINE_LAMBDA {
      const auto& terms = p.terms[kPlane];
      const IntVector rest = Form::Add(Form::Add(terms[1](second), terms[2](third)), p.outputOffset[kPlane]);
      if constexpr (!kPassesLuma) return Form::Add(rest, terms[0](first));
      return kPlane == kY ? Form::Add(rest, first) : rest;
    };
    return p.levels[kPlane].Codes(Map<Sum>(sum, operands[0], operands[1], operands[2]));
  }
};

template <class Layout, class Form, int kMultiple>
struct FixedMatrixKernel {
  static constexpr int32_t kGranularity = kMultiple;

  template <bool kPassesLuma>
  using Case = Kernel<Layout, FixedMatrixCore<Form, kPassesLuma>, Layout, kMultiple>;

  template <AccessVariant kForm>
  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    if (static_cast<const MatrixStageParamsFixed<Form>*>(params)->passesLuma) {
      Case<true>::template Run<kForm>(dst, src, count, params);
    } else {
      Case<false>::template Run<kForm>(dst, src, count, params);
    }
  }
};

struct MatrixStageParamsFloat {
  Colour<Colour<FloatVector>> coefficients;
  Colour<FloatVector> offset;
  Colour<FloatLevels> levels;
};

void FillMatrixParamsFloat(MatrixStageParamsFloat& block, const MatrixStageRowParams& params) {
  for (int a = 0; a < kColourComponents; ++a) {
    for (int b = 0; b < kColourComponents; ++b) block.coefficients[a][b] = _mm_set1_ps(params.coefficients[a][b]);
    block.offset[a] = _mm_set1_ps(params.offset[a]);
    block.levels[a] = FloatLevels::Of(params.minimum[a], params.maximum[a]);
  }
}

// Adds the half earlier than the rows do, so a sum that all but ties may come out one code apart.
template <class Sample>
struct FloatMatrixCore {
  using Params = MatrixStageParamsFloat;
  using Input = float;
  static constexpr int kWideStep = kVectorBytes / sizeof(Sample);
  const Params& p;

  template <int kPixels>
  KRV_INLINE ColourLanes<Sample, kPixels> operator()(const ColourLanes<Input, kPixels>& in) const {
    const auto convert = [this](const Colour<FloatVector>& samples) KRV_INLINE_LAMBDA -> Colour<IntVector> {
      const Colour<FloatVector> x{samples[0] - p.offset[0], samples[1] - p.offset[1], samples[2] - p.offset[2]};
      return {Code(0, x), Code(1, x), Code(2, x)};
    };
    const ColourLanes<int32_t, kPixels> codes = MapColour<int32_t>(convert, in);
    return {Narrowed(codes[0]), Narrowed(codes[1]), Narrowed(codes[2])};
  }

  // Clamped as a float, since the conversion would turn a huge sum into a negative one.
  KRV_INLINE IntVector Code(int plane, const Colour<FloatVector>& x) const {
    const Colour<FloatVector>& m = p.coefficients[plane];
    return _mm_cvttps_epi32(p.levels[plane].Clamped(x[0] * m[0] + 0.5F + x[1] * m[1] + x[2] * m[2] + p.offset[plane]));
  }

  // The codes are in range already, so words need no saturating.
  template <int kPixels>
  KRV_INLINE static Lanes<Sample, kPixels> Narrowed(const Lanes<int32_t, kPixels>& codes) {
    if constexpr (sizeof(Sample) == 1) {
      return Convert<Sample>(codes);
    } else {
      return Unzip<0>(As<Sample>(codes));
    }
  }
};

using ColourMatrix8KernelFixed = FixedMatrixKernel<YV24, NarrowForm, 16>;
using ColourMatrix8KernelFloat = Kernel<YV24, FloatMatrixCore<uint8_t>, YV24, 8>;
using ColourMatrix16KernelFixed = FixedMatrixKernel<W4xx, WideForm, 8>;
using ColourMatrix16KernelFloat = Kernel<W4xx, FloatMatrixCore<uint16_t>, W4xx, 8>;

}  // namespace

Status AttachMatrixKernelParams(StageNode& node, const Allocator& allocator, const MatrixStageRowParams& params) {
  if (node.lane == Lane::Float) return AttachSimdParams(node, allocator, params, FillMatrixParamsFloat);
  return IsDeep(params.depth) ? AttachSimdParams(node, allocator, params, FillMatrixParamsFixed<WideForm>)
                              : AttachSimdParams(node, allocator, params, FillMatrixParamsFixed<NarrowForm>);
}

void RegisterColourMatrixKernels(ConversionTable& table) {
  ConversionEntry& bytes = table.Op(AtDepth(kOpColourMatrix, 8));
  SetKernel<ColourMatrix8KernelFixed>(bytes, Lane::Fixed);
  SetKernel<ColourMatrix8KernelFloat>(bytes, Lane::Float);
  ConversionEntry& words = table.Op(AtDepth(kOpColourMatrix, 16));
  SetKernel<ColourMatrix16KernelFixed>(words, Lane::Fixed);
  SetKernel<ColourMatrix16KernelFloat>(words, Lane::Float);
}

}  // namespace krv
