/*
 * Checks the shared rich-text window in three uses: as a modal dialog on a bag of variables, as a
 * drop-down of a bound rich edit, and as an ordinary window whose buttons, ruler and file commands
 * are worked directly. The base fixture offers runModal and shown for the first and the last; the
 * derived one adds a data set and a control with a button. A value goes in as RTF or plain text,
 * is edited, and comes back as RTF when it is accepted. Dialogs opened on the way are answered by
 * modal scripts, which have to be set up before the action that opens them.
 */
#include "gridlib/editors/richeditwin.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbrichedit.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "platform/db/fields.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/richedit.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/windowing/dropfiles.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/gridlib/editors/dropdownfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace gdi;

namespace {

class RichEditWinEhTest : public DropDownFixture {
protected:
  // The tests of cut, copy and paste read the clipboard back, so the fixture asks for the
  // in-memory one.
  RichEditWinEhTest() : DropDownFixture(MemoryClipboard) {}
  void TearDown() override {
    // Runs after all tests of this fixture, also those that set up no printer.
    FinalizePrinter();
    DropDownFixture::TearDown();
  }

  // The cast is unchecked and relies on the global reference being of this class.
  static TRichEditWinEh* window() { return static_cast<TRichEditWinEh*>(TRichEditWinEh::GetGlobalRef()); }
  TRichEdit* editor() { return window()->Editor; }

  // The shared window shown as a dialog on a bag with Values; Step acts on
  // it while it is open.  Answers the modal result.
  TModalResult runModal(TDynVarsEh& Bag, const std::function<void(TRichEditWinEh*)>& Step,
                        bool ReadOnly = false) {
    // The bag and the read-only mark go in before ShowModal, so that Step finds the value loaded.
    // Both are taken off afterwards: the bag belongs to the caller and may be destroyed before the
    // window, and a read-only mark would carry over to later uses of the same window. The callers'
    // steps end the dialog themselves by a click on OK or Cancel.
    TRichEditWinEh* W = window();
    W->SetDynParams(&Bag);
    W->SetReadOnly(ReadOnly);
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) { Step(W); });
    const TModalResult Result = W->ShowModal();
    W->SetDynParams(nullptr);
    W->SetReadOnly(false);
    return Result;
  }

  // The window shown as an ordinary window on Text, the editor focused.
  TRichEditWinEh* shown(const String& Text = String()) {
    TRichEditWinEh* W = window();
    W->SetEditorText(Text);
    // Starts from an unmodified text, so a mark seen later comes from what the test did.
    W->Editor->SetModified(false);
    W->Show();
    return W;
  }

  void click(TControl* Control) { test::Click(Control, {4, 4}); }
  String panel(int Index) { return window()->StatusBar->Panels()->Items(Index)->Text(); }
  String path(const char* Name) { return QDir(Dir.path()).filePath(QString::fromUtf8(Name)); }
  static void writeFile(const String& Path, const QByteArray& Bytes) {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
  }
  // A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
  // comparison in the test.
  static QByteArray readFile(const String& Path) {
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
  // A press on Marker, a move to ruler position RulerX and the release
  // there: the marker's centre follows the mouse.
  void dragMarker(TControl* Marker, int RulerX) {
    const int Y = 4;
    test::MouseDown(Marker, {Marker->Width() / 2, Y});
    // The mouse points are in the marker's own coordinates, so its left is taken off: for a marker
    // at 2 and a target of 54 the point is 52. The next line reads Left again because the marker
    // has moved with the mouse by then.
    test::MouseMove(Marker, {RulerX - Marker->Left(), Y});
    test::MouseUp(Marker, {RulerX - Marker->Left(), Y});
  }

  // A new directory for each test; it is removed with the fixture.
  QTemporaryDir Dir;
};

// ---------------------------------------------------------------------------
// the stored description

TEST_F(RichEditWinEhTest, TheStartUpFillsOnlyAnEmptySlot) {
  EXPECT_EQ(DefaultDropDownRichEditFormClass(), TRichEditWinEh::StaticClass());
  EXPECT_EQ(GetClass("TRichEditWinEh"), TRichEditWinEh::StaticClass());
  EXPECT_EQ(window(), TRichEditWinEh::GetGlobalRef()) << "one shared window";
  EXPECT_EQ(window()->Owner(), Application);

  // Plays a program that sets its own form class before the start-up runs. Finalizing empties the
  // slot and unregisters the class; the second start-up must register the class again but leave
  // the filled slot alone. The last line puts the usual class back, as the slot is global.
  FinalizeGridLibEditorsEh();
  EXPECT_EQ(DefaultDropDownRichEditFormClass(), nullptr);
  EXPECT_EQ(GetClass("TRichEditWinEh"), nullptr);
  SetDefaultDropDownRichEditFormClass(TSharedTestDropDownFormEh::StaticClass());
  InitializeGridLibEditorsEh();
  EXPECT_EQ(DefaultDropDownRichEditFormClass(), TSharedTestDropDownFormEh::StaticClass()) << "a program's own";
  EXPECT_EQ(GetClass("TRichEditWinEh"), TRichEditWinEh::StaticClass());
  SetDefaultDropDownRichEditFormClass(TRichEditWinEh::StaticClass());
}

