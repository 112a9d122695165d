/*
 * Tests the link between a control and a dataset field, first alone and then inside an edit, a
 * memo and a combo box. One fixture supplies three rows behind a data source and a shared log, to
 * which the event handlers append, so comparing the log checks which notifications came and in
 * what order. The control tests run on a form whose OK button takes the focus away, and that is
 * when a control writes its text to the field. Control tests with other rows lend a local dataset
 * to the shared source and hand it back its own before they return.
 */
#include "platform/ui/dbctrls/dbctrls.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/listbox.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/beep.h"
#include "tests/platform/ui/formfixture.h"

#include <QStringList>

using namespace gdi;

namespace {

// Three rows (ID 1..3, Name, Amount) behind a data source, for a fixture
// to take in beside its test base.
class DataFixture {
protected:
  // The rows are appended while the dataset is closed, and it stays closed, so each test decides
  // when a link sees it open. Amount is I * 1.5, which gives 1.5, 3 and 4.5.
  DataFixture() {
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Name", ftString, 20);
    DataSet.FieldDefs()->Add("Amount", ftFloat);
    const char* const Names[] = {"Smith", "Jones", "Brown"};
    for (int I = 1; I <= 3; ++I) DataSet.AppendRow({I, String(Names[I - 1]), I * 1.5});
    Source.SetDataSet(&DataSet);
  }

  TField* field(const char* Name) { return DataSet.FieldByName(Name); }

  TRowListDataSet DataSet{nullptr};
  // Declared after DataSet and therefore destroyed before it, so the source does not outlive the
  // dataset it points at.
  TDataSource Source{nullptr};
  // Notifications in the order they came. Tests clear it just before the step they check, so that
  // the setup does not count.
  QStringList Log;
};

// ---------------------------------------------------------------------------
// TFieldDataLink

class FieldDataLinkTest : public ::testing::Test, protected DataFixture {
protected:
  FieldDataLinkTest() {
    // This name is the prefix expected later in the error text "Editor: Field 'Nope' not found".
    Owner.SetName("Editor");
    Link.SetControl(&Owner);
    // A link without a field is logged as "data -", so the log also shows the moment at which the
    // field is lost.
    Link.OnDataChange = TNotifyEvent([this](TObject* Sender) {
      EXPECT_EQ(Sender, &Link);
      Log.append("data " + (Link.Field() ? Link.Field()->AsString() : String("-")));
    });
    Link.OnEditingChange = TNotifyEvent([this](TObject*) { Log.append(Link.Editing() ? "editing" : "browsing"); });
    Link.OnActiveChange = TNotifyEvent([this](TObject*) { Log.append(Link.Active() ? "active" : "inactive"); });
    // Plays the part of a control: the link asks for the text and the handler writes Pending into
    // the field. It uses Field() unchecked, so a test may call Modified only while the link has a
    // field.
    Link.OnUpdateData = TNotifyEvent([this](TObject*) {
      Log.append("update");
      Link.Field()->SetAsString(Pending);
    });
  }

  TComponent Owner{nullptr};
  TFieldDataLink Link;
  String Pending;  // what OnUpdateData writes
};

TEST_F(FieldDataLinkTest, ResolvesItsFieldWhileActive) {
  Link.SetFieldName("Name");
  Link.SetDataSource(&Source);
  // Name and source are both set, but the dataset is still closed: there is no field yet, and no
  // handler has been called.
  EXPECT_EQ(Link.Field(), nullptr);
  EXPECT_TRUE(Log.isEmpty());
  DataSet.Open();
  EXPECT_EQ(Link.Field(), field("Name"));
  EXPECT_EQ(Log, QStringList({"data Smith", "active"})) << "the field shows before OnActiveChange";
  Log.clear();
  // On an open dataset a new name only swaps the field, so one data line is logged and no second
  // "active".
  Link.SetFieldName("ID");
  EXPECT_EQ(Log, QStringList({"data 1"}));
  DataSet.Close();
  EXPECT_EQ(Link.Field(), nullptr);
  // The log was not cleared after SetFieldName, so "data 1" is left from there. Close adds the
  // other two: the field goes first, then the active state.
  EXPECT_EQ(Log, QStringList({"data 1", "data -", "inactive"}));
  // An unknown name raises on an active link, naming the control, and
  // leaves no field behind: the control shows nothing and cannot edit.
  DataSet.Open();
  DataSet.Edit();
  EXPECT_TRUE(Link.Editing());
  Log.clear();
  EXPECT_RAISES(Link.SetFieldName("Nope"), EDatabaseError, "Editor: Field 'Nope' not found");
  EXPECT_EQ(Link.Field(), nullptr);
  // The unknown name is kept although the call raised, so a name in FieldName does not prove that
  // a field was found.
  EXPECT_EQ(Link.FieldName(), "Nope");
  // Losing the field takes the link out of editing although the test has neither posted nor
  // cancelled the record. The link reports this before it shows the empty field.
  EXPECT_EQ(Log, QStringList({"browsing", "data -"}));
  EXPECT_FALSE(Link.Edit());
  DataSet.Cancel();
  // No name: no field, no error.
  Link.SetFieldName("");
  EXPECT_EQ(Link.Field(), nullptr);
}

TEST_F(FieldDataLinkTest, EditsOnlyWhenItCanModify) {
  struct Case {
    const char* Name;
    // Runs after the dataset is open and the field name is set, so each restriction meets a link
    // that already has its field.
    std::function<void()> Arrange;
    bool CanModify;
  };
  const Case Cases[] = {
      {"plain", [] {}, true},
      {"link read-only", [this] { Link.SetReadOnly(true); }, false},
      {"dataset read-only", [this] { DataSet.SetReadOnly(true); }, false},
      {"field read-only", [this] { field("Name")->SetReadOnly(true); }, false},
      {"no field", [this] { Link.SetFieldName(""); }, false},
      {"source does not auto-edit", [this] { Source.SetAutoEdit(false); }, true},
  };
  Link.SetDataSource(&Source);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Link.SetFieldName("Name");
    DataSet.Open();
    C.Arrange();
    Log.clear();
    EXPECT_EQ(Link.CanModify(), C.CanModify);
    // The two conditions are separate. In the last case CanModify is true, but Edit returns false
    // and the dataset stays in dsBrowse, because the source does not start an edit by itself.
    const bool AutoEdit = Source.AutoEdit();
    EXPECT_EQ(Link.Edit(), C.CanModify && AutoEdit);
    EXPECT_EQ(DataSet.State(), C.CanModify && AutoEdit ? dsEdit : dsBrowse);
    // Entering the edit state shows the field once more, hence "data Smith" after "editing". A
    // refused Edit logs nothing at all.
    EXPECT_EQ(Log, C.CanModify && AutoEdit ? QStringList({"editing", "data Smith"}) : QStringList());
    DataSet.Close();
    // Link, dataset and source are shared by all cases, so whatever an Arrange may have changed is
    // put back here. The field name is set again at the top of the loop.
    Link.SetReadOnly(false);
    DataSet.SetReadOnly(false);
    Source.SetAutoEdit(true);
    // The dataset is closed at this point and may have no field objects, so FindField looks first
    // and field() is called only for a field that exists.
    if (DataSet.FindField("Name")) field("Name")->SetReadOnly(false);
  }
  // A dataset put into edit by someone else makes the link edit too, unless
  // the link cannot modify.
  DataSet.Open();
  Link.SetFieldName("Name");
  Log.clear();
  DataSet.Edit();
  EXPECT_TRUE(Link.Editing());
  // Read-only set in the middle of an edit ends the link's editing at once. That logs "browsing"
  // with no further data line.
  Link.SetReadOnly(true);
  EXPECT_FALSE(Link.Editing());
  EXPECT_EQ(Log, QStringList({"editing", "data Smith", "browsing"}));
}

