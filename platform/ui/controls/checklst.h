// TCheckListBox: a list box (published as TListBox is, plus OnClickCheck)
// whose items carry a check box drawn in front of their text.  A left press on an item's box, or the space bar on the
// selected item, toggles it and fires OnClickCheck (after the selection
// moved, OnClick).  The marks follow their items as the selection does.
#pragma once

#include "platform/ui/controls/listbox.h"

#include <vector>

class TCheckListBox : public TListBox {
  RTL_CLASS(TCheckListBox, TListBox)
public:
  explicit TCheckListBox(TComponent* AOwner) : TListBox(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);

  // False for an index outside the items.
  bool Checked(Integer Index) const;
  // Fires nothing; an index outside the items is ignored.
  void SetChecked(Integer Index, bool Value);

  // events
  TNotifyEvent OnClickCheck;

protected:
  // introduced virtuals
  // OnClickCheck.
  virtual void ClickCheck();

  // reimplemented
  // The box, then the text to its right.
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ItemInserted(Integer Index) override;
  void ItemDeleted(Integer Index) override;
  void ItemsChanged() override;

private:
  // The box of the row Rect.
  static TRect boxRect(const TRect& Rect);
  void toggle(Integer Index);

  std::vector<bool> FChecked;
};
