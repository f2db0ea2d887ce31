#include "engine/planner.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"
#include "engine/plan_mask.h"

namespace krv {
namespace {

constexpr Direction kDirections[] = {Direction::Vertical, Direction::Horizontal};
constexpr int32_t kLargestSubsampling = 4;
constexpr double kDownscaleLevels = 10;

template <class Image>
auto& SizeAlong(Image& image, Direction direction, int plane = 0) {
  return (direction == Direction::Vertical ? image.planeHeight : image.planeWidth)[plane];
}

// One for each halving at level 0, falling to a single one at level 10.
int32_t ScalerPassCount(double ratio, uint32_t downscaleLevel) {
  if (ratio >= 1) return 1;
  const auto halvings = static_cast<int32_t>(std::ceil(std::log(1 / ratio) / std::log(2.0)));
  return halvings + static_cast<int32_t>(downscaleLevel * ((1 - halvings) / kDownscaleLevels) - 0.5);
}

class Planner {
 public:
  Planner(ConversionPlan& plan, const CachedRequest& request, const ConversionTable& table)
      : plan_(plan),
        request_(request),
        table_(table),
        source_(request.sourceFormat),
        destination_(request.destinationFormat),
        needs_(ComputePlanMask(request, table)),
        image_(source_),
        fullRange_(IsFullRange(request.source)) {
    plan_.stepCount = 0;
    plan_.images[0] = source_;
  }

  Status Plan() {
    if (needs_.unpack) ConvertToWorkingFormat(UnpackFamily());
    if (needs_.overlay) EditYuvPlanes(StageKind::Overlay, kColourComponents);
    if (needs_.levels && destination_.bits[0] > source_.bits[0]) Widen();
    if (needs_.subsampling) RefineChroma();
    if (needs_.colour) Add(StageKind::Matrix, kThreePlanes, kThreePlanes);
    if (needs_.brightness) EditYuvPlanes(StageKind::Brightness, 1);
    if (needs_.sharpen) EditYuvPlanes(StageKind::Sharpen, 1);
    if (NeedsFamilyStep()) ChangeFamily();
    if (needs_.subsampling) CoarsenChroma();
    if (needs_.swapLinePairs) SwapLinePairs();
    if (needs_.verticalFilter) FilterRemainingPlanes();
    if (needs_.resize) Resize();
    if (needs_.levels) MapLevels(StageKind::RangeMap, destination_.bits[0], IsFullRange(request_.destination));
    if (needs_.pack || needs_.direct) Convert(destination_);
    if (needs_.plainCopy) AddForEachPlane(StageKind::Copy, image_.planeCount);

    if (splitsFields_) return Status::InvalidArgument;
    if (unsupported_ || plan_.stepCount > kMaxPlannedSteps) return Status::Unsupported;
    CopyUnwrittenPlanes();
    return Status::Ok;
  }

 private:
  // Adds a step whose result is the current image.
  void Add(StageKind kind, const PlaneMap& inputPlanes, const PlaneMap& outputPlanes) {
    if (plan_.stepCount == kMaxSteps) return;
    plan_.steps[plan_.stepCount++] = {kind, inputPlanes, outputPlanes};
    plan_.images[plan_.stepCount] = image_;
    for (int i = 0; i < outputPlanes.count; ++i) written_[outputPlanes[i]] = true;
  }

  void Add(StageKind kind, int plane) { Add(kind, OnePlane(plane), OnePlane(plane)); }

  void AddForEachPlane(StageKind kind, int planeCount) {
    for (int p = 0; p < planeCount; ++p) Add(kind, p);
  }

  void EditYuvPlanes(StageKind kind, int planeCount) {
    unsupported_ |= image_.family != Family::Yuv;
    AddForEachPlane(kind, planeCount);
  }

  void Convert(const FormatDescription& output) {
    PlaneMap inputPlanes, outputPlanes;
    SelectFamilyConversion(inputPlanes, outputPlanes, image_, output);
    image_ = output;
    Add(StageKind::Convert, inputPlanes, outputPlanes);
  }

