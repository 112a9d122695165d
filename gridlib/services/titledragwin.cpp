#include "gridlib/services/titledragwin.h"

#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/multititle.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/msgqueue.h"

#include <cmath>
#include <utility>

namespace {

TDBGridTitleDragWin* TitleDragWin = nullptr;

// The marker window stands 3 pixels left of the drop place, so its stem
// (at x 3) marks it; the stem starts under the 4-row triangle and the
// window reaches 5 pixels past the stem length.
constexpr Integer MovePointStemX = 3;
constexpr Integer MovePointExtraLength = 5;
constexpr Integer BadgeFontSize = 6;

Integer towards(Integer P1, Integer P2, double F) { return P1 + Integer(std::trunc((P2 - P1) * F)); }

// The size goes its own way rather than with the far edges: rounded apart,
// those would size the picture up and down by a pixel, each time painting
// it again.
TRect towards(const TRect& From, const TRect& To, double F) {
  return Bounds(towards(From.Left, To.Left, F), towards(From.Top, To.Top, F), towards(From.Width(), To.Width(), F),
                towards(From.Height(), To.Height(), F));
}

// A slide steps once a frame of a 60 Hz display, as often as a screen shows
// a change; the program takes its messages between the steps.
constexpr gdi::UINT_PTR SlideTimerId = 1;
constexpr gdi::UINT SlideFrameInterval = 16;

// The seam the data grid calls.
class TTitleDragWinIntf : public TDBGridTitleDragWinIntfEh {
public:
  void StartShowAnimated(TColumnTitleEh* Title, const TRect& SourceBounds, const TRect& Bounds, Integer MovePointPos,
                         Integer MoveSize) override {
    GetTitleDragWin()->StartShowAnimated(Title, SourceBounds, TPoint{Bounds.Left, Bounds.Top}, Bounds.Width(),
                                         Bounds.Height(), MovePointPos, MoveSize);
  }
  void SetBounds(const TRect& Bounds, Integer MovePointPos, Integer MoveSize) override {
    GetTitleDragWin()->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height(), MovePointPos, MoveSize);
  }
  void HideAnimated(const TRect& TargetBounds) override { GetTitleDragWin()->HideAnimated(TargetBounds); }
  bool Visible() override { return TitleDragWin && TitleDragWin->Visible() && !TitleDragWin->Hiding(); }
};

TTitleDragWinIntf* Intf = nullptr;

TDBGridTitleDragWinIntfEh* getTitleDragWinIntf() { return Intf; }

}  // namespace

// ---------------------------------------------------------------------------
// TDBGridMovePointEh

TDBGridMovePointEh::TDBGridMovePointEh(TComponent* AOwner) : TGridMoveLineEh(AOwner) {}

void TDBGridMovePointEh::CreateParams(TCreateParams& Params) {
  TGridMoveLineEh::CreateParams(Params);
  SetDropShadowClassStyleEh(this, Params, /*DropShadow=*/false);
  Params.ExStyle |= gdi::WS_EX_TRANSPARENT;
}

void TDBGridMovePointEh::Paint() {
  TCanvas* C = Canvas();
  C->Pen()->SetColor(FForePaintColor);
  for (Integer I = 0; I < 4; ++I) {
    C->MoveTo(I, I);
    C->LineTo(7 - I, I);
  }
  C->MoveTo(MovePointStemX, 4);
  C->LineTo(MovePointStemX, ClientHeight());
}

// ---------------------------------------------------------------------------
// TDBGridTitleDragWin

const TMessageMap& TDBGridTitleDragWin::MessageMap() {
  static const TMessageMap Map(TGridDragFormEh::MessageMap(),
                               {{CM_SHOWINGCHANGED, &TDBGridTitleDragWin::CMShowingChanged},
                                {gdi::WM_TIMER, &TDBGridTitleDragWin::WMTimer}});
  return Map;
}

TDBGridTitleDragWin::TDBGridTitleDragWin(TComponent* AOwner) : TGridDragFormEh(AOwner) {
  FMovePoint = new TDBGridMovePointEh(this);
  FMovePoint->SetLeft(7);
  FMovePoint->SetTop(4);
  SetAlphaBlendValue(255);
  SetTransparentColorValue(clNone);
  SetDoubleBuffered(true);
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  SetColor(clWindow);
}

void TDBGridTitleDragWin::BeforeDestruction() {
  if (TitleDragWin == this) TitleDragWin = nullptr;
  TGridDragFormEh::BeforeDestruction();
}

void TDBGridTitleDragWin::setDrawObject(TColumnTitleEh* DrawObject) {
  TCustomDBGridEh* G = DrawObject && DrawObject->Column() ? DrawObject->Column()->Grid() : nullptr;
  if (FGrid && FGrid != G) FGrid->RemoveFreeNotification(this);
  if (G) G->FreeNotification(this);
  FDrawObject = DrawObject;
  FGrid = G;
}

