// The rich-text editor window: opening the shared window under a bound rich
// edit on a 200 KB RTF value, from the button press to the painted window,
// at most 1.3 times its yardstick beside it (the same bytes loaded into a
// rich edit of the window's size plus one paint); and a selection change
// with the ruler, the buttons and the status bar following, at most 0.5 ms
// and at most 370 times its yardstick beside it (the new selection's line
// and format found in plain arrays of the same document, the caret's place
// measured in its line and the old and new lines of a plain editor QWidget
// marked for repaint, three marker widgets of a plain ruler QWidget moved,
// the buttons' states and the font and status texts set).
// Measured in the tree tools/build makes (RelWithDebInfo, -O2), as users
// build it, and in Release (-O3); run with --benchmark_repetitions=3 and
// compare medians.  Six rounds on a shared machine, each running the two
// benchmarks' repetitions randomly interleaved, gave medians of 2.64 ms
// beside 2.05 ms, 1.28 times (RelWithDebInfo), and 2.38 ms beside 1.84 ms,
// 1.30 times (Release); the same rounds gave 1.44 times in both before the
// RTF was written without copies and the stream's bytes made in one pass.
// Instruction counts (valgrind) give 1.23 and 1.21 times.  With the faster
// RTF reader (both sides read the value) and writer (the window's side
// only), five rounds of five repetitions, the quiet ones: 1.21-1.24 times
// (RelWithDebInfo, about 2.2 ms beside 1.8 ms) and 1.26-1.30 times
// (Release, 2.1 ms beside 1.63 ms); a round the machine disturbed gives up
// to 1.9 times, nearly always in the opening.  The opening stays above its
// yardstick by the steps only the window takes (shares of the opening in a
// RelWithDebInfo profile): the bound edit's document written as RTF for the
// window, 13 % (the RTF writer 10 %, the document it writes 3 %); the
// drop-down window shown and activated, 4-5 %; its frame and border
// painted, 4 %; the text turned into the stream's bytes, 1 %.
// The drop shadow, when it grabbed the screen under the whole window and
// its band at each show, made the opening 4.5-9.3 times its yardstick (21
// ms beside 2.65 ms, medians of six interleaved rounds, pinned, on a busy
// machine); grabbing and shading only the band's two strips, 1.20-2.03
// times, median 1.38 (3.96 ms beside 2.31 ms), in the same rounds.
// A drop-down's show (a borderless 240 x 180 window over a form, painted),
// with its shadow beside the same window without one: 102 us beside 26 us
// before, 56 us beside 26.5 us after (per round 1.5-2.5 times); of the
// shadowed show the band's placing is about a third, half of it the
// shading of its 2,100 pixels, the rest Qt's show, mask and posted updates.
// Since the band is read on the turn after the show, three rounds of three
// repetitions pinned to one core of a machine busy on all eight: the show
// 21.3-22.3 us beside 20.6-21.1 us without a shadow (1.01-1.07 times; the
// band read before the show, in the same rounds, 34.2-37.9 us beside
// 21.2-22.1 us), and the opening of the rich-text window 1.03-1.27 times its
// yardstick (1.20-1.30 times with the band read before the show).  The
// settled show (the events the show posted delivered, the band read among
// them) costs about as much either way: 141-146 us beside 35 us without a
// shadow, 128-140 us with the band read before the show; the most of it is
// Qt's handling of the masked, larger widget.
#include "bench/gridlib/editors/shownform.h"
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbrichedit.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/editors/richeditwin.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/richedit.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int ValueBytes = 200 * 1024;

// About 200 KB of RTF: paragraphs of a bold, an italic and a plain run.
const QByteArray& valueRtf() {
  static const QByteArray Rtf = [] {
    TRichDocument Doc;
    TRichCharFormat Bold, Italic;
    Bold.Bold = true;
    Italic.Italic = true;
    for (int I = 0; WriteRtf(Doc).size() < ValueBytes; ++I)
      for (int J = 0; J < 50; ++J)
        Doc.Paragraphs.push_back({TRichAlignment::Left, 0, 0, 0, false,
                                  {{Bold, QStringLiteral("Reference %1").arg(I * 50 + J)},
                                   {Italic, QStringLiteral(" reports a cohort of ")},
                                   {TRichCharFormat(), QStringLiteral("%1 patients followed for five years.")
                                                           .arg(I * 13 + J)}}});
    return WriteRtf(Doc);
  }();
  return Rtf;
}

class TBenchRichEditEh : public TCustomDBRichEditEh {
public:
  using TCustomDBRichEditEh::TCustomDBRichEditEh;
};

