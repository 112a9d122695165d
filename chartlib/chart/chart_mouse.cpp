// The chart control's mouse: what lies under a point, the click events, the
// start, follow and end of zoom and pan drags, hover highlights and the
// cursor, and every mouse event to the tools and animations.
#include "chartlib/chart/chart.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriesmouse.h"
#include "chartlib/engine/teezoom.h"
#include "platform/rtl/scopeexit.h"

namespace {

// The tools' stage when the mouse leaves the chart.
constexpr Integer StageMouseLeave = 5;

// Every mouse button's release message, whose capture change is no loss.
bool isButtonUp(gdi::UINT Msg) {
  return Msg == gdi::WM_LBUTTONUP || Msg == gdi::WM_RBUTTONUP || Msg == gdi::WM_MBUTTONUP;
}

}  // namespace

const TMessageMap& TCustomChart::MessageMap() {
  // Built once, on the first call, and chained to the panel's map, so messages not listed here
  // still find the panel's handlers.
  static const TMessageMap Map(TCustomAxisPanel::MessageMap(), {
      {CM_MOUSELEAVE, &TCustomChart::CMMouseLeave},
      {gdi::WM_CANCELMODE, &TCustomChart::WMCancelMode},
      {gdi::WM_CAPTURECHANGED, &TCustomChart::WMCaptureChanged},
  });
  return Map;
}

// ---------------------------------------------------------------------------
// hit test

void TCustomChart::CalcClickedPart(TPoint Pos, TChartClickedPart& Part) {
  // Callers from outside also get series that have no click events; MouseDown uses the narrower
  // test.
  calcClickedPart(Pos, /*OnlyClickable=*/false, Part);
}

void TCustomChart::calcClickedPart(TPoint Pos, bool OnlyClickable, TChartClickedPart& Part) {
  // Starts from an empty part, so a point that hits nothing answers cpNone with index -1 and null
  // pointers.
  Part = TChartClickedPart();
  TChartLegend* L = Legend();
  // The legend is tested at one of two places: with a custom position before the series, otherwise
  // after the axes. A miss leaves PointIndex at -1, which is also its starting value.
  const auto legendHit = [&](bool CustomPosition) {
    if (!L->Visible() || L->CustomPosition() != CustomPosition) return false;
    Part.PointIndex = L->Clicked(Pos);
    if (Part.PointIndex == -1) return false;
    Part.Part = cpLegend;
    return true;
  };
  if (legendHit(/*CustomPosition=*/true)) return;
  if (clickedSeries(Pos, OnlyClickable, Part)) return;
  if (clickedAxis(Pos, Part)) return;
  if (legendHit(/*CustomPosition=*/false)) return;
  if (clickedTitle(Pos, Part)) return;
  // The chart rectangle counts only with an active series. Without one the part stays cpNone, for
  // which clickPart starts no drag.
  if (TeePointInRect(ChartRect, Pos) && CountActiveSeries() > 0) Part.Part = cpChartRect;
}

bool TCustomChart::clickedSeries(TPoint Pos, bool OnlyClickable, TChartClickedPart& Part) {
  // Goes from the last series to the first, so where series overlap the later one wins. Within a
  // series, visible marks come before its values.
  for (Integer I = SeriesCount() - 1; I >= 0; --I) {
    TChartSeries* S = GetSeries(I);
    if (!S->Active()) continue;
    if (OnlyClickable && !S->HasClickEvents() && !OnClickSeries) continue;
    if (S->Marks()->Visible()) {
      if (const Integer Mark = S->Marks()->Clicked(Pos); Mark != -1) {
        Part = {cpSeriesMarks, Mark, S, nullptr};
        return true;
      }
    }
    const Integer Value = S->Clicked(Pos);
    if (Value == -1) continue;
    // Clicked has already found a hit; this only refines it. The first point whose pointer lies
    // under Pos turns the hit into cpSeriesPointer, and its index P replaces Value. If no pointer
    // matches, Value stands as a plain series hit.
    for (Integer P = 0; P < S->Count(); ++P) {
      // the pointer where the screen shows it, at the series' depth
      const TPoint Screen = Canvas()->Calculate3DPosition(S->CalcXPos(P), S->CalcYPos(P), S->StartZ);
      if (S->ClickedPointerAt(P, Screen.X, Screen.Y, Pos)) {
        Part = {cpSeriesPointer, P, S, nullptr};
        return true;
      }
    }
    Part = {cpSeries, Value, S, nullptr};
    return true;
  }
  return false;
}

