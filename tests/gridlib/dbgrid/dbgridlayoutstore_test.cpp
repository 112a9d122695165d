/*
 * Saves a grid's layout, changes the grid, restores the layout and compares, over three kinds of
 * store: INI files, the registry and a TSettingsKeeperEh tree. The first two hold one
 * comma-separated value per column, keyed by the grid's name, a dot and the field name, plus one
 * entry for the grid's row height and row lines; the tree holds named values per field. layout()
 * takes the snapshots that are compared, while iniLines and writeIni let a test inspect or forge
 * the file between a save and a restore.
 */
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/settingskeeper.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/os/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/numconv.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <tuple>
#include <vector>

namespace {

// Everything a layout carries, per column in collection order.
using TColumnLayout = std::tuple<String, Integer, Integer, TSortMarkerEh, bool, Integer, Cardinal, Integer, Integer,
                                 Integer>;

class DBGridLayoutStoreTest : public DBGridFixture {
protected:
  void SetUp() override {
    // The base class goes first because Grid is used right after it.
    DBGridFixture::SetUp();
    ASSERT_TRUE(Dir.isValid());
    // The name becomes the prefix of the stored keys, so each literal "dbgrCatalog." key in the
    // tests depends on it.
    Grid->SetName(QStringLiteral("dbgrCatalog"));
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
  }

  // Columns bound to the fields, over an open dataset holding them.
  void bind(const QStringList& Fields) {
    Data = new TRowListDataSet(Form);
    for (const String& F : Fields) Data->FieldDefs()->Add(F, ftInteger);
    std::vector<Variant> Row(Fields.size(), Variant(1));
    Data->AppendRow(Row);
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    for (const String& F : Fields) Grid->Columns()->Add()->SetFieldName(F);
    Data->Open();
    Grid->SetDataSource(Source);
  }
  TColumnEh* col(const String& Field) { return Grid->FindFieldColumn(Field); }
  // Goes by current position, so the same number can mean another column after SetIndex; the
  // overload by field name stays with its column.
  TColumnEh* col(Integer I) { return Grid->Columns()->Items(I); }
  // Snapshots are compared as a whole, so a column property missing from the tuple would go
  // unchecked by the round trips. Row height and row lines are not in it and need their own
  // checks.
  std::vector<TColumnLayout> layout() {
    std::vector<TColumnLayout> Result;
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) {
      TColumnEh* C = col(I);
      Result.emplace_back(C->FieldName(), C->Index(), C->Width(), C->Title()->SortMarker(), C->Visible(),
                          C->Title()->SortIndex(), C->DropDownRows(), C->DropDownWidth(), C->InRowLinePos(),
                          C->InRowLineHeight());
    }
    return Result;
  }
  QStringList order() {
    QStringList Names;
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Names << col(I)->FieldName();
    return Names;
  }
  String iniPath() const { return Dir.filePath(QStringLiteral("layout.ini")); }
  // Gives no lines when the file cannot be opened. The byte order mark is removed because it would
  // stick to the section header, and blank lines are dropped so that tests can count entries.
  QStringList iniLines() {
    QFile F(iniPath());
    if (!F.open(QIODevice::ReadOnly)) return {};
    QStringList Lines = QString::fromUtf8(F.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    Lines.removeAll(QString());
    return Lines;
  }
  void writeIni(const QStringList& Lines) {
    QFile F(iniPath());
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Lines.join(QStringLiteral("\r\n")).toUtf8());
  }
  void restoreAll(TColumnEhRestoreParams Params = AllColumnParams) {
    Grid->RestoreColumnsLayoutIni(iniPath(), Section, Params);
  }

  static inline const TColumnEhRestoreParams AllColumnParams{crpColIndexEh,     crpColWidthsEh,     crpSortMarkerEh,
                                                             crpColVisibleEh,   crpDropDownRowsEh, crpDropDownWidthEh,
                                                             crpRowPanelColPlacementEh};
  static inline const String Section = QStringLiteral("Layout");
  QTemporaryDir Dir;
  TRowListDataSet* Data = nullptr;
};

}  // namespace

