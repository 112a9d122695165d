#include "app/seekallform.h"

#include "gridlib/dbgrid/dbgridfinddlg.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/mask.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

using namespace mwtest;

// The reference of J. Smith in 2013 sits in 14,135,378,558,654, the one of
// 2015 in 14,134,375,555,652; the start position is elsewhere.
constexpr Integer Smith2015 = 41943;

// The program's main window shown on a copy of the sample catalog, the search
// window made as the start-up makes it and shown (not modally, so the test
// drives it).
class SeekAllWindowTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    start();
    Application->CreateForm(fmSeekAll);
    Window = fmSeekAll;
    Window->Show();
    test::Activate(Window);
    Shown.clear();  // the missing settings file's notice
  }
  void TearDown() override {
    if (fmSeekAll) fmSeekAll->Free();
    fmSeekAll = nullptr;
    MainWindowFixture::TearDown();
  }

  static void press(TToolButton* Button) { test::Click(Button, Point(Button->Width() / 2, Button->Height() / 2)); }
  TFDQuery* seek() const { return dmCatalog->fdqSeek; }
  int level() const { return dmCatalog->myFDConnection1->TransactionLevel(); }
  String status() const { return Window->StatusBar1->Panels()->Items(0)->Text(); }
  // The numbers fdqSeek found, in its order.
  std::vector<String> found() {
    std::vector<String> Numbers;
    for (seek()->First(); !seek()->Eof(); seek()->Next()) Numbers.push_back(value(seek(), "number"));
    seek()->First();
    return Numbers;
  }
  // The numbers a raw statement finds, Where holding the conditions.
  std::vector<String> raw(const String& Where) {
    const QByteArray Sql = ("SELECT number FROM bibliona WHERE " + Where +
                            " ORDER BY data_make DESC, data_input DESC, number")
                               .toUtf8();
    return TRawConnection(path("bibliona.sqlite")).Rows(Sql.constData());
  }
  static std::vector<String> sorted(std::vector<String> Numbers) {
    std::sort(Numbers.begin(), Numbers.end());
    return Numbers;
  }
  // Years, author and words typed; Enter in the words box runs the search.
  void search(Integer Year1, Integer Year2, const char* Author, const char* Words) {
    Window->seYear11->SetValue(Year1);
    Window->seYear21->SetValue(Year2);
    Window->edAuthor1->SetText(String::fromUtf8(Author));
    Window->edTitle->SetText(String::fromUtf8(Words));
    test::Activate(Window);
    Window->edTitle->SetFocus();
    test::Key(gdi::VK_RETURN);
  }

  TfmSeekAll* Window = nullptr;
};

TEST_F(SeekAllWindowTest, StartsOnLastMonthWithItsBoxesSet) {
  EXPECT_EQ(Window->Caption(), "Search");
  EXPECT_EQ(Window->seYear11->MinValue(), 1900);
  EXPECT_EQ(Window->seYear21->MaxLength(), 4);
  EXPECT_EQ(Window->meDate1->Text(), "2000-01-01");
  EXPECT_EQ(Window->meDate2->Text(), "2026-12-12");
  EXPECT_EQ(Window->dbcboxTypeEh->ItemIndex(), 8);
  EXPECT_EQ(status(), "References: 0 (added in the last month)");
  EXPECT_GT(Window->cboxJournal->Items()->Count(), 0);
  EXPECT_EQ(level(), 2) << "the showing's own level";
  EXPECT_TRUE(Window->tbtnShowRec->Enabled());
  // "References added in the last month" sets both dates.
  press(Window->tbtnLastMonth);
  EXPECT_EQ(Window->meDate1->Text(), "2026-11-12");
  press(Window->tbtnAllTime);
  EXPECT_EQ(Window->meDate1->Text(), "2000-01-01");
}

