// A picture in a blob field as the data-aware image reads it, stored back
// into a field as the image stores an edited picture, and read again.
//
// The oracle: the stored picture reads back at its own class and size, so
// a picture the image shows and writes back is not lost on the way.
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "gridlib/base/valuetext.h"
#include "platform/ui/graphics/picture.h"

namespace {

String describe(TGraphic* Graphic) {
  return QStringLiteral("%1 %2x%3").arg(Graphic->ClassName()).arg(Graphic->Width()).arg(Graphic->Height());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const TCatalogTable Table = NewTable();
  Table->FieldDefs()->Add(QStringLiteral("Picture"), ftGraphic);
  Table->FieldDefs()->Add(QStringLiteral("Stored"), ftGraphic);
  Table->CreateDataSet();
  Table->Append();
  TField* Picture = Table->Fields()->Fields(0);
  TField* Stored = Table->Fields()->Fields(1);
  Picture->SetAsBytes(TBytes(Data, Data + Size));
  TGraphic* Read = nullptr;
  try {
    Read = CreateGraphicFromFieldEh(Picture, /*RaiseInvalid=*/true);
  } catch (const Exception&) {
    return 0;
  }
  if (!Read) return 0;
  const String Expected = describe(Read);
  try {
    Stored->Assign(Read);
  } catch (const Exception&) {
    Read->Free();
    return 0;  // a picture the field cannot hold is refused, not stored wrong
  }
  Read->Free();
  TGraphic* Again = nullptr;
  try {
    Again = CreateGraphicFromFieldEh(Stored, /*RaiseInvalid=*/true);
  } catch (const Exception& E) {
    FuzzMismatch("a stored picture read back", Expected, QStringLiteral("raised: ") + E.Message);
  }
  const String Got = Again ? describe(Again) : QStringLiteral("no picture");
  if (Again) Again->Free();
  if (Got != Expected) FuzzMismatch("a stored picture read back", Expected, Got);
  return 0;
}
