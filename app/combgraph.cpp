/*
 * Builds a chart window and its setup dialog wholly in code, taking most of their controls from
 * tables that pair each one with its handler and starting state. Tool-bar clicks act on the chart
 * at once: they shift the axes, zoom, toggle the value marks, print, save or copy. The graph
 * window makes a new dialog each time it is shown and frees it when it closes, so the dialog lives
 * only in between. Most of the dialog's controls write straight to the chart through
 * chartToChange, which yields nothing while the dialog is loading the chart's settings. The value
 * marks and the canvas size wait for the dialog's button, and the marks' state is shared by both
 * windows through cMarks.
 */
#include "app/combgraph.h"

#include "app/fcommon.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/teezoom.h"
#include "platform/os/drivemap.h"
#include "platform/os/filesys.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/jpeg.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/windowing/application.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

// Each form clears its own pointer here before it is destroyed. The dialog falls back on
// fmCombGraph when its owner is no graph window.
TfmCombGraph* fmCombGraph = nullptr;
TfmCombGrafCfg* fmCombGrafCfg = nullptr;

namespace {

// The colours of the stored chart.
constexpr TColor LightGray = TColor(15395562);  // 234, 234, 234
// The three channels of these greys are equal, so the byte order of TColor does not matter: 64 *
// 0x010101 = 4210752.
constexpr TColor AxisGray = TColor(4210752);    // 64, 64, 64
constexpr TColor GridGray = TColor(11119017);   // 169, 169, 169

// Leaves 8 pixels beyond the 16-pixel glyph in each direction for the button's frame.
constexpr Integer ToolButtonSize = 24;
// The print keeps this many printer pixels from each edge of the page.
constexpr Integer PrintInset = 10;

// ---------------------------------------------------------------------------
// tool-bar glyphs: 16 x 16 shapes on a masked background

constexpr Integer GlyphSize = 16;
// The mask colour: AddMasked makes every pixel of it transparent, so a glyph may paint with it
// only to cut a hole, as drawSetup does.
constexpr TColor GlyphBackground = clFuchsia;
constexpr TColor GlyphInk = clNavy;

// Sets the pen too, because Polygon outlines its shape with it; an old pen colour would leave a
// foreign edge. The pen's width is left as it is.
void fillGlyph(TCanvas* C, TColor Color) {
  C->Pen()->SetColor(Color);
  C->Brush()->SetColor(Color);
}

// An arrow through the middle pointing along (Dx, Dy), one of the four axes.
void drawArrow(TCanvas* C, Integer Dx, Integer Dy) {
  fillGlyph(C, GlyphInk);
  // Turns the arrow's own coordinates into pixels around the centre (8, 8), with y growing
  // downwards. For "down", (0, 1), the tip At(6, 0) becomes (8, 14); for "left", (-1, 0), it
  // becomes (2, 8).
  auto At = [Dx, Dy](Integer Along, Integer Across) {
    // Along runs in the arrow's direction, Across at right angles to it.
    return Point(8 + Along * Dx - Across * Dy, 8 + Along * Dy + Across * Dx);
  };
  // A shaft 4 wide from -6 to 0, then a head from 0 to 6 that starts 12 wide. The shape is
  // symmetric across its direction, so one list of points serves all four arrows.
  const TPoint Shape[] = {At(-6, -2), At(0, -2), At(0, -6), At(6, 0), At(0, 6), At(0, 2), At(-6, 2)};
  C->Polygon(Shape);
}

// A magnifying glass; Sign '+', '-' or '=' inside the lens.
void drawLens(TCanvas* C, char Sign) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clWhite);
  C->Ellipse(1, 1, 12, 12);
  C->Pen()->SetWidth(3);
  C->MoveTo(11, 11);
  C->LineTo(14, 14);
  // The same canvas paints every glyph in turn and fillGlyph leaves the width alone, so a width of
  // 3 left here would thicken the outlines of the glyphs after this one.
  C->Pen()->SetWidth(1);
  fillGlyph(C, GlyphInk);
  if (Sign == '=') {
    C->FillRect(TRect(4, 4, 9, 6));
    C->FillRect(TRect(4, 7, 9, 9));
    return;
  }
  // '-' and '+' share this bar. FillRect leaves out the right and bottom edges, so it is 7 pixels
  // wide and 1 high, and the upright bar of '+' crosses it at its middle pixel, (6, 6).
  C->FillRect(TRect(3, 6, 10, 7));
  if (Sign == '+') C->FillRect(TRect(6, 3, 7, 10));
}

// Three bars, with value marks above them when Marks is set.
void drawBars(TCanvas* C, bool Marks) {
  fillGlyph(C, clTeal);
  C->FillRect(TRect(2, 9, 5, 15));
  C->FillRect(TRect(7, 6, 10, 15));
  C->FillRect(TRect(12, 11, 15, 15));
  C->Pen()->SetColor(clBlack);
  C->MoveTo(1, 15);
  // LineTo leaves out its end point, so 16 is needed to reach the last column, 15. The bars end at
  // row 14, directly above this line.
  C->LineTo(16, 15);
  if (!Marks) return;
  fillGlyph(C, clMaroon);
  // Each mark is two rows high and keeps one blank row above its bar: the first covers rows 6 and
  // 7, and its bar starts at row 9.
  C->FillRect(TRect(2, 6, 5, 8));
  C->FillRect(TRect(7, 3, 10, 5));
  C->FillRect(TRect(12, 8, 15, 10));
}

