// Blocks mapped in whole huge pages, for large memory streams.
//
// A block given back is kept, with a few others, for the next stream that
// maps one: the first write to a fresh page costs the kernel's zeroing and,
// on a virtual machine, the host's backing of it (up to 12 ms per MB was
// measured for huge pages, most of a large export to memory), where a kept
// page costs nothing.  Kept pages are marked lazily free, so the kernel may
// still take them when memory runs short; they then read as zeros, which no
// stream relies on either way.
//
// The runtime's unit makes the keeper at start-up and frees it, with the
// blocks it keeps, at shutdown; outside that span every block is mapped
// fresh and unmapped when given back.
#pragma once

#include "platform/rtl/system.h"

// A huge page on x86-64: mapped blocks are whole multiples of it.
inline constexpr Int64 HugePageSize = Int64(2) << 20;

// A block of at least Length bytes (a multiple of HugePageSize), aligned to
// a huge page; a kept block when one is long enough, and Length becomes the
// block's length.  nullptr when no block can be mapped.
void* MapMemoryBlock(Int64& Length);
// Gives a block of Length bytes back, to be kept or unmapped.
void UnmapMemoryBlock(void* Block, Int64 Length);
// A block of OldLength resized to NewLength, which becomes the new block's
// length: the old pages move to the start of the new block, their content
// with them.  nullptr, with the old block intact, when no block can be had.
void* RemapMemoryBlock(void* Old, Int64 OldLength, Int64& NewLength);

void InitializeMemoryBlocks();
void FinalizeMemoryBlocks();
