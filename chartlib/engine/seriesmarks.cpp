/*
 * Holds the settings, per-point items and positions of a series' marks, and places, draws and
 * hit-tests them. A point without its own item is drawn with the marks object itself, as
 * ShapeForIndex decides. For each mark MoveTo places the box, AvoidOverlap may shift or refuse it,
 * and DrawValueMark reconciles it with the stored position before DrawItem paints callout, box and
 * symbol. Stored positions are kept unprojected; overlap and click tests project them when needed.
 * Callout, symbol and tail are made on first use, so code that only looks must test the member,
 * not call the accessor.
 */
#include "chartlib/engine/seriesmarks.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"

#include <QtEndian>

void TAutomaticText::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Hide", &TAutomaticText::Hide, &TAutomaticText::SetHide).Default(true);
  Props.Add("Move", &TAutomaticText::Move, &TAutomaticText::SetMove).Default(true);
  Props.Add("Resize", &TAutomaticText::Resize, &TAutomaticText::SetResize).Default(true);
  Props.Add("Rotate", &TAutomaticText::Rotate, &TAutomaticText::SetRotate).Default(true);
  Props.Add("Trim", &TAutomaticText::Trim, &TAutomaticText::SetTrim).Default(true);
  Props.Add("Wrap", &TAutomaticText::Wrap, &TAutomaticText::SetWrap).Default(true);
}

// Copies the fields directly, so FOnChange is not called for the copied switches. A source of
// another class is left to the base class.
void TAutomaticText::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAutomaticText*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FHide = S->FHide;
  FMove = S->FMove;
  FResize = S->FResize;
  FRotate = S->FRotate;
  FTrim = S->FTrim;
  FWrap = S->FWrap;
}

// Shared by the setters: the owner is told after the new value is in place, and only when it
// differs from the old.
void TAutomaticText::set(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// TSeriesMarkShape

TSeriesMarkShape::TSeriesMarkShape(TCustomTeePanel* AOwner) : TCustomTextShape(AOwner) {}

void TSeriesMarkShape::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Style", &TSeriesMarkShape::Style, &TSeriesMarkShape::SetStyle).Default(smsLabelOrValue);
}

// Children made through this factory are mark shapes, which is what lets DrawOneMark recognise
// them and give each the text of its own style.
TTeeShapeClass TSeriesMarkShape::GetChildClass() {
  return [](TCustomTeePanel* AOwner) -> TTeeCustomShape* { return new TSeriesMarkShape(AOwner); };
}

void TSeriesMarkShape::SetStyle(TSeriesMarksStyle Value) {
  if (FMarkerStyle == Value) return;
  FMarkerStyle = Value;
  // A shape without a chart of its own reaches the screen through the series of its parent marks.
  if (ParentChart())
    ParentChart()->Invalidate();
  else if (IParent && IParent->ParentSeries())
    IParent->ParentSeries()->Repaint();
}

// ---------------------------------------------------------------------------
// TMarksItem

namespace {
// Used both as the starting colour and as the stored default. The two must stay equal, or a colour
// left untouched would come back different after loading.
constexpr TColor MarksColor = 0xE1FFFF;
}  // namespace

TMarksItem::TMarksItem(TCustomTeePanel* AOwner) : TCustomTextShape(AOwner) { SetColor(MarksColor); }

TMarksItem::~TMarksItem() = default;

// The optional parts are written only if their Has function says so, which spares the form parts
// that were never used.
void TMarksItem::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Bevel", &TMarksItem::Bevel, &TMarksItem::SetBevel).Default(bvNone);
  Props.Add("BevelWidth", &TMarksItem::BevelWidth, &TMarksItem::SetBevelWidth).Default(2);
  Props.Add("Children", &TMarksItem::Children, &TMarksItem::SetChildren).Stored(&TMarksItem::HasChildren);
  Props.Add("ChildLayout", &TMarksItem::ChildLayout, &TMarksItem::SetChildLayout).Default(slTopBottom);
  Props.Add("Color", &TMarksItem::Color, &TMarksItem::SetColor).Default(MarksColor);
  Props.Add("Corners", &TMarksItem::Corners, &TMarksItem::SetCorners).Stored(&TMarksItem::HasCorners);
  Props.Add("Emboss", &TMarksItem::Emboss, &TMarksItem::SetEmboss).Stored(&TMarksItem::HasEmboss);
  Props.Add("Font", &TMarksItem::Font, &TMarksItem::SetFont);
  Props.Add("Gradient", &TMarksItem::Gradient, &TMarksItem::SetGradient);
  Props.Add("Picture", &TMarksItem::Picture, &TMarksItem::SetPicture).Stored(&TMarksItem::HasPicture);
  Props.Add("Shadow", &TMarksItem::Shadow, &TMarksItem::SetShadow);
  Props.Add("ShapeCallout", &TMarksItem::ShapeCallout, &TMarksItem::SetShapeCallout)
      .Stored(&TMarksItem::HasCallout);
  Props.Add("ShapeStyle", &TMarksItem::ShapeStyle, &TMarksItem::SetShapeStyle).Default(fosRectangle);
  Props.Add("Text", &TMarksItem::Text, &TMarksItem::SetText);
  Props.Add("Transparency", &TMarksItem::Transparency, &TMarksItem::SetTransparency).Default(0);
  Props.Add("Transparent", &TMarksItem::Transparent, &TMarksItem::SetTransparent).Default(false);
}

