// What the user types into a cell of any editable grid is in the file once
// the window has closed, whichever way they left the cell; Escape stores
// nothing.  The grids and their columns are read from the windows as the
// program makes them, each column crossed with every way of leaving, on a
// new row (the window's own add command) and on an existing one.  The file
// is read as a kill right after the close would leave it.
#include "app/buffer.h"
#include "app/editcat.h"
#include "app/sqlform.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbctrls/dbgrid.h"
#include "platform/ui/dbctrls/dbnavigator.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/leavingfixture.h"

using namespace mwtest;

namespace {

// An editable grid of a window, either kind.
struct TGridUnderTest {
  TCustomDBGridEh* Eh = nullptr;
  TDBGrid* Plain = nullptr;

  TWinControl* control() const { return Eh ? static_cast<TWinControl*>(Eh) : Plain; }
  TDataSet* dataSet() const {
    TDataSource* Source = Eh ? Eh->DataSource() : Plain->DataSource();
    return Source ? Source->DataSet() : nullptr;
  }
  Integer columns() const { return Eh ? Eh->Columns()->Count() : Plain->ColumnCount(); }
  TField* field(Integer C) const {
    return Eh ? Eh->Columns()->Items(C)->Field() : Plain->ShownColumn(C)->Field();
  }
  String title(Integer C) const {
    return Eh ? Eh->Columns()->Items(C)->Title()->Caption() : Plain->ShownColumn(C)->Title()->Caption();
  }
  bool editable(Integer C) const {
    TField* F = field(C);
    if (!F || F->ReadOnly() || F->FieldKind() != fkData) return false;
    if (Eh) {
      TColumnEh* Column = Eh->Columns()->Items(C);
      return Eh->Options().Contains(dgEditing) && !Eh->ReadOnly() && Column->Visible() && !Column->ReadOnly();
    }
    return Plain->Options().Contains(dgEditing) && !Plain->ReadOnly();
  }
  TStrings* keyList(Integer C) const { return Eh && Eh->Columns()->Items(C)->HasKeyList() ? Eh->Columns()->Items(C)->KeyList() : nullptr; }
  TStrings* pickList(Integer C) const { return Eh ? Eh->Columns()->Items(C)->PickList() : nullptr; }

  void select(Integer C) const { Eh ? Eh->SetSelectedIndex(C) : Plain->SetSelectedIndex(C); }
  Integer selected() const { return Eh ? Eh->SelectedIndex() : Plain->SelectedIndex(); }
  // The centre of a cell beside the current one on its row, wholly shown.
  TPoint besideCentre() const {
    for (const Integer D : {1, -1}) {
      const Integer C = selected() + D;
      if (C < 0 || C >= columns()) continue;
      const TPoint P = cellCentre(D, 0);
      if (P.X > 0 && P.X < control()->ClientWidth()) return P;
    }
    ADD_FAILURE() << "no cell shown beside the current one";
    return {};
  }
  // The centre of the current row's cell DColumn columns and DRow rows away.
  TPoint cellCentre(Integer DColumn, Integer DRow) const {
    TRect R;
    if (Eh) {
      R = Eh->CalcCellRect(Eh->Col() + DColumn, Eh->Row() + DRow);
    } else {
      auto* Link = reinterpret_cast<TDataLink*>(gdi::SendMessage(Plain->Handle(), CM_GETDATALINK, 0, 0));
      R = Plain->CellRect(Plain->SelectedIndex() + DColumn, Link->ActiveRecord() + DRow);
    }
    return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
};

std::vector<TGridUnderTest> gridsOf(TCustomForm* Form) {
  std::vector<TGridUnderTest> Grids;
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* C = Form->Components(I);
    if (auto* Eh = dynamic_cast<TCustomDBGridEh*>(C))
      Grids.push_back({Eh, nullptr});
    else if (auto* Plain = dynamic_cast<TDBGrid*>(C))
      Grids.push_back({nullptr, Plain});
  }
  return Grids;
}

// The windows with editable grids, opened from the main menu.
struct TGridWindow {
  const char* Name;
  TMenuItem* TfmMain::*Item;
  const char* ClassName;
  bool NewRows = true;  // the SQL window's found references take none
};

const TGridWindow GridWindows[] = {
    {"JournalAbbreviations", &TfmMain::miJournals, "TfmJournal"},
    {"ReplacingGarbage", &TfmMain::miGarbage, "TfmRefuse"},
    {"DesignRules", &TfmMain::miDesignRules, "Tfmreference"},
    {"InternetAddress", &TfmMain::miInternetAddress, "TfmInternetAdress"},
    {"ReferenceSampling", &TfmMain::miSampling, "TfmBuffer"},
    {"EditDirectories", &TfmMain::miCatalogEdit, "TfmEditCat"},
    {"SqlQueries", &TfmMain::miSqlQuery, "TfmSQL", false},
};

// One column of one grid of the window.
struct TColumnAt {
  size_t Grid;
  Integer Column;
  String Table;  // the field's table
  String Name;   // the field's column
  bool Number;
  String Title;
};

struct TGridParam {
  TGridWindow Window;
  bool NewRow;
};

class LeavingGridsTest : public LeavingFixture, public ::testing::WithParamInterface<TGridParam> {
protected:
  void launchWithABuffer() {
    {
      TRawConnection Raw(path("bibliona.sqlite"));
      Raw.Exec("INSERT INTO cat_arc SELECT number, sbgr4_nmb, source, summary, author, journal, data_make, "
               "file_doc, file_type, data_input FROM bibliona WHERE sbgr4_nmb = 627 LIMIT 4");
    }
    launch();
  }

