/*
 * Checks what a data grid column works out for itself and what it takes from the grid, its field,
 * its lookup data or its event handlers: widths, cell texts, heights, text areas, layout blocks
 * and drop-down events. The fixture prepares a closed dataset and a source, and a test adds its
 * columns and calls open(), which attaches the source to the grid. Whether columns are added by
 * hand matters, because a grid opened without them generates its own from the fields. Expected
 * pixel values rest on the fixed-metrics text engine that the fixture switches on.
 */
#include "gridlib/dbgrid/dbgridcolumns.h"

#include "gridlib/axisgrid/testing/testgrid.h"
#include "gridlib/base/laflow.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/dbgridcellbuttons.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/memtable/memtable.h"

#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/textengine.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// A grid over a row-list dataset with fields A (integer) and B (string of
// 20), measured with the fixed-metrics text engine: with a 14-pixel font
// every character, "0" included, is 7 pixels wide.
class DBGridColumnsTest : public DBGridFixture {
protected:
  // The dataset stays closed here so that a test can still append rows before open(). The three
  // rows hold A = 1, 2, 3 and B = b1, b2, b3, and the first is the current one after opening.
  void SetUp() override {
    DBGridFixture::SetUp();
    SetTextEngine(TTextEngine::FixedMetrics);
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("B", ftString, 20);
    for (int I = 1; I <= 3; ++I) Data->AppendRow({I, String("b%1").arg(I)});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->Font()->SetHeight(-14);
  }
  void TearDown() override {
    // The text engine is set for the whole process, so it is put back here, or later tests would
    // measure with the fixed metrics.
    SetTextEngine(TTextEngine::Qt);
    DBGridFixture::TearDown();
  }
  // Stored columns bound by name to the open dataset.
  TColumnEh* addColumn(const String& FieldName) {
    TColumnEh* Column = Grid->Columns()->Add();
    Column->SetFieldName(FieldName);
    return Column;
  }
  void open() {
    Data->Open();
    Grid->SetDataSource(Source);
  }
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

}  // namespace

TEST_F(DBGridColumnsTest, DefaultWidthFollowsTheGridAndTheField) {
  // A column made without a collection has no grid to ask and falls back to 64.
  TDBGridColumnEh Loose(nullptr);
  EXPECT_EQ(Loose.Width(), 64);
  TColumnEh* Unbound = addColumn("Missing");
  EXPECT_EQ(Unbound->Width(), Grid->DefaultColWidth());

  TColumnEh* B = addColumn("B");
  open();
  ASSERT_NE(B->Field(), nullptr);
  // Ten characters of 7 pixels plus 4 give 74. The width is only computed from the field, so
  // cvWidth stays out of the assigned values.
  B->Field()->SetDisplayWidth(10);
  EXPECT_EQ(B->DefaultWidth(), 10 * 7 + 4);
  EXPECT_EQ(B->Width(), 10 * 7 + 4);
  EXPECT_FALSE(B->AssignedValues().Contains(cvWidth));
}

TEST_F(DBGridColumnsTest, WidthIsStoredOnlyWhenItDiffersOrWhileLoading) {
  TColumnEh* B = addColumn("B");
  open();
  // Writing the default back stores nothing, so the width keeps following the field. A width of -1
  // likewise leaves the column without a stored value.
  B->SetWidth(B->DefaultWidth());
  EXPECT_FALSE(B->AssignedValues().Contains(cvWidth));
  B->SetWidth(-1);
  EXPECT_FALSE(B->AssignedValues().Contains(cvWidth));

  // While the grid is loading, even a width equal to the default is kept as assigned. After
  // loading, -1 makes the column read its default again.
  BeginLoading(Grid);
  B->SetWidth(B->DefaultWidth());
  EXPECT_TRUE(B->AssignedValues().Contains(cvWidth));
  EndLoading(Grid);
  B->SetWidth(-1);
  EXPECT_EQ(B->Width(), B->DefaultWidth());
}

