// The values of one row of a memory record, kept in one heap block.
//
// A table holds every record, so a row is as compact as a dataset's packed
// row: a text is stored as its characters, one byte each when all of them
// are below 256 (Latin-1), else two (UTF-16), and decoded when it is read;
// every other value is a variant in the row's own slot, which for numbers,
// dates and Null needs no heap at all.
//
//   offset 0    THeader: the value count, the block's capacity and whether
//               a records list's arena holds it, the end of the texts
//               written so far and the bytes of texts replaced
//   offset 16   one 16-byte slot per value: a Variant, or for a text its
//               TTextRef (offset in the block, length in characters)
//   then        one kind byte per value (TKind)
//   then        the texts; a UTF-16 text starts on an even offset
//
// A text replaced by a longer one leaves its old bytes behind; the block is
// compacted whenever it has to grow, and Shrink gives back what is unused.
// Rows never share a block: a copy is a new block, on the heap.  A row a
// records list makes is cut from the list's arena (TRowArenaEh); grown
// where it lies when it can be, else it moves to the heap.
#pragma once

#include "platform/rtl/variant.h"

#include <cstddef>
#include <cstdint>

class TRowArenaEh;

class TRecDataValues {
public:
  TRecDataValues() noexcept = default;
  TRecDataValues(std::size_t Count, const Variant& Value) { assign(Count, Value); }
  TRecDataValues(const TRecDataValues& Other);
  TRecDataValues(TRecDataValues&& Other) noexcept : FBlock(Other.FBlock) { Other.FBlock = nullptr; }
  TRecDataValues& operator=(const TRecDataValues& Other);
  TRecDataValues& operator=(TRecDataValues&& Other) noexcept;
  ~TRecDataValues() { clear(); }

  std::size_t size() const { return FBlock ? header()->Count : 0; }
  bool empty() const { return size() == 0; }
  void clear() noexcept;
  // Count values, each a copy of Value.
  void assign(std::size_t Count, const Variant& Value);

  // The value at Index (< size()), decoded: a copy the row does not keep.
  Variant operator[](std::size_t Index) const;
  void Set(std::size_t Index, const Variant& Value) { Set(Index, Variant(Value)); }
  void Set(std::size_t Index, Variant&& Value);
  // The text whose UTF-8 is the Bytes at Utf8, stored exactly as Set stores
  // the String that QString::fromUtf8 makes of those bytes (ill-formed ones
  // included); well-formed text goes into the block without that String.
  void SetUtf8(std::size_t Index, const char* Utf8, std::size_t Bytes);
  // Room enough for SetUtf8 to store a text of that many bytes, so that a
  // row filled from known texts is made big enough at once instead of
  // growing; found without reading the text, which SetUtf8 then reads once.
  // Shrink gives back what the texts left unused.
  static std::size_t Utf8TextRoom(std::size_t Bytes);
  // Count Null values, with room for TextRoom bytes of texts (a hint), cut
  // from Arena when it is given and serves the size.
  void AssignNulls(std::size_t Count, std::size_t TextRoom, TRowArenaEh* Arena = nullptr);
  // The text bytes of the last row filled and shrunk on this thread: rows of
  // one table are alike, so a new row starts with that much room instead of
  // growing its block text by text.
  static std::size_t LastRowTextRoom();
  // Whether the value at Index is a stored text, and the text compared
  // ordinally with Text without decoding it (<0, 0, >0).
  bool IsText(std::size_t Index) const { return kind(Index) != TKind::Stored; }
  int CompareText(std::size_t Index, const String& Text) const;
  // The value at Index where the row keeps it, for loops over many rows that
  // must neither decode nor copy: a text's characters in place, any other
  // value the row's own variant.  Valid until the row changes.
  class TView;
  TView View(std::size_t Index) const;
  // Two texts in the order String::compare gives them decoded (UTF-16 code
  // units), read in place: Latin-1 against Latin-1 bytewise.  A value kept
  // as a variant compares as its text.  <0, 0, >0.
  static int CompareTexts(const TView& A, const TView& B);
  // Gives back the block's unused room, after a row was filled value by value.
  void Shrink();
  // Whether an arena holds the block, and the row moved, shrunk, into Arena
  // (left where it is when Arena does not serve its size).
  bool InArena() const { return FBlock && header()->InArena; }
  void MoveInto(TRowArenaEh& Arena);
  // Stores chars held elsewhere, never in this row, as Set stores a text
  // variant of them.
  void SetText(std::size_t Index, QLatin1StringView Text);
  void SetText(std::size_t Index, QStringView Text);