  // Y32F is read at the depth of the other side, but at 16 bits where the range changes: Y32F was written from 16 bits,
  // so the change of range then takes its step from the codes that were written, and rounds once, as on the way in.
  int32_t FloatReadDepth() const {
    return fullRange_ == IsFullRange(request_.destination) ? destination_.bits[0] : kMaxDepth;
  }

  void ConvertToWorkingFormat(Family wanted) {
    const Format format = ChooseWorkingFormat(table_, image_, wanted, FloatReadDepth());
    unsupported_ |= format == kNoFormat;
    if (format == kNoFormat) return;
    FormatDescription working = DescriptionOf(format);
    working.planeWidth = image_.planeWidth;
    working.planeHeight = image_.planeHeight;
    ResetLevels(working, fullRange_);
    Convert(working);
  }

  // The transfer curves work on full-range codes. With full-range X'Y'Z' on one side and limited range on the other,
  // the range must therefore change on the YUV or RGB side of them.
  bool ExpandsRangeIntoXyz() const {
    return source_.family != Family::Xyz && destination_.family == Family::Xyz && !fullRange_ &&
           IsFullRange(request_.destination);
  }

  bool LimitsRangeAfterXyz() const {
    return image_.family == Family::Xyz && destination_.family != Family::Xyz && fullRange_ &&
           !IsFullRange(request_.destination);
  }

  Family UnpackFamily() const {
    if (needs_.brightness || needs_.sharpen || needs_.overlay) return Family::Yuv;
    return ExpandsRangeIntoXyz() ? source_.family : destination_.family;
  }

  // The last conversion changes the family itself where the table lets it.
  bool NeedsFamilyStep() const {
    if (image_.family == destination_.family || needs_.direct) return false;
    return !needs_.pack || table_.Find(FormatOf(image_), FormatOf(destination_)) == nullptr || LimitsRangeAfterXyz();
  }

  void ChangeFamily() {
    if (ExpandsRangeIntoXyz()) MapLevels(StageKind::RangeMap, image_.bits[0], /*fullRange=*/true);
    ConvertToWorkingFormat(destination_.family);
  }

  // Depth is gained first and lost last, so that every step between works at the greater one.
  void Widen() {
    MapLevels(StageKind::Widen, destination_.bits[0], IsFullRange(request_.destination) || LimitsRangeAfterXyz());
  }

  void MapLevels(StageKind kind, uint8_t depth, bool fullRange) {
    for (int p = 0; p < kColourComponents; ++p) {
      image_.bits[p] = depth;
      image_.groupBytes[p].bytes = IsDeep(depth) ? sizeof(uint16_t) : sizeof(uint8_t);
      ResetLevels(image_, fullRange, p);
      image_.format = FormatFromDescription(image_);
      Add(kind, p);
    }
    fullRange_ = fullRange;
    needs_.levels = depth != destination_.bits[0] || fullRange != IsFullRange(request_.destination);
  }

  void ResampleChroma(StageKind kind, Direction direction, int plane, uint8_t factor) {
    image_.subsampling[plane].Along(direction) = factor;
    image_.format = FormatFromDescription(image_);
    Add(kind, plane);
    filteredVertically_[plane] |= direction == Direction::Vertical;
  }

  void RefineChroma() {
    const bool to444 = needs_.colour || (needs_.unevenChromaThrough444 && !IsSquareSubsampling(image_));
    for (const Direction direction : kDirections) {
      const auto kind = direction == Direction::Vertical ? StageKind::VerticalChromaUp : StageKind::HorizontalChromaUp;
      for (int p = 0; p < kColourComponents; ++p) {
        const uint8_t factor = to444 ? 1 : destination_.subsampling[p].Along(direction);
        if (factor < image_.subsampling[p].Along(direction)) ResampleChroma(kind, direction, p, factor);
      }
    }
  }

