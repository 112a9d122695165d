// A stand-in for the shared title filter drop-down form that the grid
// services give the grids: it records how it was opened and closes when the
// test says (or when the grid closes it).
#pragma once

#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/editors/dropdowncall.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/forms.h"

#include <utility>
#include <vector>

class TTestFilterDropDownForm : public TCustomForm, public IDropDownFormEh, public TDBGridFilterDropDownFormIntfEh {
  RTL_CLASS(TTestFilterDropDownForm, TCustomForm)
public:
  explicit TTestFilterDropDownForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  bool Execute(TControl*, TControl*, TDropDownAlign, TDynVarsEh*) override { return false; }
  bool GetReadOnly() override { return false; }
  void ExecuteNomodal(const TRect& At, TControl*, TDropDownAlign, TDynVarsEh* Dyn, TDropDownFormSysParams* Sys,
                      const TDropDownFormCallbackProcEh& Callback) override {
    ++Opened;
    OpenedAt = At;
    FDyn = Dyn;
    FSys = Sys;
    FCallback = Callback;
  }
  void Close() override {
    ++Closed;
    CloseWith(false);
  }
  void SetReadOnly(bool) override {}
  TCustomForm* Form() override { return this; }
  TStrings* BaseList() override { return &FList; }
  std::vector<bool>& ListValuesCheckingState() override { return FChecks; }
  TColumnEh* Column() override { return FColumn; }
  void SetColumn(TColumnEh* Value) override { FColumn = Value; }
  void InitDataForBaseList() override { FChecks.assign(size_t(FList.Count()), false); }
  void CloseWith(bool Accept) {
    if (FCallback) std::exchange(FCallback, TDropDownFormCallbackProcEh())(this, Accept, FDyn, FSys);
  }

  int Opened = 0;
  int Closed = 0;
  TRect OpenedAt;

private:
  TStringList FList;
  std::vector<bool> FChecks;
  TColumnEh* FColumn = nullptr;
  TDynVarsEh* FDyn = nullptr;
  TDropDownFormSysParams* FSys = nullptr;
  TDropDownFormCallbackProcEh FCallback;
};

// The stand-in the hook below hands the grids: a test makes it and puts the
// hook in GetDBGridFilterDropDownFormProc.
inline TTestFilterDropDownForm* TestDropDown = nullptr;
inline TDBGridFilterDropDownFormIntfEh* TestDropDownHook() { return TestDropDown; }