TEST_F(RichEditWinEhTest, TheWindowIsBuiltFromItsStoredDescription) {
  TRichEditWinEh* W = window();
  EXPECT_EQ(W->Caption(), "Rich Editor");
  EXPECT_EQ(W->ClientWidth(), 771);
  EXPECT_EQ(W->ClientHeight(), 408);
  EXPECT_EQ(W->Color(), clBtnFace);
  EXPECT_EQ(W->FormElements(), (TDropDownFormElementsEh{ddfeLeftGripEh, ddfeRightGripEh}));
  EXPECT_TRUE(W->DropDownMode());
  EXPECT_EQ(W->Menu(), W->MainMenu);
  EXPECT_EQ(W->ActiveControl(), W->Editor);

  // A name missing from the window, or one created out of turn, makes the two lists differ.
  // Components that are not listed here are passed over by the loop below, so a new one does not
  // fail the test until its name is added.
  const QStringList Declared = {
      "MainMenu", "FileNewItem", "FileOpenItem", "FileSaveItem", "FileSaveAsItem", "FilePrintItem",
      "FileExitItem", "EditUndoItem", "EditCutItem", "EditCopyItem", "EditPasteItem", "OpenDialog",
      "SaveDialog", "PrintDialog", "Ruler", "FontDialog1", "FirstInd", "LeftInd", "RulerLine", "RightInd", "N5",
      "miEditFont", "Editor", "StatusBar", "StandardToolBar", "OpenButton", "SaveButton", "PrintButton",
      "ToolButton5", "UndoButton", "CutButton", "CopyButton", "PasteButton", "ToolButton10", "FontName",
      "FontSizeOld", "ToolButton11", "UpDown1", "BoldButton", "ItalicButton", "UnderlineButton", "ToolButton16",
      "LeftAlign", "CenterAlign", "RightAlign", "ToolButton20", "BulletsButton", "ToolbarImages", "Bevel1",
      "Panel1", "Panel2", "OKButton", "CancelButton", "ToolButton1", "tbSelectFont", "FontSize"};
  QStringList Named;
  for (int I = 0; I < W->ComponentCount(); ++I)
    if (Declared.contains(W->Components(I)->Name())) Named << W->Components(I)->Name();
  EXPECT_EQ(Named, Declared) << "the components in their declaration order";

  // The bar's controls left to right, the hidden size edit and its arrows
  // taking no room.
  const std::vector<TControl*> Bar = {
      W->OpenButton,    W->SaveButton,   W->PrintButton,  W->ToolButton5,   W->CutButton,     W->CopyButton,
      W->PasteButton,   W->UndoButton,   W->ToolButton10, W->FontName,      W->FontSize,      W->ToolButton11,
      W->BoldButton,    W->ItalicButton, W->UnderlineButton, W->ToolButton16, W->LeftAlign,  W->CenterAlign,
      W->RightAlign,    W->ToolButton20, W->BulletsButton, W->ToolButton1,  W->tbSelectFont};
  for (std::size_t I = 1; I < Bar.size(); ++I) {
    SCOPED_TRACE(Bar[I]->Name().toStdString());
    // A control may start at or after the right edge of the one before it: gaps are allowed,
    // overlaps are not.
    EXPECT_GE(Bar[I]->Left(), Bar[I - 1]->Left() + Bar[I - 1]->Width());
  }
  EXPECT_FALSE(W->FontSizeOld->Visible());
  EXPECT_FALSE(W->UpDown1->Visible());
  EXPECT_EQ(W->UpDown1->Associate(), W->FontSizeOld);
  EXPECT_TRUE(W->StandardToolBar->ShowHint());

  struct Hint {
    TControl* Control;
    const char* Text;
  } Hints[] = {{W->OpenButton, "Open an existing file"},
               {W->SaveButton, "Save current file"},
               {W->PrintButton, "Print current file"},
               {W->CutButton, "Delete selected item"},
               {W->CopyButton, "Copy selected item to clipboard"},
               {W->PasteButton, "Paste contents of clipboard"},
               {W->UndoButton, "Undo the last action"},
               {W->FontName, "Font Name|Select font name"},
               {W->BoldButton, "Bold"},
               {W->ItalicButton, "Italic"},
               {W->UnderlineButton, "Underline"},
               {W->LeftAlign, "Align Left"},
               {W->CenterAlign, "Center"},
               {W->RightAlign, "Align Right"},
               {W->BulletsButton, "Bullets|Enter bullet mode"},
               {W->FontSizeOld, "Font Size|Select font size"}};
  for (const Hint& H : Hints) EXPECT_EQ(H.Control->Hint(), H.Text) << H.Control->Name().toStdString();
  for (TToolButton* B : {W->BoldButton, W->ItalicButton, W->UnderlineButton, W->BulletsButton})
    EXPECT_EQ(B->Style(), tbsCheck);
  for (TToolButton* B : {W->LeftAlign, W->CenterAlign, W->RightAlign}) EXPECT_TRUE(B->Grouped());
  // The tags follow the numbering of the alignment values and not the order on the bar: Center
  // stands second but has 2, and Right has 1.
  EXPECT_EQ(W->LeftAlign->Tag(), 0);
  EXPECT_EQ(W->CenterAlign->Tag(), 2);
  EXPECT_EQ(W->RightAlign->Tag(), 1);

  struct Item {
    TMenuItem* Item;
    const char* Caption;
    const char* ShortCut;
    const char* Hint;
  } Items[] = {{W->FileNewItem, "&New", "Ctrl+N", ""},
               {W->FileOpenItem, "&Open...", "Ctrl+O", "Open an existing file"},
               {W->FileSaveItem, "&Save", "Ctrl+S", "Save current file"},
               {W->FileSaveAsItem, "Save &As...", "", ""},
               {W->FilePrintItem, "&Print", "Ctrl+P", "Print current file"},
               {W->FileExitItem, "E&xit", "Alt+X", ""},
               {W->EditUndoItem, "&Undo", "Ctrl+Z", "Undo the last action"},
               {W->EditCutItem, "Cu&t", "Ctrl+X", "Delete selected item"},
               {W->EditCopyItem, "&Copy", "Ctrl+C", "Copy selected item to clipboard"},
               {W->EditPasteItem, "&Paste", "Ctrl+V", "Paste contents of clipboard"},
               {W->N5, "-", "", ""},
               {W->miEditFont, "&Font...", "", ""}};
  for (const Item& I : Items) {
    SCOPED_TRACE(I.Caption);
    EXPECT_EQ(I.Item->Caption(), I.Caption);
    EXPECT_EQ(ShortCutToText(I.Item->ShortCut()), I.ShortCut);
    EXPECT_EQ(I.Item->Hint(), I.Hint);
  }
  // The six items under Edit include the separator N5.
  ASSERT_EQ(W->MainMenu->Items()->Count(), 2);
  EXPECT_EQ(W->MainMenu->Items()->Items(0)->Caption(), "&File");
  EXPECT_EQ(W->MainMenu->Items()->Items(0)->Count(), 6);
  EXPECT_EQ(W->MainMenu->Items()->Items(1)->Caption(), "&Edit");
  EXPECT_EQ(W->MainMenu->Items()->Items(1)->Count(), 6);

  // The cast brings both dialogs to one pointer type, which the braced list needs.
  for (TOpenDialog* D : {W->OpenDialog, static_cast<TOpenDialog*>(W->SaveDialog)})
    EXPECT_EQ(D->Filter, "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");
  QStringList Sizes;
  for (int I = 0; I < W->FontSize->Items()->Count(); ++I) Sizes << W->FontSize->Items()->Strings(I);
  EXPECT_EQ(Sizes.join(','), "8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72");
  // As many rows as there are sizes, so the whole list shows without scrolling.
  EXPECT_EQ(W->FontSize->DropDownCount(), 16);
  EXPECT_EQ(W->FontName->DropDownCount(), 10);
  EXPECT_GT(W->FontName->Items()->Count(), 0);
  EXPECT_TRUE(W->FontName->Sorted());

  // The captions stand for glyphs of the Wingdings font, not for letters, so the caption and the
  // font name have to be kept together.
  struct Marker {
    TLabel* Label;
    const char* Caption;
  } Markers[] = {{W->FirstInd, "к"}, {W->LeftInd, "й"}, {W->RightInd, "с"}};
  for (const Marker& M : Markers) {
    EXPECT_EQ(M.Label->Caption(), QString::fromUtf8(M.Caption));
    EXPECT_EQ(M.Label->Width(), 10);
    EXPECT_EQ(M.Label->Height(), 9);
    EXPECT_EQ(M.Label->Font()->Name(), "Wingdings");
    EXPECT_EQ(M.Label->Parent(), W->Ruler);
  }
  // A bar follows each of the 100 tabs, so the tab stops become the ruler's ticks.
  EXPECT_EQ(W->Ruler->Caption(), QStringLiteral("\t|").repeated(100));

  const Integer PanelWidths[] = {20, 120, 60, 50};
  ASSERT_EQ(W->StatusBar->Panels()->Count(), 4);
  for (int I = 0; I < 4; ++I) EXPECT_EQ(W->StatusBar->Panels()->Items(I)->Width(), PanelWidths[I]);
  EXPECT_EQ(W->StatusBar->Panels()->Items(2)->Alignment(), taCenter);

  EXPECT_EQ(W->OKButton->Caption(), "&OK");
  EXPECT_TRUE(W->OKButton->Default());
  EXPECT_EQ(W->OKButton->ModalResult(), mrOk);
  EXPECT_EQ(W->CancelButton->Caption(), "Cancel");
  EXPECT_TRUE(W->CancelButton->Cancel());
  EXPECT_EQ(W->CancelButton->ModalResult(), mrCancel);
  EXPECT_FALSE(W->Editor->HideSelection());
  EXPECT_EQ(W->Editor->ScrollBars(), ssVertical);
  EXPECT_TRUE(W->Editor->WantTabs());
  EXPECT_EQ(W->Editor->Align(), alClient);
}

