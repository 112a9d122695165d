/*
 * Drives a test grid bound to a dataset with fields A, B and C and compares its counters, bars and
 * field values with what each call should leave behind. A typical test calls open(), zeroes a
 * counter such as LayoutCount, acts, and reads the counter again. The lock tests fix when a
 * rebuild runs, and the later groups build on that. The editing tests follow text from the editor
 * through Post into the field. The last groups cover freed components, the free routines and the
 * core class used without overrides.
 */
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/axisgridcenter.h"
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/base/langconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/menus.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

#include <random>

using AxisGridLocksTest = AxisGridFixture;

// Under an update lock LayoutChanged only notes that a rebuild is owed. Two changes at depth 2
// therefore give 0 rebuilds after the first EndUpdate and 1 after the second.
TEST_F(AxisGridLocksTest, LayoutChangeWaitsForTheOutermostEndUpdate) {
  open();
  // Rebuilds made while opening must not be counted, so the counter is zeroed after open().
  Grid->LayoutCount = 0;
  Grid->BeginUpdate();
  Grid->BeginUpdate();
  Grid->LayoutChanged();
  Grid->LayoutChanged();
  Grid->EndUpdate();
  EXPECT_EQ(Grid->LayoutCount, 0);
  Grid->EndUpdate();
  EXPECT_EQ(Grid->LayoutCount, 1);
  // The rebuild has to use up the note of the change. Otherwise a later empty bracket would
  // rebuild again.
  EXPECT_FALSE(Grid->LayoutChangedInUpdateLock());
}

// BeginLayout raises both the update and the layout lock, but only the outermost one opens the
// bars' own bracket, hence UpdateCount 1 at depth 3. The outermost EndLayout rebuilds even though
// LayoutChanged was not called here.
TEST_F(AxisGridLocksTest, NestedLayoutBracketsRebuildOnceAndBracketTheBarsOnce) {
  open();
  Grid->LayoutCount = 0;
  for (int I = 0; I < 3; ++I) Grid->BeginLayout();
  EXPECT_EQ(Grid->AxisBars()->UpdateCount(), 1);
  // A refused TryBeginLayout takes no level. If it did, the three EndLayout calls below would
  // leave the locks at 1.
  EXPECT_FALSE(Grid->TryBeginLayout());
  for (int I = 0; I < 3; ++I) Grid->EndLayout();
  EXPECT_EQ(Grid->LayoutCount, 1);
  EXPECT_EQ(Grid->AxisBars()->UpdateCount(), 0);
  EXPECT_EQ(Grid->UpdateLock(), 0);
  EXPECT_EQ(Grid->LayoutLock(), 0);

  // An update lock alone is enough for a refusal, although the layout lock is 0 here.
  Grid->BeginUpdate();
  EXPECT_FALSE(Grid->TryBeginLayout());
  Grid->EndUpdate();
  // A successful try does take a level, so it needs its own EndLayout.
  EXPECT_TRUE(Grid->TryBeginLayout());
  Grid->EndLayout();
}

// FailNextLayout makes the rebuild inside EndLayout throw. Both locks, the bars' bracket and the
// paint lock must still be released, or the grid would stay locked for good after one failed
// rebuild.
TEST_F(AxisGridLocksTest, ARaisingRebuildStillClosesTheBracket) {
  open();
  Grid->BeginLayout();
  Grid->FailNextLayout = true;
  EXPECT_THROW(Grid->EndLayout(), Exception);
  EXPECT_EQ(Grid->UpdateLock(), 0);
  EXPECT_EQ(Grid->LayoutLock(), 0);
  EXPECT_EQ(Grid->AxisBars()->UpdateCount(), 0);
  EXPECT_FALSE(Grid->PaintLocked());
}

// A depth of 300 is beyond what one byte holds: a counter of that size would show 300 - 256 = 44
// and reach zero far too early.
TEST_F(AxisGridLocksTest, DeepNestingDoesNotWrapTheCounters) {
  open();
  Grid->LayoutCount = 0;
  for (int I = 0; I < 300; ++I) Grid->BeginLayout();
  EXPECT_EQ(Grid->LayoutLock(), 300);
  EXPECT_EQ(Grid->UpdateLock(), 300);
  // After 299 ends one level is left, so no rebuild may have run yet.
  for (int I = 0; I < 299; ++I) Grid->EndLayout();
  EXPECT_EQ(Grid->LayoutCount, 0);
  Grid->EndLayout();
  EXPECT_EQ(Grid->LayoutCount, 1);
}

// DeferLayoutUpdate closes the bracket that BeginLayout opened, but posts a message in place of
// rebuilding at once. Two deferrals share one message, and the locks are back at 0 while it waits.
TEST_F(AxisGridLocksTest, DeferredLayoutQueuesOneMessageAndAnEarlierRebuildRemovesIt) {
  open();
  // The deferred rebuild travels as a window message, so the window is created first.
  Grid->HandleNeeded();
  Grid->LayoutCount = 0;
  for (int I = 0; I < 2; ++I) {
    Grid->BeginLayout();
    Grid->DeferLayoutUpdate();
  }
  EXPECT_EQ(queuedLayoutMessages(), 1);
  EXPECT_EQ(Grid->LayoutLock(), 0);
  EXPECT_EQ(Grid->UpdateLock(), 0);
  EXPECT_EQ(Grid->LayoutCount, 0);
  test::PumpUntil([this] { return queuedLayoutMessages() == 0; });
  EXPECT_EQ(Grid->LayoutCount, 1);

  Grid->BeginLayout();
  Grid->DeferLayoutUpdate();
  // No lock is held at this point, so the rebuild runs immediately. It also takes the waiting
  // message out of the queue, which would otherwise cause a third rebuild for the same change.
  Grid->LayoutChanged();
  EXPECT_EQ(Grid->LayoutCount, 2);
  EXPECT_EQ(queuedLayoutMessages(), 0);
}