  // A picture smaller than one chroma sample of the destination would lose its chroma, so it is enlarged first. Where
  // the fields are kept apart, each field is such a picture: both hold chroma rows of their own only from twice the
  // factor of frame rows on. That counts where the destination has rows for both fields' chroma and the source gives
  // the odd field chroma of its own; elsewhere the even field's chroma is all there is.
  int32_t RowsOfAChromaSample(Direction direction) const {
    const int32_t factor = destination_.subsampling[kU].Along(direction);
    if (direction == Direction::Horizontal || !SeparatesFields(request_.source, request_.options)) return factor;
    const int32_t bothFields = InterlacedChromaRows(destination_);
    const bool fieldsHaveChroma = PlaneRows(source_, kU) > 1 && destination_.planeHeight[0] >= bothFields;
    return fieldsHaveChroma ? bothFields : factor;
  }

  void CoarsenChroma() {
    for (const Direction direction : kDirections) {
      if (SizeAlong(image_, direction) < RowsOfAChromaSample(direction)) Scale(direction);

      const auto kind =
          direction == Direction::Vertical ? StageKind::VerticalChromaDown : StageKind::HorizontalChromaDown;
      for (int p = 0; p < kColourComponents; ++p) {
        const uint8_t factor = destination_.subsampling[p].Along(direction);
        if (factor > image_.subsampling[p].Along(direction)) ResampleChroma(kind, direction, p, factor);
      }
    }
  }

  // Rows 2k and 2k + 1 of each plane change places, with the destination's chroma. In an interlaced picture that swaps
  // the fields, which takes each field's chroma along only if no chroma row is left without its partner.
  void SwapLinePairs() {
    splitsFields_ |=
        SeparatesFields(request_.source, request_.options) && image_.planeHeight[0] % InterlacedChromaRows(image_) != 0;
    AddForEachPlane(StageKind::LineSwap, image_.planeCount);
  }

  // A plane's vertical chroma step applies the filter mode itself.
  void FilterRemainingPlanes() {
    for (int p = 0; p < kColourComponents; ++p) {
      if (!filteredVertically_[p]) Add(StageKind::VerticalFilter, p);
    }
  }

  // Scaling across costs more for each row, so it goes where the rows are fewer.
  void Resize() {
    const bool verticalFirst = source_.planeHeight[0] > destination_.planeHeight[0];
    Scale(verticalFirst ? Direction::Vertical : Direction::Horizontal);
    Scale(verticalFirst ? Direction::Horizontal : Direction::Vertical);
  }

  void Scale(Direction direction) {
    const int32_t from = SizeAlong(image_, direction);
    const int32_t to = SizeAlong(destination_, direction);
    if (from == to) return;
    const double ratio = static_cast<double>(to) / from;
    const int32_t passes = ScalerPassCount(ratio, request_.options.downscaleLevel);
    const double passRatio = std::pow(ratio, 1.0 / passes);
    const auto kind = direction == Direction::Vertical ? StageKind::VerticalScaler : StageKind::HorizontalScaler;

    for (int p = 0; p < kColourComponents; ++p) {
      double reached = 1;
      for (int32_t pass = 1; pass <= passes; ++pass) {
        reached *= passRatio;
        const auto size =
            pass == passes ? to : RoundDown(static_cast<int32_t>(from * reached + 0.5), kLargestSubsampling);
        if (size == 0) continue;
        SizeAlong(image_, direction, p) = size;
        Add(kind, p);
      }
    }
  }

  void CopyUnwrittenPlanes() {
    for (int p = 0; p < destination_.planeCount; ++p) {
      if (!written_[p]) Add(StageKind::Copy, p);
    }
  }

  ConversionPlan& plan_;
  const CachedRequest& request_;
  const ConversionTable& table_;
  const FormatDescription& source_;
  const FormatDescription& destination_;
  PlanMask needs_;

  // The picture after the steps planned so far.
  FormatDescription image_;
  bool fullRange_;
  PerPlane<bool> written_{};
  PerPlane<bool> filteredVertically_{};
  bool unsupported_ = false;
  bool splitsFields_ = false;
};

}  // namespace

Status PlanConversion(ConversionPlan& plan, const CachedRequest& request, const ConversionTable& table) {
  return Planner(plan, request, table).Plan();
}

}  // namespace krv
