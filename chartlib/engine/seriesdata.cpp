// A series' stored data: the filer properties it defines beside its
// published ones ("DataSources", the custom axes, "Data", "Detail"), and its
// sample values.
//
// "Data" (little-endian; doubles IEEE 754 64-bit, integers 32-bit):
//
//   offset  size  field
//   0       1     flags: TeeDataCustomX 1, TeeDataColors 2, TeeDataLabels 4,
//                 TeeDataMarkPositions 8, TeeDataPictures 16
//   1       4     N, the number of points
//   5       ...   N records, point 0 first
//
//   record field    size     present with
//   position        8        TeeDataCustomX (X of a vertical series)
//   value           8        always (the mandatory value)
//   colour          4        TeeDataColors (clDefault when none, clNone null)
//   label           1 + ...  TeeDataLabels: 255, LE32 length, ANSI bytes;
//                            a first byte below 255 is itself the length
//                            (read, never written)
//   extra values    8 each   lists from index 2 on
//   mark position   34       TeeDataMarkPositions
//   picture         1 + ...  TeeDataPictures: 0 none, 1 then a component
//                            stream of one TTeePictureComponent
//
// "Detail": the aggregate byte, LE32 M, then M component streams of series.
//
// Both are untrusted input: every count and length is checked against the
// bytes left before anything is allocated, and a property that does not
// read whole leaves the series empty.
#include "chartlib/engine/series.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr Byte LongLabel = 255;        // a label byte announcing a 32-bit length
constexpr Integer MarkPositionSize = 34;
constexpr int MessageNormal = 176;     // "Normal"
// The random generator is reseeded below this before samples are made.
constexpr Integer SampleSeedRange = 7774444;

// The bytes of "Data" collected before they reach the stream: one write
// instead of one per value.
class TDataWriter {
public:
  explicit TDataWriter(TStream* AStream) : Stream(AStream) {}
  ~TDataWriter() = default;
  template <class T>
  void put(T Value) {
    const T Le = qToLittleEndian(Value);
    Buffer.append(reinterpret_cast<const char*>(&Le), sizeof(T));
  }
  void putDouble(double Value) {
    quint64 Bits;
    std::memcpy(&Bits, &Value, sizeof Bits);
    put(Bits);
  }
  void putLabel(const String& Label) {
    const QByteArray Bytes = AnsiString(Label).Bytes();
    put(LongLabel);
    put(qint32(Bytes.size()));
    Buffer.append(Bytes);
  }
  void putPoint(TPoint P) {
    put(qint32(P.X));
    put(qint32(P.Y));
  }
  void putMarkPosition(const TSeriesMarkPosition& M) {
    putPoint(M.ArrowFrom);
    put(Byte(M.ArrowFix));
    putPoint(M.ArrowTo);
    put(Byte(M.Custom));
    put(qint32(M.Height));
    putPoint(M.LeftTop);
    put(qint32(M.Width));
  }
  // The picture is lent to a wrapper that is released before it goes.
  void putPicture(TTeePicture* Picture) {
    put(Byte(Picture ? 1 : 0));
    if (!Picture) return;
    flush();
    std::unique_ptr<TTeePictureComponent> Wrapper(TTeePictureComponent::CreateFrom(Picture));
    const TScopeExit Release([&Wrapper] { Wrapper->ReleasePicture(); });
    Stream->WriteComponent(Wrapper.get());
  }
  void flush() {
    Stream->WriteBuffer(Buffer.constData(), Buffer.size());
    Buffer.clear();
  }

  TStream* Stream;
  QByteArray Buffer;
};

[[noreturn]] void dataError(const char* What, qint64 Offset, qint64 Need, qint64 Left) {
  throw EReadError(QStringLiteral("Series data: %1 at offset %2 needs %3 bytes, %4 left")
                       .arg(QLatin1String(What))
                       .arg(Offset)
                       .arg(Need)
                       .arg(Left));
}

