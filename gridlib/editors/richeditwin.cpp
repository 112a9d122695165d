/*
 * Implements a rich text editor window with menu, tool bar, ruler and status bar, usable as a
 * drop-down or as a modal dialog. The constructor makes the components, places them, and wires the
 * events last. Text enters and leaves through item 0 of a parameter bag or through files.
 * Selection changes flow from the editor into the buttons, boxes and ruler markers under the
 * FUpdating flag, and the handlers of those controls write back to the editor unless that flag is
 * set. One window is shared through GetGlobalRef.
 */
#include "gridlib/editors/richeditwin.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/base/langconsts.h"
#include "platform/os/filesys.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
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
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/dropfiles.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"

#include <vector>

using namespace gdi;

namespace {

// The stored layout.
constexpr Integer WinClientWidth = 771, WinClientHeight = 408;
constexpr Integer ToolBarHeight = 30, RulerHeight = 26, RulerLineLeft = 4, RulerLineTop = 12, RulerLineHeight = 2;
constexpr Integer MarkerWidth = 10, MarkerHeight = 9, FirstIndTop = 2, LowerMarkerTop = 14, MarkerLeft = 2;
constexpr Integer StatusBarHeight = 19, BottomPanelHeight = 33, ButtonsPanelWidth = 170;
constexpr Integer ButtonWidth = 75, ButtonHeight = 25, ButtonTop = 5, OkLeft = 8, CancelLeft = 88;
constexpr Integer FontNameWidth = 141, FontSizeWidth = 42, FontSizeOldWidth = 26;
constexpr Integer FontNameRows = 10, FontSizeRows = 16;
constexpr Integer ToolBarBorder = 2, ToolBarIndent = 4;
// One width for each status bar panel, from left to right; CursorPanel and ModifiedPanel are
// indexes into this row, counted from 0.
constexpr Integer StatusPanelWidths[] = {20, 120, 60, 50};
constexpr Integer CursorPanel = 1, ModifiedPanel = 2;
// The ruler caption's tick marks: a Tab and "|" per tab stop.
constexpr int RulerTicks = 100;
constexpr Integer UpDownMin = 1, UpDownMax = 244, UpDownPosition = 8;

// Ruler geometry (see the header): points to pixels, the text's gutter, and
// the markers' own offsets (2 left of an indent; the right marker 6 more in
// and its release 12 points short).
constexpr double PixelsPerPoint = 4.0 / 3.0;
constexpr Integer RulerGutter = 6, MarkerInset = 2, RightMarkerInset = 6, RightReleaseOffset = 12;

// The longest dropped path the window takes, with its terminating null.
constexpr UINT MaxDroppedPath = 260;

const char* const FileFilter = "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT";
const char* const RtfExtension = ".RTF";
const char* const FontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18",
                                 "20", "22", "24", "26", "28", "36", "48", "72"};

// Hints of the tool buttons, also carried by their menu items.
const char* const OpenHint = "Open an existing file";
const char* const SaveHint = "Save current file";
const char* const PrintHint = "Print current file";
const char* const CutHint = "Delete selected item";
const char* const CopyHint = "Copy selected item to clipboard";
const char* const PasteHint = "Paste contents of clipboard";
const char* const UndoHint = "Undo the last action";

// The shared window; cleared when the application frees it.
TRichEditWinEh* SharedRichEditWin = nullptr;

// ---------------------------------------------------------------------------
// the tool bar's images, drawn here

enum TGlyph { giOpen, giSave, giPrint, giCut, giCopy, giPaste, giUndo, giBold, giItalic, giUnderline,
              // The order is that of the image list: fillToolbarImages adds the glyphs in turn,
              // and the tool buttons use these values as image indexes. A new glyph belongs before
              // GlyphCount, which ends the loop.
              giLeft, giCenter, giRight, giBullets, giFont, GlyphCount };
constexpr Integer GlyphSize = 16;
// The ground the image list keys out.
constexpr TColor GlyphGround = clFuchsia;

void sheet(TCanvas* C, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  C->Brush()->SetColor(clWhite);
  C->Rectangle(Left, Top, Right, Bottom);
}

// Four text lines, each From..To of the glyph: the alignment and bullet glyphs.
void textLines(TCanvas* C, const Integer (&From)[4], const Integer (&To)[4]) {
  for (int I = 0; I < 4; ++I) {
    // The lines lie at y = 3, 6, 9 and 12, which spreads them over the 16 pixel glyph.
    C->MoveTo(From[I], 3 + 3 * I);
    C->LineTo(To[I], 3 + 3 * I);
  }
}

void letter(TCanvas* C, const char* Text, TFontStyles Style) {
  C->Font()->SetName(QStringLiteral("Times New Roman"));
  C->Font()->SetSize(10);
  C->Font()->SetStyle(Style);
  C->Font()->SetColor(clBlack);
  // A clear brush lets the key colour show through round the letter; a filled text background
  // would become part of the image.
  C->Brush()->SetStyle(bsClear);
  C->TextOut(4, 1, QString::fromLatin1(Text));
}

