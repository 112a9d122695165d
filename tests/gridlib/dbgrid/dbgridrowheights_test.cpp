// Data and footer row heights: the standard height, rows fitted to their
// wrapped citations, and footer rows by their font.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "platform/db/datasource.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int RecordCount = 100;

// Citation N: every seventh one long enough to wrap over several lines.
String citation(int N) {
  String Text = QStringLiteral("Author %1 A. Title of the study %1").arg(N);
  if (N % 7 == 1)
    for (int I = 0; I < 4 + N % 3; ++I)
      Text += QStringLiteral(" with clinical outcomes of treatment in patients with chronic heart failure");
  return Text;
}

String catalogRows() {
  String Sql;
  for (int N = 1; N <= RecordCount; ++N)
    Sql += QStringLiteral("INSERT INTO bibliona (number, source, author) VALUES (%1, '%2', 'author %1');")
               .arg(N)
               .arg(citation(N));
  return Sql;
}

// The catalog's reference grid: 1003 x 319 pixels over the references.
class DBGridRowHeightsTest : public DBGridFixture {
protected:
  DBGridRowHeightsTest() : Catalog(catalogRows().toUtf8().constData()) {}

  void SetUp() override {
    DBGridFixture::SetUp();
    Grid->SetBounds(0, 0, 1003, 319);
    Query = Catalog.Query("select number, source, author from bibliona order by number");
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
  }
  void bind(bool WithWindow = true) {
    if (WithWindow) Grid->HandleNeeded();
    // the citations are memo fields, which the catalog shows as text
    Grid->SetDrawMemoText(true);
    Grid->SetDataSource(Source);
    Grid->Columns()->AddAllColumns(true);
    Grid->Columns()->Items(0)->SetWidth(60);
    Grid->Columns()->Items(1)->SetWidth(750);
    Grid->Columns()->Items(1)->SetWordWrap(true);
    Grid->Columns()->Items(2)->SetWidth(120);
  }
  Integer dataRowHeight(Integer DataRow) { return Grid->RowHeights(Grid->TopDataOffset() + DataRow); }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
};

TEST_F(DBGridRowHeightsTest, TheReferenceGridFitsEachRowToItsWrappedCitation) {
  bind();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  const Integer Standard = Grid->StdDefaultRowHeight();
  TCanvas* Canvas = Grid->Canvas();
  Canvas->Font()->Assign(Grid->Columns()->Items(1)->Font());
  const Integer LineHeight = Canvas->TextHeight(QStringLiteral("Wg"));
  const Integer Rows = Grid->DataLink()->RecordCount();
  ASSERT_GT(Rows, 8);
  for (Integer R = 0; R < Rows; ++R) {
    TSize Size{0, 0};
    MeasureWrappedTextEh(Canvas, 750 - 3, citation(R + 1), true, Size);
    const Integer Expected = Size.cy > Standard ? Size.cy + 3 + Grid->GridLineWidth() : Standard;
    EXPECT_EQ(dataRowHeight(R), Expected) << R;
  }
  // a long citation takes lines of its own; a short one the standard row
  EXPECT_EQ(dataRowHeight(1), Standard);
  EXPECT_GE(dataRowHeight(0), 3 * LineHeight + 3);
  EXPECT_GE(dataRowHeight(7), 3 * LineHeight + 3);

  // back to the standard height for every row without the option
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghAutoFitRowHeight});
  for (Integer R = 0; R < Rows; ++R) EXPECT_EQ(dataRowHeight(R), Standard) << R;
}

TEST_F(DBGridRowHeightsTest, OnlyTheBufferedRowsAreMeasured) {
  bind();
  Integer Measured = 0;
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer&) { ++Measured; });
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  EXPECT_EQ(Measured, Grid->DataLink()->RecordCount());
  EXPECT_LT(Measured, RecordCount / 2);
}

// Rows keep fitting the records they show as the buffer moves, and only the
// records a scroll brings in are measured.
TEST_F(DBGridRowHeightsTest, AScrollMeasuresOnlyTheRecordsItBringsIn) {
  bind();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  const Integer Rows = Grid->DataLink()->RecordCount();
  const Integer Standard = Grid->StdDefaultRowHeight();
  TCanvas* Canvas = Grid->Canvas();
  const auto fitted = [&](int N) {
    Canvas->Font()->Assign(Grid->Columns()->Items(1)->Font());
    TSize Size{0, 0};
    MeasureWrappedTextEh(Canvas, 750 - 3, citation(N), true, Size);
    return Size.cy > Standard ? Size.cy + 3 + Grid->GridLineWidth() : Standard;
  };
  Integer Measured = 0;
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer&) { ++Measured; });
  struct Step {
    const char* Name;
    std::function<void()> Move;
    Integer Measured;
  };
  const Step Steps[] = {
      {"to the last row shown", [&] { Query->MoveBy(Rows - 1); }, 0},
      {"one past the last row", [&] { Query->Next(); }, 1},
      {"a page down", [&] { Query->MoveBy(Rows); }, Rows},
      {"to the first row shown", [&] { Query->MoveBy(-(Rows - 1)); }, 0},
      {"one above the first row", [&] { Query->Prior(); }, 1},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    Measured = 0;
    S.Move();
    Grid->Update();
    EXPECT_EQ(Measured, S.Measured);
    for (Integer R = 0; R < Rows; ++R) EXPECT_EQ(dataRowHeight(R), fitted(Grid->DataRowToRecNo(R))) << R;
  }
  Grid->OnGetRowHeight = {};
}

