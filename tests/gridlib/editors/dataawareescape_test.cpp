// Escape in every data-aware control, the platform's and the library's, in a
// modal window whose close stores the record (as the program's windows do):
// while the control's value differs from its field's, the first Escape shows
// the field's value again and the window stays; the next Escape closes it as
// its caption's x does, and the field keeps its stored value.  A value
// changed and changed back is its field's: the first Escape closes.  An open
// drop-down takes the first Escape and only closes.
#include "gridlib/editors/dbcheckbox.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbdatetimeedit.h"
#include "gridlib/editors/dbimage.h"
#include "gridlib/editors/dbmemo.h"
#include "gridlib/editors/dbnumberedit.h"
#include "gridlib/editors/dbrichedit.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <functional>
#include <vector>

using namespace gdi;

namespace {

// What a control shows of its value, as the user reads it.
String shownText(TWinControl* C) { return C->Text(); }

String shownState(TWinControl* C) {
  switch (static_cast<TDBCheckBoxEh*>(C)->State()) {
    case cbChecked: return "checked";
    case cbUnchecked: return "unchecked";
    default: return "grayed";
  }
}

String shownPicture(TWinControl* C) {
  TPictureEh* P = static_cast<TDBImageEh*>(C)->Picture();
  return String::number(P->Width()) + "x" + String::number(P->Height());
}

void fillLines(TStrings* List, std::initializer_list<const char*> Lines) {
  for (const char* L : Lines) List->Add(L);
}

struct ControlCase;
struct TEscapeRun;

// One record of every kind of field a control may hold, and a modal form
// whose close posts it.
class DataAwareEscapeTest : public EditorsFixture {
protected:
  DataAwareEscapeTest() : EditorsFixture(MemoryClipboard) {}
  void SetUp() override {
    EditorsFixture::SetUp();
    DataSet.FieldDefs()->Add("Journal", ftString, 40);
    DataSet.FieldDefs()->Add("Pages", ftFloat);
    DataSet.FieldDefs()->Add("Stamp", ftDateTime);
    DataSet.FieldDefs()->Add("Active", ftBoolean);
    DataSet.FieldDefs()->Add("Notes", ftMemo);
    DataSet.FieldDefs()->Add("Kind", ftString, 10);
    DataSet.FieldDefs()->Add("Photo", ftGraphic);
    DataSet.AppendRow({String("Circ"), 12.0, VarFromDateTime(EncodeDate(2024, 3, 3)), true,
                       String("plain words"), String("atl"), Variant(Null())});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    DataSet.Edit();
    DataSet.FieldByName("Photo")->SetAsBytes(BitmapBytesEh(50, 40, clRed));
    DataSet.Post();
  }
  void TearDown() override {
    Form->Free();
    EditorsFixture::TearDown();
  }

public:
  // A new modal window, in Form's place, whose close posts the record.
  void newDialog() {
    const TRect At = Form->BoundsRect();
    Form->Free();
    Form = new TForm(Application);
    Form->SetBoundsRect(At);
    Form->OnClose = [this](TObject*, TCloseAction&) {
      if (DataSet.State() == dsEdit) DataSet.Post();
    };
  }

  // A control of T on the form, bound to Field.
  template <class T>
  T* bound(const char* Field, TRect At = Bounds(10, 10, 200, 24)) {
    auto* C = make<T>(At);
    C->SetDataSource(&Source);
    C->SetDataField(Field);
    return C;
  }

protected:
  // The field's stored value; a picture by its size and hash.
  String stored(const char* Field) {
    TField* F = DataSet.FieldByName(Field);
    if (!F->IsBlob() || F->DataType() == ftMemo) return F->AsString();
    const TBytes Bytes = F->AsBytes();
    return String::number(Bytes.size()) + " bytes, hash " + String::number(qHashBits(Bytes.data(), Bytes.size()));
  }