// Draws one glyph on a 16 by 16 ground that is already filled with the key colour. The black pen
// serves all cases, while each shape that is filled sets its own brush. Later shapes cover earlier
// ones, so the front sheet of the copy glyph must be drawn second.
void drawGlyph(TCanvas* C, TGlyph Glyph) {
  C->Pen()->SetColor(clBlack);
  switch (Glyph) {
    case giOpen: {
      C->Brush()->SetColor(clYellow);
      const TPoint Folder[] = {{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 13}, {1, 13}};
      C->Polygon(Folder);
      break;
    }
    case giSave:
      C->Brush()->SetColor(clNavy);
      C->Rectangle(1, 1, 15, 15);
      sheet(C, 4, 2, 12, 8);
      break;
    case giPrint:
      sheet(C, 4, 1, 12, 7);
      C->Brush()->SetColor(clSilver);
      C->Rectangle(1, 7, 15, 14);
      break;
    case giCut:
      C->MoveTo(4, 1);
      C->LineTo(10, 10);
      C->MoveTo(11, 1);
      C->LineTo(5, 10);
      C->Brush()->SetColor(clWhite);
      C->Ellipse(1, 9, 7, 15);
      C->Ellipse(9, 9, 15, 15);
      break;
    case giCopy:
      sheet(C, 1, 1, 10, 11);
      sheet(C, 6, 5, 15, 15);
      break;
    case giPaste:
      C->Brush()->SetColor(clOlive);
      C->Rectangle(1, 2, 12, 15);
      sheet(C, 6, 6, 15, 15);
      break;
    case giUndo: {
      const TPoint Arrow[] = {{12, 12}, {13, 9}, {11, 6}, {4, 6}};
      C->Polyline(Arrow);
      const TPoint Head[] = {{4, 3}, {1, 6}, {4, 9}};
      C->Polyline(Head);
      break;
    }
    case giBold: letter(C, "B", {fsBold}); break;
    case giItalic: letter(C, "I", {fsItalic}); break;
    case giUnderline: letter(C, "U", {fsUnderline}); break;
    case giLeft: textLines(C, {1, 1, 1, 1}, {14, 9, 14, 9}); break;
    case giCenter: textLines(C, {1, 4, 1, 4}, {14, 11, 14, 11}); break;
    case giRight: textLines(C, {1, 6, 1, 6}, {14, 14, 14, 14}); break;
    case giBullets:
      C->Brush()->SetColor(clBlack);
      for (Integer Y : {2, 8}) C->Rectangle(1, Y, 4, Y + 3);
      textLines(C, {6, 6, 6, 6}, {14, 14, 14, 14});
      break;
    case giFont: letter(C, "A", {fsBold}); break;
    case GlyphCount: break;
  }
}

void fillToolbarImages(TImageList* Images) {
  Images->SetWidth(GlyphSize);
  Images->SetHeight(GlyphSize);
  for (int G = 0; G < GlyphCount; ++G) {
    // Each glyph gets a fresh bitmap, so no pen, brush or font setting is carried over from the
    // glyph before. The ground is filled first because pixels left in that colour become
    // transparent in AddMasked; no glyph may draw with it.
    TBitmap Image;
    Image.SetSize(GlyphSize, GlyphSize);
    TCanvas* C = Image.Canvas();
    C->Brush()->SetColor(GlyphGround);
    C->FillRect(TRect(0, 0, GlyphSize, GlyphSize));
    drawGlyph(C, TGlyph(G));
    Images->AddMasked(&Image, GlyphGround);
  }
}

// ---------------------------------------------------------------------------
// the indent markers

// A marker of the ruler.  Its stored font has the marker glyphs at the
// caption's code points, which no installed font has; the marker draws the
// glyph itself and keeps the caption.
class TRulerMarkerEh : public TLabel {
public:
  TRulerMarkerEh(TComponent* AOwner, bool PointsDown) : TLabel(AOwner), FPointsDown(PointsDown) {}

protected:
  void Paint() override {
    TCanvas* C = Canvas();
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
    C->Brush()->SetColor(clWindowText);
    C->Pen()->SetColor(clWindowText);
    // With a marker of 10 by 9 pixels this gives Mid = 4, Low = 1 and High = 7: a triangle from x
    // = 0 to 8 with its tip at x = 4. The whole division keeps both halves equally wide.
    const Integer Mid = (MarkerWidth - 1) / 2, Low = 1, High = MarkerHeight - 2;
    if (FPointsDown) {
      const TPoint Down[] = {{0, Low}, {2 * Mid, Low}, {Mid, High}};
      C->Polygon(Down);
    } else {
      const TPoint Up[] = {{Mid, Low}, {2 * Mid, High}, {0, High}};
      C->Polygon(Up);
    }
  }

private:
  bool FPointsDown;
};

TRulerMarkerEh* makeMarker(TRichEditWinEh* Form, const char* Name, const char* Caption, bool PointsDown) {
  auto* M = new TRulerMarkerEh(Form, PointsDown);
  M->SetName(Name);
  // The size must stay at MarkerWidth by MarkerHeight: the caption would otherwise resize the
  // label, and the drag code takes half the width as the marker's centre.
  M->SetAutoSize(false);
  M->SetCaption(QString::fromUtf8(Caption));
  M->Font()->SetName(QStringLiteral("Wingdings"));
  return M;
}

// ---------------------------------------------------------------------------
// small builders

TMenuItem* menuItem(TComponent* Owner, const char* Name, const char* Caption, TShortCut Key = 0,
                    const char* Hint = "") {
  auto* Item = new TMenuItem(Owner);
  // The two top menus and any other item made with an empty name stay unnamed.
  if (*Name) Item->SetName(Name);
  Item->SetCaption(Caption);
  Item->SetShortCut(Key);
  Item->SetHint(Hint);
  return Item;
}

TToolButton* toolButton(TComponent* Owner, const char* Name, TToolButtonStyle Style = tbsButton,
                        Integer ImageIndex = -1, const char* Hint = "") {
  auto* B = new TToolButton(Owner);
  B->SetName(Name);
  B->SetStyle(Style);
  B->SetImageIndex(ImageIndex);
  B->SetHint(Hint);
  return B;
}

TShortCut ctrl(char Key) { return ShortCut(Word(Key), {ssCtrl}); }

// A file that is neither RTF nor text: a NUL byte outside UTF-16.
bool looksBinary(const QByteArray& Bytes) {
  // Plain Latin text in UTF-16 is full of NUL bytes ("A" is 41 00 in little-endian order), so a
  // byte order mark of either kind exempts the file from the NUL test.
  const bool Utf16 = Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF");
  return !Utf16 && Bytes.contains('\0');
}

}  // namespace

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TRichEditWinEh::MessageMap() {
  // Adds file drops to the messages of the drop-down base; the rest are still looked up in its
  // map.
  static const TMessageMap Map(TCustomDropDownFormEh::MessageMap(), {
      {WM_DROPFILES, &TRichEditWinEh::WMDropFiles},
  });
  return Map;
}