// The last month's references are counted at each showing, not once at
// start-up: one added while the window was away is found when it shows
// again.  A search the user ran stays as it was, and so do the date boxes.
TEST_F(SeekAllWindowTest, EachShowingCountsTheLastMonthAnew) {
  const auto addReference = [this](const char* Source) {
    list()->Append();  // stored at once, in today's date
    list()->Edit();
    list()->FieldByName(QStringLiteral("source"))->SetAsString(QString::fromUtf8(Source));
    list()->Post();
    TdmCatalog::ApplyAndClear(list());
  };
  ASSERT_EQ(status(), "References: 0 (added in the last month)");
  Window->Close();
  addReference("Added today. 2026;1:2.");
  Window->Show();
  EXPECT_EQ(status(), "References: 1 (added in the last month)");
  EXPECT_EQ(value(seek(), "source"), "Added today. 2026;1:2.");
  SaveForReview(test::Snapshot(Window)->Image(), QStringLiteral("search-reshown.png"));
  EXPECT_EQ(Window->meDate1->Text(), "2000-01-01");
  EXPECT_EQ(Window->meDate2->Text(), "2026-12-12");
  EXPECT_EQ(level(), 2);

  // the current reference stays current, though the newer one comes first
  const String Earlier = value(seek(), "number");
  Window->Close();
  addReference("Added later. 2026;1:3.");
  Window->Show();
  EXPECT_EQ(status(), "References: 2 (added in the last month)");
  EXPECT_EQ(value(seek(), "number"), Earlier);

  search(1900, 2300, "", "diabetes");
  const String Found = status();
  ASSERT_FALSE(Found.endsWith("(added in the last month)"));
  Window->Close();
  addReference("Diabetes added. 2026;1:4.");
  Window->Show();
  EXPECT_EQ(status(), Found);
}

// Counts the top-level windows that show while it lives.
class TShownWindows : public QObject {
public:
  TShownWindows() { QCoreApplication::instance()->installEventFilter(this); }
  ~TShownWindows() override { QCoreApplication::instance()->removeEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    const auto* Widget = qobject_cast<QWidget*>(Object);
    if (Event->type() == QEvent::Show && Widget && Widget->isWindow()) ++Count;
    return false;
  }
};

// The search statement runs under the wait window; the last month's runs
// without one, also as the start makes the window hidden once the main
// window shows, where a wait window would flash over it.
TEST_F(SeekAllWindowTest, OnlyTheSearchStatementRunsUnderTheWaitWindow) {
  fmSeekAll->Free();
  {
    const TShownWindows Shown;
    Application->CreateForm(fmSeekAll);
    Window = fmSeekAll;
    EXPECT_EQ(Shown.Count, 0) << "made hidden";
  }
  Window->Show();
  test::Activate(Window);
  const TShownWindows Shown;
  press(Window->tbtnLastMonth);
  EXPECT_EQ(Shown.Count, 0) << "the last month's references";
  EXPECT_EQ(status(), "References: 0 (added in the last month)");
  search(1900, 2300, "", "diabetes");
  EXPECT_EQ(Shown.Count, 1) << "the search, under the wait window";
  EXPECT_FALSE(status().endsWith("(added in the last month)"));
}