  // Runs Form modally with C focused; Step runs inside the run.  Answers
  // whether the run ended by Escape (the close the caption's x makes).
  bool runModal(TWinControl* C, const std::function<void()>& Step) {
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) {
      C->SetFocus();
      Step();
      if (Form->ModalResult() == mrNone) Form->SetModalResult(mrOk);
    });
    return Form->ShowModal() == mrCancel;
  }

  TEscapeRun escapeAfter(const ControlCase& Case, const std::function<void()>& Change);

  // Presses Escape until the window closes, at most three times; answers
  // the presses it took, and Shown of C after the first one.
  int escapesToClose(TWinControl* C, const std::function<String(TWinControl*)>& Shown, String& AfterFirst) {
    for (int Presses = 1; Presses <= 3; ++Presses) {
      test::Key(VK_ESCAPE);
      if (Presses == 1) AfterFirst = Shown(C);
      if (Form->ModalResult() != mrNone) return Presses;
    }
    return 0;
  }

  // The controls show an empty list of the same fields from now on.
  void useEmptyList() {
    if (!Empty.Active()) {
      for (Integer I = 0; I < DataSet.FieldDefs()->Count(); ++I) {
        const TFieldDef* Def = DataSet.FieldDefs()->Items(I);
        Empty.FieldDefs()->Add(Def->Name(), Def->DataType(), Def->Size());
      }
      Empty.Open();
    }
    Source.SetDataSet(&Empty);
  }

  TRowListDataSet DataSet{nullptr};
  TRowListDataSet Empty{nullptr};
  TDataSource Source{nullptr};
};

// Every data-aware control class: how to make it, how the user changes its
// value, how the user changes it back, and what it shows.
struct ControlCase {
  const char* Name;
  const char* Field;
  std::function<TWinControl*(DataAwareEscapeTest&)> Make;
  std::function<void()> Change;
  std::function<void()> ChangeBack;
  std::function<String(TWinControl*)> Shown = shownText;
};

void typeAtEnd(const char* Text) {
  test::Key(VK_END);
  test::Type(Text);
}

void eraseAtEnd(int Count) {
  test::Key(VK_END);
  for (int I = 0; I < Count; ++I) test::Key(VK_BACK);
}

void retype(const char* Text) {
  test::Key('A', {ssCtrl});
  test::Type(Text);
}

std::vector<ControlCase> controlCases() {
  using T = DataAwareEscapeTest;
  const auto Type3 = [] { typeAtEnd("ZQX"); };
  const auto Erase3 = [] { eraseAtEnd(3); };
  return {
      {"edit", "Journal", [](T& F) { return F.bound<TDBEdit>("Journal"); }, Type3, Erase3},
      {"memo", "Notes", [](T& F) { return F.bound<TDBMemo>("Notes", Bounds(10, 10, 200, 60)); }, Type3, Erase3},
      {"combo box", "Journal",
       [](T& F) {
         auto* C = F.bound<TDBComboBox>("Journal");
         fillLines(C->Items(), {"Circ", "Lancet", "BMJ"});
         return C;
       },
       Type3, Erase3},
      {"edit (library)", "Journal", [](T& F) { return F.bound<TDBEditEh>("Journal"); }, Type3, Erase3},
      {"number edit", "Pages", [](T& F) { return F.bound<TDBNumberEditEh>("Pages"); },
       [] { typeAtEnd("7"); }, [] { eraseAtEnd(1); }},
      {"date-time edit", "Stamp", [](T& F) { return F.bound<TDBDateTimeEditEh>("Stamp"); },
       [] { retype("05052023"); }, [] { retype("03032024"); }},
      {"combo box (library)", "Journal",
       [](T& F) {
         auto* C = F.bound<TDBComboBoxEh>("Journal");
         fillLines(C->Items(), {"Circ", "Lancet", "BMJ"});
         return C;
       },
       Type3, Erase3},
      {"lookup combo box", "Kind",
       [](T& F) {
         auto* C = F.bound<TDBComboBoxEh>("Kind");
         fillLines(C->Items(), {"abstract", "article", "book"});
         fillLines(C->KeyItems(), {"sum", "atl", "bk"});
         return C;
       },
       [] { test::Key(VK_DOWN); }, [] { test::Key(VK_UP); }},
      {"memo (library)", "Notes",
       [](T& F) { return F.bound<TCustomDBMemoEh>("Notes", Bounds(10, 10, 200, 60)); }, Type3, Erase3},
      {"check box", "Active", [](T& F) { return F.bound<TDBCheckBoxEh>("Active"); },
       [] { test::Key(VK_SPACE); }, [] { test::Key(VK_SPACE); }, shownState},
      {"image", "Photo",
       [](T& F) {
         TBitmap Green;
         SolidBitmapEh(Green, 20, 10, clLime);
         Clipboard()->Assign(&Green);
         return F.bound<TDBImageEh>("Photo", Bounds(10, 10, 100, 100));
       },
       [] { test::Key('V', {ssCtrl}); }, nullptr, shownPicture},
      {"rich edit", "Notes",
       [](T& F) { return F.bound<TCustomDBRichEditEh>("Notes", Bounds(10, 10, 200, 60)); }, Type3, Erase3},
  };
}

