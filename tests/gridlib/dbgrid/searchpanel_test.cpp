/*
 * Drives a grid's search panel between two fakes: a panel control that logs some of the calls it
 * gets, and a centre that keeps the arguments of the last locate request instead of searching.
 * SetUp builds a grid of three string columns over three rows held in memory and connects both
 * fakes to the panel. The tests then change the panel and read the result from the fakes, the
 * panel, the grid or the dataset. The dataset starts closed, so tests that need real cells or
 * filtering open it first.
 */
#include "gridlib/dbgrid/searchpanel.h"

#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/datasource.h"
#include "platform/db/testing/rowlistdataset.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// A grid that counts its repaints.
class TRepaintCountingDBGridEh : public TDBGridEh {
  RTL_CLASS(TRepaintCountingDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  // Counts first and then passes the call on, so the grid still behaves as usual; a test compares
  // the counter before and after a step that must not repaint.
  void Invalidate() override {
    ++Repaints;
    TDBGridEh::Invalidate();
  }
  Integer Repaints = 0;
};

// The visible panel: an edit box that takes the focus when asked.
class TFakeSearchPanelControl : public IDBGridSearchPanelControlEh {
public:
  TFakeSearchPanelControl() : List(nullptr) {}
  TMRUListEh* MRUList() override { return &List; }
  // Logs the text itself, while an emptied search arrives through SetEditIsEmptyState and is
  // logged as "empty", so the log tells the two routes apart.
  void SetEditText(const String& Text) override { Calls << "text " + Text; }
  void SetEditIsEmptyState(bool) override { Calls << QStringLiteral("empty"); }
  bool EditVisible() override { return true; }
  // Answers what FocusEdit has set. Nothing in the fake clears it, so a test that needs an
  // unfocused edit box resets Focused itself.
  bool EditFocused() override { return Focused; }
  void FocusEdit() override { Focused = true; }
  // The same 27 as CalcAutoHeight, so a captured size of 27 shows that the control's height got
  // through, but not which of the two was asked.
  Integer Height() override { return 27; }
  bool Showing() override { return true; }
  bool Visible() override { return true; }
  void CancelSearchEditorMode() override { Calls << QStringLiteral("CancelSearchEditorMode"); }
  void ResetVisibleControls() override { Calls << QStringLiteral("ResetVisibleControls"); }
  TWinControl* Control() override { return nullptr; }
  Integer CalcAutoHeight() override { return 27; }
  void SetEditFont(TFont*) override {}
  void LanguageChanged() override {}
  TMRUListEh List;
  bool Focused = false;
  QStringList Calls;
};

// A centre that keeps the last search it was asked for.
class TRecordingCenter : public TDBGridEhCenter {
  RTL_CLASS(TRecordingCenter, TDBGridEhCenter)
public:
  // Looks at no data: it stores the arguments and answers Found. The two checks hold for each
  // search made here, even one limited to the current column, so a change of scope shows only in
  // the options.
  bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                  TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                  TLocateTextTreeFindRangeEh TreeFindRange, Integer TimeOut,
                  TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) override {
    EXPECT_TRUE(FieldName.isEmpty());
    EXPECT_EQ(TreeFindRange, lttInAllNodesEh);
    LastText = Text;
    LastOptions = Options;
    LastDirection = Direction;
    LastMatching = Matching;
    LastTimeOut = TimeOut;
    LastCheck = CheckValueEvent;
    return Found;
  }
  String LastText;
  TLocateTextOptionsEh LastOptions;
  TLocateTextDirectionEh LastDirection = ltdAllEh;
  TLocateTextMatchingEh LastMatching = ltmAnyPartEh;
  // A value that no test passes, so a search that never arrived cannot pass for one with a
  // time-out of 0.
  Integer LastTimeOut = -1;
  TGridSearchPanelCheckColumnValueAcceptEventEh LastCheck;
  bool Found = true;
};

class SearchPanelTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Rec = CreateGridEh<TRepaintCountingDBGridEh>(Form);
    Rec->SetParent(Form);
    Rec->SetBounds(0, 0, 400, 200);
    // The dataset and the data source get Form as their owner and are not deleted in TearDown; the
    // centre has no owner and is.
    Data = new TRowListDataSet(Form);
    for (const char* Name : {"A", "B", "C"}) Data->FieldDefs()->Add(Name, ftString, 20);
    // "ab" occurs in the first and third rows, in different columns, and "zz" in the second alone,
    // so each filter text leaves a different number of rows.
    Data->AppendRow({String("a needle"), String("hay"), String("cab")});
    Data->AppendRow({String("zz"), String("yy"), String("xx")});
    Data->AppendRow({String("lab"), String("ww"), String("vv")});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Rec->SetDataSource(Source);
    for (const char* Name : {"A", "B", "C"}) Rec->Columns()->Add()->SetFieldName(Name);
    Center = new TRecordingCenter;
    Rec->SetCenter(Center);
    Panel = Rec->SearchPanel();
    // Control is a member of the fixture and outlives TearDown, so the panel's pointer stays valid
    // while the base fixture cleans up.
    Panel->SetPanelControl(&Control);
  }
  void TearDown() override {
    // The grid is still alive here, so it has to let go of the centre before the delete or it
    // would keep a dangling pointer.
    Rec->SetCenter(nullptr);
    delete Center;
    DBGridFixture::TearDown();
  }

  TRepaintCountingDBGridEh* Rec = nullptr;
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TRecordingCenter* Center = nullptr;
  TDBGridSearchPanelEh* Panel = nullptr;
  TFakeSearchPanelControl Control;
};

}  // namespace

TEST_F(SearchPanelTest, NewPanel) {
  // Grid comes from the base fixture and has been given no panel control, which is why there is no
  // MRU list and no captured height below.
  TDBGridSearchPanelEh* Fresh = Grid->SearchPanel();
  EXPECT_FALSE(Fresh->Enabled());
  EXPECT_FALSE(Fresh->Visible());
  EXPECT_FALSE(Fresh->Active());
  EXPECT_EQ(Fresh->SearchScope(), gssEntireGridEh);
  EXPECT_FALSE(Fresh->CaseSensitive());
  EXPECT_TRUE(Fresh->FilterEnabled());
  EXPECT_TRUE(Fresh->PersistentShowing());
  EXPECT_EQ(Fresh->Location(), splGridTopEh);
  EXPECT_EQ(Fresh->ShortCut(), ShortCut(Word('F'), TShiftState{ssCtrl}));
  // The short cut counts as stored only once it differs from the default Ctrl+F, as the change to
  // Ctrl+G shows.
  EXPECT_FALSE(IsStoredProp(Fresh, QStringLiteral("ShortCut")));
  EXPECT_EQ(Fresh->MRUList(), nullptr);
  EXPECT_EQ(Fresh->InGridVertCaptureSize(), 0);
  EXPECT_EQ(Fresh->GetHitHighlightColor(), TColor(0x0096FFFF));
  EXPECT_EQ(Fresh->GetCurrentCellHitHighlightColor(), TColor(0x5796FD));
  Fresh->SetShortCut(ShortCut(Word('G'), TShiftState{ssCtrl}));
  EXPECT_TRUE(IsStoredProp(Fresh, QStringLiteral("ShortCut")));
}

