// How the catalog's modal windows close and how the menu bar lets go, on a
// real X server with keys and clicks the server itself makes: Escape closes
// each window as its caption's close button does, unless an open drop-down
// or an edit in a grid takes it first; the bar's item shows plain while the
// command it ran is up; a file dialog wears the program's caption and closes
// by its x.  Pictures for review: closing-sql-bar.png (the main window under
// the SQL window), closing-save-report.png and closing-open-report.png.
#include "app/datamodule.h"
#include "app/mainwindow.h"
#include "app/seekallform.h"
#include "app/sidetables.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/grid/inplaceedit.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/x11/catalogx11fixture.h"
#include "tests/app/x11/filedialogx11.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

using namespace x11test;

class ClosingX11Test : public SearchX11Fixture {
protected:
  // Escape over Form, which then closes, or stays open when Stays.
  void escape(TCustomForm* Form, bool Stays) {
    pointAt(Form);
    Input.Key(SymEscape);
    if (Stays) {
      EXPECT_TRUE(staysTrue([Form] { return Form->ModalResult() == mrNone; }))
          << "Escape closed " << Form->ClassName().toStdString();
    } else {
      EXPECT_TRUE(waitUntil([Form] { return Form->ModalResult() != mrNone; }))
          << "Escape left " << Form->ClassName().toStdString() << " open";
    }
  }
  // Item's window, shown modally; Body runs on it while it is up.
  void openBy(TMenuItem* Item, const std::function<void(TCustomForm*)>& Body) {
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      waitShown(Request.Form);
      Body(Request.Form);
    });
    Item->Click();
    EXPECT_EQ(Script.Remaining(), 0);
  }
  // The pixels of the highlight colour in Form's menu bar, as the server
  // shows it.
  static int barHighlight(TCustomForm* Form) {
    const QImage Shot = serverShot(widgetOf(Form));
    const TPoint Client = Form->ClientToScreen({0, 0});
    const int BarBottom = Client.Y - Form->Top();
    const int BarTop = BarBottom - GetSystemMetrics(SM_CYMENU);
    const QRgb Highlight = qtColor(clHighlight).rgb();
    int Count = 0;
    for (int Y = BarTop; Y < BarBottom; ++Y)
      for (int X = 0; X < Shot.width(); ++X) Count += (Shot.pixel(X, Y) & 0xFFFFFF) == (Highlight & 0xFFFFFF);
    return Count;
  }
};

TEST_F(ClosingX11Test, EscapeClosesEveryModalWindowOfTheMenus) {
  struct Case {
    const char* Name;
    TMenuItem* TfmMain::*Item;
  } Cases[] = {
      {"Statistics", &TfmMain::miStatistics},          {"Reference sampling", &TfmMain::miSampling},
      {"Search", &TfmMain::miSearchStandard},          {"SQL query", &TfmMain::miSqlQuery},
      {"Design rules", &TfmMain::miDesignRules},       {"Journal abbreviations", &TfmMain::miJournals},
      {"Samples of garbage", &TfmMain::miGarbage},     {"Internet address", &TfmMain::miInternetAddress},
      {"Documents", &TfmMain::miDocuments},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    openBy(fmMain->*C.Item, [&](TCustomForm* Form) { escape(Form, /*Stays=*/false); });
  }
}

