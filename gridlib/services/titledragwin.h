// The floating picture of a column title while the user moves the column
// (TDBGridTitleDragWin) and the marker under it that points at the drop
// place (TDBGridMovePointEh).  One window serves the program, made on first
// use; the data grid reaches it through the title drag window factory the
// services' start-up installs.
//
// Animation: showing slides and fades the picture from the title's own
// place to the mouse, hiding slides and fades it into the column's new
// place, each for the grid style's time.  A slide steps on a timer of the
// window's own, a frame at a time, and between its steps the program takes
// its messages: the mouse's moves go on aiming the drag, and the grid shows
// a moved column at the release while the picture slides over it.  Each
// step places the picture by the share of the time gone on the installed
// clock, so a test's step clock drives it.  A new slide, or a new show,
// first ends the one under way where it would have ended.
//
// Input: the picture and its marker let the mouse through to the windows
// beneath (WS_EX_TRANSPARENT).  The picture slides on after the release,
// into the very title a second flick presses: that press is the grid's,
// as at rest.  The slide runs on under the pressed title until the press
// becomes a drag, whose show ends it where it would have ended.
#pragma once

#include "gridlib/base/dragwindows.h"
#include "gridlib/dbgrid/gridservicehooks.h"

class TColumnTitleEh;
class TCustomDBGridEh;

class TDBGridMovePointEh : public TGridMoveLineEh {
  RTL_CLASS(TDBGridMovePointEh, TGridMoveLineEh)
public:
  // White is keyed out, so only the marker shows.
  explicit TDBGridMovePointEh(TComponent* AOwner);

  TColor FLineColor = cl3DDkShadow;
  TColor FForePaintColor = cl3DDkShadow;
  TColor FBackPaintColor = clBtnFace;

protected:
  // No shadow: the marker is a thin arrow over the grid, the mouse passing
  // through it.
  void CreateParams(TCreateParams& Params) override;
  // A downward triangle 8 pixels wide and a stem at x 3 down to the bottom.
  void Paint() override;
};

class TDBGridTitleDragWin : public TGridDragFormEh {
  RTL_CLASS(TDBGridTitleDragWin, TGridDragFormEh)
  UI_MESSAGE_MAP
public:
  explicit TDBGridTitleDragWin(TComponent* AOwner);
  void BeforeDestruction() override;

  TDBGridMovePointEh* MovePoint() const { return FMovePoint; }
  Integer MovePointPos() const { return FMovePointPos; }
  Integer MovePointSize() const { return FMovePointSize; }
  TColumnTitleEh* DrawObject() const { return FDrawObject; }

  using TGridDragFormEh::SetBounds;
  using TGridDragFormEh::StartShow;
  void StartShow(TColumnTitleEh* DrawObject, TPoint Pos, Integer AWidth, Integer AHeight, Integer MovePointPos,
                 Integer MoveSize);
  // Both return as the slide starts.
  void StartShowAnimated(TColumnTitleEh* DrawObject, const TRect& SourceBounds, TPoint Pos, Integer AWidth,
                         Integer AHeight, Integer MovePointPos, Integer MoveSize);
  void HideAnimated(const TRect& TargetBounds);
  // The marker goes under the bounds the window had before this call.
  // While the picture slides in, the slide heads for these bounds instead.
  void SetBounds(Integer X, Integer Y, Integer AWidth, Integer AHeight, Integer MovePointPos, Integer MoveSize);
  void UpdateMovePoint();
  // Sliding away after a drag: still visible, but showing no drag.
  bool Hiding() const { return FSlide.Kind == TSlideKind::Out; }

protected:
  // The picture floats over the grid with a drop shadow, the mouse passing
  // through it.
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  // A grid freed while its title shows takes the picture with it.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMShowingChanged(TMessage& Message);
  void WMTimer(TWMTimer& Message);

private:
  enum class TSlideKind { None, In, Out };
  struct TSlide {
    TSlideKind Kind = TSlideKind::None;
    TRect From, To;
    UInt64 Start = 0, End = 0;  // on the installed clock
  };

  TCustomDBGridEh* grid() const { return FGrid; }
  void setDrawObject(TColumnTitleEh* DrawObject);
  void paintTitle(TCustomDBGridEh* G);
  void paintBadge(Integer Count);
  void place(const TRect& R);
  void startSlide(TSlideKind Kind, const TRect& From, const TRect& To, Cardinal Duration);
  void stepSlide();
  void endSlide();

  TColumnTitleEh* FDrawObject = nullptr;
  TCustomDBGridEh* FGrid = nullptr;  // FDrawObject's, told of its freeing
  TDBGridMovePointEh* FMovePoint;
  Integer FMovePointPos = 5;
  Integer FMovePointSize = 4;
  TSlide FSlide;
};

// The program's window, made on first use (owned by the application).
TDBGridTitleDragWin* GetTitleDragWin();

// Start-up installs the grid's title drag window factory; shutdown removes
// it and frees the window.
void InitializeTitleDragWinEh();
void FinalizeTitleDragWinEh();
