// Until the main window is built, the program reports the catalog and the
// start position the main window would show, and ends.
#include "app/mainwindow.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/settings.h"
#include "app/splash.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/os/filesys.h"
#include "platform/os/program.h"
#include "platform/rtl/stringlist.h"

#include <cstdio>

namespace {

// Flushed at once, so the lines keep their place among the message boxes on
// stderr.
void print(const String& Line) {
  std::printf("%s\n", Line.toUtf8().constData());
  std::fflush(stdout);
}

int countReferences() {
  TFDQuery* Query = dmCatalog->FDQuery1;
  Query->SQL()->SetText(QStringLiteral("select count(*) from bibliona"));
  Query->Open();
  const int Count = Query->Fields()->Fields(0)->AsInteger();
  Query->Close();
  return Count;
}

// Positions the levels on the start position as the first show does, and
// says where each level ended up.
void reportStartPosition(const String& FirstPart) {
  TLevelKeys Keys;
  ParseFirstPart(FirstPart, Keys);
  const std::array<bool, 5> Found = dmCatalog->PositionLevels(Keys);
  TFDQuery* const Levels[] = {dmCatalog->fdqPart1, dmCatalog->fdqPart2, dmCatalog->fdqDisease,
                              dmCatalog->fdqDisPropety, dmCatalog->fdqSubPropety};
  const char* const NameFields[] = {"gr_title", "sbgr1_name", "sbgr2_name", "sbgr3_name", "sbgr4_name"};
  print(QStringLiteral("start position %1:").arg(FirstPart));
  for (std::size_t Level = 0; Level < Keys.size(); ++Level) {
    TFDQuery* Query = Levels[Level];
    const String Shown = Query->IsEmpty() ? QStringLiteral("(empty)")
                                          : Query->Fields()->Fields(0)->AsString() + u' ' +
                                                Query->FieldByName(QString::fromUtf8(NameFields[Level]))->AsString();
    print(QStringLiteral("  level %1: key %2 %3, showing %4")
              .arg(Level + 1)
              .arg(Keys[Level])
              .arg(Found[Level] ? QStringLiteral("found") : QStringLiteral("not found"), Shown));
  }
  print(QStringLiteral("  references in the subgroup: %1").arg(dmCatalog->fdqCatalog->RecordCount()));
}

int reportCatalog(const TSettings& Settings) {
  const String DataBaseFullPath = ProgramFolder() + Settings.DataBase;
  print(QStringLiteral("catalog: %1").arg(DataBaseFullPath));
  if (!FileExists(DataBaseFullPath)) {
    // The database layer would only say it cannot open the file.
    ReportMissingCatalog(DataBaseFullPath);
    return 1;
  }
  if (!dmCatalog->OpenCatalog(DataBaseFullPath)) return 1;
  print(QStringLiteral("groups: %1, references: %2").arg(dmCatalog->fdqPart1->RecordCount()).arg(countReferences()));
  reportStartPosition(Settings.FirstPart);
  return 0;
}

}  // namespace

void ReportMissingCatalog(const String& FullPath) {
  print(QStringLiteral("The catalog file %1 does not exist. Build the sample catalog with "
                       "\"tools/build catalog\", or name another catalog in the settings file %2.")
            .arg(FullPath, SettingsFile(ProgramFolder())));
}

int RunMainWindow() {
  TSettings Settings;
  try {
    Settings.ReadSettings(SettingsFile(ProgramFolder()));
  } catch (const Exception& E) {
    ShowMessageBox(TMessageKind::Error, E.Message);
  }
  print(QStringLiteral("bibliona %1").arg(QStringLiteral(BIBLIONA_VERSION)));
  int ExitCode = 1;
  dmCatalog = new TdmCatalog(nullptr);
  try {
    ExitCode = reportCatalog(Settings);
  } catch (const Exception& E) {
    ShowMessageBox(TMessageKind::Error, E.Message);
  }
  // The report done stands for the main window's first show, which frees it.
  if (fmFirst) fmFirst->Free();
  fmFirst = nullptr;
  dmCatalog->Free();
  dmCatalog = nullptr;
  return ExitCode;
}
