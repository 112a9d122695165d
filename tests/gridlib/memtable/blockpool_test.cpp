// The block pool of records and view items: blocks, their reuse and the
// chunks it gives back.
#include "gridlib/memtable/blockpool.h"

#include "platform/rtl/scopeexit.h"
#include "tests/support/testing.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolPassesThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool PoolPassesThrough = true;
#else
constexpr bool PoolPassesThrough = false;
#endif
#else
constexpr bool PoolPassesThrough = false;
#endif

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

TEST(BlockPool, FreedChunksGoBackButTheLast) {
  if (PoolPassesThrough) GTEST_SKIP() << "the sanitizer's allocator serves every block";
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

TEST(BlockPool, KeptChunksServeAgainWithoutNewOnes) {
  if (PoolPassesThrough) GTEST_SKIP() << "the sanitizer's allocator serves every block";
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
