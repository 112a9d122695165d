// Typing into a data-aware field stores no reference the user did not make:
// every window with such fields, over an empty list and a full one, typed
// into and left by Escape, by its close or with the typing erased; the
// catalog's rows read back through a second connection after the program's
// close.
#include "app/editgrid.h"
#include "app/refeditor.h"
#include "app/seekallform.h"
#include "app/showfind.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <functional>

using namespace mwtest;

namespace {

constexpr const char* Typed = "ZQX";

// A way through a field: what the user does after clicking into it.  The
// moves (the main window's only) go to another subgroup by the nearest
// level list that has another row, which moves the references' list, then
// the window closes.
enum class TTypedWay { Escape, EscapeTwice, Close, Erase, Move, EraseMove };

// The windows with data-aware fields.  Adds: typing over an empty list
// starts a reference there, as the window's add command does; the search
// window's found references take none.
enum class TFieldWindow { Main, Editor, DocumentViewer, Search, FoundViewer };

struct TTypedCase {
  const char* Name;
  TFieldWindow Window;
  const char* Column;  // the column the field shows
  bool Adds;
};

const TTypedCase TypedCases[] = {
    {"MainCitation", TFieldWindow::Main, "source", true},
    {"EditorAuthor", TFieldWindow::Editor, "author", true},
    {"EditorCitation", TFieldWindow::Editor, "source", true},
    {"DocumentViewerAbstract", TFieldWindow::DocumentViewer, "summary", true},
    {"SearchCitation", TFieldWindow::Search, "source", false},
    {"SearchDoi", TFieldWindow::Search, "doi", false},
    {"FoundViewerDoi", TFieldWindow::FoundViewer, "doi", false},
    {"FoundViewerCitation", TFieldWindow::FoundViewer, "source", false},
};

struct TTypedParam {
  TTypedCase Case;
  bool Empty;
  TTypedWay Way;
};

class TypedRecordTest : public MainWindowFixture, public ::testing::WithParamInterface<TTypedParam> {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InitializeUnits({OsUnit});
  }
  void TearDown() override {
    freeGlobals(fmEditGrid, fmShowFind, fmSeekAll, fmShow);
    MainWindowFixture::TearDown();
  }

  // The main window on the empty subgroup 646 or on 627, and the windows the
  // start-up makes.
  void launch(bool Empty) {
    QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
    Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
    writeFile("bibliona.ini", Ini);
    start();
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    Application->CreateForm(fmEditGrid);
    Application->CreateForm(fmShow);
    dmCatalog->PositionLevels(Empty ? EmptySubgroup646 : Subgroup627);
    ASSERT_EQ(list()->IsEmpty(), Empty);
  }

  // The field the case types into.
  static TWinControl* fieldOf(const TTypedCase& C) {
    const String Column = QString::fromUtf8(C.Column);
    switch (C.Window) {
      case TFieldWindow::Main: return fmMain->DBMemo1;
      case TFieldWindow::Editor:
        return Column == u"author" ? static_cast<TWinControl*>(fmShow->dbeAuthor) : fmShow->dbmSource;
      case TFieldWindow::DocumentViewer: return fmEditGrid->dbmSummary;
      case TFieldWindow::Search: return Column == u"doi" ? fmSeekAll->DBMemo3 : fmSeekAll->DBMemo1;
      case TFieldWindow::FoundViewer:
        return Column == u"doi" ? static_cast<TWinControl*>(fmShowFind->DbedDOI) : fmShowFind->dbmSource;
    }
    return nullptr;
  }

  // The user's way through Field: focused, typed into at its end, then left.
  void walk(TForm* Window, TWinControl* Field, TTypedWay Way) {
    Field->SetFocus();
    ASSERT_TRUE(Field->Focused());
    test::Key(gdi::VK_END, {ssCtrl});
    const String Before = Field->Text();
    test::Type(QString::fromUtf8(Typed));
    FTextAfterTyping = Field->Text();
    switch (Way) {
      case TTypedWay::Escape: test::Key(gdi::VK_ESCAPE); break;
      case TTypedWay::EscapeTwice:
        test::Key(gdi::VK_ESCAPE);
        FTextAfterEscape = Field->Text();
        test::Key(gdi::VK_ESCAPE);
        break;
      case TTypedWay::Close: Window->Close(); break;
      case TTypedWay::Move:
        moveToAnotherSubgroup();
        Window->Close();
        break;
      case TTypedWay::Erase:
      case TTypedWay::EraseMove:
        for (int I = 0; I < FTextAfterTyping.size() - Before.size(); ++I) test::Key(gdi::VK_BACK);
        EXPECT_EQ(Field->Text(), Before);
        if (Way == TTypedWay::EraseMove) moveToAnotherSubgroup();
        Window->Close();
        break;
    }
    if (Way == TTypedWay::Escape) FTextAfterEscape = Field->Text();
  }

  // A key in the nearest level list with another row moves it there (down,
  // or up from its last), and with it the subgroup and the references' list.
  static void moveToAnotherSubgroup() {
    const auto subgroup = [] { return dmCatalog->fdqSubPropety->FieldByName(QStringLiteral("sbgr4_nmb"))->AsInteger(); };
    const Integer Subgroup = subgroup();
    const std::pair<TWinControl*, TDataSet*> Lists[] = {{fmMain->DBGridEh5, dmCatalog->fdqSubPropety},
                                                         {fmMain->DBGridEh4, dmCatalog->fdqDisPropety},
                                                         {fmMain->DBGridEh3, dmCatalog->fdqDisease},
                                                         {fmMain->DBGridEh2, dmCatalog->fdqPart2}};
    TWinControl* Levels = nullptr;
    for (const auto& [Grid, Rows] : Lists)
      if (!Levels && Rows->RecordCount() > 1) Levels = Grid;
    ASSERT_TRUE(Levels);
    Levels->SetFocus();
    ASSERT_TRUE(Levels->Focused());
    test::Key(gdi::VK_DOWN);
    if (subgroup() == Subgroup) test::Key(gdi::VK_UP);
    EXPECT_NE(subgroup(), Subgroup) << "the list did not move";
  }