TEST_F(FieldDataLinkTest, AModifiedLinkWritesBeforeThePost) {
  Link.SetFieldName("Name");
  Link.SetDataSource(&Source);
  DataSet.Open();
  ASSERT_TRUE(Link.Edit());
  // Modified only marks the link. The text is fetched later through OnUpdateData, which is why
  // Pending can be set after this call.
  Link.Modified();
  Pending = "Smythe";
  Log.clear();
  DataSet.Post();
  EXPECT_EQ(Log, QStringList({"update", "browsing", "data Smythe"}))
      << "the write does not come back as a data change; the posted record does";
  EXPECT_EQ(DataSet.Row(0)[1].AsString(), "Smythe");
  // Unmodified: nothing is written.
  Link.Edit();
  Log.clear();
  DataSet.Post();
  EXPECT_EQ(Log, QStringList({"browsing", "data Smythe"}));
  // CheckBrowseMode (a scroll) posts what the link wrote.
  Link.Edit();
  Link.Modified();
  Pending = "Smith";
  DataSet.Next();
  // Next has moved to the second record, so the check reads row 0, the one just left, to see that
  // the move stored it.
  EXPECT_EQ(DataSet.Row(0)[1].AsString(), "Smith");
  // UpdateRecord writes once: a second call finds nothing modified.
  Link.Edit();
  Link.Modified();
  Log.clear();
  Link.UpdateRecord();
  Link.UpdateRecord();
  EXPECT_EQ(Log, QStringList({"update"}));
  EXPECT_FALSE(Link.IsModified());
}

TEST_F(FieldDataLinkTest, RecordChangesShowTheFieldAndForgetTheChange) {
  Link.SetFieldName("Name");
  Link.SetDataSource(&Source);
  DataSet.Open();
  Log.clear();
  DataSet.Next();
  EXPECT_EQ(Log, QStringList({"data Jones"}));
  // Another field's change is not this control's business; its own is.
  DataSet.Edit();
  Log.clear();
  field("Amount")->SetAsFloat(7);
  EXPECT_TRUE(Log.isEmpty());
  // The mark stands for typing not yet written. A change made to the field by code shows the new
  // value and drops the mark; otherwise the next post would write the control's old text over it.
  Link.Modified();
  field("Name")->SetAsString("Changed");
  EXPECT_EQ(Log.last(), "data Changed");
  EXPECT_FALSE(Link.IsModified());
  // Reset shows the field again and drops the pending change.
  Link.Modified();
  Log.clear();
  Link.Reset();
  EXPECT_EQ(Log, QStringList({"data Changed"}));
  EXPECT_FALSE(Link.IsModified());
  // Cancel shows the stored value; leaving the edit state forgets the change.
  Link.Modified();
  DataSet.Cancel();
  // The current record is the second, so its stored value is "Jones". Searching the log leaves
  // open how many notifications Cancel sends.
  EXPECT_TRUE(Log.contains("data Jones"));
  EXPECT_FALSE(Link.IsModified());
}

// Focus needs real controls on a shown form. The plain TComponent that serves as the link's
// control in FieldDataLinkTest could not take it.
class FieldDataLinkFocusTest : public FormFixture {};

