/*
 * Works out what the title cell of an axis bar shows. A property whose flag is in the bar's
 * assigned values returns the title's own field; otherwise its value comes from the grid's
 * defaults or the bar's field when it is read. Most flagged setters go through store, which writes
 * the field, raises the flag and tells the bar, while the font is flagged by its own change event.
 * As the flags live in the bar, taking one out makes that property follow its default again. Hint,
 * image index and popup menu have no flag.
 */
#include "gridlib/axisgrid/axisbartitle.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/menus.h"

namespace {
// RestoreDefaults clears exactly these flags; a title flag left out would keep its own value
// through a reset.
constexpr TAxisBarEhValue TitleFlags[] = {cvTitleColor,  cvTitleCaption,     cvTitleAlignment, cvTitleFont,
                                          cvTitleButton, cvTitleEndEllipsis, cvTitleToolTips,  cvTitleOrientation};
}  // namespace

TAxisBarTitleEh::TAxisBarTitleEh(TAxisBarEh* AxisBar) : FAxisBar(AxisBar) {
  FFont = new TFont();
  FFont->Assign(DefaultFont());
  // Connected only after the Assign above, which would otherwise run fontChanged and flag the
  // default as an own font.
  FFont->OnChange = TNotifyEvent(this, &TAxisBarTitleEh::fontChanged);
  SetImageIndex(-1);
}

// The font is owned here; the popup menu is only referenced.
TAxisBarTitleEh::~TAxisBarTitleEh() { delete FFont; }

