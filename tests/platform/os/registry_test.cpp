/*
 * Exercises a registry kept in a text file, through TRegistry, TRegIniFile and the Tee option
 * functions. A TRegistryStoreScope sets the store that these calls share while it lives, so a test
 * can write under one scope and open a second on the same folder to see what reached the disk. The
 * classes and machine hives are checked against replaceable answers about Word and the processor.
 * Further tests block or damage the file and check that writes are refused, that the file stays as
 * it was and that reads still give what they can.
 */
#include "platform/os/registry.h"

#include "platform/os/sysinfo.h"

#include "platform/os/osunit.h"
#include "platform/os/wordapp.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeUnits({OsUnit});
    ASSERT_TRUE(Dir.isValid());
  }
  // The name must match the one TRegistryStore appends to its folder, or the tests would prepare
  // and inspect a file that the store does not use.
  String storePath() const { return Dir.filePath(QStringLiteral("registry.reg")); }
  QByteArray fileBytes() { return FileBytes(storePath()); }
  void writeFile(const QByteArray& Data) { WriteFileBytes(storePath(), Data); }
  QStringList keyNames(TRegistry& Reg) {
    TStringList List;
    Reg.GetKeyNames(&List);
    return LinesOf(List);
  }
  QStringList valueNames(TRegistry& Reg) {
    TStringList List;
    Reg.GetValueNames(&List);
    return LinesOf(List);
  }

  QTemporaryDir Dir;
};

// Contains the characters that the file format uses itself, such as the equals sign, quote,
// backslash, brackets and line ends, and text beyond ASCII. It serves as both name and value, so
// each needs working escapes.
const String Hostile = QStringLiteral("= \" \\ ; [x] \n\r=end Статья");

// File permissions bind this thread for as long as the result lives, as they
// bind an ordinary user, also when the tests run as root.
auto permissionsBind() {
  // The two capabilities removed below let root pass over file modes. They leave just the
  // effective set and stay permitted, which is why the returned object can put them back. The
  // caller must keep that object, as dropping it restores them at once.
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> Saved{};
  ::syscall(SYS_capget, &Header, Saved.data());
  auto Reduced = Saved;
  // Version 3 spreads the capability bits over two 32-bit elements. Both bits here are below 32,
  // so changing element 0 is enough.
  Reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  ::syscall(SYS_capset, &Header, Reduced.data());
  // Header and Saved are captured by value because the locals are gone when the lambda runs.
  return TScopeExit([Header, Saved]() mutable { ::syscall(SYS_capset, &Header, Saved.data()); });
}

// Opens the file instead of looking at its mode, because dropping the capabilities may have failed
// or the file system may not enforce modes.
bool canOpen(const String& FileName) {
  const int Handle = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC);
  if (Handle >= 0) ::close(Handle);
  return Handle >= 0;
}

