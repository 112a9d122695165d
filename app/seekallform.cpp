/*
 * Builds the search window in code and runs its commands against one shared dataset, the data
 * module's fdqSeek. The boxes are gathered by Criteria(), a search of seekall.h fills fdqSeek
 * through runSearch(), and the grid, memos and navigator show it through dsSeekAll. The commands
 * then read the row fdqSeek stands on, so moving in the grid changes what they act on. FormShow
 * opens the transaction level that FormClose stores, with IsEdit telling the close whether
 * fdqCatalog has to be stored too. FShowsLastMonth decides whether the next showing searches
 * again.
 */
#include "app/seekallform.h"

#include "app/showfind.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/journallist.h"
#include "app/mainwindow.h"
#include "app/showdoc.h"
#include "app/showfind.h"
#include "app/splash.h"
#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/os/process.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/mask.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/dbctrls/dbnavigator.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/clipbrd.h"

#include <optional>

TfmSeekAll* fmSeekAll = nullptr;

namespace {

constexpr Integer ClientW = 1000;
constexpr Integer ClientH = 690;
constexpr Integer Margin = 8;
constexpr Integer BoxHeight = 22;
constexpr Integer ToolButtonSize = 25;

// The years and dates the boxes allow and start with.
constexpr Integer FirstYearMin = 1900;
constexpr Integer LastYearMin = 1850;
constexpr Integer YearMax = 2300;
constexpr Integer YearDigits = 4;
constexpr Integer TitleMaxLength = 300;
// The middle part, 1, keeps the dashes in the box's text, so Text() reads back in the same
// "2000-01-01" form that FirstEntryDate and DateFormat write into the boxes.
constexpr const char* DateMask = "!9999-99-99;1;_";
constexpr const char* FirstEntryDate = "2000-01-01";
constexpr const char* DateFormat = "yyyy-mm-dd";
constexpr Integer TypeRows = 9;
constexpr Integer JournalRows = 28;
constexpr Integer KeyEnter = 13;
// Ctrl with either code empties the words box.
constexpr Integer KeyZ = 90;
constexpr Integer KeyZLower = 122;

// The type box: the reference types but "picture", then every type.
struct TTypeItem {
  const char* Label;
  // Goes into the criteria as TypeKey; the label is for display.
  const char* Key;
};
constexpr TTypeItem TypeItems[] = {
    {"abstract", "sum"},          {"article", "atl"}, {"book", "bk"},      {"guideline", "rec"},
    {"meta-analysis", "met"},     {"RCT", "rci"},     {"register", "reg"}, {"online first", "onln"},
    {"all references", "all"},
};
// Index of "all references" in TypeItems, counted from 0: nine rows, so the last is 8. A type
// added before it moves this number, and TypeRows if the list is still to drop down in full.
constexpr Integer AllTypesItem = 8;

// The result grid's columns: field, title, width (column 0 takes what the
// others leave, minus ReferenceSlack), alignment.
struct TResultColumn {
  const char* Field;
  const char* Title;
  Integer Width;
  TAlignment Alignment;
};
// Two positions matter to the code below: column 0 is the one that stretches, and the last one,
// "#", is given the type pictures. A new column belongs between them.
constexpr TResultColumn ResultColumns[] = {
    {"source", "Reference", 0, taLeftJustify},   {"data_make", "Year", 50, taRightJustify},
    {"journal", "Source", 60, taLeftJustify},    {"author", "Author", 70, taLeftJustify},
    {"sbgr4_nmb", "Section4 №", 72, taRightJustify}, {"number", "№", 56, taRightJustify},
    {"file_type", "#", 18, taCenter},
};
constexpr Integer ReferenceSlack = 24;
constexpr Integer TitlePixels = 11;
constexpr const char* StatusStart = "References:    ";

// The found reference's texts a buffer row takes as they are.
constexpr const char* BufferTexts[] = {"Source", "Summary", "Author", "Journal", "File_doc"};
// The classification, from the references up: the query, the key it is
// searched by, the parent key it gives, and its master link.
// A title shorter than this is too vague to look up alone.
constexpr Integer TitleLookupMin = 26;

// Literals are taken as UTF-8 because some, such as the "№" titles, are not plain ASCII.
String text(const char* Utf8) { return String::fromUtf8(Utf8); }

TFDQuery* seek() { return dmCatalog->fdqSeek; }

TField* field(TDataSet* DataSet, const char* Name) { return DataSet->FieldByName(text(Name)); }

void arialTitle(TFont* Font) {
  Font->SetName(QStringLiteral("Arial"));
  // A negative height is the height of the characters themselves; a positive one would be that of
  // the whole line cell, giving smaller letters.
  Font->SetHeight(-TitlePixels);
  Font->SetStyle(TFontStyles{fsItalic});
}

// The citation's title: the text between its first and second period,
// trimmed; "" when either is missing.
String citationTitle(const String& Citation) {
  // For "Smith J. Diabetes care. Lancet" the periods stand at 7 and 22, so 14 characters from
  // position 8 are taken and trimmed to "Diabetes care". An abbreviation with periods among the
  // authors ends the search early: "Smith J.A. Diabetes care." gives "A".
  const qsizetype First = Citation.indexOf(u'.');
  const qsizetype Second = First < 0 ? -1 : Citation.indexOf(u'.', First + 1);
  if (Second < 0) return String();
  return Citation.mid(First + 1, Second - First - 1).trimmed();
}

}  // namespace