TEST_F(FieldDataLinkFocusTest, TheDatasetFocusesTheControlOfAField) {
  TRowListDataSet DataSet(nullptr);
  DataSet.FieldDefs()->Add("ID", ftInteger);
  DataSet.FieldDefs()->Add("Name", ftString, 20);
  DataSet.AppendRow({1, String("A")});
  TDataSource Source(nullptr);
  Source.SetDataSet(&DataSet);
  auto* First = new TButton(Form);
  First->SetParent(Form);
  auto* Second = new TButton(Form);
  Second->SetParent(Form);
  Second->SetTop(40);
  TFieldDataLink Link;
  // Second is an ordinary button that knows nothing of data. The link alone ties it to the Name
  // field.
  Link.SetControl(Second);
  Link.SetFieldName("Name");
  Link.SetDataSource(&Source);
  DataSet.Open();
  Form->Show();
  // The focus starts on the button without a link, so both outcomes can be told apart: it stays
  // for ID and moves for Name.
  First->SetFocus();
  DataSet.FieldByName("ID")->FocusControl();
  EXPECT_TRUE(First->Focused()) << "another field's request is not this link's";
  DataSet.FieldByName("Name")->FocusControl();
  EXPECT_TRUE(Second->Focused());
  // Link is a local and outlives the form with its buttons. It is cut from the source first, so
  // that no dataset notification is passed on to a freed button.
  Link.SetDataSource(nullptr);
  Form->Free();
}

// ---------------------------------------------------------------------------
// the controls

// A shown form over the three rows with an OK button to take the focus;
// the fields' texts tell DisplayText ("Smith.") from Text ("Smith") and the
// ID field refuses a text that is no integer.
class DBControlsTest : public FormFixture, protected DataFixture {
protected:
  DBControlsTest() : FormFixture(MemoryClipboard) {}
  void SetUp() override {
    FormFixture::SetUp();
    Ok = make<TButton>(Bounds(300, 250, 75, 25));
    DataSet.Open();
    // This has to follow Open, because the handler is attached to the field object itself and not
    // to its definition.
    field("Name")->SetOnGetText(
        TFieldGetTextEvent([](TField* F, String& Text, bool Display) { Text = F->AsString() + (Display ? "." : ""); }));
  }
  void TearDown() override {
    // Frees the form with its controls while DataSet and Source still exist. Those are members of
    // the fixture and are destroyed only after TearDown.
    Form->Free();
    FormFixture::TearDown();
  }

  using FormFixture::make;
  // A T on FieldName of the rows, logging its changes.
  template <class T>
  T* make(const char* FieldName, int Top = 10) {
    auto* C = make<T>(Bounds(10, Top, 200, 60));
    // The order matters for the log: OnChange is assigned last, so the value shown by setting the
    // field and source is not recorded and Log holds only what the test causes.
    C->SetDataField(FieldName);
    C->SetDataSource(&Source);
    C->OnChange = TNotifyEvent([this, C](TObject*) { Log.append("change " + C->Text()); });
    return C;
  }
  // Shows the form with C focused and the caret at the end of its text.
  void focusAtEnd(TWinControl* C) {
    // A control in a hidden window cannot take the focus, so the form is shown first. Taking the
    // focus can itself change the shown text, from "Smith." to "Smith", and fire OnChange, so the
    // log is cleared at the end.
    Form->Show();
    C->SetFocus();
    test::Key(VK_END);
    Log.clear();
  }
  // The window's Cancel button, which counts the Escapes the window gets.
  void cancelButton(int& Cancels) {
    auto* Cancel = make<TButton>(Bounds(300, 220, 75, 25));
    Cancel->SetCancel(true);
    // The counter is captured by reference, so the caller's variable must live as long as the
    // button can be clicked.
    Cancel->OnClick = TNotifyEvent([&Cancels](TObject*) { ++Cancels; });
  }
  // Asks through a message instead of the control's type, so one helper serves the edit, memo and
  // combo box. The answer is a plain number cast back to a pointer, so it may be used only for
  // controls that reply to CM_GETDATALINK with their link.
  static TFieldDataLink* linkOf(TControl* C) {
    return reinterpret_cast<TFieldDataLink*>(C->Perform(CM_GETDATALINK, 0, 0));
  }

  TButton* Ok = nullptr;
  test::TBeepRecorder Beeps;
};

TEST_F(DBControlsTest, ControlsPublishTheirPropertiesOnce) {
  // Created directly and not through the fixture's make, which would set a field, a source and a
  // handler and so move the properties off their defaults.
  for (TObject* C : std::initializer_list<TObject*>{new TDBEdit(Form), new TDBMemo(Form), new TDBComboBox(Form)}) {
    SCOPED_TRACE(C->ClassName().toStdString());
    ExpectPublishedOnceAtDefaults(C);
    for (const char* Name : {"DataSource", "DataField", "ReadOnly", "OnChange", "OnKeyDown"})
      EXPECT_TRUE(IsPublishedProp(C, Name)) << Name;
  }
  auto* Memo = new TDBMemo(Form);
  for (const char* Name : {"AutoDisplay", "BevelKind", "BorderStyle", "Alignment", "ScrollBars", "WordWrap"})
    EXPECT_TRUE(IsPublishedProp(Memo, Name)) << Name;
  auto* Combo = new TDBComboBox(Form);
  for (const char* Name : {"Items", "DropDownCount", "Sorted", "Style"}) EXPECT_TRUE(IsPublishedProp(Combo, Name)) << Name;
  EXPECT_TRUE(IsPublishedProp(new TDBEdit(Form), "CharCase"));
}

