/*
 * Decides what a chart legend lists, how large it is and where it stands, and maps clicks back to
 * its items. CalcRect drives the layout: it settles the style, counts the items, measures their
 * texts in up to three columns, fits rows and columns, and finally takes the legend's room from
 * the chart's rectangle. The results stay in fields such as ITotalItems, ILastValue, FNumCols and
 * ColumnWidths. Clicked reads them later, so a click is judged by the last layout and CalcRect has
 * to come first. Symbol, title, selection and custom items are objects the legend owns.
 */
#include "chartlib/chart/chartlegend.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/chart/chart.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesgroups.h"
#include "chartlib/engine/seriesmouse.h"
#include "platform/rtl/rtlmath.h"

#include <algorithm>

namespace {

constexpr int MessageFirstLegendValue = 3;  // "First Legend Value must be > 0"
// measureItems splits an item's text at this character into its columns.
constexpr QChar ColumnSeparator(6);
// FormattedValue replaces it by a space, so that a value's text stays on one line.
constexpr QChar LineSeparator(13);
// The legend title's shadow and emboss: silver, 2 pixels.
constexpr Integer TitleShadowSize = 2;

// A / B rounded up; 0 for no B.
Integer divUp(Integer A, Integer B) { return B <= 0 ? 0 : (A + B - 1) / B; }

}  // namespace

// ---------------------------------------------------------------------------
// TLegendSymbol

TLegendSymbol::TLegendSymbol(TCustomChartLegend* ALegend)
    : FPen(std::make_unique<TTeePen>(TNotifyEvent(this, &TLegendSymbol::symbolChanged))), ILegend(ALegend) {
  // made once ILegend is set: the emboss reports a change while it is built
  const TNotifyEvent Changed(this, &TLegendSymbol::symbolChanged);
  FEmboss = std::make_unique<TTeeEmboss>(Changed);
  FGradient = std::make_unique<TTeeGradient>(Changed);
  FShadow = std::make_unique<TTeeShadow>(Changed);
  // hidden until asked for, so a legend keeps its plain look
  FEmboss->InitDefaults(/*AVisible=*/false, FEmboss->Color(), /*ASize=*/1);
  FShadow->InitDefaults(/*AVisible=*/false, FShadow->Color(), /*ASize=*/1);
}

// Defined here, where the pen, emboss, gradient and shadow are complete types, as unique_ptr needs
// to delete them.
TLegendSymbol::~TLegendSymbol() = default;

void TLegendSymbol::DescribeProperties(TPropertyTable& Props) {
  using T = TLegendSymbol;
  Props.Add("Continuous", &T::Continuous, &T::SetContinuous).Default(false);
  Props.Add("DefaultPen", &T::DefaultPen, &T::SetDefaultPen).Default(true);
  Props.Add("Emboss", &T::Emboss, &T::SetEmboss);
  Props.Add("Gradient", &T::Gradient, &T::SetGradient);
  Props.Add("Height", &T::Height, &T::SetHeight).Default(100);
  Props.Add("HeightUnits", &T::HeightUnits, &T::SetHeightUnits).Default(lcsPercent);
  Props.Add("Pen", &T::Pen, &T::SetPen);
  Props.Add("Position", &T::Position, &T::SetPosition).Default(spLeft);
  Props.Add("Shadow", &T::Shadow, &T::SetShadow);
  Props.Add("Squared", &T::Squared, &T::SetSquared).Default(true);
  Props.Add("UseImages", &T::UseImages, &T::SetUseImages).Default(true);
  Props.Add("Visible", &T::Visible, &T::SetVisible).Default(true);
  Props.Add("Width", &T::Width, &T::SetWidth).Default(20);
  Props.Add("WidthUnits", &T::WidthUnits, &T::SetWidthUnits).Default(lcsPercent);
}

// The shared handler of the four owned objects: a change to one of them repaints the whole legend.
void TLegendSymbol::symbolChanged(TObject*) { ILegend->Repaint(); }
// These setters copy into the object the symbol owns; the caller keeps its own.
void TLegendSymbol::SetPen(TTeePen* Value) { FPen->Assign(Value); }
void TLegendSymbol::SetEmboss(TTeeEmboss* Value) { FEmboss->Assign(Value); }
void TLegendSymbol::SetGradient(TTeeGradient* Value) { FGradient->Assign(Value); }
void TLegendSymbol::SetShadow(TTeeShadow* Value) { FShadow->Assign(Value); }

void TLegendSymbol::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TLegendSymbol*>(Source);
  // A source of another class is left to the base class.
  if (!S) return TPersistent::Assign(Source);
  FContinuous = S->FContinuous;
  FEmboss->Assign(S->FEmboss.get());
  FGradient->Assign(S->FGradient.get());
  FShadow->Assign(S->FShadow.get());
  FHeight = S->FHeight;
  FHeightUnits = S->FHeightUnits;
  FPen->Assign(S->FPen.get());
  FPosition = S->FPosition;
  FUseImages = S->FUseImages;
  FSquared = S->FSquared;
  FVisible = S->FVisible;
  FWidth = S->FWidth;
  FWidthUnits = S->FWidthUnits;
}

Integer TLegendSymbol::EffectsWidth() const {
  Integer Result = 0;
  // The amount counts without its sign, as an effect to the left takes room too: a shadow of -3
  // and an emboss of 2 need 5 pixels.
  for (const TTeeShadow* S : {static_cast<TTeeShadow*>(FShadow.get()), static_cast<TTeeShadow*>(FEmboss.get())})
    if (S->Visible()) Result += std::abs(S->HorizSize());
  return Result;
}

Integer TLegendSymbol::CalcHeight() const {
  if (FHeightUnits == lcsPixels) return FHeight;
  // A percentage up to 100 is taken of the item height less 4 pixels: 50 on an item of 20 gives 8.
  // Above 100, CalcItemHeight has already made the item taller, so the symbol falls back to the
  // font's height.
  if (FHeight <= 100) return Integer(Round((ILegend->CalcItemHeight() - 4) * FHeight * 0.01));
  return ILegend->Chart()->Canvas()->FontHeight();
}