TEST_F(DBGridRowHeightsTest, WithoutAutoFitEveryRowIsStandardAndTheEventIsNotAsked) {
  bind();
  Integer Asked = 0;
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer& H) {
    ++Asked;
    H = 99;
  });
  Grid->UpdateAllDataRowHeights();
  EXPECT_EQ(Asked, 0);
  for (Integer R = 0; R < Grid->DataLink()->RecordCount(); ++R)
    EXPECT_EQ(dataRowHeight(R), Grid->StdDefaultRowHeight()) << R;

  // with the option and no visible column the event starts from 0
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetVisible(false);
  Integer Given = -1;
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer& H) {
    if (Given < 0) Given = H;
    H = 40;
  });
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  EXPECT_EQ(Given, 0);
  EXPECT_EQ(dataRowHeight(0), 40);
}

TEST_F(DBGridRowHeightsTest, AnEmptyOrClosedDatasetSetsOnlyTheFirstRow) {
  bind();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  for (const char* Case : {"closed", "empty"}) {
    SCOPED_TRACE(Case);
    Query->Close();
    if (String(QLatin1String(Case)) == QStringLiteral("empty")) {
      Query->SQL()->SetText(QStringLiteral("select number, source, author from bibliona where number < 0"));
      Query->Open();
    }
    Grid->SetRowHeights(Grid->TopDataOffset(), 77);
    Grid->UpdateAllDataRowHeights();
    EXPECT_EQ(dataRowHeight(0), Grid->StdDefaultRowHeight());
  }
}

TEST_F(DBGridRowHeightsTest, WithoutAWindowNothingIsMeasured) {
  bind(/*WithWindow=*/false);
  ASSERT_FALSE(Grid->HandleAllocated());
  Grid->SetFooterRowCount(1);
  Grid->SetRowHeights(Grid->TopDataOffset(), 77);
  Grid->FooterParams()->CalculatedRowHeights().assign(1, 5);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  Grid->UpdateAllDataRowHeights();
  Grid->UpdateFooterRowHeights();
  EXPECT_EQ(dataRowHeight(0), 77);
  EXPECT_EQ(Grid->FooterParams()->CalculatedRowHeights(), std::vector<Integer>{5});
  EXPECT_EQ(Grid->CalcGroupNodeRowHeight(nullptr), 0);
}

TEST_F(DBGridRowHeightsTest, FooterRowsTakeTheirHeightFromTheFooterFont) {
  bind();
  Grid->SetFooterRowCount(2);
  TCanvas* Canvas = Grid->Canvas();
  struct Case {
    const char* Name;
    const char* FontName;
    Integer Size, Lines, Height;
  };
  const Case Cases[] = {
      {"the grid's size, another name", "Courier New", Grid->Font()->Size(), 0, 0},
      {"a larger size", "Arial", Grid->Font()->Size() + 6, 0, 0},
      {"two lines plus 5", "Arial", Grid->Font()->Size(), 2, 5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Font = std::make_unique<TFont>();
    Font->SetName(QString::fromLatin1(C.FontName));
    Font->SetSize(C.Size);
    Grid->SetFooterFont(Font.get());
    Grid->FooterParams()->SetRowLines(C.Lines);
    Grid->FooterParams()->SetRowHeight(C.Height);
    Grid->UpdateFooterRowHeights();
    Canvas->Font()->Assign(Font.get());
    Integer Expected = Grid->StdDefaultRowHeight();
    if (C.Lines > 0)
      Expected = C.Height + C.Lines * GetFontTextHeightEh(Canvas, Font.get(), true);
    else if (C.Size != Grid->Font()->Size())
      Expected = Canvas->TextHeight(QStringLiteral("Wg")) + Grid->Interlinear();
    EXPECT_EQ(Grid->FooterParams()->CalculatedRowHeights(), (std::vector<Integer>{Expected, Expected}));
    EXPECT_EQ(Grid->RowHeights(Grid->RowCount()), Expected);
  }
}

}  // namespace
