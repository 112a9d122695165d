/*
 * Drives the buffer window through its buttons and keys and compares what it shows with what is in
 * the file. Showing the window opens a transaction level on top of the program-wide one, so the
 * level is 2 while it is shown and 1 afterwards. Closing stores the changes, and freeing a shown
 * window rolls them back. A second connection sees committed data alone, which is how the tests
 * tell a change inside the window from a stored one.
 */
#include "app/buffer.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/reports.h"
#include "app/settings.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/dbctrls/dbgrid.h"
#include "tests/app/datamodulefixture.h"
#include "tests/platform/ui/formfixture.h"

#include <QFile>

namespace {

using dmtest::TRawConnection;

// The buffer window over a small catalog (dmtest's rows) whose buffer holds
// the rows each test writes; the program-wide transaction open, as the main
// window leaves it.
class BufferWindowTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    // The buffer table is emptied after the sample rows are written, so a test starts with exactly
    // the rows it passes to open().
    dmtest::execOnFile(Path, "BEGIN;" + FileBytes(dmtest::schemaPath()) + dmtest::CatalogRows +
                                 "DELETE FROM cat_arc; COMMIT;");
    // The handler reads Answer when the question comes up, so a test can change it between two
    // presses.
    FPreviousQuestion = SetQuestionHandler([this](TMessageKind, const String&, const String& Text, TMessageButtons) {
      Asked.push_back(Text);
      return Answer;
    });
    FPreviousMessage = SetMessageHandler([this](TMessageKind, const String& Text) { Shown.push_back(Text); });
    // Fixes the date text, so that the checks can compare it with "2024-05-17".
    FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatSettings().DateSeparator = u'-';
  }
  // The window goes first because it may still have to roll back its level on the connection of
  // dmCatalog. The handlers are put back after both are gone, so messages from the teardown still
  // land in this fixture.
  void TearDown() override {
    if (Window) Window->Free();
    if (dmCatalog) dmCatalog->Free();
    dmCatalog = nullptr;
    SetQuestionHandler(FPreviousQuestion);
    SetMessageHandler(FPreviousMessage);
    FormFixture::TearDown();
  }

  // Rows "author|data_make|source" to put into the buffer before opening.
  void open(const char* Rows = nullptr) {
    // Written by a separate connection before the catalog is opened, so the rows are committed
    // data for the window and not part of its level.
    if (Rows)
      dmtest::execOnFile(Path,
                         QByteArray("INSERT INTO cat_arc (number, sbgr4_nmb, author, data_make, source) VALUES ") + Rows);
    dmCatalog = new TdmCatalog(Application);
    ASSERT_TRUE(dmCatalog->OpenCatalog(Path));
    // Brings the level to 1 before the window adds its own.
    dmCatalog->StartProgramTransaction();
    // The report handler looks at Window when it is called, by which time the assignment has been
    // made. It writes to the fixed Report path, so no file has to be chosen.
    Window = CreateForm<TfmBuffer>(Application, Settings, TNotifyEvent([this](TObject* Sender) {
                                     EXPECT_EQ(Sender, Window);
                                     LiterToFile(dmCatalog->fdqSelected, Report, Settings);
                                   }),
                                   TNotifyEvent());
    Window->Show();
  }
  static void press(TToolButton* Button) { test::Click(Button, Point(Button->Width() / 2, Button->Height() / 2)); }
  int level() const { return dmCatalog->myFDConnection1->TransactionLevel(); }
  std::vector<String> durable(const char* Sql) {
    // Closing the window ends its own level, but the data is still inside the program-wide
    // transaction. This call makes it visible to the new connection in the next line.
    dmCatalog->MakeStoredDurable();
    return TRawConnection(Path).Rows(Sql);
  }

  QTemporaryDir Dir;
  String Path = Dir.filePath(QStringLiteral("bibliona.sqlite"));
  String Report = Dir.filePath(QStringLiteral("report.txt"));
  // Declared before ClockScope, which is built from it. The date is the one expected in a newly
  // made row.
  TManualClock Today{EncodeDate(2024, 5, 17)};
  TClockScope ClockScope{Today};
  TFormatSettingsScope FormatScope;
  TSettings Settings;
  TfmBuffer* Window = nullptr;
  TMessageAnswer Answer = TMessageAnswer::Yes;
  std::vector<String> Asked;

  std::vector<String> Shown;  // message boxes

private:
  TMessageBoxHandler FPreviousMessage;
  TQuestionHandler FPreviousQuestion;
};

// Author order is Adams, Kim, Lee and year order Kim, Lee, Adams. Both differ from the order of
// insertion, so a sort that did nothing would be noticed.
const char* const ThreeRows = "(1, 874, 'Lee', 2020, 'L ref'), (2, 874, 'Adams', 2022, 'A ref'), "
                              "(3, 874, 'Kim', 2018, 'K ref')";

TEST_F(BufferWindowTest, LaysTheGridOutAsTheBufferShows) {
  open(ThreeRows);
  EXPECT_EQ(Window->Caption(), "Reference sampling");
  TDBGrid* Grid = Window->DBGrid1;
  EXPECT_EQ(Grid->Options(), TDBGridOptions({dgEditing, dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                             dgConfirmDelete, dgCancelOnExit}));
  QStringList Columns;
  Integer Total = 0;
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) {
    TColumn* C = Grid->Columns()->Items(I);
    Columns.append(QStringLiteral("%1 %2 %3").arg(C->FieldName(), C->Title()->Caption()).arg(C->Width()));
    EXPECT_EQ(C->Title()->Alignment(), taCenter);
    Total += C->Width();
  }
  // The other six columns take 70 + 40 + 60 + 60 + 30 + 80 = 340, and Reference gets what is left
  // of the client width less 6. At a client width of 800 that is 454, and the total is 794.
  EXPECT_EQ(Columns.join(','), "author Author 70,data_make Year 40,journal Journal 60,source Reference " +
                                   QString::number(Grid->ClientWidth() - 346) +
                                   ",file_doc Path 60,file_type Type 30,data_input Data input 80");
  EXPECT_EQ(Grid->Columns()->Items(1)->Alignment(), taRightJustify);
  EXPECT_EQ(Grid->Columns()->Items(6)->Alignment(), taRightJustify);
  EXPECT_EQ(Total, Grid->ClientWidth() - 6);
  EXPECT_EQ(Window->ToolBar1->Color(), clTeal);
  EXPECT_EQ(Window->tbtnToWord->Caption(), "References in Word file");
}