void drawSetup(TCanvas* C) {
  drawBars(C, /*Marks=*/false);
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clSilver);
  C->Ellipse(8, 0, 16, 8);
  // Painting the inner disc in the mask colour turns the silver disc into a ring with a
  // transparent hole, through which the button shows.
  C->Brush()->SetColor(GlyphBackground);
  C->Ellipse(10, 2, 14, 6);
}

// The order makes the overlaps: the body covers the foot of the upper sheet, and the lower sheet
// is laid over the body.
void drawPrinter(TCanvas* C) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(4, 1, 12, 7);
  C->Brush()->SetColor(clSilver);
  C->Rectangle(1, 6, 15, 12);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(4, 10, 12, 15);
}

void drawDisk(TCanvas* C) {
  fillGlyph(C, GlyphInk);
  C->FillRect(TRect(1, 1, 15, 15));
  fillGlyph(C, clWhite);
  C->FillRect(TRect(4, 2, 12, 7));
  fillGlyph(C, clSilver);
  C->FillRect(TRect(4, 10, 12, 15));
}

void drawClipboard(TCanvas* C) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clOlive);
  C->Rectangle(2, 2, 14, 16);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(4, 5, 12, 14);
  // The clip comes last so that it lies over the top edges of the board and the paper.
  fillGlyph(C, clGray);
  C->FillRect(TRect(5, 0, 11, 4));
}

void drawExit(TCanvas* C) {
  C->Pen()->SetColor(clMaroon);
  C->Pen()->SetWidth(3);
  C->MoveTo(3, 3);
  C->LineTo(13, 13);
  C->MoveTo(13, 3);
  C->LineTo(3, 13);
  // Restores the width for whatever is painted next on the shared canvas.
  C->Pen()->SetWidth(1);
}

using TGlyphPainter = void (*)(TCanvas*);

// The tool bar's buttons in order, with their hints and glyphs.
struct TToolDesign {
  // Member pointers let createToolBar fill the form's named fields and bind their handlers in one
  // loop. The glyph is a plain function pointer, so a lambda in the table must capture nothing.
  TToolButton* TfmCombGraph::*Button;
  const char* Hint;
  void (TfmCombGraph::*Click)(TObject*);
  TGlyphPainter Glyph;
};

// clang-format off
const TToolDesign ToolDesigns[] = {
    {&TfmCombGraph::tbtnLeft, "Shift left", &TfmCombGraph::tbtnLeftClick, [](TCanvas* C) { drawArrow(C, -1, 0); }},
    {&TfmCombGraph::tbtnRight, "Shift right", &TfmCombGraph::tbtnRightClick, [](TCanvas* C) { drawArrow(C, 1, 0); }},
    {&TfmCombGraph::tbtnDown, "Shift down", &TfmCombGraph::tbtnDownClick, [](TCanvas* C) { drawArrow(C, 0, 1); }},
    {&TfmCombGraph::tbtnUp, "Shift up", &TfmCombGraph::tbtnUpClick, [](TCanvas* C) { drawArrow(C, 0, -1); }},
    {&TfmCombGraph::tbtnZoomIn, "Zoom in", &TfmCombGraph::tbtnZoomInClick, [](TCanvas* C) { drawLens(C, '+'); }},
    {&TfmCombGraph::tbtnZoomOut, "Zoom Out", &TfmCombGraph::tbtnZoomOutClick, [](TCanvas* C) { drawLens(C, '-'); }},
    {&TfmCombGraph::tbtnUnZoom, "Unscaling", &TfmCombGraph::tbtnUnZoomClick, [](TCanvas* C) { drawLens(C, '='); }},
    {&TfmCombGraph::tbtnNumbers, "Values", &TfmCombGraph::tbtnNumbersClick, [](TCanvas* C) { drawBars(C, /*Marks=*/true); }},
    {&TfmCombGraph::tbtbGraphSetup, "Graph setup", &TfmCombGraph::tbtbGraphSetupClick, drawSetup},
    {&TfmCombGraph::tbtnPrint, "Print", &TfmCombGraph::tbtnPrintClick, drawPrinter},
    {&TfmCombGraph::tbtnSaveToFile, "Save to file", &TfmCombGraph::tbtnSaveToFileClick, drawDisk},
    {&TfmCombGraph::tbtnPicToBuffer, "Image to buffer", &TfmCombGraph::tbtnPicToBufferClick, drawClipboard},
    {&TfmCombGraph::tbtnClose, "Exit", &TfmCombGraph::tbtnCloseClick, drawExit},
};
// clang-format on

