#include "gridlib/memtable/recordvalues.h"

#include "gridlib/memtable/blockpool.h"

#include "platform/rtl/ansistring.h"
#include "tests/support/testing.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct Case {
  const char* Name;
  Variant Value;
};

// One value of every way a row keeps one: unboxed, boxed, and texts of
// each width.
std::vector<Case> valueCases() {
  return {
      {"Null", Null()},
      {"Empty", Unassigned()},
      {"Integer", Variant(Integer(-70000))},
      {"Int64", Variant(Int64(1) << 40)},
      {"Word", Variant(Word(65535))},
      {"Boolean", Variant(true)},
      {"Double", Variant(2.5)},
      {"Currency", Variant(Currency::FromRaw(12345))},
      {"Date", VarFromDateTime(45000.25)},
      {"empty text", Variant(String())},
      {"ASCII text", Variant(QStringLiteral("Smith J."))},
      {"Latin-1 text", Variant(QString::fromUtf8("Müller-Lüdenscheidt, café"))},
      {"Cyrillic text", Variant(QString::fromUtf8("Иванов И. И."))},
      {"surrogate pair", Variant(QString::fromUtf8("x \xF0\x9F\x98\x80 y"))},
      {"AnsiString", Variant(AnsiString("abc"))},
      {"blob", VarArrayFromBytes(QByteArray("\x00\x01\xFF", 3))},
  };
}

void expectSame(const Variant& Actual, const Variant& Expected) {
  ASSERT_EQ(VarType(Actual), VarType(Expected));
  if (VarIsArray(Expected))
    EXPECT_EQ(VarArrayToByteArray(Actual), VarArrayToByteArray(Expected));
  else if (VarIsStr(Expected))
    EXPECT_EQ(VarToStr(Actual), VarToStr(Expected));
  else
    EXPECT_EQ(VarCompareValue(Actual, Expected), vrEqual);
}

TEST(RecordValues, EveryKindReadsBackAsStored) {
  const std::vector<Case> Cases = valueCases();
  TRecDataValues Row(Cases.size(), Null());
  for (size_t I = 0; I < Cases.size(); ++I) Row.Set(I, Cases[I].Value);
  Row.Shrink();
  ASSERT_EQ(Row.size(), Cases.size());
  for (size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    expectSame(Row[I], Cases[I].Value);
  }
}

// Every value replaced by every other, in every slot of one row: the values
// around the one replaced stay as they were.
TEST(RecordValues, ReplacingAValueLeavesTheOthers) {
  const std::vector<Case> Cases = valueCases();
  TRecDataValues Row(Cases.size(), Null());
  for (size_t I = 0; I < Cases.size(); ++I) Row.Set(I, Cases[I].Value);
  for (size_t Slot = 0; Slot < Cases.size(); ++Slot)
    for (const Case& With : Cases) {
      SCOPED_TRACE(std::string(Cases[Slot].Name) + " <- " + With.Name);
      Row.Set(Slot, With.Value);
      expectSame(Row[Slot], With.Value);
      Row.Set(Slot, Cases[Slot].Value);
      for (size_t I = 0; I < Cases.size(); ++I) expectSame(Row[I], Cases[I].Value);
    }
}

// Texts replaced by longer ones leave their old bytes behind; growing and
// Shrink reclaim them, so a row edited many times stays its own size.
TEST(RecordValues, EditedTextsDoNotGrowTheRow) {
  TRecDataValues Row(3, Null());
  Row.Set(0, QStringLiteral("first"));
  Row.Set(2, QString::fromUtf8("последний"));
  for (int I = 0; I < 1000; ++I) {
    Row.Set(1, QString(10 + I % 200, QLatin1Char('a' + I % 26)));
    Row.Set(2, QString::fromUtf8("последний ") + QString::number(I));
  }
  EXPECT_LT(Row.ByteSize(), 2000u);
  Row.Shrink();
  EXPECT_EQ(Row[0].AsString(), QStringLiteral("first"));
  EXPECT_EQ(Row[1].AsString(), QString(10 + 999 % 200, QLatin1Char('a' + 999 % 26)));
  EXPECT_EQ(Row[2].AsString(), QString::fromUtf8("последний 999"));
}

