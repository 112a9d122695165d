// The block pool of records and view items: blocks, their reuse and the
// chunks it gives back.
#include "gridlib/memtable/blockpool.h"

#include "platform/rtl/sanitizers.h"
#include "platform/rtl/scopeexit.h"
#include "tests/support/testing.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 40;  // a block takes 48 bytes
// Two and a half 2 MB chunks' worth of blocks: three chunks.
constexpr std::size_t ManyBlocks = 5 * (std::size_t(2) << 20) / (2 * 48);

}  // namespace

TEST(BlockPool, BlocksAreDistinctAlignedAndKeepTheirBytes) {
  TBlockPoolEh Pool(BlockSize);
  std::vector<unsigned char*> Blocks;
  for (std::size_t I = 0; I < ManyBlocks; I++) {
    auto* Block = static_cast<unsigned char*>(Pool.Allocate(BlockSize));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(Block) % 16, 0u);
    std::memset(Block, int(I % 251), BlockSize);
    Blocks.push_back(Block);
  }
  EXPECT_EQ(std::set<unsigned char*>(Blocks.begin(), Blocks.end()).size(), Blocks.size());
  for (std::size_t I = 0; I < Blocks.size(); I++)
    ASSERT_EQ(Blocks[I][0] + Blocks[I][BlockSize - 1], 2 * int(I % 251)) << I;
  for (unsigned char* Block : Blocks) Pool.Release(Block, BlockSize);
}

#if !BIBLIONA_ADDRESS_SANITIZER  // the pool keeps no chunks there
TEST(BlockPool, FreedChunksGoBackButTheLast) {
  TBlockPoolEh Pool(BlockSize);
  const std::size_t BytesBefore = TBlockPoolEh::BytesInUse();
  std::vector<void*> Blocks;
  for (std::size_t I = 0; I < ManyBlocks; I++) Blocks.push_back(Pool.Allocate(BlockSize));
  EXPECT_EQ(Pool.ChunkCount(), 3u);
  EXPECT_EQ(TBlockPoolEh::BytesInUse() - BytesBefore, ManyBlocks * 48);
  // a freed block is the next one handed out
  Pool.Release(Blocks[10], BlockSize);
  EXPECT_EQ(Pool.Allocate(BlockSize), Blocks[10]);
  for (void* Block : Blocks) Pool.Release(Block, BlockSize);
  EXPECT_EQ(Pool.ChunkCount(), 1u);
  EXPECT_EQ(TBlockPoolEh::BytesInUse(), BytesBefore);
  // the chunk kept serves again
  void* Again = Pool.Allocate(BlockSize);
  EXPECT_EQ(Pool.ChunkCount(), 1u);
  Pool.Release(Again, BlockSize);
}
#endif

// A class derived from a pooled one may be larger than its blocks.
TEST(BlockPool, LargerRequestsGoToTheGlobalAllocator) {
  TBlockPoolEh Pool(BlockSize);
  const std::size_t BytesBefore = TBlockPoolEh::BytesInUse();
  void* Large = Pool.Allocate(BlockSize + 64);
  std::memset(Large, 1, BlockSize + 64);
  EXPECT_EQ(Pool.ChunkCount(), 0u);
  EXPECT_EQ(TBlockPoolEh::BytesInUse(), BytesBefore);
  Pool.Release(Large, BlockSize + 64);
}

#if !BIBLIONA_ADDRESS_SANITIZER  // the pool keeps no chunks there
TEST(BlockPool, KeptChunksServeAgainWithoutNewOnes) {
  TBlockPoolEh::SetKeepFreedChunks(true);
  const TScopeExit StopKeeping([] { TBlockPoolEh::SetKeepFreedChunks(false); });
  TBlockPoolEh Pool(BlockSize);
  std::vector<void*> Blocks;
  for (std::size_t I = 0; I < ManyBlocks; I++) Blocks.push_back(Pool.Allocate(BlockSize));
  for (void* Block : Blocks) Pool.Release(Block, BlockSize);
  EXPECT_EQ(Pool.ChunkCount(), 3u);
  for (void*& Block : Blocks) Block = Pool.Allocate(BlockSize);
  EXPECT_EQ(Pool.ChunkCount(), 3u);
  for (void* Block : Blocks) Pool.Release(Block, BlockSize);
}
#endif

// ---------------------------------------------------------------------------
// The row arena

#if BIBLIONA_ADDRESS_SANITIZER
// There the arena serves nothing: every row is the heap's, and the
// sanitizer sees it.
TEST(RowArena, ServesNoRowUnderTheAddressSanitizer) {
  TRowArenaEh Arena;
  EXPECT_EQ(Arena.Allocate(1000), nullptr);
}
#else

namespace {
constexpr std::size_t Chunk = std::size_t(2) << 20;
constexpr std::size_t RowSize = 1000;  // 1000 bytes a row, cut as 1000
// Two and a half chunks' worth of rows.
constexpr std::size_t ManyRows = 5 * Chunk / (2 * RowSize);

std::vector<unsigned char*> cutRows(TRowArenaEh& Arena, std::size_t Count, std::size_t Size = RowSize) {
  std::vector<unsigned char*> Rows;
  for (std::size_t I = 0; I < Count; I++) {
    auto* Row = static_cast<unsigned char*>(Arena.Allocate(Size));
    std::memset(Row, int(I % 251), Size);
    Rows.push_back(Row);
  }
  return Rows;
}
}  // namespace

