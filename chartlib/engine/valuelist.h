// A series' columns of numbers: the X values, the Y values and any further
// list a series type adds.  Every list of a series has one entry per point.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/lists.h"

#include <vector>

class TChartSeries;

using TChartValue = double;
using TChartValues = std::vector<TChartValue>;

RTL_ENUM(TChartListOrder, loNone, loAscending, loDescending)

// The change a series reports to the series that depend on it.
enum TValueChange : Byte { vcClear, vcAdd, vcDelete, vcRefresh, vcModify };

class TChartValueList : public TPersistent {
  RTL_CLASS(TChartValueList, TPersistent)
public:
  // Joins AOwner's value lists when an owner is given.
  TChartValueList(TChartSeries* AOwner, const String& AName);
  ~TChartValueList() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another value list: Order, DateTime and ValueSource only.
  void Assign(TPersistent* Source) override;

  Integer Count() const { return FCount; }
  void SetCount(Integer Value) { FCount = Value; }
  TChartSeries* Owner() const { return FOwner; }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  bool DateTime() const { return FDateTime; }
  void SetDateTime(bool Value);
  TChartListOrder Order() const { return FOrder; }
  void SetOrder(TChartListOrder Value) { FOrder = Value; }
  const String& ValueSource() const { return FValueSource; }
  void SetValueSource(const String& Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  // The value the point being added takes in this list.
  TChartValue TempValue = 0;
  // The DateTime a series type starts with; DateTime is stored when it differs.
  bool IDefDateTime = false;

  // Checked reads and writes: EListError "List index out of bounds (%d)"
  // outside 0 .. Count - 1.  Hot loops read Value directly.
  TChartValue GetValue(Integer Index) const;
  void SetValue(Integer Index, TChartValue AValue);
  TChartValue First() const { return GetValue(0); }
  TChartValue Last() const { return GetValue(FCount - 1); }

  // Inserts AValue where Order keeps it; the index it got.
  Integer AddChartValue(TChartValue AValue);
  // The same for TempValue.
  virtual Integer AddChartValue();
  virtual void ClearValues();
  // Stores AValue at Index, the values from there moving up.
  virtual void InsertChartValue(Integer Index, TChartValue AValue);
  virtual void Delete(Integer ValueIndex);
  void Delete(Integer Start, Integer Quantity);
  // The first index whose value is exactly AValue, -1 when none.
  Integer Locate(TChartValue AValue) const { return Locate(AValue, 0, FCount - 1); }
  Integer Locate(TChartValue AValue, Integer FirstIndex, Integer LastIndex) const;
  void Exchange(Integer Index1, Integer Index2);
  // Every value becomes its index.
  void FillSequence();
  // Entry 0 moves to the end, the others down one.
  void Scroll();
  // Sorts the owner's points by this list (nothing for loNone).
  void Sort();

  TChartValue MinValue();
  TChartValue MaxValue();
  TChartValue Total();
  TChartValue TotalABS();
  TChartValue Range();
  String ValueToString(Integer Index) const;
  bool IsDateTimeStored() const { return FDateTime != IDefDateTime; }

  // Room for Count values in all, so that adding up to them does not grow
  // the storage again.
  void Reserve(Integer Count);

  // The storage: entries 0 .. Count - 1 are the values, the rest is room
  // to grow.
  TChartValues Value;

private:
  void growIfFull();
  void recalcStats();
  void checkIndex(Integer Index) const;
  void notifyOwner(Integer ValueIndex);
  Integer compareValues(Integer A, Integer B);

  Integer FCount = 0;
  bool FDateTime = false;
  TChartValue FMaxValue = 0;
  TChartValue FMinValue = 0;
  String FName;
  TChartListOrder FOrder = loNone;
  TChartSeries* FOwner;
  TChartValue FTotal = 0;
  TChartValue FTotalABS = 0;
  String FValueSource;
  bool FModified = true;
};

// A series' value lists, owned: 0 is X, 1 is Y, the rest follow in creation
// order.  Items raises EListError for a bad index.
class TChartValueLists : public TObjectListOf<TChartValueList> {
public:
  TChartValueLists() : TObjectListOf<TChartValueList>(/*AOwnsObjects=*/true) {}
};

// Raises EListError "List index out of bounds (%d)".
[[noreturn]] void TeeListIndexError(Integer Index);
