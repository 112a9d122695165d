/*
 * Checks the sort markers, sort numbers, image settings and streaming of column titles. Setting a
 * title's marker or index renumbers the titles of its grid, and SortMarkedColumns then lists the
 * marked columns in index order; an index of 0 means unmarked. With dghMultiSortMarking off, a
 * grid keeps a single marked column, so tests about numbering call multi() first. Inside a column
 * update the list waits for EndUpdate.
 */
#include "gridlib/dbgrid/dbgridtitles.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/textengine.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// Columns A (integer), B (string) and C (integer) over an open dataset;
// sort-order numbers measured with the fixed-metrics engine (the marker
// font's em of 8 gives 4 pixels a digit).
class DBGridTitlesTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    // The engine has to be chosen before HandleNeeded lays the grid out. It stays in force beyond
    // this fixture, so TearDown switches back to the Qt engine.
    SetTextEngine(TTextEngine::FixedMetrics);
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("B", ftString, 20);
    Data->FieldDefs()->Add("C", ftInteger);
    Data->AppendRow({1, String("x"), 2});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    for (const char* Name : {"A", "B", "C"}) Grid->Columns()->Add()->SetFieldName(Name);
    Data->Open();
    Grid->SetDataSource(Source);
    // the window's creation lays the grid out, measuring in the grid's font
    Grid->HandleNeeded();
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    DBGridFixture::TearDown();
  }
  TColumnEh* col(Integer I) { return Grid->Columns()->Items(I); }
  TColumnTitleEh* title(Integer I) { return col(I)->Title(); }
  std::vector<Integer> indexes() { return {title(0)->SortIndex(), title(1)->SortIndex(), title(2)->SortIndex()}; }
  void multi() { Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking}); }

  TRowListDataSet* Data = nullptr;
};

using Cols = std::vector<TColumnEh*>;
using Idx = std::vector<Integer>;

}  // namespace

TEST_F(DBGridTitlesTest, MultiSortNumbersMarkedColumnsInTurnAndClosesGaps) {
  multi();
  // The qualified call goes to the base class's accessor instead of the column's own, and that one
  // too has to hand out a TColumnTitleEh.
  ASSERT_TRUE(Is<TColumnTitleEh>(col(0)->TAxisBarEh::Title()));
  for (Integer I : {0, 1, 2}) title(I)->SetSortMarker(smUpEh);
  EXPECT_EQ(indexes(), (Idx{1, 2, 3}));
  EXPECT_EQ(Grid->SortMarkedColumns(), (Cols{col(0), col(1), col(2)}));

  title(0)->SetSortMarker(smDownEh);  // a turn keeps the place
  EXPECT_EQ(title(0)->SortIndex(), 1);
  // B held 2, so taking its marker away moves C from 3 to 2 and leaves no gap.
  title(1)->SetSortMarker(smNoneEh);
  EXPECT_EQ(indexes(), (Idx{1, 0, 2}));
  EXPECT_EQ(Grid->SortMarkedColumns(), (Cols{col(0), col(2)}));

  title(2)->SetSortIndex(5);  // nobody holds 5
  EXPECT_EQ(indexes(), (Idx{1, 0, 2}));
  // C holds 2 and asks for 1, which A holds, so the two trade places. An index nobody holds, like
  // the 5 above, is ignored because it would leave a gap.
  title(2)->SetSortIndex(1);  // swaps with A
  EXPECT_EQ(indexes(), (Idx{2, 0, 1}));
  EXPECT_EQ(Grid->SortMarkedColumns(), (Cols{col(2), col(0)}));
  title(1)->SetSortIndex(-5);
  EXPECT_EQ(title(1)->SortIndex(), 0);

  // With A gone, B and C move down to positions 0 and 1, so the column still marked, C, is now
  // col(1).
  Grid->Columns()->Delete(0);
  EXPECT_EQ(Grid->SortMarkedColumns(), (Cols{col(1)}));
}

