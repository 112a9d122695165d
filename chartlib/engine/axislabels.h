// The label settings of an axis (which labels, their angle, gaps and
// placement) and the text shape every label is drawn with.
#pragma once

#include "chartlib/engine/axis.h"
#include "chartlib/engine/textshape.h"

class TTeeFont;

// The text shape of axis labels: font, frame, brush and text format.
// The labels' text shape.  The axis' LabelsFont is a view of its font that
// is never stored, so the format publishes what it draws with itself.
class TAxisLabelsFormat : public TCustomTextShape {
  RTL_CLASS(TAxisLabelsFormat, TCustomTextShape)
public:
  using TCustomTextShape::TCustomTextShape;
  static void DescribeProperties(TPropertyTable& Props);
};

class TAxisItems;
class TAutomaticText;
class TTeeSelected;
class TStream;
class TTeePicture;

// One label of an axis: its value, text and the pixel where it was put.
class TAxisItem : public TPersistent {
  RTL_CLASS(TAxisItem, TPersistent)
public:
  TAxisItem(TAxisItems* AItems, double AValue, const String& AText);
  ~TAxisItem() override;
  static void DescribeProperties(TPropertyTable& Props);
  // The item's own format, made from the list's on first use.
  TAxisLabelsFormat* Format();
  // The item's own format, else the list's (never makes one).
  TAxisLabelsFormat* FormatOrDefault() const;
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  double Value() const { return FValue; }
  void SetValue(double Value);

  Integer LabelPos = 0;
  // The point's picture drawn beside a computed label; the series owns it,
  // so it is good for the drawing that entered the label only.
  TTeePicture* Picture = nullptr;

private:
  TAxisItems* IAxisItems;
  std::unique_ptr<TAxisLabelsFormat> FFormat;
  String FText;
  double FValue;
};

// The labels of an axis: computed ones (Automatic) or the program's own, and
// the format they share.
class TAxisItems {
public:
  explicit TAxisItems(TChartAxis* Axis);
  ~TAxisItems();
  TAxisItems(const TAxisItems&) = delete;
  TAxisItems& operator=(const TAxisItems&) = delete;

  // An item of the program's own: the axis stops computing its labels.
  TAxisItem* Add(double Value, const String& Text);
  // An item the axis computed.
  TAxisItem* InternalAdd(double Value, const String& Text);
  void Clear() { FItems.clear(); }
  // Source's format, automatic flag and (unless automatic) items.
  void CopyFrom(TAxisItems* Source);
  Integer Count() const { return Integer(FItems.size()); }
  TAxisItem* Get(Integer Index) const { return FItems[size_t(Index)].get(); }
  bool Automatic() const { return FAuto; }
  void SetAutomatic(bool Value);
  TAxisLabelsFormat* Format() const { return FFormat.get(); }
  // The hover and selection look of the labels, made on first use.
  TTeeSelected* Selected();
  bool HasSelected() const { return bool(FSelected); }
  // The labels' band across the axis from the last drawing: IHeight the
  // height of "W" in the labels' font; IRect's edge at the labels' position
  // (a vertical axis' band reaching the widest label away from the axis).
  void CalcLabelsBand();
  // The label of item Index as the last band holds it: across, the band;
  // along, the text's extent around the item's position.
  TRect LabelShape(Integer Index);
  // The axis' "Items" entry: a 32-bit count, then each item's properties
  // between list markers.  Reading a count of 0 or less changes nothing; a
  // count the bytes left cannot hold raises EReadError before any change.
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

  TChartAxis* const IAxis;
  TRect IRect;
  Integer IHeight = 0;

private:
  bool FAuto = true;
  std::unique_ptr<TAxisLabelsFormat> FFormat;
  std::unique_ptr<TTeeSelected> FSelected;
  std::vector<std::unique_ptr<TAxisItem>> FItems;
};

