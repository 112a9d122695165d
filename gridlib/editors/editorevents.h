// The event types the editors' lists and popups share.
#pragma once

#include "platform/rtl/methodptr.h"
#include "platform/rtl/system.h"

class TObject;

// After a drop-down closed; Accept tells whether its choice was taken.
using TCloseUpEventEh = TMethodPtr<void(TObject* Sender, bool Accept)>;
// While a drop-down closes: the handler may veto or force the choice.
using TAcceptEventEh = TMethodPtr<void(TObject* Sender, bool& Accept)>;
// The text matches no item when the value is written.
using TNotInListEventEh = TMethodPtr<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
