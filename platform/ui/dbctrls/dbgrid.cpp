/*
 * Shows a dataset's records as rows of cells and edits one cell at a time. The data link keeps a
 * window of as many records as whole rows fit, and painting steps through it. Keys, mouse and
 * scroll bar become dataset moves; the link's callbacks then hide the editor, set the thumb and
 * repaint. The in-place edit holds typed text until HideEditor(true) or a post writes it to the
 * selected field. Text must therefore be written before the record or selected column changes,
 * since a record change discards it. Columns come from the program's own set or, when that is
 * empty, from the dataset's visible fields.
 */
#include "platform/ui/dbctrls/dbgrid.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/dlgcode.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/scrollinfo.h"

#include <algorithm>

using namespace gdi;

namespace {

// The width of a column that has neither a width of its own nor a field to derive one from.
constexpr Integer DefaultColumnWidth = 64;
constexpr Integer IndicatorWidth = 11;
// Text sits this far from a cell's left and right borders.
constexpr Integer TextMargin = 2;
// A title drag starts this close to a column's right border.
constexpr Integer SizingSlack = 2;
// The least width a drag can give. It must stay above 0, because a stored width of 0 means the
// width is derived from the field.
constexpr Integer MinColumnWidth = 4;
constexpr TColor GridLineColor = clSilver;

// Shared by cellText and ShowEditor, so that a memo's cell and its editor both start from
// AsString.
bool isMemo(const TField* Field) {
  switch (Field->DataType()) {
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo: return true;
    default: return false;
  }
}

// What a cell shows: a memo its text on one line, other fields their
// DisplayText.
String cellText(TField* Field) {
  if (!Field) return {};
  if (!isMemo(Field)) return Field->DisplayText();
  String Text = Field->AsString();
  // The pair goes before the lone line feed: the other way round, "a\r\nb" would keep its carriage
  // return beside the blank.
  Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  Text.replace(QChar('\n'), QChar(' '));
  return Text;
}

// The text written from X at the alignment inside Rect (TextRect clips).
void writeText(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text) {
  // Left alignment is the starting case. A centred text 30 wide in a cell 64 wide starts 17 in;
  // one wider than its cell starts left of the border and loses both ends to the clipping.
  int X = Rect.Left + TextMargin;
  if (Alignment == taRightJustify)
    X = Rect.Right - TextMargin - Canvas->TextWidth(Text);
  else if (Alignment == taCenter)
    X = Rect.Left + (Rect.Width() - Canvas->TextWidth(Text)) / 2;
  Canvas->TextRect(Rect, X, Rect.Top + TextMargin, Text);
}

}  // namespace

// ---------------------------------------------------------------------------
// TColumnTitle

void TColumnTitle::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment).Default(taLeftJustify);
  Props.Add("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption).Stored(&TColumnTitle::isCaptionStored);
}

// Copies the stored caption and not Caption(), so a title that follows its field still does so in
// the copy. SetAlignment comes last and repaints for both values.
void TColumnTitle::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TColumnTitle*>(Source);
  if (!Other) return TPersistent::Assign(Source);
  FCaption = Other->FCaption;
  SetAlignment(Other->FAlignment);
}

// The caption set by the program wins, then the field's label, then the bare field name while no
// field is found. Setting an empty caption thus returns the title to following its field.
String TColumnTitle::Caption() const {
  if (!FCaption.isEmpty()) return FCaption;
  if (TField* Field = FColumn->Field()) return Field->DisplayLabel();
  return FColumn->FieldName();
}

void TColumnTitle::SetCaption(const String& Value) {
  FCaption = Value;
  if (TDBGrid* Grid = FColumn->Grid()) Grid->Invalidate();
}

void TColumnTitle::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  if (TDBGrid* Grid = FColumn->Grid()) Grid->Invalidate();
}

TPersistent* TColumnTitle::GetOwner() { return FColumn; }

// ---------------------------------------------------------------------------
// TColumn

TColumn::TColumn(TCollection* Collection)
    : TCollectionItem(Collection), FTitle(std::make_unique<TColumnTitle>(this)) {}

TColumn::~TColumn() = default;

// Alignment and Width have a stored test instead of a default, as their getters answer a derived
// value while nothing was set.
void TColumn::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Alignment", &TColumn::Alignment, &TColumn::SetAlignment).Stored(&TColumn::isAlignmentStored);
  Props.Add("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
  Props.Add("Title", &TColumn::Title, &TColumn::SetTitle);
  Props.Add("Width", &TColumn::Width, &TColumn::SetWidth).Stored(&TColumn::isWidthStored);
}

// Copies the raw values: a width of 0 and an unset alignment stay derived in the copy instead of
// freezing at what they give now. One Changed at the end covers them all.
void TColumn::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TColumn*>(Source);
  if (!Other) return TCollectionItem::Assign(Source);
  FFieldName = Other->FFieldName;
  FWidth = Other->FWidth;
  FAlignment = Other->FAlignment;
  FAlignmentSet = Other->FAlignmentSet;
  FTitle->Assign(Other->FTitle.get());
  Changed(/*AllItems=*/true);
}

void TColumn::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  Changed(/*AllItems=*/true);
}

