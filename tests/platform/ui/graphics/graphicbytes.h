// A graphic's file form in memory: what SaveToStream writes, and reading
// such bytes back with LoadFromStream.
#pragma once

#include "platform/rtl/streams.h"
#include "platform/ui/graphics/picture.h"
#include "tests/support/testing.h"

inline QByteArray SavedBytes(TGraphic& Graphic) {
  TMemoryStream Stream;
  Graphic.SaveToStream(&Stream);
  return StreamBytes(Stream);
}

inline void LoadBytes(TGraphic& Graphic, const QByteArray& Bytes) {
  Graphic.LoadFromStream(MemoryStreamOf(Bytes).get());
}
