/*
 * Checks a three-state check box against a list of one record whose two fields start as null. A
 * test makes its box with box(), puts a value in the record with store() and reads the box's
 * state, or changes the box and reads the field. A state set in code reaches the field at once,
 * while one set by key or mouse is written when the focus leaves. Neither posts the record, so
 * tests that change a bound box end by cancelling the edit.
 */
#include "gridlib/editors/dbcheckbox.h"

#include "gridlib/base/painters.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/controls.h"
#include "tests/gridlib/editors/editorsfixture.h"


using namespace gdi;

namespace {

// One record: a Boolean ACTIVE and a string ANSWER; a button to leave for.
class DBCheckBoxEhTest : public EditorsFixture {
protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    DataSet.FieldDefs()->Add("ACTIVE", ftBoolean);
    DataSet.FieldDefs()->Add("ANSWER", ftString, 10);
    DataSet.AppendRow({Variant(Null()), Variant(Null())});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    Ok = make<TButton>(Bounds(300, 250, 75, 25));
  }
  // The form goes first, while the data source and dataset its controls are bound to still exist.
  void TearDown() override {
    Form->Free();
    EditorsFixture::TearDown();
  }
  // With Bound false the field name is set but no data source. The form is shown here because the
  // tests go on to focus the box and take its picture.
  TDBCheckBoxEh* box(const char* FieldName, bool Bound = true) {
    auto* B = make<TDBCheckBoxEh>(Bounds(10, 10, 97, 17));
    B->SetCaption("Active");
    if (Bound) B->SetDataSource(&Source);
    B->SetDataField(FieldName);
    Form->Show();
    return B;
  }
  TField* field(const char* Name) { return DataSet.FieldByName(Name); }
  // The box's window as it paints itself.
  TBitmap* boxImage(TDBCheckBoxEh* B) {
    // Painted anew first, so that the picture shows the state just set.
    B->Repaint();
    BoxImage.SetImage(test::WindowImage(B));
    return &BoxImage;
  }
  // Shared by all calls of boxImage, and overwritten by the next one: a test that compares two
  // pictures must copy the first.
  TBitmap BoxImage;
  // Posts the value, so the dataset is back in browse state and a later edit state comes from the
  // box.
  void store(const char* Name, const Variant& V) {
    DataSet.Edit();
    field(Name)->SetValue(V);
    DataSet.Post();
  }

  TRowListDataSet DataSet{nullptr};
  // Declared after DataSet and so destroyed before it; the source does not outlive the dataset it
  // points to.
  TDataSource Source{nullptr};
  TButton* Ok = nullptr;
};

TEST_F(DBCheckBoxEhTest, FieldValuesMapToStatesAndStatesToFieldValues) {
  struct Case {
    const char* Field;
    // Texts separated by semicolons. Any of them is matched when reading, whatever its case, so
    // "yes" fits "Y;Yes"; the first one is what gets written.
    const char* Checked;
    // The semicolon at the end of "N;No;" adds an empty text, which is why an empty string shows
    // as unchecked while "maybe", found in neither list, is grayed.
    const char* Unchecked;
    Variant Stored;
    TCheckBoxState Shown;
  } const Cases[] = {
      {"ACTIVE", "True", "False", Null(), cbGrayed},
      {"ACTIVE", "True", "False", Variant(true), cbChecked},
      {"ACTIVE", "True", "False", Variant(false), cbUnchecked},
      {"ANSWER", "Y;Yes", "N;No;", Variant(String("yes")), cbChecked},
      {"ANSWER", "Y;Yes", "N;No;", Variant(String("")), cbUnchecked},
      {"ANSWER", "Y;Yes", "N;No;", Variant(String("maybe")), cbGrayed},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(&C - Cases);
    auto* B = box(C.Field);
    B->SetValueChecked(C.Checked);
    B->SetValueUnchecked(C.Unchecked);
    store(C.Field, C.Stored);
    EXPECT_EQ(B->State(), C.Shown);
    B->SetChecked(true);
    // Setting the state the box already shows still writes: in the row that stores "yes" the box
    // is checked from the start, and the field turns to "Y".
    EXPECT_EQ(field(C.Field)->AsString(), String(C.Field) == "ACTIVE" ? "True" : "Y");
    B->SetChecked(false);
    EXPECT_EQ(field(C.Field)->AsString(), String(C.Field) == "ACTIVE" ? "False" : "N");
    // The two writes are pending; they are dropped and the box is freed, so that the next row
    // starts with a fresh box and no open edit.
    DataSet.Cancel();
    B->Free();
  }
}