// Looks the field up by name on every call and keeps no pointer, so closing the dataset or
// rebuilding its fields leaves nothing stale here. Callers must expect nullptr: no grid, an
// inactive link, an empty name or an unknown one.
TField* TColumn::Field() const {
  TDBGrid* G = Grid();
  TDataSet* Data = G ? G->activeDataSet() : nullptr;
  return Data && !FFieldName.isEmpty() ? Data->Fields()->FindField(FFieldName) : nullptr;
}

// A set width wins. Otherwise it is the field's display width in digits plus both margins, or the
// title's if wider: 10 digits of 6 pixels give 64, but a title of 80 pixels gives 84. The font is
// measured on each call, so a font change needs no reset here.
Integer TColumn::Width() const {
  if (FWidth > 0) return FWidth;
  TField* F = Field();
  TDBGrid* G = Grid();
  if (!F || !G) return DefaultColumnWidth;
  Integer Digit = 0;
  Integer Title = 0;
  TCanvas Canvas;
  MeasureOnScreen(&Canvas, [&] {
    Canvas.SetFont(G->Font());
    Digit = Canvas.TextWidth(QStringLiteral("0"));
    // A short field under a long name would cut its title.
    if (G->Options().Contains(dgTitles)) Title = Canvas.TextWidth(FTitle->Caption()) + 2 * TextMargin;
  });
  return std::max({MinColumnWidth, F->DisplayWidth() * Digit + 2 * TextMargin, Title});
}

// A negative value counts as 0, which returns the column to its derived width.
void TColumn::SetWidth(Integer Value) {
  Value = std::max(Integer(0), Value);
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(/*AllItems=*/true);
}

TAlignment TColumn::Alignment() const {
  if (FAlignmentSet) return FAlignment;
  TField* F = Field();
  return F ? F->Alignment() : taLeftJustify;
}

// Marks the alignment as set even when the value equals the field's, so from here on it no longer
// follows the field.
void TColumn::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  FAlignmentSet = true;
  Changed(/*AllItems=*/false);
}

TDBGrid* TColumn::Grid() const {
  auto* Owner = static_cast<TDBGridColumns*>(Collection());
  return Owner ? Owner->Grid() : nullptr;
}

String TColumn::GetDisplayName() { return FFieldName.isEmpty() ? TCollectionItem::GetDisplayName() : FFieldName; }

// ---------------------------------------------------------------------------
// TDBGridColumns

TDBGridColumns::TDBGridColumns(TDBGrid* Grid, bool Default)
    : TCollection(TColumn::StaticClass()), FGrid(Grid), FDefault(Default) {}

TPersistent* TDBGridColumns::GetOwner() { return FGrid; }

// The default set stays silent because buildDefaultColumns fills it from within layoutChanged; an
// answer here would call layoutChanged again without end. The argument is ignored: a change of one
// column lays out the whole grid.
void TDBGridColumns::Update(TCollectionItem*) {
  if (!FDefault && FGrid) FGrid->layoutChanged();
}

// ---------------------------------------------------------------------------
// TDBGrid::TGridDataLink: the grid's record window.

class TDBGrid::TGridDataLink : public TDataLink {
public:
  explicit TGridDataLink(TDBGrid* Grid) : FGrid(Grid) { SetVisualControl(true); }

protected:
  void ActiveChanged() override { FGrid->layoutChanged(); }
  void LayoutChanged() override { FGrid->layoutChanged(); }
  // This and the two record callbacks below end in recordChanged, which drops the editor's text
  // unless FUpdatingEditor says the grid itself caused the change.
  void DataSetChanged() override { FGrid->recordChanged(); }
  void DataSetScrolled(int) override { FGrid->recordChanged(); }
  void EditingChanged() override { FGrid->Invalidate(); }
  void RecordChanged(TField*) override { FGrid->recordChanged(); }
  // Called when the dataset wants pending input before it posts, so text still in the open editor
  // reaches the record.
  void UpdateData() override { FGrid->updateData(); }

private:
  TDBGrid* FGrid;
};

// ---------------------------------------------------------------------------
// TDBGrid::TInplaceEdit: the borderless edit over the current cell.  It
// keeps the caret keys of a line edit and hands the grid's keys (rows, Tab,
// Enter, Esc) to the grid.

class TDBGrid::TInplaceEdit : public TCustomEdit {
  UI_MESSAGE_MAP
public:
  // The grid is both owner and parent. The edit starts hidden, and its visibility is what
  // EditorMode reports; it is shown and hidden over and over, not created anew.
  explicit TInplaceEdit(TDBGrid* Grid) : TCustomEdit(Grid), FGrid(Grid) {
    SetBorderStyle(bsNone);
    SetVisible(false);
    SetParent(Grid);
  }

protected:
  // The grid's handler may hide this edit while the call is still running, which works because
  // hiding does not destroy it. Clearing Key keeps the edit from acting on the same stroke.
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (isGridKey(Key, Shift)) {
      FGrid->KeyDown(Key, Shift);
      Key = 0;
      return;
    }
    TCustomEdit::KeyDown(Key, Shift);
  }
  // The character that follows such a key stroke is dropped, as a single-line edit would answer it
  // with a beep.
  void KeyPress(Char& Key) override {
    // Enter, Esc and Tab did their work as keys.
    if (Key == CarriageReturn || Key == Escape || Key == Tab) Key = Char(0);
    TCustomEdit::KeyPress(Key);
  }
  // Asked before the text is modified, so the first change is what puts the dataset into edit.
  // That state change can come back as a record change; the flag keeps recordChanged from hiding
  // the editor under the user's typing.
  bool EditCanModify() override {
    FGrid->FUpdatingEditor = true;
    const bool Editing = FGrid->FDataLink->Edit();
    FGrid->FUpdatingEditor = false;
    return Editing;
  }
  // Focus going from the editor back to the grid stays inside the control, so the grid's exit runs
  // only when the focus has left both windows.
  void DoExit() override {
    TCustomEdit::DoExit();
    if (!FGrid->focusInGrid()) FGrid->DoExit();
  }
  // The edit's own answer comes first and is extended. Without these flags a dialog would take
  // Tab, Enter and Esc for its own navigation before KeyDown saw them.
  void WMGetDlgCode(TMessage& Message) {
    DispatchAs<TCustomEdit>(Message);
    Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS;
  }

