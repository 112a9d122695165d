// The text a data grid shows in the middle of its data area while its
// dataset is open but holds no records.
#pragma once

#include "platform/rtl/component.h"
#include "platform/ui/graphics/geometry.h"

class TCanvas;
class TCustomDBGridEh;
class TFont;

class TGridEmptyDataInfoEh : public TPersistent {
  RTL_CLASS(TGridEmptyDataInfoEh, TPersistent)
public:
  explicit TGridEmptyDataInfoEh(TCustomDBGridEh* AGrid);
  ~TGridEmptyDataInfoEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Active, Font, ParentFont and Text of another notice.
  void Assign(TPersistent* Source) override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // Grey; a change of it turns ParentFont off.
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  bool IsFontStored() const { return !FParentFont; }
  // Size, name and charset follow the grid's font (never its colour).
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // Empty: the program's default text, else "no data" of the text table.
  const String& Text() const { return FText; }
  void SetText(const String& Value);

  // The text shown.
  String ShownText() const;
  // Active, with a text, over an open dataset without records.
  bool Showing();
  void RefreshDefaultFont();
  // Draws the text, boxed, into the grid's canvas.
  void PaintEmptyDataInfo();

  // The text's rectangle, centred in the data area; a text too wide for it
  // wraps.
  virtual void GetDrawRect(TRect& ADrawRect);

private:
  void fontChanged(TObject* Sender);

  bool FActive = false;
  TFont* FFont;
  TCustomDBGridEh* FGrid;
  bool FParentFont = true;
  String FText;
};