TEST_F(DBGridLayoutStoreTest, SavedValuesHaveTheNineWordFormat) {
  bind({"id", "journal", "author", "year"});
  Grid->Columns()->Add();  // unbound
  // This column sits at index 5 and shares its field with the one at index 3.
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("year"));
  TColumnEh* Author = col(QStringLiteral("author"));
  Author->SetWidth(120);
  Author->Title()->SetSortMarker(smUpEh);
  Author->Title()->SetSortIndex(1);
  Author->SetDropDownRows(7);
  Author->SetDropDownWidth(0);
  // Addressed by position, because two columns now carry the field name "year".
  col(5)->SetWidth(33);
  col(QStringLiteral("journal"))->SetVisible(false);
  Grid->SetRowHeight(22);
  Grid->SetRowLines(2);

  Grid->SaveGridLayoutIni(iniPath(), Section, /*DeleteSection=*/true);
  const QStringList Lines = iniLines();
  EXPECT_EQ(Lines.value(0), QStringLiteral("[Layout]"));
  // The words are index, width, marker ordinal, visible, sort index, drop-down rows, drop-down
  // width, in-row line position and in-row line height. Here the column is third, so 2, then 120
  // wide, smUpEh with ordinal 2, visible as 1, sort index 1, 7 rows, and 0, 0 and 1 for the rest.
  EXPECT_TRUE(Lines.contains(QStringLiteral("dbgrCatalog.author=2,120,2,1,1,7,0,0,1")));
  EXPECT_TRUE(Lines.contains(QStringLiteral("(Default)=22,2")));
  // An unbound column has an empty field name, so its key ends at the dot.
  EXPECT_TRUE(Lines.contains(QStringLiteral("dbgrCatalog.=4,") + IntToStr(col(4)->Width()) + ",0,1,0,7,0,0,1"))
      << Lines.join('\n').toStdString();
  // Both "year" columns write the same key, so the one at index 5 replaces the value of the one at
  // index 3.
  EXPECT_EQ(Lines.filter(QStringLiteral("dbgrCatalog.year=")).size(), 1);
  EXPECT_TRUE(Lines.filter(QStringLiteral("dbgrCatalog.year=")).value(0).startsWith("dbgrCatalog.year=5,33,"))
      << "the last column on a field wins";
  EXPECT_TRUE(Lines.filter(QStringLiteral("dbgrCatalog.journal=")).value(0).startsWith("dbgrCatalog.journal=1,"));
  EXPECT_TRUE(Lines.filter(QStringLiteral("dbgrCatalog.journal=")).value(0).contains(",0,0,"));
}

TEST_F(DBGridLayoutStoreTest, RestoreBringsBackOrderWidthsMarkersAndVisibility) {
  bind({"id", "author", "journal", "year", "pages"});
  col(QStringLiteral("year"))->Title()->SetSortMarker(smDownEh);
  col(QStringLiteral("year"))->Title()->SetSortIndex(1);
  col(QStringLiteral("id"))->SetVisible(false);
  col(QStringLiteral("author"))->SetInRowLinePos(1);
  col(QStringLiteral("author"))->SetInRowLineHeight(2);
  const auto Saved = layout();
  Grid->SaveColumnsLayoutIni(iniPath(), Section, /*DeleteSection=*/true);

  restoreAll();
  EXPECT_EQ(layout(), Saved) << "restoring onto the unchanged grid changes nothing";

  col(QStringLiteral("year"))->SetIndex(0);
  col(QStringLiteral("year"))->SetWidth(250);
  col(QStringLiteral("year"))->Title()->SetSortMarker(smNoneEh);
  col(QStringLiteral("id"))->SetVisible(true);
  col(QStringLiteral("author"))->SetInRowLinePos(0);
  col(QStringLiteral("journal"))->SetDropDownRows(3);
  // This column has no entry in the saved file. After the moves the order is year, added, id,
  // author, journal, pages; the restore reorders the others around it and leaves it at index 1.
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("added"));
  col(QStringLiteral("added"))->SetIndex(1);
  col(QStringLiteral("added"))->Title()->SetSortIndex(2);
  restoreAll();
  EXPECT_EQ(order(), (QStringList{"id", "added", "author", "journal", "year", "pages"}))
      << "a column without a value returns to where it started";
  EXPECT_EQ(col(QStringLiteral("added"))->Title()->SortIndex(), 0);
  auto Now = layout();
  // The extra column pushes those behind it on by one, author from 1 to 2. It is therefore removed
  // and the indexes are blanked on both sides; the field names in the tuples still check the
  // order.
  Now.erase(Now.begin() + 1);
  for (auto& L : Now) std::get<1>(L) = 0;
  auto Expected = Saved;
  for (auto& L : Expected) std::get<1>(L) = 0;
  EXPECT_EQ(Now, Expected);
}

