// Marks behind the input the X server has sent the program, private to the
// layer: the server is asked to send the program an event of its own, which
// comes after every event it sent before, so once Qt has read the mark every
// key and click made before it is in the program's hands.
#pragma once

#include <cstdint>

namespace ui_detail {

// Sends a mark over Qt's X connection and answers it; 0 without an X server.
std::uint32_t SendInputMark();
// Whether Qt has read the event of Mark (always for 0, or for a mark of a
// connection gone).
bool InputMarkReached(std::uint32_t Mark);
// Whether the wait for Mark may end unreached: the mark comes within a round
// trip to the server, so only a broken connection leaves it out past its
// patience, InputMarkPatience ms after SendInputMark on the installed clock.
bool InputMarkOverdue(std::uint32_t Mark);
inline constexpr int InputMarkPatience = 2000;

}  // namespace ui_detail