// A small valid store. The value "good" is what expectWritesRefused looks for to tell that the
// readable part was read.
const QByteArray Settings = "[HKEY_CURRENT_USER\\K]\r\n\"good\"=\"yes\"\r\n";

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
  {
    const TRegistryStoreScope Store(Dir.path());
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(QStringLiteral("Software\\Bibliona\\Настройки"), /*CanCreate=*/true));
    Reg.WriteString(QStringLiteral("Text"), QStringLiteral("  Статья  "));
    Reg.WriteInteger(QStringLiteral("Count"), 13);
    Reg.WriteInteger(QStringLiteral("Negative"), -2);
    Reg.WriteBool(QStringLiteral("Flag"), true);
    // The empty name means the default value of the key, which the file marks with a bare @. The
    // value really named "@" is written further down to show that the two stay apart.
    Reg.WriteString(String(), QStringLiteral("default"));
    Reg.WriteString(Hostile, Hostile);
    Reg.WriteString(QStringLiteral("@"), QStringLiteral("at"));
    Reg.WriteString(QStringLiteral("Empty"), String());
  }
  // A second store on the same folder has to load the file, so the checks below see what was saved
  // and not what the first store held in memory.
  const TRegistryStoreScope Reloaded(Dir.path());
  TRegistry Reg;
  // The leading backslash starts at the root, and names match without regard to case, in Cyrillic
  // as well.
  ASSERT_TRUE(Reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\bibliona\\НАСТРОЙКИ")));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("text")), QStringLiteral("  Статья  "));
  EXPECT_EQ(Reg.ReadInteger(QStringLiteral("COUNT")), 13);
  EXPECT_EQ(Reg.ReadInteger(QStringLiteral("Negative")), -2);
  EXPECT_TRUE(Reg.ReadBool(QStringLiteral("Flag")));
  // A bool is stored as the integer 1 or 0, so both read methods accept it.
  EXPECT_EQ(Reg.ReadInteger(QStringLiteral("Flag")), 1);
  EXPECT_EQ(Reg.ReadString(String()), QStringLiteral("default"));
  EXPECT_EQ(Reg.ReadString(Hostile), Hostile);
  EXPECT_EQ(Reg.ReadString(QStringLiteral("@")), QStringLiteral("at"));
  // ReadString could not show this, as it gives an empty string for a missing value too.
  EXPECT_TRUE(Reg.ValueExists(QStringLiteral("Empty")));
  // Names come back in the order and spelling in which they were written.
  EXPECT_EQ(valueNames(Reg), QStringList({"Text", "Count", "Negative", "Flag", "", Hostile, "@", "Empty"}));
}

TEST_F(RegistryTest, FileLayout) {
  const TRegistryStoreScope Store(Dir.path());
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("Software\\A"), /*CanCreate=*/true));
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("Empty"), /*CanCreate=*/true)) << "relative to Software\\A";
  // The open key is now Software\A\Empty. Without closing it, the next path would be looked up
  // below that key and not from the root.
  Reg.CloseKey();
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("Software\\A"), /*CanCreate=*/false));
  Reg.WriteString(QStringLiteral("a=b"), QStringLiteral("x=\"y\""));
  Reg.WriteInteger(QStringLiteral("n"), 13);
  Reg.WriteString(String(), QStringLiteral("d"));
  const String Text = String::fromUtf8(fileBytes());
  EXPECT_TRUE(Text.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\A\\Empty]"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\A]")));
  // In a name the equals sign is written as \e, while in the quoted value it stays and the quotes
  // get a backslash.
  EXPECT_TRUE(Text.contains(QStringLiteral(R"("a\eb"="x=\"y\"")"))) << Text.toStdString();
  // An integer is written as eight hexadecimal digits, so 13 becomes 0000000d.
  EXPECT_TRUE(Text.contains(QStringLiteral("\"n\"=dword:0000000d")));
  EXPECT_TRUE(Text.contains(QStringLiteral("@=\"d\"")));
}

TEST_F(RegistryTest, HandWrittenFileSkipsWhatDoesNotParse) {
  // Each bad line is dropped by itself and the lines around it still count. The faults are a value
  // without quotes, the unknown escape \t, nine digits where eight are the limit, the letter g
  // among hexadecimal digits, and a name without quotes.
  writeFile(
      "[HKEY_CURRENT_USER\\K]\n"
      "\"good\"=\"yes\"\n"
      "\"n\"=DWORD:FFFFFFFF\n"
      "\"unquoted\"=text\n"
      "\"bad escape\"=\"a\\tb\"\n"
      "\"long\"=dword:123456789\n"
      "\"hex\"=dword:12g4\n"
      "plain=\"x\"\n"
      "; comment\n"
      "garbage line\n");
  const TRegistryStoreScope Store(Dir.path());
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly(QStringLiteral("K")));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("good")), QStringLiteral("yes"));
  // All 32 bits are set, which reads as -1 in a signed integer. The prefix and the digits are
  // accepted in upper case as well.
  EXPECT_EQ(Reg.ReadInteger(QStringLiteral("n")), -1);
  for (const char* Name : {"unquoted", "bad escape", "long", "hex"}) {
    SCOPED_TRACE(Name);
    EXPECT_FALSE(Reg.ValueExists(QString::fromLatin1(Name)));
    EXPECT_EQ(Reg.ReadString(QString::fromLatin1(Name)), String());
  }
  EXPECT_EQ(valueNames(Reg), QStringList({"good", "n"}));
}

