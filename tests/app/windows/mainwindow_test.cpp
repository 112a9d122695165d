// The main window's creation, layout, first show and close, on a copy of the
// sample catalog in a temporary program folder.
#include <QRegularExpression>

#include "platform/ui/controls/extctrls.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/application.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/programenvironment.h"

namespace {

using namespace mwtest;

class MainWindowTest : public MainWindowFixture {};

TEST_F(MainWindowTest, StartsInTheProgramsOrderAndFreesTheSplashAtTheFirstShow) {
  writeFile("bibliona.ini",
            "[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,627,42092\n"
            "DataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2026-12-01\n");
  ShowSplash();
  ASSERT_TRUE(fmFirst);
  create();
  // Created, not shown: the splash and its hourglass are still up, and no
  // transaction runs yet.
  EXPECT_TRUE(fmFirst);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_EQ(Application->MainForm(), fmMain);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^Bibliona \\d+\\.\\d+\\.\\d+\\.\\d+$")).match(fmMain->Caption()).hasMatch())
      << fmMain->Caption().toStdString();
  EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("yyyy-mm-dd"));
  EXPECT_EQ(FormatSettings().DateSeparator, u'-');
  EXPECT_EQ(fmMain->CurrDate, EncodeDate(2026, 12, 12));
  EXPECT_EQ(fmMain->Settings.SaveDate, EncodeDate(2026, 12, 1));
  EXPECT_EQ(fmMain->path_ini, Folder.path() + u'/');
  EXPECT_EQ(fmMain->DataBaseFullPath, path("bibliona.sqlite"));
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 0);
  EXPECT_TRUE(dmCatalog->fdqCatalog->Active() && dmCatalog->fdqSelected->Active() && dmCatalog->fdqReference->Active());

  fmMain->Show();
  EXPECT_FALSE(fmFirst);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(value(list(), "number"), QStringLiteral("42271"));  // the first row, whatever FirstPart's sixth says
  EXPECT_FALSE(fmMain->SetMark);
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
}

