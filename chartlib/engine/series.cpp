/*
 * Keeps a chart series' points, settings and links in three layers: an element that repaints its
 * chart when an attribute changes, a series with title and legend, and a series with data. A point
 * is one index shared by parallel lists of values, colours, labels, pictures, details and marks,
 * so adding, deleting and swapping must touch them all. The optional lists may be absent or
 * shorter than the values, which is why their accesses are guarded. Changes are announced to
 * dependants and the chart, and IUpdating holds announcements back during a batch. Joining a chart
 * resolves the axis pointers the coordinate routines use, and CalcFirstLastVisibleIndex must run
 * before the visible counts and axis labels are asked for.
 */
#include "chartlib/engine/series.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/teefunction.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"

#include "platform/rtl/numconv.h"

#include <algorithm>
#include <cmath>

namespace {
// How many low bits of a stored style readStyle keeps.
constexpr Integer StyleBits = 6;

// "X" and "Y" in the message table.
constexpr int MessageX = 125;
constexpr int MessageY = 126;
constexpr int MessageSeriesDelete = 213;
}  // namespace

void TSeriesMarkPosition::Offset(TPoint P) {
  auto Move = [P](TPoint& Q) { Q = TPoint{Q.X + P.X, Q.Y + P.Y}; };
  Move(LeftTop);
  Move(ArrowTo);
  // MidPoint holds a position just when HasMid is set, so otherwise it is left alone.
  if (HasMid) Move(MidPoint);
}

bool TeeIntersectRect(TRect& Dest, const TRect& R1, const TRect& R2) { return IntersectRect(Dest, R1, R2); }

// ---------------------------------------------------------------------------
// TCustomChartElement

TCustomChartElement::TCustomChartElement(TComponent* AOwner)
    : TComponent(AOwner),
      FBrush(std::make_unique<TTeeBrush>(TNotifyEvent(this, &TCustomChartElement::AttributeChanged))),
      FPen(CreateChartPen()) {}

TCustomChartElement::~TCustomChartElement() = default;

void TCustomChartElement::BeforeDestruction() {
  // listeners of the chart must see a whole element leave
  SetParentChart(nullptr);
  TComponent::BeforeDestruction();
}

void TCustomChartElement::DescribeProperties(TPropertyTable& Props) {
  Props.Add("ShowInEditor", &TCustomChartElement::ShowInEditor, &TCustomChartElement::SetShowInEditor)
      .Default(true);
}

TTeePen* TCustomChartElement::CreateChartPen() {
  return new TTeePen(TNotifyEvent(this, &TCustomChartElement::AttributeChanged));
}

void TCustomChartElement::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TCustomChartElement*>(Source);
  if (!S) {
    TComponent::Assign(Source);
    return;
  }
  // The flags are written straight to their fields, so copying them neither repaints nor
  // broadcasts. Brush and pen are copied by value into this element's own objects, while
  // FTagObject is taken over as it is.
  FActive = S->FActive;
  SetBrush(S->Brush());
  SetPen(S->Pen());
  FShowInEditor = S->FShowInEditor;
  SetTag(S->Tag());
  FTagObject = S->FTagObject;
}

void TCustomChartElement::SetActive(bool Value) { SetBooleanProperty(FActive, Value); }

void TCustomChartElement::SetBrush(TTeeBrush* Value) { FBrush->Assign(Value); }

void TCustomChartElement::SetPen(TTeePen* Value) { FPen->Assign(Value); }

void TCustomChartElement::SetParentChart(TCustomAxisPanel* Value) { FParent = Value; }

void TCustomChartElement::Repaint() {
  if (FParent) FParent->Invalidate();
}

void TCustomChartElement::AttributeChanged(TObject*) { Repaint(); }

// The setters from here on share one rule: an equal value returns before the repaint, so assigning
// the current value costs no redraw.
void TCustomChartElement::SetColorProperty(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

void TCustomChartElement::SetIntegerProperty(Integer& Field, Integer Value) {
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

void TCustomChartElement::SetDoubleProperty(double& Field, double Value) {
  // a NaN on either side compares unequal, so it always repaints
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

void TCustomChartElement::SetStringProperty(String& Field, const String& Value) {
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

void TCustomChartElement::SetBooleanProperty(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

TComponent* TCustomChartElement::GetParentComponent() const { return FParent; }

void TCustomChartElement::SetParentComponent(TComponent* Value) {
  // A null or a component of another kind is ignored and the present chart stays; leaving a chart
  // goes through SetParentChart(nullptr).
  if (auto* Chart = dynamic_cast<TCustomAxisPanel*>(Value)) SetParentChart(Chart);
}

// ---------------------------------------------------------------------------
// TSeriesLegend

TSeriesLegend::TSeriesLegend(TCustomTeePanel* AOwner)
    : TCustomTextShape(AOwner), FPicture(std::make_unique<TBackImage>()) {}

TSeriesLegend::~TSeriesLegend() = default;

void TSeriesLegend::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Picture", &TSeriesLegend::Picture, &TSeriesLegend::SetPicture);
}

void TSeriesLegend::SetPicture(TBackImage* Value) { FPicture->Assign(Value); }

void TSeriesLegend::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSeriesLegend*>(Source)) FPicture->Assign(S->FPicture.get());
  TCustomTextShape::Assign(Source);
}

// ---------------------------------------------------------------------------
// TCustomChartSeries

TCustomChartSeries::TCustomChartSeries(TComponent* AOwner) : TCustomChartElement(AOwner) {}

TCustomChartSeries::~TCustomChartSeries() = default;

void TCustomChartSeries::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCustomChartSeries*>(Source)) {
    FIdentifier = S->FIdentifier;
    // A source that never made a legend passes null, which drops this series' own legend and
    // brings back the defaults.
    SetLegend(S->FLegend.get());
    FStyle = S->FStyle;
    FTitle = S->FTitle;
  }
  TCustomChartElement::Assign(Source);
}

void TCustomChartSeries::SetActive(bool Value) {
  // Tested here as well as in the base setter, so that the broadcast below is sent for a real
  // change alone.
  if (Active() == Value) return;
  TCustomChartElement::SetActive(Value);
  if (FParent) FParent->BroadcastSeriesEvent(this, seChangeActive);
  NotifyDesigner();
}

void TCustomChartSeries::SetTitle(const String& Value) {
  SetStringProperty(FTitle, Value);
  // Sent even when the title is unchanged, unlike the event in SetActive.
  if (FParent) FParent->BroadcastSeriesEvent(this, seChangeTitle);
  NotifyDesigner();
}

// No design-time editor is ever attached here.
void TCustomChartSeries::NotifyDesigner() {}

Integer TCustomChartSeries::SeriesIndex() const {
  if (!FParent) return -1;
  for (Integer I = 0; I < FParent->SeriesCount(); ++I)
    if (static_cast<const TCustomChartSeries*>(FParent->GetSeries(I)) == this) return I;
  return -1;
}

TSeriesLegend* TCustomChartSeries::Legend() {
  // Made on first use, with whatever chart the series has at that time, possibly none. The getters
  // below look at FLegend directly so that merely reading a setting does not create one.
  if (!FLegend) FLegend = std::make_unique<TSeriesLegend>(FParent);
  return FLegend.get();
}