void verdana(TTeeFont* Font) { Font->SetName(QStringLiteral("Verdana")); }

// The picture's bytes: a bitmap file for a ".bmp" name, else JPEG.
void picture(TBitmap* Shot, const String& FileName, TMemoryStream& Data) {
  // The comparison ignores case, so "Chart.BMP" is a bitmap too. Any other extension, or none,
  // gives JPEG data under the name as it was chosen.
  if (SameText(ExtractFileExt(FileName), QStringLiteral(".bmp"))) {
    Shot->SaveToStream(&Data);
    return;
  }
  TJPEGImage Jpeg;
  Jpeg.Assign(Shot);
  Jpeg.SaveToStream(&Data);
}

}  // namespace

// ---------------------------------------------------------------------------
// TfmCombGraph

TfmCombGraph::TfmCombGraph(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("Graphics"));
  SetPosition(poScreenCenter);
  SetClientWidth(900);
  SetClientHeight(600);
  // Both handlers matter to the setup dialog: FormShow makes it and FormClose frees it.
  OnShow = TNotifyEvent(this, &TfmCombGraph::FormShow);
  OnClose = TCloseEvent(this, &TfmCombGraph::FormClose);

  createToolBar();
  lblStat = new TLabel(this);
  lblStat->SetName(QStringLiteral("lblStat"));
  lblStat->SetParent(this);
  lblStat->SetAlign(alBottom);
  lblStat->SetParentFont(false);
  lblStat->Font()->SetName(QStringLiteral("Arial"));
  // A negative height sets the size of the characters themselves, without the leading a positive
  // one would include.
  lblStat->Font()->SetHeight(-12);
  lblStat->SetCaption(QStringLiteral("Mean:"));

  Chart1 = new TChart(this);
  Chart1->SetName(QStringLiteral("Chart1"));
  Chart1->SetParent(this);
  Chart1->SetAlign(alClient);
  // Needs Chart1 to exist, as it writes all its settings through that field.
  setStoredChart();

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
  // The format follows the chosen name, so the filter offers both.
  SaveDialog1->DefaultExt = QStringLiteral("jpg");
  SaveDialog1->Filter = QStringLiteral("JPEG pictures (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
}

void TfmCombGraph::BeforeDestruction() {
  // The test keeps the pointer when it already names another window. Clearing it before the
  // destructor runs means that nothing can reach a half-destroyed form through it.
  if (fmCombGraph == this) fmCombGraph = nullptr;
  TForm::BeforeDestruction();
}

void TfmCombGraph::createToolBar() {
  ImageList1 = new TImageList(this);
  ImageList1->SetName(QStringLiteral("ImageList1"));
  // One bitmap serves all the glyphs. Each pass of the loop repaints it wholly before adding it to
  // the image list, but the state of its canvas's pen carries over from one glyph to the next.
  TBitmap Glyph;
  Glyph.SetSize(GlyphSize, GlyphSize);
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName(QStringLiteral("ToolBar1"));
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetButtonWidth(ToolButtonSize);
  ToolBar1->SetButtonHeight(ToolButtonSize);
  ToolBar1->SetImages(ImageList1);
  ToolBar1->SetShowHint(true);
  for (const TToolDesign& Design : ToolDesigns) {
    TCanvas* C = Glyph.Canvas();
    C->Brush()->SetColor(GlyphBackground);
    // Must come before the glyph: it wipes the previous picture and lays down the colour that
    // AddMasked treats as transparent.
    C->FillRect(TRect(0, 0, GlyphSize, GlyphSize));
    Design.Glyph(C);
    auto* Button = new TToolButton(this);
    Button->SetHint(String::fromUtf8(Design.Hint));
    // The index returned ties the button to its picture, so the table's order may change without
    // any numbers to adjust.
    Button->SetImageIndex(ImageList1->AddMasked(&Glyph, GlyphBackground));
    Button->OnClick = TNotifyEvent(this, Design.Click);
    Button->SetParent(ToolBar1);
    this->*Design.Button = Button;
  }
}