// ---------------------------------------------------------------------------
// seekallform::TEdit

namespace seekallform {

const TMessageMap& TEdit::MessageMap() {
  // Chained to the base class's map, so messages other than WM_PASTE still reach the handlers
  // inherited from ::TEdit.
  static const TMessageMap Map(::TEdit::MessageMap(), {
      {gdi::WM_PASTE, &TEdit::WMPaste},
  });
  return Map;
}

void TEdit::WMPaste(TMessage&) {
  String Pasted = Clipboard()->AsText();
  // Only the CR LF pair is replaced; a lone line feed stays in the text. The inherited paste is
  // not called, so nothing is inserted at the caret.
  Pasted.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  SetText(Pasted);
}

}  // namespace seekallform

// ---------------------------------------------------------------------------
// creation

TfmSeekAll::TfmSeekAll(TComponent* AOwner) : TForm(AOwner), FLevel(dmCatalog) {
  SetName(QStringLiteral("fmSeekAll"));
  SetCaption(QStringLiteral("Search"));
  SetPosition(poScreenCenter);
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  OnCreate = TNotifyEvent(this, &TfmSeekAll::FormCreate);
  OnShow = TNotifyEvent(this, &TfmSeekAll::FormShow);
  OnClose = TCloseEvent(this, &TfmSeekAll::FormClose);
  OnKeyDown = TKeyEvent(this, &TfmSeekAll::FormKeyDown);
  // The order is fixed by the layout: createCriteria() reads the tool bar's height, and
  // createResult() places the grid under edTitle. Both would use a control that does not exist yet
  // if called earlier.
  createToolBar();
  createCriteria();
  createResult();
}

void TfmSeekAll::BeforeDestruction() {
  FLevel.Rollback();
  TForm::BeforeDestruction();
}

void TfmSeekAll::createToolBar() {
  ToolBar1 = AddWindowToolBar(this, /*ShowCaptions=*/false);
  ToolBar1->SetImages(dmCatalog->ImageList2);
  // One row describes one button: the member that receives it, its texts, its picture and its
  // handler. The loop below does the creating, so a new button needs its member, its handler and a
  // row here.
  struct TButtonDesign {
    TToolButton* TfmSeekAll::*Button;
    const char* Hint;
    const char* Caption;
    Integer Image;  // of the main tool bar's images
    void (TfmSeekAll::*Click)(TObject*);
  };
  static constexpr TButtonDesign Buttons[] = {
      {&TfmSeekAll::tbtnQuery, "Query", "", 8, &TfmSeekAll::tbtnQueryClick},
      {&TfmSeekAll::tbtnLastMonth, "References added in the last month", "", 15, &TfmSeekAll::tbtnLastMonthClick},
      {&TfmSeekAll::tbtnAllTime, "All references added", "", 13, &TfmSeekAll::tbtnAllTimeClick},
      {&TfmSeekAll::tbtnShowRec, "Edit", "", 3, &TfmSeekAll::tbtnShowRecClick},
      {&TfmSeekAll::tbtnClearField, "Clearing the field", "", 6, &TfmSeekAll::tbtnClearFieldClick},
      {&TfmSeekAll::tbtnShowFile1, "View file", "", 4, &TfmSeekAll::tbtnShowFile1Click},
      {&TfmSeekAll::tbtnSeekInPubmed, "", "", 12, &TfmSeekAll::tbtnSeekInPubmedClick},
      {&TfmSeekAll::tbtnFindDoc, "Find Document", "", 2, &TfmSeekAll::tbtnFindDocClick},
      {&TfmSeekAll::tbtnCopy0all, "Copy reference to clipboard", "", 11, &TfmSeekAll::tbtnCopy0allClick},
      {&TfmSeekAll::tbtnCopyAll, "Copy abstract", "", 7, &TfmSeekAll::tbtnCopyAllClick},
      {&TfmSeekAll::tbtnGoToPos1, "Go to bookmark", "", 17, &TfmSeekAll::tbtnGoToPos1Click},
      {&TfmSeekAll::tbtnSendToBasket, "Transfer to wastebasket", "", 23, &TfmSeekAll::tbtnSendToBasketClick},
      {&TfmSeekAll::tbtnBuffer, "", "Buffer", 9, &TfmSeekAll::tbtnBufferClick},
      {&TfmSeekAll::tbtnToBuffer1, "", "Copy to buffer", 21, &TfmSeekAll::tbtnToBuffer1Click},
      {&TfmSeekAll::tbtnAllToBuffer1, "", "Copy all to buffer", 22, &TfmSeekAll::tbtnAllToBuffer1Click},
      {&TfmSeekAll::tbtnExit, "Exit", "", 1, &TfmSeekAll::tbtnExitClick},
  };
  for (const TButtonDesign& Design : Buttons) {
    const TNotifyEvent Click = Design.Click ? TNotifyEvent(this, Design.Click) : TNotifyEvent();
    this->*Design.Button = AddToolButton(ToolBar1, this, Design.Hint, Design.Caption, Design.Image, Click);
  }
}