TEST_F(DBGridLayoutStoreTest, RestoreAppliesOnlyTheFlaggedWordsAndKeepsMissingOnes) {
  struct Case {
    const char* Name;
    const char* Value;
    TColumnEhRestoreParams Params;
    QStringList Order;
    Integer Width;
    TSortMarkerEh Marker;
    bool Visible;
    Cardinal DropDownRows;
  };
  // c starts at index 2, width 50, no marker, visible, 7 drop-down rows; the
  // others are stored at 0, 1 and 2 (d)
  const Case Cases[] = {
      {"runs of commas and spaces are one separator", "3,,, 90", AllColumnParams, {"a", "b", "d", "c"}, 90,
       smNoneEh, true, 7},
      {"widths only", "0,90,2,0,1,3", {crpColWidthsEh}, {"a", "b", "c", "d"}, 90, smNoneEh, true, 7},
      {"markers and visibility only", "0,90,1,0,1,3", {crpSortMarkerEh, crpColVisibleEh}, {"a", "b", "c", "d"}, 50,
       smDownEh, false, 7},
      {"five words of an older layout", "2,60,0,1,0", AllColumnParams, {"a", "b", "c", "d"}, 60, smNoneEh, true, 7},
      {"garbage words count as missing", "x,6O,2,yes,1,4", AllColumnParams, {"a", "b", "c", "d"}, 50, smUpEh, true,
       4},
      {"a negative index keeps the place", "-7,-5,9,0", AllColumnParams, {"a", "b", "c", "d"}, 0, smNoneEh, false,
       7},
      {"an index past the end never matches", "99,70", AllColumnParams, {"a", "b", "d", "c"}, 70, smNoneEh, true,
       7},
      {"an empty value restores nothing", "", AllColumnParams, {"a", "b", "c", "d"}, 50, smNoneEh, true, 7},
  };
  bind({"a", "b", "c", "d"});
  // Words count by position. In "3,,, 90" the separators collapse, so 90 is the second word, the
  // width. In "x,6O,2,yes,1,4" the second word contains a letter O and leaves the width at 50, yet
  // the 2 after it still sets smUpEh and the 4 still sets the drop-down rows.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TColumnEh* Col = col(QStringLiteral("c"));
    // Undoes the order a, b, d, c that some cases leave behind: c goes to 2 first, then d to 3.
    Col->SetIndex(2);
    col(QStringLiteral("d"))->SetIndex(3);
    Col->SetWidth(50);
    Col->Title()->SetSortMarker(smNoneEh);
    Col->SetVisible(true);
    Col->SetDropDownRows(7);
    // The other columns store nothing but an index. Column d claims 2, the place where c starts,
    // so c ends up behind d when its own index is higher, as 3 or 99, and stays ahead of it when c
    // stores 2 or keeps its place.
    writeIni({"[Layout]", "dbgrCatalog.a=0", "dbgrCatalog.b=1", "dbgrCatalog.d=2",
              QStringLiteral("dbgrCatalog.c=") + C.Value});
    restoreAll(C.Params);
    EXPECT_EQ(order(), C.Order);
    // A negative width does not count as missing: -5 gives 0 and not the previous 50.
    EXPECT_EQ(Col->Width(), C.Width);
    EXPECT_EQ(Col->Title()->SortMarker(), C.Marker);
    EXPECT_EQ(Col->Visible(), C.Visible);
    EXPECT_EQ(Col->DropDownRows(), C.DropDownRows);
  }
}

