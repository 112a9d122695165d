/*
 * Checks column footers over three live records: the aggregates they hold, the text and look they
 * give, and what survives a stream. A footer set to an aggregate type adds an entry to the grid's
 * sum list, which computes over the dataset and hands the result back to the footer. A test that
 * reads a result therefore calls RecalcAll first. Two tests turn to the list's hold on the
 * dataset's events, which has to end with the list.
 */
#include "gridlib/dbgrid/dbgridfooters.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// The using declaration lets a test body call SetDesigning and so put a grid in design state.
class TDesignedDBGridEh : public TDBGridEh {
  RTL_CLASS(TDesignedDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  using TDBGridEh::SetDesigning;
};

// Columns over N (integer: 1, 2, 4), S (string) and F (Boolean), with the
// grid's sum list active over the dataset.
class DBGridFootersTest : public DBGridFixture {
protected:
  // The base SetUp runs first, since it makes Form and Grid. The sum list is switched on last,
  // when it has an open dataset to read.
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("N", ftInteger);
    Data->FieldDefs()->Add("S", ftString, 10);
    Data->FieldDefs()->Add("F", ftBoolean);
    for (int V : {1, 2, 4}) Data->AppendRow({V, String("s%1").arg(V), V > 1});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    for (const char* Name : {"N", "S", "F"}) Grid->Columns()->Add()->SetFieldName(Name);
    Data->Open();
    Grid->SetDataSource(Source);
    Grid->SumList()->SetDataSet(Data);
    Grid->SumList()->SetActive(true);
  }
  TColumnEh* col(Integer I) { return Grid->Columns()->Items(I); }
  Integer sums() { return Grid->SumList()->SumCollection()->Count(); }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

}  // namespace

TEST_F(DBGridFootersTest, AggregatesFollowTheValueTypeAndShowTheirText) {
  TColumnFooterEh* Footer = col(0)->Footer();
  struct Case {
    TFooterValueType Type;
    const char* FieldName;
    const char* Format;
    const char* Text;
  };
  // The sum is 1 + 2 + 4 = 7 and the count 3; the field value is s1 because the first record is
  // current. The text fix is set once before the loop, and fvtNon shows nothing although the
  // footer still holds it.
  const Case Cases[] = {
      {fvtSum, "", "", "7"},          {fvtSum, "", "0.00", "7.00"}, {fvtMax, "", "", "4"},
      {fvtMin, "", "", "1"},          {fvtCount, "S", "", "3"},     {fvtFieldValue, "S", "", "s1"},
      {fvtStaticText, "", "", "fix"}, {fvtNon, "", "", ""},
  };
  Footer->SetValue("fix");
  for (const Case& C : Cases) {
    Footer->SetValueType(C.Type);
    Footer->SetFieldName(C.FieldName);
    Footer->SetDisplayFormat(C.Format);
    Grid->SumList()->RecalcAll();
    EXPECT_EQ(Grid->GetFooterValue(Footer, col(0)), C.Text) << int(C.Type) << " " << C.Format;
  }
  // a count has no field name whatever the footer names
  Footer->SetValueType(fvtCount);
  Footer->SetFieldName("S");
  ASSERT_NE(Footer->DBSum(), nullptr);
  EXPECT_TRUE(Footer->DBSum()->FieldName().isEmpty());
  // After all those type changes the one footer holds a single aggregate, so none is left over
  // from an earlier case.
  EXPECT_EQ(sums(), 1);
}

TEST_F(DBGridFootersTest, LeavingAnAggregateTypeFreesTheAggregate) {
  TColumnFooterEh* Item = col(0)->Footers()->Add();
  Item->SetValueType(fvtSum);
  col(1)->Footer()->SetValueType(fvtCount);
  EXPECT_EQ(sums(), 2);
  Grid->SumList()->RecalcAll();
  EXPECT_EQ(Item->SumValue(), Variant(7));
  Item->SetValueType(fvtStaticText);
  EXPECT_TRUE(VarIsNull(Item->SumValue()));
  EXPECT_EQ(sums(), 1);
  Grid->Columns()->Delete(1);  // the column's footer takes its aggregate along
  EXPECT_EQ(sums(), 0);
  col(0)->Footer()->SetValueType(fvtAvg);  // freed again with the grid
}

