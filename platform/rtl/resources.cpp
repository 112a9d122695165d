/*
 * Looks resources up by module, upper-case name and type in one mutex-guarded table, and serves
 * their bytes as arrays, streams or component state. A look-up tries the entries added by scopes
 * first; for the program's own module it goes on to the Qt resources found earlier and then to the
 * Qt resource system, keeping a hit in the table. Scopes put their entries in while they live and
 * take them out when destroyed, so a handle to such an entry must not outlive its scope.
 */
#include "platform/rtl/resources.h"

#include "platform/rtl/format.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/strutils.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <list>
#include <mutex>

struct HMODULE__;

struct HRSRC__ {
  HMODULE Module = nullptr;
  String Name;  // upper case
  Integer Type = 0;
  QByteArray Data;
};

namespace {

// Found resources keep their address for the whole run: a handle is never
// invalidated by later look-ups.  Test entries leave with their scope.
struct TResourceTable {
  std::mutex Lock;
  // A list, because push_back on a vector could move the entries and leave HRSRC handles dangling.
  std::list<HRSRC__> Compiled;  // Qt resources found so far
  std::list<HRSRC__> Added;     // entries of the scopes; HInstance()'s searched first
  std::vector<HMODULE> Modules;  // of TResourceModuleScope, oldest first
};

TResourceTable& resourceTable() {
  static TResourceTable Table;
  return Table;
}

// Any unique address serves as the program's module handle.
char ProgramModule;

// RT_BITMAP (2), for example, maps to the folder "#2".
String typeFolder(Integer Type) {
  return Type == RT_RCDATA ? QStringLiteral("RCDATA") : QStringLiteral("#%1").arg(Type);
}

// The caller holds Lock and passes Name in upper case, since the comparison is exact.
HRSRC__* findIn(std::list<HRSRC__>& List, HMODULE Module, const String& Name, Integer Type) {
  for (HRSRC__& R : List)
    if (R.Module == Module && R.Type == Type && R.Name == Name) return &R;
  return nullptr;
}

}  // namespace

HMODULE HInstance() { return reinterpret_cast<HMODULE>(&ProgramModule); }

std::vector<HMODULE> EnumModules() {
  TResourceTable& T = resourceTable();
  std::lock_guard Guard(T.Lock);
  std::vector<HMODULE> Modules{HInstance()};
  Modules.insert(Modules.end(), T.Modules.begin(), T.Modules.end());
  return Modules;
}

HRSRC FindResource(HMODULE Module, const String& Name, Integer Type) {
  const String Key = UpperCase(Name);
  TResourceTable& T = resourceTable();
  std::lock_guard Guard(T.Lock);
  if (HRSRC__* R = findIn(T.Added, Module, Key, Type)) return R;
  if (Module != HInstance()) return nullptr;
  if (HRSRC__* R = findIn(T.Compiled, Module, Key, Type)) return R;
  // Qt resource paths are case-sensitive, so the compiled file must itself carry an upper-case
  // name: "logo" is sought as ":/RCDATA/LOGO".
  QFile File(QStringLiteral(":/%1/%2").arg(typeFolder(Type), Key));
  if (!File.open(QIODevice::ReadOnly)) return nullptr;
  T.Compiled.push_back({Module, Key, Type, File.readAll()});
  return &T.Compiled.back();
}

QByteArray LoadResourceBytes(HRSRC Resource) { return Resource ? Resource->Data : QByteArray(); }

std::vector<String> EnumResourceNames(HMODULE Module, Integer Type) {
  std::vector<String> Names;
  auto Add = [&Names](const String& Name) {
    if (std::find(Names.begin(), Names.end(), Name) == Names.end()) Names.push_back(Name);
  };
  {
    TResourceTable& T = resourceTable();
    std::lock_guard Guard(T.Lock);
    for (const HRSRC__& R : T.Added)
      if (R.Module == Module && R.Type == Type) Add(R.Name);
  }
  if (Module != HInstance()) return Names;
  QDirIterator Compiled(QStringLiteral(":/%1").arg(typeFolder(Type)), QDir::Files);
  while (Compiled.hasNext()) Add(UpperCase(Compiled.nextFileInfo().fileName()));
  return Names;
}

bool InternalReadComponentRes(const String& ResName, HMODULE HInst, TComponent* Instance) {
  // Checked first so that a missing resource gives false; the stream's constructor would raise
  // EResNotFound.
  if (!FindResource(HInst, ResName, RT_RCDATA)) return false;
  TResourceStream Resource(HInst, ResName, RT_RCDATA);
  if (TestStreamFormat(&Resource) == sofBinary) {
    Resource.ReadComponent(Instance);
    return true;
  }
  TMemoryStream Binary;
  ObjectTextToBinary(&Resource, &Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(Instance);
  return true;
}

TResourceStream::TResourceStream(HMODULE Instance, const String& ResName, Integer ResType) {
  HRSRC Resource = FindResource(Instance, ResName, ResType);
  if (!Resource) throw EResNotFound(Format(QStringLiteral("Resource %s not found"), {ResName}));
  // The non-const data() below detaches FData from the table's entry, so the stream reads bytes of
  // its own.
  FData = LoadResourceBytes(Resource);
  SetPointer(FData.data(), FData.size());
}

Integer TResourceStream::Write(const void*, Integer) {
  throw EStreamError(QStringLiteral("Can't write to a read-only resource stream"));
}

TResourceScope::TResourceScope(const String& Name, Integer Type, const QByteArray& Data) {
  TResourceTable& T = resourceTable();
  std::lock_guard Guard(T.Lock);
  // Pushed to the front, so of two scopes with the same name and type the newer one is found.
  T.Added.push_front({HInstance(), UpperCase(Name), Type, Data});
  FResource = &T.Added.front();
}

TResourceScope::~TResourceScope() {
  TResourceTable& T = resourceTable();
  std::lock_guard Guard(T.Lock);
  // Compared by address, because another live scope may hold an equal name and type.
  T.Added.remove_if([this](const HRSRC__& R) { return &R == FResource; });
}

TResourceModuleScope::TResourceModuleScope() {
  TResourceTable& T = resourceTable();
  std::lock_guard Guard(T.Lock);
  T.Modules.push_back(Module());
}

TResourceModuleScope::~TResourceModuleScope() {
  TResourceTable& T = resourceTable();
  std::lock_guard Guard(T.Lock);
  T.Modules.erase(std::find(T.Modules.begin(), T.Modules.end(), Module()));
  T.Added.remove_if([this](const HRSRC__& R) { return R.Module == Module(); });
}

HMODULE TResourceModuleScope::Module() const {
  return reinterpret_cast<HMODULE>(const_cast<char*>(&FTag));
}

void TResourceModuleScope::Add(const String& Name, Integer Type, const QByteArray& Data) {
  TResourceTable& T = resourceTable();
  std::lock_guard Guard(T.Lock);
  // Appended, unlike in TResourceScope: if a module adds the same name and type twice, the first
  // entry stays the one found.
  T.Added.push_back({Module(), UpperCase(Name), Type, Data});
}
