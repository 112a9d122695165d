/*
 * Keeps a registry in an INI-style text file, with keys as sections and values as encoded lines. A
 * TRegistry call resolves its path, takes THiveLock for the store's mutex and the right hive,
 * works through THiveView and, after a change, has the store write the file. An open key is only a
 * remembered path, looked up afresh by each operation. TRegIniFile and the Tee options build on
 * TRegistry. The mutex is not recursive, so no registry call may be made while a THiveLock lives,
 * and InitializeRegistry must come before any use outside a TRegistryStoreScope.
 */
#include "platform/os/registry.h"

#include "platform/os/filesys.h"
#include "platform/os/sysinfo.h"
#include "platform/os/wordapp.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <cassert>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

// Owned here, from InitializeRegistry to FinalizeRegistry. ScopeStore below is borrowed from the
// innermost TRegistryStoreScope and wins while it is set.
constinit TRegistryStore* ProcessStore = nullptr;
constinit TRegistryStore* ScopeStore = nullptr;

constexpr char16_t KeyDelimiter = u'\\';
constexpr char16_t DefaultValueName[] = u"@";
constexpr char16_t DwordPrefix[] = u"dword:";
constexpr char16_t WordApplicationKey[] = u"Word.Application";
constexpr char16_t ProcessorKey[] = u"Hardware\\Description\\System\\CentralProcessor\\0";
constexpr char16_t HiveFileName[] = u"registry.reg";
constexpr char16_t AppFolderName[] = u"bibliona";

String rootName(HKEY Root) {
  switch (Root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
  }
  assert(false && "unknown registry root");
  return String();
}

// ------------------------------------------------------------ value lines

String quote(const String& S, bool EscapeEquals) {
  // Escaping keeps a text on one line whatever it holds. In a name a bare "=" would end the key of
  // the INI line, so it is spelt \e there: the name a=b becomes "a\eb". In a value "=" can stay as
  // it is.
  String R(u'"');
  for (const Char C : S) {
    switch (C.unicode()) {
      case u'\\': R += u"\\\\"; break;
      case u'"': R += u"\\\""; break;
      case u'\n': R += u"\\n"; break;
      case u'\r': R += u"\\r"; break;
      case u'=':
        R += EscapeEquals ? u"\\e" : u"=";
        break;
      default: R += C;
    }
  }
  return R + u'"';
}

// The text of S when all of S is one quoted text.
std::optional<String> unquote(const String& S) {
  // The size test rejects a lone '"', which would otherwise count as both the opening and the
  // closing quote.
  if (S.size() < 2 || !S.startsWith(u'"') || !S.endsWith(u'"')) return std::nullopt;
  String R;
  for (qsizetype I = 1; I < S.size() - 1; ++I) {
    const Char C = S[I];
    if (C == u'"') return std::nullopt;
    if (C != u'\\') {
      R += C;
      continue;
    }
    // Steps on to the escaped character. Landing on the last quote means that the backslash has
    // escaped it and the text never closes: in "a\" the backslash is at 2 and the step reaches 3,
    // the last index.
    if (++I == S.size() - 1) return std::nullopt;
    switch (S[I].unicode()) {
      case u'\\': R += u'\\'; break;
      case u'"': R += u'"'; break;
      case u'n': R += u'\n'; break;
      case u'r': R += u'\r'; break;
      case u'e': R += u'='; break;
      default: return std::nullopt;
    }
  }
  return R;
}

bool isUtf8(const QByteArray& Bytes) {
  QStringDecoder Decoder(QStringDecoder::Utf8);
  const String Text = Decoder.decode(Bytes);  // decoding happens on conversion
  return !Decoder.hasError();
}

String encodeName(const String& Name) {
  // Every other name is written in quotes, so a value really named @ becomes "@" with its quotes
  // and cannot be mistaken for the default value.
  return Name.isEmpty() ? String::fromUtf16(DefaultValueName) : quote(Name, /*EscapeEquals=*/true);
}

std::optional<String> decodeName(const String& Key) {
  if (Key == String::fromUtf16(DefaultValueName)) return String();
  std::optional<String> Name = unquote(Key);
  if (Name && Name->isEmpty()) return std::nullopt;  // "" is spelt "@"
  return Name;
}

