// An INI file read whole, written back whole, and written again key by key
// into a new file that the other access style reads.
//
// The oracle: both written files give every section, key and value the
// first reading gave (the first of a repeated section or key, as readers
// see them); a key the line format cannot hold is refused, not written.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <QStringList>

#include <algorithm>

namespace {

// Whether Names holds Name as the file compares names (AnsiSameText, which
// may hold two spellings for one name).
bool holds(const QStringList& Names, const String& Name) {
  return std::any_of(Names.begin(), Names.end(), [&](const String& N) { return AnsiSameText(N, Name); });
}

// Every section, key and value as a reader sees them, one "[section]
// key=value" line each, a name met again under another spelling once.
QStringList entries(const TCustomIniFile& Ini) {
  QStringList Lines;
  TStringList Sections, Keys;
  Ini.ReadSections(&Sections);
  QStringList SeenSections;
  for (Integer S = 0; S < Sections.Count(); ++S) {
    const String Section = Sections.Strings(S);
    if (holds(SeenSections, Section)) continue;
    SeenSections << Section;
    Ini.ReadSection(Section, &Keys);
    QStringList SeenKeys;
    for (Integer K = 0; K < Keys.Count(); ++K) {
      const String Key = Keys.Strings(K);
      if (holds(SeenKeys, Key)) continue;
      SeenKeys << Key;
      Lines << u'[' + Section + QStringLiteral("] ") + Key + u'=' + Ini.ReadString(Section, Key, String());
    }
  }
  return Lines;
}

void compare(const char* What, const QStringList& Expected, const QStringList& Got) {
  if (Got != Expected) FuzzMismatch(What, Expected.join(u'\n'), Got.join(u'\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const String FileName = FuzzFile(Data, Size, "read.ini");
  const String Whole = FuzzFile(nullptr, 0, "whole.ini");
  const String KeyByKey = FuzzFile(nullptr, 0, "keys.ini");
  QStringList Read;
  try {
    TMemIniFile Ini(FileName);
    Read = entries(Ini);
    Ini.Rename(Whole, /*Reload=*/false);
    Ini.UpdateFile();
  } catch (const Exception&) {
    return 0;
  }
  compare("written whole", Read, entries(TMemIniFile(Whole)));

  QStringList Written;
  QStringList Refused;  // the "[section] key=" of each
  {
    TMemIniFile Source(FileName);
    TMemIniFile Keys(KeyByKey);
    TStringList Sections, Names;
    Source.ReadSections(&Sections);
    for (Integer S = 0; S < Sections.Count(); ++S) {
      Source.ReadSection(Sections.Strings(S), &Names);
      for (Integer K = 0; K < Names.Count(); ++K) {
        const String Section = Sections.Strings(S), Key = Names.Strings(K);
        try {
          Keys.WriteString(Section, Key, Source.ReadString(Section, Key, String()));
        } catch (const EIniFileException&) {
          Refused << u'[' + Section + QStringLiteral("] ") + Key + u'=';
        }
      }
    }
    Keys.UpdateFile();
    Written = entries(Keys);
  }
  QStringList Writable;
  for (const String& Line : Read)
    if (std::none_of(Refused.begin(), Refused.end(), [&](const String& R) { return Line.startsWith(R); }))
      Writable << Line;
  compare("written key by key", Writable, Written);
  compare("written key by key, read in memory", Written, entries(TMemIniFile(KeyByKey)));
  compare("written key by key, read from the file", Written, entries(TIniFile(KeyByKey)));
  return 0;
}
