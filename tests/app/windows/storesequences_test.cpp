// The user's commands in random order from a seed (Ins and a citation, F4
// and an edit, Copy, Copy to sample, Remove, Edit > Cancel, a click on a
// painted row, Journal abbreviations, the SQL window's No, the buffer's
// typing, a section renamed in the classification editor), over a disk
// that fills and empties at random points between and inside them (twice
// in a row, and while a window tries its store again; every file's writes
// or the catalog's alone).  After every step, judged by what the user saw
// and meant:
//   - the file is intact and holds no row with less than the user gave;
//   - the list shows the references the user stored or is still editing, no
//     more and no fewer (a command that abandons its work abandons only its
//     own, and a cancel takes back only what was never stored);
//   - a click on a row makes the row painted there current;
//   - once the disk has room, the next command succeeds without a box, and
//     then the file holds everything the list shows;
// and after the close (Alt+X), with the disk healed, the file holds what the
// list showed.  A failing seed is printed so that it replays alone:
// BIBLIONA_STORE_SEED=<seed> runs that one.
#include "app/buffer.h"
#include "app/editcat.h"
#include "app/journal.h"
#include "app/refeditor.h"
#include "app/sqlform.h"
#include "platform/rtl/sanitizers.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/storefixture.h"

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <random>

using namespace mwtest;

namespace {

// Sorted, so that two lists compare as multisets.
std::vector<String> sorted(std::vector<String> Values) {
  std::sort(Values.begin(), Values.end());
  return Values;
}

// What Seen lacks of Meant and holds beyond it, both sorted; "" when they
// agree.
std::string difference(const std::vector<String>& Seen, const std::vector<String>& Meant) {
  std::vector<String> Lacks, Extra;
  std::set_difference(Meant.begin(), Meant.end(), Seen.begin(), Seen.end(), std::back_inserter(Lacks));
  std::set_difference(Seen.begin(), Seen.end(), Meant.begin(), Meant.end(), std::back_inserter(Extra));
  std::string Text;
  for (const String& Row : Lacks) Text += "\n  lacks: " + Row.left(60).toStdString();
  for (const String& Row : Extra) Text += "\n  holds besides: " + Row.left(60).toStdString();
  return Text;
}

constexpr const char* JournalsSql = "SELECT ifnull(full_name, '') || '|' || ifnull(short_name, '') FROM journal";
constexpr const char* BufferSql = "SELECT source || '|' || ifnull(author, '') FROM cat_arc";
constexpr const char* SectionsSql = "SELECT sbgr3_nmb || '|' || ifnull(sbgr3_name, '') FROM sbgr3_nm";

class StoreSequencesTest : public StoreFixture {
protected:
  // What the user does in one step.
  enum class TAction {
    Add, Edit, Copy, CopyToSample, Remove, Cancel, Click, Journal, SqlNo, BufferTyping, Rename, Count
  };

