// Browsing the classification in the main window with real clicks and keys:
// the cascade, the status count, the level-1 colours, the memo, the marked
// position and the reference list's orders.
#include <QImage>

#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/mainwindowfixture.h"

namespace {

using namespace mwtest;

class MainBrowsingTest : public MainWindowFixture {
 protected:
  // Shown and painted.
  void startPainted() {
    start();
    Application->ProcessMessages();
  }
  // The middle of grid row Row (no titles: data row Row).
  static TPoint rowPoint(TDBGridEh* Grid, Integer Row) {
    const TRect R = Grid->CalcCellRect(0, Row);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
};

TEST_F(MainBrowsingTest, ALevelClickMovesTheLowerLevelsAndTheListFollows) {
  startPainted();
  // Level 4 "Drug therapy" holds three subgroups by name; the second is 627.
  test::Click(fmMain->DBGridEh5, rowPoint(fmMain->DBGridEh5, 0));
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,615"));
  EXPECT_EQ(list()->RecordCount(), 8);

  // Level 3 "Heart failure with preserved ejection fraction": every level
  // below moves to the first row of its new parent.
  test::Click(fmMain->DBGridEh3, rowPoint(fmMain->DBGridEh3, 0));
  EXPECT_EQ(value(dmCatalog->fdqDisease, "sbgr2_nmb"), QStringLiteral("346"));
  const String Level4 = value(dmCatalog->fdqDisPropety, "sbgr3_nmb");
  EXPECT_EQ(durable(("select min(sbgr3_name) from sbgr3_nm where sbgr2_nmb=346")),
            std::vector<String>{value(dmCatalog->fdqDisPropety, "sbgr3_name")});
  EXPECT_EQ(value(dmCatalog->fdqSubPropety, "sbgr3_nmb"), Level4);

  // Keys move a level the same way; the list shows its subgroup newest
  // year and entry date first.
  fmMain->DBGridEh1->SetFocus();
  test::Key(gdi::VK_DOWN);
  EXPECT_NE(value(dmCatalog->fdqPart1, "gr_number"), QStringLiteral("1"));
  const String Subgroup = value(dmCatalog->fdqSubPropety, "sbgr4_nmb");
  EXPECT_EQ(column("number"), durable(("select number from bibliona where sbgr4_nmb=" + Subgroup +
                                       " order by data_make desc, data_input desc")
                                          .toUtf8()));
}

TEST_F(MainBrowsingTest, TheStatusCountFollowsEverySubgroupChange) {
  create();
  EXPECT_EQ(statusCount(), QStringLiteral("References:    "));
  fmMain->Show();
  Application->ProcessMessages();
  EXPECT_EQ(statusCount(), QStringLiteral("References: 32"));
  struct Case {
    TLevelKeys Keys;
    const char* Status;
  } const Cases[] = {
      {{1, 108, 357, 523, 614}, "References: 11"},
      {{9, 129, 369, 547, 646}, "References: 0"},
      {{35, 149, 395, 570, 874}, "References: 7"},
  };
  for (const Case& C : Cases) {
    dmCatalog->PositionLevels(C.Keys);
    Application->ProcessMessages();
    EXPECT_EQ(statusCount(), QString::fromUtf8(C.Status));
  }
}

TEST_F(MainBrowsingTest, LevelOneTitlesShowInTheirColoursOnTheirTextPixels) {
  // A short group list, so every row shows; "Wastebasket" differs from the
  // wastebasket's title in case only.
  TRawConnection(path("bibliona.sqlite"))
      .Exec(
          "DELETE FROM gr_name WHERE gr_number NOT IN (1, 14, 24, 26, 35);"
          "INSERT INTO gr_name (gr_number, gr_title) VALUES (99, 'Wastebasket')");
  startPainted();
  TDBGridEh* Grid = fmMain->DBGridEh1;
  struct Case {
    Integer Group;
    QColor Color;  // invalid: the grid's own text colour
  } const Cases[] = {
      {35, QColor(47, 79, 79)}, {14, QColor(128, 0, 0)}, {26, QColor(128, 0, 0)},
      {24, QColor(128, 0, 0)},  {99, QColor()},
  };
  std::vector<TRect> Rows;
  for (const Case& C : Cases) {
    ASSERT_TRUE(dmCatalog->fdqPart1->Locate(QStringLiteral("gr_number"), C.Group, {}));
    Rows.push_back(Grid->CalcCellRect(0, Grid->Row()));
  }
  // Drawn with group 1 current, so none of them is selected.
  ASSERT_TRUE(dmCatalog->fdqPart1->Locate(QStringLiteral("gr_number"), 1, {}));
  Grid->Repaint();
  const QImage Image = test::WindowImage(Grid).copy();
  const auto count = [&Image](const TRect& R, const QColor& Color) {
    int Count = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) Count += Image.pixelColor(X, Y) == Color;
    return Count;
  };
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Group);
    for (const QColor& Color : {QColor(47, 79, 79), QColor(128, 0, 0)}) {
      if (Color == Cases[I].Color) {
        EXPECT_GT(count(Rows[I], Color), 20);
      } else {
        EXPECT_EQ(count(Rows[I], Color), 0);
      }
    }
    if (!Cases[I].Color.isValid()) {
      EXPECT_GT(count(Rows[I], QColor(0, 0, 0)), 20);
    }
  }
}