// Loading rebuilds at once and also leaves one deferred rebuild in the queue. Neither may keep a
// lock level.
TEST_F(AxisGridLocksTest, LoadedRebuildsAndQueuesOneMore) {
  open();
  Grid->HandleNeeded();
  Grid->LayoutCount = 0;
  Grid->DoLoaded();
  EXPECT_EQ(Grid->LayoutCount, 1);
  EXPECT_EQ(queuedLayoutMessages(), 1);
  EXPECT_EQ(Grid->UpdateLock(), 0);
}

// A deferred rebuild inside an outer bracket releases only the caller's
// level; the message, finding the bracket still held, leaves the rebuild
// to the bracket's end and posts nothing again.
TEST_F(AxisGridLocksTest, DeferredLayoutKeepsAnOuterBracketsLevels) {
  open();
  Grid->HandleNeeded();
  Grid->LayoutCount = 0;
  Grid->BeginUpdate();
  Grid->BeginLayout();
  Grid->DeferLayoutUpdate();
  // The two Begin calls brought the locks to 2 and 1. The deferral took one level off each,
  // leaving 1 and 0.
  EXPECT_EQ(Grid->UpdateLock(), 1);
  EXPECT_EQ(Grid->LayoutLock(), 0);
  test::PumpUntil([this] { return queuedLayoutMessages() == 0; });
  EXPECT_EQ(queuedLayoutMessages(), 0);
  EXPECT_EQ(Grid->UpdateLock(), 1);
  EXPECT_EQ(Grid->LayoutCount, 0);
  Grid->EndUpdate();
  EXPECT_EQ(Grid->LayoutCount, 1);
  EXPECT_EQ(Grid->UpdateLock(), 0);
}

// Random sequences of the lock calls, layout changes, deferrals and pumps
// against a model of the counters and of when a rebuild is owed.
TEST_F(AxisGridLocksTest, RandomLockSequencesMatchTheModel) {
  open();
  Grid->HandleNeeded();
  // The seed is fixed and the raw engine output is used, whose sequence the standard defines, so a
  // failing round and step come back the same on every run.
  std::mt19937 Random(20261211);
  for (int Round = 0; Round < 40; ++Round) {
    Grid->LayoutCount = 0;
    // Update and Layout mirror the grid's two lock counters, and Rebuilds mirrors LayoutCount. A
    // layout bracket raises both locks, so Layout never exceeds Update.
    int Update = 0, Layout = 0, Rebuilds = 0;
    // Owed means a layout change arrived under a lock and still has to be honoured. Queued means a
    // layout message is waiting.
    bool Owed = false, Queued = false;
    auto rebuildIfFree = [&] {
      if (Update == 0 && Layout == 0) ++Rebuilds;
    };
    for (int Step = 0; Step < 60; ++Step) {
      switch (Random() % 7) {
        case 0:
          if (Update == 0) Owed = false;
          Grid->BeginUpdate();
          ++Update;
          break;
        case 1:
          // When the counts are equal, every level belongs to a layout bracket and EndUpdate would
          // take away half of one. The counters do not remember order, though: BeginUpdate,
          // BeginLayout, EndUpdate is allowed and leaves 1 and 1.
          if (Update == Layout) break;  // keep the brackets well nested
          Grid->EndUpdate();
          --Update;
          // Releasing the last level rebuilds only if something is owed, and that rebuild also
          // removes a waiting message.
          if (Update == 0 && Owed) {
            ++Rebuilds;
            Queued = false;
            Owed = false;
          }
          break;
        case 2:
          if (Update == 0) Owed = false;
          Grid->BeginLayout();
          ++Update;
          ++Layout;
          break;
        case 3:
          if (Layout == 0) break;
          Grid->EndLayout();
          // The outermost layout bracket rebuilds whether or not a change is owed, even inside an
          // update bracket. BeginUpdate, BeginLayout, EndLayout gives one rebuild with the update
          // lock still at 1, and the following EndUpdate adds none.
          if (Layout == 1) {
            ++Rebuilds;
            Queued = false;
            Owed = false;
          }
          --Layout;
          --Update;
          if (Update == 0 && Owed) {
            ++Rebuilds;
            Owed = false;
          }
          break;
        case 4:
          // Without a lock the change is carried out on the spot and replaces a queued rebuild.
          // Under a lock it is only remembered, however often it is repeated.
          if (Update == 0 && Layout == 0) {
            ++Rebuilds;
            Queued = false;
          } else if (Update > 0) {
            Owed = true;
          }
          Grid->LayoutChanged();
          break;
        case 5:
          if (Update == 0) Owed = false;
          // The pair cancels out, so the model's counters stay as they are and only the message is
          // noted. Nothing becomes owed yet: BeginUpdate, this pair and EndUpdate, with no message
          // handled in between, give no rebuild and leave the message queued.
          Grid->BeginLayout();
          Grid->DeferLayoutUpdate();
          Queued = true;
          break;
        case 6:
          // The handler is called directly instead of pumping the queue. A waiting message
          // therefore stays there unless the handler's rebuild removes it, which is why Queued
          // keeps its value in the locked case.
          Grid->DoLayoutUpdateMessage();
          if (Update == 0 && Layout == 0) {
            rebuildIfFree();
            Queued = false;
          } else {
            Owed = true;
          }
          break;
      }
      ASSERT_EQ(Grid->UpdateLock(), Update);
      ASSERT_EQ(Grid->LayoutLock(), Layout);
      ASSERT_GE(Grid->UpdateLock(), 0);
      ASSERT_LE(queuedLayoutMessages(), 1);
      ASSERT_EQ(queuedLayoutMessages(), Queued ? 1 : 0) << "round " << Round << " step " << Step;
      ASSERT_EQ(Grid->LayoutCount, Rebuilds) << "round " << Round << " step " << Step;
    }
    // Remaining brackets are closed by the same rules as in the switch. Layout brackets go first,
    // since each of them also holds an update level.
    while (Layout > 0) {
      Grid->EndLayout();
      if (Layout == 1) ++Rebuilds, Queued = false, Owed = false;
      --Layout;
      --Update;
      if (Update == 0 && Owed) ++Rebuilds, Owed = false;
    }
    while (Update > 0) {
      Grid->EndUpdate();
      if (--Update == 0 && Owed) ++Rebuilds, Queued = false, Owed = false;
    }
    EXPECT_EQ(Grid->UpdateLock(), 0);
    EXPECT_EQ(Grid->LayoutLock(), 0);
    EXPECT_EQ(Grid->LayoutCount, Rebuilds);
    // The next round starts with Queued false, so a leftover message would break its first
    // comparison. The rebuild it causes here is not counted, because LayoutCount is zeroed at the
    // top of the round.
    test::PumpUntil([this] { return queuedLayoutMessages() == 0; });
  }
}