TEST_F(SearchPanelTest, CommandsAskTheGridToLocate) {
  const TLocateTextOptionsEh Always{ltoCaseInsensitiveEh, ltoIgnoteCurrentPosEh, ltoStopOnEscapeEh,
                                    ltoRestartAfterLastHitEh, ltoStopKeyMessageEh};
  const TLocateTextOptionsEh Entire = Always + TLocateTextOptionsEh{ltoAllFieldsEh};
  const TLocateTextOptionsEh Whole = Entire + TLocateTextOptionsEh{ltoWholeWordsEh};
  // An empty text asks for a whole match, even with begins-with on. Begins-with changes the
  // matching of TryFindText but not of FindNext. Whole words reaches the centre from FindNext and
  // TryFindText, but not from FindPrev or RestartFind.
  const struct {
    const char* Name;
    const char* Text;
    bool BeginsWith;
    bool WholeWords;
    std::function<void(TDBGridSearchPanelEh*)> Run;
    TLocateTextDirectionEh Direction;
    TLocateTextMatchingEh Matching;
    TLocateTextOptionsEh Options;
    Integer TimeOut;
  } Cases[] = {
      {"next, empty", "", false, false, [](auto* P) { P->FindNext(); }, ltdDownEh, ltmWholeEh, Entire, 0},
      {"next, begins with", "ab", true, false, [](auto* P) { P->FindNext(); }, ltdDownEh, ltmAnyPartEh, Entire, 0},
      {"next, whole words", "ab", false, true, [](auto* P) { P->FindNext(); }, ltdDownEh, ltmAnyPartEh, Whole, 0},
      {"prev, whole words", "ab", false, true, [](auto* P) { P->FindPrev(); }, ltdUpEh, ltmAnyPartEh, Entire, 0},
      {"restart, whole words", "ab", false, true, [](auto* P) { P->RestartFind(500); }, ltdAllEh, ltmAnyPartEh,
       Entire, 500},
      {"try, begins with", "", true, true, [](auto* P) { P->TryFindText("cd"); }, ltdAllEh, ltmFromBegingEh, Whole,
       0},
      {"try, empty", "ab", true, false, [](auto* P) { P->TryFindText(""); }, ltdAllEh, ltmWholeEh, Entire, 0},
  };
  for (const auto& C : Cases) {
    Panel->SetSearchingText(C.Text);
    Panel->SetCellBeginsWithMode(C.BeginsWith);
    Panel->SetWholeWords(C.WholeWords);
    C.Run(Panel);
    EXPECT_EQ(Center->LastDirection, C.Direction) << C.Name;
    EXPECT_EQ(Center->LastMatching, C.Matching) << C.Name;
    EXPECT_EQ(Center->LastOptions, C.Options) << C.Name;
    EXPECT_EQ(Center->LastTimeOut, C.TimeOut) << C.Name;
  }
  // The panel's own text was "ab" in the last case, so the empty text can only have come from the
  // argument of TryFindText.
  EXPECT_EQ(Center->LastText, "");

  // Leaving the entire-grid scope drops ltoAllFieldsEh and nothing else, and the centre's answer
  // comes back as the result of TryFindText.
  Panel->SetSearchScope(gssCurrentColumnEh);
  Panel->SetWholeWords(false);
  Center->Found = false;
  EXPECT_FALSE(Panel->TryFindText("x"));
  EXPECT_EQ(Center->LastText, "x");
  EXPECT_EQ(Center->LastOptions, Always);

  // the value check: the panel's handler when set, else the grid's, which
  // looks for the text in the column's cell of the current record
  Form->Show();
  Data->Open();
  Panel->SetCellBeginsWithMode(false);
  Panel->SetSearchingText("NEEDLE");
  TColumnEh* A = Rec->Columns()->Items(0);
  TColumnEh* B = Rec->Columns()->Items(1);
  bool Accept = false;
  // This handler was handed over with the search for "x", yet it looks for the panel's present
  // text: NEEDLE is found in "a needle" while case is ignored.
  Center->LastCheck(Rec, A, Accept);
  EXPECT_TRUE(Accept);
  // Accept is still true from column A, so the check has to write false itself for "hay".
  Center->LastCheck(Rec, B, Accept);
  EXPECT_FALSE(Accept);
  Panel->SetCaseSensitive(true);
  Center->LastCheck(Rec, A, Accept);
  EXPECT_FALSE(Accept);
  // Case is ignored again, so column A would match and the next refusal can come only from the
  // panel's handler.
  Panel->SetCaseSensitive(false);
  Panel->OnCheckCellHitSearch = [](TCustomDBGridEh*, TColumnEh*, bool& Hit) { Hit = false; };
  Center->LastCheck(Rec, A, Accept);
  EXPECT_FALSE(Accept);
}

TEST_F(SearchPanelTest, SearchingTextAndTheSearchedColumn) {
  Panel->SetSearchScope(gssCurrentColumnEh);
  Rec->SetSelectedIndex(1);
  Panel->SetSearchingText("ab");
  EXPECT_EQ(Control.Calls, QStringList({"text ab"}));
  // A search text is enough to show the panel; the test never enables it.
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(Panel->SearchingColumnIndex(), 1);
  const Integer Repaints = Rec->Repaints;
  Panel->SetSearchingText("ab");
  EXPECT_EQ(Rec->Repaints, Repaints);
  // The searched column is taken when a text is first set and stays at 1 while the text changes
  // from "ab" to "abc". Emptying the text lets it follow the selection, now 2.
  Rec->SetSelectedIndex(2);
  Panel->SetSearchingText("abc");
  EXPECT_EQ(Panel->SearchingColumnIndex(), 1);
  Panel->SetSearchingText("");
  EXPECT_EQ(Control.Calls.last(), "empty");
  EXPECT_EQ(Panel->SearchingColumnIndex(), 2);

  // the panel control's typed text touches nothing else
  Control.Calls.clear();
  Panel->InternalSetSearchingText("typed");
  EXPECT_EQ(Panel->SearchingText(), "typed");
  EXPECT_TRUE(Control.Calls.isEmpty());
}

