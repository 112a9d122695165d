// Decoding well-formed UTF-8 without Qt's general decoder, for the hot paths
// that turn stored or streamed bytes into UTF-16: they decode here what is
// well formed and leave anything else to QStringDecoder, so that the result
// is always what that decoder makes of the bytes.
#pragma once

#include <cstddef>

// What one pass over the bytes found: the UTF-16 units written, -1 when a
// sequence is ill formed (by Unicode's table of well-formed sequences) or
// the room was too little; and whether every unit is below 256, so that the
// text fits Latin-1.
struct TUtf8Decoded {
  std::ptrdiff_t Units;
  bool Latin1;
};

// Decodes Bytes into Out, which has room for Room UTF-16 units (Count units
// are always enough).  A leading byte-order mark decodes as U+FEFF, as
// QStringDecoder's ConvertInitialBom keeps it.
TUtf8Decoded DecodeWellFormedUtf8(const unsigned char* Bytes, std::size_t Count, char16_t* Out, std::size_t Room);
