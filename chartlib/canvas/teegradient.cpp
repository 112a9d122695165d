/*
 * Holds a gradient's settings and its list of colour stops, and reports changes to the owner's
 * event. A changed stop notifies its collection, whose Update calls DoChanged on the gradient,
 * which calls IChanged. The list is made only when needed; until then the start, middle and end
 * colours are answered from the defaults. Once it exists, those three properties are views of its
 * first, second and last stops. A sub-gradient is likewise made on demand and shares the event.
 */
#include "chartlib/canvas/teegradient.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TTeeGradientColor

TTeeGradientColor::TTeeGradientColor(TCollection* Collection) : TCollectionItem(Collection) {}

void TTeeGradientColor::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Color", &TTeeGradientColor::Color, &TTeeGradientColor::SetColor).Idents(ColorIdents()).Default(clBlack);
  Props.Add("Offset", &TTeeGradientColor::Offset, &TTeeGradientColor::SetOffset);
  Props.Add("Transparency", &TTeeGradientColor::Transparency, &TTeeGradientColor::SetTransparency).Default(0);
}

void TTeeGradientColor::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TTeeGradientColor*>(Source);
  // A source of another type, or nullptr, is left to the base class.
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Fields are copied directly and announced by one Changed, where the three setters could each
  // cause a repaint.
  FColor = S->FColor;
  FOffset = S->FOffset;
  FTransparency = S->FTransparency;
  Changed(false);
}

void TTeeGradientColor::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // False tells the collection that only this item changed, not the list as a whole.
  Changed(false);
}

// The stop keeps its place in the list whatever the offset. Limiting to 0 .. 1 and sorting by
// offset are done in Add.
void TTeeGradientColor::SetOffset(double Value) {
  if (FOffset == Value) return;
  FOffset = Value;
  Changed(false);
}

void TTeeGradientColor::SetTransparency(Integer Value) {
  if (FTransparency == Value) return;
  FTransparency = Value;
  Changed(false);
}

// ---------------------------------------------------------------------------
// TTeeGradientColors

TTeeGradientColors::TTeeGradientColors(TCustomTeeGradient* AOwner)
    : TOwnedCollection(AOwner, TTeeGradientColor::StaticClass()), FGradient(AOwner) {}

// Grows the list until Index exists, so reading can add stops: Get(2) on a list of two appends
// one. Callers that must not change the list use Items.
TTeeGradientColor* TTeeGradientColors::Get(int Index) {
  while (Count() <= Index) TCollection::Add();
  return static_cast<TTeeGradientColor*>(Items(Index));
}

void TTeeGradientColors::Put(int Index, TTeeGradientColor* Value) { Get(Index)->Assign(Value); }

TTeeGradientColor* TTeeGradientColors::Add(double AOffset, TColor AColor, Integer ATransparency) {
  // Offsets outside the gradient land on its nearest end: 1.7 becomes 1.
  const double Offset = std::clamp(AOffset, 0.0, 1.0);
  // Finds the first stop with a larger offset, which relies on the list being in order. An equal
  // offset is passed over, so adding 0.5 to stops at 0, 0.5 and 1 inserts at index 2, after the
  // existing one.
  int Index = 0;
  while (Index < Count() && static_cast<TTeeGradientColor*>(Items(Index))->Offset() <= Offset) ++Index;
  // Holds notifications back until the stop has its offset, colour and transparency, so no repaint
  // sees it half set.
  BeginUpdate();
  auto* Stop = static_cast<TTeeGradientColor*>(Insert(Index));
  Stop->SetOffset(Offset);
  Stop->SetColor(AColor);
  Stop->SetTransparency(ATransparency);
  EndUpdate();
  return Stop;
}

void TTeeGradientColors::Repaint() { FGradient->DoChanged(); }

// Called by the collection when stops are added, removed or changed; this is the link from the
// list to the gradient's event.
void TTeeGradientColors::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  Repaint();
}

// ---------------------------------------------------------------------------
// TCustomTeeGradient

TCustomTeeGradient::TCustomTeeGradient(TNotifyEvent ChangedEvent) {
  InitDefaults();
  IChanged = ChangedEvent;
}

// The gradient owns both objects, and either may never have been made.
TCustomTeeGradient::~TCustomTeeGradient() {
  if (FSub) FSub->Free();
  if (FColors) FColors->Free();
}

