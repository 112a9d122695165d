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

#include <QScreen>
#include <QTimer>

namespace {

using namespace x11test;

class ViewersX11Test : public CatalogX11Fixture {
protected:
  void SetUp() override {
    CatalogX11Fixture::SetUp();
    start();
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    Application->CreateForm(fmEditGrid);
    waitShown(fmMain);
  }
  void TearDown() override {
    freeForms(&fmEditGrid, &fmShowFind, &fmSeekAll);
    CatalogX11Fixture::TearDown();
  }

  void clickCentre(TControl* Control, TXButton Button = XLeft) {
    const QPoint P = screenCentre(Control);
    Input.Click(P.x(), P.y(), Button);
    settle();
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
  settle();
  Script.Then([&](TModalRequest& Request) {
    EXPECT_EQ(Request.Form, fmShowFind);
    waitShown(fmShowFind);
    EXPECT_EQ(fmShowFind->DBEdit1->Text(), value(dmCatalog->fdqSeek, "author"));
    shot(fmShowFind, QStringLiteral("showfind-x11.png"));
    clickCentre(fmShowFind->tbtnExit);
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
    Script.Then([](TModalRequest& Colour) {
      dynamic_cast<TColorDialog*>(Colour.Dialog)->Color = TColor(0xCCFFFF);  // pale yellow
      Colour.Result = mrOk;
    });
    clickCentre(fmEditGrid->tbtnColorBcgr);
    Script.Then([](TModalRequest& Font) {
      TFont* Chosen = dynamic_cast<TFontDialog*>(Font.Dialog)->Font();
      Chosen->SetName(QStringLiteral("Times New Roman"));
      Chosen->SetSize(14);
      Chosen->SetColor(clNavy);
      Font.Result = mrOk;
    });
    clickCentre(fmEditGrid->tbtnFont);
    const QImage Shot = shot(fmEditGrid, QStringLiteral("editgrid-x11.png"));
    // The abstract's background shows the chosen colour.
    const TPoint Corner = fmEditGrid->dbmSummary->ClientToScreen({4, 4});
    const QPoint At = widgetOf(fmEditGrid)->mapFromGlobal(QPoint(Corner.X, Corner.Y));
    EXPECT_EQ(QColor(Shot.pixel(At)), QColor(0xFF, 0xFF, 0xCC));
    clickCentre(fmEditGrid->tbtnExit);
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
    // The menu runs its own loop: the picture is taken and the menu closed
    // from inside it.
    QTimer::singleShot(1500, [&] {
      const QImage Screen = widgetOf(Window)->screen()->grabWindow(0).toImage();
      SaveForReview(Screen.copy(widgetOf(Window)->frameGeometry().adjusted(-8, -8, 8, 8)),
                    QStringLiteral("editcat-x11.png"));
      Grabbed = true;
      Input.Key(SymEscape);
    });
    const TRect Cell = Window->dbgrDisPropety->CalcCellRect(1, 1);
    const QPoint At = screenPoint(Window->dbgrDisPropety, TPoint{Cell.Left + 30, (Cell.Top + Cell.Bottom) / 2});
    Input.Click(At.x(), At.y(), XRight);
    EXPECT_TRUE(waitUntil([&] { return Grabbed; }, 20));
    settle();
    clickCentre(Window->tbtnExit);
  });
  clickCentre(fmMain->tbtnEditCatalog);
  EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0 && Grabbed; }, 60));
  settle();
}

}  // namespace
