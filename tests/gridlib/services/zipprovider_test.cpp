/*
 * Tests the zip file provider through its three states: idle, writing an archive to memory or to a
 * file, and reading one from a file. Archives are written with InitZipFileWriting, AddFile and
 * FinalizeZipFile, then checked independently through TZipFile and, where installed, the unzip
 * program. Other tests call methods in the wrong state or on bad input and check both the error
 * and the state left behind. The last ones cover the class objects and the default provider class,
 * which the counted start-up of the services unit sets and clears.
 */
#include "gridlib/services/zipprovider.h"

#include "gridlib/base/baseunit.h"
#include "gridlib/services/servicesunit.h"
#include "platform/os/zipfile.h"
#include "platform/rtl/streams.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/services/readbacktools.h"
#include "tests/support/testing.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace {

using TEntries = std::map<String, QByteArray>;

// Rewinds first, so the result is the whole content wherever the stream stood. The stream is left
// at its end and still belongs to the caller.
QByteArray bytesOf(TStream* Stream) {
  Stream->SetPosition(0);
  QByteArray Result(Stream->Size(), Qt::Uninitialized);
  Stream->ReadBuffer(Result.data(), Result.size());
  return Result;
}

// Entries go in by the map's key order, which the order given to expectArchive has to follow. Data
// is gone after each pass, so the provider must take the bytes during AddFile, and it must take
// them from the start although writing has left the position at the end.
void addEntries(TCustomFileZipingProviderEh& Provider, const TEntries& Entries) {
  for (const auto& [Name, Bytes] : Entries) {
    TMemoryStream Data;
    Data.WriteBuffer(Bytes.constData(), Bytes.size());
    Provider.AddFile(&Data, Name);
  }
}

// Reads the archive back through the platform's zip class: every entry
// deflated and equal to what was added, in the order added.
void expectArchive(TStream* Archive, const TEntries& Entries, const std::vector<String>& Order) {
  TZipFile Zip;
  Zip.Open(Archive, zmRead);
  // Fatal, as the loop indexes Order by the archive's count. It leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(Zip.FileCount(), int(Order.size()));
  for (int I = 0; I < Zip.FileCount(); ++I) {
    EXPECT_EQ(Zip.FileName(I), Order[I]);
    TStream* Stream = nullptr;
    TZipHeader Header;
    Zip.Read(I, Stream, Header);
    // Read hands over a new stream that the caller has to delete, so it gets an owner before the
    // checks.
    const std::unique_ptr<TStream> Owned(Stream);
    EXPECT_EQ(Header.CompressionMethod, zcDeflate);
    EXPECT_EQ(bytesOf(Stream), Entries.at(Order[I]));
  }
}

// The file passes the zip tester's own check of every entry.  The tester
// answers an archive without entries with a warning (exit code 1).
void expectUnzipTestPasses(const String& Path, bool Empty = false) {
  const String Unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
  if (Unzip.isEmpty()) {
    if (ReadBackToolsRequired()) ADD_FAILURE() << "unzip is not installed, and CI requires it";
    return;
  }
  QProcess Process;
  Process.start(Unzip, {QStringLiteral("-t"), Path});
  ASSERT_TRUE(Process.waitForFinished(60000));
  // Both output channels are joined, so the message about an empty archive is found on whichever
  // one the tool uses.
  const QString Output = QString::fromLocal8Bit(Process.readAllStandardOutput() + Process.readAllStandardError());
  if (Empty)
    EXPECT_TRUE(Process.exitCode() == 1 && Output.contains(QStringLiteral("zipfile is empty"))) << Output.toStdString();
  else
    EXPECT_EQ(Process.exitCode(), 0) << Output.toStdString();
}

// Lines are numbered from 1 with years running from 1990 to 2019 and then starting again. Zero
// lines give an empty text, and the Cyrillic makes the UTF-8 form longer than the character count.
String catalogText(int Lines) {
  String Text;
  for (int I = 0; I < Lines; ++I)
    Text += QStringLiteral("%1. Петров П. П. Кардиология / Cardiology. Москва, %2.\r\n").arg(I + 1).arg(1990 + I % 30);
  return Text;
}

class ZipProvider : public ::testing::Test {
protected:
  // The services register their clipboard formats, so the clipboard comes first.
  static void SetUpTestSuite() {
    InitializeClipboard();
    InitializeUnits({GridLibBaseUnitEh, GridLibServicesUnitEh});
  }

