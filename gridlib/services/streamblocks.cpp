/*
 * Copies a whole stream into another in steps of at most StreamCopyBlockSizeEh bytes, either
 * through a buffer after rewinding the source or straight from a memory stream's own block.
 */
#include "gridlib/services/streamblocks.h"

#include "platform/rtl/streams.h"

#include <algorithm>

void CopyStreamInBlocksEh(TStream* Dest, TStream* Source) {
  Source->SetPosition(0);
  Int64 Left = Source->Size();
  // A source shorter than one block gets a buffer of just its size.
  TBytes Buffer(static_cast<std::size_t>(std::min<Int64>(Left, StreamCopyBlockSizeEh)));
  while (Left > 0) {
    const Int64 Step = std::min<Int64>(Left, StreamCopyBlockSizeEh);
    Source->ReadBuffer(Buffer.data(), Step);
    Dest->WriteBuffer(Buffer.data(), Step);
    Left -= Step;
  }
}

void WriteMemoryInBlocksEh(TStream* Dest, TCustomMemoryStream* Source) {
  const auto* Data = static_cast<const char*>(Source->Memory());
  for (Int64 Left = Source->Size(); Left > 0;) {
    const Int64 Step = std::min<Int64>(Left, StreamCopyBlockSizeEh);
    Dest->WriteBuffer(Data, Step);
    Data += Step;
    Left -= Step;
  }
}
