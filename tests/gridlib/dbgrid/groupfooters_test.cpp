/*
 * Drives a grouped grid's footers through real table edits and checks the totals kept in its group
 * tree and the texts shown for them. The usual path is to add a level, activate the grouping, add
 * a footer and pick an aggregate on a column's item; a posted record change then updates the tree,
 * whose footer nodes hold the values that the items read and turn into text. Upkept totals are
 * compared with fixed results, with a second tree built from the same grouping, or with a recount
 * of the records. Other tests cover how footer items follow columns, and how settings and fonts
 * are inherited and stored. The tests share the fixture's table, grid, columns and tree, so the
 * order of steps within a test matters.
 */
#include "gridlib/dbgrid/groupfooters.h"

#include "platform/db/fielddefs.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "tests/gridlib/dbgrid/groupfixture.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>

using namespace grouptest;

namespace {

// Adds to the fixture what the footer tests have in common: changing a record's pages, finding a
// group's footer node, and reading the pages footer as text.
class GroupFootersTest : public GroupFixture {
protected:
  // Writes through Edit and Post, so a grouping that is already active hears of the change as it
  // would of a user's edit. An empty optional stores Null, which the aggregates treat differently
  // from 0.
  void setPages(Integer Row, std::optional<int> Pages) {
    gotoRow(Row);
    Table->Edit();
    if (Pages)
      field("pages")->SetAsInteger(*Pages);
    else
      field("pages")->Clear();
    Table->Post();
  }
  // The footer node of Footer under the group with Key at the top level.
  TGroupDataTreeNodeEh* footerNode(const char* Key, Integer Footer = 0) {
    // Keys are compared as text, so a group of an integer column is found the same way, for
    // instance "2001" for a year.
    TGroupDataTreeNodeEh* Root = Tree->Root();
    for (Integer I = 0; I < Root->Count(); ++I)
      if (VarToStr(Root->GetDataItem(I)->KeyValue()) == Key) return Root->GetDataItem(I)->GetFooterItem(Footer);
    // No group has this key. The callers here pass the result straight on, so a wrong key in a
    // test is not reported at this point.
    return nullptr;
  }
  // Footer items stand at their column's index, so the look-up is made anew on each call: after a
  // column is inserted in front, the same call finds the item at its new place.
  TGridDataGroupFooterColumnItemEh* pagesItem(TGridDataGroupFooterEh* Footer) {
    return Footer->ColumnItems()->GetItem(Pages->Index());
  }
  // Reads the value first and then converts it, the two steps a displayed footer depends on. The
  // text handlers come in at the conversion, the aggregate and finalise handlers before it, when
  // the value is totalled.
  String shown(TGridDataGroupFooterEh* Footer, TGroupDataTreeNodeEh* Node) {
    TGridDataGroupFooterColumnItemEh* Item = pagesItem(Footer);
    return Item->ConvertToDisplayText(Item->AggrValue(Node));
  }
  // Every footer value of Tree, group by group, parents first.
  static QStringList footerTexts(TGridGroupDataTreeEh* Tree) {
    QStringList Values;
    // A std::function, because the lambda has to call itself by name to go down the levels.
    std::function<void(TGroupDataTreeNodeEh*)> walk = [&](TGroupDataTreeNodeEh* Group) {
      for (Integer F = 0; F < Group->FooterItemCount(); ++F)
        for (Integer J = 0; J < Group->GetFooterItem(F)->FooterValueCount(); ++J)
          Values << VarToStr(Group->GetFooterItem(F)->GetFooterValues(J));
      // Of the children only groups are entered; record nodes are passed over. With the parent's
      // values written before this loop, two trees of the same shape give lists that can be
      // compared position by position.
      for (Integer I = 0; I < Group->Count(); ++I)
        if (Group->GetDataItem(I)->NodeType() == dntDataGroupEh) walk(Group->GetDataItem(I));
    };
    walk(Tree->Root());
    return Values;
  }
};

}  // namespace

// One item is switched through the value types over fixed data, so each SetValueType must itself
// bring the totals up to date; no recalculation is called for.
TEST_F(GroupFootersTest, EachAggregateTotalsAndShowsItsGroup) {
  // Nature: 1, 2, Null, Null; Science: Null, Null; Cell: 10
  setPages(0, 1);
  setPages(3, 2);
  setPages(6, std::nullopt);
  setPages(2, std::nullopt);
  setPages(5, 10);
  addLevel(Journal);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvNonEh);
  // The text is set once, before any type uses it, and must survive the switches until the static
  // text type shows it.
  pagesItem(Footer)->SetText("Total");

  struct Case {
    TGroupFooterValueTypeEh Type;
    const char* Nature;
    const char* Science;
    const char* Cell;
  };
  // Nulls count neither as values nor in the divisor: Nature's 1, 2, Null, Null give the sum 3,
  // the count 2 and the average 3 / 2 = 1.5, not 3 / 4. Science has nothing but Nulls, so its
  // count is 0 and its other aggregates are blank.
  const Case Cases[] = {
      {gfvSumEh, "3", "", "10"},
      {gfvAvgEh, "1.5", "", "10"},
      {gfvCountEh, "2", "0", "1"},
      {gfvMaxEh, "2", "", "10"},
      {gfvMinEh, "1", "", "10"},
      {gfvStaticTextEh, "Total", "Total", "Total"},
      {gfvCustomEh, "Custom", "Custom", "Custom"},
      {gfvNonEh, "", "", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(GetEnumName(TypeInfo<TGroupFooterValueTypeEh>(), C.Type).toStdString());
    pagesItem(Footer)->SetValueType(C.Type);
    EXPECT_EQ(shown(Footer, footerNode("Nature")), C.Nature);
    EXPECT_EQ(shown(Footer, footerNode("Science")), C.Science);
    EXPECT_EQ(shown(Footer, footerNode("Cell")), C.Cell);
  }
  pagesItem(Footer)->SetValueType(gfvSumEh);
  // Blank text alone would not tell Null from an empty string or an unassigned value, so the value
  // itself is checked: a group that has records but no pages totals to Null.
  EXPECT_TRUE(VarIsNull(pagesItem(Footer)->AggrValue(footerNode("Science"))));
  pagesItem(Footer)->SetValueType(gfvAvgEh);
  EXPECT_DOUBLE_EQ(pagesItem(Footer)->AggrValue(footerNode("Nature")).AsDouble(), 1.5);
  EXPECT_TRUE(VarIsNull(pagesItem(Footer)->AggrValue(footerNode("Science"))));

  // the function's name goes before the five aggregates only
  Groups->FootersDefValues()->SetShowFunctionName(true);
  pagesItem(Footer)->SetValueType(gfvSumEh);
  EXPECT_EQ(shown(Footer, footerNode("Cell")), "Сумма = 10");
  pagesItem(Footer)->SetValueType(gfvCountEh);
  EXPECT_EQ(shown(Footer, footerNode("Cell")), "Кол-во = 1");
  pagesItem(Footer)->SetValueType(gfvStaticTextEh);
  EXPECT_EQ(shown(Footer, footerNode("Cell")), "Total");
}

