// The chart library's named colour palettes, the one process-wide list of
// them, and the base of chart themes.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/system.h"
#include "platform/ui/graphics/graphics.h"

#include <vector>

class TCustomAxisPanel;
class TCustomChart;
class TStrings;

using TColorArray = std::vector<TColor>;

struct TColorPalette {
  String Name;
  TColorArray Colors;
};

// The palettes in registration order; the index into the list is the
// palette index a chart selects.  Every operation works on the one list
// TeeColorPalettes returns.
class TColorPalettes : public TObject {
  RTL_CLASS(TColorPalettes, TObject)
public:
  // Replaces the colours of the palette named Name (any case), else appends
  // a palette.
  static void RegisterPalette(const String& Name, const TColorArray& Colors);
  static Integer Count();
  // -1 when no palette has that name (any case).
  static Integer IndexOf(const String& Name);
  static String GetName(Integer Index);
  static void SetName(Integer Index, const String& Name);
  // "Default" first when AddDefault, then every palette name.
  static void AddTo(TStrings* Items, bool AddDefault);
  // A copy of the palette's colours; empty for an index outside the list.
  static void GetPalette(Integer Index, TColorArray& Palette);
  // The palette's colours become Chart's (a chart control also keeps the
  // index), then the chart repaints.
  static void ApplyPalette(TCustomAxisPanel* Chart, Integer Index);
  // Chart's palette becomes a copy of Colors; every series with an
  // automatic colour takes a free one.
  static void ApplyPalette(TCustomAxisPanel* Chart, const TColorArray& Colors);

  std::vector<TColorPalette> IPalettes;
};

// The list, built with the built-in palettes on first use under the palette
// lock.
TColorPalettes* TeeColorPalettes();

class TChartTheme;

// The metaclass of chart themes: the class-level constructor that makes a
// theme for a chart (or for none, to be pointed at charts later).
class TChartThemeMeta : public TMetaClass {
public:
  using TMetaClass::TMetaClass;
  virtual TChartTheme* CreateTheme(TCustomChart* AChart) const = 0;
};

template <class T>
class TChartThemeClassOf : public TClassOf<T, TChartThemeMeta> {
public:
  using TClassOf<T, TChartThemeMeta>::TClassOf;
  TChartTheme* CreateTheme(TCustomChart* AChart) const override { return new T(AChart); }
};

// A class derived from TChartTheme (its metaclass is a TChartThemeMeta).
using TChartThemeClass = TClass;

// The base of chart themes: it remembers its chart and changes nothing.
// Every theme class joins the object model with
//   RTL_CLASS_META(TFooTheme, TChartTheme, TChartThemeClassOf<TFooTheme>)
class TChartTheme : public TPersistent {
  RTL_CLASS_META(TChartTheme, TPersistent, TChartThemeClassOf<TChartTheme>)
public:
  explicit TChartTheme(TCustomChart* AChart) : Chart(AChart) {}
  virtual void Apply() {}
  virtual String Description();
  virtual void SetDefaultValues() {}

  TCustomChart* Chart;
};

// The chart unit's part in the palettes: the lock made at start-up; at
// shutdown the list is freed and then the lock.
void CreatePaletteLock();
void FreeColorPalettes();
