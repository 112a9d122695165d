/*
 * Drives the calculator control and its popup form through the real interface: characters, wheel
 * moves, clipboard contents and simulated keys go in, and display text, button captions, bounds
 * and pixels come out. One fixture builds a calculator on a form, and the popup fixture builds on
 * that and reaches its form both as a class and as an interface. The popup's closing callback
 * records its results in a list, so a test sees how often it closed as well as how. The decimal
 * separator and the Middle East flag are process-wide, so whoever changes them has to put them
 * back.
 */
#include "gridlib/editors/calculator.h"

#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/editors/popupcalculator.h"
#include "gridlib/editors/speedbutton.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <cmath>

using namespace gdi;

namespace {

class CalculatorEhTest : public EditorsFixture {
protected:
  CalculatorEhTest() : EditorsFixture(MemoryClipboard) {}
  void SetUp() override {
    EditorsFixture::SetUp();
    Calc = make<TCalculatorEh>(Bounds(10, 10, 233, 154));
  }
  // The separator is reset here because a test may leave a comma behind. The form is freed while
  // the fixture beneath it is still set up.
  void TearDown() override {
    FormatSettings().DecimalSeparator = u'.';
    Form->Free();
    EditorsFixture::TearDown();
  }
  // Each character of Keys through ProcessKey, as the buttons send them.
  void keys(const String& Keys) {
    for (Char K : Keys) Calc->ProcessKey(K);
  }
  String display() { return Calc->DisplayText(); }
  String equalCaption() { return Calc->spEqual->Caption(); }

