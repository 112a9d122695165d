/*
 * Serves the chart engine with free functions over plain coordinates, dates and text, plus a few
 * unit-wide settings they read. InitializePanelUnit fills those settings and FinalizePanelUnit
 * empties them again, so the palette and field routines answer differently before start-up and
 * after shutdown. Both field routines walk the text through one shared scan that reads
 * TeeFieldSeparator, and their overloads with a separator swap that global for the length of the
 * call. The triangle tests build their corners and hand them to the polygon test, and the line
 * test compares a distance from TeeDistanceToSegment.
 */
#include "chartlib/engine/panelunit.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/teegdiplus.h"
#include "platform/os/shell.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/cursorres.h"

#include <QImage>

#include <cmath>

String TeeFieldSeparator = QStringLiteral(";");
String TeeDefaultCanvasName;
std::vector<TColor> TeeDefaultPalette;

namespace {

// Counts nested start-ups: the first InitializePanelUnit does the work, and the FinalizePanelUnit
// that brings the count back to 0 undoes it.
int PanelUnitCount = 0;

constexpr char16_t HandCursorName[] = u"TEE_CURSOR_HAND";

// ---------------------------------------------------------------- hit tests

float distance(float DX, float DY) { return std::sqrt(DX * DX + DY * DY); }

// ---------------------------------------------------------------- fields

// The scan both field routines share: calls Field(text, IsLast) for each
// field until it answers true.
template <class F>
void scanFields(String S, const F& Field) {
  // An empty separator, as left by FinalizePanelUnit, makes the whole text one last field;
  // searching for it could never advance through S.
  const Integer SepLength = Integer(TeeFieldSeparator.size());
  for (;;) {
    const int P = SepLength ? Pos(TeeFieldSeparator, S) : 0;
    if (P == 0) {
      Field(S, true);
      return;
    }
    if (Field(Copy(S, 1, P - 1), false)) return;
    // Pos counts from 1 and remove from 0. In "a;b" the separator is at P = 2, so "a" is handed
    // out and 1 + 1 characters go, leaving "b".
    S.remove(0, P - 1 + SepLength);
  }
}

// ---------------------------------------------------------------- the hand cursor

// A pointing hand, '#' outline, '.' fill; the tip of the index finger is the
// top of column 8.
constexpr const char* HandDrawing[] = {
    "       ##               ",
    "      #..#              ",
    "      #..#              ",
    "      #..#              ",
    "      #..#              ",
    "      #..###            ",
    "      #..#..###         ",
    "      #..#..#..##       ",
    "      #..#..#..#.#      ",
    "   ## #..#..#..#..#     ",
    "  #..##........#..#     ",
    "  #...#...........#     ",
    "   #..............#     ",
    "    #.............#     ",
    "    #............#      ",
    "     #...........#      ",
    "     #..........#       ",
    "      #.........#       ",
    "      #.........#       ",
    "      ###########       ",
};
// Counted from 0, so the drawing's column 8 is X = 7.
constexpr TPoint HandHotSpot{7, 0};

QImage handCursorImage() {
  // Must hold the 20 rows of 24 characters drawn below; pixels under a blank, or outside the
  // drawing, stay transparent.
  QImage Image(32, 32, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  int Y = 0;
  for (const char* Row : HandDrawing) {
    for (int X = 0; Row[X]; ++X) {
      if (Row[X] == '#') Image.setPixel(X, Y, 0xFF000000);
      if (Row[X] == '.') Image.setPixel(X, Y, 0xFFFFFFFF);
    }
    ++Y;
  }
  return Image;
}

}  // namespace

// ---------------------------------------------------------------- hit tests

bool TeePointInLine(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Tolerance) {
  if ((P.X == X0 && P.Y == Y0) || (P.X == X1 && P.Y == Y1)) return true;
  // Tolerance 0 still accepts one pixel: for the segment (0,0)-(10,0), the point (5,1) hits and
  // (5,2) misses.
  return float(Tolerance + 1) >= TeeDistanceToSegment(P, X0, Y0, X1, Y1);
}

float TeeDistanceToSegment(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1) {
  const float DX = float(X1 - X0);
  const float DY = float(Y1 - Y0);
  const float PX = float(P.X - X0);
  const float PY = float(P.Y - Y0);
  const float Length2 = DX * DX + DY * DY;
  // Both end points coincide, so there is no direction to project on and the division below would
  // be by zero.
  if (Length2 == 0) return distance(PX, PY);
  // T is how far along the segment the foot of the perpendicular lies, 0 at the start and 1 at the
  // end. For (0,0)-(10,0), the point (4,3) gives T = 0.4 and distance 3; (13,4) gives 1.3, so the
  // end point is measured instead, at distance 5.
  const float T = (PX * DX + PY * DY) / Length2;
  if (T < 0) return distance(PX, PY);
  if (T > 1) return distance(float(P.X - X1), float(P.Y - Y1));
  return distance(PX - T * DX, PY - T * DY);
}

bool TeePointInPolygon(TPoint P, std::span<const TPoint> Points) {
  if (Points.size() < 2) return false;
  bool Inside = false;
  // Starting from the last point tests the closing edge too, so callers need not repeat the first
  // point.
  TPoint Previous = Points.back();
  for (const TPoint& Point : Points) {
    // Each edge takes in its upper end and leaves out its lower one, so a corner shared by two
    // edges is not counted twice. A horizontal edge never passes, which keeps the divisor below
    // from being zero.
    if ((P.Y >= Previous.Y && P.Y < Point.Y) || (P.Y >= Point.Y && P.Y < Previous.Y)) {
      // 64 bits: both differences reach 65534 within the pixel range.
      const Int64 Product = Int64(Previous.X - Point.X) * Int64(P.Y - Point.Y);
      // Finds where the edge crosses P's row and flips when that is right of P. The edge
      // (0,0)-(10,10) at row 4 gives 60 / -10 + 10 = 4, so a point at X = 3 flips and one at 4
      // does not.
      if (double(Product) / double(Previous.Y - Point.Y) + Point.X > P.X) Inside = !Inside;
    }
    Previous = Point;
  }
  return Inside;
}

bool TeePointInTriangle(TPoint P, Integer X0, Integer X1, Integer Y, Integer Y2) {
  const TPoint Points[] = {{X0, Y}, {(X0 + X1) / 2, Y2}, {X1, Y}};
  return TeePointInPolygon(P, Points);
}

bool TeePointInHorizTriangle(TPoint P, Integer Y0, Integer Y1, Integer X, Integer X2) {
  const TPoint Points[] = {{X, Y0}, {X2, (Y0 + Y1) / 2}, {X, Y1}};
  return TeePointInPolygon(P, Points);
}

bool TeePointInEllipse(TPoint P, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  const Integer CX = (Left + Right) / 2;
  const Integer A = CX - Left;
  const Integer CY = (Top + Bottom) / 2;
  const Integer B = CY - Top;
  // A flat box would divide by zero below.
  if (A == 0 || B == 0) return false;
  const double DX = P.X - CX;
  const double DY = P.Y - CY;
  return DX * DX / (double(A) * A) + DY * DY / (double(B) * B) <= 1;
}

bool TeePointInEllipse(TPoint P, const TRect& R) { return TeePointInEllipse(P, R.Left, R.Top, R.Right, R.Bottom); }

// ---------------------------------------------------------------- dates

double TeeNextDateTimeStep(double Step) {
  // Starts at 25 so that I + 1 stays inside the table. A step of 10 days stops at the 7-day entry
  // and answers 15.
  for (Integer I = 25; I >= 0; --I)
    if (Step >= TeeDateTimeSteps[I]) return TeeDateTimeSteps[I + 1];
  return TeeDateTimeSteps[26];
}

Integer TeeFindDateTimeStep(double StepValue) {
  for (Integer I = TeeNoDateTimeStep - 1; I >= 0; --I)
    if (std::abs(TeeDateTimeSteps[I] - StepValue) < TeeDateTimeSteps[0]) return I;
  return TeeNoDateTimeStep;
}

String TeeDateTimeDefaultFormat(double Step) {
  return Step <= 1 ? FormatSettings().ShortTimeFormat : FormatSettings().ShortDateFormat;
}

TDateTime TeeRoundDate(TDateTime Value, Integer Step) {
  // Index 16 is the one-day step; the shorter steps before it have nothing to round to here.
  if (Value == 0 || Step < 16) return Value;
  switch (Step) {
    case 16: return TDateTime(Round(Value));
    case 17: return TDateTime(Round(Value / 2) * 2);
    case 18: return TDateTime(Round(Value / 3) * 3);
    // Day 12 gives 10 / 7, rounded to 1, and so day 9, a week after day 2.
    case 19: return TDateTime(Round((Value - 2) / 7) * 7 + 2);  // day 2 of the scale is a Monday
  }
  Word Year = 0, Month = 0, Day = 0;
  DecodeDate(Value, Year, Month, Day);
  // From here dates go back to the start of their period instead of to the nearest one: 28 March
  // becomes 15 March for half months and 1 March for month steps. The time of day is dropped.
  if (Step == 20)
    Day = Day < 15 ? 1 : 15;
  else if (Step >= 21 && Step <= 25)
    Day = 1;
  else if (Step == 26)
    Day = Month = 1;
  return EncodeDate(Year, Month, Day);
}

// ---------------------------------------------------------------- palette

TColor TeeGetDefaultColor(Integer Index) {
  // Outside the unit's life the palette is empty; the built-in table keeps
  // the answer defined instead of dividing by zero.
  if (TeeDefaultPalette.empty()) return TeeBuiltInPalette[size_t(Index) % TeeBuiltInPalette.size()];
  // The cast turns a negative index into a large positive one, so the remainder still falls inside
  // the palette.
  return TeeDefaultPalette[size_t(Index) % TeeDefaultPalette.size()];
}

Integer TeeSetDefaultPalette(std::span<const TColor> Colors, Integer High) {
  // High is a last index, not a count: 4 asks for five colours, and a span of three then gives
  // three. Colors must not view TeeDefaultPalette itself, as assign cannot read from the vector it
  // overwrites.
  if (High == -1)
    TeeDefaultPalette.assign(TeeBuiltInPalette.begin(), TeeBuiltInPalette.end());
  else
    TeeDefaultPalette.assign(Colors.begin(), Colors.begin() + std::clamp<size_t>(size_t(High + 1), 0, Colors.size()));
  return Integer(TeeDefaultPalette.size());
}

// ---------------------------------------------------------------- text

String TeeIntToStr(Integer Value) { return IntToStr(Value); }

Integer TeeNumFields(const String& S) {
  if (S.isEmpty()) return 0;
  // a trailing separator leaves an empty last field, which does not count
  Integer Count = 0;
  scanFields(S, [&Count](const String& Field, bool IsLast) {
    // "a;b;" counts 2, while "a;;b" counts 3 because an empty field in the middle does count.
    if (!IsLast || !Field.isEmpty()) ++Count;
    return false;
  });
  return Count;
}

Integer TeeNumFields(const String& S, const String& Separator) {
  const String Old = TeeFieldSeparator;
  TeeFieldSeparator = Separator;
  // Puts the old separator back even when the count throws.
  const TScopeExit Restore([&Old] { TeeFieldSeparator = Old; });
  return TeeNumFields(S);
}

String TeeExtractField(const String& S, Integer Index) {
  if (S.isEmpty() || Index < 1) return String();
  String Result;
  scanFields(S, [&Result, &Index](const String& Field, bool IsLast) {
    if (Index == 1) {
      Result = Field;
      return true;
    }
    // Index counts down to the wanted field: for 2 in "a;b;c", "a" lowers it to 1 and "b" is
    // taken, which ends the scan.
    if (!IsLast) --Index;
    return false;
  });
  return Result;
}

String TeeExtractField(const String& S, Integer Index, const String& Separator) {
  const String Old = TeeFieldSeparator;
  TeeFieldSeparator = Separator;
  const TScopeExit Restore([&Old] { TeeFieldSeparator = Old; });
  return TeeExtractField(S, Index);
}

String TeeReplaceChar(const String& S, Char C, Char NewC) {
  String Result = S;
  if (NewC.unicode() == 0)
    Result.remove(C);
  else
    Result.replace(C, NewC);
  return Result;
}

String TeeGetUniqueName(TComponent* Owner, const String& BaseName) {
  for (Integer I = 1;; ++I) {
    const String Name = BaseName + IntToStr(I);
    if (!Owner || !Owner->FindComponent(Name)) return Name;
  }
}

// ---------------------------------------------------------------- sorting

void TeeSort(Integer StartIndex, Integer EndIndex, const TTeeSortCompare& Compare, const TTeeSortSwap& Swap) {
  // Both callbacks receive positions, not values, and Swap must really exchange the items, since
  // the sort follows its pivot by position.
  TeeSortWith(StartIndex, EndIndex, Compare, Swap);
}

// ---------------------------------------------------------------- miscellaneous

TPoint TeeScreenSize() { return TPoint{Screen->Width(), Screen->Height()}; }

double TeeCanvasAspect(TTeeCanvas* Canvas) {
  const int Vertical = gdi::GetDeviceCaps(Canvas->Handle(), gdi::VERTSIZE);
  return Vertical == 0 ? 0 : double(gdi::GetDeviceCaps(Canvas->Handle(), gdi::HORZSIZE)) / Vertical;
}

void TeeLoadBitmap(TBitmap* Bitmap, const String& Name1, const String& Name2) {
  auto TryLoad = [Bitmap](HMODULE Module, const String& Name) {
    if (Name.isEmpty() || !FindResource(Module, Name, RT_BITMAP)) return false;
    try {
      Bitmap->LoadFromResourceName(Module, Name);
      return true;
    } catch (const Exception&) {
      return false;  // a damaged resource: the next module may hold a good one
    }
  };
  // Both names are tried in one module before the next, so Name2 in an early module wins over
  // Name1 in a later one.
  for (HMODULE Module : EnumModules())
    if (TryLoad(Module, Name1) || TryLoad(Module, Name2)) return;
}

void TeeGotoURL(NativeUInt Handle, const String& URL) {
  ShellExecute(Handle, QStringLiteral("open"), URL, String(), String(), gdi::SW_SHOWNORMAL);
}

void TeeCallControlHook(TControl* Control) {
  if (TeeControlHook) TeeControlHook(Control, {});
}

// ---------------------------------------------------------------- start-up and shutdown

void InitializePanelUnit() {
  if (PanelUnitCount++ > 0) return;
  TeeDefaultCanvasName = QStringLiteral("TGDIPlusCanvas");
  TeeFieldSeparator = QStringLiteral(";");
  TeeSetDefaultPalette({}, -1);
  const String Hand = String::fromUtf16(HandCursorName);
  // The drawn hand is registered just when the program has no cursor of that name, and before the
  // lookup below whose handle goes to the screen.
  if (!gdi::LoadCursor(gdi::MainInstance(), HandCursorName))
    RegisterCursorResource(Hand, handCursorImage(), HandHotSpot);
  Screen->SetCursors(crTeeHand, gdi::LoadCursor(gdi::MainInstance(), HandCursorName));
  TeeActivateClassGroup();
  RegisterClass(TTeeGDIPlus::StaticClass());
}

void FinalizePanelUnit() {
  if (--PanelUnitCount > 0) return;
  UnRegisterClass(TTeeGDIPlus::StaticClass());
  TeeDefaultPalette.clear();
  // Screen may already be gone at shutdown.
  if (Screen) Screen->SetCursors(crTeeHand, 0);
  TeeDefaultCanvasName.clear();
  TeeFieldSeparator.clear();
}