TEST_F(DBGridLayoutStoreTest, HostileValuesNeverBreakTheGrid) {
  bind({"a", "b", "c"});
  col(QStringLiteral("a"))->SetMaxWidth(300);
  col(QStringLiteral("b"))->SetMinWidth(20);
  QStringList Many;
  // Ten thousand words for a value that has nine, beginning 0, 1, 2, so index 0, width 1 and
  // marker ordinal 2; the words after the ninth stand for no property.
  for (int I = 0; I < 10000; ++I) Many << QString::number(I % 3);
  // Column a asks for the largest integer as its width, and b for the smallest one as its index,
  // which is negative and so leaves b in place.
  writeIni({"[Layout]", "dbgrCatalog.a=2," + QString::number(INT_MAX) + ",7,1", "dbgrCatalog.b=-2147483648,-5",
            "dbgrCatalog.c=" + Many.join(','), "(Default)=x,,-3"});
  // The set has no grpRowHeightEh, so the unreadable grid entry is not applied.
  Grid->RestoreGridLayoutIni(iniPath(), Section,
                             {grpColIndexEh, grpColWidthsEh, grpSortMarkerEh, grpColVisibleEh, grpDropDownRowsEh});
  EXPECT_EQ(col(QStringLiteral("a"))->Width(), 300) << "clamped to the column's maximum";
  EXPECT_EQ(col(QStringLiteral("b"))->Width(), 20) << "clamped to the column's minimum";
  EXPECT_EQ(col(QStringLiteral("a"))->Title()->SortMarker(), smNoneEh) << "no marker has ordinal 7";
  EXPECT_EQ(order(), (QStringList{"c", "b", "a"})) << "c to 0, a to the next free place, b back to 1";
  // Painting has to cope with the restored values as well.
  Grid->Repaint();
}

TEST_F(DBGridLayoutStoreTest, RestorePushesWidthsOncePerLayoutAndMatchesSettingThemOneByOne) {
  QStringList Fields;
  for (int I = 0; I < 40; ++I) Fields << QStringLiteral("f%1").arg(I);
  // every width different, every ninth column hidden, the order reversed
  const auto shape = [&Fields](TCountingDBGridEh* G) {
    for (int I = 0; I < Fields.size(); ++I) {
      TColumnEh* C = G->FindFieldColumn(Fields[I]);
      C->SetWidth(30 + 7 * I);
      C->SetVisible(I % 9 != 4);
    }
    // Sending f0 to 39, f1 to 38 and so on reverses the order. Columns are looked up by field
    // because each move shifts the positions.
    for (int I = 0; I < Fields.size(); ++I) G->FindFieldColumn(Fields[I])->SetIndex(Fields.size() - 1 - I);
  };
  bind(Fields);
  Grid->SetSelectedIndex(Fields.size() - 1 - 4);
  shape(Grid);
  Grid->SaveColumnsLayoutIni(iniPath(), Section, /*DeleteSection=*/true);
  for (int I = 0; I < Fields.size(); ++I) {
    TColumnEh* C = col(Fields[I]);
    // Equal widths, all columns visible and the original order differ from the saved layout in
    // each respect, so the restore has real changes to make.
    C->SetWidth(64);
    C->SetVisible(true);
    C->SetIndex(I);
  }
  // Selects f4, which the saved layout hides since 4 % 9 is 4, so the restore has to move the
  // selection.
  Grid->SetSelectedIndex(4);

  // the same layout set column by column, outside any update
  Other->SetBounds(Grid->Left(), Grid->Top(), Grid->Width(), Grid->Height());
  for (const String& F : Fields) Other->Columns()->Add()->SetFieldName(F);
  // With the same bounds, fields and data source, the grids differ only in how the layout reaches
  // them.
  Other->SetDataSource(Grid->DataSource());
  Other->SetSelectedIndex(4);
  shape(Other);

  // The counter also holds earlier pushes, so only its growth during the restore is compared.
  const Integer Pushes = Grid->WidthPushes;
  restoreAll();
  EXPECT_LE(Grid->WidthPushes - Pushes, 2) << "once per closing layout, not once per column";
  ASSERT_EQ(Grid->ColCount(), Other->ColCount());
  for (Integer I = 0; I < Grid->ColCount(); ++I) EXPECT_EQ(Grid->ColWidths(I), Other->ColWidths(I)) << I;
  // Index 0 holds f39 after the reversal, and f39 is visible because 39 % 9 is 3.
  EXPECT_EQ(Grid->SelectedIndex(), 0) << "off the column that became hidden, to the first visible one";
}