// The memo's look and the document commands follow the current reference.
TEST_F(MainBrowsingTest, TheMemoAndTheDocumentCommandsFollowTheReference) {
  startPainted();
  struct Case {
    Integer Number;
    TBevelKind Bevel;
    bool Document;
  } const Cases[] = {
      {42267, bkNone, true},   // "onln", with a document
      {42271, bkSoft, false},  // "met", none
      {42195, bkSoft, true},   // "sum", with a document
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Number);
    ASSERT_TRUE(list()->Locate(QStringLiteral("number"), C.Number, {}));
    EXPECT_EQ(fmMain->DBMemo1->BevelKind(), C.Bevel);
    EXPECT_EQ(fmMain->tbtnViewFile->Enabled(), C.Document);
    EXPECT_EQ(fmMain->miShowFile->Enabled(), C.Document);
  }
  // Typing keeps the reference's look.
  fmMain->DBMemo1->SetFocus();
  test::Type(QStringLiteral("x"));
  EXPECT_EQ(fmMain->DBMemo1->BevelKind(), bkSoft);
}

TEST_F(MainBrowsingTest, GoingBackToTheMarkRestoresTheLevelsAndTheReference) {
  startPainted();
  const auto press = [](TControl* Button) { test::Click(Button, {Button->Width() / 2, Button->Height() / 2}); };
  // No mark yet: the button is disabled and nothing moves.
  test::Click(fmMain->DBGridEh5, rowPoint(fmMain->DBGridEh5, 0));
  EXPECT_FALSE(fmMain->tbtnGoToPos->Enabled());
  EXPECT_FALSE(fmMain->tbtnSendToCat->Enabled());
  fmMain->tbtnGoToPosClick(nullptr);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,615"));

  test::Click(fmMain->DBGridEh5, rowPoint(fmMain->DBGridEh5, 1));
  ASSERT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  ASSERT_TRUE(list()->Locate(QStringLiteral("number"), 42263, {}));
  press(fmMain->tbtnMark);
  EXPECT_TRUE(fmMain->SetMark);
  EXPECT_TRUE(fmMain->tbtnGoToPos->Enabled());
  EXPECT_TRUE(fmMain->tbtnSendToCat->Enabled());
  EXPECT_EQ(fmMain->cur_sbgr4_nmb, 627);
  EXPECT_EQ(fmMain->SetPosition(), QStringLiteral("1,108,357,523,627,42263"));

  fmMain->DBGridEh1->SetFocus();
  test::Key('A', {ssCtrl});  // "COMORBIDITY"
  EXPECT_EQ(value(dmCatalog->fdqPart1, "gr_number"), QStringLiteral("14"));
  press(fmMain->tbtnGoToPos);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(value(list(), "number"), QStringLiteral("42263"));
  EXPECT_EQ(fmMain->ActiveControl(), fmMain->dbgrCatalog1);

  // "View wastebasket" marks again; from inside the wastebasket's group the
  // way back lands on the first reference of the marked subgroup.
  press(fmMain->tbtnGoToOld);
  EXPECT_EQ(value(dmCatalog->fdqPart1, "gr_number"), QStringLiteral("35"));
  press(fmMain->tbtnGoToPos);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(value(list(), "number"), QStringLiteral("42271"));
}