TEST_F(MainWindowTest, TheLayoutKeepsItsSizes) {
  start();
  EXPECT_EQ(fmMain->ClientWidth(), 1015);
  EXPECT_EQ(fmMain->ClientHeight(), 737);
  EXPECT_EQ(fmMain->BorderStyle(), bsSingle);
  EXPECT_EQ(fmMain->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
  struct Case {
    const char* Name;
    TControl* Control;
    Integer Width, Height;
  } const Cases[] = {
      {"level 1 panel", fmMain->Panel1, 330, 298}, {"level 3", fmMain->DBGridEh3, -1, 114},
      {"level 4", fmMain->DBGridEh4, -1, 92},      {"level 5", fmMain->DBGridEh5, -1, 70},
      {"memo", fmMain->DBMemo1, 1003, 42},         {"reference list", fmMain->dbgrCatalog1, 1003, 319},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Width >= 0) {
      EXPECT_EQ(C.Control->Width(), C.Width);
    }
    EXPECT_EQ(C.Control->Height(), C.Height);
  }
  // Left to right: level 1, level 2, levels 3 to 5 stacked; the memo under
  // them and the list under the memo, the status bar at the bottom.
  EXPECT_LT(fmMain->Panel1->Left() + fmMain->Panel1->Width(), fmMain->Panel2->Left());
  EXPECT_LT(fmMain->Panel2->Left() + fmMain->Panel2->Width(), fmMain->Panel3->Left());
  EXPECT_LT(fmMain->DBGridEh3->Top() + 114, fmMain->DBGridEh4->Top());
  EXPECT_LT(fmMain->DBGridEh4->Top() + 92, fmMain->DBGridEh5->Top());
  EXPECT_GE(fmMain->DBMemo1->Top(), fmMain->Panel1->Top() + 298);
  EXPECT_GE(fmMain->dbgrCatalog1->Top(), fmMain->DBMemo1->Top() + 42);
  EXPECT_LE(fmMain->dbgrCatalog1->Top() + 319, fmMain->StatusBar1->Top());
  EXPECT_EQ(fmMain->StatusBar1->Top() + fmMain->StatusBar1->Height(), 737);

  for (TDBGridEh* Level :
       {fmMain->DBGridEh1, fmMain->DBGridEh2, fmMain->DBGridEh3, fmMain->DBGridEh4, fmMain->DBGridEh5}) {
    SCOPED_TRACE(Level->Name().toStdString());
    EXPECT_FALSE(Level->Options().Contains(dgTitles));
    EXPECT_FALSE(Level->Options().Contains(dgIndicator));
    EXPECT_FALSE(Level->Options().Contains(dgEditing));
    EXPECT_TRUE(Level->ReadOnly());
    EXPECT_EQ(Level->Columns()->Count(), 1);
    EXPECT_FALSE(Level->VertScrollBar()->Visible());
  }
  EXPECT_TRUE(fmMain->DBGridEh1->Columns()->Items(0)->WordWrap());
  EXPECT_FALSE(fmMain->DBGridEh5->Columns()->Items(0)->WordWrap());

  TDBGridEh* List = fmMain->dbgrCatalog1;
  EXPECT_TRUE(List->Options().Contains(dgTitles) && List->Options().Contains(dgRowSelect) &&
              List->Options().Contains(dgAlwaysShowSelection));
  EXPECT_TRUE(List->DrawMemoText());
  EXPECT_TRUE(List->OptionsEh().Contains(dghAutoFitRowHeight));
  EXPECT_EQ(List->PopupMenu(), fmMain->PopupMenu1);
  const char* const Titles[] = {"Reference", "Author", "Year", "Source", "#"};
  const Integer Widths[] = {750, 84, 56, 79, 16};
  ASSERT_EQ(List->Columns()->Count(), 5);
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(List->Columns()->Items(I)->Title()->Caption(), QString::fromUtf8(Titles[I]));
    EXPECT_EQ(List->Columns()->Items(I)->Width(), Widths[I]);
  }
  EXPECT_EQ(List->Columns()->Items(2)->Alignment(), taRightJustify);
  EXPECT_EQ(List->Columns()->Items(4)->ImageList(), fmMain->ImageList1);
  EXPECT_EQ(fmMain->StatusBar1->Panels()->Items(0)->Width(), 90);
  EXPECT_EQ(fmMain->StatusBar1->Panels()->Items(1)->Text(),
            QStringLiteral("| F3 view | F4 edit | F5 file view | F6 search | Ctrl-A COMORBIDITY | Ctrl-B PROGNOSIS | "
                           "Ctrl-F PSYCHOSOMATICS | Alt-X exit"));
}