// The row is made inside the window's level: another connection sees it
// only once the close has stored it.
TEST_F(BufferWindowTest, AnEmptyBufferOpensOnOneRowDatedToday) {
  open();
  EXPECT_EQ(dmCatalog->fdqSelected->RecordCount(), 1);
  EXPECT_EQ(dmCatalog->fdqSelected->FieldByName("data_input")->AsString(), "2024-05-17");
  EXPECT_EQ(level(), 2);
  EXPECT_EQ(TRawConnection(Path).Rows("SELECT count(*) FROM cat_arc"), std::vector<String>{"0"})
      << "durable before the close";
  press(Window->ToolButton2);
  EXPECT_EQ(level(), 1);
  // The empty source is mapped from Null to an empty text, so the row reads as nothing, the bar,
  // and the date.
  EXPECT_EQ(durable("SELECT ifnull(source, ''), data_input FROM cat_arc"), std::vector<String>{"|2024-05-17"});
}

TEST_F(BufferWindowTest, ClearAsksAndEmptiesTheBufferWithinTheWindow) {
  open(ThreeRows);
  Answer = TMessageAnswer::No;
  press(Window->tbtnClear);
  ASSERT_EQ(Asked, std::vector<String>{"Clear the buffer?"});
  EXPECT_EQ(dmCatalog->fdqSelected->RecordCount(), 3) << "No keeps the buffer";
  Answer = TMessageAnswer::Yes;
  press(Window->tbtnClear);
  EXPECT_TRUE(dmCatalog->fdqSelected->IsEmpty());
  // Read directly and not through durable(), which would first call MakeStoredDurable while the
  // window's level is still open.
  EXPECT_EQ(TRawConnection(Path).Rows("SELECT count(*) FROM cat_arc"), std::vector<String>{"3"})
      << "not stored before the close";
  Window->Close();
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(durable("SELECT count(*) FROM cat_arc"), std::vector<String>{"0"});
}

TEST_F(BufferWindowTest, SortsAndReportsInTheChosenOrder) {
  open(ThreeRows);
  press(Window->tbtnSortAuthor);
  press(Window->tbtnReportToFile);
  QFile File(Report);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const String Text = String::fromUtf8(File.readAll());
  // The report follows the order chosen in the window: Adams, then Kim, then Lee.
  EXPECT_LT(Text.indexOf("A ref"), Text.indexOf("K ref"));
  EXPECT_LT(Text.indexOf("K ref"), Text.indexOf("L ref"));
  press(Window->tbtnSortData);
  EXPECT_EQ(dmCatalog->fdqSelected->IndexFieldNames(), "DATA_MAKE");
  dmCatalog->fdqSelected->First();
  // The earliest year, 2018, comes first.
  EXPECT_EQ(dmCatalog->fdqSelected->FieldByName("source")->AsString(), "K ref");
}

TEST_F(BufferWindowTest, TypingIntoTheGridIsStoredAtTheClose) {
  open(ThreeRows);
  Window->DBGrid1->SetFocus();
  // Column 0 is the author, and the grid stands on the row with number 1.
  Window->DBGrid1->SetSelectedIndex(0);
  test::Type("Zed");
  // Leaving the row posts the typed text to the dataset; the close then stores it.
  test::Key(gdi::VK_DOWN);
  Window->Close();
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(durable("SELECT author FROM cat_arc WHERE number = 1"), std::vector<String>{"Zed"});
}

TEST_F(BufferWindowTest, EveryWayOutEndsTheWindowsLevel) {
  open(ThreeRows);
  // A store that fails keeps the window open with its level started again.
  TRawConnection Other(Path);
  // An edit still open gives the close something to write, so that it runs into the lock taken
  // below.
  dmCatalog->fdqSelected->Edit();
  dmCatalog->fdqSelected->FieldByName("author")->SetAsString("Changed");
  ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  Window->Close();
  ASSERT_EQ(Shown.size(), 1u) << "the close stored into a locked file";
  EXPECT_TRUE(Shown.front().contains("database is locked")) << Shown.front().toStdString();
  EXPECT_TRUE(Shown.front().endsWith("File: " + Path)) << Shown.front().toStdString();
  EXPECT_TRUE(Window->Visible());
  // The failed close has rolled back and opened a new level, so the window can be used further and
  // closed again.
  EXPECT_EQ(level(), 2);
  ASSERT_EQ(Other.Exec("ROLLBACK"), SQLITE_OK);
  // With the lock gone the same close succeeds.
  Window->Close();
  EXPECT_FALSE(Window->Visible());
  EXPECT_EQ(level(), 1);
  // Freed while shown, the window rolls its level back.
  Window->Show();
  EXPECT_EQ(level(), 2);
  Window->Free();
  // Cleared so that TearDown does not free the window a second time.
  Window = nullptr;
  EXPECT_EQ(level(), 1);
}

}  // namespace
