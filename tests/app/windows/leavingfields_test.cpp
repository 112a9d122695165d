// What the user types into a data-aware field of any window is in the file
// once the window has closed, whichever way they left the field; Escape
// stores nothing.  The fields are read from the windows as the program
// makes them (every edit, memo and combo box bound to a field that takes
// typing), each crossed with every way of leaving that applies to it, on a
// new reference where the window adds one and on an existing one.  The file
// is read as a kill right after the close would leave it.
#include "app/editgrid.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/dbctrls/dbnavigator.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/leavingfixture.h"

using namespace mwtest;

namespace {

// A data-aware field of a window, any of the kinds the windows use.
struct TFieldUnderTest {
  TWinControl* Control = nullptr;
  TField* Field = nullptr;
  TStrings* Items = nullptr;     // a combo box's names
  TStrings* KeyItems = nullptr;  // and the keys it stores for them
  bool ReadOnly = false;

  bool combo() const { return Items != nullptr; }
  bool memo() const { return dynamic_cast<TCustomMemo*>(Control) != nullptr; }
  String text() const { return Control->Text(); }
  void selectAll() const {
    if (auto* Edit = dynamic_cast<TCustomEdit*>(Control)) return Edit->SelectAll();
    if (auto* Combo = dynamic_cast<TCustomComboBox*>(Control)) Combo->SelectAll();
  }
};

std::vector<TFieldUnderTest> fieldsOf(TCustomForm* Form) {
  std::vector<TFieldUnderTest> Fields;
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* C = Form->Components(I);
    TFieldUnderTest F;
    if (auto* Edit = dynamic_cast<TDBEdit*>(C)) {
      F = {Edit, Edit->Field(), nullptr, nullptr, Edit->ReadOnly()};
    } else if (auto* Memo = dynamic_cast<TDBMemo*>(C)) {
      F = {Memo, Memo->Field(), nullptr, nullptr, Memo->ReadOnly()};
    } else if (auto* Combo = dynamic_cast<TDBComboBox*>(C)) {
      F = {Combo, Combo->Field(), Combo->Items(), nullptr, Combo->ReadOnly()};
    } else if (auto* ComboEh = dynamic_cast<TCustomDBComboBoxEh*>(C)) {
      F = {ComboEh, ComboEh->Field(), ComboEh->Items(), ComboEh->KeyItems(), ComboEh->ReadOnly()};
      if (F.KeyItems->Count() == 0) F.KeyItems = nullptr;
    } else {
      continue;
    }
    if (F.Field && !F.ReadOnly && !F.Field->ReadOnly() && F.Control->Visible() && F.Control->Enabled())
      Fields.push_back(F);
  }
  return Fields;
}

// The windows with data-aware fields, as the user reaches them.
enum class TEditingWindow { Main, Editor, DocumentViewer, Search, FoundViewer };

struct TFieldWindowCase {
  const char* Name;
  TEditingWindow Window;
  const char* ClassName;
  bool NewRows;  // the window adds a reference
};

const TFieldWindowCase FieldWindows[] = {
    {"MainWindow", TEditingWindow::Main, "TfmMain", false},
    {"ReferenceEditor", TEditingWindow::Editor, "TfmShow", true},
    {"DocumentViewer", TEditingWindow::DocumentViewer, "TfmEditGrid", false},
    {"Search", TEditingWindow::Search, "TfmSeekAll", false},
    {"FoundViewer", TEditingWindow::FoundViewer, "TfmShowFind", false},
};

struct TFieldParam {
  TFieldWindowCase Window;
  bool NewRow;
};

class LeavingFieldsTest : public LeavingFixture, public ::testing::WithParamInterface<TFieldParam> {
protected:
  void TearDown() override {
    freeGlobals(fmEditGrid);
    LeavingFixture::TearDown();
  }

  // The windows the start-up makes, on the main window's subgroup 627.
  void launchAll() {
    launch();
    Application->CreateForm(fmBookMark);
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    Application->CreateForm(fmEditGrid);
  }

