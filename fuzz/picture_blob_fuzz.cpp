// A picture stored in a blob field, made into a graphic by its signature
// (an optional stored header first) as a grid cell shows it.
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "gridlib/base/valuetext.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const TCatalogTable Table = NewTable();
  try {
    Table->FieldDefs()->Add(QStringLiteral("Picture"), ftGraphic);
    Table->CreateDataSet();
    Table->Append();
    Table->Fields()->Fields(0)->SetAsBytes(TBytes(Data, Data + Size));
    Table->Post();
    TGraphic* Graphic = CreateGraphicFromFieldEh(Table->Fields()->Fields(0));
    // freed when drawing raises too, as the grid frees it
    const TScopeExit FreeGraphic([Graphic] { Graphic->Free(); });
    TBitmap Cell;
    Cell.SetSize(24, 24);
    Cell.Canvas()->StretchDraw(Rect(0, 0, 24, 24), Graphic);
  } catch (const Exception&) {
  }
  return 0;
}
