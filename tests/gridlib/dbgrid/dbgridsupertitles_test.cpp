// Multi-level titles of the data grid: the tree the layout builds from the
// captions, the title row's height from its bands, and the super-titles
// painted once over the columns they span.
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/multititle.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"

#include <gtest/gtest.h>

namespace {

class DBGridSuperTitlesTest : public DBGridPaintFixture {
protected:
  // Columns captioned Address|City, Address|Street and Name over three
  // string fields, with multi-level titles.
  void openAddresses() {
    for (const char* Name : {"CITY", "STREET", "NAME"}) Data->FieldDefs()->Add(Name, ftString, 20);
    Data->AppendRow({"Riga", "Brivibas", "Ozols"});
    bind(60);
    const char* Captions[] = {"Address|City", "Address|Street", "Name"};
    for (Integer I = 0; I < 3; ++I) Painted->Columns()->Items(I)->Title()->SetCaption(Captions[I]);
    Painted->TitleParams()->SetMultiTitle(true);
    Form->Show();
  }
  Integer textHeight() {
    Painted->Canvas()->Font()->Assign(Painted->Columns()->Items(0)->Title()->Font());
    return Painted->Canvas()->TextHeight("Wg");
  }
};

TEST_F(DBGridSuperTitlesTest, TheLayoutBuildsTheTreeAndTheTitleHeight) {
  openAddresses();
  TDBGridMultiTitleNodeEh* Root = Painted->HeadTree()->Root();
  ASSERT_EQ(Root->Count(), 2);
  TDBGridMultiTitleNodeEh* Address = Root->Items(0);
  TDBGridMultiTitleNodeEh* Name = Root->Items(1);
  EXPECT_EQ(Address->Text(), "Address");
  ASSERT_EQ(Address->Count(), 2);
  EXPECT_EQ(Address->Items(0)->Text(), "City");
  EXPECT_EQ(Address->Items(1)->Text(), "Street");
  EXPECT_EQ(Name->Column(), Painted->Columns()->Items(2));

  // one line per band: the super-title's, the leaves' under it; a leaf
  // without a super-title takes both
  const Integer Band = textHeight() + Painted->TitleParams()->VTitleMargin();
  EXPECT_EQ(Address->Items(0)->Height(), Band);
  EXPECT_EQ(Address->Height(), Band);
  EXPECT_EQ(Name->Height(), 2 * Band);
  EXPECT_EQ(Root->Height(), 2 * Band);
  EXPECT_GE(Painted->TitleRowHeight(), 2 * Band - 2);
  EXPECT_LE(Painted->TitleRowHeight(), 2 * Band);

  // without multi-titles the row holds one line again
  Painted->TitleParams()->SetMultiTitle(false);
  EXPECT_LT(Painted->TitleRowHeight(), 2 * textHeight());
}

TEST_F(DBGridSuperTitlesTest, ASuperTitleIsPaintedOncePerPaintAcrossItsColumns) {
  openAddresses();
  std::vector<String> Painters;
  Painted->OnDrawTitle = [&](TCustomDBGridEh*, TCanvas*, const TRect&, TDBGridDrawTitleCellParamsEh* P, bool&) {
    Painters.push_back(P->Column ? P->Column->FieldName() : "super " + P->Text);
  };
  painted();
  EXPECT_EQ(std::count(Painters.begin(), Painters.end(), "super Address"), 1);
  Painters.clear();
  const QImage& Image = painted();
  EXPECT_EQ(std::count(Painters.begin(), Painters.end(), "super Address"), 1) << "again in the next paint";
  EXPECT_EQ(std::count(Painters.begin(), Painters.end(), "CITY"), 1);
  EXPECT_EQ(std::count(Painters.begin(), Painters.end(), "NAME"), 1);

  // the caption is centred over both columns: ink on either side of their
  // border in the upper band, none of it in the third column's upper band
  const TRect City = cell(1, 0), Street = cell(2, 0), Name = cell(3, 0);
  TDBGridMultiTitleNodeEh* Address = Painted->HeadTree()->Root()->Items(0);
  const Integer UpperBottom = City.Bottom - Address->Items(0)->Height();
  EXPECT_GT(ink(Image, TRect(City.Right - 10, City.Top, City.Right, UpperBottom)), 0);
  EXPECT_GT(ink(Image, TRect(Street.Left, Street.Top, Street.Left + 10, UpperBottom)), 0);
  // the leaves' captions sit in the lower band
  EXPECT_GT(ink(Image, TRect(City.Left, UpperBottom + 1, City.Right, City.Bottom)), 0);
  // a leaf without a super-title writes its caption in the middle of the whole height
  EXPECT_EQ(ink(Image, TRect(Name.Left, Name.Top, Name.Right, Name.Top + 3)), 0);
}

}  // namespace
