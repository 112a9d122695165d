#include "app/settings.h"

#include "app/fcommon.h"
#include "platform/os/drivemap.h"
#include "platform/os/filesys.h"
#include "platform/os/program.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <unistd.h>
#include <vector>

namespace {

// sections
constexpr QLatin1StringView SystemSection{"System"};
constexpr QLatin1StringView FontSection{"Font"};
constexpr QLatin1StringView DataSection{"Data"};
constexpr QLatin1StringView SaveSection{"Save"};
constexpr QLatin1StringView ReportSection{"Report"};

constexpr QLatin1StringView DateFormat{"yyyy-mm-dd"};
// A font size is stored in a byte; 0 is no size at all.
constexpr Integer MinFontSize = 1;
constexpr Integer MaxFontSize = 255;

// Defaults of keys missing from an existing file (the built-in ones, in
// TSettings, are for a missing file).
constexpr Integer KeyMissingPrFontSize = 8;
constexpr Integer KeyMissingYear1 = 2015;
constexpr Integer KeyMissingYear2 = 2024;
constexpr Integer KeyMissingInterval = 1;

// The program's folder under the user's data folder.
constexpr QLatin1StringView UserFilesName{"bibliona/"};

String boolText(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

// A folder as the program uses it: a relative one lies in Base, the settings
// file's folder.
String resolvedFolder(const String& Stored, const String& Base) {
  if (Stored.isEmpty() || TPath::IsPathRooted(Stored)) return Stored;
  return IncludeTrailingPathDelimiter(QDir::cleanPath(Base + Stored));
}

// A folder as the file keeps it: one inside Base relative to it, Base itself
// as "./" (an empty value would be no folder at all).
String storedFolder(const String& Folder, const String& Base) {
  if (Base.isEmpty() || !Folder.startsWith(Base)) return Folder;
  const String Rest = Folder.mid(Base.size());
  return Rest.isEmpty() ? QStringLiteral("./") : Rest;
}

TFormatSettings isoDates() {
  TFormatSettings Settings = TFormatSettings::Invariant();
  Settings.DateSeparator = u'-';
  Settings.ShortDateFormat = DateFormat;
  return Settings;
}

// ------------------------------------------------------------ reading

// What a reader could not use, reported as one warning for the file.  A
// file of junk may hold thousands of such lines: the first few are named and
// the rest counted, so the warning fits on the screen.
class TProblems {
public:
  void addLine(const String& Text) {
    if (FLines.size() < MaxNamedLines)
      FLines.push_back(Text);
    else
      ++FMoreLines;
  }
  void add(const String& Text) { FKeys.push_back(Text); }
  bool empty() const { return FLines.empty() && FKeys.empty(); }

  void report(const String& FileName) const {
    if (empty()) return;
    String Text = QStringLiteral("Settings file %1:").arg(FileName);
    // Each item is a sentence of its own, ended before the next line.
    const auto item = [&Text](const String& Problem) { Text += QStringLiteral("\n- ") + Problem + u'.'; };
    for (const String& Problem : FLines) item(Problem);
    if (FMoreLines > 0) item(QStringLiteral("and %1 more lines like these").arg(FMoreLines));
    for (const String& Problem : FKeys) item(Problem);
    Text += QStringLiteral("\nThe file is left as it is.");
    ShowMessageBox(TMessageKind::Warning, Text);
  }

private:
  static constexpr size_t MaxNamedLines = 5;

  std::vector<String> FLines;  // the lines named
  int FMoreLines = 0;          // the lines past them
  std::vector<String> FKeys;
};

// The lines of Data, split at CR LF, CR or LF.
std::vector<QByteArray> splitLines(const QByteArray& Data) {
  std::vector<QByteArray> Lines;
  qsizetype Start = 0;
  const qsizetype Size = Data.size();
  while (Start < Size) {
    qsizetype End = Start;
    while (End < Size && Data[End] != '\r' && Data[End] != '\n') ++End;
    Lines.push_back(Data.mid(Start, End - Start));
    if (End < Size && Data[End] == '\r' && End + 1 < Size && Data[End + 1] == '\n') ++End;
    Start = End + 1;
  }
  return Lines;
}

// One line as UTF-8, or, when it is not UTF-8, in the 8-bit Cyrillic code
// page of the files that 8-bit writers save.  A byte-order mark inside the
// file is a character of its line, as the single-key style reads it: were it
// dropped, "\xEF\xBB\xBF[System]" would be a section here and not there, and
// a line kept verbatim would become one after the next save.
String decodeLine(const QByteArray& Bytes, int LineNo, TProblems& Problems) {
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const String Text = Utf8.decode(Bytes);
  if (!Utf8.hasError()) return Text;
  Problems.addLine(QStringLiteral("line %1 is not UTF-8 text; it is read as Windows-1251").arg(LineNo));
  return AnsiString(Bytes, CP_WINCYRILLIC).ToString();
}

bool isSectionLine(const String& Line) {
  const String S = Trim(Line);
  return S.startsWith(u'[') && S.endsWith(u']');
}

// Whether the INI reader understands Line: blank, a ';' comment, a section
// header or a key line.
bool isIniLine(const String& Line) {
  const String S = Trim(Line);
  return S.isEmpty() || S.startsWith(u';') || isSectionLine(S) || S.contains(u'=');
}

bool isKeyLine(const String& Line) {
  const String S = Trim(Line);
  return !S.startsWith(u';') && !isSectionLine(S) && S.contains(u'=');
}

// A line as a warning names it: control characters as "?", and no longer
// than a line of the box.
String shown(const String& Line) {
  constexpr qsizetype MaxShown = 60;
  String Text = Line.left(MaxShown);
  for (QChar& C : Text)
    if (C.category() == QChar::Other_Control || C.category() == QChar::Other_Format) C = u'?';
  return Line.size() > MaxShown ? Text + QStringLiteral("...") : Text;
}

// Loads FileName (which exists) into Ini, checking every line on the way.
// EFOpenError when it cannot be read, and when it holds text but no section
// (a file of another kind under the settings' name, or junk): no key can be
// read from it, and writing keys into it would bury the file's own content.
void loadWhole(TMemIniFile& Ini, const String& FileName, TProblems& Problems) {
  QByteArray Data;
  {
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    Data.resize(File.Size());
    File.ReadBuffer(Data.data(), Data.size());
  }
  const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
  if (Data.startsWith(Utf8Mark)) Data.remove(0, Utf8Mark.size());
  TStringList Lines;
  int LineNo = 0;
  bool Sections = false;
  bool Blank = true;
  for (const QByteArray& Bytes : splitLines(Data)) {
    const String Line = decodeLine(Bytes, ++LineNo, Problems);
    if (!isIniLine(Line))
      Problems.addLine(QStringLiteral("line %1 \"%2\" is neither a [section] nor a key=value line; it is ignored")
                           .arg(QString::number(LineNo), shown(Line)));
    else if (!Sections && isKeyLine(Line))
      Problems.addLine(QStringLiteral("line %1 \"%2\" stands before any [section]; it is ignored")
                           .arg(QString::number(LineNo), shown(Line)));
    Lines.Add(Line);
    Sections = Sections || isSectionLine(Line);
    Blank = Blank && Trim(Line).isEmpty();
  }
  if (!Sections && !Blank)
    throw EFOpenError(QStringLiteral("The settings file %1 holds no [section] line, so no setting: it is left as it "
                                     "is, and the program runs on its built-in settings.")
                          .arg(FileName));
  Ini.SetStrings(&Lines);
}

// The file as a whole-file object bound to FileName; empty when the file is
// missing.
void openWhole(TMemIniFile& Ini, const String& FileName, TProblems& Problems) {
  Ini.Rename(FileName, /*Reload=*/false);
  if (FileExists(FileName)) loadWhole(Ini, FileName, Problems);
}

// The whole-file writers replace the file through a rename, which would give
// a file the user may not write a new owner and mode: such a file is left
// as it is.
void ensureWritable(const String& FileName) {
  if (FileExists(FileName) && ::access(QFile::encodeName(NativePath(FileName)).constData(), W_OK) != 0)
    throw EFCreateError(QStringLiteral("The settings file %1 is read-only: the settings were not saved.").arg(FileName));
}

// Typed reads that report a value they cannot use and go on with a default.
class TKeyReader {
public:
  TKeyReader(const TMemIniFile& Ini, TProblems& Problems) : FIni(Ini), FProblems(Problems) {}

  bool has(const String& Section, const String& Ident) const { return FIni.ValueExists(Section, Ident); }

  String text(const String& Section, const String& Ident) const { return FIni.ReadString(Section, Ident, String()); }

  bool flag(const String& Section, const String& Ident, bool Default) const {
    Integer Value = 0;
    if (!readNumber(Section, Ident, Value, QStringLiteral("a whole number"), boolText(Default))) return Default;
    return Value != 0;
  }

  Integer number(const String& Section, const String& Ident, Integer Default) const {
    Integer Value = 0;
    return readNumber(Section, Ident, Value, QStringLiteral("a whole number"), IntToStr(Default)) ? Value : Default;
  }

  // A whole number from Lowest to Highest into Value; when the key is
  // missing or unusable Value is left alone, and a present key is reported
  // with Default (a text for the report).
  bool numberIn(const String& Section, const String& Ident, Integer Lowest, Integer Highest, Integer& Value,
                const String& Default) const {
    Integer Read = 0;
    const String What =
        QStringLiteral("a whole number from %1 to %2").arg(QString::number(Lowest), QString::number(Highest));
    if (!readNumber(Section, Ident, Read, What, Default)) return false;
    if (Read < Lowest || Read > Highest) {
      bad(Section, Ident, What, Default);
      return false;
    }
    Value = Read;
    return true;
  }

  bool color(const String& Section, const String& Ident, TColor& Color, const String& Default) const {
    if (!has(Section, Ident)) return false;
    try {
      Color = HexTextToColor(text(Section, Ident));
      return true;
    } catch (const EConvertError&) {
      bad(Section, Ident, QStringLiteral("a colour \"#RRGGBB\""), Default);
      return false;
    }
  }

  void bad(const String& Section, const String& Ident, const String& What, const String& Used) const {
    FProblems.add(QStringLiteral("[%1] %2 \"%3\" is not %4; %5 is used")
                      .arg(Section, Ident, text(Section, Ident), What, Used));
  }

private:
  // Whether the key holds a whole number; a present key that does not is
  // reported.
  bool readNumber(const String& Section, const String& Ident, Integer& Value, const String& What,
                  const String& Default) const {
    if (!has(Section, Ident)) return false;
    if (TryStrToInt(text(Section, Ident), Value)) return true;
    bad(Section, Ident, What, Default);
    return false;
  }

  const TMemIniFile& FIni;
  TProblems& FProblems;
};

}  // namespace

String UserFilesFolder(QLatin1StringView Name) {
  return UserDataFolder() + UserFilesName + Name + u'/';
}

String SettingsFile(const String& Folder) {
  const String Exact = Folder + SettingsFileName;
  if (FileExists(Exact)) return Exact;
  const QStringList Matches = QDir(NativePath(Folder)).entryList(QStringList{SettingsFileName}, QDir::Files);
  return Matches.isEmpty() ? Exact : Folder + Matches.first();
}

bool TSettings::ReadSettings(const String& FileName) {
  *this = TSettings();
  if (!FileExists(FileName)) {
    ShowMessageBox(TMessageKind::Warning, String(NoSettingsFileText).arg(FileName));
    return false;
  }
  TMemIniFile Ini{String()};
  TProblems Problems;
  // Set before the load: a file that cannot be read is left alone too.
  LeaveFile = true;
  openWhole(Ini, FileName, Problems);
  const TKeyReader Keys(Ini, Problems);

  Integer FontSize = KeyMissingPrFontSize;
  Keys.numberIn(FontSection, QStringLiteral("PrintFontSize"), MinFontSize, MaxFontSize, FontSize,
                IntToStr(KeyMissingPrFontSize));
  prFontSize = Byte(FontSize);
  prFontName = Keys.text(FontSection, QStringLiteral("PrintFontName"));
  Year1 = Keys.number(DataSection, QStringLiteral("Year1"), KeyMissingYear1);
  Year2 = Keys.number(DataSection, QStringLiteral("Year2"), KeyMissingYear2);
  IsDriveSel = Keys.flag(SystemSection, QStringLiteral("IsDriveSel"), false);
  IsLastCatalog = Keys.flag(SystemSection, QStringLiteral("IsLastCatalog"), false);
  LitCatalogInt = Keys.number(SystemSection, QStringLiteral("LitCatalog"), 0);
  Paste = Keys.text(SystemSection, QStringLiteral("Paste"));
  FirstPart = Keys.text(SystemSection, QStringLiteral("FirstPart"));
  TLevelKeys StartKeys;
  if (!ParseFirstPart(FirstPart, StartKeys))
    Problems.add(QStringLiteral("[System] FirstPart \"%1\" holds a piece that is not a whole number; "
                                "that level starts at its built-in key")
                     .arg(FirstPart));
  DataBase = Keys.text(SystemSection, QStringLiteral("DataBase"));
  // An empty or missing name would point at the program folder itself,
  // which no catalog opens; only a written empty value is worth a word.
  if (DataBase.isEmpty()) {
    DataBase = TSettings().DataBase;
    if (Keys.has(SystemSection, QStringLiteral("DataBase")))
      Problems.add(
          QStringLiteral("[System] DataBase is empty, which names no catalog file; %1 is used").arg(DataBase));
  }
  Server = Keys.text(SystemSection, QStringLiteral("Server"));
  FileInServer = Keys.text(SystemSection, QStringLiteral("FileInServer"));
  InternalZip = Keys.flag(SaveSection, QStringLiteral("InternalZip"), false);
  const String Folder = ExtractFilePath(FileName);
  ArcCatalog = resolvedFolder(Keys.text(SaveSection, QStringLiteral("ArcCatalog")), Folder);
  Arc1 = Keys.text(SaveSection, QStringLiteral("Arc1"));
  SaveInterval = KeyMissingInterval;
  Keys.numberIn(SaveSection, QStringLiteral("Interval"), MinSaveInterval, MaxSaveInterval, SaveInterval,
                IntToStr(KeyMissingInterval));
  SaveDateStr = Keys.text(SaveSection, QStringLiteral("LastSaveDate"));
  ReportCatalog = resolvedFolder(Keys.text(ReportSection, QStringLiteral("ReportCatalog")), Folder);
  ReferatOut = Keys.flag(ReportSection, QStringLiteral("ReferatOut"), false);
  ReportEdit = Keys.flag(ReportSection, QStringLiteral("ReportEdit"), false);

  // A file the user is told about is theirs to mend: no writer rewrites it
  // behind their back.
  LeaveFile = !Problems.empty();
  Problems.report(FileName);
  return true;
}

void TSettings::WriteSettings(const String& FileName) const {
  ensureWritable(FileName);
  TMemIniFile Ini{String()};
  TProblems Unreported;  // a line that is not UTF-8 is rewritten in UTF-8 here
  openWhole(Ini, FileName, Unreported);
  Ini.WriteBool(SystemSection, QStringLiteral("IsDriveSel"), IsDriveSel);
  Ini.WriteInteger(SystemSection, QStringLiteral("LitCatalog"), LitCatalogInt);
  Ini.WriteBool(SystemSection, QStringLiteral("IsLastCatalog"), IsLastCatalog);
  Ini.WriteString(SystemSection, QStringLiteral("FirstPart"), FirstPart);
  Ini.WriteString(SystemSection, QStringLiteral("DataBase"), DataBase);
  Ini.WriteString(SystemSection, QStringLiteral("Paste"), Paste);
  Ini.WriteString(SystemSection, QStringLiteral("Server"), Server);
  Ini.WriteString(SystemSection, QStringLiteral("FileInServer"), FileInServer);
  Ini.WriteString(FontSection, QStringLiteral("PrintFontSize"), IntToStr(prFontSize));
  Ini.WriteString(FontSection, QStringLiteral("PrintFontName"), prFontName);
  Ini.WriteInteger(DataSection, QStringLiteral("Year1"), Year1);
  Ini.WriteInteger(DataSection, QStringLiteral("Year2"), Year2);
  const String Folder = ExtractFilePath(FileName);
  Ini.WriteString(SaveSection, QStringLiteral("ArcCatalog"), storedFolder(ArcCatalog, Folder));
  Ini.WriteString(SaveSection, QStringLiteral("Arc1"), Arc1);
  Ini.WriteBool(SaveSection, QStringLiteral("InternalZip"), InternalZip);
  Ini.WriteInteger(SaveSection, QStringLiteral("Interval"), SaveInterval);
  Ini.WriteString(SaveSection, QStringLiteral("LastSaveDate"), SaveDateStr);
  Ini.WriteBool(ReportSection, QStringLiteral("ReportEdit"), ReportEdit);
  Ini.WriteBool(ReportSection, QStringLiteral("ReferatOut"), ReferatOut);
  Ini.WriteString(ReportSection, QStringLiteral("ReportCatalog"), storedFolder(ReportCatalog, Folder));
  Ini.UpdateFile();
}

void TSettings::SetSaveDate(TDateTime CurrDate, const String& Message) {
  const TFormatSettings Dates = isoDates();
  SaveDate = 0;
  if (!BackupMade() || TryStrToDate(SaveDateStr, SaveDate, Dates)) return;
  ShowMessageBox(TMessageKind::Information, Message);
  SaveDate = CurrDate;
  SaveDateStr = FormatDateTime(DateFormat, CurrDate, Dates);
}

void WriteFirstPart(const String& FileName, const String& FirstPart) {
  ensureWritable(FileName);
  TMemIniFile Ini{String()};
  TProblems Unreported;
  openWhole(Ini, FileName, Unreported);
  Ini.WriteString(SystemSection, QStringLiteral("FirstPart"), FirstPart);
  Ini.UpdateFile();
}

void WriteClosingPosition(const String& FileName, const TSettings& Settings) {
  if (FileExists(FileName))
    WriteFirstPart(FileName, Settings.FirstPart);
  else
    Settings.WriteSettings(FileName);
}

void WriteLastSave(const String& FileName, const String& SaveDateStr, Integer SaveInterval) {
  TIniFile Ini(FileName);
  Ini.WriteString(SaveSection, QStringLiteral("LastSaveDate"), SaveDateStr);
  Ini.WriteInteger(SaveSection, QStringLiteral("Interval"), SaveInterval);
}

bool ReadAbstractFont(const String& FileName, TAbstractFont& Font) {
  // The start-up has named a missing file, and the lines it could not read.
  if (!FileExists(FileName)) return false;
  TMemIniFile Ini{String()};
  TProblems Named;
  try {
    openWhole(Ini, FileName, Named);
  } catch (const EFOpenError&) {
    // The start-up has named the file already; the viewer keeps its look.
    return false;
  }
  TProblems Problems;
  const TKeyReader Keys(Ini, Problems);
  const String Kept = QStringLiteral("the viewer's own");
  Keys.numberIn(FontSection, QStringLiteral("AbstractFontSize"), MinFontSize, MaxFontSize, Font.AbstractFontSize,
                Kept);
  if (Keys.has(FontSection, QStringLiteral("AbstractFontName"))) Font.AbstractFontName = Keys.text(FontSection, QStringLiteral("AbstractFontName"));
  Keys.color(FontSection, QStringLiteral("AbstractFontColor"), Font.AbstractFontColor, Kept);
  Keys.color(FontSection, QStringLiteral("AbstractColor"), Font.AbstractColor, Kept);
  Problems.report(FileName);
  return true;
}

void WriteAbstractFont(const String& FileName, const TAbstractFont& Font) {
  TIniFile Ini(FileName);
  Ini.WriteString(FontSection, QStringLiteral("AbstractFontSize"), IntToStr(Font.AbstractFontSize));
  Ini.WriteString(FontSection, QStringLiteral("AbstractFontName"), Font.AbstractFontName);
  Ini.WriteString(FontSection, QStringLiteral("AbstractFontColor"), ColorToHexText(Font.AbstractFontColor));
  Ini.WriteString(FontSection, QStringLiteral("AbstractColor"), ColorToHexText(Font.AbstractColor));
}

bool ParseFirstPart(const String& FirstPart, TLevelKeys& Keys) {
  Keys = BuiltInStartKeys;
  String Rest = FirstPart;
  bool AllNumbers = true;
  for (size_t Level = 0; Level < Keys.size(); ++Level) {
    const int Comma = Pos(QStringLiteral(","), Rest);
    if (Comma == 0) continue;  // no "," left: this level and the ones below keep their built-in keys
    Integer Key = 0;
    if (TryStrToInt(Copy(Rest, 1, Comma - 1), Key))
      Keys[Level] = Key;
    else
      AllNumbers = false;
    Delete(Rest, 1, Comma);
  }
  return AllNumbers;
}