// The part of the property list that both gradient classes share; each adds Visible and its own
// properties.
void TCustomTeeGradient::DescribeCommonProperties(TPropertyTable& Props) {
  using G = TCustomTeeGradient;
  Props.Add("Angle", &G::Angle, &G::SetAngle).Default(0);
  Props.Add("Balance", &G::Balance, &G::SetBalance).Default(50);
  Props.Add("Colors", &G::Colors, &G::SetColors).Stored(&G::isColorsStored);
  Props.Add("Direction", &G::Direction, &G::SetDirection).Stored(&G::isDirectionStored);
  Props.Add("EndColor", &G::EndColor, &G::SetEndColor).Idents(ColorIdents()).Stored(&G::isEndColorStored);
  Props.Add("MidColor", &G::MidColor, &G::SetMidColor).Idents(ColorIdents()).Stored(&G::isMidColorStored);
  Props.Add("RadialX", &G::RadialX, &G::SetRadialX).Default(0);
  Props.Add("RadialY", &G::RadialY, &G::SetRadialY).Default(0);
  Props.Add("StartColor", &G::StartColor, &G::SetStartColor).Idents(ColorIdents()).Stored(&G::isStartColorStored);
}

void TCustomTeeGradient::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TCustomTeeGradient*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this, the own colour list and sub-gradient would be copied onto themselves.
  if (S == this) return;
  FAngle = S->FAngle;
  FBalance = S->FBalance;
  FDirection = S->FDirection;
  FRadialX = S->FRadialX;
  FRadialY = S->FRadialY;
  // Takes the field, not Colors(), so a source without a list is not given one; nullptr frees the
  // own list.
  SetColors(S->FColors);
  FStartIsEnd = S->FStartIsEnd;
  FVisible = S->FVisible;
  if (S->FSub)
    SetSubGradient(S->FSub);
  else
    FreeAndNil(FSub);
}

void TCustomTeeGradient::InitDefaults() {
  // Current values and the defaults they are streamed against are set together, directly and
  // without an event.
  FVisible = IDefVisible = false;
  FDirection = IDefDirection = gdTopBottom;
  IDefStart = clWhite;
  IDefEnd = clYellow;
  IDefMid = clNone;
  // Not a visible middle colour, since IDefMid is clNone, but the one UseMiddleColor applies until
  // another has been set.
  IMidColor = clWhite;
  FBalance = 50;
  FAngle = 0;
  FRadialX = FRadialY = 0;
}

void TCustomTeeGradient::InitDirection(TGradientDirection Value) { FDirection = IDefDirection = Value; }

void TCustomTeeGradient::ResetColors() {
  // Without a list the defaults are already what the colour getters answer.
  if (!FColors) return;
  const TNotifyEvent Saved = IChanged;
  // Clear and both Adds would each fire through Update. Colors() also comes through here, and a
  // mere read must not cause a repaint.
  IChanged = nullptr;
  FColors->Clear();
  FColors->Add(0, IDefStart);
  FColors->Add(1, IDefEnd);
  IChanged = Saved;
}

// Brings back the middle colour last remembered by SetMidColor, for instance after clNone removed
// the stop.
void TCustomTeeGradient::UseMiddleColor() { SetMidColor(IMidColor); }

void TCustomTeeGradient::DoChanged() {
  if (IChanged) IChanged(this);
}

template <class T>
void TCustomTeeGradient::setValue(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  DoChanged();
}

void TCustomTeeGradient::SetAngle(Integer Value) { setValue(FAngle, Value); }
// Limited before the comparison, as with RadialX and RadialY, so an excessive value repeated does
// not fire again.
void TCustomTeeGradient::SetBalance(Integer Value) { setValue(FBalance, TeeLimitPixels(Value)); }
void TCustomTeeGradient::SetDirection(TGradientDirection Value) { setValue(FDirection, Value); }
void TCustomTeeGradient::SetRadialX(Integer Value) { setValue(FRadialX, TeeLimitPixels(Value)); }
void TCustomTeeGradient::SetRadialY(Integer Value) { setValue(FRadialY, TeeLimitPixels(Value)); }
void TCustomTeeGradient::SetVisible(bool Value) { setValue(FVisible, Value); }

TTeeGradientColors* TCustomTeeGradient::Colors() {
  if (!FColors) {
    // Must be assigned before ResetColors, which does nothing while FColors is nullptr. The new
    // list holds the two default colours, so making it leaves the gradient looking the same.
    FColors = new TTeeGradientColors(this);
    ResetColors();
  }
  return FColors;
}

void TCustomTeeGradient::SetColors(TTeeGradientColors* Value) {
  if (!Value)
    FreeAndNil(FColors);
  else
    Colors()->Assign(Value);
}

TColor TCustomTeeGradient::StartColor() const {
  if (!FColors) return IDefStart;
  // An emptied list differs from no list: it answers clNone, not the default.
  return FColors->Count() == 0 ? clNone : static_cast<TTeeGradientColor*>(FColors->Items(0))->Color();
}

TColor TCustomTeeGradient::EndColor() const {
  if (!FColors) return IDefEnd;
  const int N = FColors->Count();
  return N == 0 ? clNone : static_cast<TTeeGradientColor*>(FColors->Items(N - 1))->Color();
}

