// TPadding: four distances kept inside a control, or around a part of one
// (a cell button keeps its margins in a TPadding).  All four are 0 after
// creation and are never negative; a change reports through OnChange.
#pragma once

#include "platform/rtl/methodptr.h"
#include "platform/rtl/component.h"

class TControl;

// The original's subrange 0..MaxInt.
using TMarginSize = Integer;

class TPadding : public TPersistent {
  RTL_CLASS(TPadding, TPersistent)
public:
  // Control may be nullptr; it is not owned.
  explicit TPadding(TControl* Control) : FControl(Control) {}
  static void DescribeProperties(TPropertyTable& Props);
  // From another TPadding: the four values, then one change.
  void Assign(TPersistent* Source) override;

  TControl* Control() const { return FControl; }

  // properties
  // A negative value raises ERangeError; an unchanged one reports nothing.
  TMarginSize Left() const { return FLeft; }
  void SetLeft(TMarginSize Value) { setMargin(FLeft, Value); }
  TMarginSize Top() const { return FTop; }
  void SetTop(TMarginSize Value) { setMargin(FTop, Value); }
  TMarginSize Right() const { return FRight; }
  void SetRight(TMarginSize Value) { setMargin(FRight, Value); }
  TMarginSize Bottom() const { return FBottom; }
  void SetBottom(TMarginSize Value) { setMargin(FBottom, Value); }
  // All four at once, with one change when any differs.
  void SetBounds(TMarginSize ALeft, TMarginSize ATop, TMarginSize ARight, TMarginSize ABottom);

  // events
  TNotifyEvent OnChange;

protected:
  // introduced virtuals
  virtual void Change();

private:
  void setMargin(TMarginSize& Stored, TMarginSize Value);

  TControl* FControl;
  TMarginSize FLeft = 0;
  TMarginSize FTop = 0;
  TMarginSize FRight = 0;
  TMarginSize FBottom = 0;
};
