// The settings file "bibliona.ini" in the program's folder.
//
// The main window reads the file once at creation into a TSettings it owns;
// every window then reads the settings from that object, never from the file.
// Four writers change the file: the settings dialog (WriteSettings), the main
// window's close (WriteFirstPart), the document viewer (WriteAbstractFont)
// and the backup window (WriteLastSave).
//
// Format: "[Section]" lines, then "Key=Value" lines; booleans "1"/"0" (read
// as true for any non-zero whole number), decimal integers, dates
// "yyyy-mm-dd", colours "#RRGGBB".  The whole-file writers keep the order of
// sections and keys, every key they do not know (the document viewer's among
// them) and every line they cannot read; the single-key writers change one
// line each and leave every other byte alone.
//
// Encoding: every reader and writer speaks UTF-8, so a value written by one
// style reads back unchanged through the other.  A file saved by an 8-bit
// editor or writer may hold lines in the Cyrillic code page; such a line is
// read as Windows-1251 (and reported), and a whole-file save rewrites it in
// UTF-8, so no text is lost on the way.
//
// A value that cannot be read, or a line that is neither a section nor a key,
// is reported in one warning naming the file, the key and the value used
// instead; the readers never stop on it.  The warning says the file is left
// as it is, and so it is: the main window's close does not write into it
// (TSettings::LeaveFile); only an explicit save does.
//
// Folders (ArcCatalog, ReportCatalog) may be written relative to the file's
// own folder, the program folder ("report/"): the reader resolves them
// there, and the whole-file writer writes a folder inside the program
// folder that way, so a copied or moved program takes its folders along
// instead of writing into the old place.
#pragma once

#include "platform/rtl/system.h"
#include "platform/ui/graphics/graphics.h"

#include <array>

// The file's name in the program folder.  Some writers spell it
// "Bibliona.ini"; both spellings name the same file (SettingsFile).
inline constexpr QLatin1StringView SettingsFileName{"bibliona.ini"};

// The settings file in Folder (which ends in a path delimiter): an existing
// file whose name matches "bibliona.ini" in any letter case, else Folder +
// "bibliona.ini".
String SettingsFile(const String& Folder);

// The folder Name of the program's own files in the user's data folder
// (UserDataFolder), with a trailing "/": where the backups and reports of a
// run without a settings file go.
String UserFilesFolder(QLatin1StringView Name);

// The settings the main window keeps in its public fields, with their names.
// A default-constructed object holds the built-in defaults, the ones used when
// the file is missing.
class TSettings {
public:
  // [System]
  bool IsDriveSel = false;       // open documents on the drive LitCatalogInt
  bool IsLastCatalog = true;     // start where the last run ended
  Integer LitCatalogInt = 0;     // document drive: 0 "c:\" .. 8 "l:\" (no j)
  String Paste;                  // text the reference editor's insert box starts with
  String FirstPart = QStringLiteral("1,108,357,523,627,42092");  // start position
  String DataBase = QStringLiteral("bibliona.sqlite");           // catalog file in the program folder
  String Server = QStringLiteral("https://bibliona.example/program");  // update site
  String FileInServer = QStringLiteral("bibliona.7z");
  // [Font] (the Word report)
  Byte prFontSize = 8;
  String prFontName = QStringLiteral("Veranda");
  // [Data] (the search window's year range)
  Integer Year1 = 2010;
  Integer Year2 = 2024;
  // [Save] (the backup)
  bool InternalZip = true;
  String ArcCatalog = UserFilesFolder(QLatin1StringView("arc"));
  String Arc1;                   // no external archiver: the internal zip is chosen
  Integer SaveInterval = 255;    // days, MinSaveInterval to MaxSaveInterval
  // [Save] LastSaveDate as written; empty (or missing) while no backup has
  // been made, which makes one due at every close.
  String SaveDateStr;
  TDateTime SaveDate = 0;        // SaveDateStr as a date, set by SetSaveDate
  // [Report]
  String ReportCatalog = UserFilesFolder(QLatin1StringView("report"));
  bool ReferatOut = false;       // reports include the abstracts
  bool ReportEdit = false;       // show the report while and after it is made

