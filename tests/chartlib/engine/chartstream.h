// A chart with its series stored and read back the way a form stores it:
// the chart is the stream's root, its series (and their functions) its
// children, read into a fresh chart of the same class owned by Owner.
#pragma once

#include "chartlib/engine/axispanel.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

#include <QTemporaryDir>

#include <memory>

enum class TStreamVia { Memory, File };

template <class TChart>
TChart* ReloadChart(TChart* Chart, TComponent* Owner, TStreamVia Via = TStreamVia::Memory) {
  const QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("chart.dfm"));
  std::unique_ptr<TStream> Stream;
  if (Via == TStreamVia::Memory)
    Stream = std::make_unique<TMemoryStream>();
  else
    Stream = std::make_unique<TFileStream>(Path, fmCreate);
  {
    TWriter W(Stream.get());
    W.WriteRootComponent(Chart);
  }
  if (Via == TStreamVia::File) Stream = std::make_unique<TFileStream>(Path, fmOpenRead);
  Stream->SetPosition(0);
  auto* Read = new TChart(Owner);
  TReader R(Stream.get());
  R.ReadRootComponent(Read);
  return Read;
}

// The bytes a series' "Data" writer gives.
inline QByteArray DataBytes(TChartSeries* Series) {
  TMemoryStream Stream;
  Series->WriteDataStream(&Stream);
  return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}

// Reads Bytes into Series through its "Data" reader.
inline void ReadDataBytes(TChartSeries* Series, const QByteArray& Bytes) {
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.constData(), Bytes.size());
  Stream.SetPosition(0);
  Series->ReadDataStream(&Stream);
}
