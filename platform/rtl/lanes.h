// Sixteen bytes in the vector lanes of the baseline instruction set: the
// compiler turns arithmetic and comparisons on them into one instruction
// each.  A comparison sets a lane to all ones where it holds and to zero
// where it does not.  Text scanners and pixel blends test a block at a step.
#pragma once

#include <cstdint>
#include <cstring>

using TByteLanes = unsigned char __attribute__((vector_size(16)));
using TSignedByteLanes = signed char __attribute__((vector_size(16)));
// eight 16-bit lanes
using TUnitLanes = unsigned short __attribute__((vector_size(16)));
// sixteen 16-bit lanes: sixteen bytes widened
using TWideUnitLanes = unsigned short __attribute__((vector_size(32)));
// eight bytes: eight 16-bit lanes narrowed
using THalfByteLanes = unsigned char __attribute__((vector_size(8)));
using TWordLanes = std::uint64_t __attribute__((vector_size(16)));

// The sixteen bytes of Lanes as two 64-bit halves, in memory order.
template <class TLanes>
void LaneHalves(const TLanes& Lanes, std::uint64_t (&Halves)[2]) {
  static_assert(sizeof(TLanes) == sizeof Halves);
  std::memcpy(Halves, &Lanes, sizeof Halves);
}

// The bits of every lane or-ed into one 64-bit word.
template <class TLanes>
std::uint64_t OrLaneHalves(const TLanes& Lanes) {
  std::uint64_t Halves[2];
  LaneHalves(Lanes, Halves);
  return Halves[0] | Halves[1];
}

template <class TLanes>
bool AnyLaneSet(const TLanes& Lanes) {
  return OrLaneHalves(Lanes) != 0;
}
