#include "chartlib/engine/axislabels.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/axispanel.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/graphics/textengine.h"

#include "tests/chartlib/engine/panelfixture.h"

namespace {

class TLabelsPanel : public TCustomAxisPanel {
  RTL_CLASS(TLabelsPanel, TCustomAxisPanel)
public:
  using TCustomAxisPanel::TCustomAxisPanel;
};

class AxisLabelsTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    SetTextEngine(TTextEngine::FixedMetrics);
    FormatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    Panel = new TLabelsPanel(Form);
    Axis = new TChartAxis(Panel);
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  TFormatSettingsScope Settings;
  TLabelsPanel* Panel = nullptr;
  TChartAxis* Axis = nullptr;
};

TEST_F(AxisLabelsTest, DegreesMinutesAndSeconds) {
  const QString Sec = QStringLiteral("\"");
  struct Case {
    float Value;
    int Lat;  // -1 plain, 0 longitude, 1 latitude
    QString Text;
  } Cases[] = {
      {45.25f, -1, u"45°15'"_qs},
      {12.51f, -1, u"12°30'36"_qs + Sec},
      {10.0025f, -1, u"10°0'8"_qs + Sec},
      {7.0f, -1, u"7°"_qs},
      {-33.5f, 1, u"33°30' S"_qs},
      {33.5f, 1, u"33°30' N"_qs},
      {-0.5f, 0, u"0°30' W"_qs},
      {3e15f, -1, u"+INF"_qs},
      {-3e15f, -1, u"-INF"_qs},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(C.Lat < 0 ? TChartAxis::ToDegree(C.Value) : TChartAxis::ToDegree(C.Value, C.Lat == 1), C.Text)
        << C.Value;
}

TEST_F(AxisLabelsTest, ValueTexts) {
  EXPECT_EQ(Axis->LabelValue(1234.5678), "1,234.568");
  Axis->SetAxisValuesFormat("0.0");
  EXPECT_EQ(Axis->LabelValue(2), "2.0");

  Axis->IAxisDateTime = true;
  const TDateTime Noon = EncodeDate(2024, 3, 5) + 0.5;
  Axis->IRange = 0.25;
  EXPECT_EQ(Axis->LabelValue(Noon), "12:00") << "a quarter day: times";
  Axis->IRange = 3;
  EXPECT_EQ(Axis->LabelValue(Noon), "05.03.2024") << "three days: dates";
  Axis->SetDateTimeFormat("yyyy");
  EXPECT_EQ(Axis->LabelValue(Noon), "2024");
  Axis->IAxisDateTime = false;

  Axis->IAxisGeo = true;
  EXPECT_EQ(Axis->LabelValue(-33.5), u"33°30' S"_qs) << "a vertical axis shows latitudes";
  Axis->IAxisGeo = false;

  struct THandler {
    void label(TChartAxis*, TChartSeries* Series, Integer Index, String& Text) {
      EXPECT_EQ(Series, nullptr);
      EXPECT_EQ(Index, -1);
      Text = "a " + Text + " b";
    }
  } Handler;
  Panel->OnGetAxisLabel = TAxisOnGetLabel(&Handler, &THandler::label);
  Axis->SetLabelsMultiLine(true);
  EXPECT_EQ(Axis->LabelValue(2), "a\r2.0\rb") << "the event's text, broken at its spaces";
}

TEST_F(AxisLabelsTest, SettingsAndTheirRules) {
  TAxisLabels* L = Axis->Labels();
  for (auto [Set, Stored] : {std::pair{450, 90}, {-90, -90}, {720, 0}, {-450, -90}}) {
    L->SetAngle(Set);
    EXPECT_EQ(L->Angle(), Stored) << Set;
  }
  L->SetSeparation(0);
  try {
    L->SetSeparation(-1);
    ADD_FAILURE() << "accepted";
  } catch (const AxisException& E) {
    EXPECT_EQ(E.Message, "Labels Separation % must be greater than 0");
  }
  EXPECT_EQ(L->Separation(), 0);

  Axis->SetLabelsVisible(false);
  EXPECT_FALSE(Axis->LabelsFormat()->Visible());
  TChartAxis Other(Panel);
  L->SetRoundFirst(false);
  L->SetPosition(lpCenter);
  Other.Labels()->Assign(L);
  EXPECT_FALSE(Other.RoundFirstLabel());
  EXPECT_EQ(Other.Labels()->Position(), lpCenter);
  EXPECT_EQ(Other.Labels()->Separation(), 0);
}

TEST_F(AxisLabelsTest, SizeAlongTheAxisTurnsWithTheAngle) {
  Panel->AssignFontToCanvas(Axis->LabelsFont());
  TCanvas3D* C = Panel->Canvas();
  const Integer Width = C->TextWidth("1,000");
  const Integer Line = C->FontHeight();
  ASSERT_GT(Width, Line);
  struct Case {
    Integer Angle;
    Integer Horizontal, Vertical;
  } Cases[] = {{0, Width, Line}, {90, Line, Width}, {180, Width, Line}, {-90, Line, Width}, {45, Width, Width}};
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Angle);
    Axis->SetLabelsAngle(Cs.Angle);
    EXPECT_EQ(Axis->LabelWidth(1000), Cs.Horizontal);
    EXPECT_EQ(Axis->LabelHeight(1000), Cs.Vertical);
  }
  Axis->SetLabelsMultiLine(true);
  Axis->SetAxisValuesFormat("0 0");
  Axis->SetLabelsAngle(90);
  EXPECT_EQ(Axis->LabelWidth(55), 2 * Line) << "two lines";
}

}  // namespace
