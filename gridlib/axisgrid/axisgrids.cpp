/*
 * Keeps the bars of an axis grid in step with the fields of its data link, answers whether a cell
 * may be edited, and carries the editor's text back to the data. Changes arrive from property
 * setters, link callbacks and component notifications and mostly end in LayoutChanged, which
 * either rebuilds at once or leaves a mark for the holder of the outermost lock. A rebuild drops
 * stale generated bars, remakes the field map, and then binds or recreates the bars, in that
 * order. FEditText and FEditKeyValue hold the value being edited until UpdateData writes it.
 * InitializeAxisGridsEh sets up the shared centre and the cursors, and FinalizeAxisGridsEh
 * releases them.
 */
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/axisgridcenter.h"
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/styles.h"
#include "gridlib/base/basecontrols.h"
#include "platform/ui/windowing/cursorres.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

using namespace gdi;

namespace {

// Both bounds are included, and a NaN fails the comparisons, so it counts as not fitting. The test
// has to come before a cast to Integer, which is undefined for values out of range.
bool fitsInteger(double Value) { return Value >= -2147483648.0 && Value <= 2147483647.0; }

// Every field of the dataset named in Names can be modified (False when
// none is named).
bool keyFieldsCanModify(TDataSet* DataSet, const String& Names) {
  if (!DataSet || Names.isEmpty()) return false;
  std::vector<TField*> Fields;
  DataSet->GetFieldList(Fields, Names);
  for (TField* F : Fields)
    if (!F->CanModify()) return false;
  return !Fields.empty();
}

}  // namespace

// ---------------------------------------------------------------------------
// unit routines

Integer FieldValueAsIntegerEh(TField* Field, Integer Default) {
  // Returns Default instead of raising or wrapping when a value has no Integer form: a float of
  // 3000000000 gives Default, and so does a field of a type not handled here, such as text.
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
      return Field->AsInteger();
    case ftFloat:
    case ftSingle:
      return fitsInteger(Field->AsFloat()) ? Field->AsInteger() : Default;
    case ftCurrency:
      // The cast cuts towards zero, so 12.9 gives 12 and -12.9 gives -12.
      return fitsInteger(Field->AsFloat()) ? Integer(Field->AsFloat()) : Default;
    case ftBCD:
    case ftFMTBcd:
      // The null test comes first, so an empty BCD field gives Default and not zero.
      return !Field->IsNull() && fitsInteger(Field->AsFloat()) ? Integer(Field->AsFloat()) : Default;
    default:
      break;
  }
  // Large integers are recognised by class and not by data type, and compared as 64-bit values so
  // that nothing is cut off before the range check.
  if (dynamic_cast<TLargeintField*>(Field)) {
    Int64 V = Field->AsLargeInt();
    return V >= -2147483648LL && V <= 2147483647LL ? Integer(V) : Default;
  }
  return Default;
}

bool IsMemoTextFieldEh(TField* Field) {
  const TFieldType T = Field->DataType();
  return T == ftMemo || T == ftOraClob || T == ftWideMemo;
}

// A lookup field is edited through its key fields, so one writable key is enough to make it
// editable; it is read-only when no key can be written. Its own ReadOnly flag overrides that, and
// a lookup field without a dataset counts as read-only.
bool IsLookupFieldReadOnlyEh(TField* Field) {
  if (Field->ReadOnly()) return true;
  if (Field->FieldKind() != fkLookup || Field->KeyFields().isEmpty()) return Field->ReadOnly();
  if (!Field->DataSet()) return true;
  std::vector<TField*> Keys;
  Field->DataSet()->GetFieldList(Keys, Field->KeyFields());
  for (TField* K : Keys)
    if (!K->ReadOnly()) return false;
  return true;
}

// Finds which date and time parts a bar shows. The bar's own display format goes first, then the
// field's, and only without either does the field class decide. A field that is no date or time
// and has no format gives an empty set.
TCalendarDateTimeUnitsEh GetBarDateTimeUnitsEh(TAxisBarEh* Bar) {
  TField* F = Bar->Field();
  String Format = Bar->DisplayFormat();
  if (Format.isEmpty()) {
    if (auto* DT = dynamic_cast<TDateTimeField*>(F)) Format = DT->DisplayFormat();
    if (auto* TS = dynamic_cast<TSQLTimeStampField*>(F)) Format = TS->DisplayFormat();
  }
  if (!Format.isEmpty()) return GetDateTimeFormatUnitsEh(Format);
  // The date and time classes are tested before TDateTimeField because they descend from it; in
  // the other order a pure date would be given hours and minutes.
  if (dynamic_cast<TDateField*>(F)) return {cdtuYearEh, cdtuMonthEh, cdtuDayEh};
  if (dynamic_cast<TTimeField*>(F)) return {cdtuHourEh, cdtuMinuteEh, cdtuSecondEh};
  if (dynamic_cast<TDateTimeField*>(F) || dynamic_cast<TSQLTimeStampField*>(F))
    return {cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh, cdtuMinuteEh, cdtuSecondEh};
  return {};
}

void SaveFontDataEh(TFont* Font, TFontDataEh& Data) {
  Data.Height = Font->Height();
  Data.Pitch = Font->Pitch();
  Data.Style = Font->Style();
  Data.Charset = Font->Charset();
  Data.Name = Font->Name();
  Data.Color = Font->Color();
}

void RestoreFontDataEh(const TFontDataEh& Data, TFont* Font) {
  // Each property is set only when it differs, so a font that already matches is not touched and
  // has no change to announce.
  if (Font->Height() != Data.Height) Font->SetHeight(Data.Height);
  if (Font->Pitch() != Data.Pitch) Font->SetPitch(Data.Pitch);
  if (Font->Style() != Data.Style) Font->SetStyle(Data.Style);
  if (Font->Charset() != Data.Charset) Font->SetCharset(Data.Charset);
  if (Font->Name() != Data.Name) Font->SetName(Data.Name);
  if (Font->Color() != Data.Color) Font->SetColor(Data.Color);
}

TGridRect MakeGridRectEh(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  TGridRect R;
  R.Left = Left;
  R.Top = Top;
  R.Right = Right;
  R.Bottom = Bottom;
  return R;
}

void RaiseGridOperationErrorEh(const String& Message) { throw EInvalidGridOperationEh(Message); }

// ---------------------------------------------------------------------------
// construction

TCustomDBAxisGridEh::TCustomDBAxisGridEh(TComponent* AOwner) : TCustomGridEh(AOwner) {}

