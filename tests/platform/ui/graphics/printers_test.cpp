/*
 * Runs print jobs through TPrinter against replaceable backends and checks pages, errors and
 * device answers. The recording backend keeps each page as an image along with a log of calls, so
 * drawings can be checked pixel by pixel. The PDF backend is judged by the file it leaves, and the
 * backend without a printer by the errors it causes. A job runs from BeginDoc through any NewPage
 * calls to EndDoc or Abort; between jobs the printer still answers questions about size and
 * resolution.
 */
#include "platform/ui/graphics/printers.h"

#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/metrics.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const char* const NoPrinter = "There is no default printer currently selected";
const char* const NotPrinting = "Printer is not currently printing";
const char* const InProgress = "Printing in progress";

// QRgb keeps red in its third byte while TColor keeps it in the lowest, so the channels are taken
// apart and put together again. Alpha is dropped.
TColor colorAt(const QImage& Page, int X, int Y) {
  const QRgb P = Page.pixel(X, Y);
  return TColor(gdi::RGB(gdi::BYTE(qRed(P)), gdi::BYTE(qGreen(P)), gdi::BYTE(qBlue(P))));
}

// A printer over a recording backend: 200 x 300 pixel portrait pages at 600 dpi.
class PrinterTest : public ::testing::Test {
protected:
  // The test framework calls this once for each suite before its first test, and the PDF suite
  // inherits it.
  static void SetUpTestSuite() { InitializeUnits({GraphicsUnit}); }

  PrinterTest() {
    auto Backend = std::make_unique<TRecordingPrinterBackend>(200, 300, 600);
    // The raw pointer is taken before the move, after which the printer owns the backend. Tests
    // that call SetBackend must not use Recorder afterwards.
    Recorder = Backend.get();
    Printer = std::make_unique<TPrinter>(std::move(Backend));
  }

  // Sets the brush each time, so a fill never depends on the colour of an earlier one. The right
  // and bottom edges are excluded.
  void fill(const TRect& R, TColor Color) {
    Printer->Canvas()->Brush()->SetColor(Color);
    Printer->Canvas()->FillRect(R);
  }

  TRecordingPrinterBackend* Recorder;
  std::unique_ptr<TPrinter> Printer;
};

TEST_F(PrinterTest, AJobOfTwoPagesKeepsWhatWasDrawnOnEach) {
  Printer->SetTitle("References");
  // Page numbers start at 1 inside a job; 0 means that no job is running.
  EXPECT_EQ(Printer->PageNumber(), 0);
  Printer->BeginDoc();
  EXPECT_TRUE(Printer->Printing());
  EXPECT_EQ(Printer->PageNumber(), 1);
  fill(Rect(10, 10, 40, 30), clRed);
  Printer->NewPage();
  EXPECT_EQ(Printer->PageNumber(), 2);
  fill(Rect(100, 200, 110, 210), clBlue);
  Printer->EndDoc();
  EXPECT_FALSE(Printer->Printing());
  EXPECT_FALSE(Printer->Aborted());
  EXPECT_EQ(Printer->PageNumber(), 0);

  // BeginDoc opens the first page by itself, so two pages need a single NewPage entry.
  EXPECT_EQ(Recorder->Log(), QStringList({"BeginDoc(References, poPortrait)", "NewPage", "EndDoc"}));
  ASSERT_EQ(Recorder->PageCount(), 2);
  const QImage& First = Recorder->Page(0);
  const QImage& Second = Recorder->Page(1);
  EXPECT_EQ(First.size(), QSize(200, 300));
  EXPECT_EQ(colorAt(First, 10, 10), clRed);
  // Pixel (39, 29) is the last one inside the rectangle and (40, 30) the first beyond it.
  EXPECT_EQ(colorAt(First, 39, 29), clRed);
  EXPECT_EQ(colorAt(First, 40, 30), clWhite);
  EXPECT_EQ(colorAt(First, 105, 205), clWhite) << "page 2's drawing is not on page 1";
  EXPECT_EQ(colorAt(Second, 105, 205), clBlue);
  EXPECT_EQ(colorAt(Second, 20, 20), clWhite) << "a new page starts blank";
  EXPECT_EQ(Recorder->PageCalls(0), QStringList({"FillRect(10,10,40,30) brush=$000000FF"}));
  EXPECT_EQ(Recorder->PageCalls(1), QStringList({"FillRect(100,200,110,210) brush=$00FF0000"}));
}