private:
  // Rows, Tab, Enter, Esc, F2 and Insert go to the grid in any shift state. Delete, Home and End
  // go only with Ctrl: plain Delete removes a character, while Ctrl+Delete removes the record.
  // Left and Right are not listed and move the caret.
  static bool isGridKey(Word Key, TShiftState Shift) {
    switch (Key) {
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_TAB:
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_F2:
      case VK_INSERT: return true;
      case VK_DELETE:
      case VK_HOME:
      case VK_END: return Shift.Contains(ssCtrl);
      default: return false;
    }
  }

  TDBGrid* FGrid;
};

const TMessageMap& TDBGrid::TInplaceEdit::MessageMap() {
  static const TMessageMap Map(TCustomEdit::MessageMap(), {
      {WM_GETDLGCODE, &TInplaceEdit::WMGetDlgCode},
  });
  return Map;
}

// ---------------------------------------------------------------------------
// TDBGrid

const TMessageMap& TDBGrid::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {WM_GETDLGCODE, &TDBGrid::WMGetDlgCode},
      {WM_VSCROLL, &TDBGrid::WMVScroll},
      {CM_FONTCHANGED, &TDBGrid::CMFontChanged},
      {CM_GETDATALINK, &TDBGrid::CMGetDataLink},
  });
  return Map;
}

TDBGrid::TDBGrid(TComponent* AOwner)
    : TCustomControl(AOwner),
      FDataLink(std::make_unique<TGridDataLink>(this)),
      FColumns(std::make_unique<TDBGridColumns>(this)),
      FDefaultColumns(std::make_unique<TDBGridColumns>(this, /*Default=*/true)),
      FOptions{dgEditing,  dgTitles,   dgIndicator,           dgColumnResize,  dgColLines,
               dgRowLines, dgTabs,     dgConfirmDelete,       dgCancelOnExit} {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  // The editor exists before the bounds are set, since Resize and EditorMode use FEditor without a
  // null test.
  FEditor = new TInplaceEdit(this);
  SetBounds(0, 0, 320, 120);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
}

// Defined here because the data link's class is complete only in this file, and its unique_ptr
// needs the full type to delete it.
TDBGrid::~TDBGrid() = default;

// Detaching the source can call back into layoutChanged, which uses the columns and the editor. It
// is done here, while all of them still exist.
void TDBGrid::BeforeDestruction() {
  FDataLink->SetDataSource(nullptr);
  TCustomControl::BeforeDestruction();
}

// A default names the value that is left out when the form is saved. The one for Options must
// therefore match the set the constructor gives FOptions, or a saved grid would load with other
// options.
void TDBGrid::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Color", &TDBGrid::Color, &TDBGrid::SetColor);
  Props.Add("Columns", &TDBGrid::Columns, &TDBGrid::SetColumns);
  Props.Add("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
  Props.Add("DefaultDrawing", &TDBGrid::DefaultDrawing, &TDBGrid::SetDefaultDrawing).Default(true);
  Props.Add("Options", &TDBGrid::Options, &TDBGrid::SetOptions)
      .Default(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                              dgConfirmDelete, dgCancelOnExit});
  Props.Add("ParentColor", &TDBGrid::ParentColor, &TDBGrid::SetParentColor).Default(false);
  Props.Add("ParentFont", &TDBGrid::ParentFont, &TDBGrid::SetParentFont).Default(true);
  Props.Add("PopupMenu", &TDBGrid::PopupMenu, &TDBGrid::SetPopupMenu);
  Props.Add("ReadOnly", &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly).Default(false);
  Props.Add("TabOrder", &TDBGrid::TabOrder, &TDBGrid::SetTabOrder);
  Props.Add("TabStop", &TDBGrid::TabStop, &TDBGrid::SetTabStop).Default(true);
  Props.Add("Visible", &TDBGrid::Visible, &TDBGrid::SetVisible).Default(true);
  Props.Add<TDBGrid>("OnDrawColumnCell", &TDBGrid::OnDrawColumnCell, &TDBGrid::OnDrawColumnCell);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  Props.Add<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  Props.Add<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
}

TDataSource* TDBGrid::DataSource() const { return FDataLink->DataSource(); }

void TDBGrid::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  layoutChanged();
}

void TDBGrid::SetOptions(TDBGridOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  if (!FOptions.Contains(dgEditing)) HideEditor(/*Accept=*/false);
  layoutChanged();
}

bool TDBGrid::ReadOnly() const { return FDataLink->ReadOnly(); }

void TDBGrid::SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

