#include "gridlib/memtable/recordvalues.h"

#include "gridlib/memtable/blockpool.h"
#include "platform/rtl/utf8.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

// A Variant owns at most a pointer to a shared cell and never points to
// itself, so a block holding variants may be moved bytewise (realloc).
static_assert(sizeof(Variant) <= 16 && alignof(Variant) <= 8, "a slot holds one Variant");

namespace {

// The header's capacity has 31 bits.
constexpr std::size_t MaxBlock = (std::size_t(1) << 31) - 1;

bool fitsLatin1(const char16_t* Units, std::size_t Count) {
  char16_t All = 0;
  for (std::size_t I = 0; I < Count; ++I) All |= Units[I];
  return All < 0x100;
}

std::size_t alignUp(std::size_t Offset, std::size_t To) { return (Offset + To - 1) / To * To; }

// UTF-8, as the database and the component streams hand text over.  Only
// well-formed sequences are decoded here; anything else, and a byte-order
// mark at the start, is left to QString::fromUtf8, so a stored text is
// always what that decoder would make of the bytes.
bool startsWithBom(const unsigned char* P, std::size_t Bytes) {
  constexpr unsigned char Bom[] = {0xEF, 0xBB, 0xBF};
  return Bytes >= sizeof Bom && std::memcmp(P, Bom, sizeof Bom) == 0;
}

// The text bytes of the last row filled and shrunk on this thread.  Rows of
// one table are alike, so a new row starts with that much room instead of
// growing its block text by text.
thread_local std::size_t LastRowTexts = 0;

}  // namespace

std::size_t TRecDataValues::fixedBytes(std::size_t Count) { return sizeof(THeader) + Count * (SlotSize + 1); }

std::size_t TRecDataValues::textBytes(std::size_t Index) const {
  switch (kind(Index)) {
    case TKind::Latin1: return textRef(Index)->Length;
    case TKind::Utf16: return std::size_t(textRef(Index)->Length) * 2;
    case TKind::Stored: break;
  }
  return 0;
}

unsigned char* TRecDataValues::allocate(std::size_t Count, std::size_t TextRoom, TRowArenaEh* Arena) {
  const std::size_t Fixed = fixedBytes(Count);
  // The room is a hint: none where the header could not describe it.
  const std::size_t Capacity = TextRoom <= MaxBlock - Fixed ? Fixed + TextRoom : Fixed;
  void* Memory = Arena ? Arena->Allocate(Capacity) : nullptr;
  const bool InArena = Memory != nullptr;
  if (!InArena) Memory = std::malloc(Capacity);
  if (!Memory) throw std::bad_alloc();
  auto* Block = static_cast<unsigned char*>(Memory);
  auto* Header = reinterpret_cast<THeader*>(Block);
  Header->Count = std::uint32_t(Count);
  Header->Capacity = std::uint32_t(Capacity);
  Header->InArena = InArena;
  Header->End = std::uint32_t(Fixed);
  Header->Garbage = 0;
  std::memset(Block + sizeof(THeader) + Count * SlotSize, int(TKind::Stored), Count);
  return Block;
}

unsigned char* TRecDataValues::copyBlock(std::size_t TextRoom) const {
  const THeader* Header = header();
  const std::size_t Live = Header->End - fixedBytes(Header->Count) - Header->Garbage;
  // Each UTF-16 text may need an alignment byte.
  unsigned char* Block = allocate(Header->Count, Live + Header->Count + TextRoom);
  auto* Target = reinterpret_cast<THeader*>(Block);
  auto* TargetKinds = Block + sizeof(THeader) + Header->Count * SlotSize;
  for (std::size_t I = 0; I < Header->Count; ++I) {
    unsigned char* Slot = Block + sizeof(THeader) + I * SlotSize;
    if (kind(I) == TKind::Stored) {
      new (Slot) Variant(*stored(I));
      continue;
    }
    const std::size_t Bytes = textBytes(I);
    if (kind(I) == TKind::Utf16) Target->End = std::uint32_t(alignUp(Target->End, 2));
    std::memcpy(Block + Target->End, FBlock + textRef(I)->Offset, Bytes);
    new (Slot) TTextRef{Target->End, textRef(I)->Length};
    TargetKinds[I] = std::uint8_t(kind(I));
    Target->End += std::uint32_t(Bytes);
  }
  return Block;
}