TEST_F(DBControlsTest, EditShowsDisplayTextUnfocusedAndTextFocused) {
  auto* Edit = make<TDBEdit>("Name");
  EXPECT_EQ(Edit->Text(), "Smith.");
  DataSet.Next();
  EXPECT_EQ(Edit->Text(), "Jones.");
  Form->Show();
  Edit->SetFocus();
  EXPECT_EQ(Edit->Text(), "Jones");
  DataSet.Next();
  EXPECT_EQ(Edit->Text(), "Brown");
  Ok->SetFocus();
  EXPECT_EQ(Edit->Text(), "Brown.");
  // The first "Smith." was shown before OnChange was assigned and is missing here. Two entries
  // come from moving to the next record; "change Jones" comes from gaining the focus alone and
  // "change Brown." from losing it.
  EXPECT_EQ(Log, QStringList({"change Jones.", "change Jones", "change Brown", "change Brown."}))
      << "each shown value fires OnChange once";
  EXPECT_FALSE(linkOf(Edit)->IsModified()) << "showing the field is no change of it";
  EXPECT_EQ(DataSet.State(), dsBrowse);
  // Without an active field the edit is empty.
  Edit->SetDataField("");
  EXPECT_EQ(Edit->Text(), "");
  Edit->SetDataField("Name");
  DataSet.Close();
  EXPECT_EQ(Edit->Text(), "");
}

TEST_F(DBControlsTest, EditTypesIntoTheFieldAndWritesOnExitAndPost) {
  auto* Edit = make<TDBEdit>("Name");
  focusAtEnd(Edit);
  test::Type("y");
  EXPECT_EQ(DataSet.State(), dsEdit) << "the first key puts the dataset into edit";
  EXPECT_EQ(Edit->Text(), "Smithy");
  EXPECT_TRUE(linkOf(Edit)->IsModified());
  EXPECT_EQ(field("Name")->AsString(), "Smith") << "nothing written while typing";
  // Moving the focus makes the edit write "Smithy" to the field. The edit then shows the field's
  // display text, hence the dot in the next check but one.
  Ok->SetFocus();
  EXPECT_EQ(field("Name")->AsString(), "Smithy");
  EXPECT_EQ(Edit->Text(), "Smithy.");
  EXPECT_EQ(DataSet.State(), dsEdit) << "leaving writes the field; posting is the dataset's";
  DataSet.Post();
  EXPECT_EQ(DataSet.Row(0)[1].AsString(), "Smithy");
  // Posting while the edit still has the focus writes its text first.
  focusAtEnd(Edit);
  test::Key(VK_BACK);
  DataSet.Post();
  EXPECT_EQ(DataSet.Row(0)[1].AsString(), "Smith");
  // The edit still has the focus, so the posted value comes back without the dot.
  EXPECT_EQ(Edit->Text(), "Smith");
  EXPECT_EQ(Beeps.Count(), 0);
}

TEST_F(DBControlsTest, EscapeShowsTheFieldsValueAgain) {
  auto* Edit = make<TDBEdit>("Name");
  focusAtEnd(Edit);
  test::Type("xx");
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), "Smith");
  EXPECT_EQ(Edit->SelLength(), 5) << "the restored value is selected";
  EXPECT_FALSE(linkOf(Edit)->IsModified());
  // Leaving after Escape must write nothing: the link is no longer modified, so the typed "xx"
  // cannot reach the field.
  Ok->SetFocus();
  EXPECT_EQ(field("Name")->AsString(), "Smith");
}

