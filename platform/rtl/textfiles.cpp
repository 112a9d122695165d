#include "platform/rtl/textfiles.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

String lineBreak() { return QStringLiteral("\r\n"); }
// The reader takes the rest of its stream in steps of this many bytes.
constexpr Integer ReadChunkSize = 0x10000;

// How many of the leading bytes of Bytes decode alone exactly as they would
// within the whole stream.  In UTF-8 that is up to the last line break: CR
// and LF never occur inside a sequence, so no sequence, valid or not, spans
// the cut.  In UTF-16 it is every whole code unit; in a single-byte
// encoding every byte.
qsizetype decodableLength(const QByteArray& Bytes, Cardinal CodePage) {
  switch (CodePage) {
    case CP_UTF8: {
      const auto Break = std::find_if(Bytes.rbegin(), Bytes.rend(), [](char B) { return B == '\n' || B == '\r'; });
      return Bytes.rend() - Break;
    }
    case CP_UTF16LE:
    case CP_UTF16BE: return Bytes.size() & ~qsizetype(1);
    default: return Bytes.size();
  }
}

// Counting on from Length: the length of the text of Size chars up to its
// first CR or LF.  The chars at or below CR are few, so the scan stops at
// them alone; a NUL among them sets HasNul.
qsizetype lineLength(const QChar* Text, qsizetype Length, qsizetype Size, bool& HasNul) {
  for (;;) {
    Length += FirstCharBelow(QStringView(Text + Length, Size - Length), u'\r' + 1);
    if (Length == Size || Text[Length] == u'\r' || Text[Length] == u'\n') return Length;
    HasNul = HasNul || Text[Length] == u'\0';
    ++Length;
  }
}

void writeBytes(TStream& Stream, const TBytes& Bytes) {
  Stream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
}

TEncoding* utf8OrGiven(TEncoding* Encoding) { return Encoding ? Encoding : TEncoding::UTF8(); }

}  // namespace

void AppendUtf8(String& Text, QByteArrayView Bytes) {
  QStringDecoder Decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  const qsizetype Kept = Text.size();
  Text.resize(Kept + Decoder.requiredSpace(Bytes.size()));
  const QChar* End = Decoder.appendToBuffer(Text.data() + Kept, Bytes);
  Text.resize(End - Text.constData());
}

// ---------------------------------------------------------- TStreamReader

TStreamReader::TStreamReader(TStream* Stream) : TStreamReader(Stream, TEncoding::UTF8(), /*DetectBOM=*/true) {}

TStreamReader::TStreamReader(TStream* Stream, TEncoding* Encoding, bool DetectBOM)
    : FStream(Stream), FEncoding(utf8OrGiven(Encoding)), FDetectBOM(DetectBOM) {
  assert(Stream && "TStreamReader needs a stream");
}

TStreamReader::TStreamReader(const String& FileName)
    : TStreamReader(FileName, TEncoding::UTF8(), /*DetectBOM=*/true) {}

TStreamReader::TStreamReader(const String& FileName, TEncoding* Encoding, bool DetectBOM)
    : FStream(nullptr), FOwnedStream(new TFileStream(FileName, fmOpenRead | fmShareDenyWrite)),
      FEncoding(utf8OrGiven(Encoding)), FDetectBOM(DetectBOM) {
  FStream = FOwnedStream.get();
}

TStreamReader::~TStreamReader() = default;

void TStreamReader::start() {
  if (FStarted) return;
  FStarted = true;
  // enough bytes for any byte-order mark
  while (FPending.size() < 4 && !FEnded) readChunk();
  TEncoding* Found = FDetectBOM ? nullptr : FEncoding;
  const TBytes Head(FPending.begin(), FPending.begin() + std::min<qsizetype>(FPending.size(), 4));
  const int MarkLength = TEncoding::GetBufferEncoding(Head, Found);
  // Without a mark, detection leaves the given encoding in charge.
  if (MarkLength > 0) FEncoding = Found;
  FPending.remove(0, MarkLength);
  decodePending();
}

void TStreamReader::readChunk() {
  if (!FStream) {
    FEnded = true;
    return;
  }
  const qsizetype Kept = FPending.size();
  FPending.resize(Kept + ReadChunkSize);
  const Integer Got = FStream->Read(FPending.data() + Kept, ReadChunkSize);
  FPending.resize(Kept + std::max(Got, 0));
  FEnded = Got <= 0;
}

void TStreamReader::decodePending() {
  const qsizetype Length = FEnded ? FPending.size() : decodableLength(FPending, FEncoding->CodePage());
  if (Length == 0) return;
  if (FEncoding->CodePage() == CP_UTF8)
    AppendUtf8(FText, QByteArrayView(FPending.constData(), Length));
  else
    FText += FEncoding->GetString(reinterpret_cast<const Byte*>(FPending.constData()), static_cast<int>(Length));
  FPending.remove(0, Length);
}

