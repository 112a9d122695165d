/*
 * Checks two INI classes behind one interface. TMemIniFile keeps the sections in memory and writes
 * the whole file in a uniform layout on UpdateFile, while TIniFile goes to the file for each call
 * and alters only the lines concerned. The tests feed raw bytes or lines in, edit through the
 * class, and compare what comes out byte for byte or line by line. A parameterised suite runs the
 * same questions against both classes, and the rest pin down where they differ.
 */
#include "platform/rtl/inifiles.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "tests/support/testing.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// The UTF-8 byte order mark, which both classes put at the start of a file they create.
const QByteArray Mark = "\xEF\xBB\xBF";

// Shows the content held in memory, including edits that have not been written to the file.
QStringList iniLines(const TMemIniFile& Ini) {
  TStringList List;
  Ini.GetStrings(&List);
  return LinesOf(List);
}

// Replaces the whole content in memory, so a test can start from exact lines without a file.
void setIniLines(TMemIniFile& Ini, const QStringList& Lines) {
  TStringList List;
  for (const String& Line : Lines) List.Add(Line);
  Ini.SetStrings(&List);
}

// Each test gets a new fixture and so its own folder, which QTemporaryDir removes at the end.
// path() only joins names; it creates nothing.
class IniFileTest : public ::testing::Test {
protected:
  String path(const char* Name) const { return Dir.filePath(QString::fromUtf8(Name)); }
  QTemporaryDir Dir;
};

TEST_F(IniFileTest, MemIniFileKeepsOrderAndWritesMarkedCrLfText) {
  const String Name = path("a.ini");
  WriteFileBytes(Name, Mark + "[System]\r\nA=1\r\n\r\n[Font]\r\nB=2\r\n");
  TMemIniFile Ini(Name);
  Ini.WriteString(QStringLiteral("System"), QStringLiteral("C"), QStringLiteral("3"));
  Ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"));
  // Section and key match without regard to case, and the spelling already present stays: this
  // changes A=1 to A=10 under [System].
  Ini.WriteString(QStringLiteral("system"), QStringLiteral("a"), QStringLiteral("10"));
  Ini.UpdateFile();
  // New keys join the end of their section, new sections the end of the file. A blank line closes
  // every section, the last one included.
  EXPECT_EQ(FileBytes(Name), Mark + "[System]\r\nA=10\r\nC=3\r\n\r\n[Font]\r\nB=2\r\n\r\n[New]\r\nK=v\r\n\r\n");
}

TEST_F(IniFileTest, MemIniFileNormalisesLinesAndKeepsComments) {
  // The braces matter: with QString() this line would declare a function instead of an object.
  TMemIniFile Ini(QString{});
  setIniLines(Ini, {"; leading comment", "  [ Main ]  ", "\tkey  =  a = b  ", "; note", "", "odd line",
                 "[Other]", "x=1", "[MAIN]", "late=2", "=empty name"});
  // Blanks go from around the header, the key and the value, and only the first equals sign
  // splits, so the value stays "a = b". [MAIN] is merged into the first [Main], which moves late=2
  // ahead of [Other]. Empty input lines are dropped, and the blank ones here are the section ends.
  EXPECT_EQ(iniLines(Ini), (QStringList{"; leading comment", "[Main]", "key=a = b", "; note", "odd line",
                                        "late=2", "=empty name", "", "[Other]", "x=1", ""}));
  TStringList Keys;
  Ini.ReadSection(QStringLiteral("main"), &Keys);
  // Comments and lines without an equals sign are not keys, while "=empty name" counts as a key
  // with an empty name. The same list is passed to each read, so a read must replace its content
  // rather than add to it.
  EXPECT_EQ(LinesOf(Keys), (QStringList{"key", "late", ""}));
  Ini.ReadSectionValues(QStringLiteral("Main"), &Keys);
  EXPECT_EQ(LinesOf(Keys), (QStringList{"key=a = b", "late=2", "=empty name"}));
  Ini.ReadSections(&Keys);
  EXPECT_EQ(LinesOf(Keys), (QStringList{"Main", "Other"}));
}

