// A series' stored data ("Data", "Detail", "DataSources") and its samples.
#include "chartlib/engine/series.h"

#include "chartlib/canvas/teefilter.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/chartstream.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/seriesvalues.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <QtEndian>

#include <cstring>

namespace {

// Fixture for the streaming tests. SetUp makes an empty chart, stored() fills it, and reread()
// writes the chart out and returns the first series of the copy, so a test that uses reread() must
// add the series it checks first.
class SeriesDataTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    // Loading a stored form creates components by class name, so each class that can occur in
    // these streams has to be registered first. TTeePictureComponent is here for the point
    // pictures, which are stored as component streams inside the series data.
    RegisterClasses({TChartSeries::StaticClass(), TTestAxisPanel::StaticClass(), TTeePictureComponent::StaticClass()});
  }
  static void TearDownTestSuite() {
    UnRegisterClass(TChartSeries::StaticClass());
    UnRegisterClass(TTestAxisPanel::StaticClass());
    UnRegisterClass(TTeePictureComponent::StaticClass());
  }
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
  }
  // A charted series keeping its points as its own data.
  TChartSeries* stored(const std::vector<double>& Y = {}) {
    auto* S = new TChartSeries(Form);
    // The count is taken before AddSeries, so the first series is named S0, the next S1, and so
    // on.
    S->SetName(QStringLiteral("S%1").arg(Chart->SeriesCount()));
    for (double V : Y) S->Add(V);
    // Marks the points as the series' own data, which makes the chart store them. Sample points
    // leave this false and are not written.
    S->ManualData = true;
    Chart->AddSeries(S);
    return S;
  }
  // The first series of the chart read back through a stream.
  TChartSeries* reread(TStreamVia Via = TStreamVia::Memory) {
    TTestAxisPanel* Read = ReloadChart(Chart, Form, Via);
    // Null when the read chart has no series.
    return Read->SeriesCount() ? Read->GetSeries(0) : nullptr;
  }

  TTestAxisPanel* Chart = nullptr;
};

// At may be any offset, aligned or not, as long as four bytes of B follow it.
quint32 le32(const QByteArray& B, int At) { return qFromLittleEndian<quint32>(B.constData() + At); }

// The test machines are little-endian, as the stored format is.
QByteArray doubleBytes(double V) {
  QByteArray B(8, 0);
  std::memcpy(B.data(), &V, 8);
  return B;
}

