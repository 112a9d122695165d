/*
 * Keeps a single file-local factory pointer; swapping it returns the previous one, so a caller can
 * put that back later.
 */
#include "gridlib/axisgrid/datalistbox.h"

namespace {
TDataListBoxFactoryEh dataListBoxFactory = nullptr;
}  // namespace

TDataListBoxFactoryEh SetDataListBoxFactoryEh(TDataListBoxFactoryEh Factory) {
  TDataListBoxFactoryEh Old = dataListBoxFactory;
  dataListBoxFactory = Factory;
  return Old;
}

IDataListBoxEh* CreateDataListBoxEh() { return dataListBoxFactory ? dataListBoxFactory() : nullptr; }
