/*
 * Builds a small text-editing window in code and passes text through it as dynamic parameters. The
 * constructor hooks the form's own events: formInitForm loads the first parameter into the memo,
 * and formReturnParams writes the memo's text back to it. The buttons only set the modal result
 * and, in drop-down mode, close the form. ExecuteMemoEditDialogEh wraps this in a modal call,
 * lending the window a parameter bag for the length of that call.
 */
#include "gridlib/editors/memoeditwin.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/editors/dbedit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/application.h"

using namespace gdi;

namespace {

// The window's layout: client 447 x 324, a right panel 80 wide with two
// 68 x 22 buttons, a 2-pixel line left of it.
constexpr Integer MemoClientWidth = 447, MemoClientHeight = 324;
constexpr Integer PanelWidth = 80, LineWidth = 2;
// The figures depend on each other: 6 + 68 leaves 6 of the panel's 80 pixels on the right, and OK
// ends at 15 + 22 = 37, three pixels above Cancel.
constexpr Integer ButtonLeft = 6, OkTop = 15, CancelTop = 40, MemoButtonWidth = 68, MemoButtonHeight = 22;

// The shared window; cleared when the application frees it.
TMemoEditWinEh* SharedMemoEditWin = nullptr;

constexpr Integer MemoGlyphSize = 16;

// The buttons' glyphs, drawn here: a green tick for OK, a red cross for
// Cancel, on olive, which the button takes as transparent (the colour of
// the glyph's bottom-left pixel).
void drawTickOrCross(TBitmap& Glyph, bool Tick) {
  Glyph.SetSize(MemoGlyphSize, MemoGlyphSize);
  TCanvas* C = Glyph.Canvas();
  C->Brush()->SetColor(clOlive);
  C->FillRect(TRect(0, 0, MemoGlyphSize, MemoGlyphSize));
  // The strokes run between coordinates 3 and 12, clear of the bottom-left pixel, which must stay
  // olive for the transparency to work.
  C->Pen()->SetWidth(2);
  if (Tick) {
    C->Pen()->SetColor(clGreen);
    const TPoint Points[] = {{3, 8}, {6, 11}, {12, 4}};
    C->Polyline(Points);
  } else {
    C->Pen()->SetColor(clMaroon);
    C->MoveTo(4, 4);
    C->LineTo(12, 12);
    C->MoveTo(12, 4);
    C->LineTo(4, 12);
  }
}

TSpeedButton* makeMemoButton(TMemoEditWinEh* Form, TWinControl* Parent, Integer Top, const char* Caption, bool Tick) {
  // The form owns the button and frees it; Parent only decides where it is shown.
  auto* B = new TSpeedButton(Form);
  B->SetParent(Parent);
  B->SetBounds(ButtonLeft, Top, MemoButtonWidth, MemoButtonHeight);
  B->SetCaption(Caption);
  TBitmap Glyph;
  drawTickOrCross(Glyph, Tick);
  B->SetGlyph(&Glyph);
  return B;
}

}  // namespace

// Chained to the base form's map, so messages not listed here are still handled by the ancestor.
const TMessageMap& TMemoEditWinEh::MessageMap() {
  static const TMessageMap Map(TCustomDropDownFormEh::MessageMap(), {
      {WM_SETTINGCHANGE, &TMemoEditWinEh::WMSettingChange},
  });
  return Map;
}

TMemoEditWinEh::TMemoEditWinEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  SetClientWidth(MemoClientWidth);
  SetClientHeight(MemoClientHeight);
  SetColor(clBtnFace);
  SetDropDownMode(true);
  SetBorderIcons({});
  SetCaption("MemoEditWinEh");
  Memo1 = new TMemo(this);
  Memo1->SetParent(this);
  Memo1->SetAlign(alClient);
  Memo1->SetBorderStyle(bsNone);
  Memo1->SetScrollBars(ssVertical);
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(PanelWidth);
  Panel1->SetBevelOuter(bvNone);
  sbOk = makeMemoButton(this, Panel1, OkTop, "OK", /*Tick=*/true);
  sbOk->OnClick = TNotifyEvent(this, &TMemoEditWinEh::sbOkClick);
  sbCancel = makeMemoButton(this, Panel1, CancelTop, "Cancel", /*Tick=*/false);
  sbCancel->OnClick = TNotifyEvent(this, &TMemoEditWinEh::sbCancelClick);
  Bevel1 = new TBevel(this);
  Bevel1->SetParent(this);
  Bevel1->SetAlign(alRight);
  Bevel1->SetWidth(LineWidth);
  Bevel1->SetShape(bsLeftLine);
  OnInitForm = TInitDropDownFormEventEh(this, &TMemoEditWinEh::formInitForm);
  OnReturnParams = TPutBackFormParamsEventEh(this, &TMemoEditWinEh::formReturnParams);
  // Comes last because it writes to both buttons, which must exist by then. The English captions
  // set above remain if there are no language texts.
  applyTexts();
}

