/*
 * Rolls detail series up into the points of their parent, and keeps pictures by point index.
 * Detail series K feeds parent point K: a change of aggregate runs ReCalculate, which adds missing
 * parent points and then writes one aggregated value per detail series. The picture list is
 * sparse, with null for a point without a picture, and frees its entries only while OwnsPictures
 * is set. A component wrapper holds a single picture so that it can travel through component
 * streaming.
 */
#include "chartlib/engine/seriesdetail.h"

#include "chartlib/canvas/teefilter.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/valuelist.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TSeriesDetail

TSeriesDetail::~TSeriesDetail() {
  // a freed detail series leaves its parent's list, so the list is emptied
  // before any of them goes
  std::vector<TChartSeries*> Items(begin(), end());
  Clear();
  for (TChartSeries* S : Items) S->Free();
}

void TSeriesDetail::SetAggregate(TDetailAggregate Value) {
  if (FAggregate == Value) return;
  // Stored before ReCalculate, because AggregateOf reads this field.
  FAggregate = Value;
  ReCalculate();
}

TChartSeries* TSeriesDetail::CreateNew(TChartSeries* AParent) {
  // Built from the parent's own class, with the parent as its owner.
  auto* Result = static_cast<TChartSeries*>(AParent->ClassType()->Create(AParent));
  Result->ManualData = true;
  Result->SetParentSeries(AParent);
  Add(Result);
  return Result;
}

double TSeriesDetail::AggregateOf(TChartValueList* AValueList) const {
  const Integer N = AValueList->Count();
  // An empty series counts as 0 under every aggregate; past this point the average has a nonzero
  // divisor and min and max have an element to return. Values 2, 4 and 9 give sum 15, average 5,
  // count 3, min 2 and max 9.
  if (N == 0) return 0;
  const TChartValue* V = AValueList->Value.data();
  switch (FAggregate) {
    case daCount:
      return N;
    case daAverage:
      return AValueList->Total() / N;
    case daMin:
      return *std::min_element(V, V + N);
    case daMax:
      return *std::max_element(V, V + N);
    case daSum:
      break;
  }
  return AValueList->Total();
}

void TSeriesDetail::ReCalculate() {
  IParent->BeginUpdate();
  // Runs on an exception too, so BeginUpdate is always paired.
  const TScopeExit Done([this] {
    IParent->Repaint();
    IParent->EndUpdate();
  });
  // Points are only added, never removed: with 3 detail series and 5 parent points, points 3 and 4
  // keep their values.
  while (IParent->Count() < Count()) {
    const Integer Next = IParent->Count();
    IParent->Add(0, Items(Next)->Title(), clDefault);
  }
  TChartValueList* Values = IParent->MandatoryValueList();
  for (Integer K = 0; K < Count(); ++K) Values->SetValue(K, AggregateOf(Items(K)->MandatoryValueList()));
}

// ---------------------------------------------------------------------------
// TTeePictureList

TTeePictureList::~TTeePictureList() { Clear(); }

TTeePicture* TTeePictureList::Get(Integer ValueIndex) const {
  if (ValueIndex < 0 || ValueIndex >= Count()) return nullptr;
  return List[size_t(ValueIndex)];
}

void TTeePictureList::Put(Integer ValueIndex, TTeePicture* APicture) {
  if (ValueIndex < 0) TeeListIndexError(ValueIndex);
  if (ValueIndex < Count()) {
    TTeePicture*& Entry = List[size_t(ValueIndex)];
    // Putting the same picture back must not free it.
    if (OwnsPictures && Entry != APicture) delete Entry;
    Entry = APicture;
  } else if (APicture) {
    // Put at 4 in a list of 2 gives 5 entries, with 2 and 3 null. A null past the end is not
    // stored.
    List.resize(size_t(ValueIndex) + 1, nullptr);
    List[size_t(ValueIndex)] = APicture;
  }
  if (Series) Series->Repaint();
}

void TTeePictureList::Insert(Integer Index, TTeePicture* APicture) {
  if (Index < 0) TeeListIndexError(Index);
  if (!APicture && List.empty()) return;
  // Pads up to Index so that the insertion point exists; later entries move up by one.
  if (Index >= Count()) List.resize(size_t(Index), nullptr);
  List.insert(List.begin() + Index, APicture);
}

void TTeePictureList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) TeeListIndexError(Index);
  if (OwnsPictures) delete List[size_t(Index)];
  List.erase(List.begin() + Index);
}

void TTeePictureList::Exchange(Integer A, Integer B) {
  if (A < 0 || A >= Count()) TeeListIndexError(A);
  if (B < 0 || B >= Count()) TeeListIndexError(B);
  std::swap(List[size_t(A)], List[size_t(B)]);
}

void TTeePictureList::Clear() {
  if (OwnsPictures)
    for (TTeePicture* P : List) delete P;
  List.clear();
}

void TTeePictureList::Assign(const TTeePictureList& Source) {
  // Clear would otherwise destroy the pictures about to be copied.
  if (&Source == this) return;
  Clear();
  List.reserve(Source.List.size());
  // A null entry becomes a new blank picture, not null.
  for (TTeePicture* P : Source.List) List.push_back(P ? Copy(P) : new TTeePicture());
}

Integer TTeePictureList::IndexOf(const TTeePicture* APicture) const {
  // Compares pointers, not contents; null finds the first empty slot.
  const auto It = std::find(List.begin(), List.end(), APicture);
  return It == List.end() ? -1 : Integer(It - List.begin());
}

TTeePicture* TTeePictureList::Copy(TTeePicture* APicture) {
  auto* Result = new TTeePicture();
  Result->Assign(APicture);
  return Result;
}

TTeePicture* TTeePictureList::FromGraphic(TGraphic* AGraphic) {
  auto* Result = new TTeePicture();
  Result->SetGraphic(AGraphic);
  return Result;
}

// ---------------------------------------------------------------------------
// TTeePictureComponent

TTeePictureComponent::TTeePictureComponent(TComponent* AOwner)
    : TComponent(AOwner), FPicture(std::make_unique<TTeePicture>()) {}

TTeePictureComponent::~TTeePictureComponent() = default;

void TTeePictureComponent::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Picture", &TTeePictureComponent::Picture, &TTeePictureComponent::SetPicture);
}

TTeePictureComponent* TTeePictureComponent::CreateFrom(TTeePicture* APicture) {
  auto* Result = new TTeePictureComponent(nullptr);
  // The wrapper takes ownership, so a caller that only lends the picture must release it before
  // the wrapper is destroyed.
  Result->FPicture.reset(APicture);
  return Result;
}

void TTeePictureComponent::SetPicture(TTeePicture* Value) {
  // The holder is empty after CreateFrom was given null, and Assign needs a target.
  if (!FPicture) FPicture = std::make_unique<TTeePicture>();
  FPicture->Assign(Value);
}
