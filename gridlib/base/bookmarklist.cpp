/*
 * Keeps the bookmarks sorted by bisection, with the dataset doing each comparison. Find is the
 * centre: it answers both where a bookmark is and where it would go, and the selecting, appending
 * and deleting methods pass that index on to InsertItem or DeleteItem. Those two call Changed to
 * drop the cached answer, except inside BeginUpdate and EndUpdate, where the outermost EndUpdate
 * does it once. Searching and sorting need a descendant whose GetDataSet answers a dataset,
 * because the comparison calls it directly.
 */
#include "gridlib/base/bookmarklist.h"

#include "gridlib/base/basecontrols.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"

namespace {
const char* const SListIndexError = "List index out of bounds (%d)";
}  // namespace

void TBMListEh::BeforeDestruction() {
  Clear();
  UpdateState();
  TObject::BeforeDestruction();
}

void TBMListEh::raiseIndexError(Integer Index) {
  throw EListError(QString::fromLatin1(SListIndexError), {Index});
}

TBookmark TBMListEh::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) raiseIndexError(Index);
  return FList[size_t(Index)];
}

void TBMListEh::SetItem(Integer Index, const TBookmark& Item) {
  if (Index < 0 || Index >= Count()) raiseIndexError(Index);
  FList[size_t(Index)] = Item;
}

Integer TBMListEh::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  return CompareBookmarksEh(GetDataSet(), Bookmark1, Bookmark2);
}

bool TBMListEh::Find(const TBookmark& Item, Integer& Index) {
  // The cached bookmark is compared first, also when the cache is empty.
  if (CompareBookmarks(Item, FCache) == 0 && FCacheIndex >= 0) {
    // A failed search is cached too: Index is then the insertion point and FCacheFind is false.
    Index = FCacheIndex;
    return FCacheFind;
  }
  bool Result = false;
  Integer H = Count() - 1;
  // Both ends are tested first, so a bookmark outside the stored range needs no bisection.
  if (Count() == 0 || CompareBookmarks(FList.front(), Item) > 0) {
    Index = 0;
  } else if (CompareBookmarks(FList[size_t(H)], Item) < 0) {
    Index = Count();
  } else {
    Integer L = 0;
    while (L <= H) {
      // The sum is formed unsigned, so two large indexes cannot overflow an Integer.
      const Integer I = Integer((Cardinal(L) + Cardinal(H)) >> 1);
      const Integer C = CompareBookmarks(FList[size_t(I)], Item);
      if (C < 0) {
        L = I + 1;
      } else {
        H = I - 1;
        if (C == 0) {
          Result = true;
          // A match puts L above H, which ends the loop. Without one, L stops at the first larger
          // item: 25 in 10, 20, 30 is compared with 20, then 30, and gets index 2.
          L = I;
        }
      }
    }
    Index = L;
  }
  FCache = Item;
  FCacheIndex = Index;
  FCacheFind = Result;
  return Result;
}

Integer TBMListEh::IndexOf(const TBookmark& Item) {
  Integer Index;
  return Find(Item, Index) ? Index : -1;
}

bool TBMListEh::GetCurrentRowSelected() {
  // An empty list answers before GetCurrentBookmark, which raises while the link is inactive.
  if (Count() == 0) return false;
  Integer Index;
  return Find(GetCurrentBookmark(), Index);
}

TBookmark TBMListEh::GetCurrentBookmark() {
  if (!FLinkActive) RaiseListError(QString::fromLatin1(DBConsts::SDataSetClosed));
  return GetDataSet()->Bookmark();
}

void TBMListEh::SetCurrentRowSelected(bool Value) {
  const TBookmark Current = GetCurrentBookmark();
  Integer Index;
  // Find's answer is the present state, so an equal Value changes nothing. Otherwise Index already
  // fits the step below: the insertion point when selecting, the item's place when deselecting.
  if (Find(Current, Index) == Value) return;
  if (Value)
    InsertItem(Index, Current);
  else
    DeleteItem(Index);
}

void TBMListEh::AppendBookmark(const TBookmark& Item) {
  Integer Index;
  if (!Find(Item, Index)) InsertItem(Index, Item);
}

bool TBMListEh::DeleteBookmark(const TBookmark& Item) {
  Integer Index;
  if (!Find(Item, Index)) return false;
  DeleteItem(Index);
  return true;
}

void TBMListEh::InsertItem(Integer Index, const TBookmark& Item) {
  // Count itself is allowed here, as the place after the last item.
  if (Index < 0 || Index > Count()) raiseIndexError(Index);
  FList.insert(FList.begin() + Index, Item);
  if (!Updating()) Changed();
}