Integer TLegendSymbol::CalcWidth(Integer X) const {
  if (!FVisible) return 0;
  // A squared symbol ignores its width setting and follows its height. Otherwise X is the text
  // width that a percentage is taken of: 20 of 150 gives 30.
  if (FSquared) return CalcHeight() - ILegend->VertSpacing();
  return FWidthUnits == lcsPixels ? FWidth : Integer(Round(FWidth * X * 0.01));
}

// ---------------------------------------------------------------------------
// TLegendItem, TLegendItems

TLegendItem::TLegendItem(TCustomChartLegend* ALegend) : ILegend(ALegend) {}
TLegendItem::~TLegendItem() = default;

TTeeFont* TLegendItem::Font() {
  // Made on the first call, so asking for the font already gives the item one of its own. It no
  // longer follows later changes to the legend's font.
  if (!FFont) {
    FFont = std::make_unique<TTeeFont>(TNotifyEvent([Legend = ILegend](TObject*) { Legend->Repaint(); }));
    // The item starts from the font the legend draws with.  A copy that kept
    // the legend's default-font flag would be swapped for the chart's default
    // font when drawn, so changes made to the item's font would never show.
    TTeeFont* LegendFont = ILegend->Font();
    TCustomAxisPanel* Chart = ILegend->Chart();
    FFont->Assign(LegendFont->DefaultFont() && Chart ? Chart->DefaultFont() : LegendFont);
    FFont->SetDefaultFont(false);
  }
  return FFont.get();
}

void TLegendItem::SetFont(TTeeFont* Value) {
  if (Value)
    Font()->Assign(Value);
  else
    FFont.reset();
  ILegend->Repaint();
}

void TLegendItem::changed(bool Position) {
  TLegendItems* Items = ILegend->Items();
  // Editing an item switches the whole list to custom: from then on countItems and measureItems
  // use the stored items instead of the series.
  Items->SetCustom(true);
  if (Position) Items->SetCustomPosition(true);
  ILegend->Repaint();
}

void TLegendItem::setText(int Part, const String& Value) {
  // Setting the same text again returns early, so it does not turn the list custom.
  if (FText[size_t(Part)] == Value) return;
  FText[size_t(Part)] = Value;
  changed(false);
}

void TLegendItem::SetAlign(Integer Value) {
  FAlign = Value;
  changed(false);
}

void TLegendItem::SetLeft(Integer Value) {
  FLeft = Value;
  // A move also marks the list as having custom positions, which a change of text or alignment
  // does not.
  changed(true);
}

void TLegendItem::SetTop(Integer Value) {
  FTop = Value;
  changed(true);
}

TLegendItems::~TLegendItems() = default;

TLegendItem* TLegendItems::Item(Integer Index) {
  // Asking for an item creates it, and the index must not be negative. On an empty list, index 4
  // makes five slots of which only the last is filled. Items are held by pointer, so those handed
  // out earlier stay valid when the list grows.
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  auto& Slot = FItems[size_t(Index)];
  if (!Slot) Slot = std::make_unique<TLegendItem>(ILegend);
  return Slot.get();
}

TLegendItem* TLegendItems::Find(Integer Index) const {
  // Creates nothing: it gives null outside the list and for slots that Item skipped.
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TLegendItems::Clear() {
  // Pointers to the items end here. The custom flag stays on, so the legend then counts no items
  // until SetCustom(false).
  FItems.clear();
  ILegend->Repaint();
}

void TLegendItems::SetCustom(bool Value) {
  // Switching custom off keeps the items, so switching it on again brings them back.
  if (FCustom == Value) return;
  FCustom = Value;
  ILegend->Repaint();
}

void TLegendItems::SetCustomPosition(bool Value) {
  if (FCustomPosition == Value) return;
  FCustomPosition = Value;
  ILegend->Repaint();
}

// ---------------------------------------------------------------------------
// TLegendTitle

TLegendTitle::TLegendTitle(TCustomTeePanel* AOwner) : TStringsShape(AOwner) {
  IDraw2D = true;
  SetDefaultTransparent(true);
  SetTransparent(true);
  Font()->InitStyle(TFontStyles{fsBold});
}

void TLegendTitle::Assign(TPersistent* Source) {
  // Only another title brings its lines along; what a source of another kind can give is left to
  // the base class.
  if (auto* S = dynamic_cast<TLegendTitle*>(Source)) SetLines(S->Lines());
  TTeeCustomShapePosition::Assign(Source);
}

void TLegendTitle::InitShadow(TTeeShadow* AShadow) {
  // Passes the present visibility back in, so only colour and size change.
  AShadow->InitDefaults(AShadow->Visible(), clSilver, TitleShadowSize);
}

void TLegendTitle::InitEmboss(TTeeEmboss* AEmboss) { InitShadow(AEmboss); }

// ---------------------------------------------------------------------------
// TCustomChartLegend: settings

TCustomChartLegend::TCustomChartLegend(TCustomAxisPanel* AChart)
    : TTeeCustomShapePosition(AChart),
      FDividingLines(std::make_unique<TTeeHiddenPen>(TNotifyEvent(this, &TCustomChartLegend::dividingLinesChanged))),
      FItems(std::make_unique<TLegendItems>(this)),
      FSymbol(std::make_unique<TLegendSymbol>(this)),
      IChart(AChart) {}

TCustomChartLegend::~TCustomChartLegend() = default;

void TCustomChartLegend::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCustomChartLegend*>(Source)) {
    FAlignment = S->FAlignment;
    FCheckBoxes = S->FCheckBoxes;
    FCheckBoxesStyle = S->FCheckBoxesStyle;
    FCurrentPage = S->FCurrentPage;
    FDividingLines->Assign(S->FDividingLines.get());
    FDrawBehind = S->FDrawBehind;
    FFirstValue = S->FFirstValue;
    FFontSeriesColor = S->FFontSeriesColor;
    FGlobalTransp = S->FGlobalTransp;
    FHorizJustify = S->FHorizJustify;
    FHorizMargin = S->FHorizMargin;
    FInverted = S->FInverted;
    FLeftPercent = S->FLeftPercent;
    FLegendStyle = S->FLegendStyle;
    FMaxNumRows = S->FMaxNumRows;
    FPosUnits = S->FPosUnits;
    FResizeChart = S->FResizeChart;
    // Reads the source's pointer rather than calling Selected(), which would create an object
    // there. A null pointer drops the one here, and the title below works the same way.
    SetSelected(S->FSelected.get());
    FSymbol->Assign(S->FSymbol.get());
    FTextStyle = S->FTextStyle;
    SetTitle(S->FTitle.get());
    FTopLeftPos = S->FTopLeftPos;
    FTopPercent = S->FTopPercent;
    FVertMargin = S->FVertMargin;
    FVertSpacing = S->FVertSpacing;
  }
  TTeeCustomShapePosition::Assign(Source);
}

