// The chart passes real drags on to its active tools: drag over (kind 0)
// and drop (1) as a target, start (2) and end (3) as a source, each after the
// chart's own handler, with the accept flag the tools decide.
#include "chartlib/engine/charttools.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/windowing/dragdrop.h"

#include "tests/chartlib/chart/shownchart.h"

namespace {

// Logs "kind state x,y object accept" and sets Accept to Accepts on drag over.
class TDragLogTool : public TTeeCustomTool {
  RTL_CLASS(TDragLogTool, TTeeCustomTool)
public:
  using TTeeCustomTool::TTeeCustomTool;
  void ChartDragEvent(TChartDragEvent Kind, TObject* Object, Integer X, Integer Y, TDragState State,
                      bool& Accept) override {
    static const char* const States[] = {"enter", "leave", "move"};
    Log << QStringLiteral("%1 %2 %3,%4 %5 %6")
               .arg(Integer(Kind))
               .arg(QString::fromLatin1(States[State]))
               .arg(X)
               .arg(Y)
               .arg(Object ? Object->ClassName() : QStringLiteral("none"))
               .arg(Accept ? 1 : 0);
    if (Kind == cdeDragOver) Accept = Accepts;
  }
  QStringList Log;
  bool Accepts = true;
};

class ChartDragTest : public ShownChartTest {
protected:
  void SetUp() override {
    ShownChartTest::SetUp();
    List = make<TListBox>(Bounds(610, 0, 80, 100));
    List->Items()->Add(QStringLiteral("item"));
    Tool = new TDragLogTool(Form);
    Tool->SetParentChart(Chart);
  }
  TListBox* List = nullptr;
  TDragLogTool* Tool = nullptr;
};

TEST_F(ChartDragTest, ADragFromAListBoxReachesTheToolsAsOverAndDrop) {
  List->SetDragMode(dmAutomatic);
  test::MouseDown(List, TPoint{10, 5});
  test::MouseMove(Chart, TPoint{100, 100});
  test::MouseMove(Chart, TPoint{102, 101});
  test::MouseUp(Chart, TPoint{102, 101});
  // each drag over starts refusing (the chart has no OnDragOver); the tool's
  // answer decides, so the drop comes
  EXPECT_EQ(Tool->Log, (QStringList{"0 enter 100,100 TListBox 0", "0 move 100,100 TListBox 0",
                                    "0 move 102,101 TListBox 0", "0 leave 102,101 TListBox 0",
                                    "1 move 102,101 TListBox 1"}));
}

TEST_F(ChartDragTest, ARefusingToolGetsNoDrop) {
  Tool->Accepts = false;
  List->SetDragMode(dmAutomatic);
  test::MouseDown(List, TPoint{10, 5});
  test::MouseMove(Chart, TPoint{100, 100});
  test::MouseUp(Chart, TPoint{100, 100});
  ASSERT_FALSE(Tool->Log.isEmpty());
  for (const QString& Line : Tool->Log) EXPECT_TRUE(Line.startsWith(QLatin1Char('0'))) << Line.toStdString();
}

TEST_F(ChartDragTest, AChartDraggedOntoItselfReportsStartOverDropEnd) {
  Chart->SetDragMode(dmAutomatic);
  test::MouseDown(Chart, TPoint{100, 100});
  test::MouseMove(Chart, TPoint{120, 110});
  test::MouseUp(Chart, TPoint{120, 110});
  // the drag starts at once, over the chart where it was pressed
  EXPECT_EQ(Tool->Log, (QStringList{"2 enter 0,0 none 1", "0 enter 100,100 TChart 0", "0 move 100,100 TChart 0",
                                    "0 move 120,110 TChart 0", "0 leave 120,110 TChart 0",
                                    "1 move 120,110 TChart 1", "3 leave 120,110 TChart 1"}));
}

TEST_F(ChartDragTest, AnInactiveToolHearsNothing) {
  Tool->SetActive(false);
  List->SetDragMode(dmAutomatic);
  test::MouseDown(List, TPoint{10, 5});
  test::MouseMove(Chart, TPoint{100, 100});
  test::MouseUp(Chart, TPoint{100, 100});
  EXPECT_TRUE(Tool->Log.isEmpty());
}

}  // namespace