void TfmCombGraph::setStoredChart() {
  TChart* C = Chart1;
  C->IDefaultCanvas = QStringLiteral("TGDIPlusCanvas");
  C->SetInternalCanvas(new TGDIPlusCanvas());
  C->SetColorPaletteIndex(13);
  C->SetView3D(false);
  C->SetView3DWalls(false);
  // Stored although the 3D view is off: the depth takes effect when the setup dialog turns the
  // view on, and the dialog shows it as its starting value.
  C->SetChart3DPercent(10);
  C->View3DOptions()->SetPerspective(10);
  C->SetMarginTop(3);
  C->SetMarginBottom(6);
  C->PrintMargins = TRect(15, 22, 15, 22);
  C->SetColor(clWhite);
  C->Gradient()->SetVisible(true);
  C->Gradient()->SetStartColor(LightGray);
  C->Gradient()->SetMidColor(LightGray);
  C->Gradient()->SetEndColor(clWhite);
  C->SetBevelOuter(bvNone);
  C->Shadow()->SetVisible(false);
  C->LeftWall()->SetColor(clWhite);
  C->RightWall()->SetColor(clWhite);
  TChartBackWall* Back = C->BackWall();
  Back->SetColor(clWhite);
  Back->SetTransparent(false);
  Back->Gradient()->SetVisible(true);
  Back->Gradient()->SetStartColor(LightGray);
  Back->Gradient()->SetEndColor(clWhite);
  TChartLegend* L = C->Legend();
  L->SetBevelWidth(1);
  L->DividingLines()->SetVisible(false);
  L->Pen()->SetVisible(false);
  L->Shadow()->SetVisible(false);
  verdana(L->Font());
  C->Title()->Clear();
  verdana(C->Title()->Font());
  // Gives every axis the common look first; the loop after it then refines the bottom and left
  // axes. The top axis alone gets a black grid.
  for (Integer I = 0; I < C->Axes()->Count(); ++I) {
    TChartAxis* A = C->Axes()->Items(I);
    A->Axis()->SetColor(AxisGray);
    A->Grid()->SetColor(A == C->TopAxis() ? clBlack : GridGray);
    A->TicksInner()->SetColor(GridGray);
    verdana(A->LabelsFont());
    verdana(A->Title()->Font());
  }
  for (TChartAxis* A : {C->BottomAxis(), C->LeftAxis()}) {
    A->Axis()->SetWidth(0);
    A->Ticks()->SetWidth(0);
    A->Grid()->SetStyle(psDash);
    A->Grid()->SetWidth(0);
  }
  C->BottomAxis()->SetTitleSize(1);
  // neither automatic nor with an automatic minimum: the minimum stays at 0
  C->LeftAxis()->SetAutomatic(false);
  // SetAutomatic sets both ends at once, so the maximum has to be made automatic again after it;
  // in the other order it would end up fixed too.
  C->LeftAxis()->SetAutomaticMaximum(true);
  C->LeftAxis()->SetMinimum(0);
  C->Zoom()->Pen()->SetWidth(1);
  // The wheel zooms in and out about the middle, as "Zoom in" and "Zoom Out"
  // do; sliding the counts' axis off its fixed zero shows nothing new.
  C->Panning()->SetMouseWheel(pmwNone);
  C->Zoom()->SetMouseWheel(pmwNormal);
}

void TfmCombGraph::ScrollAxis(TChartAxis* Axis, Integer Percent) {
  // The shift is a share of the visible range, so it feels the same at any zoom. With 0 to 50 and
  // Percent 10, Delta is 50 / (100 / 10) = 5 and the axis becomes 5 to 55; with -10 it becomes -5
  // to 45.
  const double Delta = (Axis->Maximum() - Axis->Minimum()) / (100.0 / Percent);
  // Both ends move by the same Delta in one call, which keeps the length of the range.
  Axis->SetMinMax(Axis->Minimum() + Delta, Axis->Maximum() + Delta);
}

// The two vertical axes move together, each by a share of its own range, so series bound to either
// one stay in step on the screen. HorizScroll does the same for the top and bottom axes.
void TfmCombGraph::VertScroll(Integer Percent) {
  ScrollAxis(Chart1->LeftAxis(), Percent);
  ScrollAxis(Chart1->RightAxis(), Percent);
}

void TfmCombGraph::HorizScroll(Integer Percent) {
  ScrollAxis(Chart1->TopAxis(), Percent);
  ScrollAxis(Chart1->BottomAxis(), Percent);
}

// Reaches only the series the chart holds at this moment. FormShow calls it again, so series added
// before the window is shown follow cMarks as well.
void TfmCombGraph::ShowMarks(bool Visible) {
  for (Integer I = 0; I < Chart1->SeriesCount(); ++I) Chart1->Series(I)->Marks()->SetVisible(Visible);
}

void TfmCombGraph::FormShow(TObject*) {
  // A second show without a close in between would otherwise leave the old dialog behind. Freeing
  // it also clears fmCombGrafCfg, so the new pointer must be stored afterwards.
  if (FSetupDialog) FSetupDialog->Free();
  // The window passes itself as owner, which is how the dialog finds the chart it has to change.
  FSetupDialog = new TfmCombGrafCfg(this);
  fmCombGrafCfg = FSetupDialog;
  ShowMarks(cMarks);
}

void TfmCombGraph::FormClose(TObject*, TCloseAction&) {
  // The field is emptied before the dialog is freed, so no code that runs during its destruction
  // can reach it through the field.
  TfmCombGrafCfg* Dialog = std::exchange(FSetupDialog, nullptr);
  if (Dialog) Dialog->Free();
}

