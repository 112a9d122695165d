// The main window's creation and layout, its first show and its close, and
// the program's main sequence from the data module to the end of the
// message loop.
#include "app/mainwindow.h"

#include "app/bookmarks.h"
#include "app/combgraph.h"
#include "app/datamodule.h"
#include "app/editgrid.h"
#include "app/fcommon.h"
#include "app/refeditor.h"
#include "app/savedb.h"
#include "app/savedbform.h"
#include "app/seekallform.h"
#include "app/showfind.h"
#include "app/splash.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/datasource.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdconsts.h"
#include "platform/fd/fdquery.h"
#include "platform/os/program.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/fontmeasurer.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"

#include <QEvent>
#include <QWidget>

#include <cstdio>

TfmMain* fmMain = nullptr;

namespace {

// The client area and where its parts sit.  The tool bar takes the top;
// the level panels start under it.
constexpr Integer ClientW = 1015;
constexpr Integer ClientH = 737;
constexpr Integer Margin = 6;
constexpr Integer LevelsTop = 32;
constexpr Integer LevelsHeight = 298;
constexpr Integer Level1Width = 330;
constexpr Integer ArrowWidth = 14;
constexpr Integer ArrowHeight = 16;
constexpr Integer Level2Width = 322;
constexpr Integer WideWidth = ClientW - 2 * Margin;  // 1003, the memo and the list
constexpr Integer MemoTop = LevelsTop + LevelsHeight + Margin;
constexpr Integer MemoHeight = 42;
constexpr Integer ListTop = MemoTop + MemoHeight + Margin;
constexpr Integer ListHeight = 319;
constexpr Integer StatusHeight = 19;
// Levels 3 to 5 in the right panel, from the top.
constexpr Integer Level3Height = 114;
constexpr Integer Level4Height = 92;
constexpr Integer Level5Height = 70;
constexpr Integer StackGap = 8;

constexpr Integer TextPixels = 15;      // the grids' and the memo's text
constexpr Integer SmallestCitationPixels = 9;  // the memo's face steps down to this for a long citation
constexpr Integer TitlePixels = 11;     // the reference list's column titles
constexpr Integer TypeImageSize = 16;

// The status bar's panels: the count until the list first draws, the keys.
constexpr const char* ReferencesPanelStart = "References:    ";
constexpr const char* KeysPanelText =
    "| F3 view | F4 edit | F5 file view | F6 search | Ctrl-A COMORBIDITY | Ctrl-B PROGNOSIS | "
    "Ctrl-F PSYCHOSOMATICS | Alt-X exit";
constexpr Integer KeysPanelWidth = 616;

// The reference list's columns: field, title, width, alignment.
struct TListColumn {
  const char* Field;
  const char* Title;
  Integer Width;
  TAlignment Alignment;
};
constexpr TListColumn ListColumns[] = {
    {"source", "Reference", 750, taLeftJustify}, {"author", "Author", 84, taLeftJustify},
    {"data_make", "Year", 56, taRightJustify},   {"journal", "Source", 79, taLeftJustify},
    {"file_type", "#", 16, taCenter},
};

// The colours of the reference-type images, in the order of the codes.
constexpr TColor TypeColors[ReferenceTypes.size()] = {clGray,  clNavy,   clMaroon, clGreen, clPurple,
                                                      clTeal,  clOlive,  clBlue,   clRed};

void arialText(TFont* Font, Integer Pixels) {
  Font->SetName(QStringLiteral("Arial"));
  Font->SetHeight(-Pixels);
}

// A grid that only shows: no editing, scroll bars or indicator.
void readOnlyGrid(TDBGridEh* Grid, TDataSource* Source, TColor Background) {
  Grid->SetDataSource(Source);
  Grid->SetReadOnly(true);
  Grid->SetAllowedOperations({});
  Grid->SetIndicatorOptions({});
  Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
  Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
  Grid->SetColor(Background);
  Grid->SetParentFont(false);
  arialText(Grid->Font(), TextPixels);
}

// A data grid (made through its factory, so its parts come from its own
// class) on Parent at the given bounds.
TDBGridEh* placeGrid(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width,
                     Integer Height) {
  auto* Grid = CreateGridEh<TDBGridEh>(Owner);
  Grid->SetParent(Parent);
  Grid->SetBounds(Left, Top, Width, Height);
  return Grid;
}

TColumnEh* addColumn(TDBGridEh* Grid, const char* Field, Integer Width) {
  TColumnEh* Column = Grid->Columns()->Add();
  Column->SetFieldName(QString::fromUtf8(Field));
  Column->SetWidth(Width);
  return Column;
}

// A small arrow pointing right, from one level panel to the next.
void drawArrow(TImage* Image) {
  TCanvas* Canvas = Image->Canvas();
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(TRect(0, 0, ArrowWidth, ArrowHeight));
  Canvas->Brush()->SetColor(clNavy);
  Canvas->Pen()->SetColor(clNavy);
  const TPoint Head[] = {Point(3, 2), Point(11, 8), Point(3, 14)};
  Canvas->Polygon(Head);
}

// The reference types' images: a disc in the type's colour each.
void fillTypeImages(TImageList* Images) {
  Images->SetWidth(TypeImageSize);
  Images->SetHeight(TypeImageSize);
  TBitmap Glyph;
  Glyph.SetSize(TypeImageSize, TypeImageSize);
  TCanvas* Canvas = Glyph.Canvas();
  for (TColor Color : TypeColors) {
    Canvas->Brush()->SetColor(clFuchsia);
    Canvas->FillRect(TRect(0, 0, TypeImageSize, TypeImageSize));
    Canvas->Brush()->SetColor(Color);
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Ellipse(3, 3, 13, 13);
    Images->AddMasked(&Glyph, clFuchsia);
  }
}

// The catalog opened far enough to browse: its connection and its
// reference list.
bool catalogOpen() { return dmCatalog->myFDConnection1->Connected() && dmCatalog->fdqCatalog->Active(); }

// The windows the start makes hidden beside the main window, in their order,
// freed in the reverse order before it.  Made after the main window's first
// picture, which they would otherwise hold back by some 17 ms (the search
// window's first query, the editor's controls, the chart's).
class TStartWindows {
public:
  TStartWindows() = default;
  TStartWindows(const TStartWindows&) = delete;
  TStartWindows& operator=(const TStartWindows&) = delete;
  ~TStartWindows() {
    if (!FMade) return;
    // Freed here, while the chart library still runs; the statistics window
    // may have put its own chart window in the globals meanwhile.
    FSetup->Free();
    FGraph->Free();
    freeForm(fmEditGrid);
    freeForm(fmShowFind);
    freeForm(fmSeekAll);
    freeForm(fmSaveDB);
    freeForm(fmBookMark);
    freeForm(fmShow);
  }