// "dword:" and one to eight hex digits.
std::optional<Cardinal> parseDword(const String& Line) {
  const String Prefix = String::fromUtf16(DwordPrefix);
  const String Digits = Line.mid(Prefix.size());
  // Eight hex digits are 32 bits, so the shifts below lose nothing. For "dword:1F" Number goes 0,
  // 1, 31.
  if (!Line.startsWith(Prefix, Qt::CaseInsensitive) || Digits.isEmpty() || Digits.size() > 8) return std::nullopt;
  Cardinal Number = 0;
  for (const Char C : Digits) {
    const char16_t U = C.toLower().unicode();
    const int Digit = U >= u'0' && U <= u'9' ? U - u'0' : U >= u'a' && U <= u'f' ? U - u'a' + 10 : -1;
    if (Digit < 0) return std::nullopt;
    Number = Number << 4 | Cardinal(Digit);
  }
  return Number;
}

// IsInteger tells which of the two other fields counts; the one not in use keeps its empty or zero
// value.
struct TParsedValue {
  bool IsInteger = false;
  String Text;
  Integer Number = 0;
};

// A quoted text or a dword; none for anything else.
std::optional<TParsedValue> parseValue(const String& Encoded) {
  if (const std::optional<String> Text = unquote(Encoded)) return TParsedValue{false, *Text, 0};
  if (const std::optional<Cardinal> Number = parseDword(Encoded)) return TParsedValue{true, String(), Integer(*Number)};
  return std::nullopt;
}

String encodeString(const String& Value) { return quote(Value, /*EscapeEquals=*/false); }

String encodeInteger(Integer Value) {
  // The cast writes a negative number as its two's complement bits, which parseValue casts back:
  // -1 is stored as dword:ffffffff and 26 as dword:0000001a.
  return String::fromUtf16(DwordPrefix) + QStringLiteral("%1").arg(Cardinal(Value), 8, 16, QLatin1Char('0'));
}

// ------------------------------------------------------------------ paths

// Key names may hold anything but "\", "]" and control characters, which
// would break the line structure of the file (or the INI file refuses).
bool validKeyName(const String& Name) {
  // "\" needs no test here because resolvePath has already split the path at it.
  for (const Char C : Name)
    if (C.unicode() < 0x20 || C == u']') return false;
  return true;
}

// The path Key names from Current, without leading or trailing "\" and with
// empty parts dropped; none for an invalid name.
std::optional<String> resolvePath(const String& Current, const String& Key) {
  QStringList Parts;
  if (!Key.startsWith(KeyDelimiter)) Parts = Current.split(KeyDelimiter, Qt::SkipEmptyParts);
  Parts += Key.split(KeyDelimiter, Qt::SkipEmptyParts);
  for (const String& Part : Parts)
    if (!validKeyName(Part)) return std::nullopt;
  return Parts.join(KeyDelimiter);
}

// ------------------------------------------------------------ hive view

// A hive as the sections of an INI file named "<root>\<path>".
class THiveView {
public:
  // The view only refers to Ini, which must outlive it.
  THiveView(TMemIniFile& Ini, HKEY Root) : FIni(Ini), FRoot(rootName(Root)) {}

  String section(const String& Path) const { return Path.isEmpty() ? FRoot : FRoot + KeyDelimiter + Path; }

  bool keyExists(const String& Path) const {
    // The root has no need of a section, so it exists even in an empty hive.
    if (Path.isEmpty()) return true;
    const String Own = section(Path);
    // A key also exists when only something below it has a section: a file with just Software\A\B
    // still has the key Software\A.
    for (const String& S : sections())
      if (AnsiSameText(S, Own) || isBelow(S, Own)) return true;
    return false;
  }

  void createKey(const String& Path) {
    // TMemIniFile makes a section only around a key: add one and take it
    // away.  "~" is no encoded name (those are quoted or "@").
    const String Placeholder = QStringLiteral("~");
    FIni.WriteString(section(Path), Placeholder, String());
    FIni.DeleteKey(section(Path), Placeholder);
  }

  bool deleteKey(const String& Path) {
    const String Own = section(Path);
    bool Found = false;
    // sections() returns a copy of the names, so erasing inside the loop does not disturb the
    // iteration. The whole subtree goes, since a section left below would keep the key in
    // existence.
    for (const String& S : sections())
      if (AnsiSameText(S, Own) || isBelow(S, Own)) {
        FIni.EraseSection(S);
        Found = true;
      }
    return Found;
  }

