#include "app/config.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/modalwindow.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/fd/fdsqlite.h"
#include "platform/os/drivemap.h"
#include "platform/os/filesys.h"
#include "platform/os/http.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int StatusOK = 200;

// Name with Number before its first "."; at its end without one.
String numbered(const String& Name, Integer Number) {
  const int Dot = Pos(QStringLiteral("."), Name);
  const String Digits = IntToStr(Number);
  return Dot > 0 ? Copy(Name, 1, Dot - 1) + Digits + Copy(Name, Dot, Length(Name)) : Name + Digits;
}

// Client's OnReceiveData drives Progress for the lifetime of the scope.
class TProgressScope {
public:
  TProgressScope(TNetHTTPClient* Client, const TDownloadProgress& Progress)
      : FClient(Client), FPrevious(Client->OnReceiveData) {
    if (Progress)
      Client->OnReceiveData =
          TReceiveDataEvent([&Progress](TObject*, Int64 Length, Int64 Read, bool&) { Progress(Length, Read); });
  }
  ~TProgressScope() { FClient->OnReceiveData = FPrevious; }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

private:
  TNetHTTPClient* FClient;
  TReceiveDataEvent FPrevious;
};

// Writes Body to a temporary file in Folder and moves it to the target (the
// next free name when one appeared meanwhile); answers the file.
String saveBody(TMemoryStream* Body, const String& Folder, const String& Name, Integer& cnt) {
  QTemporaryFile Part(Folder + QStringLiteral(".XXXXXX.part"));
  if (!Part.open()) RaiseLastOSError(QStringLiteral("Create file"), Part.fileTemplate());
  if (Part.write(static_cast<const char*>(Body->Memory()), Body->Size()) != Body->Size() || !Part.flush() ||
      ::fsync(Part.handle()) != 0)
    throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(Part.fileName(), Part.errorString()), EIO);
  for (;;) {
    const String Target = DownloadTarget(Folder, Name, cnt);
    if (renameat2(AT_FDCWD, QFile::encodeName(Part.fileName()).constData(), AT_FDCWD,
                  QFile::encodeName(Target).constData(), RENAME_NOREPLACE) == 0) {
      Part.setAutoRemove(false);
      return Target;
    }
    if (errno != EEXIST) RaiseLastOSError(QStringLiteral("Rename file"), Target);
  }
}

TField* replaceableField(TDataSet* Catalog, const String& Name) {
  TField* Field = Catalog->FindField(Name);
  return Field && (Field->DataType() == ftString || Field->DataType() == ftMemo) ? Field : nullptr;
}

// Column, quoted, of the reference table; EDatabaseError for any name that
// is not one of ReplaceableFields(Catalog).
String replaceableColumn(TDataSet* Catalog, const String& FieldName) {
  const TField* Field = replaceableField(Catalog, Trim(FieldName));
  if (!Field) DatabaseError(QStringLiteral("'%1' is not a text column of the references").arg(FieldName));
  return FDQuoteName(Field->FieldName());
}

// The rows whose Column holds the text bound to ":old", as REPLACE finds it:
// case-sensitive, and never in a Null.
String holdsReplaced(const String& Column) { return QStringLiteral("instr(%1, :old) > 0").arg(Column); }

}  // namespace

String DownloadTarget(const String& Folder, const String& Name, Integer& cnt) {
  const String Base = IncludeTrailingPathDelimiter(Folder);
  String Target = Base + Name;
  while (FileExists(Target)) Target = Base + numbered(Name, ++cnt);
  return Target;
}

String DownloadDatabase(TNetHTTPClient* Client, const TDownloadOrder& Order, Integer& cnt,
                        const TDownloadProgress& Progress) {
  const String Name = Trim(Order.FileInServer);
  const String Folder = IncludeTrailingPathDelimiter(NativePath(Order.Folder));
  // The server's path must not choose the folder: "../x" or "a/b" saves as
  // "x" or "b" in Folder.
  const String TargetName = ExtractFileName(Name);
  if (TargetName.isEmpty() || TargetName == u'.' || TargetName == QLatin1String(".."))
    throw EInOutError(QStringLiteral("'%1' names no file to save the download as").arg(Name), EINVAL);
  std::unique_ptr<THTTPResponse> Response;
  {
    const TProgressScope Scope(Client, Progress);
    Response = Client->Get(Order.Server + u'/' + Name);
  }
  if (!Response) {
    ShowMessageBox(TMessageKind::Error, NoResponseText);
    return String();
  }
  if (Response->StatusCode() != StatusOK) {
    ShowMessageBox(TMessageKind::Error, Response->StatusText());
    return String();
  }
  const String Saved = saveBody(Response->ContentStream(), Folder, TargetName, cnt);
  if (Progress) Progress(Response->ContentStream()->Size(), 0);
  ShowMessageBox(TMessageKind::Information, DownloadedText);
  return Saved;
}

std::vector<String> ReplaceableFields(TDataSet* Catalog) {
  std::vector<String> Names;
  for (int I = 0; I < Catalog->Fields()->Count(); ++I)
    if (TField* Field = Catalog->Fields()->Fields(I); replaceableField(Catalog, Field->FieldName()))
      Names.push_back(Field->FieldName());
  return Names;
}

int CountReplacements(TdmCatalog* Dm, const String& FieldName, const String& Replaced) {
  const String Column = replaceableColumn(Dm->fdqCatalog, FieldName);
  const String Old = Trim(Replaced);
  if (Old.isEmpty()) return 0;
  // a query of its own, not fdqSeek: the search window keeps its result
  TFDQuery* Query = new TFDQuery(nullptr);
  const TScopeExit FreeQuery([Query] { Query->Free(); });
  Query->SetConnection(Dm->myFDConnection1);
  Query->SQL()->SetText(QStringLiteral("SELECT COUNT(*) FROM bibliona WHERE %1").arg(holdsReplaced(Column)));
  Query->ParamByName(QStringLiteral("old"))->SetValue(Old);
  Query->Open();
  return Query->Fields()->Fields(0)->AsInteger();
}

int ReplaceString(TdmCatalog* Dm, const String& FieldName, const String& Replaced, const String& Replacement) {
  TFDQuery* Catalog = Dm->fdqCatalog;
  const String Column = replaceableColumn(Catalog, FieldName);
  const String Old = Trim(Replaced);
  const String New = Trim(Replacement);

  int Changed = 0;
  StoreInLevel(Dm, [&] {
    Dm->PostReference();
    TdmCatalog::ApplyAndClear(Catalog);  // the pending edits first, so the replacement is not undone
    // on the connection, not through fdqSeek: the search window keeps its result
    const String Update = QStringLiteral("UPDATE bibliona SET %1 = REPLACE(%1, :old, :new) WHERE %2");
    if (!Old.isEmpty() && !New.isEmpty())
      Changed = Dm->myFDConnection1->ExecSQL(Update.arg(Column, holdsReplaced(Column)), {Old, New});
  });
  Catalog->Refresh();
  return Changed;
}