// Every fixed text of the window fits the box its layout gives it, in the
// fonts the program's font names map to: the status bar's panels, the menu
// bar in one row, the memo's two lines, and each tool-bar hint on one line of
// its hint window.  The count panel holds four digits, as it did in the
// original face; five and more are cut there too (its 90 pixels are the
// layout's).
TEST_F(MainWindowTest, EveryFixedTextFitsItsBox) {
  start();
  TStatusBar* Bar = fmMain->StatusBar1;
  TCanvas* Canvas = Bar->Canvas();
  Canvas->SetFont(Bar->Font());
  constexpr Integer PanelFrame = 1, PanelTextInset = 2;  // the sunken edge and the text's inset
  const struct {
    Integer Panel;
    String Text;
  } Panels[] = {
      {0, QStringLiteral("References: 13")},
      {0, QStringLiteral("References: 9999")},
      {1, Bar->Panels()->Items(1)->Text()},
      {2, QStringLiteral("Copied to the sample: 416 references; it holds 1416.")},
  };
  for (const auto& P : Panels) {
    SCOPED_TRACE(P.Text.toStdString());
    const TRect Box = Bar->PanelRect(P.Panel);
    EXPECT_LE(Canvas->TextWidth(P.Text), Box.Width() - 2 * (PanelFrame + PanelTextInset));
    EXPECT_LE(Canvas->TextHeight(P.Text), Box.Height() - 2 * PanelFrame);
  }

  // The form draws its menu bar in its frame: all the items in one row.
  const TFormFrame Frame = FormFrame(fmMain->BorderStyle());
  EXPECT_EQ(fmMain->Height() - fmMain->ClientHeight(), 2 * Frame.Border + Frame.Caption + GetSystemMetrics(SM_CYMENU))
      << "the menu bar in one row";

  TCanvas* Memo = fmMain->StatusBar1->Canvas();
  Memo->SetFont(fmMain->DBMemo1->Font());
  EXPECT_LE(2 * Memo->TextHeight(QStringLiteral("Ag")), fmMain->DBMemo1->ClientHeight()) << "two lines of a citation";

  // A citation of three lines in the layout's face shows whole: the memo's
  // face steps down until every line has its room, and back for a short one.
  const String Long = QStringLiteral(
      "Иванов И.И., Петрова А.С., Сидоренко В.П., Кузнецова Е.Ю. Коморбидность артериальной гипертензии и "
      "сахарного диабета 2 типа у пациентов пожилого возраста: распространённость, прогноз и подходы к лечению "
      "// Журнал клинической медицины. — 2023. — Т. 101, № 4. — С. 215–229. Ёжик в тумане, щука, ЦЩЙ.");
  {
    TDBMemo* Citation = fmMain->DBMemo1;
    const String Short = Citation->Text();
    Memo->SetFont(Citation->Font());
    Citation->SetText(Long);
    ASSERT_EQ(Citation->Text(), Long);
    const auto linesFit = [Citation, Memo] {
      gdi::RECT Room;
      Citation->Perform(gdi::EM_GETRECT, 0, gdi::LPARAM(&Room));
      Memo->SetFont(Citation->Font());
      const Integer Lines = Integer(Citation->Perform(gdi::EM_GETLINECOUNT, 0, 0));
      return Lines * Memo->TextHeight(QStringLiteral("Ay")) <= Room.Height();
    };
    EXPECT_TRUE(linesFit()) << "the long citation's last line is cut";
    EXPECT_GT(Citation->Font()->Height(), -15) << "the face stepped down";
    EXPECT_LE(Citation->Font()->Height(), -9) << "not below readable";
    gdi::UpdateWindow(Citation->Handle());
    SaveForReview(test::WindowImage(Citation), QStringLiteral("main-memo-long-citation.png"));
    Citation->SetText(QStringLiteral("Петров П.П. Гипертензия // Кардиология. — 2020. — № 1."));
    EXPECT_EQ(Citation->Font()->Height(), -15) << "a short citation in the layout's face";
    EXPECT_TRUE(linesFit());
    Citation->SetText(Short);
  }

  auto* Hint = new THintWindow(fmMain);
  const Integer Line = Hint->Canvas()->TextHeight(QStringLiteral("Ag"));
  for (Integer I = 0; I < fmMain->ToolBar1->ControlCount(); ++I) {
    const String Text = fmMain->ToolBar1->Controls(I)->Hint();
    SCOPED_TRACE(Text.toStdString());
    const TRect Box = Hint->CalcHintRect(Screen->Width(), Text, nullptr);
    EXPECT_LT(Box.Height(), 2 * Line) << "on one line";
  }
  Hint->Free();
}