  // The first spelling of each subkey name, in file order.
  std::vector<String> subKeys(const String& Path) const {
    const String Own = section(Path);
    std::vector<String> Names;
    for (const String& S : sections()) {
      if (!isBelow(S, Own)) continue;
      // Takes the part right after the key: under Software, the section of Software\A\B gives A.
      // Several sections below A give the same name, hence the check for duplicates, which ignores
      // case.
      const String Name = S.mid(Own.size() + 1).section(KeyDelimiter, 0, 0);
      if (!contains(Names, Name)) Names.push_back(Name);
    }
    return Names;
  }

  // The names of the values that parse, in file order.
  std::vector<String> valueNames(const String& Path) const {
    TStringList Keys;
    FIni.ReadSection(section(Path), &Keys);
    std::vector<String> Names;
    for (Integer I = 0; I < Keys.Count(); ++I) {
      const std::optional<String> Name = decodeName(Keys.Strings(I));
      // A line that does not parse is left out, just as value() finds nothing for it, so each name
      // listed here can also be read.
      if (Name && parseValue(FIni.ReadString(section(Path), Keys.Strings(I), String()))) Names.push_back(*Name);
    }
    return Names;
  }

  std::optional<TParsedValue> value(const String& Path, const String& Name) const {
    // A missing line reads as the empty default, which parses as no value. An empty text is stored
    // as two quotes and so stays distinct from it.
    return parseValue(FIni.ReadString(section(Path), encodeName(Name), String()));
  }

  void setValue(const String& Path, const String& Name, const String& Encoded) {
    FIni.WriteString(section(Path), encodeName(Name), Encoded);
  }

  void deleteValue(const String& Path, const String& Name) { FIni.DeleteKey(section(Path), encodeName(Name)); }

private:
  std::vector<String> sections() const {
    TStringList List;
    FIni.ReadSections(&List);
    std::vector<String> Names;
    for (Integer I = 0; I < List.Count(); ++I) Names.push_back(List.Strings(I));
    return Names;
  }

  static bool isBelow(const String& Section, const String& Own) {
    // The size test comes first because it guards the index. The delimiter test keeps siblings
    // apart: Software is not below Soft, since the character after Soft is "t" and not "\".
    return Section.size() > Own.size() + 1 && Section[Own.size()] == KeyDelimiter &&
           AnsiSameText(Section.left(Own.size()), Own);
  }

  static bool contains(const std::vector<String>& Names, const String& Name) {
    for (const String& N : Names)
      if (AnsiSameText(N, Name)) return true;
    return false;
  }

  TMemIniFile& FIni;
  String FRoot;
};

// The first processor's fields of /proc/cpuinfo ("name : value" lines up to
// the first blank line).
std::map<String, String> firstProcessorFields(const String& CpuInfo) {
  std::map<String, String> Fields;
  for (const String& Line : CpuInfo.split(u'\n')) {
    if (Line.trimmed().isEmpty()) {
      // Blank lines before the first field are skipped; the first one after it ends the
      // processor's block.
      if (!Fields.empty()) break;
      continue;
    }
    const qsizetype Colon = Line.indexOf(u':');
    // The line is split at its first colon, so a value may hold more of them. A name that comes
    // twice keeps its first value, and a line with nothing before the colon is dropped.
    if (Colon > 0) Fields.try_emplace(Line.left(Colon).trimmed(), Line.mid(Colon + 1).trimmed());
  }
  return Fields;
}

// HKLM's processor description, as the system's processor key spells it:
// "Intel64 Family 6 Model 158 Stepping 10", the model name and the clock in
// whole MHz.  Fields the text lacks make no value; no text makes no key.
void addProcessorKey(THiveView& View) {
  const std::map<String, String> F = firstProcessorFields(CpuInfoText());
  if (F.empty()) return;
  const String Key = String::fromUtf16(ProcessorKey);
  View.createKey(Key);
  auto Field = [&F](const char* Name) {
    const auto It = F.find(QString::fromLatin1(Name));
    return It == F.end() ? String() : It->second;
  };
  // Without a family there is no Identifier at all, while a missing model or stepping only leaves
  // its place in the text empty.
  if (!Field("cpu family").isEmpty()) {
    const String Vendor = Field("vendor_id");
    const String Arch = Vendor == QLatin1String("GenuineIntel")   ? QStringLiteral("Intel64")
                        : Vendor == QLatin1String("AuthenticAMD") ? QStringLiteral("AMD64")
                                                                   : QStringLiteral("x86");
    View.setValue(Key, QStringLiteral("Identifier"),
                  encodeString(QStringLiteral("%1 Family %2 Model %3 Stepping %4")
                                   .arg(Arch, Field("cpu family"), Field("model"), Field("stepping"))));
  }
  if (!Field("model name").isEmpty())
    View.setValue(Key, QStringLiteral("ProcessorNameString"), encodeString(Field("model name")));
  bool Ok = false;
  // A missing field is an empty text, which fails to convert, so no clock value is written.
  // Otherwise it is rounded: 2599.998 is stored as 2600.
  const double MHz = Field("cpu MHz").toDouble(&Ok);
  if (Ok) View.setValue(Key, QStringLiteral("~MHz"), encodeInteger(Integer(std::lround(MHz))));
}

}  // namespace