class TAxisLabels : public TPersistent {
  RTL_CLASS(TAxisLabels, TPersistent)
public:
  explicit TAxisLabels(TChartAxis* AAxis);
  ~TAxisLabels() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // Only its Trim switch (off by default) is used: point texts that overlap
  // are shortened until they fit.
  TAutomaticText* Automatic() const { return FAutomatic.get(); }

  TAxisLabelAlign Align() const { return FAlign; }
  void SetAlign(TAxisLabelAlign Value) { setValue(FAlign, Value); }
  // Every other label moves one label size outward.
  bool Alternate() const { return FAlternate; }
  void SetAlternate(bool Value) { setBool(FAlternate, Value); }
  // Degrees; stored modulo 360 with the sign kept (450 → 90, -90 stays).
  Integer Angle() const { return FAngle; }
  void SetAngle(Integer Value);
  // Labels drawn before the axis line, ticks and grid.
  bool Behind() const { return FBehind; }
  void SetBehind(bool Value) { setBool(FBehind, Value); }
  bool Exponent() const { return FExponent; }
  void SetExponent(bool Value) { setBool(FExponent, Value); }
  TTeeFont* Font() const;
  void SetFont(TTeeFont* Value);
  TAxisLabelsFormat* Format() const { return Axis->LabelsFormat(); }
  void SetFormat(TAxisLabelsFormat* Value);
  // Gap between ticks and labels in percent of the font's line height.
  Integer MarginToAxis() const { return FMargin; }
  void SetMarginToAxis(Integer Value) { setInteger(FMargin, Value); }
  // Every space of a label starts a new line.
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { setBool(FMultiLine, Value); }
  bool OnAxis() const { return FOnAxis; }
  void SetOnAxis(bool Value) { setBool(FOnAxis, Value); }
  TAxisLabelsPosition Position() const { return FPosition; }
  void SetPosition(TAxisLabelsPosition Value) { setValue(FPosition, Value); }
  // The first value label is a whole multiple of the increment.
  bool RoundFirst() const { return FRoundFirst; }
  void SetRoundFirst(bool Value) { setBool(FRoundFirst, Value); }
  // Minimum gap in percent of the label size; 0 turns the overlap test off,
  // a negative value raises AxisException.
  Integer Separation() const { return FSeparation; }
  void SetSeparation(Integer Value);
  // Fixed room across the axis in pixels; 0 is computed.
  Integer Size() const { return FSize; }
  void SetSize(Integer Value) { setInteger(FSize, TeeLimitPixels(Value)); }
  TAxisLabelStyle Style() const { return FStyle; }
  void SetStyle(TAxisLabelStyle Value) { setValue(FStyle, Value); }
  bool UseImages() const { return FUseImages; }
  void SetUseImages(bool Value) { setBool(FUseImages, Value); }
  bool Visible() const;
  void SetVisible(bool Value);

  TChartAxis* const Axis;
  // Largest line count of the labels; 0 until computed.
  Integer IHeightFactor = 0;
  Integer IMaxImageHeight = 0;

protected:
  // "GridIgnoresLabelSize" of older forms is read and dropped.
  void DefineProperties(TFiler* Filer) override;

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    invalidate();
  }
  void setBool(bool& Field, bool Value);
  void setInteger(Integer& Field, Integer Value);
  void invalidate();
  void automaticChanged(TObject* Sender);
  void readIgnored(TReader* Reader);

  TAxisLabelAlign FAlign = alDefault;
  bool FAlternate = false;
  Integer FAngle = 0;
  bool FBehind = false;
  bool FExponent = false;
  Integer FMargin = 10;
  bool FMultiLine = false;
  bool FOnAxis = true;
  TAxisLabelsPosition FPosition = lpAtTick;
  bool FRoundFirst = true;
  Integer FSeparation = 10;
  Integer FSize = 0;
  TAxisLabelStyle FStyle = talAuto;
  bool FUseImages = true;
  std::unique_ptr<TAutomaticText> FAutomatic;
};
