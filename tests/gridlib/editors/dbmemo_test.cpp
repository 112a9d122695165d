/*
 * Drives a multi-line database edit inside a real form and compares its text, caret, field value
 * and dataset state after each action. The fixture defines the fields, adds two rows and opens the
 * dataset; a test then calls memo(), which creates the control, binds it if asked and shows the
 * form. Edits enter through Lines(), keys or the clipboard and are read back from the control, its
 * data link or the field. The stored notes break lines with a lone LF or CR while the control
 * shows CR LF, so an expected string depends on which side it is read from.
 */
#include "gridlib/editors/dbmemo.h"

#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <functional>

using namespace gdi;

namespace {

class TMemoEh : public TCustomDBMemoEh {
public:
  using TCustomDBMemoEh::TCustomDBMemoEh;
};

// A memo whose window refuses every new text.
class TRefusingMemoEh : public TCustomDBMemoEh {
public:
  using TCustomDBMemoEh::TCustomDBMemoEh;

protected:
  // Answers WM_SETTEXT with 0, the failure result, and never hands it to the base class, so the
  // window keeps its old text. Other messages pass through, which leaves the rest of the control
  // working.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_SETTEXT) {
      Message.Result = 0;
      return;
    }
    TCustomDBMemoEh::WndProc(Message);
  }
};

// Rows (ID, Notes) whose notes break lines with lone LF and lone CR.
class DBMemoEhTest : public EditorsFixture {
protected:
  DBMemoEhTest() : EditorsFixture(MemoryClipboard) {}
  // Opening leaves the dataset on the first row, so a bound memo starts with "one" and "two"; the
  // tests count on that.
  void SetUp() override {
    EditorsFixture::SetUp();
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Notes", ftMemo);
    DataSet.AppendRow({1, String("one\ntwo")});
    DataSet.AppendRow({2, String("a\rb")});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    Ok = make<TButton>(Bounds(300, 250, 75, 25));
  }
  // The form goes first, while DataSet and Source, members of the fixture, still exist.
  void TearDown() override {
    Form->Free();
    EditorsFixture::TearDown();
  }
  // T lets a test put in another memo class. With Bound false no source is set, so edits have no
  // field to go to.
  template <class T = TMemoEh>
  T* memo(bool Bound = true) {
    auto* M = make<T>(Bounds(10, 10, 200, 100));
    if (Bound) {
      M->SetDataSource(&Source);
      M->SetDataField("Notes");
    }
    Form->Show();
    return M;
  }
  String notes() { return DataSet.FieldByName("Notes")->AsString(); }

  // Declared before Source, so it is destroyed after it: the source goes while its dataset still
  // exists.
  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TButton* Ok = nullptr;
};

