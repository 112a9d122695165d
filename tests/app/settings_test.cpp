/*
 * Checks how the program's settings travel between a TSettings object and an ini file on disk:
 * built-in values, per-key defaults, reading, writing and the handling of damaged files. Each test
 * of the SettingsTest fixture works on a file in its own temporary folder, and the warnings raised
 * on the way are caught in Shown instead of being displayed. A typical test writes raw bytes,
 * reads them into TSettings, checks fields and messages, then saves and looks at the file again.
 * The abstract viewer's font keys share the same file and go through ReadAbstractFont and
 * WriteAbstractFont, so several tests check that neither side destroys the other's keys.
 */
#include "app/settings.h"

#include "app/fcommon.h"
#include "platform/os/program.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

// The UTF-8 byte-order mark. The round-trip test expects a saved file to begin with it, while
// files without it are read as well.
const QByteArray Mark = "\xEF\xBB\xBF";

// Returns the key names of one section in the order they stand in the file, so a test can compare
// placement as well as presence. It opens the file anew on each call and therefore sees what was
// last written to disk.
QStringList sectionKeys(const String& FileName, const char* Section) {
  TMemIniFile Ini(FileName);
  TStringList Keys;
  Ini.ReadSection(QString::fromUtf8(Section), &Keys);
  QStringList Result;
  for (Integer I = 0; I < Keys.Count(); ++I) Result << Keys.Strings(I);
  return Result;
}

// A file holding every key with values that differ from both default columns.
const QByteArray FullFile = Mark +
                            "[System]\r\n"
                            "IsDriveSel=1\r\n"
                            "IsLastCatalog=0\r\n"
                            "LitCatalog=2\r\n"
                            "Paste=Smith J. Title.\r\n"
                            "FirstPart=3,110,360,530,640,12\r\n"
                            "DataBase=other.sqlite\r\n"
                            "Server=https://mirror.test/files\r\n"
                            "FileInServer=cat.zip\r\n"
                            "[Font]\r\n"
                            "PrintFontSize=12\r\n"
                            "PrintFontName=Times New Roman\r\n"
                            "[Data]\r\n"
                            "Year1=2001\r\n"
                            "Year2=2023\r\n"
                            "[Save]\r\n"
                            "InternalZip=0\r\n"
                            "ArcCatalog=d:\\архив\\копии\\\r\n"
                            "Arc1=7z a\r\n"
                            "Interval=14\r\n"
                            "LastSaveDate=2024-05-19\r\n"
                            "[Report]\r\n"
                            "ReportCatalog=d:\\отчёты\\\r\n"
                            "ReferatOut=1\r\n"
                            "ReportEdit=-1\r\n";

// Every field of Read equals Written's.
void expectSameSettings(const TSettings& Read, const TSettings& Written) {
  // Fields are compared one by one so that a failure names the field that differs. SaveDate and
  // LeaveFile are left out: SetSaveDate works the first out from SaveDateStr, and the second tells
  // how the read went rather than what a key holds. A new stored setting needs a line here, or the
  // round-trip tests that rely on this helper will not notice its loss.
  EXPECT_EQ(Read.IsDriveSel, Written.IsDriveSel);
  EXPECT_EQ(Read.IsLastCatalog, Written.IsLastCatalog);
  EXPECT_EQ(Read.LitCatalogInt, Written.LitCatalogInt);
  EXPECT_EQ(Read.Paste, Written.Paste);
  EXPECT_EQ(Read.FirstPart, Written.FirstPart);
  EXPECT_EQ(Read.DataBase, Written.DataBase);
  EXPECT_EQ(Read.Server, Written.Server);
  EXPECT_EQ(Read.FileInServer, Written.FileInServer);
  EXPECT_EQ(Read.prFontSize, Written.prFontSize);
  EXPECT_EQ(Read.prFontName, Written.prFontName);
  EXPECT_EQ(Read.Year1, Written.Year1);
  EXPECT_EQ(Read.Year2, Written.Year2);
  EXPECT_EQ(Read.InternalZip, Written.InternalZip);
  EXPECT_EQ(Read.ArcCatalog, Written.ArcCatalog);
  EXPECT_EQ(Read.Arc1, Written.Arc1);
  EXPECT_EQ(Read.SaveInterval, Written.SaveInterval);
  EXPECT_EQ(Read.SaveDateStr, Written.SaveDateStr);
  EXPECT_EQ(Read.ReportCatalog, Written.ReportCatalog);
  EXPECT_EQ(Read.ReferatOut, Written.ReferatOut);
  EXPECT_EQ(Read.ReportEdit, Written.ReportEdit);
}

// Gives each test an empty folder and a message handler that records instead of showing.
// GoogleTest builds a new fixture object per test, so Shown starts empty, but a test that loops
// over a table must clear it itself before it counts messages.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The handler captures this, so it may not outlive the fixture. The one it replaces is kept in
    // Previous for TearDown to put back; without that, a later message would reach a destroyed
    // object.
    Previous = SetMessageHandler([this](TMessageKind Kind, const String& Text) { Shown.emplace_back(Kind, Text); });
  }
  void TearDown() override { SetMessageHandler(Previous); }

  // The trailing slash matters: file names and relative folders are appended to this text
  // directly.
  String folder() const { return Dir.path() + u'/'; }
  String iniPath() const { return folder() + QStringLiteral("bibliona.ini"); }

  // Removes the folder and its contents when the fixture is destroyed, so no settings file leaks
  // from one test into the next.
  QTemporaryDir Dir;
  // Kind and text of each message, in the order they were raised. Tests check its size to prove
  // that a problem is reported once, or not at all.
  std::vector<std::pair<TMessageKind, String>> Shown;
  TMessageBoxHandler Previous;
  const TDateTime CurrDate = EncodeDate(2024, 6, 3);
};