// The steps depend on each other: the build methods place components that createComponents has
// made, and wireEvents comes after the controls have received their first values. Because no event
// is wired until then, SelectionChange is called by hand, and so is RulerResize at the end.
TRichEditWinEh::TRichEditWinEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  // Centred on the screen as a dialog: ShowModal places it so; a drop-down
  // goes under its control.
  SetCaption("Rich Editor");
  SetColor(clBtnFace);
  SetBorderIcons({});
  SetFormElements({ddfeLeftGripEh, ddfeRightGripEh});
  SetDropDownMode(true);
  // All fields are assigned here; none of the build methods below may run before it.
  createComponents();
  buildMenu();
  buildRuler();
  buildToolBar();
  buildBottom();
  // The menu bar takes its height from the window, so the client size
  // comes after it.
  SetMenu(MainMenu);
  SetClientWidth(WinClientWidth);
  SetClientHeight(WinClientHeight);
  SetActiveControl(Editor);
  // Creation: the fonts, the ruler's ticks, the controls from the selection,
  // then the selection in the default font.
  FontName->Items()->Assign(Screen->Fonts());
  FontName->SetSorted(true);
  String Ticks;
  for (int I = 0; I < RulerTicks; ++I) Ticks += QStringLiteral("\t|");
  Ruler->SetCaption(Ticks);
  SelectionChange(this);
  const TFont Default;
  Editor->SelAttributes()->SetName(Default.Name());
  // Turns the font's height in pixels into points. A height of -11 at 96 pixels per inch gives
  // MulDiv(-11, 72, 96) = -8, and the minus sign makes it a size of 8.
  Editor->SelAttributes()->SetSize(-MulDiv(Default.Height(), 72, Screen->PixelsPerInch()));
  wireEvents();
  RulerResize(Ruler);
}

TRichEditWinEh::~TRichEditWinEh() {
  // Lets GetGlobalRef make a new window after the shared one has been freed; destroying another
  // instance changes nothing.
  if (SharedRichEditWin == this) SharedRichEditWin = nullptr;
}

TCustomDropDownFormEh* TRichEditWinEh::GetGlobalRef() {
  // Made on first use and owned by the application, so callers must not delete what they get.
  if (!SharedRichEditWin) SharedRichEditWin = new TRichEditWinEh(Application);
  return SharedRichEditWin;
}

// Makes and names the components but gives none of them a parent or a place. The form owns them
// all and frees them. Menu items, tool buttons and markers are named by their builders; the rest
// get their names from the table at the end.
void TRichEditWinEh::createComponents() {
  MainMenu = new TMainMenu(this);
  FileNewItem = menuItem(this, "FileNewItem", "&New", ctrl('N'));
  FileOpenItem = menuItem(this, "FileOpenItem", "&Open...", ctrl('O'), OpenHint);
  FileSaveItem = menuItem(this, "FileSaveItem", "&Save", ctrl('S'), SaveHint);
  FileSaveAsItem = menuItem(this, "FileSaveAsItem", "Save &As...");
  FilePrintItem = menuItem(this, "FilePrintItem", "&Print", ctrl('P'), PrintHint);
  FileExitItem = menuItem(this, "FileExitItem", "E&xit", ShortCut(Word('X'), {ssAlt}));
  EditUndoItem = menuItem(this, "EditUndoItem", "&Undo", ctrl('Z'), UndoHint);
  EditCutItem = menuItem(this, "EditCutItem", "Cu&t", ctrl('X'), CutHint);
  EditCopyItem = menuItem(this, "EditCopyItem", "&Copy", ctrl('C'), CopyHint);
  EditPasteItem = menuItem(this, "EditPasteItem", "&Paste", ctrl('V'), PasteHint);
  OpenDialog = new TOpenDialog(this);
  SaveDialog = new TSaveDialog(this);
  PrintDialog = new TPrintDialog(this);
  Ruler = new TPanel(this);
  FontDialog1 = new TFontDialog(this);
  FirstInd = makeMarker(this, "FirstInd", "к", /*PointsDown=*/true);
  LeftInd = makeMarker(this, "LeftInd", "й", /*PointsDown=*/false);
  RulerLine = new TBevel(this);
  RightInd = makeMarker(this, "RightInd", "с", /*PointsDown=*/false);
  N5 = menuItem(this, "N5", "-");
  miEditFont = menuItem(this, "miEditFont", "&Font...");
  Editor = new TRichEdit(this);
  StatusBar = new TStatusBar(this);
  StandardToolBar = new TToolBar(this);
  OpenButton = toolButton(this, "OpenButton", tbsButton, giOpen, OpenHint);
  SaveButton = toolButton(this, "SaveButton", tbsButton, giSave, SaveHint);
  PrintButton = toolButton(this, "PrintButton", tbsButton, giPrint, PrintHint);
  ToolButton5 = toolButton(this, "ToolButton5", tbsSeparator);
  UndoButton = toolButton(this, "UndoButton", tbsButton, giUndo, UndoHint);
  CutButton = toolButton(this, "CutButton", tbsButton, giCut, CutHint);
  CopyButton = toolButton(this, "CopyButton", tbsButton, giCopy, CopyHint);
  PasteButton = toolButton(this, "PasteButton", tbsButton, giPaste, PasteHint);
  ToolButton10 = toolButton(this, "ToolButton10", tbsSeparator);
  FontName = new TComboBox(this);
  FontSizeOld = new TEdit(this);
  ToolButton11 = toolButton(this, "ToolButton11", tbsSeparator);
  UpDown1 = new TUpDown(this);
  BoldButton = toolButton(this, "BoldButton", tbsCheck, giBold, "Bold");
  ItalicButton = toolButton(this, "ItalicButton", tbsCheck, giItalic, "Italic");
  UnderlineButton = toolButton(this, "UnderlineButton", tbsCheck, giUnderline, "Underline");
  ToolButton16 = toolButton(this, "ToolButton16", tbsSeparator);
  LeftAlign = toolButton(this, "LeftAlign", tbsCheck, giLeft, "Align Left");
  CenterAlign = toolButton(this, "CenterAlign", tbsCheck, giCenter, "Center");
  RightAlign = toolButton(this, "RightAlign", tbsCheck, giRight, "Align Right");
  ToolButton20 = toolButton(this, "ToolButton20", tbsSeparator);
  BulletsButton = toolButton(this, "BulletsButton", tbsCheck, giBullets, "Bullets|Enter bullet mode");
  ToolbarImages = new TImageList(this);
  Bevel1 = new TBevel(this);
  Panel1 = new TPanel(this);
  Panel2 = new TPanel(this);
  OKButton = new TButton(this);
  CancelButton = new TButton(this);
  ToolButton1 = toolButton(this, "ToolButton1", tbsSeparator);
  tbSelectFont = toolButton(this, "tbSelectFont", tbsButton, giFont);
  FontSize = new TComboBox(this);
  const std::pair<TComponent*, const char*> Names[] = {
      {MainMenu, "MainMenu"},         {OpenDialog, "OpenDialog"},       {SaveDialog, "SaveDialog"},
      {PrintDialog, "PrintDialog"},   {Ruler, "Ruler"},                 {FontDialog1, "FontDialog1"},
      {RulerLine, "RulerLine"},       {Editor, "Editor"},               {StatusBar, "StatusBar"},
      {StandardToolBar, "StandardToolBar"}, {FontName, "FontName"},     {FontSizeOld, "FontSizeOld"},
      {UpDown1, "UpDown1"},           {ToolbarImages, "ToolbarImages"}, {Bevel1, "Bevel1"},
      {Panel1, "Panel1"},             {Panel2, "Panel2"},               {OKButton, "OKButton"},
      {CancelButton, "CancelButton"}, {FontSize, "FontSize"},
  };
  for (const auto& [Component, Name] : Names) Component->SetName(Name);
}