// The parts are made here and not in the constructor, because a virtual call from a base
// constructor does not reach a derived class's version. Several setters below run before all parts
// exist, which is why methods such as Invalidate test their pointers.
void TCustomDBAxisGridEh::AfterConstruction() {
  TCustomGridEh::AfterConstruction();
  FAcquireFocus = true;
  FColumnDefValues = CreateColumnDefValues();
  FAxisBars = CreateAxisBars();
  SetRowCount(2);
  SetColCount(2);
  FDataLink = CreateDataLink();
  SetColor(clWindow);
  SetParentColor(false);
  FUserChange = true;
  FDefaultDrawing = true;
  FInterlinear = 4;
  FColCellParamsEh = CreateColCellParams();
  FDummiFont = new TFont();
  FDynProps = new TDynVarsEh(this);
  FBorder = new TControlBorderEh(this);
  FCellPlaceBoxVisibleList = new TCellPlaceBoxVisibleListEh(this);
}

void TCustomDBAxisGridEh::BeforeDestruction() {
  // Detach first, so no notification reaches a half-destroyed grid.
  SetDataSource(nullptr);
  TCustomGridEh::BeforeDestruction();
}

// Pointers are cleared as soon as their objects are deleted, because code that runs during the
// teardown, such as Notification and DataSource, tests them. The bars go before the default values
// and the data link.
TCustomDBAxisGridEh::~TCustomDBAxisGridEh() {
  // Has an effect only if the source is still attached; after BeforeDestruction the setter finds
  // nothing to change and returns.
  if (FDataLink) SetDataSource(nullptr);
  FIntMemTable = nullptr;
  delete FColCellParamsEh;
  FColCellParamsEh = nullptr;
  delete FAxisBars;
  FAxisBars = nullptr;
  delete FColumnDefValues;
  FColumnDefValues = nullptr;
  // The list holds pointers to bars that have just been deleted.
  FVisibleAxisBars.Clear();
  delete FDataLink;
  FDataLink = nullptr;
  delete FDynProps;
  FDynProps = nullptr;
  delete FBorder;
  FBorder = nullptr;
  // The box went with the grid's children.
  FEditButtonsBox = nullptr;
  delete FCellPlaceBoxVisibleList;
  FCellPlaceBoxVisibleList = nullptr;
  delete FHintFont;
  FreeObjectEh(FCurrentStyleCellBitmap);
  delete FDummiFont;
  FDummiFont = nullptr;
}

TAxisBarDefValuesEh* TCustomDBAxisGridEh::CreateColumnDefValues() { return new TAxisBarDefValuesEh(this); }

TGridAxisBarsEh* TCustomDBAxisGridEh::CreateAxisBars() {
  return new TGridAxisBarsEh(this, TAxisBarEh::StaticClass());
}

TAxisColCellParamsEh* TCustomDBAxisGridEh::CreateColCellParams() { return new TAxisColCellParamsEh(); }

TAxisGridDataLinkEh* TCustomDBAxisGridEh::CreateDataLink() { return new TAxisGridDataLinkEh(this); }

TGridLineColorsEh* TCustomDBAxisGridEh::CreateGridLineColors() { return new TDBAxisGridLineParamsEh(this); }

TDBAxisGridLineParamsEh* TCustomDBAxisGridEh::GridLineParams() const {
  // The unchecked cast holds only while CreateGridLineColors returns a TDBAxisGridLineParamsEh, so
  // a replacement for that factory must return this class or a descendant.
  return static_cast<TDBAxisGridLineParamsEh*>(GridLineColors());
}

TInplaceEdit* TCustomDBAxisGridEh::CreateEditor() {
  auto* Editor = new TDBAxisGridInplaceEdit(this);
  // Plain new runs the constructor alone, so this second stage has to be called by hand.
  Editor->AfterConstruction();
  return Editor;
}

// ---------------------------------------------------------------------------
// locks

void TCustomDBAxisGridEh::BeginUpdate() {
  // Only the outermost level clears the mark; an inner one would lose a layout request already
  // noted.
  if (FUpdateLock == 0) FLayoutChangedInUpdateLock = false;
  ++FUpdateLock;
}

// A surplus call leaves the count at zero. When the last level ends with a layout request noted,
// the layout is run here once, however many requests came in.
void TCustomDBAxisGridEh::EndUpdate() {
  if (FUpdateLock > 0) --FUpdateLock;
  if (FUpdateLock == 0 && FLayoutChangedInUpdateLock && !isDestroying()) {
    LayoutChanged();
    FLayoutChangedInUpdateLock = false;
  }
}

// Each layout level also holds an update level, so FLayoutLock above zero implies FUpdateLock
// above zero. The bar collection is locked by the first layout level only.
void TCustomDBAxisGridEh::BeginLayout() {
  BeginUpdate();
  if (FLayoutLock == 0) FAxisBars->BeginUpdate();
  ++FLayoutLock;
}

void TCustomDBAxisGridEh::EndLayout() {
  if (FLayoutLock == 0) return;
  // Runs also when InternalLayout raises, so the locks cannot stay held. At the outermost level
  // the mark is cleared before EndUpdate, which would otherwise repeat the layout that has just
  // been done.
  const TScopeExit Close([this] {
    if (FLayoutLock == 1) {
      FAxisBars->EndUpdate();
      FLayoutChangedInUpdateLock = false;
    }
    if (FLayoutLock > 0) --FLayoutLock;
    EndUpdate();
    if (!isDestroying()) UpdateGridLayout();
  });
  // The rebuild runs while the locks are still held, so changes it makes to the bars are only
  // noted and cannot start another layout inside this one.
  if (FLayoutLock == 1) InternalLayout();
}

// Gives up one layout level without rebuilding, unlike EndLayout. The update level goes with it,
// and a request noted meanwhile still takes effect if that was the last one.
void TCustomDBAxisGridEh::releaseLayoutLock() {
  if (FLayoutLock == 0) return;
  if (FLayoutLock == 1) FAxisBars->EndUpdate();
  --FLayoutLock;
  EndUpdate();
}

bool TCustomDBAxisGridEh::TryBeginLayout() {
  // Fails under either lock, so a caller that gets true holds the outermost level and its
  // EndLayout will really rebuild.
  if (FLayoutLock > 0 || FUpdateLock > 0) return false;
  BeginLayout();
  return true;
}

