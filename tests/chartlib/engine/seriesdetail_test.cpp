/*
 * Checks the lists a series keeps beside its points: detail series, pictures and mark positions.
 * Adding several values as one point creates a detail series, and the aggregate of its values
 * becomes the parent's Y; later changes to the detail series flow back up to that point. The
 * picture tests cover how the list grows, owns and copies its entries. The last test checks that
 * the lists stay in step with the points when these are inserted, sorted or deleted.
 */
#include "chartlib/engine/seriesdetail.h"

#include "chartlib/canvas/teefilter.h"
#include "chartlib/engine/series.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

class SeriesDetailTest : public PanelTest {
protected:
  TChartSeries* series() { return new TChartSeries(Form); }
};

// A picture holding a W x 1 bitmap, so pictures can be told apart by width.
TTeePicture* picture(Integer W) {
  // The bitmap is gone once this returns, so the picture must not depend on it. The caller owns
  // the result until it hands it to a list.
  TBitmap Bitmap;
  Bitmap.SetSize(W, 1);
  return TTeePictureList::FromGraphic(&Bitmap);
}

// Gives -1 when there is no picture or no graphic in it, which no real width can equal.
Integer widthOf(const TTeePicture* P) { return P && P->Graphic() ? P->Graphic()->Width() : -1; }

TEST_F(SeriesDetailTest, DetailPointsAggregateTheirSeries) {
  struct Case {
    TDetailAggregate Aggregate;
    // The Y of the parent point for the values 2, 1, 3: sum 6, count 3, average 6 / 3 = 2, minimum
    // 1, maximum 3.
    double Value;
  } Cases[] = {{daSum, 6}, {daCount, 3}, {daAverage, 2}, {daMin, 1}, {daMax, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Aggregate));
    TChartSeries* S = series();
    S->Detail()->LoadAggregate(C.Aggregate);
    EXPECT_EQ(S->Add({2, 1, 3}, "north"), 0);
    EXPECT_EQ(S->YValue(0), C.Value);
    TChartSeries* D = S->Detail()->Items(0);
    EXPECT_EQ(D->Count(), 3);
    EXPECT_EQ(D->Title(), "north");
    EXPECT_EQ(D->ParentSeries(), S);
    EXPECT_TRUE(D->ManualData);
    EXPECT_EQ(D->Owner(), S);
  }
  TChartSeries* Empty = series();
  EXPECT_EQ(Empty->Detail()->AggregateOf(Empty->YValues()), 0) << "no values";
}

TEST_F(SeriesDetailTest, ParentFollowsItsDetailSeries) {
  TChartSeries* S = series();
  S->Add({1, 2, 3}, "a");
  // The vector is spelled out because a braced single number also converts to a plain double.
  S->Add(std::vector<double>{10}, "b");
  S->Detail()->SetAggregate(daMax);
  EXPECT_EQ(S->YValue(0), 3) << "a new aggregate recalculates";
  S->Detail()->SetAggregate(daSum);
  TChartSeries* D = S->Detail()->Items(0);
  D->Delete(2);
  EXPECT_EQ(S->YValue(0), 3) << "the deleted 3 leaves 1 + 2 at once";
  D->Add(4);
  EXPECT_EQ(S->YValue(0), 7);

  // a list longer than the parent adds the missing points
  S->Detail()->CreateNew(S)->SetTitle("c");
  S->Detail()->ReCalculate();
  ASSERT_EQ(S->Count(), 3);
  EXPECT_EQ(S->GetXLabel(2), "c");
  EXPECT_EQ(S->YValue(2), 0);

  // deleting a point drops its detail series from the list; freeing a
  // detail series takes it out of its parent's list
  S->Delete(0);
  EXPECT_EQ(S->Detail()->Count(), 2);
  S->Detail()->Items(0)->Free();
  EXPECT_EQ(S->Detail()->Count(), 1);
  S->Clear();
  EXPECT_FALSE(S->HasDetail()) << "Clear frees the detail list";
}

