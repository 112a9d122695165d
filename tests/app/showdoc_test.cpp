// Opening a reference's document and the web look-up, through a recording
// shell.
#include "app/showdoc.h"

#include "app/fcommon.h"
#include "app/settings.h"
#include "platform/os/drivemap.h"
#include "platform/os/osunit.h"
#include "platform/os/process.h"
#include "platform/os/shell.h"
#include "platform/rtl/units.h"
#include "tests/platform/os/recordingshell.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

// Declaration order matters here: Shell is built before Scope, which is constructed over it, and
// outlives it. Shown already exists when the constructor body installs the handler, and the
// destructor body puts the old handler back before any member goes away.
class ShowDocTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InitializeUnits({OsUnit}); }
  ShowDocTest() : Scope(Shell) {
    // The handler captures this, so it may not outlive the fixture; the one it replaces is kept in
    // Previous for the destructor. The message kind is dropped, and only the text is recorded, in
    // order of arrival.
    Previous = SetMessageHandler([this](TMessageKind, const String& Text) { Shown.push_back(Text); });
  }
  ~ShowDocTest() override { SetMessageHandler(Previous); }

  TRecordingShell Shell;
  TShellScope Scope;
  TMessageBoxHandler Previous;
  std::vector<String> Shown;
};

// The letters run on from c but skip j, so the index is not a plain offset past the sixth: 6 gives
// i: and 7 gives k:.
TEST(DiskNameTest, NamesTheNineDrivesWithoutJ) {
  const char* const Roots[] = {"c:\\", "d:\\", "e:\\", "f:\\", "g:\\", "h:\\", "i:\\", "k:\\", "l:\\"};
  for (Integer Index = 0; Index < 9; ++Index) EXPECT_EQ(DiskName(Index), QString::fromLatin1(Roots[Index]));
  // One step outside the list on either side gives an empty name. ShowDoc relies on this when the
  // settings hold an index such as 12.
  EXPECT_EQ(DiskName(-1), String());
  EXPECT_EQ(DiskName(9), String());
}

TEST_F(ShowDocTest, OpensTheDocumentOnTheChosenDriveMaximised) {
  struct TCase {
    bool IsDriveSel;
    Integer Drive;
    const char* FileDoc;
    const char* Opened;
  };
  // With IsDriveSel set, the path's own drive is cut off and DiskName(Drive) put in front: index 2
  // turns d:\docs\a.pdf into e:\docs\a.pdf. Index 12 has no name, so only the cut remains and
  // docs\a.pdf is left. With IsDriveSel off the index is ignored.
  const TCase Cases[] = {
      {true, 2, "d:\\docs\\a.pdf", "e:\\docs\\a.pdf"},
      {true, 0, "a.pdf", "c:\\a.pdf"},
      {true, 12, "d:\\docs\\a.pdf", "docs\\a.pdf"},
      {false, 2, "d:\\docs\\a.pdf", "d:\\docs\\a.pdf"},
  };
  for (const TCase& Case : Cases) {
    TSettings Settings;
    Settings.IsDriveSel = Case.IsDriveSel;
    Settings.LitCatalogInt = Case.Drive;
    // Shell is shared by all rows, so the calls of the row before must go or the count below would
    // grow.
    Shell.Calls.clear();
    ShowDoc(QString::fromUtf8(Case.FileDoc), Settings);
    // This is an ASSERT because the next lines index Calls[0], which must exist.
    ASSERT_EQ(Shell.Calls.size(), 1u) << Case.FileDoc;
    EXPECT_EQ(Shell.Calls[0].Target, NativePath(QString::fromUtf8(Case.Opened))) << Case.FileDoc;
    EXPECT_EQ(Shell.Calls[0].ShowCmd, SW_SHOWMAXIMIZED);
  }
  // Shown is not cleared in the loop, so this one check covers all four rows.
  EXPECT_TRUE(Shown.empty());
}

