// The seam to the popup box that lists a bar's drop-down data.  The box is a
// data grid of the grid services, which stand above this library, so they
// install a factory at start-up; without one a bar has no data list box and
// answers as an owner without a lookup grid.
#pragma once

#include "platform/rtl/interfaces.h"
#include "platform/rtl/system.h"
#include "platform/rtl/typinfo.h"

class TComponent;
class TCustomDBAxisGridEh;
class TDataSource;
class TPersistent;
class TSpecRowEh;

RTL_ENUM(TDBLookupGridEhOption, dlgColumnResizeEh, dlgColLinesEh, dlgRowLinesEh, dlgAutoSortMarkingEh,
         dlgMultiSortMarkingEh, dlgAutoFitRowHeightEh)
using TDBLookupGridEhOptions = TSet<TDBLookupGridEhOption>;

// What the bars use of the box.
class IDataListBoxEh {
public:
  virtual ~IDataListBoxEh() = default;
  virtual String Name() = 0;
  virtual void SetName(const String& Value) = 0;
  // The persistent through which the inner grid's bars name themselves.
  virtual void SetAxisBarOwner(TPersistent* Value) = 0;
  virtual TSpecRowEh* SpecRow() = 0;
  virtual void SetSpecRow(TSpecRowEh* Value) = 0;
  virtual Integer Options() = 0;
  virtual void SetOptions(Integer Value) = 0;
  virtual TDataSource* ListSource() = 0;
  virtual void SetListSource(TDataSource* Value) = 0;
  virtual String KeyField() = 0;
  virtual void SetKeyField(const String& Value) = 0;
  virtual String ListField() = 0;
  virtual void SetListField(const String& Value) = 0;
  virtual TCustomDBAxisGridEh* InnerGrid() = 0;
  virtual bool SortLocal() = 0;
  virtual void SetSortLocal(bool Value) = 0;
};

// What a bar's drop-down box asks of the bar that owns it: the inner grid
// of the bar's data list box and its options.
class ILookupGridOwner : public IInterface {
public:
  static constexpr TGUID IID = TGUID::Literal("{2A1F4552-15C3-4359-ADAB-F2F6719FAA97}");
  // AComponent (when given) tells the owner's grid when it is freed.
  virtual void NotifyComponent(TComponent* AComponent) = 0;
  // The inner grid of the data list box, the box made on first use;
  // nullptr when no box can be made.
  virtual TCustomDBAxisGridEh* GetLookupGrid() = 0;
  virtual Integer GetLookupGridOptions() = 0;
  virtual void SetLookupGridOptions(Integer Value) = 0;
};

// Makes a new box (the caller owns it); nullptr when none can be made.
using TDataListBoxFactoryEh = IDataListBoxEh* (*)();
// Installs the factory (nullptr uninstalls); answers the one it replaces.
TDataListBoxFactoryEh SetDataListBoxFactoryEh(TDataListBoxFactoryEh Factory);
// A new box from the installed factory; nullptr without one.
IDataListBoxEh* CreateDataListBoxEh();
