/*
 * Shows a dialog with the catalog's totals and draws a bar chart of references per year for a
 * chosen interval. FormShow saves the SQL of fdqSeek, opens a transaction level and starts the
 * count, which then advances one slice per timer tick so that the window keeps answering input.
 * When the last slice is done the totals appear and the Histogram button is enabled. The count and
 * the chart both borrow fdqSeek, so its SQL and dsSeekAll stay changed while the level is open.
 * The ways out meet in endLevel, which stops the count, commits or rolls back, and puts the query
 * back.
 */
#include "app/inform.h"

#include "app/combgraph.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/settings.h"
#include "app/splash.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/db/datasource.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdparams.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"

#include <utility>

namespace {

// Row N starts at RowTop + N * RowHeight: the ninth and last row begins at 10 + 8 * 20 = 170 and
// ends at 190, inside the panel's height of 196. A tenth row would need a taller panel.
constexpr Integer RowTop = 10;
constexpr Integer RowHeight = 20;
constexpr Integer CaptionLeft = 16;
constexpr Integer ValueLeft = 112;
// Where the lower year box starts, whatever the catalog holds: the YearMin found by the count is
// not copied into it.
constexpr Integer FirstYearStored = 1990;
constexpr Integer YearDigits = 4;

// The histogram's look.
constexpr TColor BarColor = TColor(5197615);  // red 47, green 79, blue 79
constexpr Integer LabelsAngle = 90;
constexpr Integer LabelsFontSize = 8;
constexpr Integer MarksFontSize = 7;
constexpr Integer LeftTitleTopMargin = 2;
constexpr Integer ChartLeftMargin = 1;
constexpr Integer GraphClientWidth = 900;
constexpr Integer GraphClientHeight = 600;

// The counting's tick, due this long after the last one was taken: while a
// slice takes longer, a tick comes at every pump round.  A tick rather than
// a posted message, because the queue hands out every posted message before
// any input: a chain of posted steps held Escape and the caption's x until
// the last count, while a tick waits behind the input that came meanwhile.
constexpr Cardinal CountTickMs = 1;

TLabel* rowLabel(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Row, const char* Caption) {
  auto* L = PlaceControl<TLabel>(Parent, Owner, Left, RowTop + Row * RowHeight, 0, 0);
  L->SetCaption(String::fromUtf8(Caption));
  return L;
}

TSpinEdit* yearEdit(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top) {
  auto* E = PlaceControl<TSpinEdit>(Parent, Owner, Left, Top, 64, 22);
  E->SetMinValue(HistogramFirstYear);
  E->SetMaxValue(HistogramLastYear);
  return E;
}

}  // namespace

// Keeps pointers to Dm and Settings, so both must outlive the window. FLevel is only bound to Dm
// here; FormShow starts it.
TfmInform::TfmInform(TComponent* AOwner, TdmCatalog* Dm, const TSettings& Settings)
    : TForm(AOwner), FDm(Dm), FSettings(&Settings), FLevel(Dm) {
  SetCaption(QStringLiteral("Statistics "));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(292);
  SetClientHeight(308);
  OnShow = TNotifyEvent(this, &TfmInform::FormShow);
  OnClose = TCloseEvent(this, &TfmInform::FormClose);
  createRows();
  createInterval();
  bbtnHistogr = PlaceControl<TBitBtn>(this, this, 8, 272, 133, 28);
  bbtnHistogr->SetCaption(QStringLiteral("Histogram"));
  bbtnHistogr->SetDefault(true);
  bbtnHistogr->OnClick = TNotifyEvent(this, &TfmInform::bbtnHistogrClick);
  bbtnOK = PlaceControl<TBitBtn>(this, this, 151, 272, 133, 28);
  bbtnOK->SetCaption(QStringLiteral("Exit"));
  bbtnOK->SetModalResult(mrOk);
  bbtnOK->OnClick = TNotifyEvent(this, &TfmInform::bbtnOKClick);
  FCountTimer = new TTimer(this);
  // Off until Calc has prepared a count, so no tick arrives before there is something to step
  // through.
  FCountTimer->SetEnabled(false);
  FCountTimer->SetInterval(CountTickMs);
  FCountTimer->SetOnTimer(TNotifyEvent(this, &TfmInform::countTick));
}

