#pragma once
// Mouse and keyboard state as the control's input entry points receive it.

#include "platform/TypeInfo.h"
#include "platform/Types.h"

namespace plotix {

PLOTIX_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = TSet<TShiftStateItem>;

PLOTIX_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);

}  // namespace plotix
