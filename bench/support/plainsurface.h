// The surface plain painting yardsticks draw on: an image of a bitmap's
// default format (32-bit, opaque) filled white, with a QPainter held open
// on it as a bitmap's device context or a canvas's back buffer holds one.
#pragma once

#include <QImage>
#include <QPainter>

struct TPlainSurface {
  TPlainSurface(int Width, int Height) : Image(makeImage(Width, Height)), Painter(&Image) {}
  QImage Image;
  QPainter Painter;

private:
  static QImage makeImage(int Width, int Height) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::white);
    return Image;
  }
};
