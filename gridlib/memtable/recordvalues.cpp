#include "gridlib/memtable/recordvalues.h"

#include <QString>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

// A Variant owns at most a pointer to a shared cell and never points to
// itself, so a block holding variants may be moved bytewise (realloc).
static_assert(sizeof(Variant) <= 16 && alignof(Variant) <= 8, "a slot holds one Variant");

namespace {

constexpr std::size_t MaxBlock = std::numeric_limits<std::uint32_t>::max();

bool fitsLatin1(const char16_t* Units, std::size_t Count) {
  char16_t All = 0;
  for (std::size_t I = 0; I < Count; ++I) All |= Units[I];
  return All < 0x100;
}

std::size_t alignUp(std::size_t Offset, std::size_t To) { return (Offset + To - 1) / To * To; }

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

unsigned char* TRecDataValues::allocate(std::size_t Count, std::size_t TextRoom) {
  const std::size_t Fixed = fixedBytes(Count);
  const std::size_t Capacity = Fixed + TextRoom;
  auto* Block = static_cast<unsigned char*>(std::malloc(Capacity));
  if (!Block) throw std::bad_alloc();
  auto* Header = reinterpret_cast<THeader*>(Block);
  *Header = {std::uint32_t(Count), std::uint32_t(Capacity), std::uint32_t(Fixed), 0};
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
  std::free(FBlock);
  FBlock = nullptr;
}

void TRecDataValues::assign(std::size_t Count, const Variant& Value) {
  clear();
  FBlock = allocate(Count, LastRowTexts);
  for (std::size_t I = 0; I < Count; ++I) new (slot(I)) Variant(Null());
  if (VarIsNull(Value)) return;
  for (std::size_t I = 0; I < Count; ++I) Set(I, Value);
}

Variant TRecDataValues::operator[](std::size_t Index) const {
  const TKind Kind = kind(Index);
  if (Kind == TKind::Stored) return *stored(Index);
  const unsigned char* Text = FBlock + textRef(Index)->Offset;
  const qsizetype Length = qsizetype(textRef(Index)->Length);
  if (Kind == TKind::Latin1) return Variant(QString::fromLatin1(reinterpret_cast<const char*>(Text), Length));
  return Variant(QString(reinterpret_cast<const QChar*>(Text), Length));
}

int TRecDataValues::CompareText(std::size_t Index, const String& Text) const {
  const char* Bytes = reinterpret_cast<const char*>(FBlock + textRef(Index)->Offset);
  const qsizetype Length = qsizetype(textRef(Index)->Length);
  if (kind(Index) == TKind::Latin1) return QLatin1StringView(Bytes, Length).compare(QStringView(Text));
  return QStringView(reinterpret_cast<const QChar*>(Bytes), Length).compare(QStringView(Text));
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
  const std::size_t Capacity = Header->End + Room - Live;
  auto* Block = static_cast<unsigned char*>(std::realloc(FBlock, Capacity));
  if (!Block) throw std::bad_alloc();
  FBlock = Block;
  header()->Capacity = std::uint32_t(Capacity);
}

unsigned char* TRecDataValues::placeText(std::size_t Index, std::size_t Length, TKind Kind) {
  const std::size_t Bytes = Kind == TKind::Latin1 ? Length : Length * 2;
  const THeader* Header = header();
  const std::size_t Live = Header->End - fixedBytes(Header->Count) - Header->Garbage;
  // The largest block reserveText or copyBlock may ask for.
  if (fixedBytes(Header->Count) + Header->Count + (Live + Bytes + 1) * 2 > MaxBlock) return nullptr;
  reserveText(Bytes);
  THeader* Target = header();
  if (Kind == TKind::Utf16) Target->End = std::uint32_t(alignUp(Target->End, 2));
  unsigned char* At = FBlock + Target->End;
  stored(Index)->~Variant();
  new (slot(Index)) TTextRef{Target->End, std::uint32_t(Length)};
  kinds()[Index] = Kind;
  Target->End += std::uint32_t(Bytes);
  return At;
}

void TRecDataValues::Set(std::size_t Index, Variant&& Value) {
  // An empty text stays a variant: it has no characters to save and keeps
  // the exact string it was given.
  if (VarType(Value) == varUString) {
    const String Text = Value.AsString();
    if (!Text.isEmpty()) {
      SetText(Index, QStringView(Text));
      return;
    }
  }
  releaseValue(Index);
  *stored(Index) = std::move(Value);
}

void TRecDataValues::SetText(std::size_t Index, QStringView Text) {
  releaseValue(Index);
  const auto* Units = Text.utf16();
  const std::size_t Length = std::size_t(Text.size());
  const bool Latin1 = fitsLatin1(Units, Length);
  unsigned char* At = Text.isEmpty() ? nullptr : placeText(Index, Length, Latin1 ? TKind::Latin1 : TKind::Utf16);
  if (!At) {
    *stored(Index) = Variant(Text.toString());
    return;
  }
  if (!Latin1) {
    std::memcpy(At, Units, Length * 2);
    return;
  }
  for (std::size_t I = 0; I < Length; ++I) At[I] = static_cast<unsigned char>(Units[I]);
}

void TRecDataValues::SetText(std::size_t Index, QLatin1StringView Text) {
  releaseValue(Index);
  const std::size_t Length = std::size_t(Text.size());
  unsigned char* At = Text.isEmpty() ? nullptr : placeText(Index, Length, TKind::Latin1);
  if (At)
    std::memcpy(At, Text.data(), Length);
  else
    *stored(Index) = Variant(String(Text));
}

std::variant<QLatin1StringView, QStringView> TRecDataValues::Text(std::size_t Index) const {
  const char* Bytes = reinterpret_cast<const char*>(FBlock + textRef(Index)->Offset);
  const qsizetype Length = qsizetype(textRef(Index)->Length);
  if (kind(Index) == TKind::Latin1) return QLatin1StringView(Bytes, Length);
  return QStringView(reinterpret_cast<const char16_t*>(Bytes), Length);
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
  auto* Block = static_cast<unsigned char*>(std::realloc(FBlock, Header->End));
  if (!Block) return;
  FBlock = Block;
  header()->Capacity = header()->End;
}