TEST_F(RegistryTest, ReadsNeverCreateTheFile) {
  TRegistryStoreScope Store(Dir.path());
  TRegistry Reg;
  EXPECT_FALSE(Reg.OpenKeyReadOnly(QStringLiteral("Software\\Missing")));
  EXPECT_FALSE(Reg.OpenKey(QStringLiteral("Software\\Missing"), /*CanCreate=*/false));
  EXPECT_FALSE(Reg.KeyExists(QStringLiteral("Software")));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("x")), String());
  // The option functions look up a key that does not exist here. They must answer the default
  // without creating that key, since creating it would write the file.
  EXPECT_EQ(TeeReadIntegerOption(QStringLiteral("DefaultPalette"), 13), 13);
  EXPECT_EQ(TeeReadStringOption(QStringLiteral("DefaultCanvas"), QStringLiteral("GDI")), QStringLiteral("GDI"));
  EXPECT_FALSE(QFile::exists(Store.Store().FileName()));
}

TEST_F(RegistryTest, TypeErrorsAndMissingValues) {
  const TRegistryStoreScope Store;
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("K"), /*CanCreate=*/true));
  Reg.WriteString(QStringLiteral("s"), QStringLiteral("12"));
  Reg.WriteInteger(QStringLiteral("i"), 12);
  // The text "12" is not converted. ReadInteger raises the same error for a wrong type and for a
  // missing value, whereas ReadString raises for a wrong type and gives an empty string when the
  // value is missing.
  EXPECT_RAISES(Reg.ReadInteger(QStringLiteral("s")), ERegistryException, "Invalid data type for 's'");
  EXPECT_RAISES(Reg.ReadInteger(QStringLiteral("missing")), ERegistryException, "Invalid data type for 'missing'");
  EXPECT_RAISES(Reg.ReadBool(QStringLiteral("s")), ERegistryException, "Invalid data type for 's'");
  EXPECT_RAISES(Reg.ReadString(QStringLiteral("i")), ERegistryException, "Invalid data type for 'i'");
  EXPECT_EQ(Reg.ReadString(QStringLiteral("missing")), String());
  Reg.WriteString(QStringLiteral("I"), QStringLiteral("now text"));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("i")), QStringLiteral("now text")) << "a write replaces the type";
  EXPECT_EQ(valueNames(Reg), QStringList({"s", "i"})) << "the first spelling stays";
}

