/*
 * Builds three small chart series and saves what WriteDataStream gives for them: bare values,
 * points with labels, colors and a moved mark, and points with a picture.
 */
#include "fuzz/seriesseeds.h"

#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"

#include <QDir>

namespace {
void put(const String& Folder, const char* Name, TChartSeries& Series) {
  TMemoryStream Stream;
  Series.WriteDataStream(&Stream);
  Stream.SaveToFile(Folder + u'/' + QLatin1String(Name));
}
}  // namespace

void SeriesDataSeeds(const String& Folder) {
  InitializeUnits({PanelUnit, EngineUnit});
  QDir().mkpath(Folder);
  TChartSeries Plain;
  Plain.AddArray(std::vector<double>{1, 2, 3});
  put(Folder, "plain", Plain);
  TChartSeries Rich;
  // Without an order the X values stay as added, 5, 1, 3; an ascending list would hold 1, 3, 5.
  Rich.XValues()->SetOrder(loNone);
  Rich.AddXY(5, 1, QStringLiteral("five"), clRed);
  Rich.AddXY(1, 2, String(), clNone);
  Rich.AddXY(3, 3, QStringLiteral("three"));
  // Marks are indexed from zero, so this is the second point's.
  Rich.Marks()->Positions()->Ensure(1)->Custom = true;
  put(Folder, "rich", Rich);
  TChartSeries Pictured;
  Pictured.AddArray(std::vector<double>{1, 2});
  TBitmap Bitmap;
  Bitmap.SetSize(2, 2);
  Pictured.Pictures()->Put(1, TTeePictureList::FromGraphic(&Bitmap));
  put(Folder, "pictures", Pictured);
}
