// Editing sequences: the order of events, link notifications and protocol
// calls of Edit, Post, Cancel, Insert, Append and Delete, their special
// cases, and the error guards around InternalEdit/Post/Delete.
#include "tests/platform/db/datasetfixture.h"

#include <functional>

namespace {

using dbtest::Seq;
using dbtest::TDataSetFixture;

// Records the bookmark flag of the new buffer while InternalInsert runs.
class TInsertProbe : public TRowListDataSet {
public:
  using TRowListDataSet::TRowListDataSet;
  // Starts with a flag that neither check expects, so a hook that never ran makes the test fail.
  TBookmarkFlag FlagInInternalInsert = bfCurrent;

protected:
  void InternalInsert() override {
    // Read before the inherited call, so it shows what the engine had set up by then and nothing
    // the base class may change.
    FlagInInternalInsert = GetBookmarkFlag(ActiveBuffer());
    TRowListDataSet::InternalInsert();
  }
};

struct TEditFixture : TDataSetFixture {
  // Opening leaves entries in the log, so a test that compares the log has to call Reset first.
  TEditFixture() { DataSet.Open(); }
  TField* Name() { return DataSet.FieldByName("Name"); }
  // Reads column 0 of the stored rows directly, in storage order. The cursor does not move and no
  // events are added, so it can be called between steps of a test.
  std::vector<int> Ids() {
    std::vector<int> Result;
    for (int I = 0; I < DataSet.RowCount(); ++I) Result.push_back(DataSet.Row(I)[0].AsInteger());
    return Result;
  }
};

// Runs each action on a new fixture and compares the whole log, in which dataset events, protocol
// calls and link notifications (prefixed "link:") share one sequence. An extra, lost or reordered
// entry fails the case, so a change in the engine's order has to be reflected here.
TEST(DataSetEditTest, Sequences) {
  struct Case {
    const char* Name;
    std::function<void(TEditFixture&)> Setup;
    std::function<void(TEditFixture&)> Action;
    std::vector<String> Log;
    TDataSetState State;
  };
  const auto None = [](TEditFixture&) {};
  // Leaves the record both in edit state and modified. The second part matters: moving away posts
  // a modified record but cancels an unmodified one.
  const auto EditName = [](TEditFixture& F) {
    F.DataSet.Edit();
    F.Name()->SetAsString("Changed");
  };
  // The window holds three records. After a post it is refilled with one gmCurrent and two gmNext
  // reads; an append reads two with gmPrior and puts the new record below them. When moving ends
  // an edit, the links are asked for their data before the engine decides between post and cancel,
  // and Post asks again. That is why "link:UpdateData" appears twice in the posting case and once
  // in the cancelling one.
  const Case Cases[] = {
      {"edit", None, [](TEditFixture& F) { F.DataSet.Edit(); },
       Seq("link:CheckBrowseMode|BeforeEdit|InternalSetToRecord|InternalEdit|link:EditingChanged|"
           "link:RecordChanged|AfterEdit"),
       dsEdit},
      {"edit while editing does nothing", [](TEditFixture& F) { F.DataSet.Edit(); },
       [](TEditFixture& F) { F.DataSet.Edit(); }, Seq(""), dsEdit},
      {"a field change tells the links", [](TEditFixture& F) { F.DataSet.Edit(); },
       [](TEditFixture& F) { F.Name()->SetAsString("Changed"); }, Seq("link:RecordChanged(Name)"), dsEdit},
      {"post", EditName, [](TEditFixture& F) { F.DataSet.Post(); },
       Seq("link:UpdateData|link:CheckBrowseMode|BeforePost|InternalPost|link:EditingChanged|"
           "GetRecord(gmCurrent)|GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|AfterPost"),
       dsBrowse},
      {"post while browsing does nothing", None, [](TEditFixture& F) { F.DataSet.Post(); }, Seq(""), dsBrowse},
      {"cancel", EditName, [](TEditFixture& F) { F.DataSet.Cancel(); },
       Seq("link:CheckBrowseMode|BeforeCancel|InternalCancel|link:EditingChanged|GetRecord(gmCurrent)|"
           "GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|AfterCancel"),
       dsBrowse},
      {"insert opens a buffer at the active row", [](TEditFixture& F) { F.DataSet.Next(); },
       [](TEditFixture& F) { F.DataSet.Insert(); },
       Seq("link:CheckBrowseMode|BeforeInsert|BeforeScroll|InternalInitRecord|InternalInsert|"
           "link:EditingChanged|OnNewRecord|link:DataSetChanged|AfterInsert|AfterScroll"),
       dsInsert},
      {"cancelling an insert scrolls back", [](TEditFixture& F) { F.DataSet.Insert(); },
       [](TEditFixture& F) { F.DataSet.Cancel(); },
       Seq("link:CheckBrowseMode|BeforeCancel|BeforeScroll|InternalSetToRecord|InternalCancel|"
           "link:EditingChanged|GetRecord(gmCurrent)|GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|"
           "AfterCancel|AfterScroll"),
       dsBrowse},
      {"append reads the last records above the new one", None, [](TEditFixture& F) { F.DataSet.Append(); },
       Seq("link:CheckBrowseMode|BeforeInsert|BeforeScroll|InternalInitRecord|InternalLast|GetRecord(gmPrior)|"
           "GetRecord(gmPrior)|InternalInsert|link:EditingChanged|OnNewRecord|link:DataSetChanged|AfterInsert|"
           "AfterScroll"),
       dsInsert},
      {"delete", None, [](TEditFixture& F) { F.DataSet.Delete(); },
       Seq("link:CheckBrowseMode|BeforeDelete|BeforeScroll|InternalSetToRecord|InternalDelete|"
           "GetRecord(gmCurrent)|GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|AfterDelete|AfterScroll"),
       dsBrowse},
      {"delete while inserting cancels", [](TEditFixture& F) { F.DataSet.Insert(); },
       [](TEditFixture& F) { F.DataSet.Delete(); },
       Seq("link:CheckBrowseMode|BeforeCancel|BeforeScroll|InternalSetToRecord|InternalCancel|"
           "link:EditingChanged|GetRecord(gmCurrent)|GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|"
           "AfterCancel|AfterScroll"),
       dsBrowse},
      {"refresh", None, [](TEditFixture& F) { F.DataSet.Refresh(); },
       Seq("link:CheckBrowseMode|BeforeRefresh|InternalSetToRecord|InternalRefresh|GetRecord(gmCurrent)|"
           "GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|AfterRefresh"),
       dsBrowse},
      {"moving posts a modified record", EditName, [](TEditFixture& F) { F.DataSet.Next(); },
       Seq("link:CheckBrowseMode|link:UpdateData|link:UpdateData|link:CheckBrowseMode|BeforePost|InternalPost|"
           "link:EditingChanged|GetRecord(gmCurrent)|GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|"
           "AfterPost|BeforeScroll|link:DataSetScrolled(0)|AfterScroll"),
       dsBrowse},
      {"moving cancels an unmodified edit", [](TEditFixture& F) { F.DataSet.Edit(); },
       [](TEditFixture& F) { F.DataSet.Next(); },
       Seq("link:CheckBrowseMode|link:UpdateData|link:CheckBrowseMode|BeforeCancel|InternalCancel|"
           "link:EditingChanged|GetRecord(gmCurrent)|GetRecord(gmNext)|GetRecord(gmNext)|link:DataSetChanged|"
           "AfterCancel|BeforeScroll|link:DataSetScrolled(0)|AfterScroll"),
       dsBrowse},
      {"close discards an edit without cancel events", EditName, [](TEditFixture& F) { F.DataSet.Close(); },
       Seq("BeforeClose|link:ActiveChanged|link:EditingChanged|InternalClose|AfterClose"), dsInactive},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditFixture F;
    C.Setup(F);
    // Drops what opening and Setup logged, so Seq("") in a case means that the action itself did
    // nothing visible.
    F.Reset();
    C.Action(F);
    EXPECT_EQ(F.DataSet.Log(), C.Log);
    EXPECT_EQ(F.DataSet.State(), C.State);
  }
}

TEST(DataSetEditTest, WhereRecordsGo) {
  TEditFixture F;
  // Moves to ID 2 at index 1. Insert places the new row before the current one, so 10 lands
  // between 1 and 2 and stays current after the post.
  F.DataSet.Next();
  F.DataSet.Insert();
  F.DataSet.FieldByName("ID")->SetAsInteger(10);
  F.DataSet.Post();
  EXPECT_EQ(F.Ids(), (std::vector<int>{1, 10, 2, 3, 4, 5, 6}));
  EXPECT_EQ(F.CurrentId(), 10);
  EXPECT_EQ(F.Link.ActiveRecord(), 1);

  // Append ignores the current position: 20 goes to the end although the cursor stands on 10.
  F.DataSet.Append();
  F.DataSet.FieldByName("ID")->SetAsInteger(20);
  F.DataSet.Post();
  EXPECT_EQ(F.Ids().back(), 20);
  EXPECT_EQ(F.CurrentId(), 20);

  F.DataSet.First();
  F.DataSet.Edit();
  F.Name()->SetAsString("Changed");
  EXPECT_TRUE(F.DataSet.Modified());
  F.DataSet.Post();
  EXPECT_FALSE(F.DataSet.Modified());
  EXPECT_EQ(F.DataSet.Row(0)[1].AsString(), String("Changed"));

  // Removes ID 1, the first row. The row after it, 10, becomes current, and 6 + 2 - 1 leaves 7
  // rows.
  F.DataSet.Delete();
  EXPECT_EQ(F.CurrentId(), 10);
  EXPECT_EQ(F.Ids().size(), 7u);
}

TEST(DataSetEditTest, SpecialCases) {
  {
    SCOPED_TRACE("edit on an empty dataset inserts");
    TDataSetFixture F(/*RowCount=*/0);
    F.DataSet.Open();
    F.DataSet.Edit();
    EXPECT_EQ(F.DataSet.State(), dsInsert);
  }
  {
    SCOPED_TRACE("append marks the new buffer bfEOF before InternalInsert, insert bfInserted");
    // Uses its own dataset because the flag can only be seen from an override of InternalInsert.
    // One stored row is enough to tell appending after it from inserting before it.
    TInsertProbe DataSet(nullptr);
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.AppendRow({1});
    DataSet.Open();
    DataSet.Append();
    EXPECT_EQ(DataSet.FlagInInternalInsert, bfEOF);
    EXPECT_TRUE(DataSet.Eof());
    // Discards the appended record, so the next flag comes from an Insert that starts on the
    // stored row. FlagInInternalInsert still holds bfEOF until then.
    DataSet.Cancel();
    DataSet.Insert();
    EXPECT_EQ(DataSet.FlagInInternalInsert, bfInserted);
  }
  {
    SCOPED_TRACE("OnNewRecord may post");
    TEditFixture F;
    // The post happens while Append is still running, so Append has to accept that the dataset is
    // back in dsBrowse when the handler returns. The row must be stored once: 6 + 1 gives 7.
    F.DataSet.OnNewRecord = [](TDataSet* D) {
      D->FieldByName("ID")->SetAsInteger(7);
      D->Post();
    };
    F.DataSet.Append();
    EXPECT_EQ(F.DataSet.State(), dsBrowse);
    EXPECT_EQ(F.DataSet.RowCount(), 7);
    EXPECT_EQ(F.CurrentId(), 7);
  }
  {
    SCOPED_TRACE("an exception in OnNewRecord undoes the insert");
    TEditFixture F;
    F.DataSet.Next();
    // The handler runs after the state has changed to dsInsert, so the engine must undo the insert
    // before passing the exception on. The cursor returns to ID 2 at window position 1, where Next
    // had put it.
    F.DataSet.OnNewRecord = [](TDataSet*) { throw EDatabaseError("no new records"); };
    EXPECT_RAISES(F.DataSet.Insert(), EDatabaseError, "no new records");
    EXPECT_EQ(F.DataSet.State(), dsBrowse);
    EXPECT_EQ(F.DataSet.RowCount(), 6);
    EXPECT_EQ(F.CurrentId(), 2);
    EXPECT_EQ(F.Link.ActiveRecord(), 1);
  }
  {
    SCOPED_TRACE("BeforeDelete aborting keeps the row");
    TEditFixture F;
    F.DataSet.BeforeDelete = [](TDataSet*) { Abort(); };
    EXPECT_RAISES(F.DataSet.Delete(), EAbort, "Operation aborted");
    EXPECT_EQ(F.DataSet.RowCount(), 6);
    // Being the last entry, it shows that the abort stopped the deletion before InternalDelete and
    // that no After event followed.
    EXPECT_EQ(F.DataSet.Log().back(), String("BeforeDelete"));
  }
  {
    SCOPED_TRACE("close in dsEdit loses the change");
    TEditFixture F;
    F.DataSet.Edit();
    F.Name()->SetAsString("Changed");
    F.DataSet.Close();
    // Row reads the stored data, so it works on the closed dataset and shows that the edit buffer
    // never reached it.
    EXPECT_EQ(F.DataSet.Row(0)[1].AsString(), String("Smith"));
  }
  {
    SCOPED_TRACE("guards");
    TEditFixture F;
    F.DataSet.SetName("ds1");
    F.DataSet.SetReadOnly(true);
    EXPECT_RAISES(F.DataSet.Edit(), EDatabaseError, "ds1: Cannot modify a read-only dataset");
    EXPECT_RAISES(F.DataSet.Append(), EDatabaseError, "ds1: Cannot modify a read-only dataset");
    // Edit was refused above, so the dataset is still browsing and the assignment fails on the
    // state, not on the read-only setting.
    EXPECT_RAISES(F.Name()->SetAsString("x"), EDatabaseError, "ds1: Dataset not in edit or insert mode");
    EXPECT_RAISES(F.DataSet.UpdateRecord(), EDatabaseError, "ds1: Dataset not in edit or insert mode");
    // A second fixture without rows, and without a name, which is why the expected message has no
    // "ds1: " prefix.
    TDataSetFixture Empty(/*RowCount=*/0);
    Empty.DataSet.Open();
    EXPECT_RAISES(Empty.DataSet.Delete(), EDatabaseError, "Cannot perform this operation on an empty dataset");
  }
  {
    SCOPED_TRACE("read-only fields");
    TEditFixture F;
    F.Name()->SetReadOnly(true);
    // A read-only field does not stop the record from being edited; the refusal comes when that
    // field is assigned.
    F.DataSet.Edit();
    EXPECT_RAISES(F.Name()->SetAsString("x"), EDatabaseError, "Field 'Name' cannot be modified");
  }
}

// InsertedByEdit marks only the record Edit starts over an empty dataset,
// already in its OnNewRecord, and only while that record is being inserted.
TEST(DataSetEditTest, InsertedByEditMarksOnlyTheRecordEditStarts) {
  struct Case {
    const char* Name;
    int Rows;
    std::function<void(TDataSet&)> Action;
    bool InNewRecord;  // what OnNewRecord saw (false when it did not run)
    TDataSetState State;
    // The expected InsertedByEdit once the action is over, while InNewRecord is the value seen
    // during the insert.
    bool After;
  };
  const auto Edit = [](TDataSet& D) { D.Edit(); };
  const Case Cases[] = {
      {"edit over no rows", 0, Edit, true, dsInsert, true},
      {"edit over rows", 6, Edit, false, dsEdit, false},
      {"insert over no rows", 0, [](TDataSet& D) { D.Insert(); }, false, dsInsert, false},
      {"append over no rows", 0, [](TDataSet& D) { D.Append(); }, false, dsInsert, false},
      {"cancelled", 0, [](TDataSet& D) { D.Edit(); D.Cancel(); }, true, dsBrowse, false},
      {"posted", 0, [](TDataSet& D) { D.Edit(); D.FieldByName("ID")->SetAsInteger(9); D.Post(); }, true, dsBrowse,
       false},
      {"then edited", 0,
       [](TDataSet& D) {
         D.Edit();
         D.FieldByName("ID")->SetAsInteger(9);
         D.Post();
         // The post left one row, so this Edit changes an existing record: the state is dsEdit and
         // the mark stays off.
         D.Edit();
       },
       true, dsEdit, false},
      {"an insert after it", 0,
       [](TDataSet& D) {
         D.Edit();
         D.FieldByName("ID")->SetAsInteger(9);
         // The pending record is modified, so Insert posts it before starting another. OnNewRecord
         // runs twice, and the second run replaces the true that Edit produced with false.
         D.Insert();
       },
       false, dsInsert, false},
      {"refused before it starts", 0,
       [](TDataSet& D) {
         // Edit over no rows goes through the insert path, so BeforeInsert can refuse it. The
         // dataset must then be left browsing and unmarked.
         D.BeforeInsert = [](TDataSet*) { Abort(); };
         EXPECT_THROW(D.Edit(), EAbort);
       },
       false, dsBrowse, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDataSetFixture F(C.Rows);
    F.DataSet.Open();
    bool InNewRecord = false;
    F.DataSet.OnNewRecord = [&InNewRecord](TDataSet* D) { InNewRecord = D->InsertedByEdit(); };
    C.Action(F.DataSet);
    EXPECT_EQ(InNewRecord, C.InNewRecord);
    EXPECT_EQ(F.DataSet.State(), C.State);
    EXPECT_EQ(F.DataSet.InsertedByEdit(), C.After);
  }
}

// Makes InternalPost fail a set number of times and checks how the answer given in OnPostError
// decides between another attempt, EAbort and the original error. Unless the post finally
// succeeds, the dataset stays in dsEdit with the record still pending.
TEST(DataSetEditTest, ErrorGuards) {
  struct Case {
    const char* Name;
    // How many InternalPost calls in a row fail before one succeeds. With 2 failures and daRetry
    // the third call goes through, hence PostCalls of 3.
    int Failures;
    // Makes the injected failure an EAbort, which passes by the handler even when one is assigned.
    bool Silent;
    TDataAction Answer;
    // When false, OnPostError stays unassigned and Answer has no effect.
    bool Handler;
    const char* Raised;  // "" when the post goes through
    TDataSetState State;
    int PostCalls;
  };
  const String Injected = TRowListDataSet::FaultMessage();
  const Case Cases[] = {
      {"retry twice, then the post goes through", 2, false, daRetry, true, "", dsBrowse, 3},
      {"abort turns the error into EAbort", 1, false, daAbort, true, "EAbort", dsEdit, 1},
      {"fail re-raises", 1, false, daFail, true, "EDatabaseError", dsEdit, 1},
      {"no handler re-raises", 1, false, daRetry, false, "EDatabaseError", dsEdit, 1},
      {"EAbort is not guarded", 1, true, daRetry, true, "EAbort", dsEdit, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditFixture F;
    int HandlerCalls = 0;
    if (C.Handler)
      F.DataSet.OnPostError = [&](TDataSet*, EDatabaseError& E, TDataAction& Action) {
        EXPECT_EQ(E.Message, Injected);
        ++HandlerCalls;
        Action = C.Answer;
      };
    F.DataSet.Edit();
    F.Name()->SetAsString("Changed");
    F.DataSet.FailNext(fpInternalPost, C.Failures, C.Silent);
    // Edit has already logged its own calls; from here the log belongs to Post alone.
    F.DataSet.ClearLog();
    // Stays empty when Post returns normally, which matches the "" of the retry case. An exception
    // of another type is not caught here and fails the test.
    String Raised;
    try {
      F.DataSet.Post();
    } catch (const EAbort&) {
      Raised = "EAbort";
    } catch (const EDatabaseError& E) {
      Raised = "EDatabaseError";
      EXPECT_EQ(E.Message, Injected);
    }
    EXPECT_EQ(Raised, String(C.Raised));
    EXPECT_EQ(F.DataSet.State(), C.State);
    // Failed attempts are logged too, so this counts attempts and not successful posts.
    EXPECT_EQ(std::count(F.DataSet.Log().begin(), F.DataSet.Log().end(), String("InternalPost")), C.PostCalls);
    // One handler call is expected for each guarded failure: 2 when retrying twice, 0 without a
    // handler or for a silent failure.
    EXPECT_EQ(HandlerCalls, C.Handler && !C.Silent ? C.Failures : 0);
  }
}

TEST(DataSetEditTest, EditAndDeleteErrorEvents) {
  TEditFixture F;
  int EditErrors = 0, DeleteErrors = 0;
  F.DataSet.OnEditError = [&](TDataSet*, EDatabaseError&, TDataAction& Action) {
    ++EditErrors;
    Action = daRetry;
  };
  F.DataSet.OnDeleteError = [&](TDataSet*, EDatabaseError&, TDataAction& Action) {
    ++DeleteErrors;
    Action = daAbort;
  };
  // One failure answered with daRetry: the second attempt succeeds, so Edit returns normally after
  // a single handler call.
  F.DataSet.FailNext(fpInternalEdit, 1);
  F.DataSet.Edit();
  EXPECT_EQ(EditErrors, 1);
  EXPECT_EQ(F.DataSet.State(), dsEdit);
  // Returns to browsing, so that the deletion below starts without a pending edit.
  F.DataSet.Cancel();
  F.DataSet.FailNext(fpInternalDelete, 1);
  EXPECT_RAISES(F.DataSet.Delete(), EAbort, "Operation aborted");
  EXPECT_EQ(DeleteErrors, 1);
  EXPECT_EQ(F.DataSet.RowCount(), 6);
}

TEST(DataSetEditTest, RequiredFieldFocusesItsControl) {
  TEditFixture F;
  F.Link.FocusField = F.Name();
  F.Name()->SetRequired(true);
  F.DataSet.Edit();
  F.Name()->Clear();
  // Forgets the notifications of Edit and Clear, so a focus request found below can only come from
  // Post.
  F.Link.Clear();
  EXPECT_RAISES(F.DataSet.Post(), EDatabaseError, "Field 'Name' must have a value");
  const std::vector<String> Calls = F.Link.CallNames();
  // Searched for, not compared as a whole list, because Post sends the links other notifications
  // as well.
  EXPECT_NE(std::find(Calls.begin(), Calls.end(), String("FocusControl(Name)")), Calls.end());
  EXPECT_EQ(F.DataSet.State(), dsEdit);
  // A read-only field is not the user's to fill.
  F.Name()->SetReadOnly(true);
  // Name is still null and still required, yet the post succeeds because the check skips read-only
  // fields.
  F.DataSet.Post();
  EXPECT_EQ(F.DataSet.State(), dsBrowse);
}

TEST(DataSetEditTest, UpdateDataFailureKeepsTheEdit) {
  TEditFixture F;
  // Post asks the links for their data before doing anything else, so an exception here leaves
  // before BeforePost and InternalPost. The record stays in dsEdit and the user can correct the
  // input and post again.
  F.Link.OnUpdateData = [] { throw EDatabaseError("bad input"); };
  F.DataSet.Edit();
  EXPECT_RAISES(F.DataSet.Post(), EDatabaseError, "bad input");
  EXPECT_EQ(F.DataSet.State(), dsEdit);
}

}  // namespace