TEST_F(DBGridLayoutStoreTest, GridEntryFollowsTheRowHeightFlag) {
  bind({"a"});
  Grid->SetRowHeight(30);
  Grid->SetRowLines(1);
  // A space separates words just as a comma does: 25 is the row height and 3 the row lines.
  writeIni({"[Layout]", "(Default)=25 3"});
  Grid->RestoreGridLayoutIni(iniPath(), Section, {grpColWidthsEh});
  EXPECT_EQ(Grid->RowHeight(), 30);
  Grid->RestoreGridLayoutIni(iniPath(), Section, {grpRowHeightEh});
  EXPECT_EQ(Grid->RowHeight(), 25);
  EXPECT_EQ(Grid->RowLines(), 3);
  // A restore from an absent section is not without effect once grpRowHeightEh is given; a caller
  // who wants to keep the row height has to leave that flag out.
  Grid->RestoreGridLayoutIni(iniPath(), QStringLiteral("Other"), {grpRowHeightEh});
  EXPECT_EQ(Grid->RowHeight(), 0) << "a missing grid entry sets both to 0";
  EXPECT_EQ(Grid->RowLines(), 0);
}

TEST_F(DBGridLayoutStoreTest, IniSectionIsErasedOnlyWhenAsked) {
  bind({"a"});
  writeIni({"[Layout]", "stale=1"});
  TMemIniFile Ini(iniPath());
  // The overload for an open INI object takes no erase argument and keeps entries it did not
  // write.
  Grid->SaveColumnsLayout(&Ini, Section);
  EXPECT_TRUE(Ini.ValueExists(Section, QStringLiteral("stale")));
  Grid->SaveColumnsLayoutIni(iniPath(), Section, /*DeleteSection=*/false);
  EXPECT_TRUE(iniLines().contains(QStringLiteral("stale=1")));
  Grid->SaveColumnsLayoutIni(iniPath(), Section, /*DeleteSection=*/true);
  EXPECT_FALSE(iniLines().contains(QStringLiteral("stale=1")));
  // The two lines are the section header and the entry of column a; saving columns alone writes no
  // "(Default)" line.
  EXPECT_EQ(iniLines().size(), 2);
}