void TRichEditWinEh::buildMenu() {
  // The top menus belong to MainMenu, while the items added to them stay owned by the form.
  TMenuItem* File = menuItem(MainMenu, "", "&File");
  File->Add({FileNewItem, FileOpenItem, FileSaveItem, FileSaveAsItem, FilePrintItem, FileExitItem});
  TMenuItem* Edit = menuItem(MainMenu, "", "&Edit");
  Edit->Add({EditUndoItem, EditCutItem, EditCopyItem, EditPasteItem, N5, miEditFont});
  MainMenu->Items()->Add({File, Edit});
  OpenDialog->Filter = FileFilter;
  // This assignment replaces the whole option set. FileOpen later looks for ofReadOnly in the same
  // set to learn whether the user ticked the box.
  OpenDialog->Options = {ofEnableSizing};  // the read-only box is offered
  SaveDialog->Filter = FileFilter;
}

void TRichEditWinEh::buildRuler() {
  Ruler->SetParent(this);
  Ruler->SetBounds(0, ToolBarHeight, WinClientWidth, RulerHeight);
  Ruler->SetAlign(alTop);
  Ruler->SetBevelOuter(bvNone);
  Ruler->SetAlignment(taLeftJustify);
  Bevel1->SetParent(Ruler);
  Bevel1->SetBounds(0, 0, WinClientWidth, RulerLineHeight);
  Bevel1->SetAlign(alTop);
  Bevel1->SetShape(bsTopLine);
  RulerLine->SetParent(Ruler);
  RulerLine->SetBounds(RulerLineLeft, RulerLineTop, WinClientWidth - 2 * RulerLineLeft, RulerLineHeight);
  RulerLine->SetShape(bsTopLine);
  FirstInd->SetBounds(MarkerLeft, FirstIndTop, MarkerWidth, MarkerHeight);
  LeftInd->SetBounds(MarkerLeft, LowerMarkerTop, MarkerWidth, MarkerHeight);
  RightInd->SetBounds(WinClientWidth - 2 * MarkerWidth, LowerMarkerTop, MarkerWidth, MarkerHeight);
  for (TLabel* Marker : {FirstInd, LeftInd, RightInd}) Marker->SetParent(Ruler);
}

void TRichEditWinEh::buildToolBar() {
  StandardToolBar->SetParent(this);
  StandardToolBar->SetBounds(0, 0, WinClientWidth, ToolBarHeight);
  StandardToolBar->SetAlign(alTop);
  StandardToolBar->SetAutoSize(true);
  StandardToolBar->SetBorderWidth(ToolBarBorder);
  StandardToolBar->SetIndent(ToolBarIndent);
  StandardToolBar->SetShowHint(true);
  fillToolbarImages(ToolbarImages);
  StandardToolBar->SetImages(ToolbarImages);
  FontName->SetWidth(FontNameWidth);
  FontName->SetDropDownCount(FontNameRows);
  FontName->SetHint("Font Name|Select font name");
  FontSize->SetWidth(FontSizeWidth);
  FontSize->SetDropDownCount(FontSizeRows);
  for (const char* Size : FontSizes) FontSize->Items()->Add(Size);
  FontSizeOld->SetWidth(FontSizeOldWidth);
  FontSizeOld->SetHint("Font Size|Select font size");
  // The older size box and its up-down stay hidden, but the box is still wired to FontSizeChange,
  // which tells it from FontSize by the sender.
  FontSizeOld->SetVisible(false);
  UpDown1->SetMin(UpDownMin);
  UpDown1->SetMax(UpDownMax);
  UpDown1->SetPosition(UpDownPosition);
  UpDown1->SetVisible(false);
  // The tags are the ordinals of TAlignment, where right is 1 and centre is 2. AlignButtonClick
  // casts them straight back, so they must not be renumbered by the buttons' order on the bar.
  LeftAlign->SetTag(0);
  CenterAlign->SetTag(2);
  RightAlign->SetTag(1);
  // Grouped check buttons release each other, so pressing one alignment lifts the one before.
  for (TToolButton* B : {LeftAlign, CenterAlign, RightAlign}) B->SetGrouped(true);
  // The bar lays its controls out in the order they are put on it.
  TControl* const Order[] = {OpenButton,  SaveButton,   PrintButton,     ToolButton5,  CutButton,
                             CopyButton,  PasteButton,  UndoButton,      ToolButton10, FontName,
                             FontSize,    ToolButton11, BoldButton,      ItalicButton, UnderlineButton,
                             ToolButton16, LeftAlign,   CenterAlign,     RightAlign,   ToolButton20,
                             BulletsButton, FontSizeOld, UpDown1,        ToolButton1,  tbSelectFont};
  for (TControl* C : Order) C->SetParent(StandardToolBar);
  UpDown1->SetAssociate(FontSizeOld);
}