TEST_F(IniFileTest, MemIniFileEditsAndRebinds) {
  TMemIniFile Ini(path("first.ini"));
  setIniLines(Ini, {"[A]", "x=1", "y=2", "[B]", "z=3"});
  Ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
  // Deleting from a section that does not exist changes nothing and raises nothing.
  Ini.DeleteKey(QStringLiteral("none"), QStringLiteral("x"));
  Ini.EraseSection(QStringLiteral("b"));
  EXPECT_EQ(iniLines(Ini), (QStringList{"[A]", "y=2", ""}));

  const String Other = path("other.ini");
  WriteFileBytes(Other, "[Q]\nw=5\n");
  // Without a reload only the file name changes: the content in memory stays, and other.ini is not
  // overwritten, as the later reload shows.
  Ini.Rename(Other, /*Reload=*/false);
  EXPECT_EQ(Ini.FileName(), Other);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), QStringLiteral("2"));
  Ini.Rename(Other, /*Reload=*/true);
  EXPECT_EQ(iniLines(Ini), (QStringList{"[Q]", "w=5", ""}));
  // Reloading from a file that does not exist leaves the content empty instead of raising.
  Ini.Rename(path("missing.ini"), /*Reload=*/true);
  EXPECT_EQ(iniLines(Ini), QStringList());
  Ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  Ini.Clear();
  EXPECT_EQ(iniLines(Ini), QStringList());
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault) {
  TMemIniFile Ini(QString{});
  setIniLines(Ini, {"[S]", "two=2", "zero=0", "minus=-1", "hex=$1F", "chex=0x1F", "text=abc", "blank=", "num= 12 ",
                 "tail=12a", "float=1.5"});
  struct Case {
    const char* Key;
    // No row holds -7 as its value, so seeing it proves that the default was used. "12a" gives -7
    // too, not the 12 it starts with.
    Integer Int;  // ReadInteger with default -7
    // Both defaults are tried because one alone could hide a fallback: a row whose two answers
    // differ, such as "text", has no usable value. Numbers other than zero, such as -1, read as
    // true.
    bool BoolT;   // ReadBool with default true
    bool BoolF;   // ReadBool with default false
  } Cases[] = {
      {"two", 2, true, true},         {"zero", 0, false, false}, {"minus", -1, true, true},
      {"hex", 31, true, true},        {"chex", 31, true, true},  {"text", -7, true, false},
      {"blank", -7, true, false},     {"num", 12, true, true},   {"tail", -7, true, false},
      {"missing", -7, true, false},   {"float", -7, true, false},
  };
  const String S = QStringLiteral("S");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Key);
    const String Key = QString::fromLatin1(C.Key);
    EXPECT_EQ(Ini.ReadInteger(S, Key, -7), C.Int);
    EXPECT_EQ(Ini.ReadBool(S, Key, true), C.BoolT);
    EXPECT_EQ(Ini.ReadBool(S, Key, false), C.BoolF);
  }
  EXPECT_EQ(Ini.ReadFloat(S, QStringLiteral("float"), 0), 1.5);
  EXPECT_EQ(Ini.ReadFloat(S, QStringLiteral("text"), 2.5), 2.5);

  // Booleans are stored as 1 and 0, the numeric form that ReadBool understands.
  Ini.WriteBool(S, QStringLiteral("on"), true);
  Ini.WriteBool(S, QStringLiteral("off"), false);
  Ini.WriteInteger(S, QStringLiteral("int"), -42);
  Ini.WriteFloat(S, QStringLiteral("f"), 0.25);
  Ini.WriteDate(S, QStringLiteral("d"), 45431);
  // The half is a time of day, so the stored text must carry the time as well as the date. It is
  // also exact in binary, which allows a plain equality check.
  Ini.WriteDateTime(S, QStringLiteral("dt"), 45431.5);
  EXPECT_EQ(Ini.ReadString(S, QStringLiteral("on"), QString()), QStringLiteral("1"));
  EXPECT_EQ(Ini.ReadString(S, QStringLiteral("off"), QString()), QStringLiteral("0"));
  EXPECT_EQ(Ini.ReadString(S, QStringLiteral("int"), QString()), QStringLiteral("-42"));
  EXPECT_EQ(Ini.ReadFloat(S, QStringLiteral("f"), 0), 0.25);
  EXPECT_EQ(Ini.ReadDate(S, QStringLiteral("d"), 0), 45431);
  EXPECT_EQ(Ini.ReadDateTime(S, QStringLiteral("dt"), 0), 45431.5);
  EXPECT_EQ(Ini.ReadDate(S, QStringLiteral("text"), 1), 1);
}

// Both styles answer the same questions the same way; the file is where each
// style's writes end up.
class BothStylesTest : public IniFileTest, public ::testing::WithParamInterface<bool> {
protected:
  // True selects TIniFile, false TMemIniFile. Each call makes a new object, so opening the same
  // name again shows only what has reached the file.
  std::unique_ptr<TCustomIniFile> open(const String& Name) {
    if (GetParam()) return std::make_unique<TIniFile>(Name);
    return std::make_unique<TMemIniFile>(Name);
  }
};