// In a window, Escape drops what was typed into a data-aware edit or memo
// before the window (its Cancel button here) has the key; unchanged, the
// control leaves the key to the window.
TEST_F(DBControlsTest, EscapeDropsTypingBeforeTheWindowHasIt) {
  int Cancels = 0;
  cancelButton(Cancels);
  struct Case {
    const char* Name;
    TCustomEdit* Control;
  } Cases[] = {{"edit", make<TDBEdit>("Name")}, {"memo", make<TDBMemo>("Name", 80)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    focusAtEnd(C.Control);
    // Reset for each control. The first Escape goes to the window and makes it 1, the one after
    // the typing is used up by the control and leaves 1, and the third makes it 2.
    Cancels = 0;
    test::Key(VK_ESCAPE);
    EXPECT_EQ(Cancels, 1) << "an unchanged control keeps Escape";
    test::Type("xx");
    test::Key(VK_ESCAPE);
    EXPECT_EQ(Cancels, 1) << "the window had the Escape of the typing";
    EXPECT_EQ(C.Control->Text(), "Smith");
    EXPECT_FALSE(linkOf(C.Control)->IsModified());
    test::Key(VK_ESCAPE);
    EXPECT_EQ(Cancels, 2) << "the field shown again keeps Escape";
  }
  Ok->SetFocus();
  EXPECT_EQ(field("Name")->AsString(), "Smith");
}

// Over an empty dataset the first key starts a record and lands in the
// control; Escape takes that record back while nothing of it is written, the
// typing erased too, and the next Escape is the window's.  A record that was
// asked for (Append), or one written into, stays.
TEST_F(DBControlsTest, EscapeTakesBackTheRecordTheTypingStarted) {
  TRowListDataSet Empty(nullptr);
  Empty.FieldDefs()->Add("ID", ftInteger);
  Empty.FieldDefs()->Add("Name", ftString, 20);
  Empty.Open();
  // The shared source is lent to the empty dataset before the controls are made, so all three
  // start without a record.
  Source.SetDataSet(&Empty);
  int Cancels = 0;
  cancelButton(Cancels);
  struct Case {
    const char* Name;
    TWinControl* Control;
  } Cases[] = {{"edit", make<TDBEdit>("Name")},
               {"memo", make<TDBMemo>("Name", 80)},
               {"combo box", make<TDBComboBox>("Name", 150)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const bool Erased : {false, true}) {
      SCOPED_TRACE(Erased ? "typing erased" : "typing kept");
      focusAtEnd(C.Control);
      Cancels = 0;
      test::Type("xy");
      EXPECT_EQ(C.Control->Text(), "xy") << "the first key lands";
      EXPECT_EQ(Empty.State(), dsInsert);
      // With both letters removed the text is as empty as before the typing, yet a record has been
      // started. Escape must go by that and not by the text.
      if (Erased) {
        test::Key(VK_BACK);
        test::Key(VK_BACK);
      }
      test::Key(VK_ESCAPE);
      EXPECT_EQ(Empty.State(), dsBrowse);
      EXPECT_TRUE(Empty.IsEmpty());
      EXPECT_EQ(C.Control->Text(), "");
      EXPECT_EQ(Cancels, 0) << "the control had the Escape";
      test::Key(VK_ESCAPE);
      EXPECT_EQ(Cancels, 1) << "then the window";
    }
    // Written into: left and come back to, Escape leaves the record alone.
    focusAtEnd(C.Control);
    test::Type("kept");
    // Leaving the control writes "kept" into the new record, which from then on counts as written
    // into.
    Ok->SetFocus();
    C.Control->SetFocus();
    Cancels = 0;
    test::Key(VK_ESCAPE);
    EXPECT_EQ(Cancels, 1);
    EXPECT_EQ(Empty.State(), dsInsert);
    Empty.Cancel();
    // Asked for: an appended record is the window's to cancel.
    Empty.Append();
    focusAtEnd(C.Control);
    test::Key(VK_ESCAPE);
    // Cancels was last set to 0 before the previous Escape, so 2 means that this one reached the
    // window as well.
    EXPECT_EQ(Cancels, 2);
    EXPECT_EQ(Empty.State(), dsInsert);
    Empty.Cancel();
  }
  EXPECT_EQ(Empty.RowCount(), 0);
  // Empty is a local and is destroyed before the source and the controls, so the source gets its
  // own dataset back. The controls can stay linked, because both datasets have a Name field.
  Source.SetDataSet(&DataSet);
}

TEST_F(DBControlsTest, EditsThatCannotModifyDropInputWithABeep) {
  struct Case {
    const char* Name;
    std::function<void(TDBEdit*)> Arrange;
  };
  const Case Cases[] = {
      {"read-only dataset", [this](TDBEdit*) { DataSet.Close(), DataSet.SetReadOnly(true), DataSet.Open(); }},
      {"read-only control", [](TDBEdit* E) { E->SetReadOnly(true); }},
      {"read-only field", [this](TDBEdit*) { field("Name")->SetReadOnly(true); }},
      {"inactive dataset", [this](TDBEdit*) { DataSet.Close(); }},
  };
  Clipboard()->SetAsText("Pasted");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Edit = make<TDBEdit>("Name");
    C.Arrange(Edit);
    focusAtEnd(Edit);
    const String Before = Edit->Text();
    Beeps.Clear();
    test::Type("q");
    Edit->Perform(WM_PASTE, 0, 0);
    Edit->SelectAll();
    Edit->Perform(WM_CUT, 0, 0);
    test::Key(VK_BACK);
    EXPECT_EQ(Edit->Text(), Before);
    // With text in the edit, the key, the paste, the cut and the backspace beep once each, which
    // makes 4. With the dataset inactive the edit is empty, and only the key and the paste beep,
    // which makes 2.
    EXPECT_EQ(Beeps.Count(), Before.isEmpty() ? 2 : 4) << "an empty edit has nothing to cut or delete";
    // Not compared with dsBrowse, because in the last case the dataset is closed.
    EXPECT_NE(DataSet.State(), dsEdit);
    EXPECT_TRUE(Log.isEmpty());
    Ok->SetFocus();
    Edit->Free();
    // Nothing here resets the read-only flag of the field itself. The writable edit after the loop
    // relies on the reopening for that.
    DataSet.Close();
    DataSet.SetReadOnly(false);
    DataSet.Open();
  }
  // A writable edit takes the paste as its first change.
  auto* Edit = make<TDBEdit>("Name");
  focusAtEnd(Edit);
  // The caret is at the end of "Smith"; without the selection the paste would be added behind it
  // instead of replacing it.
  Edit->SelectAll();
  Edit->PasteFromClipboard();
  EXPECT_EQ(DataSet.State(), dsEdit);
  EXPECT_EQ(Edit->Text(), "Pasted");
  EXPECT_TRUE(linkOf(Edit)->IsModified());
}