void TCustomChartSeries::SetLegend(TSeriesLegend* Value) {
  if (!Value)
    FLegend.reset();
  else
    Legend()->Assign(Value);
}

String TCustomChartSeries::LegendTitle() const { return FLegend ? FLegend->Text() : String(); }

void TCustomChartSeries::SetLegendTitle(const String& Value) { Legend()->SetText(Value); }

// A series without a legend object counts as shown.
bool TCustomChartSeries::ShowInLegend() const { return FLegend ? FLegend->Visible() : true; }

void TCustomChartSeries::SetShowInLegend(bool Value) { Legend()->SetVisible(Value); }

bool TCustomChartSeries::SameClass(const TCustomChartSeries* Other) const {
  // Works both ways round: a base class and its descendant match whichever of them is asked.
  return Other && (ClassType()->InheritsFrom(Other->ClassType()) || Other->ClassType()->InheritsFrom(ClassType()));
}

void TCustomChartSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) {
  LeftMargin = 0;
  RightMargin = 0;
}

void TCustomChartSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) {
  TopMargin = 0;
  BottomMargin = 0;
}

void TCustomChartSeries::AddedToChart() {
  // A legend made before the series joined was built without a chart and gets it here; one made
  // later takes FParent itself.
  if (FLegend) FLegend->SetParentChart(FParent);
}

void TCustomChartSeries::RemovedFromChart() { FParent = nullptr; }

void TCustomChartSeries::SetParentView3D(bool Value) {
  if (FParent) FParent->SetView3D(Value);
}

void TCustomChartSeries::DefineProperties(TFiler* Filer) {
  TCustomChartElement::DefineProperties(Filer);
  // The last argument of each call leaves an empty identifier or style out of the stream.
  Filer->DefineProperty(QStringLiteral("Identifier"), TReaderProc(this, &TCustomChartSeries::readIdentifier),
                        TWriterProc(this, &TCustomChartSeries::writeIdentifier), !FIdentifier.isEmpty());
  Filer->DefineProperty(QStringLiteral("Style"), TReaderProc(this, &TCustomChartSeries::readStyle),
                        TWriterProc(this, &TCustomChartSeries::writeStyle), !FStyle.Empty());
}

void TCustomChartSeries::readIdentifier(TReader* Reader) { FIdentifier = Reader->ReadString(); }

void TCustomChartSeries::writeIdentifier(TWriter* Writer) { Writer->WriteString(FIdentifier); }

void TCustomChartSeries::readStyle(TReader* Reader) {
  // The step through Cardinal stops a negative number from extending its sign into 64 bits. The
  // mask then keeps the low six bits: a stored -1 becomes 63.
  const UInt64 Bits = UInt64(Cardinal(Reader->ReadInteger()));
  FStyle = TChartSeriesStyle::FromBits(Bits & ((UInt64(1) << StyleBits) - 1));
}

void TCustomChartSeries::writeStyle(TWriter* Writer) { Writer->WriteInteger(Integer(FStyle.Bits())); }

// ---------------------------------------------------------------------------
// TChartSeries: lists

TChartSeries::TChartSeries(TComponent* AOwner)
    : TCustomChartSeries(AOwner), FLabels(this), FDataSources(this) {
  // X is made before Y because GetYValueList and AssignFormat start at index 2 of the list
  // collection, taking the first two entries to be these.
  FX = new TChartValueList(this, ChartMessage(MessageX));
  FX->SetOrder(loAscending);
  FY = new TChartValueList(this, ChartMessage(MessageY));
  // By default Y holds the values and X the positions; SetHorizontalMandatory exchanges these
  // roles.
  FMandatory = FY;
  FNotMandatory = FX;
  FValueFormat = ChartMessage(cmValuesFormat);
  FPercentFormat = ChartMessage(cmPercentFormat);
}

// A series freed without Free (on the stack) still leaves its chart.
TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::BeforeDestruction() {
  // A series that serves as a detail of another is taken out of that list first, so the parent
  // keeps no pointer to it.
  if (FParentSeries && FParentSeries->FDetail) {
    const Integer Index = FParentSeries->FDetail->IndexOf(this);
    if (Index >= 0) FParentSeries->FDetail->Delete(Index);
  }
  // F keeps the function reachable for Free after the series has been detached from it.
  if (TTeeFunction* F = FTeeFunction) {
    DetachFunction();
    F->Free();
  }
  // a series that fed others stops feeding them, and one fed by others leaves
  // their lists, before any part of it goes
  LeaveSources();
  // Sources that are not series are watched through free notifications, which must end before this
  // object goes.
  for (TComponent* C : FDataSources.List)
    if (C && !dynamic_cast<TChartSeries*>(C)) C->RemoveFreeNotification(this);
  FDataSources.List.clear();
  // The linked series are those that draw from this one; each drops it from its sources.
  if (FLinkedSeries)
    for (TChartSeries* S : *FLinkedSeries) S->FDataSources.Remove(this);
  FLinkedSeries.reset();
  // sources listed without the dependant link (InternalAdd) are left too
  if (FParent)
    for (TChartSeries* S : *FParent->SeriesList())
      if (S != this) S->FDataSources.Remove(this);
  ClearLists();
  // Comes last because it clears the parent chart, which the loop over the chart's series above
  // still needs.
  TCustomChartSeries::BeforeDestruction();
}

void TChartSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Color", &TChartSeries::SeriesColor, &TChartSeries::SetSeriesColor)
      .Stored(&TChartSeries::isColorStored);
  Props.Add("ColorEachPoint", &TChartSeries::ColorEachPoint, &TChartSeries::SetColorEachPoint).Default(false);
  Props.Add("ColorSource", &TChartSeries::ColorSource, &TChartSeries::SetColorSource);
  Props.Add("DataSource", &TChartSeries::DataSource, &TChartSeries::SetDataSource)
      .Stored(&TChartSeries::isDataSourceStored);
  Props.Add("Marks", &TChartSeries::Marks, &TChartSeries::SetMarks).Stored(&TChartSeries::HasMarks);
  Props.Add("PercentFormat", &TChartSeries::PercentFormat, &TChartSeries::SetPercentFormat)
      .Stored(&TChartSeries::isPercentFormatStored);
  Props.Add("Title", &TChartSeries::Title, &TChartSeries::SetTitle);
  Props.Add("Transparency", &TChartSeries::Transparency, &TChartSeries::SetTransparency).Default(0);
  Props.Add("TreatNulls", &TChartSeries::TreatNulls, &TChartSeries::SetTreatNulls).Default(tnDontPaint);
  Props.Add("ValueFormat", &TChartSeries::ValueFormat, &TChartSeries::SetValueFormat)
      .Stored(&TChartSeries::isValueFormatStored);
  Props.Add("XLabelsSource", &TChartSeries::XLabelsSource, &TChartSeries::SetXLabelsSource);
  Props.Add("XValues", &TChartSeries::XValues, &TChartSeries::SetXValues);
  Props.Add("YValues", &TChartSeries::YValues, &TChartSeries::SetYValues);
}