  TCalculatorEh* Calc = nullptr;
};

// The caption shows whether an operation waits: "7+2" leaves "=", and "7+2=" leaves "Ok". A
// percent after plus is taken of the first operand, so 5 % of 200 is 10 and the sum 210, while
// after times it is just the 10. Fifteen digits fit and the minus sign is not counted among them.
// An error ignores digits until C, and an operator pressed on a plain 0 leaves nothing waiting, so
// "0*5" shows 5.
TEST_F(CalculatorEhTest, KeySequencesComputeLikeADeskCalculator) {
  const String Error = GetGridLibLanguageConsts()->CalculatorError;
  struct Case {
    const char* Keys;
    String Display;
    const char* Equal;
  } const Cases[] = {
      {"2+3=", "5", "Ok"},
      {"2+3==", "5", "Ok"},
      {"200+5%", "210", "Ok"},
      {"200*5%", "10", "Ok"},
      {"8/0=", Error, "Ok"},
      {"8/0=5", Error, "Ok"},
      {"8/0=5C", "0", "Ok"},
      {"1234567890123456", "123456789012345", "Ok"},
      {"5I12345678901234", "-512345678901234", "Ok"},
      {"..", "0.", "Ok"},
      {"5I\b", "0", "Ok"},
      {"3R", "0.333333333333333", "Ok"},
      {"7+2", "2", "="},
      {"7+2=", "9", "Ok"},
      {"0*5", "5", "Ok"},
      {"9S", "3", "Ok"},
      {"9IS", Error, "Ok"},
      {"0R", Error, "Ok"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Keys);
    // The cases share one calculator, and some end in the error state, which swallows digits.
    // Without this call the following row would fail too.
    Calc->Clear();
    keys(QString::fromLatin1(C.Keys));
    EXPECT_EQ(display(), C.Display);
    EXPECT_EQ(equalCaption(), C.Equal);
  }
  FormatSettings().DecimalSeparator = u',';
  // The separator is read while keys are typed, so after a fresh start the same two dots now give
  // a comma, and the second dot is still ignored.
  Calc->Clear();
  keys("..");
  EXPECT_EQ(display(), "0,");
}

TEST_F(CalculatorEhTest, AnOverflowShowsInfinityAndTheKeysStillWork) {
  // Used to raise a conversion error from every operator key until C.
  keys("1");
  // Fifteen typed digits cannot reach this size, so the value is set directly over the typed 1.
  // The product would be 1e600, beyond the double limit of about 1.8e308, and becomes infinity.
  Calc->SetDisplayValue(1e300);
  keys("*1");
  Calc->SetDisplayValue(1e300);
  keys("=");
  EXPECT_EQ(display(), "INF");
  EXPECT_TRUE(std::isinf(Calc->DisplayValue()));
  EXPECT_NO_THROW(keys("+1="));
}

TEST_F(CalculatorEhTest, ClipboardWheelDeleteAndTheKeyFilter) {
  keys("42");
  // Character 3 is what Ctrl+C produces and character 22 what Ctrl+V produces, so both go through
  // the same key path as the digits.
  keys(QString(QChar(3)));
  EXPECT_EQ(Clipboard()->AsText(), "42");
  Clipboard()->SetAsText(" 12.5 ");
  keys(QString(QChar(22)));
  EXPECT_EQ(display(), "12.5");
  Clipboard()->SetAsText("abc");
  // Blanks around a number are accepted, but text that is no number raises. The display must keep
  // its old value then, not be cleared or half replaced.
  EXPECT_THROW(keys(QString(QChar(22))), EConvertError);
  EXPECT_EQ(display(), "12.5");

  Form->Show();
  Calc->SetFocus();
  // One notch of 120 adds 1 to the displayed value and keeps the fraction: 12.5 becomes 13.5, and
  // two notches back give 11.5.
  test::Wheel(Calc, {50, 50}, 120);
  EXPECT_EQ(display(), "13.5");
  test::Wheel(Calc, {50, 50}, -120);
  test::Wheel(Calc, {50, 50}, -120);
  EXPECT_EQ(display(), "11.5");
  test::Key(VK_DELETE);
  EXPECT_EQ(display(), "0");

  QString Seen;
  // The handler gets the key by reference before it acts, so it can veto it. Here the C goes
  // through and the 9 is dropped, which leaves 0.
  Calc->OnProcessKey = [&](TObject*, Char& Key) {
    Seen += Key;
    if (Key == u'9') Key = Char(0);
  };
  test::Type("c9");
  EXPECT_EQ(Seen, "C9") << "letters upper-cased first";
  EXPECT_EQ(display(), "0") << "a key set to #0 is dropped";
}

TEST_F(CalculatorEhTest, TheLayoutFollowsItsTableAndRescales) {
  EXPECT_EQ(Calc->Width(), 233);
  EXPECT_EQ(Calc->Height(), 154);
  const auto& B = Calc->Buttons();
  EXPECT_EQ(B[0]->Caption(), "7");
  EXPECT_EQ(B[0]->BoundsRect(), Bounds(6, 29, 34, 28));
  EXPECT_EQ(B[19]->Caption(), "C");
  // The C button spans two rows: 28 + 3 + 28 = 59. In the same way the equal button spans two
  // columns, 34 + 4 + 34 = 72, and ends at 228 like the C button and the display panel.
  EXPECT_EQ(B[19]->BoundsRect(), Bounds(194, 29, 34, 59));
  EXPECT_EQ(Calc->spEqual->BoundsRect(), Bounds(156, 122, 72, 28));
  EXPECT_EQ(Calc->Panel1->BoundsRect(), Bounds(6, 4, 222, 21));
  int Red = 0;
  for (TSpeedButtonEh* Button : B) Red += Button->Font()->Color() == clRed;
  EXPECT_EQ(Red, 7) << "+ - * / Ok <- C";
  EXPECT_EQ(B[0]->Font()->Color(), clBlue);

  // Twice the text height of 13, so positions and sizes double: the equal button goes from (156,
  // 122, 72, 28) to (312, 244, 144, 56).
  Calc->SetTextHeight(26);
  EXPECT_EQ(Calc->Width(), 466);
  EXPECT_EQ(Calc->spEqual->BoundsRect(), Bounds(312, 244, 144, 56));

  Calc->SetPixelsPerInch(30);
  EXPECT_EQ(Calc->PixelsPerInch(), 96) << "35 and below refused";
  Calc->SetPixelsPerInch(120);
  EXPECT_EQ(Calc->PixelsPerInch(), 120);
  Calc->SetPixelsPerInch(0);
  EXPECT_EQ(Calc->PixelsPerInch(), 96) << "0: the screen's";

  SysLocale.MiddleEast = true;
  Calc->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(Calc->TextBox->Alignment(), taLeftJustify);
  Calc->SetBiDiMode(bdLeftToRight);
  // An EXPECT that fails does not leave the test, so this reset is reached and later tests see the
  // usual locale.
  SysLocale.MiddleEast = false;
  EXPECT_EQ(Calc->TextBox->Alignment(), taRightJustify);
}

TEST_F(CalculatorEhTest, AStoredFormWithItsLayoutPropertiesReadsBack) {
  const String Text =
      "object Calc2: TCalculatorEh\n"
      "  Left = 0\n  Top = 0\n  ClientWidth = 233\n  ClientHeight = 154\n"
      "  OldCreateOrder = False\n  PixelsPerInch = 96\n  TextHeight = 13\n"
      "end\n";
  // The class is found by the name in the text, and the cast is unchecked, so the two must agree.
  // Reading fails if the control stops accepting one of these stored layout properties.
  auto* Copy = static_cast<TCalculatorEh*>(TextToComponentEh(Text, Form));
  EXPECT_EQ(Copy->Width(), 233);
  EXPECT_EQ(Copy->TextHeight(), 13);
}

// ---------------------------------------------------------------------------
// the popup

class PopupCalculatorFormEhTest : public CalculatorEhTest {
protected:
  // Popup and Intf point to the same object: the tests act through the interface and inspect the
  // result through the class.
  void SetUp() override {
    CalculatorEhTest::SetUp();
    Form->Show();
    Popup = new TPopupCalculatorFormEh(Form);
    Intf = Popup;
  }
  // The value goes in before the form is shown. The callback appends on closing, so Accepts grows
  // over several openings of one test.
  void open(const Variant& Value) {
    Intf->SetValue(Value);
    Intf->Show(TPoint{200, 200}, TCloseWinCallbackProcEh([this](TWinControl*, bool Accept) {
                 Accepts.push_back(Accept);
               }));
  }