// What the settings file gives the first show.
TEST_F(MainWindowTest, TheSettingsDecideTheStartPositionAndTheBackupDate) {
  struct Case {
    const char* Name;
    const char* Ini;  // nullptr: no file
    const char* Levels;
    const char* Message;  // "": none
    TDateTime SaveDate;
  } const Cases[] = {
      {"no file", nullptr, "1,108,357,523,627", "No configuration file:", 0},
      {"no FirstPart", "[System]\nDataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2025-03-04\n", "1,108,357,523,627", "",
       EncodeDate(2025, 3, 4)},
      {"another position",
       "[System]\nDataBase=bibliona.sqlite\nFirstPart=1,108,357,523,614,1\n[Save]\nLastSaveDate=2025-03-04\n",
       "1,108,357,523,614", "", EncodeDate(2025, 3, 4)},
      {"a piece not a number",
       "[System]\nDataBase=bibliona.sqlite\nFirstPart=1,108,x,523,614,1\n[Save]\nLastSaveDate=2025-03-04\n",
       "1,108,357,523,614", "FirstPart", EncodeDate(2025, 3, 4)},
      {"a date not a date", "[System]\nDataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2024/13/40\n",
       "1,108,357,523,627", "Establish the date format 'yyyy-mm-dd' in settings file bibliona.ini",
       EncodeDate(2026, 12, 12)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QFile::remove(path("bibliona.ini"));
    if (C.Ini) writeFile("bibliona.ini", C.Ini);
    Shown.clear();
    start();
    EXPECT_EQ(levels(), QString::fromUtf8(C.Levels));
    EXPECT_EQ(fmMain->Settings.SaveDate, C.SaveDate);
    if (*C.Message) {
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_TRUE(Shown[0].contains(QString::fromUtf8(C.Message))) << Shown[0].toStdString();
    } else {
      EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("bibliona.ini")) != (C.Ini != nullptr)) << "the window wrote a settings file";
    fmMain->Free();
    fmMain = nullptr;
    dmCatalog->Free();
    dmCatalog = nullptr;
  }
}

TEST_F(MainWindowTest, CloseStoresCommitsAndWritesThePositionOnlyWhenAsked) {
  const QByteArray Ini =
      "[System]\r\nIsLastCatalog=0\r\nFirstPart=1,108,357,523,627\r\nDataBase=bibliona.sqlite\r\n[Report]"
      "\r\nReferatOut=1\r\n";
  writeFile("bibliona.ini", Ini);
  start();
  test::Click(fmMain->DBGridEh5, {10, 3});  // "Mineralocorticoid receptor antagonists"
  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(contents("bibliona.ini"), Ini);
  EXPECT_FALSE(dmCatalog->myFDConnection1->Connected());
  fmMain->Free();
  fmMain = nullptr;
  dmCatalog->Free();
  dmCatalog = nullptr;

  writeFile("bibliona.ini", QByteArray(Ini).replace("IsLastCatalog=0", "IsLastCatalog=1"));
  start();
  test::Click(fmMain->DBGridEh5, {10, 3});
  const String Number = value(list(), "number");
  EXPECT_TRUE(closeWindow());
  const QByteArray Written = contents("bibliona.ini");
  EXPECT_TRUE(Written.contains("FirstPart=1,108,357,523,615," + Number.toUtf8())) << Written.toStdString();
  EXPECT_TRUE(Written.contains("ReferatOut=1"));
}

TEST_F(MainWindowTest, CloseStoresTheTypingAndThePendingMove) {
  start();
  fmMain->DBMemo1->SetFocus();
  test::Type(QStringLiteral("edited "));
  const String Typed = fmMain->DBMemo1->Text();
  const String First = value(list(), "number");
  // A move between ordinary subgroups stays pending until the close.
  list()->Last();
  const String Moved = value(list(), "number");
  list()->Edit();
  list()->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(614);
  list()->Post();
  EXPECT_EQ(durable(("select sbgr4_nmb from bibliona where number=" + Moved).toUtf8()), Lines({"627"}));

  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(durable(("select source from bibliona where number=" + First).toUtf8()), std::vector<String>{Typed});
  EXPECT_EQ(durable(("select sbgr4_nmb from bibliona where number=" + Moved).toUtf8()), Lines({"614"}));
}