void TfmInform::createRows() {
  Panel1 = PlaceControl<TPanel>(this, this, 8, 8, 276, 196);
  Panel1->SetBevelOuter(bvLowered);
  struct TRow {
    TLabel* TfmInform::*Caption;
    TLabel* TfmInform::*Value;
    const char* Text;
    bool Wide;
  };
  // The position in this array is the row on the panel. Member pointers let one loop create the
  // labels and store them in their named fields, which showFigures and showCounts fill later.
  static constexpr TRow Rows[] = {
      {&TfmInform::lblReferences, &TfmInform::lblReferencesN, "References", true},
      {&TfmInform::lblAbstracts, &TfmInform::lblAbstractsN, "Abstracts", true},
      {&TfmInform::lblArticles, &TfmInform::lblArticlesN, "Articles ", false},
      {&TfmInform::lblGuidelines, &TfmInform::lblGuidelinesN, "Guidelines", false},
      {&TfmInform::lblBooks, &TfmInform::lblBooksN, "Books", false},
      {&TfmInform::lblDocuments, &TfmInform::lblDocumentsN, "Documents", true},
      {&TfmInform::lblYears, &TfmInform::lblYearsN, "Years", true},
      {&TfmInform::lblUpdated, &TfmInform::lblUpdatedN, "Updated ", true},
      {&TfmInform::lblSize, &TfmInform::lblSizeN, "Size", true},
  };
  for (Integer Row = 0; Row < Integer(std::size(Rows)); ++Row) {
    const TRow& R = Rows[Row];
    this->*R.Caption = rowLabel(Panel1, this, CaptionLeft, Row, R.Text);
    TLabel* Value = rowLabel(Panel1, this, ValueLeft, Row, "");
    // A placeholder until the figure is known. Years and Updated are replaced as soon as the count
    // has started, the other figures at its end, and Size keeps the placeholder if the file's size
    // cannot be read.
    Value->SetCaption(R.Wide ? String(WideLabelText) : String(NarrowLabelText));
    this->*R.Value = Value;
  }
}

void TfmInform::createInterval() {
  Panel2 = PlaceControl<TPanel>(this, this, 8, 212, 276, 52);
  Panel2->SetBevelOuter(bvLowered);
  lblInterval = PlaceControl<TLabel>(Panel2, this, 8, 4, 0, 0);
  lblInterval->SetCaption(QStringLiteral("Graph interval"));
  lblYearsRange = PlaceControl<TLabel>(Panel2, this, 8, 27, 0, 0);
  lblYearsRange->SetCaption(QStringLiteral("Years:"));
  seYearMin = yearEdit(Panel2, this, 96, 23);
  seYearMin->SetValue(FirstYearStored);
  lblDash = PlaceControl<TLabel>(Panel2, this, 166, 27, 0, 0);
  lblDash->SetCaption(QStringLiteral("_"));
  seYearMax = yearEdit(Panel2, this, 180, 23);
  seYearMax->SetMaxLength(YearDigits);
}

