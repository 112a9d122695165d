// A citation pasted or typed into the reference editor, and its abstract.
#include "app/citationparser.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const String Text = FuzzText(Data, Size);
  try {
    ParseCitationText(Text, QStringLiteral("https://doi.org/"), 2024);
    CitationType(Text);
    StudyType(Text);
  } catch (const Exception&) {
  }
  return 0;
}