TEST_F(DBGridColumnsTest, WidthLimitsClampStoredWidths) {
  struct Case {
    const char* Name;
    Integer MinWidth, MaxWidth, Width, Expected;
  } Cases[] = {
      {"above the maximum", 0, 100, 150, 100},
      {"below the minimum", 50, 0, 10, 50},
      {"inside", 50, 100, 70, 70},
      {"no limits", 0, 0, 500, 500},
  };
  // A limit of 0 means no limit on that side: with a minimum of 50 and a maximum of 0, a width of
  // 10 becomes 50, and with both at 0 the width of 500 stays. ClampWidth must agree with what the
  // setter stored.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TColumnEh* Column = addColumn("A");
    Column->SetMinWidth(C.MinWidth);
    Column->SetMaxWidth(C.MaxWidth);
    Column->SetWidth(C.Width);
    EXPECT_EQ(Column->Width(), C.Expected);
    EXPECT_EQ(Column->ClampWidth(C.Width), C.Expected);
  }
  TColumnEh* Column = addColumn("A");
  Column->SetWidth(150);
  Column->SetMaxWidth(100);  // a new limit clamps the width held
  EXPECT_EQ(Column->Width(), 100);
}

TEST_F(DBGridColumnsTest, GeneratedColumnPassesItsWidthToTheFieldDisplayWidth) {
  // No columns are added first, so the grid generates them from the fields, A at index 0 and B at
  // index 1. Only such columns report IsNotStored, which the test needs before it sets the width.
  open();
  Form->Show();
  Grid->LayoutChanged();
  ASSERT_GE(Grid->Columns()->Count(), 2);
  TColumnEh* B = Grid->Columns()->Items(1);
  ASSERT_TRUE(B->IsNotStored());
  // In integers this is (100 + 3 - 3) / 7 = 14 characters.
  B->SetWidth(100);
  // (100 + average width div 2 - 3) div the width of "0"
  EXPECT_EQ(B->Field()->DisplayWidth(), (100 + 7 / 2 - 3) / 7);
}

TEST_F(DBGridColumnsTest, InRowLineValuesReadTheirFloors) {
  TColumnEh* Column = addColumn("A");
  EXPECT_EQ(Column->InRowLineHeight(), 1);
  // A negative position reads as 0, and a line height that was never set reads as 1.
  Column->SetInRowLinePos(-4);
  EXPECT_EQ(Column->InRowLinePos(), 0);
  Column->SetInRowLineHeight(3);
  EXPECT_EQ(Column->InRowLineHeight(), 3);
}

TEST_F(DBGridColumnsTest, ResizingUnderAutoFitMovesTheDifferenceToTheNextColumn) {
  TColumnEh* First = addColumn("A");
  TColumnEh* Second = addColumn("B");
  Grid->SetAutoFitColWidths(true);
  // Grid column 0 comes before the data columns, so First and Second are grid columns 1 and 2 and
  // the count is 3.
  Grid->SetColCount(3);
  Grid->SetColWidths(1, 100);  // the fitted widths
  Grid->SetColWidths(2, 50);
  First->SetInitWidth(100);
  Second->SetInitWidth(50);

  // First gives up 20, which Second gains: 100 and 50 become 80 and 70, and the sum stays 150.
  First->SetWidth(80);
  EXPECT_EQ(First->InitWidth(), 80);
  EXPECT_EQ(Second->InitWidth(), 70);
  // Second has only 70 to give and stops at 0, so the sum is not kept this time.
  First->SetWidth(300);
  EXPECT_EQ(First->InitWidth(), 240);
  EXPECT_EQ(Second->InitWidth(), 0);  // never below 0
}

TEST_F(DBGridColumnsTest, HidingTheSelectedColumnSelectsTheFirstVisible) {
  for (const char* Name : {"A", "B", "A"}) addColumn(Name);
  // Three data columns and the leading grid column make four.
  Grid->SetColCount(4);
  Grid->SetSelectedIndex(1);
  ASSERT_EQ(Grid->SelectedIndex(), 1);
  // Hiding a column that is not selected leaves the selection where it was. When column 1 is
  // hidden next, column 0 is already invisible, so the first visible one is column 2.
  Grid->Columns()->Items(0)->SetVisible(false);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  Grid->Columns()->Items(1)->SetVisible(false);
  EXPECT_EQ(Grid->SelectedIndex(), 2);
}