TRecDataValues::TRecDataValues(const TRecDataValues& Other) {
  if (Other.FBlock) FBlock = Other.copyBlock(0);
}

TRecDataValues& TRecDataValues::operator=(const TRecDataValues& Other) {
  if (this != &Other) *this = TRecDataValues(Other);
  return *this;
}

TRecDataValues& TRecDataValues::operator=(TRecDataValues&& Other) noexcept {
  if (this != &Other) {
    clear();
    std::swap(FBlock, Other.FBlock);
  }
  return *this;
}

void TRecDataValues::clear() noexcept {
  if (!FBlock) return;
  for (std::size_t I = 0; I < header()->Count; ++I)
    if (kind(I) == TKind::Stored) stored(I)->~Variant();
  freeBlock();
  FBlock = nullptr;
}

void TRecDataValues::freeBlock() noexcept {
  if (header()->InArena)
    TRowArenaEh::Release(FBlock, header()->Capacity);
  else
    std::free(FBlock);
}

void TRecDataValues::resizeBlock(std::size_t Capacity) {
  THeader* Header = header();
  if (!Header->InArena) {
    auto* Block = static_cast<unsigned char*>(std::realloc(FBlock, Capacity));
    if (!Block) throw std::bad_alloc();
    FBlock = Block;
  } else if (!TRowArenaEh::Resize(FBlock, Header->Capacity, Capacity)) {
    auto* Block = static_cast<unsigned char*>(std::malloc(Capacity));
    if (!Block) throw std::bad_alloc();
    std::memcpy(Block, FBlock, Header->End);
    freeBlock();
    FBlock = Block;
    header()->InArena = false;
  }
  header()->Capacity = std::uint32_t(Capacity);
}

void TRecDataValues::MoveInto(TRowArenaEh& Arena) {
  if (!FBlock) return;
  const std::size_t End = header()->End;
  void* Memory = Arena.Allocate(End);
  if (!Memory) return;
  std::memcpy(Memory, FBlock, End);
  freeBlock();
  FBlock = static_cast<unsigned char*>(Memory);
  header()->Capacity = std::uint32_t(End);
  header()->InArena = true;
}

std::size_t TRecDataValues::LastRowTextRoom() { return LastRowTexts; }

void TRecDataValues::AssignNulls(std::size_t Count, std::size_t TextRoom, TRowArenaEh* Arena) {
  clear();
  FBlock = allocate(Count, TextRoom, Arena);
  for (std::size_t I = 0; I < Count; ++I) new (slot(I)) Variant(Null());
}

void TRecDataValues::assign(std::size_t Count, const Variant& Value) {
  AssignNulls(Count, LastRowTexts);
  if (VarIsNull(Value)) return;
  for (std::size_t I = 0; I < Count; ++I) Set(I, Value);
}

Variant TRecDataValues::operator[](std::size_t Index) const {
  const TView Value = View(Index);
  return Value.IsText() ? Variant(Value.ToString()) : Value.Stored();
}

String TRecDataValues::TView::ToString() const {
  return IsLatin1() ? QString(Latin1()) : Utf16().toString();
}

int TRecDataValues::CompareText(std::size_t Index, const String& Text) const {
  const TView Stored = View(Index);
  return Stored.IsLatin1() ? Stored.Latin1().compare(QStringView(Text)) : Stored.Utf16().compare(QStringView(Text));
}