  // Runs Body in the case's window, reached as the user reaches it; the
  // window is closed by its caption's x unless Body closed it.
  void inWindow(const std::function<void(TCustomForm*)>& Body) {
    const TFieldWindowCase& W = GetParam().Window;
    if (W.Window == TEditingWindow::Main) {
      // The main window's close is the program's.
      test::Activate(fmMain);
      Body(fmMain);
      if (!Application->Terminated()) closeWindow();
      return;
    }
    bool Ran = false;
    const auto closed = [](TCustomForm* Form) {
      if (Form->ModalResult() == mrNone) pressCloseBox(Form);
      EXPECT_NE(Form->ModalResult(), mrNone) << "the caption's x left the window open";
    };
    Steps[QString::fromLatin1(W.ClassName)] = [&, closed](TCustomForm* Form) {
      if (Ran) return;  // shown again: a store failed; the test says so
      Ran = true;
      test::Activate(Form);
      Body(Form);
      closed(Form);
    };
    if (W.Window == TEditingWindow::FoundViewer) {
      Steps[QStringLiteral("TfmSeekAll")] = [&, closed](TCustomForm* Form) {
        search();
        fmSeekAll->dbgrSeekAll->SetFocus();
        test::Key(gdi::VK_F3);
        closed(Form);
      };
    } else if (W.Window == TEditingWindow::Search) {
      Steps[QStringLiteral("TfmSeekAll")] = [&, closed](TCustomForm* Form) {
        if (Ran) return;
        Ran = true;
        search();
        Body(Form);
        closed(Form);
      };
    }
    switch (W.Window) {
      case TEditingWindow::Main: break;
      case TEditingWindow::Editor: pressKey(GetParam().NewRow ? gdi::VK_INSERT : gdi::VK_F4); break;
      case TEditingWindow::DocumentViewer: pressKey(gdi::VK_F3); break;
      case TEditingWindow::Search:
      case TEditingWindow::FoundViewer: pressKey(gdi::VK_F6); break;
    }
    EXPECT_TRUE(Ran);
    Steps.clear();
  }

  // The search window showing J. Smith's references of 2000 to 2026.
  static void search() {
    test::Activate(fmSeekAll);
    fmSeekAll->seYear11->SetValue(2000);
    fmSeekAll->seYear21->SetValue(2026);
    fmSeekAll->edAuthor1->SetText(QStringLiteral("Smith"));
    fmSeekAll->edTitle->SetText(String());
    fmSeekAll->edTitle->SetFocus();
    test::Key(gdi::VK_RETURN);
    ASSERT_FALSE(dmCatalog->fdqSeek->IsEmpty());
  }

  // The editable fields of the window, by their component's index.
  std::vector<std::pair<Integer, String>> editableFields() {
    std::vector<std::pair<Integer, String>> Names;
    inWindow([&](TCustomForm* Form) {
      for (const TFieldUnderTest& F : fieldsOf(Form)) Names.emplace_back(F.Control->ComponentIndex(), F.Field->FieldName());
    });
    return Names;
  }

  static TFieldUnderTest fieldAt(TCustomForm* Form, Integer Index) {
    for (const TFieldUnderTest& F : fieldsOf(Form))
      if (F.Control->ComponentIndex() == Index) return F;
    ADD_FAILURE() << "the field went";
    return {};
  }

  // Another field of the window, to click into.
  static TWinControl* otherField(TCustomForm* Form, const TFieldUnderTest& Left) {
    for (const TFieldUnderTest& F : fieldsOf(Form))
      if (F.Control != Left.Control && !F.combo()) return F.Control;
    return nullptr;
  }

  // What to type and what the file then holds: a combo box with keys takes
  // one of its names other than the field's, and stores its key.
  std::pair<String, String> valueFor(const TFieldUnderTest& F) {
    if (F.KeyItems) {
      const Integer Pick = F.KeyItems->Strings(0) == F.Field->AsString() ? 1 : 0;
      return {F.Items->Strings(Pick), F.KeyItems->Strings(Pick)};
    }
    const String Value = token(takesNumber(F.Field));
    return {Value, Value};
  }

  // The column a field shows, and whether its text is found inside the
  // stored one: a memo keeps the line a Return made.
  struct TColumnOf {
    String Name;
    bool Inside = false;
  };
  static TColumnOf columnOf(const TFieldUnderTest& F) {
    return {F.Field->Origin().isEmpty() ? F.Field->FieldName() : F.Field->Origin(),
            !F.KeyItems && (F.Field->DataType() == ftString || F.Field->DataType() == ftWideString || F.memo())};
  }
  // Rows of bibliona holding Value in Column.
  Integer holding(const TColumnOf& Column, const String& Value) {
    if (!Column.Inside) return durableCount(QStringLiteral("bibliona"), Column.Name, Value);
    return durableRows(QStringLiteral("SELECT count(*) FROM bibliona WHERE %1 LIKE '%%2%'")
                           .arg(Column.Name, Value)
                           .toUtf8()
                           .constData())
        .at(0)
        .toInt();
  }

