/*
 * Checks that AnsiUpperUnitAt and AnsiPosText answer as if both texts had first been copied
 * through AnsiUpperCase. Those copies are the reference, so a change in the case mapping has to
 * reach both sides.
 */
#include "platform/rtl/textcase.h"

#include "platform/rtl/strutils.h"

#include "tests/support/testing.h"

namespace {

// Latin, Cyrillic and Greek case pairs, a letter whose full upper case is
// longer ("ß"), a non-BMP pair (U+10428 / U+10400) and lone surrogates.
const char16_t* const Texts[] = {
    u"",
    u"Cancer of the lung, 100%",
    u"Рак лёгкого, ЁЛКА",
    u"ς σ Σ straße",
    u"x\U00010428y\U00010400",
    u"\xD801 a \xDC28 \xD801\xD801\xDC28",
};

TEST(TextCaseTest, UpperUnitsReadAsTheUpperCasedCopy) {
  for (const char16_t* T : Texts) {
    const String S = String::fromUtf16(T);
    const String Upper = AnsiUpperCase(S);
    SCOPED_TRACE(S.toStdString());
    // Guards the indexing below: Upper[I] belongs to S[I] only while the mapping keeps the length.
    ASSERT_EQ(Upper.size(), S.size());
    for (qsizetype I = 0; I < S.size(); ++I) EXPECT_EQ(AnsiUpperUnitAt(S, I), Upper[I]) << I;
  }
}

TEST(TextCaseTest, PosTextFindsAsInUpperCasedCopies) {
  // The last pattern runs one char past the end of the first text that holds "lung, 100%", so the
  // search must stop there.
  const char16_t* const Subs[] = {u"", u"CANCER", u"lung", u"%", u"ЛЁГК", u"ёлка", u"Σ", u"STRASSE", u"STRAßE",
                                  u"\U00010400Y", u"Y\U00010428", u"\xDC28", u"\xD801\xDC28", u"lung, 100%!"};
  for (const char16_t* T : Texts)
    for (const char16_t* U : Subs) {
      const String S = String::fromUtf16(T);
      const String Sub = String::fromUtf16(U);
      SCOPED_TRACE(Sub.toStdString() + " in " + S.toStdString());
      EXPECT_EQ(AnsiPosText(Sub, S), Pos(AnsiUpperCase(Sub), AnsiUpperCase(S)));
    }
  EXPECT_EQ(AnsiPosText(u"ЛЁГК", u"Рак лёгкого"), 5);
  EXPECT_EQ(AnsiPosText(u"straße", u"STRASSE"), 0);
}

}  // namespace
