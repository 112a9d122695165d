// The data grid's layout storage: the flat store (registry key or INI file)
// and the settings tree.
//
// Flat store, one text value per column, key "<grid Name>.<FieldName>":
//
//   word  1 Index   2 Width   3 SortMarker ordinal (0 none, 1 down, 2 up)
//         4 Visible (1/0)     5 SortIndex   6 DropDownRows   7 DropDownWidth
//         8 InRowLinePos      9 InRowLineHeight
//
// written "%d,%d,...", read back split at runs of commas and spaces; a word
// that is absent or not an integer counts as missing and its property is
// kept.  The grid's value is "RowHeight,RowLines".  Nothing else (no count,
// no version) is stored, so a layout from an older grid restores what it has.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/settingskeeper.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/os/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The INI key of the grid entry; the registry uses the key's default value.
const String IniGridEntryKey = QStringLiteral("(Default)");
const String RegGridEntryKey;

// Sizes the array in columnValue. A tenth initialiser would not compile, while a larger count
// without one would write a trailing 0 as if it were a real value.
constexpr qsizetype ColumnWordCount = 9;

// The words of a stored value, each an integer or missing.
class TLayoutWords {
public:
  // A word that is not an integer still takes a slot, so the words after it keep their numbers:
  // "3, 80,x,1" gives 3, 80, missing, 1. An empty field takes none, because separators are matched
  // in runs: in "3,,1" the 1 is word 2. An empty value gives no words at all.
  explicit TLayoutWords(const String& Value) {
    // Static, so the pattern is built once and shared by all the values parsed.
    static const QRegularExpression Separators(QStringLiteral("[, ]+"));
    for (const String& Word : Value.split(Separators, Qt::SkipEmptyParts)) {
      Integer N = 0;
      FWords.push_back(TryStrToInt(Word, N) ? std::optional<Integer>(N) : std::nullopt);
    }
  }
  // Word N, 1-based.
  std::optional<Integer> word(qsizetype N) const {
    // Only the upper end is checked, so N must be at least 1. A value with fewer words than asked
    // for answers missing instead of reading past the vector.
    return N <= qsizetype(FWords.size()) ? FWords[N - 1] : std::nullopt;
  }
  // For callers that need a number in any case; Missing stands in both for an absent word and for
  // one that did not parse.
  Integer word(qsizetype N, Integer Missing) const { return word(N).value_or(Missing); }

private:
  std::vector<std::optional<Integer>> FWords;
};

// Field "City" in grid "Grid1" gives "Grid1.City". The grid name keeps several grids apart within
// one section. Columns bound to the same field share a key, so the last one saved supplies the
// value that each of them restores.
String columnKey(TCustomDBGridEh* Grid, TColumnEh* Column) {
  return QStringLiteral("%1.%2").arg(Grid->Name(), Column->FieldName());
}

String columnValue(TColumnEh* Column) {
  // The order here is the storage format: applyColumnWords picks the words out by number, so a new
  // property may only be appended. A visible column at index 2, 80 wide and sorted down as first
  // sort column starts with "2,80,1,1,1".
  const Integer Words[ColumnWordCount] = {
      Column->Index(),
      Column->Width(),
      Integer(Column->Title()->SortMarker()),
      Column->Visible() ? 1 : 0,
      Column->Title()->SortIndex(),
      Integer(Column->DropDownRows()),
      Column->DropDownWidth(),
      Column->InRowLinePos(),
      Column->InRowLineHeight()};
  QStringList Texts;
  for (Integer W : Words) Texts << IntToStr(W);
  return Texts.join(u',');
}

// Narrows the grid's options to those that concern columns. grpRowHeightEh has no counterpart and
// drops out here; restoreGridEntry tests it on the original set.
TColumnEhRestoreParams columnParamsOf(TDBGridEhRestoreParams Params) {
  static constexpr std::pair<TDBGridEhRestoreParam, TColumnEhRestoreParam> Map[] = {
      {grpColIndexEh, crpColIndexEh},         {grpColWidthsEh, crpColWidthsEh},
      {grpSortMarkerEh, crpSortMarkerEh},     {grpColVisibleEh, crpColVisibleEh},
      {grpDropDownRowsEh, crpDropDownRowsEh}, {grpDropDownWidthEh, crpDropDownWidthEh},
      {grpRowPanelColPlacementEh, crpRowPanelColPlacementEh}};
  TColumnEhRestoreParams Result;
  for (const auto& [Grid, Column] : Map)
    if (Params.Contains(Grid)) Result.Include(Column);
  return Result;
}

