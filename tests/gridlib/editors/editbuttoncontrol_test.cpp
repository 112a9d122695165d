/*
 * Checks the button control that sits in an edit: which half a press hits, how a held button
 * repeats, when it repaints, and the cache of its drawn bitmaps. A press goes through OnDown,
 * which the fixture logs in Downs, so the size of that list counts the press and its repeats. Time
 * is moved on with test::AdvanceTime, which makes the repeat counts exact, and at() reads what was
 * painted in the control's own coordinates.
 */
#include "gridlib/editors/editbuttoncontrol.h"

#include "gridlib/editors/editbuttons.h"
#include "platform/ui/graphics/imagelist.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <memory>
#include <vector>

namespace {

class EditButtonControlTest : public EditorsFixture {
protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    // Without a border the client area is the whole window, so the control's corner lies at pixel
    // (10, 10), the offset at() adds.
    Form->SetBorderStyle(bsNone);
    Control = make<TEditButtonControlEh>(Bounds(10, 10, 17, 17));
    Control->SetTransparent(false);
    Control->OnDown = [this](TObject*, bool TopButton, bool& AutoRepeat, bool&) {
      Downs.push_back(TopButton);
      if (ClearRepeatAfter > 0 && int(Downs.size()) >= ClearRepeatAfter) AutoRepeat = false;
    };
    Form->Show();
  }
  TColor at(int X, int Y) { return pixel(10 + X, 10 + Y); }

  TEditButtonControlEh* Control = nullptr;
  std::vector<bool> Downs;  // TopButton of each OnDown
  // The number of OnDown calls from which the handler clears AutoRepeat; 0 leaves the flag as the
  // control passed it.
  int ClearRepeatAfter = 0;
};

TEST_F(EditButtonControlTest, AnUpDownButtonHasTwoHalvesAndADeadMiddle) {
  Control->SetStyle(ebsUpDownEh);
  // At height 17, row 7 still belongs to the upper half, 8 and 9 to neither, and 10 to the lower
  // one. At height 16 only row 8 is dead.
  struct Case {
    int Height, Y;
    Integer Part;
  } const Cases[] = {
      {17, 7, 1}, {17, 8, 0}, {17, 9, 0}, {17, 10, 2},  // odd: two middle rows
      {16, 7, 1}, {16, 8, 0}, {16, 9, 2},               // even: one
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "height " << C.Height << ", y " << C.Y);
    Control->SetHeight(C.Height);
    Downs.clear();
    test::MouseDown(Control, {5, C.Y});
    EXPECT_EQ(Control->ButtonNum(), C.Part);
    // A press on the dead rows is still reported, with ButtonNum() 0 and TopButton False, so
    // TopButton alone does not tell it from the lower half.
    ASSERT_EQ(Downs.size(), 1u);
    EXPECT_EQ(Downs[0], C.Part == 1) << "TopButton";
    test::MouseUp(Control, {5, C.Y});
  }
  Control->SetStyle(ebsEllipsisEh);
  test::MouseDown(Control, {5, 12});
  EXPECT_EQ(Control->ButtonNum(), 1) << "other styles are pressed whole";
  test::MouseUp(Control, {5, 12});
}

TEST_F(EditButtonControlTest, AHeldUpDownButtonRepeatsUntilReleasedOrTheHandlerStops) {
  Control->SetStyle(ebsUpDownEh);
  test::MouseDown(Control, {5, 3});
  EXPECT_EQ(Downs.size(), 1u);
  // The first repeat comes 400 after the press and the later ones 100 apart, so the counts are 1
  // at 399, 2 at 400, 3 at 500 and 4 at 600.
  test::AdvanceTime(399);
  EXPECT_EQ(Downs.size(), 1u);
  test::AdvanceTime(1);
  EXPECT_EQ(Downs.size(), 2u);
  test::AdvanceTime(100);
  EXPECT_EQ(Downs.size(), 3u);
  test::AdvanceTime(100);
  EXPECT_EQ(Downs.size(), 4u);
  test::MouseUp(Control, {5, 3});
  test::AdvanceTime(300);
  EXPECT_EQ(Downs.size(), 4u) << "the release stops it";

  Downs.clear();
  // The press is the first call and the first repeat the second, which clears the flag, so the
  // next 300 bring no more.
  ClearRepeatAfter = 2;
  test::MouseDown(Control, {5, 3});
  test::AdvanceTime(400);
  EXPECT_EQ(Downs.size(), 2u);
  test::AdvanceTime(300);
  EXPECT_EQ(Downs.size(), 2u) << "the handler cleared AutoRepeat";
  test::MouseUp(Control, {5, 3});

  Downs.clear();
  Control->SetStyle(ebsDropDownEh);
  test::MouseDown(Control, {5, 3});
  test::AdvanceTime(500);
  EXPECT_EQ(Downs.size(), 1u) << "a drop-down button does not repeat";
  test::MouseUp(Control, {5, 3});
}