void TfmInform::BeforeDestruction() {
  // Freed while its level is open (a failing show, a test): nothing was
  // written, so rolling back loses nothing.
  endLevel(/*Commit=*/false);
  TForm::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// the counts

void TfmInform::FormShow(TObject*) {
  TFDQuery* Seek = FDm->fdqSeek;
  // Must be saved before the count changes the query, because endLevel restores the query from it.
  sql0 = TSavedStatement::Of(Seek);
  seYearMax->SetValue(FSettings->Year2);
  // Opening fdqSeek on sql0 here would fetch every reference with its
  // abstract only for the counting to close it unread.
  FLevel.Start();
  // If the start of the count throws, this rolls back and restores the query and dsSeekAll. On
  // success it is released, and the level stays open after this method returns, for the ticks and
  // the histogram.
  TScopeExit EndLevel([this] { endLevel(/*Commit=*/false); });
  FDm->dsSeekAll->SetEnabled(false);
  Calc();
  EndLevel.Release();
}

void TfmInform::Calc() {
  FCounts = TCatalogStatistics();
  FHistogramAsked = false;
  bbtnHistogr->SetEnabled(false);
  Screen->SetCursor(crSQLWait);
  FDm->fdqCatalog->DisableControls();
  // Set before the guard below, since stopCounting does nothing while the flag is false and would
  // leave the cursor and the catalog's controls as they are.
  FCounting = true;
  TScopeExit Stop([this] { stopCounting(); });
  FCounter.Start(FDm->fdqSeek, FCounts);
  Stop.Release();
  // FCounting is still true, so this call shows only Years and Updated.
  showFigures();
  bbtnOK->SetFocus();
  // Remembered so that showCounts and IsShortCut can tell whether the user has moved the focus
  // since the count began.
  FFocusAtStart = bbtnOK;
  FCountTimer->SetEnabled(true);
}

void TfmInform::countTick(TObject*) {
  // Ignores a tick that is delivered after the count was stopped.
  if (!FCounting) return;
  // Qt paints the window and hands over the input that came meanwhile only
  // when the queue lets it run, which a tick due at every round never does:
  // a peek lets it run before each slice, so the window is on the screen
  // before the first slice and input is answered after the slice under way.
  gdi::MSG Waiting;
  gdi::PeekMessage(Waiting, nullptr, 0, 0, gdi::PM_NOREMOVE);
  bool Done = false;
  {
    // A failing slice ends the count and the level before the error goes on. The window stays open
    // with Histogram disabled, as only showCounts enables it.
    TScopeExit Failed([this] {
      stopCounting();
      endLevel(/*Commit=*/false);
    });
    Done = FCounter.Step(FDm->fdqSeek, FCounts);
    Failed.Release();
  }
  // The timer is still running, so the next tick takes the next slice.
  if (!Done) return;
  // Has to come before showCounts: while FCounting is set, showFigures returns before it reaches
  // the totals.
  stopCounting();
  showCounts();
}

void TfmInform::stopCounting() {
  // Makes repeated calls harmless: a failing slice, the last slice and endLevel may each call this
  // for the same count, but the DisableControls in Calc must be matched by exactly one
  // EnableControls.
  if (!FCounting) return;
  FCounting = false;
  FCountTimer->SetEnabled(false);
  Screen->SetCursor(crDefault);
  FDm->fdqCatalog->EnableControls();
}

void TfmInform::showFigures() {
  YearMin = FCounts.YearMin;
  YearMax = FCounts.YearMax;
  fLastDate = FCounts.fLastDate;
  const TStatisticsLabels L = StatisticsLabels(FCounts);
  lblYearsN->SetCaption(L.Years);
  lblUpdatedN->SetCaption(L.Updated);
  // Partial totals are not shown or copied; the fields below keep their earlier values until the
  // count is over.
  if (FCounting) return;
  SourceNmb = FCounts.SourceNmb;
  ReferatNmb = FCounts.ReferatNmb;
  ArticleNmb = FCounts.ArticleNmb;
  BookNmb = FCounts.BookNmb;
  ArtNmb = FCounts.ArtNmb;
  RecNmb = FCounts.RecNmb;
  lblReferencesN->SetCaption(L.References);
  lblAbstractsN->SetCaption(L.Abstracts);
  lblArticlesN->SetCaption(L.Articles);
  lblGuidelinesN->SetCaption(L.Guidelines);
  lblBooksN->SetCaption(L.Books);
  lblDocumentsN->SetCaption(L.Documents);
}

void TfmInform::showCounts() {
  String SizeFault;
  // An unreadable file size must not cost the user the finished counts, so the message is kept and
  // shown once the other figures are on the screen.
  try {
    FCounts.Size = FileSizeBytes(FDm->myFDConnection1->Params()->Database());
  } catch (const EInOutError& E) {
    SizeFault = E.Message;
  }
  showFigures();
  bbtnHistogr->SetEnabled(true);
  // The button is enabled first because a disabled control cannot take the focus. If the user has
  // gone to a year box meanwhile, the focus stays there.
  if (ActiveControl() == FFocusAtStart) bbtnHistogr->SetFocus();
  if (SizeFault.isEmpty()) lblSizeN->SetCaption(StatisticsLabels(FCounts).Size);
  else ShowMessageBox(TMessageKind::Warning, SizeFault);
  // The request is cleared before Click, which opens a modal window. It is honoured only if the
  // focus is on Histogram now; a user who moved elsewhere after pressing the key gets no chart.
  if (std::exchange(FHistogramAsked, false) && ActiveControl() == bbtnHistogr) bbtnHistogr->Click();
}

// During the count the focus rests on Exit, so a plain Enter or Space meant for the histogram
// would close the window. Such a key is swallowed and remembered for showCounts; with a modifier,
// or once the focus has moved, it works as usual.
bool TfmInform::IsShortCut(TWMKey& Message) {
  const bool Presses = Message.CharCode == gdi::VK_RETURN || Message.CharCode == gdi::VK_SPACE;
  if (FCounting && Presses && ActiveControl() == FFocusAtStart && KeyDataToShiftState(Message.KeyData).Empty()) {
    FHistogramAsked = true;
    return true;
  }
  return TForm::IsShortCut(Message);
}

// ---------------------------------------------------------------------------
// the histogram

bool TfmInform::yearOf(TSpinEdit* Edit, Integer& Year) {
  // Blanks around the number are accepted; an empty text or "20x5" is refused. Year may have been
  // written even when the result is false, for a number outside the range, so use it only on true.
  return TryStrToInt(Edit->Text().trimmed(), Year) && Year >= HistogramFirstYear && Year <= HistogramLastYear;
}

void TfmInform::bbtnHistogrClick(TObject*) {
  Integer First = 0;
  Integer Last = 0;
  const bool FirstGood = yearOf(seYearMin, First);
  // The upper box is read only if the lower one is good, and the focus goes to the box at fault:
  // for 2010 to 2005 that is the upper one. Equal years are accepted.
  if (!FirstGood || !yearOf(seYearMax, Last) || Last < First) {
    ShowMessageBox(TMessageKind::Warning, RangeRefused);
    (FirstGood ? seYearMax : seYearMin)->SetFocus();
    return;
  }
  const THistogramWindow Window = MakeHistogram(First, Last);
  const TScopeExit Free([&Window] { FreeHistogram(Window); });
  Window.Graph->ShowModal();
}

TfmInform::THistogramWindow TfmInform::MakeHistogram(Integer First, Integer Last) {
  auto* Graph = new TfmCombGraph(this);
  fmCombGraph = Graph;
  TScopeExit FreeGraph([Graph] { Graph->Free(); });
  // The figures are read before the chart is set up; if the query fails, FreeGraph disposes of the
  // window.
  const THistogram H = HistogramSeries(FDm->fdqSeek, First, Last, FormatSettings());
  Graph->lblStat->SetCaption(Graph->lblStat->Caption() + u' ' + H.Mean + QStringLiteral("  "));
  Graph->SetCaption(QStringLiteral("Histogram of references"));

  TChart* Chart = Graph->Chart1;
  Chart->Legend()->SetVisible(false);
  TChartAxis* Bottom = Chart->BottomAxis();
  Bottom->SetMinorTickCount(1);
  Bottom->SetLabelsAngle(LabelsAngle);
  Bottom->LabelsFont()->SetSize(LabelsFontSize);
  Bottom->Grid()->SetVisible(false);
  Bottom->Title()->SetCaption(QStringLiteral("Publishing year"));
  Chart->LeftAxis()->Title()->SetCaption(QStringLiteral("Number of documents"));
  Chart->LeftAxis()->Title()->Margins()->SetTop(LeftTitleTopMargin);
  Chart->SetMarginLeft(ChartLeftMargin);
  Graph->SetClientWidth(GraphClientWidth);
  Graph->SetClientHeight(GraphClientHeight);
  Graph->cMarks = false;

  // Owned by this form and not by Graph, which is why it has a guard of its own here and is freed
  // separately in FreeHistogram.
  auto* Series = new TBarSeries(this);
  TScopeExit FreeSeries([Series] { Series->Free(); });
  TSeriesMarks* Marks = Series->Marks();
  Marks->SetStyle(smsValue);
  Marks->Arrow()->SetColor(clBlack);
  Marks->Frame()->SetWidth(0);
  Marks->Font()->SetSize(MarksFontSize);
  Marks->SetVisible(false);
  Series->BarPen()->SetWidth(0);
  Series->BarBrush()->SetStyle(bsSolid);
  Chart->AddSeries(Series);
  // X is the position in H.Years and the year is only the bar's label, so the bars stand at 0, 1,
  // 2 and so on instead of at 2001 or 2002.
  for (std::size_t I = 0; I < H.Years.size(); ++I)
    Series->AddXY(double(I), H.Counts[I], IntToStr(H.Years[I]), BarColor);

  Graph->st = FSettings->ReportCatalog + QStringLiteral("biblio.jpg");
  // From here the caller owns the window and the series and must pass them to FreeHistogram.
  FreeSeries.Release();
  FreeGraph.Release();
  return {Graph, Series};
}

void TfmInform::FreeHistogram(const THistogramWindow& Window) {
  // The series goes first, while the chart it was added to still exists.
  Window.Series->Free();
  Window.Graph->Chart1->RemoveAllSeries();
  Window.Graph->Free();
}

// ---------------------------------------------------------------------------
// the way out

void TfmInform::bbtnOKClick(TObject*) { endLevel(/*Commit=*/true); }

// After Exit the level has already ended, so this rollback finds nothing to do; it matters when
// the window is closed by its caption or Escape.
void TfmInform::FormClose(TObject*, TCloseAction&) { endLevel(/*Commit=*/false); }

void TfmInform::endLevel(bool Commit) {
  // Comes first because a later tick would go on using the query that is restored below.
  stopCounting();
  if (!FLevel.Active()) return;
  TFDQuery* Seek = FDm->fdqSeek;
  // Guards run in reverse order, so the rollback declared after this one happens before the SQL is
  // restored and dsSeekAll is enabled again, even when the commit throws.
  const TScopeExit PutBack([this, Seek] {
    sql0.Restore(Seek);
    FDm->dsSeekAll->SetEnabled(true);
  });
  // A failed commit starts the level again: it ends here either way, and
  // its error goes on with the catalog file named.
  const TScopeExit End([this] { FLevel.Rollback(); });
  if (Commit) FLevel.Commit([Seek] {
    if (Seek->Active()) TdmCatalog::ApplyAndClear(Seek);
  });
}
