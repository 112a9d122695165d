// The data-aware image:
//   - a bound image following Next through 100 records of about 100 KB of
//     BMP each: at most 1.2 times the plain loop beside it (the picture read
//     from the field and drawn once, stretched, into a bitmap of the image's
//     size), plus 0.5 ms a record (each figure is for all 100);
//   - one pan step (a mouse move while dragging, and the repaint) of a
//     1000 x 800 picture at zoom 150 in a 300 x 300 image, beside the
//     stretch of that picture into a bitmap of the image's size, through the
//     canvas and through a plain QPainter: at most 10x the plain
//     stretch (was: 5 ms).  These count the process's CPU time: QPainter
//     may hand a transformed image to worker threads.
#include "bench/gridlib/editors/shownform.h"
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/editors/dbimage.h"
#include "gridlib/editors/editorsunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100;
// 24-bit rows of 184 pixels are 552 bytes: 184 x 184 makes a BMP of 101,622.
constexpr int RecordSide = 184;
constexpr int ImageSide = 300;

// A picture of W x H with a gradient, so that no two records are alike.
void fillPicture(TBitmap& Bitmap, int W, int H, int Seed) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    auto* Row = static_cast<Byte*>(Bitmap.ScanLine(Y));
    for (int X = 0; X < W; ++X) {
      Row[3 * X] = Byte(X + Seed);
      Row[3 * X + 1] = Byte(Y * 2);
      Row[3 * X + 2] = Byte(X ^ Y);
    }
  }
}

TBytes bmpBytes(int Seed) {
  TBitmap Bitmap;
  fillPicture(Bitmap, RecordSide, RecordSide, Seed);
  TMemoryStream Stream;
  Bitmap.SaveToStream(&Stream);
  const auto* P = static_cast<const Byte*>(Stream.Memory());
  return TBytes(P, P + Stream.Size());
}

struct TRecords {
  TRecords() {
    DataSet.FieldDefs()->Add(QStringLiteral("Photo"), ftGraphic);
    DataSet.Open();
    for (int I = 0; I < Records; ++I) {
      DataSet.Append();
      static_cast<TBlobField*>(DataSet.FieldByName(QStringLiteral("Photo")))->SetAsBytes(bmpBytes(I));
      DataSet.Post();
    }
    Source.SetDataSet(&DataSet);
  }
  TField* photo() { return DataSet.FieldByName(QStringLiteral("Photo")); }
  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
};

TDBImageEh* shownImage(TShownForm& Shown) {
  auto* Image = new TDBImageEh(Shown.Form);
  Image->SetParent(Shown.Form);
  Image->SetBorderStyle(bsNone);
  Image->SetBounds(0, 0, ImageSide, ImageSide);
  return Image;
}

void BM_LoadAndStretchRecords(benchmark::State& State) {
  TRecords Data;
  TBitmap Target;
  Target.SetSize(ImageSide, ImageSide);
  TPicture Picture;
  for (auto _ : State) {
    Data.DataSet.First();
    for (int I = 0; I < Records; ++I) {
      LoadPictureFromFieldEh(Data.photo(), &Picture);
      Target.Canvas()->StretchDraw(TRect(0, 0, ImageSide, ImageSide), Picture.Graphic());
      Data.DataSet.Next();
    }
  }
  State.counters["bytes a record"] = double(Data.photo()->AsBytes().size());
}
BENCHMARK(BM_LoadAndStretchRecords)->Unit(benchmark::kMillisecond);

void BM_BoundImageFollowsNext(benchmark::State& State) {
  TRecords Data;
  TShownForm Shown;
  TDBImageEh* Image = shownImage(Shown);
  Image->SetPicturePlacement(ipStretchEh);
  Image->SetDataSource(&Data.Source);
  Image->SetDataField(QStringLiteral("Photo"));
  for (auto _ : State) {
    Data.DataSet.First();
    Image->Repaint();
    for (int I = 1; I < Records; ++I) {
      Data.DataSet.Next();
      Image->Repaint();
    }
  }
}
BENCHMARK(BM_BoundImageFollowsNext)->Unit(benchmark::kMillisecond);

// A 1000 x 800 picture at zoom 150: the part a 300 x 300 image shows.
void BM_StretchZoomedPicture(benchmark::State& State) {
  TBitmap Picture;
  fillPicture(Picture, 1000, 800, 0);
  TBitmap Target;
  Target.SetSize(ImageSide, ImageSide);
  int Step = 0;
  for (auto _ : State) {
    const int Shift = Step++ % 2 ? 3 : -3;
    Target.Canvas()->StretchDraw(TRect(Shift - 600, -450, Shift + 900, 750), &Picture);
  }
}
BENCHMARK(BM_StretchZoomedPicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PlainStretchZoomedPicture(benchmark::State& State) {
  TBitmap Picture;
  fillPicture(Picture, 1000, 800, 0);
  const QImage Source = Picture.Image();
  QImage Target(ImageSide, ImageSide, QImage::Format_RGB32);
  int Step = 0;
  for (auto _ : State) {
    const int Shift = Step++ % 2 ? 3 : -3;
    QPainter Painter(&Target);
    Painter.drawImage(QRect(Shift - 600, -450, 1500, 1200), Source);
  }
}
BENCHMARK(BM_PlainStretchZoomedPicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PanStep(benchmark::State& State) {
  TShownForm Shown;
  TDBImageEh* Image = shownImage(Shown);
  TBitmap Picture;
  fillPicture(Picture, 1000, 800, 0);
  Image->Picture()->SetBitmap(&Picture);
  Image->SetZoom(150);
  Image->Repaint();
  test::MouseDown(Image, {150, 150});
  int Step = 0;
  for (auto _ : State) {
    test::MouseMove(Image, {Step++ % 2 ? 153 : 147, 150}, {ssLeft});
    Image->Repaint();
  }
  test::MouseUp(Image, {150, 150});
  State.counters["pan x"] = Image->ImagePos().X;
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
