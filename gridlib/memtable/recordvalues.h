// The values of one row of a memory record, kept in one heap block.
//
// A table holds every record, so a row is as compact as a dataset's packed
// row: a text is stored as its characters, one byte each when all of them
// are below 256 (Latin-1), else two (UTF-16), and decoded when it is read;
// every other value is a variant in the row's own slot, which for numbers,
// dates and Null needs no heap at all.
//
//   offset 0    THeader: the value count, the block's capacity, the end of
//               the texts written so far and the bytes of texts replaced
//   offset 16   one 16-byte slot per value: a Variant, or for a text its
//               TTextRef (offset in the block, length in characters)
//   then        one kind byte per value (TKind)
//   then        the texts; a UTF-16 text starts on an even offset
//
// A text replaced by a longer one leaves its old bytes behind; the block is
// compacted whenever it has to grow, and Shrink gives back what is unused.
// Rows never share a block: a copy is a new block.
#pragma once

#include "platform/rtl/variant.h"

#include <cstddef>
#include <cstdint>
#include <variant>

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
  // Whether the value at Index is a stored text, and the text compared
  // ordinally with Text without decoding it (<0, 0, >0).
  bool IsText(std::size_t Index) const { return kind(Index) != TKind::Stored; }
  int CompareText(std::size_t Index, const String& Text) const;
  // Gives back the block's unused room, after a row was filled value by value.
  void Shrink();
  // The stored text at Index (IsText) as it is kept, Latin-1 or UTF-16;
  // valid until the row next changes.
  std::variant<QLatin1StringView, QStringView> Text(std::size_t Index) const;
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
  std::size_t ByteSize() const { return FBlock ? header()->Capacity : 0; }

private:
  enum class TKind : std::uint8_t { Stored, Latin1, Utf16 };
  struct THeader {
    std::uint32_t Count;
    std::uint32_t Capacity;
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

  // A block for Count values with room for TextRoom bytes of texts; the
  // slots are uninitialised, the kinds all Stored.
  static unsigned char* allocate(std::size_t Count, std::size_t TextRoom);
  // A compacted copy of this row with TextRoom bytes of room after its texts.
  unsigned char* copyBlock(std::size_t TextRoom) const;
  // Makes room for Bytes more bytes of text (and an alignment byte).
  void reserveText(std::size_t Bytes);
  // The value at Index becomes a stored Null; a text's bytes become garbage.
  void releaseValue(std::size_t Index);
  // Room for a text of Length chars of Kind at Index, whose value must be a
  // stored Null: the text's slot and kind are set and its bytes are left to
  // the caller.  nullptr, with nothing changed, when the block could not
  // describe the text.
  unsigned char* placeText(std::size_t Index, std::size_t Length, TKind Kind);

  unsigned char* FBlock = nullptr;
};
