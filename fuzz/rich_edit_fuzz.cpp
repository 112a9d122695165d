// A document loaded into a shown rich edit, as the reference window loads an
// abstract: laid out, painted, every character's position asked, and saved.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/richedit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/messages.h"

namespace {

TRichEdit* shownEdit() {
  InitializeForms();
  auto* Form = new TForm(Application);
  Form->SetBoundsRect(Bounds(0, 0, 300, 200));
  auto* Edit = new TRichEdit(Form);
  Edit->SetParent(Form);
  Edit->SetBoundsRect(Bounds(0, 0, 280, 180));
  Form->Show();
  return Edit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  static TRichEdit* const Edit = shownEdit();
  try {
    TBytesStream Stream(TBytes(Data, Data + Size));
    Edit->Lines()->LoadFromStream(&Stream);
    TBitmap Shot;
    Shot.SetSize(Edit->Width(), Edit->Height());
    Edit->PaintTo(Shot.Canvas(), 0, 0);
    const Integer Length = Edit->Text().length();
    for (Integer I = 0; I <= Length && I < 4096; I += 1 + I / 64) Edit->Perform(gdi::EM_POSFROMCHAR, I, 0);
    TBytesStream Saved;
    Edit->Lines()->SaveToStream(&Saved);
  } catch (const Exception&) {
  }
  return 0;
}