// The index is clamped to the shown columns, and is 0 when there are none. The editor is written
// before the index changes, as updateData finds its field through FSelectedIndex; the other order
// would put the text into the new column's field. When the field raises an error, the selection
// stays where it was.
void TDBGrid::SetSelectedIndex(Integer Value) {
  Value = std::clamp(Value, Integer(0), std::max(Integer(0), ColumnCount() - 1));
  if (Value == FSelectedIndex) return;
  HideEditor(/*Accept=*/true);
  FSelectedIndex = Value;
  Invalidate();
}

// One column in the grid's own set is enough to replace the whole default set; the two are not
// mixed.
TDBGridColumns* TDBGrid::shownColumns() const {
  return FColumns->Count() > 0 ? FColumns.get() : FDefaultColumns.get();
}

Integer TDBGrid::ColumnCount() const { return shownColumns()->Count(); }

TColumn* TDBGrid::ShownColumn(Integer Index) const {
  TDBGridColumns* Shown = shownColumns();
  return Index >= 0 && Index < Shown->Count() ? Shown->Items(Index) : nullptr;
}

TField* TDBGrid::SelectedField() const {
  TColumn* Column = ShownColumn(FSelectedIndex);
  return Column ? Column->Field() : nullptr;
}

// The font height is measured once and kept until CMFontChanged sets it to 0. The row line is part
// of the height: text 13 high with lines on gives 13 + 4 + 1 = 18.
Integer TDBGrid::RowHeight() {
  if (FFontHeight == 0) {
    TCanvas Measure;
    MeasureOnScreen(&Measure, [&] {
      Measure.SetFont(Font());
      FFontHeight = std::max(Integer(1), Integer(Measure.TextHeight(QStringLiteral("Wg"))));
    });
  }
  return FFontHeight + 2 * TextMargin + lineWidth(dgRowLines);
}

// Counts whole rows only: 120 pixels less a title of 18 leave 102, which is 5 rows of 18. It is at
// least 1 however small the window, so the link's buffer has room for the current record.
Integer TDBGrid::VisibleRowCount() {
  return std::max(Integer(1), (ClientHeight() - titleHeight()) / RowHeight());
}

Integer TDBGrid::titleHeight() { return FOptions.Contains(dgTitles) ? RowHeight() : 0; }

Integer TDBGrid::indicatorWidth() const { return FOptions.Contains(dgIndicator) ? IndicatorWidth : 0; }

Integer TDBGrid::lineWidth(TDBGridOption Lines) const { return FOptions.Contains(Lines) ? 1 : 0; }

// Column -1 is the indicator and row -1 the title. The height includes the row line, but the width
// leaves out the column line, which lies at Right. With an indicator of 11 and column lines on,
// the first column starts at 12, and after a width of 64 the next starts at 77. A column past the
// last has width 0.
TRect TDBGrid::CellRect(Integer Col, Integer Row) {
  const Integer Top = Row < 0 ? 0 : titleHeight() + Row * RowHeight();
  const Integer Height = Row < 0 ? titleHeight() : RowHeight();
  if (Col < 0) return Bounds(0, Top, indicatorWidth(), Height);
  Integer Left = indicatorWidth() + lineWidth(dgColLines) * (indicatorWidth() > 0);
  for (Integer C = 0; C < Col && C < ColumnCount(); ++C) Left += ShownColumn(C)->Width() + lineWidth(dgColLines);
  const Integer Width = Col < ColumnCount() ? ShownColumn(Col)->Width() : 0;
  return Bounds(Left, Top, Width, Height);
}

// Each part is -1 where the point hits no column or no record. A column also claims the line at
// its right, so there is no gap between neighbours.
TPoint TDBGrid::CellAt(TPoint Point) {
  TPoint Cell{-1, -1};
  for (Integer C = 0; C < ColumnCount(); ++C) {
    const TRect R = CellRect(C, 0);
    if (Point.X >= R.Left && Point.X < R.Right + lineWidth(dgColLines)) Cell.X = C;
  }
  // The sign is tested before dividing, because integer division rounds toward 0: -5 / 18 is 0 and
  // would turn a click on the title into one on the first row.
  const Integer Y = Point.Y - titleHeight();
  if (Y >= 0 && Y / RowHeight() < FDataLink->RecordCount()) Cell.Y = Y / RowHeight();
  return Cell;
}

// Answers nullptr both without a dataset and while it is closed, so callers need a single test.
TDataSet* TDBGrid::activeDataSet() const { return FDataLink->Active() ? FDataLink->DataSet() : nullptr; }

bool TDBGrid::canEdit() const {
  TDataSet* Data = activeDataSet();
  return FOptions.Contains(dgEditing) && Data && !FDataLink->ReadOnly() && Data->CanModify();
}

// The focus has to be on some control before it is compared with FEditor; otherwise no focus at
// all would match an editor pointer that is still null.
bool TDBGrid::focusInGrid() {
  TWinControl* Focused = FindControl(GetFocus());
  return Focused == this || (Focused && Focused == FEditor);
}

// ---------------------------------------------------------------------------
// layout

void TDBGrid::buildDefaultColumns() {
  FDefaultColumns->Clear();
  TDataSet* Data = activeDataSet();
  if (!Data || FColumns->Count() > 0) return;
  for (Integer I = 0; I < Data->Fields()->Count(); ++I) {
    TField* Field = Data->Fields()->Fields(I);
    if (Field->Visible()) FDefaultColumns->Add()->SetFieldName(Field->FieldName());
  }
}