  // Not in the file: the folder of the open catalog, with a trailing
  // delimiter, where a relative document path starts (DocumentPath); the
  // main window sets it when it opens the catalog.
  String CatalogFolder;
  // Not in the file: the file could not be read whole, and the user was told
  // it is left as it is; the main window's close then does not write it.
  bool LeaveFile = false;

  // Whether a backup has been recorded (SaveDateStr holds its date).
  bool BackupMade() const { return !SaveDateStr.isEmpty(); }

  // Reads every key of FileName.  A missing file shows NoSettingsFileText,
  // leaves the built-in defaults and answers false.  Missing keys take their
  // own defaults; what cannot be read (a number out of its range too, such as
  // an interval past MaxSaveInterval) is reported in one warning and sets
  // LeaveFile.  EFOpenError when the file exists but cannot be read (the
  // built-in defaults stay, LeaveFile set).
  bool ReadSettings(const String& FileName);
  // Writes every setting into FileName, keeping the rest of the file (the
  // settings dialog's "Save").  EFOpenError or EFCreateError when the file
  // cannot be read or written; a file this user may not write is left as it
  // is.
  void WriteSettings(const String& FileName) const;
  // SaveDate := SaveDateStr read as "yyyy-mm-dd" (0 while no backup is
  // made).  When that fails, shows Message and takes CurrDate for both (MainDateFormatMessage at start-up,
  // ConfigDateFormatMessage in the settings dialog).
  void SetSaveDate(TDateTime CurrDate, const String& Message);
};

// The days a backup interval may hold: 0 offers a backup at every close.
inline constexpr Integer MinSaveInterval = 0;
inline constexpr Integer MaxSaveInterval = 365;

inline constexpr QLatin1StringView NoSettingsFileText{
    "No configuration file: %1\nThe program runs on its built-in settings."};
inline constexpr QLatin1StringView MainDateFormatMessage{
    "Establish the date format 'yyyy-mm-dd' in settings file bibliona.ini"};
inline constexpr QLatin1StringView ConfigDateFormatMessage{
    "Establish date format 'yyyy-mm-dd' in settings file bibliona.ini"};

// [System] FirstPart := FirstPart, keeping the rest of the file; raises as
// WriteSettings does.
void WriteFirstPart(const String& FileName, const String& FirstPart);
// The main window's close: the start position, by WriteFirstPart when the
// file exists; without one every setting in force is written
// (WriteSettings), since a file holding the position alone would start the
// next run without its catalog.
void WriteClosingPosition(const String& FileName, const TSettings& Settings);
// [Save] LastSaveDate and Interval, one key at a time (the backup window).
void WriteLastSave(const String& FileName, const String& SaveDateStr, Integer SaveInterval);

// The document viewer's look of the abstract, [Font] Abstract*.
struct TAbstractFont {
  Integer AbstractFontSize = 0;
  String AbstractFontName;
  TColor AbstractFontColor = clBlack;
  TColor AbstractColor = clWhite;
};

// Reads the four keys into Font; a missing or malformed key leaves its field
// as it was, and a malformed one is reported.  A missing file, one that
// cannot be read or holds no section, answers false without a word, and
// lines it cannot read go unsaid: the start-up has named them.
bool ReadAbstractFont(const String& FileName, TAbstractFont& Font);
// Writes the four keys, one at a time.
void WriteAbstractFont(const String& FileName, const TAbstractFont& Font);

// Start position: the keys of the group and of levels 2 to 5.
using TLevelKeys = std::array<Integer, 5>;
inline constexpr TLevelKeys BuiltInStartKeys = {1, 108, 357, 523, 627};

// Splits FirstPart ("group,level2,level3,level4,level5,reference"): without
// any "," the group is 1; each later level takes the number before the next
// ",", or its built-in key when no "," is left, so the sixth number is never
// used and "5,10,20,30,40" gives 5, 10, 20, 30, 627.  A piece that is not a
// whole number takes its built-in key and makes the answer false.
bool ParseFirstPart(const String& FirstPart, TLevelKeys& Keys);