// With no file, ReadSettings returns false, warns once and leaves the object on the built-in
// values. These are a different set from the defaults used for a key missing in an existing file,
// which MissingKeysTakeTheirOwnDefaults covers.
TEST_F(SettingsTest, MissingFileGivesBuiltInDefaultsAndOneWarning) {
  TSettings S;
  // Both fields are moved off their built-in values first, so the checks below prove that
  // ReadSettings resets the object rather than merely leaving it untouched.
  S.IsLastCatalog = false;
  S.DataBase = QStringLiteral("changed.sqlite");
  EXPECT_FALSE(S.ReadSettings(iniPath()));

  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].first, TMessageKind::Warning);
  EXPECT_EQ(Shown[0].second,
            QStringLiteral("No configuration file: %1\nThe program runs on its built-in settings.").arg(iniPath()));
  EXPECT_FALSE(QFile::exists(iniPath())) << "nothing is created until a writer runs";

  EXPECT_FALSE(S.IsDriveSel);
  EXPECT_TRUE(S.IsLastCatalog);
  EXPECT_EQ(S.LitCatalogInt, 0);
  EXPECT_EQ(S.Paste, QString());
  EXPECT_EQ(S.FirstPart, QStringLiteral("1,108,357,523,627,42092"));
  EXPECT_EQ(S.DataBase, QStringLiteral("bibliona.sqlite"));
  // Only the scheme and the ending are checked, so the host can change without breaking this test.
  EXPECT_TRUE(S.Server.startsWith(QStringLiteral("https://")));
  EXPECT_TRUE(S.Server.endsWith(QStringLiteral("/program")));
  EXPECT_EQ(S.FileInServer, QStringLiteral("bibliona.7z"));
  EXPECT_EQ(S.prFontSize, 8);
  EXPECT_EQ(S.prFontName, QStringLiteral("Veranda"));
  EXPECT_EQ(S.Year1, 2010);
  EXPECT_EQ(S.Year2, 2024);
  EXPECT_TRUE(S.InternalZip);
  // Linux folders of the user's, and the internal zip with no external
  // archiver.
  EXPECT_EQ(S.ArcCatalog, UserDataFolder() + QStringLiteral("bibliona/arc/"));
  // The folder has to be absolute, because a relative one would be taken as lying in the settings
  // file's folder.
  EXPECT_TRUE(S.ArcCatalog.startsWith(u'/'));
  EXPECT_EQ(S.Arc1, QString());
  EXPECT_EQ(S.SaveInterval, 255);
  EXPECT_EQ(S.SaveDateStr, QString()) << "no backup has been made";
  EXPECT_FALSE(S.BackupMade());
  EXPECT_EQ(S.ReportCatalog, UserDataFolder() + QStringLiteral("bibliona/report/"));
  EXPECT_FALSE(S.ReferatOut);
  EXPECT_FALSE(S.ReportEdit);

  // SaveDateStr is empty here, which means no backup rather than a badly written date, so
  // SetSaveDate must stay silent and the count of messages stays at one.
  S.SetSaveDate(CurrDate, MainDateFormatMessage);
  EXPECT_EQ(Shown.size(), 1u) << "no backup is no date to correct";
  TAbstractFont Look;
  EXPECT_FALSE(ReadAbstractFont(iniPath(), Look));
  EXPECT_EQ(Shown.size(), 1u) << "the viewer does not name the missing file again";

  // The built-in text holds six numbers but only five levels come out of it: 42092 follows the
  // last comma and is not taken as a level.
  TLevelKeys Keys;
  EXPECT_TRUE(ParseFirstPart(S.FirstPart, Keys));
  EXPECT_EQ(Keys, (TLevelKeys{1, 108, 357, 523, 627}));
}

// An existing file that lacks keys gets per-key defaults, not the built-in set. Year1 becomes 2015
// instead of 2010, SaveInterval 1 instead of 255, and IsLastCatalog and InternalZip false instead
// of true. Changing one set must not drag the other along.
TEST_F(SettingsTest, MissingKeysTakeTheirOwnDefaults) {
  WriteFileBytes(iniPath(), "[System]\r\n");
  TSettings S;
  EXPECT_TRUE(S.ReadSettings(iniPath()));
  EXPECT_TRUE(Shown.empty());

  EXPECT_FALSE(S.IsDriveSel);
  EXPECT_FALSE(S.IsLastCatalog);
  EXPECT_EQ(S.LitCatalogInt, 0);
  EXPECT_EQ(S.FirstPart, QString());
  // A missing catalog name must not lock the user out at the next start.
  EXPECT_EQ(S.DataBase, QStringLiteral("bibliona.sqlite"));
  EXPECT_EQ(S.Server, QString());
  EXPECT_EQ(S.FileInServer, QString());
  EXPECT_EQ(S.prFontSize, 8);
  EXPECT_EQ(S.prFontName, QString());
  EXPECT_EQ(S.Year1, 2015);
  EXPECT_EQ(S.Year2, 2024);
  EXPECT_FALSE(S.InternalZip);
  EXPECT_EQ(S.ArcCatalog, QString());
  EXPECT_EQ(S.Arc1, QString());
  EXPECT_EQ(S.SaveInterval, 1);
  EXPECT_EQ(S.SaveDateStr, QString());
  EXPECT_EQ(S.ReportCatalog, QString());

  // A file without FirstPart starts at the built-in position.
  TLevelKeys Keys;
  EXPECT_TRUE(ParseFirstPart(S.FirstPart, Keys));
  EXPECT_EQ(Keys, BuiltInStartKeys);

  // Without LastSaveDate no backup has been made: nothing to correct.
  S.SetSaveDate(CurrDate, MainDateFormatMessage);
  EXPECT_TRUE(Shown.empty());
  EXPECT_FALSE(S.BackupMade());
  EXPECT_FALSE(S.LeaveFile);
}

