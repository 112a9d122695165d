/*
 * Gives the grid pen and the axis line pen of an axis their defaults and describes the properties
 * they add for streaming. The grid pen's depth is stored only when it differs from IDefaultZ, with
 * a separate ZZero entry for a zero depth.
 */
#include "chartlib/engine/axisparts.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/typinfo.h"

TAxisGridPen::TAxisGridPen(TNotifyEvent OnChangeEvent) : TTeePen(OnChangeEvent) { SetInitialColor(clSilver); }

void TAxisGridPen::DescribeProperties(TPropertyTable& Props) {
  Props.Override("Color").Default(clSilver);
  Props.Add("DrawAlways", &TAxisGridPen::DrawAlways, &TAxisGridPen::SetDrawAlways).Default(false);
  Props.Add("DrawEvery", &TAxisGridPen::DrawEvery, &TAxisGridPen::SetDrawEvery).Default(1);
  Props.Add("ZPosition", &TAxisGridPen::ZPosition, &TAxisGridPen::SetZPosition).Stored(&TAxisGridPen::isZStored);
}

void TAxisGridPen::Assign(TPersistent* Source) {
  // A source of another pen class passes on only what TTeePen copies. IDefaultZ is not copied, as
  // it is set by the owning axis.
  if (auto* S = dynamic_cast<TAxisGridPen*>(Source)) {
    FCentered = S->FCentered;
    FDrawAlways = S->FDrawAlways;
    FDrawEvery = S->FDrawEvery;
    FZ = S->FZ;
  }
  TTeePen::Assign(Source);
}

void TAxisGridPen::DefineProperties(TFiler* Filer) {
  TTeePen::DefineProperties(Filer);
  // With IDefaultZ 50 and a depth of 0 the entry is written; with IDefaultZ 0 it is not needed.
  Filer->DefineProperty(QStringLiteral("ZZero"), TReaderProc(this, &TAxisGridPen::readZZero),
                        TWriterProc(this, &TAxisGridPen::writeZZero), writesZZero());
}

void TAxisGridPen::readZZero(TReader* Reader) {
  if (Reader->ReadBoolean()) SetZPosition(0);
}

void TAxisGridPen::writeZZero(TWriter* Writer) { Writer->WriteBoolean(true); }

TChartAxisPen::TChartAxisPen(TNotifyEvent OnChangeEvent) : TTeePen(OnChangeEvent) {
  DefaultWidth = 2;
  SetWidth(2);
  InitEndStyle(esFlat);
}

void TChartAxisPen::DescribeProperties(TPropertyTable& Props) {
  Props.Add("LineMode", &TChartAxisPen::LineMode, &TChartAxisPen::SetLineMode).Default(lmLine);
}

void TChartAxisPen::SetLineMode(TPenLineMode Value) {
  if (FLineMode == Value) return;
  FLineMode = Value;
  Changed();
}
