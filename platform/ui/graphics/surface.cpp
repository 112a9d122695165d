#include "platform/ui/graphics/surface.h"

#include "platform/ui/graphics/metrics.h"

#include <QPainter>
#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

TSurface::TSurface(QImage Image) : FKind(TKind::Image), FImage(std::move(Image)) {}

TSurface::TSurface(TKind Kind, QPaintDevice* Device, int Width, int Height, int DpiX, int DpiY)
    : FKind(Kind), FDevice(Device), FWidth(Width), FHeight(Height), FDpiX(DpiX), FDpiY(DpiY) {
  assert(Kind != TKind::Image && "image surfaces are made from a QImage");
}

std::shared_ptr<TSurface> TSurface::MakeScreen() {
  const TScreenMetrics& M = ScreenMetrics();
  return std::make_shared<TSurface>(TKind::Screen, nullptr, M.Width, M.Height, 0, 0);
}

std::shared_ptr<TSurface> TSurface::MakeRecording(int Width, int Height) {
  auto S = std::make_shared<TSurface>(TKind::Recording, nullptr, Width, Height, 0, 0);
  S->Recording = true;
  return S;
}

TSurface::~TSurface() { EndPainting(); }

int TSurface::Width() const {
  if (FKind != TKind::Image) return FWidth;
  return FPendingSize ? FPendingSize->width() : FImage.width();
}

int TSurface::Height() const {
  if (FKind != TKind::Image) return FHeight;
  return FPendingSize ? FPendingSize->height() : FImage.height();
}

QImage& TSurface::Image() {
  assert(HasPixels() && "surface without pixels");
  EndPainting();
  takePendingSize();
  return FImage;
}

void TSurface::SetImage(QImage Image) {
  assert(HasPixels() && "surface without pixels");
  EndPainting();
  FPendingSize.reset();
  FImage = std::move(Image);
}

void TSurface::ResizeImageLater(int Width, int Height, QRgb Fill) {
  assert(HasPixels() && "surface without pixels");
  // The painter works on the image of the old size.
  EndPainting();
  if (!FPendingSize) FKept = FImage.rect();
  FPendingSize = QSize(std::max(Width, 0), std::max(Height, 0));
  FKept &= QRect(QPoint(0, 0), *FPendingSize);
  FPendingFill = Fill;
}

void TSurface::takePendingSize() {
  if (!FPendingSize) return;
  const QSize Size = *std::exchange(FPendingSize, std::nullopt);
  if (Size == FImage.size() && FKept == FImage.rect()) return;
  const QImage::Format Format = FImage.isNull() ? QImage::Format_RGB32 : FImage.format();
  QImage Image(Size, Format);
  if (FKept.isEmpty()) {
    Image.fill(FPendingFill);
  } else {
    // Row by row: the kept pixels copied, the rest filled, each byte written
    // once (a fresh image is fresh memory, and touching it costs).
    assert(Image.depth() == 32 && FImage.depth() == 32 && "kept pixels are copied as 32-bit words");
    const auto fillRow = [&](int Y, int From) {
      auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
      std::fill(Row + From, Row + Size.width(), FPendingFill);
    };
    for (int Y = 0; Y < Size.height(); ++Y) {
      if (Y > FKept.bottom()) {
        fillRow(Y, 0);
        continue;
      }
      std::memcpy(Image.scanLine(Y), FImage.constScanLine(Y), std::size_t(FKept.width()) * sizeof(QRgb));
      fillRow(Y, FKept.width());
    }
  }
  FImage = std::move(Image);
}

void TSurface::EndPainting() {
  endHold();
  if (FPainter && FPainter->isActive()) FPainter->end();
  PainterStateOwner = nullptr;
}

QPainter* TSurface::Painter() {
  if (FKind == TKind::Screen || FKind == TKind::Recording) return nullptr;
  if (FKind == TKind::Image) takePendingSize();
  // The raster engine cannot paint on 8-bit palette images.
  if (FKind == TKind::Image && (FImage.isNull() || FImage.format() == QImage::Format_Indexed8)) return nullptr;
  Drawn = true;
  endHold();
  if (!FPainter) FPainter = std::make_unique<QPainter>();
  if (!FPainter->isActive()) {
    QPaintDevice* Device = FKind == TKind::Image ? static_cast<QPaintDevice*>(&FImage) : FDevice;
    if (!Device || !FPainter->begin(Device)) return nullptr;
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    PainterStateOwner = nullptr;
  }
  return FPainter.get();
}

QPainter* TSurface::HeldPainter(const TPainterHold& Hold) {
  if (FHold.Serial == 0 || !(FHold == Hold)) return nullptr;
  Drawn = true;
  return FPainter.get();
}

bool TSurface::BeginHold(const TPainterHold& Hold) {
  if (FKind != TKind::Image || !FPainter || !FPainter->isActive()) return false;
  FPainter->save();
  FHold = Hold;
  return true;
}

void TSurface::endHold() {
  if (FHold.Serial == 0) return;
  FHold = {};
  if (FPainter && FPainter->isActive()) FPainter->restore();
}

QImage* TSurface::DrawingPixels() {
  if (FKind != TKind::Image) return nullptr;
  takePendingSize();
  Drawn = true;
  return &FImage;
}