// What step 2 of a column restore notes per column.
struct TColumnRestoreRecord {
  // Not owned. A pointer and not a position, because positions change while the columns are being
  // moved.
  TColumnEh* Column;
  // Stays -1 when nothing usable was stored, which moveToStoredPositions reads as "return to
  // StartIndex".
  Integer StoredIndex = -1;
  Integer StoredSortIndex = 0;
  // The position before the restore touched anything.
  Integer StartIndex;
};

// Sets the properties that concern this column alone and leaves the index and sort index in Rec,
// since these depend on the other columns and are applied by restoreColumns once all values are
// read. Both are noted whatever Params holds; the caller tests the options.
void applyColumnWords(TColumnEh* Column, const TLayoutWords& Words, TColumnEhRestoreParams Params,
                      TColumnRestoreRecord& Rec) {
  // a negative position is no position: the column keeps its place
  Rec.StoredIndex = std::max(Words.word(1, -1), -1);
  // A stored -5 becomes width 0; a missing word leaves the width as it is.
  if (Params.Contains(crpColWidthsEh) && Words.word(2)) Column->SetWidth(std::max(*Words.word(2), 0));
  if (Params.Contains(crpSortMarkerEh)) {
    const std::optional<Integer> Marker = Words.word(3);
    // The range is tested before the cast, so an ordinal outside 0 to 2 leaves the present marker
    // in place and does not become an invalid enum value.
    if (Marker && *Marker >= smNoneEh && *Marker <= smUpEh) Column->Title()->SetSortMarker(TSortMarkerEh(*Marker));
  }
  // Any non-zero number counts as visible, though columnValue writes just 1 or 0.
  if (Params.Contains(crpColVisibleEh) && Words.word(4)) Column->SetVisible(*Words.word(4) != 0);
  Rec.StoredSortIndex = Words.word(5, 0);
  if (Params.Contains(crpDropDownRowsEh) && Words.word(6)) Column->SetDropDownRows(Cardinal(*Words.word(6)));
  if (Params.Contains(crpDropDownWidthEh) && Words.word(7)) Column->SetDropDownWidth(*Words.word(7));
  if (Params.Contains(crpRowPanelColPlacementEh)) {
    if (Words.word(8)) Column->SetInRowLinePos(*Words.word(8));
    if (Words.word(9)) Column->SetInRowLineHeight(*Words.word(9));
  }
}

// Moves the columns to their stored positions; a position taken by no
// column shifts the later ones up, and columns without one return to
// where they started.
void moveToStoredPositions(const std::vector<TColumnRestoreRecord>& Records) {
  const Integer N = Integer(Records.size());
  Integer Skipped = 0;
  // Targets must be filled in ascending order: a move to a later position then leaves the ones
  // already filled undisturbed.
  for (Integer Target = 0; Target < N; ++Target) {
    // Finds the first match only, so when two columns stored the same position the second is not
    // moved there.
    const auto It = std::find_if(Records.begin(), Records.end(),
                                 [Target](const TColumnRestoreRecord& R) { return R.StoredIndex == Target; });
    if (It == Records.end())
      ++Skipped;
    else
      It->Column->SetIndex(Target - Skipped);
  }
  // Has to follow the loop above, whose moves would push these columns away from their place
  // again. The records are in starting order, so these returns run from left to right.
  for (const TColumnRestoreRecord& R : Records)
    if (R.StoredIndex == -1) R.Column->SetIndex(R.StartIndex);
}

// The overloads that take a TRegIniFile have no section argument. Saving and restoring both derive
// the name here, which is what makes them meet in the same section.
String regSection(TCustomDBGridEh* Grid) { return GetComponentPathSection(Grid); }

