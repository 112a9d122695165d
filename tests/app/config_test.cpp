// The settings dialog's actions: the update download against a loopback
// server into a temporary folder, and the bulk replacement on a catalog file.
#include "app/config.h"

#include "platform/os/http.h"
#include "platform/rtl/strutils.h"
#include "tests/app/datamodulefixture.h"
#include "tests/support/httpserver.h"

#include <QDir>

using namespace dmtest;
using testhttp::TLoopbackServer;
using testhttp::TScriptedResponse;

namespace {

// The pattern repeats after 251 bytes, because 251 is prime and 7 shares no factor with it; index
// 36 gives 252 % 251 = 1. A block that is lost, doubled or moved by a power of two therefore
// breaks the comparison, which a constant fill would not show.
QByteArray body(qsizetype Size) {
  QByteArray Bytes(Size, Qt::Uninitialized);
  for (qsizetype I = 0; I < Size; ++I) Bytes[I] = char(I * 7 % 251);
  return Bytes;
}

// Sets the body alone; a test that needs another status, a cut or a delay changes those fields on
// the returned value before it is scripted.
TScriptedResponse ok(const QByteArray& Body) {
  TScriptedResponse R;
  R.Body = Body;
  return R;
}

class DownloadTest : public ::testing::Test {
protected:
  DownloadTest() {
    Client->SetConnectionTimeout(5000);
    Client->SetResponseTimeout(5000);
    // Messages are collected instead of shown, so a test can compare both kind and text. The
    // lambda holds this fixture's address and must not outlive it.
    FPrevious = SetMessageHandler([this](TMessageKind Kind, const String& Text) { Shown.emplace_back(Kind, Text); });
  }
  // The client goes first, while the server and the folder still exist, since members are
  // destroyed only after this body. Putting the previous handler back keeps later messages from
  // reaching a destroyed fixture.
  ~DownloadTest() override {
    Client->Free();
    SetMessageHandler(FPrevious);
  }

  TDownloadOrder order(const char* Name = "bibliona.7z") const {
    return {Dir.path(), Server.Url(QStringLiteral("/program")), QString::fromUtf8(Name)};
  }
  // Cnt belongs to the fixture, so successive downloads in one test share one count, as they do
  // while the dialog stays open. Progress likewise gathers the calls of all downloads until a test
  // clears it.
  String download(const TDownloadOrder& Order) {
    return DownloadDatabase(Client, Order, Cnt, [this](Int64 Max, Int64 Position) { Progress.emplace_back(Max, Position); });
  }

