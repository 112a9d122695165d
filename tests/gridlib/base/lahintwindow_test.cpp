/*
 * Checks the hint window that shows either plain text or a tree of layout objects drawn for one
 * data row. A fake grid logs each entry into a row and each return from it, and a probe object
 * notes the ID of the record it sees while it is measured and painted. The tests first call
 * CalcHintRect with the hint parameters and, where painting matters, pass the resulting size to
 * ActivateHintData. Together they pin down that the hinted row is read and the grid's current
 * record is back afterwards, even when the probe raises.
 */
#include "gridlib/base/lahintwindow.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/base/dbtestsupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace basetest;

// A grid without a memory table: instant read moves the data link's active
// record and puts it back.
class TFakeGrid : public IDataHintGridEh {
public:
  // Ten records in a buffer of ten keep the whole data set in the link's window. IDs start at 1,
  // so row 5, counted from 0, is the record with ID 6.
  TFakeGrid() {
    FillDataSet(DataSet, 10);
    Source.SetDataSet(&DataSet);
    Link.SetBufferCount(10);
    Link.SetDataSource(&Source);
  }
  // The link lets go of Source while Source still exists.
  ~TFakeGrid() override { Link.SetDataSource(nullptr); }
  // Remembers the active record on a stack, so that nested entries unwind in the right order.
  void InstantReadDataRowEnter(Integer Index) override {
    Log.push_back(QString("enter(%1)").arg(Index));
    Saved.push_back(Link.ActiveRecord());
    Link.SetActiveRecord(Index);
  }
  // Needs a matching enter before it, because it takes the last entry of Saved without checking
  // for an empty stack.
  void InstantReadDataRowLeave() override {
    Log.push_back("leave");
    Link.SetActiveRecord(Saved.back());
    Saved.pop_back();
  }
  TDataSource* GetDataSource() override { return &Source; }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TDataLink Link;
  // An empty stack at the end of a test means that every enter was matched by a leave.
  std::vector<int> Saved;
  std::vector<String> Log;
};

class TParams : public TObject, public IDataHintParamsEh {
public:
  TLaObjectEh* Root = nullptr;
  IDataHintGridEh* GridIntf = nullptr;
  Integer Row = 5;
  TLaObjectEh* LaHintObject() override { return Root; }
  IDataHintGridEh* Grid() override { return GridIntf; }
  Integer DataRowNum() override { return Row; }
};

// Needs a fixed size, reads the ID of the record it is drawn for, and may
// raise.
class TRowProbe : public TLaControlEh {
  RTL_CLASS(TRowProbe, TLaControlEh)
public:
  explicit TRowProbe(TComponent* AOwner) : TLaControlEh(AOwner) {}
  TDataSet* Data = nullptr;
  std::vector<int> Seen;
  bool Fail = false;
  // A failing measure raises before it notes the ID, while a failing paint notes it first.
  TSize DoQueryLayoutClientArea(TSize, TCanvas*) override {
    if (Fail) throw Exception(QStringLiteral("measure failed"));
    Seen.push_back(CurrentId(*Data));
    return {120, 40};
  }
  void DrawClientForeground(TRect, TCanvas*) override {
    Seen.push_back(CurrentId(*Data));
    if (Fail) throw Exception(QStringLiteral("paint failed"));
  }
};

// Members are destroyed in reverse order, so Owner frees the probe while Grid, whose data set the
// probe points to, is still alive.
struct LaHintWindowTest : ::testing::Test {
  TFakeGrid Grid;
  TParams Params;
  TComponent Owner{nullptr};
  TRowProbe* Probe = nullptr;
  TLaHintWindowEh* Window = nullptr;

  void SetUp() override {
    InitializeForms();
    Probe = new TRowProbe(&Owner);
    Probe->Data = &Grid.DataSet;
    Params.Root = Probe;
    Params.GridIntf = &Grid;
    Window = new TLaHintWindowEh(nullptr);
  }
  void TearDown() override {
    // The window goes before the probe, which it may still hold as its layout object.
    Window->Free();
    FinalizeForms();
    test::ResetUi();
  }
};

TEST_F(LaHintWindowTest, OtherDataGivesAPlainTextHint) {
  TObject NotParams;
  const TRect R = Window->CalcHintRect(300, "Plain", &NotParams);
  EXPECT_FALSE(Window->LaHost()->Visible());
  EXPECT_EQ(Window->LaHost()->LaObject(), nullptr);
  EXPECT_EQ(R, Window->CalcHintRect(300, "Plain", nullptr));
  // Parameters of the right type but without a tree are treated like foreign data: the host stays
  // hidden.
  Params.Root = nullptr;
  Window->CalcHintRect(300, "Plain", &Params);
  EXPECT_FALSE(Window->LaHost()->Visible());
}

TEST_F(LaHintWindowTest, TreeIsMeasuredForTheHintedRow) {
  Grid.DataSet.MoveBy(2);
  const TRect R = Window->CalcHintRect(300, "", &Params);
  // The window adds 2 to the probe's width of 120 and leaves its height of 40 as it is.
  EXPECT_EQ(R, TRect(0, 0, 122, 40));
  EXPECT_TRUE(Window->LaHost()->Visible());
  EXPECT_EQ(Window->LaHost()->DataRowNum, 5);
  EXPECT_EQ(Window->LaHost()->DataSource(), &Grid.Source);
  EXPECT_EQ(Probe->Seen, std::vector<int>({6}));  // row 5 of the link's window
  // MoveBy(2) went from ID 1 to ID 3, and the data set stands there again after row 5 was read.
  EXPECT_EQ(CurrentId(Grid.DataSet), 3);
  EXPECT_EQ(Grid.Log, std::vector<String>({"enter(5)", "leave"}));
}