// Writes over the keys of the present columns and leaves other keys in the section alone; clearing
// it first is up to the callers.
void saveColumns(TCustomDBGridEh* Grid, TCustomIniFile* Ini, const String& Section) {
  TDBGridColumnsEh* Cols = Grid->Columns();
  for (Integer I = 0; I < Cols->Count(); ++I)
    Ini->WriteString(Section, columnKey(Grid, Cols->Items(I)), columnValue(Cols->Items(I)));
}

// A row height of 18 with 0 row lines is stored as "18,0". The key carries no grid name, so a
// section holds one such entry.
void saveGridEntry(TCustomDBGridEh* Grid, TCustomIniFile* Ini, const String& Section, const String& Key) {
  Ini->WriteString(Section, Key, QStringLiteral("%1,%2").arg(Grid->RowHeight()).arg(Grid->RowLines()));
}

void restoreGridEntry(TCustomDBGridEh* Grid, TCustomIniFile* Ini, const String& Section, const String& Key,
                      TDBGridEhRestoreParams Params) {
  const TLayoutWords Words(Ini->ReadString(Section, Key, String()));
  // One option governs both words; without it neither property is touched.
  if (!Params.Contains(grpRowHeightEh)) return;
  Grid->SetRowHeight(Words.word(1, 0));
  Grid->SetRowLines(Words.word(2, 0));
}

// Opens a grid update with the width fitting off; closing puts the fitting
// back (which lays the grid out again) or asks for a layout change.
class TLayoutRestoreScope {
public:
  // The fitting state is noted before it is switched off, so the destructor can put back what the
  // grid had. The grid must outlive the scope.
  explicit TLayoutRestoreScope(TCustomDBGridEh* Grid) : FGrid(Grid), FAutoFit(Grid->AutoFitColWidths()) {
    StartWaitCursorEh();
    FGrid->BeginUpdate();
    if (FAutoFit) FGrid->SetAutoFitColWidths(false);
  }
  // Runs on an exception too, so a conversion error in the middle of a restore does not leave the
  // grid locked in an update or the wait cursor showing. The update is closed first, so that the
  // fitting or layout change that follows acts on a grid no longer being updated.
  ~TLayoutRestoreScope() {
    FGrid->EndUpdate();
    if (FAutoFit)
      FGrid->SetAutoFitColWidths(true);
    else
      FGrid->LayoutChanged();
    StopWaitCursorEh();
  }
  // A copy would close the same update twice.
  TLayoutRestoreScope(const TLayoutRestoreScope&) = delete;
  TLayoutRestoreScope& operator=(const TLayoutRestoreScope&) = delete;

private:
  TCustomDBGridEh* FGrid;
  bool FAutoFit;
};

// Works in passes: note where the columns stand, read and apply each one's own value, then set the
// sort indexes, then the positions. The passes share Records, and the scope keeps the whole run
// inside one grid update.
void restoreColumns(TCustomDBGridEh* Grid, TCustomIniFile* Ini, const String& Section,
                    TColumnEhRestoreParams Params) {
  TDBGridColumnsEh* Cols = Grid->Columns();
  // Returns before the scope is opened, so an empty grid causes no layout change.
  if (Cols->Count() == 0) return;
  const TLayoutRestoreScope Scope(Grid);
  std::vector<TColumnRestoreRecord> Records;
  // The list is fixed before anything changes. Walking Cols by number while columns move could
  // visit one twice and miss another.
  for (Integer I = 0; I < Cols->Count(); ++I) Records.push_back({Cols->Items(I), -1, 0, Cols->Items(I)->Index()});
  for (TColumnRestoreRecord& Rec : Records) {
    const String Value = Ini->ReadString(Section, columnKey(Grid, Rec.Column), String());
    // An absent key reads as the empty default. The column then keeps its properties, and its
    // record keeps -1 as position and 0 as sort index.
    if (!Value.isEmpty()) applyColumnWords(Rec.Column, TLayoutWords(Value), Params, Rec);
  }
  // Runs after the loop, so all the markers are set before the first sort index. Columns with no
  // stored sort index are written as well, with 0.
  if (Params.Contains(crpSortMarkerEh))
    for (const TColumnRestoreRecord& Rec : Records) Rec.Column->Title()->SetSortIndex(Rec.StoredSortIndex);
  // Last, as the moves need the stored positions of all columns.
  if (Params.Contains(crpColIndexEh)) moveToStoredPositions(Records);
}

