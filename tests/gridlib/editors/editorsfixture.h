// The common ground of the editors suites: a form at fixed bounds, the
// library's base and editors units started, the fixed-metrics text engine,
// a step clock for repeat timers, pixels read back from the form, the
// component stream in text form and small data to bind to.
#pragma once

#include "gridlib/base/baseunit.h"
#include "gridlib/editors/editorsunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <initializer_list>

class EditorsFixture : public FormFixture {
protected:
  explicit EditorsFixture(TClipboardUse ClipboardUse = NoClipboard)
      : FormFixture(ClipboardUse, Bounds(100, 100, 400, 300)) {}

  void SetUp() override {
    // Once per program; the test main's shutdown finalizes them.
    InitializeUnits({GridLibBaseUnitEh, GridLibEditorsUnitEh});
    SetTextEngine(TTextEngine::FixedMetrics);
    FormFixture::SetUp();
  }
  void TearDown() override {
    FormFixture::TearDown();
    SetTextEngine(TTextEngine::Qt);
  }

  // The form shown and painted; its client image read back.
  TBitmap* formImage() {
    Form->Show();
    Form->Repaint();
    FImage.SetImage(test::WindowImage(Form));
    return &FImage;
  }
  TColor pixel(int X, int Y) { return PixelAt(formImage(), X, Y); }

  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};

private:
  TBitmap FImage;
};

// Component through the binary stream into its text form.
inline String ComponentToTextEh(TComponent* Component) {
  TMemoryStream Binary;
  Binary.WriteComponent(Component);
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(&Binary, &Text);
  return Text.DataString();
}

// A new component (owned by Owner) read back from the text form.
inline TComponent* TextToComponentEh(const String& Text, TComponent* Owner) {
  TStringStream Source(Text);
  TMemoryStream Binary;
  ObjectTextToBinary(&Source, &Binary);
  Binary.SetPosition(0);
  TComponent* Result = Binary.ReadComponent(nullptr);
  Owner->InsertComponent(Result);
  return Result;
}

// An image list (owned by Owner) of 16 x 16 images, image I filled with
// Colors[I].
inline TImageList* SolidImageListEh(TComponent* Owner, std::initializer_list<TColor> Colors) {
  auto* List = new TImageList(Owner);
  List->SetWidth(16);
  List->SetHeight(16);
  for (TColor C : Colors) {
    TBitmap Image;
    Image.SetSize(16, 16);
    Image.Canvas()->Brush()->SetColor(C);
    Image.Canvas()->FillRect(TRect(0, 0, 16, 16));
    List->Add(&Image, nullptr);
  }
  return List;
}

// A W x H bitmap filled with Color.
inline void SolidBitmapEh(TBitmap& Bitmap, int W, int H, TColor Color) {
  Bitmap.SetSize(W, H);
  Bitmap.Canvas()->Brush()->SetColor(Color);
  Bitmap.Canvas()->FillRect(TRect(0, 0, W, H));
}

// The stored bytes of such a bitmap, as a picture field holds them.
inline TBytes BitmapBytesEh(int W, int H, TColor Color) {
  TBitmap Bitmap;
  SolidBitmapEh(Bitmap, W, H, Color);
  TMemoryStream Stream;
  Bitmap.SaveToStream(&Stream);
  const auto* P = static_cast<const Byte*>(Stream.Memory());
  return TBytes(P, P + Stream.Size());
}

// A small rich text: "Bold text" with its first word bold.
inline constexpr const char* BoldRtfEh = "{\\rtf1 {\\b Bold} text}";

// Two rows (ID, Body as a memo): 1 BoldRtfEh and 2 "plain words"; DataSet
// opened behind Source.
inline void OpenRichBodiesEh(TRowListDataSet& DataSet, TDataSource& Source) {
  DataSet.FieldDefs()->Add("ID", ftInteger);
  DataSet.FieldDefs()->Add("Body", ftMemo);
  DataSet.AppendRow({1, String(BoldRtfEh)});
  DataSet.AppendRow({2, String("plain words")});
  Source.SetDataSet(&DataSet);
  DataSet.Open();
}

// Two rows (ID, Name): 1 Smith and 2 Jones; DataSet opened behind Source.
inline void OpenTwoNamesEh(TRowListDataSet& DataSet, TDataSource& Source) {
  DataSet.FieldDefs()->Add("ID", ftInteger);
  DataSet.FieldDefs()->Add("Name", ftString, 20);
  DataSet.AppendRow({1, String("Smith")});
  DataSet.AppendRow({2, String("Jones")});
  Source.SetDataSet(&DataSet);
  DataSet.Open();
}