TEST_F(MainBrowsingTest, AMarkedReferenceDeletedLeavesTheLevelsRestored) {
  startPainted();
  ASSERT_TRUE(list()->Locate(QStringLiteral("number"), 42263, {}));
  fmMain->MarkCurrentPosition();
  Answers = {TMessageAnswer::Yes};
  list()->Delete();
  EXPECT_EQ(durable("select count(*) from bibliona where number=42263"), Lines({"0"}));
  ASSERT_TRUE(dmCatalog->PositionLevels({9, 129, 369, 547, 646})[4]);
  fmMain->tbtnGoToPosClick(nullptr);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(list()->RecordCount(), 31);
}

TEST_F(MainBrowsingTest, TheSpecialGroupsAreOneKeyAway) {
  startPainted();
  struct Case {
    Word Key;
    const char* Group;
  } const Cases[] = {{'A', "14"}, {'B', "24"}, {'F', "26"}};
  for (const Case& C : Cases) {
    fmMain->dbgrCatalog1->SetFocus();
    test::Key(C.Key, {ssCtrl});
    EXPECT_EQ(value(dmCatalog->fdqPart1, "gr_number"), QString::fromUtf8(C.Group));
    // The cascade moved the lower levels under it.
    EXPECT_EQ(value(dmCatalog->fdqPart2, "gr_number"), QString::fromUtf8(C.Group));
  }
}

TEST_F(MainBrowsingTest, TheSortPopupReordersTheListOfTheSameSubgroup) {
  startPainted();
  struct Case {
    TMenuItem* TfmMain::*Item;
    const char* Order;
  } const Cases[] = {
      {&TfmMain::miSortDatesAsc, "data_make asc, data_input asc"},
      {&TfmMain::miSortAuthorAsc, "author asc, data_input desc"},
      {&TfmMain::miSortAuthorDesc, "author desc, data_input desc"},
      {&TfmMain::miSortDatesDesc, "data_make desc, data_input desc"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Order);
    // A right click on the list pops the menu up; the item is chosen there.
    const TMenuResponder Previous = SetMenuResponder([&C](const TMenuRequest& Request) -> TMenuItem* {
      EXPECT_EQ(Request.Menu, fmMain->PopupMenu1);
      return fmMain->*C.Item;
    });
    test::Click(fmMain->dbgrCatalog1, {300, 60}, mbRight);
    SetMenuResponder(Previous);
    EXPECT_EQ(column("number"), durable(QStringLiteral("select number from bibliona where sbgr4_nmb=627 order by %1")
                                            .arg(QString::fromUtf8(C.Order))
                                            .toUtf8()));
    EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  }
}

// Reopening the list in another order drops the query's cache, so what is
// pending there is stored first.
TEST_F(MainBrowsingTest, SortingKeepsTheTypingAndThePendingMove) {
  startPainted();
  const String First = value(list(), "number");
  fmMain->DBMemo1->SetFocus();
  test::Type(QStringLiteral("typed "));
  const String Typed = fmMain->DBMemo1->Text();
  fmMain->miSortAuthorAsc->Click();
  EXPECT_EQ(durable(("select source from bibliona where number=" + First).toUtf8()), std::vector<String>{Typed});
  EXPECT_FALSE(list()->UpdatesPending());
}

}  // namespace
