// The filter row's expressions: the operand types, the operators and the
// one- or two-condition record a filter-row cell's text is parsed into, and
// each column's filter, TSTColumnFilterEh, which keeps the typed text and its
// record, writes the record back as text and fills and reads the value list
// of its filter-row cell.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"

#include <memory>
#include <functional>
#include <vector>

class IMemTableDataFieldValueListEh;
class TColumnEh;
class TCustomDBGridEh;
class TStrings;

// Fills the value list of a column's filter; Processed keeps the default
// list out.
using TDBGridEhFillSTFilterListValuesEvent =
    TMethodPtr<void(TCustomDBGridEh* Sender, TColumnEh* Column, TStrings* Items, bool& Processed)>;
class TDataSet;
class TDataSource;
class TDropDownFormCallParamsEh;
class TField;
class TFieldDataLink;
class TStringList;

RTL_ENUM(TSTOperandTypeEh, botNon, botString, botNumber, botDateTime, botBoolean)
RTL_ENUM(TSTFilterOperatorEh, foNon, foEqual, foNotEqual, foGreaterThan, foLessThan, foGreaterOrEqual, foLessOrEqual,
         foLike, foNotLike, foIn, foNotIn, foNull, foNotNull, foAND, foOR, foValue, foEqualToNull, foNotEqualToNull)
// The operator a value typed without one gets.
RTL_ENUM(TSTFilterDefaultOperatorEh, fdoAuto, fdoEqual, fdoNotEqual, fdoGreaterThan, fdoLessThan, fdoGreaterOrEqual,
         fdoLessOrEqual, fdoLike, fdoNotLike, fdoIn, fdoNotIn, fdoBeginsWith, fdoDoesntBeginWith, fdoEndsWith,
         fdoDoesntEndWith, fdoContains, fdoDoesntContain)

// One or two conditions joined by Relation (foNon, foAND or foOR).  An
// empty record has both operators and the relation foNon and Null operands.
struct TSTFilterExpressionEh {
  TSTOperandTypeEh ExpressionType = botNon;
  TSTFilterOperatorEh Operator1 = foNon;
  Variant Operand1 = Null();
  TSTFilterOperatorEh Relation = foNon;
  TSTFilterOperatorEh Operator2 = foNon;
  Variant Operand2 = Null();
};

// ---------------------------------------------------------------------------
// TSTColumnFilterEh

// A column's filter-row condition.  The values offered in its cell's list
// come from ListSource (KeyField and ListField naming the key and the shown
// field), else from a lookup field of the grid's dataset, else from the
// column's own lookup (the Current... sources).
class TSTColumnFilterEh : public TPersistent {
  RTL_CLASS(TSTColumnFilterEh, TPersistent)
public:
  explicit TSTColumnFilterEh(TColumnEh* AColumn);
  ~TSTColumnFilterEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another column filter: DataField, Visible, KeyField, ListField and
  // ListSource.
  void Assign(TPersistent* Source) override;
  // No key values, no condition.
  void Clear();