// Reads the full sample and checks each stored field against its line. The values differ from the
// defaults, so a key read under a wrong name or from a wrong section would show up here.
TEST_F(SettingsTest, ReadsEveryKey) {
  WriteFileBytes(iniPath(), FullFile);
  TSettings S;
  EXPECT_TRUE(S.ReadSettings(iniPath()));
  EXPECT_TRUE(Shown.empty());

  EXPECT_TRUE(S.IsDriveSel);
  EXPECT_FALSE(S.IsLastCatalog);
  EXPECT_EQ(S.LitCatalogInt, 2);
  EXPECT_EQ(S.Paste, QStringLiteral("Smith J. Title."));
  EXPECT_EQ(S.FirstPart, QStringLiteral("3,110,360,530,640,12"));
  EXPECT_EQ(S.DataBase, QStringLiteral("other.sqlite"));
  EXPECT_EQ(S.Server, QStringLiteral("https://mirror.test/files"));
  EXPECT_EQ(S.FileInServer, QStringLiteral("cat.zip"));
  EXPECT_EQ(S.prFontSize, 12);
  EXPECT_EQ(S.prFontName, QStringLiteral("Times New Roman"));
  EXPECT_EQ(S.Year1, 2001);
  EXPECT_EQ(S.Year2, 2023);
  EXPECT_FALSE(S.InternalZip);
  // The drive path comes back with its backslashes, including the last one: they are neither
  // treated as escapes nor turned into slashes.
  EXPECT_EQ(S.ArcCatalog, QStringLiteral("d:\\архив\\копии\\"));
  EXPECT_EQ(S.Arc1, QStringLiteral("7z a"));
  EXPECT_EQ(S.SaveInterval, 14);
  EXPECT_EQ(S.SaveDateStr, QStringLiteral("2024-05-19"));
  EXPECT_EQ(S.ReportCatalog, QStringLiteral("d:\\отчёты\\"));
  EXPECT_TRUE(S.ReferatOut);
  EXPECT_TRUE(S.ReportEdit) << "any non-zero whole number is true";

  // Reading fills only the text of the date; SetSaveDate turns it into SaveDate. The stored text
  // is well formed, so no message appears and CurrDate is not used.
  S.SetSaveDate(CurrDate, MainDateFormatMessage);
  EXPECT_EQ(S.SaveDate, EncodeDate(2024, 5, 19));
  EXPECT_TRUE(Shown.empty());
}

