// Finding in a data grid as a user does it on the X server: the find dialog
// after one "find next" and in-place search with the typed prefix.  The
// pictures go to the review folder; the found rows are checked.
#include "gridlib/dbgrid/dbgridfinddlg.h"
#include "platform/db/fields.h"
#include "platform/ui/controls/stdctrls.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

class GridSearchX11Test : public ServicesX11Fixture {
protected:
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    createReferences();
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghIncSearch, dghPreferIncSearch});
    open("SELECT * FROM refs ORDER BY ID", {"AUTHOR", "TITLE", "YEAR"});
    Grid->Columns()->Items(1)->SetWidth(260);
  }
  String current(const char* Field) { return Query->FieldByName(QString::fromLatin1(Field))->AsString(); }
};

}  // namespace

TEST_F(GridSearchX11Test, TheFindDialogAfterOneFindNext) {
  Grid->SetSelectedIndex(1);
  Grid->ShowFindDialog(QStringLiteral("heart"), QString(), /*Modal=*/false);
  TDBGridEhFindDlg* Dialog = DBGridEhFindDlg();
  ASSERT_TRUE(Dialog && waitUntil([Dialog] { return Dialog->Visible() && widgetOf(Dialog); }));
  EXPECT_EQ(Dialog->Caption(), QStringLiteral("Поиск"));
  clickAt(Dialog->bFind, TPoint{Dialog->bFind->Width() / 2, Dialog->bFind->Height() / 2});
  ASSERT_TRUE(waitUntil([this] { return current("TITLE") == QStringLiteral("Heart failure in the elderly"); }))
      << "current: " << current("TITLE").toStdString();
  SaveForReview(grab(onScreen(Form).united(onScreen(Dialog))), QStringLiteral("gridsearch-x11-find-dialog.png"));
  Dialog->Close();
}

TEST_F(GridSearchX11Test, InPlaceSearchShowsTheTypedPrefix) {
  ASSERT_TRUE(waitUntil([this] { return Grid->Focused(); }));
  type("smi");
  ASSERT_TRUE(waitUntil([this] { return Grid->InplaceSearching() && current("AUTHOR") == QStringLiteral("Smith"); }))
      << "searching " << Grid->InplaceSearching() << ", current " << current("AUTHOR").toStdString();
  EXPECT_EQ(Grid->InplaceSearchText(), QStringLiteral("Smi")) << "the found text's own case";
  SaveForReview(grab(onScreen(Grid)), QStringLiteral("gridsearch-x11-inplace.png"));
}
