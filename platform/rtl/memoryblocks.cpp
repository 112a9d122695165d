#include "platform/rtl/memoryblocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <utility>

namespace {

// Length bytes (a multiple of a huge page) aligned to one, so that the
// kernel can back them with huge pages; nullptr when they cannot be mapped.
void* mapFreshBlock(Int64 Length) {
  const auto Bytes = static_cast<std::size_t>(Length);
  void* Mapped = ::mmap(nullptr, Bytes + HugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED) return nullptr;
  const auto Start = reinterpret_cast<std::uintptr_t>(Mapped);
  const std::uintptr_t Aligned = (Start + HugePageSize - 1) & ~std::uintptr_t(HugePageSize - 1);
  if (Aligned > Start) ::munmap(Mapped, Aligned - Start);
  if (const std::uintptr_t Tail = Start + HugePageSize - Aligned) ::munmap(reinterpret_cast<void*>(Aligned + Bytes), Tail);
  void* Block = reinterpret_cast<void*>(Aligned);
  ::madvise(Block, Bytes, MADV_HUGEPAGE);  // only advice: the block works without huge pages
  return Block;
}

// The blocks given back and kept, the longest first to go.
class TSpareBlocks {
public:
  struct TBlock {
    void* Start = nullptr;
    Int64 Length = 0;
  };

  // The longest kept block if it holds at least Length bytes: a stream
  // that takes it has room to grow without moving.
  TBlock take(Int64 Length) {
    const std::lock_guard<std::mutex> Guard(FLock);
    TBlock* Longest = std::max_element(FBlocks.begin(), FBlocks.end(),
                                       [](const TBlock& A, const TBlock& B) { return A.Length < B.Length; });
    if (Longest->Length < Length) return {};
    return std::exchange(*Longest, TBlock());
  }
  // Keeps the block in place of the shortest kept one, which is unmapped;
  // a block shorter than all kept ones is unmapped itself.
  void keep(void* Start, Int64 Length) {
    ::madvise(Start, static_cast<std::size_t>(Length), MADV_FREE);
    TBlock Given{Start, Length};
    {
      const std::lock_guard<std::mutex> Guard(FLock);
      TBlock* Shortest = std::min_element(FBlocks.begin(), FBlocks.end(),
                                          [](const TBlock& A, const TBlock& B) { return A.Length < B.Length; });
      if (Shortest->Length < Length) std::swap(*Shortest, Given);
    }
    if (Given.Start) ::munmap(Given.Start, static_cast<std::size_t>(Given.Length));
  }

  // Unmaps every kept block.
  ~TSpareBlocks() {
    for (const TBlock& Block : FBlocks)
      if (Block.Start) ::munmap(Block.Start, static_cast<std::size_t>(Block.Length));
  }

private:
  std::mutex FLock;
  // An export to the clipboard holds four large streams at once.
  std::array<TBlock, 4> FBlocks;
};

// Made at the runtime's start-up, before any thread, and freed at its
// shutdown, after the last one.
TSpareBlocks* Keeper = nullptr;

}  // namespace

void* MapMemoryBlock(Int64& Length) {
  if (Keeper)
    if (const TSpareBlocks::TBlock Kept = Keeper->take(Length); Kept.Start) {
      Length = Kept.Length;
      return Kept.Start;
    }
  return mapFreshBlock(Length);
}

void UnmapMemoryBlock(void* Block, Int64 Length) {
  if (Keeper)
    Keeper->keep(Block, Length);
  else
    ::munmap(Block, static_cast<std::size_t>(Length));
}

void* RemapMemoryBlock(void* Old, Int64 OldLength, Int64& NewLength) {
  if (NewLength == OldLength) return Old;
  if (NewLength < OldLength) {
    ::munmap(static_cast<char*>(Old) + NewLength, static_cast<std::size_t>(OldLength - NewLength));
    return Old;
  }
  void* New = MapMemoryBlock(NewLength);
  if (!New) return nullptr;
  if (::mremap(Old, static_cast<std::size_t>(OldLength), static_cast<std::size_t>(OldLength),
               MREMAP_MAYMOVE | MREMAP_FIXED, New) == MAP_FAILED) {
    UnmapMemoryBlock(New, NewLength);
    return nullptr;
  }
  return New;
}

void InitializeMemoryBlocks() {
  if (!Keeper) Keeper = new TSpareBlocks();
}

void FinalizeMemoryBlocks() {
  delete Keeper;
  Keeper = nullptr;
}