  // Once; later calls do nothing.
  void Make() {
    if (FMade) return;
    FMade = true;
    Application->CreateForm(fmShow);
    // The bookmarks live for the run; the start-up's backup window is never
    // shown (the commands make their own).
    Application->CreateForm(fmBookMark);
    Application->CreateForm(fmSaveDB);
    // The search window and the viewers it opens live as long as the main
    // window.
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    Application->CreateForm(fmEditGrid);
    // The start-up's chart window and setup dialog, never shown: the
    // statistics window makes its own.
    Application->CreateForm(fmCombGraph);
    Application->CreateForm(fmCombGrafCfg);
    FGraph = fmCombGraph;
    FSetup = fmCombGrafCfg;
  }

private:
  template <class T> static void freeForm(T*& Form) {
    Form->Free();
    Form = nullptr;
  }

  bool FMade = false;
  TfmCombGraph* FGraph = nullptr;
  TfmCombGrafCfg* FSetup = nullptr;
};

// The start windows of the running program (RunMainWindow); nullptr outside it.
TStartWindows* StartWindows = nullptr;

// Makes the start windows in the first idle moment after the main window's
// first paint, which has sent its picture to the screen by then.
class TFirstPictureWatch : public QObject {
public:
  explicit TFirstPictureWatch(TfmMain* Main) : FWidget(FindWindowObject(Main->Handle())->Widget()) {
    FWidget->installEventFilter(this);
    Application->OnIdle = TIdleEvent(this, &TFirstPictureWatch::idle);
  }
  ~TFirstPictureWatch() override { stop(); }
  TFirstPictureWatch(const TFirstPictureWatch&) = delete;
  TFirstPictureWatch& operator=(const TFirstPictureWatch&) = delete;

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) FPainted = true;
    return false;
  }

private:
  // The windows in one idle moment, the editor and the message boxes readied
  // in the next: input that came meanwhile goes first.
  void idle(TObject*, bool& Done) {
    if (!FPainted) return;
    if (!FMade) {
      FMade = true;
      Done = false;
      MakeStartWindows();
      return;
    }
    stop();
    fmShow->PrepareFirstShow();
    PrepareMessageBoxes();
  }
  void stop() {
    if (Application->OnIdle == TIdleEvent(this, &TFirstPictureWatch::idle)) Application->OnIdle = TIdleEvent();
    if (FWidget) FWidget->removeEventFilter(this);
    FWidget = nullptr;
  }

  QWidget* FWidget;
  bool FPainted = false;
  bool FMade = false;
};

}  // namespace

