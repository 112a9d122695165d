/*
 * Moves whole contents between files, memory streams, string lists and Qt values, so a test can
 * compare them in one step. Reading a file fails quietly with an empty result, while a failed
 * write is reported to GoogleTest.
 */
#include "tests/support/testing.h"

#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"

#include <QDir>
#include <QFile>

QByteArray FileBytes(const String& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteFileBytes(const String& Path, const QByteArray& Bytes) {
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ADD_FAILURE() << "cannot write " << Path.toStdString() << ": " << File.errorString().toStdString();
    return;
  }
  EXPECT_EQ(File.write(Bytes), Bytes.size()) << "writing " << Path.toStdString();
}

QByteArray StreamBytes(TMemoryStream& Stream) {
  // The QByteArray makes its own copy, so it stays valid after the stream changes or is freed.
  return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}

std::unique_ptr<TMemoryStream> MemoryStreamOf(const QByteArray& Bytes) {
  auto Stream = std::make_unique<TMemoryStream>();
  Stream->WriteBuffer(Bytes.constData(), Bytes.size());
  // Writing leaves the position behind the last byte, where a reader would find nothing.
  Stream->SetPosition(0);
  return Stream;
}

QStringList LinesOf(const TStrings& Strings) {
  QStringList Lines;
  for (Integer I = 0; I < Strings.Count(); ++I) Lines << Strings.Strings(I);
  return Lines;
}

QStringList FilesIn(const String& Folder) { return QDir(Folder).entryList(QDir::Files | QDir::Hidden); }

QByteArray DejaVuSansFile() { return FileBytes(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); }