// A TIniFile on the file for the length of one call.
template <class F>
void withIniFile(const String& IniFileName, F Work) {
  TIniFile Ini(IniFileName);
  Work(&Ini);
}

void eraseRegSection(TRegIniFile* ARegIni, const String& Section) { ARegIni->EraseSection(Section); }

}  // namespace

// ------------------------------------------------------------- flat store

void TCustomDBGridEh::SaveColumnsLayout(TRegIniFile* ARegIni) {
  const String Section = regSection(this);
  // Removes the values of columns the grid no longer has. It must come before the write, which
  // would otherwise be erased with them.
  eraseRegSection(ARegIni, Section);
  saveColumns(this, ARegIni, Section);
}

void TCustomDBGridEh::SaveColumnsLayout(TCustomIniFile* ACustIni, const String& Section) {
  // Only a registry store is cleared here. For another kind of store the cast gives null, and keys
  // already in the section stay unless they are overwritten.
  if (auto* Reg = dynamic_cast<TRegIniFile*>(ACustIni)) eraseRegSection(Reg, Section);
  saveColumns(this, ACustIni, Section);
}

// Without DeleteSection the keys of other grids kept in the same section survive, as column keys
// begin with the grid's name; with it the whole section goes, theirs included.
void TCustomDBGridEh::SaveColumnsLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection) {
  withIniFile(IniFileName, [&](TCustomIniFile* Ini) {
    if (DeleteSection) Ini->EraseSection(Section);
    saveColumns(this, Ini, Section);
  });
}

void TCustomDBGridEh::RestoreColumnsLayout(TRegIniFile* ARegIni, TColumnEhRestoreParams RestoreParams) {
  restoreColumns(this, ARegIni, regSection(this), RestoreParams);
}

void TCustomDBGridEh::RestoreColumnsLayout(TCustomIniFile* ACustIni, const String& Section,
                                           TColumnEhRestoreParams RestoreParams) {
  restoreColumns(this, ACustIni, Section, RestoreParams);
}

void TCustomDBGridEh::RestoreColumnsLayoutIni(const String& IniFileName, const String& Section,
                                              TColumnEhRestoreParams RestoreParams) {
  withIniFile(IniFileName, [&](TCustomIniFile* Ini) { restoreColumns(this, Ini, Section, RestoreParams); });
}

void TCustomDBGridEh::SaveGridLayout(TRegIniFile* ARegIni) {
  // Must come first: it erases the registry section, and a grid entry written before it would be
  // lost.
  SaveColumnsLayout(ARegIni);
  saveGridEntry(this, ARegIni, regSection(this), RegGridEntryKey);
}

void TCustomDBGridEh::SaveGridLayout(TCustomIniFile* ACustIni, const String& Section) {
  SaveColumnsLayout(ACustIni, Section);
  // The key depends on the kind of store behind the pointer. RestoreGridLayout makes the same
  // test, and the two have to agree or the entry is not found.
  const bool IsRegistry = dynamic_cast<TRegIniFile*>(ACustIni) != nullptr;
  saveGridEntry(this, ACustIni, Section, IsRegistry ? RegGridEntryKey : IniGridEntryKey);
}

// Erasing, the columns and the grid entry share one file object, so the erase cannot fall between
// the two writes.
void TCustomDBGridEh::SaveGridLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection) {
  withIniFile(IniFileName, [&](TCustomIniFile* Ini) {
    if (DeleteSection) Ini->EraseSection(Section);
    saveColumns(this, Ini, Section);
    saveGridEntry(this, Ini, Section, IniGridEntryKey);
  });
}