// A median by the footer events: the column's aggregate handler gathers the
// values as text, the grid's finalise handler takes their middle, the
// grid's text handler names it.  By journal: Nature 10, 7, Null, 2;
// Science Null, 5; Cell 3; all of them 10, 5, 7, 3, 2.
TEST_F(GroupFootersTest, ACustomAggregateIsComputedAndShownByTheFooterEvents) {
  // The level gets a footer of its own beside the grand total's, so two footers collect the same
  // records independently.
  TGridDataGroupLevelEh* Level = addLevel(Journal);
  // Without this the level would use the grouping's common footers instead of the collection that
  // LevelFooter is added to.
  Level->SetParentFooters(false);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* LevelFooter = addFooter(Level->Footers(), gfvCustomEh);
  TGridDataGroupFooterEh* Total = addFooter(Groups->Footers(), gfvCustomEh);
  // The aggregate handler holds this local by reference, so it must not stay attached after the
  // test body ends; it is taken off near the end.
  Integer Aggregated = 0;
  Pages->OnDataGroupFooterAggregateValue =
      [&](TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh*, TGridDataGroupFooterColumnItemEh* Item,
          Variant& AValue, TGroupDataTreeNodeEh* Node, bool& Processed) {
        EXPECT_EQ(Grid, G);
        EXPECT_EQ(Column, Pages);
        EXPECT_EQ(Item->Column(), Pages);
        EXPECT_NE(Node, nullptr);
        ++Aggregated;
        // Set before the Null check, so that a Null counts as handled too and the default
        // accumulation does not take it up.
        Processed = true;
        if (field("pages")->IsNull()) return;
        // The accumulator is unassigned at a footer's first value and text from then on. Nature
        // grows from "10" to "10,7" and "10,7,2", its Null adding nothing.
        const String Previous = VarIsEmpty(AValue) ? String() : VarToStr(AValue) + ",";
        AValue = Variant(Previous + field("pages")->AsString());
      };
  G->OnDataGroupFooterFinalizeValue = [](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                         TGridDataGroupFooterColumnItemEh*, Variant& AValue, bool& Processed) {
    // Turns the gathered text back into numbers. Empty parts are skipped, so a footer with no
    // values yields an empty list and ends as Null.
    std::vector<int> Values;
    for (const QString& V : VarToStr(AValue).split(',', Qt::SkipEmptyParts)) Values.push_back(V.toInt());
    std::sort(Values.begin(), Values.end());
    // Takes the element at half the size after sorting: Nature's 2, 7, 10 give index 1, which is
    // 7, and the grand total's 2, 3, 5, 7, 10 give index 2, which is 5. For an even number of
    // values this is the upper of the two middle ones.
    AValue = Values.empty() ? Null() : Variant(Values[Values.size() / 2]);
    Processed = true;
  };
  G->OnDataGroupFooterToDisplayText = [](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh* Footer,
                                         TGridDataGroupFooterColumnItemEh*, Variant& AValue, String& Text,
                                         bool& Processed) {
    // Tells the grand total from the level's footer by its collection: the grouping's own footers
    // give a non-null Groups() here, a level's footers a null one.
    Text = (Footer->FootersCollection()->Groups() ? "median of all " : "median ") + VarToStr(AValue);
    Processed = true;
  };
  // Totals again with the handlers in place. The exact count checked next, Nulls included, also
  // shows that the records went through the handler in a single pass.
  Groups->FooterValuesChanged();
  // each record reaches its group's footer and the grand total
  EXPECT_EQ(Aggregated, 2 * Table->RecordCount());
  const struct {
    const char* Group;
    const char* Shown;
  } Cases[] = {{"Nature", "median 7"}, {"Science", "median 5"}, {"Cell", "median 3"}};
  for (const auto& C : Cases) EXPECT_EQ(shown(LevelFooter, footerNode(C.Group)), C.Shown) << C.Group;
  EXPECT_EQ(shown(Total, Tree->Root()->GetFooterItem(0)), "median of all 5");

  // a column handler that leaves Processed false hands over to the grid's
  Pages->OnDataGroupFooterToDisplayText = [](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                             TGridDataGroupFooterColumnItemEh*, Variant&, String& Text,
                                             bool&) { Text = "ignored"; };
  // The column's handler did write a text, but with Processed left false that text must not
  // survive: the grid's handler has the last word.
  EXPECT_EQ(shown(LevelFooter, footerNode("Cell")), "median 3");

  // without handlers the item's own default comes back
  Pages->OnDataGroupFooterAggregateValue = nullptr;
  G->OnDataGroupFooterFinalizeValue = nullptr;
  G->OnDataGroupFooterToDisplayText = nullptr;
  Pages->OnDataGroupFooterToDisplayText = nullptr;
  // Values made by the handlers are still held at this point, so the footers have to be totalled
  // again before the defaults can show.
  Groups->FooterValuesChanged();
  EXPECT_EQ(shown(LevelFooter, footerNode("Cell")), "Custom");
}

// An aggregate handler that raises: the error reaches the caller, every
// footer is left empty rather than half totalled, and the grid goes on.
TEST_F(GroupFootersTest, ARaisingAggregateHandlerLeavesEmptyFootersAndAUsableGrid) {
  // The handler fails part way through a totalling started by a property setter, which leaves both
  // the setter and the tree in the middle of their work.
  TGridDataGroupLevelEh* Level = addLevel(Journal);
  Level->SetParentFooters(false);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = addFooter(Level->Footers(), gfvSumEh);
  Integer Calls = 0;
  G->OnDataGroupFooterAggregateValue = [&](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                           TGridDataGroupFooterColumnItemEh*, Variant&, TGroupDataTreeNodeEh*,
                                           bool&) {
    // The third call raises, so some records have already been added and others are still to come.
    // Later calls return normally, so nothing that totals again afterwards fails a second time.
    if (++Calls == 3) throw Exception("aggregate failed");
  };
  // The setter starts the totalling itself, so the exception comes out of SetValueType and not out
  // of some later paint.
  EXPECT_THROW(pagesItem(Footer)->SetValueType(gfvCustomEh), Exception);
  for (const char* Group : {"Nature", "Science", "Cell"}) EXPECT_EQ(shown(Footer, footerNode(Group)), "") << Group;
  EXPECT_TRUE(Tree->CheckConsistency());
  // Showing, painting and moving use the footers in their emptied state; an exception or an
  // inconsistent tree left by the failed totalling would come to light here.
  Form->Show();
  G->Repaint();
  G->MoveBy(2);
  EXPECT_TRUE(G->IsGroupingWorks());
  // the handler mended, the next totalling fills the footers again
  G->OnDataGroupFooterAggregateValue = nullptr;
  pagesItem(Footer)->SetValueType(gfvSumEh);
  // Nature's pages are 10, 7, Null and 2, so a complete totalling gives 19.
  EXPECT_EQ(shown(Footer, footerNode("Nature")), "19");
}

// A record's change totals again only the groups it touches: after each
// change the footers read as a full recount makes them in a tree built
// afresh, whose record look-up table owes nothing to the upkept one.
TEST_F(GroupFootersTest, RecordChangesTotalAsAFullRecountDoes) {
  // Two levels, so that a change can move a record within a year, between years, or into a group
  // that did not exist before.
  addLevel(Year);
  addLevel(Journal);
  Groups->SetActive(true);
  // The footers mix aggregates on purpose. A sum or a count can be corrected by taking a value
  // away, but a maximum cannot: once the largest value leaves, the rest have to be looked at
  // again.
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvSumEh);
  Footer->ColumnItems()->GetItem(Author->Index())->SetValueType(gfvCountEh);
  addFooter(Groups->Footers(), gfvMaxEh);
  const auto edit = [this](Integer Row, const char* Name, const Variant& Value) {
    gotoRow(Row);
    Table->Edit();
    field(Name)->SetValue(Value);
    Table->Post();
  };
  // The changes build on one another and their order matters. Row 1 gets 99, which becomes the
  // overall maximum, and then goes to Null, so the maximum has to fall back to 10.
  const struct {
    const char* Name;
    std::function<void()> Change;
  } Cases[] = {
      {"another journal, the same pages", [&] { edit(0, "journal", Variant(QStringLiteral("Cell"))); }},
      {"other pages in the same groups", [&] { edit(1, "pages", Variant(99)); }},
      {"pages to Null", [&] { edit(1, "pages", Null()); }},
      {"the last record of its group leaves it", [&] { edit(5, "year", Variant(2001)); }},
      {"another year and other pages", [&] { edit(2, "year", Variant(2002)); }},
      {"a record deleted", [&] {
         gotoRow(3);
         Table->Delete();
       }},
      {"a record appended to a new group", [&] {
         Table->Append();
         field("year")->SetValue(Variant(1999));
         field("pages")->SetValue(Variant(4));
         Table->Post();
       }},
  };
  auto* Fresh = new TGridGroupDataTreeEh(Groups, TGroupDataTreeNodeEh::StaticClass());
  // The second tree does not belong to the grid, so the test frees it. The guard also does so when
  // an ASSERT leaves the test early.
  const TScopeExit FreeFresh([Fresh] { Fresh->Free(); });
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change();
    ASSERT_TRUE(Tree->CheckConsistency());
    // The nodes are made first and the values after them, since the totals are gathered into the
    // rebuilt groups.
    Fresh->RebuildDataTree(Table);
    Fresh->RecalculateFootersValues();
    EXPECT_EQ(footerTexts(Tree), footerTexts(Fresh));
  }
}

