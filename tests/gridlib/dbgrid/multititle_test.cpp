/*
 * Checks how column captions become a tree of title nodes, where a bar in a caption opens a lower
 * level, and how words are cut out of a delimited string. The caption tests go through treeOf,
 * which refills the grid's columns, rebuilds the tree and returns it as text, so a whole layout is
 * compared in one string. Options and title lines must be set before that call, because the widths
 * depend on them. The union test builds its nodes by hand instead.
 */
#include "gridlib/dbgrid/multititle.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "platform/rtl/exceptions.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// The tree as text: each node its text and width, children in brackets.
String describeTree(TDBGridMultiTitleNodeEh* Node) {
  QStringList Parts;
  for (Integer I = 0; I < Node->Count(); ++I) {
    TDBGridMultiTitleNodeEh* Child = Node->Items(I);
    String Part = Child->Text() + u':' + QString::number(Child->Width());
    if (Child->Count() > 0) Part += u'[' + describeTree(Child) + u']';
    Parts << Part;
  }
  return Parts.join(u' ');
}

class MultiTitleTest : public DBGridFixture {
protected:
  // Columns 30 pixels wide with these captions ("-" hides one).
  String treeOf(std::initializer_list<const char*> Captions) {
    Grid->Columns()->Clear();
    for (const char* Caption : Captions) {
      TColumnEh* Column = Grid->Columns()->Add();
      String Text = QString::fromUtf8(Caption);
      // The mark is cut off before the caption is set, so a hidden column still joins its group.
      if (Text.startsWith(u'-')) {
        Column->SetVisible(false);
        Text = Text.mid(1);
      }
      Column->Title()->SetCaption(Text);
      Column->SetWidth(30);
    }
    Tree.CreateFieldTree(Grid);
    return describeTree(Tree.Root());
  }
  TDBGridMultiTitleTreeListEh Tree;
};

}  // namespace

TEST_F(MultiTitleTest, CaptionsBecomeLevels) {
  Grid->SetOptions({dgTitles, dgColLines});
  Grid->TitleParams()->SetVertLines(true);  // leaves keep their width, lines are 1 pixel
  // A parent is as wide as its children plus one pixel per line between them: 30 + 1 + 30 = 61. A
  // hidden leaf counts as -1 and so cancels one line: 30 + 1 - 1 + 1 + 30 is still 61.
  const struct {
    std::initializer_list<const char*> Captions;
    const char* Tree;
  } Cases[] = {
      {{"Name", "Address|City", "Address|Street", "Phone"}, "Name:30 Address:61[City:30 Street:30] Phone:30"},
      {{"A|B|C", "A|B|D"}, "A:61[B:61[C:30 D:30]]"},
      {{"A|X", "B|Y", "A|Z"}, "A:30[X:30] B:30[Y:30] A:30[Z:30]"},
      {{"A|B", "A"}, "A:61[B:30 :30]"},
      {{"A", "A|B"}, "A:30 A:30[B:30]"},
      {{"A||B", "A|C"}, "A:61[B:30 C:30]"},
      {{"A||B|X", "A|B|Y"}, "A:61[B:61[X:30 Y:30]]"},
      {{"A|B", "-A|C", "A|D"}, "A:61[B:30 C:-1 D:30]"},
  };
  for (const auto& C : Cases) EXPECT_EQ(treeOf(C.Captions), QString::fromUtf8(C.Tree));
}

TEST_F(MultiTitleTest, LeavesFollowTheColumnsAndTheLines) {
  Grid->SetOptions({dgTitles});
  Grid->TitleParams()->SetVertLines(false);
  EXPECT_EQ(treeOf({"A|B", "-A|C"}), "A:30[B:30 C:0]");
  Grid->TitleParams()->SetVertLines(true);
  // Without dgColLines each leaf gives up a pixel to the title's line: 29 + 1 + 29 = 59.
  EXPECT_EQ(treeOf({"A|B", "A|C"}), "A:59[B:29 C:29]");
  ASSERT_EQ(Tree.Leafs().size(), 2u);
  TDBGridMultiTitleNodeEh* Leaf = Tree.Leafs()[1];
  EXPECT_EQ(Leaf->Column(), Grid->Columns()->Items(1));
  EXPECT_EQ(Leaf->NodeType(), gmtnColumnTitleEh);
  EXPECT_EQ(Leaf->Height(), Grid->RowHeights(0) - 20);
  EXPECT_EQ(Leaf->Parent()->NodeType(), gmtnSuperTitleEh);
  EXPECT_EQ(Tree.Root()->NodeType(), gmtnRootEh);
  EXPECT_EQ(Tree.GetDepth(Leaf), 2);
  // Siblings form a ring, so the last leaf leads back to the first.
  EXPECT_EQ(Leaf->NextSibling(), Tree.Leafs()[0]);
  EXPECT_EQ(Tree.Leafs()[0]->NextSibling(), Leaf);
}

TEST_F(MultiTitleTest, UnionNeedsSiblings) {
  TDBGridMultiTitleNodeEh* A = Tree.AddChild(Tree.Root(), "A", 40, 10, naAddChildEh);
  TDBGridMultiTitleNodeEh* B = Tree.Add(A, "B", 40, 20);
  TDBGridMultiTitleNodeEh* Inner = Tree.AddChild(B, "C", 40, 5, naAddChildEh);
  try {
    Tree.Union(A, Inner, "X", 20);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "ATo not in level");
  }
  TDBGridMultiTitleNodeEh* X = Tree.Union(A, B, "X", 15);
  EXPECT_EQ(describeTree(Tree.Root()), "X:30[A:10 B:20[C:5]]");
  // The new parent's 15 comes out of A's 40. The refused union before it took nothing.
  EXPECT_EQ(A->Height(), 25);
  EXPECT_EQ(X->Height(), 15);
}

TEST(DelimitedWords, RunsOfDelimitersSeparateOnce) {
  const struct {
    Integer N;
    const char* Text;
    const char* Word;
    Integer Pos;
  } Cases[] = {
      {1, "A||B", "A", 1}, {2, "A||B", "B", 4}, {3, "A||B", "", 0}, {1, "|;A;B", "A", 3},
      {2, "ab|cd", "cd", 4}, {1, "", "", 0},   {0, "A", "", 0},
  };
  for (const auto& C : Cases) {
    // Starting at -1 proves that a missing word writes 0. Found positions count from 1.
    Integer Pos = -1;
    EXPECT_EQ(ExtractDelimitedWordAndPos(C.N, C.Text, "|;", Pos), C.Word) << C.Text << C.N;
    EXPECT_EQ(Pos, C.Pos) << C.Text << C.N;
    EXPECT_EQ(ExtractDelimitedWordPos(C.N, C.Text, "|;"), C.Pos);
    EXPECT_EQ(ExtractDelimitedWord(C.N, C.Text, "|;"), C.Word);
  }
}
