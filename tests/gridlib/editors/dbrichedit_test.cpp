/*
 * Tests a rich-text database edit: a blob is loaded into a formatted document, changed by keys,
 * formatting calls or a dialog, and written back to the field as RTF. The fixture opens three
 * rows, and edit() creates a control, binds it to Body, shows the form and gives it the focus.
 * Results are parsed with ReadRtf(), so the tests compare text and formatting and not the exact
 * RTF. The default rich-text form class and the shared form pointer outlive a single test, so
 * TearDown() resets both.
 */
#include "gridlib/editors/dbrichedit.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/fielddatalink.h"
#include "gridlib/editors/richeditwin.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/gridlib/editors/editorsfixture.h"

using namespace gdi;

namespace {

class TRichEditEh : public TCustomDBRichEditEh {
public:
  using TCustomDBRichEditEh::TCustomDBRichEditEh;
  int Changes = 0;

protected:
  void WndProc(TMessage& Message) override {
    // The parent sends WM_COMMAND back to the control as CN_COMMAND, with the notification code in
    // the high word of WParam. It is counted before the base class handles it.
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == EN_CHANGE) ++Changes;
    TCustomDBRichEditEh::WndProc(Message);
  }
};

// The rich-text window the slot would hold: one shared instance.
class TRichTextTestFormEh : public TCustomDropDownFormEh {
  RTL_CLASS_META(TRichTextTestFormEh, TCustomDropDownFormEh, TDropDownFormClassOf<TRichTextTestFormEh>)
public:
  explicit TRichTextTestFormEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {}
  // Created at the first call and owned by Application; later calls return the same window. Shared
  // also lets a test see whether the window was ever opened.
  static TCustomDropDownFormEh* GetGlobalRef() {
    if (!Shared) Shared = new TRichTextTestFormEh(Application);
    return Shared;
  }
  static inline TRichTextTestFormEh* Shared = nullptr;
};

// Rows (ID, Body): rich text, plain text, an empty body.
class DBRichEditEhTest : public EditorsFixture {
protected:
  DBRichEditEhTest() : EditorsFixture(MemoryClipboard) {}
  void SetUp() override {
    EditorsFixture::SetUp();
    // the tests install the rich-text form class they open, this one kept
    RichForm.Install(DefaultDropDownRichEditFormClass, SetDefaultDropDownRichEditFormClass,
                     DefaultDropDownRichEditFormClass());
    OpenRichBodiesEh(DataSet, Source);
    Ok = make<TButton>(Bounds(300, 250, 75, 25));
  }
  void TearDown() override {
    RichForm.Restore();
    // The pointer is static, so without this the next test would get this test's window in place
    // of a new one.
    TRichTextTestFormEh::Shared = nullptr;
    Form->Free();
    EditorsFixture::TearDown();
  }
  TRichEditEh* edit(bool AutoDisplay = true) {
    auto* E = make<TRichEditEh>(Bounds(10, 10, 200, 100));
    // Set before the binding, because binding brings in the first record and that load must
    // already follow the setting.
    E->SetAutoDisplay(AutoDisplay);
    E->SetDataSource(&Source);
    E->SetDataField("Body");
    Form->Show();
    E->SetFocus();
    return E;
  }
  String body() { return DataSet.FieldByName("Body")->AsString(); }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TButton* Ok = nullptr;
  TSeamScope RichForm;
};

TEST_F(DBRichEditEhTest, RichAndPlainBlobsShowAndWriteBackAsRtf) {
  TRichEditEh* E = edit();
  EXPECT_EQ(E->Text(), "Bold text");
  EXPECT_TRUE(E->Document().Paragraphs[0].Runs[0].Format.Bold);
  EXPECT_EQ(DataSet.State(), dsBrowse);
  // The second row holds plain text, not RTF, and must show as it is.
  DataSet.Next();
  EXPECT_EQ(E->Text(), "plain words");
  test::Key(VK_END);
  test::Type("!");
  EXPECT_EQ(DataSet.State(), dsEdit) << "the first key put the record into edit";
  EXPECT_EQ(E->Text(), "plain words!") << "and survived the record change that caused";
  // Losing the focus writes the edit to the field, and the plain body comes back as RTF.
  Ok->SetFocus();
  EXPECT_TRUE(body().startsWith("{\\rtf"));
  EXPECT_EQ(ReadRtf(body().toUtf8()).PlainText(), "plain words!");
}