// Totals made for other footers are never merged into.  A second tree
// over the grid's grouping misses the footers' changes, which only the
// grid's own tree hears of: on a record's change it totals everything
// again, and its footers read as the grid's tree's.
TEST_F(GroupFootersTest, ARecordChangeUnderChangedFootersTotalsEverythingAgain) {
  addLevel(Journal);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvSumEh);
  // Taken before any change: the item starts without an aggregate and becomes the added column in
  // the second case.
  TGridDataGroupFooterColumnItemEh* Authors = Footer->ColumnItems()->GetItem(Author->Index());
  // Built over the same grouping object as the grid's tree, so it sees the changed footers when it
  // reads them, but is not told that they changed.
  auto* Stale = new TGridGroupDataTreeEh(Groups, TGroupDataTreeNodeEh::StaticClass());
  const TScopeExit FreeStale([Stale] { Stale->Free(); });
  Stale->RebuildDataTree(Table);
  Stale->RecalculateFootersValues();
  ASSERT_EQ(footerTexts(Stale), footerTexts(Tree));
  // The cases add up: the sum becomes a maximum, then the authors are counted as well, and in the
  // end that count is the sole aggregate left.
  const struct {
    const char* Name;
    std::function<void()> Change;
  } Cases[] = {
      {"another aggregate of the same column", [&] { pagesItem(Footer)->SetValueType(gfvMaxEh); }},
      {"a column more", [&] { Authors->SetValueType(gfvCountEh); }},
      {"a column less", [&] { pagesItem(Footer)->SetValueType(gfvNonEh); }},
  };
  Integer NewPages = 40;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change();
    // The value goes 50, 60, 70, so each round really changes the record. Posting updates the
    // grid's tree; the second tree hears of it through the explicit RecordChanged that follows.
    setPages(1, NewPages += 10);
    Stale->RecordChanged(1);
    EXPECT_TRUE(Stale->CheckConsistency());
    EXPECT_EQ(footerTexts(Stale), footerTexts(Tree));
  }
}

// A group's column totals, whether its records were added one by one (as
// variants, or as an integer column's typed values) or its values came
// split between child groups and merged, must leave exactly the value, of
// the same kind, that the item's variant accumulation makes from the same
// values.
TEST_F(GroupFootersTest, ColumnTotalsMatchTheItemsOwnAccumulation) {
  // The range ends are 2147483647 and -2147483648. The interesting cases step just up to them or
  // just past them.
  const Integer Big = std::numeric_limits<Integer>::max();
  const Integer Small = std::numeric_limits<Integer>::min();
  // The kind of a sum depends on the order of adding, not on its end value. 2147483600, 100, -200
  // passes through 2147483700 and so ends as an Int64, although 2147483500 would fit. Split after
  // the first value, both parts are within the range, so a merge cannot judge by the two sums
  // alone. The reverse also occurs: in Small, Big, 5 the last two make 2147483652 by themselves,
  // yet the whole runs -2147483648, -1, 4 and stays an Integer.
  const struct {
    const char* Name;
    std::vector<Variant> Values;
  } Cases[] = {
      {"no records", {}},
      {"integers", {Variant(3), Variant(-7), Variant(12)}},
      {"nulls only", {Null(), Null()}},
      {"nulls among integers", {Null(), Variant(5), Null(), Variant(2)}},
      {"a sum that leaves the Integer range", {Variant(Big), Variant(1), Variant(5)}},
      {"a running sum that leaves the Integer range and comes back",
       {Variant(2147483600), Variant(100), Variant(-200)}},
      {"a part whose own running sum leaves the range, the whole's not",
       {Variant(Small), Variant(Big), Variant(5)}},
      {"a running sum that reaches the top of the range", {Variant(Big - 1), Variant(1), Variant(-5)}},
      {"a running sum that passes the top by one", {Variant(Big - 1), Variant(1), Variant(1), Variant(-5)}},
      {"a running sum that leaves the range below", {Variant(Small), Variant(5), Variant(-6), Variant(1)}},
      {"a running sum that reaches the bottom of the range", {Variant(Small + 1), Variant(-1), Variant(5)}},
      {"parts that each leave the range, the whole never",
       {Variant(Big), Variant(Small), Variant(Big), Variant(1), Variant(Small), Variant(-1)}},
      {"doubles with nulls", {Variant(2.5), Null(), Variant(-0.25), Variant(8.0)}},
      {"a real after integers", {Variant(2), Null(), Variant(2.5), Variant(1)}},
      {"integers after a real", {Variant(0.5), Variant(2), Null(), Variant(-3)}},
      {"an Int64 first", {Variant(Int64(4)), Variant(1)}},
      {"texts", {Variant("b"), Null(), Variant("a"), Variant("c")}},
  };
  // No level is needed here. The footer supplies an item whose AccumulateValue and FinalizeValue
  // are the reference, and whose type tells the totals which value to give.
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvNonEh);
  TGridDataGroupFooterColumnItemEh* Item = pagesItem(Footer);
  // The same needs are used for all the types tested, average and count included, so one gathering
  // has to answer for each of them.
  const std::uint8_t Needs =
      TGroupColumnTotalsEh::tnSumEh | TGroupColumnTotalsEh::tnMinEh | TGroupColumnTotalsEh::tnMaxEh;
  for (const TGroupFooterValueTypeEh Type : {gfvSumEh, gfvAvgEh, gfvCountEh, gfvMaxEh, gfvMinEh, gfvStaticTextEh}) {
    Item->SetValueType(Type);
    for (const auto& C : Cases) {
      // Texts can be counted and compared but not added up, so that case is left out for sum and
      // average. The name is made a QString so that its characters are compared and not the
      // pointers.
      if (QString(C.Name) == "texts" && (Type == gfvSumEh || Type == gfvAvgEh)) continue;
      // Runs up to and including the size, so at both ends one part is empty and merging with
      // empty totals is covered too. The case without records still gets one round, with split 0.
      for (size_t Split = 0; Split <= C.Values.size(); ++Split) {
        SCOPED_TRACE(QStringLiteral("%1, type %2, split at %3").arg(C.Name).arg(int(Type)).arg(Split).toStdString());
        // Starts unassigned and becomes the reference: the item's own accumulation, fed one
        // variant at a time in the given order.
        Variant Expected;
        TGroupColumnTotalsEh Whole;
        TGroupColumnTotalsEh Typed;
        TGroupColumnTotalsEh First;
        TGroupColumnTotalsEh Second;
        for (size_t I = 0; I < C.Values.size(); ++I) {
          const Variant& V = C.Values[I];
          Item->AccumulateValue(Expected, V);
          Whole.Add(V, Needs);
          // Chooses the entry by the value's kind, as a typed reader would: Nulls and Integers
          // have their own, while Int64, real and text values go in as variants.
          if (VarIsNull(V))
            Typed.AddNull();
          else if (VarType(V) == varInteger)
            Typed.AddInteger(V.AsInteger(), Needs);
          else
            Typed.Add(V, Needs);
          (I < Split ? First : Second).Add(V, Needs);
        }
        // Starts from empty totals and takes the parts in record order. Exchanging the two merges
        // could change whether the running sum leaves the range, and with it the kind of the
        // result.
        TGroupColumnTotalsEh Merged;
        Merged.Merge(First, Needs);
        Merged.Merge(Second, Needs);
        // a group per value, the first two merged a level deeper
        TGroupColumnTotalsEh Pair;
        // Imitates nested groups: values 0 and 1 meet in Pair, which is merged as a whole, while
        // later values join Singles directly.
        TGroupColumnTotalsEh Singles;
        for (size_t I = 0; I < C.Values.size(); ++I) {
          TGroupColumnTotalsEh Single;
          Single.Add(C.Values[I], Needs);
          // Pair has to go in before value 2 does, or the values would be merged out of order. For
          // four values the order stays (0, 1), 2, 3.
          if (I == 2) Singles.Merge(Pair, Needs);
          (I < 2 ? Pair : Singles).Merge(Single, Needs);
        }
        // With two values or fewer the loop never reaches index 2, so Pair is still waiting to be
        // merged.
        if (C.Values.size() <= 2) Singles.Merge(Pair, Needs);
        Item->FinalizeValue(Expected);
        for (const TGroupColumnTotalsEh* Totals : {&Whole, &Typed, &Merged, &Singles}) {
          Variant Value = Totals->Value(Item);
          Item->FinalizeValue(Value);
          // The kind is checked apart from the text, because an Integer 4 and an Int64 4 read the
          // same.
          EXPECT_EQ(VarType(Value), VarType(Expected));
          EXPECT_EQ(VarToStr(Value), VarToStr(Expected));
          // The one-step way must agree with Value followed by FinalizeValue, which was checked
          // just above.
          const Variant Finished = Totals->FinishedValue(Item);
          EXPECT_EQ(VarType(Finished), VarType(Expected));
          EXPECT_EQ(VarToStr(Finished), VarToStr(Expected));
        }
      }
    }
  }
}

