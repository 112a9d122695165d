/*
 * Turns the grid's column captions into a tree of titles, splitting them at "|". CreateFieldTree
 * first gives each column a leaf under the root that holds its whole caption, then repeats
 * mergeOneRun, which moves one leading part out of a run of neighbouring leaves into a new node
 * above them through Union. The leaf texts therefore shrink as the tree deepens, and FLeafs keeps
 * the column order throughout. The word functions at the top do the splitting and treat a run of
 * delimiters as one.
 */
#include "gridlib/dbgrid/multititle.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/rtl/exceptions.h"

// ---------------------------------------------------------------------------
// words

Integer ExtractDelimitedWordPos(Integer N, const String& Text, const String& Delimiters) {
  const Integer Length = Text.length();
  Integer I = 0;
  // Words count from 1, so N of 0 or less finds nothing. For N = 2 in "A||B" the first word is A,
  // both bars are skipped and the result is 4, a position counted from 1.
  for (Integer Word = 1; I < Length; ++Word) {
    while (I < Length && Delimiters.contains(Text[I])) ++I;
    if (I >= Length) break;
    if (Word == N) return I + 1;
    while (I < Length && !Delimiters.contains(Text[I])) ++I;
  }
  return 0;
}

String ExtractDelimitedWordAndPos(Integer N, const String& Text, const String& Delimiters, Integer& Pos) {
  Pos = ExtractDelimitedWordPos(N, Text, Delimiters);
  if (Pos == 0) return String();
  // Pos counts from 1 and End from 0, hence the shifts: in "A||B" Pos 4 gives End 4 and a length
  // of 1.
  Integer End = Pos - 1;
  while (End < Text.length() && !Delimiters.contains(Text[End])) ++End;
  return Text.mid(Pos - 1, End - Pos + 1);
}

String ExtractDelimitedWord(Integer N, const String& Text, const String& Delimiters) {
  Integer Pos = 0;
  return ExtractDelimitedWordAndPos(N, Text, Delimiters, Pos);
}

// ---------------------------------------------------------------------------
// TDBGridMultiTitleNodeEh

TDBGridMultiTitleNodeEh* TDBGridMultiTitleNodeEh::NextSibling() const {
  TDBGridMultiTitleNodeEh* P = Parent();
  // The root has no siblings. An only child gets itself back, so a walk over siblings must stop at
  // its starting node.
  if (!P) return nullptr;
  return P->Items(Index() + 1 < P->Count() ? Index() + 1 : 0);
}

// ---------------------------------------------------------------------------
// TDBGridMultiTitleTreeListEh

TDBGridMultiTitleTreeListEh::TDBGridMultiTitleTreeListEh(TClass ItemClass) : TTreeListEh(ItemClass) {
  Root()->SetNodeType(gmtnRootEh);
}

TDBGridMultiTitleNodeEh* TDBGridMultiTitleTreeListEh::CreateChild(const String& AText, Integer AHeight,
                                                                 Integer AWidth) {
  auto* Node = static_cast<TDBGridMultiTitleNodeEh*>(NewNode(AText, nullptr));
  Node->SetHeight(AHeight);
  Node->SetWidth(AWidth);
  return Node;
}

TDBGridMultiTitleNodeEh* TDBGridMultiTitleTreeListEh::Add(TDBGridMultiTitleNodeEh* AAfter, const String& AText,
                                                         Integer AHeight, Integer AWidth) {
  return AddChild(AAfter, AText, AHeight, AWidth, naAddAfterEh);
}

TDBGridMultiTitleNodeEh* TDBGridMultiTitleTreeListEh::AddChild(TDBGridMultiTitleNodeEh* ANode, const String& AText,
                                                              Integer AHeight, Integer AWidth,
                                                              TNodeAttachModeEh Mode) {
  TDBGridMultiTitleNodeEh* Node = CreateChild(AText, AHeight, AWidth);
  AddNode(Node, ANode, Mode, true);
  return Node;
}