TEST_F(DBCheckBoxEhTest, ABooleanShownByOtherTextsIsReadByTextAndWrittenAsBoolean) {
  static_cast<TBooleanField*>(field("ACTIVE"))->SetDisplayValues("Ja;Nein");
  auto* B = box("ACTIVE");
  // The texts are compared with what the field displays, so they must be its display values: true
  // shows as "Ja" and checks the box. Writing stores the Boolean, not the text.
  B->SetValueChecked("Ja");
  B->SetValueUnchecked("Nein");
  store("ACTIVE", Variant(true));
  EXPECT_EQ(B->State(), cbChecked);
  B->SetChecked(false);
  EXPECT_FALSE(field("ACTIVE")->AsBoolean());
  B->SetChecked(true);
  EXPECT_TRUE(field("ACTIVE")->AsBoolean());
  DataSet.Cancel();
}

TEST_F(DBCheckBoxEhTest, UnboundItKeepsItsOwnValue) {
  auto* B = box("", /*Bound=*/false);
  const std::pair<Variant, TCheckBoxState> Reads[] = {
      {Variant(true), cbChecked}, {Variant(false), cbUnchecked}, {Null(), cbGrayed}};
  for (const auto& [V, S] : Reads) {
    // The value is put straight into the link, so Reset is needed to make the box read it. Null
    // stands for grayed in both directions.
    B->DataLink()->DataIndependentValue = V;
    B->DataLink()->Reset();
    EXPECT_EQ(B->State(), S);
  }
  B->SetState(cbChecked);
  EXPECT_TRUE(B->DataLink()->DataIndependentValue.AsBoolean());
  B->SetState(cbUnchecked);
  EXPECT_FALSE(B->DataLink()->DataIndependentValue.AsBoolean());
  B->SetState(cbGrayed);
  EXPECT_TRUE(VarIsNull(B->DataLink()->DataIndependentValue));
}

TEST_F(DBCheckBoxEhTest, TogglingFollowsAllowGrayedAndOnClickFiresOnEveryChange) {
  auto* B = box("ACTIVE");
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  store("ACTIVE", Variant(false));
  // The record went from null to false, so the box went from grayed to unchecked: one change, one
  // click.
  EXPECT_EQ(Clicks, 1) << "following the field clicks too";
  B->SetFocus();
  const TCheckBoxState Plain[] = {cbChecked, cbUnchecked};
  for (TCheckBoxState S : Plain) {
    test::Key(VK_SPACE);
    EXPECT_EQ(B->State(), S);
  }
  B->SetAllowGrayed(true);
  // From unchecked the cycle with AllowGrayed is grayed, checked, unchecked; without it grayed is
  // left out.
  const TCheckBoxState Grayed[] = {cbGrayed, cbChecked, cbUnchecked};
  for (TCheckBoxState S : Grayed) {
    test::Click(B, {3, 8});
    EXPECT_EQ(B->State(), S);
  }
  // One from the stored value, two from the space key and three from the mouse; taking the focus
  // and allowing grayed add none.
  EXPECT_EQ(Clicks, 6);
  Ok->SetFocus();
  EXPECT_FALSE(field("ACTIVE")->AsBoolean()) << "leaving writes the record";
  // Leaving the box hands its value to the field but does not post the record.
  EXPECT_EQ(DataSet.State(), dsEdit);
  DataSet.Cancel();
}