void TRichEditWinEh::buildBottom() {
  StatusBar->SetParent(this);
  StatusBar->SetBounds(0, WinClientHeight - StatusBarHeight, WinClientWidth, StatusBarHeight);
  StatusBar->SetAlign(alBottom);
  // The panels must exist before the next line reaches for ModifiedPanel.
  for (Integer Width : StatusPanelWidths) StatusBar->Panels()->Add()->SetWidth(Width);
  StatusBar->Panels()->Items(ModifiedPanel)->SetAlignment(taCenter);
  Panel1->SetParent(this);
  // Lies directly above the status bar: 408 - 19 - 33 = 356 is its top and 389 its bottom. Both
  // are aligned to the bottom, and these positions give them their order.
  Panel1->SetBounds(0, WinClientHeight - StatusBarHeight - BottomPanelHeight, WinClientWidth, BottomPanelHeight);
  Panel1->SetAlign(alBottom);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption(String());
  Panel2->SetParent(Panel1);
  Panel2->SetBounds(WinClientWidth - ButtonsPanelWidth, 0, ButtonsPanelWidth, BottomPanelHeight);
  Panel2->SetAlign(alRight);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetCaption(String());
  OKButton->SetParent(Panel2);
  // The buttons cover x = 8 to 83 and 88 to 163 of the 170 pixel panel. That panel is aligned to
  // the right, so they keep their place at the window's right edge.
  OKButton->SetBounds(OkLeft, ButtonTop, ButtonWidth, ButtonHeight);
  OKButton->SetCaption("&OK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  CancelButton->SetParent(Panel2);
  CancelButton->SetBounds(CancelLeft, ButtonTop, ButtonWidth, ButtonHeight);
  CancelButton->SetCaption("Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  Editor->SetParent(this);
  Editor->Clear();  // naming gave it its name as text
  Editor->SetAlign(alClient);
  // The selection stays visible while the focus is in the font or size box, so the user sees what
  // the choice will change.
  Editor->SetHideSelection(false);
  Editor->SetScrollBars(ssVertical);
  // Tab then goes into the text instead of moving the focus to the next control.
  Editor->SetWantTabs(true);
}

// Events come last: building the controls must not run the commands.
void TRichEditWinEh::wireEvents() {
  OnInitForm = TInitDropDownFormEventEh(this, &TRichEditWinEh::CustomDropDownFormEhInitForm);
  OnReturnParams = TPutBackFormParamsEventEh(this, &TRichEditWinEh::CustomDropDownFormEhReturnParams);
  OnShow = TNotifyEvent(this, &TRichEditWinEh::FormShow);
  OnResize = TNotifyEvent(this, &TRichEditWinEh::FormResize);
  // Menu items and tool buttons for the same command share one handler, such as FileOpen for
  // FileOpenItem and OpenButton, so a change to a command reaches both.
  const std::pair<TMenuItem*, void (TRichEditWinEh::*)(TObject*)> Items[] = {
      {FileOpenItem, &TRichEditWinEh::FileOpen},   {FileSaveItem, &TRichEditWinEh::FileSave},
      {FileSaveAsItem, &TRichEditWinEh::FileSaveAs}, {FilePrintItem, &TRichEditWinEh::FilePrint},
      {FileExitItem, &TRichEditWinEh::FileExit},   {EditUndoItem, &TRichEditWinEh::EditUndo},
      {EditCutItem, &TRichEditWinEh::EditCut},     {EditCopyItem, &TRichEditWinEh::EditCopy},
      {EditPasteItem, &TRichEditWinEh::EditPaste}, {miEditFont, &TRichEditWinEh::SelectFont},
  };
  for (const auto& [Item, Handler] : Items) Item->OnClick = TNotifyEvent(this, Handler);
  const std::pair<TControl*, void (TRichEditWinEh::*)(TObject*)> Buttons[] = {
      {OpenButton, &TRichEditWinEh::FileOpen},
      {SaveButton, &TRichEditWinEh::FileSave},
      {PrintButton, &TRichEditWinEh::FilePrint},
      {UndoButton, &TRichEditWinEh::EditUndo},
      {CutButton, &TRichEditWinEh::EditCut},
      {CopyButton, &TRichEditWinEh::EditCopy},
      {PasteButton, &TRichEditWinEh::EditPaste},
      {BoldButton, &TRichEditWinEh::BoldButtonClick},
      {ItalicButton, &TRichEditWinEh::ItalicButtonClick},
      {UnderlineButton, &TRichEditWinEh::UnderlineButtonClick},
      {LeftAlign, &TRichEditWinEh::AlignButtonClick},
      {CenterAlign, &TRichEditWinEh::AlignButtonClick},
      {RightAlign, &TRichEditWinEh::AlignButtonClick},
      {BulletsButton, &TRichEditWinEh::BulletsButtonClick},
      {tbSelectFont, &TRichEditWinEh::SelectFont},
      {OKButton, &TRichEditWinEh::OKButtonClick},
      {CancelButton, &TRichEditWinEh::CancelButtonClick},
  };
  for (const auto& [Control, Handler] : Buttons) Control->OnClick = TNotifyEvent(this, Handler);
  FontName->OnChange = TNotifyEvent(this, &TRichEditWinEh::FontNameChange);
  FontSize->OnChange = TNotifyEvent(this, &TRichEditWinEh::FontSizeChange);
  FontSizeOld->OnChange = TNotifyEvent(this, &TRichEditWinEh::FontSizeChange);
  Editor->OnChange = TNotifyEvent(this, &TRichEditWinEh::RichEditChange);
  Editor->OnSelectionChange = TNotifyEvent(this, &TRichEditWinEh::SelectionChange);
  Editor->OnKeyDown = TKeyEvent(this, &TRichEditWinEh::EditorKeyDown);
  Ruler->OnResize = TNotifyEvent(this, &TRichEditWinEh::RulerResize);
  // Pressing and moving work alike for the three markers; only the release differs, because each
  // marker sets another indent of the paragraph.
  for (TLabel* Marker : {FirstInd, LeftInd, RightInd}) {
    Marker->OnMouseDown = TMouseEvent(this, &TRichEditWinEh::RulerItemMouseDown);
    Marker->OnMouseMove = TMouseMoveEvent(this, &TRichEditWinEh::RulerItemMouseMove);
  }
  FirstInd->OnMouseUp = TMouseEvent(this, &TRichEditWinEh::FirstIndMouseUp);
  LeftInd->OnMouseUp = TMouseEvent(this, &TRichEditWinEh::LeftIndMouseUp);
  RightInd->OnMouseUp = TMouseEvent(this, &TRichEditWinEh::RightIndMouseUp);
}

// ---------------------------------------------------------------------------
// the text and the parameter bag

void TRichEditWinEh::SetEditorText(const String& Text) {
  // Rich text has to go through the stream loader to be parsed; given to SetText it would show its
  // control words. Any other string is taken as it stands.
  if (IsRtfText(Text)) {
    TStringStream Stream(Text);
    Editor->Lines()->LoadFromStream(&Stream);
  } else {
    Editor->SetText(Text);
  }
}

String TRichEditWinEh::GetEditorRtf() {
  // The result is what the editor's line stream writes, so text that came in through SetText need
  // not come back as the same string.
  TStringStream Stream;
  Editor->Lines()->SaveToStream(&Stream);
  return Stream.DataString();
}

void TRichEditWinEh::SetDynParams(TDynVarsEh* Value) {
  TCustomDropDownFormEh::SetDynParams(Value);
  // A null or empty bag leaves the editor's text alone. The base class gets the bag in either
  // case.
  if (Value && Value->Count() > 0) SetEditorText(Value->Items(0)->AsString());
}

TDynVarsEh* TRichEditWinEh::GetDynParams() {
  TDynVarsEh* Result = TCustomDropDownFormEh::GetDynParams();
  // The first item is brought up to date at the moment of asking, so a caller sees the current
  // text even while the window is open.
  if (Result && Result->Count() > 0) Result->Items(0)->SetValue(Variant(GetEditorRtf()));
  return Result;
}

void TRichEditWinEh::CustomDropDownFormEhInitForm(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  const Integer Count = DynParams ? DynParams->Count() : 0;
  // The number of items decides how values are passed: none means by field names, one means a
  // single field value, and two or more mean the values of a record. In the last two cases the
  // text is item 0.
  FPassParams = Count == 0 ? pspByFieldNamesEh : Count == 1 ? pspFieldValueEh : pspRecordValuesEh;
  if (Count > 0) SetEditorText(DynParams->Items(0)->AsString());
  // A read-only form shows its text but cannot confirm it: OK is disabled along with typing, and
  // Cancel remains.
  OKButton->SetEnabled(!ReadOnly());
  Editor->SetReadOnly(ReadOnly());
}

void TRichEditWinEh::CustomDropDownFormEhReturnParams(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  if (DynParams && DynParams->Count() > 0) DynParams->Items(0)->SetValue(Variant(GetEditorRtf()));
}

// ---------------------------------------------------------------------------
// showing, status and layout

void TRichEditWinEh::FormShow(TObject*) {
  // The length, not the text: a long document is not copied to be tested.
  if (Editor->Perform(WM_GETTEXTLENGTH, 0, 0) > 0) {
    // With text present the defaults follow the font at the selection; an empty editor takes the
    // default font, converted to points as in the constructor.
    Editor->DefAttributes()->SetName(Editor->SelAttributes()->Name());
    Editor->DefAttributes()->SetSize(Editor->SelAttributes()->Size());
  } else {
    const TFont Default;
    Editor->DefAttributes()->SetName(Default.Name());
    Editor->DefAttributes()->SetSize(-MulDiv(Default.Height(), 72, Screen->PixelsPerInch()));
  }
  UpdateCursorPos();
  // Registers the window for file drops, which then arrive as WM_DROPFILES. It needs the window
  // handle, hence its place here and not in the constructor.
  DragAcceptFiles(Handle(), /*Accept=*/1);
  updateModifiedMark();
  if (Editor->CanFocus()) Editor->SetFocus();
}

void TRichEditWinEh::UpdateCursorPos() {
  const Integer SelStart = Editor->SelStart();
  const Integer Line = Integer(Editor->Perform(EM_LINEFROMCHAR, WPARAM(SelStart), 0));
  const Integer LineStart = Integer(Editor->Perform(EM_LINEINDEX, WPARAM(Line), 0));
  StatusBar->Panels()->Items(CursorPanel)->SetText(
      Format(GetGridLibLanguageConsts()->RichEditWin_CursorPos, {Line + 1, SelStart - LineStart + 1}));
  // Cut and copy need something selected; the buttons and menu items are switched together so that
  // they cannot disagree.
  const bool HasSelection = Editor->SelLength() > 0;
  CopyButton->SetEnabled(HasSelection);
  EditCopyItem->SetEnabled(HasSelection);
  CutButton->SetEnabled(CopyButton->Enabled());
  EditCutItem->SetEnabled(CopyButton->Enabled());
}

void TRichEditWinEh::updateModifiedMark() {
  StatusBar->Panels()->Items(ModifiedPanel)->SetText(
      Editor->Modified() ? GetGridLibLanguageConsts()->RichEditWin_Modified : String());
}

void TRichEditWinEh::RichEditChange(TObject*) { updateModifiedMark(); }

void TRichEditWinEh::SelectionChange(TObject*) {
  // Setting the controls below can run their change handlers, which would write the shown values
  // back over the selection. The flag makes those handlers return at once, and the scope exit
  // lowers it even when something raises.
  FUpdating = true;
  const TScopeExit Done([this] { FUpdating = false; });
  TParaAttributes* Para = Editor->Paragraph();
  // The rich edit keeps the first line relative to the left indent; the
  // ruler puts the first line at its own place and the others at the left.
  const Integer First = Para->LeftIndent() + Para->FirstIndent();
  const Integer Offset = -Para->FirstIndent();
  FirstInd->SetLeft(Trunc(First * PixelsPerPoint) + MarkerInset);
  LeftInd->SetLeft(Trunc((Offset + First) * PixelsPerPoint) + MarkerInset);
  // Measured from the ruler's right end. A right indent of 0 gives (0 + 6) * 4 / 3 = 8 and 6 more,
  // so the marker stands 14 pixels from the edge. RightIndMouseUp is the inverse and has to change
  // with this formula.
  RightInd->SetLeft(Ruler->ClientWidth() - Trunc((Para->RightIndent() + RulerGutter) * PixelsPerPoint) -
                    RightMarkerInset);
  const TFontStyles Style = Editor->SelAttributes()->Style();
  BoldButton->SetDown(Style.Contains(fsBold));
  ItalicButton->SetDown(Style.Contains(fsItalic));
  UnderlineButton->SetDown(Style.Contains(fsUnderline));
  BulletsButton->SetDown(Para->Numbering() == nsBullet);
  FontSize->SetText(IntToStr(Editor->SelAttributes()->Size()));
  FontName->SetText(Editor->SelAttributes()->Name());
  switch (Para->Alignment()) {
    case taLeftJustify: LeftAlign->SetDown(true); break;
    case taRightJustify: RightAlign->SetDown(true); break;
    case taCenter: CenterAlign->SetDown(true); break;
  }
  UpdateCursorPos();
}

void TRichEditWinEh::updateFormatRect() {
  // Without a window there is no rectangle to read or set; a later resize or paint does it.
  if (!Editor->HandleAllocated()) return;
  TRect R(RulerGutter, 0, Editor->ClientWidth() - RulerGutter, Editor->ClientHeight());
  TRect Current;
  Editor->Perform(EM_GETRECT, 0, LPARAM(&Current));
  // Paint calls this method, and setting the rectangle makes the editor redraw its text. Skipping
  // an unchanged rectangle avoids that work at each paint.
  if (Current == R) return;
  Editor->Perform(EM_SETRECT, 0, LPARAM(&R));
}

void TRichEditWinEh::FormResize(TObject*) {
  updateFormatRect();
  // The right marker is measured from the ruler's right end, so a new width moves it even though
  // the paragraph has not changed.
  SelectionChange(this);
}

void TRichEditWinEh::Paint() {
  TCustomDropDownFormEh::Paint();
  // Puts the gutter back if the editor's formatting rectangle has changed since the last resize.
  updateFormatRect();
}

void TRichEditWinEh::RulerResize(TObject*) {
  // Keeps the same margin on both sides: at a client width of 771 and a left of 4 the line is 763
  // pixels long.
  RulerLine->SetWidth(Ruler->ClientWidth() - 2 * RulerLine->Left());
}

// ---------------------------------------------------------------------------
// formatting

void TRichEditWinEh::applyStyle(TFontStyle Style, bool On) {
  if (FUpdating) return;
  // Reads the whole style set, changes one member and writes it back, so turning on bold keeps
  // italic and underline as they are.
  TFontStyles Styles = Editor->SelAttributes()->Style();
  if (On)
    Styles.Include(Style);
  else
    Styles.Exclude(Style);
  Editor->SelAttributes()->SetStyle(Styles);
}

// A check button has already changed its state when the click arrives, so Down is the state the
// user wants.
void TRichEditWinEh::BoldButtonClick(TObject*) { applyStyle(fsBold, BoldButton->Down()); }
void TRichEditWinEh::ItalicButtonClick(TObject*) { applyStyle(fsItalic, ItalicButton->Down()); }
void TRichEditWinEh::UnderlineButtonClick(TObject*) { applyStyle(fsUnderline, UnderlineButton->Down()); }

void TRichEditWinEh::AlignButtonClick(TObject* Sender) {
  if (FUpdating) return;
  // The tag holds the alignment's ordinal, as set in buildToolBar; a sender without such a tag
  // must not be wired to this handler.
  Editor->Paragraph()->SetAlignment(TAlignment(static_cast<TComponent*>(Sender)->Tag()));
}

void TRichEditWinEh::BulletsButtonClick(TObject*) {
  if (FUpdating) return;
  Editor->Paragraph()->SetNumbering(BulletsButton->Down() ? nsBullet : nsNone);
}

void TRichEditWinEh::FontNameChange(TObject*) {
  if (FUpdating) return;
  Editor->SelAttributes()->SetName(FontName->Text());
}

void TRichEditWinEh::FontSizeChange(TObject* Sender) {
  if (FUpdating) return;
  setFontSize(Sender == FontSizeOld ? FontSizeOld->Text() : FontSize->Text());
}

// The conversion comes before the assignment, so text that StrToInt rejects raises and leaves the
// selection's size as it was.
void TRichEditWinEh::setFontSize(const String& Text) { Editor->SelAttributes()->SetSize(StrToInt(Text)); }

void TRichEditWinEh::SelectFont(TObject*) {
  // The font dialog takes the activation away from this window, and a drop-down that loses it
  // would close. The flag holds the window open, and the scope exit lowers it on every way out.
  SetKeepFormVisible(true);
  const TScopeExit Done([this] { SetKeepFormVisible(false); });
  FontDialog1->Font()->Assign(Editor->SelAttributes());
  if (FontDialog1->Execute()) Editor->SelAttributes()->Assign(FontDialog1->Font());
  // Changing the attributes from code must still reach the tool bar, so the font name, size and
  // style buttons are read afresh.
  SelectionChange(this);
  if (Editor->CanFocus()) Editor->SetFocus();
}

// ---------------------------------------------------------------------------
// the ruler's markers

void TRichEditWinEh::RulerItemMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int) {
  auto* Marker = static_cast<TControl*>(Sender);
  // Half the marker's width, 5 of 10 pixels, so the marker is centred under the mouse. A marker at
  // 50 pressed at X = 8 moves to 50 + 8 - 5 = 53. The release handlers add the same offset to find
  // the marker's centre.
  FDragOfs = Marker->Width() / 2;
  Marker->SetLeft(Marker->Left() + X - FDragOfs);
  FDragging = true;
}

void TRichEditWinEh::RulerItemMouseMove(TObject* Sender, TShiftState, int X, int) {
  if (!FDragging) return;
  auto* Marker = static_cast<TControl*>(Sender);
  // X is relative to the marker, which moves along, so each step adds only the distance of the
  // mouse from the marker's centre.
  Marker->SetLeft(Marker->Left() + X - FDragOfs);
}

void TRichEditWinEh::FirstIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  // Undoes the placing in SelectionChange: a marker left at 26 gives (26 + 5 - 6) * 3 / 4 = 18.75,
  // cut to 18 points. The 3 pixels left of the offsets absorb the rounding, so a marker released
  // where it stood gives its indent back.
  const Integer First = Trunc((FirstInd->Left() + FDragOfs - RulerGutter) / PixelsPerPoint);
  // The other lines keep their place: only the first line's offset changes.
  TParaAttributes* Para = Editor->Paragraph();
  const Integer Left = Para->LeftIndent();
  Para->SetFirstIndent(First - Left);
  // Finishes the job for both markers: it reads the first indent just set, recomputes the left one
  // from its own marker and refreshes the ruler.
  LeftIndMouseUp(Sender, Button, Shift, X, Y);
}

