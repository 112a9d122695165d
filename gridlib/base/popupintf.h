// What an edit and the popup it opens share: the popup tells the edit once,
// on closing, whether the user accepted the popup's value.
#pragma once

#include "platform/rtl/methodptr.h"

class TWinControl;

using TCloseWinCallbackProcEh = TMethodPtr<void(TWinControl* Control, bool Accept)>;
