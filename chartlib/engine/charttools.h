// Tools: components placed on a chart that hear its drawing stages, mouse,
// keys and wheel, and each series' drawing; animations are tools in a list of
// their own.  Two bound kinds follow a series or an axis.
#pragma once

#include "chartlib/engine/series.h"

#include <vector>

class TChartAxis;

// Drawing stages a tool hears.
enum : Integer {
  TeeEventEnd = 0,
  TeeEventBeforeSeries = 1,
  TeeEventStart = 2,
  TeeEventBeforeAxes = 3,
  TeeEventAfterSeries = 4,
  TeeEventMouseLeave = 5,
};
// Mouse events: down, move, up.
enum TChartMouseEvent : Integer { cmeDown, cmeMove, cmeUp };
// Key events: down, up, press.
enum TChartKeyEvent : Integer { ckeDown, ckeUp, ckePress };
// Drag over and drop (Object: the source), start and end (Object: the
// target, nullptr when the drag ended nowhere).
enum TChartDragEvent : Integer { cdeDragOver, cdeDragDrop, cdeStartDrag, cdeEndDrag };

class TTeeCustomTool : public TCustomChartElement {
  RTL_CLASS(TTeeCustomTool, TCustomChartElement)
public:
  explicit TTeeCustomTool(TComponent* AOwner) : TCustomChartElement(AOwner) {}

  // Leaves the old chart's tools and joins the new one's.
  void SetParentChart(TCustomAxisPanel* Value) override;

  virtual void ChartEvent(Integer Stage) {}
  virtual void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {}
  // Accept may be changed by a drag over; the others pass it on untouched.
  virtual void ChartDragEvent(TChartDragEvent Kind, TObject* Object, Integer X, Integer Y, TDragState State,
                              bool& Accept) {}
  virtual void ChartKeyEvent(TChartKeyEvent Kind, Word& Key, Char& KeyChar, TShiftState Shift) {}
  // Stage 1 before a series draws its values, 4 after.
  virtual void SeriesDrawEvent(Integer Stage, TChartSeries* Series) {}
  // Kind 1 when a wheel message arrived, 0 and 2 after the chart scrolled
  // down or up.
  virtual void ChartMouseWheel(Integer Kind, Integer WheelDelta, Integer X, Integer Y) {}
  // Short and long names for editors; none in the base.
  virtual String Description() const { return String(); }
  virtual String LongDescription() const { return String(); }
};

// A tool that follows one series; the series' freeing unbinds it.
class TTeeCustomToolSeries : public TTeeCustomTool {
  RTL_CLASS(TTeeCustomToolSeries, TTeeCustomTool)
public:
  explicit TTeeCustomToolSeries(TComponent* AOwner) : TTeeCustomTool(AOwner) {}
  void Assign(TPersistent* Source) override;
  TChartSeries* Series() const { return FSeries; }
  virtual void SetSeries(TChartSeries* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TChartSeries* FSeries = nullptr;
};

// A tool that follows one axis of its chart, stored by the axis' place in
// the chart's axes ("AxisID").
class TTeeCustomToolAxis : public TTeeCustomTool {
  RTL_CLASS(TTeeCustomToolAxis, TTeeCustomTool)
public:
  explicit TTeeCustomToolAxis(TComponent* AOwner) : TTeeCustomTool(AOwner) {}
  void Assign(TPersistent* Source) override;
  TChartAxis* Axis() const { return FAxis; }
  // The tool moves to the axis' chart.
  virtual void SetAxis(TChartAxis* Value);
  // Forgets the axis without a chart change (the axis is going).
  void ReleaseAxis() { FAxis = nullptr; }

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  void readAxisID(TReader* Reader);
  void writeAxisID(TWriter* Writer);

  TChartAxis* FAxis = nullptr;
};

class TTeeCustomAnimation : public TTeeCustomTool {
  RTL_CLASS(TTeeCustomAnimation, TTeeCustomTool)
public:
  explicit TTeeCustomAnimation(TComponent* AOwner) : TTeeCustomTool(AOwner) {}
  // Leaves the old chart's animations and joins the new one's.
  void SetParentChart(TCustomAxisPanel* Value) override;
  // The name, else the description, else the class name.
  String Title() const;
  // introduced virtual: runs the animation; each animation class answers it,
  // the base raises EAbstractError.
  virtual void Animate();
};

// A chart's tools in order; the list does not own them, Clear frees them.
class TChartTools {
public:
  explicit TChartTools(TCustomAxisPanel* AOwner) : FOwner(AOwner) {}
  virtual ~TChartTools() = default;
  TCustomAxisPanel* Owner() const { return FOwner; }
  Integer Count() const { return Integer(FItems.size()); }
  // EListError for a bad index.
  TTeeCustomTool* Items(Integer Index) const;
  Integer IndexOf(const TTeeCustomTool* Tool) const;
  // Gives the tool the list's chart (or, without one, lists it); answers it.
  TTeeCustomTool* Add(TTeeCustomTool* Tool);
  // A new tool of ToolClass, owned by the chart.
  TTeeCustomTool* Add(TClass ToolClass);
  void Remove(TTeeCustomTool* Tool);
  // Frees every tool.
  void Clear();
  void SetActive(bool Value);

  std::vector<TTeeCustomTool*>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TTeeCustomTool*>::const_iterator end() const { return FItems.end(); }

protected:
  friend class TTeeCustomTool;
  friend class TTeeCustomAnimation;
  // The chart's theme styles the tool, which then joins the list.
  void InternalAdd(TTeeCustomTool* Tool);

private:
  TCustomAxisPanel* FOwner;
  std::vector<TTeeCustomTool*> FItems;
};

class TChartAnimations : public TChartTools {
public:
  using TChartTools::TChartTools;
  TTeeCustomAnimation* Get(Integer Index) const { return static_cast<TTeeCustomAnimation*>(Items(Index)); }
  // A new animation of AnimationClass, owned by the chart's owner.
  TTeeCustomAnimation* AddClass(TClass AnimationClass);
};

// The hook an editor installs on a chart; nothing in the base.
class TTeeCustomDesigner : public TObject {
  RTL_CLASS(TTeeCustomDesigner, TObject)
public:
  virtual void Refresh() {}
  virtual void Repaint() {}
};
