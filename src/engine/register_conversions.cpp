#include "engine/register_conversions.h"

#include "convert/repack/register_repack.h"
#include "convert/rgbyuv/register_rgbyuv.h"
#include "ops/op_id.h"

namespace krv {

void RegisterConversions(ConversionTable& table) {
  RegisterRepack(table);
  RegisterRgbYuv(table);
  SetRow(table.Op(kOpRowCopy), Lane::Direct, CopyRow);
}

}  // namespace krv
