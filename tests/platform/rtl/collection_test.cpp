/*
 * Checks the order in which a TCollection tells of changes, and how its items join, move, leave
 * and die. A recording subclass writes each Notify and Update into a string list, and the tests
 * compare that list after one operation. Items appear in the log by ID, which stays with an item
 * while its index shifts. Later tests cover name paths through an owner's published property and
 * an item class that overrides SetCollection.
 */
#include "platform/rtl/collection.h"

#include "tests/support/testing.h"

#include <QStringList>

namespace {

class TTestItem : public TCollectionItem {
  RTL_CLASS(TTestItem, TCollectionItem)
public:
  explicit TTestItem(TCollection* Collection) : TCollectionItem(Collection) {}
  int Value = 0;

  // Copying a collection relies on this to carry Value over. A source of another class goes to the
  // base.
  void Assign(TPersistent* Source) override {
    if (auto* Item = dynamic_cast<TTestItem*>(Source)) {
      Value = Item->Value;
      return;
    }
    TCollectionItem::Assign(Source);
  }
};

// Writes every Notify and Update into Log: "added 0", "update nil", "update 2" ...
// (items by ID).
class TRecordingCollection : public TCollection {
  RTL_CLASS(TRecordingCollection, TCollection)
public:
  // The log is borrowed and must outlive the collection, because freeing the collection still
  // writes to it.
  explicit TRecordingCollection(QStringList* Log) : TCollection(TTestItem::StaticClass()), FLog(Log) {}
  // The cast holds because the constructor fixed the item class to TTestItem.
  TTestItem* AddItem() { return static_cast<TTestItem*>(Add()); }

protected:
  // A nil Item means that the list as a whole changed; otherwise only that item did.
  void Update(TCollectionItem* Item) override {
    // The last item shows its class: an added item reports once it is whole.
    const bool Whole = Count() == 0 || dynamic_cast<TTestItem*>(Items(Count() - 1));
    FLog->append((Item ? QStringLiteral("update %1").arg(Item->ID()) : QStringLiteral("update nil")) +
                 (Whole ? "" : " (part)"));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by Action, so the order of the words must match the enumeration.
    static const char* const Names[] = {"added", "extracting", "deleting"};
    // Item still shows its class: the notification comes while it is whole.
    const bool Whole = Action == cnAdded || dynamic_cast<TTestItem*>(Item);
    FLog->append(QStringLiteral("%1 %2%3").arg(Names[Action]).arg(Item->ID()).arg(Whole ? "" : " (part)"));
  }

private:
  QStringList* FLog;
};

class CollectionOrderTest : public ::testing::Test {
protected:
  void SetUp() override {
    Items = new TRecordingCollection(&Log);
    for (int I = 0; I < 3; ++I) Items->AddItem()->Value = I * 10;
    // Drops the entries from filling the collection, so a test sees its own events alone. It
    // starts with IDs 0, 1, 2 at the same indexes and Values 0, 10, 20; the next ID is 3.
    Log.clear();
  }
  // Frees whatever Items points to, so a test that frees the collection itself must put another in
  // its place.
  void TearDown() override { Items->Free(); }

