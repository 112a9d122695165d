// The data grid's window messages and small overrides: the focus routed to
// the filter editor, the dialog code of in-place search, cancel mode closing
// the title filter drop-down, the settings change, the deferred layout
// around the filter editor's open list, the flat look, the empty-data
// background, editing rights, the check-box box and the scroll-bar corner.
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/inplacefilteredit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/db/datasource.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/gridlib/dbgrid/filterdropdownstandin.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace gdi;

namespace {

// Counts the language reloads and notes whether the filter column was
// marked as working in its list whenever the filter editor was updated.
class TMessageGridEh : public TDBGridEh {
  RTL_CLASS(TMessageGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  // Counts the call and leaves the inherited reload out, so the number read by the test is exactly
  // how often the grid asked for it.
  void LanguageChanged() override { ++LanguageReloads; }
  void UpdateFilterEdit(bool Reload) override {
    // The flag is noted before the inherited call, so the list holds what the grid had set when it
    // asked for the update. Without columns, or with the filter column out of range, nothing is
    // noted but the inherited update still runs.
    if (Columns() && FilterCol() >= 0 && FilterCol() < Columns()->Count())
      InListWhenUpdated.push_back(Columns()->Items(FilterCol())->STFilter()->InFilterListBox);
    TDBGridEh::UpdateFilterEdit(Reload);
  }
  int LanguageReloads = 0;
  std::vector<bool> InListWhenUpdated;
};

// The hook that supplies the drop-down is a plain function pointer and cannot capture the test
// object, so the form is handed over through this variable.
TTestFilterDropDownForm* TheDropDown = nullptr;
TDBGridFilterDropDownFormIntfEh* theDropDown() { return TheDropDown; }

class DBGridMessagesTest : public DBGridFixture {
protected:
  // Swaps the base fixture's grid for the recording one on the same form. The old grid is freed
  // first and its pointer cleared, so nothing keeps the address of a freed control.
  void SetUp() override {
    DBGridFixture::SetUp();
    Grid->Free();
    Grid = nullptr;
    Message = CreateGridEh<TMessageGridEh>(Form);
    Message->SetParent(Form);
    Message->SetBounds(0, 0, 400, 200);
    Names = keyedNames("Name", {"Adams", "Brown", "Carter"});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Names);
    Message->SetDataSource(Source);
    Form->Show();
  }
  // The hook is global, so the saved one goes back before the base fixture takes the form down; a
  // later test would otherwise be given a drop-down that no longer exists.
  void TearDown() override {
    GetDBGridFilterDropDownFormProc = SavedDropDown;
    TheDropDown = nullptr;
    DBGridFixture::TearDown();
  }
  // The name column's title filter drop-down, open.
  void openTitleDropDown() {
    Message->STFilter()->SetVisible(true);
    Message->STFilter()->SetLocation(stflInTitleFilterEh);
    TheDropDown = new TTestFilterDropDownForm(Form);
    GetDBGridFilterDropDownFormProc = &theDropDown;
    Message->ShowColumnTitleFilterDropDown(Message->Columns()->Items(1));
    ASSERT_TRUE(Message->InTitleFilterListboxVisible());
  }
  TInplaceFilterEditEh* editor() { return dynamic_cast<TInplaceFilterEditEh*>(Message->FilterEdit()); }

  TMessageGridEh* Message = nullptr;
  TRowListDataSet* Names = nullptr;
  // Read when the fixture object is built, before a test can install its own hook, so this is the
  // value that was there before.
  TGetDBGridFilterDropDownFormProcEh SavedDropDown = GetDBGridFilterDropDownFormProc;
};

}  // namespace

TEST_F(DBGridMessagesTest, FocusComingBackGoesToTheOpenFilterEditor) {
  Message->STFilter()->SetVisible(true);
  Message->SetFocus();
  Message->EnterFilterEditMode(1);
  ASSERT_TRUE(editor() && editor()->Focused());
  // Moving the focus away leaves filter editing switched on. That is what makes the grid hand the
  // focus to the editor when it comes back.
  Other->SetFocus();
  ASSERT_FALSE(editor()->Focused());

  Message->SetFocus();
  EXPECT_TRUE(editor()->Focused());
  EXPECT_TRUE(Message->FilterEditMode());

  // out of filter editing the grid keeps the focus it is given
  test::Key(VK_DOWN);
  // The Down key has to have ended filter editing here, or the focus would go to the editor again
  // and the last check would test the wrong case.
  ASSERT_FALSE(Message->FilterEditMode());
  Other->SetFocus();
  Message->SetFocus();
  EXPECT_TRUE(Message->Focused());
}

