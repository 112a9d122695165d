#include "gridlib/dbgrid/stfilterparser.h"

#include "gridlib/base/baseunit.h"
#include "gridlib/base/langconsts.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/application.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <random>
#include <QStringList>

namespace {

// A short, typed picture of an operand: s:text, f:number, d:date, b:bool,
// Null, [item,item].
String describeValue(const Variant& V) {
  if (VarIsNull(V)) return QStringLiteral("Null");
  if (VarIsArray(V)) {
    QStringList Items;
    for (Integer I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I)
      Items << describeValue(VarArrayGet(V, I));
    return u'[' + Items.join(u',') + u']';
  }
  switch (VarType(V)) {
    case varDouble: return QStringLiteral("f:") + QString::number(V.AsDouble());
    case varDate: return QStringLiteral("d:") + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), V.AsDateTime());
    case varBoolean: return QStringLiteral("b:") + String(V.AsBoolean() ? u'T' : u'F');
    default: return QStringLiteral("s:") + VarToStr(V);
  }
}

String describe(const TSTFilterExpressionEh& E) {
  auto cond = [](TSTFilterOperatorEh Op, const Variant& V) {
    return GetEnumName(EnumTypeInfo(Op), Op) + u' ' + describeValue(V);
  };
  String Result = cond(E.Operator1, E.Operand1);
  if (E.Relation != foNon || E.Operator2 != foNon)
    Result += u' ' + GetEnumName(EnumTypeInfo(E.Relation), E.Relation) + u' ' + cond(E.Operator2, E.Operand2);
  return Result;
}

class STFilterParser : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    InitializeForms();
    InitializeUnits({GridLibBaseUnitEh});
  }
  void SetUp() override {
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatSettings().DateSeparator = u'-';
  }

  // The record parsed from Text, or "!" and the exception's message.
  static String parse(const String& Text, TSTOperandTypeEh Type, TSTFilterDefaultOperatorEh Default = fdoAuto) {
    TSTFilterExpressionEh E;
    E.ExpressionType = Type;
    try {
      ParseSTFilterExpressionText(Text, E, Default);
    } catch (const Exception& Ex) {
      return u'!' + Ex.Message;
    }
    EXPECT_EQ(E.ExpressionType, Type);
    return describe(E);
  }

  TFormatSettingsScope FKeep;
};

struct ParseCase {
  const char* Text;
  TSTOperandTypeEh Type;
  TSTFilterDefaultOperatorEh Default;
  const char* Expected;  // a record's picture, or a message name after "!"
};

String expected(const ParseCase& C) {
  const String E = QString::fromUtf8(C.Expected);
  if (!E.startsWith(u'!')) return E;
  return u'!' + GetStrProp(GetGridLibLanguageConsts(), E.mid(1)) + QString::fromUtf8(C.Text).trimmed();
}