  // published
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value) { FDataField = Value; }
  const String& KeyField() const { return FKeyField; }
  void SetKeyField(const String& Value) { FKeyField = Value; }
  const String& ListField() const { return FListField; }
  void SetListField(const String& Value) { FListField = Value; }
  TDataSource* ListSource() const;
  // At design time, warns when it is the grid's own data source.
  void SetListSource(TDataSource* Value);
  bool Visible() const { return FVisible; }
  // A change reports a change of the column.
  void SetVisible(bool Value);

  // public
  TColumnEh* Column() const { return FColumn; }
  TCustomDBGridEh* Grid() const;
  Integer DropDownListRows() const { return FDropDownListRows; }
  void SetDropDownListRows(Integer Value) { FDropDownListRows = Value; }
  Integer DropDownListWidth() const { return FDropDownListWidth; }
  void SetDropDownListWidth(Integer Value) { FDropDownListWidth = Value; }
  const String& KeyCommaText() const { return FKeyCommaText; }
  void SetKeyCommaText(const String& Value) { FKeyCommaText = Value; }
  const Variant& KeyValues() const { return FKeyValues; }
  TSTFilterExpressionEh Expression() const { return FExpression; }
  // Takes the record, writes it back into ExpressionStr, repaints the titles.
  void SetExpression(const TSTFilterExpressionEh& Value);
  // The text as last set (not the normalised one).
  const String& ExpressionStr() const { return FExpressionStr; }
  // Applies the text, repaints the grid and reloads a showing filter editor.
  void SetExpressionStr(const String& Value);
  bool ListIsLookup();
  // Runs Fn with the condition switched off (no first operator, no
  // relation), then puts it back as it was, also when Fn raises; nothing
  // is repainted or rewritten.
  void RunWithConditionOff(const std::function<void()>& Fn);

  // the drop-down list's state, kept for the filter list box
  TStringList* PopupFilterItems() const { return FPopupFilterItems; }
  Integer PopupListboxDownIndex = -1;
  Integer PopupListboxDragHoverIndex = -1;
  bool EnterNotClearData = false;
  bool InFilterListBox = false;
  std::vector<bool>& ListValuesCheckingState() { return FListValuesCheckingState; }
  // The filter list box's data for its items; owned, nil until set, a new
  // one frees the old.
  TObject* PopupListboxItemData() const { return FPopupListboxItemData.get(); }
  void SetPopupListboxItemData(TObject* Value) { FPopupListboxItemData.reset(Value); }
  // The parameters of a drop-down form that edits the condition.
  TDropDownFormCallParamsEh* DropDownFormParams() const { return FDropDownFormParams; }

  // Parses Text for this column (its operand type, the centre's default
  // operator, pick-list texts recoded to keys) and takes the record only
  // when the whole text parses; answers the normalised text.
  String ParseExpression(const String& Text);

  // value-list sources, asked anew on every use
  String CurrentDataField();
  String CurrentKeyField();
  TDataSet* CurrentListDataSet();
  String CurrentListField();
  // The ListSource's values of ListField (or of the column's field name), or
  // nil without an active grid link and list dataset.
  IPtr<IMemTableDataFieldValueListEh> GetFieldValueList();

  // Key values chosen from the ListSource's rows shown as Values.
  void SetKeysFromListValues(TStrings* Values);
  // The text as a one-value IN condition and KeyValues (Null: no keys).
  void SetKeyListValues(const String& Text, const Variant& KeyValues);
  // The operand as the user would type it again.
  String GetOperandAsString(TSTFilterOperatorEh Operator, const Variant& Operand);

  // introduced virtuals
  // The record as text: "> 5 AND < 10", "In ('a','b')", "=Null".
  virtual String GetExpressionText();
  virtual bool HasDropDownButton() { return true; }
  // Parses Text (see ParseExpression), keeps Text as ExpressionStr and
  // translates display texts to keys for a lookup.  A text that does not
  // parse raises and changes nothing.
  virtual void ApplyExpressionText(const String& Text);
  virtual String GetFilterFieldName() { return CurrentDataField(); }
  // KeyValues with a key field, else Operand1.
  virtual Variant GetOperand1();
  virtual Variant GetOperand2() { return FExpression.Operand2; }
  // Replaces pick-list texts by their key-list values (DisplayToData) or
  // the reverse, for columns that have both lists.
  virtual void CheckRecodeKeyList(TSTFilterExpressionEh& Expression, bool DisplayToData);
  // Applies "=" or "in (...)" of the ticked data items of Items.
  virtual void SetExpressionFromCheckedList(TStrings* Items, const std::vector<bool>& Checks);
  // Ticks the data items the condition names; clears no tick.
  virtual void CheckListItemsFromExpression(TStrings* Items, std::vector<bool>& Checks);

protected:
  // The list source opened or closed: the column's value list is read anew.
  virtual void ListLinkActiveChange(TObject* Sender);

private:
  TSTFilterExpressionEh parse(const String& Text);
  // A record the parser made of a whole text it could not read.
  bool isFallBack(const TSTFilterExpressionEh& E);
  // Display texts of a lookup to keys, each operand of a condition.
  void translateLookupTexts(TSTFilterExpressionEh& Expression);
  Variant keyOfDisplayText(const Variant& Value);
  String displayTextOfKey(const Variant& Value);
  bool gridLinkActive();
  TField* gridLookupField();

  TColumnEh* FColumn;
  String FDataField;
  Integer FDropDownListRows = 15;
  Integer FDropDownListWidth = 0;
  String FKeyCommaText;
  String FKeyField;
  Variant FKeyValues = Null();
  String FListField;
  TFieldDataLink* FListLink;
  TStringList* FPopupFilterItems;
  std::unique_ptr<TObject> FPopupListboxItemData;
  TDropDownFormCallParamsEh* FDropDownFormParams;
  bool FVisible = true;
  TSTFilterExpressionEh FExpression;
  String FExpressionStr;
  std::vector<bool> FListValuesCheckingState;
};
