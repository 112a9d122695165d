// The found-reference viewer, the document viewer and the classification
// editor on a real X server, opened by clicks the server itself makes.  The
// pictures are saved for a person to look at: showfind-x11.png (the viewer
// over the search result), editgrid-x11.png (the abstract in a changed font
// and background), editcat-x11.png (the six grids' titles, widths and
// indicators with the popup open on level 3 and its separators).
#include "app/editcat.h"
#include "app/editgrid.h"
#include "app/seekallform.h"
#include "app/showfind.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/x11/catalogx11fixture.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

using namespace x11test;

// A popup menu's items are drawn once its picture holds this much dark ink.
constexpr int MenuInk = 40;

int inkOf(const QImage& Shot) {
  int Ink = 0;
  for (int Y = 0; Y < Shot.height(); ++Y)
    for (int X = 0; X < Shot.width(); ++X) Ink += qGray(Shot.pixel(X, Y)) < 100;
  return Ink;
}

class ViewersX11Test : public CatalogX11Fixture {
protected:
  void SetUp() override {
    CatalogX11Fixture::SetUp();
    startWith(fmSeekAll, fmShowFind, fmEditGrid);
  }

  // A click at Control's centre; the caller waits for what it does.
  void clickCentre(TControl* Control) {
    const QPoint P = screenCentre(Control);
    Input.Click(P.x(), P.y());
  }
  // A click on Form's Exit, which ends its modal run.
  void leave(TCustomForm* Form, TControl* Exit) {
    clickCentre(Exit);
    EXPECT_TRUE(waitUntil([Form] { return Form->ModalResult() != mrNone; })) << "Exit left the window open";
  }
};

TEST_F(ViewersX11Test, TheFoundReferenceViewerOverTheSearchResult) {
  test::ModalScript Script;
  fmSeekAll->Show();
  waitShown(fmSeekAll);
  fmSeekAll->seYear11->SetValue(2013);
  fmSeekAll->seYear21->SetValue(2013);
  fmSeekAll->MakeQuery();
  ASSERT_FALSE(dmCatalog->fdqSeek->IsEmpty());
  Script.Then([&](TModalRequest& Request) {
    EXPECT_EQ(Request.Form, fmShowFind);
    waitShown(fmShowFind);
    EXPECT_EQ(fmShowFind->DBEdit1->Text(), value(dmCatalog->fdqSeek, "author"));
    shot(fmShowFind, QStringLiteral("showfind-x11.png"));
    leave(fmShowFind, fmShowFind->tbtnExit);
  });
  fmSeekAll->tbtnShowRecClick(fmSeekAll);
  EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0 && !fmShowFind->Visible(); }, 60));
  fmSeekAll->Close();
}

TEST_F(ViewersX11Test, TheDocumentViewerInAChangedFontAndBackground) {
  test::ModalScript Script;
  Script.Then([&](TModalRequest& Request) {
    EXPECT_EQ(Request.Form, fmEditGrid);
    waitShown(fmEditGrid);
    // Each dialog holds the window until it is answered: a click that came
    // while it runs would be lost, so each waits for the one before.
    Script.Then([](TModalRequest& Colour) {
      dynamic_cast<TColorDialog*>(Colour.Dialog)->Color = TColor(0xCCFFFF);  // pale yellow
      Colour.Result = mrOk;
    });
    clickCentre(fmEditGrid->tbtnColorBcgr);
    // The abstract's background shows the chosen colour, below its text.
    TDBMemo* Abstract = fmEditGrid->dbmSummary;
    const TPoint Corner = Abstract->ClientToScreen({4, Abstract->ClientHeight() - 4});
    const QPoint At = widgetOf(fmEditGrid)->mapFromGlobal(QPoint(Corner.X, Corner.Y));
    EXPECT_TRUE(waitUntil([&] { return QColor(serverShot(widgetOf(fmEditGrid)).pixel(At)) == QColor(0xFF, 0xFF, 0xCC); }))
        << "the abstract's background is not the colour chosen";
    Script.Then([](TModalRequest& Font) {
      TFont* Chosen = dynamic_cast<TFontDialog*>(Font.Dialog)->Font();
      Chosen->SetName(QStringLiteral("Times New Roman"));
      Chosen->SetSize(14);
      Chosen->SetColor(clNavy);
      Font.Result = mrOk;
    });
    clickCentre(fmEditGrid->tbtnFont);
    EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0 && Abstract->Font()->Name() == "Times New Roman"; }))
        << "the font went unchosen";
    shot(fmEditGrid, QStringLiteral("editgrid-x11.png"));
    leave(fmEditGrid, fmEditGrid->tbtnExit);
  });
  clickCentre(fmMain->tbtnViewDoc);
  EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0 && !fmEditGrid->Visible(); }, 60));
  EXPECT_EQ(fmEditGrid->AbstractFontName, "Times New Roman");
}

TEST_F(ViewersX11Test, TheClassificationEditorWithThePopupOpenOnLevel3) {
  test::ModalScript Script;
  bool Grabbed = false;
  Script.Then([&](TModalRequest& Request) {
    auto* Window = dynamic_cast<TfmEditCat*>(Request.Form);
    ASSERT_NE(Window, nullptr);
    waitShown(Window);
    // The menu runs its own loop: it is looked for on every turn, and once
    // the server shows its items it is pictured and closed from inside it.
    QTimer Watcher;
    Watcher.setInterval(20);
    QObject::connect(&Watcher, &QTimer::timeout, [&] {
      auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!Menu || !Menu->isVisible() || inkOf(serverShot(Menu)) < MenuInk) return;
      Watcher.stop();
      const QImage Screen = widgetOf(Window)->screen()->grabWindow(0).toImage();
      SaveForReview(Screen.copy(widgetOf(Window)->frameGeometry().adjusted(-8, -8, 8, 8)),
                    QStringLiteral("editcat-x11.png"));
      Grabbed = true;
      Input.Key(SymEscape);
    });
    Watcher.start();
    const TRect Cell = Window->dbgrDisPropety->CalcCellRect(1, 1);
    const QPoint At = screenPoint(Window->dbgrDisPropety, TPoint{Cell.Left + 30, (Cell.Top + Cell.Bottom) / 2});
    Input.Click(At.x(), At.y(), XRight);
    EXPECT_TRUE(waitUntil([&] { return Grabbed; }, 20));
    Watcher.stop();
    EXPECT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); })) << "Escape left the menu open";
    leave(Window, Window->tbtnExit);
  });
  clickCentre(fmMain->tbtnEditCatalog);
  EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0 && Grabbed; }, 60));
}

}  // namespace