TEST_F(STFilterParser, TextsBecomeRecordsOrTheirErrors) {
  const ParseCase Cases[] = {
      {"", botString, fdoContains, "foNon Null"},
      {"  \t ", botNumber, fdoAuto, "foNon Null"},
      {"abc", botString, fdoAuto, "foLike s:abc"},
      {"abc", botString, fdoBeginsWith, "foLike s:abc%"},
      {"abc", botString, fdoDoesntBeginWith, "foNotLike s:abc%"},
      {"abc", botString, fdoEndsWith, "foLike s:%abc"},
      {"abc", botString, fdoDoesntEndWith, "foNotLike s:%abc"},
      {"abc", botString, fdoContains, "foLike s:%abc%"},
      {"abc", botString, fdoDoesntContain, "foNotLike s:%abc%"},
      {"%abc", botString, fdoContains, "foLike s:%abc"},
      {"%abc", botString, fdoBeginsWith, "foLike s:%abc"},
      {"abc", botString, fdoGreaterOrEqual, "foGreaterOrEqual s:abc"},
      {"12", botNumber, fdoAuto, "foEqual f:12"},
      {"12", botNumber, fdoNotEqual, "foNotEqual f:12"},
      {"= Null", botString, fdoAuto, "foNull Null"},
      {"=null", botNumber, fdoAuto, "foNull Null"},
      {"<> null", botString, fdoAuto, "foNotNull Null"},
      {"!= NULL", botNumber, fdoAuto, "foNotNull Null"},
      {"Not Null", botString, fdoAuto, "!UnexpectedExpressionAfterOperatorEh"},
      {"Null", botString, fdoAuto, "!UnexpectedExpressionAfterOperatorEh"},
      {"> Null", botNumber, fdoAuto, "foLike s:> Null"},
      {"in (1,2,3)", botNumber, fdoAuto, "foIn [f:1,f:2,f:3]"},
      {"not in ('a','b')", botString, fdoAuto, "foNotIn [s:a,s:b]"},
      {"!in ('a','b')", botString, fdoAuto, "foNotIn [s:a,s:b]"},
      {"in (a)", botString, fdoAuto, "foIn s:a"},
      {"in (a,null, b)", botString, fdoAuto, "foIn [s:a,Null,s: b]"},
      {"in (a, null)", botString, fdoAuto, "foLike s:in (a, null)"},
      {"in (1,'2.5')", botNumber, fdoAuto, "foIn [f:1,f:2.5]"},
      {"in 1,2", botNumber, fdoAuto, "!LeftBracketExpectedEh"},
      {"in (1,2", botNumber, fdoAuto, "foLike s:in (1,2"},
      {"'it''s'", botString, fdoAuto, "foLike s:it's"},
      {"= 'O''Brien'", botString, fdoAuto, "foEqual s:O'Brien"},
      {"= ''", botString, fdoAuto, "foEqual s:"},
      {"'abc", botString, fdoAuto, "!QuoteIsAbsentEh"},
      {"= '", botString, fdoAuto, "!QuoteIsAbsentEh"},
      {"> 5 AND < 10", botNumber, fdoAuto, "foGreaterThan f:5 foAND foLessThan f:10"},
      {"> 5 & <= 10", botNumber, fdoAuto, "foGreaterThan f:5 foAND foLessOrEqual f:10"},
      {">=1 | 7", botNumber, fdoAuto, "foGreaterOrEqual f:1 foOR foEqual f:7"},
      {"> 5 OR abc", botString, fdoAuto, "foGreaterThan s:5 foOR foLike s:abc"},
      {"> 5 AND", botNumber, fdoAuto, "!ErrorInExpressionEh"},
      {"= 5 and", botNumber, fdoAuto, "!ErrorInExpressionEh"},
      {"> 5 = 6", botNumber, fdoAuto, "!UnexpectedANDorOREh"},
      {"= 'a' 'b'", botString, fdoAuto, "!UnexpectedANDorOREh"},
      {"> 5 AND > NULL", botNumber, fdoAuto, "!UnexpectedExpressionBeforeNullEh"},
      {"> 5 AND = NULL", botNumber, fdoAuto, "foGreaterThan f:5 foAND foNull Null"},
      {"> 5 AND ( x", botNumber, fdoAuto, "!IncorrectExpressionEh"},
      {"> 5 xyz", botString, fdoAuto, "foGreaterThan s:5 xyz"},
      {"= a b", botString, fdoAuto, "foEqual s:a b"},
      {"= a in b", botString, fdoAuto, "foEqual s:a in b"},
      {"= 1 ( x", botString, fdoAuto, "foLike s:= 1 ( x"},
      {"> abc", botNumber, fdoAuto, "!conversion"},
      {"NOT abc", botString, fdoAuto, "!ErrorInExpressionEh"},
      {"(", botString, fdoAuto, "!ErrorInExpressionEh"},
      {"! ~ ab%", botString, fdoAuto, "foNotLike s:ab%"},
      {"not like ab%", botString, fdoAuto, "foNotLike s:ab%"},
      {"!= 3 OR ~ 'x%'", botString, fdoAuto, "foNotEqual s:3 foOR foLike s:x%"},
      {"~ 'x%' OR 5", botString, fdoContains, "foLike s:x% foOR foLike s:5"},
      {"> 1 and in (2,3", botNumber, fdoAuto, "foGreaterThan f:1 foAND foIn [f:2,f:3]"},
      {"= TRUE", botBoolean, fdoAuto, "foEqual b:T"},
      {">= 2020-01-31", botDateTime, fdoAuto, "foGreaterOrEqual d:2020-01-31 00:00"},
      {">= 2020-01-31 12:30", botDateTime, fdoAuto, "foGreaterOrEqual d:2020-01-31 12:30"},
      {"< now", botDateTime, fdoAuto, "foLessThan s:now"},
      {"= x", botNon, fdoAuto, "foEqual s:x"},
  };
  for (const ParseCase& C : Cases) {
    const String Got = parse(QString::fromUtf8(C.Text), C.Type, C.Default);
    if (QByteArray(C.Expected) == "!conversion") EXPECT_TRUE(Got.contains(u"not a valid")) << C.Text << " " << Got.toStdString();
    else EXPECT_EQ(Got, expected(C)) << C.Text;
  }
}

TEST_F(STFilterParser, MessagesAreTheTableTextFollowedByTheTrimmedText) {
  EXPECT_EQ(parse(QStringLiteral("  > 5 AND \n"), botNumber),
            QString::fromUtf8("!Ошибка в выражении: > 5 AND"));
  EXPECT_EQ(parse(QStringLiteral("Null"), botString), QString::fromUtf8("!Пропущено выражение после оператора: Null"));
  EXPECT_EQ(parse(QStringLiteral("=1 or > null"), botNumber),
            QString::fromUtf8("!Пропущено выражение перед Null: =1 or > null"));
}