// Raising both limits of an axis slides the picture towards its lower end, so "left" and "down"
// pass a positive percentage and "right" and "up" a negative one.
void TfmCombGraph::tbtnLeftClick(TObject*) { HorizScroll(10); }
void TfmCombGraph::tbtnRightClick(TObject*) { HorizScroll(-10); }
void TfmCombGraph::tbtnDownClick(TObject*) { VertScroll(10); }
void TfmCombGraph::tbtnUpClick(TObject*) { VertScroll(-10); }
// A percentage above 100 enlarges and one below 100 shrinks, by 5 a click; UndoZoom drops the zoom
// in a single step.
void TfmCombGraph::tbtnZoomInClick(TObject*) { Chart1->ZoomPercent(105); }
void TfmCombGraph::tbtnZoomOutClick(TObject*) { Chart1->ZoomPercent(95); }
void TfmCombGraph::tbtnUnZoomClick(TObject*) { Chart1->UndoZoom(); }

void TfmCombGraph::tbtnNumbersClick(TObject*) {
  // The new state outlives this click: the dialog reads it when it opens and FormShow applies it
  // again.
  cMarks = !cMarks;
  ShowMarks(cMarks);
}

void TfmCombGraph::tbtbGraphSetupClick(TObject*) {
  // The dialog exists only between FormShow and FormClose. It reads the chart's settings again on
  // each showing, so changes made from the tool bar in the meantime appear in it.
  if (FSetupDialog) FSetupDialog->ShowModal();
}

void TfmCombGraph::tbtnPrintClick(TObject*) {
  Screen->SetCursor(crSQLWait);
  // Restores the cursor on every way out, also when starting or aborting the job raises an error.
  const TScopeExit RestoreCursor([] { Screen->SetCursor(crDefault); });
  TPrinter* P = Printer();
  // The orientation has to be set before BeginDoc, as it cannot change within a running job, and
  // the page's width and height used below depend on it.
  P->SetOrientation(poLandscape);
  // Stands outside the try block: if the job cannot start, there is nothing to abort.
  P->BeginDoc();
  try {
    // On a page of 3000 by 2000 pixels the chart fills the rectangle from (10, 10) to (2990,
    // 1990).
    Chart1->PrintPartial(TRect(PrintInset, PrintInset, P->PageWidth() - PrintInset, P->PageHeight() - PrintInset));
    P->EndDoc();
  } catch (...) {
    // Abort alone ends the job: an EndDoc after it would raise and hide
    // this error.
    if (P->Printing()) P->Abort();
    // Passes the error on to the caller once the job has ended; the cursor is restored on the way.
    throw;
  }
}

void TfmCombGraph::tbtnSaveToFileClick(TObject*) {
  // Taken before the dialog opens, so the picture shows the chart as it was at the click. If the
  // user cancels, it is simply dropped.
  const std::unique_ptr<TBitmap> Shot = GrabWindow(this, Chart1->BoundsRect());
  SaveDialog1->InitialDir = NativePath(ExtractFilePath(st));
  SaveDialog1->FileName = ExtractFileName(st);
  if (!SaveDialog1->Execute()) return;
  const String FileName = SaveDialog1->FileName;
  TMemoryStream Data;
  // The whole picture is encoded in memory first, so an error while encoding leaves an existing
  // file of that name untouched.
  picture(Shot.get(), FileName, Data);
  String Reason;
  // A failed write raises an error with the reason, so the message below appears only after
  // success.
  if (!WriteFileAtomically(FileName, QByteArray(static_cast<const char*>(Data.Memory()), qsizetype(Data.Size())),
                           Reason))
    throw EFCreateError(QStringLiteral("Cannot save \"%1\": %2").arg(FileName, Reason));
  ShowMessageBox(TMessageKind::Information, String(PictureSavedText).arg(FileName));
}

void TfmCombGraph::tbtnPicToBufferClick(TObject*) { Chart1->CopyToClipboardBitmap(); }

void TfmCombGraph::tbtnCloseClick(TObject*) { Close(); }

// ---------------------------------------------------------------------------
// TfmCombGrafCfg