TEST_F(PrinterTest, AnAbortedJobKeepsNoPage) {
  Printer->BeginDoc();
  try {
    fill(Rect(0, 0, 5, 5), clRed);
    Printer->NewPage();
    throw EAbort(QStringLiteral("drawing failed"));
  } catch (const EAbort&) {
    // Shows the pattern for an error in the middle of drawing: abort in the handler. The finished
    // first page is dropped together with the open one.
    Printer->Abort();
  }
  EXPECT_FALSE(Printer->Printing());
  EXPECT_TRUE(Printer->Aborted());
  EXPECT_EQ(Printer->PageNumber(), 0);
  EXPECT_EQ(Recorder->PageCount(), 0);
  EXPECT_EQ(Recorder->Log().last(), "Abort");

  Printer->BeginDoc();
  EXPECT_FALSE(Printer->Aborted()) << "a new job clears it";
  Printer->EndDoc();
  // A job without any drawing still produces its first page.
  EXPECT_EQ(Recorder->PageCount(), 1);
}

TEST_F(PrinterTest, JobCallsOutOfOrderRaise) {
  EXPECT_RAISES(Printer->NewPage(), EPrinter, NotPrinting);
  EXPECT_RAISES(Printer->EndDoc(), EPrinter, NotPrinting);
  EXPECT_RAISES(Printer->Abort(), EPrinter, NotPrinting);
  Printer->BeginDoc();
  EXPECT_RAISES(Printer->BeginDoc(), EPrinter, InProgress);
  EXPECT_RAISES(Printer->SetOrientation(poLandscape), EPrinter, InProgress);
  EXPECT_EQ(Printer->Orientation(), poPortrait);
  Printer->EndDoc();
  // Refused calls leave no entry in the log, so they were stopped before they reached the backend.
  // The empty place before the comma is the title that was not set.
  EXPECT_EQ(Recorder->Log(), QStringList({"BeginDoc(, poPortrait)", "EndDoc"}));
}

TEST_F(PrinterTest, OrientationTurnsThePageAndTheDeviceAnswersItsSize) {
  EXPECT_EQ(Printer->PageWidth(), 200);
  EXPECT_EQ(Printer->PageHeight(), 300);
  Printer->SetOrientation(poLandscape);
  EXPECT_EQ(Printer->PageWidth(), 300);
  EXPECT_EQ(Printer->PageHeight(), 200);
  // Outside a job the handle is an information context, and it must already report the turned
  // page. The resolution is the same in both directions, so turning does not change it.
  EXPECT_EQ(gdi::GetDeviceCaps(Printer->Handle(), gdi::HORZRES), 300);
  EXPECT_EQ(gdi::GetDeviceCaps(Printer->Handle(), gdi::LOGPIXELSX), 600);
  EXPECT_EQ(gdi::GetDeviceCaps(Printer->Handle(), gdi::LOGPIXELSY), 600);

  Printer->BeginDoc();
  EXPECT_EQ(Printer->PageWidth(), 300) << "the job's own DC";
  Printer->EndDoc();
  EXPECT_EQ(Recorder->Log().first(), "BeginDoc(, poLandscape)");
  EXPECT_EQ(Recorder->Page(0).size(), QSize(300, 200));
}

TEST_F(PrinterTest, TheMappingModeOfAJobLastsAcrossItsPagesOnly) {
  Printer->BeginDoc();
  // A chart drawn at screen size and scaled by the device to a page rectangle.
  gdi::HDC DC = Printer->Canvas()->Handle();
  // The mode comes first because GDI ignores window and viewport extents in its fixed modes such
  // as MM_TEXT.
  gdi::SetMapMode(DC, gdi::MM_ANISOTROPIC);
  gdi::SetWindowExtEx(DC, 10, 10, nullptr);
  // 100 device pixels for 10 logical units make a factor of 10. The square from 1 to 2 then covers
  // pixels 10 to 19, and the one from 2 to 3 on the next page covers 20 to 29.
  gdi::SetViewportExtEx(DC, 100, 100, nullptr);
  fill(Rect(1, 1, 2, 2), clRed);
  Printer->NewPage();
  fill(Rect(2, 2, 3, 3), clBlue);
  Printer->EndDoc();

  ASSERT_EQ(Recorder->PageCount(), 2);
  EXPECT_EQ(colorAt(Recorder->Page(0), 10, 10), clRed);
  EXPECT_EQ(colorAt(Recorder->Page(0), 19, 19), clRed);
  EXPECT_EQ(colorAt(Recorder->Page(1), 25, 25), clBlue) << "page 2 is still scaled";

  Printer->BeginDoc();
  EXPECT_EQ(gdi::GetMapMode(Printer->Canvas()->Handle()), gdi::MM_TEXT) << "a new job starts with a fresh DC";
  Printer->EndDoc();
}

