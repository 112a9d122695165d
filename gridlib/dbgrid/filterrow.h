// The data grid's filter row: a row of cells, one per column, for typed or
// picked filter conditions (each column's STFilter).  This object keeps
// the row's settings; the grid lays it out, paints and edits it.
#pragma once

#include "gridlib/editors/editbuttontypes.h"
#include "platform/rtl/component.h"
#include "platform/ui/graphics/graphics.h"

class TCustomDBGridEh;

RTL_ENUM(TDBGridFilterButtonDrawTimeEh, fbdtAlwaysEh, fbdtWhenRowHotEh, fbdtWhenCellHotEh)
RTL_ENUM(TSTFilterLocationEh, stflUnderTitleFilterEh, stflInTitleFilterEh)

class TSTDBGridEhFilter : public TPersistent {
  RTL_CLASS(TSTDBGridEhFilter, TPersistent)
public:
  explicit TSTDBGridEhFilter(TCustomDBGridEh* AGrid);
  ~TSTDBGridEhFilter() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another filter row: Visible and Local.
  void Assign(TPersistent* Source) override;

  TCustomDBGridEh* Grid() const { return FGrid; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  Integer UpdateCount() const { return FUpdateCount; }

  // published
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The column default values' EditButtonDrawBackTime until set.
  TEditButtonDrawBackTimeEh FilterButtonDrawBackTime() const;
  void SetFilterButtonDrawBackTime(TEditButtonDrawBackTimeEh Value);
  bool FilterButtonDrawBackTimeStored() const { return FFilterButtonDrawBackTimeStored; }
  void SetFilterButtonDrawBackTimeStored(bool Value);
  TDBGridFilterButtonDrawTimeEh FilterButtonDrawTime() const { return FFilterButtonDrawTime; }
  void SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeEh Value);
  TFont* Font() const { return FFont; }
  // Copies Value, which turns ParentFont off.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const { return !FParentFont; }
  TColor HorzLineColor() const { return FHorzLineColor; }
  void SetHorzLineColor(TColor Value);
  // Local until set once.
  bool InstantApply() const { return FIsInstantApplyStored ? FInstantApply : FLocal; }
  void SetInstantApply(bool Value);
  bool IsInstantApplyStored() const { return FIsInstantApplyStored; }
  bool Local() const { return FLocal; }
  // Switched off, the local filter this row's grid left on its dataset
  // goes too: the server filter is then the only one.
  void SetLocal(bool Value);
  TSTFilterLocationEh Location() const { return FLocation; }
  void SetLocation(TSTFilterLocationEh Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value);
  Integer RowLines() const { return FRowLines; }
  void SetRowLines(Integer Value);
  TColor VertLineColor() const { return FVertLineColor; }
  void SetVertLineColor(TColor Value);
  bool Visible() const { return FVisible; }
  // Hiding the row ends filter-row editing first; the grid is laid out again.
  void SetVisible(bool Value);

  // public
  bool DataSetFilterEventNeeded() const { return FDataSetFilterEventNeeded; }
  // Lets the grid hook or unhook the dataset's record filter event.
  void SetDataSetFilterEventNeeded(bool Value);
  // No column has a condition.
  bool IsEmpty();
  Integer InplaceEditorButtonHeight() const { return FInplaceEditorButtonHeight; }
  // The dataset features note the filter text that local filtering wrote
  // into the grid's dataset, for SetLocal (false) to take off again.
  void NoteAppliedLocalFilter(const String& Text) {
    FAppliedLocalFilter = Text;
    FLocalFilterApplied = true;
  }

  // The row's height in pixels.
  Integer RowFullRowHeight();
  // The drop-down buttons' height for the row's height and the grid's
  // button width.
  void UpdateInplaceEditorButtonHeight();
  // While ParentFont is on: the default font, in blue unless a custom
  // visual style colours it.
  void RefreshDefaultFont();

  // introduced virtuals
  virtual TFont* DefaultFont();
  // Color, else the window colour tinted towards the grid's fixed colour.
  virtual TColor GetColor();
  virtual TColor GetHorzLineColor();
  virtual TColor GetVertLineColor();

private:
  void fontChanged(TObject* Sender);
  // Takes the local filtering off the grid's dataset: the filter text it
  // wrote (unless the program replaced it since) and the filter event.
  void dropLocalFilter();

  TColor FColor = clDefault;
  bool FDataSetFilterEventNeeded = false;
  TEditButtonDrawBackTimeEh FFilterButtonDrawBackTime = edbtAlwaysEh;
  bool FFilterButtonDrawBackTimeStored = false;
  TDBGridFilterButtonDrawTimeEh FFilterButtonDrawTime = fbdtAlwaysEh;
  TFont* FFont;
  TCustomDBGridEh* FGrid;
  TColor FHorzLineColor = clDefault;
  Integer FInplaceEditorButtonHeight = 0;
  bool FInstantApply = false;
  bool FIsInstantApplyStored = false;
  bool FLocal = false;
  TSTFilterLocationEh FLocation = stflUnderTitleFilterEh;
  bool FParentFont = true;
  Integer FRowHeight = 0;
  Integer FRowLines = 0;
  Integer FUpdateCount = 0;
  TColor FVertLineColor = clDefault;
  bool FVisible = false;
  String FAppliedLocalFilter;
  bool FLocalFilterApplied = false;
};