void TAxisBarTitleEh::DescribeProperties(TPropertyTable& Props) {
  using T = TAxisBarTitleEh;
  // The default depends on the grid at run time, so no fixed one is declared and the Stored
  // predicate decides.
  Props.Add("Alignment", &T::Alignment, &T::SetAlignment).NoDefault().Stored(&T::IsAlignmentStored);
  Props.Add("Caption", &T::Caption, &T::SetCaption).Stored(&T::IsCaptionStored);
  Props.Add("Color", &T::Color, &T::SetColor).Idents(ColorIdents()).NoDefault().Stored(&T::IsColorStored);
  Props.Add("EndEllipsis", &T::EndEllipsis, &T::SetEndEllipsis).NoDefault().Stored(&T::IsEndEllipsisStored);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("Hint", &T::Hint, &T::SetHint);
  Props.Add("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  Props.Add("TitleButton", &T::TitleButton, &T::SetTitleButton).NoDefault().Stored(&T::IsTitleButtonStored);
  Props.Add("ToolTips", &T::ToolTips, &T::SetToolTips).NoDefault().Stored(&T::IsToolTipsStored);
}

// The default is looked up live: a flagged taLeftJustify is not stored while the grid's default is
// also taLeftJustify, but is once that default differs.
bool TAxisBarTitleEh::IsAlignmentStored() { return isSet(cvTitleAlignment) && FAlignment != DefaultAlignment(); }
bool TAxisBarTitleEh::IsCaptionStored() { return isSet(cvTitleCaption) && FCaption != DefaultCaption(); }
bool TAxisBarTitleEh::IsColorStored() { return isSet(cvTitleColor) && FColor != DefaultColor(); }
bool TAxisBarTitleEh::IsEndEllipsisStored() {
  return isSet(cvTitleEndEllipsis) && FEndEllipsis != DefaultEndEllipsis();
}
bool TAxisBarTitleEh::IsOrientationStored() {
  return isSet(cvTitleOrientation) && FOrientation != DefaultOrientation();
}
bool TAxisBarTitleEh::IsTitleButtonStored() { return isSet(cvTitleButton) && FTitleButton != DefaultTitleButton(); }
bool TAxisBarTitleEh::IsToolTipsStored() { return isSet(cvTitleToolTips) && FToolTips != DefaultToolTips(); }

template <class T>
bool TAxisBarTitleEh::store(TAxisBarEhValue Flag, T& Field, const T& Value) {
  // An equal value is skipped only if already flagged. Setting clBtnFace while the default is
  // clBtnFace still raises the flag, so the color holds when the default changes later.
  if (isSet(Flag) && Field == Value) return false;
  Field = Value;
  FAxisBar->FAssignedValues.Include(Flag);
  FAxisBar->Changed(false);
  return true;
}

// Null without a grid or without its default values; each caller then falls back to a fixed value.
TAxisBarCaptionDefValuesEh* TAxisBarTitleEh::titleDefValues() const {
  TCustomDBAxisGridEh* Grid = FAxisBar->Grid();
  return Grid && Grid->AxisBarDefValues() ? Grid->AxisBarDefValues()->Title() : nullptr;
}

TAlignment TAxisBarTitleEh::DefaultAlignment() {
  TAxisBarCaptionDefValuesEh* D = titleDefValues();
  return D ? D->Alignment() : taLeftJustify;
}
TColor TAxisBarTitleEh::DefaultColor() {
  TAxisBarCaptionDefValuesEh* D = titleDefValues();
  return D ? D->Color() : clBtnFace;
}
bool TAxisBarTitleEh::DefaultTitleButton() {
  TAxisBarCaptionDefValuesEh* D = titleDefValues();
  return D && D->TitleButton();
}
bool TAxisBarTitleEh::DefaultEndEllipsis() {
  TAxisBarCaptionDefValuesEh* D = titleDefValues();
  return D && D->EndEllipsis();
}
bool TAxisBarTitleEh::DefaultToolTips() {
  TAxisBarCaptionDefValuesEh* D = titleDefValues();
  return D && D->ToolTips();
}
TTextOrientationEh TAxisBarTitleEh::DefaultOrientation() {
  TAxisBarCaptionDefValuesEh* D = titleDefValues();
  return D ? D->Orientation() : tohHorizontal;
}

// Callers here only compare or copy this font and do not keep the pointer.
TFont* TAxisBarTitleEh::DefaultFont() {
  TCustomDBAxisGridEh* Grid = FAxisBar->Grid();
  if (!Grid) return FAxisBar->Font();
  try {
    return Grid->GetTitleFont();
  } catch (const Exception&) {
    // A grid that keeps no title font of its own shows its bars' font.
    return FAxisBar->Font();
  }
}

String TAxisBarTitleEh::DefaultCaption() {
  TField* F = FAxisBar->Field();
  return F ? F->DisplayName() : FAxisBar->FieldName();
}

TAlignment TAxisBarTitleEh::Alignment() { return isSet(cvTitleAlignment) ? FAlignment : DefaultAlignment(); }
void TAxisBarTitleEh::SetAlignment(TAlignment Value) { store(cvTitleAlignment, FAlignment, Value); }
String TAxisBarTitleEh::Caption() { return isSet(cvTitleCaption) ? FCaption : DefaultCaption(); }
TColor TAxisBarTitleEh::Color() { return isSet(cvTitleColor) ? FColor : DefaultColor(); }
void TAxisBarTitleEh::SetColor(TColor Value) { store(cvTitleColor, FColor, Value); }
bool TAxisBarTitleEh::EndEllipsis() { return isSet(cvTitleEndEllipsis) ? FEndEllipsis : DefaultEndEllipsis(); }
void TAxisBarTitleEh::SetEndEllipsis(bool Value) { store(cvTitleEndEllipsis, FEndEllipsis, Value); }
bool TAxisBarTitleEh::TitleButton() { return isSet(cvTitleButton) ? FTitleButton : DefaultTitleButton(); }
void TAxisBarTitleEh::SetTitleButton(bool Value) { store(cvTitleButton, FTitleButton, Value); }
TTextOrientationEh TAxisBarTitleEh::Orientation() {
  return isSet(cvTitleOrientation) ? FOrientation : DefaultOrientation();
}
void TAxisBarTitleEh::SetOrientation(TTextOrientationEh Value) { store(cvTitleOrientation, FOrientation, Value); }
bool TAxisBarTitleEh::ToolTips() { return isSet(cvTitleToolTips) ? FToolTips : DefaultToolTips(); }

// Skips equal values as store does, but does not call the bar's Changed.
void TAxisBarTitleEh::SetToolTips(bool Value) {
  if (isSet(cvTitleToolTips) && FToolTips == Value) return;
  FToolTips = Value;
  FAxisBar->FAssignedValues.Include(cvTitleToolTips);
}

void TAxisBarTitleEh::SetCaption(const String& Value) {
  if (FAxisBar->IsNotStored()) {
    // A generated bar's caption is its field's label.
    TCustomDBAxisGridEh* Grid = FAxisBar->Grid();
    // The title's own caption and flag stay untouched on this path. With no active data link or no
    // field, the new caption is dropped.
    if (Grid && Grid->DataLink()->Active() && FAxisBar->Field()) FAxisBar->Field()->SetDisplayLabel(Value);
    return;
  }
  store(cvTitleCaption, FCaption, Value);
}

TFont* TAxisBarTitleEh::Font() {
  if (isSet(cvTitleFont)) return FFont;
  TFont* Default = DefaultFont();
  // The copy is refreshed on read. Color is compared separately because a font handle does not
  // include it.
  if (FFont->Handle() != Default->Handle() || FFont->Color() != Default->Color()) RefreshDefaultFont();
  return FFont;
}

void TAxisBarTitleEh::SetFont(TFont* Value) { FFont->Assign(Value); }

// Also runs for edits made through the pointer that Font returns, so changing one attribute of a
// default font makes it the title's own.
void TAxisBarTitleEh::fontChanged(TObject*) {
  FAxisBar->FAssignedValues.Include(cvTitleFont);
  FAxisBar->Changed(true);
}

void TAxisBarTitleEh::RefreshDefaultFont() {
  TFont* Default = DefaultFont();
  if (isSet(cvTitleFont) || Default == FFont) return;
  TNotifyEvent Saved = FFont->OnChange;
  // With the handler attached, copying the default would flag it as an own font and the title
  // would stop following it. The scope guard reconnects the handler even if Assign throws.
  FFont->OnChange = nullptr;
  const TScopeExit Restore([this, Saved] { FFont->OnChange = Saved; });
  FFont->Assign(Default);
}

void TAxisBarTitleEh::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  TCustomDBAxisGridEh* Grid = FAxisBar->Grid();
  // Inside a collection update the index is only stored, without a layout pass.
  if (Grid && FAxisBar->Collection() && FAxisBar->Collection()->UpdateCount() == 0) Grid->LayoutChanged();
}