// Under a lock the request is only noted, and EndUpdate picks it up later. With no lock held this
// is a complete rebuild.
void TCustomDBAxisGridEh::LayoutChanged() {
  if (TryBeginLayout())
    EndLayout();
  else if (FUpdateLock > 0)
    FLayoutChangedInUpdateLock = true;
}

void TCustomDBAxisGridEh::DeferLayoutUpdate() {
  if (HandleAllocated()) {
    // Without yielding: a layout must not let other windows paint (another
    // grid on the same source may be halfway through losing its dataset).
    MSG Msg;
    // The message is looked for but left in the queue, so repeated calls before it is handled post
    // it just once. Without a window handle nothing is posted.
    if (!PeekMessage(Msg, Handle(), WM_LAYOUTUPDATE_EH, WM_LAYOUTUPDATE_EH, PM_NOREMOVE | PM_NOYIELD))
      PostMessage(Handle(), WM_LAYOUTUPDATE_EH, GetDeferredLayoutParam(), 0);
  }
  // The caller's one BeginLayout level ends here; releasing it takes its
  // update level with it, and no more.
  releaseLayoutLock();
}

void TCustomDBAxisGridEh::WMLayoutUpdate(TMessage&) {
  if (TryBeginLayout()) {
    EndLayout();
    return;
  }
  // The holder's outermost bracket rebuilds; nothing is posted again and
  // no level the handler does not hold is released.
  FLayoutChangedInUpdateLock = true;
}

// ---------------------------------------------------------------------------
// layout

void TCustomDBAxisGridEh::deleteGeneratedBarsBeforeStored() {
  // Generated bars survive only while no stored bar follows them. For generated, generated,
  // stored, both generated ones go; for stored, generated, nothing changes.
  bool GeneratedSeen = false;
  for (Integer I = 0; I < FAxisBars->Count(); ++I) {
    TAxisBarEh* Bar = FAxisBars->AxisBar(I);
    if (Bar->IsNotStored()) {
      GeneratedSeen = true;
    } else if (GeneratedSeen) {
      // Counts down because deleting a bar moves the later ones up, and an upward loop would skip
      // some.
      for (Integer J = FAxisBars->Count() - 1; J >= 0; --J)
        if (FAxisBars->AxisBar(J)->IsNotStored()) delete FAxisBars->AxisBar(J);
      return;
    }
  }
}

bool TCustomDBAxisGridEh::fieldInMap(TField* Field) {
  // The map can hold entries without a field, so a null argument could match one; callers test for
  // null first.
  for (Integer I = 0; I < FDataLink->FieldCount(); ++I)
    if (FDataLink->Fields(I) == Field) return true;
  return false;
}

void TCustomDBAxisGridEh::layoutDefaultBars() {
  // With an inactive link and default fields no bar has a field to keep, so the list is emptied.
  // Otherwise only bars whose field is missing or no longer mapped are removed, again from the
  // end.
  if (!FDataLink->Active() && FDataLink->DefaultFields()) {
    FAxisBars->Clear();
  } else {
    for (Integer I = FAxisBars->Count() - 1; I >= 0; --I) {
      TAxisBarEh* Bar = FAxisBars->AxisBar(I);
      TField* F = Bar->Field();
      if (!F || !fieldInMap(F)) delete Bar;
    }
  }
  if (FAxisBars->DefaultBarsFollowFields()) {
    Integer N = FDataLink->FieldCount();
    // The base grid always needs one rolling column.
    if (N == 0 && FAxisBars->Count() == 0) N = 1;
    // Before step I, bars 0 to I-1 already match their fields, so the search starts at I. With
    // fields A, B, C and bars A, C, step 1 appends a bar for B and moves it to index 1, and step 2
    // finds C at index 2.
    for (Integer I = 0; I < N; ++I) {
      TField* F = FDataLink->Fields(I);
      TAxisBarEh* Bar = nullptr;
      if (F) {
        for (Integer J = I; J < FAxisBars->Count() && !Bar; ++J)
          if (FAxisBars->AxisBar(J)->BoundField() == F) Bar = FAxisBars->AxisBar(J);
        if (!Bar) {
          Bar = FAxisBars->AddAutoBar();
          Bar->SetField(F);
        }
      } else {
        Bar = FAxisBars->AddAutoBar();
      }
      // The qualified call goes straight to the collection item's version, so a SetIndex declared
      // in the bar class is not run by this ordering.
      Bar->TCollectionItem::SetIndex(I);
    }
  } else if (FAxisBars->Count() == 0) {
    FAxisBars->AddAutoBar();
  }
}

void TCustomDBAxisGridEh::InternalLayout() {
  if (isLoading() || isDestroying()) return;
  // This layout does what a posted one would do, so the waiting message is taken out. The helper
  // is used so that a quit message is not lost on the way.
  if (HandleAllocated()) RemoveMessageKeepQuitEh(Handle(), WM_LAYOUTUPDATE_EH);
  LockPaint();
  const TScopeExit Unlock([this] { UnlockPaint(); });
  // Must precede the map: removing generated bars can change what State reports, and both the map
  // and the choice between binding and recreating depend on it.
  deleteGeneratedBarsBeforeStored();
  FDataLink->ClearMapping();
  if (FDataLink->Active()) BuildFieldMap();
  if (FAxisBars->State() == csCustomized)
    BindBarsToFields();
  else
    layoutDefaultBars();
  // The cached list may point to bars deleted above, so it is emptied and not kept.
  FVisibleAxisBars.Clear();
}

// Needs an active link, as the dataset is used without a test. Customized bars are mapped one to
// one by field name, and the map is sparse so that a name without a field still keeps its place;
// otherwise the visible fields of the dataset are mapped in their order.
void TCustomDBAxisGridEh::BuildFieldMap() {
  TDataSet* DS = FDataLink->DataSet();
  if (FAxisBars->State() == csCustomized) {
    FDataLink->SetSparseMap(true);
    for (Integer I = 0; I < FAxisBars->Count(); ++I) FDataLink->AddMapping(FAxisBars->AxisBar(I)->FieldName());
  } else {
    FDataLink->SetSparseMap(false);
    for (Integer I = 0; I < DS->FieldCount(); ++I) {
      TField* F = DS->Fields()->Fields(I);
      if (F->Visible()) FDataLink->AddMapping(F->FieldName());
    }
  }
}

void TCustomDBAxisGridEh::BindBarsToFields() {
  // With an inactive link and default fields the bars let go of their fields, which may no longer
  // exist; in other cases each bar looks up its field again.
  bool Unbind = !FDataLink->Active() && FDataLink->DefaultFields();
  for (Integer I = 0; I < FAxisBars->Count(); ++I) {
    TAxisBarEh* Bar = FAxisBars->AxisBar(I);
    if (Unbind)
      Bar->SetField(nullptr);
    else
      Bar->BindField();
  }
}

