// Copying a whole stream in large blocks.  The documents and archives the
// services hand over run to tens of megabytes, and the runtime's copy moves
// them in steps of 60 KiB; one step of 1 MiB keeps the calls few.
#pragma once

#include "platform/rtl/system.h"

#include <cstddef>
#include <memory>
#include <vector>

class TStream;

inline constexpr Integer StreamCopyBlockSizeEh = 1048576;

// Writes all of Source, read from its start, at Dest's position.
void CopyStreamInBlocksEh(TStream* Dest, TStream* Source);

// Bytes appended in order and kept in blocks of StreamCopyBlockSizeEh: a
// text of tens of megabytes grows without ever moving what it already holds,
// and goes to a stream one block a write.
class TByteBlocksEh {
public:
  void Append(const char* Data, std::size_t Count);
  // Writes every byte at Dest's position.
  void WriteTo(TStream* Dest) const;

private:
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::size_t FLastUsed = StreamCopyBlockSizeEh;  // bytes used of the last block; full when there is none
};