// Reads "Data" from the bytes of a stream, every read checked against the
// bytes left; a picture is read from the stream itself at the matching
// position.
class TDataReader {
public:
  explicit TDataReader(TStream* AStream) : Stream(AStream), Start(AStream->Position()) {
    Bytes = QByteArray(qsizetype(std::max<Int64>(0, Stream->Size() - Start)), Qt::Uninitialized);
    Stream->ReadBuffer(Bytes.data(), Bytes.size());
  }
  qint64 left() const { return Bytes.size() - Offset; }
  void need(qint64 Count, const char* What) const {
    if (Count < 0 || Count > left()) dataError(What, Offset, Count, left());
  }
  template <class T>
  T get(const char* What) {
    need(sizeof(T), What);
    T Value = qFromLittleEndian<T>(Bytes.constData() + Offset);
    Offset += sizeof(T);
    return Value;
  }
  double getDouble(const char* What) {
    const quint64 Bits = get<quint64>(What);
    double Value;
    std::memcpy(&Value, &Bits, sizeof Value);
    return Value;
  }
  String getLabel() {
    qint64 Length = get<Byte>("label length");
    if (Length == LongLabel) Length = get<qint32>("label length");
    need(Length, "label");
    const QByteArray Text = Bytes.mid(Offset, Length);
    Offset += Length;
    return AnsiString(Text, DefaultSystemCodePage()).ToString();
  }
  TPoint getPoint() {
    const Integer X = get<qint32>("mark position");
    return TPoint{X, get<qint32>("mark position")};
  }
  TSeriesMarkPosition getMarkPosition() {
    need(MarkPositionSize, "mark position");
    TSeriesMarkPosition M;
    M.ArrowFrom = getPoint();
    M.ArrowFix = get<Byte>("mark position") != 0;
    M.ArrowTo = getPoint();
    M.Custom = get<Byte>("mark position") != 0;
    M.Height = get<qint32>("mark position");
    M.LeftTop = getPoint();
    M.Width = get<qint32>("mark position");
    return M;
  }
  // The picture of the next point, nil when it has none.
  TTeePicture* getPicture() {
    const Byte Present = get<Byte>("picture flag");
    if (Present == 0) return nullptr;
    if (Present != 1) dataError("picture flag 0 or 1", Offset - 1, 1, left());
    Stream->SetPosition(Start + Offset);
    std::unique_ptr<TTeePictureComponent> Wrapper(new TTeePictureComponent(nullptr));
    Stream->ReadComponent(Wrapper.get());
    Offset = Stream->Position() - Start;
    if (Offset > Bytes.size()) dataError("picture", Offset, 0, 0);
    return Wrapper->ReleasePicture();
  }

  TStream* Stream;
  Int64 Start;
  QByteArray Bytes;
  qint64 Offset = 0;
};

// The smallest record of a point under Flags, for checking N up front.
qint64 minimumRecordSize(Byte Flags, Integer ExtraLists) {
  qint64 Size = 8 + 8 * qint64(ExtraLists);
  if (Flags & TeeDataCustomX) Size += 8;
  if (Flags & TeeDataColors) Size += 4;
  if (Flags & TeeDataLabels) Size += 1;
  if (Flags & TeeDataMarkPositions) Size += MarkPositionSize;
  if (Flags & TeeDataPictures) Size += 1;
  return Size;
}

// The bytes WriteDataStream gives for Series.
QByteArray dataBytes(TChartSeries* Series) {
  TMemoryStream Stream;
  Series->WriteDataStream(&Stream);
  return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}
}  // namespace

// ---------------------------------------------------------------------------
// what the stored data holds

bool TChartSeries::HasCustomMarkPositions() const { return FMarks && FMarks->Positions()->ExistCustom(); }

bool TChartSeries::HasStoredPictures() const { return FPictures && FPictures->Count() > 0 && FPictures->Stored; }

// ---------------------------------------------------------------------------
// "Data"

