/*
 * Hands the caller's table by reference to the repacking, RGB-YUV, RGB-XYZ and YUV-XYZ
 * registrations in turn, and last to that of the operations.
 */
#include "engine/register_conversions.h"

#include "convert/repack/register_repack.h"
#include "convert/rgbxyz/register_rgbxyz.h"
#include "convert/rgbyuv/register_rgbyuv.h"
#include "convert/yuvxyz/register_yuvxyz.h"
#include "ops/operations.h"

namespace krv {

void RegisterConversions(ConversionTable& table) {
  RegisterRepack(table);
  RegisterRgbYuv(table);
  RegisterRgbXyz(table);
  RegisterYuvXyz(table);
  RegisterOperations(table);
}

}  // namespace krv