  QTemporaryDir Dir;
  TLoopbackServer Server;
  // Created without an owner, so the destructor has to free it.
  TNetHTTPClient* Client = new TNetHTTPClient(nullptr);
  Integer Cnt = 0;
  std::vector<std::pair<Int64, Int64>> Progress;
  std::vector<std::pair<TMessageKind, String>> Shown;

private:
  TMessageBoxHandler FPrevious;
};

TEST_F(DownloadTest, TheBodyIsSavedUnderTheServersName) {
  const QByteArray Body = body(1024 * 1024);
  Server.Script({ok(Body)});
  // The blanks around the name must be gone from both the request line and the saved file name.
  const String Saved = download(order(" bibliona.7z "));
  EXPECT_EQ(Saved, Dir.filePath(QStringLiteral("bibliona.7z")));
  EXPECT_EQ(Server.Requests(), std::vector<QByteArray>{"GET /program/bibliona.7z HTTP/1.1"});
  EXPECT_EQ(FileBytes(Saved), Body);
  EXPECT_EQ(FilesIn(Dir.path()), QStringList{"bibliona.7z"}) << "no temporary file is left";
  ASSERT_GE(Progress.size(), 2u);
  // The entry before the last is the full bar, (1048576, 1048576); the last keeps the maximum and
  // resets only the position.
  EXPECT_EQ(Progress[Progress.size() - 2], std::make_pair(Int64(Body.size()), Int64(Body.size())));
  EXPECT_EQ(Progress.back(), std::make_pair(Int64(Body.size()), Int64(0))) << "the bar goes back to 0";
  EXPECT_EQ(Shown, (std::vector<std::pair<TMessageKind, String>>{
                       {TMessageKind::Information, "Extract and replace catalog.sqlite."}}));
}

TEST_F(DownloadTest, NoDownloadReplacesAFile) {
  Server.Script({ok("first"), ok("second"), ok("third")});
  // The number goes before the extension and is used only when the name is taken: the first
  // download keeps the plain name, the second moves the count to 1, the third to 2.
  for (const char* Name : {"bibliona.7z", "bibliona1.7z", "bibliona2.7z"}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(download(order()), Dir.filePath(QString::fromUtf8(Name)));
  }
  EXPECT_EQ(FileBytes(Dir.filePath(QStringLiteral("bibliona.7z"))), "first");
  EXPECT_EQ(FileBytes(Dir.filePath(QStringLiteral("bibliona2.7z"))), "third");

  // the dialog opened again: its count starts at 0 and counts on past the files
  ASSERT_TRUE(QFile::remove(Dir.filePath(QStringLiteral("bibliona2.7z"))));
  // From 0 the plain name and number 1 are both found taken, so the count stops at 2, the gap made
  // by the removal above.
  Cnt = 0;
  Server.Script({ok("fourth")});
  EXPECT_EQ(download(order()), Dir.filePath(QStringLiteral("bibliona2.7z")));
  EXPECT_EQ(FileBytes(Dir.filePath(QStringLiteral("bibliona.7z"))), "first");
  EXPECT_EQ(FileBytes(Dir.filePath(QStringLiteral("bibliona1.7z"))), "second");

  // a folder typed without its delimiter, a name without a dot
  Server.Script({ok("a"), ok("b")});
  TDownloadOrder Plain = order("catalog");
  Plain.Folder = Dir.path();
  // Checks the premise: without a delimiter at the end of the folder, the path expected next shows
  // that one is inserted.
  ASSERT_FALSE(Plain.Folder.endsWith(u'/'));
  EXPECT_EQ(download(Plain), Dir.path() + QStringLiteral("/catalog"));
  // The count stood at 2 after the previous download, so the taken name moves it to 3, although
  // catalog1 and catalog2 are free.
  EXPECT_EQ(download(Plain), Dir.path() + QStringLiteral("/catalog3")) << "the count goes on";
}

TEST_F(DownloadTest, AnErrorStatusShowsItsTextAndSavesNothing) {
  TScriptedResponse Missing = ok("<html>not here</html>");
  Missing.Status = 404;
  Missing.Reason = "Not Found";
  Server.Script({Missing});
  // A status error is reported by message and an empty result, whereas a broken transfer raises an
  // exception. The text shown is the reason phrase, not the HTML body.
  EXPECT_EQ(download(order()), String());
  EXPECT_EQ(Shown, (std::vector<std::pair<TMessageKind, String>>{{TMessageKind::Error, "Not Found"}}));
  EXPECT_TRUE(FilesIn(Dir.path()).isEmpty());
}

// The server's path picks what is fetched, never where it is saved.
TEST_F(DownloadTest, OnlyTheLastComponentOfTheServersNameIsTheTarget) {
  // Both kinds of slash separate components. A name is refused when nothing usable follows the
  // last one: an empty or blank rest, or one of the dot names.
  struct Case {
    const char* Name;
    const char* Saved;  // nullptr: refused before any request
  } Cases[] = {
      {"../escape.7z", "escape.7z"}, {"mirror/bibliona.7z", "bibliona.7z"}, {"..\\up.7z", "up.7z"},
      {"", nullptr},  {"  ", nullptr}, {"files/", nullptr}, {"..", nullptr}, {"a/.", nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The server's request list grows over the whole test, so a refusal is proved by an unchanged
    // size, not by an empty list.
    const std::size_t Requests = Server.Requests().size();
    if (!C.Saved) {
      EXPECT_THROW(download(order(C.Name)), EInOutError);
      EXPECT_EQ(Server.Requests().size(), Requests);
      EXPECT_TRUE(FilesIn(Dir.path()).isEmpty());
      continue;
    }
    Server.Script({ok("body")});
    const String Saved = download(order(C.Name));
    EXPECT_EQ(Saved, Dir.filePath(QString::fromUtf8(C.Saved)));
    EXPECT_EQ(FileBytes(Saved), "body");
    // Empties the folder again, which the refused cases after it rely on when they expect no
    // files.
    ASSERT_TRUE(QFile::remove(Saved));
  }
  EXPECT_EQ(Server.Requests().size(), 3u);
  // The folder path has no delimiter at its end, so ExtractFilePath yields its parent, exactly
  // where "../escape.7z" would land if the name were joined unchanged.
  EXPECT_FALSE(QFile::exists(ExtractFilePath(Dir.path()) + QStringLiteral("escape.7z")));
}

TEST_F(DownloadTest, FailedTransfersRaiseAndLeaveNoFile) {
  TScriptedResponse Short = ok(body(100000));
  Short.CutAfter = 5000;
  TScriptedResponse Stall = ok(body(100000));
  Stall.CutAfter = 100;
  Stall.Stall = true;
  // Replaces the fixture's 5000 ms so that the stalled case ends quickly.
  Client->SetResponseTimeout(300);
  struct Case {
    const char* Name;
    std::vector<TScriptedResponse> Script;
    String Server;
  } Cases[] = {
      {"body cut short", {Short}, Server.Url(QStringLiteral("/p"))},
      {"stall past the response time-out", {Stall}, Server.Url(QStringLiteral("/p"))},
      {"closed port", {}, QStringLiteral("http://127.0.0.1:%1/p").arg(TLoopbackServer::ClosedPort())},
  };
  for (Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Server.Script(C.Script);
    TDownloadOrder Order = order();
    Order.Server = C.Server;
    EXPECT_THROW(download(Order), ENetHTTPClientException);
    EXPECT_TRUE(FilesIn(Dir.path()).isEmpty());
    // Nothing clears Shown between the cases, so this also covers the cases before it.
    EXPECT_TRUE(Shown.empty());
  }
}

TEST_F(DownloadTest, SlowRedirectedAndChunkedBodiesArriveWhole) {
  TScriptedResponse Drip = ok("0123456789");
  // Pauses of 100 ms stay below the 300 ms response time-out, so slow delivery must not be taken
  // for a stall.
  Drip.DripMs = 100;
  TScriptedResponse Chunked = ok(body(50000));
  Chunked.Chunked = true;
  Client->SetResponseTimeout(300);
  // Four responses serve three downloads, because the second one uses up the redirect and the body
  // it leads to.
  Server.Script({Drip, TScriptedResponse::Redirect("/mirror/bibliona.7z"), ok("final"), Chunked});
  EXPECT_EQ(FileBytes(download(order())), "0123456789");
  EXPECT_EQ(FileBytes(download(order())), "final");
  // Leaves only the chunked download's calls, so the entry read below cannot come from an earlier
  // one.
  Progress.clear();
  EXPECT_EQ(FileBytes(download(order())), body(50000));
  // With no length known in advance, the maximum stays 0 while the position still counts the bytes
  // received.
  EXPECT_EQ(Progress[Progress.size() - 2], std::make_pair(Int64(0), Int64(50000))) << "no length announced";
}

// ---------------------------------------------------------------- replacement

class ReplaceStringTest : public DataModuleTest {
protected:
  // The tests that expect TransactionLevel() to be 1 after a replacement or a refusal count the
  // transaction started here.
  void SetUp() override {
    DataModuleTest::SetUp();
    ASSERT_TRUE(Open());
    Dm->StartProgramTransaction();
    Dm->PositionLevels({1, 101, 1011, 10111, 627});
  }
};

TEST_F(ReplaceStringTest, TheTextColumnsOfTheReferencesAreOffered) {
  EXPECT_EQ(ReplaceableFields(Dm->fdqCatalog),
            Lines({"source", "summary", "author", "journal", "file_doc", "file_doc1", "data_input", "file_type", "doi"}));
}

TEST_F(ReplaceStringTest, AQuoteIsStoredInEverySubgroupAfterThePendingEdit) {
  // Gives row 21 two matches in one value, so replacing only the first would be noticed.
  TRawConnection(Path).Exec("UPDATE bibliona SET author = 'Smith A., Smith B.' WHERE number = 21");
  Dm->fdqCatalog->Refresh();
  ASSERT_TRUE(Dm->fdqCatalog->Locate(QStringLiteral("number"), 12, {}));
  // The edit is left open without Post. The replacement has to store it first and then work on the
  // new text, turning "Lee S., Smith C." into "Lee S., O'Neil C.".
  Dm->fdqCatalog->Edit();
  Dm->fdqCatalog->FieldByName(QStringLiteral("author"))->SetAsString(QStringLiteral("Lee S., Smith C."));

  // The column is matched without regard to case and the searched text is trimmed; with its blanks
  // kept, the "Smith" that begins row 21 would not match.
  ReplaceString(Dm, QStringLiteral("AUTHOR"), QStringLiteral(" Smith "), QStringLiteral("O'Neil"));
  EXPECT_EQ(Durable("SELECT number, author FROM bibliona WHERE author LIKE '%O''Neil%' ORDER BY number"),
            Lines({"11|O'Neil J.", "12|Lee S., O'Neil C.", "21|O'Neil A., O'Neil B."}));
  EXPECT_EQ(Durable("SELECT count(*) FROM bibliona WHERE author LIKE '%Smith%'"), Lines({"0"}));
  EXPECT_EQ(Value(Dm->fdqCatalog, "author"), "Lee S., O'Neil C.") << "the grid shows it at once";
  EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 1);
  EXPECT_FALSE(Dm->fdqCatalog->UpdatesPending());
}

// The count the dialog asks with is what the replacement then changes, row
// for row; LIKE's signs and SQL in the text are only text to find.
TEST_F(ReplaceStringTest, TheCountIsWhatTheReplacementChanges) {
  struct Case {
    const char* Replaced;
    bool Found;
  } Cases[] = {
      {"Smith", true}, {"smith", false}, {"%", false}, {"_", false}, {"' OR 1=1 --", false}, {"J.", true}, {"", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Replaced);
    // Read anew for each case, since the replacements of earlier cases stay in the table.
    const std::vector<String> Before = Durable("SELECT number, author FROM bibliona ORDER BY number");
    // Must run before the replacement, which removes the very text being counted.
    const int Count = CountReplacements(Dm, QStringLiteral("author"), QString::fromUtf8(C.Replaced));
    const int Changed = ReplaceString(Dm, QStringLiteral("author"), QString::fromUtf8(C.Replaced), QStringLiteral("Q"));
    const std::vector<String> After = Durable("SELECT number, author FROM bibliona ORDER BY number");
    // Stops here on a mismatch, because the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(After.size(), Before.size());
    int Differ = 0;
    // Both lists are ordered by number, so equal indexes mean the same row, and a row with several
    // matches counts once.
    for (std::size_t I = 0; I < Before.size(); ++I) Differ += Before[I] != After[I];
    EXPECT_EQ(Count, Changed);
    EXPECT_EQ(Differ, Changed);
    EXPECT_EQ(Count > 0, C.Found) << Count;
  }
}

TEST_F(ReplaceStringTest, OnlyATextColumnIsAccepted) {
  const std::vector<String> Before = Durable("SELECT * FROM bibliona ORDER BY number");
  // SQL cannot bind a column name as a parameter, so a name has to be checked against the real
  // columns; the entries with quotes would otherwise become part of the statement.
  for (const char* Field : {"number", "sbgr4_nmb", "no_such", "author = 'x', source", "author\"", ""}) {
    SCOPED_TRACE(Field);
    EXPECT_THROW(ReplaceString(Dm, QString::fromUtf8(Field), QStringLiteral("a"), QStringLiteral("b")), EDatabaseError);
    // A refusal must leave the program's transaction as it was, so the next attempt starts from
    // the same state.
    EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 1);
  }
  EXPECT_EQ(Durable("SELECT * FROM bibliona ORDER BY number"), Before);
}

TEST_F(ReplaceStringTest, AnEmptyTextReplacesNothingButStoresThePendingEdit) {
  ASSERT_TRUE(Dm->fdqCatalog->Locate(QStringLiteral("number"), 11, {}));
  Dm->fdqCatalog->Edit();
  Dm->fdqCatalog->FieldByName(QStringLiteral("journal"))->SetAsString(QStringLiteral("NEJM"));
  // Here the edit is posted to the dataset beforehand, unlike the open edit in the quote test, and
  // the replacement call still has to bring it into the file.
  Dm->fdqCatalog->Post();
  // The blank argument is the new text, not the searched one. Row 12 keeps "BMJ", so a blank
  // replacement does not delete what was found.
  ReplaceString(Dm, QStringLiteral("journal"), QStringLiteral("BMJ"), QStringLiteral("  "));
  EXPECT_EQ(Durable("SELECT journal FROM bibliona WHERE number IN (11, 12) ORDER BY number"), Lines({"NEJM", "BMJ"}));
}

}  // namespace