void TAxisBarTitleEh::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  FPopupMenu = Value;
  // The title is no component and cannot receive the notice that the menu is being destroyed, so
  // the grid is registered for it.
  if (FPopupMenu && FAxisBar->Grid()) FPopupMenu->FreeNotification(FAxisBar->Grid());
}

void TAxisBarTitleEh::RestoreDefaults() {
  // Read before the loop clears the flag, as Changed needs it at the end.
  bool FontWasSet = isSet(cvTitleFont);
  for (TAxisBarEhValue Flag : TitleFlags) FAxisBar->FAssignedValues.Exclude(Flag);
  FCaption.clear();
  // Must follow the loop: RefreshDefaultFont returns early while cvTitleFont is set.
  RefreshDefaultFont();
  FAxisBar->Changed(FontWasSet);
}

void TAxisBarTitleEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAxisBarTitleEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  // These four are copied only where the source has its own value; otherwise this title keeps what
  // it had and is not reset.
  if (S->isSet(cvTitleAlignment)) SetAlignment(S->Alignment());
  if (S->isSet(cvTitleColor)) SetColor(S->Color());
  if (S->isSet(cvTitleCaption)) SetCaption(S->Caption());
  if (S->isSet(cvTitleFont)) SetFont(S->Font());
  FHint = S->FHint;
  // From here the source's effective values are taken, so a source that merely follows a
  // horizontal default still leaves cvTitleOrientation flagged here.
  SetOrientation(S->Orientation());
  SetPopupMenu(S->FPopupMenu);
  SetImageIndex(S->FImageIndex);
  SetTitleButton(S->TitleButton());
  SetEndEllipsis(S->EndEllipsis());
  SetToolTips(S->ToolTips());
}
