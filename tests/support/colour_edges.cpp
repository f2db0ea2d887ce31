#include "support/colour_edges.h"

#include "support/operation_requests.h"
#include "support/stages.h"

namespace krv::test {
namespace {

// Red, green and blue on the corners of the xy plane, so that a change of white alone scales each primary by itself.
constexpr float kThird = 1.0F / 3;

FrameDescriptor CornerPrimaries(float xW, float yW) { return WithPrimaries({1, 0, 0, 1, 0, 0, xW, yW}); }

// Weights of 0.5, 0.25 and 0.25 against a white at the centre: red's weight from RGB is then 0.5 xW / yW.
FrameDescriptor EvenCorners() {
  FrameDescriptor frame = CornerPrimaries(kThird, kThird);
  frame.kr = 0.5F;
  frame.kb = 0.25F;
  return frame;
}

}  // namespace

const std::vector<ColourEdge>& ColourEdges() {
  static const std::vector<ColourEdge> edges{
      // From YUV, green's coefficients grow as 0.5 / kg: up to 31.5 the 8-bit lane takes them at a post-shift of 1,
      // and at 33 it gives way; a colour matrix between YUV frames has entries some 0.7 times as large.
      {"green at the 8-bit lane's least post-shift", WithLumaWeights(0.49206F, 0.49206F), Colourimetry()},
      {"green past the 8-bit lane", WithLumaWeights(0.492424F, 0.492424F), Colourimetry()},
      {"8-bit colour matrix at its least post-shift", WithLumaWeights(0.49432F, 0.49432F), Colourimetry()},
      {"8-bit colour matrix past its lane", WithLumaWeights(0.4945F, 0.4945F), Colourimetry()},
      // The deep lanes take coefficients up to 8192.
      {"green at the deep lane's least post-shift", WithLumaWeights(0.49996933F, 0.49996933F), Colourimetry()},
      {"green past the deep lane", WithLumaWeights(0.49996988F, 0.49996988F), Colourimetry()},
      {"deep colour matrix entries of 8096", WithLumaWeights(0.5F, 0.499955833F), Colourimetry()},
      // Green's U term at a pre-shift of 0, and too small to keep, at 8 bits and at 16.
      {"a term at the 8-bit lane's greatest shift", WithLumaWeights(0.4F, 0.0018F), Colourimetry()},
      {"a term past the 8-bit lane's greatest shift", WithLumaWeights(0.4F, 0.00088F), Colourimetry()},
      {"a term at the deep lane's greatest shift", WithLumaWeights(0.4F, 6.8e-6F), Colourimetry()},
      {"a term past the deep lane's greatest shift", WithLumaWeights(0.4F, 3.4e-6F), Colourimetry()},
      // As near singular as requests may bring the weights, beside 0.5 and 0.5 and beside 1 and 0.
      {"weights nearest singular beside a half", WithLumaWeights(0.5F, 0.4999995F), Colourimetry()},
      {"weights nearest singular beside one", WithLumaWeights(0.9999845F, 0), Colourimetry()},
      // Into YUV, a far white on the other side makes red's luma weight 15.9, 16.2, 4075 and 4202: the 8-bit lane
      // takes the first at a post-shift of 1, and the deep lane the third, whose blue weight of 2037 besides brings
      // luma near 2^28.
      {"luma weight at the 8-bit lane's least post-shift", EvenCorners(), CornerPrimaries(0.954F, 0.03F)},
      {"luma weight past the 8-bit lane", EvenCorners(), CornerPrimaries(0.94F, 0.029F)},
      {"luma weights at the deep lane's least post-shift", EvenCorners(), CornerPrimaries(0.5F, 6.135e-5F)},
      {"luma weights past the deep lane", EvenCorners(), CornerPrimaries(0.5F, 5.95e-5F)},
      // White nearly on the side between red and green: luma weights into the side that has it run into the
      // thousands, and from it into BT.709 red's weight is -0.00016, a term that the 8-bit lane drops as too small to
      // show and that the deep lane cannot take.
      {"white nearest singular on the YUV side", CornerPrimaries(0.5F, 0.499998F), Colourimetry()},
      {"white nearest singular on the other side", Colourimetry(), CornerPrimaries(0.5F, 0.499998F)},
      // Weights of -0.07, 2.6 and -826, whose chroma leaves a 16-bit word.
      {"luma weights negative in earnest",
       WithPrimaries({0.64F, 0.33F, 0.30F, 0.60F, 0.4641F, 0.46867F, 0.19624F, 0.68027F}), Colourimetry()},
  };
  return edges;
}

}  // namespace krv::test
