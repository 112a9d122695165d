#include "gridlib/memtable/blockpool.h"

#include <sys/mman.h>

#include <atomic>
#include <cassert>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BIBLIONA_POOL_PASSES_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BIBLIONA_POOL_PASSES_THROUGH 1
#endif
#endif

namespace {
// The size of a huge page on x86-64; chunks are aligned to it so that the
// kernel can back each with one.
constexpr std::size_t ChunkSize = std::size_t(2) << 20;
constexpr std::size_t BlockAlign = 16;

#ifdef BIBLIONA_POOL_PASSES_THROUGH
constexpr bool PassThrough = true;
#else
constexpr bool PassThrough = false;
#endif

std::atomic<std::size_t> PooledBytes{0};
std::atomic<bool> KeepFreedChunks{false};

std::size_t wholeChunks(std::size_t Bytes) { return (Bytes + ChunkSize - 1) & ~(ChunkSize - 1); }

// Bytes (a multiple of ChunkSize) aligned to ChunkSize: a chunk more is
// mapped and the misaligned ends are given back.
void* mapAligned(std::size_t Bytes) {
  void* Mapped = mmap(nullptr, Bytes + ChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED) throw std::bad_alloc();
  const auto Start = reinterpret_cast<std::uintptr_t>(Mapped);
  const std::uintptr_t Aligned = (Start + ChunkSize - 1) & ~(ChunkSize - 1);
  if (Aligned > Start) munmap(Mapped, Aligned - Start);
  if (const std::uintptr_t Tail = Start + Bytes + ChunkSize - (Aligned + Bytes))
    munmap(reinterpret_cast<void*>(Aligned + Bytes), Tail);
  void* Memory = reinterpret_cast<void*>(Aligned);
  madvise(Memory, Bytes, MADV_HUGEPAGE);  // only advice: without huge pages the memory still works
  return Memory;
}

void* mapAlignedChunk() { return mapAligned(ChunkSize); }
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