void TfmSeekAll::createCriteria() {
  const TKeyEvent RunOnEnter(this, &TfmSeekAll::FormKeyDown);
  const Integer Top = ToolBar1->Height() + Margin;
  // Each shows the way it copies: ">" into the last box, "<" into the first.
  const auto speedButton = [this](Integer Left, Integer Top, const char* Hint, const char* Caption,
                                  void (TfmSeekAll::*Click)(TObject*)) {
    auto* Button = PlaceControl<TSpeedButton>(this, this, Left, Top, BoxHeight, BoxHeight);
    Button->SetCaption(text(Caption));
    Button->SetHint(text(Hint));
    Button->SetShowHint(true);
    Button->OnClick = TNotifyEvent(this, Click);
    return Button;
  };
  sbtnCa2 = speedButton(Margin, Top, "Current year", ">", &TfmSeekAll::sbtnCa2Click);
  seYear11 = PlaceControl<TSpinEdit>(this, this, Margin + 26, Top, 64, BoxHeight);
  seYear11->SetMinValue(LastYearMin);
  seYear11->SetMaxValue(YearMax);
  seYear21 = PlaceControl<TSpinEdit>(this, this, Margin + 94, Top, 64, BoxHeight);
  seYear21->SetMinValue(LastYearMin);
  seYear21->SetMaxValue(YearMax);
  seYear21->SetMaxLength(YearDigits);
  sbtnCal1 = speedButton(Margin + 162, Top, "Current year", "<", &TfmSeekAll::sbtnCal1Click);

  dbcboxTypeEh = PlaceControl<TDBComboBoxEh>(this, this, Margin + 196, Top, 150, BoxHeight);
  dbcboxTypeEh->DropDownBox()->SetRows(TypeRows);
  dbcboxTypeEh->SetImages(fmMain->ImageList1);
  // Labels and keys are parallel lists: Criteria() takes the key at the index of the chosen label,
  // so both must be added together and in the same order.
  for (const TTypeItem& Item : TypeItems) {
    dbcboxTypeEh->Items()->Add(text(Item.Label));
    dbcboxTypeEh->KeyItems()->Add(text(Item.Key));
  }

  meDate1 = PlaceControl<TMaskEdit>(this, this, Margin + 354, Top, 84, BoxHeight);
  meDate1->SetEditMask(text(DateMask));
  meDate1->SetText(text(FirstEntryDate));
  meDate2 = PlaceControl<TMaskEdit>(this, this, Margin + 442, Top, 84, BoxHeight);
  meDate2->SetEditMask(text(DateMask));
  sbtnCal2 = speedButton(Margin + 530, Top, "Current date", "<", &TfmSeekAll::sbtnCal2Click);
  cboxJournal = PlaceControl<TComboBox>(this, this, Margin + 560, Top, 160, BoxHeight);
  cboxJournal->SetDropDownCount(JournalRows);

  const Integer LabelTop = Top + BoxHeight + 6;
  const Integer EditTop = LabelTop + 16;
  // Creates a label with its edit box 16 pixels below. The label goes into the member passed by
  // reference, and the box is returned for the caller to keep.
  const auto labelled = [this, LabelTop, EditTop](TLabel*& Label, const char* Caption, Integer Left, Integer Width) {
    Label = PlaceControl<TLabel>(this, this, Left, LabelTop, 0, 0);
    Label->SetCaption(text(Caption));
    return PlaceControl<seekallform::TEdit>(this, this, Left, EditTop, Width, BoxHeight);
  };
  edAuthor1 = labelled(lblAuthor, "Author, trial", Margin, 180);
  edTitle = labelled(lblTitle, "Reference fragment, word+year (ex. smith+diabetes+2022)", Margin + 188, 430);
  edTitle->SetMaxLength(TitleMaxLength);
  lblTitle->SetHint(text("+(AND), -(OR), _(letter)"));
  lblTitle->SetShowHint(true);
  edTitle->SetHint(lblTitle->Hint());
  edTitle->SetShowHint(true);
  edTitle->OnKeyDown = TKeyEvent(this, &TfmSeekAll::edTitleKeyDown);
  edTitle->OnDblClick = TNotifyEvent(this, &TfmSeekAll::edTitleDblClick);
  edFile = labelled(lblFile, "File", Margin + 626, 180);

  // edTitle is left out because it has a handler of its own, which runs the query on Enter and
  // also deals with Ctrl+Z.
  for (TWinControl* Box : std::initializer_list<TWinControl*>{seYear11, seYear21, meDate1, meDate2, dbcboxTypeEh,
                                                              cboxJournal, edAuthor1, edFile})
    Box->OnKeyDown = RunOnEnter;

  Nv = new TDBNavigator(this);
  Nv->SetParent(this);
  // The buttons first: the width snaps to whole buttons of the set.
  Nv->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
  // Four buttons of 25 pixels take 100, so the navigator starts at 1000 - 8 - 100 = 892 and ends
  // at 992, in line with the right edge of the grid.
  Nv->SetBounds(ClientW - Margin - 4 * ToolButtonSize, EditTop, 4 * ToolButtonSize, ToolButtonSize);
  Nv->SetDataSource(dmCatalog->dsSeekAll);
}