  TPopupCalculatorFormEh* Popup = nullptr;
  IPopupCalculatorEh* Intf = nullptr;
  std::vector<bool> Accepts;
};

TEST_F(PopupCalculatorFormEhTest, EnterComputesFirstAndClosesOnceNothingWaits) {
  open(Variant(12));
  test::Type("+3");
  test::Key(VK_RETURN);
  EXPECT_EQ(Popup->Calculator->DisplayText(), "15");
  EXPECT_TRUE(Popup->Visible()) << "the first Enter only computes";
  test::Key(VK_RETURN);
  EXPECT_FALSE(Popup->Visible());
  EXPECT_EQ(Accepts, std::vector<bool>{true});
  EXPECT_EQ(Intf->GetValue().AsDouble(), 15);

  // Opened again after closing, the popup takes the new value. Escape adds a false to the list and
  // leaves the earlier true in place.
  open(Variant(3));
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Accepts, (std::vector<bool>{true, false}));
}

TEST_F(PopupCalculatorFormEhTest, AnErrorIsAcceptedAsTheErrorVariant) {
  open(Variant(1));
  test::Type("/0");
  test::Key(VK_RETURN);
  EXPECT_EQ(Popup->Calculator->DisplayText(), GetGridLibLanguageConsts()->CalculatorError);
  EXPECT_EQ(Popup->Calculator->spEqual->Caption(), "Ok");
  test::Key(VK_RETURN);
  EXPECT_EQ(Accepts, std::vector<bool>{true});
  // Starts at 0 so that the -1 can only come from VarIsError. The first Enter turns 1/0 into the
  // error text, with nothing left waiting, so the second one accepts it.
  Integer Code = 0;
  EXPECT_TRUE(VarIsError(Intf->GetValue(), &Code));
  EXPECT_EQ(Code, -1);
}

TEST_F(PopupCalculatorFormEhTest, TheFormFramesTheCalculatorAndRescalesWithIt) {
  open(Variant(0));
  // The 4 is a frame of two pixels on either side, which is also why the calculator starts at 2.
  // The pixels at 0 and 1 below are the outer and the inner line of that frame.
  EXPECT_EQ(Popup->ClientWidth(), Popup->Calculator->Width() + 4);
  EXPECT_EQ(Popup->ClientHeight(), Popup->Calculator->Height() + 4);
  EXPECT_EQ(Popup->Calculator->Left(), 2);
  Popup->Repaint();
  TBitmap Image;
  Image.SetImage(test::WindowImage(Popup));
  EXPECT_EQ(PixelAt(&Image, 0, 10), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(PixelAt(&Image, 1, 10), ColorToRGB(clBtnHighlight)) << "the raised inner edge";
  EXPECT_EQ(PixelAt(&Image, Popup->ClientWidth() - 2, 10), ColorToRGB(clBtnShadow));
  Intf->SetCalculatorTextHeight(Variant(26));
  EXPECT_EQ(Popup->ClientWidth(), 466 + 4);
  test::Key(VK_ESCAPE);
}

TEST_F(PopupCalculatorFormEhTest, TheStartUpsInstallThePopupAsTheManagersCalculator) {
  // The test installs nothing itself: the registrations must already have been made at start-up,
  // both for the manager and for lookup by class name.
  EXPECT_EQ(GetGridLibManager()->PopupCalculatorClass(), TPopupCalculatorFormEh::StaticClass());
  EXPECT_EQ(GetClass("TPopupCalculatorFormEh"), TPopupCalculatorFormEh::StaticClass());
  EXPECT_EQ(GetClass("TCalculatorEh"), TCalculatorEh::StaticClass());
}

}  // namespace
