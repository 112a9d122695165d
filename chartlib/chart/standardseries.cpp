/*
 * Enters the standard series types in the series-type registry, pairing a class reference with a
 * caption from ChartMessage. Six types go in through TeeRegisterSeries; the other three name the
 * page and a sample count themselves.
 */
#include "chartlib/chart/standardseries.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/chart/areaseries.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/fastlineseries.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/chart/pieseries.h"
#include "chartlib/chart/seriestypes.h"

void TeeRegisterStandardSeries() {
  // pie and the horizontal line and area show one sample series
  constexpr Integer OneGallerySeries = 1;
  const String& Standard = ChartMessage(cmGalleryStandard);
  TeeRegisterSeries(TLineSeries::StaticClass(), ChartMessage(cmGalleryLine));
  TeeRegisterSeries(TBarSeries::StaticClass(), ChartMessage(cmGalleryBar));
  TeeRegisterSeries(THorizBarSeries::StaticClass(), ChartMessage(cmGalleryHorizBar));
  TeeRegisterSeries(TAreaSeries::StaticClass(), ChartMessage(cmGalleryArea));
  TeeRegisterSeries(TPointSeries::StaticClass(), ChartMessage(cmGalleryPoint));
  // TeeRegisterSeries is given neither a page nor a sample count here, so a type that wants a
  // single gallery sample has to pass both through TeeRegisterSeriesOnPage.
  TeeRegisterSeriesOnPage(TPieSeries::StaticClass(), ChartMessage(cmGalleryPie), Standard, OneGallerySeries);
  TeeRegisterSeries(TFastLineSeries::StaticClass(), ChartMessage(cmGalleryFastLine));
  TeeRegisterSeriesOnPage(THorizLineSeries::StaticClass(), ChartMessage(cmGalleryHorizLine), Standard,
                          OneGallerySeries);
  TeeRegisterSeriesOnPage(THorizAreaSeries::StaticClass(), ChartMessage(cmGalleryHorizArea), Standard,
                          OneGallerySeries);
}