// A commit that fails: the window stays unless the user gives the changes up.
TEST_F(MainWindowTest, ACloseThatCannotStoreAsksAndKeepsTheWindowByDefault) {
  const QByteArray Ini = "[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,627\nDataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2026-12-01\n";
  writeFile("bibliona.ini", Ini);
  start();
  const String First = value(list(), "number");
  fmMain->DBMemo1->SetFocus();
  test::Type(QStringLiteral("pending "));
  const String Typed = fmMain->DBMemo1->Text();

  auto Locker = std::make_unique<TRawConnection>(path("bibliona.sqlite"));
  ASSERT_EQ(Locker->Exec("BEGIN IMMEDIATE"), 0);
  EXPECT_FALSE(closeWindow());  // answered No, the default
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, QStringLiteral("Close without storing the changes?"));
  ASSERT_EQ(Shown.size(), 1u);  // the engine's error first
  EXPECT_EQ(contents("bibliona.ini"), Ini);
  EXPECT_TRUE(dmCatalog->myFDConnection1->InTransaction());

  Locker.reset();
  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(durable(("select source from bibliona where number=" + First).toUtf8()), std::vector<String>{Typed});
  EXPECT_TRUE(contents("bibliona.ini").contains("FirstPart=1,108,357,523,627," + First.toUtf8()));
}

TEST_F(MainWindowTest, GivingTheChangesUpClosesWithoutStoringOrWriting) {
  const QByteArray Ini = "[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,627\nDataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2026-12-01\n";
  writeFile("bibliona.ini", Ini);
  start();
  const std::vector<String> Before = durable("select source from bibliona order by number");
  fmMain->DBMemo1->SetFocus();
  test::Type(QStringLiteral("given up "));
  TRawConnection Locker(path("bibliona.sqlite"));
  ASSERT_EQ(Locker.Exec("BEGIN IMMEDIATE"), 0);
  Answers = {TMessageAnswer::Yes};
  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(contents("bibliona.ini"), Ini);
  ASSERT_EQ(Locker.Exec("COMMIT"), 0);
  fmMain->Free();
  fmMain = nullptr;
  dmCatalog->Free();
  dmCatalog = nullptr;
  EXPECT_EQ(durable("select source from bibliona order by number"), Before);
}