// The label is the field name in brackets. Enter or a double click loads the text, but only for
// the current record: after Next() the label is back and a new request is needed.
TEST_F(DBRichEditEhTest, WithoutAutoDisplayTheLabelShowsUntilAskedFor) {
  TRichEditEh* E = edit(/*AutoDisplay=*/false);
  EXPECT_EQ(E->Text(), "(Body)");
  test::Type("x");
  EXPECT_EQ(E->Text(), "(Body)") << "keys do nothing before the text is loaded";
  EXPECT_EQ(DataSet.State(), dsBrowse);
  test::Key(VK_RETURN);
  EXPECT_EQ(E->Text(), "Bold text");
  DataSet.Next();
  EXPECT_EQ(E->Text(), "(Body)");
  E->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(E->Text(), "plain words");
}

TEST_F(DBRichEditEhTest, AReadOnlyDatasetTakesNoTypingAndEscRestores) {
  TRichEditEh* E = edit();
  DataSet.SetReadOnly(true);
  test::Type("zz");
  test::Key(VK_DELETE);
  EXPECT_EQ(E->Text(), "Bold text");
  // The refused keys have not moved the caret, so once typing is allowed "zz" goes in front of the
  // text. Escape then brings back the field's value.
  DataSet.SetReadOnly(false);
  test::Type("zz");
  EXPECT_EQ(E->Text(), "zzBold text");
  test::Key(VK_ESCAPE);
  EXPECT_EQ(E->Text(), "Bold text");
}

TEST_F(DBRichEditEhTest, AFormatChangeEntersEditStateFirst) {
  TRichEditEh* E = edit();
  // Start and length: four characters from position 5 select "text" in "Bold text". Colouring them
  // leaves three runs, the bold word, the space and the red word, so index 2 is the red one.
  E->SetSel(5, 4);
  E->SelAttributes()->SetColor(clRed);
  EXPECT_EQ(DataSet.State(), dsEdit);
  Ok->SetFocus();
  const TRichDocument Stored = ReadRtf(body().toUtf8());
  ASSERT_EQ(Stored.Paragraphs[0].Runs.size(), 3u);
  EXPECT_EQ(Stored.Paragraphs[0].Runs[2].Format.Color, clRed);
}

TEST_F(DBRichEditEhTest, TheWindowsLifeKeepsTheDocumentAndPressesFireNoChange) {
  TRichEditEh* E = edit();
  E->SetSel(0, 0);
  test::Type("A");
  // A new border style needs a new window, so the typed text and the bold run have to be carried
  // over from the old one.
  E->SetBorderStyle(bsNone);
  EXPECT_EQ(E->Text(), "ABold text");
  EXPECT_TRUE(E->Document().Paragraphs[0].Runs[0].Format.Bold);
  // Typing and the new window may have raised the count, so it starts again from zero just before
  // the click.
  E->Changes = 0;
  test::Click(E, TPoint{30, 5});
  EXPECT_EQ(E->Changes, 0);
  // The press must leave change events switched on in the mask, or later typing would go
  // unreported.
  EXPECT_EQ(E->Perform(EM_GETEVENTMASK, 0, 0) & ENM_CHANGE, LRESULT(ENM_CHANGE));
}

