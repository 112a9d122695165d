// A form holding every data-aware editor goes through the component stream
// and its text form and comes back the same.
#include "gridlib/editors/calculator.h"
#include "gridlib/editors/dbcheckbox.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbdatetimeedit.h"
#include "gridlib/editors/dbnumberedit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/windowing/controls.h"
#include "tests/gridlib/editors/editorsfixture.h"

namespace {

// A panel that writes the controls it owns as its children, as a stored
// form does.
class TEditorsHolder : public TCustomControl {
  RTL_CLASS(TEditorsHolder, TCustomControl)
public:
  explicit TEditorsHolder(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (Integer I = 0; I < ControlCount(); ++I)
      if (Controls(I)->Owner() == this) Proc(Controls(I));
  }
  TComponent* GetChildOwner() override { return this; }
};

String holderText(TEditorsHolder* Holder) { return ComponentToTextEh(Holder); }

class EditorsStreamTest : public EditorsFixture {
protected:
  TEditorsHolder* holder() {
    auto* H = new TEditorsHolder(Form);
    H->SetName("Holder");
    H->SetParent(Form);
    H->SetBounds(0, 0, 400, 300);
    return H;
  }
  template <class T>
  T* put(TEditorsHolder* H, const char* Name, int Top) {
    auto* C = new T(H);
    C->SetName(Name);
    C->SetParent(H);
    C->SetBounds(10, Top, 150, 21);
    return C;
  }
};

TEST_F(EditorsStreamTest, AFormWithEveryEditorRoundTripsThroughTheStreamAndItsTextForm) {
  TEditorsHolder* Original = holder();
  auto* Combo = put<TDBComboBoxEh>(Original, "Combo", 10);
  Combo->Items()->SetText("abstract\narticle\nbook");
  Combo->KeyItems()->SetText("sum\natl\nbk");
  Combo->DropDownBox()->SetRows(5);
  Combo->DropDownBox()->SetAutoFilter(true);
  auto* Check = put<TDBCheckBoxEh>(Original, "Check", 40);
  Check->SetCaption("Active");
  Check->SetAllowGrayed(true);
  Check->SetValueUnchecked("N;No");
  Check->SetState(cbGrayed);
  auto* Number = put<TDBNumberEditEh>(Original, "Number", 70);
  Number->SetDecimalPlaces(1);
  Number->SetDisplayFormat(",0.0");
  Number->SetMinValue(-5);
  Number->SetValue(Variant(12.5));
  auto* Calc = put<TCalculatorEh>(Original, "Calc", 100);
  Calc->SetFlat(true);
  auto* Date = put<TDBDateTimeEditEh>(Original, "Date", 260);
  Date->SetEditFormat("YYYY-MM-DD HH:NN");
  Date->SetValue(VarFromDateTime(EncodeDateTime(2024, 6, 15, 10, 30, 0, 0)));

  const String Text = holderText(Original);
  for (const char* Class : {"TDBComboBoxEh", "TDBCheckBoxEh", "TDBNumberEditEh", "TCalculatorEh", "TDBDateTimeEditEh"})
    EXPECT_TRUE(Text.contains(Class)) << Class << "\n" << Text.toStdString();

  Original->SetName("Original");
  TEditorsHolder* Copy = holder();
  Copy->SetName("Copy");
  TStringStream Source(Text);
  TMemoryStream Binary;
  ObjectTextToBinary(&Source, &Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(Copy);
  ASSERT_EQ(Copy->ComponentCount(), 5);
  for (Integer I = 0; I < Copy->ComponentCount(); ++I) static_cast<TControl*>(Copy->Components(I))->SetParent(Copy);
  EXPECT_EQ(holderText(Copy), Text) << "the copy writes what the original wrote";

  auto* ComboCopy = static_cast<TDBComboBoxEh*>(Copy->FindComponent("Combo"));
  EXPECT_EQ(ComboCopy->KeyItems()->Strings(2), "bk");
  EXPECT_TRUE(ComboCopy->DropDownBox()->AutoFilter());
  auto* CheckCopy = static_cast<TDBCheckBoxEh*>(Copy->FindComponent("Check"));
  EXPECT_EQ(CheckCopy->ValueUnchecked(), "N;No");
  EXPECT_EQ(CheckCopy->State(), cbGrayed);
  EXPECT_FALSE(CheckCopy->Checked());
  auto* NumberCopy = static_cast<TDBNumberEditEh*>(Copy->FindComponent("Number"));
  EXPECT_EQ(NumberCopy->Value().AsDouble(), 12.5);
  EXPECT_EQ(NumberCopy->MinValue(), -5);
  EXPECT_TRUE(static_cast<TCalculatorEh*>(Copy->FindComponent("Calc"))->Flat());
  auto* DateCopy = static_cast<TDBDateTimeEditEh*>(Copy->FindComponent("Date"));
  EXPECT_EQ(DateCopy->EditFormat(), "YYYY-MM-DD HH:NN");
  EXPECT_EQ(DateCopy->Text(), "2024-06-15 10:30");
}

// Checked is the two-state view of State: it is published for the designer
// and actions but never stored, so a grayed box comes back grayed.
TEST_F(EditorsStreamTest, TheCheckBoxPublishesActionAndCheckedWithoutStoringChecked) {
  EXPECT_TRUE(IsPublishedProp(TDBCheckBoxEh::StaticClass(), "Action"));
  EXPECT_TRUE(IsPublishedProp(TDBCheckBoxEh::StaticClass(), "Checked"));
  auto* Check = put<TDBCheckBoxEh>(holder(), "Check", 10);
  Check->SetChecked(true);
  EXPECT_EQ(Check->State(), cbChecked);
  const String Text = ComponentToTextEh(Check);
  EXPECT_FALSE(Text.contains("Checked =")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("State = cbChecked")) << Text.toStdString();
}

}  // namespace
