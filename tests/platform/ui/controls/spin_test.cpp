/*
 * Drives a spin edit and an up-down control with simulated keys, mouse presses and a stepped
 * clock, then compares text, value, change count and pixels with what is expected. The first
 * fixture puts a spin edit and a plain edit on one form; moving the focus to the plain edit is how
 * the tests leave the spin edit. Change notifications add up in one shared counter, so a test
 * resets it after its set-up and then compares running totals. The second fixture builds on the
 * first and lets the up-down control step the plain edit's text.
 */
#include "platform/ui/controls/spin.h"

#include "platform/rtl/clock.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/timers.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <limits>
#include <string>

using namespace gdi;

namespace {

// A start value from which any further step up would overflow an Integer.
constexpr Integer MaxInteger = std::numeric_limits<Integer>::max();

class SpinEditTest : public FormFixture {
protected:
  SpinEditTest() : FormFixture(MemoryClipboard) {}
  void SetUp() override {
    FormFixture::SetUp();
    Spin = make<TSpinEdit>(Bounds(10, 10, 121, 22));
    Other = make<TEdit>(Bounds(10, 50, 121, 22));
    Spin->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
  }

  // The spin edit focused on a shown form, limited to Min..Max.
  void focusWithRange(Integer Min, Integer Max) {
    // The limits may be equal, as in focusWithRange(0, 0), which switches clamping off.
    Spin->SetMinValue(Min);
    Spin->SetMaxValue(Max);
    Form->Show();
    Spin->SetFocus();
    // Reset last, so that notifications raised while the limits, the form and the focus are set up
    // do not count.
    Changes = 0;
  }
  // A point in the spin button's upper or lower half.
  TPoint buttonPoint(bool Up) {
    TSpinButton* B = Spin->Button();
    // Aims at the middle of a half: in a button 20 high, y is 5 for the upper half and 15 for the
    // lower. The button must still exist, as Button() returns null once it is freed.
    return {B->Width() / 2, Up ? B->Height() / 4 : B->Height() * 3 / 4};
  }