TEST_F(STFilterParser, DecimalCommaReadsQuotedListItems) {
  FormatSettings().DecimalSeparator = u',';
  EXPECT_EQ(parse(QStringLiteral("In ('1,5',2)"), botNumber), QStringLiteral("foIn [f:1.5,f:2]"));
  EXPECT_EQ(parse(QStringLiteral("> 1,5"), botNumber), QStringLiteral("foGreaterThan f:1.5"));
}

TEST_F(STFilterParser, TablesAndCharacterAccess) {
  EXPECT_EQ(FieldTypeToSTOperandType[ftWideMemo], botString);
  EXPECT_EQ(FieldTypeToSTOperandType[ftFMTBcd], botNumber);
  EXPECT_EQ(FieldTypeToSTOperandType[ftTimeStamp], botDateTime);
  EXPECT_EQ(FieldTypeToSTOperandType[ftBoolean], botBoolean);
  EXPECT_EQ(FieldTypeToSTOperandType[ftBlob], botNon);
  EXPECT_EQ(FieldTypeToSTOperandType[ftSingle], botNumber);
  EXPECT_STREQ(STFilterOperatorSymbols[foNotIn], "!In");
  EXPECT_STREQ(STFilterOperatorSymbols[foNotEqualToNull], "Null");
  EXPECT_EQ(STFilterCharAt(QStringLiteral("ab"), 2), u'b');
  EXPECT_EQ(STFilterCharAt(QStringLiteral("ab"), 0), Char(0));
  EXPECT_EQ(STFilterCharAt(QStringLiteral("ab"), 3), Char(0));
}

// A saved fuzz finding: its first byte is the harness's mode, the rest is
// the text typed into the filter row.
String typedFinding(const char* Name) {
  const QByteArray Bytes =
      FileBytes(SourcePath(QStringLiteral("tests/gridlib/dbgrid/data/") + QString::fromUtf8(Name)));
  return QString::fromUtf8(Bytes.mid(1));
}

// One stack frame per NOT overflowed on pasted text; a NOT before a value
// in the look-ahead read the value again at every later space.
TEST_F(STFilterParser, LongRunsOfPrefixOperatorsRaiseTheParsersError) {
  const String DeepNots = typedFinding("stfilter-deep-not-60k.txt");
  ASSERT_GT(DeepNots.length(), 50000);
  EXPECT_EQ(parse(DeepNots, botString), u'!' + GetGridLibLanguageConsts()->ErrorInExpressionEh + DeepNots);
  EXPECT_EQ(parse(QStringLiteral("!! ~ a"), botString), QStringLiteral("!") +
            GetGridLibLanguageConsts()->ErrorInExpressionEh + QStringLiteral("!! ~ a"));
  String NotValues = QStringLiteral("= x");
  for (int I = 0; I < 20000; ++I) NotValues += QStringLiteral(" ! a");
  EXPECT_EQ(parse(NotValues, botString), QStringLiteral("foEqual s:") + NotValues.mid(2));
}

// The look-ahead that ends a bare value at a blank read the rest of an IN
// list at every blank, quadratic in the list (a pasted 1,260-byte cell took
// half a minute).  Each text here is parsed in one pass: a quadratic parser
// would run for hours on them.
TEST_F(STFilterParser, LongListsAndRunsParseInOnePass) {
  constexpr int Values = 10000;
  String Names = QStringLiteral("in (");
  String Numbers = QStringLiteral("in (");
  String NamesThenUnclosed = QStringLiteral("in (");
  for (int I = 0; I < Values; ++I) {
    // a blank after a comma belongs to the next value
    const String Sep = I ? QStringLiteral(",") : String();
    Names += Sep + (I % 2 ? QStringLiteral("Smith J %1").arg(I) : QStringLiteral("'O''Brien %1'").arg(I));
    Numbers += Sep + QString::number(I);
    NamesThenUnclosed += QStringLiteral("Smith %1 'J',").arg(I);
  }
  Names += u')';
  Numbers += u')';
  NamesThenUnclosed += QStringLiteral("'Brown");
  const String Blanks = QStringLiteral("= a") + String(Values, u' ') + QStringLiteral("b");
  String Nots = QStringLiteral("= x");
  for (int I = 0; I < Values; ++I) Nots += QStringLiteral(" !");

  TSTFilterExpressionEh E;
  E.ExpressionType = botString;
  ParseSTFilterExpressionText(Names, E, fdoAuto);
  EXPECT_EQ(E.Operator1, foIn);
  ASSERT_TRUE(VarIsArray(E.Operand1));
  ASSERT_EQ(VarArrayHighBound(E.Operand1, 1), Values - 1);
  EXPECT_EQ(VarToStr(VarArrayGet(E.Operand1, 0)), QStringLiteral("O'Brien 0"));
  EXPECT_EQ(VarToStr(VarArrayGet(E.Operand1, 9999)), QStringLiteral("Smith J 9999")) << "a bare value keeps its blanks";

  E.ExpressionType = botNumber;
  ParseSTFilterExpressionText(Numbers, E, fdoAuto);
  ASSERT_EQ(VarArrayHighBound(E.Operand1, 1), Values - 1);
  EXPECT_EQ(VarArrayGet(E.Operand1, 9999).AsDouble(), 9999.0);

  // a quoted value and a comma after a blank end the bare value before
  // them, so the list is not closed where the parser expects it
  EXPECT_EQ(parse(NamesThenUnclosed, botString), QStringLiteral("foLike s:") + NamesThenUnclosed);
  EXPECT_EQ(parse(Blanks, botString), QStringLiteral("foEqual s:") + Blanks.mid(2));
  EXPECT_EQ(parse(Nots, botString), QStringLiteral("foEqual s:") + Nots.mid(2));
}