TColor TCustomTeeGradient::MidColor() const {
  if (!FColors) return IDefMid;
  // Two stops are just start and end. With more than three, the second one is taken as the middle.
  return FColors->Count() < 3 ? clNone : static_cast<TTeeGradientColor*>(FColors->Items(1))->Color();
}

void TCustomTeeGradient::SetStartColor(TColor Value) {
  // Get makes the stop if the list was emptied.
  Colors()->Get(0)->SetColor(Value);
  DoChanged();
}

void TCustomTeeGradient::SetEndColor(TColor Value) {
  TTeeGradientColors* C = Colors();
  // The last stop, or index 0 in an empty list, where Get then creates it.
  C->Get(std::max(C->Count() - 1, 0))->SetColor(Value);
  // While FStartIsEnd is set, the first stop follows the end colour.
  if (FStartIsEnd) C->Get(0)->SetColor(Value);
  DoChanged();
}

void TCustomTeeGradient::SetMidColor(TColor Value) {
  TTeeGradientColors* C = Colors();
  // No middle colour means no middle stop: the second one goes, but only if a start and an end
  // remain. A list of four keeps three.
  if (Value == clNone) {
    if (C->Count() > 2) {
      C->Delete(1);
      DoChanged();
    }
    return;
  }
  if (C->Count() <= 2) {
    auto* Stop = static_cast<TTeeGradientColor*>(C->Insert(1));
    // Stops at 0 and 1 become 0, 0.5 and 1, the even spacing that isColorsStored still treats as
    // plain.
    Stop->SetOffset(0.5);
  }
  TTeeGradientColor* Mid = C->Get(1);
  if (Mid->Color() == Value) return;
  Mid->SetColor(Value);
  // Remembered for UseMiddleColor, and kept when the stop is later removed.
  IMidColor = Value;
  DoChanged();
}

TSubGradient* TCustomTeeGradient::SubGradient() {
  // Handed the owner's event as it is now, so edits of the sub-gradient reach the same listener.
  if (!FSub) FSub = new TSubGradient(IChanged);
  return FSub;
}

// Value must not be nullptr, as it is read below; Assign checks for that and frees the
// sub-gradient itself.
void TCustomTeeGradient::SetSubGradient(TSubGradient* Value) {
  TSubGradient* Own = SubGradient();
  Own->Assign(Value);
  // Transparency belongs to TSubGradient, so the common Assign does not copy it.
  Own->SetTransparency(Value->Transparency());
}

bool TCustomTeeGradient::isColorsStored() const {
  if (!FColors) return false;
  const int N = FColors->Count();
  // Start, middle and end colours can describe two or three stops; any other count needs the whole
  // list written.
  if (N != 2 && N != 3) return true;
  // Row N - 2 holds the offsets for N stops; the last 0 of the first row is filler and never read.
  // Stops at 0, 0.3 and 1 differ from the second row, so that list is stored.
  static constexpr double PlainOffsets[2][3] = {{0, 1, 0}, {0, 0.5, 1}};
  for (int I = 0; I < N; ++I) {
    const auto* Stop = static_cast<TTeeGradientColor*>(FColors->Items(I));
    if (Stop->Transparency() != 0 || Stop->Offset() != PlainOffsets[N - 2][I]) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// TSubGradient, TTeeGradient

TSubGradient::TSubGradient(TNotifyEvent ChangedEvent) : TCustomTeeGradient(ChangedEvent) {}

// SubGradient is not listed here, so a streamed gradient nests one level deep.
void TSubGradient::DescribeProperties(TPropertyTable& Props) {
  DescribeCommonProperties(Props);
  Props.Add("Transparency", &TSubGradient::Transparency, &TSubGradient::SetTransparency).Default(50);
  Props.Add("Visible", &TSubGradient::Visible, &TSubGradient::SetVisible).Stored(&TSubGradient::isVisibleStored);
}

void TSubGradient::SetTransparency(Integer Value) {
  if (FTransparency == Value) return;
  FTransparency = Value;
  DoChanged();
}

TTeeGradient::TTeeGradient(TNotifyEvent ChangedEvent) : TCustomTeeGradient(ChangedEvent) {}

void TTeeGradient::DescribeProperties(TPropertyTable& Props) {
  DescribeCommonProperties(Props);
  Props.Add("SubGradient", &TTeeGradient::SubGradient, &TTeeGradient::SetSubGradient)
      .Stored(&TTeeGradient::HasSubGradient);
  Props.Add("Visible", &TTeeGradient::Visible, &TTeeGradient::SetVisible).Stored(&TTeeGradient::isVisibleStored);
}

namespace {
// One hook for the whole program, nullptr until set, so users of the getter must be ready for
// nullptr.
TTeeRotateGradientProc RotateGradientHook = nullptr;
}  // namespace

TTeeRotateGradientProc TeeRotateGradientBitmap() { return RotateGradientHook; }
void SetTeeRotateGradientBitmap(TTeeRotateGradientProc Value) { RotateGradientHook = Value; }