void TMarksItem::TextChanged() {
  TCustomTextShape::TextChanged();
  // From here on GetMarkText prefers this text to the one made from the marks' style.
  ICustomText = true;
}

// Gives the text as a list of lines, made on first use and refilled from the shape's text at each
// call, so that it also shows changes made through the shape.
TStrings* TMarksItem::Text() {
  if (!FLines) {
    auto* Lines = new TStringList();
    Lines->OnChange = TNotifyEvent(this, &TMarksItem::linesChanged);
    FLines.reset(Lines);
  }
  // Filling the list fires linesChanged. The flag tells it that nothing was edited; otherwise
  // merely reading the property would turn the text into a custom one.
  FLoading = true;
  const TScopeExit Loaded([this] { FLoading = false; });
  FLines->SetText(ShapeText());
  return FLines.get();
}

void TMarksItem::SetText(TStrings* Value) {
  if (!Value) {
    FLines.reset();
    TCustomTextShape::SetText(String());
    // Cleared after the text is emptied, because a text change can pass through TextChanged, which
    // sets the flag. The mark then shows its styled text again.
    ICustomText = false;
    return;
  }
  // The assignment reaches the shape through linesChanged, which copies the lines and marks the
  // text as custom.
  Text()->Assign(Value);
}

void TMarksItem::linesChanged(TObject*) {
  // While Text() fills the list the shape already holds this text, so it is not written back.
  if (FLoading) {
    Repaint();
    return;
  }
  TCustomTextShape::SetText(FLines->Text());
  ICustomText = true;
  if (ParentChart()) ParentChart()->CanvasChanged(this);
}

// ---------------------------------------------------------------------------
// the two per-point lists, whose entries may be empty

namespace {
// Removes the entries of Start .. Start + Quantity - 1 that exist.
template <class T>
void eraseExisting(std::vector<T>& List, Integer Start, Integer Quantity) {
  // The list may be shorter than the series, so the range is cut to what is there: with 5 entries,
  // Start 3 and Quantity 4 remove entries 3 and 4. A range wholly outside changes nothing.
  const Integer Count = Integer(List.size());
  if (Start < 0 || Start >= Count || Quantity <= 0) return;
  List.erase(List.begin() + Start, List.begin() + std::min(Count, Start + Quantity));
}

// Exchanges entries A and B, growing the list to hold both.
template <class T>
void exchangeEntries(std::vector<T>& List, Integer A, Integer B) {
  const Integer Count = Integer(List.size());
  // Two missing entries are equal, so there is nothing to exchange. With only one present the list
  // grows: for 3 entries, A = 1 and B = 5 it gets max(5, 2) + 1 = 6, and entry 1 ends up empty.
  if (A < 0 || B < 0 || (A >= Count && B >= Count)) return;
  List.resize(size_t(std::max({A, B, Count - 1})) + 1);
  std::swap(List[size_t(A)], List[size_t(B)]);
}
}  // namespace

// ---------------------------------------------------------------------------
// TMarksItems

TMarksItem* TMarksItems::Get(Integer Index) {
  // Makes the item if the point has none, starting from the marks' current settings. Code that
  // only wants to look should use ItemOrNil, since an item made here no longer follows later
  // changes of the marks.
  if (Index < 0) return nullptr;
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  // Taken after the resize, which may move the entries.
  auto& Entry = FItems[size_t(Index)];
  if (!Entry) {
    Entry = std::make_unique<TMarksItem>(IMarks->ParentChart());
    Entry->Assign(IMarks);
  }
  return Entry.get();
}

TMarksItem* TMarksItems::ItemOrNil(Integer Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TMarksItems::DeleteRange(Integer Start, Integer Quantity) { eraseExisting(FItems, Start, Quantity); }
void TMarksItems::Exchange(Integer A, Integer B) { exchangeEntries(FItems, A, B); }

// ---------------------------------------------------------------------------
// TSeriesMarksPositions

TSeriesMarksPositions::~TSeriesMarksPositions() = default;

TSeriesMarkPosition* TSeriesMarksPositions::Get(Integer Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

// Index must not be negative; the callers here test it first. The entries are held by pointer, so
// a position already handed out keeps its address when the list grows.
TSeriesMarkPosition* TSeriesMarksPositions::Ensure(Integer Index) {
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  auto& Entry = FItems[size_t(Index)];
  if (!Entry) Entry = std::make_unique<TSeriesMarkPosition>();
  return Entry.get();
}

void TSeriesMarksPositions::Put(Integer Index, const TSeriesMarkPosition& APosition) {
  if (Index >= 0) Ensure(Index)->Assign(APosition);
}

void TSeriesMarksPositions::Automatic(Integer Index) {
  // The coordinates stay until the next drawing, when ApplyStoredPosition overwrites them with
  // calculated ones.
  if (TSeriesMarkPosition* P = Get(Index)) P->Custom = false;
}

bool TSeriesMarksPositions::ExistCustom() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& P) { return P && P->Custom; });
}