TEST_F(DBGridMessagesTest, InPlaceSearchPreferredWantsTheCharacters) {
  // With editing switched off, the answer about characters depends on the two search options
  // alone, as the first case shows by wanting none.
  Message->SetOptions(Message->Options() - TDBGridOptions{dgEditing});
  const struct {
    TDBGridEhOptions Extra;
    bool WantsChars;
  } Cases[] = {
      {{}, false},
      {{dghIncSearch}, false},
      {{dghPreferIncSearch}, false},
      {{dghIncSearch, dghPreferIncSearch}, true},
  };
  // Both search options are stripped from the base, so a case runs with exactly the ones it lists
  // and keeps nothing from the case before it.
  const TDBGridEhOptions Base = Message->OptionsEh() - TDBGridEhOptions{dghIncSearch, dghPreferIncSearch};
  for (const auto& Case : Cases) {
    Message->SetOptionsEh(Base + Case.Extra);
    const LRESULT Code = Message->Perform(WM_GETDLGCODE, 0, 0);
    EXPECT_EQ((Code & DLGC_WANTCHARS) != 0, Case.WantsChars) << Case.Extra.Bits();
    EXPECT_NE(Code & DLGC_WANTARROWS, 0);
  }
}

TEST_F(DBGridMessagesTest, CancelModeClosesTheTitleFilterDropDown) {
  openTitleDropDown();
  Message->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(TheDropDown->Closed, 1);
  EXPECT_FALSE(Message->InTitleFilterListboxVisible());
  Message->Perform(WM_CANCELMODE, 0, 0);  // nothing open: nothing to close
  EXPECT_EQ(TheDropDown->Closed, 1);
  Application->ProcessMessages();  // the closing guard
}

TEST_F(DBGridMessagesTest, GridsOwnCancelModeClosesTheDropDownOnlyWithTheCursorOutside) {
  openTitleDropDown();
  // SetCursorPos takes screen coordinates, so the point is converted first. In a grid of 400 by
  // 200, client point (50, 50) is well inside.
  const TPoint Inside = Message->ClientToScreen(TPoint{50, 50});
  SetCursorPos(Inside.X, Inside.Y);
  // LPARAM carries the sender of the message. With the grid itself as sender the cursor position
  // decides, and here it is still over the grid.
  Message->Perform(CM_CANCELMODE, 0, LPARAM(Message));
  EXPECT_EQ(TheDropDown->Closed, 0);
  Message->Perform(CM_CANCELMODE, 0, LPARAM(Other));  // another sender: the list stays
  EXPECT_EQ(TheDropDown->Closed, 0);

  // 400 + 40 puts the cursor 40 pixels to the right of the grid's right edge. Sender and message
  // stay the same as in the first call, so the position alone makes the difference.
  const TPoint Outside = Message->ClientToScreen(TPoint{Message->Width() + 40, 50});
  SetCursorPos(Outside.X, Outside.Y);
  Message->Perform(CM_CANCELMODE, 0, LPARAM(Message));
  EXPECT_EQ(TheDropDown->Closed, 1);
  EXPECT_FALSE(Message->InTitleFilterListboxVisible());
  Application->ProcessMessages();
}