void TCustomDBGridEh::RestoreGridLayout(TRegIniFile* ARegIni, TDBGridEhRestoreParams RestoreParams) {
  // The columns are finished, with their update scope closed, before the row height is set.
  restoreColumns(this, ARegIni, regSection(this), columnParamsOf(RestoreParams));
  restoreGridEntry(this, ARegIni, regSection(this), RegGridEntryKey, RestoreParams);
}

void TCustomDBGridEh::RestoreGridLayout(TCustomIniFile* ACustIni, const String& Section,
                                        TDBGridEhRestoreParams RestoreParams) {
  restoreColumns(this, ACustIni, Section, columnParamsOf(RestoreParams));
  const bool IsRegistry = dynamic_cast<TRegIniFile*>(ACustIni) != nullptr;
  restoreGridEntry(this, ACustIni, Section, IsRegistry ? RegGridEntryKey : IniGridEntryKey, RestoreParams);
}

void TCustomDBGridEh::RestoreGridLayoutIni(const String& IniFileName, const String& Section,
                                           TDBGridEhRestoreParams RestoreParams) {
  // The pointer's static type picks the overload with a section. A TIniFile is no TRegIniFile, so
  // that overload reads IniGridEntryKey, the key SaveGridLayoutIni writes.
  withIniFile(IniFileName, [&](TCustomIniFile* Ini) { RestoreGridLayout(Ini, Section, RestoreParams); });
}

// ---------------------------------------------------------- settings tree

namespace {

// Stores the enumerator's name, not its ordinal, so reordering an enum does not change the meaning
// of saved settings, while renaming an enumerator does. E{} serves only to select the type
// information.
template <class E>
String enumName(E Value) {
  return GetEnumName(EnumTypeInfo(E{}), Integer(Value));
}

// A misspelt name is bad input: the conversion error propagates.
template <class E>
E enumValue(const String& Name) {
  const Integer Value = GetEnumValue(EnumTypeInfo(E{}), Name);
  // The lookup reports an unknown name as a negative number, which must not reach the cast.
  if (Value < 0)
    throw EConvertError(QStringLiteral("'%1' is not a value of %2").arg(Name, EnumTypeInfo(E{})->Name));
  return E(Value);
}

String boolName(bool Value) { return BoolToStr(Value, /*UseBoolStrs=*/true); }

bool boolValue(const String& Name) { return StrToBool(Name); }

// Applies a present string entry through Apply.
template <class F>
void withString(TSettingsKeeperEh* Keeper, const String& Key, F Apply) {
  String Value;
  if (Keeper->TryGetStringValue(Key, Value)) Apply(Value);
}

template <class F>
void withInteger(TSettingsKeeperEh* Keeper, const String& Key, F Apply) {
  Integer Value = 0;
  if (Keeper->TryGetIntegerValue(Key, Value)) Apply(Value);
}

// Reading may ask for everything, since entries that are absent are skipped one by one. Writing
// does not use these sets; its defaults come from the grid's Center.
const TDBGridEhSettingsKeeperOptions AllGridOptions{gskoRowHeightEh, gskoSearchPanelScopesEh,
                                                    gskoSearchPanelCaseSensitiveEh, gskoSearchPanelWholeWordsEh,
                                                    gskoSearchPanelBeginsWithEh};
const TColumnEhSettingsKeeperOptions AllColumnOptions{cskoColIndexEh,     cskoColWidthsEh,
                                                      cskoSortMarkerEh,   cskoColVisibleEh,
                                                      cskoDropDownRowsEh, cskoDropDownWidthEh,
                                                      cskoRowPanelColPlacementEh, cskoColSTFilterEh};

}  // namespace

void TCustomDBGridEh::ReadSettings(TSettingsKeeperEh* Keeper) {
  ReadSettings(Keeper, AllGridOptions, AllColumnOptions);
}

void TCustomDBGridEh::ReadSettings(TSettingsKeeperEh* Keeper, TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions,
                                   TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions) {
  ReadGridSettings(Keeper, GridSettingsKeeperOptions);
  TSettingsKeeperEh* Columns = nullptr;
  // A tree without "Columns" leaves the columns as they are.
  if (Keeper->TryGetSubsettingsValue(QStringLiteral("Columns"), Columns))
    ReadColumnsSettings(Columns, ColumnSettingsKeeperOptions);
}

