/*
 * Shows the start-up splash and a small wait message, both meant to be seen while the program is
 * busy. Each is therefore painted at once after showing instead of waiting for the message loop.
 * The splash is held in fmFirst from ShowSplash to FreeSplash and keeps the hourglass cursor for
 * as long as it lives. The wait message is tied to a scope object that creates it in fmMessage and
 * frees it on leaving the block.
 */
#include "app/splash.h"

#include "app/fcommon.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/window.h"

TfmFirst* fmFirst = nullptr;
TfmMessage* fmMessage = nullptr;

namespace {

// A centred label across the splash's right side.
TLabel* line(TWinControl* Parent, TComponent* Owner, Integer Top, Integer Height, const String& Caption) {
  // From 122 to 378, which leaves the same 10 pixels at the right of the 388 wide form as the
  // picture has at its left.
  auto* L = PlaceControl<TLabel>(Parent, Owner, 122, Top, 256, Height);
  // With automatic sizing the label would shrink to its text and centring would have no effect.
  L->SetAutoSize(false);
  L->SetAlignment(taCenter);
  L->SetCaption(Caption);
  return L;
}

void titleFont(TLabel* Label, Integer Height) {
  Label->SetParentFont(false);
  Label->Font()->SetName(QStringLiteral("Times New Roman"));
  // A negative height sets the size of the characters themselves; a positive one would include the
  // leading above them.
  Label->Font()->SetHeight(-Height);
  Label->Font()->SetStyle(TFontStyles{fsBold});
  Label->Font()->SetColor(clNavy);
}

}  // namespace

void DrawCatalogPicture(TImage* Image) {
  TCanvas* Canvas = Image->Canvas();
  const Integer Width = Image->Width();
  const Integer Height = Image->Height();
  Canvas->Brush()->SetColor(clNavy);
  Canvas->FillRect(TRect(0, 0, Width, Height));
  // A shelf of book spines.
  const TColor Spines[] = {clMaroon, clTeal, clOlive, clSilver, clPurple};
  // Integer division shares out the width less 8 pixels at each side. The splash's picture, 102
  // wide, gives (102 - 16) / 5 = 17 per spine, each drawn 15 wide with a gap of 2.
  const Integer Spine = (Width - 16) / Integer(std::size(Spines));
  for (Integer I = 0; I < Integer(std::size(Spines)); ++I) {
    Canvas->Brush()->SetColor(Spines[I]);
    const Integer Left = 8 + I * Spine;
    // Every second spine starts 10 pixels lower, so the tops are uneven, while all end at Height -
    // 12, where the white shelf begins.
    Canvas->FillRect(TRect(Left, Height / 4 + (I % 2) * 10, Left + Spine - 2, Height - 12));
  }
  Canvas->Brush()->SetColor(clWhite);
  Canvas->FillRect(TRect(4, Height - 12, Width - 4, Height - 8));
}

TfmFirst::TfmFirst(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons{});
  SetPosition(poScreenCenter);
  SetWidth(388);
  SetHeight(201);
  OnShow = TNotifyEvent(this, &TfmFirst::FormShow);

  Panel1 = PlaceControl<TPanel>(this, this, 0, 0, 388, 201);
  Panel1->SetAlign(alClient);
  Panel1->SetBevelInner(bvLowered);
  Image1 = PlaceControl<TImage>(Panel1, this, 10, 24, 102, 151);
  DrawCatalogPicture(Image1);
  lbTitle1 = line(Panel1, this, 10, 42, String(ProductName));
  titleFont(lbTitle1, 35);
  lbTitle2 = line(Panel1, this, 54, 18, QStringLiteral("of bibliographic references"));
  Bevel1 = PlaceControl<TBevel>(Panel1, this, 126, 80, 248, 2);
  Bevel1->SetShape(bsTopLine);
  Panel2 = PlaceControl<TPanel>(Panel1, this, 126, 92, 248, 44);
  Panel2->SetBevelOuter(bvLowered);
  lbText1 = PlaceControl<TLabel>(Panel2, this, 2, 2, 244, 40);
  lbText1->SetAlign(alClient);
  lbText1->SetAlignment(taCenter);
  lbText1->SetLayout(tlCenter);
  lbLoading = line(Panel1, this, 168, 18, QStringLiteral("Database loading in progress..."));
}

void ShowSplash() {
  fmFirst = new TfmFirst(Application);
  fmFirst->Show();
  // Forces the form and its child controls to paint now; the loading that follows would otherwise
  // leave an empty frame on the screen.
  RedrawWindow(fmFirst->Handle(), nullptr, nullptr, gdi::RDW_UPDATENOW | gdi::RDW_ALLCHILDREN);
}

// May be called without a splash or twice, since the pointer is cleared after freeing.
void FreeSplash() {
  if (fmFirst) fmFirst->Free();
  fmFirst = nullptr;
}

// Undoes the hourglass that FormShow sets, however the splash is freed. Screen is tested because
// it may already be gone at shutdown.
TfmFirst::~TfmFirst() {
  if (Screen) Screen->SetCursor(crDefault);
}

void TfmFirst::FormShow(TObject*) {
  Screen->SetCursor(crHourGlass);
  lbText1->SetCaption(VersionLine());
}

TfmMessage::TfmMessage(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetCursor(crHourGlass);
  SetWidth(408);
  SetHeight(68);
  Label1 = new TLabel(this);
  Label1->SetParent(this);
  Label1->SetAlign(alClient);
  Label1->SetAutoSize(false);
  Label1->SetAlignment(taCenter);
  Label1->SetLayout(tlCenter);
  Label1->SetCaption(QStringLiteral("Message"));
}

void TfmMessage::CreateParams(TCreateParams& Params) {
  // The inherited call fills Params, so it must come before the style bits are changed.
  TForm::CreateParams(Params);
  // A popup with the caption's thin border but without its dialog frame.
  Params.Style = (Params.Style | gdi::WS_POPUP | gdi::WS_BORDER) & ~gdi::WS_DLGFRAME;
}

void TfmMessage::ShowMess(const String& Text) {
  Label1->SetCaption(Text);
  Show();
  // Paints the text immediately, as the caller goes straight on with its work.
  Repaint();
}

// One scope at a time: the message lives in the single pointer fmMessage, which the destructor
// frees and clears.
TWaitMessageScope::TWaitMessageScope(TComponent* Owner, const String& Text) {
  fmMessage = new TfmMessage(Owner);
  fmMessage->ShowMess(Text);
}

// Runs also when an exception leaves the block, so the message does not stay on the screen.
TWaitMessageScope::~TWaitMessageScope() {
  fmMessage->Free();
  fmMessage = nullptr;
}
