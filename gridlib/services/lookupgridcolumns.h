// The lookup grid's columns: each holds its cell of the spec row, whose
// text, colour and font come from the grid's spec row until assigned; a
// default column moved by the user carries ListFieldIndex, the spec row's
// cell texts and ListField along.
#pragma once

#include "gridlib/dbgrid/dbgridcolumns.h"

#include <memory>

class TDBLookupGridEh;
class TFont;
class TSpecRowEh;

// One column's cell of the spec row.  Owned by its column.
class TGridColumnSpecCellEh : public TPersistent {
  RTL_CLASS(TGridColumnSpecCellEh, TPersistent)
public:
  explicit TGridColumnSpecCellEh(TPersistent* AOwner);
  ~TGridColumnSpecCellEh() override;

  // Each answers its own value once assigned, else the grid's spec row's.
  String Text();
  void SetText(const String& Value);
  TColor Color();
  void SetColor(TColor Value);
  TFont* Font();
  void SetFont(TFont* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  bool ColorAssigned() const { return FColorAssigned; }
  bool FontAssigned() const { return FFontAssigned; }
  bool TextAssigned() const { return FTextAssigned; }

  // reimplemented
  // From another spec cell: Text and Color as it answers them, Font only
  // when assigned there.
  void Assign(TPersistent* Source) override;

protected:
  TPersistent* GetOwner() override { return FOwner; }

private:
  TSpecRowEh* gridSpecRow();
  Integer columnIndex();
  void fontChanged(TObject* Sender);

  TPersistent* FOwner;
  std::unique_ptr<TFont> FFont;
  TColor FColor = clWindow;
  String FText;
  Integer FImageIndex = -1;
  bool FColorAssigned = false;
  bool FFontAssigned = false;
  bool FTextAssigned = false;
};

class TDBLookupGridColumnEh : public TColumnEh {
  RTL_CLASS(TDBLookupGridColumnEh, TColumnEh)
public:
  explicit TDBLookupGridColumnEh(TCollection* Collection);
  ~TDBLookupGridColumnEh() override;

  TGridColumnSpecCellEh* SpecCell() const { return FSpecCell.get(); }
  void SetSpecCell(TGridColumnSpecCellEh* Value) { FSpecCell->Assign(Value); }
  // The column's grid; nil outside a lookup grid.
  TDBLookupGridEh* LookupGrid() const;

  // reimplemented
  void SetIndex(int Value) override;
  // Always the column's own width, never the field's display width.
  void SetWidth(Integer Value) override;

private:
  void moveSpecCellText(Integer From, Integer To);

  std::unique_ptr<TGridColumnSpecCellEh> FSpecCell;
};

class TDBLookupGridColumnDefValuesEh : public TColumnDefValuesEh {
  RTL_CLASS(TDBLookupGridColumnDefValuesEh, TColumnDefValuesEh)
public:
  using TColumnDefValuesEh::TColumnDefValuesEh;
};
