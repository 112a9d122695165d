/*
 * Runs print jobs for one process-wide printer, which checks the order of the calls and leaves the
 * output to a backend. Starting a job takes a surface from the backend and wraps it in a DC; the
 * canvas picks that DC up through Handle and rescales its font to it. Outside a job, Handle builds
 * a DC from the backend's page size alone, over a surface with no paint device. Changing the
 * orientation, output file or backend discards the held DC, and the next use builds one that
 * matches. InitializePrinter has to run before Printer is called.
 */
#include "platform/ui/graphics/printers.h"

#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/surface.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cassert>
#include <vector>

namespace {

const char* const NoDefaultPrinterText = "There is no default printer currently selected";

// The noreturn attribute is what lets PageInfo and BeginDoc below promise a value and still have
// no return statement.
[[noreturn]] void raiseNoPrinter() { throw EPrinter(QString::fromLatin1(NoDefaultPrinterText)); }

QPageLayout::Orientation qtOrientation(TPrinterOrientation Orientation) {
  return Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// ---------------------------------------------------------------------------
// no printer

class TNoPrinterBackend : public TPrinterBackend {
public:
  TPrinterPageInfo PageInfo(TPrinterOrientation) override { raiseNoPrinter(); }
  std::shared_ptr<TSurface> BeginDoc(const String&, TPrinterOrientation) override { raiseNoPrinter(); }
  // TPrinter never pages, ends or aborts a job that did not begin.
  void NewPage() override { assert(false && "no job without a printer"); }
  void EndDoc() override { assert(false && "no job without a printer"); }
  void Abort() override { assert(false && "no job without a printer"); }
};

// ---------------------------------------------------------------------------
// PDF files

class TPdfPrinterBackend : public TPrinterBackend {
public:
  TPdfPrinterBackend(String FileName, int Dpi) : FFileName(std::move(FileName)), FDpi(Dpi) {}

  TPrinterPageInfo PageInfo(TPrinterOrientation Orientation) override {
    const QRect Page = layout(Orientation).fullRectPixels(FDpi);
    return {Page.width(), Page.height(), FDpi, FDpi};
  }

  std::shared_ptr<TSurface> BeginDoc(const String& Title, TPrinterOrientation Orientation) override {
    // The document is kept in memory and written at EndDoc: an aborted job
    // leaves no file behind.
    FBuffer = std::make_unique<QBuffer>();
    FBuffer->open(QIODevice::WriteOnly);
    FWriter = std::make_unique<QPdfWriter>(FBuffer.get());
    FWriter->setResolution(FDpi);
    FWriter->setPageLayout(layout(Orientation));
    FWriter->setTitle(Title);
    // Comes from the same layout() the writer was just given, so the surface's size agrees with
    // the PDF page.
    const TPrinterPageInfo Info = PageInfo(Orientation);
    FSurface = std::make_shared<TSurface>(TSurface::TKind::Printer, FWriter.get(), Info.Width, Info.Height,
                                          Info.DpiX, Info.DpiY);
    // Pages follow one another only while a painter is active.
    FSurface->Painter();
    return FSurface;
  }

  void NewPage() override { FWriter->newPage(); }

  void EndDoc() override {
    // Ending the painter completes the PDF in the buffer, so the bytes are read only after it.
    // Document keeps them alive once drop() has destroyed the buffer. The file is opened last: if
    // that throws, the backend holds nothing of the job and can begin another.
    FSurface->EndPainting();
    const QByteArray Document = FBuffer->data();
    drop();
    TFileStream File(FFileName, fmCreate);
    File.WriteBuffer(Document.constData(), Document.size());
  }

  void Abort() override {
    FSurface->EndPainting();
    drop();
  }

private:
  static QPageLayout layout(TPrinterOrientation Orientation) {
    return QPageLayout(QPageSize(QPageSize::A4), qtOrientation(Orientation), QMarginsF());
  }

  // The surface goes first: its painter works on the writer, which writes
  // into the buffer.
  void drop() {
    FSurface.reset();
    FWriter.reset();
    FBuffer.reset();
  }

  String FFileName;
  int FDpi;
  std::unique_ptr<QBuffer> FBuffer;
  std::unique_ptr<QPdfWriter> FWriter;
  // Set together with FBuffer and FWriter by BeginDoc and cleared by drop(); all three are null
  // between jobs.
  std::shared_ptr<TSurface> FSurface;
};

// ---------------------------------------------------------------------------
// the system's printer

class TSystemPrinterBackend : public TPrinterBackend {
public:
  explicit TSystemPrinterBackend(const QPrinterInfo& Info) : FPrinter(Info, QPrinter::HighResolution) {}

  // The printable area: the painter's origin is its top-left corner.
  TPrinterPageInfo PageInfo(TPrinterOrientation Orientation) override {
    // Works on a copy of the layout, so asking for a page in the other orientation leaves the
    // printer's own setting alone.
    QPageLayout Layout = FPrinter.pageLayout();
    Layout.setOrientation(qtOrientation(Orientation));
    const int Dpi = FPrinter.resolution();
    const QRect Page = Layout.paintRectPixels(Dpi);
    return {Page.width(), Page.height(), Dpi, Dpi};
  }

  std::shared_ptr<TSurface> BeginDoc(const String& Title, TPrinterOrientation Orientation) override {
    // Name and orientation are set before Painter() starts the job, because QPrinter does not take
    // such changes while it is printing.
    FPrinter.setDocName(Title);
    FPrinter.setPageOrientation(qtOrientation(Orientation));
    const TPrinterPageInfo Info = PageInfo(Orientation);
    FSurface = std::make_shared<TSurface>(TSurface::TKind::Printer, &FPrinter, Info.Width, Info.Height, Info.DpiX,
                                          Info.DpiY);
    // Painter() starts printing here, so a printer that cannot be opened is noticed now. The
    // surface is dropped before the throw, and TPrinter::BeginDoc has not yet touched its own
    // state, so the printer stays outside a job.
    if (!FSurface->Painter()) {
      FSurface.reset();
      throw EPrinter(QStringLiteral("Printer selected is not valid"));
    }
    return FSurface;
  }

  void NewPage() override { FPrinter.newPage(); }

  void EndDoc() override {
    FSurface->EndPainting();
    FSurface.reset();
  }

  void Abort() override {
    // Abort has to come before the painter ends: ending it on a printer that is still active would
    // complete the job.
    FPrinter.abort();
    FSurface->EndPainting();
    FSurface.reset();
  }

private:
  QPrinter FPrinter;
  std::shared_ptr<TSurface> FSurface;
};

// ---------------------------------------------------------------------------
// the printer's canvas

class TPrinterCanvas : public TCanvas {
public:
  explicit TPrinterCanvas(TPrinter* Printer) : FPrinter(Printer) {}

protected:
  void CreateHandle() override {
    // Handle answers the job's DC or the information context, whichever is held now. The two may
    // differ in resolution from the last one, so the font is adjusted on each binding.
    SetHandle(FPrinter->Handle());
    updateFont();
  }

  void Changing() override {
    // Without a handle the font is left alone: updateFont would ask the printer for a DC, which
    // raises EPrinter when there is no printer. CreateHandle makes up for it later.
    if (HandleAllocated()) updateFont();
    TCanvas::Changing();
  }

private:
  // Font sizes are points: at the printer's resolution they keep the size
  // they have on the screen.
  void updateFont() {
    const int Dpi = gdi::GetDeviceCaps(FPrinter->Handle(), gdi::LOGPIXELSY);
    if (Font()->PixelsPerInch() == Dpi) return;
    // The point size is read before the resolution changes and set again after it. A 10 point font
    // going from 96 to 600 dots per inch is still 10 points, on more pixels.
    const Integer Size = Font()->Size();
    Font()->SetPixelsPerInch(Dpi);
    Font()->SetSize(Size);
  }

  // Not owned. The canvas is a member of this printer, so the pointer is good for the canvas's
  // whole life.
  TPrinter* FPrinter;
};

TPrinter* GPrinter = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// backends

std::unique_ptr<TPrinterBackend> MakeNoPrinterBackend() { return std::make_unique<TNoPrinterBackend>(); }

std::unique_ptr<TPrinterBackend> MakePdfPrinterBackend(const String& FileName, int Dpi) {
  assert(Dpi > 0 && "a PDF printer needs a resolution");
  return std::make_unique<TPdfPrinterBackend>(FileName, Dpi);
}

// TPrinter keeps the result, so a default printer chosen later in the system is picked up only
// after SetBackend(nullptr).
std::unique_ptr<TPrinterBackend> MakeDefaultPrinterBackend() {
  const QPrinterInfo Default = QPrinterInfo::defaultPrinter();
  if (Default.isNull()) return MakeNoPrinterBackend();
  return std::make_unique<TSystemPrinterBackend>(Default);
}

String DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

struct TRecordingPrinterBackend::TImpl {
  struct TPage {
    QImage Image;
    QStringList Calls;
  };

  TImpl(int AWidth, int AHeight, int ADpi) : Width(AWidth), Height(AHeight), Dpi(ADpi) {}

  int Width;
  int Height;
  int Dpi;
  TPrinterOrientation Orientation = poPortrait;
  QImage Current;  // the surface's device: it stays at this address for the whole job
  std::shared_ptr<TSurface> Surface;
  std::vector<TPage> Pages;
  QStringList Log;

  // Reads the Orientation member, which BeginDoc must therefore set first.
  QImage blankPage() const {
    const TPrinterPageInfo Info = pageInfo(Orientation);
    QImage Page(Info.Width, Info.Height, QImage::Format_RGB32);
    Page.fill(Qt::white);
    // An inch is 0.0254 metres: 96 dots per inch give 3779.5, rounded to 3780 dots per metre.
    const int DotsPerMeter = qRound(Dpi / 0.0254);
    Page.setDotsPerMeterX(DotsPerMeter);
    Page.setDotsPerMeterY(DotsPerMeter);
    return Page;
  }

  TPrinterPageInfo pageInfo(TPrinterOrientation Value) const {
    // Made with 800 x 1100, a portrait page is 800 x 1100 and a landscape page 1100 x 800.
    return Value == poLandscape ? TPrinterPageInfo{Height, Width, Dpi, Dpi} : TPrinterPageInfo{Width, Height, Dpi, Dpi};
  }

  // Painting ends before the image is copied, so no painter is active on Current when NewPage
  // replaces it. The stored copy keeps its pixels, as QImage shares data until one side changes.
  // Clearing the recorded calls gives the next page a list of its own.
  void finishPage() {
    Surface->EndPainting();
    Pages.push_back({Current, Surface->RecordedCalls});
    Surface->RecordedCalls.clear();
  }
};

TRecordingPrinterBackend::TRecordingPrinterBackend(int Width, int Height, int Dpi)
    : F(std::make_unique<TImpl>(Width, Height, Dpi)) {}

TRecordingPrinterBackend::~TRecordingPrinterBackend() = default;

TPrinterPageInfo TRecordingPrinterBackend::PageInfo(TPrinterOrientation Orientation) {
  return F->pageInfo(Orientation);
}

std::shared_ptr<TSurface> TRecordingPrinterBackend::BeginDoc(const String& Title, TPrinterOrientation Orientation) {
  F->Log.append(QStringLiteral("BeginDoc(%1, %2)").arg(Title, GetEnumName(EnumTypeInfo(Orientation), Orientation)));
  F->Orientation = Orientation;
  // Only the pages start afresh with a job; Log keeps growing across jobs.
  F->Pages.clear();
  F->Current = F->blankPage();
  const TPrinterPageInfo Info = PageInfo(Orientation);
  F->Surface = std::make_shared<TSurface>(TSurface::TKind::Printer, &F->Current, Info.Width, Info.Height, Info.DpiX,
                                          Info.DpiY);
  F->Surface->Recording = true;
  return F->Surface;
}

void TRecordingPrinterBackend::NewPage() {
  F->Log.append(QStringLiteral("NewPage"));
  F->finishPage();
  // Assigns into the same QImage object, since the surface holds its address.
  F->Current = F->blankPage();
}

void TRecordingPrinterBackend::EndDoc() {
  F->Log.append(QStringLiteral("EndDoc"));
  // The last page is stored here, so a job with one NewPage ends with two pages.
  F->finishPage();
  F->Surface.reset();
}

void TRecordingPrinterBackend::Abort() {
  F->Log.append(QStringLiteral("Abort"));
  F->Surface->EndPainting();
  F->Surface.reset();
  F->Pages.clear();
}

int TRecordingPrinterBackend::PageCount() const { return int(F->Pages.size()); }

// An index out of range throws std::out_of_range. The reference holds only until the page list
// next changes, at NewPage, EndDoc, Abort or BeginDoc.
const QImage& TRecordingPrinterBackend::Page(int Index) const { return F->Pages.at(Index).Image; }

const QStringList& TRecordingPrinterBackend::PageCalls(int Index) const { return F->Pages.at(Index).Calls; }

const QStringList& TRecordingPrinterBackend::Log() const { return F->Log; }

// ---------------------------------------------------------------------------
// TPrinter

TPrinter::TPrinter(std::unique_ptr<TPrinterBackend> Backend) : FBackend(std::move(Backend)) {}

// The backend is still alive here, so a running job can be aborted through it. The release after
// that frees the information context of an idle printer.
TPrinter::~TPrinter() {
  if (FPrinting) Abort();
  releaseHandle();
}

void TPrinter::BeginDoc() {
  checkPrinting(false);
  // The backend goes first: if it throws, the printer is still not printing and keeps its
  // information context. Once it succeeds, that context is released so that the canvas binds to
  // the job's DC.
  std::shared_ptr<TSurface> Surface = backend().BeginDoc(FTitle, FOrientation);
  releaseHandle();
  FDC = CreateSurfaceDC(std::move(Surface));
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  checkPrinting(true);
  backend().NewPage();
  ++FPageNumber;
  if (FCanvas) FCanvas->Refresh();
}

void TPrinter::EndDoc() {
  checkPrinting(true);
  // The job's state and DC are given up before the backend finishes. If writing the output then
  // throws, Printing is already False and a new BeginDoc is possible.
  endJob();
  backend().EndDoc();
}

void TPrinter::Abort() {
  checkPrinting(true);
  endJob();
  FAborted = true;
  backend().Abort();
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  // Checked before the comparison, so setting even the current orientation raises during a job.
  checkPrinting(false);
  if (Value == FOrientation) return;
  FOrientation = Value;
  // The held information context still has the old page's width and height.
  releaseHandle();
}

Integer TPrinter::PageWidth() { return gdi::GetDeviceCaps(Handle(), gdi::HORZRES); }

Integer TPrinter::PageHeight() { return gdi::GetDeviceCaps(Handle(), gdi::VERTRES); }

TCanvas* TPrinter::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TPrinterCanvas>(this);
  return FCanvas.get();
}

// If PageInfo throws, FDC stays null and the next call asks the backend again. Otherwise the DC is
// kept until releaseHandle, and so are the page measures in it.
gdi::HDC TPrinter::Handle() {
  if (FDC) return FDC;
  const TPrinterPageInfo Info = backend().PageInfo(FOrientation);
  FDC = CreateSurfaceDC(
      std::make_shared<TSurface>(TSurface::TKind::Printer, nullptr, Info.Width, Info.Height, Info.DpiX, Info.DpiY));
  return FDC;
}

TStrings* TPrinter::Fonts() {
  // Filled on first use and then kept, so fonts added to the screen's list later do not appear.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    for (const String& Name : ScreenFontNames()) FFonts->Add(Name);
  }
  return FFonts.get();
}