// The groups' pages, journal by journal in the records' order (Cell: row
// 5; Nature: rows 0, 3, 4, 6; Science: rows 1, 2), and the grand total's
// sum: of the kind adding the records one by one makes, wherever a group's
// own running sum leaves the Integer range.
TEST_F(GroupFootersTest, AGrandSumWidensAsTheRecordsRunningSumDoes) {
  const Integer Big = std::numeric_limits<Integer>::max();
  const Integer Small = std::numeric_limits<Integer>::min();
  // Kind follows the running sum over all records in tree order. In the fourth case 2147483645 + 1
  // + 0 - 5 + 7 is 2147483648, one past the top, so the sum stays an Int64 although it ends at
  // 2147483638. In the second, Nature alone reaches 2147483652, but after Cell's -2147483648 the
  // total runs through -1 to 4 and remains an Integer.
  const struct {
    const char* Name;
    std::optional<int> Cell;
    std::vector<std::optional<int>> Nature;
    std::vector<std::optional<int>> Science;
    TVarType Kind;
    const char* Sum;
  } Cases[] = {
      {"Integer in each group, not on the way", 2147483600, {100, -200, std::nullopt, 0}, {std::nullopt, std::nullopt},
       varInt64, "2147483500"},
      {"Int64 in a group, not on the way", Small, {Big, 5, std::nullopt, 0}, {std::nullopt, std::nullopt}, varInteger,
       "4"},
      {"the top reached, not passed", Big - 2, {1, 1, std::nullopt, -5}, {std::nullopt, 3}, varInteger, "2147483645"},
      {"passed in the last group", Big - 2, {1, 0, std::nullopt, -5}, {7, -10}, varInt64, "2147483638"},
      {"the bottom passed by one", Small + 1, {-1, 0, std::nullopt, 0}, {-1, 5}, varInt64, "-2147483644"},
  };
  addLevel(Journal);
  Groups->SetActive(true);
  addFooter(Groups->Footers(), gfvSumEh);
  const Integer Rows[] = {5, 0, 3, 4, 6, 1, 2};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::optional<int>> Values{C.Cell};
    Values.insert(Values.end(), C.Nature.begin(), C.Nature.end());
    Values.insert(Values.end(), C.Science.begin(), C.Science.end());
    // Each post updates the totals while the other rows still hold the previous case's values.
    // Whatever kinds those mixtures produced must not stick to the final sum.
    for (size_t I = 0; I < Values.size(); ++I) setPages(Rows[I], Values[I]);
    // Looks first at the value kept up by the single record changes and then at the one from a
    // whole totalling; both must have the same kind and text.
    for (const bool Whole : {false, true}) {
      if (Whole) Tree->RecalculateFootersValues();
      const Variant Sum = Tree->Root()->GetFooterItem(0)->GetFooterValues(Pages->Index());
      EXPECT_EQ(VarType(Sum), C.Kind);
      EXPECT_EQ(VarToStr(Sum), C.Sum);
      EXPECT_TRUE(Tree->CheckConsistency());
    }
  }
}

// The group tree's tables, corrupted as a fault in the totalling could.
struct TGroupDataTreeTamperEh {
  // Gives the group's row inside the tree's own table, so adding to it alters the stored totals
  // and not a copy.
  static TGroupColumnTotalsEh* totals(TGridGroupDataTreeEh* Tree, TGroupDataTreeNodeEh* Group) {
    return Tree->FTotals.totalsOf(Group);
  }
  static void swapTotalsRows(TGroupDataTreeNodeEh* A, TGroupDataTreeNodeEh* B) {
    // Exchanges just the row numbers. Both rows stay correct in themselves, but each group now
    // reads the other's.
    std::swap(A->FTotalsSlot, B->FTotalsSlot);
  }
  static void shareStretch(TGroupDataTreeNodeEh* B, TGroupDataTreeNodeEh* A) { B->FFooterValuesAt = A->FFooterValuesAt; }
  // B's stretch ends a value into A's.
  static void overlapByOne(TGroupDataTreeNodeEh* B, TGroupDataTreeNodeEh* A) {
    // With A starting at 20 and B holding 8 values, B is put at 20 - 8 + 1 = 13 and covers 13 to
    // 20, so the two share exactly one place.
    B->FFooterValuesAt = A->FFooterValuesAt - B->FFooterValuesSize + 1;
  }
};

