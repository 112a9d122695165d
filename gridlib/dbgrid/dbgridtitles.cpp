/*
 * Keeps the sort marks of a data grid's column titles consistent and works out how much title
 * width the marker, filter button and image take up. SetNextSortMarkerValue picks the marker and
 * hands it to SetSortMarker, which numbers the titles and edits the grid's SortMarkedColumns list;
 * SetSortIndex then only exchanges two places. A title's FSortIndex and its column's position in
 * that list describe the same order, so a change to one needs the matching change to the other.
 * Display settings such as ShowImageAndText fall back to the grid's defaults object until a title
 * gets its own value.
 */
#include "gridlib/dbgrid/dbgridtitles.h"

#include "gridlib/base/painters.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/menus.h"

#include <algorithm>

namespace {
// The marker's own room in the title.
constexpr Integer SortMarkerAreaWidth = 16;
// What a narrow column gives up first: the marker's room beside the arrow.
constexpr Integer SortMarkerNarrowing = 14;
}  // namespace

// ---------------------------------------------------------------------------
// TColumnTitleEh

TColumnTitleEh::TColumnTitleEh(TColumnEh* Column) : TAxisBarTitleEh(Column) { SetSortMarker(smNoneEh); }

void TColumnTitleEh::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnTitleEh;
  Props.Add<T>("Orientation", &T::Orientation, &T::SetOrientation).NoDefault().Stored(&T::IsOrientationStored);
  Props.Add<T>("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  // Written only when the title has its own value, so a title that follows the grid default still
  // follows it after loading.
  Props.Add("ShowImageAndText", &T::ShowImageAndText, &T::SetShowImageAndText)
      .NoDefault()
      .Stored(&T::IsShowImageAndTextStored);
  Props.Add("SortIndex", &T::SortIndex, &T::SetSortIndex).Default(0);
  Props.Add("SortMarker", &T::SortMarker, &T::SetSortMarker).Default(smNoneEh);
}

void TColumnTitleEh::Assign(TPersistent* Source) {
  TAxisBarTitleEh::Assign(Source);
  if (auto* S = dynamic_cast<TColumnTitleEh*>(Source)) {
    // Outside an update bracket an unmarked title ignores this index, and the marker set next puts
    // it at the end of the order. Inside a bracket both values are stored as given.
    SetSortIndex(S->FSortIndex);
    SetSortMarker(S->FSortMarker);
    // a copy (the column-layout stream loads through one) keeps its own value
    if (S->FShowImageAndTextStored) SetShowImageAndText(S->FShowImageAndText);
  }
}

// The constructor accepts only a TColumnEh, which is what makes this cast valid.
TColumnEh* TColumnTitleEh::Column() const { return static_cast<TColumnEh*>(AxisBar()); }

// Visits the title of every other column, marked or not, so visitors must cope with FSortIndex 0.
// Without a collection nothing is visited. The casts require a collection that holds only
// TColumnEh items.
template <class F>
void TColumnTitleEh::forEachOtherTitle(F Visit) {
  TCollection* Columns = Column()->Collection();
  if (!Columns) return;
  for (Integer I = 0; I < Columns->Count(); ++I) {
    auto* Other = static_cast<TColumnEh*>(Columns->Items(I));
    if (Other != Column()) Visit(static_cast<TColumnTitleEh*>(Other->Title()));
  }
}