void TfmSeekAll::createResult() {
  const Integer GridTop = edTitle->Top() + BoxHeight + Margin;
  const Integer Width = ClientW - 2 * Margin;
  dbgrSeekAll = CreateGridEh<TDBGridEh>(this);
  dbgrSeekAll->SetName(QStringLiteral("dbgrSeekAll"));
  dbgrSeekAll->SetParent(this);
  dbgrSeekAll->SetBounds(Margin, GridTop, Width, 300);
  dbgrSeekAll->SetDataSource(dmCatalog->dsSeekAll);
  dbgrSeekAll->SetReadOnly(true);
  dbgrSeekAll->OnDblClick = TNotifyEvent(this, &TfmSeekAll::dbgrSeekAllDblClick);
  dbgrSeekAll->OnKeyDown = TKeyEvent(this, &TfmSeekAll::dbgrSeekAllKeyDown);
  dbgrSeekAll->SetOptions({dgTitles, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit});
  dbgrSeekAll->SetOptionsEh({dghFixed3D, dghResizeWholeRightPart, dghHighlightFocus, dghClearSelection,
                             dghDialogFind, dghExtendVertLines});
  dbgrSeekAll->SetDrawMemoText(true);
  dbgrSeekAll->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
  dbgrSeekAll->VertScrollBar()->SetVisibleMode(sbAlwaysShowEh);
  arialTitle(dbgrSeekAll->TitleFont());
  // Column 0 gets width 0 here for the time being; setColumnWidths() gives it its real width when
  // FormCreate runs.
  for (const TResultColumn& Design : ResultColumns) {
    TColumnEh* Column = dbgrSeekAll->Columns()->Add();
    Column->SetFieldName(text(Design.Field));
    Column->SetWidth(Design.Width);
    Column->SetAlignment(Design.Alignment);
    Column->Title()->SetCaption(text(Design.Title));
    Column->Title()->SetAlignment(taCenter);
  }
  // A row's file_type code is looked up in KeyList, and its position there picks the picture at
  // the same position in the image list. ReferenceTypes and fmMain's ImageList1 must therefore
  // keep the same order.
  TColumnEh* TypeColumn = dbgrSeekAll->Columns()->Items(int(std::size(ResultColumns)) - 1);
  for (const TReferenceType& Type : ReferenceTypes) TypeColumn->KeyList()->Add(text(Type.Code));
  TypeColumn->SetImageList(fmMain->ImageList1);

  const auto memo = [this](Integer Left, Integer Top, Integer MemoWidth, Integer Height, const char* Field) {
    auto* M = PlaceControl<TDBMemo>(this, this, Left, Top, MemoWidth, Height);
    M->SetDataSource(dmCatalog->dsSeekAll);
    M->SetDataField(text(Field));
    return M;
  };
  Integer Top = GridTop + dbgrSeekAll->Height() + 4;
  DBMemo1 = memo(Margin, Top, Width, 60, "SOURCE");
  DBMemo1->Font()->SetStyle(TFontStyles{fsBold});
  Top += 64;
  // With a width of 984, Half is 490: the path memo covers 8 to 498 and the DOI memo 502 to 992,
  // leaving a gap of 4. The second width is what remains, so an odd width loses no pixel.
  const Integer Half = (Width - 4) / 2;
  DBMemo2 = memo(Margin, Top, Half, BoxHeight + 4, "FILE_DOC");
  DBMemo3 = memo(Margin + Half + 4, Top, Width - Half - 4, BoxHeight + 4, "doi");
  DBMemo2->OnChange = TNotifyEvent(this, &TfmSeekAll::DBMemo2Change);
  DBMemo3->OnChange = TNotifyEvent(this, &TfmSeekAll::DBMemo2Change);
  Top += BoxHeight + 8;
  // Made before the abstract's memo, whose height is what is left between Top and the status bar.
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(alBottom);
  StatusBar1->SetSimplePanel(false);
  // Panel 0 must exist before the first search, since runSearch() and the copy commands write
  // their results into it.
  StatusBar1->Panels()->Add()->SetText(text(StatusStart));
  dbmSummary = memo(Margin, Top, Width, ClientH - StatusBar1->Height() - Top - 4, "SUMMARY");
  dbmSummary->SetReadOnly(true);
  dbmSummary->SetScrollBars(ssVertical);
}