void TCustomDBAxisGridEh::Loaded() {
  TCustomGridEh::Loaded();
  LayoutChanged();
  // Asks for a second layout through the message queue, after the immediate one above.
  // DeferLayoutUpdate gives up one layout level, so this call has to supply it.
  BeginLayout();
  DeferLayoutUpdate();
}

// ---------------------------------------------------------------------------
// cells

void TCustomDBAxisGridEh::ExcludeCellLines(Integer ACol, Integer ARow, TRect& ARect) {
  // The width test keeps a column narrower than its line from getting a negative width. The line
  // lies on the trailing side: a 64-pixel cell with a 1-pixel line keeps 63, taken off the left in
  // a right-to-left grid.
  if (IsCellBorderDrawn(ACol, ARow, cbtRightEh) && ARect.Width() >= GridLineWidth()) {
    if (UseRightToLeftAlignment())
      ARect.Left += GridLineWidth();
    else
      ARect.Right -= GridLineWidth();
  }
  if (IsCellBorderDrawn(ACol, ARow, cbtBottomEh)) ARect.Bottom -= GridLineWidth();
}

TRect TCustomDBAxisGridEh::CellRect(Integer ACol, Integer ARow, bool IncludeCellLines) {
  TRect R = CalcCellRect(ACol, ARow);
  if (!IncludeCellLines) ExcludeCellLines(ACol, ARow, R);
  return R;
}

TRect TCustomDBAxisGridEh::CellRectAbs(Integer ACol, Integer ARow, bool IncludeCellLines) {
  TRect R = CalcCellRectFull(ACol, ARow);
  if (!IncludeCellLines) ExcludeCellLines(ACol, ARow, R);
  return R;
}

TRect TCustomDBAxisGridEh::CellRangeRect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return CalcCellRangeRect(Left, Top, Right, Bottom, false, true);
}

TRect TCustomDBAxisGridEh::CellEditRectAbs(Integer ACol, Integer ARow, TAxisBarEh*) {
  return CellRectAbs(ACol, ARow, false);
}

TRect TCustomDBAxisGridEh::CellEditRect(Integer ACol, Integer ARow) { return CellRect(ACol, ARow, false); }

// Calls the base version directly and so leaves the place box list as it is, unlike InvalidateRect
// of this class. False means there was no window to repaint.
bool TCustomDBAxisGridEh::InvalidateCellRange(const TGridRect& ARect) {
  if (!HandleAllocated()) return false;
  TCustomGridEh::InvalidateRect(ARect);
  return true;
}

bool TCustomDBAxisGridEh::IsMouseInRect(const TRect& ARect) {
  // FMoveMousePos keeps its last value after the pointer leaves, so MouseInControl has to be asked
  // as well.
  return MouseInControl() && ARect.Contains(FMoveMousePos);
}

void TCustomDBAxisGridEh::InflateCellRect(TRect& ARect, bool Right, bool Bottom) {
  if (Right) ARect.Right += 2;
  if (Bottom) ARect.Bottom += 2;
}

// The place box list is marked first, so the next Paint validates it before any cell is drawn. It
// is tested for null because setters can get here during construction, before the list is made.
void TCustomDBAxisGridEh::Invalidate() {
  if (isDestroying()) return;
  if (FCellPlaceBoxVisibleList) FCellPlaceBoxVisibleList->Invalidate();
  TCustomGridEh::Invalidate();
  for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->Invalidate();
}

void TCustomDBAxisGridEh::InvalidateRect(const TGridRect& ARect) {
  if (isDestroying()) return;
  if (FCellPlaceBoxVisibleList) FCellPlaceBoxVisibleList->Invalidate();
  TCustomGridEh::InvalidateRect(ARect);
}

// ---------------------------------------------------------------------------
// data

TDataSource* TCustomDBAxisGridEh::DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }

Integer TCustomDBAxisGridEh::FieldCount() const { return FDataLink->FieldCount(); }

TField* TCustomDBAxisGridEh::Fields(Integer Index) const { return FDataLink->Fields(Index); }

bool TCustomDBAxisGridEh::DataSetActive() {
  return FDataLink && FDataLink->Active() && FDataLink->DataSet() && FDataLink->DataSet()->Active();
}

// Names are compared without regard to case, and the first match wins when several bars show the
// same field. No match gives null; GetFieldAxisBars raises instead.
TAxisBarEh* TCustomDBAxisGridEh::FindFieldColumn(const String& FieldName) {
  for (Integer I = 0; I < FAxisBars->Count(); ++I)
    if (FAxisBars->AxisBar(I)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
      return FAxisBars->AxisBar(I);
  return nullptr;
}

TAxisBarEh* TCustomDBAxisGridEh::GetFieldAxisBars(const String& FieldName) {
  TAxisBarEh* Bar = FindFieldColumn(FieldName);
  if (!Bar) RaiseGridOperationErrorEh(Format(GetGridLibLanguageConsts()->FieldNameNotFound, {FieldName}));
  return Bar;
}

bool TCustomDBAxisGridEh::ValidFieldIndex(Integer Index) { return FDataLink->GetMappedIndex(Index) >= 0; }

bool TCustomDBAxisGridEh::InplaceEditorVisible() { return InplaceEditor() && InplaceEditor()->Visible(); }

TAxisBarEh* TCustomDBAxisGridEh::SelectedBar() {
  Integer I = GetSelectedIndex();
  return I >= 0 && I < FAxisBars->Count() ? FAxisBars->AxisBar(I) : nullptr;
}

TField* TCustomDBAxisGridEh::SelectedField() {
  TAxisBarEh* Bar = SelectedBar();
  return Bar ? Bar->Field() : nullptr;
}

// A null field, or one no bar shows, leaves the selection as it is. The move itself goes through
// SetSelectedIndex, which this class only declares by raising.
void TCustomDBAxisGridEh::SetSelectedField(TField* Value) {
  if (!Value) return;
  for (Integer I = 0; I < FAxisBars->Count(); ++I)
    if (FAxisBars->AxisBar(I)->Field() == Value) {
      SetSelectedIndex(I);
      return;
    }
}

void TCustomDBAxisGridEh::GetBarCurrentCell(TAxisBarEh*, Integer& ACol, Integer& ARow) {
  // The bar is ignored and the current cell returned. RecordChanged uses the answer to find the
  // cell to repaint.
  ACol = Col();
  ARow = Row();
}

// Appends to List without clearing it, and takes the dataset's fields whether they are visible or
// not.
void TCustomDBAxisGridEh::GetFieldsToShow(std::vector<TField*>& List) {
  TDataSet* DS = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!DS) return;
  for (Integer I = 0; I < DS->FieldCount(); ++I) List.push_back(DS->Fields()->Fields(I));
}