// A piece counts as a level only when a comma follows it. In "9,8" the 9 is taken and the 8 is
// not, giving 9,108,357,523,627, while "9,8," takes both. A level with no usable piece keeps its
// built-in key. The result is false only when a piece that was due to be read is not a 32-bit
// whole number; too few pieces are no error, so an empty text returns true.
TEST_F(SettingsTest, ParseFirstPart) {
  struct Case {
    const char* Name;
    const char* FirstPart;
    TLevelKeys Expected;
    bool AllNumbers;
  } Cases[] = {
      {"built-in position", "1,108,357,523,627,42092", {1, 108, 357, 523, 627}, true},
      {"five numbers: the fifth has no comma after it", "5,10,20,30,40", {5, 10, 20, 30, 627}, true},
      {"six numbers", "2,3,4,5,6,7", {2, 3, 4, 5, 6}, true},
      {"empty", "", {1, 108, 357, 523, 627}, true},
      {"one number without comma is not a group", "7", {1, 108, 357, 523, 627}, true},
      {"two numbers", "9,8", {9, 108, 357, 523, 627}, true},
      {"trailing comma", "9,8,", {9, 8, 357, 523, 627}, true},
      {"piece that is not a number", "1,x,357,523,627,1", {1, 108, 357, 523, 627}, false},
      {"empty piece", "3,,5,6,7,8", {3, 108, 5, 6, 7}, false},
      {"group that is not a number", "a,b,c,d,e,f", {1, 108, 357, 523, 627}, false},
      {"piece past 32 bits", "99999999999,1,2,3,4,5", {1, 1, 2, 3, 4}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Starts from zeros, so a built-in key found in the result must have been put there by
    // ParseFirstPart and cannot be left over from the previous case.
    TLevelKeys Keys{};
    EXPECT_EQ(ParseFirstPart(QString::fromUtf8(C.FirstPart), Keys), C.AllNumbers);
    EXPECT_EQ(Keys, C.Expected);
  }
}

// Changes most fields after a read, saves, and reads into a second object. The fields not touched
// here, such as DataBase and Server, still hold the sample's values, so they are checked for
// survival as well.
TEST_F(SettingsTest, EveryFieldSurvivesAWriteAndARead) {
  WriteFileBytes(iniPath(), FullFile);
  TSettings Written;
  ASSERT_TRUE(Written.ReadSettings(iniPath()));
  Written.IsDriveSel = false;
  Written.IsLastCatalog = true;
  Written.LitCatalogInt = 8;
  Written.Paste = QStringLiteral("Вставка");
  Written.FirstPart = QStringLiteral("14,120,400,540,700,5");
  // The largest font size the reader accepts; 300 is refused in the table of malformed values.
  Written.prFontSize = 255;
  Written.prFontName = QStringLiteral("Liberation Serif");
  Written.Year1 = 1950;
  Written.Year2 = 2100;
  Written.InternalZip = true;
  Written.ArcCatalog = QStringLiteral("e:\\резерв\\");
  // Larger than a byte can hold but within the 0 to 365 that the reader accepts, so storing the
  // interval in one byte would turn it into another number and fail here.
  Written.SaveInterval = 300;
  Written.SaveDateStr = QStringLiteral("2023-12-31");
  Written.ReferatOut = false;
  Written.ReportEdit = false;
  Written.WriteSettings(iniPath());

  TSettings Read;
  ASSERT_TRUE(Read.ReadSettings(iniPath()));
  EXPECT_TRUE(Shown.empty());
  expectSameSettings(Read, Written);
  EXPECT_EQ(Read.SaveInterval, 300);

  // Reading back through the same code cannot reveal a wrong format on disk, so the raw bytes are
  // checked too: the mark at the start, CRLF line ends, booleans as 1, and Cyrillic text in UTF-8.
  const QByteArray Bytes = FileBytes(iniPath());
  EXPECT_TRUE(Bytes.startsWith(Mark));
  EXPECT_TRUE(Bytes.contains("IsLastCatalog=1\r\n"));
  EXPECT_TRUE(Bytes.contains("PrintFontSize=255\r\n"));
  EXPECT_TRUE(Bytes.contains(QStringLiteral("ArcCatalog=e:\\резерв\\\r\n").toUtf8()));
}

// Fixes the order in which a save lays out keys when there is no earlier file to follow. The next
// test relies on the same order for keys that are added to an existing section.
TEST_F(SettingsTest, WritingToAMissingFileCreatesItWithEverySection) {
  TSettings S;
  S.WriteSettings(iniPath());
  EXPECT_EQ(sectionKeys(iniPath(), "System"),
            QStringList({"IsDriveSel", "LitCatalog", "IsLastCatalog", "FirstPart", "DataBase", "Paste", "Server",
                         "FileInServer"}));
  EXPECT_EQ(sectionKeys(iniPath(), "Font"), QStringList({"PrintFontSize", "PrintFontName"}));
  EXPECT_EQ(sectionKeys(iniPath(), "Data"), QStringList({"Year1", "Year2"}));
  EXPECT_EQ(sectionKeys(iniPath(), "Save"),
            QStringList({"ArcCatalog", "Arc1", "InternalZip", "Interval", "LastSaveDate"}));
  EXPECT_EQ(sectionKeys(iniPath(), "Report"), QStringList({"ReportEdit", "ReferatOut", "ReportCatalog"}));
}

// A save edits the file rather than rebuilding it. Keys already present keep their place, keys the
// settings do not know keep their value, and the comment line at the top stays.
TEST_F(SettingsTest, SaveKeepsUnknownKeysAndTheViewersKeysInPlace) {
  WriteFileBytes(iniPath(), Mark +
                         "; written by hand\r\n"
                         "[System]\r\n"
                         "IsDriveSel=0\r\n"
                         "WindowLeft=120\r\n"
                         "FirstPart=1,108,357,523,627,42092\r\n"
                         "[Font]\r\n"
                         "PrintFontSize=9\r\n"
                         "AbstractFontSize=14\r\n"
                         "AbstractFontName=Georgia\r\n"
                         "AbstractFontColor=#102030\r\n"
                         "AbstractColor=#FFFFF0\r\n"
                         "PrintFontName=Arial\r\n"
                         "[Grid]\r\n"
                         "dbgrCatalog1.source=1,750,0\r\n");
  TSettings S;
  ASSERT_TRUE(S.ReadSettings(iniPath()));
  S.prFontName = QStringLiteral("Courier New");
  S.WriteSettings(iniPath());

  // The three keys that were there stay in front, with the unknown WindowLeft still second. The
  // six missing ones follow in the order a new file would have, starting with LitCatalog.
  EXPECT_EQ(sectionKeys(iniPath(), "System"),
            QStringList({"IsDriveSel", "WindowLeft", "FirstPart", "LitCatalog", "IsLastCatalog", "DataBase", "Paste",
                         "Server", "FileInServer"}));
  // PrintFontName was changed but remains last, behind the viewer's four keys. This shows that the
  // value is replaced in place and not removed and appended.
  EXPECT_EQ(sectionKeys(iniPath(), "Font"),
            QStringList({"PrintFontSize", "AbstractFontSize", "AbstractFontName", "AbstractFontColor",
                         "AbstractColor", "PrintFontName"}));
  TMemIniFile Ini(iniPath());
  EXPECT_EQ(Ini.ReadString("System", "WindowLeft", ""), QStringLiteral("120"));
  EXPECT_EQ(Ini.ReadString("Font", "AbstractFontName", ""), QStringLiteral("Georgia"));
  EXPECT_EQ(Ini.ReadString("Font", "AbstractFontColor", ""), QStringLiteral("#102030"));
  EXPECT_EQ(Ini.ReadString("Font", "PrintFontName", ""), QStringLiteral("Courier New"));
  EXPECT_EQ(Ini.ReadString("Grid", "dbgrCatalog1.source", ""), QStringLiteral("1,750,0"));
  EXPECT_TRUE(FileBytes(iniPath()).contains("; written by hand"));
  TStringList Sections;
  Ini.ReadSections(&Sections);
  // Three sections were in the file (System, Font, Grid), and the save adds Data, Save and Report
  // after them. That gives six, with Grid still at index 2.
  ASSERT_EQ(Sections.Count(), 6);
  EXPECT_EQ(Sections.Strings(0), QStringLiteral("System"));
  EXPECT_EQ(Sections.Strings(2), QStringLiteral("Grid"));
}

// The settings file is reached through two classes, TMemIniFile and TIniFile. Both must agree on
// the encoding, or Cyrillic text written through one would come back garbled through the other.
TEST_F(SettingsTest, CyrillicValuesReadBackUnchangedAcrossBothAccessStyles) {
  const String Folder = QStringLiteral("d:\\Библиотека\\архив\\");
  const String FontName = QStringLiteral("Шрифт Ёлка");

  // Whole-file writer, single-key reader.
  TSettings S;
  S.ArcCatalog = Folder;
  S.WriteSettings(iniPath());
  EXPECT_EQ(TIniFile(iniPath()).ReadString("Save", "ArcCatalog", ""), Folder);

  // Single-key writer, whole-file reader, then both again after a whole save.
  TAbstractFont Font;
  Font.AbstractFontSize = 13;
  Font.AbstractFontName = FontName;
  WriteAbstractFont(iniPath(), Font);
  EXPECT_EQ(TMemIniFile(iniPath()).ReadString("Font", "AbstractFontName", ""), FontName);
  TSettings Reread;
  ASSERT_TRUE(Reread.ReadSettings(iniPath()));
  EXPECT_EQ(Reread.ArcCatalog, Folder);
  // This save goes through an object that was filled before the viewer's keys are checked again.
  // The font name and size must pass through it unharmed, although they belong to the viewer.
  Reread.WriteSettings(iniPath());
  TAbstractFont Back;
  ASSERT_TRUE(ReadAbstractFont(iniPath(), Back));
  EXPECT_EQ(Back.AbstractFontName, FontName);
  EXPECT_EQ(Back.AbstractFontSize, 13);
  EXPECT_TRUE(Shown.empty());

  const QByteArray Bytes = FileBytes(iniPath());
  EXPECT_TRUE(Bytes.contains(FontName.toUtf8()));
  EXPECT_TRUE(Bytes.contains(Folder.toUtf8()));
}

// A file saved by an 8-bit writer holds its Cyrillic values in Windows-1251.
TEST_F(SettingsTest, LineThatIsNotUtf8IsReadAsWindows1251AndASaveWritesItAsUtf8) {
  const String FontName = QStringLiteral("Шрифт");
  // Converting to AnsiString gives the single-byte form of the name. Those bytes do not form valid
  // UTF-8, which is what makes the reader fall back.
  const QByteArray Cp1251 = AnsiString(FontName).Bytes();
  WriteFileBytes(iniPath(), Mark + "[Font]\r\nPrintFontName=" + Cp1251 + "\r\nAbstractFontName=" + Cp1251 +
                         "\r\n[Save]\r\nArcCatalog=" + QStringLiteral("d:\\архив\\").toUtf8() + "\r\n");
  TSettings S;
  ASSERT_TRUE(S.ReadSettings(iniPath()));
  EXPECT_EQ(S.prFontName, FontName);
  EXPECT_EQ(S.ArcCatalog, QStringLiteral("d:\\архив\\"));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].second, QStringLiteral("Settings file %1:\n"
                                            "- line 2 is not UTF-8 text; it is read as Windows-1251.\n"
                                            "- line 3 is not UTF-8 text; it is read as Windows-1251.\n"
                                            "The file is left as it is.")
                                 .arg(iniPath()));
  EXPECT_TRUE(S.LeaveFile);

  // LeaveFile does not block an explicit save. AbstractFontName is the viewer's key, so its
  // correct value below shows that lines the settings do not own are carried over as text too.
  S.WriteSettings(iniPath());
  TMemIniFile Ini(iniPath());
  EXPECT_EQ(Ini.ReadString("Font", "PrintFontName", ""), FontName);
  EXPECT_EQ(Ini.ReadString("Font", "AbstractFontName", ""), FontName);
}

