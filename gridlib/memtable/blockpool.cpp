#include "gridlib/memtable/blockpool.h"

#include "platform/rtl/sanitizers.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <new>

namespace {
// The size of a huge page on x86-64; chunks are aligned to it so that the
// kernel can back each with one.
constexpr std::size_t ChunkSize = std::size_t(2) << 20;
constexpr std::size_t BlockAlign = 16;

#if BIBLIONA_ADDRESS_SANITIZER
constexpr bool PassThrough = true;
#else
constexpr bool PassThrough = false;
#endif

std::atomic<std::size_t> PooledBytes{0};
std::atomic<bool> KeepFreedChunks{false};

std::size_t wholeChunks(std::size_t Bytes) { return (Bytes + ChunkSize - 1) & ~(ChunkSize - 1); }

// Bytes (a multiple of ChunkSize) aligned to ChunkSize: a chunk more is
// mapped and the misaligned ends are given back.
void* mapAligned(std::size_t Bytes, bool HugePages = true) {
  void* Mapped = mmap(nullptr, Bytes + ChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED) throw std::bad_alloc();
  const auto Start = reinterpret_cast<std::uintptr_t>(Mapped);
  const std::uintptr_t Aligned = (Start + ChunkSize - 1) & ~(ChunkSize - 1);
  if (Aligned > Start) munmap(Mapped, Aligned - Start);
  if (const std::uintptr_t Tail = Start + Bytes + ChunkSize - (Aligned + Bytes))
    munmap(reinterpret_cast<void*>(Aligned + Bytes), Tail);
  void* Memory = reinterpret_cast<void*>(Aligned);
  if (HugePages) madvise(Memory, Bytes, MADV_HUGEPAGE);  // only advice: without huge pages the memory still works
  return Memory;
}

void* mapAlignedChunk() { return mapAligned(ChunkSize); }

std::uintptr_t chunkStart(const void* Block) { return reinterpret_cast<std::uintptr_t>(Block) & ~(ChunkSize - 1); }

// Rows hold variants, which need no more than 8.
constexpr std::size_t RowAlign = 8;
// Larger rows are the heap's: a chunk holds at least eight.
constexpr std::size_t MaxArenaRow = ChunkSize / 8;

std::size_t rowBytes(std::size_t Bytes) { return (Bytes + RowAlign - 1) & ~(RowAlign - 1); }

// Guards every arena's chunks: rows are freed and resized from any thread.
// One lock for all, as a row may outlive its arena; a fill takes it once a
// row, uncontended.
std::mutex ArenaLock;

// Chunks emptied are kept for the next fill, as malloc's heap hands a table
// the memory it or another freed: a table closed and opened again, or loaded
// anew into a new container while the old one still holds its rows, would
// otherwise fault all its memory afresh (on the build machine that made
// opening over a data driver half again slower).  No more are kept than the
// larger of the chunks arenas use and the sum of the live arenas' peaks, so
// a table freed takes its share with it and when the last goes they all go
// back; while the pools keep their freed chunks (SetKeepFreedChunks), up to
// 8 GB.
constexpr std::size_t MaxKeptChunks = 4096;
void* KeptArenaChunks[MaxKeptChunks];
std::size_t KeptArenaChunkCount = 0;
std::size_t ArenaChunksInUse = 0;  // holding rows, or being cut
std::size_t ArenaPeakChunks = 0;   // the sum of the live arenas' peaks

std::size_t keptChunkLimit() {
  if (KeepFreedChunks.load(std::memory_order_relaxed)) return MaxKeptChunks;
  return std::min(std::max(ArenaChunksInUse, ArenaPeakChunks), MaxKeptChunks);
}

// Gives back kept chunks beyond the limit, after chunks went out of use.
void trimKeptChunks() {
  while (KeptArenaChunkCount > keptChunkLimit()) munmap(KeptArenaChunks[--KeptArenaChunkCount], ChunkSize);
}

// A chunk out of use that no arena holds any more: kept, or given back.
void giveBackChunk(void* Chunk) {
  if (KeptArenaChunkCount < keptChunkLimit())
    KeptArenaChunks[KeptArenaChunkCount++] = Chunk;
  else
    munmap(Chunk, ChunkSize);
}
}  // namespace