// ---------------------------------------------------------------------------
// values and calls

TEST_F(RichEditWinEhTest, TheFirstVariableIsLoadedAndComesBackAsRtf) {
  // The number of variables decides how the parameters count as passed: none gives
  // pspByFieldNamesEh, one pspFieldValueEh, two pspRecordValuesEh. The value's beginning decides
  // how it is read: "{\rtf" and "{urtf" are taken as rich text, anything else here as plain text.
  struct Case {
    const char* Name;
    QStringList Values;
    bool ReadOnly;
    TDropDownPassParamsEh Pass;
    const char* Shown;
    bool BoldFirst;
  } Cases[] = {
      {"no variable", {}, false, pspByFieldNamesEh, "", false},
      {"plain text", {"plain text"}, false, pspFieldValueEh, "plain text", false},
      {"{\\rtf", {BoldRtfEh}, false, pspFieldValueEh, "Bold text", true},
      {"{urtf", {"{urtf1 {\\b Bold} text}"}, false, pspFieldValueEh, "Bold text", true},
      {"two variables", {"first", "second"}, false, pspRecordValuesEh, "first", false},
      {"read-only", {"fixed"}, true, pspFieldValueEh, "fixed", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDynVarsEh Bag(nullptr);
    for (int I = 0; I < C.Values.size(); ++I) Bag.CreateDynVar(QStringLiteral("V%1").arg(I), Variant(C.Values[I]));
    const TModalResult Result = runModal(
        Bag,
        [&](TRichEditWinEh* W) {
          EXPECT_EQ(W->PassParams(), C.Pass);
          EXPECT_EQ(W->Editor->Text(), C.Shown);
          // A bold first run shows that the value was parsed as rich text and not just stripped of
          // its marks.
          if (C.BoldFirst) {
            EXPECT_TRUE(W->Editor->Document().Paragraphs[0].Runs[0].Format.Bold);
          }
          EXPECT_EQ(W->OKButton->Enabled(), !C.ReadOnly);
          EXPECT_EQ(W->Editor->ReadOnly(), C.ReadOnly);
          click(C.ReadOnly ? W->CancelButton : W->OKButton);
        },
        C.ReadOnly);
    EXPECT_EQ(Result, C.ReadOnly ? mrCancel : mrOk);
    // With no variable there is nothing to read back, and the read-only case was cancelled.
    if (C.Values.isEmpty() || C.ReadOnly) continue;
    const String Back = Bag.Items(0)->AsString();
    // Plain text comes back as RTF too, so the words are compared after reading the RTF and not as
    // raw strings.
    EXPECT_TRUE(Back.startsWith("{\\rtf")) << Back.toStdString();
    EXPECT_EQ(ReadRtf(Back.toUtf8()).PlainText(), C.Shown);
    if (C.Values.size() > 1) {
      EXPECT_EQ(Bag.Items(1)->AsString(), "second") << "only the first comes back";
    }
  }
}

TEST_F(RichEditWinEhTest, TheInterfaceLoadsOnSetAndWritesOnGet) {
  TRichEditWinEh* W = window();
  TDynVarsEh Bag(nullptr);
  Bag.CreateDynVar(String(), Variant(String(BoldRtfEh)));
  // The value is loaded by this call itself; the window is not shown in this test.
  W->SetDynParams(&Bag);
  EXPECT_EQ(W->Editor->Text(), "Bold text");
  W->Editor->SetText("changed");
  EXPECT_EQ(Bag.Items(0)->AsString(), BoldRtfEh) << "nothing written before asked";
  // This call is more than a getter: it writes the editor's content into the first variable before
  // it answers the bag. The check of the unchanged value therefore has to stand before it.
  EXPECT_EQ(W->GetDynParams(), &Bag);
  EXPECT_EQ(ReadRtf(Bag.Items(0)->AsString().toUtf8()).PlainText(), "changed");
  // Detaches the local bag before it is destroyed; with none attached the getter answers null.
  W->SetDynParams(nullptr);
  EXPECT_EQ(W->GetDynParams(), nullptr);
}

// A bound rich edit (rows of rich and plain text) whose first button is the
// window's default action.
class RichEditWinBoundTest : public RichEditWinEhTest {
protected:
  // The data set is filled and opened first, then the control is bound to it and given its button.
  // The focus comes last because the form has to be shown for it.
  void SetUp() override {
    RichEditWinEhTest::SetUp();
    OpenRichBodiesEh(DataSet, Source);
    Rich = make<TCustomDBRichEditEh>(Bounds(10, 10, 200, 100));
    Rich->SetDataSource(&Source);
    Rich->SetDataField("Body");
    Button = Rich->EditButtons()->Add();
    Button->SetStyle(ebsDropDownEh);
    // Called by hand after the style is set, so that the button controls the tests ask for match
    // the changed button.
    Rich->EditButtonsChanged(Rich);
    Form->Show();
    Rich->SetFocus();
  }
  void TearDown() override {
    // The form and its bound control go before the data set and source, which are members and
    // outlast TearDown.
    Form->Free();
    RichEditWinEhTest::TearDown();
  }
  TEditButtonControlEh* control() { return Rich->ButtonsBox()->Entry(0).EditButtonControl; }
  void dropDown() {
    // The call takes the flag by reference, so a variable is needed; its value is not looked at
    // afterwards.
    bool AutoRepeat = false;
    control()->EditButtonDown(ButtonPressedLowerEh, AutoRepeat);
    ASSERT_TRUE(window()->Visible());
  }
  String body() { return DataSet.FieldByName("Body")->AsString(); }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TCustomDBRichEditEh* Rich = nullptr;
  TEditButtonEh* Button = nullptr;
};

TEST_F(RichEditWinBoundTest, TheDropDownOpensUnderTheControlAndOnlyOkWrites) {
  // OK stands last because it changes the field: the three cases before it have to find "Bold
  // text" unchanged. Losing the activation counts as a cancel, just like Esc and the button.
  struct Case {
    const char* Name;
    std::function<void(TRichEditWinEh*)> Close;
    bool Written;
  } Cases[] = {
      {"Cancel", [this](TRichEditWinEh* W) { click(W->CancelButton); }, false},
      {"Esc in the editor", [](TRichEditWinEh*) { test::Key(VK_ESCAPE); }, false},
      {"deactivated", [this](TRichEditWinEh*) { test::Activate(Form); }, false},
      {"OK", [this](TRichEditWinEh* W) { click(W->OKButton); }, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    dropDown();
    TRichEditWinEh* W = window();
    // Two pixels of slack are allowed between the control's lower edge and the window's top.
    EXPECT_GE(W->Top(), Rich->ClientToScreen(TPoint{0, Rich->Height()}).Y - 2) << "under the control";
    EXPECT_EQ(W->Editor->Text(), "Bold text") << "a second call loads the field again";
    EXPECT_EQ(W->ActiveControl(), W->Editor);
    ASSERT_TRUE(W->Editor->Focused());
    // The new words go in front of the text, so a written value reads "New Bold text" and an
    // unwritten one stays "Bold text".
    W->Editor->SetSel(0, 0);
    test::Type("New ");
    C.Close(W);
    EXPECT_FALSE(W->Visible());
    const String Expected = C.Written ? "New Bold text" : "Bold text";
    EXPECT_EQ(ReadRtf(body().toUtf8()).PlainText(), Expected);
    if (C.Written) {
      EXPECT_TRUE(body().startsWith("{\\rtf"));
    }
    // The control has to show the same as the field, in the written case as well as in the others.
    EXPECT_EQ(Rich->Text(), Expected);
  }
}

// The field's value reaches the window as RTF text through a stream and
// comes back on OK: text beyond ASCII (written as \uN), several formats in
// a paragraph, paragraph attributes and many paragraphs arrive and return
// as they were.
TEST_F(RichEditWinBoundTest, TheValuePassesThroughTheDropDownAndBackUnchanged) {
  // Sixty paragraphs with a bold number, characters beyond ASCII, an italic word and plain text,
  // so that the value is long and changes its format many times. The question mark after a
  // character code is the stand-by for readers that do not know the code.
  String Long = "{\\rtf1 ";
  for (int I = 0; I < 60; ++I)
    Long += QStringLiteral("{\\b %1} \\u1078?\\u1080?{\\i \\u233?t\\u233?} plain\\par ").arg(I);
  Long += "}";
  const struct Case {
    const char* Name;
    String Value;
  } Cases[] = {
      {"formats and attributes",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\pard\\qc {\\b \\u1046?\\u1080?\\u1079?\\u1085?\\u1100?} "
       "and {\\i life}\\par\\pard\\li720 {\\f1\\fs32 second} paragraph\\par caf\\'e9 \\u8364?}"},
      {"many paragraphs", Long},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The value is posted before the window opens, so the control has already taken it and its
    // document can serve as the measure.
    DataSet.Edit();
    DataSet.FieldByName("Body")->SetAsString(C.Value);
    DataSet.Post();
    const TRichDocument Before = Rich->Document();
    // Guards the comparisons below, which two empty documents would pass as well.
    ASSERT_FALSE(Before.PlainText().isEmpty());
    dropDown();
    // The document is compared at three places: in the window on arrival, in the control after OK,
    // and in the field as read from its RTF. Whole documents are compared, so a lost format or
    // paragraph attribute counts, not just changed words.
    EXPECT_EQ(window()->Editor->Document(), Before);
    click(window()->OKButton);
    EXPECT_EQ(Rich->Document(), Before);
    EXPECT_EQ(ReadRtf(body().toUtf8()), Before) << "the field stores the same document";
  }
}

// A plain value shows in the window text colour; stored back as RTF it
// must keep the automatic colour, not a fixed black.
TEST_F(RichEditWinBoundTest, APlainValueKeepsTheAutomaticColourThroughTheDropDown) {
  DataSet.Edit();
  DataSet.FieldByName("Body")->SetAsString("first line\r\nsecond line");
  DataSet.Post();
  dropDown();
  click(window()->OKButton);
  // Reads the stored RTF itself, as the control's picture could not tell an automatic colour from
  // the same colour written out.
  const TRichDocument Stored = ReadRtf(body().toUtf8());
  EXPECT_EQ(Stored.PlainText(), "first line\r\nsecond line");
  for (const TRichParagraph& P : Stored.Paragraphs)
    for (const TRichRun& R : P.Runs) EXPECT_EQ(R.Format.Color, clDefault) << R.Text.toStdString();
}

TEST_F(RichEditWinBoundTest, TheEllipsisEditsRtfTextInTheSameWindowModally) {
  Button->SetStyle(ebsEllipsisEh);
  // Moves to the second row, whose value is plain text.
  DataSet.Next();
  test::ModalScript Script;
  Script.Then([this](TModalRequest& R) {
    EXPECT_EQ(R.Form, window());
    EXPECT_FALSE(window()->DropDownMode());
    EXPECT_EQ(window()->Editor->Text(), "plain words");
    // With all of the text selected, the typed word replaces it instead of adding to it.
    window()->Editor->SelectAll();
    test::Type("rewritten");
    click(window()->OKButton);
  });
  // Returns once the dialog has closed, so the result can be checked on the next line.
  control()->PerformClick();
  EXPECT_EQ(Rich->Text(), "rewritten");
  EXPECT_TRUE(body().startsWith("{\\rtf"));
  EXPECT_EQ(ReadRtf(body().toUtf8()).PlainText(), "rewritten");

  // The same window drops down afterwards.
  Button->SetStyle(ebsDropDownEh);
  DataSet.First();
  // The modal use switched the drop-down mode off; a drop-down of the same window has to switch it
  // on again and find its place under the control.
  dropDown();
  EXPECT_TRUE(window()->DropDownMode());
  EXPECT_GE(window()->Top(), Rich->ClientToScreen(TPoint{0, Rich->Height()}).Y - 2) << "under the control";
  EXPECT_EQ(window()->Editor->Text(), "Bold text");
  click(window()->CancelButton);
}

TEST_F(RichEditWinBoundTest, TheFontDialogKeepsTheDropDownOpenAndApplies) {
  dropDown();
  TRichEditWinEh* W = window();
  // Selects "Bold", the bold first word, so the dialog has a style to start from.
  W->Editor->SetSel(0, 4);
  test::ModalScript Script;
  Script.Then([W](TModalRequest& R) {
    EXPECT_EQ(R.Kind, "fontdialog");
    // The mark is set while the dialog is open: without it the loss of activation would close the
    // drop-down, as it does in the "deactivated" case above. It has to be gone again afterwards,
    // or the window could no longer be closed that way.
    EXPECT_TRUE(W->KeepFormVisible());
    auto* Dialog = static_cast<TFontDialog*>(R.Dialog);
    EXPECT_TRUE(Dialog->Font()->Style().Contains(fsBold)) << "starts from the selection";
    Dialog->Font()->SetName("Courier New");
    Dialog->Font()->SetSize(20);
    // The dialog takes the activation from the drop-down.
    test::Activate(W);
    R.Result = mrOk;
  });
  click(W->tbSelectFont);
  EXPECT_TRUE(W->Visible());
  EXPECT_FALSE(W->KeepFormVisible());
  // The selection is still the one made before the dialog, so its attributes show what the dialog
  // applied.
  EXPECT_EQ(W->Editor->SelAttributes()->Name(), "Courier New");
  EXPECT_EQ(W->Editor->SelAttributes()->Size(), 20);
  EXPECT_EQ(W->FontName->Text(), "Courier New") << "the controls follow";
  EXPECT_EQ(W->FontSize->Text(), "20");
  click(W->CancelButton);
}

// ---------------------------------------------------------------------------
// status and formatting

TEST_F(RichEditWinEhTest, TheStatusBarShowsTheCaretTheSelectionAndTheModifiedMark) {
  TRichEditWinEh* W = shown("first line\r\nsecond");
  // Lines and columns count from 1. The first line has 10 characters and its break two more, so
  // the second starts at position 12, and position 15 is column 4. With a selection the start
  // counts: 3 with a length of 4 also gives column 4. Copy and Cut are enabled only while
  // something is selected.
  struct Case {
    Integer SelStart, SelLength;
    const char* Position;
    bool CanCopy;
  } Cases[] = {
      {0, 0, "Line:   1   Col:   1", false},
      {3, 4, "Line:   1   Col:   4", true},
      {15, 0, "Line:   2   Col:   4", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Position);
    W->Editor->SetSel(C.SelStart, C.SelLength);
    EXPECT_EQ(panel(1), C.Position);
    for (TToolButton* B : {W->CopyButton, W->CutButton}) EXPECT_EQ(B->Enabled(), C.CanCopy);
    for (TMenuItem* I : {W->EditCopyItem, W->EditCutItem}) EXPECT_EQ(I->Enabled(), C.CanCopy);
  }
  EXPECT_EQ(panel(2), "");
  // From column 4 the End key goes behind "second", to column 7; the typed sign then moves the
  // caret to column 8.
  test::Key(VK_END);
  test::Type("!");
  EXPECT_EQ(panel(2), "Modified");
  EXPECT_EQ(panel(1), "Line:   2   Col:   8");

  test::ModalScript Script;
  // The text has no file name yet, so Save opens the dialog for one.
  Script.Then([&](TModalRequest& R) {
    EXPECT_EQ(R.Kind, "savedialog");
    R.Value = path("status.rtf");
    R.Result = mrOk;
  });
  click(W->SaveButton);
  EXPECT_EQ(panel(2), "");
  EXPECT_FALSE(W->Editor->Modified());
}

TEST_F(RichEditWinEhTest, TheButtonsFormatTheSelectionAndFollowIt) {
  TRichEditWinEh* W = shown("plain and more");
  TRichEdit* E = W->Editor;
  E->SetSel(0, 5);
  click(W->BoldButton);
  EXPECT_TRUE(W->BoldButton->Down());
  EXPECT_TRUE(E->SelAttributes()->Style().Contains(fsBold));
  click(W->ItalicButton);
  click(W->UnderlineButton);
  EXPECT_EQ(E->SelAttributes()->Style(), (TFontStyles{fsBold, fsItalic, fsUnderline}));
  // A second click takes one style off and leaves the other two alone.
  click(W->ItalicButton);
  EXPECT_EQ(E->SelAttributes()->Style(), (TFontStyles{fsBold, fsUnderline}));

  // The caret in plain text releases the buttons, back in bold presses them.
  E->SetSel(8, 0);
  EXPECT_FALSE(W->BoldButton->Down());
  EXPECT_FALSE(W->UnderlineButton->Down());
  // Position 2 lies inside "plain", which is bold and underlined by now.
  E->SetSel(2, 0);
  EXPECT_TRUE(W->BoldButton->Down());

  // Moving the selection through mixed formats changes nothing: the
  // controls follow the text, the commands stay quiet meanwhile.
  const TRichDocument Before = E->Document();
  // This selection crosses the end of the formatted word at 5. When the buttons and boxes are set
  // to follow it, that must not be taken for a user's choice, or the format would spread over the
  // whole selection.
  E->SetSel(3, 6);
  E->SetSel(0, 14);
  E->SetSel(9, 0);
  EXPECT_EQ(E->Document(), Before);

  // Alignment: one of the group is down; Center releases Left.
  EXPECT_TRUE(W->LeftAlign->Down());
  // The alignment applies to the paragraph, so a caret without a selection is enough.
  click(W->CenterAlign);
  EXPECT_TRUE(W->CenterAlign->Down());
  EXPECT_FALSE(W->LeftAlign->Down());
  EXPECT_EQ(E->Paragraph()->Alignment(), taCenter);
  click(W->RightAlign);
  EXPECT_EQ(E->Paragraph()->Alignment(), taRightJustify);
  click(W->LeftAlign);
  EXPECT_EQ(E->Paragraph()->Alignment(), taLeftJustify);

  click(W->BulletsButton);
  EXPECT_EQ(E->Paragraph()->Numbering(), nsBullet);
  // The button is a switch: the second click takes the bullets off again.
  click(W->BulletsButton);
  EXPECT_EQ(E->Paragraph()->Numbering(), nsNone);
}

TEST_F(RichEditWinEhTest, TheFontBoxesApplyTheirChoiceToTheSelection) {
  TRichEditWinEh* W = shown("sized text");
  TRichEdit* E = W->Editor;
  E->SetSel(0, 5);
  // Types the size as a user would, over the old one. The first key alone makes it 1, so the check
  // is on the size after the second key.
  W->FontSize->SetFocus();
  W->FontSize->SelectAll();
  test::Type("14");
  // Sets the selection again, so the size is read from the first five characters and the box is
  // refreshed from the text.
  E->SetSel(0, 5);
  EXPECT_EQ(E->SelAttributes()->Size(), 14);
  EXPECT_EQ(W->FontSize->Text(), "14");

  const TStrings* Fonts = W->FontName->Items();
  // With fewer than two fonts the Down key below could not choose another one.
  ASSERT_GE(Fonts->Count(), 2);
  // Neighbours are compared without regard to case; equal ones are allowed.
  for (int I = 1; I < Fonts->Count(); ++I) EXPECT_LE(AnsiCompareText(Fonts->Strings(I - 1), Fonts->Strings(I)), 0);
  W->FontName->SetFocus();
  const String Before = W->FontName->Text();
  test::Key(VK_DOWN);  // the user's choice of the next font
  const String Chosen = W->FontName->Text();
  EXPECT_NE(Chosen, Before);
  EXPECT_GE(Fonts->IndexOf(Chosen), 0);
  E->SetSel(0, 5);
  EXPECT_EQ(E->SelAttributes()->Name(), Chosen);
  EXPECT_EQ(W->FontName->Text(), Chosen);

  // The hidden size edit applies its size the same way.
  W->FontSizeOld->SetText("18");
  EXPECT_EQ(E->SelAttributes()->Size(), 18);
}

TEST_F(RichEditWinEhTest, UndoCutCopyAndPasteWorkFromButtonsAndMenu) {
  TRichEditWinEh* W = shown("alpha beta");
  TRichEdit* E = W->Editor;
  E->SetSel(0, 6);
  click(W->CopyButton);
  EXPECT_EQ(Clipboard()->AsText(), "alpha ");
  // The caret goes behind the last character, so the copied "alpha " is added at the end.
  E->SetSel(10, 0);
  click(W->PasteButton);
  EXPECT_EQ(E->Text(), "alpha betaalpha ");
  click(W->UndoButton);
  EXPECT_EQ(E->Text(), "alpha beta");
  // Selects "beta", which starts at 6 and is 4 long.
  E->SetSel(6, 4);
  test::Key('X', {ssCtrl});  // the menu's shortcut
  EXPECT_EQ(E->Text(), "alpha ");
  EXPECT_EQ(Clipboard()->AsText(), "beta");
  test::Key('Z', {ssCtrl});
  EXPECT_EQ(E->Text(), "alpha beta");
}

// ---------------------------------------------------------------------------
// the ruler

TEST_F(RichEditWinEhTest, TheRulerMarkersShowAndSetTheIndents) {
  TRichEditWinEh* W = shown("one paragraph");
  TParaAttributes* Para = W->Editor->Paragraph();
  // Read once from the ruler, as the right marker's place is counted from its right edge.
  const Integer Width = W->Ruler->ClientWidth();
  // With no indents both left markers stand at 2, the ruler's zero. The right one has 14 pixels to
  // the edge: 6 points of margin are 8 pixels, and another 6 are taken off.
  EXPECT_EQ(W->FirstInd->Left(), 2);
  EXPECT_EQ(W->LeftInd->Left(), 2);
  EXPECT_EQ(W->RightInd->Left(), Width - 14);

  // The left marker released at 54 (its left plus the drag offset): the
  // other lines start 36 points in, the first line stays.
  dragMarker(W->LeftInd, 54);
  EXPECT_FALSE(W->Dragging());
  // Half of the marker's width of 10: the mouse holds the marker by its centre.
  EXPECT_EQ(W->DragOfs(), 5);
  // The release at 54 less 6 gives 48 pixels, and at 4/3 pixels to a point that is 36 points. The
  // marker is then set from the indent: 48 pixels plus the 2 of the ruler's zero put it at 50.
  EXPECT_EQ(Para->LeftIndent(), 36);
  // The first indent is counted from the left indent, so it has to become -36 for the first line
  // to stay at 0.
  EXPECT_EQ(Para->LeftIndent() + Para->FirstIndent(), 0) << "the first line stays";
  EXPECT_EQ(W->LeftInd->Left(), Trunc(36 * 4.0 / 3) + 2);
  EXPECT_EQ(W->FirstInd->Left(), 2);

  // The first-line marker: its indent set, then the left marker's release
  // keeps the other lines where that marker shows them.
  dragMarker(W->FirstInd, 30);
  // 30 less 6 gives 24 pixels, or 18 points, for the first line. The left indent stays at 36, so
  // the first indent is now -18, and the marker stands at 24 plus 2, which is 26.
  EXPECT_EQ(Para->LeftIndent() + Para->FirstIndent(), Trunc((30 - 6) / (4.0 / 3)));
  EXPECT_EQ(Para->LeftIndent(), 36);
  EXPECT_EQ(W->FirstInd->Left(), Trunc(18 * 4.0 / 3) + 2);

  // The right marker released 30 pixels in from the edge.
  dragMarker(W->RightInd, Width - 30 + 5);
  // 33 pixels are 24.75 points, cut to 24; less 12 this leaves an indent of 12. On the way back 12
  // plus 6 points are 24 pixels, so the marker stands 30 pixels from the edge.
  EXPECT_EQ(Para->RightIndent(), Trunc(33 / (4.0 / 3)) - 12);
  EXPECT_EQ(W->RightInd->Left(), Width - Trunc((12 + 6) * 4.0 / 3) - 6);
}

TEST_F(RichEditWinEhTest, AResizeStretchesTheRulerLineAndTheFormattingRectangle) {
  TRichEditWinEh* W = shown("text");
  W->Repaint();
  // Starts with the width the window is built with, then goes wider and narrower, so that both
  // directions are covered.
  for (Integer Width : {771, 900, 640}) {
    SCOPED_TRACE(Width);
    W->SetClientWidth(Width);
    // The line keeps the same margin on the right as on the left.
    EXPECT_EQ(W->RulerLine->Width(), W->Ruler->ClientWidth() - 2 * W->RulerLine->Left());
    TRect Format;
    // The message fills the rectangle whose address is passed. The editor's text keeps 6 pixels
    // free on the left and on the right, at all three widths.
    W->Editor->Perform(EM_GETRECT, 0, LPARAM(&Format));
    EXPECT_EQ(Format, TRect(6, 0, W->Editor->ClientWidth() - 6, W->Editor->ClientHeight()));
    // The right indent is 0 here, so the marker keeps its distance of 14 to the moving edge.
    EXPECT_EQ(W->RightInd->Left(), W->Ruler->ClientWidth() - 14);
  }
}

// ---------------------------------------------------------------------------
// files

TEST_F(RichEditWinEhTest, SavingAddsTheRtfExtensionAndAsksBeforeOverwriting) {
  // The extension is added behind the chosen name and does not replace one: notes.txt becomes
  // notes.txt.rtf. A name that ends in .rtf in any case of letters is kept as it is.
  struct Case {
    const char* Name;
    const char* Chosen;
    const char* Written;
  } Cases[] = {{"text name", "notes.txt", "notes.txt.rtf"}, {"any case of .rtf", "x.RtF", "x.RtF"}};
  TRichEditWinEh* W = shown(BoldRtfEh);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::ModalScript Script;
    Script.Then([&](TModalRequest& R) {
      R.Value = path(C.Chosen);
      R.Result = mrOk;
    });
    // Marks the text as modified, so that the save has something to clear.
    W->Editor->SetModified(true);
    // Save asks for a name in the second round too, although the first round has already given
    // one.
    click(W->SaveButton);
    EXPECT_EQ(ReadRtf(readFile(path(C.Written))).PlainText(), "Bold text");
    EXPECT_FALSE(W->Editor->Modified());
  }

  // An existing file: only Yes overwrites.
  struct Answer {
    TModalResult Result;
    bool Overwritten;
  } Answers[] = {{mrNo, false}, {mrCancel, false}, {mrYes, true}};
  const String Target = path("kept.rtf");
  for (const Answer& A : Answers) {
    SCOPED_TRACE(A.Result);
    // The old bytes are written anew for each answer, so the rounds do not depend on their order.
    writeFile(Target, "old bytes");
    W->Editor->SetModified(true);
    String Question;
    test::ModalScript Script;
    // Two dialogs follow each other: first the file dialog, then the question about the existing
    // file. The steps are queued in that order.
    Script.Then([&](TModalRequest& R) {
      R.Value = Target;
      R.Result = mrOk;
    });
    Script.Then([&](TModalRequest& R) {
      Question = R.Text;
      R.Result = A.Result;
    });
    W->FileSaveAs(W);
    EXPECT_EQ(Question, "OK to overwrite " + Target);
    // The file holds its old bytes exactly when it was not overwritten, and the modified mark goes
    // the same way: a refused save leaves it set.
    EXPECT_EQ(readFile(Target) == "old bytes", !A.Overwritten);
    EXPECT_EQ(W->Editor->Modified(), !A.Overwritten);
  }
}

TEST_F(RichEditWinEhTest, OpeningLoadsTheFileOrKeepsTheDocumentAndTellsWhy) {
  TRichEditWinEh* W = shown("old document");
  // Set before the first case, so the failing cases can show that the unsaved edits keep their
  // mark.
  W->Editor->SetModified(true);
  const QByteArray Whole = "{\\rtf1 {\\i opened} file}";
  writeFile(path("whole.rtf"), Whole);
  // The first 12 bytes end inside the italic group, so both open braces lack their closing ones.
  writeFile(path("cut.rtf"), Whole.left(12));
  // The length is given because the data contains zero bytes, at the first of which a plain C
  // string would end.
  writeFile(path("picture.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  writeFile(path("notes.txt"), "line one\r\nline two");
  // The failing cases stand before the others because they expect the old document to be still
  // there; the first successful open replaces it.
  struct Case {
    const char* Name;
    String File;
    const char* Error;  // a part of the error box's text; "" when it opens
    const char* Text;
  } Cases[] = {
      {"missing", path("missing.rtf"), "missing.rtf", "old document"},
      {"truncated rich text", path("cut.rtf"), "damaged", "old document"},
      {"not text", path("picture.png"), "neither rich text nor plain text", "old document"},
      {"plain text", path("notes.txt"), "", "line one\r\nline two"},
      {"rich text", path("whole.rtf"), "", "opened file"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    String Error;
    test::ModalScript Script;
    Script.Then([&](TModalRequest& R) {
      EXPECT_EQ(R.Kind, "opendialog");
      R.Value = C.File;
      R.Result = mrOk;
    });
    // The error step is queued just for the cases that expect a message; the others have the file
    // dialog alone.
    if (*C.Error) Script.Then([&](TModalRequest& R) {
      EXPECT_EQ(R.Kind, "error");
      Error = R.Text;
      R.Result = mrOk;
    });
    click(W->OpenButton);
    EXPECT_TRUE(Error.contains(QString::fromUtf8(C.Error))) << Error.toStdString();
    EXPECT_EQ(W->Editor->Text(), C.Text);
    EXPECT_EQ(W->Editor->Modified(), bool(*C.Error)) << "a failed open keeps the edits";
  }
  // The rich text file was the last case, so its italic first run is what the editor shows now.
  EXPECT_TRUE(W->Editor->Document().Paragraphs[0].Runs[0].Format.Italic);
  EXPECT_TRUE(W->Editor->Focused());
  EXPECT_FALSE(W->Editor->ReadOnly());

  // The read-only box ticked.
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    // Ticks the box on the dialog itself, as a user would; the window looks at the options after
    // the dialog has closed.
    static_cast<TOpenDialog*>(R.Dialog)->Options.Include(ofReadOnly);
    R.Value = path("notes.txt");
    R.Result = mrOk;
  });
  click(W->OpenButton);
  EXPECT_EQ(W->Editor->Text(), "line one\r\nline two");
  EXPECT_TRUE(W->Editor->ReadOnly());
}

TEST_F(RichEditWinEhTest, ADroppedFileOpensAndATooLongPathIsRefused) {
  TRichEditWinEh* W = shown("before the drop");
  writeFile(path("dropped.rtf"), BoldRtfEh);
  // The drop point is given in the window's coordinates, so the point in the editor is taken to
  // the screen and back.
  const TPoint InEditor = W->ScreenToClient(W->Editor->ClientToScreen(TPoint{20, 20}));
  // Two files are dropped and the first one opens; the second was not written at all and causes no
  // error box.
  ASSERT_TRUE(test::DropFiles(W, {path("dropped.rtf"), path("second.rtf")}, InEditor));
  EXPECT_EQ(W->Editor->Text(), "Bold text") << "the first file";

  // The slash and 259 letters make a path of 260 characters, the length that the error text names.
  const String Long = QStringLiteral("/") + String(259, u'l');
  String Error;
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    EXPECT_EQ(R.Kind, "error");
    Error = R.Text;
    R.Result = mrOk;
  });
  ASSERT_TRUE(test::DropFiles(W, {Long}, InEditor));
  EXPECT_TRUE(Error.contains("260 characters")) << Error.toStdString();
  EXPECT_EQ(W->Editor->Text(), "Bold text");
}