TEST_F(DBRichEditEhTest, ALoadBeyondTheLimitShowsTheMessage) {
  auto* E = make<TRichEditEh>(Bounds(10, 10, 200, 100));
  // Set before the binding so that the load meets the limit: "Bold text" has nine characters. The
  // edit then shows a message in brackets and reports that nothing is loaded.
  E->SetMaxLength(4);
  E->SetDataSource(&Source);
  E->SetDataField("Body");
  EXPECT_TRUE(E->Text().startsWith("(") && E->Text().endsWith(")"));
  EXPECT_FALSE(E->MemoLoaded());
}

TEST_F(DBRichEditEhTest, RtfTextWaitsForTheWindowAndWritesTheField) {
  auto* Loose = new TRichEditEh(Form);
  // With no parent there is no window to take the text, so it must be kept, and setting it must
  // not create a window. It shows up once HandleNeeded() has made one.
  Loose->SetRtfText(BoldRtfEh);
  EXPECT_FALSE(Loose->HandleAllocated());
  Loose->SetParent(Form);
  Form->Show();
  Loose->HandleNeeded();
  EXPECT_EQ(Loose->Text(), "Bold text");
  EXPECT_TRUE(Loose->Document().Paragraphs[0].Runs[0].Format.Bold);

  TRichEditEh* E = edit();
  // On a bound control the new text goes to the field at once, without waiting for the focus to
  // leave.
  E->SetRtfText("{\\rtf1 {\\i New}}");
  EXPECT_EQ(DataSet.State(), dsEdit);
  EXPECT_EQ(ReadRtf(body().toUtf8()).PlainText(), "New");

  // A data source without a dataset: set, nothing written, no crash.
  TDataSource Empty(nullptr);
  E->SetDataSource(&Empty);
  EXPECT_NO_THROW(E->SetRtfText("plain"));
  EXPECT_EQ(E->Text(), "plain");
  // Empty is local and ends before TearDown() frees the control, so the control lets go of it
  // here.
  E->SetDataSource(nullptr);
}

// RtfText goes into the component text only when the control has a window, has some text and has
// no data binding. Each check takes away one condition, and the one positive case has all three.
TEST_F(DBRichEditEhTest, RtfTextIsStoredOnlyWithAWindowTextAndNoBinding) {
  auto* E = make<TRichEditEh>(Bounds(10, 10, 200, 100));
  E->SetName("Rich1");
  EXPECT_FALSE(ComponentToTextEh(E).contains("RtfText")) << "no window";
  Form->Show();
  E->HandleNeeded();
  E->Clear();  // the name became the text
  EXPECT_FALSE(ComponentToTextEh(E).contains("RtfText")) << "no text";
  E->SetRtfText(BoldRtfEh);
  EXPECT_TRUE(ComponentToTextEh(E).contains("RtfText"));
  E->SetDataSource(&Source);
  E->SetDataField("Body");
  EXPECT_FALSE(ComponentToTextEh(E).contains("RtfText")) << "bound";
  E->SetDataSource(nullptr);
}