void TChartSeries::SetXValues(TChartValueList* Value) {
  FX->Assign(Value);
  Repaint();
}

void TChartSeries::SetYValues(TChartValueList* Value) {
  FY->Assign(Value);
  Repaint();
}

// Makes X hold the values and Y the positions: Add(5) then stores X = 5 and the point's number as
// Y.
void TChartSeries::SetHorizontalMandatory() {
  FMandatory = FX;
  FNotMandatory = FY;
  YMandatory = false;
}

void TChartSeries::ReplaceList(TChartValueList* OldList, TChartValueList* NewList) {
  // NewList may already be in the collection; extracting it keeps it alive and stops it from being
  // listed twice. The index of OldList is looked up afterwards, since the extraction may move it.
  if (FValuesList.IndexOf(NewList) >= 0) FValuesList.Extract(NewList);
  const Integer Index = FValuesList.IndexOf(OldList);
  if (Index < 0) return;
  NewList->SetName(OldList->Name());
  auto Take = [&](TChartValueList*& Role) {
    if (Role == OldList) Role = NewList;
  };
  // Each role is moved before OldList is freed below, or FX, FY or the two mandatory pointers
  // would dangle.
  Take(FX);
  Take(FY);
  Take(FMandatory);
  Take(FNotMandatory);
  FValuesList.SetItems(Index, NewList);  // frees OldList
}

TChartValueList* TChartSeries::GetYValueList(const String& AListName) {
  // The search skips X and Y, ignores case, and falls back to the mandatory list for an unknown
  // name.
  for (Integer I = 2; I < FValuesList.Count(); ++I)
    if (SameText(FValuesList.Items(I)->Name(), AListName)) return FValuesList.Items(I);
  return FMandatory;
}

// ---------------------------------------------------------------------------
// adding

Integer TChartSeries::AddXY(double AXValue, double AYValue, const String& ALabel, TColor AColor) {
  // The values wait in TempValue so that OnBeforeAdd can read or change them before they are
  // stored. Its refusal returns -1 and leaves all lists untouched. A series with further lists
  // must have set their TempValue before this call.
  FX->TempValue = AXValue;
  FY->TempValue = AYValue;
  if (OnBeforeAdd && !OnBeforeAdd(this)) return -1;
  // The position list chooses the place and the others follow it. With X values 1 and 5 in
  // ascending order, a point at 3 goes to index 1, and the Y value is inserted there too.
  const Integer Index = FNotMandatory->AddChartValue();
  for (Integer I = 0; I < FValuesList.Count(); ++I) {
    TChartValueList* List = FValuesList.Items(I);
    if (List != FNotMandatory) List->InsertChartValue(Index, List->TempValue);
  }
  // The colour list exists once some point has had its own colour. If it is shorter than Index,
  // the colour goes to its end.
  if (FColors)
    FColors->insert(FColors->begin() + std::min<size_t>(size_t(Index), FColors->size()), AColor);
  else if (AColor != clDefault)
    insertColor(Index, AColor);
  // Once there are labels, an unlabelled point inserts an empty one, because otherwise the later
  // labels would slip to the wrong points.
  if (!ALabel.isEmpty() || FLabels.Count() > 0) FLabels.InsertLabel(Index, ALabel);
  if (FPictures) FPictures->Insert(Index, nullptr);
  // Inside a batch the single point is not announced; EndUpdate sends one refresh instead.
  if (IUpdating == 0) AfterAddValue(this, Index);
  return Index;
}

// Makes the colour list (clDefault for every other point) with AColor at
// Index, the point just added.
void TChartSeries::insertColor(Integer Index, TColor AColor) {
  // Count() already includes the new point, since the value lists were filled first, so Index is
  // inside the new list.
  FColors = std::make_unique<std::vector<TColor>>(size_t(Count()), clDefault);
  (*FColors)[size_t(Index)] = AColor;
}

Integer TChartSeries::Add(double AValue, const String& ALabel, TColor AColor) {
  // The position is the present number of points: the fourth value added to three points gets X =
  // 3.
  if (YMandatory) return AddXY(FX->Count(), AValue, ALabel, AColor);
  return AddXY(AValue, FY->Count(), ALabel, AColor);
}

Integer TChartSeries::AddX(double AXValue, const String& ALabel, TColor AColor) {
  return AddXY(AXValue, FX->Count(), ALabel, AColor);
}

Integer TChartSeries::AddY(double AYValue, const String& ALabel, TColor AColor) {
  return AddXY(FX->Count(), AYValue, ALabel, AColor);
}

// A null is an ordinary point coloured clNone. Its value stays in the lists and it has an index
// like other points.
Integer TChartSeries::AddNull(double Value) { return Add(Value, String(), clNone); }

Integer TChartSeries::AddNull(const String& ALabel) { return Add(FDefaultNull, ALabel, clNone); }

Integer TChartSeries::AddNullXY(double X, double Y, const String& ALabel) { return AddXY(X, Y, ALabel, clNone); }

Integer TChartSeries::AddArray(const std::vector<double>& Values) {
  // The batch turns many per-point events into one refresh. The result is the number of values
  // given, even if OnBeforeAdd refused some of them.
  BeginUpdate();
  for (double V : Values) Add(V);
  EndUpdate();
  return Integer(Values.size());
}

Integer TChartSeries::AddArray(const std::vector<Integer>& Values) {
  BeginUpdate();
  for (Integer V : Values) Add(V);
  EndUpdate();
  return Integer(Values.size());
}

Integer TChartSeries::AddArray(const std::vector<double>& AXValues, const std::vector<double>& AYValues) {
  // Checked before BeginUpdate, so that a mismatch does not leave a batch open.
  if (AYValues.size() != AXValues.size()) TeeListIndexError(Integer(AYValues.size()));
  BeginUpdate();
  for (size_t I = 0; I < AXValues.size(); ++I) AddXY(AXValues[I], AYValues[I]);
  EndUpdate();
  return Integer(AXValues.size());
}

// ---------------------------------------------------------------------------
// changing

void TChartSeries::SetXValue(Integer Index, double Value) {
  FX->GetValue(Index);  // the bounds check
  FX->Value[size_t(Index)] = Value;
  // The value was written past the list's own methods, so the list has to be told. The point keeps
  // its index even if the new X breaks the order; CheckOrder sorts.
  FX->SetModified(true);
  Repaint();
}

void TChartSeries::SetYValue(Integer Index, double Value) {
  FY->GetValue(Index);
  FY->Value[size_t(Index)] = Value;
  FY->SetModified(true);
  Repaint();
}

// A label past the end first adds null points to carry it: index 5 in a series of three adds
// three, giving six points.
void TChartSeries::SetXLabel(Integer Index, const String& Value) {
  if (Index < 0) TeeListIndexError(Index);
  while (Index >= Count()) AddNull();
  FLabels.SetLabel(Index, Value);
}

// A missing or shorter colour list reads as clDefault, meaning that the point has no colour of its
// own.
TColor TChartSeries::StoredColor(Integer Index) const {
  if (FColors && Index >= 0 && size_t(Index) < FColors->size()) return (*FColors)[size_t(Index)];
  return clDefault;
}