int TRecDataValues::CompareTexts(const TView& A, const TView& B) {
  // The empty text, and a text too long for a block, stay variants.
  if (!A.IsText() || !B.IsText()) {
    const auto textOf = [](const TView& V) { return V.IsText() ? V.ToString() : VarToStr(V.Stored()); };
    return textOf(A).compare(textOf(B));
  }
  if (A.IsLatin1() && B.IsLatin1()) {
    // Latin-1 bytes are the code units themselves, so bytes order as units.
    const std::size_t Common = std::min(A.Length(), B.Length());
    if (const int Result = Common ? std::memcmp(A.FData, B.FData, Common) : 0) return Result;
    return A.Length() < B.Length() ? -1 : (A.Length() > B.Length() ? 1 : 0);
  }
  if (A.IsLatin1()) return A.Latin1().compare(B.Utf16());
  if (B.IsLatin1()) return A.Utf16().compare(B.Latin1());
  return A.Utf16().compare(B.Utf16());
}

void TRecDataValues::releaseValue(std::size_t Index) {
  if (kind(Index) == TKind::Stored) {
    *stored(Index) = Null();
    return;
  }
  header()->Garbage += std::uint32_t(textBytes(Index));
  new (slot(Index)) Variant(Null());
  kinds()[Index] = TKind::Stored;
}

void TRecDataValues::reserveText(std::size_t Bytes) {
  const THeader* Header = header();
  if (Header->End + Bytes + 1 <= Header->Capacity) return;
  const std::size_t Live = Header->End - fixedBytes(Header->Count) - Header->Garbage;
  // Half again as much room: a row filled text by text grows a few times.
  const std::size_t Room = (Live + Bytes + 1) * 3 / 2;
  if (Header->Garbage > 0) {
    unsigned char* Block = copyBlock(Room - Live);
    clear();
    FBlock = Block;
    return;
  }
  resizeBlock(Header->End + Room - Live);
}

bool TRecDataValues::hasRoomFor(std::size_t Bytes) const {
  const THeader* Header = header();
  const std::size_t Live = Header->End - fixedBytes(Header->Count) - Header->Garbage;
  // The largest block reserveText or copyBlock may ask for.
  return fixedBytes(Header->Count) + Header->Count + (Live + Bytes + 1) * 2 <= MaxBlock;
}

void TRecDataValues::setTextRef(std::size_t Index, std::size_t Offset, std::size_t Length, TKind Kind) {
  stored(Index)->~Variant();
  new (slot(Index)) TTextRef{std::uint32_t(Offset), std::uint32_t(Length)};
  kinds()[Index] = Kind;
  header()->End = std::uint32_t(Offset + (Kind == TKind::Utf16 ? Length * 2 : Length));
}

bool TRecDataValues::storeText(std::size_t Index, QStringView Text) {
  const auto* Units = Text.utf16();
  const std::size_t Length = std::size_t(Text.size());
  return storeUnits(Index, Units, Length, fitsLatin1(Units, Length));
}

bool TRecDataValues::storeUnits(std::size_t Index, const char16_t* Units, std::size_t Length, bool Latin1) {
  const std::size_t Bytes = Latin1 ? Length : Length * 2;
  if (!hasRoomFor(Bytes)) return false;
  reserveText(Bytes);
  const std::size_t Offset = Latin1 ? header()->End : alignUp(header()->End, 2);
  unsigned char* At = FBlock + Offset;
  if (Latin1)
    for (std::size_t I = 0; I < Length; ++I) At[I] = static_cast<unsigned char>(Units[I]);
  else
    std::memcpy(At, Units, Bytes);
  setTextRef(Index, Offset, Length, Latin1 ? TKind::Latin1 : TKind::Utf16);
  return true;
}

bool TRecDataValues::storeLatin1(std::size_t Index, QLatin1StringView Text) {
  const std::size_t Length = std::size_t(Text.size());
  if (!hasRoomFor(Length)) return false;
  reserveText(Length);
  const std::size_t Offset = header()->End;
  std::memcpy(FBlock + Offset, Text.data(), Length);
  setTextRef(Index, Offset, Length, TKind::Latin1);
  return true;
}

