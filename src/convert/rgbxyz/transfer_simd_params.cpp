/*
 * Spreads the scalar records over vectors for the kernels. The tables are passed on as pointers,
 * so they must live as long as the block.
 */
#include "convert/rgbxyz/transfer_simd_params.h"

namespace krv {
namespace {

// Serves both directions and leaves outputMaximum alone, which only the X'Y'Z' builder sets.
void Fill(XyzTransferParamsFloat& block, const FloatTransfer& transfer) {
  for (int r = 0; r < kColourComponents; ++r) {
    for (int c = 0; c < kColourComponents; ++c) block.matrix[r][c] = _mm_set1_ps(transfer.matrix[r][c]);
  }
  block.decodeLut = transfer.decodeLut;
  block.encodeLut = transfer.encodeLut;
}

}  // namespace

void BuildRgbXyzSimdParams(XyzTransferParamsFloat& block, const RgbXyzParams& params) { Fill(block, params.floatLane); }

void BuildRgbXyzSimdParams(XyzTransferParamsFixed& block, const RgbXyzParams& params) {
  const FixedTransfer& transfer = params.fixedLane;
  for (int r = 0; r < kColourComponents; ++r) {
    for (int c = 0; c < kColourComponents; ++c)
      block.magnitudes[r][c] = SplatLanes<uint16_t>(transfer.magnitudes[r][c]);
    // Not splatted like the magnitudes: SSE2 shifts take one count for all lanes from the low 64
    // bits.
    block.rowShifts[r] = _mm_cvtsi32_si128(transfer.rowShifts[r]);
  }
  block.decodeLut = transfer.decodeLut;
  block.encodeLut = transfer.encodeLut;
}

void BuildXyzRgbSimdParams(XyzTransferParamsFloat& block, const XyzRgbParams& params) {
  Fill(block, params.transfer);
  block.outputMaximum = _mm_set1_ps(params.outputMaximum);
}

}  // namespace krv
