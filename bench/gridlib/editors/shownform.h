// A shown form holding what an editors benchmark paints.
#pragma once

#include "platform/ui/windowing/forms.h"

struct TShownForm {
  TShownForm() {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Form->Show();
  }
  ~TShownForm() { Form->Free(); }
  TForm* Form;
};