TEST_F(RegistryTest, KeysPathsAndDeletion) {
  const TRegistryStoreScope Store;
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("\\A\\B\\C"), /*CanCreate=*/true));
  EXPECT_EQ(Reg.CurrentPath(), QStringLiteral("A\\B\\C"));
  Reg.WriteString(QStringLiteral("v"), QStringLiteral("1"));
  // A path with a leading backslash ignores the key that is open, and a trailing backslash adds no
  // empty level.
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("\\A\\b2\\"), /*CanCreate=*/true));
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("\\a\\X"), /*CanCreate=*/true));
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("\\A"), /*CanCreate=*/false));
  // Lists the direct subkeys, each once: the path \a\X joined the existing A, and C does not
  // appear because it lies a level deeper.
  EXPECT_EQ(keyNames(Reg), QStringList({"B", "b2", "X"}));
  EXPECT_TRUE(Reg.KeyExists(QStringLiteral("b")) ) << "an intermediate key exists through its subkey";
  EXPECT_TRUE(Reg.KeyExists(QStringLiteral("\\A\\B\\C")));
  EXPECT_FALSE(Reg.KeyExists(QStringLiteral("B\\C\\D")));
  EXPECT_FALSE(Reg.KeyExists(QStringLiteral("\\A\\B\\")  + QStringLiteral("C2")));

  // Deletion takes the subkeys along, so B\C goes with B. The name is relative to A, which is
  // still open.
  EXPECT_TRUE(Reg.DeleteKey(QStringLiteral("B")));
  EXPECT_FALSE(Reg.KeyExists(QStringLiteral("B")));
  EXPECT_FALSE(Reg.KeyExists(QStringLiteral("B\\C")));
  EXPECT_TRUE(Reg.KeyExists(QStringLiteral("b2"))) << "a name that only starts alike stays";
  EXPECT_FALSE(Reg.DeleteKey(QStringLiteral("B")));
  EXPECT_FALSE(Reg.DeleteKey(QStringLiteral("\\"))) << "the root stays";
  // A key name stands on one line of the file, so a line break in it is refused.
  EXPECT_FALSE(Reg.OpenKey(QStringLiteral("bad\nname"), /*CanCreate=*/true));
  EXPECT_EQ(Reg.CurrentPath(), QStringLiteral("A")) << "a failed open keeps the open key";

  // With no key open, names count from the root, and the root can hold values of its own.
  Reg.CloseKey();
  EXPECT_EQ(keyNames(Reg), QStringList({"A"}));
  Reg.WriteString(QStringLiteral("root"), QStringLiteral("r"));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("root")), QStringLiteral("r"));
}

TEST_F(RegistryTest, RegIniFileMapsSectionsToSubkeys) {
  const TRegistryStoreScope Store(Dir.path());
  TRegIniFile Ini(QStringLiteral("Software\\App"));
  const String Sect = QStringLiteral("TfmMaindbgr");
  EXPECT_EQ(Ini.ReadString(Sect, QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
  EXPECT_FALSE(QFile::exists(storePath())) << "reads create nothing";

  Ini.WriteString(Sect, QString(), QStringLiteral("20,1"));
  Ini.WriteString(Sect, QStringLiteral("dbgr.author"), QStringLiteral("2,120"));
  Ini.WriteInteger(Sect, QStringLiteral("n"), 7);
  // An empty section name writes into Software\App itself, not into a subkey. The last check
  // relies on this to show that erasing the section spares its parent.
  Ini.WriteString(QString(), QStringLiteral("top"), QStringLiteral("t"));
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("\\Software\\App\\TfmMaindbgr"), /*CanCreate=*/false));
  EXPECT_EQ(Reg.ReadString(QString()), QStringLiteral("20,1")) << "ident \"\" is the default value";
  EXPECT_EQ(Ini.ReadString(QStringLiteral("TFMMAINDBGR"), QStringLiteral("DBGR.AUTHOR"), QString()),
            QStringLiteral("2,120"));
  EXPECT_EQ(Ini.ReadInteger(Sect, QStringLiteral("n"), 0), 7);
  // Written through Reg and read through Ini, which work on the same store. TRegIniFile turns the
  // integer into text where TRegistry::ReadString would raise.
  Reg.WriteInteger(QStringLiteral("dword"), -3);
  EXPECT_EQ(Ini.ReadString(Sect, QStringLiteral("dword"), QString()), QStringLiteral("-3"));

  TStringList List;
  Ini.ReadSections(&List);
  EXPECT_EQ(LinesOf(List), QStringList{"TfmMaindbgr"});
  Ini.ReadSectionValues(Sect, &List);
  // Each line is name=value. The default value has an empty name, so its line begins with the
  // equals sign.
  EXPECT_EQ(LinesOf(List), (QStringList{"=20,1", "dbgr.author=2,120", "n=7", "dword=-3"}));
  EXPECT_TRUE(Ini.SectionExists(Sect));
  EXPECT_TRUE(Ini.ValueExists(Sect, QStringLiteral("n")));

  Ini.DeleteKey(Sect, QStringLiteral("n"));
  // Deleting a value that is not there raises nothing, and the same holds for erasing a section
  // twice below.
  Ini.DeleteKey(Sect, QStringLiteral("never there"));
  EXPECT_FALSE(Ini.ValueExists(Sect, QStringLiteral("n")));
  Ini.EraseSection(Sect);
  Ini.EraseSection(Sect);
  EXPECT_FALSE(Ini.SectionExists(Sect));
  Ini.ReadSection(Sect, &List);
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(Ini.ReadString(QString(), QStringLiteral("top"), QString()), QStringLiteral("t"))
      << "erasing a section leaves its parent";
}

