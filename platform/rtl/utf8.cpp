#include "platform/rtl/utf8.h"

#include "platform/rtl/lanes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// Words of bytes are read with their first byte lowest.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
constexpr std::size_t WordBytes = sizeof(std::uint64_t);

bool isContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

bool isAsciiWord(const unsigned char* P) {
  std::uint64_t Word;
  std::memcpy(&Word, P, WordBytes);
  return !(Word & HighBits);
}

// Four chars of two bytes each at P (eight bytes there): their UTF-16 units
// in the four 16-bit lanes of Units, in memory order.  False when the word
// holds anything else, or a lead of an overlong form (0xC0, 0xC1).  Whole
// words of such chars are most of a text in Cyrillic or Greek.
bool twoByteWord(const unsigned char* P, std::uint64_t& Units) {
  std::uint64_t Word;
  std::memcpy(&Word, P, WordBytes);
  // each lane: a lead 110xxxxx in its low byte, a continuation 10xxxxxx in its high one
  if ((Word & 0xC0E0C0E0C0E0C0E0ULL) != 0x80C080C080C080C0ULL) return false;
  // a lead's bits 1-4 are not all clear: the lane plus 0x7F carries into bit 7
  if ((((Word & 0x001E001E001E001EULL) + 0x007F007F007F007FULL) & 0x0080008000800080ULL) != 0x0080008000800080ULL)
    return false;
  Units = ((Word & 0x001F001F001F001FULL) << 6) | ((Word >> 8) & 0x003F003F003F003FULL);
  return true;
}

// The four lanes of Units or-ed together.
char16_t orLanes(std::uint64_t Units) {
  Units |= Units >> 32;
  return char16_t(Units | Units >> 16);
}

constexpr std::size_t BlockBytes = sizeof(TByteLanes);

// How many of the lanes, from the first on, have the bits of Set all set
// (each lane Bits wide).
template <class TLanes>
std::size_t leadingLanes(TLanes Set, unsigned Bits) {
  std::uint64_t Halves[2];
  LaneHalves(Set, Halves);
  const std::size_t PerHalf = 64 / Bits;
  if (~Halves[0]) return std::size_t(std::countr_zero(~Halves[0])) / Bits;
  return PerHalf + (~Halves[1] ? std::size_t(std::countr_zero(~Halves[1])) / Bits : PerHalf);
}

// The block's ASCII from its start on, at least its first byte: all sixteen
// bytes widened to units at Out (room for sixteen), how many of them count.
std::size_t asciiRun(TByteLanes Bytes, char16_t* Out) {
  const TWideUnitLanes Units = __builtin_convertvector(Bytes, TWideUnitLanes);
  std::memcpy(Out, &Units, sizeof Units);
  return leadingLanes(TByteLanes(Bytes < 0x80), 8);
}

// The block's chars of two bytes from its start on (none of an overlong
// form): eight lanes of units at Out (room for eight), how many of them
// count, and those units or-ed into Seen.
std::size_t twoByteRun(TByteLanes Bytes, char16_t* Out, char16_t& Seen) {
  TUnitLanes Lanes;
  std::memcpy(&Lanes, &Bytes, sizeof Lanes);
  // each lane: a lead 110xxxxx in its low byte, a continuation 10xxxxxx in
  // its high one, and a lead's bits 1-4 not all clear
  const TUnitLanes Valid = TUnitLanes((Lanes & 0xC0E0) == 0x80C0) & TUnitLanes((Lanes & 0x001E) != 0);
  const std::size_t Count = leadingLanes(Valid, 16);
  if (Count == 0) return 0;
  const TUnitLanes Units = ((Lanes & 0x1F) << 6) | ((Lanes >> 8) & 0x3F);
  std::memcpy(Out, &Units, sizeof Units);
  constexpr TUnitLanes LaneIndex = {0, 1, 2, 3, 4, 5, 6, 7};
  const TUnitLanes Counted = Units & TUnitLanes(LaneIndex < (unsigned short)Count);
  Seen |= orLanes(OrLaneHalves(Counted));
  return Count;
}

