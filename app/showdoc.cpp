#include "app/showdoc.h"

#include "app/fcommon.h"
#include "app/settings.h"
#include "platform/os/filesys.h"
#include "platform/os/process.h"
#include "platform/os/shell.h"
#include "platform/rtl/strutils.h"

#include <QUrl>

namespace {

// The highest result of ShellExecute that means failure.
constexpr Integer LastShellError = 32;

// The characters besides letters, digits and "-._~" that a URL path holds
// unencoded.
constexpr char PathCharacters[] = "/:@!$&'()*+,;=";

String shellFailure(Integer Result) {
  switch (Result) {
    case SE_ERR_FNF:
      return QStringLiteral("the file does not exist");
    case SE_ERR_NOASSOC:
      return QStringLiteral("no program is set to open it");
    default:
      return QStringLiteral("the shell answered %1").arg(Result);
  }
}

}  // namespace

bool ShellOpen(const String& Verb, const String& Target, Integer ShowCmd) {
  const Integer Result = ShellExecute(0, Verb, Target, String(), String(), ShowCmd);
  if (Result > LastShellError) return true;
  ShowMessageBox(TMessageKind::Warning, QStringLiteral("Cannot open %1: %2.").arg(Target, shellFailure(Result)));
  return false;
}

String DiskName(Integer Index) {
  static constexpr char Drives[] = "cdefghikl";
  if (Index < 0 || Index >= Integer(sizeof(Drives) - 1)) return String();
  return QString(QChar::fromLatin1(Drives[Index])) + QStringLiteral(":\\");
}

String DocumentDialogFolder(const TSettings& Settings) {
  return Settings.IsDriveSel ? DiskName(Settings.LitCatalogInt) : Settings.CatalogFolder;
}

String DocumentPath(const String& FileDoc, const TSettings& Settings) {
  if (FileDoc.isEmpty()) return FileDoc;
  String Path = FileDoc;
  if (Settings.IsDriveSel) {
    const qsizetype Slash = FileDoc.indexOf(u'\\');
    Path = DiskName(Settings.LitCatalogInt) + (Slash < 0 ? FileDoc : FileDoc.mid(Slash + 1));
  }
  return TPath::Combine(Settings.CatalogFolder, Path);
}

void ShowDoc(const String& FileDoc, const TSettings& Settings) {
  if (FileDoc.isEmpty()) {
    ShowMessageBox(TMessageKind::Information, QStringLiteral("No file given"));
    return;
  }
  const String Path = DocumentPath(FileDoc, Settings);
  // The shell would show a folder in a file manager, which the document
  // check counts as missing too.
  if (DirectoryExists(Path)) {
    ShowMessageBox(TMessageKind::Warning, QStringLiteral("The document %1 is a folder, not a file.").arg(Path));
    return;
  }
  ShellOpen(QStringLiteral("open"), Path, SW_SHOWMAXIMIZED);
}

String WebLookupQuery(const String& SelText, const String& Text) {
  if (!SelText.trimmed().isEmpty()) return SelText;
  if (!Text.trimmed().isEmpty()) return Text;
  return String();
}

String WebSearchURL(const String& Query, QLatin1StringView Address) {
  return Address + QStringLiteral("/search?q=") + QString::fromLatin1(QUrl::toPercentEncoding(Query));
}

String DoiURL(const String& Doi) {
  const String Trimmed = Doi.trimmed();
  if (Trimmed.isEmpty() || Trimmed.contains(DoiResolverPrefix)) return Trimmed;
  // A DOI may hold "#", "?", "%" or blanks, which would end or change the
  // path; what a path may hold as it is ("/" between prefix and suffix, the
  // parentheses of older DOIs) stays readable.
  return DoiResolverPrefix + QString::fromLatin1(QUrl::toPercentEncoding(Trimmed, QByteArray(PathCharacters)));
}

void OpenWebSearch(const String& Query) {
  if (Query.isEmpty()) return;
  ShellOpen(QStringLiteral("OPEN"), WebSearchURL(Query), SW_SHOWNORMAL);
}

String PubMedSearchURL(const String& Term) {
  return LiteratureHomeAddress + QStringLiteral("?term=") + QString::fromLatin1(QUrl::toPercentEncoding(Term));
}

void OpenPubMedSearch(const String& Term) {
  if (Term.isEmpty()) return;
  ShellOpen(QStringLiteral("OPEN"), PubMedSearchURL(Term), SW_SHOWNORMAL);
}