TEST_P(BothStylesTest, QueriesAndEditsAgree) {
  const String Name = path("both.ini");
  WriteFileBytes(Name, "[Main]\r\nKey=Value\r\n; c\r\n[Empty]\r\n[Second]\r\nb=2\r\n");
  auto Ini = open(Name);
  const String Main = QStringLiteral("Main");
  EXPECT_EQ(Ini->ReadString(QStringLiteral("MAIN"), QStringLiteral("key"), QString()), QStringLiteral("Value"));
  // "; c" is a comment, so asking for the key c gives the default.
  EXPECT_EQ(Ini->ReadString(Main, QStringLiteral("c"), QStringLiteral("def")), QStringLiteral("def"));
  EXPECT_TRUE(Ini->SectionExists(QStringLiteral("main")));
  // A section without keys does not count as existing, yet ReadSections still lists it below.
  EXPECT_FALSE(Ini->SectionExists(QStringLiteral("Empty")));
  EXPECT_FALSE(Ini->SectionExists(QStringLiteral("None")));
  EXPECT_TRUE(Ini->ValueExists(Main, QStringLiteral("KEY")));
  EXPECT_FALSE(Ini->ValueExists(Main, QStringLiteral("Value")));
  TStringList List;
  Ini->ReadSections(&List);
  EXPECT_EQ(LinesOf(List), (QStringList{"Main", "Empty", "Second"}));

  Ini->WriteString(Main, QStringLiteral("New"), QStringLiteral("n"));
  Ini->DeleteKey(Main, QStringLiteral("key"));
  Ini->EraseSection(QStringLiteral("second"));
  // The in-memory class writes its edits here. The call is made for both so that the test body
  // stays the same.
  Ini->UpdateFile();
  auto Again = open(Name);
  Again->ReadSectionValues(Main, &List);
  EXPECT_EQ(LinesOf(List), QStringList{"New=n"});
  Again->ReadSections(&List);
  EXPECT_EQ(LinesOf(List), (QStringList{"Main", "Empty"}));
}

TEST_P(BothStylesTest, CyrillicValuesReadBackThroughTheOtherStyle) {
  const String Name = path("ru.ini");
  const String Section = QStringLiteral("Настройки");
  const String Value = QStringLiteral("Путь к базе: C:\\Данные");
  {
    auto Writer = open(Name);
    Writer->WriteString(Section, QStringLiteral("Путь"), Value);
    Writer->UpdateFile();
  }
  EXPECT_TRUE(FileBytes(Name).startsWith(Mark));
  // The reader must be the class that did not write, so that each one proves it understands the
  // other's file. The lookup also changes the case of Cyrillic names, which a comparison folding
  // only ASCII letters would miss.
  const bool WroteSingleKey = GetParam();
  std::unique_ptr<TCustomIniFile> Reader;
  if (WroteSingleKey)
    Reader = std::make_unique<TMemIniFile>(Name);
  else
    Reader = std::make_unique<TIniFile>(Name);
  EXPECT_EQ(Reader->ReadString(QStringLiteral("НАСТРОЙКИ"), QStringLiteral("путь"), QString()), Value);
}