void TCustomChartLegend::SetDividingLines(TTeePen* Value) { FDividingLines->Assign(Value); }

Integer TCustomChartLegend::DividingLinesWidth() const {
  // The pen's width plus 2 pixels of space; CalcItemHeight adds it per row in a vertical legend,
  // ColumnWidth between the columns.
  return FDividingLines->Visible() ? FDividingLines->Width() + 2 : 0;
}

void TCustomChartLegend::SetCheckBoxes(bool Value) {
  setValue(FCheckBoxes, Value);
  // Under lsAuto, check boxes force the series style, so it is worked out again at once.
  FInternalStyle = CalcLegendStyle();
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle Value) {
  if (FCheckBoxesStyle == Value) return;
  FCheckBoxesStyle = Value;
  if (Value == cbsRadio) {
    // The resolved style may still be lsAuto here, and the branches below need a settled one.
    if (FInternalStyle == lsAuto) FInternalStyle = CalcLegendStyle();
    if (FInternalStyle == lsSeriesGroups) {
      TSeriesGroups* Groups = IChart->SeriesGroups();
      // Starts at 1, so the first group is left as it is and the others are hidden.
      for (Integer I = 1; I < Groups->Count(); ++I)
        if (Groups->Get(I)->Active() != gaNo) Groups->Get(I)->Hide();
    } else {
      bool First = true;
      for (Integer I = 0; I < IChart->SeriesCount(); ++I) {
        TChartSeries* S = IChart->GetSeries(I);
        if (!S->Active() || !S->ShowInLegend()) continue;
        // Radio buttons allow one choice: the first active series in the legend stays on and later
        // ones go off. If none is active, none is switched on.
        if (!First) S->SetActive(false);
        First = false;
      }
    }
  }
  Repaint();
}

void TCustomChartLegend::SetCurrentPage(bool Value) { IChart->SetBooleanProperty(FCurrentPage, Value); }
void TCustomChartLegend::SetDrawBehind(bool Value) { IChart->SetBooleanProperty(FDrawBehind, Value); }
void TCustomChartLegend::SetFontSeriesColor(bool Value) { IChart->SetBooleanProperty(FFontSeriesColor, Value); }

TLegendTitle* TCustomChartLegend::Title() {
  // Made on first use. CalcRect tests the field itself, so that laying out a legend does not
  // create a title.
  if (!FTitle) FTitle = std::make_unique<TLegendTitle>(IChart);
  return FTitle.get();
}

void TCustomChartLegend::SetTitle(TLegendTitle* Value) {
  if (Value)
    Title()->Assign(Value);
  else
    FTitle.reset();
}

TTeeSelected* TCustomChartLegend::Selected() {
  if (!FSelected) FSelected = std::make_unique<TTeeSelected>(this);
  return FSelected.get();
}

void TCustomChartLegend::SetSelected(TTeeSelected* Value) {
  if (Value)
    Selected()->Assign(Value);
  else
    FSelected.reset();
}
// Like the other pixel, percentage and row settings here, the value passes through TeeLimitPixels
// before it is stored.
void TCustomChartLegend::SetHorizMargin(Integer Value) { IChart->SetIntegerProperty(FHorizMargin, TeeLimitPixels(Value)); }
void TCustomChartLegend::SetInverted(bool Value) { IChart->SetBooleanProperty(FInverted, Value); }
void TCustomChartLegend::SetLeftPercent(Integer Value) { IChart->SetIntegerProperty(FLeftPercent, TeeLimitPixels(Value)); }
void TCustomChartLegend::SetMaxNumRows(Integer Value) { IChart->SetIntegerProperty(FMaxNumRows, TeeLimitPixels(Value)); }
void TCustomChartLegend::SetResizeChart(bool Value) { IChart->SetBooleanProperty(FResizeChart, Value); }
void TCustomChartLegend::SetTextSymbolGap(Integer Value) { IChart->SetIntegerProperty(FTextSymbolGap, TeeLimitPixels(Value)); }
void TCustomChartLegend::SetTopPercent(Integer Value) { IChart->SetIntegerProperty(FTopPercent, TeeLimitPixels(Value)); }
void TCustomChartLegend::SetTopPos(Integer Value) { IChart->SetIntegerProperty(FTopLeftPos, TeeLimitPixels(Value)); }
void TCustomChartLegend::SetVertMargin(Integer Value) { IChart->SetIntegerProperty(FVertMargin, TeeLimitPixels(Value)); }
void TCustomChartLegend::SetVertSpacing(Integer Value) { IChart->SetIntegerProperty(FVertSpacing, TeeLimitPixels(Value)); }

void TCustomChartLegend::SetFirstValue(Integer Value) {
  // Zero is accepted, as the value is an index from 0. A negative one throws before the field
  // changes.
  if (Value < 0) throw LegendException(ChartMessage(MessageFirstLegendValue));
  IChart->SetIntegerProperty(FFirstValue, Value);
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle Value) {
  if (FLegendStyle == Value) return;
  FLegendStyle = Value;
  // The text and count methods read the resolved style, so it must not lag behind until the next
  // layout.
  FInternalStyle = CalcLegendStyle();
  Repaint();
}

