/*
 * Arranges records in a tree in which a record's parent is the one whose key equals the record's
 * parent reference. AddChildAtKey looks for that parent on a stack of recent inserts, then through
 * an index, then by walking the tree, and AddChild places the node in record order or in the sort
 * order. Structural and visibility changes set FVisibleItemsObsolete, and the list accessors
 * rebuild the three flat lists when they are next asked. Sorting rebuilds them at once and then
 * tells the records view.
 */
#include "gridlib/memtable/memorytreelist.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/memtable/blockpool.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordsview.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TMemRecViewEh

void* TMemRecViewEh::operator new(std::size_t Size) { return BlockPoolOfEh<TMemRecViewEh>().Allocate(Size); }
void TMemRecViewEh::operator delete(void* Block, std::size_t Size) {
  BlockPoolOfEh<TMemRecViewEh>().Release(Block, Size);
}

TMemRecViewEh::~TMemRecViewEh() {
  // Without an owning tree there is nothing to report to; the tree's destructor relies on this
  // when it clears the root's owner.
  if (TMemoryTreeListEh* Tree = NodeOwner()) Tree->nodeDestroyed(this);
}

TMemoryTreeListEh* TMemRecViewEh::NodeOwner() const { return dynamic_cast<TMemoryTreeListEh*>(FOwner); }

Integer TMemRecViewEh::InSortedListIndex() {
  // Positions are renewed on demand: BuildVisibleItems stores them and clears the obsolete mark,
  // so a read after a change has to bring them up to date first.
  if (FRecordsView && FRecordsView->SortedListIndexesObsolete()) FRecordsView->UpdateSortedListIndexes();
  return FInSortedListIndex;
}

void TMemRecViewEh::SetNodeExpanded(bool Value) {
  // The lock makes ExpandedChanged skip the base handling, so setting the state from code, as
  // AddChild does for each new node, is not treated as a change of expansion.
  FLockUpdate = true;
  SetExpanded(Value);
  FLockUpdate = false;
}

void TMemRecViewEh::ExpandedChanged() {
  if (!FLockUpdate) TBaseTreeNodeEh::ExpandedChanged();
}

void TMemRecViewEh::SortByFields(const String& SortByStr) {
  if (!FRecordsView || !FRecordsView->OnParseOrderByStr) return;
  // The parsed order belongs to this method; the deleter frees it when the sort ends, also if the
  // sort raises.
  std::unique_ptr<TObject, void (*)(TObject*)> ParamSort(FRecordsView->OnParseOrderByStr(SortByStr),
                                                         [](TObject* O) { FreeAndNil(O); });
  TBaseTreeNodeEh::SortData(FRecordsView->OnCompareTreeNode, ParamSort.get(), /*ARecurse=*/false);
}

// ---------------------------------------------------------------------------
// TMemoryTreeListOrderByList

Integer TMemoryTreeListOrderByList::FieldIndexOfName(const String& Name) {
  // Without a tree, a view or table data no name can be resolved, and the result is -1.
  TMemTableDataEh* Data = FTreeList && FTreeList->RecordsView() ? FTreeList->RecordsView()->MemTableData() : nullptr;
  return Data ? Data->DataStruct()->FieldIndex(Name) : -1;
}

// ---------------------------------------------------------------------------
// TMemoryTreeListEh

TMemoryTreeListEh::TMemoryTreeListEh(TRecordsViewEh* ARecordsView)
    : TTreeListEh(TMemRecViewEh::StaticClass()), FOrderByList(this), FRecordsViewEh(ARecordsView) {}

TMemoryTreeListEh::~TMemoryTreeListEh() {
  // Nodes report to nodeDestroyed as they are freed, and that uses the insert stack and the
  // obsolete flag, so they have to go while these members still exist.
  Clear();
  // The base destructor frees the root after this object's members are
  // gone; the root must not report back to a tree that no longer exists.
  static_cast<TMemRecViewEh*>(FRoot)->FOwner = nullptr;
}