TEST_F(DBGridMessagesTest, SettingsChangeReloadsTheLanguageTexts) {
  Message->Perform(WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(Message->LanguageReloads, 1);
}

// The deferred layout while the editor's value list is open marks the
// column as working in its list, so the editor is only moved.
TEST_F(DBGridMessagesTest, DeferredLayoutWithTheValueListOpenOnlyMovesTheEditor) {
  Message->STFilter()->SetVisible(true);
  Message->SetFocus();
  Message->EnterFilterEditMode(1);
  EXPECT_EQ(Message->GetDeferredLayoutParam(), WPARAM(0));
  editor()->DropDown(nullptr);
  ASSERT_TRUE(editor()->ListVisible());
  // The parameter is the open list's own address, and zero when no list is open. The layout
  // message gets it back below and so knows which of the two situations it was posted for.
  const WPARAM Param = Message->GetDeferredLayoutParam();
  EXPECT_EQ(Param, WPARAM(editor()->PopupListbox()));

  // Entering filter editing and opening the list may already have noted updates; they are dropped
  // so that front() is the first update made by this layout.
  Message->InListWhenUpdated.clear();
  Message->Perform(WM_LAYOUTUPDATE_EH, Param, 0);
  ASSERT_FALSE(Message->InListWhenUpdated.empty());
  EXPECT_TRUE(Message->InListWhenUpdated.front());
  // The mark lasts only as long as the message is being handled. If it stayed set, later updates
  // would also take the column for one working in its list.
  EXPECT_FALSE(Message->Columns()->Items(1)->STFilter()->InFilterListBox);

  Message->InListWhenUpdated.clear();
  // The list is still open here, yet a zero parameter leaves the column unmarked: the message's
  // parameter decides, not the state of the list.
  Message->Perform(WM_LAYOUTUPDATE_EH, 0, 0);
  ASSERT_FALSE(Message->InListWhenUpdated.empty());
  EXPECT_FALSE(Message->InListWhenUpdated.front());
  editor()->CloseUp(false);
  EXPECT_EQ(Message->GetDeferredLayoutParam(), WPARAM(0));
}

TEST_F(DBGridMessagesTest, FlatLookRecreatesTheWindow) {
  Message->HandleNeeded();
  const HWND Before = Message->Handle();
  Message->SetFlat(true);
  // Creates the window again in case the change of look destroyed it, so that two real handles are
  // compared.
  Message->HandleNeeded();
  EXPECT_NE(Message->Handle(), Before);
}

TEST_F(DBGridMessagesTest, EmptyDataNoticeShowsTheBackground) {
  Message->EmptyDataInfo()->SetActive(false);
  // The answer without the notice is read rather than assumed, so the last check asks for a return
  // to the former state whatever that was.
  const bool Plain = Message->BackgroundShowing();
  Message->EmptyDataInfo()->SetActive(true);
  EXPECT_TRUE(Message->BackgroundShowing());
  Message->EmptyDataInfo()->SetActive(false);
  EXPECT_EQ(Message->BackgroundShowing(), Plain);
}

TEST_F(DBGridMessagesTest, CurrentRecordIsEditableByTheAllowedOperations) {
  TRowListDataSet* Empty = keyedNames("Name", {});
  // Updating alone needs an existing record, so an empty dataset is not editable until appending
  // or inserting is allowed as well. Those two without updating do not open an existing record. A
  // record already being inserted can be edited even with nothing allowed.
  const struct {
    TDBGridEhAllowedOperations Allowed;
    bool Empty, Inserting, Editable;
  } Cases[] = {
      {{alopUpdateEh}, false, false, true},
      {{alopUpdateEh}, true, false, false},
      {{alopUpdateEh, alopAppendEh}, true, false, true},
      {{alopUpdateEh, alopInsertEh}, true, false, true},
      {{alopInsertEh, alopAppendEh}, false, false, false},
      {{}, false, true, true},
  };
  for (const auto& Case : Cases) {
    TRowListDataSet* Data = Case.Empty ? Empty : Names;
    Message->DataSource()->SetDataSet(Data);
    // The insert is begun on the dataset before the operations are narrowed, so the last case's
    // empty set meets a record that is already being inserted.
    if (Case.Inserting) Data->Insert();
    Message->SetAllowedOperations(Case.Allowed);
    EXPECT_EQ(Message->CanEditCurrentRecord(), Case.Editable)
        << Case.Allowed.Bits() << " empty " << Case.Empty << " inserting " << Case.Inserting;
    // Ends the insert of the last case and leaves the dataset browsing, so the closing check below
    // does not start from a half-made record.
    Data->Cancel();
  }
  Names->Close();
  EXPECT_FALSE(Message->CanEditCurrentRecord());
}

TEST_F(DBGridMessagesTest, CheckBoxBoxIsCentredWhereItFits) {
  const TSize Box = CheckBoxSizeEh();
  // The spare space is halved with the fraction dropped, so an odd pixel goes to the right or the
  // bottom. 11 spare pixels across give 10 + 5 = 15 and 7 down give 20 + 3 = 23, the same box as
  // with 10 and 6 spare.
  const struct {
    TRect In, Out;
  } Cases[] = {
      {TRect(10, 20, 10 + Box.cx + 10, 20 + Box.cy + 6),
       TRect(15, 23, 15 + Box.cx, 23 + Box.cy)},
      {TRect(10, 20, 10 + Box.cx + 11, 20 + Box.cy + 7),
       TRect(15, 23, 15 + Box.cx, 23 + Box.cy)},
      {TRect(0, 0, Box.cx - 4, Box.cy + 4), TRect(0, 2, Box.cx - 4, 2 + Box.cy)},  // too narrow: width kept
      {TRect(0, 0, Box.cx + 4, Box.cy - 3), TRect(2, 0, 2 + Box.cx, Box.cy - 3)},  // too low: height kept
      {TRect(5, 5, 5 + Box.cx, 5 + Box.cy), TRect(5, 5, 5 + Box.cx, 5 + Box.cy)},
  };
  for (const auto& Case : Cases) {
    // The method changes the rectangle in place, so it works on a copy and the table stays as
    // written.
    TRect R = Case.In;
    Message->CenterCheckBoxRect(R);
    EXPECT_EQ(R, Case.Out);
  }
}

TEST_F(DBGridMessagesTest, RowSelectIsFocusedOnlyWithTheFocusAndDefaultDrawing) {
  Message->SetOptions(Message->Options() + TDBGridOptions{dgRowSelect});
  Message->SetFocus();
  EXPECT_TRUE(Message->IsRowSelectFocused());
  Message->SetDefaultDrawing(false);
  EXPECT_FALSE(Message->IsRowSelectFocused());
  Message->SetDefaultDrawing(true);
  Other->SetFocus();
  EXPECT_FALSE(Message->IsRowSelectFocused());
  Message->SetFocus();
  Message->SetOptions(Message->Options() - TDBGridOptions{dgRowSelect});
  EXPECT_FALSE(Message->IsRowSelectFocused());
}

namespace {

// The window's DC counts from the outer corner of the window and covers frame and scroll bars,
// which a client DC does not reach. It is released before the colour is returned.
COLORREF windowPixel(TWinControl* Control, int X, int Y) {
  const HDC DC = GetWindowDC(Control->Handle());
  const COLORREF C = GetPixel(DC, X, Y);
  ReleaseDC(Control->Handle(), DC);
  return C;
}

}  // namespace

// With both scroll bars the corner square gets a face-coloured line on its
// left and top edges; without them nothing is drawn there.
TEST_F(DBGridMessagesTest, ScrollBarCornerGetsItsLine) {
  // 40 more rows are too many for a height of 200, and two columns of 300 make 600 in a width of
  // 400, so both scroll bars are needed.
  for (int I = 0; I < 40; ++I) Names->AppendRow({Names->RowCount() + 1, String("Name")});
  for (Integer I = 0; I < Message->Columns()->Count(); ++I) Message->Columns()->Items(I)->SetWidth(300);
  Message->SetFlat(true);
  Message->SetCtl3D(false);
  // Red sets the border apart from the face colour of the corner's line, so the two can be checked
  // separately.
  Message->Border()->SetColor(clRed);
  Message->HandleNeeded();
  // The size message is sent by hand and the queue emptied, so the scroll bars have settled before
  // they are asked about.
  Message->Perform(WM_SIZE, 0, 0);
  Application->ProcessMessages();
  ASSERT_EQ(Message->BorderWidth(), 1);
  ASSERT_TRUE(Message->HorzScrollBarIsShowing() && Message->VertScrollBarIsShowing());

  // Right and Bottom are the border's own pixels, and the corner square ends just before them.
  // With a 17 pixel bar in a width of 400, Right is 399 and Left is 382, so the square covers 382
  // to 398 and its line stands at 382.
  const int Right = Message->Width() - 1, Bottom = Message->Height() - 1;
  const int Left = Right - GetSystemMetrics(SM_CXVSCROLL), Top = Bottom - GetSystemMetrics(SM_CYHSCROLL);
  const TPoint OnLine[] = {{Left, (Top + Bottom) / 2}, {(Left + Right) / 2, Top}, {Left, Top}};
  // Marks the line's pixels, paints the frame and answers the colours there.
  const auto paintOverMarks = [&] {
    // A colour the grid does not use here is put where the line belongs. A pixel still lime after
    // the frame was painted was not drawn over, which tells "no line" apart from a line left by an
    // earlier paint.
    const HDC DC = GetWindowDC(Message->Handle());
    for (const TPoint& P : OnLine) SetPixel(DC, P.X, P.Y, COLORREF(clLime));
    ReleaseDC(Message->Handle(), DC);
    // A WPARAM of 1 asks for the whole frame instead of a region.
    Message->Perform(WM_NCPAINT, 1, 0);
    std::vector<COLORREF> Colors;
    for (const TPoint& P : OnLine) Colors.push_back(windowPixel(Message, P.X, P.Y));
    return Colors;
  };
  const COLORREF Face = COLORREF(ColorToRGB(clBtnFace));
  EXPECT_EQ(paintOverMarks(), std::vector<COLORREF>(3, Face));
  EXPECT_EQ(windowPixel(Message, 0, 50), COLORREF(clRed));  // the axis grid's border first

  // At 40 pixels the columns fit into the width and the horizontal bar goes, while the rows still
  // need the vertical one. One bar alone makes no corner, so the marks must stay.
  for (Integer I = 0; I < Message->Columns()->Count(); ++I) Message->Columns()->Items(I)->SetWidth(40);
  Message->Perform(WM_SIZE, 0, 0);
  Application->ProcessMessages();
  ASSERT_FALSE(Message->HorzScrollBarIsShowing());
  EXPECT_EQ(paintOverMarks(), std::vector<COLORREF>(3, COLORREF(clLime)));
}