  TSpinEdit* Spin = nullptr;
  TEdit* Other = nullptr;
  int Changes = 0;
};

TEST_F(SpinEditTest, ValueReadsTheTextUnclampedUntilLeft) {
  focusWithRange(1850, 2300);
  // The 0 lies below the minimum of 1850 and still stands: neither setting the limits nor taking
  // the focus clamps the text.
  EXPECT_EQ(Spin->Text(), String("0")) << "a new spin edit shows 0";
  EXPECT_EQ(Spin->Increment(), 1);
  struct Case {
    const char* Text;
    Integer Value;
  };
  // A readable number comes back as it is, even outside 1850..2300. Everything else reads as
  // MinValue: no leading 12 is taken from "12a", and a number too large for an Integer is not cut
  // to the largest one.
  const Case Cases[] = {{"abc", 1850}, {"", 1850}, {"2400", 2400}, {"-7", -7}, {"12a", 1850}, {"99999999999", 1850}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    Spin->SetText(C.Text);
    EXPECT_EQ(Spin->Value(), C.Value);
    EXPECT_EQ(Spin->Text(), String(C.Text));
  }
  Spin->SetText(String());
  // Typing is not clamped on the way either; otherwise the first "2", far below 1850, would
  // already be replaced.
  test::Type("2400");
  EXPECT_EQ(Spin->Text(), String("2400"));
  // From here the count covers just the loss of focus, which turns 2400 into 2300 with a single
  // notification.
  Changes = 0;
  Other->SetFocus();
  EXPECT_EQ(Spin->Text(), String("2300"));
  EXPECT_EQ(Changes, 1);
  // A text that is no integer reads as MinValue, which is in range: kept.
  Spin->SetText("abc");
  // The focus went to Other above, so the spin edit has to take it back before it can be left
  // again.
  Spin->SetFocus();
  Other->SetFocus();
  EXPECT_EQ(Spin->Text(), String("abc"));
}

TEST_F(SpinEditTest, ValueSetterClampsAndChangesOnce) {
  Spin->SetMinValue(1850);
  Spin->SetMaxValue(2300);
  Changes = 0;
  struct Case {
    Integer Value;
    const char* Text;
    // The running total after this row, not the changes of the row alone. 2300 and 2301 leave the
    // text at "2300" and the total at 1; 1849 gives "1850" and raises it to 2.
    int Changes;
  };
  const Case Cases[] = {{3000, "2300", 1}, {2300, "2300", 1}, {2301, "2300", 1}, {1849, "1850", 2},
                        {1850, "1850", 2}, {2000, "2000", 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    Spin->SetValue(C.Value);
    EXPECT_EQ(Spin->Text(), String(C.Text));
    EXPECT_EQ(Changes, C.Changes);
  }
  // Equal limits limit nothing.
  Spin->SetMinValue(0);
  Spin->SetMaxValue(0);
  Spin->SetValue(-5);
  EXPECT_EQ(Spin->Value(), -5);
  Spin->SetValue(1000000);
  EXPECT_EQ(Spin->Value(), 1000000);
  // With the limits off, MinValue still stands in for an unreadable text, here as 0.
  Spin->SetText("x");
  EXPECT_EQ(Spin->Value(), 0);
}

TEST_F(SpinEditTest, UpAndDownStepInsideTheRange) {
  focusWithRange(1, 10);
  Spin->SetIncrement(4);
  // This call counts as the first change, from 0 to 5. The keys then give 9, 10, 6, 2 and 1, which
  // makes the six notifications expected below.
  Spin->SetValue(5);
  test::Key(VK_UP);
  EXPECT_EQ(Spin->Value(), 9);
  test::Key(VK_UP);
  EXPECT_EQ(Spin->Value(), 10);
  test::Key(VK_DOWN);
  test::Key(VK_DOWN);
  test::Key(VK_DOWN);
  EXPECT_EQ(Spin->Value(), 1);
  EXPECT_EQ(Changes, 6);
  // From a text out of range the step lands inside it.
  Spin->SetText("50");
  // 50 - 4 is 46, still above the maximum, so the result is clamped to 10.
  test::Key(VK_DOWN);
  EXPECT_EQ(Spin->Value(), 10);

  // Equal limits switch clamping off even when they are not zero, so the next value can go to the
  // top of the Integer range, where adding the increment of 4 would overflow.
  Spin->SetMaxValue(1);
  Spin->SetMinValue(1);
  Spin->SetValue(MaxInteger);
  test::Key(VK_UP);
  EXPECT_EQ(Spin->Value(), MaxInteger) << "no limits: the step stops at the integer range";

  test::TBeepRecorder Beeps;
  // Read-only blocks the stepping keys as well as typing, and the refused step beeps.
  Spin->SetReadOnly(true);
  test::Key(VK_DOWN);
  EXPECT_EQ(Spin->Value(), MaxInteger);
  EXPECT_EQ(Beeps.Count(), 1);
}

TEST_F(SpinEditTest, OnlyDigitsAndMinusAreTyped) {
  focusWithRange(0, 0);
  Spin->SetText(String());
  test::TBeepRecorder Beeps;
  // The letter, the point and the blank are refused with one beep apiece, hence three beeps and
  // "-123".
  test::Type("-1a2.3 ");
  EXPECT_EQ(Spin->Text(), String("-123"));
  EXPECT_EQ(Beeps.Count(), 3);
  test::Key(VK_BACK);
  EXPECT_EQ(Spin->Text(), String("-12"));

  // MaxLength limits typing, as in a plain edit.
  Spin->SetMaxLength(4);
  // The minus sign counts towards the length: "-12" has three characters, so the 4 still fits and
  // the 5 is dropped.
  test::Type("45");
  EXPECT_EQ(Spin->Text(), String("-124"));

  // Without EditorEnabled nothing the user does edits the text; the keys
  // still step.
  Spin->SetEditorEnabled(false);
  Beeps.Clear();
  // With "7" on the clipboard and the whole text selected, a key that got through would visibly
  // replace or empty the text.
  Clipboard()->SetAsText("7");
  Spin->SelectAll();
  test::Type("5");
  test::Key(VK_BACK);
  test::Key(VK_DELETE);
  test::Key('V', {ssCtrl});
  test::Key('X', {ssCtrl});
  EXPECT_EQ(Spin->Text(), String("-124"));
  // The digit, Backspace, Delete, Ctrl+V and Ctrl+X together cause a single beep.
  EXPECT_EQ(Beeps.Count(), 1);
  test::Key(VK_UP);
  EXPECT_EQ(Spin->Text(), String("-123"));
}

TEST_F(SpinEditTest, OnKeyDownSeesTheKeysFirst) {
  focusWithRange(0, 100);
  std::vector<Word> Keys;
  // Key arrives by reference, so setting it to 0 here keeps the edit from acting on it. The
  // handler records the key before that, which is why the swallowed Down still appears in the
  // list.
  Spin->OnKeyDown = TKeyEvent([&Keys](TObject*, Word& Key, TShiftState) {
    Keys.push_back(Key);
    if (Key == VK_DOWN) Key = 0;
  });
  test::Key(VK_RETURN);
  test::Key(VK_UP);
  test::Key(VK_DOWN);
  EXPECT_EQ(Keys, (std::vector<Word>{VK_RETURN, VK_UP, VK_DOWN}));
  EXPECT_EQ(Spin->Value(), 1) << "a swallowed Down does not step";
}

TEST_F(SpinEditTest, ButtonsStepAndRepeatWhileHeld) {
  test::TStepClock Clock{1000};
  // Declared after Clock, so the scope ends before the clock it refers to is destroyed.
  TClockScope ClockScope{Clock};
  Spin->SetMinValue(0);
  Spin->SetMaxValue(100);
  Form->Show();
  // The focus starts elsewhere so that the press can be seen to move it to the spin edit.
  Other->SetFocus();
  Changes = 0;
  TSpinButton* B = Spin->Button();

  test::Click(B, buttonPoint(/*Up=*/true));
  EXPECT_EQ(Spin->Value(), 1);
  EXPECT_TRUE(Spin->Focused()) << "a press focuses the edit";
  test::Click(B, buttonPoint(/*Up=*/false));
  EXPECT_EQ(Spin->Value(), 0);

  // A held button steps at once, again after InitRepeatPause and from then on after every
  // RepeatPause. The wait is split into all but one millisecond and the last one to pin down the
  // moment of the second step.
  test::MouseDown(B, buttonPoint(/*Up=*/true));
  EXPECT_EQ(Spin->Value(), 1);
  test::AdvanceTime(TSpinButton::InitRepeatPause - 1);
  EXPECT_EQ(Spin->Value(), 1);
  test::AdvanceTime(1);
  EXPECT_EQ(Spin->Value(), 2);
  test::AdvanceTime(TSpinButton::RepeatPause);
  EXPECT_EQ(Spin->Value(), 3);
  // Off the pressed half the steps pause; back on, they go on.
  test::MouseMove(B, buttonPoint(/*Up=*/false));
  // Long enough for three steps if the repeat were still running.
  test::AdvanceTime(3 * TSpinButton::RepeatPause);
  EXPECT_EQ(Spin->Value(), 3);
  test::MouseMove(B, buttonPoint(/*Up=*/true));
  test::AdvanceTime(TSpinButton::RepeatPause);
  EXPECT_EQ(Spin->Value(), 4);
  test::MouseUp(B, buttonPoint(/*Up=*/true));
  test::AdvanceTime(5 * TSpinButton::RepeatPause);
  EXPECT_EQ(Spin->Value(), 4);
  // The values pass through 1, 0, 1, 2, 3 and 4, one notification for each.
  EXPECT_EQ(Changes, 6);
}

// A spin edit whose button was freed goes on as an edit with the keys'
// steps, its text over the whole width.
TEST_F(SpinEditTest, AFreedButtonIsForgotten) {
  focusWithRange(0, 100);
  Spin->Button()->Free();
  EXPECT_EQ(Spin->Button(), nullptr);
  // Size, border and enabled state also decide the button's place and looks, so changing them
  // shows that the edit no longer reaches for the freed button.
  Spin->SetBounds(10, 10, 150, 30);
  Spin->SetBorderStyle(bsNone);
  TRect Format;
  Spin->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&Format));
  EXPECT_EQ(Format.Right, Spin->ClientWidth() - 1);
  Spin->SetEnabled(false);
  Spin->SetEnabled(true);
  // Focus is set again after the disabling, so that the Up key reaches the edit.
  Spin->SetFocus();
  test::Key(VK_UP);
  EXPECT_EQ(Spin->Value(), 1);
}