TEST_F(DBGridColumnsTest, AssignCopiesTheWidthOnlyWhenAssigned) {
  TColumnEh* Source = addColumn("A");
  Source->SetMinWidth(20);
  Source->SetMaxWidth(90);
  Source->SetHideDuplicates(true);
  TColumnEh* Target = addColumn("A");
  // The source has no width of its own yet, so Assign must also drop this 55 instead of leaving it
  // behind. The limits and flags are copied in either case.
  Target->SetWidth(55);
  Target->Assign(Source);
  EXPECT_FALSE(Target->AssignedValues().Contains(cvWidth));
  EXPECT_EQ(Target->MinWidth(), 20);
  EXPECT_EQ(Target->MaxWidth(), 90);
  EXPECT_TRUE(Target->HideDuplicates());
  Source->SetWidth(77);
  Target->Assign(Source);
  EXPECT_EQ(Target->Width(), 77);
}

TEST_F(DBGridColumnsTest, LookupCacheEventsOutsideTheCacheRebuildIt) {
  TRowListDataSet* Names = keyedNames("N", {"one", "two", "three"});
  TColumnEh* Column = addColumn("A");
  TDBLookupDataEh* Lookup = lookUpIn(Column, Names, "N");
  open();
  Lookup->UpdateLookupState();
  ASSERT_TRUE(Lookup->LookupActive());
  EXPECT_EQ(Column->GetLookupValue().AsString(), "one");

  // an ordinary dataset keeps no cache: every event past its end rebuilds it
  std::vector<Variant>& Cache = Column->LookupValues();
  for (TMTViewEventTypeEh Event : {mtRowInsertedEh, mtRowChangedEh, mtRowDeletedEh}) {
    Column->UpdateLookupCacheOnMTEvent(5, Event);
    EXPECT_TRUE(Cache.empty()) << int(Event);
  }
  // a cache sized by the grid follows events inside it
  Cache.assign(3, Unassigned());
  Column->UpdateLookupCacheOnMTEvent(0, mtRowChangedEh);
  EXPECT_EQ(Cache[0].AsString(), "one");
  Column->UpdateLookupCacheOnMTEvent(0, mtRowInsertedEh);
  EXPECT_EQ(Cache.size(), 4u);
  Column->UpdateLookupCacheOnMTEvent(1, mtRowDeletedEh);
  EXPECT_EQ(Cache.size(), 3u);
  // Row 3 is just past the last entry of a cache of three, 7 is far past it and -1 lies before it.
  // Each one empties the cache rather than touching an entry that is not there.
  for (Integer Row : {3, 7, -1}) {
    Cache.assign(3, Unassigned());
    Column->UpdateLookupCacheOnMTEvent(Row, mtRowChangedEh);
    EXPECT_TRUE(Cache.empty()) << Row;
  }
}

TEST_F(DBGridColumnsTest, OverAMemoryTableEachViewRowIsLookedUpOnceAndEventsKeepTheCacheAligned) {
  TRowListDataSet* Names = keyedNames("N", {"one", "two", "three"});
  auto* Table = new TMemTableEh(Form);
  Table->FieldDefs()->Add("A", ftInteger);
  Table->CreateDataSet();
  TField* Key = Table->FieldByName("A");
  for (int K : {1, 2, 3}) {
    Table->Append();
    Key->SetAsInteger(K);
    Table->Post();
  }
  Table->First();
  // The source is pointed at the memory table before the grid is attached, so the grid never shows
  // the fixture's own dataset here.
  Source->SetDataSet(Table);
  TColumnEh* Column = addColumn("A");
  TDBLookupDataEh* Lookup = lookUpIn(Column, Names, "N");
  Grid->SetDataSource(Source);
  focusGrid(true);
  Lookup->UpdateLookupState();
  Lookup->RefreshLookupListCache();
  ASSERT_TRUE(Column->LookupParams()->LookupValuesCached());
  std::vector<Variant>& Cache = Column->LookupValues();
  ASSERT_EQ(Cache.size(), 3u);
  // Reads the column's text for each view row. Every InstantReadEnter is paired with an
  // InstantReadLeave, and the current record is not moved to get at a row.
  auto texts = [&] {
    QStringList Texts;
    for (Integer Row = 0; Row < Table->InstantReadRowCount(); ++Row) {
      Table->InstantReadEnter(Row);
      Texts << Column->DisplayText();
      Table->InstantReadLeave();
    }
    return Texts;
  };
  EXPECT_EQ(texts(), (QStringList{"one", "two", "three"}));
  // a filled entry is read, not looked up again
  Cache[1] = String("kept");
  EXPECT_EQ(texts(), (QStringList{"one", "kept", "three"}));

  // Record numbers start at 1 and cache entries at 0. Insert puts the new record before record 2,
  // so its entry goes in at index 1 and "kept" moves to index 2. If the cache were rebuilt
  // instead, "kept" would be lost and read "two" again.
  Table->SetRecNo(2);  // the record whose entry is "kept"
  Table->Insert();
  Key->SetAsInteger(3);
  Table->Post();
  EXPECT_EQ(texts(), (QStringList{"one", "three", "kept", "three"})) << "an inserted row gets its own entry";
  // The first record's key goes from 1 to 2, so only its own entry turns from "one" to "two".
  Table->First();
  Table->Edit();
  Key->SetAsInteger(2);
  Table->Post();
  EXPECT_EQ(texts(), (QStringList{"two", "three", "kept", "three"})) << "a changed row is looked up again";
  // Record 2 is the one inserted above. Without it "kept" drops back from index 2 to index 1, next
  // to the row it belongs to.
  Table->SetRecNo(2);
  Table->Delete();
  EXPECT_EQ(texts(), (QStringList{"two", "kept", "three"})) << "the entries after a deleted row move up";
}