TEST_F(DBGridLayoutStoreTest, RegistryStoreUsesTheComponentPathAndErasesBeforeEachSave) {
  // Declared before Reg and R so that it is destroyed after both.
  const TRegistryStoreScope Store(Dir.path());
  bind({"a", "b"});
  Grid->SetRowHeight(21);
  TRegIniFile Reg(QStringLiteral("Software\\Bibliona"));
  const String Path = QStringLiteral("\\Software\\Bibliona\\TFormdbgrCatalog");
  // The section joins "TForm" and the grid's name with no separator, and Path above relies on
  // that.
  ASSERT_EQ(GetComponentPathSection(Grid), QStringLiteral("TFormdbgrCatalog"));
  // Plants an entry for a column the grid does not have, to see whether the save clears it.
  Reg.WriteString(QStringLiteral("TFormdbgrCatalog"), QStringLiteral("dbgrCatalog.gone"), QStringLiteral("1,2"));
  Grid->SaveGridLayout(&Reg);
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly(Path));
  // The grid entry is the key's unnamed default value here, where an INI file spells it
  // "(Default)". Row lines were not set in this test, hence the 0.
  EXPECT_EQ(R.ReadString(QString()), QStringLiteral("21,0"));
  EXPECT_FALSE(R.ValueExists(QStringLiteral("dbgrCatalog.gone"))) << "no stale values after a save";
  EXPECT_TRUE(R.ReadString(QStringLiteral("dbgrCatalog.b")).startsWith(QStringLiteral("1,")));

  const auto Saved = layout();
  // After this move position 0 is column b, so the next line widens b too and the restore has both
  // a place and a width to bring back.
  col(1)->SetIndex(0);
  col(0)->SetWidth(140);
  Grid->SetRowHeight(40);
  Grid->RestoreGridLayout(&Reg, {grpColIndexEh, grpColWidthsEh, grpRowHeightEh});
  EXPECT_EQ(layout(), Saved);
  EXPECT_EQ(Grid->RowHeight(), 21);

  Reg.WriteString(QStringLiteral("Mine"), QStringLiteral("dbgrCatalog.old"), QStringLiteral("1"));
  // The same overload keeps stale entries when given a TMemIniFile, so the kind of store decides
  // about erasing, not the call.
  Grid->SaveColumnsLayout(&Reg, QStringLiteral("Mine"));
  EXPECT_FALSE(Reg.ValueExists(QStringLiteral("Mine"), QStringLiteral("dbgrCatalog.old")))
      << "a registry store is erased whichever overload writes";
}

TEST_F(DBGridLayoutStoreTest, MissingAndUnwritableStoresLeaveTheGridAlone) {
  bind({"a", "b"});
  const auto Before = layout();
  // Row height is left out of the flags, as a missing grid entry would set it to 0 and layout()
  // would not show the change.
  Grid->RestoreGridLayoutIni(Dir.filePath(QStringLiteral("none.ini")), Section,
                             {grpColIndexEh, grpColWidthsEh, grpColVisibleEh});
  EXPECT_EQ(layout(), Before);
  // A restore only reads and must not create the file it looks for.
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("none.ini"))));

  const String Unwritable = Dir.filePath(QStringLiteral("no/such/folder/x.ini"));
  EXPECT_THROW(Grid->SaveGridLayoutIni(Unwritable, Section, /*DeleteSection=*/false), EFCreateError);
  // A bracket and a line break would split the section header, so the name is refused, and the
  // check below shows that no file has been created by then.
  EXPECT_THROW(Grid->SaveGridLayoutIni(iniPath(), QStringLiteral("bad]\nname"), false), EIniFileException);
  EXPECT_FALSE(QFile::exists(iniPath())) << "nothing written half";
  EXPECT_EQ(layout(), Before);
}

TEST_F(DBGridLayoutStoreTest, RestoringIntoAGridWithoutColumnsOrDataChangesNothing) {
  // One entry names a field and the other an unbound column; neither may add a column to the empty
  // grid.
  writeIni({"[Layout]", "dbgrCatalog.a=1,80", "dbgrCatalog.=1,80", "(Default)=20,1"});
  const auto Empty = layout();
  restoreAll();
  EXPECT_EQ(layout(), Empty);
  auto* Closed = new TRowListDataSet(Form);
  Closed->FieldDefs()->Add("a", ftInteger);
  auto* Source = new TDataSource(Form);
  Source->SetDataSet(Closed);
  Grid->SetDataSource(Source);
  const auto Before = layout();
  // Only the index is asked for, so the stored width of 80 plays no part. The dataset has a field
  // definition but is never opened.
  Grid->RestoreColumnsLayoutIni(iniPath(), Section, {crpColIndexEh});
  EXPECT_EQ(layout(), Before);
  Grid->Repaint();
}

// ---------------------------------------------------------- settings tree

