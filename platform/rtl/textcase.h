// Case-insensitive reads of a text in place, with the case of AnsiUpperCase
// (each code point's upper case, every position kept), so that matching
// texts case-insensitively needs no upper-cased copies.
#pragma once

#include "platform/rtl/system.h"

#include <QStringView>

namespace textcase_detail {
Char upperSurrogateUnitAt(QStringView S, qsizetype I);
}

// Unit I of AnsiUpperCase(S).
inline Char AnsiUpperUnitAt(QStringView S, qsizetype I) {
  const char16_t C = S[I].unicode();
  if (C < 0x80) [[likely]]
    return Char(C >= u'a' && C <= u'z' ? char16_t(C - 0x20) : C);
  if (QChar::isSurrogate(C)) return textcase_detail::upperSurrogateUnitAt(S, I);
  // A unit whose upper case would need a pair stays as it is.
  const char32_t M = QChar::toUpper(char32_t(C));
  return Char(QChar::requiresSurrogates(M) ? C : char16_t(M));
}

// Pos(AnsiUpperCase(Sub), AnsiUpperCase(S)): the 1-based position of the
// first Sub in S, 0 when absent or when Sub is empty.
int AnsiPosText(QStringView Sub, QStringView S);
