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

// TRowArenaEh: the value blocks of the rows one records list makes, cut end
// to end from 2 MB chunks.
//
// Filling a table makes one block per row.  From malloc each was a call
// that searched a heap fragmented by the rows before, and in a fresh process
// a first write to fresh memory in 4 KB pages.  Cut end to end, the rows of
// a fill are dense, carry no allocator header and fault a huge page at a
// time (an arena's first chunk stays in small pages, so a small table takes
// only what it fills).  Size classes over TBlockPoolEh were the other way;
// they spread one fill over dozens of partly filled huge pages, one per
// class.
//
//   chunk:  TChunk | row | row | ... | row | room
//
// A chunk counts the bytes of its live rows.  With none left it is cut
// again from its start if it is the current chunk, else kept for the next
// fill of any arena (a table emptied and filled again, or loaded into a new
// container, finds its memory warm, as it would in malloc's heap) while the
// live arenas' peaks call for as many, else given back to the system.
// The last row cut from a chunk may grow or shrink in place, as a row filled
// value by value does.  A row freed amid others leaves a hole; the owner
// moves its rows out of chunks made mostly of holes (IsInSparseChunk), so
// deletes and edits do not hold memory for good.
//
// Rows are cut on the owner's thread; any thread may free or resize a row,
// and rows may outlive their arena (records handed over to another list).
// Under AddressSanitizer the arena serves nothing, so every row is the
// heap's and the sanitizer sees it.
class TRowArenaEh {
public:
  TRowArenaEh() = default;
  // Chunks still holding rows stay until their last row is freed.
  ~TRowArenaEh();
  TRowArenaEh(const TRowArenaEh&) = delete;
  TRowArenaEh& operator=(const TRowArenaEh&) = delete;

  // Bytes (8-aligned) cut from the current chunk, or nullptr for a size the
  // arena does not serve: the caller takes it from the heap.
  void* Allocate(std::size_t Bytes);
  // Frees Block, which Allocate answered; Bytes is its present size.
  static void Release(void* Block, std::size_t Bytes);
  // Block's size becomes NewBytes where it lies, if it is the last row cut
  // from its chunk and the chunk has the room; false, with nothing changed,
  // otherwise (and true for the same size).
  static bool Resize(void* Block, std::size_t Bytes, std::size_t NewBytes);
  // Whether Block's chunk is made mostly of holes and is no arena's current
  // chunk: its row is better moved.
  static bool IsInSparseChunk(const void* Block);
  // Whether the holes made since the last HolesReclaimed outweigh the rows,
  // so that a pass moving rows out of sparse chunks pays for itself.
  bool HasManyHoles() const;
  // After such a pass: holes left (in chunks that rows of other owners keep)
  // do not call for another.
  void HolesReclaimed();
  // Chunks with rows of this arena, and the current one; for tests.
  std::size_t ChunkCount() const;

private:
  struct TChunk;

  void startChunk();
  void unlinkChunk(TChunk* Chunk);
  // Chunk has no live row and is not current: kept for a fill, or given back.
  static void retireChunk(TChunk* Chunk);
  // Moves Chunk's end of cut bytes by Cut and its live bytes by Live.
  static void adjust(TChunk* Chunk, std::ptrdiff_t Cut, std::ptrdiff_t Live);

  TChunk* FCurrent = nullptr;
  TChunk* FChunks = nullptr;  // the chunks with rows, and the current one
  std::size_t FChunkCount = 0;
  std::size_t FPeakChunks = 0;
  std::size_t FCutBytes = 0;  // bytes cut from FChunks: rows and holes
  std::size_t FLiveBytes = 0;
  std::size_t FKeptHoles = 0;  // holes left by the last reclaiming pass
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
