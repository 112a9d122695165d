#include "platform/ui/graphics/surface.h"

#include "platform/ui/graphics/graphicsstate_p.h"
#include "platform/ui/graphics/metrics.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include <sys/mman.h>

// The pixel memory of the window images made first (ReservePixelMemory in
// surface.h).  A window image is fresh memory, and a fresh page first
// written costs far more than the drawing into it: about 10 us a page on the
// virtual machines measured, where the main window's 1,800 pages took 20 ms
// of its first paint and the reference editor's 1,700 most of its first
// open.  Made present many at a time, on a thread of the reserve's own and in
// huge pages where the system has them, they cost a fraction of that, and
// the GUI thread meanwhile goes on with the start.  Images take slices in the
// order they are made, each a whole number of pages, and give them back to
// the system when freed; the reserve never takes a slice back.
struct graphics_detail::TPixelReserve {
  TPixelReserve() = default;
  ~TPixelReserve() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FBase && FTaken < FSize) munmap(FBase + FTaken, FSize - FTaken);
  }
  TPixelReserve(const TPixelReserve&) = delete;
  TPixelReserve& operator=(const TPixelReserve&) = delete;

  // Maps Bytes and starts making their pages present; once.
  void Start(std::size_t Bytes) {
    assert(!FBase && "the pixel reserve starts once");
    // Mapped with a huge page's slack, so that the reserve can start on one.
    const std::size_t Mapped = Bytes + HugePage;
    void* Memory = mmap(nullptr, Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (Memory == MAP_FAILED) return;
    auto* Raw = static_cast<char*>(Memory);
    FBase = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(Raw) + HugePage - 1) & ~(HugePage - 1));
    FSize = Bytes;
    if (FBase > Raw) munmap(Raw, std::size_t(FBase - Raw));
    if (Raw + Mapped > FBase + FSize) munmap(FBase + FSize, std::size_t(Raw + Mapped - (FBase + FSize)));
    madvise(FBase, FSize, MADV_HUGEPAGE);
    FThread = std::thread([this] { populate(); });
  }

  // Bytes of the reserve, whole pages (PagesOf); nullptr when too few are
  // left.  GUI thread.
  char* Take(std::size_t Bytes) {
    if (!FBase || FSize - FTaken < PagesOf(Bytes)) return nullptr;
    char* Slice = FBase + FTaken;
    FTaken += PagesOf(Bytes);
    return Slice;
  }
  static std::size_t PagesOf(std::size_t Bytes) { return (Bytes + PageSize - 1) / PageSize * PageSize; }
  std::size_t Left() const { return FSize - FTaken; }

  static constexpr std::size_t HugePage = std::size_t(2) << 20;
  static constexpr std::size_t PageSize = 4096;

private:
  // A huge page at a time, so that a stop waits for one at most.  A slice
  // freed meanwhile is no longer mapped: that step fails and the next goes
  // on; a system that cannot populate (before Linux 5.14) fails them all,
  // and the images make their pages as they would without a reserve.
  void populate() {
    for (std::size_t At = 0; At < FSize && !FStop; At += HugePage)
      madvise(FBase + At, std::min(HugePage, FSize - At), MADV_POPULATE_WRITE);
  }

  char* FBase = nullptr;
  std::size_t FSize = 0;
  std::size_t FTaken = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

namespace {

using graphics_detail::TPixelReserve;

// A smaller image's pixels come from the heap: a whole page of the reserve
// each would waste more than most of them hold.
constexpr std::size_t ReservedImageMinBytes = TPixelReserve::PageSize;

// An image's slice of the reserve, given back to the system with the image.
struct TPixelSlice {
  void* Pixels;
  std::size_t Bytes;
};

void unmapSlice(void* Info) {
  auto* Slice = static_cast<TPixelSlice*>(Info);
  munmap(Slice->Pixels, TPixelReserve::PagesOf(Slice->Bytes));
  delete Slice;
}

// A new image of Size, its pixels from the reserve when it has room.
QImage freshImage(QSize Size, QImage::Format Format) {
  const qsizetype Line = qsizetype(Size.width()) * 4;
  const std::size_t Bytes = std::size_t(Line) * std::size_t(Size.height());
  TPixelReserve* Reserve = GraphicsState().PixelReserve.Find();
  char* Pixels = nullptr;
  if (Reserve && Bytes >= ReservedImageMinBytes && QImage::toPixelFormat(Format).bitsPerPixel() == 32)
    Pixels = Reserve->Take(Bytes);
  if (!Pixels) return QImage(Size, Format);
  return QImage(reinterpret_cast<uchar*>(Pixels), Size.width(), Size.height(), Line, Format, &unmapSlice,
                new TPixelSlice{Pixels, Bytes});
}

}  // namespace

std::size_t PixelReserveLeft() {
  const TPixelReserve* Reserve = GraphicsState().PixelReserve.Find();
  return Reserve ? Reserve->Left() : 0;
}

void ReservePixelMemory(std::size_t Bytes) {
  GraphicsState().PixelReserve.Free();
  if (Bytes > 0) GraphicsState().PixelReserve.Get().Start(Bytes);
}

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
  QImage Image = freshImage(Size, Format);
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
