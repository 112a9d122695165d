/*
 * Checks the geometry a database grid derives from its settings: cell areas, row and column
 * counts, title and row heights, fitted and scaled widths, column moves, and the streaming of old
 * title and footer properties. Tests shape the fixture's Grid, or a new grid per case, through
 * bind when records matter or addColumns when only widths do, then compare the computed sizes.
 * Expected heights are measured on the grid's own canvas, so they follow whatever font is in use.
 */
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/filterrow.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/rtlmath.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <QRegularExpression>
#include <numeric>

namespace {

class DBGridLayoutTest : public DBGridFixture {
protected:
  // Rows records (N = 0, 1, ...) and a second field, bound to the grid on
  // the shown form.
  void bind(TCountingDBGridEh* G, Integer Rows, bool Open = true) {
    // Data follows the newest dataset only. A test that calls bind once per grid leaves the
    // earlier datasets to Form, which is passed to each as its owner.
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add(QStringLiteral("N"), ftInteger);
    Data->FieldDefs()->Add(QStringLiteral("M"), ftInteger);
    // N equals the record's position and M is ten times that, so record 3 holds 3 and 30, and
    // reading N tells which record is current.
    for (Integer I = 0; I < Rows; ++I) Data->AppendRow({I, I * 10});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    if (Open) Data->Open();
    G->SetDataSource(Source);
    Form->Show();
  }
  // Count customised columns of the given widths.
  void addColumns(TCountingDBGridEh* G, std::initializer_list<Integer> Widths) {
    for (Integer W : Widths) G->Columns()->Add()->SetWidth(W);
    Form->Show();
  }
  Integer textHeight(TCountingDBGridEh* G, TFont* Font) {
    // Text is measured with the font the canvas holds, so Font stays assigned there after the
    // call.
    G->Canvas()->Font()->Assign(Font);
    return G->Canvas()->TextHeight(QStringLiteral("Wg"));
  }

  TRowListDataSet* Data = nullptr;
};

TEST_F(DBGridLayoutTest, CellAreasFollowTitlesFilterRowAndFooters) {
  bind(Grid, 5);
  Grid->STFilter()->SetVisible(true);
  Grid->SetFooterRowCount(2);
  ASSERT_EQ(Grid->TopDataOffset(), 2);
  // Footer rows are numbered on from RowCount, which does not include them.
  const Integer Footer = Grid->RowCount();
  struct Case {
    Integer Col, Row;
    THorzCellAreaTypeEh Horz;
    TVertCellAreaTypeEh Vert;
    Integer AreaCol, AreaRow;
  };
  // Area coordinates restart at zero in each area. Cell (2, 4) loses one indicator column and the
  // two rows above the data and becomes (1, 2); indicator cell (0, 3) becomes (0, 1).
  for (const Case& C : {Case{1, 0, hctDataEh, vctTitleEh, 0, 0}, Case{1, 1, hctDataEh, vctSubTitleEh, 0, 0},
                        Case{1, 2, hctDataEh, vctDataEh, 0, 0}, Case{2, 4, hctDataEh, vctDataEh, 1, 2},
                        Case{1, Footer, hctDataEh, vctFooterEh, 0, 0}, Case{1, Footer + 1, hctDataEh, vctFooterEh, 0, 1},
                        Case{0, 0, hctIndicatorEh, vctTitleEh, 0, 0}, Case{0, 3, hctIndicatorEh, vctDataEh, 0, 1}}) {
    // No case expects -1, so a call that leaves an index unset fails the comparison.
    Integer AreaCol = -1, AreaRow = -1;
    const TCellAreaTypeEh T = Grid->GetCellAreaType(C.Col, C.Row, AreaCol, AreaRow);
    EXPECT_EQ(T.HorzType, C.Horz) << C.Col << "," << C.Row;
    EXPECT_EQ(T.VertType, C.Vert) << C.Col << "," << C.Row;
    EXPECT_EQ(AreaCol, C.AreaCol) << C.Col << "," << C.Row;
    EXPECT_EQ(AreaRow, C.AreaRow) << C.Col << "," << C.Row;
  }
}

TEST_F(DBGridLayoutTest, InstantReadsNestAndPutTheActiveRecordBack) {
  bind(Grid, 5);
  TField* N = Data->FieldByName(QStringLiteral("N"));
  const Integer Active = Grid->DataLink()->ActiveRecord();
  // Row 3 has to be among the readable rows before it is entered below.
  ASSERT_GE(Grid->InstantReadRecordCount(), 4);
  Grid->InstantReadDataRowEnter(3);
  EXPECT_EQ(N->AsInteger(), 3);
  Grid->InstantReadDataRowEnter(1);
  EXPECT_EQ(N->AsInteger(), 1);
  // Each leave undoes one enter: the first goes back to row 3, entered before row 1, and the
  // second to the record that was active at the start.
  Grid->InstantReadDataRowLeave();
  EXPECT_EQ(N->AsInteger(), 3);
  Grid->InstantReadDataRowLeave();
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), Active);
  EXPECT_EQ(N->AsInteger(), 0);
}