// "a\r\nb\r\n" holds two breaks, so the window counts three lines, the last one empty; Lines()
// leaves that one out and gives 2. Loose has an owner but no parent, hence no window to ask.
TEST_F(DBMemoEhTest, LinesCountLikeTheWindowLessAFinalEmptyLine) {
  auto* Loose = new TMemoEh(Form);
  EXPECT_EQ(Loose->Lines()->Count(), 0) << "no window, no text";
  Loose->Free();

  auto* M = memo(/*Bound=*/false);
  M->Lines()->SetText("a\r\nb\r\n");
  EXPECT_EQ(M->Perform(EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Lines()->Strings(1), "b");
}

TEST_F(DBMemoEhTest, FieldValuesShowWithCrLfBreaks) {
  auto* M = memo();
  EXPECT_EQ(M->Text(), "one\r\ntwo");
  DataSet.Next();
  EXPECT_EQ(M->Text(), "a\r\nb");
}

// The index rules turn on the final break. "a\r\n" counts one line, yet index 1 is still valid: it
// is the empty line after the break, and inserting there gives "a\r\nb\r\n". Index 2 lies past it
// and changes nothing. With plain "a", index 1 has no break before it, so one is added first.
// Deleting the last line keeps the break of the line above, so "a\r\nb" becomes "a\r\n".
TEST_F(DBMemoEhTest, LineEditsTable) {
  struct Case {
    const char* Name;
    const char* Text;
    std::function<void(TStrings*)> Edit;
    const char* Expected;
  } Cases[] = {
      {"insert at the count after a last line", "a", [](TStrings* L) { L->Insert(1, "b"); }, "a\r\nb"},
      {"insert at the count after a final break", "a\r\n", [](TStrings* L) { L->Insert(1, "b"); }, "a\r\nb\r\n"},
      {"insert after an empty last line: nothing", "a\r\n", [](TStrings* L) { L->Insert(2, "x"); }, "a\r\n"},
      {"insert at a negative index: nothing", "a", [](TStrings* L) { L->Insert(-1, "x"); }, "a"},
      {"insert before the first line", "a\r\nb", [](TStrings* L) { L->Insert(0, "x"); }, "x\r\na\r\nb"},
      {"put", "a\r\nb", [](TStrings* L) { L->SetStrings(0, "zz"); }, "zz\r\nb"},
      {"put beyond the lines: nothing", "a", [](TStrings* L) { L->SetStrings(3, "zz"); }, "a"},
      {"delete with the break", "a\r\nb", [](TStrings* L) { L->Delete(0); }, "b"},
      {"delete the last line", "a\r\nb", [](TStrings* L) { L->Delete(1); }, "a\r\n"},
      {"text with lone LF", "", [](TStrings* L) { L->SetText("p\nq\rr"); }, "p\r\nq\r\nr"},
  };
  auto* M = memo(/*Bound=*/false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Replaces the whole text, so one memo serves all the cases without carrying over the previous
    // result.
    M->Lines()->SetText(C.Text);
    C.Edit(M->Lines());
    EXPECT_EQ(M->Text(), C.Expected);
    // Read straight after the edit, with no focus change in between: a line edit must reach the
    // data link by itself.
    EXPECT_EQ(M->DataLink()->DataIndependentValue.AsString(), C.Expected) << "written at once";
  }
}

// 0xFFFF is the largest 16-bit length, and 0x10000 + 7 = 65543 has 7 in its low 16 bits, so a
// length cut to 16 bits would return 7 characters.
TEST_F(DBMemoEhTest, LongLinesStayWhole) {
  auto* M = memo(/*Bound=*/false);
  // With wrapping on, the 200-pixel memo would split the run of x over many window lines, and
  // index 1 would no longer be "short".
  M->SetWordWrap(false);
  for (int Length : {5000, 0xFFFF, 0x10000 + 7}) {
    SCOPED_TRACE(Length);
    const String Long(Length, u'x');
    M->Lines()->SetText(Long + "\r\nshort");
    ASSERT_EQ(M->Lines()->Strings(0).size(), Long.size());
    EXPECT_EQ(M->Lines()->Strings(1), "short");
    // Putting a line back over itself must replace all of it; a replaced range that is too short
    // would leave extra x characters behind.
    M->Lines()->SetStrings(0, M->Lines()->Strings(0));
    EXPECT_EQ(M->Text(), Long + "\r\nshort");
  }
}

TEST_F(DBMemoEhTest, LineEditsWriteABrowsingRecordAtOnce) {
  auto* M = memo();
  ASSERT_EQ(DataSet.State(), dsBrowse);
  M->Lines()->SetStrings(0, "new");
  EXPECT_EQ(DataSet.State(), dsEdit);
  // The field gets the memo's whole text, so the break that was a lone LF in the row is now CR LF
  // as well.
  EXPECT_EQ(notes(), "new\r\ntwo");
  DataSet.Post();

  // Becomes "new\r\ntwo" once its break is converted, which equals the present text, so the record
  // stays in browse state.
  M->Lines()->SetText("new\ntwo");
  EXPECT_EQ(DataSet.State(), dsBrowse) << "the same text changes and writes nothing";
  M->Lines()->SetText("x\ny");
  EXPECT_EQ(notes(), "x\r\ny");
}

TEST_F(DBMemoEhTest, AFailingWriteShowsTheFieldAgainAndRaises) {
  auto* M = memo();
  // The handler throws whenever a value for the field is validated, so the write fails. The caller
  // must see that exception, and the memo must go back to the field's text instead of keeping
  // "three".
  DataSet.FieldByName("Notes")->SetOnValidate(
      TFieldNotifyEvent([](TObject*) { throw EDatabaseError("no notes today"); }));
  EXPECT_THROW(M->Lines()->SetStrings(1, "three"), EDatabaseError);
  EXPECT_EQ(M->Text(), "one\r\ntwo");
}

// A source with no dataset behind it counts as unbound: the text is accepted and stays, although a
// field name is set.
TEST_F(DBMemoEhTest, ASourceWithoutDataSetIsNoDataToEdit) {
  TDataSource Empty(nullptr);
  auto* M = memo(/*Bound=*/false);
  M->SetDataSource(&Empty);
  M->SetDataField("Notes");
  M->Lines()->SetText("a");
  EXPECT_EQ(M->Text(), "a");
}

TEST_F(DBMemoEhTest, ARefusedTextRaisesBeforeAnythingIsWritten) {
  auto* M = memo<TRefusingMemoEh>();
  try {
    M->Lines()->SetText("other");
    FAIL() << "no error";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message, SMemoTextTooLarge);
  }
  // The lone LF shows that the field was not touched; a write from the memo would have stored CR
  // LF.
  EXPECT_EQ(notes(), "one\ntwo");
}