void TBMListEh::DeleteItem(Integer Index) {
  if (Index < 0 || Index >= Count()) raiseIndexError(Index);
  FList.erase(FList.begin() + Index);
  if (!Updating()) Changed();
}

void TBMListEh::Changed() {
  FCache.clear();
  FCacheIndex = -1;
}

void TBMListEh::RaiseListError(const String& Msg) { throw Exception(Msg); }

void TBMListEh::Clear() {
  if (Count() == 0) return;
  {
    BeginUpdate();
    const TScopeExit Close([this] { EndUpdate(); });
    for (Integer I = Count() - 1; I >= 0; --I) DeleteItem(I);
  }
  // If a caller's own update is still open, the EndUpdate above did not call Changed, so the cache
  // is dropped here.
  Changed();
  Invalidate();
}

void TBMListEh::EndUpdate() {
  --FUpdateCount;
  // Updates nest, and an inner end leaves the cache to the outermost one.
  if (FUpdateCount == 0) Changed();
}

void TBMListEh::SelectAll() {
  if (!FLinkActive) return;
  TDataSet* DataSet = GetDataSet();
  DataSet->DisableControls();
  BeginUpdate();
  // Runs on every way out, also when a dataset call raises, so the controls and the update count
  // are restored.
  const TScopeExit Restore([this, DataSet] {
    DataSet->EnableControls();
    EndUpdate();
  });
  const TBookmark Saved = DataSet->Bookmark();
  DataSet->First();
  while (!DataSet->Eof()) {
    SetCurrentRowSelected(true);
    DataSet->Next();
  }
  DataSet->GotoBookmark(Saved);
}

void TBMListEh::Delete() {
  TDataSet* DataSet = GetDataSet();
  {
    DataSet->DisableControls();
    const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
    // Going from the end keeps the lower indexes valid while items are removed.
    for (Integer I = Count() - 1; I >= 0; --I) {
      DataSet->GotoBookmark(FList[size_t(I)]);
      DataSet->Delete();
      // The bookmark goes only after its record, so a dataset Delete that raises leaves it in the
      // list.
      DeleteItem(I);
    }
  }
  UpdateState();
}

bool TBMListEh::Refresh(bool DeleteInvalid) {
  TDataSet* DataSet = GetDataSet();
  DataSet->CheckBrowseMode();
  const bool HadItems = Count() > 0;
  bool Removed = false;
  // Set up before the work so that it runs after Resort, and also when a step below raises.
  const TScopeExit Finish([&] {
    UpdateState();
    DataSet->UpdateCursorPos();
    if (HadItems && Removed) Changed();
    if (Removed) Invalidate();
  });
  if (DeleteInvalid) {
    for (Integer I = Count() - 1; I >= 0; --I) {
      if (!BookmarkValidEh(DataSet, FList[size_t(I)])) {
        DeleteItem(I);
        Removed = true;
      }
    }
  }
  Resort();
  return Removed;
}

void TBMListEh::SetLinkActive(bool Value) {
  // Overrides of Clear and UpdateState still see the old link state, since the flag changes last.
  Clear();
  UpdateState();
  FLinkActive = Value;
}

void TBMListEh::Resort() { CustomSort(GetDataSet(), &CompareBookmarkListItemsEh); }

void TBMListEh::CustomSort(void* Data, TBMListSortCompareEh Compare) {
  // Fewer than two items are in order already, and QuickSort compares before it checks its bounds.
  if (Count() > 1) QuickSort(Data, 0, Count() - 1, Compare);
}

void TBMListEh::QuickSort(void* Data, Integer L, Integer R, TBMListSortCompareEh Compare) {
  Integer I;
  do {
    I = L;
    Integer J = R;
    Integer P = Integer((Cardinal(L) + Cardinal(R)) >> 1);
    do {
      while (Compare(this, Data, I, P) < 0) ++I;
      while (Compare(this, Data, J, P) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(FList[size_t(I)], FList[size_t(J)]);
        // the pivot is tracked by index, so it follows an exchange
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    // Recursion takes the left part, while the outer loop goes on with the right part from I.
    if (L < J) QuickSort(Data, L, J, Compare);
    L = I;
  } while (I < R);
}

Integer CompareBookmarkListItemsEh(TBMListEh* List, void* Data, Integer Index1, Integer Index2) {
  // Data must be the dataset, as Resort passes it; GetItem raises for an index outside the list.
  return CompareBookmarksEh(static_cast<TDataSet*>(Data), List->GetItem(Index1), List->GetItem(Index2));
}