TEST_F(DBGridColumnsTest, ColumnColoursComeThroughTheStyle) {
  TColumnEh* Column = addColumn("A");
  Column->SetColor(clYellow);
  Column->Font()->SetColor(clMaroon);
  // The order matters: the pass with the style runs first, because the second pass finalizes it.
  for (bool WithStyle : {true, false}) {
    SCOPED_TRACE(WithStyle);
    if (!WithStyle) FinalizeDBGridsEh();  // no default style: the grid keeps none
    EXPECT_EQ(Grid->GetColumnColor(Column), clYellow);
    EXPECT_EQ(Grid->GetColumnFontColor(Column, {gdSelected}), clMaroon);
  }
  // The default style is shared by all grids, so it is set up again for the tests that follow.
  InitializeDBGridsEh();
}

TEST_F(DBGridColumnsTest, ColumnsAndTheGridMakeTheDataGridsOwnParts) {
  TColumnEh* A = addColumn("A");
  open();
  // The title is read through the base class, so the check is on the object really created and not
  // on the type a derived accessor declares.
  EXPECT_TRUE(Is<TColumnTitleEh>(static_cast<TAxisBarEh*>(A)->Title()));
  ASSERT_TRUE(Is<TDBGridCellButtonsEh>(A->CellButtons()));
  EXPECT_TRUE(Is<TDBGridCellButtonEh>(A->CellButtons()->Add())) << "buttons that carry the data grid's events";
  EXPECT_EQ(A->STFilter()->Column(), A);
  ASSERT_TRUE(Is<TDBGridColumnLookupDataEh>(static_cast<TAxisBarEh*>(A)->LookupParams()));
  EXPECT_FALSE(A->LookupParams()->LookupValuesCached()) << "an ordinary dataset";
  EXPECT_TRUE(Is<TColumnDefValuesEh>(Grid->AxisBarDefValues()));
  EXPECT_TRUE(Is<TColumnTitleDefValuesEh>(Grid->AxisBarDefValues()->Title()));
  EXPECT_TRUE(Is<TColCellParamsEh>(Grid->ColCellParams()));

  TDBGridDrawTitleCellParamsEh Params;
  // A null title node is accepted and simply means that the title is not a multi-title one.
  Params.InitParams(A, nullptr);
  EXPECT_EQ(Params.Column, A);
  EXPECT_EQ(Params.MultiTitleNode, nullptr);
  EXPECT_FALSE(Params.MultiTitle);
}