TEST_F(DBGridLayoutStoreTest, SettingsTreeRoundTripsFortyColumns) {
  QStringList Fields;
  for (int I = 0; I < 40; ++I) Fields << QStringLiteral("f%1").arg(I);
  bind(Fields);
  // Values vary from one column to the next, so an entry applied to the wrong column would show in
  // the snapshot.
  for (Integer I = 0; I < 40; ++I) {
    TColumnEh* C = col(I);
    C->SetWidth(30 + I);
    C->SetVisible(I % 3 != 0);
    C->SetDropDownRows(I + 1);
    C->SetDropDownWidth(I * 2);
    C->SetInRowLinePos(I % 4);
    C->SetInRowLineHeight(1 + I % 2);
  }
  col(5)->Title()->SetSortMarker(smUpEh);
  col(5)->Title()->SetSortIndex(1);
  col(9)->Title()->SetSortMarker(smDownEh);
  col(9)->Title()->SetSortIndex(2);
  // Moved last, because the marker lines above address f5 and f9 by position.
  col(39)->SetIndex(0);
  Grid->SearchPanel()->SetSearchScope(gssEntireGridEh);
  Grid->SearchPanel()->SetWholeWords(true);
  Grid->SetRowHeight(26);
  const auto Saved = layout();

  TSettingsKeeperEh Keeper;
  const TDBGridEhSettingsKeeperOptions GridAll{gskoRowHeightEh, gskoSearchPanelScopesEh,
                                               gskoSearchPanelCaseSensitiveEh, gskoSearchPanelWholeWordsEh,
                                               gskoSearchPanelBeginsWithEh};
  const TColumnEhSettingsKeeperOptions ColAll{cskoColIndexEh,     cskoColWidthsEh,     cskoSortMarkerEh,
                                              cskoColVisibleEh,   cskoDropDownRowsEh, cskoDropDownWidthEh,
                                              cskoRowPanelColPlacementEh, cskoColSTFilterEh};
  EXPECT_EQ(Grid->WriteSettings(&Keeper, GridAll, ColAll), &Keeper);
  TSettingsKeeperEh *Columns = nullptr, *F5 = nullptr, *Panel = nullptr;
  ASSERT_TRUE(Keeper.TryGetSubsettingsValue(QStringLiteral("Columns"), Columns));
  // Columns are filed under their field names, and markers and booleans are kept as text. Column
  // f5 is visible because 5 % 3 is 2.
  ASSERT_TRUE(Columns->TryGetSubsettingsValue(QStringLiteral("f5"), F5));
  String Text;
  EXPECT_TRUE(F5->TryGetStringValue(QStringLiteral("TitleSortMarker"), Text));
  EXPECT_EQ(Text, QStringLiteral("smUpEh"));
  EXPECT_TRUE(F5->TryGetStringValue(QStringLiteral("Visible"), Text));
  EXPECT_EQ(Text, QStringLiteral("True"));
  ASSERT_TRUE(Keeper.TryGetSubsettingsValue(QStringLiteral("SearchPanel"), Panel));
  EXPECT_TRUE(Panel->TryGetStringValue(QStringLiteral("SearchScope"), Text));
  EXPECT_EQ(Text, QStringLiteral("gssEntireGridEh"));

  for (Integer I = 0; I < 40; ++I) col(I)->SetWidth(99);
  col(0)->SetIndex(20);
  // The line above moved f39 from 0 to 20, which brings f5 back to position 5, so this clears the
  // marker on f5.
  col(5)->Title()->SetSortMarker(smNoneEh);
  Grid->SearchPanel()->SetSearchScope(gssCurrentColumnEh);
  Grid->SearchPanel()->SetWholeWords(false);
  Grid->SetRowHeight(0);
  // No options are passed: the entries written under GridAll and ColAll are what comes back.
  Grid->ReadSettings(&Keeper);
  EXPECT_EQ(layout(), Saved);
  EXPECT_EQ(Grid->SearchPanel()->SearchScope(), gssEntireGridEh);
  EXPECT_TRUE(Grid->SearchPanel()->WholeWords());
  EXPECT_EQ(Grid->RowHeight(), 26);
}