void TCustomDBGridEh::ReadGridSettings(TSettingsKeeperEh* Keeper,
                                       TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions) {
  if (GridSettingsKeeperOptions.Contains(gskoRowHeightEh)) {
    withInteger(Keeper, QStringLiteral("RowHeight"), [this](Integer V) { SetRowHeight(V); });
    withInteger(Keeper, QStringLiteral("RowLines"), [this](Integer V) { SetRowLines(V); });
  }
  TSettingsKeeperEh* Panel = nullptr;
  if (Keeper->TryGetSubsettingsValue(QStringLiteral("SearchPanel"), Panel))
    ReadSearchPanelSettings(Panel, GridSettingsKeeperOptions);
}

// The entries are applied one at a time, so when a misspelt value raises an error the ones before
// it have already taken effect.
void TCustomDBGridEh::ReadSearchPanelSettings(TSettingsKeeperEh* Keeper,
                                              TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions) {
  TDBGridSearchPanelEh* Panel = SearchPanel();
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelScopesEh))
    withString(Keeper, QStringLiteral("SearchScope"),
               [Panel](const String& V) { Panel->SetSearchScope(enumValue<TDBGridSearchPanelScopeEh>(V)); });
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelCaseSensitiveEh))
    withString(Keeper, QStringLiteral("CaseSensitive"),
               [Panel](const String& V) { Panel->SetCaseSensitive(boolValue(V)); });
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelWholeWordsEh))
    withString(Keeper, QStringLiteral("WholeWords"), [Panel](const String& V) { Panel->SetWholeWords(boolValue(V)); });
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelBeginsWithEh))
    withString(Keeper, QStringLiteral("CellBeginsWithMode"),
               [Panel](const String& V) { Panel->SetCellBeginsWithMode(boolValue(V)); });
}

// Checks all entries, sorts them, applies them within one update scope and refilters at most once
// at the end.
void TCustomDBGridEh::ReadColumnsSettings(TSettingsKeeperEh* Keeper,
                                          TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions) {
  std::vector<TSettingsPairEh> Entries = Keeper->ToArray();
  // A full pass before any change: a wrong entry is reported while the columns are still
  // untouched, and the static_cast further down relies on this check.
  for (const TSettingsPairEh& E : Entries)
    if (!dynamic_cast<TSettingsKeeperEh*>(E.Value))
      throw EInvalidCast(QStringLiteral("settings: the column entry '%1' is not a keeper").arg(E.Key));
  const auto* Comparer = TSettingsKeeperEhCollectionByIndexComparer::Ordinal();
  // Setting one column's index shifts others, so the order in which entries are applied affects
  // where columns end up. The comparer fixes that order, and the stable sort keeps entries it
  // ranks equal in the order ToArray gave them.
  std::stable_sort(Entries.begin(), Entries.end(), [Comparer](const TSettingsPairEh& L, const TSettingsPairEh& R) {
    return Comparer->Compare(L, R) < 0;
  });
  // Lives outside the block so that the filter is applied after the scope has closed the update.
  bool FilterChanged = false;
  {
    const TLayoutRestoreScope Scope(this);
    for (const TSettingsPairEh& E : Entries) {
      TColumnEh* Column = FindFieldColumn(E.Key);
      // The settings may name a field that has no column in this grid; such an entry is passed
      // over.
      if (!Column) continue;
      const String OldFilter = Column->STFilter()->ExpressionStr();
      ReadColumnSettings(static_cast<TSettingsKeeperEh*>(E.Value), Column, ColumnSettingsKeeperOptions);
      // Compares the expression before and after, so reading back the same text does not count as
      // a change. Once one column has changed, the flag stays set.
      FilterChanged = FilterChanged || Column->STFilter()->ExpressionStr() != OldFilter;
    }
  }
  // Runs once however many columns changed. With an inactive data link the new expressions are set
  // in the columns but not applied here.
  if (FilterChanged && DataLink()->Active()) ApplyFilter();
}

