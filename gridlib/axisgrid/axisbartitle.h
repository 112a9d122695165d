// TAxisBarTitleEh: the title cell of one axis bar.  Like the bar, each
// property holds its own value (flagged in the bar's assigned values) or
// follows a default from the grid's bar default values, the grid or the
// field.  The data grid's column title derives from it.
#pragma once

#include "gridlib/axisgrid/axisbars.h"

class TFont;
class TPopupMenu;

class TAxisBarTitleEh : public TPersistent {
  RTL_CLASS(TAxisBarTitleEh, TPersistent)
public:
  explicit TAxisBarTitleEh(TAxisBarEh* AxisBar);
  ~TAxisBarTitleEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Flagged values only; hint always; the rest through the setters.
  void Assign(TPersistent* Source) override;

  TAxisBarEh* AxisBar() const { return FAxisBar; }
  TAlignment Alignment();
  void SetAlignment(TAlignment Value);
  String Caption();
  TColor Color();
  void SetColor(TColor Value);
  bool EndEllipsis();
  void SetEndEllipsis(bool Value);
  TFont* Font();
  void SetFont(TFont* Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  TTextOrientationEh Orientation();
  void SetOrientation(TTextOrientationEh Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool TitleButton();
  void SetTitleButton(bool Value);
  bool ToolTips();
  void SetToolTips(bool Value);
  // Without an own font, the font follows the default again.
  void RefreshDefaultFont();

  // The stored rules: a flagged value that differs from its default.
  bool IsAlignmentStored();
  bool IsCaptionStored();
  bool IsColorStored();
  bool IsEndEllipsisStored();
  bool IsFontStored() const { return isSet(cvTitleFont); }
  bool IsOrientationStored();
  bool IsTitleButtonStored();
  bool IsToolTipsStored();

  // defaults
  TAlignment DefaultAlignment();
  TColor DefaultColor();
  TFont* DefaultFont();
  String DefaultCaption();
  bool DefaultTitleButton();
  bool DefaultEndEllipsis();
  bool DefaultToolTips();
  TTextOrientationEh DefaultOrientation();

  // ---- introduced virtuals, in slot order ----
  virtual void SetCaption(const String& Value);
  virtual void RestoreDefaults();

private:
  TAxisBarCaptionDefValuesEh* titleDefValues() const;
  bool isSet(TAxisBarEhValue Flag) const { return FAxisBar->AssignedValues().Contains(Flag); }
  // Stores a flagged value; answers whether anything changed.
  template <class T>
  bool store(TAxisBarEhValue Flag, T& Field, const T& Value);
  void fontChanged(TObject* Sender);

  TAlignment FAlignment = taLeftJustify;
  TAxisBarEh* FAxisBar;
  String FCaption;
  TColor FColor = clBtnFace;
  bool FEndEllipsis = false;
  TFont* FFont = nullptr;
  String FHint;
  Integer FImageIndex = -1;
  TTextOrientationEh FOrientation = tohHorizontal;
  TPopupMenu* FPopupMenu = nullptr;
  bool FToolTips = false;
  bool FTitleButton = false;
};
