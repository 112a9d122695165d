// The program's settings file read, written back by the settings dialog's
// "Save" and read again.
//
// The oracle: the second reading gives every setting the first gave.
#include "app/fcommon.h"
#include "app/settings.h"
#include "fuzz/fuzzsupport.h"

#include <QStringList>

namespace {

// Joins the settings into one line that serves both as the value compared and as the text shown on
// a mismatch. A setting left out here is not checked.
String describe(const TSettings& S) {
  const QStringList Values = {
      QString::number(S.IsDriveSel), QString::number(S.IsLastCatalog), QString::number(S.LitCatalogInt),
      S.Paste, S.FirstPart, S.DataBase, S.Server, S.FileInServer, QString::number(S.prFontSize), S.prFontName,
      QString::number(S.Year1), QString::number(S.Year2), QString::number(S.InternalZip), S.ArcCatalog, S.Arc1,
      QString::number(S.SaveInterval), S.SaveDateStr, S.ReportCatalog, QString::number(S.ReferatOut),
      QString::number(S.ReportEdit)};
  return Values.join(u'|');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  // Messages are swallowed, so none can stop the run; being static, the handler is set only once.
  static const TMessageBoxHandler Silent = SetMessageHandler([](TMessageKind, const String&) {});
  const String FileName = FuzzFile(Data, Size, "bibliona.ini");
  TSettings First;
  try {
    First.ReadSettings(FileName);
    // Overwrites the input file, so the second reading sees only what was written here.
    First.WriteSettings(FileName);
  } catch (const Exception&) {
    return 0;
  }
  TSettings Second;
  try {
    Second.ReadSettings(FileName);
  } catch (const Exception& E) {
    // An exception is a mismatch here, though not above: the file is now the program's own output.
    FuzzMismatch("the saved settings read back", describe(First), QStringLiteral("raised: ") + E.Message);
  }
  if (describe(Second) != describe(First)) FuzzMismatch("the saved settings read back", describe(First), describe(Second));
  return 0;
}