  QStringList Log;
  TRecordingCollection* Items = nullptr;
};

TEST_F(CollectionOrderTest, AddJoinsThenNotifiesThenUpdates) {
  TTestItem* Item = Items->AddItem();
  EXPECT_EQ(Log, QStringList({"added 3", "update nil"}));
  EXPECT_EQ(Item->Index(), 3);
  EXPECT_EQ(Item->Collection(), Items);
}

TEST_F(CollectionOrderTest, DeleteNotifiesDeletingThenExtractingThenUpdates) {
  Items->Delete(1);
  EXPECT_EQ(Log, QStringList({"deleting 1", "extracting 1", "update nil"}));
  EXPECT_EQ(Items->Count(), 2);
  // The item with ID 2 has moved down to index 1; IDs are not renumbered.
  EXPECT_EQ(Items->Items(1)->ID(), 2);
}

TEST_F(CollectionOrderTest, ClearExtractsLastFirstAndUpdatesOnce) {
  Items->Clear();
  EXPECT_EQ(Log, QStringList({"extracting 2", "extracting 1", "extracting 0", "update nil"}));
  Log.clear();
  // Clearing an empty collection changes nothing and stays silent.
  Items->Clear();
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(CollectionOrderTest, MovingAndChangingItemsUpdate) {
  Items->Items(0)->SetIndex(2);
  EXPECT_EQ(Log, QStringList({"update nil"}));
  EXPECT_EQ(Items->Items(2)->ID(), 0);
  Log.clear();
  Items->Items(2)->SetIndex(2);  // no move, no update
  // After the move the IDs stand in the order 1, 2, 0, so index 1 holds ID 2. A changed display
  // name concerns one item and is reported with that item, not nil.
  Items->Items(1)->SetDisplayName(QStringLiteral("x"));
  EXPECT_EQ(Log, QStringList({"update 2"}));
  Log.clear();
  Items->Insert(0);
  // Insert adds at the end and then moves the item to its index, hence two updates.
  EXPECT_EQ(Log, QStringList({"added 3", "update nil", "update nil"}));
  EXPECT_EQ(Items->Items(0)->ID(), 3);
}

TEST_F(CollectionOrderTest, NothingUpdatesInsideBeginUpdateUntilTheOutermostEnd) {
  Items->BeginUpdate();
  Items->BeginUpdate();
  Items->AddItem();
  // Puts ID 1 in front, which is why the Delete(0) below logs ID 1. Notifications are not held
  // back by BeginUpdate, only updates are.
  Items->Items(0)->SetIndex(1);
  Items->Items(0)->SetDisplayName(QString());
  Items->Delete(0);
  EXPECT_EQ(Log, QStringList({"added 3", "deleting 1", "extracting 1"}));
  Items->EndUpdate();
  // The inner end only lowers the count from 2 to 1; the single update waits for 0, however many
  // changes came before.
  EXPECT_EQ(Items->UpdateCount(), 1);
  EXPECT_EQ(Log.size(), 3);
  Items->EndUpdate();
  EXPECT_EQ(Log.last(), QStringLiteral("update nil"));
  EXPECT_EQ(Log.size(), 4);
}

TEST_F(CollectionOrderTest, AssignClearsAddsAndUpdatesOnce) {
  QStringList OtherLog;
  auto* Other = new TRecordingCollection(&OtherLog);
  Other->AddItem()->Value = 5;
  Items->Assign(Other);
  // The copy gets ID 3, not 0: clearing the collection does not restart the numbering.
  EXPECT_EQ(Log, QStringList({"extracting 2", "extracting 1", "extracting 0", "added 3", "update nil"}));
  EXPECT_EQ(static_cast<TTestItem*>(Items->Items(0))->Value, 5);

  TComponent Stranger(nullptr);
  EXPECT_RAISES(Items->Assign(&Stranger), EConvertError, "Cannot assign a TComponent to a TRecordingCollection");
  Other->Free();
}

TEST_F(CollectionOrderTest, FreeingTheCollectionExtractsEveryItemWhileWholeWithoutUpdates) {
  Items->Free();
  // The new collection is empty and logs nothing, so the list still shows just the events of the
  // freed one.
  Items = new TRecordingCollection(&Log);  // for TearDown
  EXPECT_EQ(Log, QStringList({"extracting 2", "extracting 1", "extracting 0"}));
}

TEST_F(CollectionOrderTest, ItemsMoveBetweenCollectionsAndLiveApart) {
  QStringList OtherLog;
  auto* Other = new TRecordingCollection(&OtherLog);
  Other->AddItem();
  TCollectionItem* Item = Items->Items(1);
  Item->SetCollection(Other);
  EXPECT_EQ(Log, QStringList({"extracting 1", "update nil"}));
  // Skips the two lines that Other's own first item wrote.
  EXPECT_EQ(OtherLog.mid(2), QStringList({"added 1", "update nil"}));
  EXPECT_EQ(Item->ID(), 1);  // the next ID of the new collection
  EXPECT_EQ(Other->FindItemID(1), Item);
  EXPECT_EQ(Items->FindItemID(1), nullptr);

  // Outside a collection nobody owns the item, so the test has to free it. Without a collection
  // its path and display name fall back to the class name.
  Item->SetCollection(nullptr);
  EXPECT_EQ(Item->Index(), -1);
  EXPECT_EQ(Item->GetNamePath(), QStringLiteral("TTestItem"));
  EXPECT_EQ(Item->DisplayName(), QStringLiteral("TTestItem"));
  Item->SetIndex(3);  // outside a collection: nothing to move
  Item->Free();
  Other->Free();
}

// A component publishing its collection, so the collection knows its name path.
class TGridLike : public TComponent {
  RTL_CLASS(TGridLike, TComponent)
public:
  explicit TGridLike(TComponent* AOwner)
      : TComponent(AOwner), FColumns(new TOwnedCollection(this, TTestItem::StaticClass())) {}
  ~TGridLike() override { FColumns->Free(); }
  TOwnedCollection* Columns() const { return FColumns; }
  // Publishing the property is what lets the collection find the name "Columns" for its path.
  static void DescribeProperties(TPropertyTable& Props) { Props.Add("Columns", &TGridLike::Columns); }

private:
  TOwnedCollection* FColumns;
};

TEST(CollectionTest, NamePathsFollowTheOwnersPublishedProperty) {
  TGridLike Grid(nullptr);
  Grid.Columns()->Add();
  TCollectionItem* Second = Grid.Columns()->Add();
  EXPECT_EQ(Grid.Columns()->Owner(), &Grid);
  EXPECT_EQ(Grid.Columns()->GetNamePath(), QStringLiteral("TOwnedCollection")) << "an unnamed owner has no path";
  Grid.SetName(QStringLiteral("Grid1"));
  // The path joins the owner's name with the name of the property that returns this collection; an
  // item adds its index in brackets.
  EXPECT_EQ(Grid.Columns()->GetNamePath(), QStringLiteral("Grid1.Columns"));
  EXPECT_EQ(Second->GetNamePath(), QStringLiteral("Grid1.Columns[1]"));

  TCollection Loose(TTestItem::StaticClass());
  EXPECT_EQ(Loose.Owner(), nullptr);
  EXPECT_EQ(Loose.GetNamePath(), QStringLiteral("TCollection"));
}

TEST(CollectionTest, AddCreatesTheItemClassThroughItsMetaclass) {
  TCollection C(TTestItem::StaticClass());
  TCollectionItem* Item = C.Add();
  // Stops the test here on failure, since the next line dereferences the item.
  ASSERT_NE(dynamic_cast<TTestItem*>(Item), nullptr);
  EXPECT_EQ(Item->ClassName(), QStringLiteral("TTestItem"));
  EXPECT_EQ(C.ItemClass(), TTestItem::StaticClass());
}

}  // namespace

namespace {

// Keeps the collection it was last moved to by its own SetCollection.
class TFollowingItem : public TCollectionItem {
  RTL_CLASS(TFollowingItem, TCollectionItem)
public:
  explicit TFollowingItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // Records after the base has made the move, so an entry stands for a completed change.
  void SetCollection(TCollection* Value) override {
    TCollectionItem::SetCollection(Value);
    Followed.push_back(Value);
  }
  // Static, because the item is already freed when the test reads the list; the test clears it
  // first for the same reason.
  static inline std::vector<TCollection*> Followed;
};

// An item's own SetCollection runs when it moves and when it is freed; its
// constructor joins through the base alone.
TEST(CollectionItemTest, SetCollectionReachesTheItemsOverride) {
  TFollowingItem::Followed.clear();
  TCollection A(TFollowingItem::StaticClass()), B(TFollowingItem::StaticClass());
  TCollectionItem* Item = A.Add();
  EXPECT_TRUE(TFollowingItem::Followed.empty());
  Item->SetCollection(&B);
  EXPECT_EQ(Item->Collection(), &B);
  EXPECT_EQ(B.Count(), 1);
  EXPECT_EQ(A.Count(), 0);
  // Deleting frees the item, which leaves its collection through SetCollection(nullptr) while the
  // override can still be reached. That call is the nullptr entry expected below.
  B.Delete(0);
  EXPECT_EQ(TFollowingItem::Followed, (std::vector<TCollection*>{&B, nullptr}));
}

}  // namespace