struct TBlockPoolEh::TChunk {
  TChunk* Prev = nullptr;
  TChunk* Next = nullptr;
  void* FreeList = nullptr;  // each free block holds the next one's address
  char* Bump;                // the first never-used block
  char* End;                 // no block starts past End - block size
  std::size_t Used = 0;
  bool InRoom = false;

  bool hasRoom(std::size_t BlockSize) const { return FreeList || Bump + BlockSize <= End; }
};

TBlockPoolEh::TBlockPoolEh(std::size_t BlockSize)
    : FBlockSize((BlockSize + BlockAlign - 1) / BlockAlign * BlockAlign) {
  assert(FBlockSize >= sizeof(void*) && FBlockSize * 16 <= ChunkSize && "TBlockPoolEh: block size out of range");
}

TBlockPoolEh::~TBlockPoolEh() {
  // A pool outlives the objects in its blocks; the chunks of any still in
  // use are left mapped.
  while (FRoom) {
    TChunk* Chunk = FRoom;
    unlinkRoom(Chunk);
    if (Chunk->Used == 0) munmap(Chunk, ChunkSize);
  }
}

std::size_t TBlockPoolEh::BytesInUse() { return PooledBytes.load(std::memory_order_relaxed); }

void TBlockPoolEh::SetKeepFreedChunks(bool Value) { KeepFreedChunks.store(Value, std::memory_order_relaxed); }

std::size_t TBlockPoolEh::ChunkCount() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FChunkCount;
}

TBlockPoolEh::TChunk* TBlockPoolEh::chunkOf(void* Block) {
  return reinterpret_cast<TChunk*>(reinterpret_cast<std::uintptr_t>(Block) & ~(ChunkSize - 1));
}

TBlockPoolEh::TChunk* TBlockPoolEh::newChunk() {
  void* Memory = mapAlignedChunk();
  auto* Chunk = new (Memory) TChunk;
  constexpr std::size_t FirstBlock = (sizeof(TChunk) + BlockAlign - 1) / BlockAlign * BlockAlign;
  Chunk->Bump = static_cast<char*>(Memory) + FirstBlock;
  Chunk->End = static_cast<char*>(Memory) + ChunkSize;
  FChunkCount++;
  return Chunk;
}

void TBlockPoolEh::linkRoom(TChunk* Chunk) {
  Chunk->Prev = nullptr;
  Chunk->Next = FRoom;
  if (FRoom) FRoom->Prev = Chunk;
  FRoom = Chunk;
  Chunk->InRoom = true;
}

void TBlockPoolEh::unlinkRoom(TChunk* Chunk) {
  if (Chunk->Prev)
    Chunk->Prev->Next = Chunk->Next;
  else
    FRoom = Chunk->Next;
  if (Chunk->Next) Chunk->Next->Prev = Chunk->Prev;
  Chunk->Prev = Chunk->Next = nullptr;
  Chunk->InRoom = false;
}

void* TBlockPoolEh::Allocate(std::size_t Size) {
  if (PassThrough || Size > FBlockSize) return ::operator new(Size);
  std::lock_guard<std::mutex> Guard(FLock);
  if (!FRoom) linkRoom(newChunk());
  TChunk* Chunk = FRoom;
  void* Block;
  if (Chunk->FreeList) {
    Block = Chunk->FreeList;
    Chunk->FreeList = *static_cast<void**>(Block);
  } else {
    Block = Chunk->Bump;
    Chunk->Bump += FBlockSize;
  }
  Chunk->Used++;
  PooledBytes.fetch_add(FBlockSize, std::memory_order_relaxed);
  if (!Chunk->hasRoom(FBlockSize)) unlinkRoom(Chunk);
  return Block;
}