// An open drop-down and a typed cell take the first Escape; the second
// closes the window.
TEST_F(ClosingX11Test, EscapeEndsAnOpenDropDownOrAGridEditFirst) {
  openBy(fmMain->miSearchStandard, [&](TCustomForm* Form) {
    TDBComboBoxEh* Type = static_cast<TfmSeekAll*>(Form)->dbcboxTypeEh;
    const QPoint Button = screenPoint(Type, TPoint{Type->Width() - 8, Type->Height() / 2});
    Input.Click(Button.x(), Button.y());
    ASSERT_TRUE(waitUntil([Type] { return Type->ListVisible(); })) << "the type list did not drop down";
    escape(Form, /*Stays=*/true);
    EXPECT_TRUE(waitUntil([Type] { return !Type->ListVisible(); })) << "Escape left the list open";
    escape(Form, /*Stays=*/false);
  });
  openBy(fmMain->miJournals, [&](TCustomForm* Form) {
    TDBGridEh* Grid = static_cast<TSideTableForm*>(Form)->DBGridEh1;
    const TRect Cell = Grid->CalcCellRect(2, 1);
    click(Grid, [Grid] { return Grid->Focused(); });
    const QPoint At = screenPoint(Grid, TPoint{(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2});
    Input.Click(At.x(), At.y());
    ASSERT_TRUE(waitUntil([Grid] { return Grid->Col() == 2 && Grid->Row() == 1; })) << "the click chose no cell";
    TField* Abbreviation = dmCatalog->fdqJournal->FieldByName(QStringLiteral("short_name"));
    const String Stored = Abbreviation->AsString();
    type("x");
    const auto edited = [Grid, &Stored] { return Grid->EditorMode() && Grid->InplaceEditor()->Text() != Stored; };
    ASSERT_TRUE(waitUntil(edited)) << "the typed letter went unseen";
    escape(Form, /*Stays=*/true);
    EXPECT_TRUE(waitUntil([&] {
      return Abbreviation->AsString() == Stored && !edited();
    })) << "Escape left the edit in place";
    escape(Form, /*Stays=*/false);
  });
}

// The bar's "Search" shows plain while the SQL window its menu opened is up.
TEST_F(ClosingX11Test, TheMenuBarLetsGoOfTheItemWhoseCommandRuns) {
  // A menu runs a loop of its own, so the keys and the click go from a
  // check made on every turn of the loops: Right from "Catalog" on to
  // "Search" (each menu once), then a click on "SQL query".
  QPointer<QMenu> Walked;
  QTimer Walker;
  Walker.setInterval(20);
  QObject::connect(&Walker, &QTimer::timeout, [&] {
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!Menu || !Menu->isVisible() || Menu == Walked) return;
    Walked = Menu;
    for (QAction* Action : Menu->actions())
      if (Action->text().remove(u'&') == QStringLiteral("SQL query")) {
        Walker.stop();
        const QPoint At = Menu->mapToGlobal(Menu->actionGeometry(Action).center());
        Input.Click(At.x(), At.y());
        return;
      }
    Input.Key(SymRight);
  });
  test::ModalScript Script;
  Script.Then([&](TModalRequest& Request) {
    waitShown(Request.Form);
    EXPECT_TRUE(waitUntil([] { return barHighlight(fmMain) == 0; })) << "the bar still holds \"Search\"";
    SaveForReview(serverShot(widgetOf(fmMain)), QStringLiteral("closing-sql-bar.png"));
    escape(Request.Form, /*Stays=*/false);
  });
  Walker.start();
  // "Catalog", the bar's first item, just above the client area's left end.
  const TPoint Client = fmMain->ClientToScreen({0, 0});
  Input.Click(Client.X + 12, Client.Y - GetSystemMetrics(SM_CYMENU) / 2);
  EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0; }, 60));
  Walker.stop();
  EXPECT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); })) << "a menu stayed open";
}

// The report's file dialogs wear the program's caption, with the title the
// program gives them, and close by its x.
TEST_F(ClosingX11Test, TheFileDialogsWearTheProgramsCaption) {
  struct Case {
    const char* Name;
    TMenuItem* TfmMain::*Item;
    const char* Title;
    const char* Picture;
  } Cases[] = {
      {"Output to text file", &TfmMain::miOutputText, "Save as...", "closing-save-report.png"},
      {"Open file", &TfmMain::miOpenFile, "Report selection", "closing-open-report.png"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFileDialogSeen Seen;
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      Seen = CloseFileDialogByItsX(Request, Input, QString::fromLatin1(C.Picture));
    });
    (fmMain->*C.Item)->Click();
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_TRUE(Seen.Shown);
    EXPECT_TRUE(Seen.Frameless);
    EXPECT_EQ(Seen.Title, QString::fromUtf8(C.Title));
    EXPECT_TRUE(Seen.CaptionShown) << "no caption of the program along the top";
    EXPECT_TRUE(Seen.ClosedByItsX);
    EXPECT_TRUE(waitUntil([] { return !QApplication::activeModalWidget(); })) << "the dialog stayed modal";
  }
}

}  // namespace