TEST_F(DBGridLayoutTest, DataRowsAreTheRecordsThatFit) {
  struct Case {
    const char* Name;
    Integer Records;
    bool Open;
    Integer Height;
  };
  for (const Case& C : {Case{"closed", 3, false, 200}, Case{"empty", 0, true, 200}, Case{"tiny window", 50, true, 30},
                        Case{"many records", 100, true, 200}}) {
    TCountingDBGridEh* G = newGrid();
    G->SetBounds(0, 0, 300, C.Height);
    G->SetFooterRowCount(1);
    bind(G, C.Records, C.Open);
    const Integer Rows = G->RowCount() - G->TopDataOffset();
    EXPECT_EQ(G->DataRowCount(), Rows) << C.Name;
    // A closed or empty dataset still gets one data row, but there are no buffered records to
    // compare it with.
    if (C.Records == 0 || !C.Open) {
      EXPECT_EQ(Rows, 1) << C.Name;
      continue;
    }
    // every data row shows a buffered record, and the rows fill the window
    EXPECT_EQ(G->DataLink()->RecordCount(), Rows) << C.Name;
    Integer Used = 0;
    // Running past RowCount counts the footer's height against the window too.
    for (Integer R = 0; R < G->RowCount() + G->FooterRowCount(); ++R) Used += G->RowHeights(R);
    // A single row may overflow, because one data row is kept even when the window is too short
    // for it.
    EXPECT_TRUE(Rows == 1 || Used <= G->GridClientHeight()) << C.Name;
    // One more row of default height would not fit, so the row count is the largest possible.
    EXPECT_GT(Used + G->StdDefaultRowHeight(), G->GridClientHeight()) << C.Name;
  }
}

TEST_F(DBGridLayoutTest, ColumnCountsOfTheBaseGrid) {
  // FrozenCols counts visible columns; the hidden one between is frozen too
  TCountingDBGridEh* G = Grid;
  addColumns(G, {40, 40, 40, 40, 40});
  ASSERT_EQ(G->Columns()->State(), csCustomized);
  G->Columns()->Items(1)->SetVisible(false);
  G->SetFrozenCols(2);
  // Visible columns 0 and 2 are frozen and hidden column 1 lies between them, which makes three
  // besides the indicator.
  EXPECT_EQ(G->FixedColCount(), G->IndicatorOffset() + 3);
  EXPECT_EQ(G->FrozenColCount(), 3);

  // far-end columns leave at least one scrolling column
  G->SetFrozenCols(1);
  // a stored count beyond the scrolling columns, accepted only while loading
  BeginLoading(G);
  G->SetContraColCount(4);
  EndLoading(G);
  // Of five columns one is frozen and one has to scroll, so the stored 4 is cut to 3. ColCount
  // leaves those three out: 5 - 3 = 2, plus the indicator.
  EXPECT_EQ(static_cast<TCustomGridEh*>(G)->ContraColCount(), 3);
  EXPECT_EQ(G->ColCount(), 5 + G->IndicatorOffset() - 3);
}

TEST_F(DBGridLayoutTest, RowHeightFitsWholeTextLines) {
  struct Case {
    Integer Tenths;  // the stored height in tenths of a text line
    Integer Lines;
  };
  // Heights go to the nearest whole number of lines, but at least one. With a text height of 16,
  // 25 tenths is 40 pixels or 2.5 lines and gives 2, 26 tenths is 41 pixels and gives 3, and 3
  // tenths is 4 pixels and is raised to 1.
  for (const Case& C : {Case{25, 2}, Case{26, 3}, Case{3, 1}}) {
    TCountingDBGridEh* G = newGrid();
    Form->Show();
    const Integer TextH = textHeight(G, G->Font());
    // The part of a row height that is not text. It is added to the stored height so that only the
    // text part is subject to rounding.
    const Integer Extra = 3 + G->GridLineWidth();
    G->SetRowHeight(Extra + TextH * C.Tenths / 10);
    G->SetOptionsEh(G->OptionsEh() + TDBGridEhOptions{dghFitRowHeightToText});
    EXPECT_EQ(G->RowLines(), C.Lines) << C.Tenths;
    EXPECT_EQ(G->StdDefaultRowHeight(), C.Lines * TextH + Extra) << C.Tenths;
  }
}