void TCustomChartLegend::SetSeries(TChartSeries* Value) {
  // Null means that ValuesSeries chooses. The legend does not own the series.
  FSeries = Value;
  Repaint();
}

void TChartLegend::DescribeProperties(TPropertyTable& Props) {
  using T = TChartLegend;
  Props.Add("Alignment", &T::Alignment, &T::SetAlignment).Default(laRight);
  Props.Add("CheckBoxes", &T::CheckBoxes, &T::SetCheckBoxes).Default(false);
  Props.Add("CheckBoxesStyle", &T::CheckBoxesStyle, &T::SetCheckBoxesStyle).Default(cbsCheck);
  Props.Add("CurrentPage", &T::CurrentPage, &T::SetCurrentPage).Default(true);
  Props.Add("DividingLines", &T::DividingLines, &T::SetDividingLines);
  Props.Add("DrawBehind", &T::DrawBehind, &T::SetDrawBehind).Default(false);
  Props.Add("FirstValue", &T::FirstValue, &T::SetFirstValue).Default(0);
  Props.Add("FontSeriesColor", &T::FontSeriesColor, &T::SetFontSeriesColor).Default(false);
  Props.Add("GlobalTransparency", &T::GlobalTransparency, &T::SetGlobalTransparency).Default(0);
  Props.Add("HorizJustify", &T::HorizJustify, &T::SetHorizJustify).Default(ljAutomatic);
  Props.Add("HorizMargin", &T::HorizMargin, &T::SetHorizMargin).Default(0);
  Props.Add("Inverted", &T::Inverted, &T::SetInverted).Default(false);
  Props.Add("LeftPercent", &T::LeftPercent, &T::SetLeftPercent).Default(0);
  Props.Add("LegendStyle", &T::LegendStyle, &T::SetLegendStyle).Default(lsAuto);
  Props.Add("MaxNumRows", &T::MaxNumRows, &T::SetMaxNumRows).Default(0);
  Props.Add("PositionUnits", &T::PositionUnits, &T::SetPositionUnits).Default(muPixels);
  Props.Add("ResizeChart", &T::ResizeChart, &T::SetResizeChart).Default(true);
  Props.Add("Symbol", &T::Symbol, &T::SetSymbol);
  Props.Add("TextStyle", &T::TextStyle, &T::SetTextStyle).Default(ltsLeftValue);
  Props.Add("TextSymbolGap", &T::TextSymbolGap, &T::SetTextSymbolGap).Default(2);
  Props.Add("Title", &T::Title, &T::SetTitle).Stored(&T::isTitleStored);
  Props.Add("TopPercent", &T::TopPercent, &T::SetTopPercent).Default(0);
  Props.Add("TopPos", &T::TopPos, &T::SetTopPos).Default(10);
  Props.Add("VertMargin", &T::VertMargin, &T::SetVertMargin).Default(0);
  Props.Add("VertSpacing", &T::VertSpacing, &T::SetVertSpacing).Default(0);
  Props.Add("Visible", &T::Visible, &T::SetVisible).Stored(&T::isVisibleStored);
}

// ---------------------------------------------------------------------------
// texts

TLegendStyle TCustomChartLegend::CalcLegendStyle() const {
  if (FLegendStyle != lsAuto) return FLegendStyle;
  // Check boxes need a list of series, as a hidden one must stay listed to be switched on again.
  if (FCheckBoxes) return lsSeries;
  Integer Shown = 0;
  for (Integer I = 0; I < IChart->SeriesCount(); ++I) {
    TChartSeries* S = IChart->GetSeries(I);
    // Two active series with a legend entry decide it, so the search stops there. With one or none
    // the legend lists values.
    if (S->Active() && S->ShowInLegend() && ++Shown > 1) return lsSeries;
  }
  return lsValues;
}

TChartSeries* TCustomChartLegend::ValuesSeries() const {
  if (FSeries) return FSeries;
  TChartSeries* First = nullptr;
  // An explicit series wins; next comes the first active one if it shows in the legend, then the
  // first active one that does.
  for (TChartSeries* S : *IChart->SeriesList())
    if (S->Active()) {
      First = S;
      break;
    }
  if (First && First->ShowInLegend()) return First;
  for (Integer I = 0; I < IChart->SeriesCount(); ++I) {
    TChartSeries* S = IChart->GetSeries(I);
    if (S->Active() && S->ShowInLegend()) return S;
  }
  // May be null, or a series that is kept out of the legend; countItems tests for both.
  return First;
}

String TCustomChartLegend::FormattedValue(TChartSeries* ASeries, Integer ValueIndex) {
  // For a series without items, CountLegendItems() - 1 gives -1, which yields an empty text.
  if (ValueIndex == -1) return String();
  String Result = ASeries->LegendString(ValueIndex, FTextStyle);
  Result.replace(LineSeparator, QChar(' '));
  return Result;
}

String TCustomChartLegend::FormattedLegend(Integer Index) {
  // Goes by the resolved style; a style not settled yet gives an empty text.
  switch (FInternalStyle) {
    case lsSeries:
      // The second argument follows the check boxes, as in itemSeries, so that one index means the
      // same series for text, count and click.
      return IChart->SeriesTitleLegend(Index, !FCheckBoxes);
    case lsValues:
      return IChart->FormattedValueLegend(ValuesSeries(), Index);
    case lsLastValues: {
      TChartSeries* S = itemSeries(Index);
      return S ? IChart->FormattedValueLegend(S, S->CountLegendItems() - 1) : String();
    }
    case lsSeriesGroups:
      return IChart->SeriesGroups()->Get(Index)->Name();
    default:
      return String();
  }
}

String TCustomChartLegend::legendText(Integer Item) {
  if (auto* C = dynamic_cast<TCustomChart*>(IChart)) return C->FormattedLegendText(this, Item);
  return FormattedLegend(Item);
}

// ---------------------------------------------------------------------------
// layout

