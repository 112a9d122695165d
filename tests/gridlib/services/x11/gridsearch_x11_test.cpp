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
    Raw.Exec("CREATE TABLE refs (ID INTEGER PRIMARY KEY, AUTHOR VARCHAR(40), TITLE VARCHAR(120), YEAR INTEGER)");
    Raw.Exec("INSERT INTO refs (AUTHOR, TITLE, YEAR) VALUES "
             "('Adams', 'Lung function in asthma', 1998), ('Brown', 'Renal failure after surgery', 2001),"
             "('Иванов', 'Инфаркт миокарда у молодых', 2003), ('Smith', 'Heart failure in the elderly', 2005),"
             "('Smithson', 'Stroke units', 2007), ('Carter', 'Heart rate variability', 2009),"
             "('Smith', 'Atrial fibrillation', 2011), ('Davis', 'Diabetes and the heart', 2013),"
             "('Evans', 'Sepsis in children', 2015), ('Петров', 'Гипертония', 2017)");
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