TEST_F(SeriesDataTest, PointsAreStoredInTheirFewestBytes) {
  TChartSeries* S = stored({1, 2, 3});
  QByteArray B = DataBytes(S);
  // One flag byte, a four-byte count and 3 * 8 bytes of Y values make 29. The X values are just 0,
  // 1, 2, so they are left out and the flag byte is 0.
  EXPECT_EQ(B.size(), 29);
  EXPECT_EQ(B[0], 0);
  EXPECT_EQ(le32(B, 1), 3u);
  EXPECT_EQ(B.mid(5, 8), doubleBytes(1));
  EXPECT_EQ(DataBytes(stored()).size(), 5) << "an empty series keeps flags and count";

  // A null point is stored through its colour: clNone marks the null, clDefault a point without a
  // colour of its own. One coloured point gives every record a colour, so each grows from 8 to 12
  // bytes.
  S->SetNull(1);
  B = DataBytes(S);
  EXPECT_EQ(B[0], TeeDataColors);
  EXPECT_EQ(B.size(), 5 + 3 * 12);
  // The header takes 5 bytes and each record 12, with the colour behind the 8 bytes of the value,
  // so the three colours sit at offsets 13, 25 and 37.
  EXPECT_EQ(le32(B, 5 + 8), quint32(clDefault));
  EXPECT_EQ(le32(B, 5 + 12 + 8), quint32(clNone));
  EXPECT_EQ(le32(B, 5 + 24 + 8), quint32(clDefault));

  for (TStreamVia Via : {TStreamVia::Memory, TStreamVia::File}) {
    TChartSeries* Read = reread(Via);
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(ys(Read), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(Read->IsNull(1));
    EXPECT_TRUE(Read->ManualData);
  }
}

TEST_F(SeriesDataTest, EveryPointDecidesTheFlags) {
  // unlike a scan of the first few points, a colour equal to the series
  // colour and labels only far on are stored too
  TChartSeries* S = stored();
  S->SetSeriesColor(clRed);
  for (int I = 0; I < 200; ++I) S->Add(I);
  S->SetValueColor(150, clRed);
  S->SetXLabel(150, "late");
  // X normally equals the index here, so moving only the last one from 199 to 500 is what makes
  // the X values worth storing. It stays the largest, so the points keep their order.
  S->SetXValue(199, 500);
  const QByteArray B = DataBytes(S);
  EXPECT_EQ(Byte(B[0]), TeeDataCustomX | TeeDataColors | TeeDataLabels);
  TChartSeries* Read = reread();
  EXPECT_EQ(Read->StoredColor(150), clRed);
  EXPECT_EQ(Read->GetXLabel(150), "late");
  EXPECT_EQ(Read->XValue(199), 500);
}

TEST_F(SeriesDataTest, OrientationOrderLabelsAndExtrasRoundTrip) {
  TChartSeries* H = stored();
  H->SetHorizontalMandatory();
  H->AddXY(7, 1, "a");
  H->AddXY(8, 3, "b");
  const QByteArray B = DataBytes(H);
  EXPECT_EQ(Byte(B[0]), TeeDataCustomX | TeeDataLabels);
  // With custom positions a record starts with the position, and the value follows. For this
  // series the first eight bytes are therefore Y = 1, not X = 7.
  EXPECT_EQ(B.mid(5, 8), doubleBytes(1)) << "Y is the position of a horizontal series";
  TChartSeries* ReadH = new TChartSeries(Form);
  // The flag byte holds only the custom position and label bits, not the orientation. The reading
  // series has to be made horizontal before the bytes are read, or X and Y would change places.
  ReadH->SetHorizontalMandatory();
  ReadDataBytes(ReadH, B);
  EXPECT_EQ(xs(ReadH), (std::vector<double>{7, 8}));
  EXPECT_EQ(ys(ReadH), (std::vector<double>{1, 3}));
  EXPECT_EQ(ReadH->GetXLabel(1), "b");

  TChartSeries* U = stored();
  U->XValues()->SetOrder(loNone);
  for (double X : {5.0, 1.0, 3.0}) U->AddXY(X, X);
  TChartSeries* ReadU = new TChartSeries(Form);
  // The order is not in the bytes either. An ascending series would sort the points to 1, 3, 5 as
  // they come in, so the reader is set to loNone first.
  ReadU->XValues()->SetOrder(loNone);
  ReadDataBytes(ReadU, DataBytes(U));
  EXPECT_EQ(xs(ReadU), (std::vector<double>{5, 1, 3}));

  // the short label form, never written, is read
  QByteArray Short;
  // The count is given with an explicit length of 4, because a plain C string would end at its
  // first zero byte. The label then follows the value as one length byte, 3, and its text.
  Short.append(char(TeeDataLabels)).append(QByteArray("\x01\0\0\0", 4)).append(doubleBytes(4));
  Short.append(char(3)).append("abc");
  TChartSeries* ReadShort = new TChartSeries(Form);
  ReadDataBytes(ReadShort, Short);
  EXPECT_EQ(ReadShort->GetXLabel(0), "abc");
  EXPECT_EQ(ReadShort->YValue(0), 4);
}

TEST_F(SeriesDataTest, MarkPositionsAndPicturesRideInTheRecords) {
  TChartSeries* S = stored({1, 2, 3});
  TSeriesMarkPosition P;
  P.Custom = true;
  P.LeftTop = {4, 5};
  P.Width = 6;
  // Only point 1 gets a position here, but the data has no way to leave one out of a single
  // record. Writing therefore fills in the missing positions in the series itself, which the check
  // on point 0 shows.
  S->Marks()->Positions()->Put(1, P);
  QByteArray B = DataBytes(S);
  EXPECT_EQ(Byte(B[0]), TeeDataMarkPositions);
  // Each record is the 8-byte value plus 34 bytes of mark position, so 5 + 3 * 42 = 131 bytes.
  EXPECT_EQ(B.size(), 5 + 3 * (8 + 34));
  EXPECT_NE(S->Marks()->Positions()->Get(0), nullptr) << "every point got a position";
  TChartSeries* Read = reread();
  ASSERT_NE(Read->Marks()->Positions()->Get(1), nullptr);
  EXPECT_TRUE(Read->Marks()->Positions()->Get(1)->Custom);
  EXPECT_EQ(Read->Marks()->Positions()->Get(1)->LeftTop, (TPoint{4, 5}));
  EXPECT_EQ(Read->Marks()->Positions()->Get(1)->Width, 6);

  TChartSeries* Pictured = new TChartSeries(Form);
  for (double V : {1.0, 2.0, 3.0}) Pictured->Add(V);
  TBitmap Bitmap;
  Bitmap.SetSize(3, 2);
  Bitmap.Canvas()->SetPixels(1, 1, clRed);
  // The list takes over the picture, so the test does not free it. Putting it at index 1 makes the
  // list two entries long, and unlike mark positions, writing does not extend it to the third
  // point.
  Pictured->Pictures()->Put(1, TTeePictureList::FromGraphic(&Bitmap));
  B = DataBytes(Pictured);
  EXPECT_EQ(Byte(B[0]), TeeDataPictures);
  // Behind each value stands a byte that is 0 for no picture or 1 with the picture after it. Point
  // 0 takes 8 + 1 bytes, so its flag is at 13 and that of point 1 at 14 + 8 = 22.
  EXPECT_EQ(B[5 + 8], 0) << "no picture on point 0";
  EXPECT_EQ(B[5 + 9 + 8], 1);
  EXPECT_EQ(B[B.size() - 1], 0) << "none on point 2";
  TChartSeries* ReadPictured = new TChartSeries(Form);
  ReadDataBytes(ReadPictured, B);
  ASSERT_NE(ReadPictured->Pictures()->Get(1), nullptr);
  EXPECT_EQ(ReadPictured->Pictures()->Get(0), nullptr);
  auto* ReadBitmap = dynamic_cast<TBitmap*>(ReadPictured->Pictures()->Get(1)->Graphic());
  ASSERT_NE(ReadBitmap, nullptr);
  EXPECT_EQ(ReadBitmap->Width(), 3);
  EXPECT_EQ(ReadBitmap->Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(Pictured->Pictures()->Count(), 2) << "the series keeps its own picture";
}

TEST_F(SeriesDataTest, DetailSeriesAreStoredAfterThePoints) {
  TChartSeries* S = stored();
  S->Add({1, 2, 3}, "a");
  S->Add({4, 6}, "b");
  S->Detail()->SetAggregate(daAverage);
  S->ManualData = true;
  TChartSeries* Read = reread();
  ASSERT_TRUE(Read->HasDetail());
  EXPECT_EQ(Read->Detail()->Aggregate(), daAverage);
  ASSERT_EQ(Read->Detail()->Count(), 2);
  EXPECT_EQ(ys(Read->Detail()->Items(1)), (std::vector<double>{4, 6}));
  // The parent's values are the averages of its detail series: (1 + 2 + 3) / 3 = 2 and (4 + 6) / 2
  // = 5.
  EXPECT_EQ(ys(Read), (std::vector<double>{2, 5}));
  // read detail series are linked to their parent
  Read->Detail()->Items(1)->Add(8);
  // The added 8 makes the average (4 + 6 + 8) / 3 = 6, which only reaches the parent if reading
  // restored the link.
  EXPECT_EQ(Read->YValue(1), 6);
}

TEST_F(SeriesDataTest, DataIsStoredOnlyWhenAskedAndWhenItDiffersFromTheAncestor) {
  TChartSeries* S = stored({1, 2});
  // DontSaveData wins over ManualData, which stored() has set. Further down ForceSaveData stores
  // the points although ManualData is false.
  S->DontSaveData = true;
  EXPECT_EQ(reread()->Count(), 0);
  S->DontSaveData = false;
  S->ManualData = false;
  S->ForceSaveData = true;
  EXPECT_EQ(reread()->Count(), 2);

  S->ForceSaveData = false;
  S->ManualData = true;
  // The copy read back serves as the ancestor. While both hold the same points no data is written;
  // one more point brings it back.
  TTestAxisPanel* Ancestor = ReloadChart(Chart, Form);
  EXPECT_TRUE(storedLines(Chart, Ancestor).filter("Data").isEmpty()) << "equal to the ancestor";
  S->Add(3);
  EXPECT_FALSE(storedLines(Chart, Ancestor).filter("Data").isEmpty());
}

// A series on custom axes stores each as its place among the chart's custom
// axes, and reads it back as the read chart's axis at that place.
TEST_F(SeriesDataTest, CustomAxesComeBackByTheirPlaceInTheChart) {
  auto* First = new TChartAxis(Chart);
  auto* Second = new TChartAxis(Chart);
  First->SetHorizontal(true);
  TChartSeries* OnCustom = stored({1, 2});
  OnCustom->SetCustomHorizAxis(First);
  OnCustom->SetCustomVertAxis(Second);
  TChartSeries* OnVertOnly = stored({3});
  // The same axis can be horizontal for one series and vertical for another. What is stored is its
  // index in the chart's custom axes, 0 here, whatever its own direction.
  OnVertOnly->SetCustomVertAxis(First);
  stored({4});
  const QStringList Lines = storedLines(Chart);
  EXPECT_EQ(Lines.filter("CustomHorizAxis = 0").size(), 1);
  EXPECT_EQ(Lines.filter("CustomVertAxis = 1").size(), 1);
  EXPECT_EQ(Lines.filter("CustomVertAxis = 0").size(), 1);
  EXPECT_EQ(Lines.filter("Custom").filter("Axis = ").size(), 3) << "a series on the standard axes stores none";

  TTestAxisPanel* Read = ReloadChart(Chart, Form);
  ASSERT_EQ(Read->CustomAxes()->Count(), 2);
  ASSERT_EQ(Read->SeriesCount(), 3);
  TChartAxis* ReadFirst = static_cast<TChartAxis*>(Read->CustomAxes()->Items(0));
  TChartAxis* ReadSecond = static_cast<TChartAxis*>(Read->CustomAxes()->Items(1));
  // A null axis in a case means the series stands on the standard axis of that direction, bottom
  // or left.
  struct Case {
    const char* Name;
    TChartSeries* S;
    TChartAxis* Horiz;
    TChartAxis* Vert;
  } Cases[] = {
      {"both custom", Read->GetSeries(0), ReadFirst, ReadSecond},
      {"vertical custom", Read->GetSeries(1), nullptr, ReadFirst},
      {"standard axes", Read->GetSeries(2), nullptr, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.S->CustomHorizAxis(), C.Horiz);
    EXPECT_EQ(C.S->CustomVertAxis(), C.Vert);
    EXPECT_EQ(C.S->HorizAxis(), C.Horiz ? aCustomHorizAxis : aBottomAxis);
    EXPECT_EQ(C.S->VertAxis(), C.Vert ? aCustomVertAxis : aLeftAxis);
  }
}

TEST_F(SeriesDataTest, DamagedDataLeavesTheSeriesEmpty) {
  TChartSeries* S = stored({1, 2, 3});
  S->SetXLabel(2, "abc");
  const QByteArray Good = DataBytes(S);
  QByteArray HugeCount = Good;
  // The count starts at offset 1, behind the flag byte. This is the largest signed 32-bit value,
  // while 0xffffffff below reads as -1.
  qToLittleEndian<quint32>(0x7fffffff, HugeCount.data() + 1);
  QByteArray NegativeCount = Good;
  qToLittleEndian<quint32>(0xffffffff, NegativeCount.data() + 1);
  QByteArray LongLabel = Good;
  // The last label ends the data, so its four-byte length lies just before the three bytes of
  // "abc". It now claims 1000 bytes where 3 are left.
  qToLittleEndian<quint32>(1000, LongLabel.data() + LongLabel.size() - 3 - 4);
  struct Case {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"empty", QByteArray()},
      {"truncated in the last point", Good.left(Good.size() - 1)},
      {"a count beyond the bytes", HugeCount},
      {"a negative count", NegativeCount},
      {"a label longer than the bytes", LongLabel},
      {"a picture flag other than 0 or 1", QByteArray("\x10\x01\0\0\0", 5) + doubleBytes(1) + QByteArray(1, 7)},
      {"a picture that is no component stream", QByteArray("\x10\x01\0\0\0", 5) + doubleBytes(1) + QByteArray("\x01TPF0", 5)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartSeries* Target = new TChartSeries(Form);
    // The old point shows that a failed read also drops what the series held before, rather than
    // keeping it or leaving half the new points.
    Target->Add(9);
    EXPECT_THROW(ReadDataBytes(Target, C.Bytes), EReadError);
    EXPECT_EQ(Target->Count(), 0);
  }

  // a form holding damaged data fails to load with the stream's error
  const QByteArray Text = "object Chart: TTestAxisPanel\r\n  object S0: TChartSeries\r\n    Data = {0103000000}\r\n  end\r\nend\r\n";
  auto* Read = new TTestAxisPanel(Form);
  EXPECT_THROW(readStored(Text, Read), EReadError);
}

TEST_F(SeriesDataTest, SampleValuesWalkWithinTheChartsRanges) {
  auto* Lone = new TChartSeries(Form);
  Lone->FillSampleValues();
  ASSERT_EQ(Lone->Count(), 25);
  EXPECT_EQ(xs(Lone).front(), 0);
  EXPECT_EQ(xs(Lone).back(), 24);
  for (double Y : ys(Lone)) EXPECT_GE(Y, 0);
  EXPECT_FALSE(Lone->ManualData);
  Chart->AddSeries(Lone);
  Lone->SetName("Lone");
  EXPECT_TRUE(storedLines(Chart).filter("Data").isEmpty()) << "samples are not stored";

  // Lone is in the chart by now, so its samples would widen the ranges that the next sampled
  // series takes its bounds from.
  Lone->Clear();
  TChartSeries* Other = stored();
  for (double X : {10.0, 15.0, 20.0}) Other->AddXY(X, 5);
  auto* Sampled = new TChartSeries(Form);
  Chart->AddSeries(Sampled);
  const TChartSeries::TSeriesRandomBounds B = Sampled->RandomBounds(6);
  EXPECT_EQ(B.tmpX, 10);
  // Six points span the chart's X range of 10 to 20 in five steps, so each step is (20 - 10) / 5 =
  // 2.
  EXPECT_EQ(B.StepX, 2);
  EXPECT_EQ(B.MinY, 5);
  EXPECT_EQ(B.DifY, 5) << "an equal Y range doubles";
  EXPECT_GE(B.tmpY, 5);
  EXPECT_LT(B.tmpY, 10);
  Sampled->FillSampleValues(6);
  EXPECT_EQ(xs(Sampled), (std::vector<double>{10, 12, 14, 16, 18, 20}));

  auto* Dated = new TChartSeries(Form);
  Dated->XValues()->SetDateTime(true);
  Dated->FillSampleValues(3);
  // Dated is in no chart, so there is no range to follow: date values start today and go up by one
  // day.
  EXPECT_EQ(xs(Dated), (std::vector<double>{Date(), Date() + 1, Date() + 2}));

  Chart->SeriesList()->FillSampleValues(4);
  EXPECT_EQ(Other->Count(), 4);
  std::vector<String> Captions;
  // The callback is an object and method pair, so the list to fill is wrapped in a small object
  // that lives until the call returns.
  struct TCollect {
    std::vector<String>* Into;
    void add(const String& C) { Into->push_back(C); }
  } Collect{&Captions};
  Sampled->CreateSubGallery(TChartSeries::TAddSubChart(&Collect, &TCollect::add));
  EXPECT_EQ(Captions, (std::vector<String>{"Normal"}));
}

}  // namespace