TEST_F(DBGridColumnsTest, TextValueRunsTheGridsThenTheColumnsParameterEvents) {
  TColumnEh* B = addColumn("B");
  open();
  std::vector<String> Calls;
  // The grid's handler runs first and colours the font red. The column's handler then sees that
  // font in its parameters and appends "/red" to "b1", which shows that both work on the same set
  // of values.
  Grid->OnGetCellParams = TGetCellEhParamsEvent([&](TObject*, TColumnEh* Column, TFont* AFont, TColor&, TGridDrawState) {
    Calls.push_back("grid " + Column->FieldName());
    AFont->SetColor(clRed);
  });
  B->SetOnGetCellParams(TGetColCellParamsEventEh([&](TObject*, bool EditMode, TAxisColCellParamsEh* Params) {
    Calls.push_back(EditMode ? "column edit" : "column");
    Params->Text += Params->Font->Color() == clRed ? "/red" : "/plain";
  }));
  EXPECT_EQ(B->GetTextValue(true), "b1/red");
  EXPECT_EQ(Calls, (std::vector<String>{"grid B", "column"}));
}

TEST_F(DBGridColumnsTest, LookupTextsAlignmentAndTheSpecialRow) {
  auto* Names = new TRowListDataSet(Form);
  Names->FieldDefs()->Add("K", ftInteger);
  Names->FieldDefs()->Add("N", ftFloat);
  Names->AppendRow({1, 1.5});
  Names->Open();
  TColumnEh* Column = addColumn("A");
  TDBLookupDataEh* Lookup = lookUpIn(Column, Names, "N");
  // The lookup list holds key 1 alone. This row is the last one, so Data->Last() below brings up
  // key 7, which the list lacks.
  Data->AppendRow({7, String("b7")});  // a key the lookup does not hold
  open();
  Lookup->UpdateLookupState();
  ASSERT_TRUE(Lookup->LookupActive());
  EXPECT_EQ(Column->DefaultAlignment(), taRightJustify);  // the float display field's
  EXPECT_EQ(Column->DisplayText(), "1.5");

  TSpecRowEh* Spec = Column->DropDownSpecRow();
  Spec->SetCellsText("(none)");
  // The first record's key is 1, so the special row's text replaces "1.5" although the list does
  // hold that key.
  Spec->SetValue(1);
  Spec->SetVisible(true);
  EXPECT_EQ(Column->DisplayText(), "(none)") << "the key is the special row's value";
  // With 99 the special row no longer equals the key, and its text now shows only because 7 is
  // missing from the list. Once SetShowIfNotInKeyList(false) takes that reason away, the text is
  // empty.
  Spec->SetValue(99);
  Data->Last();
  EXPECT_EQ(Column->DisplayText(), "(none)") << "a key outside the list";
  Spec->SetShowIfNotInKeyList(false);
  EXPECT_EQ(Column->DisplayText(), "");
}

TEST_F(DBGridColumnsTest, RowLinesAndTheRowPanelShapeTheCell) {
  TColumnEh* B = addColumn("B");
  open();
  B->SetWordWrap(true);
  const Integer Height = Grid->RowHeights(1);
  // The row's height includes one pixel for the line below it, so without dgRowLines the cell gets
  // the full height.
  EXPECT_EQ(B->GetCellHeight(1), Height - 1);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgRowLines});
  EXPECT_EQ(B->GetCellHeight(1), Height);

  Grid->RowPanel()->SetActive(true);
  // With the row panel active the height comes from the placement, here 33.
  B->SetRowPlacement({0, 0, 50, 33, 0, 50});
  EXPECT_EQ(B->DefaultRowHeight(), 33);
  // Inside the row panel the argument does not decide. A single in-row line does not wrap even at
  // 1000, and two lines wrap even at 0.
  EXPECT_FALSE(B->CurLineWordWrap(1000));
  B->SetInRowLineHeight(2);
  EXPECT_TRUE(B->CurLineWordWrap(0));
}

TEST_F(DBGridColumnsTest, DropDownTextFilterGoesToTheColumnsHandler) {
  TColumnEh* B = addColumn("B");
  open();
  String Seen;
  // The handler takes over the filtering: the column passes on the dataset, field, operation and
  // text, and leaves the dataset's own filter off.
  B->OnDropDownBoxApplyTextFilter = TDBGridEhDropDownBoxApplyTextFilterEventEh(
      [&](TCustomDBGridEh* Sender, TColumnEh* Column, TDataSet* DataSet, const String& FieldName,
          TLSAutoFilterTypeEh Operation, const String& FilterText) {
        Seen = FieldName + " " + FilterText + (Operation == lsftContainsEh ? " contains" : " begins");
        EXPECT_EQ(Sender, Grid);
        EXPECT_EQ(Column, B);
        EXPECT_EQ(DataSet, Data);
      });
  B->DropDownBoxApplyTextFilter(Data, "B", lsftContainsEh, "x");
  EXPECT_EQ(Seen, "B x contains");
  EXPECT_FALSE(Data->Filtered());
}