void TSeriesMarksPositions::DeleteRange(Integer Start, Integer Quantity) { eraseExisting(FItems, Start, Quantity); }
void TSeriesMarksPositions::Exchange(Integer A, Integer B) { exchangeEntries(FItems, A, B); }

void TSeriesMarksPositions::Clear() { FItems.clear(); }

// Centres the box over the point with its bottom row on it, and starts both arrow ends there.
// Width and Height must be set before. For point (100, 50) and a box of 76 by 20 the corner is
// (100 - 38, 50 - 20 + 1) = (62, 31).
void TSeriesMarksPositions::MoveTo(TSeriesMarkPosition& APosition, Integer X, Integer Y) {
  APosition.ArrowTo = APosition.ArrowFrom = TPoint{X, Y};
  APosition.LeftTop = TPoint{X - APosition.Width / 2, Y - APosition.Height + 1};
  if (IMarks && IMarks->HasSymbol()) {
    TRect& B = IMarks->Symbol()->ShapeBounds;
    // The size is taken before the edges move, so the symbol keeps the size PrepareMarkPosition
    // gave it and just follows the box, 2 pixels in from its corner.
    const TSize Size{B.Width(), B.Height()};
    B.Left = APosition.LeftTop.X + 2;
    B.Top = APosition.LeftTop.Y + 2;
    B.Right = B.Left + Size.cx;
    B.Bottom = B.Top + Size.cy;
  }
}

// ---------------------------------------------------------------------------
// TSeriesMarksSymbol

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomTeePanel* AOwner) : TTeeCustomShape(nullptr) {
  // The base is built without a chart, which is attached only once the defaults are set. The
  // symbol starts hidden, so creating it does not change what is drawn.
  DefaultVisible = false;
  SetVisible(false);
  SetDefaultTransparent(false);
  Shadow()->InitDefaults(Shadow()->Visible(), Shadow()->Color(), 1);
  Emboss()->InitDefaults(Emboss()->Visible(), Emboss()->Color(), 1);
  SetParentChart(AOwner);
}

// The framed shape it derives from publishes nothing, so the symbol
// publishes its visibility itself, against its own hidden default.
void TSeriesMarksSymbol::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Visible", &TSeriesMarksSymbol::Visible, &TSeriesMarksSymbol::SetVisible).Default(false);
}

// ---------------------------------------------------------------------------
// TSeriesMarks

TSeriesMarks::TSeriesMarks(TChartSeries* ASeries)
    : TSeriesMarkShape(nullptr),
      FAutomatic(std::make_unique<TAutomaticText>(TNotifyEvent(this, &TSeriesMarks::automaticChanged))),
      FSeries(ASeries) {
  // The marks are their own parent, which gives SetStyle a way to the series when no chart is set.
  IParent = this;
  SetDefaultTextAlign(taCenter);
  // The current margins and the default are set to the same number, as are the other starting
  // values and the defaults in DescribeProperties. Change them in pairs.
  Margins()->SetLeft(20);
  Margins()->SetRight(20);
  Margins()->DefaultHoriz = 20;
  InitGradient(Gradient());
  SetRoundSize(4);
  SetColor(MarksColor);
  InitShadow(Shadow());
  SetVisible(false);
  DefaultVisible = false;
}

TSeriesMarks::~TSeriesMarks() {
  // the items may refer to the marks while they go
  FItems.Clear();
}