Integer TCustomChartLegend::GetItemsTop() const {
  // Half the pen's width is added, as the frame's line is centred on the edge. IDrawTitle guards
  // the title pointer and is set by CalcRect.
  return ShapeBounds.Top + (Pen()->Visible() ? Pen()->Width() / 2 : 0) + (IDrawTitle ? FTitle->Height() + 2 : 0);
}

Integer TCustomChartLegend::TitleWidth() {
  // Leaves the title's font on the canvas, so it must not be called between measurements of items.
  // It needs a title, so callers test IDrawTitle first.
  IChart->AssignFontToCanvas(FTitle->Font());
  return FTitle->Width() + IChart->Canvas()->TextWidth(QStringLiteral(" "));
}

Integer TCustomChartLegend::calcSize(Integer Size) {
  if (OnCalcSize) OnCalcSize(this, Size);
  return Size;
}

Integer TCustomChartLegend::frameWidth() const {
  Integer Result = Pen()->Visible() ? Pen()->Width() : 0;
  if (Bevel() != bvNone) Result += BevelWidth();
  return Result;
}

Integer TCustomChartLegend::countItems() const {
  // Custom items are counted as stored, skipped slots included, and without taking off the first
  // value.
  if (FItems->Custom()) return FItems->Count();
  Integer Result = 0;
  switch (FInternalStyle) {
    case lsSeriesGroups:
      return IChart->SeriesGroups()->Count();
    case lsSeries:
    case lsLastValues:
      for (Integer I = 0; I < IChart->SeriesCount(); ++I) {
        TChartSeries* S = IChart->GetSeries(I);
        // With check boxes, inactive series count too.
        if (S->ShowInLegend() && (FCheckBoxes || S->Active())) ++Result;
      }
      // The entries before the first value are scrolled out: five series and a first value of 2
      // leave three.
      Result -= FFirstValue;
      break;
    case lsValues: {
      TChartSeries* S = ValuesSeries();
      if (S && S->ShowInLegend()) Result = S->CountLegendItems() - FFirstValue;
      break;
    }
    default:
      break;
  }
  // A first value beyond the end would make the count negative.
  return std::max(Result, 0);
}

TChartSeries* TCustomChartLegend::itemSeries(Integer Index) const { return IChart->SeriesLegend(Index, !FCheckBoxes); }

bool TCustomChartLegend::EffectiveInverted() const {
  TChartSeries* S = FInternalStyle == lsValues ? ValuesSeries() : nullptr;
  // Two reversals cancel out: a series that lists its items backwards, in an inverted legend,
  // reads forwards again. Only a legend of values asks the series.
  return (S && S->IsLegendReversed()) != FInverted;
}

Integer TCustomChartLegend::slotItem(Integer Slot) const {
  // With values 2 to 6 shown, slot 0 is item 2, or item 6 when inverted. ILastValue must be set
  // before this is used.
  return EffectiveInverted() ? ILastValue - Slot : FFirstValue + Slot;
}

Integer TCustomChartLegend::CalcItemHeight() {
  // Depends on the font now on the canvas, so the legend's font must be assigned first.
  Integer H = IChart->Canvas()->FontHeight();
  if (FSymbol->Visible()) {
    if (FSymbol->HeightUnits() == lcsPixels)
      H = std::max(H, FSymbol->Height());
    else if (FSymbol->Height() > 100)
      H = Integer(Round(H * FSymbol->Height() * 0.01));
  }
  if (HasCheckBoxes()) H = std::max(IChart->Canvas()->GetCheckBoxSize() + 6, H);
  // Dividing lines run between rows only in a vertical legend; ColumnWidth allows for them
  // otherwise.
  return H + FVertSpacing + (Vertical() ? DividingLinesWidth() : 0);
}

void TCustomChartLegend::measureItems() {
  // Needs ILastValue. When it lies below the first value the lists are emptied, so no widths of an
  // earlier layout remain.
  const Integer Shown = std::max(ILastValue - FFirstValue + 1, 0);
  IItems.assign(size_t(Shown), {});
  IItemsWidth.assign(size_t(Shown), {});
  IColorWidths.assign(size_t(Shown), 0);
  IColorWidth = 0;
  for (Integer Slot = 0; Slot < Shown; ++Slot) {
    const Integer Item = slotItem(Slot);
    auto& Texts = IItems[size_t(Slot)];
    // A custom item is read at the same index drawing uses, so the columns
    // are sized for the texts that are drawn.
    if (TLegendItem* Custom = FItems->Custom() ? FItems->Find(Item) : nullptr) {
      Texts = Custom->Texts();
    } else {
      const String Text = legendText(Item);
      const qsizetype First = Text.indexOf(ColumnSeparator);
      // Without a separator First is -1, for which left() returns the whole text.
      Texts[0] = Text.left(First);
      if (First >= 0) {
        const String Rest = Text.mid(First + 1);
        const qsizetype Second = Rest.indexOf(ColumnSeparator);
        Texts[1] = Rest.left(Second);
        // The third column takes all that is left, further separators included.
        if (Second >= 0) Texts[2] = Rest.mid(Second + 1);
      }
    }
    Integer Base = 0;
    for (size_t K = 0; K < 3; ++K) {
      // An empty column keeps a width of 0 and adds no space to the row.
      if (Texts[K].isEmpty()) continue;
      Integer Lines = 0;
      const Integer W = IChart->MultiLineTextWidth(Texts[K], Lines, TextFormat()) + FTextSymbolGap;
      IItemsWidth[size_t(Slot)][K] = W;
      Base += ISpaceWidth + W - 1;
    }
    // Base is the row's text width, which a percentage symbol is measured against.
    IColorWidths[size_t(Slot)] = FSymbol->CalcWidth(Base);
    IColorWidth = std::max(IColorWidth, IColorWidths[size_t(Slot)]);
  }
}

