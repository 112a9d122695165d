#include "app/showdoc.h"

#include "app/fcommon.h"
#include "app/settings.h"
#include "platform/os/process.h"
#include "platform/os/shell.h"

#include <QUrl>

String DiskName(Integer Index) {
  static constexpr char Drives[] = "cdefghikl";
  if (Index < 0 || Index >= Integer(sizeof(Drives) - 1)) return String();
  return QString(QChar::fromLatin1(Drives[Index])) + QStringLiteral(":\\");
}

String DocumentPath(const String& FileDoc, const TSettings& Settings) {
  if (!Settings.IsDriveSel) return FileDoc;
  const qsizetype Slash = FileDoc.indexOf(u'\\');
  return DiskName(Settings.LitCatalogInt) + (Slash < 0 ? FileDoc : FileDoc.mid(Slash + 1));
}

void ShowDoc(const String& FileDoc, const TSettings& Settings) {
  if (FileDoc.isEmpty()) {
    ShowMessageBox(TMessageKind::Information, QStringLiteral("Файл не указан"));
    return;
  }
  ShellExecute(0, QStringLiteral("open"), DocumentPath(FileDoc, Settings), String(), String(), SW_SHOWMAXIMIZED);
}

String WebLookupQuery(const String& SelText, const String& Text) {
  if (!SelText.trimmed().isEmpty()) return SelText;
  if (!Text.trimmed().isEmpty()) return Text;
  return String();
}

String WebSearchURL(const String& Query) {
  return WebSearchAddress + QStringLiteral("/search?q=") + QString::fromLatin1(QUrl::toPercentEncoding(Query));
}

void OpenWebSearch(const String& Query) {
  if (Query.isEmpty()) return;
  ShellExecute(0, QStringLiteral("OPEN"), WebSearchURL(Query), String(), String(), SW_SHOWNORMAL);
}
