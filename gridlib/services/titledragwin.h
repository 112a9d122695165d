// The floating picture of a column title while the user moves the column
// (TDBGridTitleDragWin) and the marker under it that points at the drop
// place (TDBGridMovePointEh).  One window serves the program, made on first
// use; the data grid reaches it through the title drag window factory the
// services' start-up installs.
//
// Animation: showing slides and fades the picture from the title's own
// place to the mouse, hiding slides and fades it into the column's new
// place, each for the grid style's time.  The loop runs on the GUI thread
// without taking messages, repainting the window each step; it reads the
// installed clock, so a test's step clock drives it.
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
  // No shadow: the marker is a thin arrow over the grid.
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
  void StartShowAnimated(TColumnTitleEh* DrawObject, const TRect& SourceBounds, TPoint Pos, Integer AWidth,
                         Integer AHeight, Integer MovePointPos, Integer MoveSize);
  void HideAnimated(const TRect& TargetBounds);
  // The marker goes under the bounds the window had before this call.
  void SetBounds(Integer X, Integer Y, Integer AWidth, Integer AHeight, Integer MovePointPos, Integer MoveSize);
  void UpdateMovePoint();

protected:
  // The picture floats over the grid with a drop shadow.
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void CMShowingChanged(TMessage& Message);

private:
  TCustomDBGridEh* grid() const;
  void paintTitle(TCustomDBGridEh* G);
  void paintBadge(Integer Count);
  void setAnimatedBounds(const TRect& From, const TRect& To, double F);

  TColumnTitleEh* FDrawObject = nullptr;
  TDBGridMovePointEh* FMovePoint;
  Integer FMovePointPos = 5;
  Integer FMovePointSize = 4;
};

// The program's window, made on first use (owned by the application).
TDBGridTitleDragWin* GetTitleDragWin();

// Start-up installs the grid's title drag window factory; shutdown removes
// it and frees the window.
void InitializeTitleDragWinEh();
void FinalizeTitleDragWinEh();