// The columns are rebuilt first, since the selected index is clamped to their count. Text still in
// the editor is dropped, so a caller that wants it kept must write it beforehand.
void TDBGrid::layoutChanged() {
  buildDefaultColumns();
  FSelectedIndex = std::clamp(FSelectedIndex, Integer(0), std::max(Integer(0), ColumnCount() - 1));
  FDataLink->SetBufferCount(VisibleRowCount());
  HideEditor(/*Accept=*/false);
  updateScrollBar();
  Invalidate();
}

void TDBGrid::updateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  TDataSet* Data = activeDataSet();
  // A dataset that knows record numbers puts the thumb on the first shown
  // row; otherwise the bar only tells the ends from the middle.
  if (Data && Data->IsSequenced()) {
    // The position is the number of records above the window: record 12 shown in row 3 gives 12 -
    // 1 - 3 = 8.
    Info.nMax = std::max(0, Data->RecordCount() - 1);
    Info.nPage = UINT(VisibleRowCount());
    Info.nPos = std::max(0, Data->RecNo() - 1 - FDataLink->ActiveRecord());
  } else {
    // Without record numbers the range is 0 to 4: 0 at the beginning, 4 at the end and 2 anywhere
    // between.
    Info.nMax = Data ? 4 : 0;
    Info.nPage = 0;
    Info.nPos = !Data || Data->Bof() ? 0 : Data->Eof() ? 4 : 2;
  }
  SetScrollInfo(Handle(), SB_VERT, &Info, true);
}

// The editor's text belonged to the record as it was, so it is dropped. FUpdatingEditor marks
// changes made by the editor itself, which must leave it open.
void TDBGrid::recordChanged() {
  if (!FUpdatingEditor) HideEditor(/*Accept=*/false);
  updateScrollBar();
  Invalidate();
}

void TDBGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  AddSingleBorderStyle(Params);
}

void TDBGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // Earlier calls returned at once for want of a window handle, so the bar gets its first state
  // here.
  updateScrollBar();
}

void TDBGrid::Resize() {
  TCustomControl::Resize();
  // The buffer is resized before the editor is placed, as a smaller window can put the active
  // record into another row.
  FDataLink->SetBufferCount(VisibleRowCount());
  if (EditorMode()) FEditor->SetBoundsRect(CellRect(FSelectedIndex, FDataLink->ActiveRecord()));
  updateScrollBar();
}

// ---------------------------------------------------------------------------
// painting

void TDBGrid::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  drawLines(ClientRect());
  if (FOptions.Contains(dgTitles)) {
    if (FOptions.Contains(dgIndicator)) drawTitleCell(-1, CellRect(-1, -1));
    for (Integer Col = 0; Col < ColumnCount(); ++Col) drawTitleCell(Col, CellRect(Col, -1));
  }
  // Fields answer for the link's active record, so each row is made active while its cells are
  // drawn and the real one is put back afterwards. Active has to be read before the loop, because
  // both the row marker and the restoring depend on it.
  const Integer Rows = FDataLink->RecordCount();
  const Integer Active = FDataLink->ActiveRecord();
  for (Integer Row = 0; Row < Rows; ++Row) {
    if (FOptions.Contains(dgIndicator)) drawIndicator(Row == Active, CellRect(-1, Row));
    FDataLink->SetActiveRecord(Row);
    for (Integer Col = 0; Col < ColumnCount(); ++Col) drawDataCell(Col, Row == Active, CellRect(Col, Row));
  }
  if (Rows > 0) FDataLink->SetActiveRecord(Active);
}

// Drawn before the cells, which leave the line pixels free: widths exclude the column line, and
// the drawing methods take the row line off the cell's bottom. Lines end at the last record, not
// at the window's edge.
void TDBGrid::drawLines(const TRect& Client) {
  TCanvas* C = Canvas();
  C->Pen()->SetColor(GridLineColor);
  C->Pen()->SetWidth(1);
  const Integer Rows = FDataLink->RecordCount();
  const Integer Bottom = std::min(Client.Bottom, titleHeight() + Rows * RowHeight());
  if (FOptions.Contains(dgColLines)) {
    for (Integer Col = -1; Col < ColumnCount(); ++Col) {
      const TRect R = CellRect(Col, 0);
      if (Col < 0 && R.IsEmpty()) continue;
      C->MoveTo(R.Right, 0);
      C->LineTo(R.Right, Bottom);
    }
  }
  if (FOptions.Contains(dgRowLines)) {
    // With no columns the index is -1, so the row lines reach just past the indicator.
    const Integer Right = CellRect(ColumnCount() - 1, 0).Right + lineWidth(dgColLines);
    for (Integer Row = -1; Row < Rows; ++Row) {
      const TRect R = CellRect(0, Row);
      if (Row < 0 && R.IsEmpty()) continue;
      C->MoveTo(0, R.Bottom - 1);
      C->LineTo(Right, R.Bottom - 1);
    }
  }
}

void TDBGrid::drawTitleCell(Integer Col, const TRect& Rect) {
  TCanvas* C = Canvas();
  TRect Cell = Rect;
  Cell.Bottom -= lineWidth(dgRowLines);
  C->Font()->Assign(Font());
  C->Brush()->SetColor(clBtnFace);
  // Column -1 finds no column, which leaves the corner above the indicator a blank raised cell.
  TColumn* Column = ShownColumn(Col);
  if (Column)
    writeText(C, Cell, Column->Title()->Alignment(), Column->Title()->Caption());
  else
    C->FillRect(Cell);
  TRect Edge = Cell;
  DrawEdge(C->Handle(), &Edge, BDR_RAISEDINNER, BF_RECT);
}