TEST_F(DBGridFootersTest, AssignedValuesAndTheirDefaults) {
  TColumnFooterEh* Footer = col(0)->Footer();
  Grid->SetFixedColor(clYellow);
  EXPECT_EQ(Footer->Color(), clYellow);
  // The colour equals the inherited one, yet setting it marks it as assigned; being equal to the
  // default, it is not stored.
  Footer->SetColor(clYellow);
  EXPECT_TRUE(Footer->AssignedValues().Contains(cvFooterColor));
  EXPECT_FALSE(Footer->IsColorStored());
  EXPECT_EQ(Footer->Alignment(), taRightJustify);  // the integer field's
  EXPECT_EQ(col(1)->Footer()->Alignment(), taLeftJustify);

  EXPECT_FALSE(Footer->AssignedValues().Contains(cvFooterFont));
  // The font is changed in place, not through a setter of the footer, so the footer has to notice
  // the change itself.
  Footer->Font()->SetSize(17);
  EXPECT_TRUE(Footer->AssignedValues().Contains(cvFooterFont));
  Footer->RestoreDefaults();
  EXPECT_EQ(Footer->Font()->Size(), Grid->FooterFont()->Size());
  EXPECT_TRUE(Footer->AssignedValues().Empty());

  Footer->SetToolTips(false);
  EXPECT_FALSE(Footer->IsToolTipsStored());
  Footer->SetToolTips(true);
  EXPECT_TRUE(Footer->IsToolTipsStored());

  // A column outside any grid has no fixed colour to take over, so its footer falls back to
  // clWindow.
  TDBGridColumnEh Loose(nullptr);
  EXPECT_EQ(Loose.Footer()->Color(), clWindow);
}

TEST_F(DBGridFootersTest, FooterRowsAndSuitableValueTypes) {
  // The comma expression adds two footers and keeps the second, at index 1. Indexes outside the
  // list, here -1 and 2, give the column's own Footer.
  TColumnFooterEh* Second = (col(0)->Footers()->Add(), col(0)->Footers()->Add());
  EXPECT_EQ(col(0)->ColumnUsedFooter(-1), col(0)->Footer());
  EXPECT_EQ(col(0)->ColumnUsedFooter(1), Second);
  EXPECT_EQ(col(0)->ColumnUsedFooter(2), col(0)->Footer());
  EXPECT_EQ(col(0)->GetFooterObjectAtRow(1), Second);

  struct Case {
    Integer Column;
    TFooterValueType Type;
    bool Suits;
  };
  // Suitability depends on the field type: a Boolean can be summed but not averaged, a string has
  // a maximum but no sum.
  for (const Case& C : {Case{0, fvtSum, true}, Case{0, fvtAvg, true}, Case{2, fvtSum, true}, Case{2, fvtAvg, false},
                        Case{1, fvtSum, false}, Case{1, fvtMax, true}, Case{1, fvtNon, false}})
    EXPECT_EQ(col(C.Column)->CanApplyAggregateFunction(C.Type), C.Suits) << C.Column << " " << int(C.Type);
  TColumnEh* Unbound = Grid->Columns()->Add();
  EXPECT_FALSE(Unbound->CanApplyAggregateFunction(fvtCount));
}

TEST_F(DBGridFootersTest, FootersRoundTripThroughTheColumnStream) {
  col(0)->Footer()->SetValueType(fvtSum);
  col(0)->Footer()->SetDisplayFormat("0.0");
  col(1)->Footers()->Add()->SetValue("x");
  col(1)->Footers()->Items(0)->SetValueType(fvtStaticText);
  TMemoryStream S;
  Grid->Columns()->SaveToStream(&S);

  TCountingDBGridEh* Copy = newGrid();
  Copy->SetDataSource(Source);
  // Saving leaves the position at the end, so without the rewind there would be nothing to load.
  S.SetPosition(0);
  Copy->Columns()->LoadFromStream(&S);
  ASSERT_EQ(Copy->Columns()->Count(), 3);
  TColumnEh* N = Copy->Columns()->Items(0);
  EXPECT_EQ(N->Footer()->ValueType(), fvtSum);
  EXPECT_EQ(N->Footer()->DisplayFormat(), "0.0");
  // Loading has to set up the aggregate again, not just restore the type.
  EXPECT_NE(N->Footer()->DBSum(), nullptr);
  ASSERT_EQ(Copy->Columns()->Items(1)->Footers()->Count(), 1);
  EXPECT_EQ(Copy->Columns()->Items(1)->Footers()->Items(0)->Value(), "x");
  EXPECT_FALSE(N->Footer()->AssignedValues().Contains(cvFooterColor));
}