void TChartSeries::WriteDataStream(TStream* Stream) {
  Byte Flags = DataFlags();
  if (!IUseNotMandatory) Flags &= Byte(~TeeDataCustomX);
  const Integer N = Count();
  TDataWriter W(Stream);
  W.put(Flags);
  W.put(qint32(N));
  for (Integer I = 0; I < N; ++I) {
    if (Flags & TeeDataCustomX) W.putDouble(FNotMandatory->Value[size_t(I)]);
    W.putDouble(FMandatory->Value[size_t(I)]);
    if (Flags & TeeDataColors) W.put(quint32(StoredColor(I)));
    if (Flags & TeeDataLabels) W.putLabel(FLabels.GetLabel(I));
    for (Integer L = 2; L < FValuesList.Count(); ++L) W.putDouble(FValuesList.Items(L)->Value[size_t(I)]);
    // every point then has a stored position
    if (Flags & TeeDataMarkPositions) W.putMarkPosition(*Marks()->Positions()->Ensure(I));
    if (Flags & TeeDataPictures) W.putPicture(FPictures->Get(I));
  }
  W.flush();
}

void TChartSeries::ReadDataStream(TStream* Stream) {
  Clear();
  TDataReader R(Stream);
  const Byte Flags = R.get<Byte>("flags");
  const Integer N = R.get<qint32>("point count");
  const Integer ExtraLists = FValuesList.Count() - 2;
  if (N < 0 || qint64(N) * minimumRecordSize(Flags, ExtraLists) > R.left())
    dataError("point records", R.Offset, qint64(N) * minimumRecordSize(Flags, ExtraLists), R.left());
  const bool Horizontal = FMandatory != FY;
  bool Complete = false;
  BeginUpdate();
  const TScopeExit Finish([this, &Complete] {
    // a property that does not read whole leaves no partial points behind
    if (!Complete) ClearLists();
    EndUpdate();
  });
  for (Integer I = 0; I < N; ++I) {
    double First = (Flags & TeeDataCustomX) ? R.getDouble("position") : double(I);
    double Second = R.getDouble("value");
    const TColor Color = (Flags & TeeDataColors) ? TColor(R.get<quint32>("colour")) : clDefault;
    const String Label = (Flags & TeeDataLabels) ? R.getLabel() : String();
    if (Horizontal) std::swap(First, Second);
    for (Integer L = 2; L < FValuesList.Count(); ++L) FValuesList.Items(L)->TempValue = R.getDouble("extra value");
    AddXY(First, Second, Label, Color);
    if (Flags & TeeDataMarkPositions) Marks()->Positions()->Put(I, R.getMarkPosition());
    if (Flags & TeeDataPictures) {
      TTeePicture* Picture = R.getPicture();
      if (Picture) Pictures()->Put(I, Picture);
    }
  }
  if (Flags & TeeDataPictures) Pictures();
  Complete = true;
  ManualData = true;
}

// ---------------------------------------------------------------------------
// the filer properties

void TChartSeries::DefineProperties(TFiler* Filer) {
  TCustomChartSeries::DefineProperties(Filer);
  const bool StoresSources =
      FDataSources.Count() > 1 || (FDataSources.Count() == 1 && dynamic_cast<TChartSeries*>(DataSource()));
  Filer->DefineProperty(QStringLiteral("DataSources"), TReaderProc(this, &TChartSeries::readDataSources),
                        TWriterProc(this, &TChartSeries::writeDataSources), StoresSources);
  Filer->DefineProperty(QStringLiteral("CustomHorizAxis"), TReaderProc(this, &TChartSeries::readCustomHorizAxis),
                        TWriterProc(this, &TChartSeries::writeCustomHorizAxis), FCustomHorizAxis != nullptr);
  Filer->DefineProperty(QStringLiteral("CustomVertAxis"), TReaderProc(this, &TChartSeries::readCustomVertAxis),
                        TWriterProc(this, &TChartSeries::writeCustomVertAxis), FCustomVertAxis != nullptr);
  const bool StoresData = ShouldSaveData() && differsFromAncestor(Filer->Ancestor());
  Filer->DefineBinaryProperty(QStringLiteral("Data"), TStreamProc(this, &TChartSeries::ReadDataStream),
                              TStreamProc(this, &TChartSeries::WriteDataStream), StoresData);
  const bool StoresDetail = StoresData && FDetail && (FDetail->Count() > 0 || FDetail->Aggregate() != daSum);
  Filer->DefineBinaryProperty(QStringLiteral("Detail"), TStreamProc(this, &TChartSeries::readDetail),
                              TStreamProc(this, &TChartSeries::writeDetail), StoresDetail);
}

