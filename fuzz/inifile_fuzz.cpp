// An INI file read whole and one key at a time, every key in every reading.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"

namespace {

// Lists sections and keys through Ini alone, then asks both readers for those same names, so a
// name only Single would find is not tried. Results are dropped: the reads themselves are the
// test.
void readEveryKey(const TCustomIniFile& Ini, const TCustomIniFile& Single) {
  TStringList Sections, Keys;
  Ini.ReadSections(&Sections);
  for (Integer S = 0; S < Sections.Count(); ++S) {
    const String Section = Sections.Strings(S);
    Ini.ReadSection(Section, &Keys);
    for (Integer K = 0; K < Keys.Count(); ++K) {
      const String Key = Keys.Strings(K);
      Ini.ReadString(Section, Key, String());
      Ini.ReadInteger(Section, Key, 0);
      Ini.ReadBool(Section, Key, false);
      Ini.ReadFloat(Section, Key, 0);
      Ini.ReadDateTime(Section, Key, 0);
      Single.ReadString(Section, Key, String());
      Single.ReadInteger(Section, Key, 0);
    }
    // Overwrites Keys, so this must follow the loop over its names.
    Ini.ReadSectionValues(Section, &Keys);
    Single.ReadSectionValues(Section, &Keys);
  }
}

}  // namespace

// Opens one file both ways and walks it; an Exception ends the walk at that key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const String FileName = FuzzFile(Data, Size, "fuzz.ini");
  try {
    TMemIniFile Ini(FileName);
    TIniFile Single(FileName);
    readEveryKey(Ini, Single);
  } catch (const Exception&) {
  }
  return 0;
}