void TDBGridTitleDragWin::Notification(TComponent* AComponent, TOperation Operation) {
  TGridDragFormEh::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FGrid) return;
  FDrawObject = nullptr;
  FGrid = nullptr;
  // a slide in would end showing the title, and none is left to show
  if (FSlide.Kind == TSlideKind::In) FSlide.Kind = TSlideKind::Out;
  endSlide();
  Hide();
}

void TDBGridTitleDragWin::UpdateMovePoint() {
  FMovePoint->SetBounds(FMovePointPos - MovePointStemX, Top() + Height(), FMovePoint->Width(),
                        FMovePointSize + MovePointExtraLength);
  if (FMovePoint->Visible() == Visible()) return;
  if (Visible())
    FMovePoint->StartShow(TPoint{FMovePoint->Left(), FMovePoint->Top()}, FMovePoint->Width(), FMovePoint->Height());
  else
    FMovePoint->Hide();
}

void TDBGridTitleDragWin::CMShowingChanged(TMessage& Message) {
  DispatchAs<TGridDragFormEh>(Message);
  UpdateMovePoint();
  FMovePoint->FForePaintColor = cl3DDkShadow;
  if (FDrawObject) FMovePoint->FBackPaintColor = FDrawObject->Color();
  FMovePoint->FLineColor = cl3DDkShadow;
}

void TDBGridTitleDragWin::StartShow(TColumnTitleEh* DrawObject, TPoint Pos, Integer AWidth, Integer AHeight,
                                    Integer MovePointPos, Integer MoveSize) {
  endSlide();
  setDrawObject(DrawObject);
  FMovePointPos = MovePointPos;
  FMovePointSize = MoveSize;
  TGridDragFormEh::StartShow(Pos, AWidth, AHeight);
}

void TDBGridTitleDragWin::SetBounds(Integer X, Integer Y, Integer AWidth, Integer AHeight, Integer MovePointPos,
                                    Integer MoveSize) {
  FMovePointPos = MovePointPos;
  FMovePointSize = MoveSize;
  if (FSlide.Kind == TSlideKind::In)
    FSlide.To = Bounds(X, Y, AWidth, AHeight);
  else
    place(Bounds(X, Y, AWidth, AHeight));
}