TEST_F(DBControlsTest, ARefusedTextKeepsTheFocusAndRaises) {
  auto* Edit = make<TDBEdit>("ID");
  focusAtEnd(Edit);
  Beeps.Clear();
  test::Type("x");
  EXPECT_EQ(Beeps.Count(), 1) << "a letter is no character of an integer field";
  EXPECT_EQ(Edit->Text(), "1");
  // Each of these characters is accepted by an integer field on its own, so the keys pass without
  // an error. Only the whole text "1-2" fails, when leaving the edit converts it.
  test::Type("-2");
  EXPECT_RAISES(Ok->SetFocus(), EDatabaseError, "'1-2' is not a valid integer value for field 'ID'");
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->Text(), "1-2");
  // 3 is the length of "1-2": the refused text is selected as a whole and the next key would
  // replace it.
  EXPECT_EQ(Edit->SelLength(), 3);
  // Escape brings back the field's value, so the next move of the focus has nothing to convert and
  // succeeds.
  test::Key(VK_ESCAPE);
  Ok->SetFocus();
  EXPECT_EQ(field("ID")->AsInteger(), 1);
  EXPECT_TRUE(Ok->Focused());
}

TEST_F(DBControlsTest, EditTakesMaxLengthAndEditMaskFromTheField) {
  field("Name")->SetEditMask(">LLLLL;1;_");
  auto* Edit = make<TDBEdit>("Name");
  // 20 is the size given to Name in the fixture. ID is an integer field without a size, which is
  // why the length falls to 0 further down.
  EXPECT_EQ(Edit->MaxLength(), 20);
  EXPECT_EQ(Edit->EditMask(), ">LLLLL;1;_");
  EXPECT_TRUE(Edit->IsMasked());
  // Another field: the MaxLength that came from Name goes, and so does the mask.
  Edit->SetDataField("ID");
  EXPECT_EQ(Edit->MaxLength(), 0);
  EXPECT_FALSE(Edit->IsMasked());
  EXPECT_EQ(Edit->Text(), "1");
  // A MaxLength of the program's own stays.
  Edit->SetMaxLength(5);
  Edit->SetDataField("Name");
  EXPECT_EQ(Edit->MaxLength(), 5);
  Edit->SetDataField("ID");
  EXPECT_EQ(Edit->MaxLength(), 5);
}

// A field chosen while the dataset is closed, or reopened with another Size,
// gives its own MaxLength: the old one would cut the user's typing short.
TEST_F(DBControlsTest, EditTakesTheMaxLengthOfTheFieldItFindsOnOpening) {
  TRowListDataSet Refs(nullptr);
  Refs.FieldDefs()->Add("Short", ftString, 5);
  Refs.FieldDefs()->Add("Long", ftString, 50);
  Refs.AppendRow({String("abc"), String("def")});
  Source.SetDataSet(&Refs);
  Refs.Open();
  auto* Edit = make<TDBEdit>("Short");
  EXPECT_EQ(Edit->MaxLength(), 5);
  Refs.Close();
  // The dataset is closed, so the name finds no field yet and the new length can arrive only with
  // Open. If the 5 of Short stayed, the text typed below would stop at "defgh".
  Edit->SetDataField("Long");
  Refs.Open();
  EXPECT_EQ(Edit->MaxLength(), 50);
  focusAtEnd(Edit);
  test::Type("ghijk");
  EXPECT_EQ(Edit->Text(), "defghijk");
  Ok->SetFocus();
  // Leaving the edit wrote the field but did not post, so the record is still being edited and is
  // cancelled before the dataset goes.
  Refs.Cancel();
  // The fixture's dataset has no field named Long, and an unknown name raises on an active link.
  // The edit is therefore detached before the source changes back.
  Edit->SetDataSource(nullptr);
  Source.SetDataSet(&DataSet);
}

TEST_F(DBControlsTest, MemoFollowsTheRecordsAndEditsItsField) {
  // The three-row table of the catalog's reference viewer, with a notes blob.
  TRowListDataSet Refs(nullptr);
  Refs.FieldDefs()->Add("ID", ftInteger);
  Refs.FieldDefs()->Add("Notes", ftMemo);
  Refs.AppendRow({1, String("first\r\nnote")});
  Refs.AppendRow({2, String("second")});
  Refs.AppendRow({3, String("third")});
  Source.SetDataSet(&Refs);
  Refs.Open();
  auto* Memo = make<TDBMemo>("Notes");
  EXPECT_EQ(Memo->Text(), "first\r\nnote");
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  Refs.Next();
  EXPECT_EQ(Log, QStringList({"change second"}));
  focusAtEnd(Memo);
  test::Type("!");
  EXPECT_EQ(Refs.State(), dsEdit);
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Memo->Text(), "second");
  // Puts the caret behind the restored text, so that the "?" is appended whatever Escape left
  // selected.
  test::Key(VK_END);
  test::Type("?");
  Ok->SetFocus();
  EXPECT_EQ(Refs.FieldByName("Notes")->AsString(), "second?");
  Refs.Post();
  EXPECT_EQ(Refs.Row(1)[1].AsString(), "second?");
  // Read-only: the key goes with a beep.
  Refs.Close();
  Refs.SetReadOnly(true);
  Refs.Open();
  focusAtEnd(Memo);
  Beeps.Clear();
  test::Type("z");
  // Reopening has made the first record current again, so the text that must stay unchanged is its
  // note, not "second?".
  EXPECT_EQ(Memo->Text(), "first\r\nnote");
  EXPECT_EQ(Beeps.Count(), 1);
  Ok->SetFocus();
  Memo->SetDataSource(nullptr);
  EXPECT_EQ(Memo->Text(), "");
  Source.SetDataSet(&DataSet);
}