void TMemoryTreeListEh::nodeDestroyed(TMemRecViewEh* Node) {
  FVisibleItemsObsolete = true;
  // parentFromStack dereferences the entries, so a freed node must not stay on the stack. Dropping
  // the whole stack costs no more than a slower lookup for the next insert.
  if (FInsertedNodeStack.IndexOf(Node) >= 0) FInsertedNodeStack.Clear();
}

String TMemoryTreeListEh::KeyFieldNames() const {
  return FRecordsViewEh ? FRecordsViewEh->TreeViewKeyFieldName() : String();
}

String TMemoryTreeListEh::ParentFieldNames() const {
  return FRecordsViewEh ? FRecordsViewEh->TreeViewRefParentFieldName() : String();
}

Variant TMemoryTreeListEh::keyOf(TMemoryRecordEh* Rec) const {
  // One key field gives its plain value and several give an array. parentRefOf has the same form,
  // so the two can be compared whole.
  return Rec->GetDataIndexValues(FRecordsViewEh->TreeViewKeyFields(), dvvValueEh);
}

Variant TMemoryTreeListEh::parentRefOf(TMemoryRecordEh* Rec) const {
  return Rec->GetDataIndexValues(FRecordsViewEh->TreeViewRefParentFields(), dvvValueEh);
}

bool TMemoryTreeListEh::refersTo(TMemoryRecordEh* Child, TMemoryRecordEh* Parent) const {
  return VariantsEqualEh(parentRefOf(Child), keyOf(Parent));
}

TMTIndexEh* TMemoryTreeListEh::activeIndex(const String& FieldNames) const {
  TMemTableDataEh* Data = FRecordsViewEh ? FRecordsViewEh->MemTableData() : nullptr;
  if (!Data) return nullptr;
  TMTIndexEh* Index = Data->RecordsList()->Indexes()->GetIndexForFields(FieldNames);
  // Null tells the caller to walk the tree instead: an index that is missing, inactive or without
  // fields cannot answer.
  return Index && Index->Active() && !Index->Fields().isEmpty() ? Index : nullptr;
}

// Found says whether an index answered, not whether there is a node. Null with Found true means
// that the key has no record or its record has no node, and the caller need not search by key
// again.
TMemRecViewEh* TMemoryTreeListEh::nodeByKeyIndex(const String& KeyFieldNames, const Variant& Key, bool& Found) {
  TMTIndexEh* Index = activeIndex(KeyFieldNames);
  Found = Index != nullptr;
  if (!Index) return nullptr;
  Integer RecIndex = -1;
  if (!Index->FindRecordIndexByKey(Key, RecIndex)) return nullptr;
  // The index saves comparing keys, but the node of the record is still found by a walk that
  // compares pointers.
  return GetNode(nullptr, Index->RecordsList()->Rec(RecIndex));
}

// ---------------------------------------------------------------------------
// building

TMemRecViewEh* TMemoryTreeListEh::parentFromStack(TMemoryRecordEh* MemRecord, bool& Push) {
  // The stack ends with the node inserted last, usually below its parent, so records arriving
  // parent first find their place without a search. Take 1, then 2 and 3 under 1, then 4 under 3:
  // record 3 matches top(1), which is 1, and record 4 matches top(0), which is 3. Entries need not
  // be ancestors of each other, so each candidate is tested with refersTo.
  const auto top = [this](Integer FromTop) {
    return static_cast<TMemRecViewEh*>(FInsertedNodeStack.Items(FInsertedNodeStack.Count() - 1 - FromTop));
  };
  // True puts the new node on top of the stack; false makes it replace the top, which is its
  // sibling.
  Push = true;
  if (FInsertedNodeStack.Count() < 2) return nullptr;
  if (refersTo(MemRecord, top(1)->Rec())) {
    Push = false;
    return top(1);
  }
  if (refersTo(MemRecord, top(0)->Rec())) return top(0);
  // Both top entries have been tested, so they go, and the loop climbs until an entry matches or
  // the stack is empty.
  FInsertedNodeStack.Delete(FInsertedNodeStack.Count() - 1);
  FInsertedNodeStack.Delete(FInsertedNodeStack.Count() - 1);
  while (FInsertedNodeStack.Count() > 0) {
    if (refersTo(MemRecord, top(0)->Rec())) return top(0);
    FInsertedNodeStack.Delete(FInsertedNodeStack.Count() - 1);
  }
  return nullptr;
}