TEST(DocumentPathTest, ARelativePathLiesInTheCatalogsFolder) {
  struct TCase {
    const char* Name;
    bool IsDriveSel;
    Integer Drive;
    const char* CatalogFolder;
    const char* FileDoc;
    const char* Path;
  };
  const TCase Cases[] = {
      {"relative", false, 0, "/cat/", "lit/a.pdf", "/cat/lit/a.pdf"},
      {"relative with backslashes", false, 0, "/cat/", "lit\\a.pdf", "/cat/lit\\a.pdf"},
      {"absolute", false, 0, "/cat/", "/docs/a.pdf", "/docs/a.pdf"},
      {"a drive", false, 0, "/cat/", "d:\\docs\\a.pdf", "d:\\docs\\a.pdf"},
      {"none", false, 0, "/cat/", "", ""},
      {"no catalog open", false, 0, "", "lit/a.pdf", "lit/a.pdf"},
      {"the chosen drive", true, 2, "/cat/", "d:\\docs\\a.pdf", "e:\\docs\\a.pdf"},
      {"a drive index past the list", true, 12, "/cat/", "d:\\docs\\a.pdf", "/cat/docs\\a.pdf"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSettings Settings;
    Settings.IsDriveSel = Case.IsDriveSel;
    Settings.LitCatalogInt = Case.Drive;
    Settings.CatalogFolder = QString::fromUtf8(Case.CatalogFolder);
    EXPECT_EQ(DocumentPath(QString::fromUtf8(Case.FileDoc), Settings), QString::fromUtf8(Case.Path));
  }
}

// A document beside the catalog opens by its relative path or its full one;
// a missing one is said by the shell, a folder before it.
TEST_F(ShowDocTest, ADocumentBesideTheCatalogOpensAndAFolderIsSaid) {
  QTemporaryDir Catalog;
  // The folder is created on disk first, since the document is written into it and two rows pass
  // the folder itself as the document.
  ASSERT_TRUE(QDir(Catalog.path()).mkpath(QStringLiteral("lit")));
  WriteFileBytes(Catalog.filePath(QStringLiteral("lit/a.pdf")), "%PDF-1.4\n");
  struct TCase {
    const char* Name;
    String FileDoc;
    // What the recording shell will answer. The missing file is therefore reported only because
    // SE_ERR_FNF is fed in here, while the folder rows answer ShellLaunched and still expect a
    // message, so that message cannot come from the shell's answer.
    Integer ShellResult;
    String Opened;  // "": nothing opens
    String Said;    // "": nothing is said
  };
  const String Document = Catalog.filePath(QStringLiteral("lit/a.pdf"));
  const String Missing = Catalog.filePath(QStringLiteral("lit/b.pdf"));
  const String Folder = Catalog.filePath(QStringLiteral("lit"));
  const TCase Cases[] = {
      {"relative", "lit/a.pdf", ShellLaunched, Document, ""},
      {"relative with backslashes", "lit\\a.pdf", ShellLaunched, Document, ""},
      {"absolute", Document, ShellLaunched, Document, ""},
      {"missing", "lit/b.pdf", SE_ERR_FNF, Missing, "Cannot open " + Missing + ": the file does not exist."},
      {"a folder", "lit", ShellLaunched, "", "The document " + Folder + " is a folder, not a file."},
      {"a folder with its delimiter", Folder + "/", ShellLaunched, "",
       "The document " + Folder + "/ is a folder, not a file."},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSettings Settings;
    // Catalog.path() has no trailing delimiter, and the settings' folder needs one for the join to
    // work.
    Settings.CatalogFolder = Catalog.path() + u'/';
    Shell.Calls.clear();
    Shell.Result = Case.ShellResult;
    Shown.clear();
    ShowDoc(Case.FileDoc, Settings);
    if (Case.Opened.isEmpty()) {
      EXPECT_TRUE(Shell.Calls.empty());
    } else {
      ASSERT_EQ(Shell.Calls.size(), 1u);
      // Here the recorded target is converted, not the expected path: the target may still hold
      // the backslash of lit\a.pdf, while Document is written with slashes.
      EXPECT_EQ(NativePath(Shell.Calls[0].Target), Case.Opened);
    }
    // The whole list is compared, so a second message, or one where none is due, fails as well.
    EXPECT_EQ(Shown, Case.Said.isEmpty() ? std::vector<String>{} : std::vector<String>{Case.Said});
  }
}

TEST_F(ShowDocTest, NoDocumentIsSaidAndNothingOpens) {
  TSettings Settings;
  // The drive choice is switched on so that an empty name is also tried on the branch that puts a
  // drive in front; it must be turned down and not open as a bare drive.
  Settings.IsDriveSel = true;
  ShowDoc(String(), Settings);
  EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("No file given")});
  EXPECT_TRUE(Shell.Calls.empty());
}

TEST_F(ShowDocTest, TheWebLookUpSendsTheSelectionOrTheWholeText) {
  struct TCase {
    const char* Selection;
    const char* Text;
    const char* Query;  // nullptr: nothing opens
  };
  // A selection counts only if it holds something besides blanks; otherwise the whole text is
  // sent. The chosen string is not trimmed, so " failure " keeps both spaces. When both are blank
  // there is no query and the shell is not called.
  const TCase Cases[] = {
      {"", "heart failure", "heart failure"},
      {"   ", "heart failure", "heart failure"},
      {" failure ", "heart failure", " failure "},
      {"", "  ", nullptr},
      {"", "", nullptr},
  };
  for (const TCase& Case : Cases) {
    Shell.Calls.clear();
    OpenWebSearch(WebLookupQuery(QString::fromUtf8(Case.Selection), QString::fromUtf8(Case.Text)));
    if (!Case.Query) {
      EXPECT_TRUE(Shell.Calls.empty()) << Case.Text;
      continue;
    }
    ASSERT_EQ(Shell.Calls.size(), 1u) << Case.Text;
    EXPECT_EQ(Shell.Calls[0].Verb, QStringLiteral("OPEN"));
    EXPECT_EQ(Shell.Calls[0].Target, WebSearchURL(QString::fromUtf8(Case.Query)));
  }
  EXPECT_TRUE(WebSearchURL(QStringLiteral("a")).startsWith(QStringLiteral("https://")));
  // An unencoded & would start another parameter and # would cut the query off as a fragment. The
  // Cyrillic letter becomes its two UTF-8 bytes, D0 and B4.
  EXPECT_EQ(WebSearchURL(QStringLiteral("a&b c#д")),
            WebSearchAddress + QStringLiteral("/search?q=a%26b%20c%23%D0%B4"));
}