void TCustomChartLegend::calcColumnWidths() {
  // Widths set from outside are kept when automatic widths are off.
  if (!ColumnWidthAuto) return;
  // At least one column keeps the remainder below defined and gives calcItemPositions a first
  // entry to read.
  const Integer Cols = std::max(FNumCols, 1);
  ColumnWidths.assign(size_t(Cols), {});
  for (size_t Slot = 0; Slot < IItemsWidth.size(); ++Slot)
    for (size_t K = 0; K < 3; ++K) {
      // Slots fill the grid row by row: with three columns, slot 5 falls in column 2. A column is
      // as wide as its widest text.
      Integer& W = ColumnWidths[Slot % size_t(Cols)][K];
      W = std::max(W, IItemsWidth[Slot][K]);
    }
}

Integer TCustomChartLegend::ColumnWidth(Integer C) const {
  Integer Result = IColorWidth + FTextSymbolGap + 8;
  // A column without measured widths counts with its symbol and padding alone.
  if (size_t(C) < ColumnWidths.size())
    for (Integer W : ColumnWidths[size_t(C)]) Result += W;
  if (HasCheckBoxes()) Result += IChart->Canvas()->GetCheckBoxSize() + 4;
  // No dividing line follows the last column, so FNumCols must be set before widths are asked for.
  if (C < FNumCols - 1) Result += DividingLinesWidth() + 2;
  return Result;
}

Integer TCustomChartLegend::columnsWidth() const {
  Integer Result = 0;
  for (Integer C = 0; C < FNumCols; ++C) Result += ColumnWidth(C);
  return Result;
}

Integer TCustomChartLegend::justifyColumns(Integer AWidth, Integer Fitted) {
  IJustify = true;
  Integer N = Fitted;
  Integer Content = 0;
  while (true) {
    // Tries fewer and fewer columns until they fit. Seven items in three columns need three rows;
    // if that is too wide, two columns and four rows come next.
    FNumCols = std::max(N, 1);
    FNumRows = divUp(ITotalItems, FNumCols);
    calcColumnWidths();
    Content = 2 + columnsWidth();
    if (Content <= AWidth || N < 1) break;
    --N;
  }
  // If even one column is too wide this ends at 0, which tells the caller that nothing fits.
  FNumCols = N;
  return Content;
}

Integer TCustomChartLegend::fitColumns(Integer AWidth) {
  IJustify = false;
  if (IItems.empty()) {
    FNumCols = 0;
    FNumRows = 0;
    return 0;
  }
  // First everything is tried in one row, where each slot is its own column and so has its own
  // width.
  FNumCols = ITotalItems;
  FNumRows = 1;
  calcColumnWidths();
  Integer Fitted = 0, Content = 0;
  for (Integer C = 0; C < Integer(IItems.size()); ++C) {
    const Integer W = ColumnWidth(C);
    // Fitted counts the columns that fit whole, from the left; the first one that does not ends
    // the count.
    if (AWidth - Content <= 0 || W > AWidth - Content) break;
    Content += W;
    ++Fitted;
  }
  // Automatic goes straight to the justified grid only when not even the first column fits.
  const bool Justify = FHorizJustify == ljYes || (FHorizJustify == ljAutomatic && Fitted == 0);
  if (Justify)
    Content = justifyColumns(AWidth, Fitted);
  else
    FNumCols = std::min(Fitted, ITotalItems);
  // A maximum of 0 stands for ten rows, not for no limit.
  const Integer RowLimit = FMaxNumRows == 0 ? 10 : FMaxNumRows;
  auto countRows = [&] { FNumRows = std::min(divUp(ITotalItems, FNumCols), RowLimit); };
  countRows();
  // Items that wrap need columns of common width, so the grid is justified after all. Twelve items
  // of which five fit would take three rows, and the search starts from five columns.
  if (FNumRows > 1 && !IJustify) {
    justifyColumns(AWidth, FNumCols);
    // justifyColumns sets the rows without regard to the limit, so they are counted again.
    countRows();
    calcColumnWidths();
    Content = 2 + columnsWidth();
  }
  return Content;
}

void TCustomChartLegend::calcVertical(const TRect& R, Integer Frame) {
  if (!CustomPosition())
    ShapeBounds.Top = R.Top + Integer(Round(FTopLeftPos * (R.Bottom - R.Top) * 0.01)) + Frame / 2;
  FNumCols = 1;
  // Read after the top is set, since the items start from it.
  const Integer T = GetItemsTop();
  // Only whole rows count, and the height test keeps the division from a zero divisor.
  FNumRows = T < R.Bottom && FItemHeight > 0
                 ? std::min((IChart->ChartHeight() + R.Top - Frame - T) / FItemHeight, ITotalItems)
                 : 0;
  if (FMaxNumRows != 0) FNumRows = std::min(FNumRows, FMaxNumRows);
  // Must come before measureItems, which takes the number of slots from it.
  ILastValue = FFirstValue + std::min(ITotalItems, FNumRows) - 1;
  measureItems();
}

void TCustomChartLegend::calcItemPositions(Integer X, Integer Frame) {
  const Integer XP = X + Frame / 2;
  const bool SymbolFirst = FSymbol->Visible() && FSymbol->Position() == spLeft &&
                           FInternalStyle != lsSeriesGroups;
  if (SymbolFirst) {
    FXLegendColor = XP + 6;
    // The text starts after the widest symbol, so the texts line up even where symbols differ.
    FXLegendText = FXLegendColor + IColorWidth + FTextSymbolGap + 4;
    return;
  }
  FXLegendText = XP + (FSymbol->Visible() ? 6 : 8);
  if (!FSymbol->Visible()) return;
  const auto& Col0 = ColumnWidths.front();
  // A symbol on the right stands after all three text columns of the first column; otherwise it
  // stands just left of the text.
  FXLegendColor = FSymbol->Position() == spRight ? FXLegendText + Col0[0] + Col0[1] + Col0[2] + FTextSymbolGap
                                                  : FXLegendText - FTextSymbolGap;
}