// Each case holds one defect and expects one warning, with reading going on behind it. A line that
// cannot be understood survives the save byte for byte, while a refused value is replaced by the
// default that was shown to the user. FirstPart is the exception among the values: its text is
// kept, and only the bad level falls back when it is parsed.
TEST_F(SettingsTest, MalformedLinesAndValuesAreReportedAndLoseNothing) {
  // Problem is the text as displayed, where control characters appear as question marks; AfterSave
  // is the raw line, where they are still themselves. The control-character literals are split
  // before the b because it is a hex digit and would otherwise be read as part of the escape.
  struct Case {
    const char* Name;
    const char* Line;     // added to a section of its own
    const char* Section;
    const char* Problem;    // the report line after "- "
    const char* AfterSave;  // the line in the file after the settings dialog saves what it showed
  } Cases[] = {
      {"line without '='", "Year1 1999", "Data",
       "line 2 \"Year1 1999\" is neither a [section] nor a key=value line; it is ignored", "Year1 1999"},
      {"section header without ']'", "[Save", "Data",
       "line 2 \"[Save\" is neither a [section] nor a key=value line; it is ignored", "[Save"},
      {"control characters", "a\x01\x7f" "b", "Data",
       "line 2 \"a??b\" is neither a [section] nor a key=value line; it is ignored", "a\x01\x7f" "b"},
      {"place markers in a line", "100%% of %1 and %2C", "Data",
       "line 2 \"100%% of %1 and %2C\" is neither a [section] nor a key=value line; it is ignored",
       "100%% of %1 and %2C"},
      {"place markers in a value", "Year2=%1%2C%%", "Data",
       "[Data] Year2 \"%1%2C%%\" is not a whole number; 2024 is used", "Year2=2024"},
      {"integer", "Year2=20x4", "Data", "[Data] Year2 \"20x4\" is not a whole number; 2024 is used", "Year2=2024"},
      {"boolean", "IsLastCatalog=yes", "System",
       "[System] IsLastCatalog \"yes\" is not a whole number; 0 is used", "IsLastCatalog=0"},
      {"interval", "Interval=many", "Save",
       "[Save] Interval \"many\" is not a whole number from 0 to 365; 1 is used", "Interval=1"},
      {"interval before the first day", "Interval=-5", "Save",
       "[Save] Interval \"-5\" is not a whole number from 0 to 365; 1 is used", "Interval=1"},
      {"interval past a year", "Interval=366", "Save",
       "[Save] Interval \"366\" is not a whole number from 0 to 365; 1 is used", "Interval=1"},
      {"font size past a byte", "PrintFontSize=300", "Font",
       "[Font] PrintFontSize \"300\" is not a whole number from 1 to 255; 8 is used", "PrintFontSize=8"},
      {"font size not a number", "PrintFontSize=abc", "Font",
       "[Font] PrintFontSize \"abc\" is not a whole number from 1 to 255; 8 is used", "PrintFontSize=8"},
      {"font size empty", "PrintFontSize=", "Font",
       "[Font] PrintFontSize \"\" is not a whole number from 1 to 255; 8 is used", "PrintFontSize=8"},
      {"no catalog file", "DataBase=", "System",
       "[System] DataBase is empty, which names no catalog file; bibliona.sqlite is used", "DataBase=bibliona.sqlite"},
      {"start position", "FirstPart=1,x,357", "System",
       "[System] FirstPart \"1,x,357\" holds a piece that is not a whole number; that level starts at its built-in "
       "key",
       "FirstPart=1,x,357"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Shown lives as long as the whole test, so the messages of the previous case have to go
    // before this one counts its own.
    Shown.clear();
    const QByteArray Content = QByteArray("[") + C.Section + "]\r\n" + C.Line + "\r\n[Report]\r\nReferatOut=1\r\n";
    WriteFileBytes(iniPath(), Content);
    TSettings S;
    ASSERT_TRUE(S.ReadSettings(iniPath()));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].first, TMessageKind::Warning);
    // The two-argument arg fills both places in a single pass, so markers such as %1 inside the
    // problem text stay as they are. The place-marker cases depend on this, here and in the
    // program's own message.
    EXPECT_EQ(Shown[0].second, QStringLiteral("Settings file %1:\n- %2.\nThe file is left as it is.")
                                   .arg(iniPath(), QString::fromUtf8(C.Problem)));
    EXPECT_TRUE(S.LeaveFile) << "the close does not write it";
    EXPECT_TRUE(S.ReferatOut) << "reading goes on after the problem";
    // These four hold in each case: the key is either absent or refused, and both routes end at
    // the same per-key default.
    EXPECT_EQ(S.Year2, 2024);
    EXPECT_EQ(S.prFontSize, 8);
    EXPECT_FALSE(S.IsLastCatalog);
    EXPECT_EQ(S.SaveInterval, 1);

    EXPECT_EQ(FileBytes(iniPath()), Content) << "reading leaves the file alone";
    S.WriteSettings(iniPath());
    // The line is looked for together with its CRLF, so a longer line that merely begins with the
    // expected text does not pass.
    const QByteArray Saved = FileBytes(iniPath());
    EXPECT_TRUE(Saved.contains(QByteArray(C.AfterSave) + "\r\n"));
    EXPECT_TRUE(Saved.contains("ReferatOut=1\r\n"));
  }
}

