// The program's settings file as an editor may have left it: read at start,
// the start position parsed, the backup date checked, and the document
// viewer's font read.
#include "app/fcommon.h"
#include "app/settings.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  static const TMessageBoxHandler Silent = SetMessageHandler([](TMessageKind, const String&) {});
  const String FileName = FuzzFile(Data, Size, "bibliona.ini");
  try {
    TSettings Settings;
    Settings.ReadSettings(FileName);
    TLevelKeys Keys;
    ParseFirstPart(Settings.FirstPart, Keys);
    Settings.SetSaveDate(45000, QString(MainDateFormatMessage));
    TAbstractFont Font;
    ReadAbstractFont(FileName, Font);
  } catch (const Exception&) {
  }
  return 0;
}
