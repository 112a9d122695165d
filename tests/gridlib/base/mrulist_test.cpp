/*
 * Tests a list of recently used texts and the special row that can stand beside the data of a
 * lookup list. The list keeps its newest entry last, so a repeated text moves to the end and the
 * limit drops entries from the front. It is also filtered by a typed start, and can show items
 * supplied by its owner instead of its own. For the special row the tests cover the splitting of
 * its text into cells, the font it borrows until it gets its own, the key search and the streaming
 * of its properties.
 */
#include "gridlib/base/mrulist.h"

#include "gridlib/base/valuetext.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <QStringList>

namespace {

QStringList Texts(TStrings* Strings) {
  QStringList Result;
  for (Integer I = 0; I < Strings->Count(); ++I) Result << Strings->Strings(I);
  return Result;
}

struct MRUListTest : ::testing::Test {
  TMRUListEh List{nullptr};
  void Fill(std::initializer_list<const char*> Entries) {
    for (const char* E : Entries) List.Add(E);
  }
};

TEST_F(MRUListTest, AddRules) {
  Fill({"alpha", "beta", "gamma"});
  // A text of nothing but blanks and tabs is not added.
  List.Add(" \t ");
  EXPECT_EQ(Texts(List.Items()), QStringList({"alpha", "beta", "gamma"}));
  List.Add("alpha");
  EXPECT_EQ(Texts(List.Items()), QStringList({"beta", "gamma", "alpha"}));
  List.Add("BETA");  // moves the present entry, keeping its text
  EXPECT_EQ(Texts(List.Items()), QStringList({"gamma", "alpha", "beta"}));
  List.SetCaseSensitive(true);
  // With case significant this is no longer the same text as gamma, so it becomes a fourth entry
  // instead of moving the old one.
  List.Add("GAMMA");
  EXPECT_EQ(Texts(List.Items()), QStringList({"gamma", "alpha", "beta", "GAMMA"}));
}

TEST_F(MRUListTest, LimitDropsTheOldest) {
  // The limit is 100 unless set, so the 101st text pushes out e1. Lowering the limit later trims
  // the list at once, and 0 empties it.
  for (int I = 1; I <= 101; ++I) List.Add(QString("e%1").arg(I));
  EXPECT_EQ(List.Items()->Count(), 100);
  EXPECT_EQ(List.Items()->Strings(0), "e2");
  List.SetLimit(0);
  EXPECT_EQ(List.Items()->Count(), 0);
}

TEST_F(MRUListTest, FilterByTheTypedStart) {
  Fill({"Moscow", "minsk", "Omsk"});
  TStringList Filtered;
  // The target is emptied before it is filled: an empty filter then gives the 3 entries, not 4.
  Filtered.Add("stale");
  EXPECT_TRUE(List.FilterItemsTo(&Filtered, ""));
  EXPECT_EQ(Filtered.Count(), 3);
  EXPECT_TRUE(List.FilterItemsTo(&Filtered, "m"));
  // Only the start of an entry is compared, so the m inside Omsk does not match.
  EXPECT_EQ(Texts(&Filtered), QStringList({"Moscow", "minsk"}));
  List.SetCaseSensitive(true);
  List.FilterItemsTo(&Filtered, "m");
  EXPECT_EQ(Texts(&Filtered), QStringList({"minsk"}));
  // Accept arrives holding the built-in result, and the handler may overturn it. The
  // case-sensitive m accepts only minsk, so the reversal yields the other two.
  List.OnFilterItem = [](TObject*, bool& Accept) { Accept = !Accept; };
  List.FilterItemsTo(&Filtered, "m");
  EXPECT_EQ(Texts(&Filtered), QStringList({"Moscow", "Omsk"}));
}

TEST_F(MRUListTest, PendingKeyStopsTheFiltering) {
  // Makes room for the 250 entries, which would not fit under the usual limit of 100.
  List.SetLimit(300);
  for (int I = 0; I < 250; ++I) List.Add(QString("e%1").arg(I));
  gdi::PostMessage(0, gdi::WM_KEYDOWN, 'A', 0);
  TStringList Filtered;
  // False tells the caller that the list is incomplete, because a waiting key is about to change
  // the filter. With the check switched off below, the same call runs to the end.
  EXPECT_FALSE(List.FilterItemsTo(&Filtered, ""));
  EXPECT_EQ(Filtered.Count(), 1);  // stopped after the first entry
  List.SetCancelIfKeyInQueue(false);
  EXPECT_TRUE(List.FilterItemsTo(&Filtered, ""));
  EXPECT_EQ(Filtered.Count(), 250);
  test::ResetUi();
}

TEST_F(MRUListTest, OwnerFilledListIsTheActiveOne) {
  List.SetListSourceKind(lskDataSetFieldValuesEh);
  List.OnFillAutogenItems = [](TObject*, TStrings* Items) { Items->Add("from data"); };
  List.PrepareActiveItems();
  // A typed text goes into Items even while the owner-filled list is the active one, so the two
  // lists stay separate.
  List.Add("typed");
  EXPECT_EQ(Texts(List.ActiveItems()), QStringList({"from data"}));
  EXPECT_EQ(Texts(List.Items()), QStringList({"typed"}));
}

TEST(SpecRowEh, CellsSplitting) {
  // A separator ends a cell, so a trailing one adds no empty cell: "a;" is one cell and ";;" two
  // empty ones. A blank after a separator belongs to the cell, but blanks before an opening quote
  // are dropped. Inside quotes a semicolon is plain text and a doubled quote stands for one.
  struct Case {
    const char* Text;
    QStringList Cells;
  } Cases[] = {
      {"a;b", {"a", "b"}},
      {"a;", {"a"}},
      {";;", {"", ""}},
      {"a; b", {"a", " b"}},
      {"  \"x;\"\"y\";z", {"x;\"y", "z"}},
  };
  TSpecRowEh Row(nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    Row.SetCellsText(C.Text);
    QStringList Got;
    for (int I = 0; I < C.Cells.size(); ++I) Got << Row.GetCellText(I);
    EXPECT_EQ(Got, C.Cells);
    // Asking one past the last cell gives an empty text, not an error.
    EXPECT_EQ(Row.GetCellText(int(C.Cells.size())), "");
  }
}

TEST(SpecRowEh, FontFollowsTheDefaultUntilAssigned) {
  TFont OwnerFont;
  OwnerFont.SetSize(14);
  struct TRow : TSpecRowEh {
    TFont* Owner;
    explicit TRow(TFont* AOwner) : TSpecRowEh(nullptr), Owner(AOwner) {}
    TFont* DefaultFont() override { return Owner; }
  } Row(&OwnerFont);
  int Changes = 0;
  Row.OnChanged = [&](TObject*) { ++Changes; };
  // Reading the font takes the size from the default font. It neither marks a font as assigned nor
  // reports a change.
  EXPECT_EQ(Row.Font()->Size(), 14);
  EXPECT_FALSE(Row.FontAssigned());
  EXPECT_EQ(Changes, 0);
  TFont Mine;
  Mine.SetSize(20);
  Row.SetFont(&Mine);
  EXPECT_TRUE(Row.FontAssigned());
  EXPECT_EQ(Changes, 1);
  // The row has a font of its own by now, so a change of the default no longer reaches it.
  OwnerFont.SetSize(8);
  EXPECT_EQ(Row.Font()->Size(), 20);
}

TEST(SpecRowEh, LocateKeyNeedsAVisibleRow) {
  TSpecRowEh Row(nullptr);
  Row.SetValue(5);
  EXPECT_FALSE(Row.LocateKey(5));
  Row.SetVisible(true);
  EXPECT_TRUE(Row.LocateKey(5));
  EXPECT_FALSE(Row.LocateKey(6));
}

// A component publishing a special row, as a lookup list does.
class TSpecRowHolder : public TComponent {
  RTL_CLASS(TSpecRowHolder, TComponent)
public:
  explicit TSpecRowHolder(TComponent* AOwner) : TComponent(AOwner), FRow(new TSpecRowEh(this)) {}
  ~TSpecRowHolder() override { FRow->Free(); }
  static void DescribeProperties(TPropertyTable& Props) {
    Props.Add("SpecRow", &TSpecRowHolder::SpecRow, &TSpecRowHolder::SetSpecRow);
  }
  TSpecRowEh* SpecRow() const { return FRow; }
  // The values go into the row made in the constructor. The pointer is never replaced, so the
  // destructor frees that same row.
  void SetSpecRow(TSpecRowEh* Value) { FRow->Assign(Value); }

private:
  TSpecRowEh* FRow;
};

String HolderText(TSpecRowHolder* Holder) {
  TMemoryStream Binary;
  Binary.WriteComponent(Holder);
  // Writing leaves the position at the end, and the conversion to text reads from the current one.
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(&Binary, &Text);
  return Text.DataString();
}

TEST(SpecRowEh, PublishedPropertiesRoundTripThroughTheComponentStream) {
  struct Case {
    const char* Name;
    std::function<void(TSpecRowEh*)> Change;
    // Only what differs from the default is streamed, so an untouched row leaves no line. The
    // colour 255 is red, held in the lowest byte. A font size of 14 points at 96 dots per inch is
    // 14 * 96 / 72, about 18.7, and is written as the height -19.
    const char* Written;  // a line of the text form; nullptr: nothing of the row is written
  } Cases[] = {
      {"untouched", [](TSpecRowEh*) {}, nullptr},
      {"cells", [](TSpecRowEh* R) { R->SetCellsText("none;-"); }, "SpecRow.CellsText = 'none;-'"},
      {"colour", [](TSpecRowEh* R) { R->SetColor(clRed); }, "SpecRow.Color = 255"},
      {"font", [](TSpecRowEh* R) { R->Font()->SetSize(14); }, "SpecRow.Font.Height = -19"},
      {"shortcut", [](TSpecRowEh* R) { R->SetShortCut(0); }, "SpecRow.ShortCut = 0"},
      {"not shown when outside the keys", [](TSpecRowEh* R) { R->SetShowIfNotInKeyList(false); },
       "SpecRow.ShowIfNotInKeyList = False"},
      {"value", [](TSpecRowEh* R) { R->SetValue(-1); }, "SpecRow.Value = -1"},
      {"visible", [](TSpecRowEh* R) { R->SetVisible(true); }, "SpecRow.Visible = True"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case gets a fresh holder, so a change from one case cannot show up in the text of the
    // next.
    TSpecRowHolder Holder(nullptr);
    TSpecRowEh* Row = Holder.SpecRow();
    C.Change(Row);
    const String Text = HolderText(&Holder);
    if (C.Written)
      EXPECT_TRUE(Text.contains(C.Written)) << Text.toStdString();
    else
      EXPECT_FALSE(Text.contains("SpecRow.")) << Text.toStdString();

    TSpecRowHolder Copy(nullptr);
    TStringStream Source(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(&Source, &Binary);
    Binary.SetPosition(0);
    Binary.ReadComponent(&Copy);
    TSpecRowEh* Read = Copy.SpecRow();
    EXPECT_EQ(Read->CellsText(), Row->CellsText());
    // The assigned flags are compared along with the values. A default wrongly stored as the row's
    // own would give an equal colour or size and be noticed only through the flag.
    EXPECT_EQ(Read->ColorAssigned(), Row->ColorAssigned());
    EXPECT_EQ(Read->Color(), Row->Color());
    EXPECT_EQ(Read->FontAssigned(), Row->FontAssigned());
    EXPECT_EQ(Read->Font()->Size(), Row->Font()->Size());
    EXPECT_EQ(Read->ShortCut(), Row->ShortCut());
    EXPECT_EQ(Read->ShowIfNotInKeyList(), Row->ShowIfNotInKeyList());
    EXPECT_TRUE(VariantsEqualEh(Read->Value(), Row->Value()));
    EXPECT_EQ(Read->Visible(), Row->Visible());
  }
}

}  // namespace
