// Case-insensitive reads of a text in place, with the case of AnsiUpperCase
// (each code point's upper case, every position kept), so that matching
// texts case-insensitively needs no upper-cased copies.
#pragma once

#include "platform/rtl/system.h"

#include <QStringView>

namespace textcase_detail {
Char upperNonAsciiUnitAt(QStringView S, qsizetype I);
}

// Unit I of AnsiUpperCase(S).
inline Char AnsiUpperUnitAt(QStringView S, qsizetype I) {
  const Char C = S[I];
  if (C.unicode() >= 0x80) return textcase_detail::upperNonAsciiUnitAt(S, I);
  return C >= u'a' && C <= u'z' ? Char(char16_t(C.unicode() - 0x20)) : C;
}

// Pos(AnsiUpperCase(Sub), AnsiUpperCase(S)): the 1-based position of the
// first Sub in S, 0 when absent or when Sub is empty.
int AnsiPosText(QStringView Sub, QStringView S);