// The length of the well-formed sequence of three or four bytes led by P[0]
// (at most Left bytes long), 0 when it is ill formed; Code gets its code
// point.
std::size_t longSequenceAt(const unsigned char* P, std::size_t Left, char32_t& Code) {
  const unsigned char Lead = P[0];
  std::size_t Length;
  unsigned char Low = 0x80;  // the range of the second byte
  unsigned char High = 0xBF;
  if (Lead >= 0xE0 && Lead <= 0xEF) {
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

// One pass: callers learn the width and the length of the stored text from
// the decoding itself, with no scan before it.
TUtf8Decoded DecodeWellFormedUtf8(const unsigned char* Bytes, std::size_t Count, char16_t* Out, std::size_t Room) {
  constexpr TUtf8Decoded Refused{-1, false};
  const unsigned char* P = Bytes;
  const unsigned char* const Last = Bytes + Count;
  char16_t* const Start = Out;
  char16_t* const End = Out + Room;
  char16_t Seen = 0;  // the units above ASCII, or-ed
  while (P != Last) {
    if (Out == End) return Refused;
    // Sixteen bytes at once while they and their units fit: a run of ASCII
    // or of two-byte chars from the first byte on is taken whole however
    // short, so that words broken by spaces cost a step each, not a step
    // a char.
    if (std::size_t(Last - P) >= BlockBytes && std::size_t(End - Out) >= BlockBytes) {
      TByteLanes Block;
      std::memcpy(&Block, P, BlockBytes);
      if (*P < 0x80) {
        const std::size_t Chars = asciiRun(Block, Out);
        P += Chars;
        Out += Chars;
        continue;
      }
      if (const std::size_t Chars = twoByteRun(Block, Out, Seen)) {
        P += 2 * Chars;
        Out += Chars;
        continue;
      }
    }
    const unsigned char Lead = *P;
    if (Lead < 0x80) {
      // ASCII a word at a time where it runs on, as it does in Latin script.
      if (std::size_t(Last - P) >= WordBytes && std::size_t(End - Out) >= WordBytes && isAsciiWord(P)) {
        for (std::size_t I = 0; I < WordBytes; ++I) Out[I] = P[I];
        P += WordBytes;
        Out += WordBytes;
      } else {
        *Out++ = Lead;
        ++P;
      }
      continue;
    }
    std::uint64_t Units;
    if (std::size_t(Last - P) >= WordBytes && std::size_t(End - Out) >= 4 && twoByteWord(P, Units)) {
      Seen |= orLanes(Units);
      std::memcpy(Out, &Units, sizeof Units);  // the lanes are in memory order on little-endian machines
      P += WordBytes;
      Out += 4;
      continue;
    }
    // Two bytes: Latin-1 above ASCII, Cyrillic, Greek.
    if (Lead >= 0xC2 && Lead <= 0xDF) {
      if (Last - P < 2 || !isContinuation(P[1])) return Refused;
      const auto Unit = char16_t(((Lead & 0x1F) << 6) | (P[1] & 0x3F));
      Seen |= Unit;
      *Out++ = Unit;
      P += 2;
      continue;
    }
    char32_t Code = 0;
    const std::size_t Length = longSequenceAt(P, std::size_t(Last - P), Code);
    if (Length == 0) return Refused;
    P += Length;
    if (Code < 0x10000) {
      Seen |= char16_t(Code);
      *Out++ = char16_t(Code);
      continue;
    }
    if (End - Out < 2) return Refused;
    *Out++ = char16_t(0xD800 + ((Code - 0x10000) >> 10));
    *Out++ = char16_t(0xDC00 + (Code & 0x3FF));
    Seen |= 0xD800;
  }
  return {Out - Start, Seen < 0x100, Seen == 0};
}

// Sixteen bytes at a time, in the vector lanes of the baseline instruction
// set.  A continuation byte (10xxxxxx) adds no unit: each lane counts them
// in a byte, emptied into the total before it can overflow.  The largest
// byte tells the rest: none from 0x80 on is ASCII, none from 0xC4 on (the
// leads of chars above 255) fits Latin-1, and only from 0xF0 on are there
// leads of four bytes, which take two units and are counted apart, being
// rare.  Four instructions a block: measuring is a pass over every text a
// table loads.
TUtf8Decoded MeasureUtf8(const unsigned char* Bytes, std::size_t Count) {
  constexpr std::size_t LaneBytes = sizeof(TByteLanes);
  constexpr std::size_t MaxLaneCount = 255;
  std::size_t Continuations = 0;
  TByteLanes ContinuationLanes{};
  TByteLanes Largest{};
  const auto take = [&](TByteLanes V) {
    // as signed bytes, continuations are the ones below -64 (0xC0); a
    // comparison sets a lane to all ones where it holds: subtracting counts it
    ContinuationLanes -= TByteLanes(TSignedByteLanes(V) < -64);
    Largest = V > Largest ? V : Largest;
  };
  // The lanes summed in pairs, then the pairs by one multiplication.
  const auto emptyLanes = [&] {
    std::uint64_t Halves[2];
    LaneHalves(ContinuationLanes, Halves);
    for (const std::uint64_t Half : Halves) {
      constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFULL;
      const std::uint64_t Pairs = (Half & EvenBytes) + ((Half >> 8) & EvenBytes);
      Continuations += std::size_t((Pairs * 0x0001000100010001ULL) >> 48);
    }
    ContinuationLanes = TByteLanes{};
  };
  const std::size_t Whole = Count / LaneBytes;
  for (std::size_t Block = 0; Block < Whole;) {
    for (const std::size_t RunEnd = std::min(Whole, Block + MaxLaneCount); Block < RunEnd; ++Block) {
      TByteLanes V;
      std::memcpy(&V, Bytes + Block * LaneBytes, LaneBytes);
      take(V);
    }
    emptyLanes();
  }
  if (const std::size_t Rest = Count % LaneBytes) {
    TByteLanes V{};  // the bytes past the end are zeros, ASCII
    std::memcpy(&V, Bytes + Whole * LaneBytes, Rest);
    take(V);
    emptyLanes();
  }
  unsigned char Max = 0;
  for (std::size_t L = 0; L < LaneBytes; ++L) Max = std::max(Max, Largest[L]);
  std::size_t FourByteLeads = 0;
  if (Max >= 0xF0)
    FourByteLeads = std::size_t(std::count_if(Bytes, Bytes + Count, [](unsigned char B) { return B >= 0xF0; }));
  return {std::ptrdiff_t(Count - Continuations + FourByteLeads), Max < 0xC4, Max < 0x80};
}

bool IsAsciiBytes(const unsigned char* Bytes, std::size_t Count) {
  TByteLanes Bits{};
  std::size_t I = 0;
  for (; I + BlockBytes <= Count; I += BlockBytes) {
    TByteLanes Block;
    std::memcpy(&Block, Bytes + I, BlockBytes);
    Bits |= Block;
  }
  std::uint64_t Rest = OrLaneHalves(Bits);
  for (; I < Count; ++I) Rest |= Bytes[I];
  return !(Rest & HighBits);
}

std::ptrdiff_t DecodeUtf8ToLatin1(const unsigned char* Bytes, std::size_t Count, unsigned char* Out, std::size_t Room) {
  const unsigned char* P = Bytes;
  const unsigned char* const Last = Bytes + Count;
  unsigned char* const Start = Out;
  unsigned char* const End = Out + Room;
  while (P != Last) {
    if (Out == End) return -1;
    if (std::size_t(Last - P) >= WordBytes && std::size_t(End - Out) >= WordBytes && isAsciiWord(P)) {
      std::memcpy(Out, P, WordBytes);
      P += WordBytes;
      Out += WordBytes;
      continue;
    }
    const unsigned char Lead = *P;
    if (Lead < 0x80) {
      *Out++ = Lead;
      ++P;
      continue;
    }
    if ((Lead != 0xC2 && Lead != 0xC3) || Last - P < 2 || !isContinuation(P[1])) return -1;
    *Out++ = static_cast<unsigned char>(((Lead & 0x1F) << 6) | (P[1] & 0x3F));
    P += 2;
  }
  return Out - Start;
}
