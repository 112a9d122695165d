// The main window's start on the 100,000-reference catalog, for the
// benchmarks of the main window and of the windows it opens.
#pragma once

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "bench/support/referencecatalog.h"
#include "platform/os/program.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/application.h"

#include <QFile>

namespace refcatalog {

// The settings that name the catalog beside the program and start at the
// first subgroup, with no backup due.
inline constexpr const char* ProgramSettings =
    "[System]\nIsLastCatalog=0\nFirstPart=1,1,1,1,1,1\nDataBase=bibliona.sqlite\n"
    "[Save]\nLastSaveDate=2026-01-01\nInterval=365\n";

// The catalog's folder as the program folder: a program file and a settings
// file that names the catalog and starts at the first subgroup.
struct TProgramFolder {
  explicit TProgramFolder(int References = ReferenceCount)
      : Folder(ExtractFilePath(catalogFile(References).Path())), Scope{Folder + QStringLiteral("bibliona")} {
    QFile(Folder + QStringLiteral("bibliona")).open(QIODevice::WriteOnly);
    QFile Settings(Folder + QStringLiteral("bibliona.ini"));
    Settings.open(QIODevice::WriteOnly);
    Settings.write(ProgramSettings);
    Settings.close();
    SetMessageHandler([](TMessageKind, const String&) {});
  }
  ~TProgramFolder() { SetMessageHandler({}); }

  const String Folder;
  TProgramPathScope Scope;
};

// The program's start from the splash on, up to the main window's first
// paint; the run loop is left out.
inline void startMainWindow() {
  ShowSplash();
  dmCatalog = new TdmCatalog(Application);
  Application->CreateForm(fmMain);
  fmMain->Show();
  Application->ProcessMessages();
}

inline void freeMainWindow() {
  fmMain->Free();
  fmMain = nullptr;
  dmCatalog->Free();
  dmCatalog = nullptr;
}

}  // namespace refcatalog