  // One sequence of Steps commands from Seed on a fresh catalog.
  void runSequence(unsigned Seed, int Steps) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed << " (BIBLIONA_STORE_SEED=" << Seed << " replays it)");
    Random.seed(Seed);
    History.clear();
    Tag = QStringLiteral("S%1").arg(Seed);
    launch();
    if (HasFatalFailure()) return;
    // As the start-up makes them: the SQL window shows through them.
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    watchFromTheStart();
    for (int Step = 1; Step <= Steps && !HasFatalFailure(); ++Step) {
      const auto Action = TAction(pick(int(TAction::Count)));
      Shown.clear();
      moveDisk();
      SCOPED_TRACE(testing::Message() << "step " << Step << ": " << name(Action)
                                      << (Failing ? " (disk failing)" : "") << "; before it:" << History);
      const bool Healthy = !Failing;
      try {
        act(Action, Step);
        if (HasFatalFailure()) return;
        checkAfterStep(Healthy && !Disk.Fired());
        History += QStringLiteral("\n  %1 %2%3, %4 box(es)")
                       .arg(QString::number(Step), QString::fromUtf8(name(Action)),
                            QString::fromUtf8(Healthy ? "" : " (disk failing)"), QString::number(Shown.size()))
                       .toStdString();
      } catch (const Exception& E) {
        FAIL() << "escaped the program: " << E.Message.toStdString();
      }
    }
    SCOPED_TRACE(testing::Message() << "the close; before it:" << History);
    emptyDisk();
    Shown.clear();
    ASSERT_TRUE(closeWindow()) << (Shown.empty() ? std::string() : Shown.front().toStdString());
    EXPECT_EQ(difference(sorted(durableRows("SELECT source FROM bibliona WHERE sbgr4_nmb = 627")), Expected), "")
        << "the close stores what the list showed";
    EXPECT_EQ(difference(sorted(durableRows(BufferSql)), Buffer), "")
        << "and what the buffer showed";
    EXPECT_EQ(difference(sorted(durableRows(JournalsSql)), Journals), "") << "and the journals";
    EXPECT_EQ(difference(sorted(durableRows(SectionsSql)), Sections), "") << "and the classification";
  }

  // ---- the disk

  // Before a command: the disk may fill (from one of its next writes on,
  // every file's or the catalog's alone) or empty.
  void moveDisk() {
    const int Roll = pick(6);
    if (Roll == 0) {
      emptyDisk();
    } else if (Roll == 1 || (Roll == 2 && Failing)) {
      fillDisk();
    }
  }
  void fillDisk() {
    Disk.FailFrom(1 + pick(4), SQLITE_FULL, pick(2) ? TFailingFiles::All : TFailingFiles::CatalogOnly);
    Failing = true;
  }
  void emptyDisk() {
    Disk.Heal();
    Failing = false;
  }

  // ---- the commands

  void act(TAction Action, int Step) {
    switch (Action) {
      case TAction::Add: return add(Step);
      case TAction::Edit: return edit(Step);
      case TAction::Copy: return copy();
      case TAction::CopyToSample: return copyToSample();
      case TAction::Remove: return remove();
      case TAction::Cancel: return fmMain->miCancel->Click();
      case TAction::Click: return clickRow();
      case TAction::Journal: return typeJournal(Step);
      case TAction::SqlNo: return sqlNo();
      case TAction::BufferTyping: return typeInBuffer(Step);
      case TAction::Rename: return renameSection(Step);
      case TAction::Count: break;
    }
  }
  static const char* name(TAction Action) {
    static const char* const Names[] = {"Ins",           "F4",      "Copy",        "Copy to sample", "Remove",
                                        "Edit > Cancel", "a click", "a journal's abbreviation", "SQL, No",
                                        "the buffer's author", "a section renamed"};
    return Names[int(Action)];
  }

  // Ins, a citation typed, Exit.
  void add(int Step) {
    const String Citation = QStringLiteral("%1-%2 A. Added at step %2. J T. 2021;1:%2.").arg(Tag).arg(Step);
    // A row the disk refused to make shows no editor: nothing was typed.
    if (!storeInEditor(gdi::VK_INSERT, Citation)) return;
    Expected.push_back(Citation);
    std::sort(Expected.begin(), Expected.end());
  }
  // F4 on the current reference, its citation retyped, Exit.
  void edit(int Step) {
    String Old;
    if (!currentSource(Old)) return;
    const String Citation = QStringLiteral("%1-%2 E. Edited at step %2. J T. 2020;2:%2.").arg(Tag).arg(Step);
    if (!storeInEditor(gdi::VK_F4, Citation)) return;
    Expected.erase(std::find(Expected.begin(), Expected.end(), Old));
    Expected.push_back(Citation);
    std::sort(Expected.begin(), Expected.end());
  }
  // The editor shown by Key: the citation typed and Exit, pressed again
  // while the window stays open after a failed store, the disk emptying or
  // not meanwhile, until the store works (the fourth time on a healed disk).
  // Answers whether the editor showed.
  bool storeInEditor(Word Key, const String& Citation) {
    return storeInWindow(
               "TfmShow", [&](TCustomForm*) { retype(fmShow->dbmSource, Citation); },
               [&] { EXPECT_EQ(fmShow->dbmSource->Text(), Citation) << "the window kept the typing"; },
               [](TCustomForm*) -> TControl* { return fmShow->tbtnExit; }, [Key] { pressKey(Key); }) > 0;
  }
  // Opens the modal window of class Name by Open: Type runs at its first
  // round, and each round presses the window's Exit, again while the window
  // stays after a failed store (saying so), with Kept checking what it still
  // shows and the disk moving (retryDisk).  Answers the rounds: 0 when the
  // window never showed.
  int storeInWindow(const char* Name, const std::function<void(TCustomForm*)>& Type,
                    const std::function<void()>& Kept, const std::function<TControl*(TCustomForm*)>& Exit,
                    const std::function<void()>& Open) {
    int Tries = 0;
    Steps[QString::fromLatin1(Name)] = [&](TCustomForm* Form) {
      for (; Form->ModalResult() == mrNone; ++Tries) {
        if (Tries == 0) {
          Type(Form);
        } else {
          Kept();
          retryDisk(Tries);
        }
        const std::size_t Boxes = Shown.size();
        press(Exit(Form));
        if (Form->ModalResult() == mrNone) {
          EXPECT_GT(Shown.size(), Boxes) << "the window stayed open without a word";
        }
      }
    };
    Open();
    Steps.erase(QString::fromLatin1(Name));
    return Tries;
  }
  void copy() {
    String Source;
    if (!currentSource(Source)) return;
    press(fmMain->tbtnCopy);
    if (Shown.empty()) {
      Expected.push_back(Source);
      std::sort(Expected.begin(), Expected.end());
    }
  }
  void copyToSample() {
    String Source;
    if (!currentSource(Source)) return;
    const String Author = value(list(), "author");
    press(fmMain->tbtnSelectOne);
    if (Shown.empty()) {
      Buffer.push_back(Source + u'|' + Author);
      std::sort(Buffer.begin(), Buffer.end());
    }
  }
  // Del, answered Yes.  A deletion the disk failed is taken back, as the
  // box says: the reference stays.
  void remove() {
    String Source;
    if (!currentSource(Source)) return;
    Answers.push_back(TMessageAnswer::Yes);
    press(fmMain->tbtnDelete);
    Answers.clear();
    if (Shown.empty()) Expected.erase(std::find(Expected.begin(), Expected.end(), Source));
  }
  // Journal abbreviations: the first journal's abbreviation retyped, Down,
  // Exit, pressed again while the window stays after a failed store.
  void typeJournal(int Step) {
    const String Typed = QStringLiteral("J%1 %2").arg(Tag).arg(Step);
    String Journal;  // its full name
    const int Tries = storeInWindow(
        "TfmJournal",
        [&](TCustomForm* Form) {
          auto* Window = static_cast<TfmJournal*>(Form);
          test::Activate(Window);
          Window->DBGridEh1->SetFocus();
          dmCatalog->fdqJournal->First();
          Journal = value(dmCatalog->fdqJournal, "full_name");
          Window->DBGridEh1->SetSelectedIndex(1);
          test::Key(gdi::VK_F2);
          test::Key('A', {ssCtrl});
          test::Type(Typed);
          test::Key(gdi::VK_DOWN);
        },
        [] {}, [](TCustomForm* Form) -> TControl* { return static_cast<TfmJournal*>(Form)->tbtnExit; },
        [] { choose(fmMain->miJournals); });
    if (Tries == 0) return;
    for (String& Row : Journals)
      if (Row.section(u'|', 0, 0) == Journal) Row = Journal + u'|' + Typed;
    std::sort(Journals.begin(), Journals.end());
  }
  // Sample: the buffer's first author retyped, Tab, Exit, pressed again
  // while the window stays after a failed store.
  void typeInBuffer(int Step) {
    const String Typed = QStringLiteral("B%1 %2").arg(Tag).arg(Step);
    String Row;  // the row typed into, as it was
    const int Tries = storeInWindow(
        "TfmBuffer",
        [&](TCustomForm* Form) {
          auto* Window = static_cast<TfmBuffer*>(Form);
          test::Activate(Window);
          Window->DBGrid1->SetFocus();
          dmCatalog->fdqSelected->First();
          Row = value(dmCatalog->fdqSelected, "source") + u'|' + value(dmCatalog->fdqSelected, "author");
          Window->DBGrid1->SetSelectedIndex(0);
          test::Type(Typed);
          test::Key(gdi::VK_TAB);
        },
        [&] { EXPECT_EQ(value(dmCatalog->fdqSelected, "author"), Typed) << "the window kept the typing"; },
        [](TCustomForm* Form) -> TControl* { return static_cast<TfmBuffer*>(Form)->ToolButton2; },
        [] { press(fmMain->tbtnSample); });
    if (Tries == 0) return;
    replaceRow(Buffer, Row, Row.section(u'|', 0, 0) + u'|' + Typed);
  }
  // F2: the classification editor, the current section renamed (the list
  // stays where it is), Return, Exit, pressed again while the window stays
  // after a failed store.
  void renameSection(int Step) {
    const String Typed = QStringLiteral("C%1 %2").arg(Tag).arg(Step);
    String Key;  // the section's number
    const int Tries = storeInWindow(
        "TfmEditCat",
        [&](TCustomForm* Form) {
          auto* Window = static_cast<TfmEditCat*>(Form);
          test::Activate(Window);
          Window->dbgrDisPropety->SetFocus();
          Key = value(dmCatalog->fdqDisPropety, "sbgr3_nmb");
          Window->dbgrDisPropety->SetSelectedIndex(0);
          test::Key(gdi::VK_F2);
          test::Type(Typed);
          test::Key(gdi::VK_RETURN);
        },
        [] {}, [](TCustomForm* Form) -> TControl* { return static_cast<TfmEditCat*>(Form)->tbtnExit; },
        [] {
          test::Activate(fmMain);
          fmMain->dbgrCatalog1->SetFocus();
          test::Key(gdi::VK_F2);
        });
    if (Tries == 0) return;
    for (String& Row : Sections)
      if (Row.section(u'|', 0, 0) == Key) Row = Key + u'|' + Typed;
    std::sort(Sections.begin(), Sections.end());
  }
  static void replaceRow(std::vector<String>& Rows, const String& Old, const String& New) {
    const auto Found = std::find(Rows.begin(), Rows.end(), Old);
    EXPECT_NE(Found, Rows.end()) << Old.toStdString();
    if (Found != Rows.end()) *Found = New;
    std::sort(Rows.begin(), Rows.end());
  }
  // The SQL window: a statement that deletes the current reference, then
  // Exit and No to the question whether to keep it: nothing changes.
  void sqlNo() {
    if (list()->IsEmpty()) return;
    const Integer Number = key(list(), "number");
    Steps[QStringLiteral("TfmSQL")] = [Number](TCustomForm* Form) {
      auto* Window = static_cast<TfmSQL*>(Form);
      if (Window->ModalResult() != mrNone) return;
      Window->Memo1->SetText(QStringLiteral("delete from bibliona where number = %1 returning number").arg(Number));
      press(Window->tbtnSQL);
      press(Window->tbtnExit);
    };
    Answers = {TMessageAnswer::No};
    choose(fmMain->miSqlQuery);
    Answers.clear();
    Steps.erase(QStringLiteral("TfmSQL"));
  }
  // A menu command, as the message loop runs it: what it raises is shown in
  // a box, as a user sees it.
  static void choose(TMenuItem* Item) {
    try {
      Item->Click();
    } catch (...) {
      Application->HandleException(std::current_exception());
    }
  }
  // A window's Exit pressed again after a failed store: the disk empties
  // (the fourth time for sure) or fills once more, or stays.
  void retryDisk(int Tries) {
    if (Tries >= 3 || pick(2))
      emptyDisk();
    else if (pick(3) == 0)
      fillDisk();
  }
  // A click on a row the list shows: that row is current.
  void clickRow() {
    TDBGridEh* Grid = fmMain->dbgrCatalog1;
    Drawn.clear();
    Grid->Invalidate();
    Grid->Repaint();
    if (Drawn.empty()) return;
    auto Row = Drawn.begin();
    std::advance(Row, pick(int(Drawn.size())));
    const auto [Top, Number] = *Row;
    // Apart from the click before, as a user's: not a double click.
    Today.Advance(2000);
    test::Click(Grid, Point(Grid->ClientWidth() / 2, Top + 3));
    EXPECT_EQ(key(list(), "number"), Number) << "the click made another reference current";
  }

  // ---- what the user sees

  // What the user sees at the start: the painted rows watched, the list,
  // the buffer and the journals as the model's start.
  void watchFromTheStart() {
    watchDrawnRows();
    Expected = sorted(column("source"));
    Buffer = sorted(bufferRows());
    Journals = sorted(durableRows(JournalsSql));
    Sections = sorted(durableRows(SectionsSql));
  }
  // The list's rows as painted: the reference each row's top shows.
  void watchDrawnRows() {
    TDBGridEh* Grid = fmMain->dbgrCatalog1;
    FDrawHandler = Grid->OnDrawColumnCell;
    Grid->OnDrawColumnCell = TDrawColumnEhCellEvent(
        [this](TObject* Sender, const TRect& Rect, Integer DataCol, TColumnEh* Column, TGridDrawState State) {
          FDrawHandler(Sender, Rect, DataCol, Column, State);
          if (DataCol == 0) {
            // Only whole rows: a row cut by the bottom edge is not clicked.
            if (Rect.Bottom <= fmMain->dbgrCatalog1->ClientHeight())
              Drawn[Rect.Top] = key(list(), "number");
            else
              Drawn.erase(Rect.Top);
          }
        });
  }
  // The current reference's citation as the list shows it; false when the
  // list is empty or cannot read it now (a full disk with the file's
  // journal to roll back first): then the user cannot tell what they act on.
  bool currentSource(String& Source) {
    if (list()->IsEmpty()) return false;
    try {
      Source = value(list(), "source");
      return true;
    } catch (const Exception&) {
      return false;
    }
  }
  // The buffer's rows as "citation|author".
  std::vector<String> bufferRows() const {
    std::vector<String> Values;
    TFDQuery* Query = dmCatalog->fdqSelected;
    const TBookmark Here = Query->Bookmark();
    Query->DisableControls();
    for (Query->First(); !Query->Eof(); Query->Next())
      Values.push_back(value(Query, "source") + u'|' + value(Query, "author"));
    if (!Here.isEmpty()) Query->SetBookmark(Here);
    Query->EnableControls();
    return Values;
  }

  void checkAfterStep(bool Healthy) {
    const char* const Blanks =
        "SELECT (SELECT count(*) FROM bibliona WHERE ifnull(source, '') = '') +"
        " (SELECT count(*) FROM cat_arc WHERE ifnull(source, '') = '')";
    EXPECT_EQ(durableRows(Blanks), Lines({"0"})) << "a row without the user's text";
    if (Healthy) {
      EXPECT_TRUE(Shown.empty()) << "the disk had room: " << Shown.front().toStdString();
      EXPECT_EQ(difference(sorted(durableRows("SELECT source FROM bibliona WHERE sbgr4_nmb = 627")), Expected), "")
          << "the disk had room: the file holds what the list shows";
      EXPECT_EQ(difference(sorted(durableRows(BufferSql)), Buffer), "");
      EXPECT_EQ(difference(sorted(durableRows(JournalsSql)), Journals), "");
      EXPECT_EQ(difference(sorted(durableRows(SectionsSql)), Sections), "");
    }
    expectBoxesNameTheFileAndTheReason();
    // Every window is closed: later stores go into the program-wide
    // transaction alone (which a read on a full disk may have ended; the
    // next store starts it again), and are made durable at once.
    EXPECT_LE(dmCatalog->myFDConnection1->TransactionLevel(), 1) << "a window's level left open";
    // While the disk is full a list may not read what it has not read yet;
    // the user sees it once the disk has room.
    if (Failing) return;
    EXPECT_EQ(difference(sorted(column("source")), Expected), "") << "the list shows what the user stored";
    EXPECT_EQ(difference(sorted(bufferRows()), Buffer), "") << "the buffer shows what the user copied";
  }

  int pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(Random); }

  std::mt19937 Random;
  std::string History;  // the steps so far, for a failure's message
  String Tag;
  bool Failing = false;
  std::vector<String> Expected;  // the list's citations, sorted
  std::vector<String> Buffer;    // the buffer's "citation|author", sorted
  std::vector<String> Journals;  // "full name|abbreviation", sorted
  std::vector<String> Sections;  // level 4 "number|name", sorted
  std::map<Integer, Integer> Drawn;  // a painted row's top: its reference's number
  TDrawColumnEhCellEvent FDrawHandler;
};

