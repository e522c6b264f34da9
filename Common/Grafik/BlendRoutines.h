#pragma once
#include "Grafik/DepthRoutineTable.h"

namespace QZ::Graphic
{
// Fills the blending entries of a depth's routine table: the pixel blend, the
// alpha, masked, scaled masked and keyed alpha copies and the translucent
// fill. Depths
// without their own alpha copy get the generic one.
void FillBlendRoutines(DepthRoutineTable& table, int depth);
}
