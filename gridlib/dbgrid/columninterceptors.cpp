/*
 * Lets stored settings keep a grid column's width and a collection's column order through one
 * published property per interceptor. DescribeProperties names the getter and setter, and both
 * reach the real object by casting FTarget. The casts are unchecked, so they rely on the class
 * pairs registered at the end.
 */
#include "gridlib/dbgrid/columninterceptors.h"

#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/rtl/stringlist.h"

// ---------------------------------------------------------------------------
// TColumnEhPropertyInterceptor

void TColumnEhPropertyInterceptor::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnEhPropertyInterceptor;
  Props.Add("Width", &T::Width, &T::SetWidth);
}

TColumnEh* TColumnEhPropertyInterceptor::column() const { return static_cast<TColumnEh*>(FTarget); }

Integer TColumnEhPropertyInterceptor::Width() const { return column()->Width(); }

void TColumnEhPropertyInterceptor::SetWidth(Integer Value) {
  TCustomDBGridEh* Grid = column()->Grid();
  if (Grid && Grid->AutoFitColWidths()) column()->SetInitWidth(Value);
  else column()->SetWidth(Value);
}

// ---------------------------------------------------------------------------
// TColumnsEhPropertyInterceptor

void TColumnsEhPropertyInterceptor::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnsEhPropertyInterceptor;
  Props.Add("ColumnsIndex", &T::ColumnsIndex, &T::SetColumnsIndex);
}

TDBGridColumnsEh* TColumnsEhPropertyInterceptor::columns() const { return static_cast<TDBGridColumnsEh*>(FTarget); }

String TColumnsEhPropertyInterceptor::ColumnsIndex() const {
  QStringList Names;
  TDBGridColumnsEh* Columns = columns();
  for (Integer I = 0; I < Columns->Count(); ++I) {
    String Name = Columns->Items(I)->FieldName();
    // Quoting lets a field name hold commas or quotes and still be read back as one name: A"B,C is
    // written as "A""B,C".
    Name.replace(u'"', QStringLiteral("\"\""));
    Names << u'"' + Name + u'"';
  }
  return Names.join(u',');
}

void TColumnsEhPropertyInterceptor::SetColumnsIndex(const String& Value) {
  FColumnsIndex = Value;
  TStringList Names;
  Names.SetCommaText(Value);
  TDBGridColumnsEh* Columns = columns();
  Columns->BeginUpdate();
  try {
    for (Integer I = 0; I < Names.Count(); ++I) {
      // Each name is looked up from the first column again, because earlier moves have shifted the
      // positions. With columns A, B, C and the value "C","A","B", C moves to 0, giving C, A, B;
      // the next two are then already in place.
      for (Integer C = 0; C < Columns->Count(); ++C) {
        TColumnEh* Column = Columns->Items(C);
        if (CompareStrLocaleEh(Column->FieldName(), Names.Strings(I)) != 0) continue;
        Column->SetIndex(std::min(I, Columns->Count() - 1));
        break;
      }
    }
  } catch (...) {
    // BeginUpdate must be balanced even when a move throws; the error then goes on to the caller.
    Columns->EndUpdate();
    throw;
  }
  Columns->EndUpdate();
}

void RegisterColumnPropertyInterceptorsEh() {
  RegisterPropertyInterceptorEh(TColumnEh::StaticClass(), TColumnEhPropertyInterceptor::StaticClass());
  RegisterPropertyInterceptorEh(TDBGridColumnsEh::StaticClass(), TColumnsEhPropertyInterceptor::StaticClass());
}

// Must name the same pairs as the registration.
void UnregisterColumnPropertyInterceptorsEh() {
  UnregisterPropertyInterceptorEh(TColumnEh::StaticClass(), TColumnEhPropertyInterceptor::StaticClass());
  UnregisterPropertyInterceptorEh(TDBGridColumnsEh::StaticClass(), TColumnsEhPropertyInterceptor::StaticClass());
}