// ---------------------------------------------------------------------------
// layout and the field map

using AxisGridLayoutTest = AxisGridFixture;

// Only visible fields get bars and places in the link's map. With B hidden, map entry 1 points to
// dataset field 2, which is C. The column count of 3 is one fixed column plus two bars.
TEST_F(AxisGridLayoutTest, DefaultBarsFollowTheVisibleFields) {
  Data->Open();
  Data->FieldByName("B")->SetVisible(false);
  Grid->SetDataSource(Source);
  EXPECT_EQ(barFieldNames(), (std::vector<String>{"A", "C"}));
  EXPECT_TRUE(bar(0)->IsNotStored());
  EXPECT_TRUE(bar(1)->IsNotStored());
  EXPECT_EQ(Grid->DataLink()->FieldCount(), 2);
  EXPECT_EQ(Grid->DataLink()->GetMappedIndex(0), 0);
  EXPECT_EQ(Grid->DataLink()->GetMappedIndex(1), 2);
  EXPECT_EQ(Grid->ColCount(), 3);
}

TEST_F(AxisGridLayoutTest, NoVisibleFieldOrAClosedDatasetLeavesOneEmptyBar) {
  // The base grid needs one rolling column, so one empty bar stays.
  open();
  for (const char* Name : {"A", "B", "C"}) Data->FieldByName(Name)->SetVisible(false);
  ASSERT_EQ(Grid->AxisBars()->Count(), 1);
  EXPECT_EQ(bar(0)->Field(), nullptr);
  EXPECT_TRUE(bar(0)->IsNotStored());

  // Closing must leave the bar without a field name as well as without a field.
  Data->Close();
  ASSERT_EQ(Grid->AxisBars()->Count(), 1);
  EXPECT_EQ(bar(0)->FieldName(), "");
}

// Bars added by hand are matched to fields by name without regard to case, and a matched bar takes
// the field's spelling, so "a" becomes "A". "X" matches nothing and stays with a null field
// instead of being dropped.
TEST_F(AxisGridLayoutTest, CustomisedBarsAreKeptAndBoundByName) {
  open();
  Grid->AxisBars()->Clear();
  TAxisBarEh* X = addBar("X");
  TAxisBarEh* A = addBar("a");
  EXPECT_EQ(Grid->AxisBars()->State(), csCustomized);
  EXPECT_EQ(Grid->AxisBars()->Count(), 2);
  EXPECT_EQ(X->Field(), nullptr);
  EXPECT_EQ(A->Field(), Data->FieldByName("A"));
  EXPECT_EQ(A->FieldName(), "A");
  EXPECT_FALSE(Grid->DataLink()->DefaultFields());

  // Generated bars would shrink to one empty bar on closing. Customised ones have to survive it.
  Data->Close();
  EXPECT_EQ(Grid->AxisBars()->Count(), 2);
}

// Generated and stored bars do not mix: adding one stored bar to three generated ones leaves 1,
// not 4.
TEST_F(AxisGridLayoutTest, AStoredBarAfterGeneratedOnesReplacesThem) {
  open();
  ASSERT_EQ(Grid->AxisBars()->Count(), 3);
  TAxisBarEh* Stored = addBar("B");
  ASSERT_EQ(Grid->AxisBars()->Count(), 1);
  EXPECT_EQ(bar(0), Stored);
  EXPECT_EQ(Stored->Field(), Data->FieldByName("B"));
}