void TfmSeekAll::setColumnWidths() {
  // The client width leaves out the border and the bar, which only the
  // window has.
  dbgrSeekAll->HandleNeeded();
  // Set as reading them from a form file sets them: a width equal to the
  // grid's default column width, set while fdqSeek is closed, would not be
  // kept, and the column would take its field's wider default once the
  // search opens, pushing "#" under the scroll bar.
  BeginLoading(dbgrSeekAll);
  // Ends the loading state on every way out, including an exception while the widths are being
  // set.
  const TScopeExit Loaded([this] { EndLoading(dbgrSeekAll); });
  Integer Others = 0;
  for (Integer I = 1; I < Integer(std::size(ResultColumns)); ++I) {
    TColumnEh* Column = dbgrSeekAll->Columns()->Items(I);
    Column->SetWidth(ResultColumns[I].Width);
    Others += ResultColumns[I].Width;
  }
  // The fixed columns add up to 50 + 60 + 70 + 72 + 56 + 18 = 326, and 24 more are held back. A
  // client width of 960 would leave 960 - 326 - 24 = 610 for the reference.
  dbgrSeekAll->Columns()->Items(0)->SetWidth(dbgrSeekAll->ClientWidth() - Others - ReferenceSlack);
}

// ---------------------------------------------------------------------------
// the window

void TfmSeekAll::FormCreate(TObject*) {
  seYear11->SetValue(fmMain->Settings.Year1);
  seYear21->SetValue(fmMain->Settings.Year2);
  seYear11->SetMinValue(FirstYearMin);
  setColumnWidths();
  dbcboxTypeEh->SetItemIndex(AllTypesItem);
  // A catalog that did not open has no journals and nothing to find.
  if (!dmCatalog->myFDConnection1->Connected()) return;
  FillJournalList(dmCatalog->fdqJournal, cboxJournal->Items());
  // Writes the month's dates into both date boxes, which is why meDate1 is set back afterwards.
  // The window thus starts with last month's references found, while the boxes are ready for a
  // search from 2000-01-01 on.
  LastMonthQuery();
  meDate1->SetText(text(FirstEntryDate));
}

void TfmSeekAll::FormShow(TObject*) {
  meDate2->SetText(FormatDateTime(text(DateFormat), Date()));
  IsEdit = false;
  if (edTitle->CanFocus()) edTitle->SetFocus();
  edTitle->SelectAll();
  // fdqSeek may be closed here, for one when FormCreate returned early for want of a connection.
  if (!seek()->Active()) seek()->Open();
  if (FShowsLastMonth) recountLastMonth();
  // Comes last, after the result has been opened and perhaps searched again: if either raises, no
  // level has been started for this showing.
  FLevel.Start();
}

