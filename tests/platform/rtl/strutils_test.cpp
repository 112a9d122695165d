/*
 * Checks the string, case, quoting and path helpers against literal results, mostly through small
 * tables whose rows one loop runs under SCOPED_TRACE, so that a failure names its row. Text
 * positions count from 1 and 0 stands for "not found"; FirstCharBelow alone counts from 0 and
 * answers the size instead. The collating tests depend on the current user locale, so they hold a
 * UserLocaleScope for their whole body. The edge rows carry the contract: index 0, one past the
 * end, negative counts and empty text.
 */
#include "platform/rtl/strutils.h"

#include "tests/support/testing.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Switches the user locale for one test and puts the previous one back.
class UserLocaleScope {
public:
  // The initializer reads the current locale before the body sets the new one; the other order
  // would save the test's own locale and restore nothing.
  explicit UserLocaleScope(const String& Name) : FSaved(UserLocale()) { SetUserLocale(Name); }
  // Runs also when an ASSERT returns early, so the locale does not leak into the tests that
  // follow.
  ~UserLocaleScope() { SetUserLocale(FSaved); }

private:
  String FSaved;
};

// 1-based text

TEST(StrUtilsTest, CopyClampsLikeTheOriginal) {
  // An index below 1 is raised to 1 without shortening the count: (-5, 2) still gives "ab",
  // although the range -5..-4 does not touch the text.
  struct Case {
    const char* Name;
    int Index, Count;
    String Expected;
  } Cases[] = {
      {"index 0 counts from 1, count kept", 0, 2, "ab"},
      {"negative index", -5, 2, "ab"},
      {"first char", 1, 1, "a"},
      {"count past the end", 3, 5, "c"},
      {"huge count", 2, INT_MAX, "bc"},
      {"index Length+1", 4, 1, ""},
      {"count 0", 1, 0, ""},
      {"negative count", 2, -1, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The INT_MAX row rules out computing Index + Count in int before clamping: 2 + INT_MAX
    // overflows.
    EXPECT_EQ(Copy("abc", C.Index, C.Count), C.Expected);
  }
  EXPECT_EQ(Copy(String(), 1, 1), "");
}

// An empty pattern is not found, unlike in QString::indexOf, which answers its start offset for
// one.
TEST(StrUtilsTest, PosAndPosEx) {
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(Pos("a", ""), 0);
  EXPECT_EQ(Pos("c", "abc"), 3);
  EXPECT_EQ(Pos("abcd", "abc"), 0);
  EXPECT_EQ(Pos("bc", "abcbc"), 2);
  // The search begins at the 1-based offset, which can itself match, but the answer still counts
  // from the start of the text. An offset of 0 or Length+1 gives 0.
  EXPECT_EQ(PosEx("a", "aba", 2), 3);
  EXPECT_EQ(PosEx("a", "aba", 3), 3);
  EXPECT_EQ(PosEx("a", "aba", 4), 0);
  EXPECT_EQ(PosEx("a", "aba", 0), 0);
  EXPECT_EQ(PosEx("", "aba", 1), 0);
}

// Unlike Copy, Delete does not raise index 0 to 1; the call does nothing. A valid start with too
// large a count cuts to the end, so (2, 10) leaves "a".
TEST(StrUtilsTest, DeleteOnlyInsideTheText) {
  struct Case {
    const char* Name;
    int Index, Count;
    String Expected;
  } Cases[] = {
      {"index 0 is a no-op", 0, 1, "abc"},
      {"index Length+1 is a no-op", 4, 1, "abc"},
      {"count past the end", 2, 10, "a"},
      {"last char", 3, 1, "ab"},
      {"count 0", 1, 0, "abc"},
      {"negative count", 1, -1, "abc"},
      {"all", 1, 3, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Delete changes its argument in place, so each row needs a fresh text.
    String S = "abc";
    Delete(S, C.Index, C.Count);
    EXPECT_EQ(S, C.Expected);
  }
}

TEST(StrUtilsTest, InsertClampsThePosition) {
  // The position names the character the new text goes before and is clamped to 1..Length+1: 3
  // puts X before "c", while 4 and 10 both append.
  struct Case {
    int Index;
    String Expected;
  } Cases[] = {{-1, "Xabc"}, {0, "Xabc"}, {1, "Xabc"}, {3, "abXc"}, {4, "abcX"}, {10, "abcX"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Index);
    String S = "abc";
    Insert("X", S, C.Index);
    EXPECT_EQ(S, C.Expected);
  }
}

// Everything up to U+0020 is trimmed from the ends, and blanks inside stay. QString::trimmed is no
// substitute: it removes the no-break space and keeps \x01.
TEST(StrUtilsTest, TrimRemovesBlanksAndControlCharsOnly) {
  EXPECT_EQ(Trim("\t a \x01"), "a");
  EXPECT_EQ(TrimLeft(" \r\na b "), "a b ");
  EXPECT_EQ(TrimRight(" a b\x1F"), " a b");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim(""), "");
  // a no-break space is above U+0020 and stays
  EXPECT_EQ(Trim(QStringLiteral("\u00A0a ")), QStringLiteral("\u00A0a"));
}

TEST(StrUtilsTest, RepeatsAndDelimiters) {
  EXPECT_EQ(StringOfChar(u'-', 3), "---");
  EXPECT_EQ(StringOfChar(u'-', 0), "");
  // A negative count gives empty text, the same as zero, instead of failing.
  EXPECT_EQ(StringOfChar(u'-', -1), "");
  EXPECT_EQ(DupeString("ab", 2), "abab");
  EXPECT_EQ(DupeString("ab", -2), "");
  // The first argument is a set of characters, not a substring: of the delimiters at 2, 4 and 6 in
  // "a/b.c.d" the last one wins.
  EXPECT_EQ(LastDelimiter("./", "a/b.c.d"), 6);
  EXPECT_EQ(LastDelimiter("./", "abc"), 0);
  EXPECT_EQ(LastDelimiter("", "abc"), 0);
  EXPECT_TRUE(IsDelimiter(",;", "a;b", 2));
  EXPECT_FALSE(IsDelimiter(",;", "a;b", 1));
  // Positions 0 and 3 lie just outside the two characters and must answer false rather than read
  // there.
  EXPECT_FALSE(IsDelimiter(",;", "a;", 0));
  EXPECT_FALSE(IsDelimiter(",;", "a;", 3));
}

// case families

TEST(StrUtilsTest, PlainCaseTouchesAsciiOnly) {
  EXPECT_EQ(UpperCase("привет, abc-z"), "привет, ABC-Z");
  EXPECT_EQ(LowerCase("ПРИВЕТ, ABC-Z"), "ПРИВЕТ, abc-z");
  // Only the sign is checked here, whereas the AnsiCompare tests below expect exactly -1 or 1.
  EXPECT_LT(CompareText("a", "B"), 0);
  EXPECT_GT(CompareStr("a", "B"), 0);  // ordinal: 'B' < 'a'
  EXPECT_EQ(CompareStr("abc", "abc"), 0);
  EXPECT_LT(CompareStr("ab", "abc"), 0);
  // letters fold up, so '_' (between 'Z' and 'a') sorts after every letter
  EXPECT_GT(CompareText("_", "a"), 0);
  EXPECT_TRUE(SameText("Keyword", "KEYWORD"));
  // Folding stops at ASCII, so Cyrillic words that differ in case are different texts here;
  // AnsiSameText is the one that matches them.
  EXPECT_FALSE(SameText("ёж", "ЁЖ"));
}

TEST(StrUtilsTest, AnsiCaseMapsEveryLetterOneToOne) {
  EXPECT_EQ(AnsiUpperCase("привет, abc"), "ПРИВЕТ, ABC");
  EXPECT_EQ(AnsiLowerCase("ЁЖ Ÿ ΣΑ"), "ёж ÿ σα");
  // no one-to-many mapping: positions in the copy stay positions in the text
  EXPECT_EQ(AnsiUpperCase("straße"), "STRAßE");
  // a letter beyond the BMP maps as one code point (Deseret small/capital long I)
  EXPECT_EQ(AnsiUpperCase(QStringLiteral("x\U00010428")), QStringLiteral("X\U00010400"));
  // An unpaired high surrogate must pass through unchanged and must not swallow the "a" after it
  // as its other half.
  const String LoneSurrogate(1, QChar(0xD801));
  EXPECT_EQ(AnsiUpperCase(LoneSurrogate + "a"), LoneSurrogate + "A");
}

TEST(StrUtilsTest, AnsiCompareCollatesForTheUserLocale) {
  UserLocaleScope Russian("ru_RU");
  EXPECT_EQ(UserLocale(), "ru_RU");
  EXPECT_TRUE(AnsiSameText("Ёж", "ёЖ"));
  EXPECT_FALSE(AnsiSameText("ёж", "еж"));
  // Russian puts ё between е and ж, while its code point (U+0451) lies after я (U+044F). This line
  // and the next therefore fail under a plain code point order.
  EXPECT_EQ(AnsiCompareText("ёж", "еж"), 1);
  EXPECT_EQ(AnsiCompareText("ёж", "жук"), -1);
  // Case must not decide the order of different letters: capital Я (U+042F) has a lower code than
  // small а (U+0430), yet sorts after it.
  EXPECT_EQ(AnsiCompareText("Я", "а"), 1);
  EXPECT_EQ(AnsiCompareText("а", "Я"), -1);
  EXPECT_EQ(AnsiCompareText("a", "Z"), -1);
  // Only a difference is required; which case comes first is left open.
  EXPECT_NE(AnsiCompareStr("а", "А"), 0);
  EXPECT_EQ(AnsiCompareStr("Ёж", "Ёж"), 0);

  std::vector<String> Words = {"я", "Ж", "ё", "Б", "е", "а"};
  // The sort needs a strict order, so the comparison has to answer 0 for equal words and opposite
  // signs for swapped arguments.
  std::stable_sort(Words.begin(), Words.end(),
                   [](const String& A, const String& B) { return AnsiCompareText(A, B) < 0; });
  // By code point the result would be Б, Ж, а, е, я, ё.
  EXPECT_EQ(Words, (std::vector<String>{"а", "Б", "е", "ё", "Ж", "я"}));
}

TEST(StrUtilsTest, CLocaleCollatesLinguistically) {
  UserLocaleScope C("C");
  EXPECT_EQ(UserLocale(), "C");
  EXPECT_EQ(AnsiCompareStr("a", "B"), -1);  // ordinal order would put 'B' first
  EXPECT_TRUE(AnsiSameText("abc", "ABC"));
}

TEST(StrUtilsTest, AnsiSearchIgnoringCase) {
  UserLocaleScope English("en_US");
  EXPECT_EQ(AnsiPos("ив", "привет"), 3);
  // The empty pattern divides these functions: AnsiPos and AnsiContainsText do not find it, but
  // for AnsiStartsText the text does start with it.
  EXPECT_EQ(AnsiPos("", "привет"), 0);
  EXPECT_TRUE(AnsiStartsText("ПРИ", "привет"));
  EXPECT_TRUE(AnsiStartsText("", "привет"));
  EXPECT_FALSE(AnsiStartsText("приветы", "привет"));
  // The text comes first here but second in AnsiStartsText and AnsiPos. Swapped arguments still
  // compile, since both are strings.
  EXPECT_TRUE(AnsiContainsText("Привет", "ВЕТ"));
  EXPECT_FALSE(AnsiContainsText("Привет", "ВЕЧ"));
  EXPECT_FALSE(AnsiContainsText("Привет", ""));
}

// replacing and quoting

TEST(StrUtilsTest, StringReplace) {
  struct Case {
    const char* Name;
    String S, Old, New;
    // No flags means an exact match and the first occurrence only; each flag lifts one of these
    // limits.
    TReplaceFlags Flags;
    String Expected;
  } Cases[] = {
      {"first only", "aXbXc", "X", "-", {}, "a-bXc"},
      {"all", "aXbXc", "X", "-", rfReplaceAll, "a-b-c"},
      {"case matters without the flag", "aXbxc", "x", "-", rfReplaceAll, "aXb-c"},
      {"ignore case", "aXbxc", "x", "-", {rfReplaceAll, rfIgnoreCase}, "a-b-c"},
      {"Cyrillic ignoring case", "Ёлка и ёлка", "ЁЛКА", "ель", {rfReplaceAll, rfIgnoreCase}, "ель и ель"},
      {"replacement holding the pattern", "aa", "a", "aa", rfReplaceAll, "aaaa"},
      {"empty pattern", "abc", "", "-", rfReplaceAll, "abc"},
      {"no match", "abc", "x", "-", rfReplaceAll, "abc"},
      {"pattern at both ends", "xax", "x", "", rfReplaceAll, "a"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Inserted text is not searched again: "aa" with "a" replaced by "aa" ends at "aaaa" instead
    // of growing without end. An empty pattern leaves the text as it is.
    EXPECT_EQ(StringReplace(C.S, C.Old, C.New, C.Flags), C.Expected);
  }
}

TEST(StrUtilsTest, QuotingAndDequoting) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("a\"b", u'"'), "\"a\"\"b\"");

  // Text that does not begin with the quote, or that never closes it, comes back unchanged, quote
  // included. What follows the closing quote is dropped, so 'a'b gives a.
  struct Case {
    String S, Expected;
  } Cases[] = {
      {"'abc'", "abc"}, {"'a''b'", "a'b"}, {"''", ""},   {"abc", "abc"},
      {"'ab", "'ab"},   {"'a'b", "a"},     {"", ""},     {"ab'", "ab'"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.S.toStdString());
    EXPECT_EQ(AnsiDequotedStr(C.S, u'\''), C.Expected);
  }
}