TMemoEditWinEh::~TMemoEditWinEh() {
  // Another instance of the class may be destroyed while the shared one lives, so the pointer is
  // cleared only by the window it refers to. The next GetGlobalRef then makes a new one.
  if (SharedMemoEditWin == this) SharedMemoEditWin = nullptr;
}

TCustomDropDownFormEh* TMemoEditWinEh::GetGlobalRef() {
  if (!SharedMemoEditWin) SharedMemoEditWin = new TMemoEditWinEh(Application);
  return SharedMemoEditWin;
}

void TMemoEditWinEh::applyTexts() {
  const TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  if (!Texts) return;
  sbOk->SetCaption(Texts->OKButtonEh);
  sbCancel->SetCaption(Texts->CancelButtonEh);
  SetCaption(Texts->MemoEditWin_Caption);
}

void TMemoEditWinEh::WMSettingChange(TMessage& Message) {
  // The ancestor handles the message first; the captions are then read again from the current
  // language texts.
  DispatchAs<TCustomDropDownFormEh>(Message);
  applyTexts();
}

void TMemoEditWinEh::formInitForm(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  const Integer Count = DynParams ? DynParams->Count() : 0;
  // The count of variables tells how the caller passes data: none means by field names, one a
  // single value, and three, say, a record's values. A null bag counts as none.
  FPassParams = Count == 0 ? pspByFieldNamesEh : Count == 1 ? pspFieldValueEh : pspRecordValuesEh;
  if (Count > 0) Memo1->SetText(DynParams->Items(0)->AsString());
  // ReadOnly is read when the form is initialised, so a caller must set it before showing the
  // window. With OK disabled, a read-only text cannot be accepted through the button.
  sbOk->SetEnabled(!ReadOnly());
  Memo1->SetReadOnly(ReadOnly());
}

void TMemoEditWinEh::formReturnParams(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  // Writes the first variable only; further variables of a record keep their values, and an absent
  // or empty bag is left alone.
  if (DynParams && DynParams->Count() > 0) DynParams->Items(0)->SetValue(Variant(Memo1->Text()));
}

// The modal result is enough to end a ShowModal call, but a dropped-down window has no modal loop
// watching it and must be closed explicitly. Cancel works the same way with its own result.
void TMemoEditWinEh::sbOkClick(TObject*) {
  SetModalResult(mrOk);
  if (DropDownMode()) Close();
}

void TMemoEditWinEh::sbCancelClick(TObject*) {
  SetModalResult(mrCancel);
  if (DropDownMode()) Close();
}

bool ExecuteMemoEditDialogEh(String& Text, TRect&, bool ReadOnly) {
  TCustomDropDownFormEh* Window = DropDownFormGlobalRefEh(DefaultDropDownMemoFormClass());
  // The default class can be set to another form, so the window is asked for the parameter
  // interface and not cast to TMemoEditWinEh. Without that interface the call fails before Text is
  // touched.
  auto* Intf = dynamic_cast<IDynParamsInteractableEh*>(Window);
  if (!Intf) return false;
  // Lives on the stack while the shared window points to it. It is declared before Forget, so the
  // window lets go of it before it is destroyed, on every way out.
  TDynVarsEh DynParams(nullptr);
  // A single variable makes formInitForm treat the call as one field value; it is found by
  // position, so it needs no name.
  DynParams.CreateDynVar(String(), Variant(Text));
  Intf->SetDynParams(&DynParams);
  // The shared window must not keep the bag once it is gone.
  const TScopeExit Forget([Intf] { Intf->SetDynParams(nullptr); });
  Window->SetReadOnly(ReadOnly);
  // Any result but mrOk leaves the caller's Text as it was.
  if (Window->ShowModal() != mrOk) return false;
  // Relies on the form having put the edited text back into the variable when it was accepted, and
  // must run before Forget detaches the bag.
  Text = Intf->GetDynParams()->Items(0)->AsString();
  return true;
}