TMemRecViewEh* TMemoryTreeListEh::AddChildAtKey(const String& Name, const String& KeyFieldNames,
                                                const String& ParentFieldNames, TMemoryRecordEh* MemRecord) {
  bool Push = true;
  TMemRecViewEh* Parent = parentFromStack(MemRecord, Push);
  // Null from the stack means undecided, not root. An index that finds no parent also gives null,
  // which AddChild takes as the root.
  if (!Parent) {
    bool Indexed = false;
    Parent = nodeByKeyIndex(KeyFieldNames, parentRefOf(MemRecord), Indexed);
    if (!Indexed) Parent = GetParentNodeAtKey(nullptr, KeyFieldNames, ParentFieldNames, MemRecord);
  }
  TMemRecViewEh* Node = AddChild(Name, Parent, MemRecord);
  // A child that arrived before its parent has been placed elsewhere, as a rule under the root,
  // and is moved below the new node here.
  if (FFullBuildCheck) adoptChildren(Node, KeyFieldNames, ParentFieldNames, MemRecord);
  // Removes the sibling that parentFromStack matched beside, so the stack keeps one node per level
  // and does not grow with every sibling.
  if (!Push && FInsertedNodeStack.Count() > 0) FInsertedNodeStack.Delete(FInsertedNodeStack.Count() - 1);
  FInsertedNodeStack.Add(Node);
  return Node;
}

void TMemoryTreeListEh::adoptChildren(TMemRecViewEh* NewNode, const String& KeyFieldNames,
                                      const String& ParentFieldNames, TMemoryRecordEh* MemRecord) {
  // The children are collected before any is moved, because moving nodes during the walk would
  // change the lists being walked.
  TObjectListEh Children;
  if (TMTIndexEh* Index = activeIndex(ParentFieldNames)) {
    std::vector<TMemoryRecordEh*> Recs;
    Index->FillMatchedRecsList(keyOf(MemRecord), Recs);
    for (TMemoryRecordEh* Rec : Recs)
      if (Rec != MemRecord)
        if (TMemRecViewEh* Child = GetNode(nullptr, Rec)) Children.Add(Child);
  } else {
    GetChildNodesForKey(nullptr, KeyFieldNames, ParentFieldNames, MemRecord, Children);
  }
  // Each child is appended below, so this order becomes the order of the siblings; neither the
  // index nor the walk promises record order.
  Children.Sort([](Pointer A, Pointer B) {
    return static_cast<TMemRecViewEh*>(A)->Rec()->Index() - static_cast<TMemRecViewEh*>(B)->Rec()->Index();
  });
  for (Integer I = 0; I < Children.Count(); I++)
    MoveTo(static_cast<TMemRecViewEh*>(Children.Items(I)), NewNode, naAddChildEh, /*ReIndex=*/true);
}

Integer TMemoryTreeListEh::sortedPosition(TMemRecViewEh* ParentNode, Integer Count, TMemoryRecordEh* Rec) {
  return FRecordsViewEh->FindInsertPosition(ParentNode->Items(), Count, Rec, /*Hint=*/-1);
}