void TCustomChartLegend::takeRoom(TRect& R) const {
  // A legend placed by hand lies over the chart and takes no room from it.
  if (!FResizeChart || CustomPosition()) return;
  const Integer W = IChart->ChartWidth(), H = IChart->ChartHeight();
  // A margin of 0 means the built-in one, 3 percent of the width or 4 of the height: a chart 400
  // wide keeps 12 pixels. Other values are pixels.
  const Integer HMargin = FHorizMargin != 0 ? FHorizMargin : 3 * W / 100;
  const Integer VMargin = FVertMargin != 0 ? FVertMargin : 4 * H / 100;
  switch (FAlignment) {
    case laLeft: R.Left = ShapeBounds.Right + HMargin; break;
    case laRight: R.Right = ShapeBounds.Left - HMargin; break;
    case laTop: R.Top = ShapeBounds.Bottom + VMargin; break;
    case laBottom: R.Bottom = ShapeBounds.Top - VMargin; break;
  }
}

void TCustomChartLegend::CalcRect() {
  FInternalStyle = CalcLegendStyle();
  const Integer Frame = frameWidth();
  TRect& R = IChart->ChartRect;
  const TRect& CB = IChart->ChartBounds();
  if (CustomPosition()) {
    if (FPosUnits == muPercent) {
      // The size is kept, so a position in percent only moves the legend.
      const Integer W = ShapeBounds.Width(), H = ShapeBounds.Height();
      ShapeBounds.Left = Integer(Round(FLeftPercent * IChart->Width() * 0.01));
      ShapeBounds.Top = Integer(Round(FTopPercent * IChart->Height() * 0.01));
      ShapeBounds.Right = ShapeBounds.Left + W;
      ShapeBounds.Bottom = ShapeBounds.Top + H;
    }
    OffsetRect(ShapeBounds, CB.Left, CB.Top);
  }
  const bool Paging = IChart->MaxPointsPerPage() > 0;
  if (Paging)
    FFirstValue = FInternalStyle == lsValues && FCurrentPage ? IChart->Pages()->FirstValueIndex() : 0;
  ITotalItems = countItems();
  // The last page may hold less: with 35 values and pages of 10, the fourth starts at 30 and shows
  // five.
  if (Paging) ITotalItems = std::min(ITotalItems, IChart->MaxPointsPerPage());

  IChart->LegendColor = Color();
  IChart->AssignFontToCanvas(Font());
  ISpaceWidth = IChart->Canvas()->TextWidth(QStringLiteral(" "));
  FItemHeight = CalcItemHeight();
  IDrawTitle = FTitle && FTitle->Visible() && !FTitle->Text().isEmpty();
  if (IDrawTitle) {
    FTitle->SetAutoSize(true);
    FTitle->CalcBounds(IChart);
    // Measuring the title may have changed the canvas font, and the items are measured next.
    IChart->AssignFontToCanvas(Font());
  }

  Integer Content = 0;
  if (Vertical()) {
    calcVertical(R, Frame);
  } else {
    // For the measurement all items count as shown; the value is cut back below once the grid is
    // known.
    ILastValue = FFirstValue + ITotalItems - 1;
    measureItems();
    if (!CustomPosition() && FAlignment != laBottom) ShapeBounds.Top = Frame / 2 + R.Top + 1;
    const Integer Offset = Integer(Round(FTopLeftPos * CB.Width() * 0.01));
    const Integer A = CB.Width() - 2 * Frame -
                      (IChart->TotalBorderWidth() + CB.Width() * FHorizMargin / 100 + (CustomPosition() ? 0 : Offset));
    Content = fitColumns(A);
    // A justified grid may hold fewer than all items: 30 in two columns of ten rows shows 20.
    ILastValue = FFirstValue + (IJustify ? std::min(ITotalItems, FNumCols * FNumRows) : ITotalItems) - 1;
    if (FAlignment == laBottom && !CustomPosition()) {
      // A legend at the bottom keeps room below it for its frame, shadow and emboss.
      Integer G = Frame / 2 + 1;
      if (Shadow()->Visible()) G += Shadow()->VertSize();
      if (HasEmboss() && Emboss()->Visible()) G += Emboss()->VertSize();
      ShapeBounds.Bottom = R.Bottom - calcSize(G);
    }
  }
  // With nothing to list, the chart's rectangle is left as it is, and no room is taken.
  if (ILastValue < FFirstValue) return;

  FItemsTopMargin = Integer(Round(FItemHeight * 0.1));
  // Three rows of 20 pixels with a frame of 1 give 60 + 4 + 1 + 2 = 67.
  Integer H = FItemHeight * FNumRows + 2 * FItemsTopMargin + Frame + 2;
  if (IDrawTitle) H += FTitle->Height() + 4;
  if (FAlignment == laBottom && !CustomPosition())
    ShapeBounds.Top = ShapeBounds.Bottom - H;
  else
    ShapeBounds.Bottom = ShapeBounds.Top + H;

  const Integer Box = HasCheckBoxes() ? IChart->Canvas()->GetCheckBoxSize() : 0;
  Integer X = 0;
  if (Vertical()) {
    FNumCols = 1;
    calcColumnWidths();
    Integer MaxWidth = 0;
    for (Integer W : ColumnWidths.front())
      if (W > 0) MaxWidth += W + ISpaceWidth - 1;
    Integer W = MaxWidth + FTextSymbolGap + 2;
    if (FInternalStyle != lsSeriesGroups) {
      // Worked out again from the common text width, so that a percentage symbol has the same size
      // in each row.
      IColorWidth = FSymbol->CalcWidth(W);
      if (FSymbol->Visible()) W += IColorWidth + 4 + FSymbol->EffectsWidth();
    } else {
      IColorWidth = 0;
    }
    W = calcSize(W + Frame);
    if (IDrawTitle) W = std::max(W, TitleWidth());
    if (!CustomPosition()) {
      if (FAlignment == laLeft) {
        ShapeBounds.Left = R.Left + Frame + 1;
      } else {
        Integer Right = R.Right - (Frame / 2 + 1);
        // Only a shadow to the right needs room at the chart's edge, so a negative size counts as
        // 0.
        if (Shadow()->Visible()) Right -= std::max(0, Shadow()->HorizSize());
        if (HasEmboss() && Emboss()->Visible()) Right -= Emboss()->HorizSize();
        // The check box is added to X further down, so its width is taken off here to keep the
        // right edge in place.
        ShapeBounds.Left = Right - W - (Box ? Box + 4 : 0);
      }
    }
    X = ShapeBounds.Left;
    if (Box) {
      FXLegendBox = X + 4;
      X += 4 + Box;
    }
    ShapeBounds.Right = X + W;
  } else {
    const Integer Offset = Integer(Round(FTopLeftPos * CB.Width() * 0.01));
    Integer W = Content + (IJustify ? 2 * FNumCols : 4);
    if (IDrawTitle) W = std::max(W, TitleWidth());
    W = std::min(W, CB.Width() - Offset);
    // Half the width goes to each side of the shifted centre, which leaves an even width: 101
    // becomes 100.
    if (!CustomPosition()) ShapeBounds.Left = IChart->ChartXCenter() + Offset - W / 2;
    ShapeBounds.Right = ShapeBounds.Left + 2 * (W / 2);
    X = ShapeBounds.Left;
    if (Box) {
      FXLegendBox = X + 4;
      X += Box + 4;
    }
  }
  calcItemPositions(X, Frame);
  // Called before takeRoom, so the chart gives way to the rectangle as the handler leaves it.
  if (auto* C = dynamic_cast<TCustomChart*>(IChart); C && C->OnGetLegendRect) C->OnGetLegendRect(C, ShapeBounds);
  takeRoom(R);
  IChart->ReCalcWidthHeight();
}