// The self-check finds a totals row that is not its group's recount, and
// two groups whose footer values overlap.
TEST_F(GroupFootersTest, TheSelfCheckFindsCorruptedTotalsAndSharedFooterValues) {
  addLevel(Journal);
  Groups->SetActive(true);
  addFooter(Groups->Footers(), gfvSumEh);
  addFooter(Groups->Footers(), gfvMaxEh);
  using T = TGroupDataTreeTamperEh;
  // Looks the group up at each call, because the rebuild at the start of every case makes the
  // nodes anew and a kept pointer would be stale.
  const auto group = [this](Integer I) { return Tree->Root()->GetDataItem(I); };
  const std::uint8_t Sum = TGroupColumnTotalsEh::tnSumEh;
  // The grand total gets an extra 0, which leaves its sum as it was, so the self-check has to
  // notice more than a wrong sum.
  const struct {
    const char* Name;
    std::function<void()> Corrupt;
  } Cases[] = {
      {"a group's totals with a record too many", [&] { T::totals(Tree, group(1))->AddInteger(1, Sum); }},
      {"the grand totals with a record too many", [&] { T::totals(Tree, Tree->Root())->AddInteger(0, Sum); }},
      {"two groups' totals rows swapped", [&] { T::swapTotalsRows(group(0), group(1)); }},
      {"two groups on one stretch", [&] { T::shareStretch(group(2), group(0)); }},
      {"a stretch overlapping the next by a value", [&] { T::overlapByOne(group(0), group(1)); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Undoes the previous case's damage and gives the next one a sound tree to start from. The
    // checks before Corrupt make sure that a failure found afterwards comes from the corruption
    // alone.
    Tree->RebuildDataTree(Table);
    Tree->RecalculateFootersValues();
    ASSERT_EQ(childKeys(Tree->Root()), QStringList({"Cell", "Nature", "Science"}));
    ASSERT_TRUE(Tree->CheckConsistency());
    C.Corrupt();
    EXPECT_FALSE(Tree->CheckConsistency());
  }
}

// Every group's five totals of an Integer and a Double column, Nulls among
// them, two levels (the lower one with footers of its own), against a
// recount from scratch of the records below each group: after the whole
// totalling and after records change value and group.  The reals are
// quarters, so any order of addition gives the same sum.  The records are
// many enough for the table to be read in several stretches.
TEST_F(GroupFootersTest, EveryGroupsTotalsMatchARecountFromScratch) {
  constexpr int Rows = 700;
  auto* Data = new TMemTableEh(Form);
  Data->FieldDefs()->Add("kind", ftString, 10);
  Data->FieldDefs()->Add("sub", ftInteger);
  Data->FieldDefs()->Add("n", ftInteger);
  Data->FieldDefs()->Add("x", ftFloat);
  Data->CreateDataSet();
  // A fixed seed gives the same records in each run, so a failure can be repeated.
  unsigned Seed = 7;
  // Steps a linear congruential generator; unsigned overflow wraps by definition. The shift drops
  // the lowest eight bits, which repeat soonest in such a generator, and the remainder gives 0 to
  // Range - 1.
  const auto next = [&Seed](unsigned Range) { return ((Seed = Seed * 1103515245u + 12345u) >> 8 & 0xFFFF) % Range; };
  for (int I = 0; I < Rows; ++I) {
    Data->Append();
    Data->FieldByName("kind")->SetAsString(QString(QChar(u'a' + int(next(4)))));
    Data->FieldByName("sub")->SetAsInteger(int(next(3)));
    // About one record in five keeps n Null. The others lie between -1000 and 999, which leaves
    // room for an edit to a clearly larger value later.
    if (next(5) != 0) Data->FieldByName("n")->SetAsInteger(int(next(2000)) - 1000);
    // Dividing by 4 gives reals from -50 to 49.75 in steps of a quarter, which binary floating
    // point holds exactly.
    if (next(4) != 0) Data->FieldByName("x")->SetAsFloat((int(next(400)) - 200) / 4.0);
    Data->Post();
  }
  // a group whose n values are all Null
  Data->Append();
  // The random kinds are "a" to "d", so this record, at row index 700, is alone in its group. Its
  // n is left unset and its x is given, so the two columns must differ there.
  Data->FieldByName("kind")->SetAsString("z");
  Data->FieldByName("sub")->SetAsInteger(0);
  Data->FieldByName("x")->SetAsFloat(1.5);
  Data->Post();
  Source->SetDataSet(Data);
  // The fixture's columns go here, so from now on the test uses the four it adds itself.
  G->Columns()->Clear();
  TColumnEh* Kind = addColumn("kind", "Kind");
  TColumnEh* Sub = addColumn("sub", "Sub");
  TColumnEh* N = addColumn("n", "N");
  TColumnEh* X = addColumn("x", "X");
  addLevel(Kind);
  TGridDataGroupLevelEh* Lower = addLevel(Sub);
  // The lower level stops using the common footers and gets its own collection, filled with the
  // same five aggregates by the loop below.
  Lower->SetParentFooters(false);
  Groups->SetActive(true);
  // The footers are added in this order to both collections, so footer F of any group carries
  // Types[F]. The comparison further down relies on that.
  const TGroupFooterValueTypeEh Types[] = {gfvSumEh, gfvCountEh, gfvAvgEh, gfvMinEh, gfvMaxEh};
  for (TGridDataGroupFootersEh* Footers : {Groups->Footers(), Lower->Footers()})
    for (TGroupFooterValueTypeEh Type : Types) {
      TGridDataGroupFooterEh* Footer = Footers->Add();
      Footer->ColumnItems()->GetItem(N->Index())->SetValueType(Type);
      Footer->ColumnItems()->GetItem(X->Index())->SetValueType(Type);
      Footer->SetVisible(true);
    }

  // the value each aggregate gives the non-null values of a column
  const auto recount = [](const std::vector<Variant>& Values, TGroupFooterValueTypeEh Type) -> Variant {
    std::vector<Variant> Present;
    for (const Variant& V : Values)
      if (!VarIsNull(V)) Present.push_back(V);
    if (Type == gfvCountEh) return Variant(Integer(Present.size()));
    if (Present.empty()) return Null();
    // The first present value decides for all of them, which is enough because each list comes
    // from one column and so has one kind.
    const bool Reals = VarType(Present[0]) == varDouble;
    double Sum = 0;
    double Min = Present[0].AsDouble();
    double Max = Min;
    for (const Variant& V : Present) {
      Sum += V.AsDouble();
      Min = std::min(Min, V.AsDouble());
      Max = std::max(Max, V.AsDouble());
    }
    // Sums are formed in doubles, which hold integers of this size exactly, and go back to an
    // Integer for the n column. The average skips this step and stays a real.
    const auto typed = [Reals](double D) { return Reals ? Variant(D) : Variant(Integer(D)); };
    switch (Type) {
      case gfvSumEh: return typed(Sum);
      case gfvAvgEh: return Variant(Sum / double(Present.size()));
      case gfvMinEh: return typed(Min);
      default: return typed(Max);
    }
  };
  const auto checkEveryGroup = [&](const char* When) {
    SCOPED_TRACE(When);
    ASSERT_TRUE(Tree->CheckConsistency());
    Integer Checked = 0;
    // Groups still to be checked wait here, beginning with the root. A group's walk adds its
    // direct subgroups, so all levels are reached without recursion.
    std::vector<TGroupDataTreeNodeEh*> Pending{Tree->Root()};
    while (!Pending.empty()) {
      TGroupDataTreeNodeEh* Group = Pending.back();
      Pending.pop_back();
      std::vector<Variant> Ns;
      std::vector<Variant> Xs;
      // footers are a group's last children: the node after its last one
      // is the first outside the group
      TGroupDataTreeNodeEh* End =
          Group == Tree->Root() ? nullptr : Tree->GetNext(Group->GetFooterItem(Group->FooterItemCount() - 1));
      // The root is not a node the walk passes through, so its records begin at the tree's first
      // node; for another group they begin after its own row.
      TGroupDataTreeNodeEh* Start = Group == Tree->Root() ? Tree->GetFirst() : Tree->GetNext(Group);
      for (TGroupDataTreeNodeEh* R = Start; R && R != End; R = Tree->GetNext(R)) {
        // The walk also meets groups further down. Taking just the direct children keeps a group
        // from being queued a second time by one of its ancestors.
        if (R->NodeType() == dntDataGroupEh && R->Parent() == Group) Pending.push_back(R);
        if (R->NodeType() != dntDataSetRecordEh) continue;
        // The fields are read for the node's record between Enter and Leave, with no move of the
        // table's position, so the check does not disturb the edits that follow. The two calls
        // have to stay paired.
        Data->InstantReadEnter(R->DataSetRecordViewNo());
        Ns.push_back(Data->FieldByName("n")->Value());
        Xs.push_back(Data->FieldByName("x")->Value());
        Data->InstantReadLeave();
      }
      // A group without records should have been removed from the tree; this also stops the
      // aggregates from being compared over nothing.
      ASSERT_FALSE(Xs.empty());
      ASSERT_EQ(Group->FooterItemCount(), 5);
      for (Integer F = 0; F < 5; ++F) {
        TGroupDataTreeNodeEh* Footer = Group->GetFooterItem(F);
        for (const auto& [Column, Values] : {std::pair(N, &Ns), std::pair(X, &Xs)}) {
          const Variant Expected = recount(*Values, Types[F]);
          const Variant Got = Footer->GetFooterValues(Column->Index());
          SCOPED_TRACE(QStringLiteral("group %1, footer %2, column %3")
                           .arg(VarToStr(Group->KeyValue()))
                           .arg(F)
                           .arg(Column->FieldName())
                           .toStdString());
          EXPECT_EQ(VarType(Got), VarType(Expected));
          EXPECT_EQ(VarToStr(Got), VarToStr(Expected));
        }
      }
      ++Checked;
    }
    // Guards against a walk that ends early and so passes for nothing. Four kinds with three subs
    // each, the group "z" and the root make up to 19 groups at the start.
    EXPECT_GT(Checked, 10);
  };
  checkEveryGroup("totalled whole");
  const auto edit = [&](Integer Row, const char* Name, const Variant& Value) {
    Data->First();
    Data->MoveBy(Row);
    Data->Edit();
    Data->FieldByName(Name)->SetValue(Value);
    Data->Post();
  };
  // 5000 is above anything the generator gives, so the maximum must change in the lower group, the
  // upper group and the grand total alike.
  edit(3, "n", Variant(5000));
  checkEveryGroup("a larger value");
  edit(4, "x", Null());
  checkEveryGroup("a real to Null");
  edit(5, "sub", Variant(2));
  checkEveryGroup("moved to another lower group");
  // Index Rows is the extra record added after the loop, the single one of kind "z", so its groups
  // on both levels disappear.
  edit(Rows, "kind", Variant("a"));
  checkEveryGroup("the only record of a group leaves it");
  // Group "z" went away in the step before, so the upper group and its subgroup have to be created
  // again with footers and totals.
  edit(6, "kind", Variant("z"));
  checkEveryGroup("moved to a new upper group");
}

// New totals change what the group and footer rows show: a whole recount
// marks every group and footer row for measuring again; a record's change
// those of the groups above where it was and where it is (the grid measures
// the shown footer rows at once), and no other.
TEST_F(GroupFootersTest, NewTotalsMarkTheirGroupAndFooterRowsForMeasuring) {
  addLevel(Year);
  addLevel(Journal);
  Groups->SetActive(true);
  addFooter(Groups->Footers(), gfvSumEh);
  using TRows = std::set<TGroupDataTreeNodeEh*>;
  // Collects group and footer rows and leaves out the records, whose heights do not depend on
  // totals.
  const auto groupRows = [this] {
    TRows Rows;
    for (TGroupDataTreeNodeEh* N = Tree->GetFirst(); N; N = Tree->GetNext(N))
      if (N->NodeType() != dntDataSetRecordEh) Rows.insert(N);
    return Rows;
  };
  const auto marked = [&] {
    TRows Rows;
    for (TGroupDataTreeNodeEh* N : groupRows())
      if (N->RowHeightNeedUpdate()) Rows.insert(N);
    return Rows;
  };
  const auto measureAll = [&] {
    // Asking for a height measures the row and clears its mark, as the assertion after it
    // confirms. Each step begins this way, so that marks from an earlier one cannot be mistaken
    // for new ones.
    for (TGroupDataTreeNodeEh* N : groupRows()) N->RowHeight();
    ASSERT_TRUE(marked().empty());
  };
  // the groups above view row Row's record, and with them their footers
  const auto above = [this](Integer Row, TRows& Groups, TRows& Rows) {
    for (TGroupDataTreeNodeEh* P = Tree->GetNodeByRecordViewNo(Row)->Parent(); P; P = P->Parent()) {
      // The root has no row in the walk above, so it is not demanded. It goes into Rows, which
      // merely sets what is allowed.
      if (P->Parent()) Groups.insert(P);
      Rows.insert(P);
      for (Integer F = 0; F < P->FooterItemCount(); ++F) Rows.insert(P->GetFooterItem(F));
    }
  };
  // Bounds the marked rows from both sides: the groups in the first set must be marked, and
  // nothing outside the second may be. Footer rows are in the second set alone, since the grid may
  // have measured them again already. std::includes needs sorted ranges, which std::set gives.
  const auto markedOnly = [&](const TRows& Groups, const TRows& Rows) {
    const TRows Marked = marked();
    EXPECT_TRUE(std::includes(Marked.begin(), Marked.end(), Groups.begin(), Groups.end()));
    EXPECT_TRUE(std::includes(Rows.begin(), Rows.end(), Marked.begin(), Marked.end()));
  };
  measureAll();
  Tree->RecalculateFootersValues();
  EXPECT_EQ(marked(), groupRows());

  measureAll();
  setPages(1, 77);
  // From here on this name hides the fixture's grouping object, so code that needs the grouping
  // has to stand above this line.
  TRows Groups;
  TRows Rows;
  above(1, Groups, Rows);
  markedOnly(Groups, Rows);

  measureAll();
  TRows Left;
  // Rows is not cleared, so it ends up with the old place as well as the new one. Left must be
  // taken now, while the record still hangs under its old groups.
  above(1, Left, Rows);
  // the groups it leaves stay while they keep a record
  const bool LeftStay = Tree->GetNodeByRecordViewNo(1)->Parent()->Count() > 1;
  gotoRow(1);
  Table->Edit();
  field("journal")->SetAsString("Lancet");
  Table->Post();
  Groups.clear();
  // Row 1 is looked up again, now under its new journal group.
  above(1, Groups, Rows);
  if (LeftStay) Groups.insert(Left.begin(), Left.end());
  markedOnly(Groups, Rows);
}

// A footer whose items change outside the columns' upkeep no longer fits
// the values laid out for it: its groups show nothing, read nothing past
// their values, and total again once the footers are made anew.
TEST_F(GroupFootersTest, AFooterChangedUnderItsRowsShowsEmptyUntilMadeAgain) {
  addLevel(Journal);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvSumEh);
  const String Sum = shown(Footer, footerNode("Nature"));
  ASSERT_FALSE(Sum.isEmpty());
  // Adds an item that belongs to no column, so the footer has one item more than the values laid
  // out for its rows.
  Footer->ColumnItems()->Add()->SetValueType(gfvCountEh);
  // Recalculating fills values but does not lay them out again, so the node keeps one value per
  // column, and these stay unassigned because they no longer match the items.
  Tree->RecalculateFootersValues();
  TGroupDataTreeNodeEh* Nature = footerNode("Nature");
  EXPECT_EQ(Nature->FooterValueCount(), G->Columns()->Count());
  EXPECT_TRUE(VarIsEmpty(Nature->GetFooterValues(Pages->Index())));
  EXPECT_TRUE(Tree->CheckConsistency());
  Tree->RebuildFooters();
  // RebuildFooters makes the footer nodes anew, so the pointer held until now must not be used any
  // more.
  Nature = footerNode("Nature");
  EXPECT_EQ(Nature->FooterValueCount(), G->Columns()->Count() + 1);
  EXPECT_EQ(shown(Footer, Nature), Sum);
  // The added item has the last index, equal to the column count, and now has a value of its own.
  EXPECT_FALSE(VarIsEmpty(Nature->GetFooterValues(G->Columns()->Count())));
}

// Deleting the records one by one takes the totals down through the record changes, to the point
// where the root has nothing left below it.
TEST_F(GroupFootersTest, AnEmptyTableCountsZeroAndLeavesTheRestUnassigned) {
  addLevel(Journal);
  Groups->SetActive(true);
  const TGroupFooterValueTypeEh Types[] = {gfvSumEh, gfvAvgEh, gfvCountEh, gfvMaxEh, gfvMinEh};
  std::vector<TGridDataGroupFooterEh*> Footers;
  for (TGroupFooterValueTypeEh Type : Types) Footers.push_back(addFooter(Groups->Footers(), Type));
  while (Table->RecordCount() > 0) Table->Delete();
  // No row is visible any more, yet the root keeps its footer nodes, and their values can still be
  // read.
  EXPECT_EQ(Tree->FlatVisibleCount(), 0);
  ASSERT_EQ(Tree->Root()->FooterItemCount(), 5);
  for (Integer I = 0; I < 5; ++I) {
    TGroupDataTreeNodeEh* Node = Tree->Root()->GetFooterItem(I);
    // No records at all leaves the value unassigned, unlike a group whose values are all Null,
    // where the sum and the average are Null. Both show as blank, so the text alone could not tell
    // them apart.
    const Variant V = pagesItem(Footers[size_t(I)])->AggrValue(Node);
    if (Types[I] == gfvCountEh)
      EXPECT_EQ(V.AsInteger(), 0);
    else
      EXPECT_TRUE(VarIsEmpty(V)) << I;
    EXPECT_EQ(shown(Footers[size_t(I)], Node), Types[I] == gfvCountEh ? "0" : "");
  }
}

TEST_F(GroupFootersTest, MaximumOfDatesShowsTheLatestInTheFieldsFormat) {
  auto* Dates = new TMemTableEh(Form);
  Dates->FieldDefs()->Add("kind", ftString, 10);
  Dates->FieldDefs()->Add("issued", ftDate);
  Dates->CreateDataSet();
  // The latest day is in the middle, so a result that merely kept the first or the last value
  // would be noticed.
  const double Days[] = {45000, 45100, 44900};
  for (double Day : Days) {
    Dates->Append();
    Dates->FieldByName("kind")->SetAsString("a");
    Dates->FieldByName("issued")->SetAsDateTime(Day);
    Dates->Post();
  }
  Source->SetDataSet(Dates);
  G->Columns()->Clear();
  TColumnEh* Kind = addColumn("kind", "Kind");
  TColumnEh* Issued = addColumn("issued", "Issued");
  addLevel(Kind);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = Groups->Footers()->Add();
  TGridDataGroupFooterColumnItemEh* Item = Footer->ColumnItems()->GetItem(Issued->Index());
  Item->SetValueType(gfvMaxEh);
  TGroupDataTreeNodeEh* Node = Tree->Root()->GetDataItem(0)->GetFooterItem(0);
  EXPECT_DOUBLE_EQ(Item->AggrValue(Node).AsDateTime(), 45100);
  // Goes to the second record, the one with day 45100. Its own display text serves as the expected
  // value, so the test does not depend on any particular date format.
  Dates->First();
  Dates->Next();
  EXPECT_EQ(Item->ConvertToDisplayText(Item->AggrValue(Node)), Dates->FieldByName("issued")->DisplayText());
}

// Types are set on two items first, so that a shift of the indexes would show up as an aggregate
// on the wrong column.
TEST_F(GroupFootersTest, ItemsFollowTheGridsColumns) {
  Groups->ColumnsLoaded();
  addLevel(Journal);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvSumEh);
  pagesItem(Footer)->SetValueType(gfvSumEh);
  Footer->ColumnItems()->GetItem(Year->Index())->SetValueType(gfvMaxEh);

  // a column before the others: a new item at its index, the others keep theirs
  auto* First = static_cast<TColumnEh*>(G->Columns()->Insert(0));
  First->SetFieldName("author");
  Groups->ColumnsChanged();
  TGridDataGroupFooterColumnItemsEh* Items = Footer->ColumnItems();
  ASSERT_EQ(Items->Count(), 5);
  EXPECT_EQ(Items->GetItem(0)->Column(), First);
  EXPECT_EQ(Items->GetItem(0)->ValueType(), gfvNonEh);
  EXPECT_EQ(Items->GetItem(Pages->Index())->ValueType(), gfvSumEh);
  EXPECT_EQ(Items->GetItem(Year->Index())->ValueType(), gfvMaxEh);
  EXPECT_EQ(Items->ItemIndexByColumn(Pages), 4);
  // Reading the values as well as the types shows that the totals moved along with the items: 19
  // is still the sum for Nature, and 2002 its latest year.
  EXPECT_EQ(pagesItem(Footer)->AggrValue(footerNode("Nature")).AsInteger(), 19);
  EXPECT_EQ(Items->GetItem(Year->Index())->AggrValue(footerNode("Nature")).AsInteger(), 2002);

  // a column gone takes its item along
  Year->Free();
  Groups->ColumnsChanged();
  EXPECT_EQ(Items->Count(), 4);
  EXPECT_EQ(Items->ItemIndexByColumn(Pages), Pages->Index());
  EXPECT_EQ(pagesItem(Footer)->AggrValue(footerNode("Nature")).AsInteger(), 19);
}