// Reads the entries written by WriteColumnSettings; keys and value kinds must match there, with
// enums and booleans as text and the rest but the filter expression as integers.
void TCustomDBGridEh::ReadColumnSettings(TSettingsKeeperEh* Keeper, TColumnEh* Column,
                                         TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions) {
  const TColumnEhSettingsKeeperOptions& O = ColumnSettingsKeeperOptions;
  // the collection takes no negative position
  if (O.Contains(cskoColIndexEh))
    withInteger(Keeper, QStringLiteral("ColIndex"), [&](Integer V) {
      // With 5 columns, 0 to 4 are taken; 5 or more, as from settings of a wider grid, leaves the
      // column where it is.
      if (V >= 0 && V < Columns()->Count()) Column->SetIndex(V);
    });
  if (O.Contains(cskoColWidthsEh))
    withInteger(Keeper, QStringLiteral("ColWidth"), [&](Integer V) { Column->SetWidth(std::max(V, 0)); });
  if (O.Contains(cskoSortMarkerEh)) {
    withString(Keeper, QStringLiteral("TitleSortMarker"),
               [&](const String& V) { Column->Title()->SetSortMarker(enumValue<TSortMarkerEh>(V)); });
    // Shares the marker's option but has its own entry; when that is absent the sort index stays,
    // unlike in the flat store, where it becomes 0.
    withInteger(Keeper, QStringLiteral("TitleSortIndex"), [&](Integer V) { Column->Title()->SetSortIndex(V); });
  }
  if (O.Contains(cskoColVisibleEh))
    withString(Keeper, QStringLiteral("Visible"), [&](const String& V) { Column->SetVisible(boolValue(V)); });
  if (O.Contains(cskoDropDownRowsEh))
    withInteger(Keeper, QStringLiteral("DropDownRows"), [&](Integer V) { Column->SetDropDownRows(Cardinal(V)); });
  if (O.Contains(cskoDropDownWidthEh))
    withInteger(Keeper, QStringLiteral("DropDownWidth"), [&](Integer V) { Column->SetDropDownWidth(V); });
  if (O.Contains(cskoRowPanelColPlacementEh)) {
    withInteger(Keeper, QStringLiteral("InRowLinePos"), [&](Integer V) { Column->SetInRowLinePos(V); });
    withInteger(Keeper, QStringLiteral("InRowLineHeight"), [&](Integer V) { Column->SetInRowLineHeight(V); });
  }
  // Only sets the expression. ReadColumnsSettings applies the filter afterwards, so a direct
  // caller has to do that itself.
  if (O.Contains(cskoColSTFilterEh))
    withString(Keeper, QStringLiteral("STFilterExpressionStr"),
               [&](const String& V) { Column->STFilter()->SetExpressionStr(V); });
}

// Leaves the choice of what to save to the grid's Center, while the reading counterpart takes
// whatever is present.
TSettingsKeeperEh* TCustomDBGridEh::WriteSettings(TSettingsKeeperEh* Keeper) {
  return WriteSettings(Keeper, Center()->GetGridSettingsKeeperOptions(this),
                       Center()->GetColumnSettingsKeeperOptions(this));
}

TSettingsKeeperEh* TCustomDBGridEh::WriteSettings(TSettingsKeeperEh* Keeper,
                                                  TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions,
                                                  TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions) {
  WriteGridSettings(Keeper, GridSettingsKeeperOptions);
  auto ColumnsKeeper = std::make_unique<TSettingsKeeperEh>();
  WriteColumnsSettings(ColumnsKeeper.get(), ColumnSettingsKeeperOptions);
  // The tree takes over the sub-keeper. The unique_ptr lets go only after Add has returned, so if
  // Add throws the sub-keeper is still freed here.
  Keeper->Add(QStringLiteral("Columns"), ColumnsKeeper.get());
  ColumnsKeeper.release();
  return Keeper;
}