void TCustomDBAxisGridEh::SetDataSource(TDataSource* Value) {
  // Also covers a grid without a data link: DataSource is then null, so clearing it returns before
  // the link is used.
  if (Value == DataSource()) return;
  FDataLink->SetDataSource(Value);
  // Asks the source to announce its destruction, on which Notification detaches it; without this
  // the link would keep a dangling pointer.
  if (Value) Value->FreeNotification(this);
}

// ---------------------------------------------------------------------------
// properties

void TCustomDBAxisGridEh::SetAllowedOperations(TDBGridEhAllowedOperations Value) {
  if (Value == FAllowedOperations) return;
  FAllowedOperations = Value;
  if (!isDestroying()) FDataLink->LayoutChanged();
}

void TCustomDBAxisGridEh::SetAxisBars(TGridAxisBarsEh* Value) { FAxisBars->Assign(Value); }

void TCustomDBAxisGridEh::SetAxisBarDefValues(TAxisBarDefValuesEh* Value) { FColumnDefValues->Assign(Value); }

void TCustomDBAxisGridEh::SetDrawGraphicData(bool Value) {
  if (Value == FDrawGraphicData) return;
  FDrawGraphicData = Value;
  LayoutChanged();
}

void TCustomDBAxisGridEh::SetDrawMemoText(bool Value) {
  if (Value == FDrawMemoText) return;
  FDrawMemoText = Value;
  LayoutChanged();
}

void TCustomDBAxisGridEh::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  Invalidate();
  // Column widths and data are left alone while the grid is still loading, and only the repaint is
  // requested.
  if (!isLoading()) {
    UpdateGridColWidths();
    DataChanged();
  }
}

void TCustomDBAxisGridEh::FlatChanged() {
  TCustomGridEh::FlatChanged();
  FInterlinear = Flat() ? 2 : 4;
}

// ---------------------------------------------------------------------------
// small virtuals

void TCustomDBAxisGridEh::GetMouseDownInfo(TPoint& Pos, Cardinal& Time) {
  Pos = ClientToScreen(FDownMousePos);
  Time = Cardinal(FDownMouseMessageTime);
  // The time can be collected once: a second call without a new mouse press returns zero.
  FDownMouseMessageTime = 0;
}

String TCustomDBAxisGridEh::GetBarsPropertyName() { return QStringLiteral("<Define property Name>"); }

Integer TCustomDBAxisGridEh::GetBorderFlatStyle() {
  constexpr Integer Themed = 1, Solid = 2;
  // Themed borders need both a non-flat grid and enabled style services; every other combination
  // is solid.
  return !Flat() && StyleServices()->Enabled() ? Themed : Solid;
}

TColor TCustomDBAxisGridEh::GetSelectionColorAlt() { return ColorToGrayEh(clHighlight); }

TFont* TCustomDBAxisGridEh::GetTitleFont() {
  // This method and the other raising ones below stand in for pure virtuals: the class can be
  // created without them, but a derived grid has to supply each one it lets be called.
  throw Exception(QStringLiteral("Write TCustomDBAxisGridEh.GetTitleFont in the inherited class"));
}

void TCustomDBAxisGridEh::SetTitleFont(TFont*) {
  throw Exception(QStringLiteral("Write TCustomDBAxisGridEh.SetTitleFont in the inherited class"));
}

void TCustomDBAxisGridEh::SetSelectedIndex(Integer) {
  throw Exception(QStringLiteral(" TCustomDBAxisGridEh.SetSelectedIndex must be realized in the inherited class."));
}

void TCustomDBAxisGridEh::UpdateCellTextBoundsAtPos(Integer, Integer) {
  throw Exception(QStringLiteral(" UpdateCellTextBoundsAtPos must be realized in the inherited class."));
}

void TCustomDBAxisGridEh::UpdatePlaceBoxListForCell(Integer, Integer, TInCellPlaceBoxEh*) {
  throw Exception(QStringLiteral("Realize TCustomDBAxisGridEh.UpdatePlaceBoxListForCell in an inherited class"));
}

String TCustomDBAxisGridEh::GetEditText(Integer, Integer) {
  return QStringLiteral("Must be rewrited in the inherited class");
}

String TCustomDBAxisGridEh::GetEditMask(Integer, Integer) {
  return QStringLiteral("Must be rewrited in the inherited class");
}

// FEditText is what UpdateData writes to the field and what RecordChanged compares with the
// field's present text.
void TCustomDBAxisGridEh::SetEditText(Integer, Integer, const String& Value) { FEditText = Value; }

bool TCustomDBAxisGridEh::IsFocusInsideGrid() {
  if (!HandleAllocated()) return false;
  // Walks up from the focused window, so focus in the in-place editor or another child counts as
  // being inside the grid.
  for (HWND W = GetFocus(); W; W = GetParent(W))
    if (W == Handle()) return true;
  return false;
}

bool TCustomDBAxisGridEh::IsPostedUserMessagePending(LPARAM Data) {
  if (!HandleAllocated()) return false;
  MSG Msg;
  // The message stays in the queue. It counts only if it carries this window's handle and the
  // given data.
  return PeekMessage(Msg, Handle(), WM_USER, WM_USER, PM_NOREMOVE) && Msg.wParam == WPARAM(Handle()) &&
         Msg.lParam == Data;
}

void TCustomDBAxisGridEh::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TCustomDBAxisGridEh::EditButtonDefaultAction(TAxisBarEh* AxisBar, TWinControl* EditControl,
                                                  TInCellPlaceBoxEh* PlaceBox, TEditButtonEh* EditButton,
                                                  TEditButtonControlEh* EditButtonControl,
                                                  const TRect& EditControlScreenRect, bool IsMouseDown,
                                                  bool& Handled) {
  // Without a registered centre nothing happens and Handled keeps the caller's value.
  if (TDBAxisGridEhCenter* Center = DBAxisGridEhCenter())
    Center->EditButtonDefaultAction(this, AxisBar, EditControl, PlaceBox, EditButton, EditButtonControl,
                                    EditControlScreenRect, IsMouseDown, Handled);
}