// The bar shows no captions: a button without a hint of its own is named by
// its caption when the pointer rests on it.
TEST_F(SeekAllWindowTest, EveryToolButtonWithACaptionHasAHint) {
  const struct {
    TToolButton* Button;
    const char* Hint;
  } Cases[] = {
      {Window->tbtnQuery, "Query"},
      {Window->tbtnBuffer, "Buffer"},
      {Window->tbtnToBuffer1, "Copy to buffer"},
      {Window->tbtnAllToBuffer1, "Copy all to buffer"},
      {Window->tbtnExit, "Exit"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Case.Button->Hint(), QString::fromUtf8(Case.Hint));
}

TEST_F(SeekAllWindowTest, FindsWhatARawQueryWithTheSameConditionsFinds) {
  const String Dates = "data_input >= '2000-01-01' AND data_input <= '2026-12-12'";
  struct Case {
    const char* Name;
    std::function<void()> Arrange;  // after the years, author and words
    Integer Year1, Year2;
    const char* Author;
    const char* Words;
    const char* Where;  // besides the years and the dates
  };
  const Case Cases[] = {
      {"years, author and a word", [] {}, 2015, 2024, "Smith", "diabetes",
       "author LIKE '%smith%' AND source LIKE '%diabetes%'"},
      {"two words", [] {}, 1900, 2300, "", "diabetes+2022", "source LIKE '%diabetes%' AND source LIKE '%2022%'"},
      {"a hyphen is one pattern", [] {}, 1900, 2300, "", "type-2", "source LIKE '%type-2%'"},
      {"an author of blanks", [] {}, 2020, 2020, "   ", "", "1"},
      {"a journal of blanks", [this] { Window->cboxJournal->SetText("  "); }, 2020, 2020, "", "", "1"},
      {"books and their variant", [this] { Window->dbcboxTypeEh->SetItemIndex(2); }, 1900, 2300, "", "",
       "file_type LIKE '%bk%'"},
      {"an inverted year range", [] {}, 2024, 2015, "", "", "1"},
      {"a quote and a bracket are text", [] {}, 1900, 2300, "o'", "(x",
       "author LIKE '%o''%' AND source LIKE '%(x%'"},
      {"or 1=1 is text", [] {}, 1900, 2300, "' or 1=1 --", "", "author LIKE '%'' or 1=1 --%'"},
      {"a per cent keeps its meaning", [] {}, 1900, 2300, "", "diab%tes", "source LIKE '%diab%tes%'"},
  };

  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Window->cboxJournal->SetText(String());
    Window->dbcboxTypeEh->SetItemIndex(8);
    Window->seYear11->SetValue(C.Year1);
    Window->seYear21->SetValue(C.Year2);
    C.Arrange();
    search(C.Year1, C.Year2, C.Author, C.Words);
    const std::vector<String> Expected = raw(QStringLiteral("data_make BETWEEN %1 AND %2 AND ").arg(C.Year1).arg(C.Year2) +
                                             String::fromUtf8(C.Where) + " AND " + Dates);
    EXPECT_EQ(sorted(found()), sorted(Expected));
    EXPECT_EQ(status(), QStringLiteral("References: %1").arg(Expected.size()));
  }
  EXPECT_TRUE(Shown.empty()) << "no input is a bad request";
  EXPECT_TRUE(Window->Visible());
  // Newest first.
  search(1900, 2300, "Smith", "");
  EXPECT_EQ(found(), (std::vector<String>{"42265", "41943", "41929"}));
}

TEST_F(SeekAllWindowTest, PastingReplacesTheBoxWithOneLine) {
  Clipboard()->SetAsText("a\r\nb");
  Window->edAuthor1->SetText("x");
  Window->edAuthor1->SetFocus();
  test::Key('V', {ssCtrl});
  EXPECT_EQ(Window->edAuthor1->Text(), "a b");
  // Ctrl+Z empties the words box.
  Window->edTitle->SetText("words");
  Window->edTitle->SetFocus();
  test::Key('Z', {ssCtrl});
  EXPECT_EQ(Window->edTitle->Text(), "");
}

TEST_F(SeekAllWindowTest, GoToBookmarkMovesTheMainWindowAndCloses) {
  search(2024, 2015, "", "");
  press(Window->tbtnGoToPos1);
  EXPECT_EQ(Shown, std::vector<String>{"The bookmark is not marked"});
  EXPECT_TRUE(Window->Visible());
  search(2013, 2013, "Smith", "");
  ASSERT_EQ(found(), std::vector<String>{QString::number(Smith2013)});
  press(Window->tbtnGoToPos1);
  EXPECT_EQ(levels(), "14,135,378,558,654");
  EXPECT_EQ(key(list(), "number"), Smith2013);
  EXPECT_FALSE(Window->Visible());
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(dmCatalog->fdqCatalog->MasterFields(), "sbgr4_nmb") << "the links are back";
  EXPECT_EQ(dmCatalog->fdqPart2->MasterFields(), "gr_number");
}