void TRichEditWinEh::LeftIndMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  FDragging = false;
  TParaAttributes* Para = Editor->Paragraph();
  // Taken before either indent is changed, because it is the place the first line has to keep.
  // With First = 18 and the left marker released at 45 points, Offset is 27: the left indent
  // becomes 45 and the first indent -27, which still puts the first line at 18.
  const Integer First = Para->LeftIndent() + Para->FirstIndent();
  const Integer Offset = Trunc((LeftInd->Left() + FDragOfs - RulerGutter) / PixelsPerPoint) - First;
  Para->SetLeftIndent(First + Offset);
  Para->SetFirstIndent(-Offset);
  SelectionChange(this);
}

void TRichEditWinEh::RightIndMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  FDragging = false;
  Editor->Paragraph()->SetRightIndent(
      Trunc((Ruler->ClientWidth() + FDragOfs - RightInd->Left() - MarkerInset) / PixelsPerPoint) -
      RightReleaseOffset);
  SelectionChange(this);
}

// ---------------------------------------------------------------------------
// files

void TRichEditWinEh::openFile(const String& FileName) {
  TMemoryStream Stream;
  // The whole file is read before the editor is touched, so a file that cannot be read leaves the
  // present text in place.
  Stream.LoadFromFile(FileName);
  const QByteArray Bytes(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
  if (IsRtfText(Bytes)) {
    String Fault;
    const TRichDocument Document = ReadRtf(Bytes, Fault);
    // The document is parsed apart from the editor and handed over only when no fault was
    // reported; damaged rich text raises with the old text still shown.
    if (!Fault.isEmpty())
      throw EReadError(QStringLiteral("Cannot open \"%s\": the rich text is damaged: %s"), {FileName, Fault});
    Editor->SetDocument(Document);
  } else {
    if (looksBinary(Bytes))
      throw EReadError(QStringLiteral("Cannot open \"%s\": it is neither rich text nor plain text"), {FileName});
    // The bytes were examined in the stream's memory, which does not move its position, so the
    // editor loads the text from the start.
    Editor->Lines()->LoadFromStream(&Stream);
  }
  if (Editor->CanFocus()) Editor->SetFocus();
  // Loading is not an edit of the user's, so the flag it may have raised is lowered before the
  // status bar is refreshed.
  Editor->SetModified(false);
  updateModifiedMark();
}

void TRichEditWinEh::FileOpen(TObject*) {
  if (!OpenDialog->Execute()) return;
  openFile(OpenDialog->FileName);
  // Reached only after a successful load; when openFile raises, the editor keeps the read-only
  // state it had.
  Editor->SetReadOnly(OpenDialog->Options.Contains(ofReadOnly));
}

void TRichEditWinEh::WMDropFiles(TMessage& Message) {
  const auto Drop = reinterpret_cast<HDROP>(Message.WParam);
  // The drop handle is released on every way out, including the raises here and in openFile.
  const TScopeExit Finish([Drop] { DragFinish(Drop); });
  // A null buffer asks for the length alone, without the terminating null. Index 0 is the first
  // dropped file, and the others are ignored.
  const UINT Length = DragQueryFile(Drop, 0, nullptr, 0);
  // A path of 259 characters and its null just fill the buffer of 260; one of 260 would be cut
  // short, so it is refused by name of its length.
  if (Length >= MaxDroppedPath)
    throw EReadError(QStringLiteral("Cannot open the dropped file: its path of %d characters is longer than %d"),
                     {Integer(Length), Integer(MaxDroppedPath - 1)});
  std::vector<Char> Path(MaxDroppedPath);
  const UINT Copied = DragQueryFile(Drop, 0, Path.data(), MaxDroppedPath);
  openFile(String(Path.data(), qsizetype(Copied)));
  Message.Result = 0;
}

void TRichEditWinEh::FileSave(TObject* Sender) { FileSaveAs(Sender); }

void TRichEditWinEh::FileSaveAs(TObject*) {
  if (!SaveDialog->Execute()) return;
  String FileName = SaveDialog->FileName;
  // Compared in upper case, so "Report.Rtf" stays as it is while "report" becomes "report.rtf".
  if (!UpperCase(FileName).endsWith(QLatin1StringView(RtfExtension))) FileName += QStringLiteral(".rtf");
  // Asked after the extension is settled, so the question is about the file that will really be
  // written. Anything but Yes gives up the save.
  if (FileExists(FileName) &&
      MessageDlg(Format(GetGridLibLanguageConsts()->RichEditWin_OverwriteQuery, {FileName}), mtConfirmation,
                 mbYesNoCancel, 0) != mrYes)
    return;
  Editor->Lines()->SaveToFile(FileName);
  // A save that raises never gets here, so the text stays marked as modified.
  Editor->SetModified(false);
  updateModifiedMark();
}

void TRichEditWinEh::FilePrint(TObject*) {
  if (PrintDialog->Execute()) Editor->Print(FFileName);
}

void TRichEditWinEh::FileExit(TObject*) { Close(); }

// ---------------------------------------------------------------------------
// editing

void TRichEditWinEh::EditUndo(TObject*) {
  // Undo is sent to the editor's window as a message; if that window does not exist yet, there is
  // nothing to take back.
  if (Editor->HandleAllocated()) SendMessage(Editor->Handle(), EM_UNDO, 0, 0);
}

void TRichEditWinEh::EditCut(TObject*) { Editor->CutToClipboard(); }
void TRichEditWinEh::EditCopy(TObject*) { Editor->CopyToClipboard(); }
void TRichEditWinEh::EditPaste(TObject*) { Editor->PasteFromClipboard(); }

void TRichEditWinEh::EditorKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) Close();
}

// ---------------------------------------------------------------------------
// closing

void TRichEditWinEh::OKButtonClick(TObject*) {
  SetModalResult(mrOk);
  // In a modal showing the result alone ends the dialog; a drop-down has no modal loop watching it
  // and must be closed here. CancelButtonClick follows the same rule.
  if (DropDownMode()) Close();
}

void TRichEditWinEh::CancelButtonClick(TObject*) {
  SetModalResult(mrCancel);
  if (DropDownMode()) Close();
}