TEST_F(DBCheckBoxEhTest, AReadOnlyLinkOrDatasetChangesNothing) {
  auto* B = box("ACTIVE");
  // The ampersand makes Alt+A a third way to toggle, beside the space key and the mouse.
  B->SetCaption("&Active");
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    if (Round == 0) B->SetReadOnly(true);
    if (Round == 1) {
      // The link is writable again in the second round, so only the dataset's own setting can stop
      // the change. The box stays grayed because the field is still null.
      B->SetReadOnly(false);
      DataSet.SetReadOnly(true);
    }
    B->SetFocus();
    test::Key(VK_SPACE);
    test::Click(B, {3, 8});
    test::Key('A', {ssAlt});
    EXPECT_EQ(B->State(), cbGrayed);
  }
  DataSet.SetReadOnly(false);
}

// The handler refuses every write to the field. A state set in code fails at once and the box
// returns to the field's value; a key press fails only when the focus tries to leave.
TEST_F(DBCheckBoxEhTest, AFailingWriteKeepsTheFocusOrResetsTheLink) {
  auto* B = box("ACTIVE");
  field("ACTIVE")->SetOnValidate([](TField*) { throw EDatabaseError(String("refused")); });
  EXPECT_THROW(B->SetState(cbChecked), EDatabaseError);
  EXPECT_EQ(B->State(), cbGrayed) << "the field shown again";
  B->SetFocus();
  test::Key(VK_SPACE);
  EXPECT_THROW(Ok->SetFocus(), EDatabaseError);
  EXPECT_TRUE(B->Focused());
  // Taken off before the end, as the focused box would otherwise be refused again whenever it
  // tried to write.
  field("ACTIVE")->SetOnValidate({});
  DataSet.Cancel();
}

TEST_F(DBCheckBoxEhTest, StateWithoutDataSourceOrDatasetChangesOnlyTheBox) {
  // Used to put a missing dataset into edit state: a null dereference.
  auto* NoSource = box("ACTIVE", /*Bound=*/false);
  NoSource->SetState(cbChecked);
  EXPECT_EQ(NoSource->State(), cbChecked);
  TDataSource Empty(nullptr);
  auto* NoDataSet = box("ACTIVE", /*Bound=*/false);
  NoDataSet->SetDataSource(&Empty);
  NoDataSet->SetState(cbChecked);
  EXPECT_EQ(NoDataSet->State(), cbChecked);
  EXPECT_TRUE(field("ACTIVE")->IsNull());
  // Empty lives only in this test while the box stays on the form until TearDown, so the box is
  // detached before Empty is destroyed.
  NoDataSet->SetDataSource(nullptr);
}

TEST_F(DBCheckBoxEhTest, TheStoredFormKeepsChangedTextsAndAnUnboundState) {
  auto* B = box("", /*Bound=*/false);
  B->SetName("Box1");
  const String Plain = ComponentToTextEh(B);
  EXPECT_FALSE(Plain.contains("ValueChecked")) << Plain.toStdString();
  EXPECT_FALSE(Plain.contains("State")) << "unchecked is not stored";
  B->SetValueChecked("Y;Yes");
  B->SetState(cbGrayed);
  const String Text = ComponentToTextEh(B);
  // The stored text calls its component Box1, so the original gives up that name before the copy
  // is read into the same form.
  B->SetName("Original");
  EXPECT_TRUE(Text.contains("ValueChecked = 'Y;Yes'")) << Text.toStdString();
  EXPECT_FALSE(Text.contains("ValueUnchecked")) << Text.toStdString();
  auto* Copy = static_cast<TDBCheckBoxEh*>(TextToComponentEh(Text, Form));
  EXPECT_EQ(Copy->ValueChecked(), "Y;Yes");
  EXPECT_EQ(Copy->State(), cbGrayed);
}