TEST_F(SeekAllWindowTest, TransferToWastebasketMovesAllTheCurrentOrNone) {
  const auto subgroups = [this] {
    return durable("SELECT sbgr4_nmb FROM bibliona WHERE number IN (41929, 41943) ORDER BY number DESC");
  };
  search(2013, 2015, "Smith", "");
  ASSERT_EQ(found(), (std::vector<String>{"41943", "41929"}));
  Answers = {TMessageAnswer::Cancel};
  press(Window->tbtnSendToBasket);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, "Move all references to wastebasket?");
  Answers = {TMessageAnswer::No};
  press(Window->tbtnSendToBasket);
  press(Window->tbtnExit);
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(subgroups(), (std::vector<String>{"874", "654"})) << "No moves the current one only";
  EXPECT_EQ(dmCatalog->WastebasketImage(), WastebasketFullImage);

  Window->Show();
  search(2013, 2015, "Smith", "");
  Answers = {TMessageAnswer::Yes};
  press(Window->tbtnSendToBasket);
  Window->Close();
  EXPECT_EQ(subgroups(), (std::vector<String>{"874", "874"}));
}

TEST_F(SeekAllWindowTest, CopiesIntoTheBufferKeepTheirEntryDates) {
  const std::vector<String> Before = durable("SELECT count(*) FROM cat_arc");
  search(2013, 2015, "Smith", "");
  seek()->Last();
  const int Held = Before[0].toInt();
  press(Window->tbtnToBuffer1);
  EXPECT_EQ(status(), QStringLiteral("Copied to the sample: 1 reference; it holds %1.").arg(Held + 1));
  press(Window->tbtnAllToBuffer1);
  EXPECT_EQ(status(), QStringLiteral("Copied to the sample: 2 references; it holds %1.").arg(Held + 3));
  EXPECT_EQ(value(seek(), "number"), QString::number(Smith2013)) << "the current row stays";
  Window->Close();
  EXPECT_EQ(level(), 1);
  const int Added = durable("SELECT count(*) FROM cat_arc")[0].toInt() - Before[0].toInt();
  EXPECT_EQ(Added, 3);
  EXPECT_EQ(durable("SELECT c.sbgr4_nmb, c.data_make = b.data_make, c.data_input = b.data_input, "
                    "c.author = b.author, ifnull(c.file_type, '') FROM cat_arc c JOIN bibliona b ON b.source = c.source "
                    "WHERE b.number = 41929"),
            (std::vector<String>{"874|1|1|1|", "874|1|1|1|"}));
}

TEST_F(SeekAllWindowTest, AllToBufferStoresEveryFoundRowInTheFoundOrder) {
  // Many rows, so the copy stores them as one; each must keep its texts, its
  // place after the buffer's rows and its empty number.
  const int Last = durable("SELECT ifnull(max(rowid), 0) FROM cat_arc")[0].toInt();
  const int Held = durable("SELECT count(*) FROM cat_arc")[0].toInt();
  search(1900, 2300, "", "diabetes");
  const std::vector<String> Found = found();
  ASSERT_GT(Found.size(), 20u);
  std::vector<String> Expected;
  for (std::size_t I = 0; I < Found.size(); ++I) {
    const QByteArray Row = ("SELECT " + QString::number(Last + int(I) + 1) +
                            ", '', 874, source, summary, author, journal, file_doc, data_make, data_input, '' "
                            "FROM bibliona WHERE number = " + Found[I])
                               .toUtf8();
    Expected.push_back(durable(Row.constData()).at(0));
  }
  press(Window->tbtnAllToBuffer1);
  EXPECT_EQ(status(), QStringLiteral("Copied to the sample: %1 references; it holds %2.")
                          .arg(Found.size())
                          .arg(Held + int(Found.size())));
  Window->Close();
  const QByteArray Stored = "SELECT rowid, ifnull(number, ''), sbgr4_nmb, source, summary, author, journal, "
                            "file_doc, data_make, data_input, ifnull(file_type, '') FROM cat_arc WHERE rowid > " +
                            QByteArray::number(Last) + " ORDER BY rowid";
  EXPECT_EQ(durable(Stored.constData()), Expected);
}

