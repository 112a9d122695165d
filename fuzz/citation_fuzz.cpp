// A citation pasted or typed into the reference editor, and its abstract.
//
// The oracles: FindNumbers gives every run of the digits 0-9, each whole and
// in order, as a plain walk over the text finds them; the year is one from
// 1800 to next year (the current year when the text gives none), and the
// stored citation, without its DOI, parses to the same year.
#include "app/citationparser.h"
#include "fuzz/fuzzsupport.h"

namespace {

constexpr Integer CurrentYear = 2024;
constexpr Integer EarliestYear = 1800;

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
    const String Resolver = QStringLiteral("https://doi.org/");
    const TParsedCitation Parsed = ParseCitationText(Text, Resolver, CurrentYear);
    if (Parsed.Year < EarliestYear || Parsed.Year > CurrentYear + 1)
      FuzzMismatch("year within 1800 to next year", QString::number(CurrentYear), QString::number(Parsed.Year));
    if (!Parsed.Source.trimmed().isEmpty()) {
      const Integer Stored = ParseCitationText(Parsed.Source.trimmed(), Resolver, CurrentYear).Year;
      if (Stored != Parsed.Year)
        FuzzMismatch("year of the stored citation", QString::number(Parsed.Year), QString::number(Stored));
    }
    CitationType(Text);
    StudyType(Text);
  } catch (const Exception&) {
  }
  String Found;
  for (const String& Run : FindNumbers(Text)) Found += Run + u' ';
  if (Found != digitRuns(Text)) FuzzMismatch("digit runs", digitRuns(Text), Found);
  return 0;
}