TEST_F(DBGridFootersTest, SumListWaitsForActiveAndADataSourceAndLeavesDesignTimeDatasetsAlone) {
  TDBGridEhSumList Fresh(Grid);
  EXPECT_FALSE(Fresh.Active());

  col(0)->Footer()->SetValueType(fvtSum);
  Integer Recalcs = 0;
  Grid->SumList()->OnRecalcAll = TNotifyEvent([&](TObject*) { ++Recalcs; });
  Grid->SetDataSource(nullptr);
  Grid->SumList()->RecalcAll();
  EXPECT_EQ(Recalcs, 0);
  Grid->SetDataSource(Source);
  // Binding the source may recalculate by itself, so the next check counts from here.
  const Integer Done = Recalcs;
  Grid->SumList()->RecalcAll();
  EXPECT_EQ(Recalcs, Done + 1);

  auto* Designed = CreateGridEh<TDesignedDBGridEh>(Form);
  Designed->SetDesigning(true);
  // In design state the list reports the events as taken over while the dataset's handler stays as
  // it was; both are checked below.
  const auto Before = Data->AfterOpen;
  Designed->SumList()->SetDataSet(Data);
  Designed->SumList()->SetActive(true);
  EXPECT_TRUE(Designed->SumList()->EventsOverloaded());
  EXPECT_TRUE(Data->AfterOpen == Before);
  Designed->SumList()->SetActive(false);
  EXPECT_FALSE(Designed->SumList()->EventsOverloaded());
}

TEST_F(DBGridFootersTest, AFreedGridGivesTheDatasetItsEventsBack) {
  // The fixture grid's sum list is already active on this dataset, so the handler to get back is
  // the one standing now, not necessarily an empty one.
  const auto Before = Data->AfterScroll;
  TCountingDBGridEh* Doomed = newGrid();
  Doomed->SumList()->SetDataSet(Data);
  Doomed->SumList()->SetActive(true);
  EXPECT_FALSE(Data->AfterScroll == Before);
  Doomed->Free();
  EXPECT_TRUE(Data->AfterScroll == Before);
  Data->Next();  // reaches no freed sum list
}

TEST_F(DBGridFootersTest, FooterObjectValuesOfARowGiveTheFootersLookAndText) {
  TColumnFooterEh* Second = (col(0)->Footers()->Add(), col(0)->Footers()->Add());
  Second->SetValueType(fvtSum);
  Second->SetDisplayFormat("0.0");
  Second->SetAlignment(taCenter);
  Second->SetColor(clYellow);
  col(0)->Footer()->SetValueType(fvtStaticText);
  col(0)->Footer()->SetValue("Total");
  Grid->SumList()->RecalcAll();
  struct Case {
    Integer Row;
    TColumnFooterEh* Footer;
    TFooterValueType Type;
    const char* Text;
  };
  // Row 1 finds the second footer; -1 and 5 lie outside the two rows and fall back to the column's
  // Footer.
  for (const Case& C : {Case{1, Second, fvtSum, "7.0"}, Case{-1, col(0)->Footer(), fvtStaticText, "Total"},
                        Case{5, col(0)->Footer(), fvtStaticText, "Total"}}) {
    SCOPED_TRACE(C.Row);
    TFooterObjectValuesEh V;
    col(0)->FillFooterObjectValues(C.Row, V);
    EXPECT_EQ(V.ValueType, C.Type);
    EXPECT_EQ(V.DisplayText, C.Text);
    EXPECT_EQ(V.Alignment, C.Footer->Alignment());
    EXPECT_EQ(V.Color, C.Footer->Color());
    EXPECT_EQ(V.Font, C.Footer->Font());
    EXPECT_EQ(V.DisplayFormat, C.Footer->DisplayFormat());
    EXPECT_TRUE(VarSameValue(V.Value, C.Footer->SumValue()));
  }
  // The loop compares with the footer's own getters, so a setting lost in the footer itself would
  // pass there; these checks name the expected values outright.
  TFooterObjectValuesEh V;
  col(0)->FillFooterObjectValues(1, V);
  EXPECT_EQ(V.Alignment, taCenter);
  EXPECT_EQ(V.Color, clYellow);
  EXPECT_FALSE(VarIsNull(V.Value));
}