// A property equal to its default is not written, so each default here has to match what the
// constructor leaves behind, as with the round size of 4 and the centred text.
void TSeriesMarks::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Angle", &TSeriesMarks::Angle, &TSeriesMarks::SetAngle).Default(0);
  // read from older forms; the callout writes both
  Props.Add("Arrow", &TSeriesMarks::Arrow, &TSeriesMarks::SetArrow).Stored(&TSeriesMarks::neverStored);
  Props.Add("ArrowLength", &TSeriesMarks::ArrowLength, &TSeriesMarks::SetArrowLength)
      .Stored(&TSeriesMarks::neverStored);
  Props.Add("AutoPosition", &TSeriesMarks::AutoPosition, &TSeriesMarks::SetAutoPosition).Default(true);
  Props.Add("BackColor", &TSeriesMarks::BackColor, &TSeriesMarks::SetBackColor).Default(MarksColor);
  Props.Add("Bevel", &TSeriesMarks::Bevel, &TSeriesMarks::SetBevel).Default(bvNone);
  Props.Add("BevelWidth", &TSeriesMarks::BevelWidth, &TSeriesMarks::SetBevelWidth).Default(2);
  Props.Add("Brush", &TSeriesMarks::Brush, &TSeriesMarks::SetBrush);
  Props.Add("Children", &TSeriesMarks::Children, &TSeriesMarks::SetChildren).Stored(&TSeriesMarks::HasChildren);
  Props.Add("ChildLayout", &TSeriesMarks::ChildLayout, &TSeriesMarks::SetChildLayout).Default(slTopBottom);
  Props.Add("ClipText", &TSeriesMarks::ClipText, &TSeriesMarks::SetClipText).Default(true);
  Props.Add("Emboss", &TSeriesMarks::Emboss, &TSeriesMarks::SetEmboss).Stored(&TSeriesMarks::HasEmboss);
  Props.Add("Font", &TSeriesMarks::Font, &TSeriesMarks::SetFont);
  Props.Add("Frame", &TSeriesMarks::Frame, &TSeriesMarks::SetPen);
  Props.Add("Gradient", &TSeriesMarks::Gradient, &TSeriesMarks::SetGradient);
  Props.Add("Margins", &TSeriesMarks::Margins, &TSeriesMarks::SetMargins);
  Props.Add("Picture", &TSeriesMarks::Picture, &TSeriesMarks::SetPicture).Stored(&TSeriesMarks::HasPicture);
  Props.Add("Shadow", &TSeriesMarks::Shadow, &TSeriesMarks::SetShadow);
  Props.Add("ShapeCallout", &TSeriesMarks::ShapeCallout, &TSeriesMarks::SetShapeCallout)
      .Stored(&TTeeCustomShape::HasCallout);
  Props.Add("ShapeStyle", &TSeriesMarks::ShapeStyle, &TSeriesMarks::SetShapeStyle).Default(fosRoundRectangle);
  Props.Add("TextFormat", &TSeriesMarks::TextFormat, &TSeriesMarks::SetTextFormat).Default(ttfNormal);
  Props.Add("Transparency", &TSeriesMarks::Transparency, &TSeriesMarks::SetTransparency).Default(0);
  Props.Add("Transparent", &TSeriesMarks::Transparent, &TSeriesMarks::SetTransparent).Default(false);
  Props.Add("Callout", &TSeriesMarks::Callout, &TSeriesMarks::SetCallout).Stored(&TSeriesMarks::HasMarksCallout);
  Props.Add("Clip", &TSeriesMarks::Clip, &TSeriesMarks::SetClip).Default(false);
  Props.Add("Color", &TSeriesMarks::Color, &TSeriesMarks::SetColor).Default(MarksColor);
  Props.Add("DrawEvery", &TSeriesMarks::DrawEvery, &TSeriesMarks::SetDrawEvery).Default(1);
  Props.Add("FontSeriesColor", &TSeriesMarks::FontSeriesColor, &TSeriesMarks::SetFontSeriesColor).Default(false);
  Props.Add("MultiLine", &TSeriesMarks::MultiLine, &TSeriesMarks::SetMultiLine).Default(false);
  Props.Add("OnTop", &TSeriesMarks::OnTop, &TSeriesMarks::SetOnTop).Stored(&TSeriesMarks::isOnTopStored);
  Props.Add("RoundSize", &TSeriesMarks::RoundSize, &TSeriesMarks::SetRoundSize).Default(4);
  Props.Add("SoftClip", &TSeriesMarks::SoftClip, &TSeriesMarks::SetSoftClip).Default(false);
  Props.Add("Symbol", &TSeriesMarks::Symbol, &TSeriesMarks::SetSymbol).Stored(&TSeriesMarks::HasSymbol);
  Props.Add("Tail", &TSeriesMarks::Tail, &TSeriesMarks::SetTail).Stored(&TSeriesMarks::HasTail);
  Props.Add("TextAlign", &TSeriesMarks::TextAlign, &TSeriesMarks::SetTextAlign).Default(taCenter);
  Props.Add("UseImages", &TSeriesMarks::UseImages, &TSeriesMarks::SetUseImages).Default(miSymbol);
  Props.Add("UseSeriesTransparency", &TSeriesMarks::UseSeriesTransparency,
            &TSeriesMarks::SetUseSeriesTransparency)
      .Default(true);
  Props.Add("Visible", &TSeriesMarks::Visible, &TSeriesMarks::SetVisible).Stored(&TSeriesMarks::isVisibleStored);
}