void TfmSeekAll::FormClose(TObject*, TCloseAction& Action) {
  const bool Stored = FLevel.StoreOnClose([this] {
    TFDQuery* Seek = seek();
    if (Seek->Active()) {
      // DBMemo1 to DBMemo3 are not set read-only, so the current row may still be in edit. It is
      // posted first, to be among the changes that ApplyAndClear stores.
      if (Seek->State() == dsEdit || Seek->State() == dsInsert) Seek->Post();
      TdmCatalog::ApplyAndClear(Seek);
    }
    if (IsEdit) TdmCatalog::ApplyAndClear(dmCatalog->fdqCatalog);
  }, Action);
  // The list is read again only once the store has succeeded; after a failed one the window stays
  // open and fdqCatalog is left as it was.
  if (Stored && IsEdit) dmCatalog->fdqCatalog->Refresh();
}

// ---------------------------------------------------------------------------
// the searches

TSeekCriteria TfmSeekAll::Criteria() {
  TSeekCriteria C;
  C.Year1 = seYear11->Value();
  C.Year2 = seYear21->Value();
  C.Author = edAuthor1->Text();
  C.Words = edTitle->Text();
  C.File = edFile->Text();
  C.Journal = cboxJournal->Text();
  C.Date1 = meDate1->Text();
  C.Date2 = meDate2->Text();
  const Integer Type = dbcboxTypeEh->ItemIndex();
  // With no item chosen the index is -1 and TypeKey keeps its initial value. Index 1, "article",
  // gives "atl".
  if (Type >= 0 && Type < dbcboxTypeEh->KeyItems()->Count()) C.TypeKey = dbcboxTypeEh->KeyItems()->Strings(Type);
  return C;
}

void TfmSeekAll::runSearch(const std::function<TSeekResult()>& Search, bool UnderWaitWindow) {
  bool Refused = false;
  {
    // The inner block bounds the life of the wait window: it is gone before the warning below is
    // shown, and also when the search raises something other than EBadRequest, which passes on to
    // the caller.
    std::optional<TWaitMessageScope> Wait;
    if (UnderWaitWindow) Wait.emplace(this, WaitText);
    try {
      StatusBar1->Panels()->Items(0)->SetText(Search().Status);
    } catch (EBadRequest&) {
      Refused = true;
    }
  }
  if (!Refused) return;
  ShowMessageBox(TMessageKind::Warning, BadRequestText);
  // The search run from FormCreate finds the window still hidden, and then there is nothing to
  // close.
  if (Visible()) Close();
}

void TfmSeekAll::MakeQuery() {
  const TSeekCriteria C = Criteria();
  // Cleared before the search runs, so the next showing keeps this result instead of replacing it
  // with the last month's.
  FShowsLastMonth = false;
  // The "::" is needed: without it the name would mean this member function, not the search in
  // seekall.h. The same holds for LastMonthQuery below.
  runSearch([&C] { return ::MakeQuery(seek(), C); }, /*UnderWaitWindow=*/true);
}

void TfmSeekAll::LastMonthQuery() {
  String Date1;
  String Date2;
  FShowsLastMonth = true;
  runSearch([&] { return ::LastMonthQuery(seek(), Date(), Date1, Date2); }, /*UnderWaitWindow=*/false);
  // A refused search can leave the dates empty; the boxes then keep what they hold.
  if (!Date1.isEmpty()) meDate1->SetText(Date1);
  if (!Date2.isEmpty()) meDate2->SetText(Date2);
}

void TfmSeekAll::recountLastMonth() {
  // Remembered by number before the search runs again, because the new result does not keep the
  // old row position. An empty Variant stands for no current reference, and the Locate is then
  // skipped.
  const Variant Current = hasFound() ? field(seek(), "number")->Value() : Variant();
  String Date1;
  String Date2;
  // the boxes keep the criteria the user left in them
  runSearch([&] { return ::LastMonthQuery(seek(), Date(), Date1, Date2); }, /*UnderWaitWindow=*/false);
  if (!VarIsEmpty(Current) && hasFound()) seek()->Locate(QStringLiteral("number"), Current, {});
}

// ---------------------------------------------------------------------------
// the found reference

bool TfmSeekAll::hasFound() { return seek()->Active() && !seek()->IsEmpty(); }

bool TfmSeekAll::GoToFound() {
  if (!hasFound()) {
    ShowMessageBox(TMessageKind::Warning, NoBookmarkText);
    return false;
  }
  TLevelKeys Keys{};
  // The reference's place in the classification is looked up first, then the top level is reopened
  // and the levels are positioned by those keys. The reference itself is located last, once
  // fdqCatalog stands under the right levels.
  dmCatalog->LookUpLevelKeys(field(seek(), "number")->Value(), Keys);
  dmCatalog->fdqPart1->Close();
  dmCatalog->fdqPart1->Open();
  dmCatalog->PositionLevels(Keys);
  dmCatalog->fdqCatalog->Locate(QStringLiteral("number"), field(seek(), "number")->Value(), {});
  return true;
}