void BM_LoadIntoRichEditAndPaint(benchmark::State& State) {
  auto* Form = new TForm(nullptr);
  Form->SetClientWidth(771);
  Form->SetClientHeight(408);
  auto* Edit = new TRichEdit(Form);
  Edit->SetParent(Form);
  Edit->SetAlign(alClient);
  Form->Show();
  const QByteArray& Rtf = valueRtf();
  for (auto _ : State) {
    TBytesStream Stream(TBytes(Rtf.begin(), Rtf.end()));
    Edit->Lines()->LoadFromStream(&Stream);
    Form->Repaint();
  }
  Form->Free();
}
BENCHMARK(BM_LoadIntoRichEditAndPaint)->Unit(benchmark::kMillisecond);

void BM_OpenSharedWindowUnderABoundRichEdit(benchmark::State& State) {
  TRowListDataSet DataSet(nullptr);
  DataSet.FieldDefs()->Add(QStringLiteral("Body"), ftMemo);
  DataSet.AppendRow({String::fromLatin1(valueRtf())});
  TDataSource Source(nullptr);
  Source.SetDataSet(&DataSet);
  DataSet.Open();
  TShownForm Shown;
  auto* Edit = new TBenchRichEditEh(Shown.Form);
  Edit->SetParent(Shown.Form);
  Edit->SetBounds(10, 10, 300, 60);
  Edit->SetDataSource(&Source);
  Edit->SetDataField(QStringLiteral("Body"));
  Edit->EditButtons()->Add()->SetStyle(ebsDropDownEh);
  Edit->EditButtonsChanged(Edit);
  TEditButtonControlEh* Control = Edit->ButtonsBox()->Entry(0).EditButtonControl;
  auto* Window = static_cast<TRichEditWinEh*>(TRichEditWinEh::GetGlobalRef());
  // The user is in the field when pressing its button (entering it loads
  // the field again, which is the control's cost, not the window's).
  Edit->SetFocus();
  for (auto _ : State) {
    bool AutoRepeat = false;
    Control->EditButtonDown(ButtonPressedLowerEh, AutoRepeat);
    Window->Repaint();
    State.PauseTiming();
    Window->CancelButtonClick(Window);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSharedWindowUnderABoundRichEdit)->Unit(benchmark::kMillisecond);

// A drop-down list's window, as the combo lists show one: borderless, never
// active, with or without the shadow its class may ask for.
class TBenchDropDown : public TForm {
public:
  explicit TBenchDropDown(bool Shadowed) : TForm(nullptr), FShadowed(Shadowed) {}

protected:
  void CreateParams(TCreateParams& Params) override {
    TForm::CreateParams(Params);
    Params.ExStyle |= gdi::WS_EX_TOOLWINDOW | gdi::WS_EX_NOACTIVATE;
    if (FShadowed) Params.ClassStyle |= gdi::CS_DROPSHADOW;
  }

private:
  bool FShadowed;
};

// Shown over a form and painted, then hidden and Qt's posted events
// delivered (not timed: they would pile up over the run otherwise).  With
// Settled, the events the show posted are delivered before the time is
// taken: the shadow's band is read then.
void showDropDown(benchmark::State& State, bool Shadowed, bool Settled) {
  TShownForm Shown;
  auto* DropDown = new TBenchDropDown(Shadowed);
  DropDown->SetBorderStyle(bsNone);
  DropDown->SetBounds(60, 40, 240, 180);
  for (auto _ : State) {
    DropDown->Show();
    DropDown->Repaint();
    if (Settled) QCoreApplication::processEvents();
    State.PauseTiming();
    DropDown->Hide();
    QCoreApplication::processEvents();
    State.ResumeTiming();
  }
  DropDown->Free();
}

void BM_ShowDropDownWithShadow(benchmark::State& State) { showDropDown(State, true, false); }
BENCHMARK(BM_ShowDropDownWithShadow)->Unit(benchmark::kMicrosecond);

void BM_ShowDropDownWithoutShadow(benchmark::State& State) { showDropDown(State, false, false); }
BENCHMARK(BM_ShowDropDownWithoutShadow)->Unit(benchmark::kMicrosecond);

void BM_ShowAndSettleDropDownWithShadow(benchmark::State& State) { showDropDown(State, true, true); }
BENCHMARK(BM_ShowAndSettleDropDownWithShadow)->Unit(benchmark::kMicrosecond);

void BM_ShowAndSettleDropDownWithoutShadow(benchmark::State& State) { showDropDown(State, false, true); }
BENCHMARK(BM_ShowAndSettleDropDownWithoutShadow)->Unit(benchmark::kMicrosecond);

void BM_SelectionChangeUpdatesTheWindow(benchmark::State& State) {
  auto* Window = static_cast<TRichEditWinEh*>(TRichEditWinEh::GetGlobalRef());
  Window->SetEditorText(String::fromLatin1(valueRtf()));
  Window->Show();
  bool Far = false;
  for (auto _ : State) {
    Window->Editor->SetSel(Far ? 5000 : 3, Far ? 4 : 0);
    Far = !Far;
  }
  Window->Hide();
}
BENCHMARK(BM_SelectionChangeUpdatesTheWindow)->Unit(benchmark::kMicrosecond);

// The value's paragraphs as plain arrays: where each paragraph and each run
// starts in the text, and each run's and paragraph's format.
struct TPlainDocument {
  explicit TPlainDocument(const TRichDocument& Doc) {
    int At = 0;
    for (const TRichParagraph& P : Doc.Paragraphs) {
      LineStarts.push_back(At);
      Lines.push_back(P.Text());
      Paragraphs.push_back(&P);
      for (const TRichRun& R : P.Runs) {
        RunStarts.push_back(At);
        Runs.push_back(&R.Format);
        At += int(R.Text.size());
      }
      At += 2;  // CR LF
    }
  }
  std::vector<int> LineStarts, RunStarts;
  std::vector<QString> Lines;
  std::vector<const TRichParagraph*> Paragraphs;
  std::vector<const TRichCharFormat*> Runs;
};

size_t placeIn(const std::vector<int>& Starts, int Position) {
  return size_t(std::upper_bound(Starts.begin(), Starts.end(), Position) - Starts.begin() - 1);
}

// What the window's state after a selection change amounts to, kept where
// the optimiser cannot drop it.
struct TPlainWindowState {
  bool Bold, Italic, Underline, Bullets, Copy;
  int Alignment;
  QString FontSize, FontName, Status;
};

void BM_PlainSelectionState(benchmark::State& State) {
  const TRichDocument Doc = ReadRtf(valueRtf());
  const TPlainDocument Plain(Doc);
  constexpr double PixelsPerTwip = 96.0 / 1440;
  QWidget Ruler;
  Ruler.resize(771, 26);
  QWidget* Markers[3];
  for (QWidget*& Marker : Markers) {
    Marker = new QWidget(&Ruler);
    Marker->resize(9, 8);
  }
  Ruler.show();
  QWidget Editor;
  Editor.resize(771, 408);
  Editor.show();
  const QFontMetrics Metrics(MakeQtFont({QStringLiteral("Arial"), 16}));
  TPlainWindowState Window;
  bool Far = false;
  size_t OldLine = 0;
  for (auto _ : State) {
    const int Start = Far ? 5000 : 3, Length = Far ? 4 : 0;
    Far = !Far;
    const size_t Line = placeIn(Plain.LineStarts, Start);
    const int Column = Start - Plain.LineStarts[Line];
    const int CaretX = Metrics.horizontalAdvance(QStringView(Plain.Lines[Line]).left(Column).toString());
    for (const size_t Repainted : {OldLine, Line})
      Editor.update(QRect(0, int(Repainted % 20) * Metrics.height(), Editor.width(), Metrics.height()));
    OldLine = Line;
    benchmark::DoNotOptimize(CaretX);
    const TRichParagraph& Para = *Plain.Paragraphs[Line];
    const TRichCharFormat& Format = *Plain.Runs[placeIn(Plain.RunStarts, Start)];
    const int First = Para.LeftIndent + Para.FirstIndent;
    Markers[0]->move(int(First * PixelsPerTwip) + 4, 2);
    Markers[1]->move(int(Para.LeftIndent * PixelsPerTwip) + 4, 14);
    Markers[2]->move(Ruler.width() - int(Para.RightIndent * PixelsPerTwip) - 10, 14);
    Window.Bold = Format.Bold;
    Window.Italic = Format.Italic;
    Window.Underline = Format.Underline;
    Window.Bullets = Para.Bullet;
    Window.Alignment = int(Para.Alignment);
    Window.FontSize = QString::number(Format.HalfPoints / 2);
    Window.FontName = Format.FontName;
    Window.Status = QStringLiteral("Line: %1   Col: %2").arg(Line + 1).arg(Column + 1);
    Window.Copy = Length > 0;
    benchmark::DoNotOptimize(Window);
  }
}
BENCHMARK(BM_PlainSelectionState)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