void TChartSeries::SetValueColor(Integer ValueIndex, TColor AColor) {
  // Without a colour list a default colour is already the state, so neither a list nor extra
  // points are made.
  if (!FColors && AColor == clDefault) return;
  if (ValueIndex < 0) TeeListIndexError(ValueIndex);
  while (ValueIndex >= Count()) AddNull();
  if (!FColors) FColors = std::make_unique<std::vector<TColor>>(size_t(Count()), clDefault);
  // The list may have been made when there were fewer points; it is brought up to Count() before
  // the write.
  if (size_t(ValueIndex) >= FColors->size()) FColors->resize(size_t(Count()), clDefault);
  (*FColors)[size_t(ValueIndex)] = AColor;
  RepaintValue(ValueIndex);
}

// ---------------------------------------------------------------------------
// removing

void TChartSeries::CheckDeleteIndex(Integer ValueIndex) const {
  if (ValueIndex < 0 || ValueIndex >= Count())
    throw ChartException(Format(ChartMessage(MessageSeriesDelete), {ValueIndex, Count() - 1}));
}

void TChartSeries::Delete(Integer ValueIndex) {
  CheckDeleteIndex(ValueIndex);
  {
    // the lists report a change as each shrinks; dependants hear the one
    // delete below, not a reload from a half-deleted point
    ++IUpdating;
    // Lowers the counter even if a list throws, as otherwise the series would stay silent for
    // good.
    const TScopeExit Quiet([this] { --IUpdating; });
    for (Integer I = 0; I < FValuesList.Count(); ++I) FValuesList.Items(I)->Delete(ValueIndex);
  }
  // The optional lists may end before this index, so each one is asked for its length first.
  if (FColors && size_t(ValueIndex) < FColors->size()) FColors->erase(FColors->begin() + ValueIndex);
  if (FLabels.Count() > ValueIndex) FLabels.DeleteLabel(ValueIndex);
  if (FPictures && FPictures->Count() > ValueIndex) FPictures->Delete(ValueIndex);
  if (FDetail && FDetail->Count() > ValueIndex) FDetail->Delete(ValueIndex);
  if (FMarks) FMarks->DeleteRange(ValueIndex, 1);
  // Sent after all lists have shrunk, so listeners find the same points in each.
  NotifyValueEvent(vcDelete, ValueIndex);
  if (Active()) Repaint();
}

void TChartSeries::Delete(Integer Start, Integer Quantity, bool RemoveGap) {
  // A negative start always throws here, whereas a start past the end is quietly ignored below.
  if (Start < 0) CheckDeleteIndex(Start);
  if (Start >= Count()) return;
  // With 10 points, a start of 7 and a quantity of 5 become 3. This also keeps Start + Quantity
  // from passing Count() in the steps below.
  Quantity = std::clamp(Quantity, 0, Count() - Start);
  if (Quantity > 0) {
    {
      ++IUpdating;
      const TScopeExit Quiet([this] { --IUpdating; });
      for (Integer I = 0; I < FValuesList.Count(); ++I) FValuesList.Items(I)->Delete(Start, Quantity);
    }
    if (FColors && size_t(Start) < FColors->size()) {
      FColors->erase(FColors->begin() + Start,
                     FColors->begin() + std::min(FColors->size(), size_t(Start + Quantity)));
      if (FColors->empty()) FColors.reset();
    }
    // Labels may stop inside the range: with 4 labels, a start of 2 and a quantity of 5, just
    // labels 2 and 3 are erased.
    const Integer LabelsEnd = std::min(FLabels.Count(), Start + Quantity);
    if (LabelsEnd > Start) FLabels.List.erase(FLabels.List.begin() + Start, FLabels.List.begin() + LabelsEnd);
    // Goes from the back so that a deletion does not shift the entries still to be deleted; the
    // detail list is treated the same way.
    if (FPictures)
      for (Integer I = std::min(FPictures->Count(), Start + Quantity) - 1; I >= Start; --I) FPictures->Delete(I);
    if (FDetail)
      for (Integer I = std::min(FDetail->Count(), Start + Quantity) - 1; I >= Start; --I) FDetail->Delete(I);
    if (FMarks) FMarks->DeleteRange(Start, Quantity);
  }
  // An index of -1 stands for a range instead of one point.
  NotifyValueEvent(vcDelete, -1);
  if (Active()) Repaint();
  // Renumbers the positions: 0, 2, 3 left after deleting the second of four points becomes 0, 1,
  // 2.
  if (RemoveGap) FNotMandatory->FillSequence();
}

// Empties the data without raising the series' own clear events, which lets BeforeDestruction use
// it too; Clear adds the events.
void TChartSeries::ClearLists() {
  for (Integer I = 0; I < FValuesList.Count(); ++I) FValuesList.Items(I)->ClearValues();
  FColors.reset();
  FLabels.Clear();
  if (FPictures) FPictures->Clear();
  if (FMarks) FMarks->Clear();
  FDetail.reset();
}

void TChartSeries::Clear() {
  // Reset first, so that handlers called below do not meet a visible range of points that are
  // gone.
  FFirstVisibleIndex = FLastVisibleIndex = -1;
  ClearLists();
  if (OnClearValues) OnClearValues(this);
  NotifyValueEvent(vcClear, 0);
  if (FTeeFunction) FTeeFunction->SeriesCleared();
  // A chart that is being destroyed must not be asked to draw again.
  if (Active() && FParent && !FParent->ComponentState().Contains(csDestroying)) Repaint();
}

// Moves everything that belongs to a point, not just its values. It is also the swap that
// SortByLabels gives to TeeSort, so a parallel list left out here would come apart from its points
// in a sort.
void TChartSeries::SwapValueIndex(Integer A, Integer B) {
  for (Integer I = 0; I < FValuesList.Count(); ++I) FValuesList.Items(I)->Exchange(A, B);
  if (FColors) {
    const size_t Needed = size_t(std::max(A, B)) + 1;
    // Swapping 1 and 4 in a list of two colours first extends it to five with clDefault, which
    // keeps both indexes valid.
    if (FColors->size() < Needed) FColors->resize(Needed, clDefault);
    std::swap((*FColors)[size_t(A)], (*FColors)[size_t(B)]);
  }
  if (FLabels.Count() > 0) FLabels.Exchange(A, B);
  // pictures and detail series stay with their points when sorting
  if (FPictures && (FPictures->Get(A) || FPictures->Get(B))) {
    const size_t Needed = size_t(std::max(A, B)) + 1;
    if (FPictures->List.size() < Needed) FPictures->List.resize(Needed, nullptr);
    FPictures->Exchange(A, B);
  }
  if (FDetail && std::max(A, B) < FDetail->Count()) FDetail->Exchange(A, B);
  if (FMarks) {
    FMarks->Positions()->Exchange(A, B);
    FMarks->Items()->Exchange(A, B);
  }
}

void TChartSeries::CheckOrder() {
  bool Sorted = false;
  if (FMandatory->Order() != loNone) {
    FMandatory->Sort();
    // Sorting by value leaves the old positions out of order, and the position sort below would
    // undo the result. Positions read from a source are kept, as they carry real data.
    if (FNotMandatory->ValueSource().isEmpty()) FNotMandatory->FillSequence();
    Sorted = true;
  }
  if (FNotMandatory->Order() != loNone) {
    FNotMandatory->Sort();
    Sorted = true;
  }
  if (Sorted) Repaint();
}