// What Escape did after a change: the presses that closed the window (0:
// it stayed after three), what the control showed before the change, after
// it and after the first press, and what the field held at the start.
struct TEscapeRun {
  bool Closed = false;
  int Presses = 0;
  String Shown, AfterChange, AfterFirst, Stored;
};

}  // namespace

// Case's control in a new modal window: Change, then Escape until the
// window closes.
TEscapeRun DataAwareEscapeTest::escapeAfter(const ControlCase& Case, const std::function<void()>& Change) {
  newDialog();
  TWinControl* C = Case.Make(*this);
  TEscapeRun Run;
  Run.Stored = stored(Case.Field);
  Run.Closed = runModal(C, [&] {
    Run.Shown = Case.Shown(C);
    Change();
    Run.AfterChange = Case.Shown(C);
    Run.Presses = escapesToClose(C, Case.Shown, Run.AfterFirst);
  });
  return Run;
}

TEST_F(DataAwareEscapeTest, TheFirstEscapeShowsTheFieldAgainTheNextClosesTheWindow) {
  for (const ControlCase& Case : controlCases()) {
    SCOPED_TRACE(Case.Name);
    const TEscapeRun Run = escapeAfter(Case, Case.Change);
    EXPECT_NE(Run.AfterChange, Run.Shown) << "the change did not show";
    EXPECT_TRUE(Run.Closed);
    EXPECT_EQ(Run.Presses, 2);
    EXPECT_EQ(Run.AfterFirst, Run.Shown) << "the first Escape did not show the field's value again";
    EXPECT_EQ(stored(Case.Field), Run.Stored) << "the close stored the change";
    EXPECT_EQ(DataSet.State(), dsBrowse);
  }
}

TEST_F(DataAwareEscapeTest, AValueChangedBackLeavesTheFirstEscapeToTheWindow) {
  for (const ControlCase& Case : controlCases()) {
    if (!Case.ChangeBack) continue;
    SCOPED_TRACE(Case.Name);
    const TEscapeRun Run = escapeAfter(Case, [&] {
      Case.Change();
      Case.ChangeBack();
    });
    EXPECT_EQ(Run.AfterChange, Run.Shown) << "the change back did not restore the value";
    EXPECT_TRUE(Run.Closed);
    EXPECT_EQ(Run.Presses, 1);
    EXPECT_EQ(stored(Case.Field), Run.Stored);
  }
}