TEST_F(RegistryTest, RegIniFileWriteFailuresRaise) {
  const TRegistryStoreScope Store(Dir.path());
  // The machine hive takes no writes. TRegIniFile reports that by raising, unlike
  // TRegistry::OpenKey, which answers false when it cannot create a key.
  TRegIniFile Machine(QStringLiteral("Software"), HKEY_LOCAL_MACHINE);
  EXPECT_THROW(Machine.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")),
               ERegistryException);
  TRegIniFile Ini(QStringLiteral("Software"));
  // A closing bracket in the name would end the [key] line of the file too early, so such a
  // section is refused.
  EXPECT_THROW(Ini.WriteString(QStringLiteral("bad]name"), QStringLiteral("k"), QStringLiteral("v")),
               ERegistryException);
  EXPECT_FALSE(QFile::exists(storePath()));
}

TEST_F(RegistryTest, ReadOnlyKeysAndHives) {
  const TRegistryStoreScope Store;
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("K"), /*CanCreate=*/true));
  // K itself is writable. The error below comes from the way the key was opened.
  ASSERT_TRUE(Reg.OpenKeyReadOnly(QStringLiteral("\\K")));
  EXPECT_RAISES(Reg.WriteString(QStringLiteral("v"), QStringLiteral("x")), ERegistryException,
                "Failed to set data for 'v'");

  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  // This key stands for an installed Word: it is there as long as the word server is, and the
  // scope below with an absent server makes it vanish. It cannot be written, deleted or given
  // neighbours.
  EXPECT_TRUE(Reg.KeyExists(QStringLiteral("Word.Application")));
  EXPECT_TRUE(Reg.KeyExists(QStringLiteral("word.application")));
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("Word.Application"), /*CanCreate=*/false));
  EXPECT_RAISES(Reg.WriteInteger(QStringLiteral("v"), 1), ERegistryException, "Failed to set data for 'v'");
  EXPECT_FALSE(Reg.OpenKey(QStringLiteral("\\New"), /*CanCreate=*/true));
  EXPECT_FALSE(Reg.DeleteKey(QStringLiteral("\\Word.Application")));
  TRecordingWordServer NoWord;
  NoWord.Absent = true;
  {
    const TWordServerScope Scope(NoWord);
    EXPECT_FALSE(Reg.KeyExists(QStringLiteral("\\Word.Application")));
  }
  EXPECT_TRUE(Reg.KeyExists(QStringLiteral("\\Word.Application")));

  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Changing the root closes the open key, since its path belonged to the other hive.
  EXPECT_EQ(Reg.CurrentPath(), String());
  {
    const TCpuAnswersScope NoCpuInfo({.CpuInfo = String()});
    EXPECT_FALSE(Reg.KeyExists(QStringLiteral("Hardware")));
  }
  EXPECT_FALSE(Reg.OpenKey(QStringLiteral("Software"), /*CanCreate=*/true));
}