bool TChartSeries::differsFromAncestor(TPersistent* Ancestor) {
  auto* Other = dynamic_cast<TChartSeries*>(Ancestor);
  return !Other || dataBytes(this) != dataBytes(Other);
}

void TChartSeries::readDataSources(TReader* Reader) {
  FTempDataSources.clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) FTempDataSources.push_back(Reader->ReadString());
  Reader->ReadListEnd();
  FHasTempDataSources = true;
}

void TChartSeries::writeDataSources(TWriter* Writer) {
  Writer->WriteListBegin();
  for (TComponent* C : FDataSources.List) Writer->WriteString(C ? C->Name() : String());
  Writer->WriteListEnd();
}

// The custom axis at Index of the chart, nil when there is none.
TChartAxis* TChartSeries::customAxisAt(Integer Index) const {
  if (!FParent || Index < 0 || Index >= FParent->CustomAxes()->Count()) return nullptr;
  return static_cast<TChartAxis*>(FParent->CustomAxes()->Items(Index));
}

void TChartSeries::readCustomHorizAxis(TReader* Reader) {
  if (TChartAxis* Axis = customAxisAt(Reader->ReadInteger())) SetCustomHorizAxis(Axis);
}

void TChartSeries::writeCustomHorizAxis(TWriter* Writer) { Writer->WriteInteger(FCustomHorizAxis->Index()); }

void TChartSeries::readCustomVertAxis(TReader* Reader) {
  if (TChartAxis* Axis = customAxisAt(Reader->ReadInteger())) SetCustomVertAxis(Axis);
}

void TChartSeries::writeCustomVertAxis(TWriter* Writer) { Writer->WriteInteger(FCustomVertAxis->Index()); }

void TChartSeries::writeDetail(TStream* Stream) {
  Stream->WriteUInt8(Byte(FDetail->Aggregate()));
  Stream->WriteInt32(FDetail->Count());
  for (TChartSeries* S : *FDetail) Stream->WriteComponent(S);
}

void TChartSeries::readDetail(TStream* Stream) {
  FDetail.reset();
  TSeriesDetail* List = Detail();
  const Byte Aggregate = Stream->ReadUInt8();
  if (Aggregate > daMax) throw EReadError(QStringLiteral("Series detail: aggregate %1 is not 0 to 4").arg(Aggregate));
  List->LoadAggregate(TDetailAggregate(Aggregate));
  const Integer M = Stream->ReadInt32();
  // a component stream holds at least its signature and two names
  constexpr Int64 MinimumComponent = 7;
  const Int64 Left = Stream->Size() - Stream->Position();
  if (M < 0 || Int64(M) * MinimumComponent > Left)
    throw EReadError(QStringLiteral("Series detail: %1 series cannot fit in %2 bytes").arg(M).arg(Left));
  bool Complete = false;
  const TScopeExit Finish([this, &Complete] {
    if (!Complete) FDetail.reset();
  });
  for (Integer I = 0; I < M; ++I) {
    std::unique_ptr<TComponent> Read(Stream->ReadComponent(nullptr));
    auto* S = dynamic_cast<TChartSeries*>(Read.get());
    if (!S) throw EReadError(QStringLiteral("Series detail: item %1 is not a series").arg(I));
    Read.release();
    // linked, so that its later changes reach the parent point
    S->SetParentSeries(this);
    List->Add(S);
  }
  Complete = true;
}

// ---------------------------------------------------------------------------
// sample values and gallery

