// The classic elements that controls are made of (bevels, arrows, boxes of
// text), drawn with a plain QPainter: the yardsticks that benchmarks of the
// platform's classic painters and of the library's edit controls run
// beside.  Colours are the classic desktop colours the platform resolves
// system colours to.
#pragma once

#include "platform/ui/graphics/fontmap.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>

namespace plainclassic {

inline const QColor Face{240, 240, 240};
inline const QColor Light{227, 227, 227};
inline const QColor Highlight{255, 255, 255};
inline const QColor Shadow{160, 160, 160};
inline const QColor DarkShadow{105, 105, 105};
inline const QColor Window{255, 255, 255};
inline const QColor Text{0, 0, 0};
inline const QColor GrayText{109, 109, 109};
inline const QColor Selection{0, 120, 215};

// The Qt font a control's default font (Tahoma, 8 points at 96 pixels per
// inch) is drawn with.
inline QFont defaultFont() { return MakeQtFont({QStringLiteral("Tahoma"), 11}); }

// One ring of a bevel on all four sides of R; R moves in by a pixel.
inline void ring(QPainter& P, QRect& R, const QColor& TopLeft, const QColor& BottomRight) {
  P.fillRect(R.left(), R.top(), R.width(), 1, TopLeft);
  P.fillRect(R.left(), R.top(), 1, R.height(), TopLeft);
  P.fillRect(R.left(), R.bottom(), R.width(), 1, BottomRight);
  P.fillRect(R.right(), R.top(), 1, R.height(), BottomRight);
  R.adjust(1, 1, -1, -1);
}

// A two-pixel raised bevel with the face filled; answers the face.
inline QRect raisedFace(QPainter& P, QRect R) {
  ring(P, R, Light, DarkShadow);
  ring(P, R, Highlight, Shadow);
  P.fillRect(R, Face);
  return R;
}

// A two-pixel sunken bevel; answers the rectangle inside it.
inline QRect sunkenFrame(QPainter& P, QRect R) {
  ring(P, R, Shadow, Highlight);
  ring(P, R, DarkShadow, Light);
  return R;
}

enum class TArrow { Up, Down, Left, Right };

// A solid triangle centred in Face, its base half the face's side, its
// apex towards Kind.
inline void arrow(QPainter& P, const QRect& Face, TArrow Kind) {
  const int Side = std::min(Face.width(), Face.height());
  if (Side <= 0) return;
  const int Half = ((Side + 1) / 2 | 1) / 2, Reach = (Half + 1) / 2;
  // Unit steps towards the apex (Along) and along the base (Across).
  const bool Vertical = Kind == TArrow::Up || Kind == TArrow::Down;
  const int Sign = Kind == TArrow::Up || Kind == TArrow::Left ? -1 : 1;
  const QPoint Along = Vertical ? QPoint(0, Sign) : QPoint(Sign, 0);
  const QPoint Across = Vertical ? QPoint(1, 0) : QPoint(0, 1);
  const QPoint C = Face.center();
  const QPoint Points[3] = {C - Along * Reach - Across * Half, C - Along * Reach + Across * Half, C + Along * Reach};
  P.setPen(Text);
  P.setBrush(Text);
  P.drawPolygon(Points, 3);
  P.setBrush(Qt::NoBrush);
}

// A raised button with an arrow on its face.
inline void arrowButton(QPainter& P, const QRect& R, TArrow Kind) { arrow(P, raisedFace(P, R), Kind); }

// A box of one line of text as an edit control shows it: a sunken frame,
// the window colour, the line scrolled so that its end (the caret) stays in
// view, and the caret after it.  Only the tail that shows is measured and
// drawn, as an edit that keeps its scroll position would.
inline void textBox(QPainter& P, const QRect& Box, const QString& Line, const QFontMetrics& Metrics) {
  const QRect Inside = sunkenFrame(P, Box);
  P.fillRect(Inside, Window);
  const QRect Room = Inside.adjusted(1, 0, -1, 0);
  qsizetype From = Line.size();
  int Width = 0;
  while (From > 0 && Width < Room.width()) Width += Metrics.horizontalAdvance(Line[--From]);
  const int X = Room.left() + std::min(0, Room.width() - 1 - Width);
  const int Top = Room.top() + (Room.height() - Metrics.height()) / 2;
  P.setClipRect(Room);
  P.setPen(Text);
  P.drawText(X, Top + Metrics.ascent(), Line.mid(From));
  P.fillRect(X + Width, Top, 1, Metrics.height(), Text);
  P.setClipping(false);
}

}  // namespace plainclassic
