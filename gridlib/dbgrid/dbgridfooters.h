// Column footers and the grid's sum list.
//
// TColumnFooterEh describes one footer cell of a column: what it shows
// (ValueType: nothing, an aggregate of a field, the record count, the
// current value of a field, or a fixed text) and how.  Alignment, colour,
// font and tool tips follow the field and the grid until assigned.  A
// column's single Footer serves every footer row that its Footers
// collection has no item for.  Each footer of an aggregate type owns one
// TDBSum in the grid's sum list, kept in step with ValueType and FieldName
// and freed with the footer or when the type stops being an aggregate.
//
// TDBGridEhSumList: the grid's aggregate producer; inactive until its
// Active is set, and at design time it leaves the dataset's events alone.
#pragma once

#include "gridlib/base/sumlist.h"
#include "platform/rtl/alignment.h"
#include "platform/ui/graphics/graphics.h"

class TColumnEh;
class TFont;

RTL_ENUM(TFooterValueType, fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText, fvtMin, fvtMax)
RTL_ENUM(TColumnFooterEhValue, cvFooterAlignment, cvFooterFont, cvFooterColor, cvFooterToolTips)
using TColumnFooterValues = TSet<TColumnFooterEhValue>;

// What one footer cell shows, gathered for painting and measuring.  Font
// is the footer's own, not a copy.
struct TFooterObjectValuesEh {
  TAlignment Alignment = taLeftJustify;
  TFont* Font = nullptr;
  TColor Color = clNone;
  TFooterValueType ValueType = fvtNon;
  Variant Value;
  String DisplayText;
  String DisplayFormat;
};

class TColumnFooterEh : public TCollectionItem {
  RTL_CLASS(TColumnFooterEh, TCollectionItem)
public:
  // An item of a column's Footers.
  explicit TColumnFooterEh(TCollection* Collection);
  // The column's single Footer, outside any collection.
  static TColumnFooterEh* CreateApart(TColumnEh* Column);
  ~TColumnFooterEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Alignment, colour and font only where the source holds its own.
  void Assign(TPersistent* Source) override;

  TColumnEh* Column() const { return FColumn; }
  TColumnFooterValues AssignedValues() const { return FAssignedValues; }
  TAlignment Alignment();
  void SetAlignment(TAlignment Value);
  TColor Color();
  void SetColor(TColor Value);
  TFont* Font();
  void SetFont(TFont* Value);
  bool ToolTips();
  void SetToolTips(bool Value);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  // Empty: the column's field.
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  const String& Value() const { return FValue; }
  void SetValue(const String& Value);
  TFooterValueType ValueType() const { return FValueType; }
  void SetValueType(TFooterValueType Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Null without an aggregate.
  Variant SumValue() const;
  TDBSum* DBSum() const { return FDBSum; }

  // The values followed while nothing is assigned.
  TAlignment DefaultAlignment();
  TColor DefaultColor();
  TFont* DefaultFont();
  bool DefaultToolTips();
  // Adds, updates or frees the aggregate for ValueType and FieldName.
  void EnsureSumValue();

  // the stored rules
  bool IsAlignmentStored() { return FAssignedValues.Contains(cvFooterAlignment) && FAlignment != DefaultAlignment(); }
  bool IsColorStored() { return FAssignedValues.Contains(cvFooterColor) && FColor != DefaultColor(); }
  bool IsFontStored() const { return FAssignedValues.Contains(cvFooterFont); }
  bool IsToolTipsStored() const { return FAssignedValues.Contains(cvFooterToolTips) && FToolTips; }

  // ---- introduced virtuals, in slot order ----
  // Clears every assigned value; the font follows the default again.
  virtual void RestoreDefaults();

private:
  TColumnFooterEh(TCollection* Collection, TColumnEh* Column);
  void fontChanged(TObject* Sender);
  // The default font copied in without marking the font assigned.
  void copyDefaultFont();
  void changed(bool AllItems);
  void repaintFooter();

  TAlignment FAlignment = taLeftJustify;
  TColumnFooterValues FAssignedValues;
  TColor FColor = 0;
  TColumnEh* FColumn = nullptr;
  String FDisplayFormat;
  bool FEndEllipsis = false;
  String FFieldName;
  TFont* FFont = nullptr;
  String FHint;
  bool FToolTips = false;
  String FValue;
  TFooterValueType FValueType = fvtNon;
  bool FWordWrap = false;
  TDBSum* FDBSum = nullptr;
};

// A column's footers, one per footer row; streamed under the column.
class TColumnFootersEh : public TCollection {
  RTL_CLASS(TColumnFootersEh, TCollection)
public:
  TColumnFootersEh(TColumnEh* Column, TCollectionItemClass FooterClass);
  TColumnEh* Column() const { return FColumn; }
  TColumnFooterEh* Items(Integer Index) const { return static_cast<TColumnFooterEh*>(TCollection::Items(Index)); }
  // Copies Value into the item at Index.
  void SetItem(Integer Index, TColumnFooterEh* Value) { Items(Index)->Assign(Value); }
  TColumnFooterEh* Add() { return static_cast<TColumnFooterEh*>(TCollection::Add()); }

protected:
  TPersistent* GetOwner() override;

private:
  TColumnEh* FColumn;
};

class TDBGridEhSumList : public TDBSumListProducer {
  RTL_CLASS(TDBGridEhSumList, TDBSumListProducer)
public:
  explicit TDBGridEhSumList(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);

  void ResetDataSetEvents() override;
  // Nothing while the grid loads or has no dataset.
  void RecalcAll() override;
  void SetDataSetEvents() override;

private:
  bool ownerDesigning() const;
};
