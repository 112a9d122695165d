// A chart with one bar series on a form, the export formats registered,
// files in a temporary folder and the platform codecs to read them back.
#pragma once

#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/editors/editorsunit.h"
#include "chartlib/chart/editors/teeexport.h"
#include "chartlib/engine/engineunit.h"
#include "platform/ui/graphics/bmpcodec.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class ExportTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit, ChartEditorsUnit});
  }
  void SetUp() override {
    PanelTest::SetUp();
    Chart = make<TChart>(Bounds(0, 0, 400, 300));
    auto* Series = new TBarSeries(Form);
    Series->SetParentChart(Chart);
    for (double V : {3.0, 5.0, 2.0, 7.0}) Series->Add(V);
  }

  String path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
  QByteArray bytes(const String& Name) const {
    QFile F(Name);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
  static TBmpImage readBmp(const String& Name) {
    TFileStream Stream(Name, fmOpenRead);
    return ReadBmp(&Stream);
  }
  // file(1)'s description of Name, or "" when it is not installed.
  static String describe(const String& Name) {
    if (QStandardPaths::findExecutable(QStringLiteral("file")).isEmpty()) return String();
    QProcess P;
    P.start(QStringLiteral("file"), {QStringLiteral("-b"), Name});
    P.waitForFinished();
    return QString::fromUtf8(P.readAllStandardOutput());
  }

  QTemporaryDir Dir;
  TChart* Chart = nullptr;
};
