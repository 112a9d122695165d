// The main window's tool bar as the program's user sees it on the screen:
// where its buttons are, found in the window's picture.  Shared by the tests
// and the benchmarks that drive the shipped program through the X server.
#pragma once

#include <QImage>

#include <functional>
#include <vector>

namespace programx11 {

// The main window's layout as a user sees it, in window coordinates (the
// caption is drawn inside the window).  The tool bar's row and the buttons
// it holds; where each button is comes from the bar's picture.
constexpr int ToolY = 58;
constexpr int ToolButtons = 23;
constexpr int RemoveReferenceButton = 6;

// The centres of the runs of at least MinLength positions of 0..Count-1 that
// Marked holds for: the items of a popup by their rows of text, the tool
// buttons by their images' columns.  A separator's line is narrower.
inline std::vector<int> runCentres(int Count, int MinLength, const std::function<bool(int)>& Marked) {
  std::vector<int> Centres;
  int Start = -1;
  for (int I = 0; I <= Count; ++I) {
    const bool In = I < Count && Marked(I);
    if (In && Start < 0) Start = I;
    if (!In && Start >= 0) {
      if (I - Start >= MinLength) Centres.push_back((Start + I) / 2);
      Start = -1;
    }
  }
  return Centres;
}

// The centres (window coordinates) of the tool buttons of the tool bar
// whose row is Row: runs of columns of the row whose pixels differ from the
// bar's face, taken at its empty right end.
inline std::vector<int> toolButtons(const QImage& Window, int Row = ToolY) {
  const QRgb Face = Window.pixel(Window.width() - 8, Row);
  return runCentres(Window.width(), 8, [&](int X) {
    for (int Y = Row - 7; Y <= Row + 7; ++Y)
      if (Window.pixel(X, Y) != Face) return true;
    return false;
  });
}

}  // namespace programx11