TEST_F(DBMemoEhTest, WindowStylesFollowWrapAlignmentAndScrollBars) {
  struct Case {
    const char* Name;
    bool WordWrap;
    TAlignment Alignment;
    TBiDiMode BiDi;
    TScrollStyle Bars;
    DWORD Expected;
  } Cases[] = {
      {"wrapped, left", true, taLeftJustify, bdLeftToRight, ssNone, ES_LEFT},
      {"unwrapped keeps scrolling sideways", false, taLeftJustify, bdLeftToRight, ssHorizontal,
       ES_LEFT | ES_AUTOHSCROLL | WS_HSCROLL},
      {"right", true, taRightJustify, bdLeftToRight, ssVertical, ES_RIGHT | WS_VSCROLL},
      {"centre", true, taCenter, bdLeftToRight, ssBoth, ES_CENTER | WS_HSCROLL | WS_VSCROLL},
      {"right-to-left swaps the sides", true, taLeftJustify, bdRightToLeft, ssNone, ES_RIGHT},
  };
  SysLocale.MiddleEast = true;  // right-to-left alignment needs a middle-east system
  // Runs when the test ends, also after a failed assertion, so later tests do not inherit the
  // middle-east setting.
  const TScopeExit Restore([] { SysLocale.MiddleEast = false; });
  // ES_LEFT is 0 and adds no bit to the mask, so a left-aligned case is proved by the absence of
  // ES_RIGHT and ES_CENTER.
  constexpr DWORD Watched = ES_LEFT | ES_RIGHT | ES_CENTER | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL;
  auto* M = memo(/*Bound=*/false);
  M->SetPasswordChar(Char('*'));  // the edit would drop the multi-line style for it
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    M->SetWordWrap(C.WordWrap);
    M->SetAlignment(C.Alignment);
    M->SetBiDiMode(C.BiDi);
    M->SetScrollBars(C.Bars);
    M->RecreateWnd();
    // The handle is read after RecreateWnd(), since a handle taken earlier would belong to the
    // destroyed window.
    const DWORD Style = DWORD(GetWindowLong(M->Handle(), GWL_STYLE));
    EXPECT_TRUE(Style & ES_MULTILINE);
    EXPECT_EQ(Style & Watched, C.Expected);
  }
}

TEST_F(DBMemoEhTest, KeysBreakLinesAndMoveBetweenThem) {
  auto* M = memo(/*Bound=*/false);
  M->SetFocus();
  test::Type("ab");
  test::Key(VK_RETURN);
  test::Type("cd");
  EXPECT_EQ(M->Text(), "ab\r\ncd");
  // Column first, then line, both from zero: after "cd" on the second line the caret is at {2, 1}.
  EXPECT_EQ(M->CaretPos(), (TPoint{2, 1}));
  test::Key(VK_UP);
  EXPECT_EQ(M->CaretPos(), (TPoint{2, 0}));
  test::Key(VK_DOWN);
  EXPECT_EQ(M->CaretPos(), (TPoint{2, 1}));
  // Puts the caret between "a" and "b", so the paste below splits the first line: "a" + "p", then
  // "q" + "b".
  M->SetCaretPos(TPoint{1, 0});
  EXPECT_EQ(M->SelStart(), 1);

  Clipboard()->SetAsText("p\nq");
  test::Key('V', {ssCtrl});
  EXPECT_EQ(M->Text(), "ap\r\nqb\r\ncd") << "pasted breaks stay, as CR LF";

  // By default the memo claims Enter from the dialog but not Tab, which still moves the focus.
  // WantTabs and WantReturns each switch one of these flags.
  EXPECT_EQ(M->Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTALLKEYS | DLGC_WANTTAB), DLGC_WANTALLKEYS);
  M->SetWantTabs(true);
  EXPECT_TRUE(M->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);
  M->SetWantReturns(false);
  EXPECT_FALSE(M->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  const String Before = M->Text();
  test::Key(VK_RETURN);
  EXPECT_EQ(M->Text(), Before) << "Enter without WantReturns types nothing";
}

}  // namespace