// Appends the node and then moves it where it belongs: by record index without a sort order, by
// comparison with one. A null Parent means the root.
TMemRecViewEh* TMemoryTreeListEh::AddChild(const String& Name, TMemRecViewEh* Parent, TMemoryRecordEh* MemRecord) {
  if (!Parent) Parent = Root();
  const bool Sorted = !FSortOrder.isEmpty();
  TRecordsListEh* List = MemRecord->RecordsList();
  const bool IsLast = !List || MemRecord->Index() == List->Count() - 1;
  const auto lastChild = [Parent] { return static_cast<TMemRecViewEh*>(Parent->GetItem(Parent->Count() - 1)); };
  // Loading in record order ends here: when the last child's record comes earlier, the new node
  // stays at the end and the siblings are not scanned.
  const bool Appends = IsLast || Parent->Count() == 0 || lastChild()->Rec()->Index() < MemRecord->Index();

  TMemRecViewEh* After = nullptr;
  // Finds the last sibling with a smaller record index before the new node joins the list. For
  // siblings 0, 2, 5 and a new 3, After is 2 and the node is moved in front of 5; with no smaller
  // sibling it goes in front of the first.
  if (!Appends && !Sorted)
    for (Integer I = Parent->Count() - 1; I >= 0 && !After; I--) {
      auto* Child = static_cast<TMemRecViewEh*>(Parent->GetItem(I));
      if (Child->Rec()->Index() < MemRecord->Index()) After = Child;
    }
  auto* Node = static_cast<TMemRecViewEh*>(TTreeListEh::AddChild(Name, Parent, MemRecord));
  if (!Appends && !Sorted) {
    TBaseTreeNodeEh* Before = After ? GetNextSibling(After) : Parent->GetItem(0);
    // A node cannot be moved in front of itself.
    if (Before != Node) MoveTo(Node, Before, naInsertEh, /*ReIndex=*/true);
  }
  if (Sorted && Parent->Count() > 1) {
    // The new node is already the last child, so the search covers the others alone. Among 10, 20,
    // 40 with a new 30 at the end, At is 2 and the node moves in front of 40; an At of 3 would
    // leave it where it is.
    const Integer At = sortedPosition(Parent, Parent->Count() - 1, MemRecord);
    if (At < Parent->Count() - 1) MoveTo(Node, Parent->GetItem(At), naInsertEh, /*ReIndex=*/true);
  }
  Node->FRecordsView = FRecordsViewEh;
  Node->SetNodeExpanded(FDefaultNodeExpanded);
  Node->FHasVisibleChildren = FDefaultNodeHasChildren;
  FVisibleItemsObsolete = true;
  return Node;
}

// Gives the position at which Rec belongs among the children, or -1 to append. In sorted order the
// result can also equal the child count, which UpdateParent treats as appending.
Integer TMemoryTreeListEh::GetIndexForNode(TMemoryRecordEh* Rec, TMemRecViewEh* ParentNode) {
  if (!FSortOrder.isEmpty()) {
    if (!ParentNode || ParentNode->Count() == 0) return -1;
    return sortedPosition(ParentNode, ParentNode->Count(), Rec);
  }
  if (!ParentNode || ParentNode->Count() == 0) return -1;
  if (ParentNode->NodeItems(ParentNode->Count() - 1)->Rec()->Index() < Rec->Index()) return -1;
  // Scans back to the nearest earlier record: for children 1, 4, 6 and a record at 5 it stops at 4
  // and returns 2. If all come later, the result is 0.
  for (Integer I = ParentNode->Count() - 1; I >= 0; I--)
    if (ParentNode->NodeItems(I)->Rec()->Index() < Rec->Index()) return I + 1;
  return 0;
}