TEST_F(RegistryTest, MachineHiveDescribesTheFirstProcessorReadOnly) {
  // The leading backslash lets the second open below find the key from the root although a key is
  // already open.
  const String Key = QStringLiteral("\\Hardware\\Description\\System\\CentralProcessor\\0");
  // The text has the form of /proc/cpuinfo, where a blank line ends a processor. The second
  // processor is there to show that its name does not replace the first one's.
  const TCpuAnswersScope Intel({.CpuInfo = QStringLiteral("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                                         "cpu family\t: 6\nmodel\t\t: 158\n"
                                                         "model name\t: Test CPU @ 3.00GHz\nstepping\t: 10\n"
                                                         "cpu MHz\t\t: 2999.6\n\nprocessor\t: 1\n"
                                                         "model name\t: Second\n")});
  TRegistry Reg;
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(Reg.OpenKeyReadOnly(Key));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("Identifier")), QStringLiteral("Intel64 Family 6 Model 158 Stepping 10"));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("ProcessorNameString")), QStringLiteral("Test CPU @ 3.00GHz"));
  // 2999.6 is rounded; cutting off the fraction would give 2999.
  EXPECT_EQ(Reg.ReadInteger(QStringLiteral("~MHz")), 3000);
  EXPECT_RAISES(Reg.WriteInteger(QStringLiteral("~MHz"), 1), ERegistryException, "Failed to set data for '~MHz'");

  // A processor whose text names no family, model or clock (other
  // architectures) has only the values it can give.
  const TCpuAnswersScope Bare({.CpuInfo = QStringLiteral("processor\t: 0\nmodel name\t: Bare\n")});
  ASSERT_TRUE(Reg.OpenKeyReadOnly(Key));
  EXPECT_FALSE(Reg.ValueExists(QStringLiteral("Identifier")));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("ProcessorNameString")), QStringLiteral("Bare"));
  EXPECT_FALSE(Reg.ValueExists(QStringLiteral("~MHz")));
}