  void SetUp() override { ASSERT_TRUE(Folder.isValid()); }
  String path(const char* Name) const { return Folder.filePath(QString::fromLatin1(Name)); }

  // The fixture is built anew for each test, so each has an empty folder and an idle provider.
  // Members are destroyed in reverse order: Provider goes before the folder is removed.
  QTemporaryDir Folder;
  TSystemZipFileProviderEh Provider;
};

}  // namespace

// ------------------------------------------------------------------ writing

TEST_F(ZipProvider, WritesArchivesThatReadBack) {
  const TEntries Two = {{QStringLiteral("a.txt"), "alpha"}, {QStringLiteral("dir/b.txt"), catalogText(50).toUtf8()}};
  TEntries Hundred;
  std::vector<String> HundredOrder;
  for (int I = 0; I < 100; ++I) {
    // Padding to three digits makes the map's text order equal the numeric order. Without it
    // entry10 would sort before entry2, and the order expected would be wrong. The first entry,
    // entry000.txt, has no content.
    HundredOrder.push_back(QStringLiteral("entry%1.txt").arg(I, 3, 10, QLatin1Char('0')));
    Hundred[HundredOrder.back()] = catalogText(I).toUtf8();
  }
  const TEntries Cyrillic = {{QStringLiteral("Список литературы.txt"), catalogText(3).toUtf8()}};
  struct Case {
    const char* Name;
    TEntries Entries;
    std::vector<String> Order;
  };
  const Case Cases[] = {
      {"two entries", Two, {QStringLiteral("a.txt"), QStringLiteral("dir/b.txt")}},
      {"empty archive", {}, {}},
      {"a hundred entries", Hundred, HundredOrder},
      {"Cyrillic entry name", Cyrillic, {QStringLiteral("Список литературы.txt")}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // In memory, handed over through FinalizeZipFile(AStream).
    Provider.InitZipFileWriting(String());
    addEntries(Provider, C.Entries);
    TMemoryStream Out;
    Provider.FinalizeZipFile(&Out);
    EXPECT_EQ(Provider.Stream(), nullptr) << "idle again";
    expectArchive(&Out, C.Entries, C.Order);
    Out.SaveToFile(path("memory.zip"));
    expectUnzipTestPasses(path("memory.zip"), C.Entries.empty());

    // In a file, complete once finalised; the same provider starts anew.
    TStream* Target = Provider.InitZipFileWriting(path("file.zip"));
    EXPECT_EQ(Target, Provider.Stream());
    addEntries(Provider, C.Entries);
    // Must come before the file is opened for reading below, since the archive is complete only
    // once finalised. The path is the same in each case, so the file left by the previous one has
    // to be replaced.
    Provider.FinalizeZipFile();
    TFileStream File(path("file.zip"), fmOpenRead);
    expectArchive(&File, C.Entries, C.Order);
    expectUnzipTestPasses(path("file.zip"), C.Entries.empty());
  }
}

TEST_F(ZipProvider, SecondInitLeavesTheOpenArchiveAsItWas) {
  TStream* Stream = Provider.InitZipFileWriting(String());
  addEntries(Provider, {{QStringLiteral("a.txt"), "alpha"}});
  // The refusal has to come before the new file is created, which the next check confirms. The
  // entry added afterwards shows that the first archive can still be written to.
  EXPECT_RAISES(Provider.InitZipFileWriting(path("other.zip")), Exception, "ZipFile is already Initialized.");
  EXPECT_FALSE(QFileInfo::exists(path("other.zip")));
  EXPECT_EQ(Provider.Stream(), Stream);
  addEntries(Provider, {{QStringLiteral("b.txt"), "beta"}});
  TMemoryStream Out;
  Provider.FinalizeZipFile(&Out);
  expectArchive(&Out, {{QStringLiteral("a.txt"), "alpha"}, {QStringLiteral("b.txt"), "beta"}},
                {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
}

TEST_F(ZipProvider, FileThatCannotBeCreatedLeavesTheProviderIdle) {
  // The folder in this path does not exist, so creating the file fails. The provider must not be
  // left half open: the archive started next has to work as usual.
  EXPECT_THROW(Provider.InitZipFileWriting(path("missing/folder/a.zip")), EFCreateError);
  EXPECT_EQ(Provider.Stream(), nullptr);
  Provider.InitZipFileWriting(String());
  TMemoryStream Out;
  Provider.FinalizeZipFile(&Out);
  expectArchive(&Out, {}, {});
}

TEST_F(ZipProvider, SetStreamIsRefusedWhileAnArchiveIsOpen) {
  Provider.InitZipFileWriting(String());
  EXPECT_RAISES(Provider.SetStream(std::make_unique<TMemoryStream>()), Exception, "ZipFile is already Initialized.");
  TMemoryStream Out;
  Provider.FinalizeZipFile(&Out);
  expectArchive(&Out, {}, {});
}

// ------------------------------------------------------------------ reading

TEST_F(ZipProvider, ReadsEntriesOfAnArchiveFile) {
  // Latin letters sort before Cyrillic ones in the map, so one.txt is added first and gets index
  // 0. The index checks below rest on that.
  const TEntries Entries = {{QStringLiteral("one.txt"), "1"}, {QStringLiteral("Два.txt"), catalogText(20).toUtf8()}};
  Provider.InitZipFileWriting(path("read.zip"));
  addEntries(Provider, Entries);
  Provider.FinalizeZipFile();

  Provider.ReadFile(path("read.zip"));
  EXPECT_EQ(Provider.FileCount(), 2);
  EXPECT_EQ(Provider.GetFileName(0), QStringLiteral("one.txt"));
  EXPECT_EQ(Provider.GetFileName(1), QStringLiteral("Два.txt"));
  EXPECT_EQ(Provider.IndexOf(QStringLiteral("Два.txt")), 1);
  EXPECT_EQ(Provider.IndexOf(QStringLiteral("three.txt")), -1);
  TStream* Stream = nullptr;
  // Entries are read by name here, not by index. The stream handed out stands at its start, which
  // is checked before bytesOf would rewind it anyway.
  Provider.Read(QStringLiteral("Два.txt"), Stream);
  const std::unique_ptr<TStream> Owned(Stream);
  EXPECT_EQ(Stream->Position(), 0);
  EXPECT_EQ(bytesOf(Stream), Entries.at(QStringLiteral("Два.txt")));
}

// A provider holding an archive (being written or read) releases it before
// it opens another; a writing one completes its archive first.
TEST_F(ZipProvider, ReadFileReleasesWhatTheProviderHolds) {
  Provider.InitZipFileWriting(path("first.zip"));
  addEntries(Provider, {{QStringLiteral("a.txt"), "alpha"}});
  // There is no finalising call before this line: ReadFile itself completes first.zip and then
  // opens the same path. Stream() is null afterwards because it reports only an archive being
  // written.
  Provider.ReadFile(path("first.zip"));
  EXPECT_EQ(Provider.Stream(), nullptr);
  EXPECT_EQ(Provider.FileCount(), 1);
  expectUnzipTestPasses(path("first.zip"));

  // A second provider writes this archive, so the first one still has first.zip open for reading
  // when it is told to open another.
  TSystemZipFileProviderEh Writer;
  Writer.InitZipFileWriting(path("second.zip"));
  addEntries(Writer, {{QStringLiteral("b.txt"), "beta"}, {QStringLiteral("c.txt"), "gamma"}});
  Writer.FinalizeZipFile();
  Provider.ReadFile(path("second.zip"));
  EXPECT_EQ(Provider.FileCount(), 2);
  EXPECT_EQ(Provider.GetFileName(1), QStringLiteral("c.txt"));
}

TEST_F(ZipProvider, DamagedArchiveRaisesTheZipErrorAndLeavesTheProviderIdle) {
  Provider.InitZipFileWriting(path("good.zip"));
  addEntries(Provider, {{QStringLiteral("a.txt"), catalogText(100).toUtf8()}});
  Provider.FinalizeZipFile();
  const QByteArray Good = FileBytes(path("good.zip"));
  QByteArray Corrupt = Good;
  Corrupt[Corrupt.size() - 10] = char(0x7F);  // the end record's directory offset
  const struct {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {{"truncated", Good.left(Good.size() / 2)}, {"corrupt directory", Corrupt}, {"empty", QByteArray()}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFileBytes(path("bad.zip"), C.Bytes);
    // A good archive is opened first so that the provider holds something when the bad one fails.
    // The refused GetFileCount then shows that the earlier archive was released too and does not
    // remain in use.
    Provider.ReadFile(path("good.zip"));
    EXPECT_THROW(Provider.ReadFile(path("bad.zip")), EZipException);
    EXPECT_RAISES(Provider.GetFileCount(), Exception, "ZipFile is not Initialized.");
  }
}

// ------------------------------------------------------------ without an archive

TEST_F(ZipProvider, OperationsWithoutAnArchiveAreRefused) {
  TMemoryStream Data, Out;
  TStream* Stream = nullptr;
  const char* const NotInitialized = "ZipFile is not Initialized.";
  EXPECT_RAISES(Provider.AddFile(&Data, QStringLiteral("a")), Exception, NotInitialized);
  EXPECT_RAISES(Provider.GetFileCount(), Exception, NotInitialized);
  EXPECT_RAISES(Provider.GetFileName(0), Exception, NotInitialized);
  EXPECT_RAISES(Provider.IndexOf(QStringLiteral("a")), Exception, NotInitialized);
  EXPECT_RAISES(Provider.Read(QStringLiteral("a"), Stream), Exception, NotInitialized);
  EXPECT_RAISES(Provider.FinalizeZipFile(&Out), Exception, NotInitialized);
  // The refused calls leave their output arguments alone: no stream is handed out and nothing is
  // written to Out.
  EXPECT_EQ(Stream, nullptr);
  EXPECT_EQ(Out.Size(), 0);
  Provider.FinalizeZipFile();  // nothing to finish: does nothing

  // Reading is not writing: nothing to hand over.
  Provider.InitZipFileWriting(path("r.zip"));
  Provider.FinalizeZipFile();
  Provider.ReadFile(path("r.zip"));
  EXPECT_RAISES(Provider.FinalizeZipFile(&Out), Exception, NotInitialized);
  EXPECT_EQ(Out.Size(), 0);
  EXPECT_EQ(Provider.FileCount(), 0) << "the archive read stays open";
}

// ------------------------------------------------------------ classes and the unit

TEST_F(ZipProvider, CreateInstanceAndAbstractSlots) {
  // The base class has a class object but creates no instance, so code working from a class
  // reference has to expect null from it.
  EXPECT_EQ(ZipProviderClassEh<TCustomFileZipingProviderEh>()->CreateInstance(), nullptr);
  const std::unique_ptr<TCustomFileZipingProviderEh> Made(
      ZipProviderClassEh<TSystemZipFileProviderEh>()->CreateInstance());
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->ClassType(), TSystemZipFileProviderEh::StaticClass());

  // The base class can still be constructed directly; its operations then raise the abstract
  // error.
  TCustomFileZipingProviderEh Abstract;
  TMemoryStream Data;
  TStream* Stream = nullptr;
  EXPECT_RAISES(Abstract.InitZipFileWriting(String()), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.GetFileCount(), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.FileCount(), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.GetFileName(0), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.AddFile(&Data, QStringLiteral("a")), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.FinalizeZipFile(), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.FinalizeZipFile(&Data), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.IndexOf(QStringLiteral("a")), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.ReadFile(QStringLiteral("a")), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Abstract.Read(QStringLiteral("a"), Stream), EAbstractError, "Abstract Error");
}

TEST_F(ZipProvider, DefaultClassFollowsTheCountedStartUp) {
  const TCustomFileZipingProviderEhClass System = ZipProviderClassEh<TSystemZipFileProviderEh>();
  const TCustomFileZipingProviderEhClass Abstract = ZipProviderClassEh<TCustomFileZipingProviderEh>();
  EXPECT_EQ(DefaultZipFileProviderClass(), System) << "after start-up";

  // The setter returns the class it replaces, which is how the default is put back two lines
  // further down.
  EXPECT_EQ(SetDefaultZipFileProviderClass(Abstract), System);
  EXPECT_EQ(DefaultZipFileProviderClass(), Abstract);
  EXPECT_EQ(SetDefaultZipFileProviderClass(System), Abstract);

  // The suite's set-up has already started the unit once. The count goes from 1 to 2 and back to 1
  // here, and the default class stays. The next finalising call brings it to 0 and clears the
  // class, and the last start restores it for whatever runs afterwards.
  InitializeGridLibServicesEh();  // nested: only counts
  FinalizeGridLibServicesEh();
  EXPECT_EQ(DefaultZipFileProviderClass(), System);
  FinalizeGridLibServicesEh();
  EXPECT_EQ(DefaultZipFileProviderClass(), nullptr) << "after shutdown";
  InitializeGridLibServicesEh();
  EXPECT_EQ(DefaultZipFileProviderClass(), System);
}