void TBlockPoolEh::Release(void* Block, std::size_t Size) {
  if (PassThrough || Size > FBlockSize) {
    ::operator delete(Block);
    return;
  }
  std::lock_guard<std::mutex> Guard(FLock);
  TChunk* Chunk = chunkOf(Block);
  assert(Chunk->Used > 0 && "TBlockPoolEh::Release: the block's chunk has no block in use");
  *static_cast<void**>(Block) = Chunk->FreeList;
  Chunk->FreeList = Block;
  Chunk->Used--;
  PooledBytes.fetch_sub(FBlockSize, std::memory_order_relaxed);
  if (!Chunk->InRoom) linkRoom(Chunk);
  if (Chunk->Used > 0 || FChunkCount == 1 || KeepFreedChunks.load(std::memory_order_relaxed)) return;
  unlinkRoom(Chunk);
  munmap(Chunk, ChunkSize);
  FChunkCount--;
}

bool IsLargeArrayEh(std::size_t Bytes) { return !PassThrough && Bytes >= ChunkSize; }

void* MapLargeArrayEh(std::size_t Bytes) { return mapAligned(wholeChunks(Bytes)); }

void UnmapLargeArrayEh(void* Memory, std::size_t Bytes) { munmap(Memory, wholeChunks(Bytes)); }

// ---------------------------------------------------------------------------
// TRowArenaEh

struct TRowArenaEh::TChunk {
  TRowArenaEh* Arena;  // nullptr once the arena is gone
  TChunk* Prev = nullptr;
  TChunk* Next = nullptr;
  char* Bump;            // the first byte not cut
  std::size_t Live = 0;  // bytes of the rows not freed

  char* first() { return reinterpret_cast<char*>(this) + (sizeof(TChunk) + 15) / 16 * 16; }
  char* end() { return reinterpret_cast<char*>(this) + ChunkSize; }
  std::size_t cut() { return std::size_t(Bump - first()); }
  bool isCurrent() const { return Arena && Arena->FCurrent == this; }
};

TRowArenaEh::~TRowArenaEh() {
  std::lock_guard<std::mutex> Guard(ArenaLock);
  FCurrent = nullptr;
  ArenaPeakChunks -= FPeakChunks;
  while (TChunk* Chunk = FChunks) {
    unlinkChunk(Chunk);
    Chunk->Arena = nullptr;
    if (Chunk->Live > 0) continue;  // its last row frees it
    PooledBytes.fetch_sub(Chunk->cut(), std::memory_order_relaxed);
    ArenaChunksInUse--;
    Chunk->~TChunk();
    giveBackChunk(Chunk);
  }
  trimKeptChunks();
}

void TRowArenaEh::unlinkChunk(TChunk* Chunk) {
  if (Chunk->Prev)
    Chunk->Prev->Next = Chunk->Next;
  else
    FChunks = Chunk->Next;
  if (Chunk->Next) Chunk->Next->Prev = Chunk->Prev;
  Chunk->Prev = Chunk->Next = nullptr;
  FCutBytes -= Chunk->cut();
  FLiveBytes -= Chunk->Live;
  FChunkCount--;
}

void TRowArenaEh::retireChunk(TChunk* Chunk) {
  PooledBytes.fetch_sub(Chunk->cut(), std::memory_order_relaxed);
  ArenaChunksInUse--;
  if (Chunk->Arena) Chunk->Arena->unlinkChunk(Chunk);
  Chunk->~TChunk();
  giveBackChunk(Chunk);
  trimKeptChunks();
}

void TRowArenaEh::startChunk() {
  // The first chunk is mapped in small pages: a small table touches little.
  void* Memory = KeptArenaChunkCount > 0 ? KeptArenaChunks[--KeptArenaChunkCount]
                                         : mapAligned(ChunkSize, /*HugePages=*/FChunkCount > 0);
  auto* Chunk = new (Memory) TChunk;
  Chunk->Arena = this;
  Chunk->Bump = Chunk->first();
  FChunkCount++;
  ArenaChunksInUse++;
  if (FChunkCount > FPeakChunks) {
    FPeakChunks++;
    ArenaPeakChunks++;
  }
  Chunk->Next = FChunks;
  if (FChunks) FChunks->Prev = Chunk;
  FChunks = Chunk;
  TChunk* Old = FCurrent;
  FCurrent = Chunk;
  if (Old && Old->Live == 0) retireChunk(Old);
}