TEST_F(DBRichEditEhTest, ButtonsOpenTheRichTextWindowWhenTheSlotHoldsOne) {
  TRichEditEh* E = edit();
  TEditButtonEh* Ellipsis = E->EditButtons()->Add();
  Ellipsis->SetStyle(ebsEllipsisEh);
  E->EditButtonsChanged(E);
  TEditButtonsBoxEh* Box = E->ButtonsBox();
  ASSERT_TRUE(Box->Visible());
  EXPECT_EQ(Box->BoundsRect().Right, E->ClientWidth()) << "at the right edge";
  TEditButtonControlEh* Control = Box->Entry(0).EditButtonControl;

  // With the slot empty nothing opens.
  SetDefaultDropDownRichEditFormClass(nullptr);
  test::ModalScript None;
  Control->PerformClick();
  EXPECT_TRUE(None.Log().isEmpty());

  SetDefaultDropDownRichEditFormClass(TRichTextTestFormEh::StaticClass());
  String Passed;
  test::ModalScript Script;
  // The script has to be set up before the click, which opens a modal form. Parameter 0 carries
  // the body both ways: the form reads the old RTF, replaces it and closes with mrOk, after which
  // both the control and the field hold the new text.
  Script.Then([&](TModalRequest& R) {
    auto* F = dynamic_cast<TRichTextTestFormEh*>(R.Form);
    ASSERT_NE(F, nullptr);
    Passed = F->GetDynParams()->Items(0)->AsString();
    F->GetDynParams()->Items(0)->SetAsString("{\\rtf1 Edited}");
    F->SetModalResult(mrOk);
  });
  Control->PerformClick();
  EXPECT_EQ(ReadRtf(Passed.toUtf8()).PlainText(), "Bold text");
  EXPECT_EQ(E->Text(), "Edited");
  EXPECT_EQ(ReadRtf(body().toUtf8()).PlainText(), "Edited");

  // A drop-down button without handlers drops the window under the control.
  Ellipsis->SetStyle(ebsDropDownEh);
  bool AutoRepeat = false;
  // Called directly for a press on the lower part of the button. AutoRepeat is passed by
  // reference, so it needs a variable.
  Control->EditButtonDown(ButtonPressedLowerEh, AutoRepeat);
  ASSERT_NE(TRichTextTestFormEh::Shared, nullptr);
  EXPECT_TRUE(TRichTextTestFormEh::Shared->Visible());
  // The window's top must not be above the control's bottom edge, in screen coordinates, with two
  // pixels allowed for overlap.
  EXPECT_GE(TRichTextTestFormEh::Shared->Top(), E->ClientToScreen(TPoint{0, E->Height()}).Y - 2);
  TRichTextTestFormEh::Shared->Close();
}

// The buttons box takes the client area's right edge, one pixel inside a
// flat single border, and mirrors to the left edge when the control aligns
// right to left; the text takes the client area less the buttons' width.
TEST_F(DBRichEditEhTest, TheButtonsBoxSitsAtTheRightEdgeOrMirrored) {
  // The capture copies the present setting before the next line changes it, so this value is put
  // back however the test ends.
  const TScopeExit Restore([MiddleEast = SysLocale.MiddleEast] { SysLocale.MiddleEast = MiddleEast; });
  SysLocale.MiddleEast = true;
  const struct {
    const char* Name;
    bool Ctl3D;
    TBiDiMode BiDiMode;
    bool Left;
    Integer Inset;
  } Cases[] = {
      {"3-D", true, bdLeftToRight, false, 0},
      {"flat", false, bdLeftToRight, false, 1},
      {"3-D, right to left", true, bdRightToLeft, true, 0},
      {"flat, right to left", false, bdRightToLeft, true, 1},
      {"reading order only", true, bdRightToLeftReadingOnly, false, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* E = make<TRichEditEh>(Bounds(10, 10, 200, 100));
    E->SetCtl3D(Case.Ctl3D);
    E->SetBiDiMode(Case.BiDiMode);
    E->EditButtons()->Add()->SetStyle(ebsEllipsisEh);
    Form->Show();
    E->HandleNeeded();
    const Integer W = E->ClientWidth(), H = E->ClientHeight();
    const TRect Box = E->ButtonsBox()->BoundsRect();
    ASSERT_TRUE(E->ButtonsBox()->Visible());
    const Integer B = Box.Width();
    EXPECT_GT(B, 0);
    // With inset 1, a flat control has its box from W - 1 - B to W - 1, or from 1 to 1 + B when
    // mirrored, and one pixel in from top and bottom. The right-to-left mode for reading order
    // only does not mirror.
    EXPECT_EQ(Box, Case.Left ? TRect(Case.Inset, Case.Inset, Case.Inset + B, H - Case.Inset)
                             : TRect(W - Case.Inset - B, Case.Inset, W - Case.Inset, H - Case.Inset));
    TRect Text;
    E->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&Text));
    // The text gives up just B pixels on the side of the box; the flat border's inset is not taken
    // off as well.
    EXPECT_EQ(Case.Left ? Text.Left : W - Text.Right, B) << "the client area less the buttons' width";
    E->Free();
  }
}

}  // namespace
