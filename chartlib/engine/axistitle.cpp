/*
 * Sets the starting look of an axis title and of the panel behind the labels, and handles the
 * title's streaming, copying and hit test. The caption is a view of the text's first line, not a
 * field of its own.
 */
#include "chartlib/engine/axistitle.h"

#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/panelunit.h"

TChartAxisTitle::TChartAxisTitle(TCustomTeePanel* AOwner) : TCustomTextShape(AOwner) {
  SetDefaultTextAlign(taCenter);
  SetDefaultTransparent(true);
}

void TChartAxisTitle::DescribeProperties(TPropertyTable& Props) {
  DescribeTextProperties(Props);
  Props.Add("Angle", &TChartAxisTitle::Angle, &TChartAxisTitle::SetAngle).Stored(&TChartAxisTitle::isAngleStored);
  // Never stored: setting Caption replaces the whole text, so loading it could drop the further
  // lines.
  Props.Add("Caption", &TChartAxisTitle::Caption, &TChartAxisTitle::SetCaption).Stored(false);
  Props.Add("Position", &TChartAxisTitle::Position, &TChartAxisTitle::SetPosition).Default(tpCenter);
}

void TChartAxisTitle::Assign(TPersistent* Source) {
  if (auto* T = dynamic_cast<TChartAxisTitle*>(Source)) FPosition = T->FPosition;
  TCustomTextShape::Assign(Source);
}

String TChartAxisTitle::Caption() const { return TeeExtractField(Text(), 1, QString(TeeTextLineBreak)); }

void TChartAxisTitle::SetPosition(TAxisTitlePosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Repaint();
}

// A title whose first line is empty cannot be clicked, even if later lines hold text.
bool TChartAxisTitle::Clicked(TPoint P) { return Visible() && !Caption().isEmpty() && PointInBounds(P, ShapeBounds); }

TAxisBackShape::TAxisBackShape(TCustomTeePanel* AOwner) : TTeeShape(AOwner) {
  DefaultVisible = false;
  SetVisible(false);
  Shadow()->InitDefaults(false, Shadow()->Color(), Shadow()->Size());
}