// ------------------------------------------------------------ THiveLock

// The store locked for one operation and the hive of one root.  HKCR and
// HKLM are made anew each time.
class THiveLock {
public:
  // The members are initialized in the order of their declaration, so the mutex is already held
  // when hive() may load the file. They are destroyed in reverse, which drops the view and a
  // temporary hive before the mutex is released.
  explicit THiveLock(HKEY Root) : FStore(RegistryStore()), FGuard(FStore.FLock) {
    if (Root == HKEY_CURRENT_USER) {
      FView.emplace(FStore.hive(), Root);
      return;
    }
    // With no file name this hive lives in memory only. Its presence is also what makes writable()
    // false, so changes to these two roots are refused.
    FReadOnlyHive = std::make_unique<TMemIniFile>(String());
    FView.emplace(*FReadOnlyHive, Root);
    // Installed() is asked with the store's mutex held and so must not call back into the registry
    // on this thread.
    if (Root == HKEY_CLASSES_ROOT && WordServer().Installed()) FView->createKey(String::fromUtf16(WordApplicationKey));
    if (Root == HKEY_LOCAL_MACHINE) addProcessorKey(*FView);
  }

  THiveView& view() { return *FView; }
  bool writable() const { return !FReadOnlyHive; }
  bool save() { return FStore.save(); }
  const String& readError() const { return FStore.readError(); }

private:
  TRegistryStore& FStore;
  std::lock_guard<std::mutex> FGuard;
  std::unique_ptr<TMemIniFile> FReadOnlyHive;
  std::optional<THiveView> FView;
};

// ------------------------------------------------------------ TRegistry

void TRegistry::SetRootKey(HKEY Value) {
  // The result is dropped: the call serves only for the assertion on an unknown root.
  rootName(Value);
  // The open path belongs to the old root, so the new one starts at the top of its hive.
  CloseKey();
  FRootKey = Value;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  const std::optional<String> Path = resolvePath(FCurrentPath, Key);
  if (!Path) return false;
  THiveLock Lock(FRootKey);
  if (!Lock.view().keyExists(*Path)) {
    if (!CanCreate || !Lock.writable()) return false;
    Lock.view().createKey(*Path);
    // A failed save reloads the hive from the file, which also takes back the key just created.
    if (!Lock.save()) return false;
  }
  // The current key changes only once everything has succeeded; after a failed open the previous
  // key is still the current one.
  FCurrentPath = *Path;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  const std::optional<String> Path = resolvePath(FCurrentPath, Key);
  if (!Path) return false;
  THiveLock Lock(FRootKey);
  if (!Lock.view().keyExists(*Path)) return false;
  FCurrentPath = *Path;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FReadOnly = false;
}

bool TRegistry::KeyExists(const String& Key) {
  const std::optional<String> Path = resolvePath(FCurrentPath, Key);
  if (!Path) return false;
  THiveLock Lock(FRootKey);
  return Lock.view().keyExists(*Path);
}

bool TRegistry::DeleteKey(const String& Key) {
  const std::optional<String> Path = resolvePath(FCurrentPath, Key);
  // An empty path is the root, and deleting it would erase the whole hive. With a key open, an
  // empty Key resolves to that key and deletes it with all its subkeys.
  if (!Path || Path->isEmpty()) return false;
  THiveLock Lock(FRootKey);
  if (!Lock.writable() || !Lock.view().deleteKey(*Path)) return false;
  return Lock.save();
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  THiveLock Lock(FRootKey);
  Strings->BeginUpdate();
  Strings->Clear();
  for (const String& Name : Lock.view().subKeys(FCurrentPath)) Strings->Add(Name);
  Strings->EndUpdate();
}