Integer TChartSeries::compareLabels(Integer A, Integer B) {
  const String& LA = FLabels.GetLabel(A);
  const String& LB = FLabels.GetLabel(B);
  Integer Result = FLabels.CaseSensitive() ? LA.compare(LB, Qt::CaseSensitive) : CompareText(LA, LB);
  // Reduced to -1, 0 or 1 first, so the negation for descending order cannot overflow.
  Result = Result < 0 ? -1 : (Result > 0 ? 1 : 0);
  return ISortOrder == loDescending ? -Result : Result;
}

void TChartSeries::SortByLabels(TChartListOrder Order) {
  if (Order == loNone) return;
  // compareLabels receives two indexes and nothing else, so the direction reaches it through this
  // field.
  ISortOrder = Order;
  TeeSort(0, Count() - 1, TTeeSortCompare(this, &TChartSeries::compareLabels),
          TTeeSortSwap(this, &TChartSeries::SwapValueIndex));
  // The points are placed by position, so without new numbers the sorted labels would still be
  // drawn in their old places.
  FNotMandatory->FillSequence();
  Repaint();
}

// ---------------------------------------------------------------------------
// batches and notification

void TChartSeries::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored. In nested batches just the outermost one
  // refreshes.
  if (IUpdating <= 0) return;
  if (--IUpdating == 0) RefreshSeries();
}

void TChartSeries::RefreshSeries() {
  // Dependent series are told through the value event, the chart through the broadcast.
  NotifyValueEvent(vcRefresh, 0);
  if (FParent) FParent->BroadcastSeriesEvent(this, seDataChanged);
}

void TChartSeries::AfterAddValue(TChartSeries* Sender, Integer ValueIndex) {
  if (OnAfterAdd) OnAfterAdd(Sender, ValueIndex);
  NotifyValueEvent(vcAdd, ValueIndex);
  if (Active()) Repaint();
}


// ---------------------------------------------------------------------------
// chart membership

void TChartSeries::SetParentChart(TCustomAxisPanel* Value) {
  if (FParent == Value) return;
  // The old chart removes the series while FParent still points to it, because RemovedFromChart
  // reads it. The new chart adds it after FParent is set, because AddedToChart reads it too.
  if (FParent) FParent->RemoveSeries(this);
  FParent = Value;
  if (FMarks) FMarks->SetParentChart(Value);
  if (FParent) FParent->InternalAddSeries(this);
}

void TChartSeries::AddedToChart() {
  TCustomChartSeries::AddedToChart();
  ResolveAxes();
  if (FColor == clDefault) {
    // The free colour goes into ISeriesColor while FColor stays clDefault, so the series still
    // counts as automatically coloured.
    ISeriesColor = FParent->GetFreeSeriesColor(true, this);
    FParent->BroadcastSeriesEvent(this, seChangeColor);
  }
  CheckDataSource();
}

void TChartSeries::RemovedFromChart() {
  // Needs the chart, so it runs before the base method clears FParent.
  if (FCursor != 0 && FParent->Cursor() == FCursor) FParent->SetCursor(FParent->OriginalCursor());
  LeaveSources();
  // custom axes stay with their chart, which may free them
  FCustomHorizAxis = FCustomVertAxis = nullptr;
  TCustomChartSeries::RemovedFromChart();
  // With FParent now null this clears both resolved axes, so that no pointer into the old chart
  // remains.
  ResolveAxes();
}

// ---------------------------------------------------------------------------
// mouse

TTeeSelected* TChartSeries::Selected() {
  if (!FSelected) FSelected = std::make_unique<TTeeSelected>(this);
  return FSelected.get();
}

void TChartSeries::SetSelected(TTeeSelected* Value) {
  if (!Value)
    FSelected.reset();
  else
    Selected()->Assign(Value);
}

// ---------------------------------------------------------------------------
// colours

TColor TChartSeries::GetValueColor(Integer ValueIndex) {
  // A point's own colour comes first, including clNone for nulls, then the series colour, and the
  // palette when each point has its own colour.
  const TColor Stored = StoredColor(ValueIndex);
  if (Stored != clDefault) return Stored;
  if (!FColorEachPoint) return SeriesColor();
  return FParent ? FParent->GetDefaultColor(ValueIndex) : TeeGetDefaultColor(ValueIndex);
}

void TChartSeries::SetSeriesColor(TColor Value) {
  // Assigning the automatic colour to an automatic series changes nothing; storing it would turn
  // it into a fixed colour.
  if (FColor == clDefault && Value == ISeriesColor) return;
  SetColorProperty(FColor, Value);
  // Setting clDefault asks the chart for a free colour. Otherwise the colour in use simply follows
  // FColor.
  ISeriesColor = (FColor == clDefault && FParent) ? FParent->GetFreeSeriesColor(true, this) : FColor;
  ColorChanged();
}

void TChartSeries::SetAutoSeriesColor(TColor Value) {
  // Written first so that SetSeriesColor finds an automatic series already at this value and
  // returns, leaving it automatic. A series with a fixed colour takes Value as its new fixed
  // colour.
  ISeriesColor = Value;
  SetSeriesColor(Value);
}

void TChartSeries::SetAutomaticColor() {
  if (FColor == clDefault) return;
  FColor = clDefault;
  // Without a chart this remains clDefault until AddedToChart picks a colour.
  ISeriesColor = clDefault;
  if (FParent) FParent->AssignFreeColors();
  Repaint();
}

void TChartSeries::ColorChanged() {
  if (FParent) FParent->BroadcastSeriesEvent(this, seChangeColor);
  NotifyDesigner();
}

void TChartSeries::SetColorEachPoint(bool Value) {
  if (FColorEachPoint == Value) return;
  FColorEachPoint = Value;
  RepaintValue(-1);
}

void TChartSeries::ColorRange(TChartValueList* AValueList, double FromValue, double ToValue, TColor AColor) {
  for (Integer I = 0; I < AValueList->Count(); ++I) {
    const double V = AValueList->Value[size_t(I)];
    // Both limits are included. Nulls are skipped, since a new colour would replace the clNone
    // that marks them.
    if (V >= FromValue && V <= ToValue && !IsNull(I)) SetValueColor(I, AColor);
  }
  Repaint();
}

String TChartSeries::NameOrDefault() const {
  if (!Name().isEmpty() || !FParent) return Name();
  // SeriesIndex counts from 0, so the first series of a chart is numbered 1.
  return ChartMessage(cmSeries) + QString::number(SeriesIndex() + 1);
}

String TChartSeries::TitleOrName(bool Flatten) const {
  // A title made of blanks counts as none.
  if (Title().trimmed().isEmpty()) return NameOrDefault();
  return Flatten ? TCustomAxisPanel::CleanLegendTitle(Title()) : Title();
}

// ---------------------------------------------------------------------------
// what the stored data holds