// A text costs a byte a character when Latin-1 holds it, else two, and
// nothing more on the heap.
TEST(RecordValues, TextsAreKeptCompact) {
  struct {
    const char* Name;
    String Text;
    size_t BytesPerChar;
  } const Cases[] = {
      {"English", QString(1000, QLatin1Char('e')), 1},
      {"Latin-1", QString(1000, QChar(0xE9)), 1},
      {"Cyrillic", QString(1000, QChar(0x0416)), 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecDataValues Row(2, Null());
    Row.Shrink();
    const size_t Fixed = Row.ByteSize();
    Row.Set(1, C.Text);
    Row.Shrink();
    EXPECT_LE(Row.ByteSize(), Fixed + 1000 * C.BytesPerChar + 1);
    EXPECT_EQ(Row[1].AsString(), C.Text);
  }
}

TEST(RecordValues, CopiesAreIndependentAndMovesEmptyTheSource) {
  TRecDataValues Row(2, Null());
  Row.Set(0, QStringLiteral("one"));
  Row.Set(1, Variant(Integer(1)));
  TRecDataValues Copy(Row);
  Row.Set(0, QString::fromUtf8("два"));
  EXPECT_EQ(Copy[0].AsString(), QStringLiteral("one"));
  EXPECT_EQ(Row[0].AsString(), QString::fromUtf8("два"));
  TRecDataValues Moved(std::move(Row));
  EXPECT_TRUE(Row.empty());
  EXPECT_EQ(Moved[0].AsString(), QString::fromUtf8("два"));
  Copy = Moved;
  EXPECT_EQ(Copy[0].AsString(), QString::fromUtf8("два"));
  Moved.clear();
  EXPECT_EQ(Copy[1].AsInteger(), 1);
}

// The undecoded comparison orders as QString's ordinal comparison does,
// whichever width the stored text has.
TEST(RecordValues, CompareTextOrdersAsTheDecodedText) {
  const String Texts[] = {QStringLiteral("abc"), QStringLiteral("abd"), QStringLiteral("ab"), QString::fromUtf8("abé"),
                          QString::fromUtf8("abЖ"), QString::fromUtf8("ab\xF0\x9F\x98\x80"), QStringLiteral("ABC")};
  for (const String& Stored : Texts) {
    TRecDataValues Row(1, Null());
    Row.Set(0, Stored);
    ASSERT_TRUE(Row.IsText(0));
    for (const String& Key : Texts) {
      SCOPED_TRACE((Stored + QStringLiteral(" vs ") + Key).toStdString());
      const int Expected = Stored.compare(Key);
      const int Actual = Row.CompareText(0, Key);
      EXPECT_EQ(Actual < 0, Expected < 0);
      EXPECT_EQ(Actual == 0, Expected == 0);
    }
  }
}

// Texts of both widths, the empty text (kept as a variant) and texts that
// are prefixes of one another: compared in place, every pair orders as the
// decoded texts do, and a view reads back the text it points at.
TEST(RecordValues, ViewsCompareAsTheDecodedTexts) {
  const String Texts[] = {String(),
                          QStringLiteral("ab"),
                          QStringLiteral("abc"),
                          QStringLiteral("abd"),
                          QStringLiteral("ABC"),
                          QString::fromUtf8("abé"),
                          QString::fromUtf8("abÿz"),
                          QString::fromUtf8("abЖ"),
                          QString::fromUtf8("ab\xF0\x9F\x98\x80"),
                          QString::fromUtf8("Жab")};
  TRecDataValues Row(std::size(Texts), Null());
  for (size_t I = 0; I < std::size(Texts); ++I) Row.Set(I, Texts[I]);
  Row.Shrink();
  for (size_t I = 0; I < std::size(Texts); ++I) {
    const TRecDataValues::TView View = Row.View(I);
    EXPECT_EQ(View.IsText(), !Texts[I].isEmpty());
    if (View.IsText()) {
      EXPECT_EQ(View.ToString(), Texts[I]);
    }
    for (size_t J = 0; J < std::size(Texts); ++J) {
      SCOPED_TRACE((Texts[I] + QStringLiteral(" vs ") + Texts[J]).toStdString());
      const int Expected = Texts[I].compare(Texts[J]);
      const int Actual = TRecDataValues::CompareTexts(View, Row.View(J));
      EXPECT_EQ(Actual < 0, Expected < 0);
      EXPECT_EQ(Actual == 0, Expected == 0);
    }
  }
}

// Chars stored from a view read back as Set stores their text, are kept in
// the narrowest width, and come back out as the same chars undecoded.
TEST(RecordValues, TextsSetFromCharsMatchTextsSetAsVariants) {
  const struct {
    const char* Name;
    String Text;
    bool Latin1;
  } Cases[] = {
      {"empty", String(), true},
      {"ASCII", QStringLiteral("Smith J."), true},
      {"Latin-1 edges", QString::fromUtf8("\x7F\xC2\x80\xC3\xBF"), true},
      {"one char past Latin-1", QString::fromUtf8("\xC4\x80"), false},
      {"Cyrillic", QString::fromUtf8("Иванов И. И."), false},
      {"surrogate pair", QString::fromUtf8("x \xF0\x9F\x98\x80 y"), false},
      {"long", QString(5000, QLatin1Char('e')), true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QByteArray Latin1 = C.Text.toLatin1();
    for (const bool FromLatin1 : {false, true}) {
      if (FromLatin1 && !C.Latin1) continue;
      TRecDataValues Row(3, Null());
      Row.Set(0, QStringLiteral("before"));
      Row.Set(2, Variant(Integer(7)));
      if (FromLatin1)
        Row.SetText(1, QLatin1StringView(Latin1));
      else
        Row.SetText(1, QStringView(C.Text));
      expectSame(Row[1], Variant(C.Text));
      EXPECT_EQ(Row[0].AsString(), QStringLiteral("before"));
      EXPECT_EQ(Row[2].AsInteger(), 7);
      ASSERT_EQ(Row.IsText(1), !C.Text.isEmpty());
      if (C.Text.isEmpty()) continue;
      const TRecDataValues::TView Stored = Row.View(1);
      ASSERT_EQ(Stored.IsLatin1(), C.Latin1);
      if (C.Latin1)
        EXPECT_EQ(Stored.Latin1(), C.Text);
      else
        EXPECT_EQ(Stored.Utf16(), C.Text);
    }
  }
}

}  // namespace

// A text handed over as UTF-8 is stored exactly as the String that
// QString::fromUtf8 makes of the bytes would be: same value, same width,
// ill-formed bytes replaced the way that decoder replaces them.
TEST(RecordValues, Utf8TextIsStoredAsItsDecodedString) {
  const struct {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"empty", QByteArray("", 0)},
      {"ASCII", "Smith J."},
      {"ASCII past a word", "clinical outcomes of treatment"},
      {"Latin-1", "M\xC3\xBCller caf\xC3\xA9 \xC2\xA0\xC3\xBF"},
      {"Latin-1 after eight ASCII", "12345678\xC3\xA9"},
      {"Cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 I."},
      {"Latin-1 then Cyrillic", "caf\xC3\xA9 \xD0\x96"},
      {"three-byte", "\xE2\x82\xAC 5 \xE6\x97\xA5"},
      {"astral", "x \xF0\x9F\x98\x80 y \xF4\x8F\xBF\xBF"},
      {"embedded NUL", QByteArray("a\0b\xC3\xA9", 5)},
      {"embedded NUL, wide", QByteArray("\0\xD0\x96", 3)},
      {"byte-order mark first", "\xEF\xBB\xBF" "abc"},
      {"byte-order mark inside", "a\xEF\xBB\xBF" "bc"},
      {"noncharacters", "\xEF\xBF\xBF \xEF\xBF\xBE \xEF\xB7\x90"},
      {"lone continuation", "a\x80z"},
      {"truncated at the end", "caf\xC3"},
      {"truncated three-byte", "\xE2\x82z"},
      {"overlong", "\xC0\xAF \xE0\x80\xAF"},
      {"encoded surrogate", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"bytes never in UTF-8", "\xFE\xFF"},
      {"Latin-1 lead, ASCII after", "\xC3z"},
  };
  TRecDataValues Decoded(std::size(Cases), Null());
  TRecDataValues Direct(std::size(Cases), Null());
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const QByteArray& Bytes = Cases[I].Bytes;
    Decoded.Set(I, Variant(QString::fromUtf8(Bytes.constData(), Bytes.size())));
    Direct.SetUtf8(I, Bytes.constData(), size_t(Bytes.size()));
  }
  Direct.Shrink();
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    expectSame(Direct[I], Decoded[I]);
    EXPECT_EQ(Direct[I].AsString().isNull(), Decoded[I].AsString().isNull());
    EXPECT_EQ(Direct.IsText(I), Decoded.IsText(I));
    if (Direct.IsText(I)) {
      EXPECT_EQ(Direct.CompareText(I, Decoded[I].AsString()), 0);
    }
  }
  // Stored in the same widths, the two rows are the same size.
  Decoded.Shrink();
  EXPECT_EQ(Direct.ByteSize(), Decoded.ByteSize());
}