  // Opens the case's window and walks its field; a window still open after
  // the walk is closed.
  void run(const TTypedParam& P) {
    TWinControl* Field = fieldOf(P.Case);
    switch (P.Case.Window) {
      case TFieldWindow::Main:
        test::Activate(fmMain);
        walk(fmMain, Field, P.Way);
        return;
      case TFieldWindow::Editor: return runModal(fmShow, Field, P.Way);
      case TFieldWindow::DocumentViewer: return runModal(fmEditGrid, Field, P.Way);
      case TFieldWindow::Search:
        search(P.Empty);
        walk(fmSeekAll, Field, P.Way);
        if (fmSeekAll->Visible()) fmSeekAll->Close();
        return;
      case TFieldWindow::FoundViewer: {
        search(P.Empty);
        test::ModalScript Script;
        Script.Then([&](TModalRequest&) { walkAndClose(fmShowFind, Field, P.Way); });
        fmSeekAll->dbgrSeekAll->SetFocus();
        test::Key(gdi::VK_F3);
        EXPECT_EQ(Script.Remaining(), 0);
        fmSeekAll->Close();
        return;
      }
    }
  }
  void runModal(TForm* Window, TWinControl* Field, TTypedWay Way) {
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) { walkAndClose(Window, Field, Way); });
    Window->ShowModal();
    EXPECT_EQ(Script.Remaining(), 0);
  }
  void walkAndClose(TForm* Window, TWinControl* Field, TTypedWay Way) {
    walk(Window, Field, Way);
    if (Window->ModalResult() == mrNone) Window->Close();
  }

  // The search window shown on no reference, or on J. Smith's of 2013.
  static void search(bool Empty) {
    fmSeekAll->Show();
    test::Activate(fmSeekAll);
    const Integer Year = Empty ? 1901 : 2013;
    fmSeekAll->seYear11->SetValue(Year);
    fmSeekAll->seYear21->SetValue(Year);
    fmSeekAll->edAuthor1->SetText(Empty ? QStringLiteral("zzzznothing") : QStringLiteral("Smith"));
    fmSeekAll->edTitle->SetText(String());
    fmSeekAll->edTitle->SetFocus();
    test::Key(gdi::VK_RETURN);
    ASSERT_EQ(dmCatalog->fdqSeek->IsEmpty(), Empty);
  }

  Integer count(const String& Sql) {
    return durable(Sql.toUtf8().constData()).front().toInt();
  }

  String FTextAfterTyping;
  String FTextAfterEscape;
};

TEST_P(TypedRecordTest, StoresOnlyAReferenceTheUserMade) {
  const TTypedParam& P = GetParam();
  launch(P.Empty);
  const Integer Before = count(QStringLiteral("SELECT count(*) FROM bibliona"));
  run(P);
  ASSERT_TRUE(closeWindow());

  // Over an empty list the found-reference fields take no key; the others
  // take every key, the first one too.
  const bool Takes = !P.Empty || P.Case.Adds;
  EXPECT_EQ(FTextAfterTyping.contains(QString::fromUtf8(Typed)), Takes) << FTextAfterTyping.toStdString();
  if (P.Way == TTypedWay::Escape || P.Way == TTypedWay::EscapeTwice) {
    EXPECT_FALSE(FTextAfterEscape.contains(QString::fromUtf8(Typed))) << "Escape shows the field's value again";
  }

  const bool Kept = (P.Way == TTypedWay::Close || P.Way == TTypedWay::Move) && Takes;
  const bool Added = Kept && P.Empty;
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona WHERE sbgr4_nmb IS NULL")), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona")), Before + (Added ? 1 : 0));
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona WHERE %1 LIKE '%%2%'")
                      .arg(QString::fromUtf8(P.Case.Column), QString::fromUtf8(Typed))),
            Kept ? 1 : 0);
  if (Added) {
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 646 AND file_type = 'sum' "
                                   "AND data_input = '2026-12-12'")),
              1)
        << "a reference of the subgroup, with the add command's type and entry date";
  }
}

std::vector<TTypedParam> typedParams() {
  std::vector<TTypedParam> Params;
  for (const TTypedCase& C : TypedCases)
    for (const bool Empty : {true, false}) {
      for (const TTypedWay Way : {TTypedWay::Escape, TTypedWay::EscapeTwice, TTypedWay::Close, TTypedWay::Erase})
        Params.push_back({C, Empty, Way});
      if (C.Window != TFieldWindow::Main) continue;
      for (const TTypedWay Way : {TTypedWay::Move, TTypedWay::EraseMove})
        Params.push_back({C, Empty, Way});
    }
  return Params;
}

std::string typedParamName(const ::testing::TestParamInfo<TTypedParam>& Info) {
  static const char* const Ways[] = {"Escape", "EscapeTwice", "Close", "Erase", "Move", "EraseMove"};
  return std::string(Info.param.Case.Name) + (Info.param.Empty ? "Empty" : "Full") +
         Ways[static_cast<int>(Info.param.Way)];
}

INSTANTIATE_TEST_SUITE_P(EveryField, TypedRecordTest, ::testing::ValuesIn(typedParams()), typedParamName);

}  // namespace
