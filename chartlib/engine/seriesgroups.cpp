/*
 * Keeps named sets of a chart's series and switches the series of a set on or off together. A
 * group holds references only; its state is worked out from its series whenever it is asked for,
 * not stored. When a form is read, readSeries just collects the written positions as texts,
 * because the series need not exist yet. ResolveSeries must be called afterwards with the chart's
 * series list to turn them into references.
 */
#include "chartlib/engine/seriesgroups.h"

#include "chartlib/engine/series.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"

namespace {
// Null without a collection, or when its owner is not a chart panel.
TCustomAxisPanel* chartOf(TCollection* Collection) {
  return Collection ? dynamic_cast<TCustomAxisPanel*>(Collection->Owner()) : nullptr;
}
}  // namespace

TSeriesGroup::TSeriesGroup(TCollection* Collection)
    : TCollectionItem(Collection), FSeries(chartOf(Collection)) {
  if (Collection) FName = QStringLiteral("Group") + QString::number(Collection->Count());
}

TSeriesGroup::~TSeriesGroup() = default;

void TSeriesGroup::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Active", &TSeriesGroup::Active, &TSeriesGroup::SetActive).Default(gaYes);
  Props.Add("Name", &TSeriesGroup::Name, &TSeriesGroup::SetName);
}

void TSeriesGroup::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TSeriesGroup*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  FName = S->FName;
  SetSeries(&S->FSeries);
}

void TSeriesGroup::SetSeries(const TCustomSeriesList* Value) {
  // Without this test, clearing the group would also empty the list it is about to copy from.
  if (Value == &FSeries) return;
  FSeries.Clear();
  for (TChartSeries* S : *Value) FSeries.Add(S);
}

TSeriesGroupActive TSeriesGroup::Active() const {
  Integer Active = 0;
  for (const TChartSeries* S : FSeries)
    if (S->Active()) ++Active;
  // An empty group compares 0 with 0 and so counts as active.
  if (Active == FSeries.Count()) return gaYes;
  return Active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive Value) {
  if (Value == gaSome || Value == Active()) return;
  for (TChartSeries* S : FSeries) S->SetActive(Value == gaYes);
}

void TSeriesGroup::ResolveSeries(const TCustomSeriesList* AList) {
  if (FTempSeries.empty()) return;
  // Runs even when a position cannot be converted or found. The series resolved before the bad
  // position then stay in the group.
  const TScopeExit Discard([this] { FTempSeries.clear(); });
  FSeries.Clear();
  for (const String& Position : FTempSeries) FSeries.Add(AList->Items(StrToInt(Position)));
}

void TSeriesGroup::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(QStringLiteral("Series"), TReaderProc(this, &TSeriesGroup::readSeries),
                        TWriterProc(this, &TSeriesGroup::writeSeries), FSeries.Count() > 0);
}

void TSeriesGroup::readSeries(TReader* Reader) {
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) FTempSeries.push_back(Reader->ReadString());
  Reader->ReadListEnd();
}

void TSeriesGroup::writeSeries(TWriter* Writer) {
  Writer->WriteListBegin();
  // Positions change when series are reordered, so they are taken at the moment of writing.
  for (const TChartSeries* S : FSeries) Writer->WriteString(QString::number(S->SeriesIndex()));
  Writer->WriteListEnd();
}

int TSeriesGroups::Contains(const TChartSeries* ASeries) const {
  for (int I = 0; I < Count(); ++I)
    if (Get(I)->Series()->IndexOf(ASeries) >= 0) return I;
  return -1;
}

TSeriesGroup* TSeriesGroups::FindByName(const String& AName, bool CaseSensitive) const {
  for (int I = 0; I < Count(); ++I) {
    TSeriesGroup* G = Get(I);
    if (CaseSensitive ? G->Name() == AName : SameText(G->Name(), AName)) return G;
  }
  return nullptr;
}