// A text replacing another keeps the row's other values, the same as Set.
TEST(RecordValues, Utf8TextReplacesAValueInPlace) {
  TRecDataValues Row(3, Null());
  Row.Set(0, QStringLiteral("first"));
  Row.Set(2, Variant(Integer(7)));
  for (const char* Text : {"\xD0\x96 wide", "narrow", "\xC3\xA9", "bad \xFF"}) {
    Row.SetUtf8(1, Text, std::strlen(Text));
    EXPECT_EQ(Row[1].AsString(), QString::fromUtf8(Text));
  }
  Row.Shrink();
  EXPECT_EQ(Row[0].AsString(), QStringLiteral("first"));
  EXPECT_EQ(Row[2].AsInteger(), 7);
}

// Rows cut from an arena: filled value by value, the row cut last grows and
// shrinks where it lies; one amid others that must grow moves to the heap,
// as does one whose replaced texts left bytes behind.  Either way every
// value reads back.  (Under AddressSanitizer the arena serves
// nothing and every row is the heap's; the values still hold.)
TEST(RecordValues, ArenaRowsGrowInPlaceOrMoveToTheHeapKeepingTheirValues) {
  TRowArenaEh Arena;
  void* Probe = Arena.Allocate(8);
  const bool ArenaServes = Probe != nullptr;
  if (Probe) TRowArenaEh::Release(Probe, 8);
  const std::vector<Case> Values = valueCases();
  const size_t Replaced = size_t(std::find_if(Values.begin(), Values.end(),
                                              [](const Case& C) { return std::strcmp(C.Name, "ASCII text") == 0; }) -
                                 Values.begin());
  std::vector<TRecDataValues> Rows(3);
  for (TRecDataValues& Row : Rows) {
    Row.AssignNulls(Values.size(), 0, &Arena);
    for (size_t I = 0; I < Values.size(); ++I)
      if (I != Replaced) Row.Set(I, Values[I].Value);
    Row.Shrink();
  }
  const auto expectValues = [&](const TRecDataValues& Row, const String& Text) {
    for (size_t I = 0; I < Values.size(); ++I) {
      SCOPED_TRACE(Values[I].Name);
      expectSame(Row[I], I == Replaced ? Variant(Text) : Values[I].Value);
    }
  };
  const String Longer = QString::fromUtf8("Иванов ") + QString(3000, QLatin1Char('x'));
  // the last row grows where it lies
  const void* LastBlock = Rows[2].Data();
  Rows[2].Set(Replaced, Longer);
  Rows[2].Shrink();
  if (ArenaServes) {
    EXPECT_EQ(Rows[2].Data(), LastBlock);
  }
  EXPECT_EQ(Rows[2].InArena(), ArenaServes);
  expectValues(Rows[2], Longer);
  // one amid others moves to the heap
  Rows[0].Set(Replaced, Longer);
  EXPECT_FALSE(Rows[0].InArena());
  expectValues(Rows[0], Longer);
  // a row moved into the arena again keeps its values, a replaced text's
  // leftover bytes included
  Rows[1].Set(Replaced, Longer);
  Rows[1].Set(Replaced, QStringLiteral("short"));
  Rows[1].MoveInto(Arena);
  EXPECT_EQ(Rows[1].InArena(), ArenaServes);
  expectValues(Rows[1], QStringLiteral("short"));
  TRecDataValues Copy(Rows[1]);
  EXPECT_FALSE(Copy.InArena()) << "a copy is the heap's";
  expectValues(Copy, QStringLiteral("short"));
}