TEST_F(DBControlsTest, MemoWithoutAutoDisplayLoadsOnDemand) {
  TRowListDataSet Refs(nullptr);
  Refs.FieldDefs()->Add("Notes", ftMemo);
  Refs.AppendRow({String("long text")});
  Source.SetDataSet(&Refs);
  Refs.Open();
  auto* Memo = make<TDBMemo>("Notes");
  Memo->SetAutoDisplay(false);
  EXPECT_EQ(Memo->Text(), "long text") << "a shown text stays until the next record";
  // The memo treats a refresh like a new record: with AutoDisplay off it now shows the field's
  // name in brackets instead of the text.
  Refs.Refresh();
  EXPECT_EQ(Memo->Text(), "(Notes)");
  focusAtEnd(Memo);
  test::Type("a");
  EXPECT_EQ(Memo->Text(), "(Notes)") << "no input before the text is loaded";
  EXPECT_EQ(Refs.State(), dsBrowse);
  // Return on the placeholder loads the text instead of starting a new line. A double click does
  // the same further down.
  test::Key(VK_RETURN);
  EXPECT_EQ(Memo->Text(), "long text");
  test::Key(VK_END);
  test::Type("!");
  EXPECT_EQ(Memo->Text(), "long text!");
  Refs.Cancel();
  Refs.Refresh();
  EXPECT_EQ(Memo->Text(), "(Notes)");
  test::DblClick(Memo, {5, 5});
  EXPECT_EQ(Memo->Text(), "long text");
  Refs.Refresh();
  // Turning the option on loads the waiting text at once, without a key, a click or another
  // record.
  Memo->SetAutoDisplay(true);
  EXPECT_EQ(Memo->Text(), "long text");
  Ok->SetFocus();
  Memo->SetDataSource(nullptr);
  Source.SetDataSet(&DataSet);
}

TEST_F(DBControlsTest, MemoBevelKindSwitchesAtRunTime) {
  auto* Memo = make<TDBMemo>("Name");
  Form->Show();
  // Measured without a bevel. Switching back to bkNone must give exactly this width again, so no
  // bevel may leave any of its room behind.
  const int Plain = Memo->ClientWidth();
  for (TBevelKind Kind : {bkSoft, bkTile, bkFlat}) {
    Memo->SetBevelKind(Kind);
    EXPECT_LT(Memo->ClientWidth(), Plain) << "the edge takes its room: " << int(Kind);
  }
  Memo->SetBevelKind(bkNone);
  EXPECT_EQ(Memo->ClientWidth(), Plain);
  EXPECT_EQ(GetEnumProp(Memo, "BevelKind"), "bkNone");
}

TEST_F(DBControlsTest, ComboBoxTypingAndChoosingChangeTheField) {
  auto* Combo = make<TDBComboBox>("Name");
  for (const char* Item : {"Brown", "Jones", "Smith"}) Combo->Items()->Add(Item);
  EXPECT_EQ(Combo->Text(), "Smith");
  DataSet.Next();
  EXPECT_EQ(Combo->Text(), "Jones");
  EXPECT_EQ(Combo->ItemIndex(), 1);
  // The edit and the memo differ here: their OnChange also fires when another record is shown.
  EXPECT_TRUE(Log.isEmpty()) << "showing the field fires nothing";
  // Choosing the next item with Down marks the link modified.
  focusAtEnd(Combo);
  // The list stands on "Jones" at index 1, so Down chooses index 2, "Smith".
  test::Key(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "Smith");
  EXPECT_EQ(DataSet.State(), dsEdit);
  EXPECT_TRUE(linkOf(Combo)->IsModified());
  EXPECT_EQ(Log, QStringList({"change Smith"}));
  Ok->SetFocus();
  EXPECT_EQ(field("Name")->AsString(), "Smith");
  DataSet.Post();
  // Typing a text that is no item.
  focusAtEnd(Combo);
  test::Type("ie");
  EXPECT_EQ(Combo->Text(), "Smithie");
  Ok->SetFocus();
  EXPECT_EQ(field("Name")->AsString(), "Smithie");
  // This record was posted as "Smith" above, so Cancel returns to that and not to the "Jones" it
  // held at first.
  DataSet.Cancel();
  EXPECT_EQ(Combo->Text(), "Smith");
  // Esc goes back to the field's value.
  focusAtEnd(Combo);
  test::Type("zz");
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Combo->Text(), "Smith");
  EXPECT_FALSE(linkOf(Combo)->IsModified());
  // Ends the edit that the typing started, so the dsBrowse check below speaks for the read-only
  // part alone.
  DataSet.Cancel();
  // Read-only: typing and choosing are undone with a beep.
  Combo->SetReadOnly(true);
  Beeps.Clear();
  test::Type("q");
  test::Key(VK_UP);
  EXPECT_EQ(Combo->Text(), "Smith");
  EXPECT_EQ(Beeps.Count(), 2);
  EXPECT_EQ(DataSet.State(), dsBrowse);
  EXPECT_FALSE(linkOf(Combo)->IsModified());
}

// OnChange comes after the link is modified: a handler that posts at once
// writes the user's choice.
TEST_F(DBControlsTest, ComboBoxOnChangeMayPostTheChoice) {
  auto* Combo = make<TDBComboBox>("Name");
  for (const char* Item : {"Brown", "Jones", "Smith"}) Combo->Items()->Add(Item);
  DataSet.Next();
  // Replaces the logging handler set by make. Post runs while the key is still being handled, so
  // the choice must already be pending in the link: the second row goes from "Jones" to "Brown".
  Combo->OnChange = TNotifyEvent([this](TObject*) { DataSet.Post(); });
  focusAtEnd(Combo);
  test::Key(VK_UP);
  EXPECT_EQ(DataSet.State(), dsBrowse);
  EXPECT_EQ(DataSet.Row(1)[1].AsString(), "Brown");
  EXPECT_EQ(Combo->Text(), "Brown");
  EXPECT_FALSE(linkOf(Combo)->IsModified());
  Ok->SetFocus();
  EXPECT_TRUE(Ok->Focused());
}

