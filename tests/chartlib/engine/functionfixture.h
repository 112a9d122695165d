// Function series over charted sources, shared by the tests of the function
// base and of the standard functions.
#pragma once

#include "chartlib/engine/series.h"
#include "chartlib/engine/seriessource.h"
#include "chartlib/engine/teefunction.h"
#include "chartlib/engine/valuelist.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/seriesvalues.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <initializer_list>
#include <vector>

class FunctionFixture : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
  }
  // A charted series with these Y values (X 0, 1, 2, ... unless given).
  TChartSeries* source(const std::vector<double>& Y, const std::vector<double>& X = {}) {
    auto* S = new TChartSeries(Form);
    for (size_t I = 0; I < Y.size(); ++I) S->AddXY(I < X.size() ? X[I] : double(I), Y[I]);
    Chart->AddSeries(S);
    return S;
  }
  // A charted series computing F over Sources.
  TChartSeries* calculated(TTeeFunction* F, std::initializer_list<TChartSeries*> Sources) {
    auto* S = new TChartSeries(Form);
    Chart->AddSeries(S);
    S->SetFunction(F);
    for (TChartSeries* Source : Sources) S->DataSources()->Add(Source);
    return S;
  }
  template <class F>
  F* make() {
    return new F(Form);
  }

  TTestAxisPanel* Chart = nullptr;
};