// The window's own painting (not a paint copy, which shows the field's
// state plain) shows focus and the disabled look.
TEST_F(DBCheckBoxEhTest, PaintsTheSquareAtTheLeftAndTheCaptionBesideIt) {
  auto* B = box("ACTIVE");
  store("ACTIVE", Variant(true));
  const TRect Square = PlaceCheckBoxInRectEh(B->ClientRect(), taLeftJustify, tlCenter);
  EXPECT_EQ(Square.Left, 0);
  // Centred in the box's height of 17: a square 13 high would start at 2.
  EXPECT_EQ(Square.Top, (17 - Square.Height()) / 2);
  const auto at = [](TRect R) { return R; };
  TBitmap Plain;
  // Copied, because the next call of boxImage overwrites the bitmap it returns.
  Plain.Assign(boxImage(B));
  // The expected square, drawn by the library's painter on the button face colour, to be compared
  // pixel by pixel with the box's own.
  auto Painted = PainterImage(Square.Width(), Square.Height(), clBtnFace, [&](HDC DC) {
    TCanvas C;
    C.SetHandle(DC);
    PaintButtonControlEh(&C, TRect(0, 0, Square.Width(), Square.Height()), B->Color(), bcsCheckboxEh, 0, false,
                         false, true, cbChecked);
  });
  for (int Y = 0; Y < Square.Height(); ++Y)
    for (int X = 0; X < Square.Width(); ++X)
      ASSERT_EQ(PixelAt(&Plain, Square.Left + X, Square.Top + Y), PixelAt(Painted.get(), X, Y))
          << X << "," << Y;
  const int CaptionLeft = Square.Right + 5;
  // The five columns between square and caption stay free of ink.
  EXPECT_EQ(InkIn(&Plain, at(TRect(Square.Right, 0, CaptionLeft, 17))), 0);
  EXPECT_GT(InkIn(&Plain, at(TRect(CaptionLeft, 0, 97, 17))), 0);

  B->SetFocus();
  TBitmap* Focused = boxImage(B);
  int Changed = 0;
  // Compares a single column, the one just left of the caption, with the picture taken without
  // focus.
  for (int Y = 0; Y < 17; ++Y) Changed += PixelAt(Focused, CaptionLeft - 1, Y) != PixelAt(&Plain, CaptionLeft - 1, Y);
  EXPECT_GT(Changed, 0) << "the focus rectangle one pixel left of the text";

  // The focus leaves before the box is disabled, so no focus rectangle mixes with the disabled
  // caption.
  Ok->SetFocus();
  B->SetEnabled(false);
  TBitmap* Disabled = boxImage(B);
  EXPECT_GT(CountPixels(Disabled, at(TRect(CaptionLeft, 0, 97, 17)), ColorToRGB(clGrayText)), 0);
  // The disabled caption is drawn twice, in grey and in a light colour; the light one is looked
  // for from one pixel further right and down.
  EXPECT_GT(CountPixels(Disabled, at(TRect(CaptionLeft + 1, 1, 97, 17)), ColorToRGB(clHighlightText)), 0);
  DataSet.Cancel();
}

TEST_F(DBCheckBoxEhTest, LeftJustifyPutsTheSquareAtTheRight) {
  auto* B = box("ACTIVE");
  B->SetAlignment(taLeftJustify);
  auto Image = test::Snapshot(B);
  // The box's alignment names the caption's side, so the square is placed with the opposite one,
  // and its right edge meets the box's width of 97.
  const TRect Square = PlaceCheckBoxInRectEh(B->ClientRect(), taRightJustify, tlCenter);
  EXPECT_EQ(Square.Right, 97);
  EXPECT_GT(InkIn(Image.get(), TRect(0, 0, Square.Left - 5, 17)), 0);
}

}  // namespace