// The two searches differ on a missing name: FindFieldColumn returns null, while GetFieldAxisBars
// raises an error that carries the name.
TEST_F(AxisGridLayoutTest, FindAndGetFieldAxisBars) {
  open();
  EXPECT_EQ(Grid->FindFieldColumn("b"), bar(1));
  EXPECT_EQ(Grid->FindFieldColumn("Z"), nullptr);
  try {
    Grid->GetFieldAxisBars("Z");
    FAIL() << "no error";
  } catch (const EInvalidGridOperationEh& E) {
    EXPECT_EQ(E.Message, Format(GetGridLibLanguageConsts()->FieldNameNotFound, {String("Z")}));
  }
}

TEST_F(AxisGridLayoutTest, SelectedField) {
  open();
  Grid->SetCol(0);  // the fixed column: no bar
  EXPECT_EQ(Grid->SelectedField(), nullptr);
  Grid->SetCol(Grid->ColOfBar(0));
  // C loses its bar here, so selecting it below has no column to go to and the selection stays on
  // bar 0. A null field is ignored in the same way and leaves bar 1 selected.
  Data->FieldByName("C")->SetVisible(false);
  TField* Hidden = Data->FieldByName("C");
  Grid->SetSelectedField(Hidden);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  Grid->SetSelectedField(Data->FieldByName("B"));
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  Grid->SetSelectedField(nullptr);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
}

// ---------------------------------------------------------------------------
// callbacks, permissions and write-back

using AxisGridEditingTest = AxisGridFixture;

// Post takes the dataset from editing back to browsing. Every bar hears of it with a null field,
// including A and C, whose values were not touched.
TEST_F(AxisGridEditingTest, PostingBackToBrowseEndsEditingInEveryBar) {
  open();
  Data->Edit();
  Data->FieldByName("B")->SetAsString("z");
  Data->Post();
  for (int I = 0; I < 3; ++I) {
    // Calling back() on an empty vector is undefined, so the loop stops here if nothing was
    // recorded.
    ASSERT_FALSE(Grid->Column(I)->EndedFields.empty()) << I;
    EXPECT_EQ(Grid->Column(I)->EndedFields.back(), nullptr);
  }
}

TEST_F(AxisGridEditingTest, RecordChangeRefreshesTheEditorOnlyWhenItsTextDiffers) {
  open();
  Grid->HandleNeeded();
  Grid->SetCol(Grid->ColOfBar(1));
  // This equals B's text in the current record, so the change reported for B needs no refresh. A
  // change of A is ignored because the selected bar shows B.
  Grid->SetEditTextValue("b1");
  Grid->InvalidateEditorCount = 0;
  Grid->RecordChanged(Data->FieldByName("B"));
  EXPECT_EQ(Grid->InvalidateEditorCount, 0);
  Grid->RecordChanged(Data->FieldByName("A"));
  EXPECT_EQ(Grid->InvalidateEditorCount, 0);
  Grid->SetEditTextValue("other");
  Grid->RecordChanged(Data->FieldByName("B"));
  EXPECT_EQ(Grid->InvalidateEditorCount, 1);
  // Null names no particular field. The editor still holds "other" against the record's "b1", and
  // it is refreshed again.
  Grid->RecordChanged(nullptr);
  EXPECT_EQ(Grid->InvalidateEditorCount, 2);
}

// Permission depends on the kind of row: an existing row needs the update right, a newly appended
// one needs insert or append. Without open data the answer is false.
TEST_F(AxisGridEditingTest, CanEditCurrentRecord) {
  EXPECT_FALSE(Grid->CanEditCurrentRecord());
  open();
  struct Case {
    TDBGridEhAllowedOperations Allowed;
    bool Append;  // the new row past the end
    bool Expected;
  };
  const Case Cases[] = {
      {{alopUpdateEh}, false, true},
      {{alopUpdateEh}, true, false},
      {{alopInsertEh}, true, true},
      {{alopInsertEh}, false, false},
      {{alopAppendEh, alopUpdateEh}, true, true},
  };
  for (const Case& C : Cases) {
    Grid->SetAllowedOperations(C.Allowed);
    if (C.Append) Data->Append();
    EXPECT_EQ(Grid->CanEditCurrentRecord(), C.Expected) << C.Append;
    // Cancel discards the new row, so the next case starts on an existing record again.
    if (C.Append) Data->Cancel();
  }
}

TEST_F(AxisGridEditingTest, CanEditShowIsFalseWhileTheLayoutLockIsHeld) {
  open();
  Grid->HandleNeeded();
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goEditingEh, goAlwaysShowEditorEh});
  Grid->SetCol(Grid->ColOfBar(1));
  Grid->SetEditorMode(true);
  // This shows that the options, column and editor mode allow the editor. The refusal that follows
  // can then only come from the layout lock.
  EXPECT_TRUE(Grid->CanEditShow());
  Grid->BeginLayout();
  EXPECT_FALSE(Grid->CanEditShow());
  Grid->EndLayout();
}