TEST_F(DBGridTitlesTest, SingleSortKeepsOneMarkedColumn) {
  title(0)->SetSortMarker(smUpEh);
  title(2)->SetSortMarker(smDownEh);
  EXPECT_EQ(title(0)->SortMarker(), smNoneEh);
  EXPECT_EQ(indexes(), (Idx{0, 0, 1}));
  EXPECT_EQ(Grid->SortMarkedColumns(), (Cols{col(2)}));
  title(2)->SetSortMarker(smNoneEh);
  EXPECT_EQ(indexes(), (Idx{0, 0, 0}));
  EXPECT_TRUE(Grid->SortMarkedColumns().empty());
}

TEST_F(DBGridTitlesTest, MarkersSetInsideAnUpdateAreListedWhenItCloses) {
  multi();
  Grid->Columns()->BeginUpdate();
  title(0)->SetSortMarker(smUpEh);
  // The indexes run against the column order, so the list C, A after EndUpdate can come only from
  // them and not from the order of the columns or of the calls.
  title(0)->SetSortIndex(2);
  title(2)->SetSortMarker(smDownEh);
  title(2)->SetSortIndex(1);
  EXPECT_TRUE(Grid->SortMarkedColumns().empty());
  Grid->Columns()->EndUpdate();
  EXPECT_EQ(Grid->SortMarkedColumns(), (Cols{col(2), col(0)}));

  // a copied title carries index and marker into the copy's grid
  TColumnEh* Copy = Grid->Columns()->Add();
  Copy->Assign(col(2));
  EXPECT_EQ(Copy->Title()->SortMarker(), smDownEh);
}

TEST_F(DBGridTitlesTest, NextMarkerCyclesFromTheCentresFirstState) {
  struct Case {
    Integer Column;  // A is numeric (first down), B text (first up)
    bool KeepMulti;
    std::vector<TSortMarkerEh> Steps;
  };
  const Case Cases[] = {
      {0, true, {smDownEh, smUpEh, smNoneEh, smDownEh}},
      {1, true, {smUpEh, smDownEh, smNoneEh, smUpEh}},
      {0, false, {smDownEh, smUpEh, smDownEh, smUpEh}},
  };
  multi();
  for (const Case& C : Cases) {
    // The case before leaves a marker behind, and the cycle starts from its first state only when
    // there is none.
    title(C.Column)->SetSortMarker(smNoneEh);
    for (TSortMarkerEh Expected : C.Steps) {
      // With KeepMulti the cycle passes through no marker before it starts again. Without it the
      // marker just flips between down and up, so the column always stays sorted.
      title(C.Column)->SetNextSortMarkerValue(C.KeepMulti);
      EXPECT_EQ(title(C.Column)->SortMarker(), Expected) << C.Column << " " << C.KeepMulti;
    }
  }
  // without KeepMulti the other columns lose their markers
  title(2)->SetSortMarker(smUpEh);
  // The multi-sort option is still on here; the false argument alone is what clears the other
  // columns.
  title(1)->SetNextSortMarkerValue(false);
  EXPECT_EQ(title(2)->SortMarker(), smNoneEh);
  EXPECT_EQ(title(0)->SortMarker(), smNoneEh);
}

TEST_F(DBGridTitlesTest, SortMarkingWidthShrinksForNarrowColumns) {
  EXPECT_EQ(title(0)->GetSortMarkingWidth(), 0);
  title(0)->SetSortMarker(smUpEh);
  col(0)->SetWidth(100);
  EXPECT_EQ(title(0)->GetSortMarkingWidth(), 16);  // one marked column: no number

  multi();
  title(1)->SetSortMarker(smUpEh);
  // Removing and setting the marker again sends A to the end of the order: B moves up to 1 and A
  // comes back as 2.
  title(0)->SetSortMarker(smNoneEh);
  title(0)->SetSortMarker(smUpEh);  // A now 2 of 2
  const Integer Digit = 4;
  struct Case {
    Integer Width;
    Integer Expected;
  };
  // The full width is 16 plus 4 for one digit, 20 in all. A column 10 wide leaves 6 of it, and one
  // 5 wide leaves 0, never a negative width.
  for (const Case& C : {Case{100, 16 + Digit}, Case{10, 16 + Digit - 14}, Case{5, 0}}) {
    col(0)->SetWidth(C.Width);
    EXPECT_EQ(title(0)->GetSortMarkingWidth(), C.Expected) << C.Width;
  }
}

