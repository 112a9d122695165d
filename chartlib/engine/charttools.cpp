/*
 * Keeps each tool and its chart's list in step, and binds tools to a series or an axis.
 * SetParentChart is the central step: it removes the tool from the old chart's list and enters it
 * in the new one through InternalAdd. TChartTools::Add takes the same path when the list has a
 * chart. The lists hold plain pointers, so Remove only forgets a tool, while Clear frees it.
 */
#include "chartlib/engine/charttools.h"

#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"

#include <algorithm>

namespace {
// "Invalid property value" for a stored axis index outside the chart's axes.
[[noreturn]] void invalidPropertyValue() { throw EPropertyError(QStringLiteral("Invalid property value")); }
}  // namespace

// ---------------------------------------------------------------------------
// tools

void TTeeCustomTool::SetParentChart(TCustomAxisPanel* Value) {
  TCustomAxisPanel* Old = ParentChart();
  if (Old == Value) return;
  if (Old) {
    Old->Tools()->Remove(this);
    // Only a tool that ends up without a chart makes the old one redraw here.
    if (!Value) Old->Invalidate();
  }
  // The base call comes before InternalAdd, so the tool already has its new chart when the theme
  // is applied.
  TCustomChartElement::SetParentChart(Value);
  if (Value) Value->Tools()->InternalAdd(this);
}

void TTeeCustomToolSeries::Assign(TPersistent* Source) {
  // Going through SetSeries also registers for the new series' freeing.
  if (auto* S = dynamic_cast<TTeeCustomToolSeries*>(Source)) SetSeries(S->FSeries);
  TTeeCustomTool::Assign(Source);
}

void TTeeCustomToolSeries::SetSeries(TChartSeries* Value) {
  if (FSeries == Value) return;
  if (FSeries) FSeries->RemoveFreeNotification(this);
  FSeries = Value;
  if (FSeries) FSeries->FreeNotification(this);
}

void TTeeCustomToolSeries::Notification(TComponent* AComponent, TOperation Operation) {
  TTeeCustomTool::Notification(AComponent, Operation);
  // The virtual setter is used rather than clearing the field, so a derived tool that overrides
  // SetSeries learns of the loss too.
  if (Operation == opRemove && AComponent == FSeries) SetSeries(nullptr);
}

void TTeeCustomToolAxis::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeCustomToolAxis*>(Source)) FAxis = S->FAxis;
  TTeeCustomTool::Assign(Source);
}

void TTeeCustomToolAxis::SetAxis(TChartAxis* Value) {
  // The same axis is skipped only while the tool is on that axis' chart; if the charts differ, the
  // tool still has to move.
  if (FAxis == Value && (!Value || Value->ParentChart() == ParentChart())) return;
  FAxis = Value;
  // Without an axis the tool also leaves its chart.
  SetParentChart(Value ? Value->ParentChart() : nullptr);
  Repaint();
}

void TTeeCustomToolAxis::DefineProperties(TFiler* Filer) {
  TTeeCustomTool::DefineProperties(Filer);
  // The last argument allows writing only with both an axis and a chart, which is why writeAxisID
  // uses the chart without a check.
  Filer->DefineProperty(QStringLiteral("AxisID"), TReaderProc(this, &TTeeCustomToolAxis::readAxisID),
                        TWriterProc(this, &TTeeCustomToolAxis::writeAxisID), FAxis && ParentChart());
}

void TTeeCustomToolAxis::readAxisID(TReader* Reader) {
  // The number is read even without a chart, so that the reader moves past it.
  const Integer Index = Reader->ReadInteger();
  if (!ParentChart()) return;
  if (Index < 0 || Index >= ParentChart()->Axes()->Count()) invalidPropertyValue();
  SetAxis(ParentChart()->Axes()->Items(Index));
}

void TTeeCustomToolAxis::writeAxisID(TWriter* Writer) {
  Writer->WriteInteger(ParentChart()->Axes()->IndexOf(FAxis));
}

void TTeeCustomAnimation::SetParentChart(TCustomAxisPanel* Value) {
  TCustomAxisPanel* Old = ParentChart();
  if (Old == Value) return;
  if (Old) {
    Old->Animations()->Remove(this);
    if (!Value) Old->Invalidate();
  }
  // The parent is set directly because the inherited setter would enter the animation in the
  // chart's tools as well.
  FParent = Value;
  if (Value) Value->Animations()->InternalAdd(this);
}

void TTeeCustomAnimation::Animate() { TeeAbstractCall(); }

String TTeeCustomAnimation::Title() const {
  if (!Name().isEmpty()) return Name();
  const String D = Description();
  return D.isEmpty() ? ClassName() : D;
}

// ---------------------------------------------------------------------------
// lists

TTeeCustomTool* TChartTools::Items(Integer Index) const {
  // Checked before the cast, which would turn a negative index into a huge one.
  if (Index < 0 || Index >= Count()) TeeListIndexError(Index);
  return FItems[size_t(Index)];
}

Integer TChartTools::IndexOf(const TTeeCustomTool* Tool) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Tool);
  return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

void TChartTools::InternalAdd(TTeeCustomTool* Tool) {
  // A tool listed already keeps its place and is not themed again.
  if (IndexOf(Tool) >= 0) return;
  if (FOwner) FOwner->ApplyThemeToTool(Tool);
  FItems.push_back(Tool);
}

TTeeCustomTool* TChartTools::Add(TTeeCustomTool* Tool) {
  if (FOwner)
    Tool->SetParentChart(FOwner);
  else
    InternalAdd(Tool);
  return Tool;
}

TTeeCustomTool* TChartTools::Add(TClass ToolClass) {
  return Add(static_cast<TTeeCustomTool*>(ToolClass->Create(FOwner)));
}

void TChartTools::Remove(TTeeCustomTool* Tool) { std::erase(FItems, Tool); }

void TChartTools::Clear() {
  while (!FItems.empty()) {
    // The front is fetched anew each round, since Free may already have taken the tool off the
    // list; the later Remove then finds nothing and only compares addresses.
    TTeeCustomTool* Tool = FItems.front();
    Tool->Free();
    Remove(Tool);  // a tool without a chart does not leave by itself
  }
}

void TChartTools::SetActive(bool Value) {
  for (TTeeCustomTool* T : FItems) T->SetActive(Value);
}

TTeeCustomAnimation* TChartAnimations::AddClass(TClass AnimationClass) {
  TComponent* FormOwner = Owner() ? Owner()->Owner() : nullptr;
  // The cast does not check the class, so AnimationClass must be an animation class.
  return static_cast<TTeeCustomAnimation*>(Add(static_cast<TTeeCustomTool*>(AnimationClass->Create(FormOwner))));
}