bool TChartSeries::WantsSampleValues() const { return ComponentState().Contains(csDesigning); }

void TChartSeries::FillSampleValues(Integer NumValues) {
  if (NumValues <= 0) NumValues = INumSampleValues > 0 ? INumSampleValues : NumSampleValues();
  Clear();
  RandSeed = RandomInt(SampleSeedRange);
  BeginUpdate();
  {
    const TScopeExit End([this] { EndUpdate(); });
    AddRandomValues(NumValues, false);
    CheckOrder();
  }
  ManualData = false;
}

TChartSeries::TSeriesRandomBounds TChartSeries::RandomBounds(Integer NumValues) {
  TSeriesRandomBounds Result{};
  const Integer A = NumValues - 1;
  double MaxY, MinX, MaxX;
  const bool ChartHasPoints =
      FParent && std::any_of(FParent->SeriesList()->begin(), FParent->SeriesList()->end(),
                             [](const TChartSeries* S) { return S->Count() > 0; });
  if (ChartHasPoints && FGetHorizAxis && FGetVertAxis) {
    Result.MinY = FParent->MinYValue(FGetVertAxis);
    MaxY = FParent->MaxYValue(FGetVertAxis);
    if (MaxY == Result.MinY) MaxY = Result.MinY == 0 ? 1000 : 2 * Result.MinY;
    MinX = FParent->MinXValue(FGetHorizAxis);
    MaxX = FParent->MaxXValue(FGetHorizAxis);
    if (MaxX == MinX) MaxX = MinX == 0 ? A : 2 * MinX;
    if (!YMandatory) {
      std::swap(Result.MinY, MinX);
      std::swap(MaxY, MaxX);
    }
  } else {
    MaxY = 1000;
    MinX = FX->DateTime() ? Date() : 0;
    MaxX = FX->DateTime() ? MinX + NumValues - 1 : A;
  }
  Result.StepX = MaxX - MinX;
  if (NumValues > 1) Result.StepX /= A;
  constexpr double IntegerLimit = 2147483647;
  const double Dif = MaxY - Result.MinY;
  // a NaN range stays NaN: it never reaches an integer conversion here
  Result.DifY = std::isnan(Dif) ? Dif : std::clamp(Dif, -IntegerLimit, IntegerLimit);
  Result.tmpY = Result.MinY + RandomInt(100) * Result.DifY * 0.01;
  Result.tmpX = MinX;
  return Result;
}

void TChartSeries::AddRandomValues(Integer NumValues, bool OnlyMandatory) {
  TSeriesRandomBounds B = RandomBounds(NumValues);
  const double D = B.DifY;
  for (Integer I = 0; I < NumValues; ++I) {
    B.tmpY = std::abs(B.tmpY + RandomInt(100) * (D * 0.25) * 0.01 - D * 0.25 * 0.5);
    if (OnlyMandatory) {
      Add(B.tmpY, String(), clDefault);
    } else {
      if (YMandatory)
        AddXY(B.tmpX, B.tmpY);
      else
        AddXY(B.tmpY, B.tmpX);
      B.tmpX += B.StepX;
    }
  }
}

Integer TChartSeries::RandomInt(Integer Range) { return Range > 0 ? Random(Range) : 0; }

void TChartSeries::PrepareForGallery(bool) {
  FillSampleValues(4);
  TSeriesMarks* M = Marks();
  M->SetVisible(false);
  M->Font()->SetSize(7);
  M->Callout()->SetLength(4);
  M->SetDrawEvery(2);
  FColorEachPoint = true;
  if (FParent) SetSeriesColor(FParent->GetDefaultColor(SeriesIndex() == 0 ? 0 : 3));
}

void TChartSeries::CreateSubGallery(TAddSubChart AddSubChart) { AddSubChart(ChartMessage(MessageNormal)); }

void TChartSeries::AddSubCharts(TAddSubChart AddSubChart, std::initializer_list<int> Messages) {
  for (int Message : Messages) AddSubChart(ChartMessage(Message));
}