bool TChartSeries::HasCustomXValues() const {
  // every point counts: a change past the first few must not be lost
  const Integer N = Count();
  if (N == 0) return false;
  // Positions 0, 1, 2 are the plain numbering and need not be kept; 0, 1, 3 are custom.
  for (Integer I = 0; I < N; ++I)
    if (FNotMandatory->Value[size_t(I)] != I) return true;
  return false;
}

bool TChartSeries::HasCustomColors() const {
  if (!FColors) return false;
  // Entries of the colour list beyond the last point do not count.
  const size_t N = std::min(size_t(Count()), FColors->size());
  for (size_t I = 0; I < N; ++I)
    if ((*FColors)[I] != clDefault) return true;
  return false;
}

bool TChartSeries::HasLabels() const {
  return std::any_of(FLabels.List.begin(), FLabels.List.end(), [](const String& L) { return !L.isEmpty(); });
}

Byte TChartSeries::DataFlags() const {
  Byte Result = 0;
  if (HasCustomXValues()) Result |= TeeDataCustomX;
  if (HasCustomColors()) Result |= TeeDataColors;
  if (HasLabels()) Result |= TeeDataLabels;
  if (HasCustomMarkPositions()) Result |= TeeDataMarkPositions;
  if (HasStoredPictures()) Result |= TeeDataPictures;
  return Result;
}

// ---------------------------------------------------------------------------
// axes and coordinates

void TChartSeries::SetHorizAxis(THorizAxis Value) {
  if (FHorizAxis == Value) return;
  FHorizAxis = Value;
  // While the component is loading, a custom axis already read is kept.
  if (Value != aCustomHorizAxis && !ComponentState().Contains(csLoading)) FCustomHorizAxis = nullptr;
  ResolveAxes();
  Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis Value) {
  if (FVertAxis == Value) return;
  FVertAxis = Value;
  if (Value != aCustomVertAxis && !ComponentState().Contains(csLoading)) FCustomVertAxis = nullptr;
  ResolveAxes();
  Repaint();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis* Value) {
  FCustomHorizAxis = Value;
  // Clearing the custom axis returns the series to the bottom axis; the vertical setter returns it
  // to the left one.
  FHorizAxis = Value ? aCustomHorizAxis : aBottomAxis;
  ResolveAxes();
  Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* Value) {
  FCustomVertAxis = Value;
  FVertAxis = Value ? aCustomVertAxis : aLeftAxis;
  ResolveAxes();
  Repaint();
}

void TChartSeries::ResolveAxes() {
  if (!FParent) {
    FGetHorizAxis = FGetVertAxis = nullptr;
    return;
  }
  // Must run after any change of chart or axis choice, as the coordinate routines use its result.
  // The bottom axis also answers for a custom choice without an axis and for series on both axes,
  // whose second axis is matched in AssociatedToAxis.
  FGetHorizAxis = FHorizAxis == aTopAxis                             ? FParent->TopAxis()
                  : FHorizAxis == aCustomHorizAxis && FCustomHorizAxis ? FCustomHorizAxis
                                                                       : FParent->BottomAxis();
  FGetVertAxis = FVertAxis == aRightAxis                           ? FParent->RightAxis()
                 : FVertAxis == aCustomVertAxis && FCustomVertAxis ? FCustomVertAxis
                                                                   : FParent->LeftAxis();
}

bool TChartSeries::AssociatedToAxis(TChartAxis* Axis) const {
  if (!Axis || !FParent || !UseAxis()) return false;
  // The depth axis serves any series that uses axes and has a chart.
  if (Axis->IDepthAxis) return true;
  if (Axis->Horizontal()) return FHorizAxis == aBothHorizAxis || FGetHorizAxis == Axis;
  return FVertAxis == aBothVertAxis || FGetVertAxis == Axis;
}

TChartValueList* TChartSeries::GetValueListForAxis(TChartAxis* Axis) const {
  if (!AssociatedToAxis(Axis)) return nullptr;
  return Axis->Horizontal() ? FX : FY;
}

TRect TChartSeries::AxesRect() const {
  return TRect(FGetHorizAxis->IStartPos, FGetVertAxis->IStartPos, FGetHorizAxis->IEndPos, FGetVertAxis->IEndPos);
}

// A series outside a chart has no axes and draws nowhere: every position is 0.
Integer TChartSeries::CalcXPos(Integer ValueIndex) { return CalcXPosValue(XValue(ValueIndex)); }
Integer TChartSeries::CalcYPos(Integer ValueIndex) { return CalcYPosValue(YValue(ValueIndex)); }
Integer TChartSeries::CalcXPosValue(double Value) { return FGetHorizAxis ? FGetHorizAxis->CalcXPosValue(Value) : 0; }
Integer TChartSeries::CalcYPosValue(double Value) { return FGetVertAxis ? FGetVertAxis->CalcYPosValue(Value) : 0; }
// From here on the resolved axes are used without a test, so the series must be in a chart.
double TChartSeries::XScreenToValue(Integer ScreenPos) { return FGetHorizAxis->CalcPosPoint(ScreenPos); }
double TChartSeries::YScreenToValue(Integer ScreenPos) { return FGetVertAxis->CalcPosPoint(ScreenPos); }
Integer TChartSeries::CalcXSizeValue(double Value) { return FGetHorizAxis->CalcSizeValue(Value); }
Integer TChartSeries::CalcYSizeValue(double Value) { return FGetVertAxis->CalcSizeValue(Value); }
String TChartSeries::XValueToText(double Value) { return FGetHorizAxis->LabelValue(Value); }
String TChartSeries::YValueToText(double Value) { return FGetVertAxis->LabelValue(Value); }

void TChartSeries::CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y) {
  X = CalcXPos(ValueIndex);
  Y = CalcYPos(ValueIndex);
}

double TChartSeries::visibleEdge(Integer A, Integer B, Integer C, Integer D) const {
  // The edge is measured on the position axis, which is horizontal when Y holds the values.
  const TChartAxis* Axis = YMandatory ? FGetHorizAxis : FGetVertAxis;
  const bool Inverted = Axis->Inverted();
  const bool NoOffsets = Axis->MinimumOffset() == 0 && Axis->MaximumOffset() == 0;
  // stored offsets may be any Integer
  const int64_t MinOffset = Axis->MinimumOffset(), MaxOffset = Axis->MaximumOffset();
  Integer Pixel;
  if (Axis->Horizontal()) {
    // The caller passes the chart rectangle for the starting edge and the same rectangle with its
    // sides exchanged for the ending one. On a horizontal axis that is not inverted, a chart from
    // 100 to 500 gives pixel 100 first and 500 second.
    const Integer Side = Inverted ? C : A;
    Pixel = NoOffsets ? Side : axis_detail::saturatedAdd(Side, A > C ? 1 - MaxOffset : MinOffset - 1);
  } else {
    const Integer Side = Inverted ? B : D;
    Pixel = NoOffsets ? Side : axis_detail::saturatedAdd(Side, B > D ? MinOffset : -MaxOffset);
  }
  return Axis->CalcPosPoint(Pixel);
}