// What says PubMed goes to the literature database's search, the term
// encoded whole; the general web search is for what says web.
TEST_F(ShowDocTest, APubMedLookUpOpensTheLiteratureSearchWithItsTermEncoded) {
  struct TCase {
    const char* Term;
    const char* Target;  // nullptr: nothing opens
  };
  // The plus sign needs %2B because a bare + in a query is commonly read as a space. Blanks around
  // a term are sent as %20 rather than trimmed; only the empty term opens nothing.
  const TCase Cases[] = {
      {"heart failure", "https://pubmed.ncbi.nlm.nih.gov/?term=heart%20failure"},
      {"a&b c#d?e=f", "https://pubmed.ncbi.nlm.nih.gov/?term=a%26b%20c%23d%3Fe%3Df"},
      {"SGLT2+empagliflozin", "https://pubmed.ncbi.nlm.nih.gov/?term=SGLT2%2Bempagliflozin"},
      {"Сердце", "https://pubmed.ncbi.nlm.nih.gov/?term=%D0%A1%D0%B5%D1%80%D0%B4%D1%86%D0%B5"},
      {" x ", "https://pubmed.ncbi.nlm.nih.gov/?term=%20x%20"},
      {"", nullptr},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Term);
    Shell.Calls.clear();
    OpenPubMedSearch(QString::fromUtf8(Case.Term));
    if (!Case.Target) {
      EXPECT_TRUE(Shell.Calls.empty());
      continue;
    }
    ASSERT_EQ(Shell.Calls.size(), 1u);
    EXPECT_EQ(Shell.Calls[0].Verb, QStringLiteral("OPEN"));
    EXPECT_EQ(Shell.Calls[0].Target, QString::fromUtf8(Case.Target));
    // The address builder is checked by itself too, so that the opened target and PubMedSearchURL
    // cannot drift apart.
    EXPECT_EQ(PubMedSearchURL(QString::fromUtf8(Case.Term)), QString::fromUtf8(Case.Target));
  }
}

// Any result of 32 or less is a failure, said with the target as given.
TEST_F(ShowDocTest, AFailedShellCallIsShownWithItsTarget) {
  struct TCase {
    Integer Result;
    const char* Shown;  // nullptr: nothing
  };
  // 33 is the lowest success and 32 the highest failure. Codes with a wording of their own are
  // explained in words; others, like 32 and 0, are given as the number.
  const TCase Cases[] = {
      {ShellLaunched, nullptr},
      {33, nullptr},
      {32, "Cannot open d:\\a.pdf: the shell answered 32."},
      {SE_ERR_NOASSOC, "Cannot open d:\\a.pdf: no program is set to open it."},
      {SE_ERR_FNF, "Cannot open d:\\a.pdf: the file does not exist."},
      {0, "Cannot open d:\\a.pdf: the shell answered 0."},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Result);
    Shell.Result = Case.Result;
    Shown.clear();
    // ShellOpen returns true exactly for the rows that expect no message, hence the negated
    // pointer.
    EXPECT_EQ(ShellOpen(QStringLiteral("open"), QStringLiteral("d:\\a.pdf"), SW_SHOWNORMAL), !Case.Shown);
    EXPECT_EQ(Shown, Case.Shown ? std::vector<String>{String::fromUtf8(Case.Shown)} : std::vector<String>{});
  }
}

}  // namespace

// A bare DOI gets the resolver in front, with whatever would end or change a
// URL path encoded; a resolver address is kept as written.
TEST(DoiURLTest, PrefixesAndEncodesABareDoiOnly) {
  struct TCase {
    const char* Doi;
    const char* URL;
  };
  const TCase Cases[] = {
      {"10.1016/x", "https://doi.org/10.1016/x"},
      {"  10.1016/x \r\n", "https://doi.org/10.1016/x"},
      {"https://doi.org/10.1016/x", "https://doi.org/10.1016/x"},
      {"see https://doi.org/10.1/a b", "see https://doi.org/10.1/a b"},
      {"10.1002/(SICI)1097#x?y z%", "https://doi.org/10.1002/(SICI)1097%23x%3Fy%20z%25"},
      {"10.1/д", "https://doi.org/10.1/%D0%B4"},
      {"", ""},
      {"   ", ""},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(DoiURL(QString::fromUtf8(Case.Doi)), QString::fromUtf8(Case.URL)) << Case.Doi;
  EXPECT_EQ(DoiResolverPrefix, QStringLiteral("https://doi.org/"));
  EXPECT_EQ(WebSearchURL(QStringLiteral("a b"), WebSearchAddress2), WebSearchAddress2 + QStringLiteral("/search?q=a%20b"));
  // The search path is appended with its own leading slash, so an address ending in one would give
  // a double slash.
  EXPECT_FALSE(WebSearchAddress2.endsWith(u'/'));
}
