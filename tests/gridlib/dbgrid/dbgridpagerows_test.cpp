// A full paint of a data grid over 100,000 catalog references reads only
// the rows it shows: each visible row once per painted data cell, from the
// link's buffer, and the dataset stays on its record.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/datasource.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The recursion adds x + 1 while x < 100000, so it ends having produced 100000 itself. Number then
// runs from 1 to 100000 without gaps, and x % 7 leaves seven distinct journals.
constexpr const char* HundredThousandReferences =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
    "INSERT INTO bibliona (number, source, author, journal) "
    "SELECT x, 'source ' || x, 'author ' || x, 'journal ' || (x % 7) FROM n;";

class DBGridPageRowsTest : public DBGridFixture {
protected:
  DBGridPageRowsTest() : Catalog(HundredThousandReferences) {}
  fdtest::TCatalogFixture Catalog;
};

TEST_F(DBGridPageRowsTest, AFullPaintReadsEachVisibleRowOncePerCell) {
  TFDQuery* Query = Catalog.Query("select number, source, author, journal from bibliona order by number");
  ASSERT_EQ(Query->RecordCount(), 100000);
  auto* Source = new TDataSource(Form);
  Source->SetDataSet(Query);
  Grid->SetBounds(0, 0, 480, 260);
  Grid->SetDataSource(Source);
  Form->Show();
  Query->MoveBy(50000);
  // Taken after the move and before the paint: the visible page has to contain this record, and
  // the paint has to leave the dataset on it.
  const Integer Current = Query->RecNo();

  struct TRead {
    Integer Count = 0;
    Integer RecNo = 0;
  };
  std::map<Integer, TRead> Reads;  // by data row
  // Set only after Show and MoveBy, so paints finished before this point are not counted. RecNo is
  // asked inside the handler, while the cell is being drawn, because there it gives the record of
  // the row in hand; after the paint it gives the current record again.
  Grid->OnAdvDrawDataCell = [&](TCustomDBGridEh*, TGridCoord, TGridCoord AreaCell, TColumnEh*, const TRect&,
                                TColCellParamsEh&, bool&) {
    TRead& R = Reads[AreaCell.Y];
    ++R.Count;
    R.RecNo = Query->RecNo();
  };
  // Update paints the invalidated window at once, so Reads is filled before the checks below.
  Grid->Invalidate();
  Grid->Update();

  const Integer Visible = Grid->DataRowCount();
  ASSERT_GT(Visible, 5);
  EXPECT_EQ(Grid->DataLink()->RecordCount(), Visible) << "the buffer holds a page, not the query";
  // With Visible above 5, an equal size also means that begin() below has an element.
  ASSERT_EQ(Integer(Reads.size()), Visible);
  const Integer Top = Reads.begin()->second.RecNo;
  for (const auto& [Row, Read] : Reads) {
    EXPECT_EQ(Read.Count, Grid->Columns()->Count()) << "row " << Row;
    // The map is ordered by row, so Top belongs to the lowest one. If Top were 49990, row 3 would
    // have to show record 49993.
    EXPECT_EQ(Read.RecNo, Top + Row) << "row " << Row;
  }
  // Together with the next check this puts Current in the half-open range from Top to Top +
  // Visible.
  EXPECT_LE(Top, Current);
  EXPECT_GT(Top + Visible, Current);
  EXPECT_EQ(Query->RecNo(), Current);
}

}  // namespace