  // Runs Body in the window, opened as its menu item opens it; the window
  // is closed by its caption's x unless Body closed it.
  void inWindow(const std::function<void(TCustomForm*)>& Body) {
    const TGridWindow& W = GetParam().Window;
    bool Ran = false;
    Steps[QString::fromLatin1(W.ClassName)] = [&](TCustomForm* Form) {
      if (Ran) return;  // shown again: a store failed; the test says so below
      Ran = true;
      test::Activate(Form);
      Body(Form);
      if (Form->ModalResult() == mrNone) pressCloseBox(Form);
      EXPECT_NE(Form->ModalResult(), mrNone) << "the caption's x left the window open";
    };
    (fmMain->*W.Item)->Click();
    EXPECT_TRUE(Ran);
    Steps.clear();
  }

  // The editable columns of the window's grids.
  std::vector<TColumnAt> editableColumns() {
    std::vector<TColumnAt> Columns;
    inWindow([&](TCustomForm* Form) {
      const std::vector<TGridUnderTest> Grids = gridsOf(Form);
      for (size_t G = 0; G < Grids.size(); ++G)
        for (Integer C = 0; C < Grids[G].columns(); ++C) {
          if (!Grids[G].editable(C)) continue;
          TField* F = Grids[G].field(C);
          Columns.push_back({G, C, tableOf(Grids[G].dataSet()), F->Origin().isEmpty() ? F->FieldName() : F->Origin(),
                             takesNumber(F), Grids[G].title(C)});
        }
    });
    return Columns;
  }

  static String tableOf(TDataSet* DataSet) {
    static const std::pair<const char*, const char*> Tables[] = {
        {"fdqJournal", "journal"},     {"fdqRefuse", "refuse"},     {"fdqReference", "reference"},
        {"fdqSociety", "society"},     {"fdqSelected", "cat_arc"},  {"fdqPart1", "gr_name"},
        {"fdqPart2", "sbgr1_nm"},      {"fdqDisease", "sbgr2_nm"},  {"fdqDisPropety", "sbgr3_nm"},
        {"fdqSubPropety", "sbgr4_nm"}, {"fdqCatalog", "bibliona"},  {"fdqSeek", "bibliona"},
    };
    for (const auto& [Name, Table] : Tables)
      if (DataSet->Name() == QLatin1String(Name)) return QString::fromLatin1(Table);
    ADD_FAILURE() << "no table known for " << DataSet->Name().toStdString();
    return String();
  }