TEST_F(DBGridLayoutTest, TitleHeightFromTitleLinesAndHeight) {
  Form->Show();
  const Integer Plain = textHeight(Grid, Grid->TitleParams()->Font()) + Grid->Interlinear();
  EXPECT_EQ(Grid->TitleRowHeight(), Plain);
  Grid->TitleParams()->SetRowLines(2);
  Grid->TitleParams()->SetRowHeight(4);
  Grid->LayoutChanged();
  const Integer LineH = GetFontTextHeightEh(Grid->Canvas(), Grid->TitleParams()->Font(), true);
  // The title's RowHeight is added to the text lines instead of replacing them, so both 2 * LineH
  // and the 4 appear in the sum.
  EXPECT_EQ(Grid->TitleRowHeight(), 2 * LineH + 2 + 4 + 1);
}

TEST_F(DBGridLayoutTest, AutoFitGivesACappedColumnsRestToTheOthers) {
  // Without indicator and column lines, grid column 0 is data column 0 and the three widths alone
  // have to add up to the client width.
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgIndicator, dgColLines});
  addColumns(Grid, {100, 100, 100});
  for (Integer I = 0; I < 3; ++I) Grid->Columns()->Items(I)->SetInitWidth(100);
  Grid->Columns()->Items(1)->SetMaxWidth(50);
  Grid->SetAutoFitColWidths(true);
  const Integer W0 = Grid->Columns()->Items(0)->Width();
  const Integer W2 = Grid->Columns()->Items(2)->Width();
  EXPECT_EQ(Grid->Columns()->Items(1)->Width(), 50);
  // The space beside the capped column may be odd: 251 pixels split into 125 and 126, hence the
  // tolerance of one.
  EXPECT_LE(std::abs(W0 - W2), 1);
  EXPECT_EQ(W0 + 50 + W2, Grid->GridClientWidth());
  EXPECT_EQ(Grid->ColWidths(0), W0);
}

TEST_F(DBGridLayoutTest, ScalingKeepsTheColumnsRightEdges) {
  struct Case {
    Integer Width;
    std::vector<Integer> Scaled;
  };
  // The factor is 144 / 96 = 1.5. Three columns of 11 have right edges at 11, 22 and 33, which
  // scale to 16.5, 33 and 49.5 and round to 17, 33 and 50, so the widths are 17, 16 and 17.
  // Rounding each width by itself would give 17 three times and put the last edge at 51.
  for (const Case& C : {Case{10, {15, 15, 15}}, Case{11, {17, 16, 17}}}) {
    TCountingDBGridEh* G = newGrid();
    addColumns(G, {C.Width, C.Width, C.Width});
    G->ChangeScale(144, 96, true);
    for (Integer I = 0; I < 3; ++I) EXPECT_EQ(G->Columns()->Items(I)->Width(), C.Scaled[size_t(I)]) << C.Width;
  }
}

TEST_F(DBGridLayoutTest, WideningAFittedColumnNarrowsTheNextOne) {
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgIndicator, dgColLines});
  addColumns(Grid, {100, 100, 100});
  for (Integer I = 0; I < 3; ++I) Grid->Columns()->Items(I)->SetInitWidth(100);
  Grid->SetAutoFitColWidths(true);
  auto init = [this](Integer I) { return Grid->Columns()->Items(I)->InitWidth(); };
  const Integer Old = Grid->ColWidths(0);
  // SetColWidths changes the grid column; the ColWidthsChanged call after it carries the new width
  // over to the columns' InitWidth.
  Grid->SetColWidths(0, Old * 3);
  Grid->ColWidthsChanged();
  // Tripling the width turns 100 into 300. The neighbour would have to give up 2 * Old but has
  // only about Old, so it stops at 0 and the third column is left alone.
  EXPECT_EQ(init(0), MulDiv(100, Old * 3, Old));
  EXPECT_EQ(init(1), 0);  // absorbed the difference, and no further
  EXPECT_EQ(init(2), 100);

  const Integer OldLast = Grid->ColWidths(2);
  // The last column has no neighbour to its right, so only its own InitWidth changes, in
  // proportion to the new width.
  Grid->SetColWidths(2, OldLast + 10);
  Grid->ColWidthsChanged();
  EXPECT_EQ(init(0), MulDiv(100, Old * 3, Old));
  EXPECT_EQ(init(1), 0);
  EXPECT_EQ(init(2), MulDiv(100, OldLast + 10, OldLast));
}