TMemRecViewEh* TMemoryTreeListEh::UpdateParent(TMemRecViewEh* Node, const String& KeyFieldNames,
                                               const String& ParentFieldNames, TMemoryRecordEh* MemRecord,
                                               bool ReIndex) {
  TMemRecViewEh* NewParent = GetParentNodeAtKey(nullptr, KeyFieldNames, ParentFieldNames, MemRecord);
  // An index that finds no parent gives null; such a record belongs under the root.
  if (!NewParent) NewParent = Root();
  if (NewParent == Node->NodeParent()) {
    // Without a sort order the place depends on the record index, not on the edited values, so a
    // node that keeps its parent stays put.
    if (FSortOrder.isEmpty()) return NewParent;
    const Integer OldIndex = Node->NodeIndex();
    // Taken out first, so the position is counted among the siblings alone and the node's outdated
    // place does not disturb the search.
    RemoveFromParent(Node, ReIndex);
    const Integer At = GetIndexForNode(MemRecord, NewParent);
    if (At < 0 || At >= NewParent->Count())
      AddNode(Node, NewParent, naAddChildEh, ReIndex);
    else
      AddNode(Node, NewParent->GetItem(At), naInsertEh, ReIndex);
    if (At != OldIndex) FVisibleItemsObsolete = true;
    return NewParent;
  }
  const Integer At = GetIndexForNode(MemRecord, NewParent);
  if (At < 0 || At >= NewParent->Count())
    MoveTo(Node, NewParent, naAddChildEh, ReIndex);
  else
    MoveTo(Node, NewParent->GetItem(At), naInsertEh, ReIndex);
  FVisibleItemsObsolete = true;
  return NewParent;
}

// ---------------------------------------------------------------------------
// lookups

namespace {

// The first node below Start (depth-first, a child before its subtree) that
// Match accepts.
template <class Pred>
TMemRecViewEh* findNode(TMemRecViewEh* Start, const Pred& Match) {
  for (Integer I = 0; I < Start->Count(); I++) {
    TMemRecViewEh* Child = Start->NodeItems(I);
    if (Match(Child)) return Child;
    if (TMemRecViewEh* Found = findNode(Child, Match)) return Found;
  }
  return nullptr;
}

}  // namespace

TMemRecViewEh* TMemoryTreeListEh::GetNode(TMemRecViewEh* StartNode, TMemoryRecordEh* MemRecord) {
  return findNode(StartNode ? StartNode : Root(), [MemRecord](TMemRecViewEh* N) { return N->Rec() == MemRecord; });
}

TMemRecViewEh* TMemoryTreeListEh::GetNodeAtValue(TMemRecViewEh* StartNode, const String& FieldNames,
                                                 const Variant& Value) {
  return findNode(StartNode ? StartNode : Root(), [&](TMemRecViewEh* N) {
    return VariantsEqualEh(N->Rec()->GetDataValues(FieldNames, dvvValueEh), Value);
  });
}

TMemRecViewEh* TMemoryTreeListEh::GetParentNodeAtKey(TMemRecViewEh* StartNode, const String& KeyFieldNames,
                                                     const String& ParentFieldNames, TMemoryRecordEh* MemRecord) {
  // The result differs by route when no parent exists: an index lookup gives null, the walk gives
  // the root.
  const Variant Ref = parentRefOf(MemRecord);
  // A record that refers to itself is a top-level one; without this test the index could return
  // its own node as its parent.
  if (VariantsEqualEh(Ref, keyOf(MemRecord))) return Root();
  // An index covers the whole table and cannot restrict its answer to a subtree, so it serves
  // searches from the root.
  if (!StartNode || StartNode == Root()) {
    bool Indexed = false;
    TMemRecViewEh* Found = nodeByKeyIndex(KeyFieldNames, Ref, Indexed);
    if (Indexed) return Found;
  }
  TMemRecViewEh* Found = findNode(StartNode ? StartNode : Root(), [&](TMemRecViewEh* N) {
    return N->Rec() != MemRecord && VariantsEqualEh(keyOf(N->Rec()), Ref);
  });
  return Found ? Found : Root();
}

TMemRecViewEh* TMemoryTreeListEh::GetParentNodeAtKeyValue(TMemRecViewEh* StartNode, const String&, const String&,
                                                          const Variant& RefKeyValue) {
  // The two name lists are not used: keyOf reads the key fields set in the records view.
  TMemRecViewEh* Found = findNode(StartNode ? StartNode : Root(),
                                  [&](TMemRecViewEh* N) { return VariantsEqualEh(keyOf(N->Rec()), RefKeyValue); });
  return Found ? Found : Root();
}

