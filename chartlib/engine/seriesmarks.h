// The marks of a series and the automatic text switches that marks and axis
// labels share.
#pragma once

#include "platform/rtl/component.h"

// Six switches of automatic text placement, all on by default; each change
// calls the handler given at construction (the owner repaints).
class TAutomaticText : public TPersistent {
  RTL_CLASS(TAutomaticText, TPersistent)
public:
  explicit TAutomaticText(TNotifyEvent OnChange = TNotifyEvent{}) : FOnChange(OnChange) {}
  static void DescribeProperties(TPropertyTable& Props);
  // From another TAutomaticText: the six switches.
  void Assign(TPersistent* Source) override;

  bool Hide() const { return FHide; }
  void SetHide(bool Value) { set(FHide, Value); }
  // Marks move away from each other when they overlap.
  bool Move() const { return FMove; }
  void SetMove(bool Value) { set(FMove, Value); }
  bool Resize() const { return FResize; }
  void SetResize(bool Value) { set(FResize, Value); }
  bool Rotate() const { return FRotate; }
  void SetRotate(bool Value) { set(FRotate, Value); }
  bool Trim() const { return FTrim; }
  void SetTrim(bool Value) { set(FTrim, Value); }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { set(FWrap, Value); }

private:
  void set(bool& Field, bool Value);

  bool FHide = true;
  bool FMove = true;
  bool FResize = true;
  bool FRotate = true;
  bool FTrim = true;
  bool FWrap = true;
  TNotifyEvent FOnChange;
};