TSettingsKeeperEh* TCustomDBGridEh::WriteGridSettings(TSettingsKeeperEh* Keeper,
                                                      TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions) {
  if (GridSettingsKeeperOptions.Contains(gskoRowHeightEh)) {
    Keeper->Add(QStringLiteral("RowHeight"), RowHeight());
    Keeper->Add(QStringLiteral("RowLines"), RowLines());
  }
  auto Panel = std::make_unique<TSettingsKeeperEh>();
  WriteSearchPanelSettings(Panel.get(), GridSettingsKeeperOptions);
  // Added even when no search panel option is set; the subtree is then empty and reading it
  // changes nothing. Ownership passes as for "Columns".
  Keeper->Add(QStringLiteral("SearchPanel"), Panel.get());
  Panel.release();
  return Keeper;
}

TSettingsKeeperEh* TCustomDBGridEh::WriteSearchPanelSettings(TSettingsKeeperEh* Keeper,
                                                             TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions) {
  TDBGridSearchPanelEh* Panel = SearchPanel();
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelScopesEh))
    Keeper->Add(QStringLiteral("SearchScope"), enumName(Panel->SearchScope()));
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelCaseSensitiveEh))
    Keeper->Add(QStringLiteral("CaseSensitive"), boolName(Panel->CaseSensitive()));
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelWholeWordsEh))
    Keeper->Add(QStringLiteral("WholeWords"), boolName(Panel->WholeWords()));
  if (GridSettingsKeeperOptions.Contains(gskoSearchPanelBeginsWithEh))
    Keeper->Add(QStringLiteral("CellBeginsWithMode"), boolName(Panel->CellBeginsWithMode()));
  return Keeper;
}

TSettingsKeeperEh* TCustomDBGridEh::WriteColumnsSettings(TSettingsKeeperEh* Keeper,
                                                         TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions) {
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    // The field name is the entry's key and what reading uses to find the column again, so a
    // column without one is not saved.
    if (Column->FieldName().isEmpty()) continue;
    auto Entry = std::make_unique<TSettingsKeeperEh>();
    WriteColumnSettings(Entry.get(), Column, ColumnSettingsKeeperOptions);
    Keeper->Add(Column->FieldName(), Entry.get());
    Entry.release();
  }
  return Keeper;
}

TSettingsKeeperEh* TCustomDBGridEh::WriteColumnSettings(TSettingsKeeperEh* Keeper, TColumnEh* Column,
                                                        TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions) {
  const TColumnEhSettingsKeeperOptions& O = ColumnSettingsKeeperOptions;
  if (O.Contains(cskoColIndexEh)) Keeper->Add(QStringLiteral("ColIndex"), Integer(Column->Index()));
  if (O.Contains(cskoColWidthsEh)) Keeper->Add(QStringLiteral("ColWidth"), Column->Width());
  if (O.Contains(cskoSortMarkerEh)) {
    Keeper->Add(QStringLiteral("TitleSortMarker"), enumName(Column->Title()->SortMarker()));
    Keeper->Add(QStringLiteral("TitleSortIndex"), Column->Title()->SortIndex());
  }
  if (O.Contains(cskoColVisibleEh)) Keeper->Add(QStringLiteral("Visible"), boolName(Column->Visible()));
  // DropDownRows is unsigned in the column; it is stored as an Integer because that is how
  // ReadColumnSettings fetches it.
  if (O.Contains(cskoDropDownRowsEh)) Keeper->Add(QStringLiteral("DropDownRows"), Integer(Column->DropDownRows()));
  if (O.Contains(cskoDropDownWidthEh)) Keeper->Add(QStringLiteral("DropDownWidth"), Column->DropDownWidth());
  if (O.Contains(cskoRowPanelColPlacementEh)) {
    Keeper->Add(QStringLiteral("InRowLinePos"), Column->InRowLinePos());
    Keeper->Add(QStringLiteral("InRowLineHeight"), Column->InRowLineHeight());
  }
  if (O.Contains(cskoColSTFilterEh))
    Keeper->Add(QStringLiteral("STFilterExpressionStr"), Column->STFilter()->ExpressionStr());
  return Keeper;
}
