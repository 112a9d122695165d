/*
 * Keeps the parts of a chart font together and leads their changes to one event. The brush lives
 * as long as the font, while emboss, outline and shadow are made on first read and are handed the
 * OnChange the font has at that moment. Plain values go through setValue to Changed, which brings
 * the height in range before the event fires. The Init methods set a value together with the
 * default that streaming compares it with.
 */
#include "chartlib/canvas/teefont.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teegradient.h"
#include "platform/ui/graphics/fontmap.h"

#include <algorithm>
#include <cmath>

// The brush starts without an event and OnChange is set last, so the setters that apply the
// defaults here reach no listener of a half-built font.
TTeeFont::TTeeFont(TNotifyEvent ChangedEvent) : FBrush(new TTeeBrush(nullptr)) {
  InitColor(clBlack);
  if (Charset() != gdi::DEFAULT_CHARSET) SetCharset(gdi::DEFAULT_CHARSET);
  if (Size() != TeeDefaultFontSize()) SetSize(TeeDefaultFontSize());
  if (Name() != TeeDefaultFontName()) SetName(TeeDefaultFontName());
  FBrush->OnChange = ChangedEvent;
  OnChange = ChangedEvent;
}

TTeeFont::~TTeeFont() {
  FBrush->Free();
  if (FOutLine) FOutLine->Free();
  if (FShadow) FShadow->Free();
  if (FEmboss) FEmboss->Free();
}

void TTeeFont::DescribeProperties(TPropertyTable& Props) {
  using F = TTeeFont;
  Props.Override("Color").Stored(&F::isColorStored);
  Props.Override("Height").Stored(&F::isHeightStored);
  // Never streamed: Height carries the whole size and SizeFloat the fraction.
  Props.Redeclare<F>("Size", [](F* Font) { return Font->Size(); }, &F::SetSize).Stored(false);
  Props.Override("Name").Stored(&F::isNameStored);
  Props.Override("Style").NoDefault().Stored(&F::isStyleStored);
  Props.Redeclare("Quality", &F::Quality, &F::SetQuality).Default(tee::fqDefault);
  Props.Add("Brush", &F::Brush, &F::SetBrush);
  Props.Add("DefaultFont", &F::DefaultFont, &F::SetDefaultFont).Default(false);
  Props.Add("Depth", &F::Depth, &F::SetDepth);
  // HasEmboss looks at the pointer, because the Emboss getter would create the object just by
  // being asked. OutLine and Shadow follow the same rule.
  Props.Add("Emboss", &F::Emboss, &F::SetEmboss).Stored(&F::HasEmboss);
  // The gradient belongs to the brush, as does the picture, so both are reached through Brush and
  // are not written a second time.
  Props.Add("Gradient", &F::Gradient, &F::SetGradient).Stored(false);
  Props.Add("InterCharSize", &F::InterCharSize, &F::SetInterCharSize).Default(0);
  Props.Add("OutLine", &F::OutLine, &F::SetOutLine).Stored(&F::HasOutLine);
  Props.Add("Picture", &F::Picture, &F::SetPicture).Stored(false);
  Props.Add("Shadow", &F::Shadow, &F::SetShadow).Stored(&F::HasShadow);
  Props.Add("SizeFloat", &F::SizeFloat, &F::SetSizeFloat).Stored(&F::isSizeFloatStored);
}

void TTeeFont::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeFont*>(Source)) {
    FBrush->Assign(S->FBrush);
    // The fields are written directly, without Changed for each one. IDefColor and IDefStyle are
    // not copied: this font still streams against its own defaults.
    FDefault = S->FDefault;
    FDepth = S->FDepth;
    FInterCharSize = S->FInterCharSize;
    FQuality = S->FQuality;
    FSizeDecimals = S->FSizeDecimals;
    // Passes the source's field, not its getter, so copying creates nothing in the source and a
    // nullptr frees the own object.
    SetEmboss(S->FEmboss);
    SetOutLine(S->FOutLine);
    SetShadow(S->FShadow);
  }
  TFont::Assign(Source);
}

void TTeeFont::Changed() {
  // every route to the height (Height, Size, SizeFloat, an assignment, a
  // change of resolution) ends here: one out of reach comes back in range
  // and fires then, once
  const Integer Limited = TeeLimitPixels(Height());
  // The second pass, started by SetHeight, finds the height in range and goes on to fire. A height
  // of -40000 becomes -32767 this way.
  if (Limited != Height()) {
    SetHeight(Limited);
    return;
  }
  TFont::Changed();
}

