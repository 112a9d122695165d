#include "platform/rtl/utf8.h"

namespace {

bool isContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

// The length of the well-formed sequence led by P[0] (at most Left bytes
// long), 0 when it is ill formed; Code gets its code point.
std::size_t sequenceAt(const unsigned char* P, std::size_t Left, char32_t& Code) {
  const unsigned char Lead = P[0];
  std::size_t Length;
  unsigned char Low = 0x80;  // the range of the second byte
  unsigned char High = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0F;
    if (Lead == 0xE0) Low = 0xA0;   // no overlong forms
    if (Lead == 0xED) High = 0x9F;  // no surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (Left < Length || P[1] < Low || P[1] > High) return 0;
  for (std::size_t I = 1; I < Length; ++I) {
    if (!isContinuation(P[I])) return 0;
    Code = (Code << 6) | (P[I] & 0x3F);
  }
  return Length;
}

}  // namespace

std::ptrdiff_t DecodeWellFormedUtf8(const unsigned char* Bytes, std::size_t Count, char16_t* Out,
                                    std::size_t Room) {
  char16_t* const Start = Out;
  char16_t* const End = Out + Room;
  std::size_t I = 0;
  while (I < Count) {
    if (Out == End) return -1;
    if (Bytes[I] < 0x80) {
      *Out++ = Bytes[I++];
      continue;
    }
    char32_t Code = 0;
    const std::size_t Length = sequenceAt(Bytes + I, Count - I, Code);
    if (Length == 0) return -1;
    I += Length;
    if (Code < 0x10000) {
      *Out++ = char16_t(Code);
      continue;
    }
    if (End - Out < 2) return -1;
    *Out++ = char16_t(0xD800 + ((Code - 0x10000) >> 10));
    *Out++ = char16_t(0xDC00 + (Code & 0x3FF));
  }
  return Out - Start;
}
