/*
 * Checks that starting the engine unit registers its streamable classes by name, that finalizing
 * removes them and that a second start restores them.
 */
#include "chartlib/engine/engineunit.h"

#include "chartlib/engine/axis.h"
#include "chartlib/engine/series.h"

#include "tests/chartlib/engine/enginefixture.h"

namespace {

class EngineUnitTest : public EngineTest {
protected:
  static void SetUpTestSuite() {
    // This function hides the base one, so the units below the engine must be started explicitly,
    // and first.
    EngineTest::SetUpTestSuite();
    InitializeUnits({EngineUnit});
  }
};

TEST_F(EngineUnitTest, StartUpMakesStoredClassesKnownAndShutdownForgetsThem) {
  for (const char* Name : {"TChartAxis", "TThemedSeries", "TSeriesMarks"}) {
    SCOPED_TRACE(Name);
    EXPECT_NE(GetClass(Name), nullptr);
  }
  FinalizeEngineUnit();
  EXPECT_EQ(GetClass("TThemedSeries"), nullptr);
  InitializeEngineUnit();
  EXPECT_EQ(GetClass("TThemedSeries"), TThemedSeries::StaticClass());
}

}  // namespace