void TDBGrid::drawIndicator(bool CurrentRow, const TRect& Rect) {
  TCanvas* C = Canvas();
  TRect Cell = Rect;
  Cell.Bottom -= lineWidth(dgRowLines);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(Cell);
  TRect Edge = Cell;
  DrawEdge(C->Handle(), &Edge, BDR_RAISEDINNER, BF_RECT);
  if (!CurrentRow) return;
  // A small glyph in the text colour: a right triangle browsing, an I-beam
  // editing, a star inserting.
  C->Brush()->SetColor(clWindowText);
  const Integer X = Cell.Left + (Cell.Width() - 4) / 2;
  const Integer Y = Cell.Top + Cell.Height() / 2;
  // Reached only for the current row, so there is at least one record and the link has a dataset.
  switch (FDataLink->DataSet()->State()) {
    case dsEdit:
      C->FillRect(Bounds(X + 1, Y - 4, 1, 9));
      C->FillRect(Bounds(X, Y - 4, 3, 1));
      C->FillRect(Bounds(X, Y + 4, 3, 1));
      break;
    case dsInsert:
      C->FillRect(Bounds(X - 1, Y, 7, 1));
      C->FillRect(Bounds(X + 2, Y - 3, 1, 7));
      C->FillRect(Bounds(X, Y - 2, 1, 1));
      C->FillRect(Bounds(X + 4, Y - 2, 1, 1));
      C->FillRect(Bounds(X, Y + 2, 1, 1));
      C->FillRect(Bounds(X + 4, Y + 2, 1, 1));
      break;
    default:
      // Four columns of pixels, 7, 5, 3 and 1 high, each one lower at the top, form a triangle
      // pointing right.
      for (Integer I = 0; I < 4; ++I) C->FillRect(Bounds(X + I, Y - 3 + I, 1, 7 - 2 * I));
      break;
  }
}

void TDBGrid::drawDataCell(Integer Col, bool CurrentRow, const TRect& Rect) {
  TCanvas* C = Canvas();
  TColumn* Column = ShownColumn(Col);
  const bool Current = CurrentRow && (Col == FSelectedIndex || FOptions.Contains(dgRowSelect));
  const bool Shown = Focused() || FEditor->Focused() || FOptions.Contains(dgAlwaysShowSelection);
  TGridDrawState State;
  // The highlight needs the current cell, or any cell of the current row under dgRowSelect, and a
  // focused grid or editor unless dgAlwaysShowSelection is on. An open editor takes it away.
  if (Current && Shown && !EditorMode()) State.Include(gdSelected);
  if (CurrentRow && Col == FSelectedIndex && Focused()) State.Include(gdFocused);
  if (CurrentRow && FOptions.Contains(dgRowSelect)) State.Include(gdRowSelected);
  // The font is assigned anew for each cell, so neither the highlight's text colour nor a change
  // by an OnDrawColumnCell handler carries over to the next cell.
  C->Font()->Assign(Font());
  if (State.Contains(gdSelected)) {
    C->Brush()->SetColor(clHighlight);
    C->Font()->SetColor(clHighlightText);
  } else {
    C->Brush()->SetColor(Color());
  }
  TRect Cell = Rect;
  Cell.Bottom -= lineWidth(dgRowLines);
  if (FDefaultDrawing) writeText(C, Cell, Column->Alignment(), cellText(Column->Field()));
  if (OnDrawColumnCell) OnDrawColumnCell(this, Cell, Col, Column, State);
  if (State.Contains(gdFocused) && !FOptions.Contains(dgRowSelect)) C->DrawFocusRect(Cell);
}

// ---------------------------------------------------------------------------
// editing

bool TDBGrid::EditorMode() const { return FEditor->Visible(); }

// Does nothing when the grid, the dataset or the field refuses modification, so callers test
// EditorMode afterwards. Opening alone does not put the dataset into edit; the first change does,
// through the editor's EditCanModify.
void TDBGrid::ShowEditor() {
  TField* Field = SelectedField();
  if (!canEdit() || !Field || !Field->CanModify()) return;
  FEditor->SetBoundsRect(CellRect(FSelectedIndex, std::max(0, FDataLink->ActiveRecord())));
  FEditor->SetText(isMemo(Field) ? Field->AsString() : Field->Text());
  // Cleared after SetText, so that a value merely shown does not count as the user's and is not
  // written back.
  FEditor->SetModified(false);
  FEditor->SetVisible(true);
  FEditor->SelectAll();
  if (Focused() || FEditor->CanFocus()) FEditor->SetFocus();
}

// With Accept the text is written first. If the field refuses it with an error, the exception
// leaves before anything is hidden, and the editor stays open with its text.
void TDBGrid::HideEditor(bool Accept) {
  if (!FEditor || !FEditor->Visible()) return;
  if (Accept) updateData();
  // Read before hiding, as a hidden window cannot keep the focus. The grid takes it over so that
  // the keyboard stays in the control.
  const bool HadFocus = FEditor->Focused();
  FEditor->SetVisible(false);
  FEditor->SetModified(false);
  if (HadFocus && CanFocus()) SetFocus();
  Invalidate();
}