// CanEditModifyData is more than a query: when it agrees, it has already put the dataset into edit
// state and marked the link as modified. Callers that do not go on to write must cancel.
TEST_F(AxisGridEditingTest, CanEditModifyData) {
  open();
  Grid->SetCol(Grid->ColOfBar(1));
  EXPECT_TRUE(Grid->CanEditModifyData());
  EXPECT_EQ(Data->State(), dsEdit);
  EXPECT_TRUE(Grid->DataLink()->IsModified());
  Data->Cancel();

  bar(1)->SetReadOnly(true);  // a generated bar: the field's own flag
  EXPECT_FALSE(Grid->CanEditModifyData());
  // The flag was written through to the field, so it is cleared there before the next condition is
  // tried.
  Data->FieldByName("B")->SetReadOnly(false);

  Grid->SetReadOnly(true);
  EXPECT_FALSE(Grid->CanEditModifyData());
  Grid->SetReadOnly(false);

  Grid->HandleNeeded();
  Form->Show();
  Grid->EnsureInplaceEdit();
  auto* Editor = static_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor());
  // A real rectangle makes the editor visible, and the check below confirms it, so the refusal is
  // tested with an editor that is actually in use.
  Editor->Move(TRect(10, 10, 60, 30));
  Editor->SetExplicitReadOnly(true);
  ASSERT_TRUE(Editor->Visible());
  EXPECT_FALSE(Grid->CanEditModifyData());
  // A refused request must leave the dataset browsing.
  EXPECT_EQ(Data->State(), dsBrowse);
}

// Bar 0 is the memo and bar 1 the blob. Both are refused at first, and the memo becomes editable
// once the grid draws memo text.
TEST_F(AxisGridEditingTest, CanEditModifyDataOfBlobsAndMemos) {
  auto* Notes = new TRowListDataSet(Form);
  Notes->FieldDefs()->Add("Memo", ftMemo);
  Notes->FieldDefs()->Add("Blob", ftBlob);
  Notes->AppendRow({String("m"), Variant()});
  Notes->Open();
  Source->SetDataSet(Notes);
  Grid->SetDataSource(Source);
  Grid->SetCol(Grid->ColOfBar(1));
  EXPECT_FALSE(Grid->CanEditModifyData());
  Grid->SetCol(Grid->ColOfBar(0));
  EXPECT_FALSE(Grid->CanEditModifyData());
  Grid->SetDrawMemoText(true);
  Grid->SetCol(Grid->ColOfBar(0));
  EXPECT_TRUE(Grid->CanEditModifyData());
  // The successful check put the dataset into edit state, which is undone here.
  Notes->Cancel();
}

// The field's own limits apply only while the bar shows the field's text. With a key list the
// typed text stands for a key, so the integer bar accepts 'a' and the limit of 20 on B drops to 0.
TEST_F(AxisGridEditingTest, AcceptedCharsAndEditLimit) {
  open();
  Grid->SetCol(Grid->ColOfBar(0));
  EXPECT_FALSE(Grid->EditorCanAcceptChar('a'));
  EXPECT_TRUE(Grid->EditorCanAcceptChar('5'));
  EXPECT_EQ(Grid->GetEditLimit(), 0);
  bar(0)->KeyList()->Add("1");
  EXPECT_TRUE(Grid->EditorCanAcceptChar('a'));

  Grid->SetCol(Grid->ColOfBar(1));
  EXPECT_EQ(Grid->GetEditLimit(), 20);
  bar(1)->KeyList()->Add("x");
  EXPECT_EQ(Grid->GetEditLimit(), 0);
}

namespace {
// Edits the current record of the selected bar as the editor would and
// posts it.
void editAndPost(TTestDBAxisGridEh* Grid, TDataSet* Data, const String& Text) {
  // This call has to come first because it puts the dataset into edit state. Post then makes the
  // grid write the pending text. A failed assertion leaves this helper only, and the calling test
  // runs on.
  ASSERT_TRUE(Grid->CanEditModifyData());
  Grid->SetEditText(Grid->Col(), Grid->Row(), Text);
  Data->Post();
}
}  // namespace

// Four ways a posted edit can reach the field, tried on one record: plain text, a key, a pick list
// text and a handler that takes over.
TEST_F(AxisGridEditingTest, UpdateDataWritesThroughTheBar) {
  open();
  Grid->SetCol(Grid->ColOfBar(1));
  editAndPost(Grid, Data, "abc");
  EXPECT_EQ(Data->FieldByName("B")->AsString(), "abc");

  // a key-list bar writes the key the editor chose
  Grid->AxisBars()->Clear();
  TAxisBarEh* Keys = addBar("A");
  Keys->KeyList()->Add("1");
  Keys->KeyList()->Add("2");
  Keys->PickList()->Add("one");
  Keys->PickList()->Add("two");
  Grid->SetCol(Grid->ColOfBar(0));
  // Keys and texts pair by position, so "two" belongs to key "2". The key is set before the text,
  // as an editor would after a choice, and the integer field receives 2.
  Grid->SetEditKeyValue(Variant(String("2")));
  editAndPost(Grid, Data, "two");
  EXPECT_EQ(Data->FieldByName("A")->AsInteger(), 2);

  // a pick list asks OnNotInList once, then writes the text
  TAxisBarEh* Pick = addBar("B");
  Pick->PickList()->Add("listed");
  int Asked = 0;
  // The handler leaves its bool argument alone, so the text is not looked up again and "x" is
  // written although the list lacks it.
  Pick->OnNotInList = TNotInListEventEh([&Asked](TObject*, const String& Text, bool&) {
    ++Asked;
    EXPECT_EQ(Text, "x");
  });
  Grid->SetCol(Grid->ColOfBar(1));
  editAndPost(Grid, Data, "x");
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Data->FieldByName("B")->AsString(), "x");

  // OnUpdateData may take the write over
  Pick->OnNotInList = nullptr;
  // With Handled set, the grid must not write anything itself. The handler writes nothing either,
  // so the field keeps "x" through the post.
  Pick->OnUpdateData = TColCellUpdateDataEventEh([](TObject*, String&, Variant&, bool&, bool& Handled) {
    Handled = true;
  });
  editAndPost(Grid, Data, "ignored");
  EXPECT_EQ(Data->FieldByName("B")->AsString(), "x");
}