TEST(RowArena, RowsAreCutEndToEndAndKeepTheirBytes) {
  TRowArenaEh Arena;
  const std::size_t BytesBefore = TBlockPoolEh::BytesInUse();
  std::vector<unsigned char*> Rows = cutRows(Arena, ManyRows);
  EXPECT_EQ(Arena.ChunkCount(), 3u);
  EXPECT_EQ(TBlockPoolEh::BytesInUse() - BytesBefore, ManyRows * RowSize);
  for (std::size_t I = 0; I < Rows.size(); I++) {
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(Rows[I]) % 8, 0u);
    ASSERT_EQ(Rows[I][0] + Rows[I][RowSize - 1], 2 * int(I % 251)) << I;
    const auto chunkOf = [](const unsigned char* Row) { return reinterpret_cast<std::uintptr_t>(Row) / Chunk; };
    if (I > 0 && chunkOf(Rows[I]) == chunkOf(Rows[I - 1])) {
      ASSERT_EQ(Rows[I] - Rows[I - 1], std::ptrdiff_t(RowSize)) << "rows of one chunk lie end to end";
    }
  }
  // a row too large for a chunk's eighth is the heap's
  EXPECT_EQ(Arena.Allocate(Chunk / 8 + 1), nullptr);
  for (unsigned char* Row : Rows) TRowArenaEh::Release(Row, RowSize);
  EXPECT_EQ(TBlockPoolEh::BytesInUse(), BytesBefore);
}

TEST(RowArena, OnlyTheLastRowOfAChunkResizesInPlace) {
  TRowArenaEh Arena;
  std::vector<unsigned char*> Rows = cutRows(Arena, 2);
  struct {
    const char* Name;
    std::size_t Row;
    std::size_t NewSize;
    bool Resized;
  } const Cases[] = {
      {"last row grows", 1, 3000, true},
      {"last row shrinks", 1, 200, true},
      {"a size that rounds to the same", 0, RowSize - 3, true},
      {"a row amid others does not grow", 0, 2000, false},
      {"nor shrink", 0, 500, false},
      {"the last row past the chunk's end", 1, Chunk, false},
  };
  std::size_t Size[] = {RowSize, RowSize};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TRowArenaEh::Resize(Rows[C.Row], Size[C.Row], C.NewSize), C.Resized);
    if (C.Resized) Size[C.Row] = C.NewSize;
  }
  // the next row starts where the shrunk last one ends
  auto* Next = static_cast<unsigned char*>(Arena.Allocate(RowSize));
  EXPECT_EQ(Next, Rows[1] + 200);
  EXPECT_EQ(Rows[0][RowSize - 1], 0);
  TRowArenaEh::Release(Next, RowSize);
  TRowArenaEh::Release(Rows[0], Size[0]);
  TRowArenaEh::Release(Rows[1], Size[1]);
}

// An emptied arena keeps only its current chunk; filled again, it takes the
// same number of chunks.  Rows outlive their arena and free its chunks.
TEST(RowArena, AnEmptiedArenaKeepsOneChunkAndItsRowsOutliveIt) {
  const std::size_t BytesBefore = TBlockPoolEh::BytesInUse();
  std::vector<unsigned char*> Survivors;
  {
    TRowArenaEh Arena;
    for (int Fill = 0; Fill < 3; Fill++) {
      std::vector<unsigned char*> Rows = cutRows(Arena, ManyRows);
      EXPECT_EQ(Arena.ChunkCount(), 3u) << "fill " << Fill;
      for (unsigned char* Row : Rows) TRowArenaEh::Release(Row, RowSize);
      EXPECT_EQ(Arena.ChunkCount(), 1u);
      EXPECT_EQ(TBlockPoolEh::BytesInUse(), BytesBefore);
    }
    Survivors = cutRows(Arena, ManyRows);
  }
  for (std::size_t I = 0; I < Survivors.size(); I++)
    ASSERT_EQ(Survivors[I][RowSize / 2], int(I % 251)) << "a row outlives its arena";
  for (unsigned char* Row : Survivors) TRowArenaEh::Release(Row, RowSize);
  EXPECT_EQ(TBlockPoolEh::BytesInUse(), BytesBefore);
}

TEST(RowArena, HolesCallForAReclaimOnceTheyOutweighTheRows) {
  TRowArenaEh Arena;
  std::vector<unsigned char*> Rows = cutRows(Arena, 3 * ManyRows);  // seven and a half chunks
  EXPECT_FALSE(Arena.HasManyHoles());
  // every row but each tenth goes: the full chunks become sparse, the one
  // being filled does not count as such
  for (std::size_t I = 0; I < Rows.size(); I++)
    if (I % 10 != 0) TRowArenaEh::Release(std::exchange(Rows[I], nullptr), RowSize);
  EXPECT_TRUE(Arena.HasManyHoles());
  EXPECT_TRUE(TRowArenaEh::IsInSparseChunk(Rows[0]));
  EXPECT_FALSE(TRowArenaEh::IsInSparseChunk(Rows[(Rows.size() - 1) / 10 * 10]));
  Arena.HolesReclaimed();
  EXPECT_FALSE(Arena.HasManyHoles()) << "holes other owners keep call for no second pass";
  for (unsigned char* Row : Rows)
    if (Row) TRowArenaEh::Release(Row, RowSize);
}
#endif
