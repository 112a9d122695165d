// A plain popup that casts a drop shadow, as the drop-down lists and the
// title drag window do: the window the shadow tests show, offscreen and on
// X11.
#pragma once

#include "platform/ui/windowing/forms.h"

class TShadowedPopup : public TForm {
  RTL_CLASS(TShadowedPopup, TForm)
public:
  using TForm::TForm;

protected:
  void CreateParams(TCreateParams& Params) override {
    TForm::CreateParams(Params);
    Params.ClassStyle |= gdi::CS_DROPSHADOW;
    Params.ExStyle |= gdi::WS_EX_TOOLWINDOW | gdi::WS_EX_NOACTIVATE;
  }
};