void TSeriesMarks::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSeriesMarks*>(Source)) {
    FAngle = S->FAngle;
    FAutomatic->Assign(S->FAutomatic.get());
    // The accessor is passed along as the maker, so a part that has to be created here gets the
    // same chart and series as on first use.
    TeeAssignPart(FCallout, S->FCallout.get(), [this] { return Callout(); });
    FClip = S->FClip;
    FDrawEvery = S->FDrawEvery;
    FFontSeriesColor = S->FFontSeriesColor;
    SetStyle(S->Style());
    FMultiLine = S->FMultiLine;
    FOnTop = S->FOnTop;
    FSoftClip = S->FSoftClip;
    TeeAssignPart(FSymbol, S->FSymbol.get(), [this] { return Symbol(); });
    TeeAssignPart(FTail, S->FTail.get(), [this] { return Tail(); });
    FUseImages = S->FUseImages;
    FUseSeriesTransparency = S->FUseSeriesTransparency;
    FItems.Clear();
    // New items first take over these marks' settings and are then overwritten by the source's
    // item, so they end as copies of the source's.
    for (Integer I = 0; I < S->FItems.Count(); ++I) FItems.Get(I)->Assign(S->FItems.Get(I));
  }
  // Runs for any source; one that is not a TSeriesMarks contributes only what the base class can
  // copy.
  TSeriesMarkShape::Assign(Source);
}

void TSeriesMarks::SetParentChart(TCustomTeePanel* Value) {
  TSeriesMarkShape::SetParentChart(Value);
  // Only parts that exist are told. Callout() and Symbol() hand the current chart to a part they
  // make later.
  if (FCallout) FCallout->SetParentChart(Value);
  if (FSymbol) FSymbol->SetParentChart(Value);
}

void TSeriesMarks::InitShadow(TTeeShadow* AShadow) { AShadow->InitDefaults(AShadow->Visible(), clGray, 3); }
void TSeriesMarks::InitEmboss(TTeeEmboss* AEmboss) { AEmboss->InitDefaults(AEmboss->Visible(), clGray, 3); }

// ---------------------------------------------------------------------------
// parts made on first use

TMarksCallout* TSeriesMarks::Callout() {
  // Creating the callout sets its properties, and that must not repaint the chart just because
  // somebody asked for the part. The previous repaint setting is put back before the chart is
  // attached.
  if (!FCallout) {
    auto* Chart = dynamic_cast<TCustomTeePanel*>(ParentChart());
    const bool Repaint = Chart && Chart->AutoRepaint();
    if (Chart) Chart->SetAutoRepaint(false);
    FCallout = std::make_unique<TMarksCallout>(FSeries);
    if (Chart) Chart->SetAutoRepaint(Repaint);
    FCallout->SetParentChart(ParentChart());
  }
  return FCallout.get();
}

void TSeriesMarks::SetCallout(TMarksCallout* Value) { TeeAssignPart(FCallout, Value, [this] { return Callout(); }); }

TSeriesMarksSymbol* TSeriesMarks::Symbol() {
  if (!FSymbol) {
    auto* Chart = ParentChart();
    const bool Repaint = Chart && Chart->AutoRepaint();
    if (Chart) Chart->SetAutoRepaint(false);
    // Built like the callout, with repainting held back, but the symbol takes its chart in the
    // constructor.
    FSymbol = std::make_unique<TSeriesMarksSymbol>(Chart);
    if (Chart) Chart->SetAutoRepaint(Repaint);
  }
  return FSymbol.get();
}

void TSeriesMarks::SetSymbol(TSeriesMarksSymbol* Value) { TeeAssignPart(FSymbol, Value, [this] { return Symbol(); }); }

TMarksTail* TSeriesMarks::Tail() {
  if (!FTail) FTail = std::make_unique<TMarksTail>(FSeries);
  return FTail.get();
}

void TSeriesMarks::SetTail(TMarksTail* Value) { TeeAssignPart(FTail, Value, [this] { return Tail(); }); }

// The arrow and its length live in the callout; these accessors keep the older property names
// working and create the callout when they are used.
TWhitePen* TSeriesMarks::Arrow() { return Callout()->Arrow(); }
void TSeriesMarks::SetArrow(TWhitePen* Value) { Callout()->SetArrow(Value); }
Integer TSeriesMarks::ArrowLength() { return Callout()->Length(); }
void TSeriesMarks::SetArrowLength(Integer Value) { Callout()->SetLength(Value); }
// The same switch as Automatic's Move, which DrawMark reads to decide whether overlapping marks
// are shifted.
bool TSeriesMarks::AutoPosition() const { return FAutomatic->Move(); }
void TSeriesMarks::SetAutoPosition(bool Value) { FAutomatic->SetMove(Value); }

void TSeriesMarks::SetAngle(Integer Value) {
  if (FSeries)
    FSeries->SetIntegerProperty(FAngle, Value);
  else
    FAngle = Value;
}

void TSeriesMarks::SetDrawEvery(Integer Value) {
  if (FSeries)
    FSeries->SetIntegerProperty(FDrawEvery, Value);
  else
    FDrawEvery = Value;
}

// ---------------------------------------------------------------------------
// positions and items

TCustomTextShape* TSeriesMarks::ShapeForIndex(Integer Index) const {
  // A point without an item shares the marks object, hence the cast in a const method. Callers
  // that alter the returned shape for one point must restore it.
  if (TMarksItem* Item = FItems.ItemOrNil(Index)) return Item;
  return const_cast<TSeriesMarks*>(this);
}

