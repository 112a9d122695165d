// The data grid's life: the parts a new grid is made with, the editing
// rules, taking the focus when a field asks, the columns' edit-button rule
// and fitting a column to its contents.
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/base/textsearch.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"

#include <gtest/gtest.h>

namespace {

class DBGridLifeCycleTest : public DBGridPaintFixture {
protected:
  TColumnEh* column(Integer I) { return Painted->Columns()->Items(I); }
  // The width of Text unwrapped in the column's font.
  Integer textWidth(TColumnEh* Column, const String& Text) {
    Painted->Canvas()->Font()->Assign(Column->Font());
    TSize Size{};
    MeasureWrappedTextEh(Painted->Canvas(), 100000, Text, false, Size);
    return Size.cx;
  }
};

TEST_F(DBGridLifeCycleTest, ANewGridHasEveryPartAndTheDefaults) {
  auto* G = CreateGridEh<TDBGridEh>(Form);
  EXPECT_FALSE(G->HandleAllocated());
  const std::vector<const void*> Parts{
      G->TitleParams(),     G->IndicatorParams(), G->FooterParams(),  G->SumList(),           G->Selection(),
      G->Bookmarks(),       G->SearchFilterSelection(), G->STFilter(), G->IndicatorTitle(),   G->PopupMenuParams(),
      G->EmptyDataInfo(),   G->DataGrouping(),    G->TreeViewParams(), G->HeadTree(),         G->RowPanel(),
      G->SearchPanel(),     G->Style(),           G->Center()};
  for (size_t I = 0; I < Parts.size(); ++I) EXPECT_NE(Parts[I], nullptr) << I;
  EXPECT_EQ(G->SearchPanel()->Name(), "SearchPanel");
  EXPECT_EQ(G->SortMarkerFont()->Name(), "Arial");
  EXPECT_EQ(G->SortMarkerFont()->Height(), -8);
  EXPECT_EQ(G->Options(), (TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                                          dgTabs, dgConfirmDelete, dgCancelOnExit}));
  EXPECT_EQ(G->OptionsEh(), (TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind,
                                              dghColumnResize, dghColumnMove, dghExtendVertLines}));
  EXPECT_EQ(G->IndicatorOptions(), TDBGridEhIndicatorOptions{gioShowRowIndicatorEh});
  EXPECT_EQ(G->AllowedSelections(), (TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll}));
  // measured on the screen before the window exists: "Wg", the margins and the row line
  TBitmap Screen;
  Screen.Canvas()->Font()->Assign(G->Font());
  EXPECT_EQ(G->StdDefaultRowHeight(), Screen.Canvas()->TextHeight("Wg") + 3 + G->GridLineWidth());
  EXPECT_FALSE(G->HandleAllocated());
  G->Free();  // the sanitizers check that every part goes, and nothing twice
}

TEST_F(DBGridLifeCycleTest, EditingRules) {
  open({{"a", 1}, {"b", 2}});
  TDBGridOptions Options = Painted->Options();
  Options.Include(dgMultiSelect);
  Painted->SetOptions(Options);
  Form->Show();
  Painted->SetFocus();
  Painted->SetCol(Painted->IndicatorOffset());
  Painted->ShowEditor();
  EXPECT_TRUE(Painted->CanEditShow());
  EXPECT_TRUE(Painted->CanEditModify());
  EXPECT_TRUE(Painted->IsEditorAlwaysShown());

  // a rectangle the next key clears takes no editor over it
  const TBookmark First = Data->Bookmark();
  Data->Next();
  Painted->Selection()->Rect()->Select(0, First, false);
  Painted->Selection()->Rect()->Select(1, Data->Bookmark(), true);
  ASSERT_EQ(Painted->Selection()->SelectionType(), gstRectangle);
  EXPECT_FALSE(Painted->CanEditShow());
  TDBGridEhOptions OptionsEh = Painted->OptionsEh();
  OptionsEh.Exclude(dghClearSelection);
  Painted->SetOptionsEh(OptionsEh);
  Painted->ShowEditor();  // the new layout put the editor away
  EXPECT_TRUE(Painted->CanEditShow());
  Painted->Selection()->Clear();

  // check boxes toggle, they are not typed into
  column(1)->SetCheckboxes(true);
  Painted->SetCol(Painted->IndicatorOffset() + 1);
  EXPECT_FALSE(Painted->CanEditModify());

  // the in-cell search panel that prefers searching takes the keys
  EXPECT_TRUE(Painted->CanEditAcceptKey(u'x'));
  Painted->SearchPanel()->SetEnabled(true);
  Painted->SearchPanel()->SetLocation(splCellInplaceEh);
  Painted->SearchPanel()->SetPreferSearchToEdit(true);
  EXPECT_FALSE(Painted->CanEditAcceptKey(u'x'));

  Options.Exclude(dgEditing);
  Painted->SetOptions(Options);
  EXPECT_FALSE(Painted->IsEditorAlwaysShown());
}