void TCustomDBAxisGridEh::FormSystemPopupMenuForColumn(TAxisBarEh* Column, TPopupMenu* Menu) {
  if (TDBAxisGridEhCenter* Center = DBAxisGridEhCenter()) Center->FormSystemPopupMenuForColumn(this, Column, Menu);
}

void TCustomDBAxisGridEh::SelectionActiveChanged() {
  Invalidate();
  FSelectionActive = IsFocusInsideGrid();
}

void TCustomDBAxisGridEh::DoEnter() {
  TCustomGridEh::DoEnter();
  SelectionActiveChanged();
}

void TCustomDBAxisGridEh::DoExit() {
  TCustomGridEh::DoExit();
  SelectionActiveChanged();
}

void TCustomDBAxisGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  // Stored before the base handler runs, so that anything it sets off already sees the new
  // position through IsMouseInRect.
  FMoveMousePos = TPoint{X, Y};
  TCustomGridEh::MouseMove(Shift, X, Y);
}

// ---------------------------------------------------------------------------
// data-link callbacks

void TCustomDBAxisGridEh::LinkActive(bool Value) {
  if (isDestroying()) return;
  // The editor is hidden before the layout, which may delete the bar it belongs to. On opening the
  // order is reversed, and the editor is shown only once the new bars exist.
  if (!Value) HideEditor();
  LayoutChanged();
  if (Value && CanShowEditorOnLinkActive() && Options().Contains(goAlwaysShowEditorEh)) ShowEditor();
  if (!isLoading()) FAxisBars->ActiveChanged();
}

void TCustomDBAxisGridEh::EditingChanged() {
  if (isDestroying() || !DataSource() || !DataSource()->DataSet()) return;
  // Reacts only to the step from editing back to browsing; leaving an insert does not count.
  if (DataSource()->DataSet()->State() == dsBrowse && FDataLink->LastDataSetState() == dsEdit)
    for (Integer I = 0; I < FAxisBars->Count(); ++I) FAxisBars->AxisBar(I)->EditingEnded(nullptr);
}

// Gives the text the editor would show for the field now, so that RecordChanged can tell whether
// it is out of date. The order matters: memo text with its line breaks goes first, then the
// display text of a key list.
String TCustomDBAxisGridEh::currentEditorText(TField* Field, TAxisBarEh* Bar) {
  if (FDrawMemoText && IsMemoTextFieldEh(Field)) return AdjustLineBreaks(Field->AsString());
  if (Bar->GetBarType() == ctKeyPickList) return Bar->DisplayText();
  return Bar->EditText();
}

// A null Field means that the whole record may have changed and repaints everything; otherwise
// only the cells of bars bound to that field are repainted.
void TCustomDBAxisGridEh::RecordChanged(TField* Field) {
  if (!HandleAllocated()) return;
  if (Field) {
    for (Integer I = 0; I < FAxisBars->Count(); ++I) {
      TAxisBarEh* Bar = FAxisBars->AxisBar(I);
      Bar->EditingEnded(Field);
      if (Bar->BoundField() == Field) {
        Integer C, R;
        GetBarCurrentCell(Bar, C, R);
        InvalidateCell(C, R);
      }
    }
  } else {
    Invalidate();
  }
  TAxisBarEh* Bar = SelectedBar();
  TField* Selected = Bar ? Bar->Field() : nullptr;
  // The editor is reloaded only if its text really differs. When the change came from the editor
  // itself the texts agree, and the caret and selection stay where they are.
  if (Selected && (!Field || Field == Selected) && currentEditorText(Selected, Bar) != FEditText) {
    InvalidateEditor();
    if (InplaceEditor()) InplaceEditor()->Deselect();
  }
}

void TCustomDBAxisGridEh::InvalidateEditor() {
  auto* Editor = dynamic_cast<TDBAxisGridInplaceEdit*>(InplaceEditor());
  // Drops the answer kept for the previous cell, so CanEditModifyData and EditorCanAcceptChar do
  // not apply it to the next one.
  if (Editor) Editor->SetReadOnlyAssigned(false);
  if (Editor && Editor->ListVisible()) {
    // Refreshing the editor would close its open list, so closing is blocked for the length of the
    // base call and released even if that raises.
    Editor->LockListClose();
    const TScopeExit Unlock([Editor] { Editor->UnlockListClose(); });
    TCustomGridEh::InvalidateEditor();
  } else {
    TCustomGridEh::InvalidateEditor();
  }
}

// ---------------------------------------------------------------------------
// editing permissions

bool TCustomDBAxisGridEh::CanEditShow() {
  // The bars may be half rebuilt during a layout, so no editor is offered then.
  if (FLayoutLock > 0) return false;
  TAxisBarEh* Bar = SelectedBar();
  return TCustomGridEh::CanEditShow() && Bar && FDataLink->Active() && Bar->GetCellTextEditing();
}

bool TCustomDBAxisGridEh::CanEditCurrentRecord() {
  if (!FDataLink->Active()) return false;
  TDataSet* DS = FDataLink->DataSet();
  // Without the update permission only a record being inserted can go on. An existing record then
  // passes at the next test, while a new record or an empty dataset needs the insert or append
  // permission.
  if (!FAllowedOperations.Contains(alopUpdateEh) && DS->State() != dsInsert) return false;
  if (FDataLink->ActiveRecord() < FDataLink->RecordCount() && DS->State() != dsInsert && !DS->IsEmpty())
    return true;
  return FAllowedOperations.Contains(alopInsertEh) || FAllowedOperations.Contains(alopAppendEh);
}

