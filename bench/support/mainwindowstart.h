// The program's main window on the 100,000-reference catalog, started as the
// program starts it, for the benchmarks of the catalog's windows.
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

// The catalog's folder as the program folder: a program file and a settings
// file that names the catalog and starts at the first subgroup.
struct TProgramFolder {
  TProgramFolder() {
    QFile(Folder + QStringLiteral("bibliona")).open(QIODevice::WriteOnly);
    QFile Settings(Folder + QStringLiteral("bibliona.ini"));
    Settings.open(QIODevice::WriteOnly);
    Settings.write("[System]\nIsLastCatalog=0\nFirstPart=1,1,1,1,1,1\nDataBase=bibliona.sqlite\n"
                   "[Save]\nLastSaveDate=2026-01-01\nInterval=365\n");
    Settings.close();
    SetMessageHandler([](TMessageKind, const String&) {});
  }
  ~TProgramFolder() { SetMessageHandler({}); }

  const String Folder = ExtractFilePath(catalogFile().Path());
  TProgramPathScope Scope{Folder + QStringLiteral("bibliona")};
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
