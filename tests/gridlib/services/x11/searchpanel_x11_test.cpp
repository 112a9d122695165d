// The data grid's search panel on the X server with real typing: at the
// grid's top with the running and the final hit count and the hits marked in
// the cells, and in the strip beside the horizontal scroll bar.  The
// pictures go to the review folder.
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/dbgridsearchpanel.h"
#include "gridlib/services/navigatorpanel.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/ui/windowing/timers.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

class SearchPanelX11Test : public ServicesX11Fixture {
protected:
  static constexpr int RowCount = 60000;

  void SetUp() override {
    ServicesX11Fixture::SetUp();
    Table = new TMemTableEh(Form);
    Table->FieldDefs()->Add(QStringLiteral("AUTHOR"), ftString, 30);
    Table->FieldDefs()->Add(QStringLiteral("TITLE"), ftString, 60);
    Table->CreateDataSet();
    static const char* const Titles[] = {"Heart failure in the elderly", "Lung function in asthma",
                                         "Diabetes and the heart", "Stroke units"};
    for (int I = 0; I < RowCount; ++I) {
      Table->Append();
      Table->FieldByName("AUTHOR")->SetAsString(QStringLiteral("Author %1").arg(I));
      Table->FieldByName("TITLE")->SetAsString(QString::fromLatin1(Titles[I % 4]));
      Table->Post();
    }
    Table->First();
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    Grid->SetDataSource(Source);
    for (const char* Name : {"AUTHOR", "TITLE"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(Name));
    Grid->Columns()->Items(1)->SetWidth(300);
    Grid->SearchPanel()->SetEnabled(true);
  }
  void show() {
    showActive();
    ASSERT_TRUE(waitHandled());
  }
  TDBGridSearchPanelControlEh* panel() {
    return static_cast<TDBGridSearchPanelControlEh*>(Grid->SearchPanel()->PanelControl());
  }
  // Clicks into the find editor and types Text there.
  void typeIntoPanel(const char* Text) {
    TSearchPanelTextEditEh* Editor = panel()->FindEditor();
    clickAt(Editor, TPoint{10, Editor->Height() / 2});
    ASSERT_TRUE(waitUntil([Editor] { return Editor->Focused(); }));
    type(Text);
  }

  TMemTableEh* Table = nullptr;
};

}  // namespace

TEST_F(SearchPanelX11Test, AtTheGridTopTheCountRunsThenEnds) {
  // A hit check of the program's own that moves the clock a millisecond
  // every 100 cells: by the clock the count takes over a second, so it
  // publishes a running total before its end.  The check runs on this
  // thread, so it notes the running total too, which a busy machine may
  // show for less than one turn of the test's wait.
  test::TStepClock Clock;
  const TClockScope UseClock(Clock);
  int Checks = 0;
  bool Running = false;
  Grid->SearchPanel()->OnCheckCellHitSearch = TGridSearchPanelCheckColumnValueAcceptEventEh(
      [this, &Checks, &Clock, &Running](TCustomDBGridEh* G, TColumnEh* Column, bool& Accept) {
        if (++Checks % 100 == 0) Clock.Advance(1);
        if (panel()->GetSearchInfoText().startsWith(u'(')) Running = true;
        G->DefaultCheckCellHitSearchPanelData(Column, Accept, G->SearchPanel()->SearchingText());
      });
  show();
  typeIntoPanel("heart");
  ASSERT_TRUE(waitUntil([&] { return Running || panel()->GetSearchInfoText().startsWith(u'('); }))
      << "box: " << panel()->GetSearchInfoText().toStdString();
  SaveForReview(grab(onScreen(Grid)), QStringLiteral("searchpanel-x11-top-counting.png"));
  ASSERT_TRUE(waitUntil([this] { return panel()->SearchResultFinished(); }, 120));
  EXPECT_EQ(panel()->GetSearchInfoText(), QString::number(RowCount / 2));
  EXPECT_EQ(Grid->SearchPanel()->SearchingText(), QStringLiteral("heart"));
  SaveForReview(grab(onScreen(Grid)), QStringLiteral("searchpanel-x11-top-done.png"));
}

TEST_F(SearchPanelX11Test, InTheScrollBarStripBesideTheNavigator) {
  static_cast<THorzDBGridEhScrollBar*>(Grid->HorzScrollBar())->ExtraPanel()->SetVisible(true);
  Grid->SearchPanel()->SetLocation(splHorzScrollBarExtraPanelEh);
  show();
  ASSERT_EQ(panel()->Parent(), static_cast<TDBGridEhScrollBarPanelControl*>(Grid->HorzScrollBarPanelControl())->ExtraPanel());
  typeIntoPanel("stroke");
  EXPECT_TRUE(waitUntil([this] { return panel()->GetSearchInfoText() == QString::number(RowCount / 4); }, 120))
      << "box: " << panel()->GetSearchInfoText().toStdString();
  SaveForReview(grab(onScreen(Grid)), QStringLiteral("searchpanel-x11-strip.png"));
}
