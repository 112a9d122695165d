/*
 * Gives tests a working axis grid and replacements for some of what it calls. Layout turns bars
 * into columns and DataChanged turns buffered records into rows, each keeping at least one. Hints,
 * text bounds and drawing depend on the link's active record, so they move it to the cell's row,
 * do their work and move it back. A press on an in-cell control stores the pressed cell, which the
 * release then uses to compute its point. The fake dialogs share static fields that a test sets
 * beforehand and reads afterwards.
 */
#include "gridlib/axisgrid/testing/testgrid.h"

#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/painters.h"
#include "gridlib/editors/editordialogs.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics.h"

#include <set>

// DropDownRows and DropDownWidth have a fixed default, 7 and 0. The other properties name a method
// of the bar that decides whether the value is stored.
void TTestColumnEh::DescribeProperties(TPropertyTable& Props) {
  using B = TAxisBarEh;
  Props.Add<B>("AlwaysShowEditButton", &B::AlwaysShowEditButton, &B::SetAlwaysShowEditButton)
      .NoDefault()
      .Stored(&B::IsAlwaysShowEditButtonStored);
  Props.Add<B>("AutoDropDown", &B::AutoDropDown, &B::SetAutoDropDown).NoDefault().Stored(&B::IsAutoDropDownStored);
  Props.Add<B>("BiDiMode", &B::BiDiMode, &B::SetBiDiMode).NoDefault().Stored(&B::IsBiDiModeStored);
  Props.Add<B>("DblClickNextVal", &B::DblClickNextVal, &B::SetDblClickNextVal)
      .NoDefault()
      .Stored(&B::IsDblClickNextValStored);
  Props.Add<B>("DisplayFormat", &B::DisplayFormat, &B::SetDisplayFormat).Stored(&B::IsDisplayFormatStored);
  Props.Add<B>("DropDownRows", &B::DropDownRows, &B::SetDropDownRows).Default(7);
  Props.Add<B>("DropDownShowTitles", &B::DropDownShowTitles, &B::SetDropDownShowTitles)
      .NoDefault()
      .Stored(&B::IsDropDownShowTitlesStored);
  Props.Add<B>("DropDownSizing", &B::DropDownSizing, &B::SetDropDownSizing)
      .NoDefault()
      .Stored(&B::IsDropDownSizingStored);
  Props.Add<B>("DropDownWidth", &B::DropDownWidth, &B::SetDropDownWidth).Default(0);
  Props.Add<B>("EditMask", &B::EditMask, &B::SetEditMask).Stored(&B::IsEditMaskStored);
  Props.Add<B>("HighlightRequired", &B::HighlightRequired, &B::SetHighlightRequired)
      .NoDefault()
      .Stored(&B::IsHighlightRequiredStored);
  Props.Add<B>("Increment", &B::Increment, &B::SetIncrement).Stored(&B::IsIncrementStored);
  Props.Add<B>("Layout", &B::Layout, &B::SetLayout).NoDefault().Stored(&B::IsLayoutStored);
  Props.Add<B>("LimitTextToListValues", &B::LimitTextToListValues, &B::SetLimitTextToListValues)
      .NoDefault()
      .Stored(&B::LimitTextToListValuesStored);
  Props.Add<B>("LookupDisplayFields", &B::LookupDisplayFields, &B::SetLookupDisplayFields)
      .Stored(&B::IsLookupDisplayFieldsStored);
  Props.Add<B>("ReadOnly", &B::ReadOnly, &B::SetReadOnly).NoDefault().Stored(&B::IsReadOnlyStored);
  Props.Add<B>("TextEditing", &B::TextEditing, &B::SetTextEditing).NoDefault().Stored(&B::IsTextEditingStored);
  Props.Add<B>("WordWrap", &B::WordWrap, &B::SetWordWrap).NoDefault().Stored(&B::IsWordWrapStored);
}

// A source of another class leaves the width alone. The recorded TextArea and EndedFields and the
// OnGetColCellParams hook are not copied here.
void TTestColumnEh::Assign(TPersistent* Source) {
  TBaseColumnEh::Assign(Source);
  if (auto* S = dynamic_cast<TTestColumnEh*>(Source)) FWidth = S->FWidth;
}