void TfmSeekAll::ShowDoc() {
  if (!hasFound()) return;
  // The field's text is turned into a path with the help of the settings. An empty path is
  // reported to the user, whereas an empty result is passed over in silence.
  const String Path = DocumentPath(field(seek(), "file_doc")->AsString(), fmMain->Settings);
  if (Path.isEmpty()) {
    ShowMessageBox(TMessageKind::Information, NoFileText);
    return;
  }
  ShellOpen(QStringLiteral("open"), Path, SW_SHOWNORMAL);
}

void TfmSeekAll::copyToBuffer() {
  TFDQuery* Seek = seek();
  TFDQuery* Buffer = dmCatalog->fdqSelected;
  Buffer->Append();
  Buffer->Edit();
  // The copy is filed under the wastebasket subgroup, not under the section of the reference it
  // was taken from.
  field(Buffer, "Sbgr4_nmb")->SetAsInteger(WastebasketSubgroup);
  for (const char* Name : BufferTexts) field(Buffer, Name)->SetValue(field(Seek, Name)->Value());
  field(Buffer, "Data_Make")->SetAsInteger(field(Seek, "Data_Make")->AsInteger());
  field(Buffer, "Data_Input")->SetValue(field(Seek, "Data_Input")->Value());
  // Posting leaves the storing to the caller: both callers run this inside StoreTogether() on
  // fdqSelected.
  Buffer->Post();
}

void TfmSeekAll::sendToBasket(bool All) {
  TFDQuery* Seek = seek();
  // Changes just the subgroup number of the current row, so a moved reference keeps its texts and
  // its own number.
  const auto move = [Seek] {
    Seek->Edit();
    field(Seek, "sbgr4_nmb")->SetAsInteger(WastebasketSubgroup);
    Seek->Post();
  };
  if (All) {
    // The controls are frozen while the loop walks the result, or the grid and memos would follow
    // it row by row. The guard thaws them even if a row fails to post.
    Seek->DisableControls();
    const TScopeExit Thaw([Seek] { Seek->EnableControls(); });
    for (Seek->First(); !Seek->Eof(); Seek->Next()) move();
  } else {
    move();
  }
  // The moves are stored first, then whatever is pending in fdqCatalog, and then the level is
  // committed, so a later rollback of this window no longer undoes them. A failure in any of these
  // steps raises before the levels below are refreshed.
  TdmCatalog::ApplyAndClear(Seek);
  TdmCatalog::ApplyAndClear(dmCatalog->fdqCatalog);
  MakeLevelDurable();
  // Refreshed from the top level down to the reference list, so that a lower dataset is read after
  // those above it.
  for (TFDQuery* Level : {dmCatalog->fdqPart1, dmCatalog->fdqPart2, dmCatalog->fdqDisease, dmCatalog->fdqDisPropety,
                          dmCatalog->fdqSubPropety, dmCatalog->fdqCatalog})
    Level->Refresh();
  fmMain->tbtnMakeOldFull();
}

void TfmSeekAll::openWebSearch(const String& Query, QLatin1StringView Address) {
  ShellOpen(QStringLiteral("OPEN"), WebSearchURL(Query, Address), SW_SHOWNORMAL);
}

// ---------------------------------------------------------------------------
// handlers

void TfmSeekAll::tbtnQueryClick(TObject*) { MakeQuery(); }

void TfmSeekAll::tbtnLastMonthClick(TObject*) { LastMonthQuery(); }

// Sets the first date only; the last date stays, and the result changes when the query is next
// run.
void TfmSeekAll::tbtnAllTimeClick(TObject*) { meDate1->SetText(text(FirstEntryDate)); }

void TfmSeekAll::tbtnClearFieldClick(TObject*) {
  // Empties the three text boxes. Years, dates, type and journal keep their values, and so does
  // the result on show.
  edAuthor1->SetText(String());
  edFile->SetText(String());
  edTitle->SetText(String());
  if (edTitle->CanFocus()) edTitle->SetFocus();
}

void TfmSeekAll::tbtnShowFile1Click(TObject*) { ShowDoc(); }

void TfmSeekAll::ShowFound() {
  if (!fmShowFind) return;
  fmShowFind->ShowModal();
  // Set whether or not the viewer changed anything, so the close then stores and rereads
  // fdqCatalog in either case.
  IsEdit = true;
}

void TfmSeekAll::tbtnShowRecClick(TObject*) {
  if (hasFound()) ShowFound();
}

void TfmSeekAll::dbgrSeekAllDblClick(TObject*) {
  if (hasFound()) ShowFound();
}