TEST_F(DBGridLayoutTest, SelectedColumnsMovedToTheLeftComeFirstInSelectionOrder) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  addColumns(Grid, {40, 40, 40, 40, 40});
  TDBGridColumnsEh* Cols = Grid->Columns();
  std::vector<TColumnEh*> C;
  // Pointers are kept because an index names a different column after the move.
  for (Integer I = 0; I < 5; ++I) C.push_back(Cols->Items(I));
  Grid->Selection()->Columns()->Add(C[2]);
  Grid->Selection()->Columns()->Add(C[4]);
  // Moving selected column 4 to place 0 takes the whole selection along: C[2] and C[4] lead, in
  // the order they were added, and the others keep their order.
  Grid->ColumnMoved(Grid->DataColToGridCol(4), Grid->DataColToGridCol(0));
  const std::vector<TColumnEh*> Expected{C[2], C[4], C[0], C[1], C[3]};
  for (Integer I = 0; I < 5; ++I) EXPECT_EQ(Cols->Items(I), Expected[size_t(I)]) << I;
}

TEST_F(DBGridLayoutTest, MovingADefaultColumnMovesTheDatasetField) {
  bind(Grid, 2);
  ASSERT_NE(Grid->Columns()->State(), csCustomized);
  // These columns are not customised but follow the dataset, so the move has to show in the field
  // order, with N, M becoming M, N.
  Grid->ColumnMoved(Grid->DataColToGridCol(0), Grid->DataColToGridCol(1));
  EXPECT_EQ(Data->Fields()->Fields(0)->FieldName(), QStringLiteral("M"));
  EXPECT_EQ(Data->Fields()->Fields(1)->FieldName(), QStringLiteral("N"));
}

TEST_F(DBGridLayoutTest, HotTrackableCells) {
  Form->Show();
  struct Case {
    const char* Name;
    bool HotTrack;
    bool InTitleFilter;
    Integer Col, Row;
    bool Expected;
  };
  addColumns(Grid, {40, 40});
  for (const Case& C : {Case{"any cell with hot tracking", true, false, 2, 0, true},
                        Case{"title without in-title filter", false, false, 1, 0, false},
                        Case{"title with in-title filter", false, true, 1, 0, true},
                        Case{"indicator shown", false, false, 0, 1, true}}) {
    // One Grid serves all cases, so each case sets or clears the option instead of inheriting it
    // from the case before.
    Grid->SetOptionsEh(C.HotTrack ? Grid->OptionsEh() + TDBGridEhOptions{dghHotTrack}
                                  : Grid->OptionsEh() - TDBGridEhOptions{dghHotTrack});
    Grid->STFilter()->SetVisible(C.InTitleFilter);
    Grid->STFilter()->SetLocation(C.InTitleFilter ? stflInTitleFilterEh : stflUnderTitleFilterEh);
    EXPECT_EQ(Grid->CanHotTrackCell(C.Col, C.Row), C.Expected) << C.Name;
  }
}

TEST_F(DBGridLayoutTest, LegacyTitleAndFooterSettingsAreReadNeverWritten) {
  auto read = [](TComponent* Target, const String& Text) {
    TStringStream Source(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(&Source, &Binary);
    // The conversion leaves Binary positioned at its end, and the reader has to start at the
    // beginning.
    Binary.SetPosition(0);
    TReader Reader(&Binary);
    Reader.ReadRootComponent(Target);
  };
  Integer Named = 0;
  for (const char* Footer : {"clYellow", "65535"}) {
    TCountingDBGridEh* G = newGrid();
    G->SetName(QStringLiteral("Legacy%1").arg(++Named));
    read(G, String("object %2: TCountingDBGridEh\n  FooterColor = %1\n  TitleLines = 2\n  TitleHeight = 7\n"
                   "  VTitleMargin = 3\n  UseMultiTitle = True\nend\n")
                .arg(QString::fromLatin1(Footer), G->Name()));
    EXPECT_EQ(G->FooterParams()->Color(), clYellow) << Footer;
    EXPECT_EQ(G->TitleParams()->RowLines(), 2);
    EXPECT_EQ(G->TitleParams()->RowHeight(), 7);
    EXPECT_EQ(G->TitleParams()->VTitleMargin(), 3);
    EXPECT_TRUE(G->TitleParams()->MultiTitle());
    TMemoryStream Binary;
    {
      // The writer buffers its output; leaving this block destroys it, which flushes the rest into
      // Binary before that is read.
      TWriter Writer(&Binary);
      Writer.WriteRootComponent(G);
    }
    Binary.SetPosition(0);
    TStringStream Text;
    ObjectBinaryToText(&Binary, &Text);
    // Anchoring at the line start keeps a dotted property name that merely ends in VTitleMargin
    // from matching, and the multiline option lets the anchor work on each line of the text.
    for (const char* Legacy : {"FooterColor", "TitleLines", "TitleHeight", "VTitleMargin", "UseMultiTitle"})
      EXPECT_FALSE(Text.DataString().contains(QRegularExpression(QString("^\\s*%1 =").arg(Legacy),
                                                                 QRegularExpression::MultilineOption)))
          << Legacy;
  }
}

}  // namespace
