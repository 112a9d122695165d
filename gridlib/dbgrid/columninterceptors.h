// What the property storage saves and restores in place of a data grid's
// column (its width, respecting column fitting) and of its column
// collection (the column order, by field name).
#pragma once

#include "gridlib/base/propinterceptors.h"

class TColumnEh;
class TDBGridColumnsEh;

class TColumnEhPropertyInterceptor : public TStoragePropertyInterceptor {
  RTL_CLASS_META(TColumnEhPropertyInterceptor, TStoragePropertyInterceptor,
                 TInterceptorClassOf<TColumnEhPropertyInterceptor>)
public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
  static void DescribeProperties(TPropertyTable& Props);

  // published; the column's width is what is saved
  Integer Width() const;
  // In a grid that fits its columns, the width fitting starts from; else
  // the column's width.
  void SetWidth(Integer Value);

private:
  TColumnEh* column() const;
};

class TColumnsEhPropertyInterceptor : public TStoragePropertyInterceptor {
  RTL_CLASS_META(TColumnsEhPropertyInterceptor, TStoragePropertyInterceptor,
                 TInterceptorClassOf<TColumnsEhPropertyInterceptor>)
public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
  static void DescribeProperties(TPropertyTable& Props);

  // published: the field names in column order, each double-quoted (inner
  // quotes doubled) and joined by commas
  String ColumnsIndex() const;
  // Gives the first column of the i-th name the index i; names of missing
  // fields still count, and a position past the last column is the last.
  void SetColumnsIndex(const String& Value);

  void Readed() override {}

private:
  TDBGridColumnsEh* columns() const;

  String FColumnsIndex;
};

// The data grid unit's start-up registers both; its shutdown removes them.
void RegisterColumnPropertyInterceptorsEh();
void UnregisterColumnPropertyInterceptorsEh();