TMemRecViewEh* TMemoryTreeListEh::GetParentNodeForRefValue(const Variant& RefValue) {
  bool Indexed = false;
  TMemRecViewEh* Found = nodeByKeyIndex(KeyFieldNames(), RefValue, Indexed);
  if (Indexed) return Found;
  return GetParentNodeAtKeyValue(nullptr, KeyFieldNames(), ParentFieldNames(), RefValue);
}

TMemRecViewEh* TMemoryTreeListEh::GetParentNodeForRec(TMemoryRecordEh* MemRecord) {
  // With an empty insert stack the answer is null before any lookup is tried.
  if (FInsertedNodeStack.Count() == 0) return nullptr;
  bool Indexed = false;
  TMemRecViewEh* Found = nodeByKeyIndex(KeyFieldNames(), parentRefOf(MemRecord), Indexed);
  if (Indexed) return Found;
  return GetParentNodeAtKey(nullptr, KeyFieldNames(), ParentFieldNames(), MemRecord);
}

void TMemoryTreeListEh::GetChildNodesForKey(TMemRecViewEh* StartNode, const String& KeyFieldNames,
                                            const String& ParentFieldNames, TMemoryRecordEh* MemRecord,
                                            TObjectListEh& ChildList) {
  if (!StartNode) StartNode = Root();
  const Variant Key = keyOf(MemRecord);
  for (Integer I = 0; I < StartNode->Count(); I++) {
    TMemRecViewEh* Child = StartNode->NodeItems(I);
    // A matching node is not searched further, since its subtree moves along with it. Other nodes,
    // including the record's own, are searched for matches deeper down.
    if (Child->Rec() != MemRecord && VariantsEqualEh(parentRefOf(Child->Rec()), Key))
      ChildList.Add(Child);
    else
      GetChildNodesForKey(Child, KeyFieldNames, ParentFieldNames, MemRecord, ChildList);
  }
}

bool TMemoryTreeListEh::CheckReferenceLoop(TMemoryRecordEh* MemRecord, const Variant& NewRefValue) {
  // An Empty NewRefValue means the reference the record holds now; Null is a real value and means
  // no parent.
  const Variant Ref = VarIsEmpty(NewRefValue) ? parentRefOf(MemRecord) : NewRefValue;
  if (VarIsNull(Ref) || VariantsEqualEh(Ref, keyOf(MemRecord))) return false;
  // Climbs from the would-be parent to the root; meeting the record itself means it would become
  // its own ancestor. With B under A and C under B, giving A the reference C climbs C, B, A and
  // returns true.
  for (TMemRecViewEh* N = GetParentNodeForRefValue(Ref); N && N != Root(); N = N->NodeParent())
    if (N->Rec() == MemRecord) return true;
  return false;
}

// ---------------------------------------------------------------------------
// node state

void TMemoryTreeListEh::UpdateNodeState(TMemRecViewEh* Node, bool IsUpdateParent) {
  FVisibleItemsObsolete = true;
  if (!Node || Node == Root()) return;
  // A node that fails the filter still shows while a child shows, so matches stay reachable. The
  // children's state must therefore be settled before their parent's.
  const bool Visible =
      Node->GetHasVisibleChildren() || FRecordsViewEh->IsRecordInFilter(Node->Rec(), -1, Node);
  Node->SetVisible(Visible);
  if (FRecordsViewEh->OnCalcLookupBuffer) FRecordsViewEh->OnCalcLookupBuffer(Node->Rec(), Node);
  TMemRecViewEh* Parent = Node->NodeParent();
  // Climbs only where the parent's visibility differs from the node's; where they agree, the
  // parent's state is left as it is.
  if (IsUpdateParent && Parent && Parent != Root() && Parent->NodeVisible() != Node->NodeVisible())
    UpdateNodeState(Parent, /*IsUpdateParent=*/true);
}