TEST_F(PrinterTest, CanvasFontsKeepTheirPointSizeAtThePrinterResolution) {
  TCanvas* Canvas = Printer->Canvas();
  Canvas->Font()->SetName("Arial");
  Canvas->Font()->SetSize(10);
  // Before a job the canvas measures on the information context.
  const int Width = Canvas->TextWidth("Reference");
  EXPECT_EQ(Canvas->Font()->Size(), 10);
  // 10 * 600 / 72 is 83.3, rounded to 83. By GDI convention a negative height measures the
  // characters without internal leading.
  EXPECT_EQ(Canvas->Font()->Height(), -83) << "10 points at 600 dpi";
  // Nine letters must be wider than 332 pixels, far more than the same text takes at screen
  // resolution, where 10 points are about 13 pixels.
  EXPECT_GT(Width, 4 * 83);
  fill(Rect(0, 0, 10, 10), clRed);  // drawing there does nothing

  Printer->BeginDoc();
  // The brush is still red from the fill above. With it the text would get a red background box,
  // and the scan below would measure the box instead of the letters.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextOut(0, 0, "Reference");
  Printer->EndDoc();
  ASSERT_EQ(Recorder->PageCount(), 1);
  const QImage& Page = Recorder->Page(0);
  EXPECT_EQ(colorAt(Page, 5, 5), clWhite) << "the red square went to the information context";
  int Lowest = -1;  // the lowest row with ink: capitals of an 83-pixel font reach far below a screen font's
  // Rows are visited from top to bottom, so the last assignment holds the lowest row with ink. The
  // word has no descenders, so that row is near the baseline and above 83.
  for (int Y = 0; Y < Page.height(); ++Y)
    for (int X = 0; X < Page.width(); ++X)
      if (colorAt(Page, X, Y) != clWhite) Lowest = Y;
  EXPECT_GT(Lowest, 50);
  EXPECT_LT(Lowest, 83);
}

TEST_F(PrinterTest, WithoutAPrinterEveryDeviceQuestionRaises) {
  Printer->SetBackend(MakeNoPrinterBackend());
  EXPECT_RAISES(Printer->BeginDoc(), EPrinter, NoPrinter);
  EXPECT_RAISES(Printer->PageWidth(), EPrinter, NoPrinter);
  EXPECT_RAISES(Printer->PageHeight(), EPrinter, NoPrinter);
  EXPECT_RAISES(Printer->Handle(), EPrinter, NoPrinter);
  EXPECT_RAISES(Printer->Canvas()->FillRect(Rect(0, 0, 1, 1)), EPrinter, NoPrinter);
  EXPECT_FALSE(Printer->Printing());
  // The orientation is a setting of the printer object and needs no device to answer.
  Printer->SetOrientation(poLandscape);  // still allowed
}

TEST_F(PrinterTest, FontsAreTheScreenFonts) {
  EXPECT_GE(Printer->Fonts()->IndexOf("Arial"), 0);
  EXPECT_GE(Printer->Fonts()->IndexOf("Times New Roman"), 0);
}

// PDF output into a file of a temporary folder.
class PdfPrinterTest : public PrinterTest {
protected:
  // Dir is already constructed when this body runs, so pdfPath can be used here. The recording
  // backend of the base fixture is replaced.
  PdfPrinterTest() { Printer->SetBackend(MakePdfPrinterBackend(pdfPath())); }

  String pdfPath() const { return Dir.path() + "/chart.pdf"; }

  QTemporaryDir Dir;
};

