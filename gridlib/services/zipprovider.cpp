/*
 * Writes and reads zip archives through the platform's TZipFile, and keeps the counted default
 * provider class. FZipFile is the state the operations share: InitZipFileWriting or ReadFile sets
 * it, openArchive hands it to the entry operations or raises, and both FinalizeZipFile overloads
 * release it. FStream holds the target while writing and stays null while reading, since ReadFile
 * opens the archive by name.
 */
#include "gridlib/services/zipprovider.h"

#include "gridlib/base/basecontrols.h"
#include "gridlib/services/streamblocks.h"
#include "platform/os/zipfile.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"

#include <cassert>

namespace {

// Being noreturn lets the stubs below that have a result type end without a return statement.
[[noreturn]] void abstractCall() { throw EAbstractError(QStringLiteral("Abstract Error")); }

[[noreturn]] void raiseNotInitialized() { throw Exception(QStringLiteral("ZipFile is not Initialized.")); }

[[noreturn]] void raiseAlreadyInitialized() { throw Exception(QStringLiteral("ZipFile is already Initialized.")); }

TCustomFileZipingProviderEhClass DefaultClass = nullptr;
Integer ZipStartUps = 0;

}  // namespace

// ------------------------------------------------- TCustomFileZipingProviderEh

TStream* TCustomFileZipingProviderEh::InitZipFileWriting(const String&) { abstractCall(); }
Integer TCustomFileZipingProviderEh::GetFileCount() { abstractCall(); }
String TCustomFileZipingProviderEh::GetFileName(Integer) { abstractCall(); }
void TCustomFileZipingProviderEh::AddFile(TStream*, const String&) { abstractCall(); }
void TCustomFileZipingProviderEh::FinalizeZipFile() { abstractCall(); }
void TCustomFileZipingProviderEh::FinalizeZipFile(TStream*) { abstractCall(); }
Integer TCustomFileZipingProviderEh::IndexOf(const String&) { abstractCall(); }
void TCustomFileZipingProviderEh::ReadFile(const String&) { abstractCall(); }
void TCustomFileZipingProviderEh::Read(const String&, TStream*&) { abstractCall(); }

// ---------------------------------------------------- TSystemZipFileProviderEh

TSystemZipFileProviderEh::TSystemZipFileProviderEh() : FWriteStreams(std::make_unique<TObjectListEh>()) {}

TSystemZipFileProviderEh::~TSystemZipFileProviderEh() = default;

TCustomFileZipingProviderEh* TSystemZipFileProviderEh::CreateInstance() { return new TSystemZipFileProviderEh; }

TStream* TSystemZipFileProviderEh::InitZipFileWriting(const String& FileName) {
  // FZipFile is tested too because an archive open for reading leaves FStream null.
  if (FStream || FZipFile) raiseAlreadyInitialized();
  // Built aside, so a file that cannot be created leaves the provider idle.
  std::unique_ptr<TStream> Stream;
  if (FileName.isEmpty())
    Stream = std::make_unique<TMemoryStream>();
  else
    Stream = std::make_unique<TFileStream>(FileName, fmCreate);
  // Declared after Stream, so if Open throws, the archive is destroyed before the stream it was
  // given.
  auto ZipFile = std::make_unique<TZipFile>();
  ZipFile->Open(Stream.get(), zmWrite);

  FStream = std::move(Stream);
  FFileName = FileName;
  FZipFile = std::move(ZipFile);
  return FStream.get();
}

Integer TSystemZipFileProviderEh::GetFileCount() { return openArchive().FileCount(); }

String TSystemZipFileProviderEh::GetFileName(Integer Index) { return openArchive().FileName(Index); }

void TSystemZipFileProviderEh::AddFile(TStream* Data, const String& FilePathAndName) {
  openArchive().Add(Data, FilePathAndName, zcDeflate);
}

// Accepts an idle provider without raising, which ReadFile relies on. An archive in memory is lost
// here, as its stream is freed; the overload taking a stream keeps its bytes.
void TSystemZipFileProviderEh::FinalizeZipFile() {
  // Released even when closing fails, so the provider is idle again.
  const TScopeExit Release([this] {
    FZipFile.reset();
    FStream.reset();
  });
  if (FZipFile) FZipFile->Close();
}

void TSystemZipFileProviderEh::FinalizeZipFile(TStream* AStream) {
  // Checked before the release guard exists, so a call while reading raises and leaves that
  // archive open.
  if (!FZipFile || !FStream || FZipFile->Mode() != zmWrite) raiseNotInitialized();
  const TScopeExit Release([this] {
    FZipFile.reset();
    FStream.reset();
  });
  // Closing comes first because it writes the archive's end into FStream; a copy made earlier
  // would lack it.
  FZipFile->Close();
  CopyStreamInBlocksEh(AStream, FStream.get());
}

Integer TSystemZipFileProviderEh::IndexOf(const String& FileName) { return openArchive().IndexOf(FileName); }

void TSystemZipFileProviderEh::ReadFile(const String& FileName) {
  // Ends an archive still open, completing one being written. If the Open below then fails, the
  // provider is left idle.
  FinalizeZipFile();
  auto ZipFile = std::make_unique<TZipFile>();
  ZipFile->Open(FileName, zmRead);
  FZipFile = std::move(ZipFile);
}

void TSystemZipFileProviderEh::Read(const String& FileName, TStream*& Stream) {
  TZipHeader Header;  // the entry's header: the caller wants only the bytes
  openArchive().Read(FileName, Stream, Header);
}

void TSystemZipFileProviderEh::SetStream(std::unique_ptr<TStream> Value) {
  if (FZipFile) raiseAlreadyInitialized();
  FStream = std::move(Value);
}

TZipFile& TSystemZipFileProviderEh::openArchive() {
  if (!FZipFile) raiseNotInitialized();
  return *FZipFile;
}

// ------------------------------------------------------------ default class

TCustomFileZipingProviderEhClass DefaultZipFileProviderClass() { return DefaultClass; }

TCustomFileZipingProviderEhClass SetDefaultZipFileProviderClass(TCustomFileZipingProviderEhClass AClass) {
  return std::exchange(DefaultClass, AClass);
}

void InitializeZipProviderEh() {
  // The test sees the count before the increment: the first call sees 0 and sets the class, a
  // nested one sees 1 and returns, so a default replaced in between survives.
  if (ZipStartUps++ > 0) return;
  DefaultClass = ZipProviderClassEh<TSystemZipFileProviderEh>();
}

void FinalizeZipProviderEh() {
  assert(ZipStartUps > 0 && "the zip provider's unit finalized more often than initialized");
  // After two start-ups the first call takes the count from 2 to 1 and returns; the second reaches
  // 0 and clears the class, even one set through SetDefaultZipFileProviderClass.
  if (--ZipStartUps > 0) return;
  DefaultClass = nullptr;
}
