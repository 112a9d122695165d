// A stand-in for the search panel control that the grid services make: a
// plain window with an empty editor, for the tests of the grid's and the
// navigator's side of that seam.  It counts what it is asked to do.
#pragma once

#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/controls.h"

class TSearchPanelControlStandIn : public TCustomControl, public IDBGridSearchPanelControlEh {
  RTL_CLASS(TSearchPanelControlStandIn, TCustomControl)
public:
  // AutoHeight: what CalcAutoHeight answers.
  explicit TSearchPanelControlStandIn(TComponent* AOwner, Integer AutoHeight = 20)
      : TCustomControl(AOwner), List(nullptr), FAutoHeight(AutoHeight) {}

  TMRUListEh* MRUList() override { return &List; }
  void SetEditText(const String&) override {}
  void SetEditIsEmptyState(bool) override {}
  bool EditVisible() override { return true; }
  bool EditFocused() override { return false; }
  void FocusEdit() override { ++EditFocusings; }
  Integer Height() override { return TCustomControl::Height(); }
  bool Showing() override { return TCustomControl::Showing(); }
  bool Visible() override { return TCustomControl::Visible(); }
  void CancelSearchEditorMode() override {}
  void ResetVisibleControls() override { ++Resets; }
  TWinControl* Control() override { return this; }
  Integer CalcAutoHeight() override { return FAutoHeight; }
  void SetEditFont(TFont* AFont) override {
    EditFontName = AFont->Name();
    EditFontSize = AFont->Size();
  }
  void LanguageChanged() override { ++LanguageReloads; }

  TMRUListEh List;
  int EditFocusings = 0;
  int Resets = 0;
  int LanguageReloads = 0;
  String EditFontName;
  Integer EditFontSize = 0;

private:
  Integer FAutoHeight;
};
