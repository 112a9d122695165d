// The texts of footer cells: aggregates, counts, field values and fixed
// texts in the locale's formats, and the sum list's notices to the grid.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <gtest/gtest.h>

namespace {

// A grid over Name (string), Qty (integer) and Price (float, in currency)
// with its sum list on, under a locale with its own separators and money.
class DBGridFooterValuesTest : public DBGridFixture {
protected:
  // The expected texts rest on these settings: a space between thousands, a comma before decimals,
  // and the currency sign after the amount, as in 1 003,75 р.
  void SetUp() override {
    DBGridFixture::SetUp();
    FormatSettings().ThousandSeparator = u' ';
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().CurrencyString = QStringLiteral("р.");
    FormatSettings().CurrencyFormat = 3;
    FormatSettings().CurrencyDecimals = 2;
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("Name", ftString, 20);
    Data->FieldDefs()->Add("Qty", ftInteger);
    Data->FieldDefs()->Add("Price", ftFloat);
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
  }
  // Rows (name, qty, price); the grid bound with one footer row.
  void open(const std::vector<std::tuple<String, int, double>>& Rows) {
    for (const auto& [Name, Qty, Price] : Rows) Data->AppendRow({Name, Qty, Price});
    Data->Open();
    // The field is looked up once the dataset is open; the cast holds because Price is declared as
    // ftFloat.
    static_cast<TFloatField*>(Data->FieldByName(QStringLiteral("Price")))->SetCurrency(true);
    Grid->HandleNeeded();
    Grid->SumList()->SetDataSet(Data);
    Grid->SetDataSource(Source);
    // The columns follow the dataset's fields, so 0 is Name, 1 is Qty and 2 is Price, the indexes
    // the tests use. This needs the source bound first.
    Grid->Columns()->AddAllColumns(true);
    Grid->SetFooterRowCount(1);
    Grid->SumList()->SetActive(true);
  }
  TColumnEh* column(Integer I) { return Grid->Columns()->Items(I); }
  // Column I's footer of kind Kind; its text.
  String footer(Integer I, TFooterValueType Kind, const String& Format = String(), const String& FieldName = String()) {
    // Each call overwrites type, format and field name, so nothing of these carries over from an
    // earlier call. Value is left alone, which lets a test set a fixed text beforehand. The
    // recalculation comes before the read, so the text belongs to the new type.
    TColumnFooterEh* F = column(I)->Footer();
    F->SetValueType(Kind);
    F->SetDisplayFormat(Format);
    F->SetFieldName(FieldName);
    Grid->SumList()->RecalcAll();
    return Grid->GetFooterValue(F, column(I));
  }