TfmMain::TfmMain(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("fmMain"));
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
  SetPosition(poScreenCenter);
  OnCreate = TNotifyEvent(this, &TfmMain::FormCreate);
  OnShow = TNotifyEvent(this, &TfmMain::FormShow);
  OnClose = TCloseEvent(this, &TfmMain::FormClose);
  createLayout();
  CreateCommands();
  // Last: the menu bar the commands bring lies outside the client area, and
  // its rows follow the width.
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  dmCatalog->OnMarkPosition = TNotifyEvent(this, &TfmMain::dmMarkPosition);
}

void TfmMain::createLayout() {
  createLevelGrids();
  createReferenceList();
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  StatusBar1->SetParent(this);
  StatusBar1->SetHeight(StatusHeight);
  StatusBar1->SetAlign(alBottom);
  StatusBar1->SetSizeGrip(false);
  TStatusPanel* Count = StatusBar1->Panels()->Add();
  Count->SetWidth(90);
  Count->SetText(QString::fromUtf8(ReferencesPanelStart));
  TStatusPanel* Keys = StatusBar1->Panels()->Add();
  Keys->SetText(QString::fromUtf8(KeysPanelText));
  Keys->SetWidth(KeysPanelWidth);
  // What the last command did, where a command says nothing else.
  StatusBar1->Panels()->Add();
}

void TfmMain::createLevelGrids() {
  Panel1 = PlaceControl<TPanel>(this, this, Margin, LevelsTop, Level1Width, LevelsHeight);
  Image1 = PlaceControl<TImage>(this, this, Margin + Level1Width, LevelsTop + (LevelsHeight - ArrowHeight) / 2,
                                ArrowWidth, ArrowHeight);
  const Integer Panel2Left = Margin + Level1Width + ArrowWidth;
  Panel2 = PlaceControl<TPanel>(this, this, Panel2Left, LevelsTop, Level2Width, LevelsHeight);
  Image2 = PlaceControl<TImage>(this, this, Panel2Left + Level2Width, LevelsTop + (LevelsHeight - ArrowHeight) / 2,
                                ArrowWidth, ArrowHeight);
  const Integer Panel3Left = Panel2Left + Level2Width + ArrowWidth;
  Panel3 = PlaceControl<TPanel>(this, this, Panel3Left, LevelsTop, ClientW - Margin - Panel3Left, LevelsHeight);
  drawArrow(Image1);
  drawArrow(Image2);

  const Integer Inner = 2;  // inside the panels' raised bevel
  const auto levelGrid = [this](int Level, TPanel* Panel, TDataSource* Source, const char* Field, bool WordWrap) {
    auto* Grid = placeGrid(Panel, this, Inner, Inner, Panel->ClientWidth() - 2 * Inner, 0);
    Grid->SetName(QStringLiteral("DBGridEh%1").arg(Level));
    readOnlyGrid(Grid, Source, clWhite);
    Grid->SetOptions({dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection});
    Grid->SetAutoFitColWidths(true);
    TColumnEh* Column = addColumn(Grid, Field, Grid->ClientWidth());
    Column->SetWordWrap(WordWrap);
    return Grid;
  };
  const Integer FullHeight = LevelsHeight - 2 * Inner;
  DBGridEh1 = levelGrid(1, Panel1, dmCatalog->dsPart1, "gr_title", /*WordWrap=*/true);
  DBGridEh1->SetHeight(FullHeight);
  DBGridEh1->Columns()->Items(0)->SetWidth(310);
  DBGridEh1->OnAdvDrawDataCell = TDBGridEhAdvDrawColumnDataEvent(this, &TfmMain::DBGridEh1AdvDrawDataCell);
  DBGridEh2 = levelGrid(2, Panel2, dmCatalog->dsPart2, "sbgr1_name", /*WordWrap=*/true);
  DBGridEh2->SetHeight(FullHeight);
  DBGridEh3 = levelGrid(3, Panel3, dmCatalog->dsDisease, "sbgr2_name", /*WordWrap=*/false);
  DBGridEh3->SetHeight(Level3Height);
  DBGridEh4 = levelGrid(4, Panel3, dmCatalog->dsDisPropety, "sbgr3_name", /*WordWrap=*/false);
  DBGridEh4->SetBounds(Inner, Inner + Level3Height + StackGap, DBGridEh4->Width(), Level4Height);
  DBGridEh5 = levelGrid(5, Panel3, dmCatalog->dsSubPropety, "sbgr4_name", /*WordWrap=*/false);
  DBGridEh5->SetBounds(Inner, LevelsHeight - Inner - Level5Height, DBGridEh5->Width(), Level5Height);
}