bool TRegistry::ValueExists(const String& Name) {
  THiveLock Lock(FRootKey);
  return Lock.view().value(FCurrentPath, Name).has_value();
}

void TRegistry::GetValueNames(TStrings* Strings) {
  THiveLock Lock(FRootKey);
  Strings->BeginUpdate();
  Strings->Clear();
  for (const String& Name : Lock.view().valueNames(FCurrentPath)) Strings->Add(Name);
  Strings->EndUpdate();
}

namespace {

std::optional<TParsedValue> readValue(HKEY Root, const String& Path, const String& Name) {
  // The lock ends on return and the caller gets a copy, so it may throw, convert or take the lock
  // again.
  THiveLock Lock(Root);
  return Lock.view().value(Path, Name);
}

}  // namespace

String TRegistry::ReadString(const String& Name) {
  const std::optional<TParsedValue> V = readValue(FRootKey, FCurrentPath, Name);
  // Only a stored integer is an error here; a missing value reads as an empty text. ReadInteger
  // has no such neutral answer and throws for a missing value too.
  if (V && V->IsInteger) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
  return V ? V->Text : String();
}

Integer TRegistry::ReadInteger(const String& Name) {
  const std::optional<TParsedValue> V = readValue(FRootKey, FCurrentPath, Name);
  if (!V || !V->IsInteger) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
  return V->Number;
}

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

void TRegistry::writeValue(const String& Name, const String& Line) {
  THiveLock Lock(FRootKey);
  const String Failed = QStringLiteral("Failed to set data for '%1'").arg(Name);
  if (FReadOnly || !Lock.writable()) throw ERegistryException(Failed);
  // Nothing checks that the key still exists: if it was deleted after it was opened, the write
  // makes its section again.
  Lock.view().setValue(FCurrentPath, Name, Line);
  if (Lock.save()) return;
  // save() has already reloaded the hive, so the change is gone from memory too. A read error now
  // means that the file itself was unusable, and its reason goes into the message; otherwise the
  // writing failed.
  if (Lock.readError().isEmpty()) throw ERegistryException(Failed);
  throw ERegistryException(QStringLiteral("%1. %2. The file is left as it is.").arg(Failed, Lock.readError()));
}

void TRegistry::WriteString(const String& Name, const String& Value) { writeValue(Name, encodeString(Value)); }

void TRegistry::WriteInteger(const String& Name, Integer Value) { writeValue(Name, encodeInteger(Value)); }

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

bool TRegistry::DeleteValue(const String& Name) {
  THiveLock Lock(FRootKey);
  // The value is looked up first, so that a missing one gives false without the file being
  // written.
  if (FReadOnly || !Lock.writable() || !Lock.view().value(FCurrentPath, Name)) return false;
  Lock.view().deleteValue(FCurrentPath, Name);
  return Lock.save();
}

// ------------------------------------------------------------ TRegIniFile

TRegIniFile::TRegIniFile(const String& AFileName, HKEY ARootKey) : TCustomIniFile(AFileName), FRootKey(ARootKey) {}

String TRegIniFile::sectionPath(const String& Section) const {
  // The leading "\" makes the path absolute, so it does not depend on what the TRegistry has open.
  // File name Software\App and section Main give \Software\App\Main; an empty section is the key
  // of the file name itself.
  String Path = u'\\' + FileName();
  if (!Section.isEmpty()) Path += u'\\' + Section;
  return Path;
}

bool TRegIniFile::openForRead(TRegistry& Reg, const String& Section) const {
  Reg.SetRootKey(FRootKey);
  return Reg.OpenKeyReadOnly(sectionPath(Section));
}

String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  TRegistry Reg;
  if (!openForRead(Reg, Section)) return Default;
  // readValue is used instead of Reg.ReadString, which would throw for an integer; here one is
  // returned as decimal text. The mutex is taken twice, for the open and for the read, and a value
  // deleted in between gives Default.
  const std::optional<TParsedValue> V = readValue(FRootKey, Reg.CurrentPath(), Ident);
  if (!V) return Default;
  return V->IsInteger ? IntToStr(V->Number) : V->Text;
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TRegistry Reg;
  Reg.SetRootKey(FRootKey);
  // A new key is saved here and the value again by the write below, so the first write to a
  // section writes the file twice.
  if (!Reg.OpenKey(sectionPath(Section), /*CanCreate=*/true))
    throw ERegistryException(QStringLiteral("Failed to create key '%1'").arg(sectionPath(Section)));
  Reg.WriteString(Ident, Value);
}

