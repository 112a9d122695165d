/*
 * Drives two property interceptors, one reading and setting a column's width, the other turning
 * the order of a column collection into a text of quoted field names and back. The tests build
 * them directly over a live grid's columns and compare the outcome with the grid itself.
 */
#include "gridlib/dbgrid/columninterceptors.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

class ColumnInterceptorsTest : public DBGridFixture {
protected:
  void addColumns(std::initializer_list<const char*> Names) {
    for (const char* Name : Names) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(Name));
  }
  // Reads the collection directly, not through the interceptor, so a mistake in ColumnsIndex
  // cannot hide itself.
  String order() {
    QStringList Names;
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Names << Grid->Columns()->Items(I)->FieldName();
    return Names.join(u' ');
  }
};

}  // namespace

TEST_F(ColumnInterceptorsTest, TheUnitRegistersBoth) {
  EXPECT_EQ(FindPropertyInterceptorClassEh(TDBGridColumnEh::StaticClass()), TColumnEhPropertyInterceptor::StaticClass());
  EXPECT_EQ(FindPropertyInterceptorClassEh(TDBGridColumnsEh::StaticClass()),
            TColumnsEhPropertyInterceptor::StaticClass());
}

TEST_F(ColumnInterceptorsTest, RestoredWidthRespectsColumnFitting) {
  addColumns({"A", "B"});
  TColumnEh* A = Grid->Columns()->Items(0);
  TColumnEhPropertyInterceptor Interceptor(A);
  Interceptor.SetWidth(90);
  EXPECT_EQ(A->Width(), 90);
  EXPECT_EQ(Interceptor.Width(), 90);
  Grid->SetAutoFitColWidths(true);
  const Integer Before = A->Width();
  // While columns are fitted to the grid, a restored width goes to InitWidth and the fitted width
  // stays.
  Interceptor.SetWidth(150);
  EXPECT_EQ(A->InitWidth(), 150);
  EXPECT_EQ(A->Width(), Before);
}

TEST_F(ColumnInterceptorsTest, ColumnOrderByFieldName) {
  TColumnsEhPropertyInterceptor Interceptor(Grid->Columns());
  EXPECT_EQ(Interceptor.ColumnsIndex(), "");
  addColumns({"A", "B", "C", "Say \"hi\""});
  EXPECT_EQ(Interceptor.ColumnsIndex(), R"("A","B","C","Say ""hi""")");
  // Each name found moves its column to the name's position in the list, one after another.
  // "A","B","A" puts A at 0, B at 1, then A at 2, giving B C A. Unknown names still count as
  // positions, so C after "Gone" lands at 1, and a position past the end means last.
  const struct {
    const char* Stored;
    const char* Order;
  } Cases[] = {
      {R"("C","B","A")", "C B A Say \"hi\""},
      {R"("Say ""hi""",A,B,C)", "Say \"hi\" A B C"},
      {R"("A","B","A")", "B C A Say \"hi\""},
      {R"("Gone","C")", "A C B Say \"hi\""},
      {R"("x","y","z","q","r","A")", "B C Say \"hi\" A"},
      {"", "A B C Say \"hi\""},
  };
  for (const auto& C : Cases) {
    // Moves start from the current order, so each case first goes back to the same one.
    Interceptor.SetColumnsIndex(R"("A","B","C","Say ""hi""")");
    Interceptor.SetColumnsIndex(QString::fromUtf8(C.Stored));
    EXPECT_EQ(order(), QString::fromUtf8(C.Order)) << C.Stored;
  }
  // what is written reads back to the same order
  Interceptor.SetColumnsIndex(R"("C","Say ""hi""","A","B")");
  const String Written = Interceptor.ColumnsIndex();
  Interceptor.SetColumnsIndex(R"("A","B","C","Say ""hi""")");
  Interceptor.SetColumnsIndex(Written);
  EXPECT_EQ(Interceptor.ColumnsIndex(), Written);
}
