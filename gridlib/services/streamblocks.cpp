#include "gridlib/services/streamblocks.h"

#include "platform/rtl/streams.h"

#include <algorithm>
#include <cstring>

void CopyStreamInBlocksEh(TStream* Dest, TStream* Source) {
  Source->SetPosition(0);
  Int64 Left = Source->Size();
  TBytes Buffer(static_cast<std::size_t>(std::min<Int64>(Left, StreamCopyBlockSizeEh)));
  while (Left > 0) {
    const Int64 Step = std::min<Int64>(Left, StreamCopyBlockSizeEh);
    Source->ReadBuffer(Buffer.data(), Step);
    Dest->WriteBuffer(Buffer.data(), Step);
    Left -= Step;
  }
}

void TByteBlocksEh::Append(const char* Data, std::size_t Count) {
  while (Count > 0) {
    if (FLastUsed == StreamCopyBlockSizeEh) {
      FBlocks.push_back(std::make_unique_for_overwrite<char[]>(StreamCopyBlockSizeEh));
      FLastUsed = 0;
    }
    const std::size_t Step = std::min<std::size_t>(Count, StreamCopyBlockSizeEh - FLastUsed);
    std::memcpy(FBlocks.back().get() + FLastUsed, Data, Step);
    FLastUsed += Step;
    Data += Step;
    Count -= Step;
  }
}

void TByteBlocksEh::WriteTo(TStream* Dest) const {
  for (std::size_t I = 0; I < FBlocks.size(); ++I)
    Dest->WriteBuffer(FBlocks[I].get(), I + 1 == FBlocks.size() ? FLastUsed : StreamCopyBlockSizeEh);
}