TEST_F(DBGridLifeCycleTest, EditTextAndMaskComeFromTheColumn) {
  open({{"first", 1}});
  column(0)->SetEditMask("!>L;0;_");
  const Integer Col = Painted->IndicatorOffset();
  EXPECT_EQ(Painted->GetEditText(Col, 1), "first");
  EXPECT_EQ(Painted->GetEditMask(Col, 1), "!>L;0;_");
  EXPECT_EQ(Painted->GetEditText(Col + 5, 1), "");  // past the columns
  Data->Close();
  EXPECT_EQ(Painted->GetEditText(Col, 1), "");
}

TEST_F(DBGridLifeCycleTest, AFieldAsksTheGridForTheFocus) {
  open({{"a", 1}});
  Form->Show();
  Other->SetFocus();
  ASSERT_FALSE(Painted->Focused());
  Painted->SetAcquireFocus(false);
  EXPECT_FALSE(Painted->AcquireFocusOnRequest());
  EXPECT_TRUE(Other->Focused());

  Painted->SetAcquireFocus(true);
  EXPECT_TRUE(Painted->AcquireFocusOnRequest());
  EXPECT_TRUE(Painted->Focused());
  EXPECT_TRUE(Painted->AcquireFocusOnRequest());  // already there
}

TEST_F(DBGridLifeCycleTest, AColumnShowsItsEditButtonsByTheGridsRule) {
  open({{"a", 1}, {"b", 2}});
  TColumnEh* C = column(0);
  EXPECT_FALSE(C->AlwaysShowEditButton());
  C->TBaseColumnEh::SetAlwaysShowEditButton(true);
  EXPECT_TRUE(C->AlwaysShowEditButton());
  Painted->SetEditButtonsShowOptions({sebShowOnlyWhenDataEditingEh});
  EXPECT_FALSE(C->AlwaysShowEditButton());  // browsing
  Data->Edit();
  EXPECT_TRUE(C->AlwaysShowEditButton());
  Data->Cancel();
}

TEST_F(DBGridLifeCycleTest, OptimizeWidthFitsTheWidestOfTitleDataAndFooter) {
  const String Long = "a much longer text than the others";
  open({{"x", 1}, {Long, 2}, {"yy", 3}});
  Form->Show();
  TColumnEh* C = column(0);
  C->Title()->SetCaption("A");
  const TBookmark Current = Data->Bookmark();
  C->OptimizeWidth();
  EXPECT_EQ(C->Width(), 5 + textWidth(C, Long));
  EXPECT_EQ(Data->CompareBookmarks(Data->Bookmark(), Current), 0) << "the current record stays";

  // the cap holds for titles and data, not for footers
  C->SetMaxWidth(30);
  C->OptimizeWidth();
  EXPECT_EQ(C->Width(), 30);
  const String Footer = "a footer wider than the cap";
  Painted->SetFooterRowCount(1);
  C->Footer()->SetValueType(fvtStaticText);
  C->Footer()->SetValue(Footer);
  C->SetMaxWidth(0);
  C->SetWidth(20);
  C->SetMaxWidth(30);
  C->OptimizeWidth();
  EXPECT_EQ(C->Width(), 30) << "the column's own setter still limits it";
  C->SetMaxWidth(0);
  C->OptimizeWidth();
  Painted->Canvas()->Font()->Assign(C->Footer()->Font());
  TSize Size{};
  MeasureWrappedTextEh(Painted->Canvas(), 100000, Footer, false, Size);
  EXPECT_EQ(C->Width(), std::max(5 + textWidth(C, Long), 5 + Size.cx));

  // an inactive link changes nothing, not even from the title
  Data->Close();
  C->SetWidth(7);
  C->OptimizeWidth();
  EXPECT_EQ(C->Width(), 7);
}