// Default columns are freed when the dataset closes and made anew when it
// opens: every footer item goes with its column and comes back unset with
// the new one, so painting and totalling never reach a freed column.  Run
// under the sanitizers this is a use-after-free check.
TEST_F(GroupFootersTest, FooterItemsFollowDefaultColumnsThroughCloseAndReopen) {
  // With no columns of its own the grid makes one per field, and those are what closing the
  // dataset takes away. The fixture's column pointers are invalid from here on.
  G->Columns()->Clear();
  Form->Show();
  G->SetBounds(0, 0, 500, 400);
  G->LayoutChanged();
  ASSERT_EQ(G->Columns()->Count(), 4);
  // Looks columns up by field name at each use, because reopening replaces the objects. The cast
  // gives both returns the same type, which the deduction of a lambda's return type requires.
  const auto column = [this](const char* Field) {
    for (Integer I = 0; I < G->Columns()->Count(); ++I)
      if (G->Columns()->Items(I)->FieldName() == Field) return G->Columns()->Items(I);
    return static_cast<TColumnEh*>(nullptr);
  };
  addLevel(column("journal"));
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Total = Groups->Footers()->Add();
  TGridDataGroupFooterEh* LevelFooter = Groups->GetActiveGroupLevels(0)->Footers()->Add();
  LevelFooter->SetVisible(true);
  const auto sumPages = [&] {
    for (TGridDataGroupFooterEh* F : {Total, LevelFooter})
      F->ColumnItems()->GetItem(column("pages")->Index())->SetValueType(gfvSumEh);
  };
  // Compares the column pointers themselves, so an item still bound to a freed column of the same
  // field name would be found.
  const auto itemsFollowColumns = [&](const char* When) {
    SCOPED_TRACE(When);
    for (TGridDataGroupFooterEh* F : {Total, LevelFooter}) {
      ASSERT_EQ(F->ColumnItems()->Count(), G->Columns()->Count());
      for (Integer I = 0; I < G->Columns()->Count(); ++I)
        EXPECT_EQ(F->ColumnItems()->GetItem(I)->Column(), G->Columns()->Items(I));
    }
  };
  sumPages();
  itemsFollowColumns("open");
  const auto total = [&] {
    return Total->ColumnItems()->GetItem(column("pages")->Index())->AggrValue(Tree->Root()->GetFooterItem(0));
  };
  EXPECT_EQ(total().AsInteger(), 27);
  // a group row current while the dataset closes
  G->DataFirst();
  // The current node belongs to a group that closing will remove, so the grid must let go of it as
  // well.
  ASSERT_EQ(G->CurDataNode()->NodeType(), dntDataGroupEh);
  G->Repaint();

  Table->Close();
  // Checked before the repaint, which would otherwise be the first to run into an item whose
  // column is gone.
  itemsFollowColumns("closed");
  G->Repaint();
  Table->Open();
  G->Repaint();
  itemsFollowColumns("reopened");
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 0) << "the level's column went with the dataset";
  // The items came back without an aggregate, so the sums have to be chosen again. The grand total
  // needs no level and gives 27 as before.
  sumPages();
  EXPECT_EQ(total().AsInteger(), 27);
  G->Repaint();
  G->MoveBy(2);
  // RecNo starts at 1, so two steps on from the first record is 3.
  EXPECT_EQ(Table->RecNo(), 3);
}

