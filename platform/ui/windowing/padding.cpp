/*
 * Holds four non-negative distances and reports a change through OnChange; each single setter goes
 * through setMargin, which checks the value, compares it and only then stores it.
 */
#include "platform/ui/windowing/padding.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

void TPadding::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Left", &TPadding::Left, &TPadding::SetLeft).Default(0);
  Props.Add("Top", &TPadding::Top, &TPadding::SetTop).Default(0);
  Props.Add("Right", &TPadding::Right, &TPadding::SetRight).Default(0);
  Props.Add("Bottom", &TPadding::Bottom, &TPadding::SetBottom).Default(0);
}

// Reports a change even when the four values already match, unlike SetBounds. A null Source or one
// of another type goes to the inherited Assign.
void TPadding::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TPadding*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FLeft = S->FLeft;
  FTop = S->FTop;
  FRight = S->FRight;
  FBottom = S->FBottom;
  Change();
}

namespace {
void checkMarginSize(TMarginSize Value) {
  if (Value < 0) throw ERangeError(QStringLiteral("Range check error"));
}
}  // namespace

void TPadding::SetBounds(TMarginSize ALeft, TMarginSize ATop, TMarginSize ARight, TMarginSize ABottom) {
  // All four are checked before one is stored, so SetBounds(5, 5, -1, 5) raises with the old
  // values intact.
  for (TMarginSize Value : {ALeft, ATop, ARight, ABottom}) checkMarginSize(Value);
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  Change();
}

void TPadding::Change() {
  if (OnChange) OnChange(this);
}

void TPadding::setMargin(TMarginSize& Stored, TMarginSize Value) {
  checkMarginSize(Value);
  if (Stored == Value) return;
  Stored = Value;
  Change();
}