void* TRowArenaEh::Allocate(std::size_t Bytes) {
  const std::size_t Size = rowBytes(Bytes);
  if (PassThrough || Size > MaxArenaRow) return nullptr;
  std::lock_guard<std::mutex> Guard(ArenaLock);
  if (!FCurrent || std::size_t(FCurrent->end() - FCurrent->Bump) < Size) startChunk();
  char* Block = FCurrent->Bump;
  adjust(FCurrent, std::ptrdiff_t(Size), std::ptrdiff_t(Size));
  return Block;
}

void TRowArenaEh::adjust(TChunk* Chunk, std::ptrdiff_t Cut, std::ptrdiff_t Live) {
  Chunk->Bump += Cut;
  Chunk->Live = std::size_t(std::ptrdiff_t(Chunk->Live) + Live);
  PooledBytes.fetch_add(std::size_t(Cut), std::memory_order_relaxed);
  if (TRowArenaEh* Arena = Chunk->Arena) {
    Arena->FCutBytes = std::size_t(std::ptrdiff_t(Arena->FCutBytes) + Cut);
    Arena->FLiveBytes = std::size_t(std::ptrdiff_t(Arena->FLiveBytes) + Live);
  }
}

void TRowArenaEh::Release(void* Block, std::size_t Bytes) {
  const auto Size = std::ptrdiff_t(rowBytes(Bytes));
  std::lock_guard<std::mutex> Guard(ArenaLock);
  auto* Chunk = reinterpret_cast<TChunk*>(chunkStart(Block));
  assert(Chunk->Live >= std::size_t(Size) && "TRowArenaEh::Release: more bytes freed than the chunk holds");
  // The last row cut gives its bytes back to the chunk (a record cancelled).
  const bool Last = static_cast<char*>(Block) + Size == Chunk->Bump;
  adjust(Chunk, Last ? -Size : 0, -Size);
  if (Chunk->Live > 0) return;
  if (Chunk->isCurrent())
    adjust(Chunk, -std::ptrdiff_t(Chunk->cut()), 0);  // cut again from its start, its pages warm
  else
    retireChunk(Chunk);
}

bool TRowArenaEh::Resize(void* Block, std::size_t Bytes, std::size_t NewBytes) {
  const auto Size = std::ptrdiff_t(rowBytes(Bytes));
  const auto NewSize = std::ptrdiff_t(rowBytes(NewBytes));
  if (Size == NewSize) return true;
  std::lock_guard<std::mutex> Guard(ArenaLock);
  auto* Chunk = reinterpret_cast<TChunk*>(chunkStart(Block));
  if (static_cast<char*>(Block) + Size != Chunk->Bump) return false;
  if (NewSize > Chunk->end() - static_cast<char*>(Block)) return false;
  adjust(Chunk, NewSize - Size, NewSize - Size);
  return true;
}

bool TRowArenaEh::IsInSparseChunk(const void* Block) {
  std::lock_guard<std::mutex> Guard(ArenaLock);
  auto* Chunk = reinterpret_cast<TChunk*>(chunkStart(Block));
  return !Chunk->isCurrent() && Chunk->Live * 2 < Chunk->cut();
}

bool TRowArenaEh::HasManyHoles() const {
  std::lock_guard<std::mutex> Guard(ArenaLock);
  const std::size_t Holes = FCutBytes - FLiveBytes;
  return Holes > FKeptHoles + std::max(FLiveBytes, ChunkSize);
}

void TRowArenaEh::HolesReclaimed() {
  std::lock_guard<std::mutex> Guard(ArenaLock);
  FKeptHoles = FCutBytes - FLiveBytes;
}

std::size_t TRowArenaEh::ChunkCount() const {
  std::lock_guard<std::mutex> Guard(ArenaLock);
  return FChunkCount;
}