void TfmMain::fitCitation() {
  // Two lines of the layout's face fill the memo; a three-line citation
  // would lose its last line and the descenders of the second.
  const auto showsWhole = [this] {
    gdi::RECT Room;
    DBMemo1->Perform(gdi::EM_GETRECT, 0, gdi::LPARAM(&Room));
    const Integer Lines = Integer(DBMemo1->Perform(gdi::EM_GETLINECOUNT, 0, 0));
    return Lines * TFontMeasurer(DBMemo1->Font()).Metrics().Height <= Room.Height();
  };
  for (Integer Pixels = TextPixels;; --Pixels) {
    if (DBMemo1->Font()->Height() != -Pixels) DBMemo1->Font()->SetHeight(-Pixels);
    if (Pixels <= SmallestCitationPixels || showsWhole()) return;
  }
}

void TfmMain::createReferenceList() {
  DBMemo1 = PlaceControl<TDBMemo>(this, this, Margin, MemoTop, WideWidth, MemoHeight);
  DBMemo1->SetName(QStringLiteral("DBMemo1"));
  DBMemo1->SetDataSource(dmCatalog->dsCatalog);
  DBMemo1->SetDataField(QStringLiteral("SOURCE"));
  DBMemo1->SetColor(cl3DLight);
  DBMemo1->SetParentFont(false);
  arialText(DBMemo1->Font(), TextPixels);
  DBMemo1->Font()->SetStyle(TFontStyles{fsBold});
  DBMemo1->SetBevelKind(bkSoft);
  DBMemo1->OnChange = TNotifyEvent(this, &TfmMain::DBMemo1Change);

  ImageList1 = new TImageList(this);
  ImageList1->SetName(QStringLiteral("ImageList1"));
  fillTypeImages(ImageList1);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
  const auto sortItem = [this](const char* Caption) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(QString::fromUtf8(Caption));
    Item->OnClick = TNotifyEvent(this, &TfmMain::SortClick);
    PopupMenu1->Items()->Add(Item);
    return Item;
  };
  miSortDatesAsc = sortItem("Sort by >dates");
  miSortDatesDesc = sortItem("Sort by <dates");
  miSortAuthorAsc = sortItem("Sort by >last name");
  miSortAuthorDesc = sortItem("Sort by <surname");

  dbgrCatalog1 = placeGrid(this, this, Margin, ListTop, WideWidth, ListHeight);
  dbgrCatalog1->SetName(QStringLiteral("dbgrCatalog1"));
  readOnlyGrid(dbgrCatalog1, dmCatalog->dsCatalog, clCream);
  dbgrCatalog1->SetEvenRowColor(clCream);
  dbgrCatalog1->SetOptions(
      {dgTitles, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgCancelOnExit});
  dbgrCatalog1->SetOptionsEh(dbgrCatalog1->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  dbgrCatalog1->SetDrawMemoText(true);
  dbgrCatalog1->SetPopupMenu(PopupMenu1);
  TFont* TitleFont = dbgrCatalog1->TitleFont();
  arialText(TitleFont, TitlePixels);
  TitleFont->SetStyle(TFontStyles{fsItalic});
  for (const TListColumn& Design : ListColumns) {
    TColumnEh* Column = addColumn(dbgrCatalog1, Design.Field, Design.Width);
    Column->Title()->SetCaption(QString::fromUtf8(Design.Title));
    Column->Title()->SetAlignment(taCenter);
    Column->SetAlignment(Design.Alignment);
  }
  TColumnEh* TypeColumn = dbgrCatalog1->Columns()->Items(int(std::size(ListColumns)) - 1);
  for (const TReferenceType& Type : ReferenceTypes) TypeColumn->KeyList()->Add(QString::fromUtf8(Type.Code));
  TypeColumn->SetImageList(ImageList1);
  dbgrCatalog1->OnDrawColumnCell = TDrawColumnEhCellEvent(this, &TfmMain::dbgrCatalog1DrawColumnCell);
  dbgrCatalog1->OnDblClick = TNotifyEvent(this, &TfmMain::dbgrCatalog1DblClick);
}

void TfmMain::BeforeDestruction() {
  if (Application->OnException == TExceptionEvent(this, &TfmMain::ApplicationException))
    Application->OnException = TExceptionEvent();
  TForm::BeforeDestruction();
}