TEST_F(SpinEditTest, ButtonSitsAtTheRightAndTheTextStopsShortOfIt) {
  // Much wider than the edit, so the text would run under the button if nothing held it back.
  Spin->SetText("MMMMMMMMMMMMMMMMMMMMMMMMMMMM");
  Form->Show();
  TSpinButton* B = Spin->Button();
  const TRect Client = Spin->ClientRect();
  EXPECT_EQ(B->Parent(), Spin);
  EXPECT_EQ(B->BoundsRect(), Rect(Client.Right - TSpinEdit::ButtonWidth, 0, Client.Right, Client.Bottom));
  Spin->SetBounds(10, 10, 80, 30);
  EXPECT_EQ(Spin->Width(), 80) << "AutoSize does not shrink the edit around its button";
  EXPECT_EQ(B->Left(), Spin->ClientWidth() - TSpinEdit::ButtonWidth);
  EXPECT_EQ(B->Height(), Spin->ClientHeight());
  TRect Format;
  Spin->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&Format));
  EXPECT_LE(Format.Right, B->Left() - 2) << "the text stops short of the button";
  EXPECT_GT(Format.Right, Format.Left);

  // Taken while enabled. The gap check at the end reads this picture, not the later disabled one.
  const auto Shot = test::Snapshot(Spin);
  const TColor Face = TColor(ColorToRGB(clBtnFace));
  const TColor Text = TColor(ColorToRGB(clBtnText));
  // The offsets of the client area inside the control's frame.
  const TPoint Origin = Spin->ClientToScreen({0, 0});
  const TPoint Corner = Spin->Parent()->ClientToScreen({Spin->Left(), Spin->Top()});
  const Integer Dx = Origin.X - Corner.X;
  const Integer Dy = Origin.Y - Corner.Y;
  // The button's bounds count from the client area but the picture starts at the control's outer
  // corner, so both halves are shifted by Dx and Dy.
  const TRect Up(Dx + B->Left(), Dy, Dx + B->Left() + B->Width(), Dy + B->Height() / 2);
  // Starts where Up ends, so an odd height leaves the extra row to the lower half: 23 rows split
  // into 11 and 12.
  const TRect Down(Up.Left, Up.Bottom, Up.Right, Dy + B->Height());
  // Inside the faces' raised edges: the face colour and an arrow.
  for (TRect Half : {Up, Down}) {
    InflateRect(Half, -2, -2);
    EXPECT_GT(CountPixels(Shot.get(), Half, Face), 0);
    EXPECT_GT(CountPixels(Shot.get(), Half, Text), 0) << "an arrow";
  }
  Spin->SetEnabled(false);
  const auto Disabled = test::Snapshot(Spin);
  EXPECT_EQ(CountPixels(Disabled.get(), Up, Text), 0) << "grey arrows while disabled";
  EXPECT_GT(CountPixels(Disabled.get(), Up, TColor(ColorToRGB(clGrayText))), 0);
  // The digits end before the gap left of the button.
  const TRect Gap(Up.Left - 2, Dy, Up.Left, Dy + B->Height());
  EXPECT_EQ(CountPixels(Shot.get(), Gap, TColor(ColorToRGB(clWindowText))), 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// TUpDown

namespace {

class UpDownTest : public SpinEditTest {
protected:
  void SetUp() override {
    SpinEditTest::SetUp();
    // No parent is set here; SetAssociate is expected to supply the associate's.
    Up = new TUpDown(Form);
    Form->Show();
  }
  void click(bool Upper) { test::Click(Up, {Up->Width() / 2, Upper ? Up->Height() / 4 : Up->Height() * 3 / 4}); }

  TUpDown* Up = nullptr;
};

}  // namespace

TEST_F(UpDownTest, SitsBesideItsAssociateAndStepsItsText) {
  Up->SetPosition(8);
  // The position wins over the text on association: Other shows 8 afterwards. The control sits
  // where Other ends, at 10 + 121 = 131, with the same top and height.
  Up->SetAssociate(Other);
  EXPECT_EQ(Up->Parent(), Other->Parent());
  EXPECT_EQ(Up->BoundsRect(), Bounds(131, 50, 17, 22));
  EXPECT_EQ(Other->Text(), QStringLiteral("8"));
  Up->SetMin(6);
  Up->SetMax(10);
  int UpClicks = 0;
  Up->OnUpClick = [&](TObject*) { ++UpClicks; };

  // The rows build on one another. The typed 7 steps down to 6, whereas the old position 10 would
  // have given 9. With "abc" the step starts from the last position, 10, and writes it back over
  // the text.
  struct Case {
    const char* Typed;  // nullptr: the text as it is
    bool Upper;
    const char* Text;
  } Cases[] = {
      {nullptr, true, "9"},   {nullptr, true, "10"}, {nullptr, true, "10"},  // stops at Max
      {"7", false, "6"},      {nullptr, false, "6"},                          // takes up the typed number
      {"40", true, "10"},     {"abc", true, "10"},                             // out of range; no number
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed ? C.Typed : "-");
    if (C.Typed) Other->SetText(QString::fromLatin1(C.Typed));
    click(C.Upper);
    EXPECT_EQ(Other->Text(), QString::fromLatin1(C.Text));
    EXPECT_EQ(Up->Position(), std::stoi(C.Text));
  }
  // Counts the five upper clicks, including those that found the position already at Max.
  EXPECT_EQ(UpClicks, 5);

  // The limits pull the position in, either order; a freed associate is forgotten.
  Up->SetMax(2);
  // Max 2 is now below Min 6, and Min wins. Once Min is 1 the range is 1..2, which pulls the 6
  // down to 2.
  EXPECT_EQ(Up->Position(), 6);
  Up->SetMin(1);
  EXPECT_EQ(Up->Position(), 2);
  EXPECT_EQ(Other->Text(), QStringLiteral("2"));
  Other->Free();
  EXPECT_EQ(Up->Associate(), nullptr);
  // The position is already at Max, so this shows that a click works without an associate, not
  // that it moves anything.
  click(true);
  EXPECT_EQ(Up->Position(), 2);
  ExpectPublishedOnceAtDefaults(new TUpDown(Form), {"Associate", "Min", "Max", "Position", "Increment"});
}
