// The splash window shown while the catalog loads, and the small wait window
// of long operations.
#pragma once

#include "platform/ui/windowing/forms.h"

class TBevel;
class TImage;
class TLabel;
class TPanel;

// The splash: borderless, centred, with the program's name and version.
// Showing it turns the screen cursor into the hourglass; freeing it turns it
// back.
class TfmFirst : public TForm {
  RTL_CLASS(TfmFirst, TForm)
public:
  explicit TfmFirst(TComponent* AOwner);
  ~TfmFirst() override;

  TPanel* Panel1;
  TImage* Image1;
  TLabel* lbTitle1;
  TLabel* lbTitle2;
  TBevel* Bevel1;
  TPanel* Panel2;
  TLabel* lbText1;
  TLabel* lbLoading;

  // The hourglass, and the version line into lbText1.
  void FormShow(TObject* Sender);
};

// The wait window: one centred line under the hourglass, a thin border and no
// caption.  Callers create it, assign it to fmMessage, call ShowMess, do
// their long work and free it.
class TfmMessage : public TForm {
  RTL_CLASS(TfmMessage, TForm)
public:
  explicit TfmMessage(TComponent* AOwner);

  TLabel* Label1;

  // Shows Text, not modally, painted at once: the long work that follows
  // pumps no messages.
  void ShowMess(const String& Text);

protected:
  void CreateParams(TCreateParams& Params) override;
};

extern TfmFirst* fmFirst;
extern TfmMessage* fmMessage;

// fmMessage made by Owner and showing Text while the scope's long work runs;
// freed, and fmMessage cleared, when the scope ends, however it ends.
class TWaitMessageScope {
public:
  TWaitMessageScope(TComponent* Owner, const String& Text);
  ~TWaitMessageScope();
  TWaitMessageScope(const TWaitMessageScope&) = delete;
  TWaitMessageScope& operator=(const TWaitMessageScope&) = delete;
};

// Makes fmFirst (owned by the application), shows it and paints it at once,
// child windows too: the loading that follows pumps no messages.
void ShowSplash();
// Frees fmFirst, if shown; the cursor goes back to the default.
void FreeSplash();

// A control of class T made by Owner, on Parent, at the given bounds: how the
// splash, the wait window and the about box lay out their controls.
template <class T>
T* PlaceControl(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width, Integer Height) {
  auto* C = new T(Owner);
  C->SetParent(Parent);
  C->SetBounds(Left, Top, Width, Height);
  return C;
}

// Draws the picture of the splash and the about box into Image.
void DrawCatalogPicture(TImage* Image);
