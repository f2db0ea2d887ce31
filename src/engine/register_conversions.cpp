#include "engine/register_conversions.h"

#include "ops/op_id.h"

namespace krv {

void RegisterConversions(ConversionTable& table) { SetRow(table.Op(kOpRowCopy), Lane::Direct, CopyRow); }

}  // namespace krv
