// A citation pasted or typed into the reference editor, and its abstract.
//
// The oracle: FindNumbers gives every run of the digits 0-9, each whole and
// in order, as a plain walk over the text finds them.
#include "app/citationparser.h"
#include "fuzz/fuzzsupport.h"

namespace {

// Each run of the digits 0-9 followed by one blank.
String digitRuns(const String& Text) {
  String Runs;
  bool InRun = false;
  for (const QChar C : Text) {
    const bool Digit = C >= u'0' && C <= u'9';
    if (Digit) Runs += C;
    if (InRun && !Digit) Runs += u' ';
    InRun = Digit;
  }
  if (InRun) Runs += u' ';
  return Runs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const String Text = FuzzText(Data, Size);
  try {
    ParseCitationText(Text, QStringLiteral("https://doi.org/"), 2024);
    CitationType(Text);
    StudyType(Text);
  } catch (const Exception&) {
  }
  String Found;
  for (const String& Run : FindNumbers(Text)) Found += Run + u' ';
  if (Found != digitRuns(Text)) FuzzMismatch("digit runs", digitRuns(Text), Found);
  return 0;
}