void TTestColumnEh::GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) {
  TBaseColumnEh::GetColCellParams(EditMode, Params);
  // Calling an empty std::function throws, so an unset hook has to be skipped.
  if (OnGetColCellParams) OnGetColCellParams(EditMode, Params);
}

const TMessageMap& TTestDBAxisGridEh::MessageMap() {
  static const TMessageMap Map(TCustomDBAxisGridEh::MessageMap(), {
      {CM_HINTSHOW, &TTestDBAxisGridEh::CMHintShow},
  });
  return Map;
}

namespace {
// Runs Body with the link's active record on the record of grid row ARow.
template <class F>
void onRecordOfRow(TTestDBAxisGridEh* Grid, Integer ARow, F Body) {
  TAxisGridDataLinkEh* Link = Grid->DataLink();
  const Integer Old = Link->ActiveRecord();
  // With one fixed row, grid row 3 is record 2. The row must be a data row; callers check
  // isDataCell first.
  Link->SetActiveRecord(ARow - Grid->FixedRowCount());
  // A scope guard puts the old record back even when Body throws.
  const TScopeExit Restore([Link, Old] { Link->SetActiveRecord(Old); });
  Body();
}

bool isDataCell(TTestDBAxisGridEh* Grid, Integer ACol, Integer ARow) {
  // An empty dataset still shows one row, but it is no data cell: with one fixed row, row 1 gives
  // record 0, and 0 < 0 fails.
  const Integer Bar = ACol - Grid->FixedColCount(), Record = ARow - Grid->FixedRowCount();
  return Bar >= 0 && Record >= 0 && Bar < Grid->AxisBars()->Count() && Grid->DataLink()->Active() &&
         Record < Grid->DataLink()->RecordCount();
}
}  // namespace

void TTestDBAxisGridEh::UpdateCellTextBoundsAtPos(Integer ACol, Integer ARow) {
  if (!isDataCell(this, ACol, ARow)) {
    // Off the data cells no bar may stay hot, so the previous one is dropped.
    SetHotTrackAxisBar(nullptr);
    return;
  }
  TAxisBarEh* Bar = AxisBars()->AxisBar(ACol - FixedColCount());
  SetHotTrackAxisBar(Bar);
  onRecordOfRow(this, ARow, [&] { UpdateCellTextBoundsForCell(ACol, ARow, Bar); });
}

void TTestDBAxisGridEh::CMHintShow(TCMHintShow& Message) {
  // The base class answers first; for a data cell the values below then replace its answer.
  DispatchAs<TCustomDBAxisGridEh>(Message);
  THintInfo& Info = *Message.HintInfo;
  const TGridCoord Cell = MouseCoord(Info.CursorPos.X, Info.CursorPos.Y);
  if (!isDataCell(this, Cell.X, Cell.Y)) return;
  TDBAxisGridDataHintParamsEh& Params = HintParams;
  Params.Clear();
  // The whole cell is the starting cursor rectangle, which the fill below may change.
  Params.CursorRect = CellRect(Cell.X, Cell.Y, false);
  onRecordOfRow(this, Cell.Y, [&] {
    DefaultFillDataHintShowInfo(Info.CursorPos, Cell, AxisBars()->AxisBar(Cell.X - FixedColCount()), &Params);
  });
  Info.HintStr = Params.HintStr;
  Info.CursorRect = Params.CursorRect;
  // A position of (-1, -1), a negative width or timeout, and a null class or data mean "not set"
  // and keep what Info already holds; a width or timeout of 0 is passed on. The position is in
  // client coordinates until converted here.
  if (!(Params.HintPos == TPoint{-1, -1})) Info.HintPos = ClientToScreen(Params.HintPos);
  if (Params.HintMaxWidth >= 0) Info.HintMaxWidth = Params.HintMaxWidth;
  if (Params.HideTimeout >= 0) Info.HideTimeout = Params.HideTimeout;
  if (Params.HintWindowClass) Info.HintWindowClass = THintWindowClass(Params.HintWindowClass);
  if (Params.HintData) Info.HintData = Params.HintData;
  // For CM_HINTSHOW a non-zero result means that no hint is shown, so an empty text answers 1.
  Message.Result = Params.HintStr.isEmpty() ? 1 : 0;
}