TEST(StrUtilsTest, ExtractQuotedStrLeavesTheRest) {
  // The source is changed by the call: it loses the quoted part and then begins right after the
  // closing quote, with the blank kept.
  String Src = "'a''b' rest";
  EXPECT_EQ(AnsiExtractQuotedStr(Src, u'\''), "a'b");
  EXPECT_EQ(Src, " rest");

  // Without an opening quote nothing is consumed, so a loop that waits for the source to become
  // empty would not advance on such text.
  Src = "abc";
  EXPECT_EQ(AnsiExtractQuotedStr(Src, u'\''), "");
  EXPECT_EQ(Src, "abc");

  // Here an unclosed quote takes the whole rest as the value and empties the source, whereas
  // AnsiDequotedStr hands such text back untouched.
  Src = "'unclosed";
  EXPECT_EQ(AnsiExtractQuotedStr(Src, u'\''), "unclosed");
  EXPECT_EQ(Src, "");
}

TEST(StrUtilsTest, AdjustLineBreaksMakesEveryBreakCrLf) {
  // CR LF counts as one break but LF CR as two, so "d\n\re" becomes "d\r\n\r\ne".
  EXPECT_EQ(AdjustLineBreaks("a\rb\nc\r\nd\n\re\r"), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  // Text that is already adjusted stays the same, so a second pass does no harm.
  EXPECT_EQ(AdjustLineBreaks("\r\n\r\n"), "\r\n\r\n");
  EXPECT_EQ(AdjustLineBreaks(""), "");
}

TEST(StrUtilsTest, ExtractFieldNameWalksASemicolonList) {
  const String Fields = " Name ; Year;;Id;";
  std::vector<String> Items;
  std::vector<int> Positions;
  int P = 1;
  // Each call moves P past the semicolon that ended the field, and the loop relies on that to
  // finish. The first one takes 1..6, trims it to "Name" and leaves P at 8. The final semicolon at
  // 17 leaves P at 18, beyond the length, so no empty field follows it, while ";;" does yield one.
  while (P <= Length(Fields)) {
    Items.push_back(ExtractFieldName(Fields, P));
    Positions.push_back(P);
  }
  EXPECT_EQ(Items, (std::vector<String>{"Name", "Year", "", "Id"}));
  EXPECT_EQ(Positions, (std::vector<int>{8, 14, 15, 18}));

  P = 1;
  EXPECT_EQ(ExtractFieldName("Single", P), "Single");
  // Without a semicolon P goes to Length+1, which also ends a loop like the one above.
  EXPECT_EQ(P, 7);
}

TEST(StrUtilsTest, HintsSplitAtTheFirstBar) {
  // Without a bar both hints are the whole text. With one, an empty side stays empty and does not
  // fall back to the other.
  struct Case {
    String Hint, Short, Long;
  } Cases[] = {
      {"Open|Opens a file", "Open", "Opens a file"},
      {"Both", "Both", "Both"},
      {"a|b|c", "a", "b|c"},
      {"|long", "", "long"},
      {"short|", "short", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Hint.toStdString());
    EXPECT_EQ(GetShortHint(C.Hint), C.Short);
    EXPECT_EQ(GetLongHint(C.Hint), C.Long);
  }
}

TEST(StrUtilsTest, CharInSet) {
  EXPECT_TRUE(CharInSet(u'+', {u'+', u'-'}));
  EXPECT_FALSE(CharInSet(u'*', {u'+', u'-'}));
  EXPECT_FALSE(CharInSet(u'a', {}));
}

// Every place of the first low char, in texts long and short, unaligned, and
// among fillers at the limit and with the top bit set, against a plain scan.
TEST(StrUtilsTest, FirstCharBelowFindsTheFirstLowChar) {
  // The fillers U+8000 and U+FFFF would be negative in a signed 16-bit comparison and pass for low
  // chars, so the comparison has to be unsigned.
  for (const char16_t Limit : {u'\x01', u'\x0e', u' ', u'\x8000'})
    for (const char16_t Filler : {Limit, u'a', u'\x7fff', u'\x8000', u'\xffff'}) {
      // Such a filler would itself be the first low char and spoil the expected answer; for limit
      // U+8000 this drops 'a' and U+7FFF.
      if (Filler < Limit) continue;
      for (int Size = 0; Size <= 40; ++Size)
        for (int Low = -1; Low < Size; ++Low) {
          // One extra char stands in front, so an index into Text is one higher than the same
          // place in the view.
          String Text(Size + 1, QChar(Filler));
          // Limit - 1 is the highest value that still counts as low.
          if (Low >= 0) Text[Low + 1] = QChar(Limit - 1);
          // and a later one, which must not be answered instead
          if (Low >= 0 && Low + 2 < Size) Text[Low + 3] = QChar(0);
          // Skipping one char moves the start by two bytes, off any wider boundary the buffer
          // itself begins on.
          const QStringView Unaligned = QStringView(Text).mid(1);
          SCOPED_TRACE(testing::Message() << "limit " << int(Limit) << ", filler " << int(Filler) << ", size "
                                          << Size << ", low char at " << Low);
          EXPECT_EQ(FirstCharBelow(Unaligned, Limit), Low < 0 ? Size : Low);
        }
    }
}

// path text

TEST(StrUtilsTest, PathPartsSplitOnBothDelimiters) {
  // Path and Name together always give back FileName. Dir is Path less one trailing delimiter, but
  // a lone delimiter or a double one is kept: "/file" gives "/" and "a//b" gives "a//".
  struct Case {
    String FileName, Path, Dir, Name, Ext;
  } Cases[] = {
      {"/home/u/file.txt", "/home/u/", "/home/u", "file.txt", ".txt"},
      {"C:\\Data\\base.db", "C:\\Data\\", "C:\\Data", "base.db", ".db"},
      {"dir\\sub/x", "dir\\sub/", "dir\\sub", "x", ""},
      {"/file", "/", "/", "file", ""},
      {"\\file", "\\", "\\", "file", ""},
      {"a//b", "a//", "a//", "b", ""},
      {"file.tar.gz", "", "", "file.tar.gz", ".gz"},
      {"dir.d/file", "dir.d/", "dir.d", "file", ""},
      {"dir\\.hidden", "dir\\", "dir", ".hidden", ".hidden"},
      {"dir/", "dir/", "dir", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.FileName.toStdString());
    EXPECT_EQ(ExtractFilePath(C.FileName), C.Path);
    EXPECT_EQ(ExtractFileDir(C.FileName), C.Dir);
    EXPECT_EQ(ExtractFileName(C.FileName), C.Name);
    // The extension includes its dot and is sought in the name part only, so "dir.d/file" has
    // none, while ".hidden" is all extension.
    EXPECT_EQ(ExtractFileExt(C.FileName), C.Ext);
  }
}

TEST(StrUtilsTest, ChangeFileExt) {
  EXPECT_EQ(ChangeFileExt("a/b.txt", ".ini"), "a/b.ini");
  EXPECT_EQ(ChangeFileExt("a/b", ".ini"), "a/b.ini");
  EXPECT_EQ(ChangeFileExt("dir.d\\file", ".x"), "dir.d\\file.x");
  // Only the last extension goes, and an empty new one simply removes it.
  EXPECT_EQ(ChangeFileExt("f.tar.gz", ""), "f.tar");
}

TEST(StrUtilsTest, TrailingPathDelimiter) {
  EXPECT_EQ(PathDelim, u'/');
  EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
  // Empty text turns into the root folder, not into a relative path.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a/"), "a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a\\"), "a");
  // Just one delimiter is taken off, and the next line shows that even the root loses its own.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a//"), "a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a"), "a");
}

TEST(StrUtilsTest, PathCombine) {
  // A rooted second path replaces the first. A delimiter of either kind at the end of A is kept,
  // so '/' is added only where none stands, and an empty side gives the other back alone.
  struct Case {
    String A, B, Expected;
  } Cases[] = {
      {"a", "b", "a/b"},       {"a/", "b", "a/b"},          {"a\\", "b", "a\\b"},
      {"a", "/b", "/b"},       {"a", "\\b", "\\b"},         {"a", "C:\\b", "C:\\b"},
      {"", "b", "b"},          {"a", "", "a"},              {"a", "b/c", "a/b/c"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE((C.A + " + " + C.B).toStdString());
    EXPECT_EQ(TPath::Combine(C.A, C.B), C.Expected);
  }
}

TEST(StrUtilsTest, PathRootedByADelimiterOrADrive) {
  // A drive is a letter and a colon with nothing required after it, so "c:b" counts as rooted; a
  // digit makes no drive.
  struct Case {
    String Path;
    bool Rooted;
  } Cases[] = {
      {"/b", true},   {"\\\\server\\b", true}, {"C:\\b", true}, {"d:", true},  {"c:b", true},
      {"b", false},   {"b/c", false},          {"./b", false},    {"", false},    {"1:\\b", false},
      {"~/b", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Path.toStdString());
    EXPECT_EQ(TPath::IsPathRooted(C.Path), C.Rooted);
  }
}

}  // namespace