TEST_F(RegistryTest, FailedWriteLeavesNothingBehind) {
  // A plain file where the store needs a folder. Making blocker/sub below it fails even for root,
  // so the write fails on any machine.
  QFile Blocker(Dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
  Blocker.close();
  const TRegistryStoreScope Store(Dir.filePath(QStringLiteral("blocker/sub")));  // cannot be made
  TRegistry Reg;
  EXPECT_FALSE(Reg.OpenKey(QStringLiteral("K"), /*CanCreate=*/true));
  // The new key must not stay in memory after its save failed, or reads would show settings that
  // are lost at the next start.
  EXPECT_FALSE(Reg.KeyExists(QStringLiteral("K")));
  EXPECT_RAISES(Reg.WriteString(QStringLiteral("v"), QStringLiteral("x")), ERegistryException,
                "Failed to set data for 'v'");
  EXPECT_FALSE(Reg.ValueExists(QStringLiteral("v")));
  // The option function swallows the failed write instead of raising, and the read after it shows
  // that nothing was kept.
  TeeSaveIntegerOption(QStringLiteral("DefaultPalette"), 3);
  EXPECT_EQ(TeeReadIntegerOption(QStringLiteral("DefaultPalette"), 13), 13);
}

// The store in Dir has a file that cannot be taken as it is: reads see what
// could be read of it, and no write reaches the file, each naming Fault.
void expectWritesRefused(const QTemporaryDir& Dir, bool ReadsSettings, const String& Fault) {
  const TRegistryStoreScope Store(Dir.path());
  TRegistry Reg;
  // A failed ASSERT leaves just this function; the calling test goes on with its own checks.
  ASSERT_EQ(Reg.OpenKeyReadOnly(QStringLiteral("K")), ReadsSettings);
  if (ReadsSettings) {
    EXPECT_EQ(Reg.ReadString(QStringLiteral("good")), QStringLiteral("yes"));
  }
  // Needed for the check that follows: if K were still open read-only, the write would be refused
  // for that reason and not because of the file. With no key open the write goes to the root.
  Reg.CloseKey();
  EXPECT_RAISES(Reg.WriteString(QStringLiteral("v"), QStringLiteral("x")), ERegistryException,
                "Failed to set data for 'v'. " + Fault + ". The file is left as it is.");
  EXPECT_FALSE(Reg.ValueExists(QStringLiteral("v")));
  EXPECT_FALSE(Reg.OpenKey(QStringLiteral("New"), /*CanCreate=*/true));
  EXPECT_FALSE(Reg.DeleteKey(QStringLiteral("K")));
  // This must not raise although the save is refused. Whether the file was touched is for the
  // caller to check.
  TeeSaveIntegerOption(QStringLiteral("DefaultPalette"), 3);
}

TEST_F(RegistryTest, FolderInPlaceOfTheStoreIsKept) {
  const String File = Dir.filePath(QStringLiteral("registry.reg"));
  // The inner folder gives the caller something to look for: had a write replaced or cleared the
  // folder, it would be gone.
  ASSERT_TRUE(QDir().mkpath(File + QStringLiteral("/inside")));
  expectWritesRefused(Dir, /*ReadsSettings=*/false,
                      QStringLiteral("Cannot open file \"%1\". %2").arg(File, SysErrorMessage(EISDIR)));
  EXPECT_TRUE(QFileInfo(File + QStringLiteral("/inside")).isDir());
}

TEST_F(RegistryTest, StoreWithoutReadPermissionIsKeptAndReadOnceMended) {
  const String File = Dir.filePath(QStringLiteral("registry.reg"));
  writeFile(Settings);
  // Opened before the permissions are taken away and kept to the end, because the test is also
  // about this same store recovering. expectWritesRefused puts its own store in front of it for a
  // while.
  const TRegistryStoreScope Store(Dir.path());
  {
    const auto Bound = permissionsBind();
    ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 0), 0);
    // Without this the test would fail wherever modes are not enforced. Bound still restores the
    // capabilities when the test returns here.
    if (canOpen(File)) GTEST_SKIP() << "file permissions do not bind here";
    expectWritesRefused(Dir, /*ReadsSettings=*/false,
                        QStringLiteral("Cannot open file \"%1\". %2").arg(File, SysErrorMessage(EACCES)));
    // The scope inside expectWritesRefused has ended, so this write goes to the outer store, which
    // must refuse it with the same message.
    TRegistry Reg;
    EXPECT_RAISES(Reg.WriteString(QStringLiteral("v"), QStringLiteral("x")), ERegistryException,
                  QStringLiteral("Failed to set data for 'v'. Cannot open file \"%1\". %2. The file is left as it is.")
                      .arg(File, SysErrorMessage(EACCES)));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 0600), 0);
  // Compared before the next write, which changes the file rightfully.
  EXPECT_EQ(fileBytes(), Settings);
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(QStringLiteral("K"), /*CanCreate=*/false)) << "the same store reads the mended file";
  // The new value must join the old settings, not replace them. A store that still took the file
  // for empty would lose "good", which the reload below would show.
  Reg.WriteString(QStringLiteral("v"), QStringLiteral("x"));
  const TRegistryStoreScope Reloaded(Dir.path());
  TRegistry Again;
  ASSERT_TRUE(Again.OpenKeyReadOnly(QStringLiteral("K")));
  EXPECT_EQ(Again.ReadString(QStringLiteral("good")), QStringLiteral("yes"));
  EXPECT_EQ(Again.ReadString(QStringLiteral("v")), QStringLiteral("x"));
}

TEST_F(RegistryTest, StoreThatIsNotUtf8IsKept) {
  const String File = Dir.filePath(QStringLiteral("registry.reg"));
  // Settings written in a single-byte code page, then binary garbage.
  const QByteArray Bytes = Settings + "\"name\"=\"\xC6\xE6\"\r\n" + QByteArray("\x00\xFF\xFE\x80\r\n", 6);
  writeFile(Bytes);
  // The settings stand before the first bad byte and are still readable, hence true. Writing is
  // refused all the same, because saving what was understood would lose the rest.
  expectWritesRefused(Dir, /*ReadsSettings=*/true, QStringLiteral("File \"%1\" is not UTF-8 text").arg(File));
  EXPECT_EQ(fileBytes(), Bytes);
}