// An open list, calendar or calculator takes the first Escape and closes,
// keeping what was typed; the typing is then dropped, and the window closes.
// Over an empty list the typing started a record: nothing is stored.
TEST_F(DataAwareEscapeTest, AnOpenDropDownTakesTheFirstEscape) {
  struct Case {
    const char* Name;
    const char* Field;
    std::function<TWinControl*(DataAwareEscapeTest&)> Make;
    std::function<void()> Change;
    std::function<bool(TWinControl*)> Open;  // opens the drop-down; answers it is open
  } Cases[] = {
      {"combo box", "Journal",
       [](DataAwareEscapeTest& F) {
         auto* C = F.bound<TDBComboBox>("Journal");
         fillLines(C->Items(), {"Circ", "Lancet"});
         return C;
       },
       [] { typeAtEnd("ZQX"); },
       [](TWinControl* C) {
         test::Key(VK_F4);
         return static_cast<TDBComboBox*>(C)->DroppedDown();
       }},
      {"combo box (library)", "Journal",
       [](DataAwareEscapeTest& F) {
         auto* C = F.bound<TDBComboBoxEh>("Journal");
         fillLines(C->Items(), {"Circ", "Lancet"});
         return C;
       },
       [] { typeAtEnd("ZQX"); },
       [](TWinControl* C) {
         test::Key(VK_DOWN, {ssAlt});
         return static_cast<TDBComboBoxEh*>(C)->ListVisible();
       }},
      {"date-time edit", "Stamp", [](DataAwareEscapeTest& F) { return F.bound<TDBDateTimeEditEh>("Stamp"); },
       [] { retype("05052023"); },
       [](TWinControl* C) {
         static_cast<TDBDateTimeEditEh*>(C)->DropDown();
         return static_cast<TDBDateTimeEditEh*>(C)->CalendarVisible();
       }},
      {"number edit", "Pages", [](DataAwareEscapeTest& F) { return F.bound<TDBNumberEditEh>("Pages"); },
       [] { typeAtEnd("7"); },
       [](TWinControl* C) {
         static_cast<TDBNumberEditEh*>(C)->DropDown();
         return static_cast<TDBNumberEditEh*>(C)->CalculatorVisible();
       }},
  };
  for (const bool OverEmpty : {false, true}) {
    SCOPED_TRACE(OverEmpty ? "empty list" : "full list");
    if (OverEmpty) useEmptyList();
    for (const Case& Row : Cases) {
      SCOPED_TRACE(Row.Name);
      newDialog();
      TWinControl* C = Row.Make(*this);
      const String Stored = stored(Row.Field);
      EXPECT_TRUE(runModal(C, [&] {
        const String Shown = C->Text();
        Row.Change();
        if (OverEmpty) {
          EXPECT_EQ(Empty.State(), dsInsert) << "the typing started no record";
        }
        const String Typed = C->Text();
        ASSERT_TRUE(Row.Open(C));
        test::Key(VK_ESCAPE);
        EXPECT_EQ(Form->ModalResult(), mrNone) << "the Escape of the open drop-down closed the window";
        EXPECT_EQ(C->Text(), Typed) << "closing the drop-down dropped the typing";
        test::Key(VK_ESCAPE);
        EXPECT_EQ(Form->ModalResult(), mrNone);
        EXPECT_EQ(C->Text(), Shown);
        test::Key(VK_ESCAPE);
        EXPECT_NE(Form->ModalResult(), mrNone);
      }));
      EXPECT_EQ(stored(Row.Field), Stored);
      if (!OverEmpty) continue;
      EXPECT_EQ(Empty.State(), dsBrowse) << "the record the typing started is pending";
      EXPECT_EQ(Empty.RowCount(), 0) << "the typing was stored";
    }
  }
  Source.SetDataSet(&DataSet);
}

// Over an empty list the change starts a record (the dataset's Edit inserts
// one); the first Escape takes it back, changed back too, and the next one
// closes the window, which finds nothing to store.
TEST_F(DataAwareEscapeTest, TheFirstEscapeTakesBackARecordTheChangeStarted) {
  useEmptyList();
  for (const ControlCase& Case : controlCases()) {
    SCOPED_TRACE(Case.Name);
    for (const bool Back : {false, true}) {
      if (Back && !Case.ChangeBack) continue;
      SCOPED_TRACE(Back ? "changed back" : "changed");
      const TEscapeRun Run = escapeAfter(Case, [&] {
        Case.Change();
        EXPECT_EQ(Empty.State(), dsInsert) << "the change started no record";
        if (Back) Case.ChangeBack();
      });
      EXPECT_TRUE(Run.Closed);
      EXPECT_EQ(Run.Presses, 2) << "the first Escape is the control's";
      EXPECT_EQ(Run.AfterFirst, Run.Shown);
      EXPECT_EQ(Empty.State(), dsBrowse);
      EXPECT_EQ(Empty.RowCount(), 0) << "the close stored the record";
    }
  }
  Source.SetDataSet(&DataSet);
}