void TSeriesMarks::ResetPositions() {
  // Forgets only that positions were set by hand; the next drawing calculates them anew.
  for (Integer I = 0; I < FPositions.Count(); ++I) FPositions.Automatic(I);
  if (FSeries) FSeries->Repaint();
}

void TSeriesMarks::Clear() {
  FPositions.Clear();
  // Items read from a stream survive while the flag set by readItems is on; the positions go
  // regardless, since drawing rebuilds them.
  if (!FItems.ILoadingCustom) FItems.Clear();
}

// Entry k of both lists belongs to point k, so they have to shrink together when points are
// removed.
void TSeriesMarks::DeleteRange(Integer Start, Integer Quantity) {
  FPositions.DeleteRange(Start, Quantity);
  FItems.DeleteRange(Start, Quantity);
}

void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition& APosition) const {
  if (FCallout) FCallout->ApplyLength(APosition);
}

Integer TSeriesMarks::MarkTextWidth(Integer Index) {
  TCustomTeePanel* Chart = ParentChart();
  if (!Chart || !FSeries) return 0;
  // Measuring uses the canvas font, so it has to be set first. The marks' own font is taken even
  // for a point with its own item.
  Chart->AssignFontToCanvas(Font());
  Integer Lines = 0;
  return Chart->MultiLineTextWidth(FSeries->GetMarkText(Index), Lines, TextFormat());
}

void TSeriesMarks::InitGradient(TCustomTeeGradient* AGradient) {
  AGradient->InitDirection(gdRightLeft);
  AGradient->InitColors(clSilver, clWhite);
}

void TSeriesMarks::CalcDrawEveryStep(Integer VisiblePoints, Integer Extent) {
  const Integer Half = Extent / 2;
  // The step grows once more points are visible than half the extent: 1000 points over 300 give
  // 1000 / 150 = 6.67, so 7. When they fit, or without a chart, the automatic step is 0.
  IAutoStep = ParentChart() && Half > 0 && Half < VisiblePoints ? Integer(Round(double(VisiblePoints) / Half)) : 0;
}

// Works in two directions: a position set by hand replaces the calculated one, and a calculated
// one is stored for later overlap and click tests.
void TSeriesMarks::ApplyStoredPosition(Integer Index, TSeriesMarkPosition& APosition) {
  if (Index < 0) return;
  TSeriesMarkPosition* Stored = FPositions.Ensure(Index);
  if (Stored->Custom) {
    const TPoint From = APosition.ArrowFrom;
    APosition.Assign(*Stored);
    // With ArrowFix the arrow still starts where it was calculated, while the rest of the hand-set
    // position applies.
    if (Stored->ArrowFix) APosition.ArrowFrom = From;
    // The caller reuses APosition for the next point. Were the flag left on, it could be stored
    // there too and freeze that point's mark.
    APosition.Custom = false;
  } else {
    Stored->Assign(APosition);
  }
}

// Moves the corner by as much as the 3D projection moves the arrow's end. If ArrowTo (100, 50)
// projects to (110, 45), a corner at (62, 31) becomes (72, 26). In 2D, or when the canvas places
// text in 3D itself, the corner is left alone.
TPoint TSeriesMarks::ProjectedCorner(const TSeriesMarkPosition& APosition) {
  TCustomTeePanel* Chart = ParentChart();
  if (!Chart || !Chart->View3D() || Chart->Canvas()->Supports3DText()) return APosition.LeftTop;
  const TPoint P = Chart->Canvas()->Calculate3DPosition(APosition.ArrowTo, ZPosition);
  return {APosition.LeftTop.X + P.X - APosition.ArrowTo.X, APosition.LeftTop.Y + P.Y - APosition.ArrowTo.Y};
}

TRect TSeriesMarks::MarkBounds(Integer Index, const TSeriesMarkPosition& APosition) {
  TRect R = APosition.Bounds();
  TCustomTextShape* Shape = ShapeForIndex(Index);
  if (!Shape->Transparent()) {
    // A frame reaches beyond the box on the right and bottom. A transparent shape adds neither
    // frame nor shadow to the bounds.
    if (Shape->Pen()->Visible()) {
      R.Right += Shape->Pen()->Width();
      R.Bottom += Shape->Pen()->Width();
    }
    if (Shape->Shadow()->Visible()) {
      const Integer H = Shape->Shadow()->HorizSize(), V = Shape->Shadow()->VertSize();
      (H > 0 ? R.Right : R.Left) += std::abs(H);
      (V > 0 ? R.Bottom : R.Top) += std::abs(V);
    }
  }
  if (HasEmboss() && Emboss()->Visible()) {
    const Integer H = Emboss()->HorizSize(), V = Emboss()->VertSize();
    if (H > 0)
      R.Left += H;
    else
      R.Right += H;
    if (V > 0)
      R.Top += V;
    else
      R.Bottom += V;
  }
  // Moves the enlarged rectangle to where the mark appears on screen, so that overlaps are judged
  // as they are seen.
  const TPoint Corner = ProjectedCorner(APosition);
  OffsetRect(R, Corner.X - APosition.LeftTop.X, Corner.Y - APosition.LeftTop.Y);
  return R;
}