void TRegIniFile::ReadSection(const String& Section, TStrings* Strings) const {
  TRegistry Reg;
  // The return skips the Clear below, which empties the list when the section does not exist.
  if (openForRead(Reg, Section)) return Reg.GetValueNames(Strings);
  Strings->Clear();
}

void TRegIniFile::ReadSections(TStrings* Strings) const {
  TRegistry Reg;
  if (openForRead(Reg, String())) return Reg.GetKeyNames(Strings);
  Strings->Clear();
}

void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  TStringList Names;
  ReadSection(Section, &Names);
  Strings->BeginUpdate();
  Strings->Clear();
  for (Integer I = 0; I < Names.Count(); ++I)
    Strings->Add(Names.Strings(I) + u'=' + ReadString(Section, Names.Strings(I), String()));
  Strings->EndUpdate();
}

void TRegIniFile::EraseSection(const String& Section) {
  TRegistry Reg;
  Reg.SetRootKey(FRootKey);
  // A section that does not exist is no error. An empty Section names the key of the file name
  // itself, which then goes with everything below it.
  if (Reg.KeyExists(sectionPath(Section)) && !Reg.DeleteKey(sectionPath(Section)))
    throw ERegistryException(QStringLiteral("Failed to delete key '%1'").arg(sectionPath(Section)));
}

void TRegIniFile::DeleteKey(const String& Section, const String& Ident) {
  // A missing value is passed over quietly, so that the exception below stands for a deletion that
  // did not work.
  if (!ValueExists(Section, Ident)) return;
  TRegistry Reg;
  Reg.SetRootKey(FRootKey);
  if (!Reg.OpenKey(sectionPath(Section), /*CanCreate=*/false) || !Reg.DeleteValue(Ident))
    throw ERegistryException(QStringLiteral("Failed to delete data for '%1'").arg(Ident));
}

bool TRegIniFile::SectionExists(const String& Section) const {
  TRegistry Reg;
  Reg.SetRootKey(FRootKey);
  return Reg.KeyExists(sectionPath(Section));
}

bool TRegIniFile::ValueExists(const String& Section, const String& Ident) const {
  TRegistry Reg;
  return openForRead(Reg, Section) && Reg.ValueExists(Ident);
}

// ------------------------------------------------------- TRegistryStore

TRegistryStore::TRegistryStore(const String& Folder) : FFolder(Folder) {}

TRegistryStore::~TRegistryStore() = default;

String TRegistryStore::FileName() const {
  // An empty folder means a store in memory only: it has no file name, load() reads nothing and
  // save() reports success without writing.
  return FFolder.isEmpty() ? String() : IncludeTrailingPathDelimiter(FFolder) + String::fromUtf16(HiveFileName);
}

// A file that could not be read is tried again at each use, so mending it
// takes effect without a restart.
TMemIniFile& TRegistryStore::hive() {
  // A reload replaces the object, so a reference from an earlier call must not be kept beyond the
  // lock it was obtained under.
  if (!FHive || !FReadError.isEmpty()) load();
  return *FHive;
}

// A file that cannot be read gives an empty hive, one that is not UTF-8 its
// text with the bad bytes replaced; either way FReadError says why, and
// save() keeps off the file.
void TRegistryStore::load() {
  FReadError.clear();
  // The empty hive is put in place before anything is read, so there is one to work with however
  // the reading ends. It is given the file name without a reload so that UpdateFile can later
  // create a file that does not exist yet.
  FHive = std::make_unique<TMemIniFile>(String());
  FHive->Rename(FileName(), /*Reload=*/false);
  // A file that does not exist is an ordinary empty registry, not a read error, and so can be
  // saved.
  if (FFolder.isEmpty() || !QFileInfo::exists(FileName())) return;
  try {
    TMemoryStream Bytes;
    Bytes.LoadFromFile(FileName());
    if (!isUtf8(QByteArray::fromRawData(static_cast<const char*>(Bytes.Memory()), qsizetype(Bytes.Size()))))
      FReadError = QStringLiteral("File \"%1\" is not UTF-8 text").arg(FileName());
    FHive->Rename(FileName(), /*Reload=*/true);
  } catch (const EFOpenError& E) {
    FReadError = E.Message;
  } catch (const EStreamError& E) {
    FReadError = QStringLiteral("Cannot read file \"%1\". %2").arg(FileName(), E.Message);
  }
}