TEST_F(SearchPanelTest, ShowingHidingAndActivating) {
  Form->Show();
  Panel->SetEnabled(true);
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(Panel->InGridVertCaptureSize(), 27);
  Panel->SetPersistentShowing(false);
  EXPECT_FALSE(Panel->Visible());
  EXPECT_EQ(Panel->InGridVertCaptureSize(), 0);

  // in use at the top: shown and focused; left with no text: hidden again
  Panel->SetSearchEditorActive(true);
  EXPECT_TRUE(Panel->Visible());
  EXPECT_TRUE(Control.Focused);
  EXPECT_TRUE(Panel->GetSearchEditorActive());
  Panel->SetSearchEditorActive(false);
  EXPECT_FALSE(Panel->Visible());
  // Only the test can take the focus away from the fake. In this second round the text "x" keeps
  // the panel visible after the editor is left.
  Control.Focused = false;
  Panel->SetSearchingText("x");
  Panel->SetSearchEditorActive(true);
  Panel->SetSearchEditorActive(false);
  EXPECT_TRUE(Panel->Visible());

  // Active is the grid's mode, except for an outside control
  Panel->SetActive(true);
  EXPECT_TRUE(Panel->Active());
  EXPECT_TRUE(Rec->SearchPanelMode());
  // Outside the grid, Active no longer answers from the grid's mode that was just turned on; it
  // has to be set again, and the editor is then active as well.
  Panel->SetLocation(splExternal);
  EXPECT_FALSE(Panel->Active());
  Panel->SetActive(true);
  EXPECT_TRUE(Panel->Active());
  EXPECT_TRUE(Panel->GetSearchEditorActive());
  Panel->SetLocation(splCellInplaceEh);
  Panel->SetSearchEditorActive(false);
  EXPECT_FALSE(Panel->GetSearchEditorActive());
  EXPECT_EQ(Panel->InGridVertCaptureSize(), 0);

  Panel->CancelSearchPanelMode();
  Panel->SetOptionsPopupMenuItems({gsmuCaseSensitiveEh});
  // Earlier steps left entries too, such as "text x", so only the last two are compared, one for
  // each call above.
  EXPECT_EQ(Control.Calls.mid(Control.Calls.size() - 2),
            QStringList({"CancelSearchEditorMode", "ResetVisibleControls"}));
  EXPECT_EQ(Panel->MRUList(), &Control.List);
}

// The search filter keeps the records with the text in a cell: the
// dataset filters by the grid's filter event while the filter is on.
TEST_F(SearchPanelTest, SearchFilterAndFoundColumn) {
  Data->Open();
  Panel->SetSearchingText("ab");
  Panel->ApplySearchFilter();
  EXPECT_EQ(Rec->SearchFilter(), "ab");
  EXPECT_TRUE(Panel->DataSetFilterEventNeeded());
  EXPECT_TRUE(Data->OnFilterRecord());
  EXPECT_EQ(Data->RecordCount(), 2) << "cab and lab";
  // The row with "zz" was hidden by the previous filter, so finding it shows that a new text
  // replaces the old one instead of narrowing its result.
  Panel->SetSearchingText("zz");
  Panel->ApplySearchFilter();
  EXPECT_EQ(Data->RecordCount(), 1);
  Panel->CancelSearchFilter();
  // The second cancel meets no filter and must leave things as the first did: no filter event and
  // all three rows.
  Panel->CancelSearchFilter();
  EXPECT_FALSE(Panel->DataSetFilterEventNeeded());
  EXPECT_FALSE(Data->OnFilterRecord());
  EXPECT_EQ(Data->RecordCount(), 3);

  Panel->SetFoundColumnIndex(2);
  EXPECT_EQ(Rec->SelectedIndex(), 2);
  // With whole rows selected, the found column is remembered by the panel alone and the grid's
  // selection stays at 2.
  Rec->SetOptions(Rec->Options() + TDBGridOptions{dgRowSelect});
  Panel->SetFoundColumnIndex(1);
  EXPECT_EQ(Panel->FoundColumnIndex(), 1);
  EXPECT_EQ(Rec->SelectedIndex(), 2);
}