void TColumnTitleEh::SetSortMarker(TSortMarkerEh Value) {
  // Besides saving work, this ends the recursion in the single-sort branch: titles without a
  // marker return here.
  if (Value == FSortMarker) return;
  const TSortMarkerEh Old = FSortMarker;
  FSortMarker = Value;
  TCollection* Columns = Column()->Collection();
  // FSortIndex is left alone, so an index stored by SetSortIndex within the same bracket survives.
  if (Columns && Columns->UpdateCount() > 0) return;
  TCustomDBGridEh* Grid = Column()->Grid();
  // Null only without a grid. The multi-sort branch tests Grid first and can therefore use Marked
  // unchecked.
  std::vector<TColumnEh*>* Marked = Grid ? &Grid->SortMarkedColumns() : nullptr;
  auto unlist = [&] {
    if (Marked) Marked->erase(std::remove(Marked->begin(), Marked->end(), Column()), Marked->end());
  };
  if (Grid && Grid->OptionsEh().Contains(dghMultiSortMarking)) {
    // Only gaining or losing a marker renumbers. Switching between down and up matches neither
    // condition and keeps the column's place.
    if (Old == smNoneEh && FSortIndex == 0) {
      Integer Held = 0;
      // With two other titles marked, Held is 2 and this one becomes number 3, matching its place
      // at the end of the list.
      forEachOtherTitle([&](TColumnTitleEh* T) { Held += T->FSortIndex != 0; });
      FSortIndex = Held + 1;
      Marked->push_back(Column());
    } else if (Value == smNoneEh && FSortIndex != 0) {
      // Closes the gap before the own index is lost: clearing number 2 of 1, 2, 3 turns 3 into 2
      // and leaves 1 alone.
      forEachOtherTitle([&](TColumnTitleEh* T) {
        if (T->FSortIndex > FSortIndex) --T->FSortIndex;
      });
      unlist();
      FSortIndex = 0;
    }
  } else if (Value != smNoneEh) {
    // Each marked title cleared here runs the last branch itself and empties the list, so the list
    // must be filled with this column afterwards, not before.
    forEachOtherTitle([](TColumnTitleEh* T) { T->SetSortMarker(smNoneEh); });
    FSortIndex = 1;
    if (Marked) *Marked = {Column()};
  } else {
    FSortIndex = 0;
    if (Marked) Marked->clear();
  }
  Column()->Changed(false);
}

void TColumnTitleEh::SetSortIndex(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FSortIndex) return;
  TCollection* Columns = Column()->Collection();
  if (Columns && Columns->UpdateCount() > 0) {
    FSortIndex = Value;
    return;
  }
  // An unmarked title has no place in the order to exchange.
  if (FSortMarker == smNoneEh || FSortIndex == 0) return;
  TColumnTitleEh* Holder = nullptr;
  forEachOtherTitle([&](TColumnTitleEh* T) {
    if (T->FSortIndex == Value) Holder = T;
  });
  if (!Holder) return;
  std::swap(FSortIndex, Holder->FSortIndex);
  // The list places follow the swapped indexes; they are exchanged only if both columns are found
  // in the list.
  if (TCustomDBGridEh* Grid = Column()->Grid()) {
    std::vector<TColumnEh*>& Marked = Grid->SortMarkedColumns();
    auto Mine = std::find(Marked.begin(), Marked.end(), Column());
    auto Theirs = std::find(Marked.begin(), Marked.end(), Holder->Column());
    if (Mine != Marked.end() && Theirs != Marked.end()) std::iter_swap(Mine, Theirs);
  }
  Column()->Changed(false);
}

void TColumnTitleEh::SetNextSortMarkerValue(bool KeepMulti) {
  // Runs before the own marker changes, so with multi-sort marking a marked title has already
  // moved up to index 1.
  if (!KeepMulti) forEachOtherTitle([](TColumnTitleEh* T) { T->SetSortMarker(smNoneEh); });
  TCustomDBGridEh* Grid = Column()->Grid();
  TDBGridEhCenter* Center = Grid ? Grid->Center() : nullptr;
  const TSortMarkerEh First = Center ? Center->GetFirstSortMarkerState(Grid, Column()) : smDownEh;
  TSortMarkerEh Next = First;
  // With KeepMulti and smDownEh first, clicks give none, down, up, none; with smUpEh first they
  // give none, up, down, none. Without KeepMulti a set marker just flips between down and up.
  if (FSortMarker == smDownEh)
    Next = KeepMulti && First == smUpEh ? smNoneEh : smUpEh;
  else if (FSortMarker == smUpEh)
    Next = KeepMulti && First == smDownEh ? smNoneEh : smDownEh;
  SetSortMarker(Next);
}

Integer TColumnTitleEh::GetSortMarkingWidth() {
  if (FSortIndex == 0) return 0;
  Integer Result = SortMarkerAreaWidth;
  Integer IndexWidth = 0;
  TCustomDBGridEh* Grid = Column()->Grid();
  // The index is shown room only when at least two columns are marked. Measuring it leaves the
  // canvas font set to the sort marker font.
  if (Grid && Grid->SortMarkedColumns().size() >= 2) {
    TCanvas* Canvas = Grid->Canvas();
    Canvas->Font()->Assign(Grid->SortMarkerFont());
    IndexWidth = Canvas->TextWidth(IntToStr(FSortIndex));
    Result += IndexWidth;
  }
  const Integer Room = Column()->Width() - 4;
  // With an index 6 pixels wide the full width is 22. A column of width 20 has room for 16, so the
  // result drops to 8; at width 10 the room is 6, the second step also applies and the result is
  // 0. It cannot go below 0, since 16 - 14 - 2 is 0.
  if (Room < Result) Result -= SortMarkerNarrowing;
  if (Room < Result) Result -= IndexWidth + 2;
  return Result;
}

