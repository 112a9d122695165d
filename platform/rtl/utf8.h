// Decoding well-formed UTF-8 without Qt's general decoder, for the hot paths
// that turn stored or streamed bytes into UTF-16: they decode here what is
// well formed and leave anything else to QStringDecoder, so that the result
// is always what that decoder makes of the bytes.
#pragma once

#include <cstddef>

// Decodes Bytes into Out, which has room for Room UTF-16 units; answers the
// units written, or -1 when a sequence is ill formed (by Unicode's table of
// well-formed sequences) or Out has too little room.  A leading byte-order
// mark decodes as U+FEFF, as QStringDecoder's ConvertInitialBom keeps it.
std::ptrdiff_t DecodeWellFormedUtf8(const unsigned char* Bytes, std::size_t Count, char16_t* Out,
                                    std::size_t Room);