void TChartSeries::CalcFirstLastVisibleIndex() {
  // Must come first, because the mark spacing depends on the number of visible points: indexes 3
  // to 7 make 5, and an empty range makes 0.
  findVisibleRange();
  // marks keep two pixels apart along the label direction
  if (FMarks && FParent)
    FMarks->CalcDrawEveryStep(FFirstVisibleIndex == -1 ? 0 : FLastVisibleIndex - FFirstVisibleIndex + 1,
                              YMandatory ? FParent->ChartWidth() : FParent->ChartHeight());
}

void TChartSeries::findVisibleRange() {
  FFirstVisibleIndex = FLastVisibleIndex = -1;
  const Integer N = Count();
  if (N == 0) return;
  const TChartValueList* Positions = FNotMandatory;
  // Unsorted positions cannot be cut to one run of indexes, so all points stay in the range; the
  // same goes for a series without a chart.
  if (!CalcVisiblePoints || Positions->Order() == loNone || !FParent) {
    FFirstVisibleIndex = 0;
    FLastVisibleIndex = N - 1;
    return;
  }
  const TRect& R = FParent->ChartRect;
  const double V1 = visibleEdge(R.Left, R.Top, R.Right, R.Bottom);
  // a NaN edge (a broken axis) compares false everywhere and shows all
  Integer First = 0;
  if (!(V1 < Positions->Value[0]))
    while (First < N && V1 > Positions->Value[size_t(First)]) ++First;
  // All points lie before the starting edge, and both indexes stay -1.
  if (First >= N) return;
  FFirstVisibleIndex = First;
  const double V2 = visibleEdge(R.Right, R.Bottom, R.Left, R.Top);
  if (!(V2 < Positions->Value[size_t(N - 1)])) {
    FLastVisibleIndex = N - 1;
    return;
  }
  Integer Last = First;
  while (Last < N - 1 && V2 > Positions->Value[size_t(Last)]) ++Last;
  // For positions 0, 10, 20, 30 and edges 5 and 22, First is 1 and Last has reached 3, one point
  // past the edge. Joined points keep it so that the line towards it is drawn; separate points
  // step back to 2.
  if (!DrawBetweenPoints)
    while (Last > 0 && Positions->Value[size_t(Last)] > V2) --Last;
  FLastVisibleIndex = Last;
}

Integer TChartSeries::VisibleCount() {
  const Integer First = FFirstVisibleIndex, Last = FLastVisibleIndex;
  // The full range is answered without looking at the values, so points outside the value axis are
  // included in that case.
  if (First == 0 && Last == Count() - 1) return Count();
  if (First == -1 || Last == -1) return 0;
  auto Within = [](const TChartAxis* A, double V) { return V >= A->Minimum() && V <= A->Maximum(); };
  Integer Result = 0;
  // With sorted positions the index range has already dealt with one axis, leaving the value axis
  // to test. Unsorted points have to be tested against both.
  if (FNotMandatory->Order() != loNone) {
    const TChartAxis* ValueAxis = GetValueAxis();
    for (Integer I = First; I <= Last; ++I)
      if (Within(ValueAxis, FMandatory->Value[size_t(I)])) ++Result;
  } else {
    for (Integer I = 0; I < Count(); ++I)
      if (Within(FGetHorizAxis, GetxValue(I)) && Within(FGetVertAxis, GetyValue(I))) ++Result;
  }
  return Result;
}

bool TChartSeries::DrawValuesForward() const {
  if (!FParent) return true;
  // Two reversals cancel out: an inverted axis in an inverted rotation draws forward again.
  if (YMandatory) return FGetHorizAxis->Inverted() == FParent->InvertedRotation;
  return !FGetVertAxis->Inverted();
}

bool TChartSeries::DrawSeriesForward() const { return !FParent || !FParent->InvertedRotation; }