TEST_F(SeekAllWindowTest, AllToBufferThatFailsStoresNoneOfTheCopies) {
  const std::vector<String> Before = durable("SELECT count(*) FROM cat_arc");
  const int Held = dmCatalog->fdqSelected->RecordCount();
  search(1900, 2300, "", "diabetes");
  const std::vector<String> Found = found();
  ASSERT_GT(Found.size(), 20u);
  // The engine refuses the copy of a reference found late in the list.
  dmCatalog->myFDConnection1->ExecSQL("CREATE TEMP TRIGGER refuse BEFORE INSERT ON cat_arc WHEN NEW.source = "
                                      "(SELECT source FROM bibliona WHERE number = " +
                                      Found[Found.size() - 3] + ") BEGIN SELECT RAISE(ABORT, 'refused'); END");
  std::vector<String> Errors;
  const TModalResponder Previous = SetModalResponder([&Errors](TModalRequest& Request) {
    Errors.push_back(Request.Text);
    Request.Result = Request.Default;
  });
  press(Window->tbtnAllToBuffer1);
  SetModalResponder(Previous);
  ASSERT_EQ(Errors.size(), 1u) << "the engine's error is shown";
  EXPECT_TRUE(Errors[0].contains("refused")) << Errors[0].toStdString();
  EXPECT_EQ(dmCatalog->fdqSelected->RecordCount(), Held) << "no copy stays in the buffer's rows";
  Window->Close();
  EXPECT_EQ(durable("SELECT count(*) FROM cat_arc"), Before) << "nor in the file";
}

TEST_F(SeekAllWindowTest, EveryWayOutEndsTheShowingsLevel) {
  press(Window->tbtnExit);
  EXPECT_EQ(level(), 1);
  Window->Show();
  EXPECT_EQ(level(), 2);
  Window->Close();
  EXPECT_EQ(level(), 1);
  Window->Show();
  fmSeekAll->Free();
  fmSeekAll = nullptr;
  EXPECT_EQ(level(), 1);
}

