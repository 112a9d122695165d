// Units placed in display order together with the text as it is shown: a
// bracket (or other mirrored character) read right to left shows its mirror
// image.  The plain placement is declared with the text engine.
#pragma once

#include "platform/rtl/system.h"

#include <QString>
#include <QStringView>

// PlaceUnits (textengine.h) that also fills Shown with Text, its mirrored
// characters swapped; Shown stays empty when nothing is swapped.
void PlaceUnits(QStringView Text, const Integer* Widths, bool RightToLeft, Integer* Offsets, QString* Shown);