TEST_F(DBGridColumnsTest, HyperLinksAndLayoutTemplatesOfCells) {
  TColumnEh* B = addColumn("B");
  Data->AppendRow({9, String("see http://a.org")});
  open();
  Data->Last();
  // Plain text needs no layout block, so the column gives null until link highlighting is on or a
  // template is set.
  EXPECT_EQ(B->GetCellLaControl(), nullptr);

  B->SetHighlightHyperLinks(true);
  auto* Block = dynamic_cast<TLaFlowRichBlockEh*>(B->GetCellLaControl());
  ASSERT_NE(Block, nullptr);
  TFlBreakableTextEh* Link = nullptr;
  // The block splits the text into pieces, and the address after "see " is the piece marked as a
  // link.
  for (Integer I = 0; I < Block->ItemsCount(); ++I)
    if (auto* Text = dynamic_cast<TFlBreakableTextEh*>(Block->Items(I)); Text && Text->IsHyperLink()) Link = Text;
  ASSERT_NE(Link, nullptr);
  String Clicked;
  B->OnInCellHyperLinkClick = TDBGridEhInCellHyperLinkClickEventEh(
      [&](TCustomDBGridEh* G, TDBGridEhInCellHyperLinkClickEventErgs* Params) {
        EXPECT_EQ(G, Grid);
        EXPECT_EQ(Params->DisplayText, Params->LinkText);
        Clicked = Params->LinkText;
      });
  // A click on the block reaches the column's handler. The shown text and the link text are equal
  // because the link is written out in the cell.
  Block->OnHyperLinkClick(Link);
  EXPECT_EQ(Clicked, "http://a.org");

  // a template wins, as the event leaves it
  TLaFlowRichBlockEh Template(nullptr), Other(nullptr);
  B->SetLaControlTemplate(&Template);
  EXPECT_EQ(B->GetCellLaControl(), &Template);
  B->OnGetLaControlTemplate = TDBGridGetLaControlTemplateEventEh(
      [&](TCustomDBGridEh*, TDBGridGetLaControlTemplateEventParamsEh* Params) {
        EXPECT_EQ(Params->LaControlTemplate, &Template);
        Params->LaControlTemplate = &Other;
      });
  // The handler receives the column's template and may swap it; what it leaves in the parameters
  // is what the column returns.
  EXPECT_EQ(B->GetCellLaControl(), &Other);
  // The templates are locals and the column outlives them, so its pointer is cleared before they
  // go.
  B->SetLaControlTemplate(nullptr);
}

TEST_F(DBGridColumnsTest, TextAreaLeavesRoomForAlwaysShownButtonsAndTheImage) {
  open();
  TColumnEh* Column = addColumn("A");
  auto* Images = new TImageList(Form);
  Images->SetWidth(16);
  Images->SetHeight(16);
  // The button takes its 12 pixels from the right, 100 - 12 = 88. The 16-pixel image moves the
  // left edge to 21, which is its width and 5 more.
  Column->EditButton()->SetWidth(12);
  struct Case {
    const char* Name;
    bool ShowButtons, Images, ShowImageAndText;
    TRect Expected;
  } Cases[] = {
      {"plain", false, false, false, TRect(0, 0, 100, 20)},
      {"buttons always shown", true, false, false, TRect(0, 0, 88, 20)},
      {"image list without its text switch", false, true, false, TRect(0, 0, 100, 20)},
      {"image beside the text", false, true, true, TRect(21, 0, 100, 20)},
      {"both", true, true, true, TRect(21, 0, 88, 20)},
  };
  Column->SetButtonStyle(cbsDropDown);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Column->SetAlwaysShowEditButton(C.ShowButtons);
    Column->SetImageList(C.Images ? Images : nullptr);
    Column->SetShowImageAndText(C.ShowImageAndText);
    // Each case starts from a fresh rectangle, since SetTextArea shrinks the one it is given in
    // place.
    TRect R(0, 0, 100, 20);
    Column->SetTextArea(R);
    EXPECT_EQ(R, C.Expected);
  }
}