void TfmSeekAll::dbgrSeekAllKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == gdi::VK_F3) ShowFound();
}

void TfmSeekAll::tbtnSeekInPubmedClick(TObject*) {
  if (!hasFound()) return;
  const String Citation = field(seek(), "source")->AsString();
  if (Citation.trimmed().isEmpty()) return;
  const String Title = citationTitle(Citation.trimmed());
  // "Smith J. Insulin therapy in type 2 diabetes. Lancet" has a title of 34 characters, which is
  // searched alone. "Diabetes care" has 13, so the whole citation is used, as it is when no title
  // is found.
  const String Query = QStringLiteral(" pubmed ") + (Title.length() >= TitleLookupMin ? Title : Citation);
  openWebSearch(Query, WebSearchAddress);
}

void TfmSeekAll::tbtnFindDocClick(TObject*) {
  if (hasFound()) openWebSearch(field(seek(), "source")->AsString(), WebSearchAddress2);
}

void TfmSeekAll::tbtnCopy0allClick(TObject*) {
  if (hasFound()) Clipboard()->SetAsText(field(seek(), "Source")->AsString());
}

void TfmSeekAll::tbtnCopyAllClick(TObject*) {
  if (hasFound()) Clipboard()->SetAsText(field(seek(), "Summary")->AsString());
}

void TfmSeekAll::tbtnGoToPos1Click(TObject*) {
  if (GoToFound()) Close();
}

void TfmSeekAll::tbtnSendToBasketClick(TObject*) {
  if (!hasFound()) return;
  const TMessageAnswer Answer = AskQuestion(TMessageKind::Warning, WastebasketQuestion, TMessageButtons::YesNoCancel);
  if (Answer == TMessageAnswer::Cancel) return;
  sendToBasket(/*All=*/Answer == TMessageAnswer::Yes);
}

void TfmSeekAll::tbtnBufferClick(TObject*) { fmMain->ShowBuffer(this); }

void TfmSeekAll::tbtnToBuffer1Click(TObject*) {
  if (!hasFound()) return;
  // The row is appended and stored as one step, and the status bar then reports 1 copied along
  // with the buffer's new size.
  dmCatalog->StoreTogether(dmCatalog->fdqSelected, [this] { copyToBuffer(); });
  StatusBar1->Panels()->Items(0)->SetText(CopiedToSampleText(1, dmCatalog->fdqSelected->RecordCount()));
}

void TfmSeekAll::tbtnAllToBuffer1Click(TObject*) {
  if (!hasFound()) return;
  TFDQuery* Seek = seek();
  TFDQuery* Buffer = dmCatalog->fdqSelected;
  // Taken before the loop moves the cursor. The guard returns to it before the controls are
  // thawed, so the user sees the same reference as before, also when a copy fails.
  const TBookmark Current = Seek->Bookmark();
  Seek->DisableControls();
  const TScopeExit Thaw([Seek, &Current] {
    Seek->SetBookmark(Current);
    Seek->EnableControls();
  });
  // Stored whole or not at all: a failing row takes the copies before it.
  dmCatalog->StoreTogether(Buffer, [this, Seek] {
    for (Seek->First(); !Seek->Eof(); Seek->Next()) copyToBuffer();
  });
  StatusBar1->Panels()->Items(0)->SetText(CopiedToSampleText(Seek->RecordCount(), Buffer->RecordCount()));
}

void TfmSeekAll::tbtnExitClick(TObject*) { Close(); }

void TfmSeekAll::sbtnCa2Click(TObject*) { seYear21->SetValue(seYear11->Value()); }

void TfmSeekAll::sbtnCal1Click(TObject*) { seYear11->SetValue(seYear21->Value()); }

void TfmSeekAll::sbtnCal2Click(TObject*) { meDate1->SetText(meDate2->Text()); }

void TfmSeekAll::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == KeyEnter) MakeQuery();
}

// Ctrl+Z is handled for this box alone; the other boxes keep their usual undo.
void TfmSeekAll::edTitleKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == KeyEnter)
    MakeQuery();
  else if (Shift.Contains(ssCtrl) && (Key == KeyZ || Key == KeyZLower)) {
    edTitle->SetText(String());
    Key = 0;  // emptied, not undone
  }
}

void TfmSeekAll::edTitleDblClick(TObject*) { edTitle->SelectAll(); }

// Both memos call this, but only the document path counts: a reference with a DOI and a blank path
// leaves the button disabled. A path of nothing but spaces is taken as blank.
void TfmSeekAll::DBMemo2Change(TObject*) { tbtnShowFile1->SetEnabled(!DBMemo2->Text().trimmed().isEmpty()); }
