// The chart panel unit's routines and unit-wide settings: hit tests, the
// date-time axis steps, the default series palette, a sort driven by
// callbacks, separated text fields, unique component names, bitmap resources
// of any module, opening an address, and the unit's start-up and shutdown
// (default canvas name, palette, hand cursor, streaming of TTeeGDIPlus).
//
// The editor options of the registry are platform/os/registry.h's
// TeeRead...Option and TeeSave...Option; TeeRectFromCenter is
// chartlib/canvas/teegeometry.h's.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/methodptr.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/graphics.h"

#include <array>
#include <span>
#include <vector>

class TBitmap;
class TControl;
class TTeeCanvas;

// The exceptions the chart engine raises, each with its message.
RTL_DECLARE_EXCEPTION(ChartException, Exception)
RTL_DECLARE_EXCEPTION(AxisException, Exception)
RTL_DECLARE_EXCEPTION(LegendException, Exception)

// Separates the columns of the texts the chart's data exchange writes.
inline constexpr char16_t TeeColumnDelimiter = 6;

// ---------------------------------------------------------------------------
// unit-wide settings (GUI thread)

// The line separator of multi-line chart texts.
inline char16_t TeeTextLineBreak = u'\r';
// Drawing may clip while printing, and while drawing into a metafile.
inline bool TeeClipOnPrint = true;
inline bool TeeClipOnMetafile = true;
// The panel background and bevels are drawn while printing.
inline bool TeePrintPanelFrame = true;
// The separator of TeeNumFields and TeeExtractField.
extern String TeeFieldSeparator;
// The canvas class of new panels: "TGDIPlusCanvas" between start-up and
// shutdown, else "".
extern String TeeDefaultCanvasName;
// The default series colours: the 20 of TeeBuiltInPalette between start-up
// and shutdown, else none.
extern std::vector<TColor> TeeDefaultPalette;

// Called for the library's dialog forms when set; nothing here sets it.
using TTeeControlHook = void (*)(TControl* Control, const std::vector<String>& Exclude);
inline TTeeControlHook TeeControlHook = nullptr;

// The date-time axis steps in days: one microsecond, millisecond and second;
// 5, 10, 15 and 30 seconds; 1, 5, 10, 15 and 30 minutes; 1, 2, 6 and 12
// hours; 1, 2 and 3 days; a week; half a month; 1, 2, 3, 4 and 6 months; a
// year.  TeeNoDateTimeStep means that no step matches.
inline constexpr std::array<double, 27> TeeDateTimeSteps{
    1.0 / 86400000000.0, 1.0 / 86400000.0, 1.0 / 86400.0, 5.0 / 86400.0, 10.0 / 86400.0, 15.0 / 86400.0,
    30.0 / 86400.0, 1.0 / 1440.0, 5.0 / 1440.0, 10.0 / 1440.0, 15.0 / 1440.0, 30.0 / 1440.0,
    1.0 / 24.0, 2.0 / 24.0, 6.0 / 24.0, 12.0 / 24.0, 1.0, 2.0, 3.0, 7.0, 15.0, 30.0, 60.0, 90.0, 120.0,
    182.0, 365.0};
inline constexpr Integer TeeNoDateTimeStep = 27;

inline constexpr std::array<TColor, 20> TeeBuiltInPalette{
    clRed,  clGreen, clYellow, clBlue,   clWhite, clGray,  clFuchsia,    clTeal,    clNavy,  clMaroon,
    clLime, clOlive, clPurple, clSilver, clAqua,  clBlack, clMoneyGreen, clSkyBlue, clCream, clMedGray};

// The hand cursor of clickable chart parts.
inline constexpr SmallInt crTeeHand = 2020;

// ---------------------------------------------------------------------------
// hit tests (pixels)

// P is an end point, or lies within Tolerance + 1 of the segment.
bool TeePointInLine(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Tolerance);
float TeeDistanceToSegment(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1);
// The crossing test; false for fewer than 2 points.  A point on a left or
// top edge is inside, on a right or bottom edge outside.
bool TeePointInPolygon(TPoint P, std::span<const TPoint> Points);
// Inside (X0, Y), ((X0 + X1) div 2, Y2), (X1, Y).
bool TeePointInTriangle(TPoint P, Integer X0, Integer X1, Integer Y, Integer Y2);
// Inside (X, Y0), (X2, (Y0 + Y1) div 2), (X, Y1).
bool TeePointInHorizTriangle(TPoint P, Integer Y0, Integer Y1, Integer X, Integer X2);
// False for a box of zero half-width or half-height.
bool TeePointInEllipse(TPoint P, Integer Left, Integer Top, Integer Right, Integer Bottom);
bool TeePointInEllipse(TPoint P, const TRect& R);

