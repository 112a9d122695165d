#include "platform/rtl/textcase.h"

namespace textcase_detail {

// A surrogate pair is mapped as one code point and kept when it does not
// map to a pair again; a lone surrogate stays as it is.
Char upperSurrogateUnitAt(QStringView S, qsizetype I) {
  const Char C = S[I];
  qsizetype High = -1;
  if (C.isHighSurrogate() && I + 1 < S.size() && S[I + 1].isLowSurrogate())
    High = I;
  else if (C.isLowSurrogate() && I > 0 && S[I - 1].isHighSurrogate())
    High = I - 1;
  if (High < 0) return C;
  const char32_t M = QChar::toUpper(QChar::surrogateToUcs4(S[High], S[High + 1]));
  if (!QChar::requiresSurrogates(M)) return C;
  return Char(High == I ? QChar::highSurrogate(M) : QChar::lowSurrogate(M));
}

}  // namespace textcase_detail

int AnsiPosText(QStringView Sub, QStringView S) {
  if (Sub.isEmpty()) return 0;
  for (qsizetype Start = 0; Start + Sub.size() <= S.size(); ++Start) {
    qsizetype K = 0;
    while (K < Sub.size() && AnsiUpperUnitAt(S, Start + K) == AnsiUpperUnitAt(Sub, K)) ++K;
    if (K == Sub.size()) return int(Start + 1);
  }
  return 0;
}
