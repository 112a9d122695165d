// A memory table's container through a memory stream, for the suites that
// compare what a table saves.
#pragma once

#include "gridlib/memtable/memtable.h"
#include "platform/rtl/streams.h"

#include <QByteArray>

namespace memtabletest {

// The bytes Table saves in Format, and Table loaded from such bytes.
inline QByteArray savedTable(TCustomMemTableEh* Table, TDfmStreamFormatEh Format) {
  TMemoryStream Stream;
  Table->SaveToStream(&Stream, Format);
  return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}

inline void loadTable(TCustomMemTableEh* Table, const QByteArray& Bytes) {
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.constData(), Bytes.size());
  Stream.SetPosition(0);
  Table->LoadFromStream(&Stream);
}

}  // namespace memtabletest