TEST_F(DBGridLayoutStoreTest, SettingsTreeKeysFollowTheOptions) {
  bind({"a", "b"});
  Grid->Columns()->Add();  // unbound: no entry
  TSettingsKeeperEh Keeper;
  Grid->WriteSettings(&Keeper, {}, {cskoColWidthsEh});
  TSettingsKeeperEh *Panel = nullptr, *Columns = nullptr, *A = nullptr;
  ASSERT_TRUE(Keeper.TryGetSubsettingsValue(QStringLiteral("SearchPanel"), Panel));
  EXPECT_TRUE(Panel->ToArray().empty()) << "present and empty";
  Integer Value = 0;
  EXPECT_FALSE(Keeper.TryGetIntegerValue(QStringLiteral("RowHeight"), Value));
  ASSERT_TRUE(Keeper.TryGetSubsettingsValue(QStringLiteral("Columns"), Columns));
  // The unbound column is skipped, unlike in an INI file, where it gets a key with an empty field
  // name.
  EXPECT_EQ(Columns->ToArray().size(), 2u);
  ASSERT_TRUE(Columns->TryGetSubsettingsValue(QStringLiteral("a"), A));
  EXPECT_EQ(A->ToArray().size(), 1u);
  EXPECT_TRUE(A->TryGetIntegerValue(QStringLiteral("ColWidth"), Value));

  Grid->Columns()->Add()->SetFieldName(QStringLiteral("a"));
  TSettingsKeeperEh Twice;
  // In an INI file the second column on a field replaces the first one's value; here the repeated
  // name raises an error.
  EXPECT_THROW(Grid->WriteSettings(&Twice, {}, {cskoColWidthsEh}), EListError)
      << "two columns on one field cannot share a keeper entry";
}

TEST_F(DBGridLayoutStoreTest, SettingsTreeReadSkipsUnknownFieldsAndRejectsBadNames) {
  bind({"a", "b"});
  Integer Filters = 0;
  Grid->OnApplyFilter = TNotifyEvent([&Filters](TObject*) { ++Filters; });
  auto* Columns = new TSettingsKeeperEh();
  TSettingsKeeperEh Keeper;
  Keeper.Add(QStringLiteral("Columns"), Columns);
  auto* Ghost = new TSettingsKeeperEh();
  // No column is bound to "ghost", so the read passes over this width without an error.
  Ghost->Add(QStringLiteral("ColWidth"), 77);
  Columns->Add(QStringLiteral("ghost"), Ghost);
  auto* B = new TSettingsKeeperEh();
  B->Add(QStringLiteral("ColIndex"), QStringLiteral("0"));
  B->Add(QStringLiteral("ColWidth"), QStringLiteral("64"));
  B->Add(QStringLiteral("STFilterExpressionStr"), QStringLiteral("> 1"));
  Columns->Add(QStringLiteral("b"), B);
  auto* A = new TSettingsKeeperEh();
  A->Add(QStringLiteral("ColIndex"), -4);
  // Columns a and b both carry an expression, so applying the filter per column would count 2 and
  // not 1.
  A->Add(QStringLiteral("STFilterExpressionStr"), QStringLiteral("< 9"));
  Columns->Add(QStringLiteral("a"), A);

  Grid->ReadSettings(&Keeper);
  EXPECT_EQ(order(), (QStringList{"b", "a"})) << "a negative index is ignored";
  EXPECT_EQ(col(QStringLiteral("b"))->Width(), 64) << "integers may come as text";
  EXPECT_EQ(col(QStringLiteral("a"))->STFilter()->ExpressionStr(), QStringLiteral("< 9"));
  EXPECT_EQ(Filters, 1) << "the filter is applied once after all columns";

  // The name is not a TSortMarkerEh value. An ordinal out of range in an INI file ends as
  // smNoneEh, but an unknown name here raises an error and leaves the column's marker as it was.
  A->Add(QStringLiteral("TitleSortMarker"), QStringLiteral("smUpwardsEh"));
  EXPECT_THROW(Grid->ReadSettings(&Keeper), EConvertError);
  EXPECT_EQ(col(QStringLiteral("a"))->Title()->SortMarker(), smNoneEh);
}
