// The filter settings builder: controls laid out under each other, showing
// the property's value, and real input written back into the property.
#include "chartlib/chart/editors/formcreator.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecontrols.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/scrollbar.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "tests/platform/ui/formfixture.h"

namespace {

// The names cover different shapes: one word, two words that have to be split, and one without a
// capital, which has to be shown unchanged.
RTL_ENUM(TProbeStyle, psSolid, psDashDot, psclear)

class TSettingsProbe : public TPersistent {
  RTL_CLASS(TSettingsProbe, TPersistent)
public:
  TSettingsProbe() = default;
  // The names given here are the ones the tests pass to the creator. The declared defaults differ
  // from the initial values of the fields, for example 0 against 7 for Amount, so a control
  // showing the default instead of the value is noticed.
  static void DescribeProperties(TPropertyTable& P) {
    P.Add("Smooth", &TSettingsProbe::Smooth, &TSettingsProbe::Smooth).Default(false);
    P.Add("Style", &TSettingsProbe::Style, &TSettingsProbe::Style).Default(psSolid);
    P.Add("Amount", &TSettingsProbe::Amount, &TSettingsProbe::Amount).Default(0);
    P.Add("Tint", &TSettingsProbe::Tint, &TSettingsProbe::Tint).Default(0);
  }
  bool Smooth = true;
  TProbeStyle Style = psDashDot;
  Integer Amount = 7;
  Integer Tint = 0x0000FF;
};

// The creator builds controls on Host for the properties of Probe. Host is the creator's owner,
// which is why no test deletes the creator.
class FormCreatorTest : public FormFixture {
protected:
  static void SetUpTestSuite() { InitializeUnits({GraphicsUnit, ChartMessagesUnit, CanvasUnit}); }
  void SetUp() override {
    FormFixture::SetUp();
    Host = make<TPanel>(Bounds(0, 0, 200, 250));
    Creator = new TFormCreator(Host);
    Creator->Instance = &Probe;
    // IPosY is the top of the next control and moves down as controls are added, so the first one
    // starts at 8.
    Creator->IPosY = 8;
    Creator->OnChange = TNotifyEvent([this](TObject* Sender) { Senders.push_back(Sender); });
  }
  // Tests with real mouse or keyboard input call this first, because keys go to the focused
  // control of the active form. Pure layout tests do without it.
  void show() {
    Form->Show();
    test::Activate(Form);
  }
  // The label whose focus control is Control.
  TLabel* labelOf(TControl* Control) {
    // Searches the components owned by Host. Returns null when no label is tied to the control.
    for (int I = 0; I < Host->ComponentCount(); ++I)
      if (auto* L = dynamic_cast<TLabel*>(Host->Components(I)); L && L->FocusControl() == Control) return L;
    return nullptr;
  }