void TPrinter::SetOutputFile(const String& FileName) {
  checkPrinting(false);
  releaseHandle();
  FOutputFile = FileName;
  // FBackend is left in place and serves again once the file name is emptied.
  FFileBackend = FileName.isEmpty() ? nullptr : MakePdfPrinterBackend(FileName);
}

std::unique_ptr<TPrinterBackend> TPrinter::SetBackend(std::unique_ptr<TPrinterBackend> Backend) {
  assert(!FPrinting && "the backend changes during a job");
  releaseHandle();
  // After the swap the parameter holds the previous backend, which is null if none was installed
  // or needed yet. While an output file is set, the new backend waits unused.
  std::swap(Backend, FBackend);
  return Backend;
}

TPrinterBackend& TPrinter::backend() {
  if (FFileBackend) return *FFileBackend;
  if (!FBackend) FBackend = MakeDefaultPrinterBackend();
  return *FBackend;
}

// Value is the state the caller needs: EndDoc passes true and raises outside a job, BeginDoc
// passes false and raises during one.
void TPrinter::checkPrinting(bool Value) const {
  if (FPrinting == Value) return;
  throw EPrinter(Value ? QStringLiteral("Printer is not currently printing") : QStringLiteral("Printing in progress"));
}

void TPrinter::releaseHandle() {
  // The canvas lets go first, or it would hold a deleted DC. Calling this again with no DC held
  // does no harm, which the destructor relies on after Abort.
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) gdi::DeleteDC(FDC);
  FDC = nullptr;
}

void TPrinter::endJob() {
  releaseHandle();
  FPrinting = false;
  FPageNumber = 0;
}

TPrinter* Printer() {
  assert(GPrinter && "the ui unit is not initialized");
  return GPrinter;
}

// ---------------------------------------------------------------------------
// unit

void InitializePrinter() { GPrinter = new TPrinter(); }

// Deleting the printer also aborts a job still running. The pointer is cleared so that the
// assertion in Printer catches later use.
void FinalizePrinter() {
  delete GPrinter;
  GPrinter = nullptr;
}
