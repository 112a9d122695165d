#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// A panel control the services would make: a component of the grid.
class TOwnedSearchPanelControl : public TComponent, public IDBGridSearchPanelControlEh {
  RTL_CLASS(TOwnedSearchPanelControl, TComponent)
public:
  explicit TOwnedSearchPanelControl(TComponent* AOwner) : TComponent(AOwner), List(nullptr) {}
  TMRUListEh* MRUList() override { return &List; }
  void SetEditText(const String&) override {}
  void SetEditIsEmptyState(bool) override {}
  bool EditVisible() override { return true; }
  bool EditFocused() override { return false; }
  void FocusEdit() override {}
  Integer Height() override { return 27; }
  bool Showing() override { return true; }
  bool Visible() override { return true; }
  void CancelSearchEditorMode() override {}
  void ResetVisibleControls() override {}
  TMRUListEh List;
};

TCustomDBGridEh* MadeFor = nullptr;

IDBGridSearchPanelControlEh* makeControl(TCustomDBGridEh* Grid) {
  MadeFor = Grid;
  return new TOwnedSearchPanelControl(Grid);
}

class SearchHitsTest : public DBGridFixture {};

}  // namespace

TEST_F(SearchHitsTest, TheConstructorMakesThePanelControlThroughTheServices) {
  EXPECT_EQ(Grid->SearchPanel()->PanelControl(), nullptr) << "no services: no control";
  CreateDBGridSearchPanelControlProc = makeControl;
  TCountingDBGridEh* Made = newGrid();
  CreateDBGridSearchPanelControlProc = nullptr;
  EXPECT_EQ(MadeFor, Made);
  auto* Control = dynamic_cast<TOwnedSearchPanelControl*>(Made->SearchPanel()->PanelControl());
  ASSERT_NE(Control, nullptr);
  EXPECT_EQ(Control->Owner(), Made);
  EXPECT_EQ(Made->SearchPanel()->MRUList(), &Control->List);
}