TEST_F(DBGridTitlesTest, ShowImageAndTextFollowsTheDefaultsUntilSet) {
  auto* Defaults = dynamic_cast<TColumnTitleDefValuesEh*>(Grid->AxisBarDefValues()->Title());
  ASSERT_NE(Defaults, nullptr);
  EXPECT_FALSE(title(0)->ShowImageAndText());
  Defaults->SetShowImageAndText(true);
  EXPECT_TRUE(title(0)->ShowImageAndText());
  EXPECT_FALSE(title(0)->IsShowImageAndTextStored());
  // The default is true by now, so false shows that the title's own value wins. Setting it is also
  // what makes the property count as stored.
  title(0)->SetShowImageAndText(false);
  EXPECT_FALSE(title(0)->ShowImageAndText());
  EXPECT_TRUE(title(0)->IsShowImageAndTextStored());
}

TEST_F(DBGridTitlesTest, ImageAreaNeedsTitleImagesAndAnImageIndex) {
  auto* Images = new TImageList(Form);
  Images->SetWidth(12);
  EXPECT_EQ(title(0)->ImageAreaWidth(), 0);
  title(0)->SetImageIndex(0);
  EXPECT_EQ(title(0)->ImageAreaWidth(), 0);  // no title images
  Grid->SetTitleImages(Images);
  // The 12 pixels of the image plus 2 more. Both the image list and an image index are needed, and
  // either one alone gives 0.
  EXPECT_EQ(title(0)->ImageAreaWidth(), 14);
  EXPECT_EQ(title(1)->ImageAreaWidth(), 0);  // no image index
  // The list is destroyed while the grid still refers to it, and the grid has to drop its pointer
  // or it would be left dangling.
  delete Images;
  EXPECT_EQ(Grid->TitleImages(), nullptr);
}

TEST_F(DBGridTitlesTest, MarkersAndOwnSettingsRoundTripThroughTheColumnStream) {
  multi();
  // C is marked before A, so it gets index 1 and A gets 2. As this is the reverse of the column
  // order, a load that numbered the columns afresh would be caught.
  title(2)->SetSortMarker(smDownEh);
  title(0)->SetSortMarker(smUpEh);
  // False is also what the title would take from the defaults, yet it has to be written, because a
  // value counts as stored once it is set, not when it differs.
  title(1)->SetShowImageAndText(false);
  title(1)->SetOrientation(tohVertical);
  TMemoryStream S;
  Grid->Columns()->SaveToStream(&S);
  TStringStream Text;
  // Saving leaves the position at the end of the stream. It is rewound here for the text
  // conversion and again before loading, or the reader would find nothing.
  S.SetPosition(0);
  ObjectBinaryToText(&S, &Text);
  const String Written = Text.DataString();
  EXPECT_EQ(Written.count("ShowImageAndText"), 1) << "only where it was set";

  TCountingDBGridEh* Copy = newGrid();
  // Has to be on before the load, since a grid without it keeps one marked column and the other
  // marker would be lost.
  Copy->SetOptionsEh(Copy->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
  S.SetPosition(0);
  Copy->Columns()->LoadFromStream(&S);
  ASSERT_EQ(Copy->Columns()->Count(), 3);
  TColumnTitleEh* A = Copy->Columns()->Items(0)->Title();
  TColumnTitleEh* B = Copy->Columns()->Items(1)->Title();
  TColumnTitleEh* C = Copy->Columns()->Items(2)->Title();
  EXPECT_EQ(A->SortMarker(), smUpEh);
  EXPECT_EQ(A->SortIndex(), 2);
  EXPECT_EQ(C->SortIndex(), 1);
  EXPECT_EQ(Copy->SortMarkedColumns(), (Cols{Copy->Columns()->Items(2), Copy->Columns()->Items(0)}));
  EXPECT_TRUE(B->IsShowImageAndTextStored());
  EXPECT_FALSE(Copy->Columns()->Items(0)->Title()->IsShowImageAndTextStored());
  EXPECT_EQ(B->Orientation(), tohVertical);
}