namespace {
// A grid whose first visible column gives room to a tree, as a memory
// table's tree view does.
class TTreeAreaDBGridEh : public TDBGridEh {
  RTL_CLASS(TTreeAreaDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  // A fixed width makes the shift exact: a text area starting at 0 must start at 15 in the tree's
  // column.
  Integer GetCellTreeElmentsAreaWidth() override { return 15; }
};
}  // namespace

TEST_F(DBGridColumnsTest, OnlyTheFirstVisibleColumnGivesItsTextAreaToTheTree) {
  auto* Tree = CreateGridEh<TTreeAreaDBGridEh>(Form);
  Tree->SetParent(Form);
  Data->Open();
  Tree->SetDataSource(Source);
  TColumnEh* A = Tree->Columns()->Add();
  A->SetFieldName("A");
  TColumnEh* B = Tree->Columns()->Add();
  B->SetFieldName("B");
  auto textLeft = [](TColumnEh* Column) {
    TRect R(0, 0, 100, 20);
    Column->SetTextArea(R);
    return R.Left;
  };
  EXPECT_EQ(textLeft(A), 15);
  EXPECT_EQ(textLeft(B), 0);
  // The tree's room goes with visibility and not with the index, so hiding A hands the 15 pixels
  // to B.
  A->SetVisible(false);
  EXPECT_EQ(textLeft(B), 15) << "B is now the first visible column";
}

namespace {
// A data list box whose inner grid is a data grid, as the lookup grid is.
class TDataGridListBoxEh : public TFakeDataListBoxEh {
public:
  // The inner grid is created without an owner, so the list box has to free it, and only if one
  // was ever asked for.
  ~TDataGridListBoxEh() override {
    if (Inner) Inner->Free();
  }
  // The grid is made on the first call and the same one is returned afterwards, so handlers set
  // through the column stay on it.
  TCustomDBAxisGridEh* InnerGrid() override {
    if (!Inner) Inner = CreateGridEh<TDBGridEh>(nullptr);
    return Inner;
  }
  TDBGridEh* Inner = nullptr;
};
}  // namespace

TEST_F(DBGridColumnsTest, DropDownBoxEventsAreTheInnerDataGridsHandlers) {
  TColumnEh* Column = addColumn("A");
  const TTitleEhClickEvent Click([](TObject*, Integer, TColumnEh*) {});
  const TNotifyEvent Marking([](TObject*) {});
  // without a data list box: empty reads, ignored writes
  Column->SetOnDropDownBoxTitleBtnClick(Click);
  EXPECT_FALSE(Column->OnDropDownBoxTitleBtnClick().Assigned());

  // The column gets its list box from this factory, which is what makes the cast of the lookup
  // grid to TDBGridEh valid.
  const TDataListBoxFactoryEh Old =
      SetDataListBoxFactoryEh([]() -> IDataListBoxEh* { return new TDataGridListBoxEh(); });
  // Runs however the test ends, so a failed ASSERT does not leave the factory in place for other
  // tests.
  const TScopeExit Restore([Old] { SetDataListBoxFactoryEh(Old); });
  auto* Inner = static_cast<TDBGridEh*>(Column->GetLookupGrid());
  ASSERT_NE(Inner, nullptr);
  Column->SetOnDropDownBoxTitleBtnClick(Click);
  Column->SetOnDropDownBoxSortMarkingChanged(Marking);
  // Equal methods show that the column keeps no copy of its own: what is written to it lands in
  // the inner grid's event.
  EXPECT_EQ(Inner->OnTitleBtnClick.Method(), Click.Method());
  EXPECT_EQ(Inner->OnSortMarkingChanged.Method(), Marking.Method());
  const TDrawColumnEhCellEvent Draw([](TObject*, const TRect&, Integer, TColumnEh*, TGridDrawState) {});
  // The same link the other way round: a handler set on the inner grid is read back through the
  // column, and events that nobody set read as empty.
  Inner->OnDrawColumnCell = Draw;
  EXPECT_EQ(Column->OnDropDownBoxDrawColumnCell().Method(), Draw.Method());
  EXPECT_FALSE(Column->OnDropDownBoxCheckButton().Assigned());
  EXPECT_FALSE(Column->OnDropDownBoxGetCellParams().Assigned());
}