// A file this user may not write keeps its bytes, owner and mode: the
// whole-file writers would replace it through a rename.
TEST_F(SettingsTest, TheWholeFileWritersLeaveAReadOnlyFileAsItIs) {
  if (RanUnprivileged()) return;
  const QByteArray Content = "[System]\r\nFirstPart=1,2,3,4,5,6\r\n";
  WriteFileBytes(iniPath(), Content);
  // The mode is compared as a whole at the end, and Qt reports owner and current-user rights as
  // separate flags, so both are listed.
  const QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
  QFile::setPermissions(iniPath(), ReadOnly);
  // Root may write regardless of the mode bits, and then no refusal can be observed, so the test
  // is skipped. Opening for reading and writing does not truncate, so the probe leaves the content
  // intact.
  if (QFile Probe(iniPath()); Probe.open(QIODevice::ReadWrite))
    GTEST_SKIP() << "this user writes read-only files (root)";
  const String Said = QStringLiteral("The settings file %1 is read-only: the settings were not saved.").arg(iniPath());
  EXPECT_RAISES(WriteFirstPart(iniPath(), QStringLiteral("1,1,1,1,1,1")), EFCreateError, Said);
  EXPECT_RAISES(TSettings().WriteSettings(iniPath()), EFCreateError, Said);
  EXPECT_EQ(FileBytes(iniPath()), Content);
  EXPECT_EQ(QFile::permissions(iniPath()), ReadOnly);
  // The folder must hold the settings file alone: a refused save may not leave a temporary file
  // beside it.
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("bibliona.ini")});
}

// A file under the settings' name that holds no section (junk, or a file of
// another kind) is refused whole, in one message, and never written over;
// the settings stay the built-in ones.  A file of blank lines is no such file.
TEST_F(SettingsTest, AFileWithoutSectionsIsRefusedAndLeftAsItIs) {
  // The first case passes an explicit length because its content includes a zero byte, which would
  // end an ordinary C string early. The second looks like settings, but without a section header
  // its keys belong nowhere.
  const struct {
    const char* Name;
    QByteArray Content;
  } Cases[] = {
      {"bytes", QByteArray("\x01\xff\x00=\x9c\r\n\x7f\xfe[\x02\n", 13)},
      {"text", "Year1=1999\nDataBase=other.sqlite\nnotes of a meeting\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Shown.clear();
    WriteFileBytes(iniPath(), C.Content);
    const String Said = QStringLiteral("The settings file %1 holds no [section] line, so no setting: it is left as it "
                                       "is, and the program runs on its built-in settings.")
                            .arg(iniPath());
    TSettings S;
    // Set to a value that is not built in, so the check after the exception shows that the object
    // is reset even though the read is refused.
    S.Year1 = 1;
    EXPECT_RAISES(S.ReadSettings(iniPath()), EFOpenError, Said);
    EXPECT_EQ(S.Year1, TSettings().Year1);
    EXPECT_EQ(S.DataBase, TSettings().DataBase);
    EXPECT_TRUE(Shown.empty()) << "one message, the caller's";
    // Both writers refuse with the same text as the reader. Otherwise a save or the close of the
    // program would put settings into a file that is not theirs.
    EXPECT_RAISES(S.WriteSettings(iniPath()), EFOpenError, Said);
    EXPECT_RAISES(WriteFirstPart(iniPath(), QStringLiteral("1,1,1,1,1,1")), EFOpenError, Said);
    TAbstractFont Look;
    EXPECT_FALSE(ReadAbstractFont(iniPath(), Look));
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(FileBytes(iniPath()), C.Content);
  }
  // A file with nothing but white space has no content to lose, so it counts as a settings file
  // without keys and reads normally.
  WriteFileBytes(iniPath(), "\r\n  \n");
  EXPECT_TRUE(TSettings().ReadSettings(iniPath()));
}

// Junk around a section: one warning that names the first lines and counts
// the rest, says the file is left as it is, and the keys it holds still read.
TEST_F(SettingsTest, JunkAroundASectionIsNamedInOneShortWarning) {
  QByteArray Content = "IsDriveSel=1\r\n";
  for (int I = 0; I < 10; ++I) Content += "noise " + QByteArray::number(I) + "\r\n";
  Content += "[Data]\r\nYear1=1999\r\n";
  WriteFileBytes(iniPath(), Content);
  TSettings S;
  ASSERT_TRUE(S.ReadSettings(iniPath()));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].second, QStringLiteral("Settings file %1:\n"
                                            "- line 1 \"IsDriveSel=1\" stands before any [section]; it is ignored.\n"
                                            "- line 2 \"noise 0\" is neither a [section] nor a key=value line; it is "
                                            "ignored.\n"
                                            "- line 3 \"noise 1\" is neither a [section] nor a key=value line; it is "
                                            "ignored.\n"
                                            "- line 4 \"noise 2\" is neither a [section] nor a key=value line; it is "
                                            "ignored.\n"
                                            "- line 5 \"noise 3\" is neither a [section] nor a key=value line; it is "
                                            "ignored.\n"
                                            "- and 6 more lines like these.\n"
                                            "The file is left as it is.")
                                 .arg(iniPath()));
  // The key stands before the first section, so its 1 is not applied to [System] and the default
  // stays.
  EXPECT_FALSE(S.IsDriveSel);
  EXPECT_EQ(S.Year1, 1999);
  EXPECT_TRUE(S.LeaveFile);
  EXPECT_EQ(FileBytes(iniPath()), Content);
}

// A byte-order mark that is not the file's first bytes is a character of its
// line, before a save and after it: the file means one thing.
TEST_F(SettingsTest, AByteOrderMarkInsideTheFileMeansTheSameBeforeAndAfterASave) {
  // Neither marked header begins with a bracket, so neither opens a section. IsDriveSel and
  // LitCatalog therefore stand before any section and are ignored, and ReferatOut falls into
  // [Save], where nobody looks for it. Only [Data] and [Save] count as sections.
  const QByteArray Content = QByteArray(49, '\0') + Mark + "[System]\r\nIsDriveSel=1\r\nLitCatalog=2\r\n[Data]\r\n"
                             "Year1=2001\r\n" + "[Save]\r\n" + Mark + "[Report]\r\nReferatOut=1\r\n";
  WriteFileBytes(iniPath(), Content);
  TSettings First;
  ASSERT_TRUE(First.ReadSettings(iniPath()));
  EXPECT_FALSE(First.IsDriveSel) << "no [System] section begins the file";
  EXPECT_EQ(First.LitCatalogInt, 0);
  EXPECT_EQ(First.Year1, 2001);
  EXPECT_FALSE(First.ReferatOut) << "nor a [Report] one in the [Save] section";
  First.WriteSettings(iniPath());
  TSettings Second;
  ASSERT_TRUE(Second.ReadSettings(iniPath()));
  // If the save dropped or moved the inner marks, the hidden headers would come to life and the
  // second read would give LitCatalogInt 2 instead of 0.
  expectSameSettings(Second, First);
}