bool TCustomChart::clickedAxis(TPoint Pos, TChartClickedPart& Part) {
  for (Integer I = 0; I < Axes()->Count(); ++I) {
    TChartAxis* A = Axes()->Items(I);
    if (A->Clicked(Pos)) {
      Part = {cpAxis, -1, nullptr, A};
      return true;
    }
    // HasTitle is asked first, so Title is read only for an axis that has one.
    if (A->HasTitle() && A->Title()->Clicked(Pos)) {
      Part = {cpAxisTitle, -1, nullptr, A};
      return true;
    }
  }
  return false;
}

bool TCustomChart::clickedTitle(TPoint Pos, TChartClickedPart& Part) {
  // The getters make a missing title, so no entry is null. Where titles overlap, the earlier entry
  // wins.
  const std::pair<TChartTitle*, TChartClickedPartStyle> Titles[] = {
      {Title(), cpTitle}, {SubTitle(), cpSubTitle}, {Foot(), cpFoot}, {SubFoot(), cpSubFoot}};
  for (const auto& [T, Style] : Titles) {
    if (!T->Clicked(Pos)) continue;
    Part.Part = Style;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// mouse down, move, up

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomAxisPanel::MouseDown(Button, Shift, X, Y);
  // A second button pressed during a zoom or pan drag does nothing here, and neither does a press
  // the panel's handler cancelled.
  if (CancelMouse || Zoom()->Active() || Panning()->Active()) return;
  CancelMouse = false;
  // The tools hear the press before the hit test. One that sets CancelMouse keeps it from both the
  // click events and the drags.
  NotifyToolsMouse(cmeDown, Button, Shift, X, Y);
  if (!CancelMouse) {
    TChartClickedPart Part;
    calcClickedPart(TPoint{X, Y}, /*OnlyClickable=*/true, Part);
    if (!clickPart(Part, Button, Shift, X, Y)) offerClick(OnClickBackground, Button, Shift, X, Y);
  }
  // Cleared at the end, because MouseMove stops early while the flag is set and a handled click
  // would otherwise block hovering and drags.
  CancelMouse = false;
}

bool TCustomChart::offerClick(const TChartClick& Event, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!Event) return false;
  // Set before the call, so a handler that leaves the flag alone has handled the press; it must
  // clear CancelMouse to let a drag start.
  CancelMouse = true;
  Event(this, Button, Shift, X, Y);
  return CancelMouse;
}

// Answers whether the press was handled: by a click handler that left
// CancelMouse on, or by the start of a drag.
bool TCustomChart::clickPart(const TChartClickedPart& Part, TMouseButton Button, TShiftState Shift, Integer X,
                             Integer Y) {
  bool Handled = false;
  switch (Part.Part) {
    case cpLegend:
      // A press on the legend returns directly and so never starts a drag. When OnClickLegend is
      // assigned, its answer replaces that of the item click.
      Handled = Legend()->DoItemClick(Part.PointIndex);
      if (OnClickLegend) Handled = offerClick(OnClickLegend, Button, Shift, X, Y);
      return Handled;
    case cpAxis:
      if (OnClickAxis) {
        CancelMouse = true;
        OnClickAxis(this, Part.AAxis, Button, Shift, X, Y);
        Handled = CancelMouse;
      }
      break;
    case cpSeries:
    case cpSeriesPointer:
      // The two events start from opposite defaults. The series' own click must set CancelMouse to
      // claim the press, while OnClickSeries claims it unless it clears the flag. When both run,
      // the answer of OnClickSeries counts.
      CancelMouse = false;
      Part.ASeries->DoSeriesClick(Part.PointIndex, Part.Part == cpSeriesPointer, Button, Shift, X, Y);
      Handled = CancelMouse;
      if (OnClickSeries) {
        CancelMouse = true;
        OnClickSeries(this, Part.ASeries, Part.PointIndex, Button, Shift, X, Y);
        Handled = CancelMouse;
      }
      break;
    case cpTitle:
    case cpFoot:
    case cpSubTitle:
    case cpSubFoot:
      if (OnClickTitle) {
        TChartTitle* T = Part.Part == cpTitle      ? Title()
                         : Part.Part == cpSubTitle ? SubTitle()
                         : Part.Part == cpFoot     ? Foot()
                                                   : SubFoot();
        CancelMouse = true;
        OnClickTitle(this, T, Button, Shift, X, Y);
        Handled = CancelMouse;
      }
      break;
    case cpChartRect:
      Handled = offerClick(OnClickBackground, Button, Shift, X, Y);
      break;
    default:
      // Reached for cpNone, cpSeriesMarks and cpAxisTitle: no event of their own and no drag.
      return false;
  }
  // The drag is tried only if no handler claimed the press.
  return Handled || startDrag(Button, Shift, X, Y);
}