TEST_F(RegistryTest, TeeOptionsGiveTheDefaultForAnythingAmiss) {
  const TRegistryStoreScope Store;
  const String Key = String::fromUtf16(TeeEditorKey);
  EXPECT_EQ(TeeReadIntegerOption(QStringLiteral("DefaultPalette"), 13), 13) << "missing key";
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(Key, /*CanCreate=*/true));
  EXPECT_EQ(TeeReadIntegerOption(QStringLiteral("DefaultPalette"), 13), 13) << "missing value";
  // Stored with the wrong type on purpose: the text "7" must give the default 13 and not 7. Where
  // TRegistry raises for a wrong type, the option functions answer the default.
  Reg.WriteString(QStringLiteral("DefaultPalette"), QStringLiteral("7"));
  Reg.WriteInteger(QStringLiteral("DefaultCanvas"), 1);
  EXPECT_EQ(TeeReadIntegerOption(QStringLiteral("DefaultPalette"), 13), 13) << "string value";
  EXPECT_FALSE(TeeReadBoolOption(QStringLiteral("DefaultPalette"), false)) << "string value";
  EXPECT_EQ(TeeReadStringOption(QStringLiteral("DefaultCanvas"), QStringLiteral("GDI")), QStringLiteral("GDI"))
      << "integer value";
  EXPECT_EQ(TeeReadStringOption(QStringLiteral("Missing"), QStringLiteral("GDI")), QStringLiteral("GDI"));

  // Replaces the text "7" with an integer, so the read that gave the default before now gives 4.
  TeeSaveIntegerOption(QStringLiteral("DefaultPalette"), 4);
  TeeSaveBoolOption(QStringLiteral("SmoothGallery"), false);
  Reg.WriteString(QStringLiteral("DefaultCanvas"), QStringLiteral("OpenGL"));
  EXPECT_EQ(TeeReadIntegerOption(QStringLiteral("defaultpalette"), 13), 4);
  EXPECT_FALSE(TeeReadBoolOption(QStringLiteral("SmoothGallery"), true));
  EXPECT_EQ(Reg.ReadInteger(QStringLiteral("SmoothGallery")), 0);
  EXPECT_EQ(TeeReadStringOption(QStringLiteral("DefaultCanvas"), QStringLiteral("GDI")), QStringLiteral("OpenGL"));
}

TEST_F(RegistryTest, DefaultFolderFollowsTheConfigHome) {
  const QByteArray Saved = qgetenv("XDG_CONFIG_HOME");
  const bool Had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/cfg/");
  // These are EXPECT checks because a failed ASSERT would return before the variable is put back,
  // and later tests would see the changed value.
  EXPECT_EQ(DefaultRegistryFolder(), QStringLiteral("/cfg/bibliona"));
  qputenv("XDG_CONFIG_HOME", "relative");
  // A relative path is ignored as if the variable were unset, and .config below HOME is used.
  EXPECT_EQ(DefaultRegistryFolder(), qEnvironmentVariable("HOME") + QStringLiteral("/.config/bibliona"));
  if (Had)
    qputenv("XDG_CONFIG_HOME", Saved);
  else
    qunsetenv("XDG_CONFIG_HOME");
  // A slash at the end of the folder is not doubled. Without a folder there is no file name
  // either, not a bare registry.reg in the current folder.
  EXPECT_EQ(TRegistryStore(QStringLiteral("/x/")).FileName(), QStringLiteral("/x/registry.reg"));
  EXPECT_EQ(TRegistryStore(String()).FileName(), String());
}

}  // namespace