// Drops the text already read, then decodes the next step of the stream.
void TStreamReader::fill() {
  FText.remove(0, FIndex);
  FIndex = 0;
  readChunk();
  decodePending();
}

String TStreamReader::ReadLine() { return ReadLineView().toString(); }

QStringView TStreamReader::ReadLineView() {
  start();
  qsizetype Length = 0;  // of the line at FIndex, as far as it is decoded
  FLineHasNul = false;
  for (;;) {
    const QChar* Text = FText.constData() + FIndex;
    const qsizetype Left = FText.size() - FIndex;
    Length = lineLength(Text, Length, Left, FLineHasNul);
    // the line is whole once its break is there, and after a CR the char
    // that may make it CR LF
    if ((Length < Left && (Text[Length] == u'\n' || Length + 1 < Left)) || FEnded) break;
    fill();
  }
  const QStringView Line = QStringView(FText).mid(FIndex, Length);
  FIndex += Length;
  if (FIndex < FText.size()) {
    const bool CarriageReturn = FText.at(FIndex) == u'\r';
    ++FIndex;
    if (CarriageReturn && FIndex < FText.size() && FText.at(FIndex) == u'\n') ++FIndex;
  }
  return Line;
}

bool TStreamReader::EndOfStream() {
  start();
  while (FIndex >= FText.size() && !FEnded) fill();
  return FIndex >= FText.size();
}

TEncoding* TStreamReader::CurrentEncoding() {
  start();
  return FEncoding;
}

void TStreamReader::Close() {
  FOwnedStream.reset();
  FStream = nullptr;
}

// ---------------------------------------------------------- TStreamWriter

TStreamWriter::TStreamWriter(TStream* Stream, TEncoding* Encoding)
    : FStream(Stream), FEncoding(utf8OrGiven(Encoding)) {
  assert(Stream && "TStreamWriter needs a stream");
  start();
}

TStreamWriter::TStreamWriter(const String& FileName, bool Append, TEncoding* Encoding)
    : FStream(nullptr), FEncoding(utf8OrGiven(Encoding)) {
  if (Append && QFileInfo::exists(FileName)) {
    FOwnedStream.reset(new TFileStream(FileName, fmOpenWrite));
    FOwnedStream->Seek(0, soEnd);
  } else {
    FOwnedStream.reset(new TFileStream(FileName, fmCreate));
  }
  FStream = FOwnedStream.get();
  start();
}

TStreamWriter::~TStreamWriter() = default;

void TStreamWriter::start() {
  if (FStream->Position() == 0) writeBytes(*FStream, FEncoding->GetPreamble());
}

void TStreamWriter::Write(const String& S) {
  assert(FStream && "TStreamWriter used after Close");
  writeBytes(*FStream, FEncoding->GetBytes(S));
}

void TStreamWriter::WriteLine(const String& S) { Write(S + lineBreak()); }

void TStreamWriter::Close() {
  FOwnedStream.reset();
  FStream = nullptr;
}

// -------------------------------------------------------- TTextFileWriter

TTextFileWriter::TTextFileWriter(const String& FileName, TEncoding* Encoding)
    : FFileName(FileName), FEncoding(Encoding ? Encoding : TEncoding::Default()) {}

TTextFileWriter::~TTextFileWriter() {
  if (FStream) ::close(FStream->Handle());
}

void TTextFileWriter::Rewrite() {
  if (FStream) Close();
  const QByteArray Path = QFile::encodeName(FFileName);
  const int Handle = ::open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, NewFileMode);
  if (Handle < 0) raiseError(QStringLiteral("create"), errno);
  FStream.reset(new THandleStream(Handle));
  const TBytes Preamble = FEncoding->GetPreamble();
  writeBytes(Preamble.data(), static_cast<qsizetype>(Preamble.size()));
}

void TTextFileWriter::Write(const String& S) {
  const TBytes Bytes = FEncoding->GetBytes(S);
  writeBytes(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

void TTextFileWriter::WriteLn(const String& S) { Write(S + lineBreak()); }

void TTextFileWriter::Close() {
  assert(FStream && "text file closed while not open");
  const int Handle = FStream->Handle();
  FStream.reset();
  if (::close(Handle) != 0) raiseError(QStringLiteral("close"), errno);
}

void TTextFileWriter::writeBytes(const void* Data, qsizetype Count) {
  assert(FStream && "text file written while not open");
  errno = 0;
  if (FStream->Write(Data, static_cast<Integer>(Count)) == Count) return;
  // A write that stops short without an OS error can only be a full device.
  raiseError(QStringLiteral("write"), errno ? errno : ENOSPC);
}

void TTextFileWriter::raiseError(const String& Action, int Code) {
  throw EInOutError(
      QStringLiteral("Cannot %1 file \"%2\". %3").arg(Action, FFileName, SysErrorMessage(Code)), Code);
}