// A grid-less hint (the axis grid's) or one without a row lays the tree out
// at the current record, reading no row.
TEST_F(LaHintWindowTest, TreeWithoutGridOrRowIsMeasuredAsItIs) {
  Grid.DataSet.MoveBy(2);
  struct Case {
    bool WithGrid;
    Integer Row;
  };
  // With a grid but row -1 the data source is still handed to the host; without a grid it is null.
  for (const Case& C : {Case{false, 5}, Case{true, -1}}) {
    Params.GridIntf = C.WithGrid ? &Grid : nullptr;
    Params.Row = C.Row;
    Probe->Seen.clear();
    EXPECT_EQ(Window->CalcHintRect(300, "", &Params), TRect(0, 0, 122, 40));
    EXPECT_EQ(Probe->Seen, std::vector<int>({3}));
    EXPECT_EQ(Window->LaHost()->DataSource(), C.WithGrid ? &Grid.Source : nullptr);
  }
  EXPECT_TRUE(Grid.Log.empty());
}

TEST_F(LaHintWindowTest, MeasuringThatRaisesStillLeavesTheRow) {
  Probe->Fail = true;
  EXPECT_THROW(Window->CalcHintRect(300, "", &Params), Exception);
  // The leave is logged although measuring raised, so the row is given back while the exception
  // passes through.
  EXPECT_EQ(Grid.Log, std::vector<String>({"enter(5)", "leave"}));
  EXPECT_TRUE(Grid.Saved.empty());
}

TEST_F(LaHintWindowTest, PaintingReadsTheHintedRowWithoutMovingTheGrid) {
  const TRect R = Window->CalcHintRect(300, "", &Params);
  Probe->Seen.clear();
  Grid.Log.clear();
  Window->ActivateHintData(TRect(50, 50, 50 + R.Width(), 50 + R.Height()), "", &Params);
  // Update forces the paint at once, so that the log can be checked right after it.
  Window->Update();
  ASSERT_FALSE(Probe->Seen.empty());
  // Painting may read the row more than once, so just the last ID and the two ends of the log are
  // fixed.
  EXPECT_EQ(Probe->Seen.back(), 6);
  EXPECT_EQ(CurrentId(Grid.DataSet), 1);
  EXPECT_EQ(Grid.Log.front(), "enter(5)");
  EXPECT_EQ(Grid.Log.back(), "leave");
}

// Style services that are off but would draw if asked.
class TDisabledStyle : public TCustomStyleServices {
public:
  int Draws = 0;
  bool DrawElement(gdi::HDC, const TThemedElementDetails&, const TRect&, const TRect*) override {
    ++Draws;
    return true;
  }
};

TEST_F(LaHintWindowTest, NoBackgroundWithStyleServicesOff) {
  TDisabledStyle Style;
  TCustomStyleServices* Old = SetStyleServices(&Style);
  const TRect R = Window->CalcHintRect(300, "", &Params);
  Window->ActivateHintData(TRect(50, 50, 50 + R.Width(), 50 + R.Height()), "", &Params);
  Window->Update();
  // Style lives on this test's stack, so the old services must be back before the test returns.
  SetStyleServices(Old);
  EXPECT_EQ(Style.Draws, 0);
  EXPECT_FALSE(Probe->Seen.empty());  // the tree itself was drawn
}

TEST_F(LaHintWindowTest, ThemedBackgroundOnlyWithStyleServices) {
  TRecordingStyleServices Style;
  TCustomStyleServices* Old = SetStyleServices(&Style);
  const TRect R = Window->CalcHintRect(300, "", &Params);
  Window->ActivateHintData(TRect(50, 50, 50 + R.Width(), 50 + R.Height()), "", &Params);
  Window->Update();
  // Restoring comes before the ASSERT below, whose early return would otherwise leave a pointer to
  // a destroyed Style behind.
  SetStyleServices(Old);
  ASSERT_FALSE(Style.Calls.isEmpty());
  EXPECT_TRUE(Style.Calls.join(" ").contains("DrawElement")) << Style.Calls.join(" ").toStdString();
}

}  // namespace

namespace {

TEST_F(LaHintWindowTest, PaintingThatRaisesStillLeavesTheRow) {
  const TRect R = Window->CalcHintRect(300, "", &Params);
  // Set after CalcHintRect, because the probe would already raise while being measured.
  Probe->Fail = true;
  Grid.Log.clear();
  try {
    Window->ActivateHintData(TRect(50, 50, 50 + R.Width(), 50 + R.Height()), "", &Params);
    Window->Update();
  } catch (const Exception&) {
    // the paint's error may reach the caller or the application's handler
  }
  // Proves that painting entered a row at all, and keeps back() from being called on an empty log.
  ASSERT_FALSE(Grid.Log.empty());
  EXPECT_EQ(Grid.Log.back(), "leave");
  EXPECT_TRUE(Grid.Saved.empty());
  EXPECT_EQ(CurrentId(Grid.DataSet), 1);
}

}  // namespace
