// The common ground of the data grid suites: the grid units started, a
// shown form holding a data grid and a second control that can take the
// focus away from it.
#pragma once

#include "gridlib/base/baseunit.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/messages.h"
#include "tests/platform/ui/formfixture.h"

// The catalog's references 1 .. Count as INSERTs, each with a source and an
// author of its own ("source N", "author N").
inline String NumberedReferences(int Count) {
  String Sql;
  for (int N = 1; N <= Count; ++N)
    Sql += QStringLiteral("INSERT INTO bibliona (number, source, author) VALUES (%1, 'source %1', 'author %1');").arg(N);
  return Sql;
}

// A data grid that counts the style's change notices and how often it
// pushes the column widths to its grid columns.
class TCountingDBGridEh : public TDBGridEh {
  RTL_CLASS(TCountingDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void DrawStyleChanged() override {
    ++StyleChanges;
    TDBGridEh::DrawStyleChanged();
  }
  void UpdateGridColWidths() override {
    ++WidthPushes;
    TDBGridEh::UpdateGridColWidths();
  }
  Integer StyleChanges = 0;
  Integer WidthPushes = 0;
};

// The hint record as the hint manager fills it for the mouse at P, after
// Grid's answer.
inline THintInfo hintOf(TCustomDBGridEh* Grid, TPoint P) {
  THintInfo Info;
  Info.HintControl = Grid;
  Info.CursorPos = P;
  Info.HintPos = Grid->ClientToScreen(TPoint{P.X, P.Y + 20});
  Info.CursorRect = Grid->ClientRect();
  Info.HideTimeout = 2500;
  Info.HintMaxWidth = 1000;
  Info.HintStr = Grid->Hint();
  Grid->Perform(CM_HINTSHOW, 0, gdi::LPARAM(&Info));
  return Info;
}

class DBGridFixture : public FormFixture {
protected:
  // A grid asks the clipboard, as the program always has one, whether it
  // may paste; a fixture that makes its own passes NoClipboard.
  explicit DBGridFixture(TClipboardUse ClipboardUse = MemoryClipboard)
      : FormFixture(ClipboardUse, Bounds(100, 100, 500, 300)) {}

  void SetUp() override {
    InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
    FormFixture::SetUp();
    Grid = newGrid();
    Grid->SetBounds(0, 0, 400, 200);
    Other = newGrid();
    Other->SetBounds(0, 210, 100, 50);
  }
  void TearDown() override {
    DisplayColorCountEh = -1;
    FormFixture::TearDown();
  }

  TCountingDBGridEh* newGrid() {
    auto* G = CreateGridEh<TCountingDBGridEh>(Form);
    G->SetParent(Form);
    return G;
  }
  // Names keyed K 1, 2, ... in the text field NameField.
  TRowListDataSet* keyedNames(const char* NameField, std::initializer_list<const char*> Names) {
    auto* List = new TRowListDataSet(Form);
    List->FieldDefs()->Add("K", ftInteger);
    List->FieldDefs()->Add(NameField, ftString, 20);
    for (const char* Name : Names) List->AppendRow({List->RowCount() + 1, String(Name)});
    List->Open();
    return List;
  }
  // Column's value A looked up in Names by K, NameField shown.
  static TDBLookupDataEh* lookUpIn(TColumnEh* Column, TDataSet* Names, const char* NameField) {
    TDBLookupDataEh* Lookup = Column->LookupParams();
    Lookup->SetLookupDataSet(Names);
    Lookup->SetKeyFieldNames("A");
    Lookup->SetLookupKeyFieldNames("K");
    Lookup->SetLookupDisplayFieldName(NameField);
    return Lookup;
  }
  // The grid (or the other control) focused on the shown form.
  void focusGrid(bool OnGrid) {
    Form->Show();
    (OnGrid ? Grid : Other)->SetFocus();
  }

  TCountingDBGridEh* Grid = nullptr;
  TCountingDBGridEh* Other = nullptr;
};
