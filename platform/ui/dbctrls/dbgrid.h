// TDBGrid: the platform's plain data-aware grid.  One custom control that
// paints the records of its data source's dataset in columns and edits them
// in place; no Qt item view.
//
// The grid reads its rows through its data link's record window: the link's
// BufferCount is the number of data rows that fit, and painting a row sets
// the link's ActiveRecord to it (no dataset events, no move of the cursor),
// reads the fields and puts the active record back.  The current row is the
// dataset's active record; the current column is SelectedIndex.
//
//   +-----+----------------+----------------+    title row      (dgTitles)
//   |     | Title.Caption  | Title.Caption  |
//   +-----+----------------+----------------+
//   |  >  | Field text     |     Field text |    data rows, one per record of
//   +-----+----------------+----------------+    the link's window
//   indicator (dgIndicator): > browsing, I editing, * inserting
//
// Keys (after OnKeyDown): Up/Down, PgUp/PgDn move the record (Down at the
// last record appends with dgEditing, Up leaves an unmodified appended row by
// cancelling it); Left/Right, Home/End and Tab/Shift+Tab (dgTabs) move the
// column, Ctrl+Home/End go to the first and last record; F2 or Enter opens
// the in-place editor (dgEditing), a typed character opens it with that
// character; Enter and Tab write the editor's text to the field; Esc closes
// the editor unwritten and cancels the dataset's edit or insert; Insert
// inserts (dgEditing); Ctrl+Delete deletes, after "Delete record?" (OK,
// Cancel) with dgConfirmDelete.  The row is posted when the current record
// changes (the dataset's own rule).  With dgCancelOnExit an inserted row
// nothing was typed into is cancelled when the focus leaves the grid.
#pragma once

#include "platform/rtl/alignment.h"
#include "platform/rtl/collection.h"
#include "platform/ui/dbctrls/gridtypes.h"
#include "platform/ui/windowing/controls.h"

#include <memory>

class TDataSource;
class TDataSet;
class TDBGrid;
class TField;
class TColumn;

// ---------------------------------------------------------------------------
// TColumnTitle: a column's title cell.

class TColumnTitle : public TPersistent {
  RTL_CLASS(TColumnTitle, TPersistent)
public:
  explicit TColumnTitle(TColumn* Column) : FColumn(Column) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // properties
  // Set, or else the field's DisplayLabel, or else the column's FieldName.
  String Caption() const;
  void SetCaption(const String& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

protected:
  TPersistent* GetOwner() override;

private:
  bool isCaptionStored() const { return !FCaption.isEmpty(); }

  TColumn* FColumn;  // the owner
  String FCaption;
  TAlignment FAlignment = taLeftJustify;
};

// ---------------------------------------------------------------------------
// TColumn: one column of the grid, showing the field of FieldName.

class TColumn : public TCollectionItem {
  RTL_CLASS(TColumn, TCollectionItem)
public:
  explicit TColumn(TCollection* Collection);
  ~TColumn() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // properties
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // The field of FieldName in the grid's active dataset; nullptr otherwise.
  TField* Field() const;
  // Pixels; unset: the field's DisplayWidth in digits of the grid's font,
  // and with dgTitles at least the title's caption, 64 without a field.
  Integer Width() const;
  void SetWidth(Integer Value);
  // Unset: the field's.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TColumnTitle* Title() const { return FTitle.get(); }
  void SetTitle(TColumnTitle* Value) { FTitle->Assign(Value); }
  TDBGrid* Grid() const;

protected:
  String GetDisplayName() override;

private:
  bool isWidthStored() const { return FWidth > 0; }
  bool isAlignmentStored() const { return FAlignmentSet; }

  String FFieldName;
  Integer FWidth = 0;  // 0: the default width
  TAlignment FAlignment = taLeftJustify;
  bool FAlignmentSet = false;
  std::unique_ptr<TColumnTitle> FTitle;
};

// ---------------------------------------------------------------------------
// TDBGridColumns: the grid's columns.  Left empty, the grid shows every
// visible field of the dataset in a default column of a set of its own.

class TDBGridColumns : public TCollection {
  RTL_CLASS(TDBGridColumns, TCollection)
public:
  // A Default set is the grid's own, rebuilt from the fields; its changes
  // lay nothing out.
  explicit TDBGridColumns(TDBGrid* Grid, bool Default = false);

  TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
  TColumn* Items(int Index) const { return static_cast<TColumn*>(TCollection::Items(Index)); }
  TDBGrid* Grid() const { return FGrid; }

protected:
  TPersistent* GetOwner() override;
  // Lays the grid out again.
  void Update(TCollectionItem* Item) override;

private:
  TDBGrid* FGrid;
  bool FDefault;
};

using TDrawColumnCellEvent =
    TMethodPtr<void(TObject* Sender, const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State)>;

// ---------------------------------------------------------------------------
// TDBGrid

class TDBGrid : public TCustomControl {
  RTL_CLASS(TDBGrid, TCustomControl)
  UI_MESSAGE_MAP
public:
  explicit TDBGrid(TComponent* AOwner);
  ~TDBGrid() override;
  static void DescribeProperties(TPropertyTable& Props);

  // properties
  TDataSource* DataSource() const;
  // Not owned; a freed source detaches itself.
  void SetDataSource(TDataSource* Value);
  // The column set (owned); see TDBGridColumns for an empty one.
  TDBGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDBGridColumns* Value) { FColumns->Assign(Value); }
  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  // Off: the grid only prepares the canvas of a data cell (brush and font)
  // and OnDrawColumnCell draws it.
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
  // The link's: a read-only grid never edits, inserts or deletes.
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // The current column among the shown ones.
  Integer SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  // The shown columns: Columns, or the default ones while Columns is empty.
  Integer ColumnCount() const;
  TColumn* ShownColumn(Integer Index) const;
  // The shown column's field under the current column; nullptr without one.
  TField* SelectedField() const;
  // Pixels of a data row and of the title row (the font's line and a
  // margin, the row line included).
  Integer RowHeight();
  // Whole data rows the client area shows below the titles (at least 1).
  Integer VisibleRowCount();

  // editing
  bool EditorMode() const;
  // Opens the in-place editor on the current cell (dgEditing and a field
  // that can be modified); closing writes its text when Accept.
  void ShowEditor();
  void HideEditor(bool Accept);

  // geometry, in client coordinates
  // Data row Row (0: the first shown) of shown column Col; Col −1 is the
  // indicator cell, Row −1 the title row.
  TRect CellRect(Integer Col, Integer Row);
  // The shown column and data row at Point; −1 outside each.
  TPoint CellAt(TPoint Point);

  // events
  // Each data cell after the grid prepared (and drew, with DefaultDrawing)
  // it; the dataset's active record is the drawn row's meanwhile.
  TDrawColumnCellEvent OnDrawColumnCell;

  // reimplemented
  void BeforeDestruction() override;

protected:
  // reimplemented
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void DoExit() override;

  // message handlers
  void WMGetDlgCode(TWMGetDlgCode& Message);
  void WMVScroll(TWMScroll& Message);
  void CMFontChanged(TMessage& Message);
  void CMGetDataLink(TMessage& Message);

private:
  class TGridDataLink;
  class TInplaceEdit;
  friend class TGridDataLink;
  friend class TInplaceEdit;
  friend class TDBGridColumns;
  friend class TColumn;

  TDataSet* activeDataSet() const;
  // The default columns again from the fields (Columns empty).
  void buildDefaultColumns();
  TDBGridColumns* shownColumns() const;
  bool canEdit() const;
  // The link's window follows the client height; the bar the records.
  void layoutChanged();
  void updateScrollBar();
  // The record moved or changed: the editor goes, the grid repaints.
  void recordChanged();
  // Writes a modified editor to its field (the dataset goes into edit).
  void updateData();
  void moveBy(Integer Distance);
  // Down past the last record, the append rule of the top of the file.
  void moveDown();
  void moveToEnd(bool Last);
  void moveColumn(Integer Delta, bool WrapToRecord);
  void deleteRecord();
  void cancelEdit();
  // Shows ShownColumn(Col)'s value of the active record at Rect.
  void drawDataCell(Integer Col, bool CurrentRow, const TRect& Rect);
  void drawTitleCell(Integer Col, const TRect& Rect);
  void drawIndicator(bool CurrentRow, const TRect& Rect);
  void drawLines(const TRect& Rect);
  Integer lineWidth(TDBGridOption Lines) const;
  Integer indicatorWidth() const;
  Integer titleHeight();
  // The column whose right border is near X on the title row; −1 when none.
  Integer sizingColumnAt(Integer X, Integer Y);
  bool focusInGrid();

  std::unique_ptr<TGridDataLink> FDataLink;
  std::unique_ptr<TDBGridColumns> FColumns;
  std::unique_ptr<TDBGridColumns> FDefaultColumns;
  TInplaceEdit* FEditor = nullptr;  // owned by the grid as a component
  TDBGridOptions FOptions;
  bool FDefaultDrawing = true;
  Integer FSelectedIndex = 0;
  Integer FFontHeight = 0;  // measured on demand; 0: not yet
  Integer FSizingColumn = -1;  // the column whose width the title drag sets
  Integer FSizingOrigin = 0;   // its left edge
  bool FUpdatingEditor = false;  // the grid itself is editing the dataset
};