// Not a pure question: when the answer is yes it can put the dataset into edit mode and mark the
// link as modified.
bool TCustomDBAxisGridEh::CanEditModifyData() {
  bool Result = false;
  auto* Editor = dynamic_cast<TDBAxisGridInplaceEdit*>(InplaceEditor());
  // An editor that was given its own read-only state is asked first. If it is writable, its answer
  // stands even where the grid or the link is read-only or inactive.
  if (Editor && Editor->Visible() && Editor->ReadOnlyAssigned()) {
    if (Editor->ReadOnly()) return false;
    Result = true;
    if (FDataLink->Edit()) FDataLink->Modified();
  }
  if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly()) return Result;
  TAxisBarEh* Bar = SelectedBar();
  if (Bar && Bar->LookupParams()->LookupActive()) {
    // A lookup stores its keys, so every key field must be modifiable, not just one.
    Result = keyFieldsCanModify(FDataLink->DataSet(), Bar->LookupParams()->KeyFieldNames());
  } else if (Bar && Bar->Field()) {
    TField* F = Bar->Field();
    bool CanModify = F->FieldKind() == fkLookup ? keyFieldsCanModify(F->DataSet(), F->KeyFields()) : F->CanModify();
    // Blob fields are refused unless a handler converts the typed text or memo text is being
    // shown, since other blobs have no text form to edit.
    Result = CanModify && (!F->IsBlob() || F->OnSetText() || (FDrawMemoText && IsMemoTextFieldEh(F)));
  } else {
    Result = false;
  }
  if (Result && Bar && !Bar->ReadOnly() && Bar->TextEditing() && Bar->CanModify(false)) {
    FDataLink->Edit();
    // The dataset may refuse to enter edit mode, so the link's resulting state decides and not the
    // request.
    Result = FDataLink->Editing();
    if (Result) FDataLink->Modified();
  }
  return Result;
}

bool TCustomDBAxisGridEh::EditorCanAcceptChar(Char Ch) {
  auto* Editor = dynamic_cast<TDBAxisGridInplaceEdit*>(InplaceEditor());
  bool Assigned = Editor && Editor->ReadOnlyAssigned();
  TAxisBarEh* Bar = SelectedBar();
  if (Bar && FDataLink->Active() && Bar->Field()) {
    bool Result = Assigned ? !Editor->ReadOnly() : true;
    // Text typed into a key list or lookup is matched against entries and not stored in this
    // field, so the field's own character rules are not applied.
    if (Bar->HasKeyList() || Bar->LookupParams()->LookupActive()) return Result;
    // the editor turns a typed point or comma into the decimal separator
    return Result && Bar->Field()->IsValidChar(NumericTypedCharEh(Bar->Field(), Ch));
  }
  return Assigned && !Editor->ReadOnly();
}

Integer TCustomDBAxisGridEh::GetEditLimit() {
  TAxisBarEh* Bar = SelectedBar();
  // Zero stands for no limit. Only string fields have one: a string field of size 20 gives 20, an
  // integer field 0.
  if (!Bar || Bar->HasKeyList() || !Bar->Field()) return 0;
  TFieldType T = Bar->Field()->DataType();
  return T == ftString || T == ftWideString ? Bar->Field()->Size() : 0;
}

// ---------------------------------------------------------------------------
// writing the editor's value

void TCustomDBAxisGridEh::updateLookupData(TAxisBarEh* Bar) {
  TDBLookupDataEh* Lookup = Bar->LookupParams();
  TDataSet* List = Lookup->LookupDataSet();
  String DisplayName = Lookup->LookupDisplayFieldName();
  // Typed text that matched no entry leaves the key null. The bar's handler may then add the
  // missing row and set Recheck, after which the second Locate makes that row current so that its
  // key can be read.
  if (VarIsNull(FEditKeyValue) && !FEditText.isEmpty() && Bar->OnNotInList && List &&
      !List->Locate(DisplayName, Variant(FEditText), {loCaseInsensitive})) {
    bool Recheck = false;
    Bar->OnNotInList(Bar, FEditText, Recheck);
    if (Recheck && List->Locate(DisplayName, Variant(FEditText), {loCaseInsensitive}))
      FEditKeyValue = List->FieldValues(Lookup->LookupKeyFieldNames());
  }
  TDataSet* DS = FDataLink->DataSet();
  // If any key field cannot be modified, the typed value is dropped without an error. Otherwise
  // the dataset must be in edit mode before the bar writes.
  if (keyFieldsCanModify(DS, Lookup->KeyFieldNames())) {
    DS->Edit();
    Bar->UpdateDataValue(FEditText, FEditKeyValue, false);
  }
}

void TCustomDBAxisGridEh::UpdateData() {
  // Comes first because every branch below writes from FEditText or FEditKeyValue.
  UpdateEditText(false);
  TAxisBarEh* Bar = SelectedBar();
  if (!Bar) return;
  TField* Field = Bar->Field();
  // Tested before the field, because a lookup writes its key fields and does not depend on the
  // bar's own field.
  if (Bar->LookupParams()->LookupActive()) {
    updateLookupData(Bar);
    return;
  }
  if (!Field) {
    Bar->UpdateDataValue(FEditText, Variant(FEditText), true);
    return;
  }
  switch (Bar->GetBarType()) {
    case ctPickList:
      // The handler is told about text that is not in the list, but the text is written either
      // way; Recheck has no effect on this path.
      if (Bar->OnNotInList && Bar->PickList()->IndexOf(FEditText) < 0) {
        bool Recheck = false;
        Bar->OnNotInList(Bar, FEditText, Recheck);
      }
      Bar->UpdateDataValue(FEditText, Variant(FEditText), true);
      break;
    case ctKeyPickList:
      // Key lists write the stored key, with the text only alongside it; the other types pass the
      // text as the value itself.
      Bar->UpdateDataValue(FEditText, FEditKeyValue, false);
      break;
    default:
      Bar->UpdateDataValue(FEditText, Variant(FEditText), true);
  }
}

// ---------------------------------------------------------------------------
// notifications

void TCustomDBAxisGridEh::fieldRemoved(TField* Field) {
  // A closing dataset frees its default fields after the grid has already
  // dropped them; a layout per field would only rebuild the same bars.
  bool Referenced = fieldInMap(Field);
  for (Integer I = 0; I < FAxisBars->Count() && !Referenced; ++I)
    Referenced = FAxisBars->AxisBar(I)->FField == Field;
  if (!Referenced) return;
  TDataSet* DS = FDataLink->DataSet();
  if (DS && DS->ControlsDisabled()) {
    // No layout while controls are disabled: only the reference goes; the
    // next layout change repairs the bar list.
    for (Integer I = 0; I < FAxisBars->Count(); ++I)
      if (FAxisBars->AxisBar(I)->FField == Field) FAxisBars->AxisBar(I)->FField = nullptr;
    return;
  }
  BeginLayout();
  // The guard acts after the bars have let go of the field. With a dataset the layout is rebuilt
  // at once; without one it is posted, so that it runs when the present teardown is over.
  const TScopeExit Close([this, DS] {
    if (DS)
      EndLayout();
    else
      DeferLayoutUpdate();
  });
  for (Integer I = 0; I < FAxisBars->Count(); ++I)
    if (FAxisBars->AxisBar(I)->FField == Field) FAxisBars->AxisBar(I)->SetField(nullptr);
}

void TCustomDBAxisGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGridEh::Notification(AComponent, Operation);
  // The bar list is null early in construction and late in destruction, and notifications can
  // arrive then. For the rest, each reference to the dying component is dropped before it can
  // dangle.
  if (Operation != opRemove || !FAxisBars) return;
  if (auto* Menu = dynamic_cast<TPopupMenu*>(AComponent)) {
    for (Integer I = 0; I < FAxisBars->Count(); ++I)
      if (FAxisBars->AxisBar(I)->PopupMenu() == Menu) FAxisBars->AxisBar(I)->SetPopupMenu(nullptr);
  } else if (auto* Images = dynamic_cast<TCustomImageList*>(AComponent)) {
    for (Integer I = 0; I < FAxisBars->Count(); ++I)
      if (FAxisBars->AxisBar(I)->ImageList() == Images) FAxisBars->AxisBar(I)->SetImageList(nullptr);
  } else if (auto* Source = dynamic_cast<TDataSource*>(AComponent)) {
    if (Source == DataSource()) SetDataSource(nullptr);
  } else if (auto* Field = dynamic_cast<TField*>(AComponent)) {
    if (FDataLink && !isDestroying()) fieldRemoved(Field);
  }
}

// ---------------------------------------------------------------------------
// TDBAxisGridDataHintParamsEh

void TDBAxisGridDataHintParamsEh::Clear() {
  HintPos = TPoint{-1, -1};
  HintMaxWidth = -1;
  HintColor = clNone;
  HintFont = nullptr;
  CursorRect = TRect(0, 0, 0, 0);
  ReshowTimeout = -1;
  HideTimeout = -1;
  HintStr.clear();
  EditButtonControl = nullptr;
  HintWindowClass = nullptr;
  HintData = nullptr;
  FLaHintObject = nullptr;
}

// ---------------------------------------------------------------------------
// the unit

bool DBAxisGridNoDoubleBufferedEh = false;
// The three cursors stay at crDefault until InitializeAxisGridsEh loads them, and return to it in
// FinalizeAxisGridsEh.
TCursor DownCursorEh = crDefault;
TCursor RightCursorEh = crDefault;
TCursor LeftCursorEh = crDefault;

namespace {

TAxisColCellParamsEh* sharedLinkColCellParams = nullptr;

// A 32 x 32 monochrome arrow: black with a white rim on transparency.
QImage arrowCursorImage(std::initializer_list<QPoint> Outline) {
  QImage Image(32, 32, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the transparent ground has to be filled before the
  // arrow is drawn.
  Image.fill(Qt::transparent);
  QPainter Painter(&Image);
  Painter.setPen(QPen(Qt::white, 1));
  Painter.setBrush(Qt::black);
  Painter.drawPolygon(QPolygon(QList<QPoint>(Outline)));
  return Image;
}

// The cursors of moving a column (down onto its new place, right or left
// when the view scrolls), registered under their resource names.
void registerCursorImages() {
  // The last pair is the hot spot. For the down and right arrows it lies one pixel inside the tip,
  // at 15, 19 below a tip at 15, 20; the left arrow uses the tip itself.
  RegisterCursorResource(QStringLiteral("DOWNCUREH"),
                         arrowCursorImage({{13, 1}, {17, 1}, {17, 11}, {24, 11}, {15, 20}, {6, 11}, {13, 11}}),
                         {15, 19});
  RegisterCursorResource(QStringLiteral("RIGHTCUREH"),
                         arrowCursorImage({{2, 14}, {11, 14}, {11, 7}, {20, 16}, {11, 25}, {11, 18}, {2, 18}}),
                         {19, 16});
  RegisterCursorResource(QStringLiteral("LEFTCUREH"),
                         arrowCursorImage({{0, 4}, {8, 0}, {8, 3}, {17, 3}, {17, 5}, {8, 5}, {8, 8}}), {0, 4});
}

}  // namespace

// Created on first use by whichever grid asks first, so that grid's class decides the object's
// type for all later callers. The object is shared and remains owned here; callers must not delete
// it.
TAxisColCellParamsEh* SharedLinkColCellParamsEh(TCustomDBAxisGridEh* Grid) {
  if (!sharedLinkColCellParams) sharedLinkColCellParams = Grid->CreateColCellParams();
  return sharedLinkColCellParams;
}

void InitializeAxisGridsEh() {
  DBAxisGridNoDoubleBufferedEh = false;
  // The setter hands back the former centre, which is deleted, so a repeated call does not leak
  // one.
  delete SetDBAxisGridEhCenter(new TDBAxisGridEhCenter());
  registerCursorImages();
  // The images must be registered before this, because the cursors are loaded by their registered
  // names.
  DownCursorEh = LoadRegisterCursorEh(QStringLiteral("DOWNCUREH"));
  RightCursorEh = LoadRegisterCursorEh(QStringLiteral("RIGHTCUREH"));
  LeftCursorEh = LoadRegisterCursorEh(QStringLiteral("LEFTCUREH"));
}

void FinalizeAxisGridsEh() {
  for (TCursor* Cursor : {&DownCursorEh, &RightCursorEh, &LeftCursorEh}) {
    // Only a cursor that was really loaded has a handle to clear; crDefault is shared and must not
    // be touched.
    if (*Cursor != crDefault) SetCursorHandle(*Cursor, nullptr);
    *Cursor = crDefault;
  }
  delete SetDBAxisGridEhCenter(nullptr);
  delete sharedLinkColCellParams;
  // Cleared so that a later request builds a new object and does not return the deleted one.
  sharedLinkColCellParams = nullptr;
}

// ---------------------------------------------------------------------------
// painting

void TCustomDBAxisGridEh::Paint() {
  // Brings the place boxes up to date before the base class paints the cells, which read them
  // through GetCellPlaceBox.
  FCellPlaceBoxVisibleList->ValidateBuffer();
  TCustomGridEh::Paint();
}

// The buttons box follows its cell when the axes move.
void TCustomDBAxisGridEh::GridLayoutChanged(Int64 OldLeftPos, Int64 OldTopPos) {
  // The boxes are marked stale before the base class reacts to the move, and the buttons box is
  // placed after it, when the cells have their new positions.
  if (FCellPlaceBoxVisibleList) FCellPlaceBoxVisibleList->Invalidate();
  TCustomGridEh::GridLayoutChanged(OldLeftPos, OldTopPos);
  PlaceEditButtonsBox();
}