void TMemoryTreeListEh::UpdateNodesState(TMemRecViewEh* Parent) {
  if (!Parent) Parent = Root();
  for (Integer I = 0; I < Parent->Count(); I++) {
    TMemRecViewEh* Child = Parent->NodeItems(I);
    // Children come first because UpdateNodeState reads their visibility. The parent is not
    // updated from below, as the caller one level up does that once all its children are done.
    UpdateNodesState(Child);
    UpdateNodeState(Child, /*IsUpdateParent=*/false);
  }
}

void TMemoryTreeListEh::SetNodesVisible(TMemRecViewEh* Node, bool Visible, bool Recurse) {
  if (!Node) Node = Root();
  for (Integer I = 0; I < Node->Count(); I++) {
    Node->NodeItems(I)->SetVisible(Visible);
    if (Recurse) SetNodesVisible(Node->NodeItems(I), Visible, /*Recurse=*/true);
  }
  FVisibleItemsObsolete = true;
}

// Expects the visibility that UpdateNodesState leaves. A visible node without visible children
// passed the filter itself, so its whole subtree is shown; one with visible children is only
// descended into, and its hidden children stay hidden.
void TMemoryTreeListEh::ShowChildrenOfMatchedNodes(TMemRecViewEh* Node) {
  if (!Node) Node = Root();
  for (Integer I = 0; I < Node->Count(); I++) {
    TMemRecViewEh* Child = Node->NodeItems(I);
    if (!Child->NodeVisible()) continue;
    if (!Child->GetHasVisibleChildren())
      SetNodesVisible(Child, /*Visible=*/true, /*Recurse=*/true);
    else
      ShowChildrenOfMatchedNodes(Child);
  }
}

void TMemoryTreeListEh::BuildVisibleItems() {
  // The first two passes take visible nodes and differ in how they treat collapsed ones; the third
  // takes every node, hidden or not, and stores its position, so the third node gets 2.
  FVisibleExpandedItems.Clear();
  for (TBaseTreeNodeEh* N = GetFirstVisible(); N; N = GetNextVisible(N, /*ConsiderCollapsed=*/true))
    FVisibleExpandedItems.Add(N);
  FVisibleItems.Clear();
  for (TBaseTreeNodeEh* N = GetFirstVisible(); N; N = GetNextVisible(N, /*ConsiderCollapsed=*/false))
    FVisibleItems.Add(N);
  FFlatListItems.Clear();
  for (TBaseTreeNodeEh* N = GetFirst(); N; N = GetNext(N))
    static_cast<TMemRecViewEh*>(N)->FInSortedListIndex = FFlatListItems.Add(N);
  if (FRecordsViewEh) FRecordsViewEh->SetSortedListIndexesObsolete(false);
  // Cleared last, so if a pass raises, the lists still count as obsolete and are built again.
  FVisibleItemsObsolete = false;
}

void TMemoryTreeListEh::GetRecordsList(std::vector<TMemoryRecordEh*>& List, TMemRecViewEh* Node, bool ARecurse) {
  if (!Node) Node = Root();
  for (Integer I = 0; I < Node->Count(); I++) {
    // Records are appended parent before children and List is not cleared, which the recursion
    // relies on; a caller wanting a fresh list passes an empty one.
    List.push_back(Node->NodeItems(I)->Rec());
    if (ARecurse) GetRecordsList(List, Node->NodeItems(I), /*ARecurse=*/true);
  }
}

// ---------------------------------------------------------------------------
// the three lists

namespace {

TMemRecViewEh* itemOrNil(const TObjectListEh& List, Integer Index) {
  return Index >= 0 && Index < List.Count() ? static_cast<TMemRecViewEh*>(List.Items(Index)) : nullptr;
}

}  // namespace

