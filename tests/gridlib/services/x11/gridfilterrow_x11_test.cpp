// The filter row as a user works it on the X server: a press on a filter
// cell, a typed condition and Enter, then the cell's drop-down list opened
// by its button.  The picture goes to the review folder; the filtered rows
// are counted against the file.
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/inplacefilteredit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/rtl/stringlist.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace x11test;

class GridFilterRowX11Test : public ServicesX11Fixture {
protected:
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    createReferences();
    Grid->STFilter()->SetVisible(true);
    Grid->STFilter()->SetLocal(true);
    Query->SetFilterOptions({foCaseInsensitive});
    // the list's sort commands and their separator come with a sortable title
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
    open("SELECT * FROM refs ORDER BY ID", {"AUTHOR", "TITLE", "YEAR"});
    Grid->Columns()->Items(1)->SetWidth(240);
    // the authors' list offers every author of the file
    auto* Authors = new TFDQuery(Form);
    Authors->SetConnection(Connection);
    Authors->SQL()->SetText(QStringLiteral("SELECT AUTHOR FROM refs"));
    Authors->Open();
    auto* AuthorSource = new TDataSource(Form);
    AuthorSource->SetDataSet(Authors);
    TSTColumnFilterEh* AuthorFilter = Grid->Columns()->Items(0)->STFilter();
    AuthorFilter->SetListSource(AuthorSource);
    AuthorFilter->SetListField(QStringLiteral("AUTHOR"));
    Grid->Columns()->Items(0)->Title()->SetTitleButton(true);
  }
  TPoint filterCellCentre(Integer DataCol) {
    const TRect R = Grid->CalcCellRect(Grid->DataColToGridCol(DataCol), Grid->GetTopDataOffset() - 1);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  Integer countWhere(const char* Where) {
    const std::vector<String> R = Raw.Rows((std::string("SELECT count(*) FROM refs WHERE ") + Where).c_str());
    return R.empty() ? -1 : R.front().toInt();
  }
};

}  // namespace

TEST_F(GridFilterRowX11Test, TypedConditionWithItsListOpen) {
  clickAt(Grid, filterCellCentre(0));
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(Grid->FilterEdit());
  ASSERT_TRUE(waitUntil([this, &Edit] {
    Edit = dynamic_cast<TInplaceFilterEditEh*>(Grid->FilterEdit());
    return Grid->FilterEditMode() && Edit && Edit->Focused();
  }));
  EXPECT_EQ(Edit->Column(), Grid->Columns()->Items(0));
  type("=Smith");
  Input.Key(SymReturn);
  ASSERT_TRUE(waitUntil([this] { return Query->RecordCount() == countWhere("AUTHOR = 'Smith'"); }))
      << "rows: " << Query->RecordCount();
  EXPECT_EQ(Grid->Columns()->Items(0)->STFilter()->ExpressionStr(), QStringLiteral("=Smith"));

  // the list's button at the editor's right end
  clickAt(Edit, TPoint{Edit->Width() - 4, Edit->Height() / 2});
  ASSERT_TRUE(waitUntil([Edit] { return Edit->ListVisible() && widgetOf(Edit->PopupListbox()); }));
  TWinControl* List = Edit->PopupListbox();
  const std::vector<bool>& Checks = Grid->Columns()->Items(0)->STFilter()->ListValuesCheckingState();
  QStringList Ticked;
  for (size_t I = 0; I < Checks.size() && Integer(I) < Edit->Items()->Count(); ++I)
    if (Checks[I]) Ticked << Edit->Items()->Strings(Integer(I));
  EXPECT_EQ(Ticked, QStringList({"Smith"}));
  SaveForReview(grab(onScreen(Grid).united(onScreen(List))), QStringLiteral("gridfilterrow-x11-list-open.png"));
  Input.Key(SymEscape);
}