TDBGridMultiTitleNodeEh* TDBGridMultiTitleTreeListEh::Union(TDBGridMultiTitleNodeEh* AFrom,
                                                           TDBGridMultiTitleNodeEh* ATo, const String& AText,
                                                           Integer AHeight) {
  if (AFrom != ATo && ATo->Parent() != AFrom->Parent()) throw Exception(QStringLiteral("ATo not in level"));
  TDBGridMultiTitleNodeEh* Parent = AFrom->Parent();
  std::vector<TDBGridMultiTitleNodeEh*> Moved;
  // The nodes are collected before any is moved, because each move shifts the indexes of those
  // left behind.
  for (Integer I = AFrom->Index(); I <= ATo->Index(); ++I) Moved.push_back(Parent->Items(I));
  TDBGridMultiTitleNodeEh* Node = Add(ATo, AText, AHeight, 0);
  Node->VLineWidth = ATo->VLineWidth;
  Integer Width = 0;
  for (TDBGridMultiTitleNodeEh* Child : Moved) {
    MoveTo(Child, Node, naAddChildEh, true);
    // The new node takes its height from its children, so the column of titles stays as tall as
    // before: 60 becomes 20 above 40.
    Child->SetHeight(Child->Height() - AHeight);
    Width += Child->Width() + Node->VLineWidth;
  }
  // The line after the last child is also the new node's own, so it is taken off again: widths 50
  // and 30 with lines of 1 make 51 + 31 - 1 = 81.
  Node->SetWidth(Node->VLineWidth > 0 ? Width - Node->VLineWidth : Width);
  return Node;
}

TDBGridMultiTitleNodeEh* TDBGridMultiTitleTreeListEh::addLeaf(TCustomDBGridEh* AGrid, Integer Index) {
  TColumnEh* Column = AGrid->Columns()->Items(Index);
  const bool ColLines = AGrid->Options().Contains(dgColLines);
  // A leaf's width and its VLineWidth together must make the room its column takes. A hidden
  // column with column lines starts at -1 and comes to 0 in both branches below: -1 + 1, or 0 + 0.
  Integer Width = Column->Visible() ? Column->FullWidth() : (ColLines ? -1 : 0);
  TDBGridMultiTitleNodeEh* Leaf = AddChild(Root(), Column->Title()->Caption(), AGrid->RowHeights(0), 0, naAddChildEh);
  Leaf->SetColumn(Column);
  Leaf->SetNodeType(gmtnColumnTitleEh);
  if (AGrid->TitleParams()->VertLines()) {
    Leaf->VLineWidth = 1;
    if (!ColLines) --Width;
  } else {
    Leaf->VLineWidth = 0;
    if (ColLines) ++Width;
  }
  Leaf->SetWidth(Width);
  return Leaf;
}

// One pass: the first run of leaves sharing a leading caption part goes
// under a super-title of that part.
bool TDBGridMultiTitleTreeListEh::mergeOneRun() {
  static const String Bar = QStringLiteral("|");
  const Integer Count = Integer(FLeafs.size());
  for (Integer I = 0; I < Count; ++I) {
    TDBGridMultiTitleNodeEh* First = FLeafs[I];
    Integer Pos = 0;
    ExtractDelimitedWordAndPos(2, First->Text(), Bar, Pos);
    // A caption with one word left is finished and stays where it is.
    if (Pos == 0) continue;
    const String Part = ExtractDelimitedWord(1, First->Text(), Bar);
    Integer Last = I;
    // Leaves are worked off from the left, so an equal level means the same parent, which Union
    // requires.
    while (Last + 1 < Count && ExtractDelimitedWord(1, FLeafs[Last + 1]->Text(), Bar) == Part &&
           FLeafs[Last + 1]->Level() == First->Level())
      ++Last;
    // Each leaf drops its own leading part: with A||B beside A|C a length
    // taken from the first leaf would cut C away.
    for (Integer J = I; J <= Last; ++J) {
      const String& Text = FLeafs[J]->Text();
      const Integer Next = ExtractDelimitedWordPos(2, Text, Bar);
      // A leaf with nothing after the shared part, such as "A" following "A|C", joins the run with
      // an empty text.
      FLeafs[J]->SetText(Next > 0 ? Text.mid(Next - 1) : String());
    }
    Union(First, FLeafs[Last], Part, 20);
    return true;
  }
  return false;
}

void TDBGridMultiTitleTreeListEh::CreateFieldTree(TCustomDBGridEh* AGrid) {
  Clear();
  FLeafs.clear();
  for (Integer I = 0; I < AGrid->Columns()->Count(); ++I) FLeafs.push_back(addLeaf(AGrid, I));
  // Each successful pass removes a leading part from at least one leaf, so the loop ends. "A|B|C",
  // "A|B|D", "A|E" take two: A goes over all three, then B over the first two.
  while (mergeOneRun()) {
  }
}