TEST_P(BothStylesTest, NamesTheLineFormatCannotHoldAreRefusedWhole) {
  const String Name = path("bad.ini");
  WriteFileBytes(Name, "[Main]\r\nKey=Value\r\n");
  auto Ini = open(Name);
  // Each of these would read back as something else: "k=x" would split at its first equals sign
  // into key k, and a line break in the value would start a new [Evil] section.
  const struct {
    const char* Name;
    String Section, Ident, Value;
  } Cases[] = {
      {"bracket in section", QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v")},
      {"LF in section", QStringLiteral("a\nb"), QStringLiteral("k"), QStringLiteral("v")},
      {"CR in section", QStringLiteral("Main\r"), QStringLiteral("k"), QStringLiteral("v")},
      {"equals in key", QStringLiteral("Main"), QStringLiteral("k=x"), QStringLiteral("v")},
      {"LF in key", QStringLiteral("Main"), QStringLiteral("k\n[Evil]"), QStringLiteral("v")},
      {"LF in value", QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("v\n[Evil]\nx=1")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_THROW(Ini->WriteString(C.Section, C.Ident, C.Value), EIniFileException);
  }
  Ini->UpdateFile();
  const QByteArray Kept = "[Main]\r\nKey=Value\r\n";
  // A refused write must leave nothing behind. TIniFile has not touched the file, so its bytes are
  // the same, while UpdateFile of TMemIniFile rewrites it in its own layout, with the mark and a
  // closing blank line.
  EXPECT_EQ(FileBytes(Name), GetParam() ? Kept : Mark + Kept + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Styles, BothStylesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           // Gives the two runs readable names in the test output in place of 0
                           // and 1.
                           return Info.param ? "IniFile" : "MemIniFile";
                         });

TEST_F(IniFileTest, IniFileWritesChangeOnlyTheLinesConcerned) {
  const String Name = path("keep.ini");
  // LF breaks, no mark, comments, odd spacing and no break at the end.
  const QByteArray Original = "; top\n\n[A]\n  x =  1  \n; in A\n\n[B]\ny=2";
  struct Case {
    const char* Name;
    std::function<void(TIniFile&)> Edit;
    // The whole file is compared, so a change to any other line shows up. New lines take the
    // file's LF breaks, and a key added after "y=2" first supplies the missing break, then ends
    // without one itself.
    QByteArray Expected;
  } Cases[] = {
      {"existing key keeps its spelling and blanks",
       [](TIniFile& I) { I.WriteString("a", "X", "new"); },
       "; top\n\n[A]\n  x =  new\n; in A\n\n[B]\ny=2"},
      {"new key follows the last line of its section",
       [](TIniFile& I) { I.WriteString("A", "k", "v"); },
       "; top\n\n[A]\n  x =  1  \n; in A\nk=v\n\n[B]\ny=2"},
      {"new key after a last line without a break",
       [](TIniFile& I) { I.WriteString("B", "z", "3"); },
       "; top\n\n[A]\n  x =  1  \n; in A\n\n[B]\ny=2\nz=3"},
      {"new section goes to the end after a blank line",
       [](TIniFile& I) { I.WriteString("C", "k", "v"); },
       "; top\n\n[A]\n  x =  1  \n; in A\n\n[B]\ny=2\n\n[C]\nk=v\n"},
      {"deleted key takes only its line",
       [](TIniFile& I) { I.DeleteKey("A", "x"); },
       "; top\n\n[A]\n; in A\n\n[B]\ny=2"},
      {"erased section takes its lines up to the next",
       [](TIniFile& I) { I.EraseSection("A"); },
       "; top\n\n[B]\ny=2"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every row starts again from the original bytes, so the edits do not build on one another.
    WriteFileBytes(Name, Original);
    TIniFile Ini(Name);
    C.Edit(Ini);
    // There is no UpdateFile before this check, because TIniFile has already written during the
    // edit.
    EXPECT_EQ(FileBytes(Name), C.Expected);
  }

  WriteFileBytes(Name, Mark + "[A]\r\nx=1\r\n");
  TIniFile Ini(Name);
  Ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
  Ini.DeleteKey(QStringLiteral("A"), QStringLiteral("absent"));
  // An existing mark and CRLF breaks survive an edit, and deleting an absent key leaves the file
  // as it was.
  EXPECT_EQ(FileBytes(Name), Mark + "[A]\r\nx=2\r\n");
}

TEST_F(IniFileTest, IniFileReadsTheFileAsItIsNow) {
  const String Name = path("live.ini");
  TIniFile Ini(Name);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")), QStringLiteral("none"));
  // Reading from a missing file gives the default and must not create the file.
  EXPECT_FALSE(QFile::exists(Name));
  Ini.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 1);
  // A file created by TIniFile gets the mark and CRLF breaks, but no closing blank line as
  // TMemIniFile would add.
  EXPECT_EQ(FileBytes(Name), Mark + "[S]\r\nk=1\r\n");
  WriteFileBytes(Name, "[S]\nk=changed outside\n");
  // The same object sees the change made behind its back, so it may not keep an earlier reading.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("changed outside"));
}

TEST_F(IniFileTest, WriteFailuresRaiseCreateErrors) {
  const String Name = path("no/folder.ini");
  TIniFile Single(Name);
  // The folder "no" does not exist and neither class creates it. TIniFile fails in the write
  // itself, TMemIniFile only in UpdateFile, since its write stays in memory.
  EXPECT_RAISES(Single.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")), EFCreateError,
                QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(Name));
  TMemIniFile Whole(Name);
  Whole.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_RAISES(Whole.UpdateFile(), EFCreateError,
                QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(Name));
}

}  // namespace