TEST_F(RichEditWinEhTest, PrintingSendsOneUntitledJobOfTheText) {
  InitializePrinter();
  // The printer takes ownership of the backend; the plain pointer is kept to read the log and the
  // pages. It is good until FinalizePrinter in TearDown, after the last check here.
  auto* Recorder = new TRecordingPrinterBackend(400, 300, 96);
  Printer()->SetBackend(std::unique_ptr<TPrinterBackend>(Recorder));
  TRichEditWinEh* W = shown("printed words");
  test::ModalScript Script;
  // Two answers for two clicks: the first print dialog is cancelled, the second accepted.
  Script.Answer(mrCancel).Answer(mrOk);
  click(W->PrintButton);
  EXPECT_TRUE(Recorder->Log().isEmpty()) << "cancelled";
  click(W->PrintButton);
  EXPECT_EQ(Script.Log().size(), 2);
  EXPECT_EQ(W->FileName(), "");
  // The title in the log is empty because the text has no file name. The two entries show that the
  // cancelled attempt started no job.
  EXPECT_EQ(Recorder->Log(), QStringList({"BeginDoc(, poPortrait)", "EndDoc"}));
  ASSERT_EQ(Recorder->PageCount(), 1);
  const QImage& Page = Recorder->Page(0);
  // Counts the pixels that are not white. The mask drops the alpha byte, so just the colour is
  // compared.
  int Ink = 0;
  for (int Y = 0; Y < Page.height(); ++Y)
    for (int X = 0; X < Page.width(); ++X) Ink += (Page.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(Ink, 0) << "the text's page";
}

}  // namespace