// ---------------------------------------------------------------------------
// use

bool TCustomChartLegend::ShouldDraw() const {
  // With check boxes the legend stays even when no series is active, or none could be switched on
  // again.
  return Visible() && (HasCheckBoxes() || IChart->CountActiveSeries() > 0);
}

Integer TCustomChartLegend::clickedRow(Integer Y, Integer H) const {
  const Integer A = GetItemsTop() + 1;
  for (Integer R = 0; R < FNumRows; ++R)
    if (A + R * H <= Y && Y <= A + (R + 1) * H) return EffectiveInverted() ? FNumRows - R - 1 : R;
  return -1;
}

Integer TCustomChartLegend::clickedColumn(Integer X, Integer Row) const {
  const bool Inverted = EffectiveInverted();
  // Without justification there is a single row, so the column alone tells the item.
  if (!IJustify) {
    Integer Left = ShapeBounds.Left + 1;
    for (Integer C = 0; C < ITotalItems; ++C) {
      const Integer W = ColumnWidth(C);
      if (Left <= X && X <= Left + W) return Inverted ? FNumCols + FFirstValue - C - 1 : C + FFirstValue;
      Left += W;
    }
    return -1;
  }
  Integer Result = -1;
  Integer Left = ShapeBounds.Left;
  const Integer Remainder = (ILastValue - FFirstValue + 1) % FNumCols;
  // The number of items in the last, perhaps partly filled row. Inverted, that row is drawn first:
  // seven items in three columns give E = 1, and the top left cell is 6 + 1 - 0 - 1 = item 6.
  const Integer E = Remainder == 0 ? FNumCols : Remainder;
  for (Integer C = 0; C < FNumCols; ++C) {
    const Integer W = ColumnWidth(C % ITotalItems);
    if (Left <= X && X <= Left + W && Row != -1) {
      const Integer Item = Row * FNumCols + (Inverted ? E - C - 1 : C);
      // Cells after the last item are empty and count as no hit.
      Result = Item > ITotalItems - 1 ? -1 : Item + FFirstValue;
    }
    // The loop goes on after a hit, so a pixel shared by two columns goes to the right-hand one.
    Left += W;
  }
  return Result;
}

Integer TCustomChartLegend::Clicked(TPoint P) {
  // A legend left without items keeps the columns of an earlier layout:
  // there is nothing to hit, and no item count to wrap the columns by.
  if (!Visible() || ITotalItems <= 0) return -1;
  TRect R = ShapeBounds;
  // The width that the handler adds to nothing is not part of the items and does not react to
  // clicks.
  if (Vertical() && OnCalcSize) R.Right -= calcSize(0);
  if (P.X < R.Left || P.X > R.Right || P.Y < R.Top || P.Y > R.Bottom) return -1;
  // Row and column sizes depend on the canvas font, which other drawing may have changed since the
  // layout.
  IChart->AssignFontToCanvas(Font());
  const Integer Row = clickedRow(P.Y, CalcItemHeight());
  if (Vertical()) return Row == -1 ? -1 : Row + FFirstValue;
  if (FNumCols <= 0) return -1;
  return clickedColumn(P.X, Row);
}

TCursor TCustomChartLegend::ItemsCursor() {
  // Tests the field, as Selected() would create the selection just to ask for a cursor.
  return FSelected && FSelected->Visible() ? crHandPoint : Cursor;
}

bool TCustomChartLegend::DoItemClick(Integer V) {
  // Stored for a miss as well, so a click beside the items sets the index to -1.
  Selected()->SetItemIndex(V);
  if (V == -1 || !HasCheckBoxes()) return false;
  const bool Radio = FCheckBoxesStyle == cbsRadio;
  if (FInternalStyle == lsSeriesGroups) {
    TSeriesGroups* Groups = IChart->SeriesGroups();
    for (Integer I = 0; I < Groups->Count(); ++I) {
      TSeriesGroup* G = Groups->Get(I);
      if (Radio)
        G->SetActive(I == V ? gaYes : gaNo);
      else if (I == V)
        G->SetActive(G->Active() == gaNo ? gaYes : gaNo);
    }
    return true;
  }
  if (Radio) {
    // Runs until itemSeries gives null. With FCheckBoxes set inactive series are listed too, so
    // switching one off does not shift the indexes of those that follow.
    for (Integer I = 0; TChartSeries* S = itemSeries(I); ++I) S->SetActive(I == V);
  } else if (TChartSeries* S = itemSeries(V)) {
    S->SetActive(!S->Active());
  }
  return true;
}