TEST_F(AxisGridEditingTest, UpdateDataOfAMemoShownAsTextAndOfAFieldWithOnSetText) {
  auto* Notes = new TRowListDataSet(Form);
  Notes->FieldDefs()->Add("Memo", ftMemo);
  Notes->FieldDefs()->Add("S", ftString, 10);
  Notes->AppendRow({String("m"), String("s")});
  Notes->Open();
  Source->SetDataSet(Notes);
  Grid->SetDataSource(Source);
  Grid->SetDrawMemoText(true);
  Grid->SetCol(Grid->ColOfBar(0));
  editAndPost(Grid, Notes, "line1\r\nline2");
  EXPECT_EQ(Notes->FieldByName("Memo")->AsString(), "line1\r\nline2");

  // The write goes through the field's text entry, so this handler sees "up" and stores "UP". It
  // stores with SetAsString, which does not call the handler again.
  Notes->FieldByName("S")->SetOnSetText(
      TFieldSetTextEvent([](TField* Sender, const String& Text) { Sender->SetAsString(Text.toUpper()); }));
  Grid->SetCol(Grid->ColOfBar(1));
  editAndPost(Grid, Notes, "up");
  EXPECT_EQ(Notes->FieldByName("S")->AsString(), "UP");
}

// The typed name is missing from the list, so the handler adds a row with key 7 and asks for a
// second search. That search finds the row, and its key, not the text, goes into A.
TEST_F(AxisGridEditingTest, UpdateDataOfALookupAddsANewListRowThroughOnNotInList) {
  auto* List = new TRowListDataSet(Form);
  List->FieldDefs()->Add("ID", ftInteger);
  List->FieldDefs()->Add("Name", ftString, 20);
  List->AppendRow({1, String("first")});
  List->Open();
  open();
  Grid->AxisBars()->Clear();
  TAxisBarEh* Lookup = addBar("A");
  Lookup->LookupParams()->SetKeyFieldNames("A");
  Lookup->LookupParams()->SetLookupDataSet(List);
  Lookup->LookupParams()->SetLookupKeyFieldNames("ID");
  Lookup->LookupParams()->SetLookupDisplayFieldName("Name");
  ASSERT_TRUE(Lookup->LookupParams()->LookupActive());
  Lookup->OnNotInList = TNotInListEventEh([List](TObject*, const String& Text, bool& Recheck) {
    List->AppendRow({7, Text});
    // The list is refreshed before the recheck is requested, so that the second search sees the
    // new row.
    List->Refresh();
    Recheck = true;
  });
  Grid->SetCol(Grid->ColOfBar(0));
  // A null key says that no list row was chosen, which leaves the typed text to decide.
  Grid->SetEditKeyValue(Null());
  editAndPost(Grid, Data, "seventh");
  EXPECT_EQ(Data->FieldByName("A")->AsInteger(), 7);
}

// ---------------------------------------------------------------------------
// notifications

using AxisGridNotificationTest = AxisGridFixture;

TEST_F(AxisGridNotificationTest, FreedMenusImagesAndSourcesLeaveTheGrid) {
  open();
  auto* Menu = new TPopupMenu(Form);
  auto* Images = new TCustomImageList(Form);
  // All three bars share one menu and one image list, so a single Free has to clear three
  // references to each.
  for (int I = 0; I < 3; ++I) {
    bar(I)->SetPopupMenu(Menu);
    bar(I)->SetImageList(Images);
  }
  Menu->Free();
  Images->Free();
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(bar(I)->PopupMenu(), nullptr);
    EXPECT_EQ(bar(I)->ImageList(), nullptr);
  }
  Source->Free();
  // The fixture's pointer would dangle after Free, so it is cleared too.
  Source = nullptr;
  EXPECT_EQ(Grid->DataSource(), nullptr);
}

TEST_F(AxisGridNotificationTest, AFreedFieldRebuildsOnceOrOnlyDropsTheReferenceUnderDisableControls) {
  open();
  TField* B = Data->FieldByName("B");
  Grid->LayoutCount = 0;
  // The field is reported as removed but not freed, so B stays valid and gets a bar again in the
  // rebuild. The second half relies on that.
  Grid->DoNotification(B, opRemove);
  EXPECT_EQ(Grid->LayoutCount, 1);
  EXPECT_EQ(Grid->UpdateLock(), 0);

  Data->DisableControls();
  TAxisBarEh* Bar = Grid->FindFieldColumn("B");
  ASSERT_EQ(Bar->BoundField(), B);
  // With controls disabled the grid may not rebuild, yet it must not keep a pointer to a dying
  // field. It drops the reference and keeps the name.
  Grid->DoNotification(B, opRemove);
  EXPECT_EQ(Grid->LayoutCount, 1);
  EXPECT_EQ(Bar->BoundField(), nullptr);
  EXPECT_EQ(Bar->FieldName(), "B");
  Data->EnableControls();
}

