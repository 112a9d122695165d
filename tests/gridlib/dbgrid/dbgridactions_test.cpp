/*
 * Checks which standard edit actions the grid runs, which it enables or disables, and which it
 * leaves alone. Copy, cut, paste and delete go through global service hooks, which the fixture
 * replaces with ones that just log, so a test sees what was asked for without changing any data.
 * The fixture starts with every right, selection kind and edit flag these tests use, plus the
 * focus, and each test takes some of them away. The actions keep one order, copy, cut, paste,
 * select all, delete, which the state strings and indexes such as Actions[4] rely on.
 */
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/db/datasource.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <string>
#include <vector>

namespace {

// Global, so it outlives a single test. SetUp clears it.
std::vector<std::string> HookLog;

class DBGridActionsTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    HookLog.clear();
    TGridServiceHooksEh Hooks;
    Hooks.CopyToClipboard = [](TCustomDBGridEh*, bool All) { HookLog.push_back(All ? "copy all" : "copy"); };
    Hooks.CutToClipboard = [](TCustomDBGridEh*, bool All) { HookLog.push_back(All ? "cut all" : "cut"); };
    Hooks.PasteFromClipboard = [](TCustomDBGridEh*, bool All) { HookLog.push_back(All ? "paste all" : "paste"); };
    Hooks.DeleteSelection = [](TCustomDBGridEh*, bool All) { HookLog.push_back(All ? "delete all" : "delete"); };
    // The hooks are shared by the whole process. The former ones are kept here, and TearDown must
    // put them back.
    Saved = SetGridServiceHooksEh(Hooks);
    Clipboard()->SetAsText(QStringLiteral("pasted"));
    Names = keyedNames("Name", {"Ann", "Bob", "Cy"});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Names);
    Grid->SetDataSource(Source);
    Grid->SetAllowedOperations({alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh});
    Grid->SetAllowedSelections({gstRecordBookmarks, gstRectangle, gstColumns, gstAll});
    Grid->SetEditActions({geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh});
    focusGrid(true);
  }
  void TearDown() override {
    SetGridServiceHooksEh(Saved);
    DBGridFixture::TearDown();
  }
  // Each action's enabled state as the grid sets it ('1', '0', or '-' when
  // the grid does not update it), in the order copy, cut, paste, select
  // all, delete.
  std::string states() {
    std::string Result;
    for (TCustomAction* A : Actions) {
      // Enabled is forced on first, so a '0' can only come from the grid and not from an earlier
      // call.
      A->SetEnabled(true);
      Result += Grid->UpdateAction(A) ? (A->Enabled() ? '1' : '0') : '-';
    }
    return Result;
  }

  TGridServiceHooksEh Saved;
  TRowListDataSet* Names = nullptr;
  // Created without an owner, so the destructor frees them.
  std::vector<TCustomAction*> Actions{new TEditCopy(nullptr), new TEditCut(nullptr), new TEditPaste(nullptr),
                                      new TEditSelectAll(nullptr), new TEditDelete(nullptr)};
  ~DBGridActionsTest() override {
    for (TCustomAction* A : Actions) A->Free();
  }
};

}  // namespace

TEST_F(DBGridActionsTest, EachActionRunsItsOperationOnTheSelection) {
  Grid->Selection()->Rows()->SetCurrentRowSelected(true);
  for (TCustomAction* A : Actions) EXPECT_TRUE(Grid->ExecuteAction(A)) << A->ClassName().toStdString();
  // Five actions leave four entries because select all uses no hook; it shows in the selection
  // type instead. No entry ends in " all", so each hook was called for the selection alone.
  EXPECT_EQ(HookLog, (std::vector<std::string>{"copy", "cut", "paste", "delete"}));
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstAll) << "select all";
}

TEST_F(DBGridActionsTest, TheGridEnablesTheActionsByItsChecks) {
  Grid->Selection()->Rows()->SetCurrentRowSelected(true);
  EXPECT_EQ(states(), "11111");
  Grid->SetReadOnly(true);
  EXPECT_EQ(states(), "10010") << "read-only: copy and select all stay";
  // Actions[4] is delete. Being disabled also means that executing it is refused, and the empty
  // log at the end confirms that nothing ran.
  EXPECT_FALSE(Grid->ExecuteAction(Actions[4]));
  Grid->SetReadOnly(false);
  Grid->SetAllowedOperations({alopInsertEh});
  EXPECT_EQ(states(), "10010") << "no update, no delete";
  Names->Insert();
  // Position 2 is paste. It was '0' under the same rights until Insert() put the dataset into a
  // new record.
  EXPECT_EQ(states().substr(2, 1), "1") << "pasting into a new record needs no update right";
  Names->Cancel();
  Names->Close();
  EXPECT_EQ(states(), "00000") << "a closed dataset disables all";
  EXPECT_TRUE(HookLog.empty());
}

TEST_F(DBGridActionsTest, WithoutTheFlagOrTheFocusTheGridLeavesTheActionAlone) {
  Grid->Selection()->Rows()->SetCurrentRowSelected(true);
  Grid->SetEditActions({geaPasteEh});
  // Just paste has its flag here. The grid does not touch the other four, which leaves them free
  // for another handler.
  EXPECT_EQ(states(), "--1--");
  EXPECT_FALSE(Grid->ExecuteAction(Actions[0]));
  Grid->SetEditActions({geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh});
  focusGrid(false);
  EXPECT_EQ(states(), "-----");
  for (TCustomAction* A : Actions) EXPECT_FALSE(Grid->ExecuteAction(A));
  auto* Plain = new TAction(Form);
  focusGrid(true);
  EXPECT_FALSE(Grid->ExecuteAction(Plain)) << "no edit action";
  EXPECT_TRUE(HookLog.empty());
}