// Bad catalogs: one clear message naming the file, the window never shown
// (the program then ends, see startup_test), and the file and the settings
// left as they were.
TEST_F(MainWindowTest, ABadCatalogIsReportedAndLeftAlone) {
  QByteArray Garbage(4096, '\0');
  for (int I = 0; I < Garbage.size(); ++I) Garbage[I] = char((I * 7919 + 13) % 251);
  const QByteArray Sample = contents("bibliona.sqlite");
  struct Case {
    const char* Name;
    bool Exists;
    QByteArray Bytes;
  } const Cases[] = {
      {"missing", false, {}},
      {"random bytes", true, Garbage},
      {"text", true, "not a catalog at all\n"},
      {"truncated", true, Sample.left(Sample.size() / 3)},
      {"no catalog tables", true, {}},  // an empty file is an empty database
  };
  const QRegularExpression Reported(QStringLiteral("Database communication error|cannot be read"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QFile::remove(path("other.sqlite"));
    if (C.Exists) writeFile("other.sqlite", C.Bytes);
    const QByteArray Ini = "[System]\nIsLastCatalog=1\nDataBase=other.sqlite\n[Save]\nLastSaveDate=2026-12-01\n";
    writeFile("bibliona.ini", Ini);
    Asked.clear();
    Shown.clear();
    create();
    EXPECT_TRUE(Asked.empty()) << "a box with one button";
    ASSERT_EQ(Shown.size(), 1u) << Shown[0].toStdString() << "\n" << Shown.back().toStdString();
    EXPECT_TRUE(Reported.match(Shown[0]).hasMatch()) << Shown[0].toStdString();
    EXPECT_TRUE(Shown[0].contains(path("other.sqlite"))) << Shown[0].toStdString();
    EXPECT_FALSE(fmMain->CatalogOpen);
    EXPECT_FALSE(dmCatalog->myFDConnection1->Connected());
    EXPECT_EQ(QFile::exists(path("other.sqlite")), C.Exists);
    EXPECT_EQ(contents("other.sqlite"), C.Bytes);
    EXPECT_EQ(contents("bibliona.ini"), Ini);
    fmMain->Free();
    fmMain = nullptr;
    dmCatalog->Free();
    dmCatalog = nullptr;
  }
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
  start();
  fmMain->ExitClick(nullptr);
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(dmCatalog->myFDConnection1->Connected());
}


// A settings file that cannot be read: its name and the reason, the built-in
// settings, and the file never written, not even by the close.
TEST_F(MainWindowTest, UnreadableSettingsAreReportedAndNeverWritten) {
  if (RanUnprivileged()) return;
  const QByteArray Ini = "[System]\nIsLastCatalog=1\nDataBase=bibliona.sqlite\n";
  writeFile("bibliona.ini", Ini);
  QFile::setPermissions(path("bibliona.ini"), {});
  if (QFile Probe(path("bibliona.ini")); Probe.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "this user reads files of mode 000 (root)";
  start();
  ASSERT_FALSE(Shown.empty());
  EXPECT_TRUE(Shown[0].contains(path("bibliona.ini"))) << Shown[0].toStdString();
  EXPECT_EQ(fmMain->Settings.FirstPart, TSettings().FirstPart);
  EXPECT_TRUE(list()->Active());
  EXPECT_TRUE(closeWindow());
  QFile::setPermissions(path("bibliona.ini"), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(contents("bibliona.ini"), Ini);
}


// A settings file of junk, with or without a section among it: one message
// at the start that names it and says it is left as it is, and so it is:
// the close writes no start position into it, even when it asks for one.
TEST_F(MainWindowTest, ASettingsFileOfJunkIsNamedOnceAndNeverWritten) {
  const struct {
    const char* Name;
    QByteArray Junk;
    const char* Said;
  } Cases[] = {
      {"no section", QByteArray("\x01\xfe=\x00\x9c\nnot settings\n", 17), "it is left as it is"},
      {"a section among junk",
       QByteArray("\x01\xfe=\x00\x9c\n[System]\nIsLastCatalog=1\n\x7f\x80junk\nmore junk\n\xff\n", 50),
       "\nThe file is left as it is."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    writeFile("bibliona.ini", C.Junk);
    Shown.clear();
    start();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].contains(path("bibliona.ini"))) << Shown[0].toStdString();
    EXPECT_TRUE(Shown[0].contains(QString::fromUtf8(C.Said))) << Shown[0].toStdString();
    EXPECT_TRUE(fmMain->Settings.IsLastCatalog);
    EXPECT_TRUE(fmMain->Settings.LeaveFile);
    EXPECT_TRUE(list()->Active());
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_EQ(contents("bibliona.ini"), C.Junk);
    fmMain->Free();
    fmMain = nullptr;
    dmCatalog->Free();
    dmCatalog = nullptr;
  }
}

// A settings file the user may not write is left as it is (a rename would
// give it a new owner and mode); the close says once that the position was
// not saved and still ends, the catalog stored.
TEST_F(MainWindowTest, AReadOnlySettingsFileIsLeftAndTheCloseSaysSo) {
  if (RanUnprivileged()) return;
  const QByteArray Ini = "[System]\nIsLastCatalog=1\nDataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2026-12-01\n";
  writeFile("bibliona.ini", Ini);
  const QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  QFile::setPermissions(path("bibliona.ini"), ReadOnly);
  if (QFile Probe(path("bibliona.ini")); Probe.open(QIODevice::ReadWrite))
    GTEST_SKIP() << "this user writes read-only files (root)";
  start();
  fmMain->DBMemo1->SetFocus();
  test::Type(QStringLiteral("stored "));
  const String Typed = fmMain->DBMemo1->Text();
  const String First = value(list(), "number");
  EXPECT_TRUE(closeWindow());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], QStringLiteral("The settings file %1 is read-only: the settings were not saved.")
                          .arg(path("bibliona.ini")));
  EXPECT_EQ(contents("bibliona.ini"), Ini);
  EXPECT_EQ(QFile::permissions(path("bibliona.ini")), ReadOnly | QFile::ReadUser);
  EXPECT_EQ(durable(("select source from bibliona where number=" + First).toUtf8()), std::vector<String>{Typed});
}

}  // namespace