// Writes only text the user changed. It serves both HideEditor and the link's call before a post.
void TDBGrid::updateData() {
  if (!EditorMode() || !FEditor->Modified()) return;
  TField* Field = SelectedField();
  if (!Field) return;
  // Edit and SetText both come back as record changes, and the flag keeps the editor open through
  // them. It is cleared on an error too, or later scrolling would leave the editor over the wrong
  // record. Modified is cleared only after success, so refused text still counts as pending.
  FUpdatingEditor = true;
  try {
    if (FDataLink->Edit()) Field->SetText(FEditor->Text());
  } catch (...) {
    FUpdatingEditor = false;
    throw;
  }
  FUpdatingEditor = false;
  FEditor->SetModified(false);
}

// One call drops both the editor's text and the changes already made to the other fields of the
// record.
void TDBGrid::cancelEdit() {
  HideEditor(/*Accept=*/false);
  TDataSet* Data = activeDataSet();
  if (Data && (Data->State() == dsEdit || Data->State() == dsInsert)) Data->Cancel();
}

// ---------------------------------------------------------------------------
// moving

void TDBGrid::moveBy(Integer Distance) {
  TDataSet* Data = activeDataSet();
  if (!Data || Distance == 0) return;
  HideEditor(/*Accept=*/true);
  Data->MoveBy(Distance);
}

void TDBGrid::moveToEnd(bool Last) {
  TDataSet* Data = activeDataSet();
  if (!Data) return;
  HideEditor(/*Accept=*/true);
  if (Last)
    Data->Last();
  else
    Data->First();
}

// The editor is written before Modified is asked, or text typed into a new row but not yet written
// would count as nothing. Moving past the last record appends a new one when the grid can edit.
void TDBGrid::moveDown() {
  TDataSet* Data = activeDataSet();
  if (!Data) return;
  HideEditor(/*Accept=*/true);
  // An appended row nothing was typed into stays the last.
  if (Data->State() == dsInsert && !Data->Modified()) return;
  Data->Next();
  if (Data->Eof() && canEdit()) Data->Append();
}

// With 5 columns, Tab on index 4 gives target 5, so the next record follows at column 0; Shift+Tab
// on column 0 goes to the last column of the record above. Without WrapToRecord the selection
// stops at the edge. The record moves first, while the selected index still names the field the
// editor must write to.
void TDBGrid::moveColumn(Integer Delta, bool WrapToRecord) {
  const Integer Target = FSelectedIndex + Delta;
  if (Target >= 0 && Target < ColumnCount()) return SetSelectedIndex(Target);
  if (!WrapToRecord) return;
  if (Delta > 0) {
    moveDown();
    SetSelectedIndex(0);
  } else {
    moveBy(-1);
    SetSelectedIndex(ColumnCount() - 1);
  }
}

// Asks the link and the dataset but not dgEditing, so the key also deletes in a grid without
// in-place editing. The editor's text is dropped before the question, whatever the answer.
void TDBGrid::deleteRecord() {
  TDataSet* Data = activeDataSet();
  if (!Data || FDataLink->ReadOnly() || !Data->CanModify() || Data->IsEmpty()) return;
  HideEditor(/*Accept=*/false);
  if (FOptions.Contains(dgConfirmDelete) &&
      MessageDlg(QString::fromLatin1(DBCtrlConsts::SDeleteRecordQuestion), mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  Data->Delete();
}

// ---------------------------------------------------------------------------
// input

void TDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  TDataSet* Data = activeDataSet();
  if (Key == 0 || !Data) return;
  const bool Ctrl = Shift.Contains(ssCtrl);
  const bool RowSelect = FOptions.Contains(dgRowSelect);
  const Word Handled = Key;
  Key = 0;
  switch (Handled) {
    case VK_UP:
      // Written first, so that the Modified test below sees text that was still in the editor.
      HideEditor(/*Accept=*/true);
      // Leaving an appended row nothing was typed into takes it away.
      if (Data->State() == dsInsert && !Data->Modified() && Data->Eof())
        Data->Cancel();
      else
        Data->Prior();
      break;
    case VK_DOWN: moveDown(); break;
    case VK_PRIOR: moveBy(-VisibleRowCount()); break;
    case VK_NEXT: moveBy(VisibleRowCount()); break;
    case VK_LEFT: moveColumn(-1, /*WrapToRecord=*/false); break;
    case VK_RIGHT: moveColumn(1, /*WrapToRecord=*/false); break;
    case VK_HOME:
    case VK_END:
      if (Ctrl || RowSelect)
        moveToEnd(Handled == VK_END);
      else
        SetSelectedIndex(Handled == VK_END ? ColumnCount() - 1 : 0);
      break;
    case VK_TAB:
      if (FOptions.Contains(dgTabs))
        moveColumn(Shift.Contains(ssShift) ? -1 : 1, /*WrapToRecord=*/true);
      else
        Key = Handled;
      break;
    case VK_F2:
    case VK_RETURN:
      if (EditorMode())
        HideEditor(/*Accept=*/true);
      else
        ShowEditor();
      break;
    case VK_ESCAPE: cancelEdit(); break;
    case VK_INSERT:
      if (!canEdit()) break;
      HideEditor(/*Accept=*/true);
      Data->Insert();
      break;
    case VK_DELETE:
      if (Ctrl) deleteRecord();
      break;
    default: Key = Handled; break;
  }
}

// Typing on a cell opens the editor and replaces the cell's text. Control characters are left
// alone, and a printable one is used up even when the editor does not open.
void TDBGrid::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key.unicode() < 0x20 || Key == Backspace || EditorMode()) return;
  const Char Typed = Key;
  Key = Char(0);
  ShowEditor();
  if (!EditorMode()) return;
  // The typed character replaces the text the editor showed all selected.
  FEditor->Perform(WM_CHAR, WPARAM(Typed.unicode()), 0);
}