TEST_F(AxisGridNotificationTest, FreedFieldsNoBarShowsRebuildNothing) {
  open();
  Data->FieldByName("B")->SetVisible(false);
  // Hiding B may rebuild, so the counter is zeroed afterwards. B has no bar any more, and its
  // removal must cost nothing.
  Grid->LayoutCount = 0;
  Grid->DoNotification(Data->FieldByName("B"), opRemove);
  EXPECT_EQ(Grid->LayoutCount, 0);

  // The default fields go after the closed link has dropped them: one
  // rebuild for the close, none per field.
  Data->Close();
  EXPECT_EQ(Grid->LayoutCount, 1);
  ASSERT_EQ(Grid->AxisBars()->Count(), 1);
  EXPECT_EQ(bar(0)->Field(), nullptr);
  // Reopening creates new default fields, so B is visible again: the hidden flag went with the old
  // object.
  Data->Open();
  EXPECT_EQ(barFieldNames(), (std::vector<String>{"A", "B", "C"}));
}

// ---------------------------------------------------------------------------
// routines and the core's fixed answers

TEST(AxisGridRoutinesTest, FieldValueAsInteger) {
  TRowListDataSet Data(nullptr);
  Data.FieldDefs()->Add("I", ftInteger);
  Data.FieldDefs()->Add("L", ftLargeint);
  Data.FieldDefs()->Add("F", ftFloat);
  Data.FieldDefs()->Add("S", ftString, 5);
  // 2147483648 is one more than a 32-bit int can hold and 1e10 is far beyond it, so both fall back
  // to the default of -1 instead of being cut down.
  Data.AppendRow({5, Int64(2147483648LL), 1e10, String("7")});
  Data.AppendRow({-5, Int64(-12), 12.0, String("7")});
  Data.Open();
  EXPECT_EQ(FieldValueAsIntegerEh(Data.FieldByName("I"), -1), 5);
  EXPECT_EQ(FieldValueAsIntegerEh(Data.FieldByName("L"), -1), -1);
  EXPECT_EQ(FieldValueAsIntegerEh(Data.FieldByName("F"), -1), -1);
  // The field's type decides, not its content: a string field gives the default even though it
  // holds "7".
  EXPECT_EQ(FieldValueAsIntegerEh(Data.FieldByName("S"), -1), -1);
  Data.Next();
  EXPECT_EQ(FieldValueAsIntegerEh(Data.FieldByName("L"), -1), -12);
  EXPECT_EQ(FieldValueAsIntegerEh(Data.FieldByName("F"), -1), 12);
}

TEST(AxisGridRoutinesTest, LookupFieldIsReadOnlyOnlyWhenAllItsKeysAre) {
  TRowListDataSet Data(nullptr);
  Data.FieldDefs()->Add("A", ftInteger);
  Data.FieldDefs()->Add("B", ftInteger);
  Data.Open();
  Data.Close();
  auto* A = new TIntegerField(&Data);
  A->SetFieldName("A");
  A->SetDataSet(&Data);
  auto* B = new TIntegerField(&Data);
  B->SetFieldName("B");
  B->SetDataSet(&Data);
  auto* Look = new TStringField(&Data);
  Look->SetFieldName("L");
  Look->SetFieldKind(fkLookup);
  // The lookup depends on two keys. It can be changed as long as one of them is writable, so it
  // becomes read-only when B follows A.
  Look->SetKeyFields("A;B");
  Look->SetDataSet(&Data);
  A->SetReadOnly(true);
  EXPECT_FALSE(IsLookupFieldReadOnlyEh(Look));
  B->SetReadOnly(true);
  EXPECT_TRUE(IsLookupFieldReadOnlyEh(Look));
  // A is no lookup field, so its own flag answers.
  EXPECT_TRUE(IsLookupFieldReadOnlyEh(A));
}

TEST(AxisGridRoutinesTest, FontDataRestoresOnlyWhatDiffers) {
  TFont Font;
  Font.SetName("Serif");
  Font.SetHeight(-13);
  TFontDataEh Saved;
  SaveFontDataEh(&Font, Saved);
  int Changes = 0;
  Font.OnChange = TNotifyEvent([&Changes](TObject*) { ++Changes; });
  // Nothing differs from the saved data, so no property may be set and no change event may fire.
  RestoreFontDataEh(Saved, &Font);
  EXPECT_EQ(Changes, 0);
  Font.SetHeight(-20);
  // Setting the height fired an event of its own. After the reset, the one counted change is the
  // restored height, while the equal name is left alone.
  Changes = 0;
  RestoreFontDataEh(Saved, &Font);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Font.Height(), -13);
}

using AxisGridFixedAnswersTest = AxisGridFixture;