// A moved window keeps its picture: only a new size paints (what it newly
// shows), at the next turn of the program.
void TDBGridTitleDragWin::place(const TRect& R) {
  UpdateMovePoint();
  TGridDragFormEh::SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

void TDBGridTitleDragWin::StartShowAnimated(TColumnTitleEh* DrawObject, const TRect& SourceBounds, TPoint Pos,
                                            Integer AWidth, Integer AHeight, Integer MovePointPos, Integer MoveSize) {
  endSlide();
  FMovePointPos = MovePointPos;
  FMovePointSize = MoveSize;
  setDrawObject(DrawObject);
  SetAlphaBlendValue(0);
  TGridDragFormEh::StartShow(Pos, AWidth, AHeight);
  TCustomDBGridEh* G = grid();
  startSlide(TSlideKind::In, SourceBounds, Bounds(Pos.X, Pos.Y, AWidth, AHeight),
             G ? G->Style()->TitleStartColumnMovingAnimationTime() : 0);
}

void TDBGridTitleDragWin::HideAnimated(const TRect& TargetBounds) {
  endSlide();
  TCustomDBGridEh* G = grid();
  startSlide(TSlideKind::Out, BoundsRect(), TargetBounds, G ? G->Style()->TitleFinishColumnMovingAnimationTime() : 0);
}

// The first step is taken at once, as the slide starts.
void TDBGridTitleDragWin::startSlide(TSlideKind Kind, const TRect& From, const TRect& To, Cardinal Duration) {
  const UInt64 Now = Clock().TickCount64();
  FSlide = TSlide{Kind, From, To, Now, Now + Duration};
  stepSlide();
  if (FSlide.Kind != TSlideKind::None) gdi::SetTimer(Handle(), SlideTimerId, SlideFrameInterval);
}

void TDBGridTitleDragWin::stepSlide() {
  const UInt64 T = Clock().TickCount64();
  if (T >= FSlide.End) {
    endSlide();
    return;
  }
  const double F = double(T - FSlide.Start) / double(FSlide.End - FSlide.Start);
  place(towards(FSlide.From, FSlide.To, F));
  SetAlphaBlendValue(Byte(std::trunc((FSlide.Kind == TSlideKind::In ? F : 1 - F) * 255)));
}

// Where the slide would have ended: shown opaque at its target, or hidden
// (a slide away ends short of its target, on its last step).
void TDBGridTitleDragWin::endSlide() {
  const TSlideKind Kind = std::exchange(FSlide.Kind, TSlideKind::None);
  if (Kind == TSlideKind::None) return;
  gdi::KillTimer(Handle(), SlideTimerId);
  if (Kind == TSlideKind::In)
    place(FSlide.To);
  else
    Hide();
  SetAlphaBlendValue(255);
}

void TDBGridTitleDragWin::WMTimer(TWMTimer& Message) {
  if (Message.TimerID == SlideTimerId) stepSlide();
}

void TDBGridTitleDragWin::CreateParams(TCreateParams& Params) {
  TGridDragFormEh::CreateParams(Params);
  SetDropShadowClassStyleEh(this, Params, /*DropShadow=*/true);
  Params.ExStyle |= gdi::WS_EX_TRANSPARENT;
}

void TDBGridTitleDragWin::Paint() {
  TCustomDBGridEh* G = grid();
  TCanvas* C = Canvas();
  if (G) paintTitle(G);
  C->Brush()->SetColor(cl3DDkShadow);
  C->FrameRect(TRect{0, 0, Width(), Height()});
  const Integer Selected = G ? G->Selection()->Columns()->Count() : 0;
  if (Selected > 0) paintBadge(Selected);
}

// The title as its cell paints it: a multi-title grid's column shows its
// own leaf, not the whole caption path; a right-to-left grid's title comes
// mirrored as the grid shows it.
void TDBGridTitleDragWin::paintTitle(TCustomDBGridEh* G) {
  TColumnEh* Column = FDrawObject->Column();
  TDBGridDrawTitleCellParamsEh Params;
  Params.InitParams(Column, nullptr);
  Params.WordWrap = G->UseMultiTitle() || G->TitleParams()->RowHeight() > 0 || G->TitleParams()->RowLines() > 0;
  Params.Orientation = tohHorizontal;
  Params.Draw3DBorder = G->OptionsEh().Contains(dghFixed3D);
  Params.DrawByThemes = false;
  Params.DrawByThemesOverLines = false;
  Params.Color = FDrawObject->Color();
  Params.SecondColor = G->TitleParams()->SecondColor();
  Params.DrawFilterButton = G->STFilter()->Visible() && G->STFilter()->Location() == stflInTitleFilterEh;
  Params.CellMultiSelected = false;
  Params.SortMarker = FDrawObject->SortMarker();
  Params.DrawSortIndex = false;
  Params.Font->Assign(Font());
  Params.VertBorderInFillStyle = false;
  Params.HorzBorderInFillStyle = false;
  Params.Layout = tlCenter;
  Params.Text = FDrawObject->Caption();
  const std::vector<TDBGridMultiTitleNodeEh*>& Leafs = G->HeadTree()->Leafs();
  if (G->UseMultiTitle() && size_t(Column->Index()) < Leafs.size()) Params.Text = Leafs[size_t(Column->Index())]->Text();
  Params.CellState = TGridDrawState{gdFixed};
  // no title cell of the grid: the grid's filter buttons keep their own hit rectangles
  Params.Col = Params.Row = Params.AreaCol = Params.AreaRow = -1;
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  InflateRect(R, -1, -1);
  // The grid mirrors about its own client width, and its text and edge
  // painters flip the canvas back and forth by that width: the whole cell
  // is mirrored the same way, shifted so that it lands on this window.
  const bool Mirrored = G->UseRightToLeftAlignment();
  if (Mirrored) {
    G->ChangeCanvasOrientation(C, /*RightToLeft=*/true);
    OffsetRect(R, G->ClientWidth() - ClientWidth(), 0);
  }
  G->DefaultDrawTitleCell(C, R, &Params);
  if (Mirrored) G->ChangeCanvasOrientation(C, /*RightToLeft=*/false);
}

// The number of selected columns in a small box at the top right.
void TDBGridTitleDragWin::paintBadge(Integer Count) {
  TCanvas* C = Canvas();
  C->Font()->SetSize(BadgeFontSize);
  const String Text = IntToStr(Count);
  const Integer W = C->TextWidth(Text) + 4;
  const Integer H = C->TextHeight(Text) + 2;
  const TRect Box{Width() - 2 - W, 2, Width() - 2, 2 + H};
  C->Brush()->SetColor(cl3DDkShadow);
  C->FrameRect(Box);
  TRect Inside = Box;
  InflateRect(Inside, -1, -1);
  C->Brush()->SetColor(clWindow);
  C->FillRect(Inside);
  C->Font()->SetColor(clWindowText);
  C->Brush()->SetStyle(bsClear);
  C->TextOut(Box.Left + 2, Box.Top + 1, Text);
}

TDBGridTitleDragWin* GetTitleDragWin() {
  if (!TitleDragWin) TitleDragWin = new TDBGridTitleDragWin(Application);
  return TitleDragWin;
}

void InitializeTitleDragWinEh() {
  // a nested start-up keeps the window's interface it finds
  if (!Intf) Intf = new TTitleDragWinIntf();
  GetDBGridTitleDragWinProc = &getTitleDragWinIntf;
}

void FinalizeTitleDragWinEh() {
  GetDBGridTitleDragWinProc = nullptr;
  if (TitleDragWin) TitleDragWin->Free();
  TitleDragWin = nullptr;
  delete Intf;
  Intf = nullptr;
}