  // The block and the slot of a value (< size()), for a prefetch; Data is
  // nullptr when the row is empty.
  const void* Data() const { return FBlock; }
  const void* SlotAddress(std::size_t Index) const { return slot(Index); }
  // Heap bytes the row holds itself, texts included (not what stored
  // variants point to).
  std::size_t ByteSize() const { return FBlock ? std::size_t(header()->Capacity) : 0; }

private:
  enum class TKind : std::uint8_t { Stored, Latin1, Utf16 };
  struct THeader {
    std::uint32_t Count;
    std::uint32_t Capacity : 31;
    std::uint32_t InArena : 1;
    std::uint32_t End;
    std::uint32_t Garbage;
  };
  struct TTextRef {
    std::uint32_t Offset;
    std::uint32_t Length;
  };
  static constexpr std::size_t SlotSize = 16;

  THeader* header() const { return reinterpret_cast<THeader*>(FBlock); }
  unsigned char* slot(std::size_t Index) const { return FBlock + sizeof(THeader) + Index * SlotSize; }
  Variant* stored(std::size_t Index) const { return reinterpret_cast<Variant*>(slot(Index)); }
  TTextRef* textRef(std::size_t Index) const { return reinterpret_cast<TTextRef*>(slot(Index)); }
  TKind* kinds() const { return reinterpret_cast<TKind*>(slot(header()->Count)); }
  TKind kind(std::size_t Index) const { return kinds()[Index]; }
  static std::size_t fixedBytes(std::size_t Count);
  std::size_t textBytes(std::size_t Index) const;

  // A block for Count values with room for TextRoom bytes of texts (from
  // Arena when it serves the size, else the heap); the slots are
  // uninitialised, the kinds all Stored.
  static unsigned char* allocate(std::size_t Count, std::size_t TextRoom, TRowArenaEh* Arena = nullptr);
  // Frees the block, its values already destroyed.
  void freeBlock() noexcept;
  // The block's capacity becomes Capacity: in place when it can, else moved
  // to the heap.  The block holds End bytes.
  void resizeBlock(std::size_t Capacity);
  // A compacted copy of this row with TextRoom bytes of room after its texts.
  unsigned char* copyBlock(std::size_t TextRoom) const;
  // Makes room for Bytes more bytes of text (and an alignment byte).
  void reserveText(std::size_t Bytes);
  // The value at Index becomes a stored Null; a text's bytes become garbage.
  void releaseValue(std::size_t Index);
  // Whether the block can still describe Bytes more bytes of text.
  bool hasRoomFor(std::size_t Bytes) const;
  // False, with nothing changed, when the block could not describe the text.
  bool storeText(std::size_t Index, QStringView Text);
  // Length UTF-16 units held elsewhere, stored one byte each when Latin1
  // (every unit below 256).
  bool storeUnits(std::size_t Index, const char16_t* Units, std::size_t Length, bool Latin1);
  bool storeLatin1(std::size_t Index, QLatin1StringView Text);
  // False, with no value changed, when the block could not describe the
  // text or the bytes are not well-formed UTF-8 that decodes plainly.
  bool storeUtf8(std::size_t Index, const unsigned char* Utf8, std::size_t Bytes);
  // The value at Index (a stored Null) becomes the text of Length
  // characters written at Offset.
  void setTextRef(std::size_t Index, std::size_t Offset, std::size_t Length, TKind Kind);

  unsigned char* FBlock = nullptr;
};

// A value as the row keeps it (TRecDataValues::View).  It points into the
// row and holds nothing itself.
class TRecDataValues::TView {
public:
  bool IsText() const { return FKind != TKind::Stored; }
  // The row's variant (!IsText()).
  const Variant& Stored() const { return *static_cast<const Variant*>(FData); }
  // The characters of a text (IsText()): one byte each when IsLatin1(), else
  // UTF-16 code units.
  bool IsLatin1() const { return FKind == TKind::Latin1; }
  QLatin1StringView Latin1() const { return {static_cast<const char*>(FData), qsizetype(FLength)}; }
  QStringView Utf16() const { return {static_cast<const QChar*>(FData), qsizetype(FLength)}; }
  std::size_t Length() const { return FLength; }
  // The text decoded (IsText()): the one copy a reader makes of it.
  String ToString() const;

private:
  friend class TRecDataValues;
  TView(TKind Kind, const void* Data, std::uint32_t Length) : FKind(Kind), FLength(Length), FData(Data) {}

  TKind FKind;
  std::uint32_t FLength;
  const void* FData;
};

inline TRecDataValues::TView TRecDataValues::View(std::size_t Index) const {
  if (kind(Index) == TKind::Stored) return {TKind::Stored, stored(Index), 0};
  return {kind(Index), FBlock + textRef(Index)->Offset, textRef(Index)->Length};
}