TEST_F(SeekAllWindowTest, ResultColumnsKeepTheirWidthsSoTheImageColumnShows) {
  // "Year" is as wide as the grid's default column: set while the search was
  // closed, it used to follow its field's wider default once the search
  // opened, and "#" ended under the scroll bar.
  search(1900, 2300, "", "diabetes");
  ASSERT_GT(seek()->RecordCount(), 3);
  TDBGridEh* Grid = Window->dbgrSeekAll;
  const Integer Widths[] = {Grid->ClientWidth() - (50 + 60 + 70 + 72 + 56 + 18) - 24, 50, 60, 70, 72, 56, 18};
  const std::unique_ptr<TBitmap> Shot = test::Snapshot(Grid);
  const Integer Border = (Grid->Width() - Grid->ClientWidth()) / 2;
  // The middle of the second data row (the first is the current one).
  const Integer RowTop = Border + Grid->RowHeights(0) + Grid->RowHeights(1);
  const Integer Y = RowTop + Grid->RowHeights(2) / 2;
  Integer Right = Border;
  const TColor Line = PixelAt(Shot.get(), Border + Widths[0] - 1, Y);
  for (Integer I = 0; I < Integer(std::size(Widths)); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Grid->Columns()->Items(I)->Width(), Widths[I]);
    Right += Widths[I];
    EXPECT_EQ(PixelAt(Shot.get(), Right - 1, Y), Line) << "the column's line where its width ends";
    EXPECT_NE(PixelAt(Shot.get(), Right - 2, Y), Line);
  }
  EXPECT_LE(Right, Border + Grid->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL)) << "\"#\" clear of the bar";
  // The numbers show in "№" and the type images, in colour, in "#".
  const Integer DataTop = Border + Grid->RowHeights(0);
  const Integer DataBottom = Border + Grid->ClientHeight() - Grid->RowHeights(1);
  EXPECT_GT(InkIn(Shot.get(), TRect(Right - Widths[6] - Widths[5], DataTop, Right - Widths[6] - 1, DataBottom)), 100);
  Integer Coloured = 0;
  for (Integer PX = Right - Widths[6]; PX < Right - 1; ++PX)
    for (Integer PY = DataTop; PY < DataBottom; ++PY) {
      const TColor C = PixelAt(Shot.get(), PX, PY);
      Coloured += std::abs(Integer(C & 0xFF) - Integer((C >> 16) & 0xFF)) > 100;
    }
  EXPECT_GT(Coloured, 20);
}

TEST_F(SeekAllWindowTest, KeysStillReachTheWindowAfterASearchRunWithEnter) {
  // The wait window took the activation and, freed, left no window with it.
  Window->edTitle->SetText("diabetes");
  test::Activate(Window);
  Window->edTitle->SetFocus();
  test::Key(gdi::VK_END);
  test::Key(gdi::VK_RETURN);
  const String Found = status();
  ASSERT_NE(Found, "References: 0");
  EXPECT_EQ(Screen->ActiveForm(), Window);
  test::Type("+2022");
  EXPECT_EQ(Window->edTitle->Text(), "diabetes+2022");
  test::Key(gdi::VK_RETURN);
  EXPECT_NE(status(), Found) << "a second Enter runs the narrower search";
  test::Key('Z', {ssCtrl});
  EXPECT_EQ(Window->edTitle->Text(), "");
}

// Ctrl+F in the result runs the grid's find dialog, which matches the
// citation column by its text, not by the "(MEMO)" a memo cell would show.
TEST_F(SeekAllWindowTest, CtrlFFindsACitationByItsText) {
  search(1900, 2300, "Smith", "");
  ASSERT_EQ(found(), (std::vector<String>{"42265", "41943", "41929"}));
  const String Citation = TRawConnection(path("bibliona.sqlite"))
                              .Rows("SELECT source FROM bibliona WHERE number = 41929")
                              .at(0);
  const String Words = Citation.mid(Citation.size() / 2, 12);
  ASSERT_EQ(TRawConnection(path("bibliona.sqlite"))
                .Rows(("SELECT count(*) FROM bibliona WHERE number IN (42265, 41943) AND instr(source, '" +
                       String(Words).replace(u'\'', QStringLiteral("''")) + "') > 0")
                          .toUtf8()
                          .constData())
                .at(0),
            "0")
      << "the words belong to one result only";
  Window->dbgrSeekAll->SetFocus();
  Window->dbgrSeekAll->SetSelectedIndex(0);  // "Reference"
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    auto* Dialog = dynamic_cast<TDBGridEhFindDlg*>(R.Form);
    ASSERT_NE(Dialog, nullptr);
    Dialog->cbText->SetText(Words);
    test::Key(gdi::VK_RETURN);
    R.Form->SetModalResult(mrCancel);
  });
  test::Key('F', {ssCtrl});
  EXPECT_EQ(Script.Log(), QStringList({QStringLiteral("form TDBGridEhFindDlg 'Поиск'")}));
  EXPECT_EQ(value(seek(), "number"), "41929");
}

}  // namespace