TEST_F(PdfPrinterTest, AJobBecomesAPdfFileWithItsPages) {
  Printer->SetTitle("Chart 1/2");
  // 595 * 600 / 72 is 4958.3 and 842 * 600 / 72 is 7016.7, each rounded to the nearest pixel.
  EXPECT_EQ(Printer->PageWidth(), 4958) << "A4 (595 x 842 points) at 600 dpi";
  EXPECT_EQ(Printer->PageHeight(), 7017);
  Printer->BeginDoc();
  fill(Rect(600, 600, 1200, 1200), clRed);
  Printer->Canvas()->TextOut(600, 1800, "Page one");
  Printer->NewPage();
  Printer->Canvas()->TextOut(600, 600, "Page two");
  EXPECT_FALSE(QFile::exists(pdfPath())) << "written at EndDoc";
  Printer->EndDoc();

  QFile File(pdfPath());
  ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << pdfPath().toStdString();
  const QByteArray Pdf = File.readAll();
  EXPECT_TRUE(Pdf.startsWith("%PDF"));
  // The lookahead skips the /Pages tree node, so only real page objects are counted.
  EXPECT_EQ(QString::fromLatin1(Pdf).count(QRegularExpression("/Type\\s*/Page(?!s)")), 2);
}

TEST_F(PdfPrinterTest, TheResolutionIsTheBackendsOwn) {
  Printer->SetBackend(MakePdfPrinterBackend(pdfPath(), 300));
  // 595 * 300 / 72 is 2479.2, rounded to 2479.
  EXPECT_EQ(Printer->PageWidth(), 2479);
  EXPECT_EQ(gdi::GetDeviceCaps(Printer->Handle(), gdi::LOGPIXELSY), 300);
}

TEST_F(PdfPrinterTest, AnAbortedJobLeavesNoFile) {
  Printer->SetOrientation(poLandscape);
  // The landscape width is the portrait height.
  EXPECT_EQ(Printer->PageWidth(), 7017);
  Printer->BeginDoc();
  fill(Rect(0, 0, 100, 100), clRed);
  Printer->Abort();
  EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(PdfPrinterTest, AFileThatCannotBeWrittenRaisesAtEndDoc) {
  // The folder does not exist. BeginDoc still succeeds, because the file is first created at
  // EndDoc.
  Printer->SetBackend(MakePdfPrinterBackend(Dir.path() + "/missing/chart.pdf"));
  Printer->BeginDoc();
  EXPECT_THROW(Printer->EndDoc(), EFCreateError);
  EXPECT_FALSE(Printer->Printing()) << "the job is over even so";
}

// Without a printer nothing is written anywhere unless the user chose a
// file; then the jobs go there until the choice is taken back.
TEST_F(PdfPrinterTest, WithoutAPrinterOnlyAChosenFileIsPrintedTo) {
  Printer->SetBackend(MakeNoPrinterBackend());
  EXPECT_THROW(Printer->PageWidth(), EPrinter);
  // The chosen file takes the place of the absent printer, so the page size is at once that of the
  // PDF output.
  Printer->SetOutputFile(pdfPath());
  EXPECT_EQ(Printer->OutputFile(), pdfPath());
  EXPECT_EQ(Printer->PageWidth(), 4958);
  Printer->BeginDoc();
  EXPECT_THROW(Printer->SetOutputFile(String()), EPrinter) << "not during a job";
  Printer->Canvas()->TextOut(600, 600, "To a file");
  Printer->EndDoc();
  EXPECT_TRUE(QFile::exists(pdfPath()));
  Printer->SetOutputFile(String());
  EXPECT_THROW(Printer->BeginDoc(), EPrinter);
  // The refused job after the choice was withdrawn must not have left a second file.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"chart.pdf"}));
}

TEST_F(PrinterTest, WithoutASystemPrinterThereIsNoPrinter) {
  if (!DefaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a default printer";
  // Uses a printer of its own over the system's default backend instead of the fixture's. The
  // result depends on the machine, hence the skip above.
  TPrinter P(MakeDefaultPrinterBackend());
  try {
    P.BeginDoc();
    ADD_FAILURE() << "a job began without a printer";
  } catch (const EPrinter& E) {
    EXPECT_EQ(E.Message, QString::fromLatin1(NoPrinter));
  }
}

}  // namespace