namespace {

// The dialog's two columns: a caption, then its control.
constexpr Integer RowHeight = 26;
// A spin edit's row takes 112 for the caption, 4 for the gap and 64 for the edit, 180 in all,
// which leaves 36 pixels before the next column.
constexpr Integer ColumnWidth = 216;
constexpr Integer CaptionWidth = 112;
constexpr Integer EditWidth = 64;
constexpr Integer Margin = 12;

// Click may be nullptr, as for "Values:", whose state is read only when the dialog's button is
// pressed.
struct TCheckDesign {
  TCheckBox* TfmCombGrafCfg::*Box;
  const char* Caption;
  bool Checked;
  bool Enabled;
  void (TfmCombGrafCfg::*Click)(TObject*);
  Integer Column, Row;
};

// Unlike a check box's Click, Change must be set in every row, because createControls binds it
// without a test.
struct TSpinDesign {
  TSpinEdit* TfmCombGrafCfg::*Edit;
  TLabel* TfmCombGrafCfg::*Caption;  // nullptr: a caption the code never names
  const char* Text;
  Integer MinValue, MaxValue, Value;
  bool Enabled;
  void (TfmCombGrafCfg::*Change)(TObject*);
  Integer Column, Row;
};

// clang-format off
const TCheckDesign CheckDesigns[] = {
    {&TfmCombGrafCfg::cbxGridX, "Grid X:", false, true, &TfmCombGrafCfg::cbxGridXClick, 0, 0},
    {&TfmCombGrafCfg::cbxGridY, "Grid Y:", false, true, &TfmCombGrafCfg::cbxGridYClick, 0, 1},
    {&TfmCombGrafCfg::cbxMarks, "Values:", false, true, nullptr, 0, 2},
    {&TfmCombGrafCfg::cbxAxYzero, "Y-axis from 0:", true, true, &TfmCombGrafCfg::cbxAxYzeroClick, 0, 7},
    {&TfmCombGrafCfg::cbx3D, "3D View:", false, true, &TfmCombGrafCfg::cbx3DClick, 1, 0},
    {&TfmCombGrafCfg::cbxOrtogonal, "Perpendicular:", true, false, &TfmCombGrafCfg::cbxOrtogonalClick, 1, 1},
};

// FormShow replaces the values of the margins, the angles and the depth with the chart's own. The
// font and canvas sizes keep the ones given here; 900 and 600 equal the client size the graph
// window starts with.
const TSpinDesign SpinDesigns[] = {
    {&TfmCombGrafCfg::seTop, nullptr, "Top edge:", 1, 50, 6, true, &TfmCombGrafCfg::seTopChange, 0, 3},
    {&TfmCombGrafCfg::seBottom, nullptr, "Bottom edge:", 1, 50, 3, true, &TfmCombGrafCfg::seBottomChange, 0, 4},
    {&TfmCombGrafCfg::seRight, nullptr, "Right edge:", 1, 50, 3, true, &TfmCombGrafCfg::seRightChange, 0, 5},
    {&TfmCombGrafCfg::seLeft, nullptr, "Left edge:", 1, 50, 3, true, &TfmCombGrafCfg::seLeftChange, 0, 6},
    {&TfmCombGrafCfg::sedAngle, &TfmCombGrafCfg::lblAngle, "Climb:", 1, 600, 345, false, &TfmCombGrafCfg::sedAngleChange, 1, 2},
    {&TfmCombGrafCfg::sedRotation, &TfmCombGrafCfg::lblRotation, "Turn:", 1, 600, 345, false, &TfmCombGrafCfg::sedRotationChange, 1, 3},
    {&TfmCombGrafCfg::sedChart3DPercent, &TfmCombGrafCfg::lblChart3DPercent, "Depth:", 1, 50, 15, true, &TfmCombGrafCfg::sedChart3DPercentChange, 1, 4},
    {&TfmCombGrafCfg::sedFontSizeX, nullptr, "X axis font:", 1, 18, 12, true, &TfmCombGrafCfg::sedFontSizeXChange, 1, 5},
    {&TfmCombGrafCfg::sedFontSizeY, nullptr, "Y axis font:", 1, 18, 12, true, &TfmCombGrafCfg::sedFontSizeYChange, 1, 6},
    // the canvas size waits for "Further"; its edits share the X font's handler
    {&TfmCombGrafCfg::seCanvasWidth, nullptr, "Canvas length:", 1, 3000, 900, true, &TfmCombGrafCfg::sedFontSizeXChange, 1, 7},
    {&TfmCombGrafCfg::seCanvasHeight, nullptr, "Canvas height:", 1, 2000, 600, true, &TfmCombGrafCfg::sedFontSizeXChange, 1, 8},
};
// clang-format on

constexpr Integer RowCount = 9;

// Column 1, row 2 gives (12 + 216, 12 + 2 * 26) = (228, 64).
TPoint cellOrigin(Integer Column, Integer Row) { return Point(Margin + Column * ColumnWidth, Margin + Row * RowHeight); }

// The edit's value inside its limits: the user's typing is not clamped
// until the edit is left.
Integer clampedValue(TSpinEdit* Edit) { return std::clamp(Edit->Value(), Edit->MinValue(), Edit->MaxValue()); }

}  // namespace

