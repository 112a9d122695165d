// TBlockPoolEh: equal blocks for the objects a memory table makes one of per
// record (the record, its view item).
//
// A table of a million records makes millions of such objects at once, and
// in a fresh process the first touch of each 4 KB page they fill is a page
// fault: on the build machine 512 MB of new memory took 3.0 s in 4 KB pages
// against 1.2-2.0 s in 2 MB pages.  The pool carves its blocks from chunks
// of 2 MB, aligned to 2 MB, that the kernel is asked to back with huge
// pages; a block costs no allocator header either.
//
//   chunk:  THeader | block | block | ... | block | unused tail
//
// A chunk keeps its own list of free blocks and the count in use, and hands
// out never-used blocks from its end (Bump) before any page behind them is
// touched.  The pool lists the chunks that have room; a chunk whose blocks
// are all free goes back to the system unless it is the pool's last (or
// freed chunks are kept).
//
// Thread-safe: records may be made and freed on worker threads.  Under
// AddressSanitizer the pool passes every request to the global operator new,
// so the sanitizer still sees each block's lifetime.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

class TBlockPoolEh {
public:
  explicit TBlockPoolEh(std::size_t BlockSize);
  ~TBlockPoolEh();
  TBlockPoolEh(const TBlockPoolEh&) = delete;
  TBlockPoolEh& operator=(const TBlockPoolEh&) = delete;

  // Size bytes: a block when Size is the pool's block size, else (a class
  // derived from the pooled one) the global operator new's.
  void* Allocate(std::size_t Size);
  // Block and Size as given to and answered by Allocate.
  void Release(void* Block, std::size_t Size);

  std::size_t BlockSize() const { return FBlockSize; }
  // Chunks held from the system; for tests.
  std::size_t ChunkCount() const;
  // Bytes of the blocks in use in every pool of the process: the pools'
  // share of the heap, which malloc's own figures do not see.
  static std::size_t BytesInUse();
  // Whether every pool keeps its freed chunks mapped for reuse (off: they go
  // back to the system), as malloc's trim threshold keeps freed heap.
  static void SetKeepFreedChunks(bool Value);

private:
  struct TChunk;

  TChunk* newChunk();
  void linkRoom(TChunk* Chunk);
  void unlinkRoom(TChunk* Chunk);
  static TChunk* chunkOf(void* Block);

  std::size_t FBlockSize;
  mutable std::mutex FLock;
  TChunk* FRoom = nullptr;  // chunks with a free or never-used block
  std::size_t FChunkCount = 0;
};

// The pool of T's blocks, made on first use and never freed: an object may
// be freed as late as any static destructor runs.
template <class T>
TBlockPoolEh& BlockPoolOfEh() {
  static TBlockPoolEh* const Pool = new TBlockPoolEh(sizeof(T));
  return *Pool;
}

// Memory for large arrays (an index's items): from 2 MB up, whole huge
// pages mapped apart, so that an array growing to millions of items faults
// a huge page at a time; smaller arrays come from std::allocator.  Under
// AddressSanitizer everything does.
void* MapLargeArrayEh(std::size_t Bytes);
void UnmapLargeArrayEh(void* Memory, std::size_t Bytes);
bool IsLargeArrayEh(std::size_t Bytes);

template <class T>
struct TLargeArrayAllocatorEh {
  using value_type = T;
  TLargeArrayAllocatorEh() noexcept = default;
  template <class U>
  TLargeArrayAllocatorEh(const TLargeArrayAllocatorEh<U>&) noexcept {}

  T* allocate(std::size_t Count) {
    const std::size_t Bytes = Count * sizeof(T);
    return IsLargeArrayEh(Bytes) ? static_cast<T*>(MapLargeArrayEh(Bytes)) : std::allocator<T>().allocate(Count);
  }
  void deallocate(T* Memory, std::size_t Count) noexcept {
    const std::size_t Bytes = Count * sizeof(T);
    if (IsLargeArrayEh(Bytes))
      UnmapLargeArrayEh(Memory, Bytes);
    else
      std::allocator<T>().deallocate(Memory, Count);
  }
  template <class U>
  bool operator==(const TLargeArrayAllocatorEh<U>&) const noexcept {
    return true;
  }
};