// The footer has one item for each of the four columns, and two more are added by hand, as a
// stored form with more items than columns would leave them.
TEST_F(GroupFootersTest, StoredItemsBindByPositionAndSurplusItemsAreDropped) {
  TGridDataGroupFooterEh* Footer = Groups->Footers()->Add();
  TGridDataGroupFooterColumnItemsEh* Items = Footer->ColumnItems();
  Items->Add()->SetValueType(gfvCountEh);
  Items->Add();
  ASSERT_EQ(Items->Count(), 6);
  // Binds the items by position: the first four take the grid's columns and the two beyond them
  // are removed, with or without an aggregate.
  Groups->ColumnsLoaded();
  ASSERT_EQ(Items->Count(), 4);
  for (Integer I = 0; I < 4; ++I) {
    EXPECT_EQ(Items->GetItem(I)->Column(), G->Columns()->Items(I));
    EXPECT_EQ(Items->GetItem(I)->FieldName(), G->Columns()->Items(I)->FieldName());
  }

  // assigning from a longer collection copies the items both have
  TGridDataGroupFooterEh* Wide = Groups->Footers()->Add();
  // Wide gets a fifth item with no counterpart in the target, so the assignment has to stop at
  // four and leave the target's count alone.
  Wide->ColumnItems()->Add();
  for (Integer I = 0; I < Wide->ColumnItems()->Count(); ++I) Wide->ColumnItems()->GetItem(I)->SetValueType(gfvMinEh);
  Items->Assign(Wide->ColumnItems());
  EXPECT_EQ(Items->Count(), 4);
  for (Integer I = 0; I < 4; ++I) EXPECT_EQ(Items->GetItem(I)->ValueType(), gfvMinEh);
}

// The value changes while the footer is hidden, to show that making it visible again does not
// bring back old totals.
TEST_F(GroupFootersTest, HidingAFooterRemovesItsRowsAndShowingItBringsCurrentValues) {
  groupByYearAndJournal();
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvSumEh);
  const auto footerRows = [&] {
    Integer Rows = 0;
    for (Integer I = 0; I < Tree->FlatVisibleCount(); ++I)
      Rows += Tree->GetFlatVisibleItem(I)->NodeType() == dntDataGroupFooterEh;
    return Rows;
  };
  // Three years and five journals within them give one footer row each. The grand total's footer
  // is not among the rows counted here.
  EXPECT_EQ(footerRows(), 3 + 5);
  EXPECT_EQ(Groups->Footers()->VisibleItemsCount(), 1);
  Footer->SetVisible(false);
  EXPECT_EQ(footerRows(), 0);
  EXPECT_EQ(Groups->Footers()->VisibleItemsCount(), 0);
  setPages(0, 30);
  Footer->SetVisible(true);
  EXPECT_EQ(footerRows(), 3 + 5);
  // The changed record brings 30 and the rest of 2001 brings 7, which makes 37.
  EXPECT_EQ(pagesItem(Footer)->AggrValue(footerNode("2001")).AsInteger(), 37);
}

