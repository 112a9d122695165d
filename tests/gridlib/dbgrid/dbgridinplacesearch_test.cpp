// In-place search over a catalog query with real keys: the typed prefix
// moves to the first record beginning with it and takes the data's case, a
// character that matches nothing is dropped, the time-out ends the search
// on the test clock, and the time-out's edge values.
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/locatetextstandin.h"

#include <gtest/gtest.h>

namespace {

// Drives the search on four rows through typed keys or direct StartInplaceSearch calls, and checks
// the record, the search text and the searching state. The fixture hands the rows to its base,
// makes the third column current and puts its own clock in force, so each test sets through
// test::AdvanceTime how long a search has run. LocateCalls() shows what the search asked of the
// dataset.
const char* const AuthorRows =
    "INSERT INTO bibliona (number, source, author) VALUES (1, 'Chronicle', 'Zeller');"
    "INSERT INTO bibliona (number, source, author) VALUES (2, 'Letters', 'Abbott');"
    "INSERT INTO bibliona (number, source, author) VALUES (3, 'Annals', 'Abel');"
    "INSERT INTO bibliona (number, source, author) VALUES (4, 'Diaries', 'ABRAMS');";

class DBGridInplaceSearchTest : public DBGridSearchFixture {
protected:
  DBGridInplaceSearchTest() : DBGridSearchFixture(AuthorRows) {}

  void SetUp() override {
    DBGridSearchFixture::SetUp();
    Grid->SetReadOnly(true);
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghIncSearch});
    // Index 2 is the author column; no source begins with "ab", so only a search among the authors
    // can pass.
    Grid->SetSelectedIndex(2);
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
      Grid->Columns()->Items(I)->SetCaseInsensitiveTextSearch(true);
  }

  // The clock is declared before the scope that refers to it, so it is also destroyed after it.
  test::TStepClock Clock{1000, 0};
  TClockScope ClockScope{Clock};
};

TEST_F(DBGridInplaceSearchTest, TypedPrefixFindsTheFirstRecordAndEndsAfterTheTimeOut) {
  test::Type("ab");
  EXPECT_EQ(number(), 2);
  EXPECT_TRUE(Grid->InplaceSearching());
  EXPECT_EQ(Grid->InplaceSearchText(), QStringLiteral("Ab")) << "the text takes the case of the data";
  // The prefix "abr" passes over Abbott and Abel and stops at ABRAMS, number 4.
  test::Type("r");
  EXPECT_EQ(number(), 4);
  EXPECT_EQ(Grid->InplaceSearchText(), QStringLiteral("ABR"));
  test::Type("x");
  EXPECT_EQ(number(), 4) << "a character that matches nothing is dropped";
  EXPECT_EQ(Grid->InplaceSearchText(), QStringLiteral("ABR"));
  ASSERT_FALSE(LocateCalls().empty());
  EXPECT_EQ(LocateCalls().back().Matching, ltmFromBegingEh);
  EXPECT_TRUE(LocateCalls().back().Options.Contains(ltoCaseInsensitiveEh));

  test::AdvanceTime(1499);
  EXPECT_TRUE(Grid->InplaceSearching()) << "each key restarts the time-out";
  // 1499 + 2 makes 1501 ms since the last key; the end of the search leaves the record where it
  // was.
  test::AdvanceTime(2);
  EXPECT_FALSE(Grid->InplaceSearching());
  EXPECT_TRUE(Grid->InplaceSearchText().isEmpty());
  EXPECT_EQ(number(), 4);
}

TEST_F(DBGridInplaceSearchTest, ZeroTimeOutEndsAtOnceAndNegativeNever) {
  Grid->StartInplaceSearch("ab", 0, ltdAllEh);
  EXPECT_TRUE(Grid->InplaceSearching());
  test::AdvanceTime(1);
  EXPECT_FALSE(Grid->InplaceSearching()) << "0 ms runs as 1 ms";

  Grid->StartInplaceSearch("ab", -1, ltdAllEh);
  test::AdvanceTime(100000);
  EXPECT_TRUE(Grid->InplaceSearching()) << "no time-out: only a stop ends it";
  Grid->StopInplaceSearch();
  EXPECT_FALSE(Grid->InplaceSearching());
}

TEST_F(DBGridInplaceSearchTest, NothingHappensOnAClosedDataSet) {
  Query->Close();
  Grid->StartInplaceSearch("ab", 1500, ltdAllEh);
  EXPECT_FALSE(Grid->InplaceSearching());
  // The empty log shows that the start was given up before any locate.
  EXPECT_TRUE(LocateCalls().empty());
}

}  // namespace
