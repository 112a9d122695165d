#include "gridlib/dbgrid/gridservicehooks.h"

#include "gridlib/dbgrid/dbgridfinddlg.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "platform/rtl/units.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the installed stand-ins heard.
QStringList Heard;
TCustomDBGridEh* const SomeGrid = reinterpret_cast<TCustomDBGridEh*>(0x10);

void recordCall(const char* Name, TCustomDBGridEh* Grid, bool ForceAll) {
  Heard.append(QString::fromLatin1("%1 %2 %3").arg(QLatin1String(Name)).arg(Grid == SomeGrid).arg(ForceAll));
}

TGridServiceHooksEh standIns() {
  TGridServiceHooksEh H;
  // The blanks around both texts show that the result comes back untrimmed.
  H.STFilterToString = [](TCustomDBGridEh*, bool MemTableSyntax) {
    return MemTableSyntax ? String(" [A] = 1 ") : String(" A = 1 ");
  };
  // Answers true only when field, text, option, direction and timeout all match what locate()
  // passes, so one boolean checks five arguments.
  H.LocateText = [](TCustomDBGridEh*, const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                    TLocateTextDirectionEh Direction, TLocateTextMatchingEh, Integer TimeOut,
                    TGridSearchPanelCheckColumnValueAcceptEventEh) {
    return FieldName == "A" && Text == "x" && Options.Contains(ltoCaseInsensitiveEh) && Direction == ltdUpEh &&
           TimeOut == 7;
  };
  H.CopyToClipboard = [](TCustomDBGridEh* G, bool F) { recordCall("copy", G, F); };
  H.CutToClipboard = [](TCustomDBGridEh* G, bool F) { recordCall("cut", G, F); };
  H.PasteFromClipboard = [](TCustomDBGridEh* G, bool F) { recordCall("paste", G, F); };
  H.DeleteSelection = [](TCustomDBGridEh* G, bool F) { recordCall("delete", G, F); };
  return H;
}

void callAll() {
  DBGridEhCopyToClipboard(SomeGrid, true);
  DBGridEhCutToClipboard(SomeGrid, false);
  DBGridEhPasteFromClipboard(SomeGrid, true);
  DBGridEhDeleteSelection(SomeGrid, false);
}

bool locate() {
  return GridLocateTextEh(SomeGrid, "A", "x", {ltoCaseInsensitiveEh}, ltdUpEh, ltmAnyPartEh, 7, {});
}

}  // namespace

TEST(GridServiceHooksTest, UninstalledServicesAnswerNone) {
  Heard.clear();
  callAll();
  EXPECT_TRUE(Heard.isEmpty());
  EXPECT_EQ(GridSTFilterToStringEh(SomeGrid, true), String());
  EXPECT_FALSE(locate());
  // The find dialog's launcher comes with the data grid unit, which the
  // suites before this one in the program may have started.
  const TExecuteDBGridEhFindDialogProcEh Launcher =
      IsUnitInitialized(DBGridsUnitEh.Name) ? &ExecuteDBGridEhFindDialog : nullptr;
  EXPECT_EQ(ExecuteDBGridEhFindDialogProc, Launcher);
}

TEST(GridServiceHooksTest, InstalledServicesReceiveTheCallsUntilTakenBack) {
  // The table is shared by the whole program, so the earlier one is kept and put back before the
  // last checks, which expect silence again.
  const TGridServiceHooksEh Previous = SetGridServiceHooksEh(standIns());
  Heard.clear();
  callAll();
  EXPECT_EQ(Heard, (QStringList{"copy 1 1", "cut 1 0", "paste 1 1", "delete 1 0"}));
  EXPECT_EQ(GridSTFilterToStringEh(SomeGrid, true), " [A] = 1 ");
  EXPECT_EQ(GridSTFilterToStringEh(SomeGrid, false), " A = 1 ");
  EXPECT_TRUE(locate());

  SetGridServiceHooksEh(Previous);
  Heard.clear();
  callAll();
  EXPECT_TRUE(Heard.isEmpty());
  EXPECT_FALSE(locate());
}