// The sequence the user met: a failed Add, a stored one, a failed one, the
// disk back; then a click, F4 and Exit, and the close.
TEST_F(StoreSequencesTest, ASecondFailureAfterAStoreRecoversOnceTheDiskHasRoom) {
  for (const TFailingFiles Files : {TFailingFiles::All, TFailingFiles::CatalogOnly}) {
    SCOPED_TRACE(Files == TFailingFiles::All ? "every file fails" : "the catalog's writes alone fail");
    if (Used) anew();
    Used = true;
    launch();
    watchFromTheStart();
    const auto addOnce = [&](const char* Citation, bool Fails) {
      Shown.clear();
      const String Typed = String::fromUtf8(Citation);
      int Tries = 0;
      Steps[QStringLiteral("TfmShow")] = [&](TCustomForm*) {
        for (; fmShow->ModalResult() == mrNone; ++Tries) {
          if (Tries == 0) {
            retype(fmShow->dbmSource, Typed);
            if (Fails) Disk.FailFrom(1, SQLITE_FULL, Files);
          } else {
            // The list behind the box paints while the disk is still full.
            fmMain->dbgrCatalog1->Invalidate();
            fmMain->dbgrCatalog1->Repaint();
            Disk.Heal();
          }
          press(fmShow->tbtnExit);
        }
      };
      pressKey(gdi::VK_INSERT);
      Disk.Heal();
      EXPECT_EQ(Shown.size(), Fails ? 1u : 0u) << "one box for one failure";
      Expected.push_back(Typed);
      std::sort(Expected.begin(), Expected.end());
    };
    addOnce("Alpha A. First add. J T. 2021;1:1.", true);
    addOnce("Beta B. Second add. J T. 2022;2:2.", false);
    addOnce("Gamma G. Third add. J T. 2023;3:3.", true);
    Shown.clear();
    checkAfterStep(false);
    clickRow();
    edit(99);
    checkAfterStep(true);
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(difference(sorted(durableRows("SELECT source FROM bibliona WHERE sbgr4_nmb = 627")), Expected), "");
  }
}

// Hundreds of sequences; BIBLIONA_STORE_SEED=<seed> replays one.  The
// sanitized tree, several times slower, runs the first of them: the
// sanitizers watch the same paths, and the plain tree runs them all.
#if BIBLIONA_ADDRESS_SANITIZER
constexpr unsigned AllSeeds = 40;
#else
constexpr unsigned AllSeeds = 200;
#endif

TEST_F(StoreSequencesTest, RandomSequencesKeepWhatTheUserStored) {
  const QByteArray Only = qgetenv("BIBLIONA_STORE_SEED");
  const unsigned First = Only.isEmpty() ? 1 : Only.toUInt();
  const unsigned Seeds = Only.isEmpty() ? AllSeeds : 1;
  for (unsigned Seed = First; Seed < First + Seeds && !HasFailure(); ++Seed) {
    if (Used) anew();
    Used = true;
    emptyDisk();
    runSequence(Seed, 12);
  }
}

}  // namespace