// Answers the column whose right border is within 2 pixels of X, or -1: a border at 76 is caught
// from 74 to 78. Where two borders are equally in reach, the left one wins. Without titles there
// is nothing to drag.
Integer TDBGrid::sizingColumnAt(Integer X, Integer Y) {
  if (!FOptions.Contains(dgColumnResize) || !FOptions.Contains(dgTitles) || Y < 0 || Y >= titleHeight()) return -1;
  for (Integer Col = 0; Col < ColumnCount(); ++Col)
    if (std::abs(X - CellRect(Col, -1).Right) <= SizingSlack) return Col;
  return -1;
}

void TDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus() && !focusInGrid()) SetFocus();
  FSizingColumn = sizingColumnAt(X, Y);
  if (FSizingColumn >= 0) {
    FSizingOrigin = CellRect(FSizingColumn, -1).Left;
    return;
  }
  // The cell is found before any move, because the point refers to the rows as now shown. A click
  // on row 4 while row 1 is active moves by 3 records.
  const TPoint Cell = CellAt({X, Y});
  if (Cell.X < 0 || Cell.Y < 0) return;
  if (Cell.Y != FDataLink->ActiveRecord()) moveBy(Cell.Y - FDataLink->ActiveRecord());
  SetSelectedIndex(Cell.X);
}

void TDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FSizingColumn < 0) return;
  TColumn* Column = ShownColumn(FSizingColumn);
  // Resizing a default column makes the columns the grid's own first.
  if (FColumns->Count() == 0) {
    FColumns->Assign(FDefaultColumns.get());
    Column = ShownColumn(FSizingColumn);
  }
  // The width runs from the column's left border: origin 12 and X 90 give 78, while X 10 would
  // give -2 and becomes 4.
  Column->SetWidth(std::max(MinColumnWidth, X - FSizingOrigin));
}

void TDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FSizingColumn = -1;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// The inherited call lets a handler take the wheel first; otherwise it moves one record. The
// message counts as handled either way.
bool TDBGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!TCustomControl::DoMouseWheelDown(Shift, MousePos)) moveBy(1);
  return true;
}

bool TDBGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!TCustomControl::DoMouseWheelUp(Shift, MousePos)) moveBy(-1);
  return true;
}

// An inserted row with nothing typed is cancelled under dgCancelOnExit. The editor is asked as
// well as the dataset, which does not know of unwritten text. In other cases the text is written
// to the field, but the record is not posted.
void TDBGrid::DoExit() {
  if (focusInGrid()) return;  // the focus went to the in-place editor
  TDataSet* Data = activeDataSet();
  if (FOptions.Contains(dgCancelOnExit) && Data && Data->State() == dsInsert && !Data->Modified() &&
      !(EditorMode() && FEditor->Modified()))
    cancelEdit();
  else
    HideEditor(/*Accept=*/true);
  TCustomControl::DoExit();
}

void TDBGrid::WMGetDlgCode(TWMGetDlgCode& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FOptions.Contains(dgTabs)) Message.Result |= DLGC_WANTTAB;
  if (!FOptions.Contains(dgEditing)) return;
  // Escape ends an edit in progress; else it belongs to the window.
  const TDataSet* Data = activeDataSet();
  const bool Editing = EditorMode() || (Data && Data->Modified());
  // A dialog asks about each key. All are claimed except Esc with nothing to cancel, which then
  // reaches the window's own Cancel. Without dgEditing the method has already returned, so Enter
  // and Esc are left to the window.
  if (Editing || !AsksAboutKey(Message.KeyMessage, VK_ESCAPE)) Message.Result |= DLGC_WANTALLKEYS;
}

void TDBGrid::WMVScroll(TWMScroll& Message) {
  TDataSet* Data = activeDataSet();
  if (!Data) return;
  switch (Message.ScrollCode) {
    case SB_LINEUP: moveBy(-1); break;
    case SB_LINEDOWN: moveBy(1); break;
    case SB_PAGEUP: moveBy(-VisibleRowCount()); break;
    case SB_PAGEDOWN: moveBy(VisibleRowCount()); break;
    case SB_TOP: moveToEnd(/*Last=*/false); break;
    case SB_BOTTOM: moveToEnd(/*Last=*/true); break;
    // Handled on release only; tracking messages fall to the default and move nothing. Positions
    // count from 0 and record numbers from 1, hence the 1 added. Without record numbers the thumb
    // cannot name a record and is ignored.
    case SB_THUMBPOSITION:
      if (!Data->IsSequenced()) break;
      HideEditor(/*Accept=*/true);
      Data->SetRecNo(ScrollThumbPosition(Handle(), SB_VERT, Message.Pos) + 1);
      break;
    default: break;
  }
}

void TDBGrid::CMFontChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  // The cached height is cleared before the layout, which asks RowHeight for the number of visible
  // rows and must get the new font's.
  FFontHeight = 0;
  layoutChanged();
}

// The link stays the grid's; the receiver must not delete it or keep it beyond the grid's life.
void TDBGrid::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink.get()); }
