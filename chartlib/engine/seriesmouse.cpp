#include "chartlib/engine/seriesmouse.h"

#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/teepanel.h"
#include "platform/rtl/typinfo.h"

namespace {
constexpr TColor Red = 255;
}  // namespace

TTeeHover::TTeeHover(TCustomTeePanel* AOwner) : TCustomTextShape(AOwner) {
  Font()->SetColor(Red);
  Pen()->SetColor(ColorFrom(Red, 128));
  Pen()->InitWidth(3);
}

TTeeSelected::TTeeSelected(TObject* AElement)
    : TCustomTextShape(nullptr), IElement(AElement), FHover(std::make_unique<TTeeHover>()) {
  SetVisible(false);
  Pen()->SetColor(Red);
  Pen()->SetWidth(2);
}

TTeeSelected::~TTeeSelected() = default;

void TTeeSelected::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Hover", &TTeeSelected::Hover, &TTeeSelected::SetHover);
  Props.Add("HoverIndex", &TTeeSelected::HoverIndex, &TTeeSelected::SetHoverIndex).Default(-1);
  Props.Add("ItemIndex", &TTeeSelected::ItemIndex, &TTeeSelected::SetItemIndex).Default(-1);
}

void TTeeSelected::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeSelected*>(Source)) FHover->Assign(S->FHover.get());
  TCustomTextShape::Assign(Source);
}

void TTeeSelected::SetItemIndex(Integer Value) {
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  if (Visible()) RepaintElement();
}

void TTeeSelected::SetHoverIndex(Integer Value) {
  if (FHoverIndex == Value) return;
  FHoverIndex = Value;
  if (FHover->Visible()) RepaintElement();
}

void TTeeSelected::RepaintElement() {
  if (auto* E = dynamic_cast<TCustomChartElement*>(IElement))
    E->Repaint();
  else if (auto* Shape = dynamic_cast<TTeeCustomShapeBrushPen*>(IElement))
    Shape->Repaint();
  else if (auto* Panel = dynamic_cast<TCustomTeePanel*>(IElement))
    Panel->Invalidate();
}