bool TRegistryStore::save() {
  if (FFolder.isEmpty()) return true;
  try {
    // After a read error the hive may lack what the file holds, and writing it would destroy that
    // content. FHive is set by now, because THiveLock calls hive() before a change can be made.
    if (FReadError.isEmpty() && ForceDirectories(FFolder)) {
      FHive->UpdateFile();
      return true;
    }
  } catch (const EFCreateError&) {
  }
  // Reading the file again discards the change that could not be saved, so memory does not run
  // ahead of the disk.
  load();
  return false;
}

String DefaultRegistryFolder() {
  String Base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored just like an unset one.
  if (Base.isEmpty() || !Base.startsWith(u'/')) Base = qEnvironmentVariable("HOME") + QStringLiteral("/.config");
  return IncludeTrailingPathDelimiter(Base) + String::fromUtf16(AppFolderName);
}

TRegistryStore& RegistryStore() {
  // The scope is asked first, so code under a scope works without InitializeRegistry.
  if (ScopeStore) return *ScopeStore;
  assert(ProcessStore && "registry used before the os unit was initialized");
  return *ProcessStore;
}

// FPrevious takes the enclosing scope's store before the body replaces it. Nested scopes must
// therefore end in reverse order, or a pointer to a destroyed store would be put back.
TRegistryStoreScope::TRegistryStoreScope(const String& Folder) : FStore(Folder), FPrevious(ScopeStore) {
  ScopeStore = &FStore;
}

TRegistryStoreScope::~TRegistryStoreScope() { ScopeStore = FPrevious; }

// ---------------------------------------------------------- Tee options

namespace {

String teeEditorKey() { return String::fromUtf16(TeeEditorKey); }

template <class T, class Read>
T readOption(const T& Default, Read ReadValue) {
  TRegistry Reg;
  if (!Reg.OpenKeyReadOnly(teeEditorKey())) return Default;
  try {
    // A missing number or one of the wrong type arrives as an exception and becomes Default.
    return ReadValue(Reg);
  } catch (const ERegistryException&) {
    return Default;
  }
}

template <class Write>
void saveOption(Write WriteValue) {
  TRegistry Reg;
  // Saving an option is best effort: when the key cannot be opened or created, the caller is not
  // told.
  if (!Reg.OpenKey(teeEditorKey(), /*CanCreate=*/true)) return;
  try {
    WriteValue(Reg);
  } catch (const ERegistryException&) {
    // The store is unchanged: a failed write leaves nothing behind.
  }
}

}  // namespace

bool TeeReadBoolOption(const String& Name, bool Default) {
  return readOption(Default, [&](TRegistry& Reg) { return Reg.ReadBool(Name); });
}

Integer TeeReadIntegerOption(const String& Name, Integer Default) {
  return readOption(Default, [&](TRegistry& Reg) { return Reg.ReadInteger(Name); });
}

String TeeReadStringOption(const String& Name, const String& Default) {
  return readOption(Default, [&](TRegistry& Reg) {
    // ReadString answers a missing value with an empty text and no exception, so without this test
    // Default would never be used for one.
    if (!Reg.ValueExists(Name)) return Default;
    return Reg.ReadString(Name);
  });
}

void TeeSaveBoolOption(const String& Name, bool Value) {
  saveOption([&](TRegistry& Reg) { Reg.WriteBool(Name, Value); });
}

void TeeSaveIntegerOption(const String& Name, Integer Value) {
  saveOption([&](TRegistry& Reg) { Reg.WriteInteger(Name, Value); });
}

void InitializeRegistry() {
  // A second call keeps the existing store. Its file is not read here but at the first use of the
  // hive.
  if (!ProcessStore) ProcessStore = new TRegistryStore(DefaultRegistryFolder());
}

void FinalizeRegistry() {
  // There is nothing to flush, since each change was saved when it was made. Clearing the pointer
  // lets InitializeRegistry create a new store later.
  delete ProcessStore;
  ProcessStore = nullptr;
}