// Measured first, then decoded once straight into the block at the width
// the measure found: decoding into a buffer and copying from there took a
// second pass over every text.  ASCII, most of a catalog's text, is its own
// Latin-1 and is copied as it is.
bool TRecDataValues::storeUtf8(std::size_t Index, const unsigned char* Utf8, std::size_t Bytes) {
  if (startsWithBom(Utf8, Bytes)) return false;
  const TUtf8Decoded Size = MeasureUtf8(Utf8, Bytes);
  const auto Units = std::size_t(Size.Units);
  const std::size_t Room = Size.Latin1 ? Units : Units * 2;
  if (!hasRoomFor(Room)) return false;
  reserveText(Room);
  const std::size_t Offset = Size.Latin1 ? header()->End : alignUp(header()->End, 2);
  unsigned char* At = FBlock + Offset;
  if (Size.Ascii) {
    std::memcpy(At, Utf8, Bytes);
  } else if (Size.Latin1) {
    if (DecodeUtf8ToLatin1(Utf8, Bytes, At, Units) != Size.Units) return false;
  } else {
    const TUtf8Decoded Text = DecodeWellFormedUtf8(Utf8, Bytes, reinterpret_cast<char16_t*>(At), Units);
    if (Text.Units != Size.Units || Text.Latin1) return false;
  }
  setTextRef(Index, Offset, Units, Size.Latin1 ? TKind::Latin1 : TKind::Utf16);
  return true;
}

void TRecDataValues::Set(std::size_t Index, Variant&& Value) {
  releaseValue(Index);
  // An empty text stays a variant: it has no characters to save and keeps
  // the exact string it was given.
  if (VarType(Value) == varUString) {
    const String Text = Value.AsString();
    if (!Text.isEmpty() && storeText(Index, Text)) return;
  }
  *stored(Index) = std::move(Value);
}

std::size_t TRecDataValues::Utf8TextRoom(std::size_t Bytes) {
  // A UTF-16 unit per byte at most; reserveText keeps a byte for aligning
  // each text.
  return Bytes == 0 ? 0 : Bytes * 2 + 1;
}

void TRecDataValues::SetUtf8(std::size_t Index, const char* Utf8, std::size_t Bytes) {
  releaseValue(Index);
  if (Bytes > 0 && storeUtf8(Index, reinterpret_cast<const unsigned char*>(Utf8), Bytes)) return;
  Set(Index, Variant(QString::fromUtf8(Utf8, qsizetype(Bytes))));
}

void TRecDataValues::SetText(std::size_t Index, QStringView Text) {
  releaseValue(Index);
  if (!Text.isEmpty() && storeText(Index, Text)) return;
  *stored(Index) = Variant(Text.toString());
}

void TRecDataValues::SetText(std::size_t Index, QLatin1StringView Text) {
  releaseValue(Index);
  if (!Text.isEmpty() && storeLatin1(Index, Text)) return;
  *stored(Index) = Variant(String(Text));
}

void TRecDataValues::Shrink() {
  if (!FBlock) return;
  THeader* Header = header();
  if (Header->Garbage > 0) {
    unsigned char* Block = copyBlock(0);
    clear();
    FBlock = Block;
    Header = header();
  }
  LastRowTexts = Header->End - fixedBytes(Header->Count);
  if (Header->End == Header->Capacity) return;
  // A row amid others in its arena keeps its room: moving it would cost
  // the heap block the arena saves.
  if (Header->InArena) {
    if (TRowArenaEh::Resize(FBlock, Header->Capacity, Header->End)) Header->Capacity = Header->End;
    return;
  }
  auto* Block = static_cast<unsigned char*>(std::realloc(FBlock, Header->End));
  if (!Block) return;
  FBlock = Block;
  header()->Capacity = header()->End;
}
