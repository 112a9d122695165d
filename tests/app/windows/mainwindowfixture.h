// What the main window's suites share: a temporary program folder holding a
// copy of the sample catalog (and, where a test writes one, a settings file),
// the data module and the main window made as the program makes them, the
// message and question boxes recorded, and today pinned.
//
// The sample catalog's start position 1,108,357,523,627 shows "SGLT2
// inhibitors" with 32 references; its siblings are 615 "Mineralocorticoid
// receptor antagonists" (8) and 614 "Sacubitril/valsartan" (11).  Subgroup
// 646 (9,129,369,547) is empty; the wastebasket 874 (35,149,395,570) holds 7.
#pragma once

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/os/program.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/units.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/platform/ui/formfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace mwtest {

using fdtest::TRawConnection;

// One question box as the handler saw it.
struct TAsked {
  TMessageKind Kind;
  String Caption;
  String Text;
};

// The build folder holds tests/app/windows/<this test> and the tests' sample
// catalog tests/sample/bibliona.sqlite, which no run of the program changes.
inline String sampleCatalog() {
  return QDir::cleanPath(ExtractFilePath(ExecutablePath()) + QStringLiteral("../../sample/bibliona.sqlite"));
}

using fdtest::Lines;

// The sample catalog's places named above, as level keys.
constexpr TLevelKeys Subgroup627 = {1, 108, 357, 523, 627};
constexpr TLevelKeys Subgroup615 = {1, 108, 357, 523, 615};
constexpr TLevelKeys EmptySubgroup646 = {9, 129, 369, 547, 646};
constexpr TLevelKeys Wastebasket874 = {35, 149, 395, 570, 874};
// J. Smith's reference of 2013, the only one of that year by a Smith.
constexpr Integer Smith2013 = 41929;

class MainWindowFixture : public FormFixture {
protected:
  MainWindowFixture() : FormFixture(MemoryClipboard) {}

  void SetUp() override {
    // The graphics layer before the grid units: units shut down in the
    // reverse order of their start, and the grid units' shared objects (the
    // base controls' screen canvas) hold handles of its handle cache.
    // Started later, by a suite after this one in the program, it would be
    // shut down first and the canvas would release its font into a fresh,
    // empty cache.
    InitializeUnits({GraphicsUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
    FormFixture::SetUp();
    // The grid services, as the program starts them, after the windowing
    // unit their clipboard formats register with.
    InitializeUnits({GridLibServicesUnitEh});
    ASSERT_TRUE(Folder.isValid());
    ASSERT_TRUE(QFile::copy(sampleCatalog(), path("bibliona.sqlite"))) << sampleCatalog().toStdString();
    QFile(path("bibliona.sqlite")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
      QFile Program(path("bibliona"));
      ASSERT_TRUE(Program.open(QIODevice::WriteOnly));
    }
    ProgramScope = std::make_unique<TProgramPathScope>(path("bibliona"));
    FPreviousQuestion = SetQuestionHandler([this](TMessageKind Kind, const String& Caption, const String& Text,
                                                  TMessageButtons) {
      Asked.push_back({Kind, Caption, Text});
      return Answers.empty() ? TMessageAnswer::No : takeAnswer();
    });
    FPreviousMessage = SetMessageHandler([this](TMessageKind, const String& Text) { Shown.push_back(Text); });
    // The close offers a backup when one is due: declined unless a test's
    // own script answers it.  Every other modal run is answered as no one
    // at the screen would: dialogs by their default, forms not at all.
    FPreviousResponder = SetModalResponder([](TModalRequest& Request) {
      if (!Request.Form) {
        Request.Result = Request.Default;
      } else if (Request.ClassName == QLatin1String("TfmSaveDB")) {
        Request.Form->SetModalResult(mrCancel);
      }
    });
  }

  // Frees each program-wide window or module still made and clears its
  // global, in the order given.
  template <class... T>
  static void freeGlobals(T*&... Objects) {
    const auto freeOne = [](auto*& Object) {
      if (Object) Object->Free();
      Object = nullptr;
    };
    (freeOne(Objects), ...);
  }

  void TearDown() override {
    freeGlobals(fmMain, dmCatalog, fmFirst);
    SetQuestionHandler(FPreviousQuestion);
    SetMessageHandler(FPreviousMessage);
    SetModalResponder(FPreviousResponder);
    ProgramScope.reset();
    FormFixture::TearDown();
  }

  String path(const char* Name) const { return Folder.filePath(QString::fromUtf8(Name)); }

  void writeFile(const char* Name, const QByteArray& Bytes) {
    QFile File(path(Name));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
  }
  QByteArray contents(const char* Name) const {
    QFile File(path(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  // The data module and the main window as the program makes them; Show
  // runs the first show too.
  void create() {
    dmCatalog = new TdmCatalog(Application);
    Application->CreateForm(fmMain);
  }
  void start() {
    create();
    fmMain->Show();
  }
  // Closes the main window as its close button does; answers whether it let
  // itself close.
  bool closeWindow() {
    bool Closed = false;
    const TCloseEvent Handler = fmMain->OnClose;
    fmMain->OnClose = TCloseEvent([&](TObject* Sender, TCloseAction& Action) {
      Handler(Sender, Action);
      Closed = Action != caNone;
    });
    fmMain->Close();
    fmMain->OnClose = Handler;
    return Closed;
  }

  // A click in the middle of Button.
  static void press(TControl* Button) { test::Click(Button, Point(Button->Width() / 2, Button->Height() / 2)); }
  // Key, with Shift, typed at the main window's list, as a user types a
  // command there.
  static void pressKey(Word Key, TShiftState Shift = {}) {
    test::Activate(fmMain);
    fmMain->dbgrCatalog1->SetFocus();
    test::Key(Key, Shift);
  }

  TFDQuery* list() const { return dmCatalog->fdqCatalog; }
  static String value(TFDQuery* Query, const char* Field) {
    return Query->FieldByName(QString::fromUtf8(Field))->AsString();
  }
  static Integer key(TFDQuery* Query, const char* Field) {
    return Query->FieldByName(QString::fromUtf8(Field))->AsInteger();
  }
  // The keys of the five levels, "group,level2,level3,level4,level5".
  String levels() const {
    return QStringList{value(dmCatalog->fdqPart1, "gr_number"), value(dmCatalog->fdqPart2, "sbgr1_nmb"),
                       value(dmCatalog->fdqDisease, "sbgr2_nmb"), value(dmCatalog->fdqDisPropety, "sbgr3_nmb"),
                       value(dmCatalog->fdqSubPropety, "sbgr4_nmb")}
        .join(u',');
  }
  // Field of every row of the list, in order; the cursor stays.
  std::vector<String> column(const char* Field) const {
    std::vector<String> Values;
    const TBookmark Here = list()->Bookmark();
    list()->DisableControls();
    for (list()->First(); !list()->Eof(); list()->Next()) Values.push_back(value(list(), Field));
    if (!Here.isEmpty()) list()->SetBookmark(Here);
    list()->EnableControls();
    return Values;
  }
  std::vector<String> durable(const char* Sql) { return TRawConnection(path("bibliona.sqlite")).Rows(Sql); }
  String statusCount() const { return fmMain->StatusBar1->Panels()->Items(0)->Text(); }

  QTemporaryDir Folder;
  std::unique_ptr<TProgramPathScope> ProgramScope;
  TManualClock Today{EncodeDate(2026, 12, 12)};
  TClockScope ClockScope{Today};
  // The window sets the program's date format.
  TFormatSettingsScope FormatScope;
  std::vector<TAsked> Asked;
  std::vector<String> Shown;  // message boxes
  std::vector<TMessageAnswer> Answers;  // the next questions' answers; No after them

private:
  TMessageAnswer takeAnswer() {
    const TMessageAnswer Answer = Answers.front();
    Answers.erase(Answers.begin());
    return Answer;
  }
  TQuestionHandler FPreviousQuestion;
  TMessageBoxHandler FPreviousMessage;
  TModalResponder FPreviousResponder;
};

}  // namespace mwtest
