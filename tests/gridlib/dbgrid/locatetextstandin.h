// The common ground of the find dialog and in-place search suites: a stand-in
// for the services' text search and a focused grid over a catalog query.
//
// The stand-in for the services' text search, installed as the grid's
// LocateText hook: it records each call and walks the grid's records for a
// value that holds (or, from the beginning, starts with) the text, in the
// named field, in every field (ltoAllFieldsEh), or in the selected column.
#pragma once

#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

#include <vector>

struct TLocateCall {
  String FieldName, Text;
  TLocateTextOptionsEh Options;
  TLocateTextDirectionEh Direction;
  TLocateTextMatchingEh Matching;
};

inline std::vector<TLocateCall>& LocateCalls() {
  static std::vector<TLocateCall> Calls;
  return Calls;
}

inline bool valueMatches(TField* F, const TLocateCall& C) {
  const Qt::CaseSensitivity Case = C.Options.Contains(ltoCaseInsensitiveEh) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  return C.Matching == ltmFromBegingEh ? F->AsString().startsWith(C.Text, Case) : F->AsString().contains(C.Text, Case);
}

inline bool recordMatches(TCustomDBGridEh* Grid, TDataSet* D, const TLocateCall& C) {
  if (!C.Options.Contains(ltoAllFieldsEh) && C.FieldName.isEmpty()) {
    TField* F = Grid->Columns()->Items(Grid->SelectedIndex())->Field();
    return F && valueMatches(F, C);
  }
  for (Integer I = 0; I < D->FieldCount(); ++I) {
    TField* F = D->Fields()->Fields(I);
    if ((C.Options.Contains(ltoAllFieldsEh) || F->FieldName() == C.FieldName) && valueMatches(F, C)) return true;
  }
  return false;
}

inline bool WalkingLocateText(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                              TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                              TLocateTextMatchingEh Matching, Integer, TGridSearchPanelCheckColumnValueAcceptEventEh) {
  LocateCalls().push_back({FieldName, Text, Options, Direction, Matching});
  const TLocateCall& C = LocateCalls().back();
  TDataSet* D = Grid->DataSource()->DataSet();
  const Integer Start = D->RecNo();
  const Integer Step = Direction == ltdUpEh ? -1 : 1;
  for (Integer R = Direction == ltdAllEh ? 1 : Start + Step; R >= 1 && R <= D->RecordCount(); R += Step) {
    D->SetRecNo(R);
    if (recordMatches(Grid, D, C)) return true;
  }
  D->SetRecNo(Start);
  return false;
}

// Installs the stand-in while it lives.
class TLocateTextStandIn {
public:
  TLocateTextStandIn() {
    LocateCalls().clear();
    TGridServiceHooksEh Hooks;
    Hooks.LocateText = &WalkingLocateText;
    FSaved = SetGridServiceHooksEh(Hooks);
  }
  ~TLocateTextStandIn() { SetGridServiceHooksEh(FSaved); }
  TLocateTextStandIn(const TLocateTextStandIn&) = delete;
  TLocateTextStandIn& operator=(const TLocateTextStandIn&) = delete;

private:
  TGridServiceHooksEh FSaved;
};

// A shown, focused grid over number, source and author of the catalog
// holding Rows, with the stand-in installed.
class DBGridSearchFixture : public DBGridFixture {
protected:
  explicit DBGridSearchFixture(const char* Rows) : Catalog(Rows) {}

  void SetUp() override {
    DBGridFixture::SetUp();
    Query = Catalog.Query("select number, source, author from bibliona order by number");
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid->SetDataSource(Source);
    Form->Show();
    test::Activate(Form);
    Grid->SetFocus();
  }

  int number() { return Query->FieldByName("number")->AsInteger(); }

  TLocateTextStandIn StandIn;
  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
};