  // The user's walk through the field: chosen, typed over, left by Way.
  void walk(TCustomForm* Form, Integer Index, TLeave Way) {
    const TFieldUnderTest F = fieldAt(Form, Index);
    ASSERT_TRUE(F.Control);
    F.Control->SetFocus();
    ASSERT_TRUE(F.Control->Focused());
    std::tie(FTyped, FStored) = valueFor(F);
    FColumn = columnOf(F);
    FHolding = holding(FColumn, FStored);
    F.selectAll();
    test::Type(FTyped);
    EXPECT_EQ(F.text(), FTyped) << "the field shows what was typed";
    switch (Way) {
      case TLeave::Tab: test::Key(gdi::VK_TAB); break;
      case TLeave::ShiftTab: test::Key(gdi::VK_TAB, {ssShift}); break;
      case TLeave::Return: test::Key(gdi::VK_RETURN); break;
      case TLeave::Arrow: test::Key(gdi::VK_UP); break;
      case TLeave::ClickCell:
        if (TWinControl* Other = otherField(Form, F)) test::Click(Other, Point(4, 4));
        break;
      case TLeave::ClickRow: clickNextRow(Form); break;
      case TLeave::ClickWindow: test::Click(fmMain->dbgrCatalog1, Point(40, 40)); break;
      case TLeave::CloseBox: pressCloseBox(Form); break;
      case TLeave::Exit: press(exitButtonOf(Form)); break;
      case TLeave::AltX: test::Key('X', {ssAlt}); break;
      case TLeave::Escape: test::Key(gdi::VK_ESCAPE); break;
    }
  }

  // The window's navigator's "next", where it has one.
  static void clickNextRow(TCustomForm* Form) {
    for (Integer I = 0; I < Form->ComponentCount(); ++I)
      if (auto* Navigator = dynamic_cast<TDBNavigator*>(Form->Components(I));
          Navigator && Navigator->VisibleButtons().Contains(nbNext)) {
        const TRect R = Navigator->ButtonRect(nbNext);
        test::Click(Navigator, Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        return;
      }
  }

  // An arrow in a combo box chooses another name: no way of leaving it.
  static bool applies(const TFieldUnderTest& F, TLeave Way) { return Way != TLeave::Arrow || !F.combo(); }

  String FTyped, FStored;
  Integer FHolding = -1;
  TColumnOf FColumn;
};

TEST_P(LeavingFieldsTest, WhatWasTypedIsInTheFileAfterTheClose) {
  launchAll();
  const std::vector<std::pair<Integer, String>> Fields = editableFields();
  ASSERT_FALSE(Fields.empty());
  for (std::size_t Ordinal = 0; Ordinal < Fields.size(); ++Ordinal) {
    const Integer Index = Fields[Ordinal].first;
    const String& Name = Fields[Ordinal].second;
    for (const TLeave Way : waysFor(int(Ordinal))) {
      SCOPED_TRACE(testing::Message() << "field " << Name.toStdString() << " left by " << leaveName(Way));
      anew();
      launchAll();
      const Integer Rows = durableCount(QStringLiteral("bibliona"));
      bool Applies = true;
      FHolding = -1;
      inWindow([&](TCustomForm* Form) {
        Applies = applies(fieldAt(Form, Index), Way);
        if (Applies) walk(Form, Index, Way);
      });
      if (!Applies) continue;
      ASSERT_GE(FHolding, 0) << "the walk did not reach the typing";
      const bool Kept = Way != TLeave::Escape;
      EXPECT_EQ(holding(FColumn, FStored), FHolding + (Kept ? 1 : 0))
          << "\"" << FTyped.toStdString() << "\" " << (Kept ? "is not in the file" : "was stored after Escape");
      EXPECT_EQ(durableCount(QStringLiteral("bibliona")), Rows + (Kept && GetParam().NewRow ? 1 : 0))
          << "references in the file";
      EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
      expectLevels(GetParam().Window.Window == TEditingWindow::Main ? 0 : 1);  // the program closed
      if (HasFatalFailure()) return;
    }
  }
}

std::vector<TFieldParam> fieldParams() {
  std::vector<TFieldParam> Params;
  for (const TFieldWindowCase& W : FieldWindows)
    for (const bool NewRow : {false, true})
      if (W.NewRows || !NewRow) Params.push_back({W, NewRow});
  return Params;
}

INSTANTIATE_TEST_SUITE_P(EveryField, LeavingFieldsTest, ::testing::ValuesIn(fieldParams()),
                         [](const ::testing::TestParamInfo<TFieldParam>& Info) {
                           return std::string(Info.param.Window.Name) + (Info.param.NewRow ? "NewRow" : "ExistingRow");
                         });

}  // namespace