// The two pasted cells that found the quadratic look-ahead.  Each is an IN
// list whose bare value runs into a quoted list after a blank; the value
// ends there, the list is not closed where the parser expects it, and the
// text falls back to LIKE (before, the look-ahead read on to an unclosed
// quote at the end and the parse raised that error, after seconds).
TEST_F(STFilterParser, PastedListsThatOnceTookSecondsParse) {
  for (const char* Name : {"stfilter-in-list-lookahead-759b.txt", "stfilter-in-list-lookahead-1260b-29s.txt"}) {
    const String Text = typedFinding(Name);
    ASSERT_TRUE(Text.startsWith(QStringLiteral("!in ('a', 'a', "))) << Name;
    EXPECT_EQ(parse(Text, botString), QStringLiteral("foLike s:") + Text) << Name;
  }
}

// "& 5" became "AND Null" and redisplayed as a LIKE of that text.
TEST_F(STFilterParser, RelationWhereAConditionIsExpectedRaises) {
  const ParseCase Cases[] = {
      {"& 5", botNumber, fdoAuto, "!ErrorInExpressionEh"},
      {"AND 5", botString, fdoAuto, "!ErrorInExpressionEh"},
      {"| x", botString, fdoContains, "!ErrorInExpressionEh"},
      {"or", botString, fdoAuto, "!ErrorInExpressionEh"},
      {"> 1 AND OR 2", botNumber, fdoAuto, "!ErrorInExpressionEh"},
      {"> 1 | & 2", botNumber, fdoAuto, "!ErrorInExpressionEh"},
  };
  for (const ParseCase& C : Cases)
    EXPECT_EQ(parse(QString::fromUtf8(C.Text), C.Type, C.Default), expected(C)) << C.Text;
  EXPECT_EQ(parse(typedFinding("stfilter-and-operator.txt"), botString),
            QStringLiteral("!") + GetGridLibLanguageConsts()->ErrorInExpressionEh + QStringLiteral("& 5"));
}

// Texts drawn from the grammar's characters either parse or raise
// Exception (the conversion error included): nothing else escapes and no
// record keeps the lexer's foValue.
TEST_F(STFilterParser, RandomTextsParseOrRaise) {
  const String Alphabet = QStringLiteral("  ''(),=<>!~&|%aN1.5inotulld");
  const String Words[] = {QStringLiteral("in "), QStringLiteral("not "), QStringLiteral("null"),
                          QStringLiteral(" and "), QStringLiteral(" or "), QStringLiteral("like ")};
  std::mt19937 Random(2026);
  for (int N = 0; N < 4000; ++N) {
    String Text;
    const int Length = int(Random() % 14);
    for (int I = 0; I < Length; ++I)
      Text += Random() % 4 == 0 ? Words[Random() % 6] : String(Alphabet[Random() % Alphabet.length()]);
    for (TSTOperandTypeEh Type : {botString, botNumber}) {
      TSTFilterExpressionEh E;
      E.ExpressionType = Type;
      try {
        ParseSTFilterExpressionText(Text, E, TSTFilterDefaultOperatorEh(Random() % 17));
      } catch (const Exception&) {
        continue;
      }
      EXPECT_NE(E.Operator1, foValue) << Text.toStdString();
      EXPECT_NE(E.Operator2, foValue) << Text.toStdString();
      EXPECT_TRUE(E.Relation == foNon || E.Relation == foAND || E.Relation == foOR) << Text.toStdString();
    }
  }
}

}  // namespace
