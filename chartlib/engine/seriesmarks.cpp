#include "chartlib/engine/seriesmarks.h"

#include "platform/rtl/typinfo.h"

void TAutomaticText::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Hide", &TAutomaticText::Hide, &TAutomaticText::SetHide).Default(true);
  Props.Add("Move", &TAutomaticText::Move, &TAutomaticText::SetMove).Default(true);
  Props.Add("Resize", &TAutomaticText::Resize, &TAutomaticText::SetResize).Default(true);
  Props.Add("Rotate", &TAutomaticText::Rotate, &TAutomaticText::SetRotate).Default(true);
  Props.Add("Trim", &TAutomaticText::Trim, &TAutomaticText::SetTrim).Default(true);
  Props.Add("Wrap", &TAutomaticText::Wrap, &TAutomaticText::SetWrap).Default(true);
}

void TAutomaticText::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAutomaticText*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FHide = S->FHide;
  FMove = S->FMove;
  FResize = S->FResize;
  FRotate = S->FRotate;
  FTrim = S->FTrim;
  FWrap = S->FWrap;
}

void TAutomaticText::set(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOnChange) FOnChange(this);
}