void TfmMain::ApplicationException(TObject*, Exception* E) {
  if (dynamic_cast<EFDDBEngineException*>(E) && dmCatalog) {
    dmCatalog->EnsureProgramTransaction();
    if (!dmCatalog->TellFailure(*E, gdi::InPaintCycle())) {
      std::fprintf(stderr, "%s\n", qPrintable(E->Message));
      return;
    }
  }
  Application->ShowException(E);
}

void TfmMain::FormCreate(TObject*) {
  Application->OnException = TExceptionEvent(this, &TfmMain::ApplicationException);
  SetCaption(String(ProductName) + u' ' + VersionNumbers());
  TFormatSettings& Format = FormatSettings();
  Format.DateSeparator = u'-';
  Format.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  CurrDate = Date();
  path_ini = ProgramFolder();
  try {
    Settings.ReadSettings(SettingsFile(path_ini));
  } catch (const Exception& E) {
    // An unreadable file leaves the built-in settings, as a missing one does,
    // and is never written over (LeaveFile): not even the start position.
    ShowMessageBox(TMessageKind::Error, E.Message);
  }
  Settings.SetSaveDate(CurrDate, MainDateFormatMessage);
  cnt = 0;
  DataBaseFullPath = path_ini + Settings.DataBase;
  Settings.CatalogFolder = ExtractFilePath(DataBaseFullPath);
  CatalogOpen = dmCatalog->OpenCatalog(DataBaseFullPath);
}

void TfmMain::FormShow(TObject*) {
  const bool Open = catalogOpen();
  if (Open) tbtnMakeOldFull();
  tbtnGoToPos->SetEnabled(false);
  tbtnSendToCat->SetEnabled(false);
  SetMark = false;
  FreeSplash();
  if (!Open) return;
  RestoreStartPosition();
  dmCatalog->StartProgramTransaction();
}

void TfmMain::FormClose(TObject*, TCloseAction& Action) {
  if (!catalogOpen()) return;
  // A second close while a backup window is up (the caption's close button
  // or Alt+F4 reach the main window past the modal one) waits for it: one
  // offer, and the store after it.
  if (FindComponent(QStringLiteral("fmSaveDB"))) {
    Action = caNone;
    return;
  }
  // Before the store: the backup stores and makes the work durable itself,
  // so it holds the whole run.
  if (BackupDue(CurrDate, Settings)) ShowSaveDB(this, BackupReason(CurrDate, Settings));
  try {
    dmCatalog->CommitProgramTransaction();
  } catch (const Exception& E) {
    dmCatalog->ShowFailure(E);
    // Asking keeps a commit that fails every time (a locked or read-only
    // file) from holding the window open for good.
    if (AskQuestion(TMessageKind::Confirmation, QStringLiteral("Close without storing the changes?"),
                    TMessageButtons::YesNo) != TMessageAnswer::Yes)
      Action = caNone;
    return;
  }
  if (Settings.IsLastCatalog && !Settings.LeaveFile) {
    Settings.FirstPart = SetPosition();
    try {
      WriteClosingPosition(SettingsFile(path_ini), Settings);
    } catch (const Exception& E) {
      // The catalog is stored; only the start position is lost.
      ShowMessageBox(TMessageKind::Error, E.Message);
    }
  }
  dmCatalog->myFDConnection1->Close();
}

void TfmMain::ExitClick(TObject*) { Close(); }

void TfmMain::SayInStatus(const String& Text) { StatusBar1->Panels()->Items(2)->SetText(Text); }

void ReportMissingCatalog(const String& FullPath) {
  // The program always looks for this name beside itself, whatever the
  // settings name, so only a file of this name helps.
  std::printf("%s\n", QStringLiteral("The catalog file %1 does not exist. Build the sample catalog with "
                                     "\"tools/build catalog\", or copy your catalog there under this name.")
                          .arg(FullPath)
                          .toUtf8()
                          .constData());
  std::fflush(stdout);
}

void MakeStartWindows() {
  if (StartWindows) StartWindows->Make();
}

int RunMainWindow() {
  dmCatalog = new TdmCatalog(Application);
  const TScopeExit FreeModule([] {
    dmCatalog->Free();
    dmCatalog = nullptr;
  });
  Application->CreateForm(fmMain);
  const TScopeExit FreeWindow([] {
    fmMain->Free();
    fmMain = nullptr;
  });
  // Reported already; the catalog and the settings stay untouched.
  if (!fmMain->CatalogOpen) {
    FreeSplash();
    return ExitCatalogUnusable;
  }
  TStartWindows Windows;
  StartWindows = &Windows;
  const TScopeExit Forget([] { StartWindows = nullptr; });
  const TFirstPictureWatch Watch(fmMain);
  Application->Run();
  return 0;
}