TDBGridLinesColorSchemeEh TTestDBAxisGridLineParamsEh::GetActualColorScheme() {
  if (ColorScheme() != glcsDefaultEh) return ColorScheme();
  return GetGrid()->Flat() ? glcsFlatEh : glcsClassicEh;
}

TTestDBAxisGridEh::TTestDBAxisGridEh(TComponent* AOwner) : TCustomDBAxisGridEh(AOwner), FTitleFont(new TFont()) {}

TTestDBAxisGridEh::~TTestDBAxisGridEh() { delete FTitleFont; }

// Column and Columns cast without a check and rely on exactly these two classes being created
// here.
TGridAxisBarsEh* TTestDBAxisGridEh::CreateAxisBars() {
  return new TTestColumnsEh(this, TTestColumnEh::StaticClass());
}

Integer TTestDBAxisGridEh::GetSelectedIndex() {
  Integer I = Col() - FixedColCount();
  // -1 stands for no bar: the current column is a fixed one, or the spare column of a grid without
  // bars.
  return I >= 0 && I < AxisBars()->Count() ? I : -1;
}

void TTestDBAxisGridEh::SetSelectedIndex(Integer Value) { SetCol(ColOfBar(Value)); }

// Copies the font's settings; the grid keeps its own object, which the destructor deletes, and the
// caller keeps Value.
void TTestDBAxisGridEh::SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }

// The cell arguments are not used: the text comes from the selected bar, and is empty without one.
String TTestDBAxisGridEh::GetEditText(Integer ACol, Integer ARow) {
  TAxisBarEh* Bar = SelectedBar();
  String Text = Bar ? Bar->EditText() : String();
  SetEditTextValue(Text);
  // A bar with a key list needs the field's own text as the key beside the text it shows. Without
  // a field or a key list the key is Null.
  SetEditKeyValue(Bar && Bar->Field() && Bar->HasKeyList() ? Variant(Bar->Field()->Text()) : Null());
  return Text;
}

void TTestDBAxisGridEh::InternalLayout() {
  ++LayoutCount;
  if (FailNextLayout) {
    // Cleared before the throw, so only one layout fails and the next one runs. The failed one is
    // already in LayoutCount.
    FailNextLayout = false;
    throw Exception(QStringLiteral("layout failed"));
  }
  TCustomDBAxisGridEh::InternalLayout();
  // At least one rolling column remains: 1 fixed column and no bars give 2 columns.
  SetColCount(FixedColCount() + std::max(1, AxisBars()->Count()));
  // the editor's button height, as the data grid's layout stores it
  SetInplaceEditorButtonHeight(DefaultEditButtonHeightEh(InplaceEditorButtonWidth(), Flat()));
  for (Integer I = 0; I < AxisBars()->Count(); ++I)
    AxisBars()->AxisBar(I)->SetEditorButtonHeight(AxisBars()->AxisBar(I)->CalcEditorButtonHeight());
}

Integer TTestDBAxisGridEh::GetCellButtonTransparency(Integer, Integer, TAxisBarEh*, TGridDrawState State,
                                                     TObject*) {
  return State.Contains(gdSelected) ? 0 : 80;
}

TInCellPlaceBoxEh* TTestDBAxisGridEh::inCellControlAt(TGridCoord Cell, Integer X, Integer Y, TPoint& InBox) {
  const TRect R = CellRect(Cell.X, Cell.Y, false);
  TInCellPlaceBoxEh* Box = GetInCellControlAtPos(Cell.X, Cell.Y, X - R.Left, Y - R.Top);
  // Grid point to cell point to box point: with the cell at 100 and the box at 40 inside it, X =
  // 150 becomes 50 and then 10. Without a box InBox is left unset, so callers test the result
  // first.
  if (Box) InBox = TPoint{X - R.Left - Box->CtrlClientRect().Left, Y - R.Top - Box->CtrlClientRect().Top};
  return Box;
}

void TTestDBAxisGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomDBAxisGridEh::MouseDown(Button, Shift, X, Y);
  // Looked up after the base class has handled the press, so the cell fits whatever layout that
  // leaves.
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Button != mbLeft || Cell.X < FixedColCount() || Cell.Y < FixedRowCount()) return;
  TPoint P;
  TInCellPlaceBoxEh* Box = inCellControlAt(Cell, X, Y, P);
  auto* Control = Box ? dynamic_cast<IInCellControlEh*>(Box->Control()) : nullptr;
  if (!Control) return;
  // Stored before the control sees the press, because MouseUp reads it back.
  SetPressedCell(Cell);
  // When the control passes the press on to the editor, its own MouseDown is skipped.
  if (!Control->PassMouseDownToEditor(Cell.X, Cell.Y, Box, Button, Shift, P.X, P.Y))
    Control->MouseDown(Cell.X, Cell.Y, Box, Button, Shift, P.X, P.Y);
}

void TTestDBAxisGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomDBAxisGridEh::MouseUp(Button, Shift, X, Y);
  TInCellPlaceBoxEh* Pressed = MouseDownInCellPlaceBox();
  if (!Pressed) return;
  const TGridCoord Cell = PressedCell();
  TPoint Unused;
  // The box under the release, possibly null or another one, lets the pressed control tell whether
  // the button came up over it.
  TInCellPlaceBoxEh* Under = inCellControlAt(MouseCoord(X, Y), X, Y, Unused);
  const TRect R = CellRect(Cell.X, Cell.Y, false);
  // Measured from the pressed box, not the one under the mouse, so a release 5 pixels left of it
  // gives P.X = -5.
  const TPoint P{X - R.Left - Pressed->CtrlClientRect().Left, Y - R.Top - Pressed->CtrlClientRect().Top};
  if (auto* Control = dynamic_cast<IInCellControlEh*>(Pressed->Control()))
    Control->MouseUp(Cell.X, Cell.Y, Under, Button, Shift, P.X, P.Y);
  // Forgotten once delivered, or the next release would reach the same control again.
  SetMouseDownInCellPlaceBox(nullptr);
  InvalidateCell(Cell.X, Cell.Y);
}

void TTestDBAxisGridEh::DataChanged() {
  ++DataChangedCount;
  Integer Records = DataLink()->Active() ? DataLink()->RecordCount() : 0;
  // A closed or empty dataset still leaves one row below the fixed ones.
  SetRowCount(FixedRowCount() + std::max(1, Records));
}

void TTestDBAxisGridEh::Scroll(Integer Distance) {
  ++ScrollCount;
  LastScrollDistance = Distance;
  // The records moved under the rows: only the data area is repainted.
  if (Distance != 0) InvalidateRect(MakeGridRectEh(FixedColCount(), FixedRowCount(), ColCount() - 1, RowCount() - 1));
}

void TTestDBAxisGridEh::UpdateData() {
  // Counted before anything can fail or re-enter, so nested and failing calls are included. Both
  // flags stay set until the test resets them, and a failure keeps the base class from running.
  ++UpdateDataCount;
  if (ReenterUpdateData) DataLink()->UpdateData();
  if (FailUpdateData) throw Exception(QStringLiteral("update failed"));
  TCustomDBAxisGridEh::UpdateData();
}

void TTestDBAxisGridEh::GetBarCurrentCell(TAxisBarEh* Bar, Integer& ACol, Integer& ARow) {
  ACol = ColOfBar(Bar->Index());
  // An inactive link counts as record 0, the first data row.
  ARow = FixedRowCount() + (DataLink()->Active() ? DataLink()->ActiveRecord() : 0);
}

void TTestDBAxisGridEh::UpdatePlaceBoxListForCell(Integer ACol, Integer ARow, TInCellPlaceBoxEh* PlaceBox) {
  const Integer Bar = ACol - FixedColCount();
  // Boxes are reused while scrolling, so a slot may still hold another cell's controls and has to
  // be emptied.
  if (Bar < 0 || ARow < FixedRowCount() || Bar >= AxisBars()->Count()) return PlaceBox->Clear();
  CellClientRect(ACol, ARow, AxisBars()->AxisBar(Bar), PlaceBox);
}

void TTestDBAxisGridEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  Integer Bar = ACol - FixedColCount();
  Integer Record = ARow - FixedRowCount();
  if (Bar < 0 || Record < 0 || Bar >= AxisBars()->Count() || !DataLink()->Active() ||
      Record >= DataLink()->RecordCount())
    return TCustomDBAxisGridEh::DrawCell(ACol, ARow, ARect, AState);
  Integer Old = DataLink()->ActiveRecord();
  DataLink()->SetActiveRecord(Record);
  TAxisBarEh* AxisBar = AxisBars()->AxisBar(Bar);
  TAxisColCellParamsEh* Params = ColCellParams();
  // Filled before the row, state and rectangle are set, so that these values of the cell being
  // drawn are the ones that stand.
  AxisBar->FillColCellParams(Params);
  Params->Row = ARow;
  Params->State = AState;
  Params->CellRect = ARect;
  // the bar's per-cell adjustment and the cell's font, as the data grid
  // prepares a cell
  AxisBar->GetColCellParams(false, Params);
  // Taken after GetColCellParams, so a font changed by the test's hook is the one drawn with.
  Canvas()->Font()->Assign(Params->Font);
  DefaultDrawDataCell({ACol, ARow}, {Bar, Record}, AxisBar, ARect, Params);
  DataLink()->SetActiveRecord(Old);
}

void TFakeDatasetFeaturesEh::FillFieldUniqueValues(TField* Field, TStrings* Values) {
  TDataSet* DS = Field->DataSet();
  std::set<String> Seen;
  // The scan moves the dataset's cursor, and the bookmark brings it back.
  TBookmark Mark = DS->Bookmark();
  for (DS->First(); !DS->Eof(); DS->Next()) Seen.insert(Field->AsString());
  DS->SetBookmark(Mark);
  // The set has sorted the values and dropped repeats: b, a, b gives a, b. They are added to
  // whatever Values already holds.
  for (const String& S : Seen) Values->Add(S);
}

namespace {
bool fakeMemo(String& Text, TRect&, bool ReadOnly) {
  ++TFakeEditorDialogsEh::MemoCalls;
  TFakeEditorDialogsEh::MemoReadOnly = ReadOnly;
  // A refused dialog leaves the text untouched, though the call is still counted.
  if (TFakeEditorDialogsEh::Accept) Text = TFakeEditorDialogsEh::NewText;
  return TFakeEditorDialogsEh::Accept;
}

bool fakePicture(TPicture*) {
  ++TFakeEditorDialogsEh::PictureCalls;
  return TFakeEditorDialogsEh::Accept;
}
}  // namespace

// The current procedures are saved before the body replaces them. The counters and answers are
// static and are not reset here, so they carry over from one instance to the next.
TFakeEditorDialogsEh::TFakeEditorDialogsEh()
    : FOldMemo(reinterpret_cast<void*>(MemoEditDialogProc)),
      FOldPicture(reinterpret_cast<void*>(PictureEditDialogProc)) {
  MemoEditDialogProc = &fakeMemo;
  PictureEditDialogProc = &fakePicture;
}

// Nested instances must go in reverse order, or a fake procedure would be put back as the previous
// one.
TFakeEditorDialogsEh::~TFakeEditorDialogsEh() {
  MemoEditDialogProc = reinterpret_cast<TMemoEditDialogProcEh>(FOldMemo);
  PictureEditDialogProc = reinterpret_cast<TPictureEditDialogProcEh>(FOldPicture);
}

TFakeDataListBoxEh::~TFakeDataListBoxEh() {
  if (FInnerGrid) FInnerGrid->Free();
}

TCustomDBAxisGridEh* TFakeDataListBoxEh::InnerGrid() {
  // Created without an owner, so the destructor has to free it. Later calls return the same grid.
  if (!FInnerGrid) FInnerGrid = CreateGridEh<TTestDBAxisGridEh>(nullptr);
  return FInnerGrid;
}
