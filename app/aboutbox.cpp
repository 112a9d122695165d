/*
 * Builds the about dialog in code and keeps a music file playing while it is open. ShowAboutBox
 * creates the form, fills its labels and sets IsMusic and FileMusic before ShowModal, since
 * FormShow reads both as the box appears. FormShow starts the first play, and MediaPlayer1Notify
 * starts the next after a successful end.
 */
#include "app/aboutbox.h"

#include "app/fcommon.h"
#include "app/splash.h"
#include "platform/os/filesys.h"
#include "platform/os/program.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/mplayer.h"
#include "platform/ui/controls/stdctrls.h"

namespace {

// R carries left, top, width and height, not two corners: {120, 48, 250, 22} is a label 22 high
// whose top is at 48.
TLabel* centred(TWinControl* Parent, TComponent* Owner, TRect R, const char* FontName, Integer Height) {
  auto* L = PlaceControl<TLabel>(Parent, Owner, R.Left, R.Top, R.Right, R.Bottom);
  L->SetAutoSize(false);
  L->SetAlignment(taCenter);
  L->SetParentFont(false);
  L->Font()->SetName(QString::fromLatin1(FontName));
  // A negative font height sets the character size without the internal leading; a positive one
  // would set the whole cell.
  L->Font()->SetHeight(-Height);
  return L;
}

void navyBold(TLabel* Label) {
  Label->Font()->SetStyle(TFontStyles{fsBold});
  Label->Font()->SetColor(clNavy);
}

}  // namespace

TfmAboutBx::TfmAboutBx(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("About "));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetWidth(389);
  SetHeight(201);
  OnShow = TNotifyEvent(this, &TfmAboutBx::FormShow);
  // Nothing in the box takes keys: Enter closes it as Escape does.
  SetKeyPreview(true);
  OnKeyDown = TKeyEvent([this](TObject*, Word& Key, TShiftState) {
    if (Key != gdi::VK_RETURN) return;
    // A zeroed key counts as handled, so no control gets the Enter that closes the box.
    Key = 0;
    Close();
  });

  Panel1 = PlaceControl<TPanel>(this, this, 0, 0, ClientWidth(), ClientHeight());
  Panel1->SetAlign(alClient);
  Panel2 = PlaceControl<TPanel>(Panel1, this, 8, 8, 106, 155);
  Panel2->SetBevelOuter(bvLowered);
  Image1 = PlaceControl<TImage>(Panel2, this, 2, 2, 102, 151);
  DrawCatalogPicture(Image1);
  lbTitle1 = centred(Panel1, this, {120, 4, 250, 42}, "Times New Roman", 35);
  navyBold(lbTitle1);
  lbTitle2 = centred(Panel1, this, {120, 48, 250, 22}, "Times New Roman", 17);
  navyBold(lbTitle2);
  Bevel1 = PlaceControl<TBevel>(Panel1, this, 124, 76, 242, 2);
  Bevel1->SetShape(bsTopLine);
  Panel3 = PlaceControl<TPanel>(Panel1, this, 124, 88, 242, 56);
  Panel3->SetBevelOuter(bvLowered);
  lbText1 = centred(Panel3, this, {2, 8, 238, 18}, "Arial", 12);
  lbText2 = centred(Panel3, this, {2, 30, 238, 16}, "Arial", 11);
  MediaPlayer1 = new TMediaPlayer(this);
  MediaPlayer1->OnNotify = TNotifyEvent(this, &TfmAboutBx::MediaPlayer1Notify);
}

void TfmAboutBx::FormShow(TObject*) {
  if (!IsMusic || !FileExists(FileMusic)) return;
  MediaPlayer1->SetFileName(FileMusic);
  MediaPlayer1->Open();
  // Notify is set ahead of Play, here and for each repeat, because it covers just the next player
  // command.
  MediaPlayer1->SetNotify(true);
  MediaPlayer1->Play();
}

void TfmAboutBx::MediaPlayer1Notify(TObject*) {
  if (MediaPlayer1->NotifyValue() != nvSuccessful) return;
  MediaPlayer1->SetNotify(true);
  MediaPlayer1->Play();
}

void ShowAboutBox(TComponent* Owner) {
  auto* Box = new TfmAboutBx(Owner);
  // Frees the box on an exception too; otherwise it would live as long as Owner.
  const TScopeExit FreeBox([Box] { Box->Free(); });
  Box->lbTitle1->SetCaption(String(ProductName));
  Box->lbTitle2->SetCaption(QStringLiteral("of bibliographic references"));
  Box->lbText1->SetCaption(VersionLine());
  Box->lbText2->SetCaption(QStringLiteral("Catalog of medical literature"));
  Box->IsMusic = true;
  Box->FileMusic = ProgramFolder() + QStringLiteral("bibliona.mid");
  Box->ShowModal();
}