// The in-title filter button of a grid whose filter row stands in the
// titles: an edit button's width.
Integer TColumnTitleEh::GetFilterButtonAreaWidth() {
  TCustomDBGridEh* Grid = Column()->Grid();
  if (!Grid || !Grid->STFilter()->Visible() || Grid->STFilter()->Location() != stflInTitleFilterEh ||
      !Column()->STFilter()->Visible())
    return 0;
  if (!Grid->Flat()) return GetSystemMetrics(SM_CXVSCROLL);
  return DefaultEditButtonWidthEh() + (IsCustomStyleActiveEh() ? 0 : 1);
}

Integer TColumnTitleEh::ImageAreaWidth() {
  TCustomDBGridEh* Grid = Column()->Grid();
  TCustomImageList* Images = Grid ? Grid->TitleImages() : nullptr;
  return Images && ImageIndex() != -1 ? Images->Width() + 2 : 0;
}

bool TColumnTitleEh::ShowImageAndText() {
  if (FShowImageAndTextStored) return FShowImageAndText;
  TCustomDBGridEh* Grid = Column()->Grid();
  // Without a grid, or with defaults of another class, the answer is false.
  auto* Defaults = Grid ? dynamic_cast<TColumnTitleDefValuesEh*>(Grid->AxisBarDefValues()->Title()) : nullptr;
  return Defaults && Defaults->ShowImageAndText();
}

void TColumnTitleEh::SetShowImageAndText(bool Value) {
  // The first call counts even when it passes false: it makes the value the title's own, and later
  // changes of the grid default no longer reach it.
  if (FShowImageAndTextStored && FShowImageAndText == Value) return;
  FShowImageAndTextStored = true;
  FShowImageAndText = Value;
  if (TCustomDBGridEh* Grid = Column()->Grid()) Grid->Invalidate();
}

void TColumnTitleEh::SetLaControlTemplate(TLaObjectEh* Value) {
  if (Value == FLaControlTemplate) return;
  FLaControlTemplate = Value;
  // Without a grid the pointer is only stored and no change is reported.
  if (Column()->Grid()) Column()->Changed(false);
}

// ---------------------------------------------------------------------------
// TColumnTitleDefValuesEh

void TColumnTitleDefValuesEh::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnTitleDefValuesEh;
  using B = TAxisBarCaptionDefValuesEh;
  Props.Add<B>("Alignment", &B::Alignment, &B::SetAlignment).NoDefault().Stored(&B::IsAlignmentStored);
  Props.Add<B>("Color", &B::Color, &B::SetColor).Idents(ColorIdents()).NoDefault().Stored(&B::IsColorStored);
  Props.Add<B>("EndEllipsis", &B::EndEllipsis, &B::SetEndEllipsis).Default(false);
  Props.Add<B>("Orientation", &B::Orientation, &B::SetOrientation).Default(tohHorizontal);
  // The declared default equals the field's initial value, false.
  Props.Add("ShowImageAndText", &T::ShowImageAndText, &T::SetShowImageAndText).Default(false);
  Props.Add<B>("TitleButton", &B::TitleButton, &B::SetTitleButton).Default(false);
  Props.Add<B>("ToolTips", &B::ToolTips, &B::SetToolTips).Default(false);
}

void TColumnTitleDefValuesEh::Assign(TPersistent* Source) {
  TAxisBarCaptionDefValuesEh::Assign(Source);
  if (auto* S = dynamic_cast<TColumnTitleDefValuesEh*>(Source)) SetShowImageAndText(S->FShowImageAndText);
}

void TColumnTitleDefValuesEh::SetShowImageAndText(bool Value) {
  if (Value == FShowImageAndText) return;
  FShowImageAndText = Value;
  if (TCustomDBAxisGridEh* Grid = grid()) Grid->Invalidate();
}
