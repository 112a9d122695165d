// Decoding well-formed UTF-8 without Qt's general decoder, for the hot paths
// that turn stored or streamed bytes into UTF-16: they decode here what is
// well formed and leave anything else to QStringDecoder, so that the result
// is always what that decoder makes of the bytes.
#pragma once

#include <cstddef>

// What one pass over the bytes found: the UTF-16 units written, -1 when a
// sequence is ill formed (by Unicode's table of well-formed sequences) or
// the room was too little; whether every unit is below 256, so that the
// text fits Latin-1; and whether every byte is ASCII, so that the bytes are
// the text's Latin-1 as they are.
struct TUtf8Decoded {
  std::ptrdiff_t Units;
  bool Latin1;
  bool Ascii = false;
};

// Decodes Bytes into Out, which has room for Room UTF-16 units (Count units
// are always enough).  A leading byte-order mark decodes as U+FEFF, as
// QStringDecoder's ConvertInitialBom keeps it.
TUtf8Decoded DecodeWellFormedUtf8(const unsigned char* Bytes, std::size_t Count, char16_t* Out, std::size_t Room);

// What DecodeWellFormedUtf8 would answer for well-formed bytes, counted
// without decoding, so that a caller can make room of the right width and
// decode once, straight into it.  For ill-formed bytes it is only a guess:
// decoding them is refused anyway.
TUtf8Decoded MeasureUtf8(const unsigned char* Bytes, std::size_t Count);

// Whether every one of the Count bytes is below 0x80: text that is the same
// in UTF-8, Latin-1 and the ANSI code page.  Sixteen bytes at a step.
bool IsAsciiBytes(const unsigned char* Bytes, std::size_t Count);

// Decodes well-formed UTF-8 whose every char is below 256 into Out, one
// byte a char, with room for Room chars.  The chars written, or -1 when the
// bytes are ill formed, hold a char above 255, or the room is too little.
std::ptrdiff_t DecodeUtf8ToLatin1(const unsigned char* Bytes, std::size_t Count, unsigned char* Out, std::size_t Room);