void TCustomChart::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomAxisPanel::MouseMove(Shift, X, Y);
  // A move carries no button, so mbLeft merely fills the parameter. Tools hear it before the drags
  // and can stop them, and the hover, through CancelMouse. At design time they hear no moves.
  if (!ComponentState().Contains(csDesigning)) NotifyToolsMouse(cmeMove, mbLeft, Shift, X, Y);
  if (CancelMouse) return;
  // Hover and cursor stand still while a drag is active.
  if (Zoom()->Active() || Panning()->Active()) {
    if (Zoom()->Active()) followZoom(X, Y);
    if (Panning()->Active()) followPan(X, Y);
    return;
  }
  hoverAndCursor(X, Y);
}

void TCustomChart::hoverAndCursor(Integer X, Integer Y) {
  TChartLegend* L = Legend();
  const TCursor ItemsCursor = L->ItemsCursor();
  const Integer Item = L->Clicked(X, Y);
  if (Item != -1 && ItemsCursor != crDefault) SetCursor(ItemsCursor);
  if (Item == -1 && Canvas()->ReferenceCanvas()) {
    // The series are asked first and the axis labels only if no series took the point; the
    // original cursor returns when neither did.
    if (!SeriesMouseMove(X, Y) && !CheckAxisLabelsHover(X, Y)) SetCursor(OriginalCursor());
  }
  if (Hover()->Visible()) legendHover(Item);
}

// The legend's hover item follows the mouse, or the hovered series value.
void TCustomChart::legendHover(Integer Item) {
  TChartLegend* L = Legend();
  // When the legend lists values, hovering works both ways: a legend item under the mouse sets the
  // hovered value of the series, and off the legend the series' hovered value picks the item.
  // Without a series nothing is highlighted.
  if (L->InternalLegendStyle() == lsValues) {
    TChartSeries* S = L->ValuesSeries();
    if (!S)
      Item = -1;
    else if (Item != -1)
      S->Selected()->SetHoverIndex(S->LegendToValueIndex(Item));
    else
      Item = S->MapValueIndex(S->Selected()->HoverIndex());
  } else if (Item == -1) {
    // the legend position of the last active series with a hovered value
    const bool OnlyActive = !L->CheckBoxes();
    // Position counts just the series the legend lists. Take three listed series with the second
    // inactive and the third hovered: the item is 1 without check boxes, but 2 with them, as
    // inactive series then hold a place too.
    Integer Position = 0;
    for (TChartSeries* S : *SeriesList()) {
      if (!S->ShowInLegend() || (OnlyActive && !S->Active())) continue;
      if (S->Active() && S->HasSelected() && S->Selected()->HoverIndex() != -1) Item = Position;
      ++Position;
    }
  }
  // Also runs with -1, which clears the highlight once nothing is hovered.
  L->Selected()->SetHoverIndex(Item);
}

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Ends any cancellation left from the press or a move. The drags finish before the tools hear
  // the release, so tools find the zoom or pan already applied.
  CancelMouse = false;
  TCustomAxisPanel::MouseUp(Button, Shift, X, Y);
  endZoom(Button, X, Y);
  endPan();
  NotifyToolsMouse(cmeUp, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// messages

void TCustomChart::WndProc(TMessage& Message) {
  if (!isButtonUp(Message.Msg)) {
    TCustomAxisPanel::WndProc(Message);
    return;
  }
  // Releasing the capture while a button message is handled sends WM_CAPTURECHANGED from inside
  // this call, and the flag lets that handler tell it from a real loss. The earlier value is kept
  // for nested calls, and the scope guard restores it even after an exception.
  const bool Outer = IButtonUp;
  IButtonUp = true;
  const TScopeExit Done([this, Outer] { IButtonUp = Outer; });
  TCustomAxisPanel::WndProc(Message);
}

void TCustomChart::CMMouseLeave(TMessage& Message) {
  DispatchAs<TCustomAxisPanel>(Message);
  // Hover highlights of axis items and series are cleared before the tools and animations are
  // told. HasSelected is checked first, so Selected is read only where it exists.
  for (Integer I = 0; I < Axes()->Count(); ++I)
    if (TAxisItems* Items = Axes()->Items(I)->Items(); Items->HasSelected()) Items->Selected()->SetHoverIndex(-1);
  for (TChartSeries* S : *SeriesList())
    if (S->HasSelected()) S->Selected()->SetHoverIndex(-1);
  NotifyTools(StageMouseLeave);
  NotifyAnimations(StageMouseLeave);
}

void TCustomChart::WMCancelMode(TMessage& Message) {
  // The drags end before the panel sees the message.
  cancelDrags();
  DispatchAs<TCustomAxisPanel>(Message);
}

void TCustomChart::WMCaptureChanged(TMessage& Message) {
  // During a button release the drag must survive until MouseUp, where endZoom and endPan complete
  // it; cancelling here would lose the zoom.
  if (!IButtonUp) cancelDrags();
  DispatchAs<TCustomAxisPanel>(Message);
}
