// Copying a whole stream in large blocks.  The documents and archives the
// services hand over run to tens of megabytes, and the runtime's copy moves
// them in steps of 60 KiB; one step of 1 MiB keeps the calls few.
#pragma once

#include "platform/rtl/system.h"

class TCustomMemoryStream;
class TStream;

inline constexpr Integer StreamCopyBlockSizeEh = 1048576;

// Writes all of Source, read from its start, at Dest's position.
void CopyStreamInBlocksEh(TStream* Dest, TStream* Source);
// Writes all of Source at Dest's position straight from Source's block,
// which no buffer copies on the way.
void WriteMemoryInBlocksEh(TStream* Dest, TCustomMemoryStream* Source);