// The cast gives nullptr for an owner of another type, or for none, and Graph() then turns to the
// global window.
TfmCombGrafCfg::TfmCombGrafCfg(TComponent* AOwner) : TForm(AOwner), FGraph(dynamic_cast<TfmCombGraph*>(AOwner)) {
  SetCaption(QStringLiteral("Setup"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(2 * ColumnWidth + Margin);
  // The nine rows and one more for the button give 24 + 260 + 8 = 292. The button's top is then at
  // 255, below the last edit, which ends at 242. Raise RowCount when a table gains a row.
  SetClientHeight(2 * Margin + (RowCount + 1) * RowHeight + 8);
  OnShow = TNotifyEvent(this, &TfmCombGrafCfg::FormShow);
  createControls();
}

void TfmCombGrafCfg::createControls() {
  for (const TCheckDesign& Design : CheckDesigns) {
    auto* Box = new TCheckBox(this);
    const TPoint At = cellOrigin(Design.Column, Design.Row);
    Box->SetParent(this);
    Box->SetBounds(At.X, At.Y + 2, CaptionWidth + 20, 17);
    Box->SetAlignment(taLeftJustify);
    Box->SetCaption(String::fromUtf8(Design.Caption));
    // The state is set before the handler is bound. A handler running here would write the table's
    // value to the chart, through a member that has not been set yet.
    Box->SetChecked(Design.Checked);
    Box->SetEnabled(Design.Enabled);
    if (Design.Click) Box->OnClick = TNotifyEvent(this, Design.Click);
    this->*Design.Box = Box;
  }
  for (const TSpinDesign& Design : SpinDesigns) {
    const TPoint At = cellOrigin(Design.Column, Design.Row);
    auto* Caption = new TLabel(this);
    Caption->SetParent(this);
    Caption->SetBounds(At.X, At.Y + 4, CaptionWidth, 16);
    Caption->SetCaption(String::fromUtf8(Design.Text));
    Caption->SetEnabled(Design.Enabled);
    // Only captions that are enabled and disabled later need a field; the form owns the others
    // without one.
    if (Design.Caption) this->*Design.Caption = Caption;
    auto* Edit = new TSpinEdit(this);
    Edit->SetParent(this);
    Edit->SetBounds(At.X + CaptionWidth + 4, At.Y, EditWidth, 22);
    Edit->SetMinValue(Design.MinValue);
    Edit->SetMaxValue(Design.MaxValue);
    // The limits come first so that the value is judged against the right ones, and OnChange comes
    // last for the same reason as the check boxes' handlers.
    Edit->SetValue(Design.Value);
    Edit->SetEnabled(Design.Enabled);
    Edit->OnChange = TNotifyEvent(this, Design.Change);
    this->*Design.Edit = Edit;
  }
  btnOK = new TButton(this);
  btnOK->SetParent(this);
  btnOK->SetBounds(ClientWidth() - Margin - 88, ClientHeight() - Margin - 25, 88, 25);
  btnOK->SetCaption(QStringLiteral("Further"));
  btnOK->SetDefault(true);
  // The modal result closes the dialog after the click, so btnOKClick needs no call to Close.
  btnOK->SetModalResult(mrOk);
  btnOK->OnClick = TNotifyEvent(this, &TfmCombGrafCfg::btnOKClick);
}

void TfmCombGrafCfg::BeforeDestruction() {
  if (fmCombGrafCfg == this) fmCombGrafCfg = nullptr;
  TForm::BeforeDestruction();
}

// May still be nullptr when there is neither an owning graph window nor a global one, so callers
// test the result.
TfmCombGraph* TfmCombGrafCfg::Graph() const { return FGraph ? FGraph : fmCombGraph; }

// The one gate to the chart for the handlers that apply at once. nullptr means either that
// FormShow is filling the controls or that there is no graph window, and the handler then leaves
// the chart alone.
TChart* TfmCombGrafCfg::chartToChange() const {
  if (FShowing) return nullptr;
  TfmCombGraph* G = Graph();
  return G ? G->Chart1 : nullptr;
}

// Each edit is switched along with its caption. The angles apply only to a 3D view that is not
// orthogonal.
void TfmCombGrafCfg::enableAngleParts(bool Enabled) {
  for (TControl* C : std::initializer_list<TControl*>{lblAngle, sedAngle, lblRotation, sedRotation})
    C->SetEnabled(Enabled);
}

void TfmCombGrafCfg::enableDepthParts(bool Enabled) {
  lblChart3DPercent->SetEnabled(Enabled);
  sedChart3DPercent->SetEnabled(Enabled);
}

void TfmCombGrafCfg::FormShow(TObject*) {
  TfmCombGraph* G = Graph();
  if (!G) return;
  TChart* C = G->Chart1;
  // The controls take the chart's settings; their handlers would write the
  // same values back, or a value clamped into the edit's limits.
  FShowing = true;
  // Resets the flag also when an error leaves this method; were it to stay set, the handlers would
  // ignore the user from then on.
  const TScopeExit Shown([this] { FShowing = false; });
  cbxMarks->SetChecked(G->cMarks);
  const bool Is3D = C->View3D();
  cbx3D->SetChecked(Is3D);
  cbxOrtogonal->SetEnabled(Is3D);
  enableDepthParts(Is3D);
  if (Is3D) {
    const bool Orthogonal = C->View3DOptions()->Orthogonal();
    cbxOrtogonal->SetChecked(Orthogonal);
    // Comes after both boxes are set, because cbx3DClick may have run in between and judged the
    // angles by the orthogonal box's old state.
    enableAngleParts(!Orthogonal);
  } else {
    enableAngleParts(false);
  }
  sedChart3DPercent->SetValue(C->Chart3DPercent());
  sedAngle->SetValue(C->View3DOptions()->Elevation());
  sedRotation->SetValue(C->View3DOptions()->Rotation());
  // For the chart as setStoredChart leaves it, the edits now show 6 for the bottom and 3 for the
  // top, in place of the table's 3 and 6.
  seBottom->SetValue(C->MarginBottom());
  seTop->SetValue(C->MarginTop());
  seLeft->SetValue(C->MarginLeft());
  seRight->SetValue(C->MarginRight());
  cbxGridY->SetChecked(C->LeftAxis()->Grid()->Visible());
  cbxGridX->SetChecked(C->BottomAxis()->Grid()->Visible());
}

void TfmCombGrafCfg::cbx3DClick(TObject*) {
  const bool On = cbx3D->Checked();
  // The controls are switched before the chart is asked for, so they follow the box even while
  // chartToChange yields nothing.
  enableDepthParts(On);
  cbxOrtogonal->SetEnabled(On);
  // Turning 3D on does not free the angles by itself: with the orthogonal box ticked they stay
  // disabled.
  enableAngleParts(On && !cbxOrtogonal->Checked());
  if (TChart* C = chartToChange()) C->SetView3D(On);
}

void TfmCombGrafCfg::cbxOrtogonalClick(TObject*) {
  const bool Orthogonal = cbxOrtogonal->Checked();
  enableAngleParts(!Orthogonal);
  if (TChart* C = chartToChange()) C->View3DOptions()->SetOrthogonal(Orthogonal);
}

void TfmCombGrafCfg::cbxAxYzeroClick(TObject*) {
  TChart* C = chartToChange();
  if (!C) return;
  TChartAxis* Left = C->LeftAxis();
  if (!cbxAxYzero->Checked()) {
    // Without the fixed zero the axis starts where the data suggest, which shows small differences
    // between large values better.
    Left->SetAutomaticMinimum(true);
    return;
  }
  // The automatic minimum has to go first, or it would take the place of the fixed 0. This brings
  // back the state that setStoredChart gives the axis.
  Left->SetAutomaticMinimum(false);
  Left->SetMinimum(0);
}

void TfmCombGrafCfg::seTopChange(TObject*) {
  // Typing 75 into an edit limited to 1 to 50 sets the margin to 50, while the edit may still show
  // 75. The other spin edits' handlers clamp in the same way.
  if (TChart* C = chartToChange()) C->SetMarginTop(clampedValue(seTop));
}

void TfmCombGrafCfg::seBottomChange(TObject*) {
  if (TChart* C = chartToChange()) C->SetMarginBottom(clampedValue(seBottom));
}

void TfmCombGrafCfg::seLeftChange(TObject*) {
  if (TChart* C = chartToChange()) C->SetMarginLeft(clampedValue(seLeft));
}

void TfmCombGrafCfg::seRightChange(TObject*) {
  if (TChart* C = chartToChange()) C->SetMarginRight(clampedValue(seRight));
}

void TfmCombGrafCfg::sedAngleChange(TObject*) {
  if (TChart* C = chartToChange()) C->View3DOptions()->SetElevation(clampedValue(sedAngle));
}

void TfmCombGrafCfg::sedRotationChange(TObject*) {
  if (TChart* C = chartToChange()) C->View3DOptions()->SetRotation(clampedValue(sedRotation));
}

void TfmCombGrafCfg::sedChart3DPercentChange(TObject*) {
  if (TChart* C = chartToChange()) C->SetChart3DPercent(clampedValue(sedChart3DPercent));
}

void TfmCombGrafCfg::sedFontSizeXChange(TObject*) {
  // Reads the X font's edit whichever control called it, so a change to a canvas size only sets
  // the same label size and never resizes the window.
  if (TChart* C = chartToChange()) C->BottomAxis()->LabelsFont()->SetSize(clampedValue(sedFontSizeX));
}

void TfmCombGrafCfg::sedFontSizeYChange(TObject*) {
  if (TChart* C = chartToChange()) C->LeftAxis()->LabelsFont()->SetSize(clampedValue(sedFontSizeY));
}

void TfmCombGrafCfg::cbxGridXClick(TObject*) {
  if (TChart* C = chartToChange()) C->BottomAxis()->Grid()->SetVisible(cbxGridX->Checked());
}

void TfmCombGrafCfg::cbxGridYClick(TObject*) {
  if (TChart* C = chartToChange()) C->LeftAxis()->Grid()->SetVisible(cbxGridY->Checked());
}

void TfmCombGrafCfg::btnOKClick(TObject*) {
  TfmCombGraph* G = Graph();
  if (!G) return;
  // Stored before it is applied, so the tool bar's next toggle starts from this choice. Closing
  // the dialog in another way drops it, as FormShow ticks the box from cMarks again.
  G->cMarks = cbxMarks->Checked();
  G->ShowMarks(G->cMarks);
  // Resizes the window's inner area, and the chart, aligned to fill it, follows. An entry of 5000
  // counts as the limit, 3000. The tool bar and the label take their share of the height, so the
  // chart itself is lower than the number given.
  G->SetClientWidth(clampedValue(seCanvasWidth));
  G->SetClientHeight(clampedValue(seCanvasHeight));
}
