// A grid in row-panel mode over four text columns A, B, C, D and four
// records; the grid's own layout (not the hand layout of the paint
// fixture) places the columns in the panel.
#pragma once

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"

#include <initializer_list>

class RowPanelTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    for (const char* Name : {"A", "B", "C", "D"}) Data->FieldDefs()->Add(Name, ftString, 10);
    for (int R = 1; R <= 4; ++R)
      Data->AppendRow({String("a%1").arg(R), String("b%1").arg(R), String("c%1").arg(R), String("d%1").arg(R)});
    Data->Open();
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Form->Show();
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgColLines, dgRowLines});
    Grid->SetDataSource(Source);
    Grid->Columns()->AddAllColumns(true);
  }
  TColumnEh* col(const char* FieldName) {
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == FieldName) return Grid->Columns()->Items(I);
    return nullptr;
  }
  struct Place {
    const char* Name;
    Integer Pos, Lines, Width;
    bool Visible;
  };
  // A, B spanning two lines, C on line 1, D hidden on line "-3"
  void placeFour() {
    place({{"A", 0, 1, 50, true}, {"B", 0, 2, 40, true}, {"C", 1, 1, 30, true}, {"D", -3, 0, 20, false}});
  }
  void place(std::initializer_list<Place> Places) {
    Grid->BeginLayout();
    for (const Place& P : Places) {
      TColumnEh* C = col(P.Name);
      C->SetInRowLinePos(P.Pos);
      C->SetInRowLineHeight(P.Lines);
      C->SetWidth(P.Width);
      C->SetVisible(P.Visible);
    }
    Grid->RowPanel()->SetActive(true);
    Grid->EndLayout();
  }
  Integer step() { return Grid->InRowPanelLineHeight() + Grid->GridLineWidth(); }
  TPoint inPanel(Integer Record, TColumnEh* Column) {
    const TRect Cell = Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() + Record, false);
    const TColumnEhInRowPanelPlacement& P = Column->RowPlacement();
    return TPoint{Cell.Left + P.DataCellLeft + P.DataCellWidth / 2, Cell.Top + P.Top + P.Height / 2};
  }

  // A point of Column's title at (DX, DY) from its placement's top-left.
  TPoint inTitle(TColumnEh* Column, Integer DX, Integer DY) {
    const TRect Cell = Grid->CellRect(Grid->IndicatorOffset(), 0, false);
    const TColumnEhInRowPanelPlacement& P = Column->RowPlacement();
    return TPoint{Cell.Left + P.Left + DX, Cell.Top + P.Top + DY};
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