TEST_F(DBGridLifeCycleTest, TheSumListsDataSetGoingAwayRebuildsTheView) {
  open({{"a", 1}, {"b", 2}});
  Painted->SetFooterRowCount(1);
  column(1)->Footer()->SetValueType(fvtSum);
  Painted->SumList()->SetActive(true);
  ASSERT_EQ(Painted->SumList()->DataSet(), Data) << "the link's dataset is summed";
  painted();
  Data->Free();
  Data = nullptr;
  EXPECT_EQ(Painted->SumList()->DataSet(), nullptr);
  EXPECT_FALSE(Painted->DataLink()->Active());
  painted();  // titles and one empty row; the sanitizers watch the freed dataset
  EXPECT_EQ(Painted->RowCount(), Painted->TopDataOffset() + 1);
}

// Two shown grids on one source whose dataset goes or is swapped while both
// wait for a paint: the first grid's layout used to let the second paint
// while its link still counted as active over no dataset.
TEST_F(DBGridLifeCycleTest, AGridWaitingToPaintOutlivesItsSourceLosingTheDataSet) {
  open({{"a", 1}, {"b", 2}});
  TLaidOutDBGridEh* Second = makeGrid();
  Second->SetTop(200);
  Second->SetDataSource(Source);
  auto* Other = new TRowListDataSet(Form);
  Other->FieldDefs()->Add("C", ftString, 10);
  Other->AppendRow({"c"});
  Other->Open();
  for (TDataSet* Next : std::initializer_list<TDataSet*>{nullptr, Other, Data}) {
    painted();
    Painted->Invalidate();
    Second->Invalidate();
    Source->SetDataSet(Next);
    ProcessMessages();
    EXPECT_EQ(Second->DataLink()->Active(), Next != nullptr);
    Second->Repaint();
    painted();
  }
  EXPECT_EQ(Painted->RowCount(), Painted->TopDataOffset() + 2);
}

TEST_F(DBGridLifeCycleTest, AChangeOfTheTitleImagesRepaintsTheGridAndAnOldListsDoesNot) {
  open({{"a", 1}, {"b", 2}});
  auto* First = new TImageList(Form);
  auto* Second = new TImageList(Form);
  TBitmap Image;
  Image.SetSize(16, 16);
  const auto waitsForPaint = [this] {
    gdi::RECT Update{};
    return bool(gdi::GetUpdateRect(Painted->Handle(), &Update, false));
  };
  struct Step {
    const char* Name;
    TImageList* Changed;
    bool Repaints;
  };
  Painted->SetTitleImages(First);
  for (const Step& S : {Step{"the grid's list", First, true}, Step{"after a switch, the old list", First, false},
                        Step{"after a switch, the new list", Second, true}}) {
    SCOPED_TRACE(S.Name);
    if (S.Changed == Second || !S.Repaints) Painted->SetTitleImages(Second);
    painted();
    ASSERT_FALSE(waitsForPaint());
    S.Changed->Add(&Image, nullptr);
    EXPECT_EQ(waitsForPaint(), S.Repaints);
  }
}

}  // namespace
