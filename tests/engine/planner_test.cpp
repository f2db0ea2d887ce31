/*
 * Checks the planner by the text of its plans: a table row names two formats, the steps expected
 * between them and, where needed, a change to the request. Two equal 1000 by 1000 full-range
 * frames come first, then the row's change edits them, and only then are the formats described,
 * because range and size are taken from the frames. The finished request is planned against the
 * registered kernels, and the steps are compared as one string.
 */
#include "engine/planner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/frames.h"
#include "support/plans.h"
#include "support/stages.h"

namespace krv::test {
namespace {

// Both frames share colourimetry, size and flags, so a step in a plan comes from the pair of
// formats or from the case's own change, not from a difference set here.
CachedRequest RequestBetween(Format source, Format destination) {
  CachedRequest request{};
  request.source = request.destination = Colourimetry();
  request.source.format = source;
  request.destination.format = destination;
  for (FrameDescriptor* frame : {&request.source, &request.destination}) {
    frame->width = frame->height = 1000;
    frame->flags = KRV_progressive | KRV_fullRange;
  }
  return request;
}

// The request with its formats described and sized as the engine leaves them.
CachedRequest Described(CachedRequest request) {
  // The destination is described under the Source role too. The pairs hold pointers into this
  // function's own copy of the request, so the caller's request keeps its old descriptions.
  for (const auto& [format, frame] : {std::pair(&request.sourceFormat, &request.source),
                                      std::pair(&request.destinationFormat, &request.destination)}) {
    EXPECT_EQ(DescribeFormat(*format, frame->format, FormatRole::Source, IsFullRange(*frame)), Status::Ok);
    SetPictureSize(*format, *frame);
  }
  return request;
}

using Change = std::function<void(CachedRequest&)>;

// The returned change captures the sizes by value, so it stays valid after this call ends. It also
// sets downscaleLevel, to 0 unless a level is given.
Change Resize(uint32_t fromWidth, uint32_t fromHeight, uint32_t width, uint32_t height, uint32_t level = 0) {
  return [=](CachedRequest& request) {
    request.source.width = fromWidth;
    request.source.height = fromHeight;
    request.destination.width = width;
    request.destination.height = height;
    request.options.downscaleLevel = level;
  };
}

TEST(Planner, ChoosesTheseSteps) {
  const Change limitedSource = [](CachedRequest& r) { r.source.flags &= ~KRV_fullRange; };
  const Change limitedDestination = [](CachedRequest& r) { r.destination.flags &= ~KRV_fullRange; };
  // Adds a matrix step between YV12 and YV12, with chroma raised to full size before it and
  // reduced again after it. VUYA to BGRA and XYZ8 to PXY8 stay single steps in spite of it.
  const Change otherMatrix = [](CachedRequest& r) { r.source.matrix = KRV_MATRIX_BT601; };
  const Change unevenChroma = [](CachedRequest& r) { r.options.upsampleUnevenChroma = 1; };
  const Change swap = [](CachedRequest& r) { r.options.flags = KRV_swapLinePairs; };
  const auto longReduction = [](uint32_t width, bool limited = false) {
    return [=](CachedRequest& r) {
      Resize(width, 4100, 1, 1)(r);
      r.options.flags = KRV_swapLinePairs;
      r.options.verticalFilterMode = 1;
      // Either way the plan has 84 steps. From 8196 columns there are 8 steps before the resizing,
      // 12 height and 13 width passes on three planes, which make 75, and Y410. From 8192 columns
      // one width pass fewer saves 3 steps, and the limited range adds 3.
      if (limited) r.source.flags &= ~KRV_fullRange;
    };
  };
  struct Case {
    Format source, destination;
    // Steps in running order, parted by spaces; a number after the star counts repeats, as in
    // copy*2 for the two planes of NV12.
    const char* plan;
    // The default does nothing but can be called; an empty std::function would throw when the loop
    // calls it.
    Change change = [](CachedRequest&) {};
  };
  const Case cases[] = {
      {NV12, NV12, "copy*2"},
      {BGRA, ARGB, "ARGB"},
      {BGRA, ARGB, "swap ARGB", swap},
      {Y216, Y210, "copy"},
      {NV12, NV21, "YV12 NV21 copy"},
      {BGRA, YV12, "YV24 vDown*2 hDown*2"},
      {UYVY, YV12, "YV16 vDown*2"},
      {W410, BGRA, "R30P range*3 BGRA"},
      {Y410, AYUV, "W410 range*3 AYUV"},
      {YV12, W410, "widen*3 vUp*2 hUp*2"},
      {Y32F, W210, "W410 hDown*2"},
      {AR10, W410, "R30P W410"},
      {YV12, BGRA, "vUp*2 hUp*2 range*3 BGRA", limitedSource},
      {YV12, YV12, "vUp*2 hUp*2 matrix vDown*2 hDown*2", otherMatrix},
      {VUYA, BGRA, "BGRA", otherMatrix},
      {XYZ8, PXY8, "PXY8", otherMatrix},
      {BGRA, BGRA, "YV24 brightness BGRA", [](CachedRequest& r) { r.options.brightness = 1; }},
      {YV12, YV24, "vUp*2 hUp*2 vFilter", [](CachedRequest& r) { r.options.verticalFilterMode = 1; }},
      {UYVY, YUY2, "YV16 hUp*2 hDown*2 YUY2", unevenChroma},
      {BGRA, ARGB, "R24P ARGB", unevenChroma},

      {R24P, R24P, "height560 height316 height176 height100 width500", Resize(1000, 1000, 500, 100)},
      {R24P, R24P, "height316 height100", Resize(8, 1000, 8, 100, 5)},
      {R24P, R24P, "width4 width1 height9", Resize(8, 8, 1, 9)},
      {YV24, YV12, "vDown*2 width2 hDown*2 height4", Resize(1, 8, 2, 4)},
      {R24P, R24P, "unsupported", Resize(1 << 20, 1 << 20, 1, 1)},
      // 84 steps each, the most that a plan may have. The passes land on multiples of 4, so that one from 4100 rows
      // or 8196 columns down to 1 has a pass from 4 to 4 on each plane, which changes nothing.
      {AR10, Y410,
       "R30P W410 swap*3 vFilter*3 height2160 height1140 height600 height316 height164 height88 height44 height24 "
       "height12 height4*2 height1 width4304 width2260 width1188 width624 width328 width172 width88 width48 width24 "
       "width12 width4*2 width1 Y410",
       longReduction(8196)},
      {AR10, Y410,
       "R30P W410 swap*3 vFilter*3 height2160 height1140 height600 height316 height164 height88 height44 height24 "
       "height12 height4*2 height1 width4096 width2048 width1024 width512 width256 width128 width64 width32 width16 "
       "width8 width4 width1 range*3 Y410",
       longReduction(8192, /*limited=*/true)},

      // The range changes on the far side of the cinema curves from full-range X'Y'Z'.
      {YV24, PXY8, "range*3 PXY8", limitedSource},
      {YV24, XYZ8, "range*3 XYZ8", limitedSource},
      {BGRA, XYZ12, "R24P widen*3 PXY12 XYZ12", limitedSource},
      {W410, PXY8, "range*3 PXY10 range*3", limitedSource},
      {PXY8, VUYA, "YV24 range*3 VUYA", limitedDestination},
      {PXY8, W410, "widen*3 W410 range*3", limitedDestination},
      {PXY8, VUYA, "range*3 VUYA", limitedSource},
      {YV24, PXY8, "PXY8 range*3", limitedDestination},
  };
  for (const Case& c : cases) {
    CachedRequest request = RequestBetween(c.source, c.destination);
    c.change(request);
    EXPECT_EQ(PlanOf(Described(request), RegisteredTable()), c.plan)
        << ModelOf(c.source).Name() << " to " << ModelOf(c.destination).Name();
  }
}

}  // namespace
}  // namespace krv::test