// Follows a level's row height between inherited and own. Being stored is a state apart from the
// value, so a height equal to the default can still be the level's own.
TEST_F(GroupFootersTest, RowSettingsAreStoredOnlyWhenSetAndDefaultsAssignAsValues) {
  TDBGridEhDataGroupLevelEh* Level = addLevel(Journal);
  Groups->GroupRowDefValues()->SetRowHeight(24);
  EXPECT_EQ(Level->RowHeight(), 24);
  EXPECT_FALSE(IsStoredProp(Level, "RowHeight"));
  // the default value set while not stored: stored and streamed
  Level->SetRowHeight(24);
  EXPECT_TRUE(Level->RowHeightStored());
  EXPECT_TRUE(IsStoredProp(Level, "RowHeight"));
  EXPECT_FALSE(IsStoredProp(Level, "RowHeightStored"));
  // Tells the two states apart: the level has its own 24 by now, so the new default must not reach
  // it.
  Groups->GroupRowDefValues()->SetRowHeight(30);
  EXPECT_EQ(Level->RowHeight(), 24);
  // its stored value again: nothing happens
  const Integer Updates = G->RowHeightUpdates;
  Level->SetRowHeight(24);
  EXPECT_EQ(G->RowHeightUpdates, Updates);
  // Dropping the flag is enough to return to the default, which has meanwhile become 30.
  Level->SetRowHeightStored(false);
  EXPECT_EQ(Level->RowHeight(), 30);

  // Made without an owner, so it can be filled freely before the grouping takes over its settings.
  // The level, which has no setting of its own for it, then follows FooterInGroupRow.
  TGridDataGroupRowDefValuesEh Defaults(nullptr);
  Defaults.SetFooterInGroupRow(true);
  Defaults.SetRowHeight(40);
  Defaults.SetRowLines(2);
  Defaults.BottomLine()->SetColor(clRed);
  Defaults.BottomLine()->SetWidth(3);
  Groups->SetGroupRowDefValues(&Defaults);
  TGridDataGroupRowDefValuesEh* Own = Groups->GroupRowDefValues();
  EXPECT_TRUE(Own->FooterInGroupRow());
  EXPECT_EQ(Own->RowHeight(), 40);
  EXPECT_EQ(Own->RowLines(), 2);
  EXPECT_EQ(Own->BottomLine()->Color(), clRed);
  EXPECT_EQ(Own->BottomLine()->Width(), 3);
  EXPECT_TRUE(Level->FooterInGroupRow());
}

// Each collection is checked empty and then with one item. Level footers are separate from the
// grouping's, so adding to one must not make the other count as stored.
TEST_F(GroupFootersTest, FootersAndLevelsStreamOnlyWithItemsAndFlagsNever) {
  EXPECT_FALSE(IsStoredProp(Groups, "Footers"));
  EXPECT_FALSE(IsStoredProp(Groups, "GroupLevels"));
  TDBGridEhDataGroupLevelEh* Level = addLevel(Journal);
  TGridDataGroupFooterEh* Footer = Groups->Footers()->Add();
  EXPECT_TRUE(IsStoredProp(Groups, "Footers"));
  EXPECT_TRUE(IsStoredProp(Groups, "GroupLevels"));
  EXPECT_FALSE(IsStoredProp(Level, "Footers"));
  Level->Footers()->Add();
  EXPECT_TRUE(IsStoredProp(Level, "Footers"));

  Footer->SetShowFunctionName(true);
  Footer->SetRunTimeCustomizable(true);
  EXPECT_TRUE(IsStoredProp(Footer, "ShowFunctionName"));
  EXPECT_TRUE(IsStoredProp(Footer, "RunTimeCustomizable"));
  // The flags themselves are not streamed; writing the property out is what records that it was
  // set.
  EXPECT_FALSE(IsStoredProp(Footer, "ShowFunctionNameStored"));
  EXPECT_FALSE(IsStoredProp(Footer, "RunTimeCustomizableStored"));
  EXPECT_TRUE(IsStoredProp(Footer, "Visible"));
  EXPECT_EQ(Footer->DisplayName(), G->Name() + ".DataGrouping.Footers[0]");
  EXPECT_EQ(Level->DisplayName(), G->Name() + ".DataGrouping['journal']");
}

// An item asks its footer and the footer asks the grouping's defaults, and the first of them with
// a value of its own decides.
TEST_F(GroupFootersTest, ShowFunctionNameAndRunTimeCustomizableFollowTheirParents) {
  TGridDataGroupFooterEh* Footer = Groups->Footers()->Add();
  TGridDataGroupFooterColumnItemEh* Item = pagesItem(Footer);
  EXPECT_FALSE(Item->ShowFunctionName());
  Groups->FootersDefValues()->SetShowFunctionName(true);
  Groups->FootersDefValues()->SetRunTimeCustomizable(true);
  EXPECT_TRUE(Footer->ShowFunctionName());
  EXPECT_TRUE(Item->ShowFunctionName());
  EXPECT_TRUE(Item->RunTimeCustomizable());
  // Set to false against a default of true: the footer's own value must win, and the item follows
  // its footer and not the defaults.
  Footer->SetShowFunctionName(false);
  EXPECT_TRUE(Footer->ShowFunctionNameStored());
  EXPECT_FALSE(Item->ShowFunctionName());
  Item->SetShowFunctionName(true);
  EXPECT_TRUE(Item->ShowFunctionName());
  // clearing the flag takes the default again
  Footer->SetShowFunctionNameStored(false);
  EXPECT_TRUE(Footer->ShowFunctionName());
  Footer->SetRunTimeCustomizable(false);
  EXPECT_FALSE(Item->RunTimeCustomizable());
  // Turning the flag on by itself must not turn the property on; the item still reads false.
  Item->SetRunTimeCustomizableStored(true);
  EXPECT_FALSE(Item->RunTimeCustomizable());
}

// There are two lines of inheritance: the grouping and its levels take the grid's font, while
// footers and their items take its footer font, so the sizes 13 and 11 must not mix.
TEST_F(GroupFootersTest, FontsFollowTheGridUntilSetThenPassOn) {
  TDBGridEhDataGroupLevelEh* Level = addLevel(Journal);
  TGridDataGroupFooterEh* Footer = Groups->Footers()->Add();
  TGridDataGroupFooterEh* LevelFooter = Level->Footers()->Add();
  G->Font()->SetSize(13);
  G->FooterFont()->SetSize(11);
  EXPECT_EQ(Groups->Font()->Size(), 13);
  EXPECT_EQ(Level->Font()->Size(), 13);
  EXPECT_EQ(Footer->Font()->Size(), 11);
  EXPECT_EQ(LevelFooter->Font()->Size(), 11);
  EXPECT_EQ(pagesItem(Footer)->Font()->Size(), 11);

  TFont Own;
  Own.SetSize(20);
  Groups->SetFont(&Own);
  EXPECT_FALSE(Groups->ParentFont());
  EXPECT_EQ(Level->Font()->Size(), 20);
  // The grouping has its own font by now, so a change in the grid must stop there and not reach
  // the level below it either.
  G->Font()->SetSize(9);
  EXPECT_EQ(Groups->Font()->Size(), 20);
  EXPECT_EQ(Level->Font()->Size(), 20);

  Own.SetSize(7);
  Footer->SetFont(&Own);
  EXPECT_FALSE(Footer->ParentFont());
  EXPECT_EQ(pagesItem(Footer)->Font()->Size(), 7);
  // One change tests both sides: the footer with its own font keeps 7, and the level's footer,
  // still inheriting, goes to 12.
  G->FooterFont()->SetSize(12);
  EXPECT_EQ(Footer->Font()->Size(), 7);
  EXPECT_EQ(LevelFooter->Font()->Size(), 12);
}