bool TChartSeries::IsValueInChartRect(Integer ValueIndex) {
  const TRect& R = FParent->ChartRect;
  const Integer X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

void TChartSeries::PageIndexRange(Integer& First, Integer& Last) const {
  const Integer N = Count();
  if (N == 0) {
    First = Last = -1;
    return;
  }
  const Integer P = FParent ? FParent->MaxPointsPerPage() : 0;
  if (P <= 0) {
    First = 0;
    Last = N - 1;
    return;
  }
  // a page before the first would give negative indexes
  const Integer Page = std::max(1, FParent->Page());
  First = P == 1 ? Page - 1 : P * (Page - 1);
  // A page past the end shows the last full page: with 25 points and 10 per page, page 5 starts at
  // 10.
  if (First >= N) First = P * std::max(0, N / P - 1);
  Last = First + P - 1;
  // A last page that is not full ends at the last point: page 3 of those 25 points runs from 20 to
  // 20 + 5 - 1 = 24.
  if (Last >= N) Last = First + N % P - 1;
}

// ---------------------------------------------------------------------------
// depth

void TChartSeries::SetZOrder(Integer Value) {
  SetIntegerProperty(FZOrder, Value);
  // -1 asks for an automatic layer, and 0 stands in until CalcZOrder assigns one.
  IZOrder = Value == -1 ? 0 : Value;
}

void TChartSeries::CalcZOrder() {
  if (FZOrder == -1) {
    if (FParent->View3D()) {
      // In 3D each automatic series takes a new layer behind the highest so far, so the order of
      // these calls sets the depth. A fixed layer just raises the maximum.
      FParent->SetMaxZOrder(FParent->MaxZOrder() + 1);
      IZOrder = FParent->MaxZOrder();
    } else
      IZOrder = 0;
  } else
    FParent->SetMaxZOrder(std::max(FParent->MaxZOrder(), FZOrder));
}

void TChartSeries::CalcZPositions() {
  // Uses the layer from CalcZOrder. Layer 2 with a series width of 20 starts at 40 and ends at 60,
  // with its middle at 50; a depth of 10 ends at 50 instead.
  StartZ = IZOrder * FParent->SeriesWidth3D();
  EndZ = StartZ + (FDepth == -1 ? FParent->SeriesWidth3D() : FDepth);
  MiddleZ = (StartZ + EndZ) / 2;
  if (FMarks) FMarks->ZPosition = MiddleZ;
}

bool TChartSeries::SharesZOrder() const {
  if (!FParent->ApplyZOrder()) return false;
  for (const TChartSeries* S : *FParent->SeriesList())
    if (S != this && S->Active() && !S->HasZValues() && S->ZOrder() == ZOrder()) return true;
  return false;
}

bool TChartSeries::FirstInZOrder() const {
  if (!Active()) return false;
  for (const TChartSeries* S : *FParent->SeriesList()) {
    // Stops at itself, so just the series listed earlier can take the first place away.
    if (S == this) break;
    if (S->Active() && S->ZOrder() == ZOrder()) return false;
  }
  return true;
}

bool TChartSeries::IsDrawOrderFlipped() const {
  bool Result = !FParent->DepthAxis()->Inverted();
  if (FParent->View3D() && !FParent->Canvas()->SupportsFullRotation()) {
    const Integer Rotation = FParent->View3DOptions()->Rotation();
    // Between 90 and 269 degrees the depth is seen from the other side, so the drawing order turns
    // round. A canvas with full rotation is left out of this.
    if (Rotation >= 90 && Rotation < 270) Result = !Result;
  }
  return Result;
}

// ---------------------------------------------------------------------------
// axis labels

TAxisLabelStyle TChartSeries::LabelStyleForAxis(TChartAxis* Axis) const {
  // Point labels belong to the position axis; the value axis shows plain values.
  if (HasZValues() || Axis->Horizontal() != YMandatory) return talValue;
  if (HasExtraValues()) return talPointValue;
  return HasLabels() ? talText : talValue;
}

bool TChartSeries::GetAxisLabelOfValue(TChartAxis* Axis, TAxisLabelStyle Style, Integer ValueIndex, double& Value,
                                       String& Text, TTeePicture*& Picture) {
  Text = String();
  Picture = nullptr;
  if (ValueIndex < FFirstVisibleIndex || ValueIndex > FLastVisibleIndex) return false;
  if (Style == talText)
    Text = GetLabelForAxis(Axis, ValueIndex);
  else if (Style == talPointValue)
    Text = Axis->LabelValue(Axis == GetValueAxis() ? FMandatory->Value[size_t(ValueIndex)]
                                                   : FNotMandatory->Value[size_t(ValueIndex)]);
  // Called before the test for empty text, so a handler can supply a label where the style gives
  // none, or suppress one by clearing it.
  if (FParent->OnGetAxisLabel) FParent->OnGetAxisLabel(Axis, this, ValueIndex, Text);
  if (Text.isEmpty()) return false;
  if (Axis->IDepthAxis)
    Value = GetValueListForAxis(Axis)->Value[size_t(ValueIndex)];
  else if (HasExtraValues())
    Value = ValueIndex;
  else
    Value = Axis->Horizontal() ? GetXValueForDraw(ValueIndex) : YValue(ValueIndex);
  Picture = PointPicture(ValueIndex);
  return true;
}

bool TChartSeries::HasEmptyLabel() const {
  // Fewer labels than points means that some have none; it also guarantees that the range below
  // stays inside the list.
  if (FLabels.Count() < Count()) return true;
  return std::any_of(FLabels.List.begin(), FLabels.List.begin() + Count(), [](const String& L) { return L.isEmpty(); });
}

// ---------------------------------------------------------------------------
// copying settings

void TChartSeries::AssignFormat(TChartSeries* Source) {
  // The data source is dropped before the lists take over the settings of another series.
  SetDataSource(nullptr);
  // Between a vertical and a horizontal series the lists are crossed, so that values go to values
  // and positions to positions.
  const bool SameOrientation = YMandatory == Source->YMandatory;
  (SameOrientation ? FX : FY)->Assign(Source->FX);
  (SameOrientation ? FY : FX)->Assign(Source->FY);
  FLabelsSource = Source->FLabelsSource;
  FColorSource = Source->FColorSource;
  FColorEachPoint = Source->FColorEachPoint;
  const Integer Lists = std::min(FValuesList.Count(), Source->FValuesList.Count());
  for (Integer I = 2; I < Lists; ++I) ValueList(I)->Assign(Source->ValueList(I));
  AssignVisualFormat(Source);
  FRecalcOptions = Source->FRecalcOptions;
  // AssignVisualFormat copies the axis choices without resolving them, which is left to this call.
  ResolveAxes();
}

void TChartSeries::AssignVisualFormat(TChartSeries* Source) {
  // Set just when different, because the setter would create a legend object for a series that has
  // none.
  if (ShowInLegend() != Source->ShowInLegend()) SetShowInLegend(Source->ShowInLegend());
  SetBrush(Source->Brush());
  SetPen(Source->Pen());
  FColor = Source->FColor;
  // Remembered because Assign may overwrite it; whether marks are shown stays this series' own
  // choice.
  const bool MarksShown = Marks()->Visible();
  Marks()->Assign(Source->Marks());
  Marks()->SetVisible(MarksShown);
  FValueFormat = Source->FValueFormat;
  FPercentFormat = Source->FPercentFormat;
  // a custom axis belongs to its own chart: another chart's would dangle
  // once that chart goes
  if (Source->FParent == FParent) {
    FCustomHorizAxis = Source->FCustomHorizAxis;
    FCustomVertAxis = Source->FCustomVertAxis;
  }
  FHorizAxis = Source->FHorizAxis;
  FVertAxis = Source->FVertAxis;
  FCursor = Source->FCursor;
  FDepth = Source->FDepth;
  Selected()->Assign(Source->Selected());
  FTransparency = Source->FTransparency;
  FTreatNulls = Source->FTreatNulls;
}

// ---------------------------------------------------------------------------
// marks and hover

TSeriesMarks* TChartSeries::Marks() {
  // Made on first use with the current chart. Code that merely reacts to marks tests FMarks
  // instead, so that it does not create them.
  if (!FMarks) {
    FMarks = std::make_unique<TSeriesMarks>(this);
    FMarks->SetParentChart(FParent);
  }
  return FMarks.get();
}

void TChartSeries::SetMarks(TSeriesMarks* Value) { Marks()->Assign(Value); }

TPoint TChartSeries::MarksGap(Integer, const TRect& R1, const TRect& R2) {
  // The shift that makes R1 just touch R2: with R1 from 10 to 30 and R2 from 20 to 40 it is 20 -
  // 30 = -10, which moves R1 up to end at 20.
  if (YMandatory) return {0, R1.Top < R2.Top ? R2.Top - R1.Bottom : R2.Bottom - R1.Top};
  return {R1.Left < R2.Left ? R2.Left - R1.Right : R2.Right - R1.Left, 0};
}

bool TChartSeries::HoverEnabled() {
  // Both the chart's and the series' hover must be visible. FSelected is tested directly, so
  // asking does not create it.
  return (!FParent || FParent->Hover()->Visible()) && FSelected && FSelected->Hover()->Visible();
}

// A derived series' hover may be on while its own selection is not made.
Integer TChartSeries::HoverMarkIndex() {
  return FSelected && HoverEnabled() && IClickedPart == scpMark ? FSelected->HoverIndex() : -1;
}

Integer TChartSeries::HoverSegmentIndex() {
  return FSelected && HoverEnabled() && IClickedPart == scpSegment ? FSelected->HoverIndex() : -1;
}

bool TChartSeries::GetHoverPen(Integer ValueIndex) {
  if (!HoverEnabled() || ValueIndex == -1 || ValueIndex != FSelected->HoverIndex()) return false;
  TTeePen* Pen = FSelected->Hover()->Pen();
  // True means that the hover pen is already on the canvas, so the caller must not set its own
  // afterwards.
  FParent->Canvas()->AssignVisiblePenColor(Pen, Pen->Color());
  return true;
}

bool TChartSeries::IsHoverElement(Integer ValueIndex) {
  if (HoverMarkIndex() == ValueIndex && HoverElement.Contains(heCurrent)) return true;
  if (HoverSegmentIndex() == -1 || !HoverElement.Contains(heJoin)) return false;
  const Integer Hovered = FSelected->HoverIndex();
  // A segment is numbered by its first point: with segment 4 under the mouse, point 4 matches as
  // the previous end and point 5 as the next.
  return (HoverElement.Contains(hePrevious) && Hovered == ValueIndex) ||
         (HoverElement.Contains(heNext) && Hovered == ValueIndex - 1);
}