  TSettingsProbe Probe;
  TPanel* Host = nullptr;
  TFormCreator* Creator = nullptr;
  std::vector<TObject*> Senders;
};

TEST_F(FormCreatorTest, NiceEnumNames) {
  // The lower-case prefix is dropped and a space goes before a later capital, except where that
  // capital is the last character: "gmABC" becomes "A BC" and "TopA" stays whole. A name without
  // capitals is kept as it is.
  struct Case {
    const char* Name;
    const char* Expected;
  } Cases[] = {
      {"psSolid", "Solid"},           {"gdTopBottom", "Top Bottom"}, {"lowercase", "lowercase"},
      {"gmABC", "A BC"},              {"X", "X"},                    {"", ""},
      {"tkLeftRightTopA", "Left Right TopA"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TFormCreator::NiceEnumName(QString::fromLatin1(C.Name)), QString::fromLatin1(C.Expected));
  }
}

TEST_F(FormCreatorTest, OwnerMustBeAWindowedControl) {
  // A plain component cannot be the parent of controls, so the constructor must refuse it instead
  // of failing later when a control is added.
  TComponent Plain(nullptr);
  EXPECT_THROW(TFormCreator Creator(&Plain), EInvalidCast);
}

TEST_F(FormCreatorTest, ControlsFollowEachOtherDown) {
  TControl* Check = Creator->AddCheckBox("Smooth", "&Smooth", {});
  TControl* Combo = Creator->AddCombo("Style");
  TControl* Edit = Creator->AddInteger("Amount", "Amount", 0, 100);
  TControl* Bar = Creator->AddScroll("Amount", 0, 100);
  // The check box covers 8 to 24 and the combo follows after a gap of 2, at 26. From the combo on
  // the gap is 6.
  EXPECT_EQ(Check->BoundsRect(), Bounds(4, 8, 75, 16));
  EXPECT_EQ(Combo->Left(), 4);
  EXPECT_EQ(Combo->Top(), 8 + 16 + 2);
  EXPECT_EQ(Combo->Width(), 200 - 8);
  EXPECT_EQ(Edit->Left(), 44);
  EXPECT_EQ(Edit->Top(), Combo->Top() + Combo->Height() + 6);
  EXPECT_EQ(Edit->Width(), 200 - 68);
  EXPECT_EQ(labelOf(Edit)->Top(), Edit->Top() + 4);
  // A scroll bar has its label above it, not to its left. The label is raised by 2 pixels, and the
  // bar starts one label height below the unraised position.
  TLabel* BarLabel = labelOf(static_cast<TWinControl*>(Bar));
  EXPECT_EQ(BarLabel->Top(), Edit->Top() + Edit->Height() + 6 - 2);
  EXPECT_EQ(Bar->Top(), BarLabel->Top() + 2 + BarLabel->Height());
  EXPECT_EQ(Bar->Height(), 16);
  EXPECT_EQ(Creator->IPosY, Bar->Top() + 16 + 6);
  // Four calls give four items: the labels created along with the edit and the bar are not
  // counted.
  EXPECT_EQ(Creator->Items->Count(), 4);
  // A control leads back to its item through a pointer kept in Tag. The combo was added second,
  // hence index 1.
  EXPECT_EQ(reinterpret_cast<TFormItem*>(Combo->Tag()), Creator->Items->Get(1));
}

TEST_F(FormCreatorTest, IntegerCaptionGetsAnAccelerator) {
  struct Case {
    // A caption without an ampersand gets one in front, an empty one is replaced by the property's
    // name, and one that already has an accelerator is left alone.
    const char* Caption;
    const char* Shown;
  } Cases[] = {{"Size", "&Size"}, {"", "&Amount"}, {"Si&ze", "Si&ze"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TControl* Edit = Creator->AddInteger("Amount", QString::fromLatin1(C.Caption), 0, 100);
    EXPECT_EQ(labelOf(Edit)->Caption(), QString::fromLatin1(C.Shown));
  }
}

TEST_F(FormCreatorTest, CheckBoxClickWritesThePropertyAndReports) {
  TObject* ItemSender = nullptr;
  auto* Box = static_cast<TCheckBox*>(
      Creator->AddCheckBox("Smooth", "&Smooth", TNotifyEvent([&](TObject* Sender) { ItemSender = Sender; })));
  show();
  EXPECT_TRUE(Box->Checked());
  test::Click(Box, TPoint{5, 8});
  EXPECT_FALSE(Probe.Smooth);
  // The two notifications differ in their sender: the handler of the single item receives the
  // check box, while the creator's OnChange receives the edited instance.
  EXPECT_EQ(ItemSender, Box);
  ASSERT_EQ(Senders.size(), 1u);
  EXPECT_EQ(Senders[0], &Probe);
}

TEST_F(FormCreatorTest, ComboListsNiceNamesAndWritesTheChoice) {
  auto* Combo = static_cast<TComboFlat*>(Creator->AddCombo("Style"));
  show();
  // CommaText puts quotes around an entry containing a space, so the quotes are not part of the
  // listed name.
  EXPECT_EQ(Combo->Items()->CommaText(), QStringLiteral("Solid,\"Dash Dot\",psclear"));
  EXPECT_EQ(Combo->ItemIndex(), 1);
  Combo->SetFocus();
  // The choice moves from index 1 to index 2, which is psclear, and is written without closing or
  // leaving the combo.
  test::Key(gdi::VK_DOWN);
  EXPECT_EQ(Probe.Style, psclear);
  EXPECT_EQ(Senders.size(), 1u);
}

TEST_F(FormCreatorTest, ComboOfAMissingPropertyIsEmpty) {
  // An unknown property name must give an empty combo and not an exception.
  auto* Combo = static_cast<TComboFlat*>(Creator->AddCombo("Nothing"));
  EXPECT_EQ(Combo->Items()->Count(), 0);
}

TEST_F(FormCreatorTest, ScrollBarArrowWritesThePosition) {
  auto* Bar = static_cast<TScrollBar*>(Creator->AddScroll("Amount", 0, 50));
  show();
  EXPECT_EQ(Bar->Position(), 7);
  // Four pixels from the right edge lies on the arrow button, which moves the position by one,
  // from 7 to 8.
  test::Click(Bar, TPoint{Bar->Width() - 4, 8});
  EXPECT_EQ(Probe.Amount, 8);
  EXPECT_EQ(Senders.size(), 1u);
}

TEST_F(FormCreatorTest, IntegerEditWritesWholeNumbersOnly) {
  auto* Edit = static_cast<TEdit*>(Creator->AddInteger("Amount", "", -100, 100));
  show();
  EXPECT_EQ(Edit->Text(), QStringLiteral("7"));
  Edit->SetFocus();
  Edit->SelectAll();
  // A lone minus replaces the selected 7 but is no number yet, so the property keeps its value and
  // nobody is notified.
  test::Type(QStringLiteral("-"));
  EXPECT_EQ(Probe.Amount, 7);
  EXPECT_TRUE(Senders.empty());
  // Each digit completes a valid number: first -4, then -42. That makes two writes and two
  // notifications.
  test::Type(QStringLiteral("42"));
  EXPECT_EQ(Probe.Amount, -42);
  EXPECT_EQ(Senders.size(), 2u);
}

TEST_F(FormCreatorTest, NothingWrittenWhileChanging) {
  auto* Bar = static_cast<TScrollBar*>(Creator->AddScroll("Amount", 0, 50));
  // While this flag is set, moving the bar from code must not flow back into the property, so
  // Amount stays at 7.
  Creator->IChanging = true;
  Bar->SetPosition(20);
  EXPECT_EQ(Probe.Amount, 7);
  EXPECT_TRUE(Senders.empty());
}

TEST_F(FormCreatorTest, ColorButtonEditsThePropertyAndReports) {
  auto* Button = static_cast<TButtonColor*>(Creator->AddColor("Tint", "&Tint"));
  show();
  test::ModalScript Script;
  // The script plays the user picking a colour and pressing OK. It is queued before the click
  // because the click opens the dialog and waits for it.
  Script.Then([](TModalRequest& Request) {
    static_cast<TColorDialog*>(Request.Dialog)->Color = 0x00FF00;
    Request.Result = mrOk;
  });
  test::Click(Button, TPoint{10, 10});
  EXPECT_EQ(Probe.Tint, 0x00FF00);
  ASSERT_EQ(Senders.size(), 1u);
  EXPECT_EQ(Senders[0], &Probe);
}

}  // namespace