TEST_F(SeriesDetailTest, PictureListReadsNilOutsideAndOwnsItsPictures) {
  TChartSeries* S = series();
  TTeePictureList* L = S->Pictures();
  EXPECT_EQ(L->Get(-1), nullptr);
  EXPECT_EQ(L->Get(L->Count()), nullptr);
  L->Put(2, nullptr);
  EXPECT_EQ(L->Count(), 0) << "a nil does not extend";
  L->Insert(0, nullptr);
  EXPECT_EQ(L->Count(), 0) << "a nil keeps an empty list empty";
  TTeePicture* P = picture(5);
  // Index 2 in an empty list makes three entries, the first two nil.
  L->Put(2, P);
  EXPECT_EQ(L->Count(), 3);
  EXPECT_EQ(L->IndexOf(P), 2);
  EXPECT_EQ(L->Get(1), nullptr);
  // A replaced picture is freed by the list, so putting back the pointer already held must not
  // count as a replacement.
  L->Put(2, P);
  EXPECT_EQ(widthOf(L->Get(2)), 5) << "putting the same picture keeps it";
  L->Put(2, picture(6));
  EXPECT_EQ(widthOf(L->Get(2)), 6);
  // The new picture was built while the old one still existed, so it cannot have the same address,
  // and looking for P finds nothing.
  EXPECT_EQ(L->IndexOf(P), -1);

  TTeePictureList Copy(nullptr);
  TTeePictureList Two(nullptr);
  Two.Insert(0, picture(3));
  // This list already has an entry, so the nil is kept as a second one, unlike the insert into the
  // empty list above.
  Two.Insert(1, nullptr);
  Copy.Assign(Two);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_NE(Copy.Get(0), Two.Get(0));
  EXPECT_EQ(widthOf(Copy.Get(0)), 3);
  ASSERT_NE(Copy.Get(1), nullptr) << "a nil entry becomes an empty picture";
  EXPECT_FALSE(Copy.Get(1)->Valid());
  Copy.Delete(0);
  EXPECT_EQ(Copy.Count(), 1);
}

TEST_F(SeriesDetailTest, PicturesStayWithTheirPoints) {
  TChartSeries* S = series();
  S->AddXY(0, 1);
  EXPECT_FALSE(S->HasPictures());
  S->Pictures();
  S->AddXY(1, 1);
  EXPECT_EQ(S->Pictures()->Count(), 0) << "an empty list stays empty";
  S->Pictures()->Put(1, picture(1));
  // X = 0.5 sorts between the two points, so the point with the picture moves from index 1 to 2
  // and its picture with it.
  S->AddXY(0.5, 1);
  ASSERT_EQ(S->Pictures()->Count(), 3) << "once it has entries every add makes room";
  EXPECT_EQ(widthOf(S->Pictures()->Get(2)), 1);

  // sorting carries pictures, detail series and mark positions along
  TChartSeries* T = series();
  T->XValues()->SetOrder(loNone);
  for (double X : {3.0, 1.0, 2.0}) T->Add(std::vector<double>{X}, "", clDefault);
  // The points were added with X 0, 1, 2; copying Y gives 3, 1, 2 while the order is still off, so
  // nothing moves until CheckOrder. Point 0 then ends at index 2.
  for (Integer I = 0; I < 3; ++I) T->SetXValue(I, T->YValue(I));
  T->Pictures()->Put(0, picture(3));
  T->Marks()->Positions()->Ensure(0)->LeftTop = {30, 0};
  T->XValues()->SetOrder(loAscending);
  T->CheckOrder();
  EXPECT_EQ(T->XValue(2), 3);
  EXPECT_EQ(widthOf(T->Pictures()->Get(2)), 3);
  EXPECT_EQ(T->Detail()->Items(2)->YValue(0), 3);
  ASSERT_NE(T->Marks()->Positions()->Get(2), nullptr);
  EXPECT_EQ(T->Marks()->Positions()->Get(2)->LeftTop.X, 30);

  T->Delete(0, 2);
  EXPECT_EQ(T->Pictures()->Count(), 1);
  EXPECT_EQ(T->Detail()->Count(), 1);
}

}  // namespace