// The core class is created directly, without the overrides a usable grid supplies. The texts are
// compared literally, leading spaces included.
TEST_F(AxisGridFixedAnswersTest, AbstractOperationsRaiseTheirTexts) {
  auto* Core = CreateGridEh<TCustomDBAxisGridEh>(Form);
  EXPECT_EQ(RaisedMessage([Core] { Core->GetTitleFont(); }),
            "Write TCustomDBAxisGridEh.GetTitleFont in the inherited class");
  EXPECT_EQ(RaisedMessage([Core] { Core->SetTitleFont(nullptr); }),
            "Write TCustomDBAxisGridEh.SetTitleFont in the inherited class");
  EXPECT_EQ(RaisedMessage([Core] { Core->SetSelectedIndex(0); }),
            " TCustomDBAxisGridEh.SetSelectedIndex must be realized in the inherited class.");
  EXPECT_EQ(RaisedMessage([Core] { Core->UpdateCellTextBoundsAtPos(0, 0); }),
            " UpdateCellTextBoundsAtPos must be realized in the inherited class.");
  EXPECT_EQ(RaisedMessage([Core] { Core->UpdatePlaceBoxListForCell(0, 0, nullptr); }),
            "Realize TCustomDBAxisGridEh.UpdatePlaceBoxListForCell in an inherited class");
  // These two return a fixed text instead of raising.
  EXPECT_EQ(Core->GetEditText(1, 1), "Must be rewrited in the inherited class");
  EXPECT_EQ(Core->GetBarsPropertyName(), "<Define property Name>");
  EXPECT_EQ(Core->SelectedField(), nullptr);
  // construction: two by two cells and one empty bar's worth of parts
  EXPECT_EQ(Core->RowCount(), 2);
  EXPECT_EQ(Core->ColCount(), 2);
  EXPECT_EQ(Core->AllowedOperations(),
            (TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh}));
  EXPECT_TRUE(Core->DefaultDrawing());
  EXPECT_EQ(Core->Interlinear(), 4);
  Core->SetFlat(true);
  EXPECT_EQ(Core->Interlinear(), 2);
  EXPECT_NE(dynamic_cast<TDBAxisGridInplaceEdit*>(Core->CreateEditor()), nullptr);
}

namespace {
// Notes which default action was requested and for which bar. It leaves the Handled argument
// untouched, so the caller's false must come back unchanged.
class TRecordingCenter : public TDBAxisGridEhCenter {
public:
  std::vector<String> Calls;
  void EditButtonDefaultActionForImage(TCustomDBAxisGridEh*, TAxisBarEh*, TWinControl*, TEditButtonEh*,
                                       TEditButtonControlEh*, bool, bool&) override {
    Calls.push_back("image");
  }
  void EditButtonDefaultActionText(TCustomDBAxisGridEh*, TAxisBarEh* Bar, TWinControl*, TInCellPlaceBoxEh*,
                                   TEditButtonEh*, TEditButtonControlEh*, const TRect&, bool, bool&) override {
    Calls.push_back("text " + Bar->FieldName());
  }
};
}  // namespace

TEST_F(AxisGridFixedAnswersTest, TheGridsDefaultButtonActionGoesToTheCentreByBar) {
  open();
  auto* Center = new TRecordingCenter();
  TDBAxisGridEhCenter* Old = SetDBAxisGridEhCenter(Center);
  bool Handled = false;
  for (int I = 0; I < 3; ++I)
    Grid->EditButtonDefaultAction(bar(I), nullptr, nullptr, nullptr, nullptr, TRect(), false, Handled);
  EXPECT_EQ(Center->Calls, (std::vector<String>{"text B"}));  // integer and float bars get none
  EXPECT_FALSE(Handled);
  // The centre is shared by all grids. Putting the old one back returns the recorder, which is
  // then deleted.
  delete SetDBAxisGridEhCenter(Old);
}

// Three members get other values first, so that Clear has something to undo. Afterwards -1, clNone
// and null stand for "not set".
TEST(DataHintParamsTest, ClearLeavesNothingToShow) {
  TDBAxisGridDataHintParamsEh Params;
  Params.HintStr = "text";
  Params.HintPos = TPoint{5, 6};
  Params.HideTimeout = 100;
  Params.Clear();
  EXPECT_EQ(Params.HintStr, "");
  EXPECT_EQ(Params.HintPos, (TPoint{-1, -1}));
  EXPECT_EQ(Params.HideTimeout, -1);
  EXPECT_EQ(Params.HintColor, clNone);
  EXPECT_EQ(Params.HintFont, nullptr);
}

namespace {
// Records what each data cell was drawn with.
class TRecordingDrawGrid : public TTestDBAxisGridEh {
public:
  using TTestDBAxisGridEh::TTestDBAxisGridEh;
  // Entries read "column,row text" in data area coordinates: "1,0 b1" is the second bar in the
  // first record.
  std::vector<String> Drawn;
  void DefaultDrawDataCell(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect&,
                           TAxisColCellParamsEh* Params) override {
    Drawn.push_back(String("%1,%2 %3").arg(AreaCell.X).arg(AreaCell.Y).arg(Params->Text));
  }
};
}  // namespace

TEST_F(AxisGridFixedAnswersTest, TheKitsGridDrawsEachDataCellOverItsRecord) {
  Data->Open();
  auto* Drawing = CreateGridEh<TRecordingDrawGrid>(Form);
  Drawing->SetParent(Form);
  Drawing->SetBorderStyle(bsNone);
  Drawing->SetBounds(0, 0, 400, 200);
  // The buffer has room for all the records, so rows beyond the current one can be drawn.
  Drawing->DataLink()->SetBufferCount(10);
  Drawing->SetDataSource(Source);
  Form->Show();
  Drawing->Repaint();
  // The cells are searched for rather than compared as a whole list, since earlier paints may have
  // added entries too.
  for (const char* Cell : {"1,0 b1", "1,1 b2", "1,2 b3", "2,2 4.5"})
    EXPECT_NE(std::find(Drawing->Drawn.begin(), Drawing->Drawn.end(), String(Cell)), Drawing->Drawn.end()) << Cell;
  // Cells of records 1 and 2 were drawn, yet the link must stand on record 0 afterwards.
  EXPECT_EQ(Drawing->DataLink()->ActiveRecord(), 0);
}