TEST_F(EditButtonControlTest, LeavingThePressedHalfReleasesTheLookAndTheReleaseDoesNotClick) {
  int Clicks = 0;
  Control->OnClick = [&](TObject*) { ++Clicks; };
  Control->SetStyle(ebsUpDownEh);
  test::MouseDown(Control, {5, 3});
  ASSERT_EQ(Control->State(), bsPressedEh);
  // Row 14 is in the lower half: the pointer is still over the control, but no longer over the
  // part that was pressed.
  test::MouseMove(Control, {5, 14});
  EXPECT_EQ(Control->State(), bsNormalEh);
  test::MouseUp(Control, {5, 14});
  EXPECT_EQ(Clicks, 0);

  test::Click(Control, {5, 3});
  EXPECT_EQ(Clicks, 1) << "a plain press and release clicks";
}

TEST_F(EditButtonControlTest, AGlyphButtonWithAGlyphDrawsItsFaceEvenWhenToldNever) {
  Control->SetStyle(ebsGlyphEh);
  Control->SetDrawBackTime(edbtNeverEh);
  // Pixel (0, 0) shows whether the face was drawn: without one the form's colour shows through.
  EXPECT_EQ(at(0, 0), RgbOf(Form->Color())) << "no glyph: no face";
  auto Glyph = std::make_unique<TBitmap>();
  Glyph->SetSize(8, 8);
  Glyph->Canvas()->Brush()->SetColor(clOlive);
  Glyph->Canvas()->FillRect(Rect(0, 0, 8, 8));
  Control->SetGlyph(Glyph.get());
  EXPECT_NE(at(0, 0), RgbOf(Form->Color())) << "with a glyph the face is drawn";
}

TEST_F(EditButtonControlTest, AStateImageIsCentredAndMovesWhilePressed) {
  TImageList Images(Form);
  Images.SetWidth(8);
  Images.SetHeight(8);
  TBitmap Red;
  Red.SetSize(8, 8);
  Red.Canvas()->Brush()->SetColor(clRed);
  Red.Canvas()->FillRect(Rect(0, 0, 8, 8));
  Images.Add(&Red, nullptr);
  // The cast says which constructor is meant, as a bare nullptr has no type of its own.
  TEditButtonEh Definition(static_cast<TWinControl*>(nullptr));
  Definition.Images()->SetNormalImages(&Images);
  Control->SetStyle(ebsGlyphEh);
  Control->SetHeight(21);
  Control->SetExternalEditButtonImages(Definition.Images());
  // (17 - 8) / 2 = 4, (21 - 8) / 2 = 6
  EXPECT_EQ(at(4, 6), clRed);
  // The image covers columns 4 to 11 and rows 6 to 13, so this is its last pixel and (12, 14) lies
  // just outside.
  EXPECT_EQ(at(11, 13), clRed);
  EXPECT_NE(at(12, 14), clRed);
  test::MouseDown(Control, {2, 2});
  // Pressed, the image moves one pixel right and down: its old first pixel is uncovered and (12,
  // 14) is now its last.
  EXPECT_NE(at(4, 6), clRed);
  EXPECT_EQ(at(12, 14), clRed);
  test::MouseUp(Control, {2, 2});
  // The control outlives this test's local image list and definition, so it must let go of them
  // first.
  Control->SetExternalEditButtonImages(nullptr);
}

TEST_F(EditButtonControlTest, SetStateRepaintsOnlyOnAChangeAndAlwaysDownNotAtAll) {
  int Paints = 0;
  Control->OnPaint = [&](TObject*) { ++Paints; };
  Form->Repaint();
  Paints = 0;
  Control->SetState(bsNormalEh, false, 0);
  EXPECT_EQ(Paints, 0);
  Control->SetState(bsHotEh, true, 0);
  EXPECT_EQ(Paints, 1) << "at once";
  Control->SetAlwaysDown(true);
  // Would carry out a pending repaint, so an unchanged count shows that none was even requested.
  Form->Update();
  EXPECT_EQ(Control->ButtonNum(), 1);
  EXPECT_EQ(Paints, 1);
  Control->SetAlwaysDown(false);
  EXPECT_EQ(Control->ButtonNum(), 0);
}

// ---------------------------------------------------------------------------
// the cache

TEST_F(EditButtonControlTest, TheStartUpInstallsTheCacheAndEqualKeysShareABitmap) {
  auto* Cache = dynamic_cast<TButtonsBitmapCache*>(GetButtonsBitmapCacheEh());
  ASSERT_NE(Cache, nullptr);
  // Starts from an empty cache, because the counts and the index used below depend on it.
  Cache->Clear();
  TButtonBitmapInfoEh Key;
  Key.Size = {17, 21};
  Key.BitmapType = bcsEllipsisEh;
  TBitmap* First = Cache->GetButtonBitmap(Key);
  EXPECT_EQ(Cache->GetButtonBitmap(Key), First);
  EXPECT_EQ(First->Width(), 17);
  Key.Flat = true;
  EXPECT_NE(Cache->GetButtonBitmap(Key), First);
  // Three requests but two entries: the repeated key was answered from the cache, and only the
  // flat one added a bitmap.
  EXPECT_EQ(Cache->Count(), 2);

  TButtonBitmapInfoEh Negative;
  Negative.Size = {-5, 10};
  Cache->GetButtonBitmap(Negative);
  // The third entry, at index 2, has its negative width stored as 0, while the height of 10 is
  // kept.
  EXPECT_EQ(Cache->Get(2)->BitmapInfo.Size, (TSize{0, 10}));
  ClearButtonsBitmapCacheEh();
  EXPECT_EQ(Cache->Count(), 0);
}

}  // namespace