Integer TMemoryTreeListEh::AccountableCount() { return AccountableItems().Count(); }

// Asking for the list rebuilds it if needed, so Index is checked against the current count;
// outside it the result is null.
TMemRecViewEh* TMemoryTreeListEh::AccountableItem(Integer Index) { return itemOrNil(AccountableItems(), Index); }

const TObjectListEh& TMemoryTreeListEh::AccountableItems() {
  // The reference is to the member itself, so a later rebuild changes what a caller holding it
  // sees.
  buildIfObsolete();
  return FVisibleItems;
}

Integer TMemoryTreeListEh::VisibleExpandedCount() { return VisibleExpandedItems().Count(); }

TMemRecViewEh* TMemoryTreeListEh::GetVisibleExpandedItem(Integer Index) {
  return itemOrNil(VisibleExpandedItems(), Index);
}

const TObjectListEh& TMemoryTreeListEh::VisibleExpandedItems() {
  buildIfObsolete();
  return FVisibleExpandedItems;
}

Integer TMemoryTreeListEh::FlatListCount() { return FlatListItems().Count(); }

TMemRecViewEh* TMemoryTreeListEh::FlatListItem(Integer Index) { return itemOrNil(FlatListItems(), Index); }

const TObjectListEh& TMemoryTreeListEh::FlatListItems() {
  buildIfObsolete();
  return FFlatListItems;
}

// ---------------------------------------------------------------------------
// sorting

void TMemoryTreeListEh::SetSortOrder(const String& Value) {
  if (Value == FSortOrder) return;
  FOrderByList.ParseOrderByStr(Value);
  const bool CaseIns = FRecordsViewEh && FRecordsViewEh->SortOrderCaseInsensitive();
  // Parsing sets up the items, so the case option is put on them afterwards, and before Resort
  // compares with them.
  for (Integer I = 0; I < FOrderByList.Count(); I++) FOrderByList.Items(I)->CaseIns = CaseIns;
  FSortOrder = Value;
  Resort();
}

Integer TMemoryTreeListEh::CompareTreeNodes(TBaseTreeNodeEh* Node1, TBaseTreeNodeEh* Node2, TObject* ParamSort) {
  // Without a compare handler in the view the base comparison decides. ParamSort is the list of
  // order fields when the call comes from Resort.
  if (!FRecordsViewEh || !FRecordsViewEh->OnCompareRecords) return TTreeListEh::CompareTreeNodes(Node1, Node2, ParamSort);
  return FRecordsViewEh->OnCompareRecords(static_cast<TMemRecViewEh*>(Node1)->Rec(),
                                          static_cast<TMemRecViewEh*>(Node2)->Rec(), ParamSort);
}

void TMemoryTreeListEh::MoveTo(TBaseTreeNodeEh* Node, TBaseTreeNodeEh* Destination, TNodeAttachModeEh Mode,
                               bool ReIndex) {
  TTreeListEh::MoveTo(Node, Destination, Mode, ReIndex);
  // Marked here so that every move through this method, whoever asks for it, makes the flat lists
  // rebuild.
  FVisibleItemsObsolete = true;
}

void TMemoryTreeListEh::SortData(const TCompareNodesEh& Compare, TObject* ParamSort, bool ARecurse) {
  TTreeListEh::SortData(Compare, ParamSort, ARecurse);
  // Built at once rather than on demand, so the lists already have the new order when the view is
  // notified.
  BuildVisibleItems();
  if (FRecordsViewEh) FRecordsViewEh->ViewDataEvent(nullptr, -1, rlnListChangedEh);
}

void TMemoryTreeListEh::Resort() {
  // Sorts all levels with this tree's own comparison, handing it the parsed order fields as the
  // sort parameter.
  SortData(TCompareNodesEh(this, &TMemoryTreeListEh::CompareTreeNodes), &FOrderByList, /*ARecurse=*/true);
  BuildVisibleItems();
}