// A dataset that refuses to edit (BeforeEdit aborts) leaves the combo box
// following the records as before.
TEST_F(DBControlsTest, ComboBoxFollowsTheRecordsAfterARefusedEdit) {
  auto* Combo = make<TDBComboBox>("Name");
  // Abort raises a silent exception from inside the attempt to edit, so the typed key finds no
  // edit state to go with it.
  DataSet.BeforeEdit = TDataSetNotifyEvent([](TDataSet*) { Abort(); });
  focusAtEnd(Combo);
  test::Type("x");
  EXPECT_EQ(DataSet.State(), dsBrowse);
  DataSet.BeforeEdit = {};
  // The move must replace the text in the combo box. A state left over from the refused key could
  // keep the old text there.
  DataSet.Next();
  EXPECT_EQ(Combo->Text(), "Jones");
}

TEST_F(DBControlsTest, ComboBoxChoiceByMouse) {
  auto* Combo = make<TDBComboBox>("Name");
  for (const char* Item : {"Brown", "Jones", "Smith"}) Combo->Items()->Add(Item);
  Form->Show();
  // Four pixels in from the right edge at half the height, a point on the drop-down button.
  const TPoint Button{Combo->ClientWidth() - 4, Combo->ClientHeight() / 2};
  // A failed ASSERT returns only from this lambda, not from the test, and it compiles here because
  // the lambda returns nothing.
  auto chooseRow = [&](int Row) {
    test::Click(Combo, Button);
    ASSERT_TRUE(Combo->DroppedDown());
    TCustomListBox* List = Combo->DropDownList();
    // Aims at the middle of the row: with items 16 pixels high, row 1 is clicked at y = 24. This
    // counts from the top of the list, so the list must not be scrolled.
    test::Click(List, {10, Row * List->ItemHeight() + List->ItemHeight() / 2});
    EXPECT_FALSE(Combo->DroppedDown());
  };
  chooseRow(0);
  EXPECT_EQ(Combo->Text(), "Brown");
  EXPECT_EQ(DataSet.State(), dsEdit);
  EXPECT_TRUE(linkOf(Combo)->IsModified());
  DataSet.Post();
  EXPECT_EQ(DataSet.Row(0)[1].AsString(), "Brown");
  // A read-only link undoes the choice with a beep.
  Combo->SetReadOnly(true);
  chooseRow(1);
  EXPECT_EQ(Combo->Text(), "Brown");
  // The recorder was not cleared in this test, so 1 also says that the accepted choice before did
  // not beep.
  EXPECT_EQ(Beeps.Count(), 1);
  EXPECT_EQ(DataSet.State(), dsBrowse);
}

TEST_F(DBControlsTest, ControlsAnswerTheirLinkAndSurviveTheirSourceGoing) {
  auto* Edit = make<TDBEdit>("Name");
  auto* Memo = make<TDBMemo>("Name", 80);
  auto* Combo = make<TDBComboBox>("Name", 150);
  // A second source over the same dataset. It is on the heap because the test frees it while the
  // controls still use it.
  auto* Other = new TDataSource(nullptr);
  Other->SetDataSet(&DataSet);
  for (TWinControl* C : std::initializer_list<TWinControl*>{Edit, Memo, Combo}) {
    SCOPED_TRACE(C->ClassName().toStdString());
    TFieldDataLink* Link = linkOf(C);
    ASSERT_NE(Link, nullptr);
    EXPECT_EQ(Link->Control(), C);
    EXPECT_EQ(Link->Field(), field("Name"));
    SetObjectProp(C, "DataSource", Other);
    EXPECT_EQ(Link->DataSource(), Other);
    EXPECT_EQ(GetStrProp(C, "DataField"), "Name");
  }
  // All three links still refer to this source. They have to let go of it by themselves, and the
  // controls must then show nothing.
  Other->Free();
  for (TWinControl* C : std::initializer_list<TWinControl*>{Edit, Memo, Combo}) {
    EXPECT_EQ(linkOf(C)->DataSource(), nullptr);
    EXPECT_EQ(C->Text(), "");
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// right-to-left alignment

TEST(DBUseRightToLeftAlignmentTest, OnlyAMiddleEastLocaleAndARightToLeftControl) {
  // SysLocale is global and the loop changes it, so it is saved here and restored at the end. The
  // loop uses only EXPECT checks, which do not return early and so cannot skip the restoring.
  const TSysLocale Saved = SysLocale;
  struct Case {
    const char* Name;
    bool MiddleEast;
    TBiDiMode Mode;
    bool Expected;
  } const Cases[] = {
      {"left to right, western", false, bdLeftToRight, false},
      {"right to left, western", false, bdRightToLeft, false},
      {"left to right, middle east", true, bdLeftToRight, false},
      {"reading only, middle east", true, bdRightToLeftReadingOnly, false},
      {"right to left, middle east", true, bdRightToLeft, true},
  };
  TWinControl Control(nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SysLocale.MiddleEast = C.MiddleEast;
    Control.SetBiDiMode(C.Mode);
    // No field is passed, so the answer depends on the locale flag and the control's mode. Both
    // have to agree, and the reading-only mode does not count as right to left.
    EXPECT_EQ(DBUseRightToLeftAlignment(&Control, nullptr), C.Expected);
  }
  SysLocale = Saved;
}