// ---------------------------------------------------------------------------
// dates

// The step after the largest one not above Step; a year when Step is below
// every step or at least half a year.
double TeeNextDateTimeStep(double Step);
// The highest index whose step is within a microsecond of StepValue, else
// TeeNoDateTimeStep.
Integer TeeFindDateTimeStep(double StepValue);
// The short time format for steps up to a day, else the short date format.
String TeeDateTimeDefaultFormat(double Step);
// Value rounded to the step of index Step: whole days, 2 or 3 days, weeks
// starting on Mondays; the 1st or 15th, the 1st of the month or of the year.
// Steps below a day, and the value 0, are returned unchanged.
TDateTime TeeRoundDate(TDateTime Value, Integer Step);

// ---------------------------------------------------------------------------
// palette

// Entry Index of the palette, wrapping around; the built-in table's entry
// while the palette is empty (outside the unit's life).
TColor TeeGetDefaultColor(Integer Index);
// High -1 restores the built-in colours; otherwise the palette becomes
// Colors[0 .. High] (as far as Colors goes).  Answers the new count.
Integer TeeSetDefaultPalette(std::span<const TColor> Colors, Integer High);

// ---------------------------------------------------------------------------
// text

String TeeIntToStr(Integer Value);
// The number of fields of S separated by TeeFieldSeparator (or Separator);
// 0 for "", and a trailing separator adds none.
Integer TeeNumFields(const String& S);
Integer TeeNumFields(const String& S, const String& Separator);
// Field Index (from 1) of S; "" past the last one.
String TeeExtractField(const String& S, Integer Index);
String TeeExtractField(const String& S, Integer Index, const String& Separator);
// Every C of S becomes NewC, or goes when NewC is #0.
String TeeReplaceChar(const String& S, Char C, Char NewC = Char(0));
// BaseName and the smallest number from 1 that Owner has no component of;
// BaseName + "1" without owner.
String TeeGetUniqueName(TComponent* Owner, const String& BaseName);

// ---------------------------------------------------------------------------
// sorting

using TTeeSortCompare = TMethodPtr<Integer(Integer A, Integer B)>;
using TTeeSortSwap = TMethodPtr<void(Integer A, Integer B)>;
// Quick sort of the items StartIndex .. EndIndex through the caller's
// compare and swap events; not stable.  Each comparison costs the event's
// two indirect calls: a caller that owns a long sort uses TeeSortWith.
void TeeSort(Integer StartIndex, Integer EndIndex, const TTeeSortCompare& Compare, const TTeeSortSwap& Swap);
// The same sort, in the same order (equal keys included), through callables
// the compiler sees, such as lambdas: no indirect call per comparison.
template <class TCompare, class TSwap>
void TeeSortWith(Integer StartIndex, Integer EndIndex, const TCompare& Compare, const TSwap& Swap) {
  Integer I = StartIndex;
  Integer J = EndIndex;
  Integer Pivot = (StartIndex + EndIndex) / 2;
  while (I < J) {
    while (Compare(I, Pivot) < 0) ++I;
    while (Compare(Pivot, J) < 0) --J;
    if (I < J) {
      Swap(I, J);
      if (I == Pivot)
        Pivot = J;
      else if (J == Pivot)
        Pivot = I;
    }
    if (I <= J) {
      ++I;
      --J;
    }
  }
  if (StartIndex < J) TeeSortWith(StartIndex, J, Compare, Swap);
  if (I < EndIndex) TeeSortWith(I, EndIndex, Compare, Swap);
}

// ---------------------------------------------------------------------------
// miscellaneous

// The screen's width and height in pixels.
TPoint TeeScreenSize();
// The canvas device's width in millimetres over its height; 0 for a zero
// height.
double TeeCanvasAspect(TTeeCanvas* Canvas);
// Loads Bitmap from the first module, in module order, with a bitmap
// resource Name1, else Name2 ("" names none); a module whose resource fails
// to load is skipped.  The bitmap stays as it was when none is found.
void TeeLoadBitmap(TBitmap* Bitmap, const String& Name1, const String& Name2);
// Asks the shell to open URL; the result is ignored.
void TeeGotoURL(NativeUInt Handle, const String& URL);
// TeeControlHook(Control, no exclusions) when a hook is set.
void TeeCallControlHook(TControl* Control);

// ---------------------------------------------------------------------------
// start-up and shutdown (after GDIPlusCanvasUnit)

void InitializePanelUnit();
void FinalizePanelUnit();
inline constexpr TUnit PanelUnit{"chartlib/engine/panelunit", &InitializePanelUnit, &FinalizePanelUnit};