  // Built with the fixture, before SetUp changes the global format settings, and destroyed after
  // the test, so that the changed locale stays within it.
  TFormatSettingsScope Keep;
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

TEST_F(DBGridFooterValuesTest, AggregatesInTheLocalesFormats) {
  open({{"a", 12000, 1.5}, {"b", 300, 2.25}, {"c", 45, 1000.0}});
  struct Case {
    Integer Column;
    TFooterValueType Kind;
    const char* Format;
    String Text;
  };
  // Qty gives 12000 + 300 + 45 = 12345 and an average of 4115; Price gives 1003.75 and an average
  // of 334.583, shown as 334,58. Without a format the integers stay ungrouped, while the currency
  // field brings grouping and sign by itself. The fixed text is empty because no Value is set yet.
  const Case Cases[] = {
      {1, fvtSum, "", QStringLiteral("12345")},
      {1, fvtSum, "#,##0.0", QStringLiteral("12 345,0")},
      {1, fvtMin, "", QStringLiteral("45")},
      {1, fvtMax, "", QStringLiteral("12000")},
      {1, fvtAvg, "", QStringLiteral("4115")},
      {2, fvtSum, "", QStringLiteral("1 003,75 р.")},
      {2, fvtAvg, "0.00", QStringLiteral("334,58")},
      {0, fvtCount, "", QStringLiteral("3")},
      {0, fvtStaticText, "", QString()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    EXPECT_EQ(footer(C.Column, C.Kind, QString::fromLatin1(C.Format)), C.Text);
  }
  column(0)->Footer()->SetValue(QStringLiteral("Total:"));
  EXPECT_EQ(footer(0, fvtStaticText), QStringLiteral("Total:"));
  // nothing, whatever the footer holds
  column(0)->Footer()->SetValue(QStringLiteral("Total:"));
  EXPECT_EQ(footer(0, fvtNon, QString(), QStringLiteral("Qty")), QString());
}

TEST_F(DBGridFooterValuesTest, CountsAreGroupedByTheLocale) {
  std::vector<std::tuple<String, int, double>> Rows;
  // It takes a count of at least four digits to show a thousands separator, and it appears only
  // when the format asks for it.
  for (int I = 0; I < 1234; ++I) Rows.emplace_back(QStringLiteral("n"), I, 1.0);
  open(Rows);
  EXPECT_EQ(footer(0, fvtCount), QStringLiteral("1234"));
  EXPECT_EQ(footer(0, fvtCount, QStringLiteral("#,##0")), QStringLiteral("1 234"));
}

TEST_F(DBGridFooterValuesTest, AnEmptyDatasetCountsZeroAndSumsNothing) {
  open({});
  // Without rows these aggregates have no value, so the text is empty rather than 0.
  for (TFooterValueType Kind : {fvtSum, fvtAvg, fvtMin, fvtMax}) EXPECT_EQ(footer(1, Kind), QString()) << Kind;
  EXPECT_EQ(footer(0, fvtCount), QStringLiteral("0"));
}

TEST_F(DBGridFooterValuesTest, AFieldValueFollowsTheCurrentRecord) {
  open({{"first", 1, 1.0}, {"second", 2, 2.0}});
  // The footer stands under Qty but shows the field it names, not its column's.
  EXPECT_EQ(footer(1, fvtFieldValue, QString(), QStringLiteral("Name")), QStringLiteral("first"));
  Data->Next();
  EXPECT_EQ(footer(1, fvtFieldValue, QString(), QStringLiteral("Name")), QStringLiteral("second"));
  EXPECT_EQ(footer(1, fvtFieldValue, QStringLiteral("0.0"), QStringLiteral("Qty")), QStringLiteral("2,0"));
  Data->Close();
  EXPECT_EQ(footer(1, fvtFieldValue, QString(), QStringLiteral("Name")), QString());
}

TEST_F(DBGridFooterValuesTest, AFooterOfAMissingFieldShowsNothingAndPaints) {
  open({{"a", 1, 1.0}});
  EXPECT_EQ(footer(1, fvtFieldValue, QString(), QStringLiteral("Gone")), QString());
  // The form has to be shown for Repaint to reach the footer cell, where the unknown field name
  // must not throw either.
  Form->Show();
  Grid->Invalidate();
  EXPECT_NO_THROW(Grid->Repaint());
}

TEST_F(DBGridFooterValuesTest, TheSumListsNoticesReachTheGrid) {
  open({{"a", 1, 1.0}});
  std::vector<std::pair<TObject*, char>> Heard;
  Grid->OnSumListRecalcAll = TNotifyEvent([&](TObject* Sender) { Heard.emplace_back(Sender, 'r'); });
  Grid->OnSumListAfterRecalcAll = TNotifyEvent([&](TObject* Sender) { Heard.emplace_back(Sender, 'a'); });
  footer(1, fvtSum);
  // Drops the notices of the recalculation inside footer, so that only the next call is heard.
  Heard.clear();
  Grid->SumList()->RecalcAll();
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[0], std::make_pair(static_cast<TObject*>(Grid->SumList()), 'r'));
  EXPECT_EQ(Heard[1], std::make_pair(static_cast<TObject*>(Grid->SumList()), 'a'));

  // new values repaint the footer rows and nothing above them
  Form->Show();
  // Painting first empties the update region, so what GetUpdateRect finds afterwards comes from
  // SumListChanged. With one footer row, FullRowCount() - 1 is that row.
  Grid->Repaint();
  Grid->SumListChanged(Grid->SumList());
  gdi::RECT Update{};
  ASSERT_TRUE(gdi::GetUpdateRect(Grid->Handle(), &Update, false));
  const TRect FooterRect = Grid->CellRect(1, Grid->FullRowCount() - 1, true);
  EXPECT_EQ(Update.Top, FooterRect.Top);
  EXPECT_EQ(Update.Bottom, FooterRect.Bottom);
}

TEST_F(DBGridFooterValuesTest, SumListSettingsAreCopiedAndTheFootersKeepTheirSums) {
  open({{"a", 1, 1.0}, {"b", 2, 2.0}});
  EXPECT_EQ(footer(1, fvtSum), QStringLiteral("3"));
  auto* Other = new TDBGridEhSumList(Form);
  Other->SetVirtualRecords(true);
  TDBGridEhSumList* Own = Grid->SumList();
  // The settings are copied into the grid's own list, so Other can be freed at once. Other was
  // never activated, and the copy therefore switches Own off too; it has to be switched on again
  // before the footer sums.
  Grid->SetSumList(Other);
  Other->Free();
  EXPECT_EQ(Grid->SumList(), Own);
  EXPECT_FALSE(Own->Active());
  EXPECT_TRUE(Own->VirtualRecords());
  Own->SetActive(true);
  Integer Heard = 0;
  Grid->OnSumListAfterRecalcAll = TNotifyEvent([&](TObject*) { ++Heard; });
  // The same sum and at least one notice show that the footer's aggregate and the grid's link to
  // the list outlast the copying.
  EXPECT_EQ(footer(1, fvtSum), QStringLiteral("3"));
  EXPECT_GT(Heard, 0);
}

}  // namespace