void TTeeFont::InitColor(TColor AColor) {
  FBrush->InitColor(AColor);
  const TNotifyEvent Saved = OnChange;
  // SetColor would fire through Changed, so the event is taken away for the call and put back
  // after it.
  OnChange = nullptr;
  SetColor(AColor);
  OnChange = Saved;
  // With the default equal to the colour, isColorStored answers false until the colour is changed.
  IDefColor = AColor;
}

void TTeeFont::InitStyle(TFontStyles AStyle) {
  const TNotifyEvent Saved = OnChange;
  OnChange = nullptr;
  SetStyle(AStyle);
  OnChange = Saved;
  IDefStyle = AStyle;
}

template <class T>
void TTeeFont::setValue(T& Field, T Value) {
  // An equal value ends here, so setting a property to what it already holds causes no repaint.
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TTeeFont::SetDefaultFont(bool Value) { setValue(FDefault, Value); }
void TTeeFont::SetDepth(double Value) { setValue(FDepth, Value); }
// Limited before the comparison: with 32767 stored, setting 40000 counts as no change.
void TTeeFont::SetInterCharSize(Integer Value) { setValue(FInterCharSize, TeeLimitPixels(Value)); }
void TTeeFont::SetQuality(tee::TFontQuality Value) { setValue(FQuality, Value); }

// Limits the points before the platform converts them to a height; Changed then limits the height
// that results.
void TTeeFont::SetSize(Integer Value) { TFont::SetSize(TeeLimitPixels(Value)); }

void TTeeFont::SetSizeFloat(float Value) {
  // NaN equals nothing, itself included, so it needs its own test. It would pass through the
  // clamp, and its conversion to Integer is undefined.
  if (Value == SizeFloat() || std::isnan(Value)) return;
  // chart HTML may give any number; beyond the largest font it only overflows
  const float Clamped = std::clamp(Value, -float(MaxFontHeight), float(MaxFontHeight));
  // Rounding down keeps the fraction from 0 up to 1 for negative sizes too: 10.5 gives 10 and 0.5,
  // -10.25 gives -11 and 0.75.
  const float Whole = std::floor(Clamped);
  // Set before SetSize, so that a handler fired by it already reads the new fraction.
  FSizeDecimals = Clamped - Whole;
  SetSize(Integer(Whole));
}

TTeeEmboss* TTeeFont::Emboss() {
  if (!FEmboss) FEmboss = new TTeeEmboss(OnChange);
  return FEmboss;
}

void TTeeFont::SetEmboss(TTeeEmboss* Value) {
  if (!Value)
    FreeAndNil(FEmboss);
  else
    Emboss()->Assign(Value);
}

TTeeHiddenPen* TTeeFont::OutLine() {
  if (!FOutLine) FOutLine = new TTeeHiddenPen(OnChange);
  return FOutLine;
}

void TTeeFont::SetOutLine(TTeeHiddenPen* Value) {
  if (!Value)
    FreeAndNil(FOutLine);
  else
    OutLine()->Assign(Value);
}

TTeeShadow* TTeeFont::Shadow() {
  if (!FShadow) FShadow = new TTeeShadow(OnChange);
  return FShadow;
}

void TTeeFont::SetShadow(TTeeShadow* Value) {
  if (!Value)
    FreeAndNil(FShadow);
  else
    Shadow()->Assign(Value);
}

TTeeGradient* TTeeFont::Gradient() const { return FBrush->Gradient(); }
void TTeeFont::SetGradient(TTeeGradient* Value) { FBrush->SetGradient(Value); }
TTeePicture* TTeeFont::Picture() const { return FBrush->Image(); }
void TTeeFont::SetPicture(TTeePicture* Value) { FBrush->SetImage(Value); }

// Tests the field, not Shadow(), so measuring text does not create a shadow. VisibleEmboss does
// the same.
TTeeShadow* TTeeFont::VisibleShadow() const { return FShadow && FShadow->Visible() ? FShadow : nullptr; }
TTeeShadow* TTeeFont::VisibleEmboss() const { return FEmboss && FEmboss->Visible() ? FEmboss : nullptr; }

// Compares whole points only. With a default of 8, a size of 8.5 leaves Height unwritten and
// stores SizeFloat alone.
bool TTeeFont::isHeightStored() const { return Size() != TeeDefaultFontSize(); }
bool TTeeFont::isNameStored() const { return Name() != TeeDefaultFontName(); }