// Only yyyy-mm-dd naming a real day is accepted: 2024-02-30 has the right shape but is refused,
// since February 2024 has 29 days. The text of the message is chosen by the caller through the
// second argument.
TEST_F(SettingsTest, SetSaveDateShowsTheCallersMessageForABadDate) {
  struct Case {
    const char* Name;
    const char* Text;
    bool Valid;
  } Cases[] = {
      {"the stored form", "2024-05-19", true},
      {"slashes", "2024/05/19", false},
      {"day first", "19.05.2024", false},
      {"not a day", "2024-02-30", false},
      {"words", "yesterday", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Shown.clear();
    TSettings S;
    S.SaveDateStr = QString::fromUtf8(C.Text);
    S.SetSaveDate(CurrDate, ConfigDateFormatMessage);
    if (C.Valid) {
      EXPECT_TRUE(Shown.empty());
      EXPECT_EQ(S.SaveDate, EncodeDate(2024, 5, 19));
      EXPECT_EQ(S.SaveDateStr, QString::fromUtf8(C.Text));
      continue;
    }
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].first, TMessageKind::Information);
    EXPECT_EQ(Shown[0].second, QStringLiteral("Establish date format 'yyyy-mm-dd' in settings file bibliona.ini"));
    // A refused date is replaced in both forms, the value and the text. A later save therefore
    // writes a readable date and the message does not come back at the next start.
    EXPECT_EQ(S.SaveDate, CurrDate);
    EXPECT_EQ(S.SaveDateStr, QStringLiteral("2024-06-03"));
  }
}

// Changes one key in an existing file without a TSettings object, and also copes with a file that
// has no [System] section yet.
TEST_F(SettingsTest, WriteFirstPartChangesThatKeyOnly) {
  WriteFileBytes(iniPath(), FullFile);
  WriteFirstPart(iniPath(), QStringLiteral("35,150,420,560,874,0"));
  TSettings S;
  ASSERT_TRUE(S.ReadSettings(iniPath()));
  EXPECT_EQ(S.FirstPart, QStringLiteral("35,150,420,560,874,0"));
  EXPECT_EQ(S.ArcCatalog, QStringLiteral("d:\\архив\\копии\\"));
  EXPECT_EQ(S.SaveInterval, 14);
  // FirstPart is the fifth key of [System] in the sample, so index 4 means that it was replaced
  // where it stood.
  EXPECT_EQ(sectionKeys(iniPath(), "System").indexOf("FirstPart"), 4);

  WriteFileBytes(iniPath(), "[Data]\r\nYear1=2000\r\n");
  WriteFirstPart(iniPath(), QStringLiteral("1,2,3,4,5,6"));
  EXPECT_EQ(TIniFile(iniPath()).ReadString("System", "FirstPart", ""), QStringLiteral("1,2,3,4,5,6"));
  EXPECT_EQ(TIniFile(iniPath()).ReadString("Data", "Year1", ""), QStringLiteral("2000"));
}

// A run started without a settings file: its close writes every setting in
// force, so the next start reads them back as they were, without a word,
// and opens the same catalog.  With a file the close writes the position
// alone.
TEST_F(SettingsTest, TheCloseWithoutAFileWritesEverySettingInForce) {
  TSettings Defaults;
  TSettings Changed;  // what the run changed in the fields without saving
  Changed.FirstPart = QStringLiteral("35,150,420,560,874,0");
  Changed.prFontSize = 12;
  Changed.prFontName = QStringLiteral("Шрифт");
  Changed.ArcCatalog = folder() + QStringLiteral("arc/");
  Changed.SaveDateStr = QStringLiteral("2024-05-19");
  for (const TSettings* InForce : {&Defaults, &Changed}) {
    SCOPED_TRACE(InForce->FirstPart.toStdString());
    // The first round leaves a file behind. Without removing it, the second round would take the
    // other path of WriteClosingPosition and write the position alone.
    QFile::remove(iniPath());
    WriteClosingPosition(iniPath(), *InForce);
    TSettings Next;
    ASSERT_TRUE(Next.ReadSettings(iniPath()));
    Next.SetSaveDate(CurrDate, MainDateFormatMessage);
    // The streamed text is evaluated only when the check fails, that is, when Shown has a first
    // element to print.
    EXPECT_TRUE(Shown.empty()) << Shown.front().second.toStdString();
    expectSameSettings(Next, *InForce);
  }

  WriteFileBytes(iniPath(), FullFile);
  TSettings Before;
  ASSERT_TRUE(Before.ReadSettings(iniPath()));
  WriteClosingPosition(iniPath(), Changed);
  TSettings After;
  ASSERT_TRUE(After.ReadSettings(iniPath()));
  // Changed also differs in font, folder and date, but only its position may reach the file.
  // Patching that one field into the earlier reading gives exactly what the later reading must
  // hold.
  Before.FirstPart = Changed.FirstPart;
  expectSameSettings(After, Before);
}

