// The "Statistics " window TfmInform: the catalog's counts, and the
// histogram of references per publication year over a range of years, drawn
// in a chart window of its own.  The window shows at once; the counts come
// in from the ticks of a timer, a slice of the catalog each, under the
// SQL-wait cursor, and "Histogram" is enabled once they are all in.  The
// window is painted before the first slice is counted, and input is
// answered between slices.
//
// The window borrows the data module's search query fdqSeek for every count
// and runs inside a transaction level of its own on the catalog connection.
// Every way out (Exit, a failing step, the window system's close, freeing the
// window) ends that level and gives fdqSeek back its previous statement sql0
// with the values of its parameters (the search binds its criteria).
// The window stores nothing, so a level ended by rollback loses nothing.
//
// The counting statements return counts, not the reference columns that the
// search windows' controls show through dsSeekAll (the citation memo's
// SOURCE, the viewer's fields), and those windows live from start-up on.  So
// dsSeekAll is switched off for as long as the level is open: the controls let
// go of fdqSeek instead of failing on a field the counts lack, and take it up
// again closed on sql0, to be opened by the next search.
#pragma once

#include "app/datamodule.h"
#include "app/modalwindow.h"
#include "app/statistics.h"
#include "platform/rtl/variant.h"
#include "platform/ui/windowing/forms.h"

#include <utility>
#include <vector>

class TBarSeries;
class TBitBtn;
class TdmCatalog;
class TfmCombGraph;
class TLabel;
class TPanel;
class TSettings;
class TSpinEdit;
class TTimer;

// The years a histogram may cover, the limits of the two year edits.
inline constexpr Integer HistogramFirstYear = 1850;
inline constexpr Integer HistogramLastYear = 2300;
inline constexpr QLatin1StringView RangeRefused{
    "The interval must run from a first year to a later last year, both from 1850 to 2300."};

class TfmInform : public TForm {
  RTL_CLASS(TfmInform, TForm)
public:
  // Dm and Settings are not owned and must outlive the window: the window
  // counts through Dm's fdqSeek and reads Year2 and ReportCatalog.
  TfmInform(TComponent* AOwner, TdmCatalog* Dm, const TSettings& Settings);
  // Ends a level still open (rollback) and restores sql0.
  void BeforeDestruction() override;

  // components: the nine rows, each a caption and a value label
  TPanel* Panel1;
  TLabel* lblReferences;    // "References"
  TLabel* lblReferencesN;   // ": "
  TLabel* lblAbstracts;     // "Abstracts"
  TLabel* lblAbstractsN;    // ": "
  TLabel* lblArticles;      // "Articles "
  TLabel* lblArticlesN;     // ":"
  TLabel* lblGuidelines;    // "Guidelines"
  TLabel* lblGuidelinesN;   // ":"
  TLabel* lblBooks;         // "Books"
  TLabel* lblBooksN;        // ":"
  TLabel* lblDocuments;     // "Documents"
  TLabel* lblDocumentsN;    // ": "
  TLabel* lblYears;         // "Years"
  TLabel* lblYearsN;        // ": "
  TLabel* lblUpdated;       // "Updated "
  TLabel* lblUpdatedN;      // ": "
  TLabel* lblSize;          // "Size"
  TLabel* lblSizeN;         // ": "
  // the graph interval
  TPanel* Panel2;
  TLabel* lblInterval;      // "Graph interval"
  TLabel* lblYearsRange;    // "Years:"
  TSpinEdit* seYearMin;     // 1850..2300, 1990
  TLabel* lblDash;          // "_"
  TSpinEdit* seYearMax;     // 1850..2300, at most 4 characters; Year2 at show
  TBitBtn* bbtnHistogr;     // "Histogram", the default button
  TBitBtn* bbtnOK;          // "Exit", modal result OK

  // fields
  Integer SourceNmb = 0;
  Integer ReferatNmb = 0;
  Integer ArticleNmb = 0;
  Integer BookNmb = 0;
  Integer ArtNmb = 0;
  Integer RecNmb = 0;
  String fLastDate;
  String YearMin;
  String YearMax;
  TSavedStatement sql0;  // fdqSeek's statement and values when the window was shown

  // Saves sql0, takes Year2, starts the window's level and the counting.
  void FormShow(TObject* Sender);
  // Starts counting: the years and the newest entry show at once, the
  // counts once every slice is counted (a timer tick each), with the
  // SQL-wait cursor and fdqCatalog's controls disabled meanwhile and
  // "Histogram" disabled until then, when it takes the focus unless the
  // user moved it.  A failing step stops the counting and ends the level,
  // and the error reaches the application.  A catalog file whose size
  // cannot be read is reported, naming the file and the reason; the counts
  // stay and the Size row keeps its stored text.
  void Calc();
  // Slices are still being counted.
  bool Counting() const { return FCounting; }
  // The histogram of seYearMin..seYearMax in a new chart window, shown
  // modally and freed.  An inverted or out-of-limit range is refused with
  // RangeRefused and the focus on the edit at fault.
  void bbtnHistogrClick(TObject* Sender);
  // The histogram's chart window before its show: a TfmCombGraph owned by
  // this window and named by fmCombGraph, its chart set up and holding Series,
  // a bar series owned by this window with one point per year from First to
  // Last.  FreeHistogram frees both.
  struct THistogramWindow {
    TfmCombGraph* Graph;
    TBarSeries* Series;
  };
  THistogramWindow MakeHistogram(Integer First, Integer Last);
  static void FreeHistogram(const THistogramWindow& Window);
  // While the counts come in and the focus is where counting left it (on
  // "Exit", as "Histogram" is disabled), Return and Space press nothing and
  // ask for the histogram instead, opened once the counts are in with the
  // focus then on "Histogram": typed ahead, they do what they do on the
  // ready window, and never close it.  Other keys go on as usual.
  bool IsShortCut(TWMKey& Message) override;
  // "Exit": stores and commits the level (a failure rolls it back and raises
  // again), puts sql0 back; the window closes either way.
  void bbtnOKClick(TObject* Sender);
  // The window system's close: a level still open is rolled back.
  void FormClose(TObject* Sender, TCloseAction& Action);

private:
  void createRows();
  void createInterval();
  // The counting's tick: the next slice, or the counts shown when all are in.
  void countTick(TObject* Sender);
  // The figures counted so far into the fields and the value labels: the
  // years and the newest entry from the start, the six counts once all are in.
  void showFigures();
  // The counts and the catalog file's size shown, "Histogram" enabled; the
  // histogram opened when a key asked for it while counting.
  void showCounts();
  // The cursor and fdqCatalog's controls back; no more ticks.
  void stopCounting();
  // Ends the level begun by FormShow once, by commit or by rollback, and
  // restores sql0; nothing when no level is open.
  void endLevel(bool Commit);
  // The year an edit holds, when it holds one within the limits.
  static bool yearOf(TSpinEdit* Edit, Integer& Year);

  TdmCatalog* FDm;            // not owned
  const TSettings* FSettings;  // not owned
  TWindowLevel FLevel;         // begun by FormShow
  TStatisticsCounter FCounter;
  TTimer* FCountTimer;         // enabled while counting
  TCatalogStatistics FCounts;  // as far as counted
  bool FCounting = false;
  TWinControl* FFocusAtStart = nullptr;  // the focus while counting began
  bool FHistogramAsked = false;          // Return or Space while counting
};