// Compares the mark with the earlier ones, from its neighbour back to FirstIndex. On an overlap
// the series supplies the shift, and if the two still meet the result is false and DrawMark leaves
// the mark out. The first mark has nothing before it and is accepted at once.
bool TSeriesMarks::AvoidOverlap(Integer FirstIndex, Integer Index, TSeriesMarkPosition& APosition) {
  if (FirstIndex >= Index) return true;
  TRect R = MarkBounds(Index, APosition);
  for (Integer K = Index - 1; K >= FirstIndex; --K) {
    TSeriesMarkPosition* Stored = FPositions.Get(K);
    // A point that was never given a position has no mark to collide with.
    if (!Stored) continue;
    const TRect S = MarkBounds(K, *Stored);
    TRect Common;
    if (!TeeIntersectRect(Common, R, S)) continue;
    const TPoint Gap = FSeries->MarksGap(Index, R, S);
    APosition.Offset(Gap);
    R.Left += Gap.X;
    R.Top += Gap.Y;
    if (TeeIntersectRect(Common, R, S)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// drawing

void TSeriesMarks::DrawValueMark(Integer Index, TColor AColor, const String& Text, TSeriesMarkPosition& APosition) {
  // Comes before any drawing, while the corner is still unprojected. DrawItem overwrites LeftTop
  // with the projected corner, and storing that would shift the mark a second time later.
  ApplyStoredPosition(Index, APosition);
  TCustomTextShape* Shape = ShapeForIndex(Index);
  // Doubles as the sign that the font was changed. The copy has an empty notify event, so filling
  // it repaints nothing.
  std::unique_ptr<TTeeFont> SavedFont;
  if (FSeries && FSeries->IsHoverElement(Index)) {
    SavedFont = std::make_unique<TTeeFont>(TNotifyEvent());
    SavedFont->Assign(Shape->Font());
    TTeeFont* HoverFont = FSeries->Selected()->Hover()->Font();
    Shape->Font()->SetColor(HoverFont->Color());
    Shape->Font()->SetStyle(HoverFont->Style());
  }
  DrawItem(Shape, AColor, Text, APosition);
  // The shape may be the marks object itself, so a hover font left on it would show on the other
  // points too.
  if (SavedFont) Shape->Font()->Assign(SavedFont.get());
}

void TSeriesMarks::DrawItem(TCustomTextShape* Shape, TColor AColor, const String& Text,
                            TSeriesMarkPosition& APosition) {
  auto* Chart = static_cast<TCustomTeePanelExtended*>(ParentChart());
  if (!Chart) return;
  TCanvas3D* C = Chart->Canvas();
  // Drawn before the box, so that the box covers the arrow where they meet. The members are tested
  // directly, so drawing does not create a callout.
  if (FCallout && (FCallout->Visible() || FCallout->Arrow()->Visible())) {
    TTeeBlend* Blend = nullptr;
    if (FCallout->Transparency() != 0) {
      // A canvas without alpha support is given the rectangle spanned by the arrow's two ends to
      // blend; one with alpha gets an empty rectangle.
      const TRect Area = C->SupportsAlpha() ? TRect{}
                                            : TeeOrderedRect(APosition.ArrowFrom.X, APosition.ArrowFrom.Y,
                                                             APosition.ArrowTo.X, APosition.ArrowTo.Y);
      Blend = C->BeginBlending(Area, FCallout->Transparency());
    }
    FCallout->DrawCallout(AColor, APosition.ArrowFrom, APosition.MidPoint, APosition.ArrowTo, ZPosition,
                          APosition.HasMid);
    if (Blend) C->EndBlending(Blend);
  }
  // From here on APosition holds screen coordinates; the stored entry keeps the unprojected ones.
  APosition.LeftTop = ProjectedCorner(APosition);
  const TRect R = APosition.Bounds();
  Shape->Shadow()->SetClip(FClip);
  if (Shape->HasEmboss()) Shape->Emboss()->SetClip(FClip);
  const TColor FontColor = Shape->Font()->Color();
  if (FFontSeriesColor) Shape->Font()->SetColor(AColor);
  Shape->ShapeBounds = R;
  // An item's own angle wins and 0 means follow the marks. Whole turns are dropped and the sign is
  // kept: 450 becomes 90, and -90 stays.
  const double Angle = Shape->Angle() != 0 ? Shape->Angle() % 360 : FAngle % 360;
  if (FTail && FTail->Visible()) {
    // With a visible tail the shape is drawn from a polygon worked out from the box and both arrow
    // ends instead of the plain box.
    const auto Points = FTail->CalcPolygon(R, APosition.ArrowFrom, APosition.ArrowTo);
    Shape->Draw(Chart, R, Points, Angle, ZPosition);
  } else {
    Shape->Draw(Chart, R, Angle, ZPosition);
  }
  // Drawn after the shape, or the shape's background would cover it.
  if (FSymbol && FSymbol->ShouldDraw()) {
    FSymbol->SetColor(AColor);
    FSymbol->SetTransparent(false);
    const Integer H = C->TextHeight(QStringLiteral("W"));
    const Integer W = Shape->Pen()->HalfWidth() + FSymbol->Pen()->HalfWidth();
    // The symbol is a square of W + H - 5 inside the box's top left corner. With R at (62, 31), W
    // = 1 and H = 15 it runs from (67, 35) to (78, 46), 11 each way.
    FSymbol->ShapeBounds = TRect(R.Left + W + 4, R.Top + W + 3, R.Left + 2 * W + H - 1, R.Top + 2 * W + H - 2);
    FSymbol->Draw(Chart, FSymbol->ShapeBounds, Angle, ZPosition);
  }
  if (FFontSeriesColor) Shape->Font()->SetColor(FontColor);
}

Integer TSeriesMarks::Clicked(TPoint P) {
  const Integer Step = DrawEveryStep();
  // Later marks are drawn over earlier ones, so searching backwards finds the one on top.
  for (Integer I = FPositions.Count() - 1; I >= 0; --I) {
    // The same step as in drawing, so a point whose mark was skipped cannot be clicked.
    if (I % Step != 0) continue;
    TSeriesMarkPosition* Stored = FPositions.Get(I);
    if (!Stored) continue;
    if (I < FItems.Count() && !FItems.Get(I)->Visible()) continue;
    // Stored corners are unprojected and have to be projected as in DrawItem before they can be
    // compared with the mouse.
    const TPoint Corner = ProjectedCorner(*Stored);
    const TRect R(Corner.X, Corner.Y, Corner.X + Stored->Width, Corner.Y + Stored->Height);
    if (PointInBounds(P, R)) {
      if (FSeries) FSeries->IClickedPart = scpMark;
      return I;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------
// the "Items" stream

void TSeriesMarks::DefineProperties(TFiler* Filer) {
  TSeriesMarkShape::DefineProperties(Filer);
  Filer->DefineBinaryProperty(QStringLiteral("Items"), TStreamProc(this, &TSeriesMarks::readItems),
                              TStreamProc(this, &TSeriesMarks::writeItems), hasItems());
}

namespace {
// The filers' buffer inside the stream.
constexpr int MarkPositionsBufSize = 1024;
// A list-begin and a list-end marker at the least.
constexpr Int64 MinItemBytes = 2;
[[noreturn]] void readError() { throw EReadError(QStringLiteral("Stream read error")); }
}  // namespace

// The layout is a 32-bit little-endian count followed by one property list per item. readItems
// relies on this order, so the two must change together.
void TSeriesMarks::writeItems(TStream* Stream) {
  const qint32 Count = qToLittleEndian(qint32(FItems.Count()));
  Stream->WriteBuffer(&Count, sizeof(Count));
  TWriter Writer(Stream, MarkPositionsBufSize);
  for (Integer I = 0; I < FItems.Count(); ++I) {
    Writer.WriteListBegin();
    // Get fills an empty entry with an item, so the number of lists matches the count already
    // written.
    Writer.WriteProperties(FItems.Get(I));
    Writer.WriteListEnd();
  }
  // The writer collects bytes in its buffer; this moves the last of them to the stream.
  Writer.FlushBuffer();
}

// A count the rest of the stream cannot hold is refused before any item is
// made; a stream cut short raises while reading.
void TSeriesMarks::readItems(TStream* Stream) {
  qint32 Count = 0;
  Stream->ReadBuffer(&Count, sizeof(Count));
  Count = qFromLittleEndian(Count);
  // Stays on after a successful read, so that Clear() spares the items just read when the points
  // are reset.
  FItems.ILoadingCustom = Count > 0;
  if (Count <= 0) return;
  // Two bytes per item is the least possible, so 100 remaining bytes allow 50 items at most. The
  // product is formed in 64 bits because a large count would overflow 32.
  if (Int64(Count) * MinItemBytes > Stream->Size() - Stream->Position()) readError();
  // a stream cut inside the items leaves none of them
  TScopeExit Drop([this] {
    FItems.Clear();
    FItems.ILoadingCustom = false;
  });
  TReader Reader(Stream, MarkPositionsBufSize);
  for (Integer I = 0; I < Count; ++I) {
    // The item starts with the marks' current settings, and the properties in the stream then
    // replace the ones they name.
    TMarksItem* Item = FItems.Get(I);
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) Reader.ReadProperty(Item);
    Reader.ReadListEnd();
  }
  // Reached only when each item was read in full; the items and the loading flag are then kept.
  Drop.Release();
}