// A relative folder lies in the settings file's folder, the program's, and
// a folder inside it is written relative: a copied or moved program keeps
// its reports and backups beside itself.
TEST_F(SettingsTest, FoldersInTheProgramFolderAreRelativeToIt) {
  struct Case {
    const char* Name;
    String Stored;
    String InForce;
    String Written;  // by the settings dialog's save
  };
  // cleanPath resolves the two dots and drops the final slash, so the slash is added back to match
  // the form in which folders are kept.
  const String Parent = QDir::cleanPath(folder() + QStringLiteral("..")) + u'/';
  // Inside the program folder the stored form survives a save. A folder above it is read as
  // relative but written back absolute, and a drive path is never joined to the folder, although
  // Qt on Linux would call it relative. An empty value stays empty and does not turn into the
  // program folder.
  const Case Cases[] = {
      {"beside the program", "report/", folder() + "report/", "report/"},
      {"deeper", "a/b/", folder() + "a/b/", "a/b/"},
      {"the program folder itself", "./", folder(), "./"},
      {"above it", "../up/", Parent + "up/", Parent + "up/"},
      {"elsewhere", "/srv/reports/", "/srv/reports/", "/srv/reports/"},
      {"on a drive", "d:\\отчёты\\", "d:\\отчёты\\", "d:\\отчёты\\"},
      {"none", "", "", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFileBytes(iniPath(), ("[Save]\r\nArcCatalog=" + C.Stored + "\r\n[Report]\r\nReportCatalog=" + C.Stored +
                               "\r\n")
                                  .toUtf8());
    TSettings S;
    ASSERT_TRUE(S.ReadSettings(iniPath()));
    EXPECT_EQ(S.ArcCatalog, C.InForce);
    EXPECT_EQ(S.ReportCatalog, C.InForce);
    S.WriteSettings(iniPath());
    // The question mark is the default for a missing key, so a key lost in the save can be told
    // from a folder that is stored empty.
    EXPECT_EQ(TMemIniFile(iniPath()).ReadString("Save", "ArcCatalog", "?"), C.Written);
    EXPECT_EQ(TMemIniFile(iniPath()).ReadString("Report", "ReportCatalog", "?"), C.Written);
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(SettingsTest, WriteLastSaveChangesTwoLinesAndNothingElse) {
  WriteFileBytes(iniPath(), FullFile);
  WriteLastSave(iniPath(), QStringLiteral("2024-06-03"), 300);
  // The expected file is the sample with two replacements, compared byte by byte. Key order, line
  // ends, the mark and the Cyrillic folders are thus all covered at once.
  QByteArray Expected = FullFile;
  Expected.replace("LastSaveDate=2024-05-19", "LastSaveDate=2024-06-03");
  Expected.replace("Interval=14", "Interval=300");
  EXPECT_EQ(FileBytes(iniPath()), Expected);

  TSettings S;
  ASSERT_TRUE(S.ReadSettings(iniPath()));
  EXPECT_EQ(S.SaveInterval, 300);
  EXPECT_EQ(S.SaveDateStr, QStringLiteral("2024-06-03"));
}

// Colours are stored as #RRGGBB text. When a value cannot be used, the reader leaves that field as
// the caller filled it, so the object passed in has to hold the viewer's own look beforehand.
TEST_F(SettingsTest, AbstractFontRoundTripsAndKeepsTheViewersLookOnBadValues) {
  TAbstractFont Defaults;
  Defaults.AbstractFontSize = 11;
  Defaults.AbstractFontName = QStringLiteral("Arial");
  Defaults.AbstractFontColor = HexTextToColor(QStringLiteral("#000000"));
  Defaults.AbstractColor = HexTextToColor(QStringLiteral("#FFFFFF"));
  WriteAbstractFont(iniPath(), Defaults);
  TMemIniFile Ini(iniPath());
  EXPECT_EQ(Ini.ReadString("Font", "AbstractFontSize", ""), QStringLiteral("11"));
  EXPECT_EQ(Ini.ReadString("Font", "AbstractFontName", ""), QStringLiteral("Arial"));
  EXPECT_EQ(Ini.ReadString("Font", "AbstractFontColor", ""), QStringLiteral("#000000"));
  EXPECT_EQ(Ini.ReadString("Font", "AbstractColor", ""), QStringLiteral("#FFFFFF"));

  WriteFileBytes(iniPath(), "[Font]\r\nAbstractFontSize=0\r\nAbstractFontName=Georgia\r\nAbstractFontColor=#12\r\n"
                     "AbstractColor=#F0E0D0\r\n");
  // Starts as a copy of the look above: size 11 and the black text must outlast the unusable 0 and
  // #12, while the font name and background are taken from the file.
  TAbstractFont Font = Defaults;
  ASSERT_TRUE(ReadAbstractFont(iniPath(), Font));
  EXPECT_EQ(Font.AbstractFontSize, 11);
  EXPECT_EQ(Font.AbstractFontName, QStringLiteral("Georgia"));
  EXPECT_EQ(Font.AbstractFontColor, clBlack);
  // TColor keeps blue in the high byte and red in the low one, so #F0E0D0 (red F0, green E0, blue
  // D0) becomes 0xD0E0F0.
  EXPECT_EQ(Font.AbstractColor, TColor(0xD0E0F0));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].second,
            QStringLiteral("Settings file %1:\n"
                           "- [Font] AbstractFontSize \"0\" is not a whole number from 1 to 255; the viewer's own is "
                           "used.\n"
                           "- [Font] AbstractFontColor \"#12\" is not a colour \"#RRGGBB\"; the viewer's own is used.\n"
                           "The file is left as it is.")
                .arg(iniPath()));
}

// The start-up has named a missing file and the lines it could not read;
// the viewer, made at start-up too, says nothing of them again.
TEST_F(SettingsTest, AbstractFontWithoutAFileOrWithBadLinesKeepsTheViewersLookSilently) {
  TAbstractFont Font;
  Font.AbstractFontSize = 10;
  EXPECT_FALSE(ReadAbstractFont(iniPath(), Font));
  EXPECT_EQ(Font.AbstractFontSize, 10);
  // Holds one line before any section and one that is not UTF-8. ReadSettings would warn of such
  // lines; the viewer's reader takes the size 12 between them and stays silent.
  WriteFileBytes(iniPath(), "junk\r\n[Font]\r\nAbstractFontSize=12\r\n\xff\xfe\r\n");
  EXPECT_TRUE(ReadAbstractFont(iniPath(), Font));
  EXPECT_EQ(Font.AbstractFontSize, 12);
  EXPECT_TRUE(Shown.empty()) << Shown.front().second.toStdString();
}

// With no file present the lower-case name is returned, ready for creating one. A file that
// differs only in letter case is found under its actual name, and when both exist on Linux, where
// they are two files, the exact lower-case name wins.
TEST_F(SettingsTest, SettingsFileFindsTheFileInAnyLetterCase) {
  EXPECT_EQ(SettingsFile(folder()), folder() + QStringLiteral("bibliona.ini"));
  WriteFileBytes(folder() + QStringLiteral("Bibliona.INI"), "[System]\r\n");
  EXPECT_EQ(SettingsFile(folder()), folder() + QStringLiteral("Bibliona.INI"));
  WriteFileBytes(folder() + QStringLiteral("bibliona.ini"), "[System]\r\n");
  EXPECT_EQ(SettingsFile(folder()), folder() + QStringLiteral("bibliona.ini"));
}

}  // namespace
