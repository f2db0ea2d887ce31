#include "engine/register_conversions.h"

#include "convert/repack/register_repack.h"
#include "convert/rgbyuv/register_rgbyuv.h"
#include "ops/operations.h"

namespace krv {

void RegisterConversions(ConversionTable& table) {
  RegisterRepack(table);
  RegisterRgbYuv(table);
  RegisterOperations(table);
}

}  // namespace krv