  // The window's add command: its navigator's "+", its "Add" button, or the
  // grid's Ins.
  static void addRow(TCustomForm* Form, const TGridUnderTest& Grid) {
    if (auto* EditCat = dynamic_cast<TfmEditCat*>(Form)) return press(EditCat->tbtnAdd);
    for (Integer I = 0; I < Form->ComponentCount(); ++I)
      if (auto* Navigator = dynamic_cast<TDBNavigator*>(Form->Components(I));
          Navigator && Navigator->VisibleButtons().Contains(nbInsert)) {
        const TRect R = Navigator->ButtonRect(nbInsert);
        test::Click(Navigator, Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        Grid.control()->SetFocus();
        return;
      }
    test::Key(gdi::VK_INSERT);
  }

  // What to type into the column and what the file then holds: a key list
  // column takes one of its names other than the row's, and stores its key.
  std::pair<String, String> valueFor(const TGridUnderTest& Grid, const TColumnAt& At) {
    if (TStrings* Keys = Grid.keyList(At.Column)) {
      const String Now = Grid.field(At.Column)->AsString();
      const Integer Pick = Keys->Strings(0) == Now ? 1 : 0;
      return {Grid.pickList(At.Column)->Strings(Pick), Keys->Strings(Pick)};
    }
    const String Value = token(At.Number);
    return {Value, Value};
  }

  // The user's walk: the row made current (or added), the cell's column
  // chosen, a value typed and the cell left by Way.  FTyped, FStored and
  // FHolding (rows holding FStored before the typing) tell what it was.
  void walk(TCustomForm* Form, const TColumnAt& At, TLeave Way) {
    // The SQL window's own statement finds two references; the user asks
    // for all of them.
    if (auto* Sql = dynamic_cast<TfmSQL*>(Form)) {
      Sql->Memo1->SetText(FallbackStatement);
      press(Sql->tbtnSQL);
    }
    const TGridUnderTest Grid = gridsOf(Form).at(At.Grid);
    Grid.control()->SetFocus();
    ASSERT_TRUE(Grid.control()->Focused());
    TDataSet* DataSet = Grid.dataSet();
    DataSet->First();
    if (GetParam().NewRow) {
      // Some tables store the new row at once, blank, and show it last.
      const Integer Before = DataSet->RecordCount();
      addRow(Form, Grid);
      ASSERT_TRUE(DataSet->State() == dsInsert || DataSet->RecordCount() == Before + 1) << "the add made no row";
      FAddStored = DataSet->State() != dsInsert;
    } else {
      ASSERT_FALSE(DataSet->IsEmpty());
      DataSet->Next();
    }
    Grid.select(At.Column);
    ASSERT_EQ(Grid.selected(), At.Column);
    std::tie(FTyped, FStored) = valueFor(Grid, At);
    FHolding = durableCount(At.Table, At.Name, FStored);
    test::Type(FTyped);
    const bool LastColumn = At.Column + 1 >= Grid.columns();
    const bool TopRow = DataSet->Bof() || DataSet->RecNo() <= 1;
    const Integer RowsBefore = storedRows(At.Table);
    switch (Way) {
      case TLeave::Tab: test::Key(gdi::VK_TAB); break;
      case TLeave::ShiftTab: test::Key(gdi::VK_TAB, {ssShift}); break;
      case TLeave::Return: test::Key(gdi::VK_RETURN); break;
      case TLeave::Arrow: test::Key(gdi::VK_UP); break;
      case TLeave::ClickCell: test::Click(Grid.control(), Grid.besideCentre()); break;
      case TLeave::ClickRow: test::Click(Grid.control(), Grid.cellCentre(0, TopRow ? 1 : -1)); break;
      case TLeave::ClickWindow: test::Click(fmMain->dbgrCatalog1, Point(40, 40)); break;
      case TLeave::CloseBox: pressCloseBox(Form); break;
      case TLeave::Exit: press(exitButtonOf(Form)); break;
      case TLeave::AltX: test::Key('X', {ssAlt}); break;
      case TLeave::Escape: test::Key(gdi::VK_ESCAPE); break;
    }
    // A Tab past the last cell of the last row (a row moved out of the list
    // by the key typed leaves another one last) adds a row as the window's
    // add command does; where that stores a blank row at once, it stays.
    FTabAdded = Way == TLeave::Tab && LastColumn && storedRows(At.Table) > RowsBefore;
    // The cell left for another one on its row shows what was typed.
    const bool SameRow = Way == TLeave::ClickCell || (Way == TLeave::Tab && !LastColumn) ||
                         (Way == TLeave::ShiftTab && At.Column > 0);
    if (Form->ModalResult() == mrNone && SameRow && DataSet->State() != dsBrowse) {
      EXPECT_EQ(Grid.field(At.Column)->AsString(), FStored) << "the cell shows something else after leaving it";
    }
  }

  // Rows of Table as the program's own connection sees them, with the
  // window's level still open.
  static Integer storedRows(const String& Table) {
    sqlite3_stmt* Stmt = nullptr;
    sqlite3_prepare_v2(dmCatalog->myFDConnection1->SQLiteHandle(),
                       QStringLiteral("SELECT count(*) FROM %1").arg(Table).toUtf8().constData(), -1, &Stmt, nullptr);
    const Integer Rows = sqlite3_step(Stmt) == SQLITE_ROW ? sqlite3_column_int(Stmt, 0) : -1;
    sqlite3_finalize(Stmt);
    return Rows;
  }

  bool FAddStored = false;  // the add command stored its blank row
  bool FTabAdded = false;   // and so did a Tab off the last cell
  String FTyped, FStored;
  Integer FHolding = -1;
};

TEST_P(LeavingGridsTest, WhatWasTypedIsInTheFileAfterTheClose) {
  launchWithABuffer();
  const std::vector<TColumnAt> Columns = editableColumns();
  ASSERT_FALSE(Columns.empty());
  for (std::size_t Ordinal = 0; Ordinal < Columns.size(); ++Ordinal) {
    const TColumnAt& At = Columns[Ordinal];
    const std::vector<TLeave> Ways = waysFor(int(Ordinal));
    for (const TLeave Way : Ways) {
      SCOPED_TRACE(testing::Message() << "column \"" << At.Title.toStdString() << "\" (" << At.Table.toStdString()
                                      << "." << At.Name.toStdString() << ") left by " << leaveName(Way));
      // Each column on a fresh catalog, and each way when the column holds
      // a key: a section moved under another one leaves its list.
      if (At.Number || Way == Ways.front()) {
        anew();
        launchWithABuffer();
      }
      const Integer Rows = durableCount(At.Table);
      inWindow([&](TCustomForm* Form) { walk(Form, At, Way); });
      const bool Kept = Way != TLeave::Escape;
      EXPECT_EQ(durableCount(At.Table, At.Name, FStored), FHolding + (Kept ? 1 : 0))
          << "\"" << FTyped.toStdString() << "\" " << (Kept ? "is not in the file" : "was stored after Escape");
      EXPECT_EQ(durableCount(At.Table), Rows + (GetParam().NewRow && (Kept || FAddStored) ? 1 : 0) + FTabAdded)
          << "rows of the table";
      EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
      Shown.clear();
      expectLevels();
      if (HasFatalFailure()) return;
    }
  }
}

std::vector<TGridParam> gridParams() {
  std::vector<TGridParam> Params;
  for (const TGridWindow& W : GridWindows)
    for (const bool NewRow : {false, true})
      if (W.NewRows || !NewRow) Params.push_back({W, NewRow});
  return Params;
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, LeavingGridsTest, ::testing::ValuesIn(gridParams()),
                         [](const ::testing::TestParamInfo<TGridParam>& Info) {
                           return std::string(Info.param.Window.Name) + (Info.param.NewRow ? "NewRow" : "ExistingRow");
                         });

}  // namespace
