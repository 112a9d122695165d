// The ground of the data grid's painting suites: a data grid on a shown
// form over a row-list dataset, laid out by hand (one grid column per
// column after the indicator, one row per record under the fixed rows,
// FooterRows contra rows at the bottom), and its window's pixels.
#pragma once

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/filterrow.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <QImage>

#include <algorithm>

// A data grid whose layout always ends in the hand layout above.
class TLaidOutDBGridEh : public TDBGridEh {
  RTL_CLASS(TLaidOutDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void InternalLayout() override {
    TDBGridEh::InternalLayout();
    layoutByHand();
  }
  void layoutByHand() {
    const Integer Top = (Options().Contains(dgTitles) ? 1 : 0) +
                        (Options().Contains(dgTitles) && STFilter()->Visible() &&
                                 STFilter()->Location() == stflUnderTitleFilterEh
                             ? 1
                             : 0);
    const Integer Cols = std::max(1, Columns()->Count());
    SetFrozenColCount(0);
    SetFixedColCount(IndicatorOffset() + Frozen);
    SetFrozenColCount(Frozen);
    SetColCount(IndicatorOffset() + Cols);
    if (IndicatorOffset() > 0) SetColWidths(0, 11);
    for (Integer I = 0; I < Columns()->Count(); ++I) {
      TColumnEh* C = Columns()->Items(I);
      SetColWidths(IndicatorOffset() + I, C->Visible() ? C->Width() : 0);
    }
    if (DataLink()->Active()) DataLink()->SetBufferCount(Buffer);
    const Integer Records = DataLink()->Active() ? std::max(1, DataLink()->RecordCount()) : 1;
    SetFixedRowCount(Top);
    SetRowCount(Top + Records);
    SetContraRowCount(FooterRows);
  }
  Integer Frozen = 0;
  Integer FooterRows = 0;
  Integer Buffer = 20;
};

class DBGridPaintFixture : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Painted = makeGrid();
  }
  TLaidOutDBGridEh* makeGrid() {
    auto* G = CreateGridEh<TLaidOutDBGridEh>(Form);
    G->SetParent(Form);
    G->SetBorderStyle(bsNone);
    G->SetBounds(0, 0, 400, 200);
    return G;
  }
  // A new grid in place of the painted one, bound to the open data.
  void renew(Integer Width = 60) {
    Painted->Free();
    Painted = makeGrid();
    bind(Width);
  }

  // Fields A (string of 20) and B (integer), one row per value pair; the
  // grid bound to them, each column Width pixels wide.
  void open(const std::vector<std::pair<String, int>>& Rows, Integer Width = 60) {
    Data->FieldDefs()->Add("A", ftString, 20);
    Data->FieldDefs()->Add("B", ftInteger);
    for (const auto& [A, B] : Rows) Data->AppendRow({A, B});
    bind(Width);
  }
  void bind(Integer Width = 60) {
    if (!Data->Active()) Data->Open();
    Painted->SetDataSource(Source);
    Painted->BeginLayout();
    Painted->Columns()->AddAllColumns(true);
    for (Integer I = 0; I < Painted->Columns()->Count(); ++I) Painted->Columns()->Items(I)->SetWidth(Width);
    Painted->EndLayout();
  }
  // The grid shown and painted; its window's pixels.
  const QImage& painted() {
    if (!Form->Visible()) Form->Show();
    Painted->Invalidate();
    Painted->Repaint();
    return test::WindowImage(Painted);
  }
  // The cell's rectangle less its lines.
  TRect cell(Integer ACol, Integer ARow) { return Painted->CellRect(ACol, ARow, false); }

  static TColor pixel(const QImage& Image, int X, int Y) {
    const QRgb P = Image.pixel(X, Y);
    return TColor(gdi::RGB(gdi::BYTE(qRed(P)), gdi::BYTE(qGreen(P)), gdi::BYTE(qBlue(P))));
  }
  // Pixels of R darker than every channel at 100.
  static int ink(const QImage& Image, const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) {
        const TColor C = pixel(Image, X, Y);
        N += std::max({C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF}) < 100;
      }
    return N;
  }
  // Pixels of R near pure red: smoothed red text has its stems there.
  static int countReddish(const QImage& Image, const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) {
        const TColor C = pixel(Image, X, Y);  // 0x00BBGGRR
        N += (C & 0xFF) > 160 && ((C >> 8) & 0xFF) < 100 && ((C >> 16) & 0xFF) < 100;
      }
    return N;
  }
  static int count(const QImage& Image, const TRect& R, TColor Color) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += pixel(Image, X, Y) == Color;
    return N;
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TLaidOutDBGridEh* Painted = nullptr;
};
