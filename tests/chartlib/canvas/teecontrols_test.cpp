/*
 * Tests the colour button and the flat combo box on a shown form, by their properties and by the
 * pixels they paint. The button takes its colour from a callback, a linked property or its own
 * field, and a click passes it through a colour dialog, which a script of prepared answers stands
 * in for, one per opening. Custom colours are shared by all buttons until the canvas unit is
 * finalized, so the tests that restart that unit also initialize it again. The combo box fixture
 * extends the button's and adds a second control to take focus and mouse away.
 */
#include "chartlib/canvas/teecontrols.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teepen.h"
#include "platform/os/locales.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/platform/ui/formfixture.h"

#include <QImage>

namespace {

class TeeControlsTest : public FormFixture {
protected:
  // The units start in the order listed, once per suite, and again for the combo box suite, which
  // inherits this.
  static void SetUpTestSuite() { InitializeUnits({GraphicsUnit, ChartMessagesUnit, CanvasUnit}); }

  // A shown 75 x 25 colour button at (10, 10).
  TButtonColor* colorButton(const String& Caption) {
    auto* B = make<TButtonColor>(Bounds(10, 10, 75, 25));
    B->SetCaption(Caption);
    Form->Show();
    return B;
  }
  // A colour dialog answer: checks the options asked, puts Custom into the
  // dialog's custom colours (when given), chooses Color and ends with Result.
  test::ModalScript::TStep answer(TModalResult Result, TColor Color, const String& Custom = String()) {
    // The step runs after this function has returned, so the arguments are copied; the fixture is
    // captured as a pointer and must outlive the script.
    return [=, this](TModalRequest& Request) {
      // The check must come before the cast: with another kind of request it leaves the step, and
      // Dialog is not read as the wrong class.
      ASSERT_EQ(Request.Kind, QStringLiteral("colordialog"));
      auto* Dialog = static_cast<TColorDialog*>(Request.Dialog);
      // This is noted before Custom overwrites the list, so Asked holds what the button passed in.
      Asked.append(Dialog->CustomColors()->CommaText());
      FullOpenAsked.push_back(Dialog->Options.Contains(cdFullOpen));
      if (!Custom.isEmpty()) Dialog->CustomColors()->SetCommaText(Custom);
      Dialog->Color = Color;
      Request.Result = Result;
    };
  }

  // Every pixel of R in the button face colour.
  static bool faceOnly(TBitmap* Shot, const TRect& R) {
    // An empty R passes, 0 being equal to 0.
    return CountPixels(Shot, R, ColorToRGB(clBtnFace)) == R.Width() * R.Height();
  }

  QStringList Asked;  // the custom colours each dialog was given
  std::vector<bool> FullOpenAsked;
};

// The swatch pixels: Inside in Color, the pixel outside each side not.
TEST_F(TeeControlsTest, ColourButtonDrawsItsSwatchInTheSymbolRectangle) {
  // The swatch ends 6 pixels before the button's right edge, at 75 - 6 = 69. Beside a caption it
  // is 13 wide; alone it is centred, with 9 free on either side.
  struct Case {
    const char* Name;
    const char* Caption;
    TColor Color;
    TRect Expected;  // empty: no swatch
  } Cases[] = {
      {"beside a caption", "Color", clRed, Rect(56, 7, 69, 19)},
      {"without a caption", "", clBlue, Rect(9, 7, 66, 19)},
      {"alpha byte dropped", "", TColor(0x4000FF00), Rect(9, 7, 66, 19)},
      {"clNone draws none", "", clNone, TRect{}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TButtonColor* B = colorButton(C.Caption);
    B->SetSymbolColor(C.Color);
    auto Shot = ShownImage(B);
    // The colour painted has no top byte, so 0x4000FF00 is looked for as plain 0x00FF00.
    const TColor Swatch = C.Color & 0xFFFFFF;
    if (C.Expected.IsEmpty()) {
      EXPECT_TRUE(faceOnly(Shot.get(), B->SymbolRect())) << "no outline either";
    } else {
      EXPECT_EQ(B->SymbolRect(), C.Expected);
      const TRect& R = C.Expected;
      // The outline takes one pixel on each side, so a swatch of 13 x 12 has 11 x 10 = 110 pixels
      // inside.
      EXPECT_EQ(CountPixels(Shot.get(), Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), Swatch),
                (R.Width() - 2) * (R.Height() - 2));
      EXPECT_EQ(PixelAt(Shot.get(), R.Left, R.Top), clBlack) << "outlined with the canvas pen";
      // The same count over the entire button shows that no swatch colour lies outside the inner
      // area.
      EXPECT_EQ(CountPixels(Shot.get(), Rect(0, 0, 75, 25), Swatch), (R.Width() - 2) * (R.Height() - 2));
    }
    B->Free();
  }
}

// The caption sits in the middle of the room left of the swatch: as much
// face between the button's left edge and the text as between the text and
// the swatch.
TEST_F(TeeControlsTest, CaptionIsCentredLeftOfTheSwatch) {
  TButtonColor* B = colorButton("Colour...");
  B->SetSymbolColor(clRed);
  // Unfocused: the focus rectangle of the form's first tab stop is no ink of the caption.
  Form->SetFocus();
  auto Shot = ShownImage(B);
  const Integer Room = B->SymbolRect().Left;
  Integer First = -1, Last = -1;
  // Columns are searched for ink from 3 on, and only in rows 3 to 21, to keep the button's own
  // edges out.
  for (Integer X = 3; X < Room; ++X)
    if (InkIn(Shot.get(), Rect(X, 3, X + 1, 22)) > 0) {
      if (First < 0) First = X;
      Last = X;
    }
  ASSERT_GE(First, 0) << "the caption is drawn";
  // With Room 56, ink from 8 to 47 would leave 8 columns on each side, as 55 - 47 = 8. A
  // difference of 2 is allowed for rounding and glyph bearings.
  EXPECT_LE(std::abs(First - (Room - 1 - Last)), 2) << First << " .. " << Last << " in 0 .. " << Room;
}

TEST_F(TeeControlsTest, HiddenOrDisabledSwatchIsNotDrawn) {
  TButtonColor* B = colorButton("");
  B->SetSymbolColor(clRed);
  B->SetSymbolVisible(false);
  EXPECT_EQ(CountPixels(ShownImage(B).get(), Rect(0, 0, 75, 25), clRed), 0);
  B->SetSymbolVisible(true);
  B->SetEnabled(false);
  EXPECT_EQ(CountPixels(ShownImage(B).get(), Rect(0, 0, 75, 25), clRed), 0);
  // Seeing red again shows that the zero counts above came from the two switches and not from a
  // failed shot.
  B->SetEnabled(true);
  EXPECT_GT(CountPixels(ShownImage(B).get(), Rect(0, 0, 75, 25), clRed), 0);
}

TEST_F(TeeControlsTest, SymbolWidthGivesTheSwatchItsWidthFromTheRight) {
  TButtonColor* B = colorButton("Color");
  // This must come before any setter, because it expects the defaults.
  ExpectPublishedOnceAtDefaults(B, {"SymbolWidth", "SymbolVisible", "FullOpen"});
  // The form is the owner of this extra button and frees it.
  EXPECT_EQ((new TButtonColor(Form))->BoundsRect(), Rect(0, 0, 75, 25));
  B->SetSymbolWidth(30);
  // The width counts from the button's right edge and includes the margin of 6: 75 - 30 = 45 on
  // the left, with the right side staying at 69. At a button width of 100 it starts at 70.
  EXPECT_EQ(B->SymbolRect(), Rect(45, 7, 69, 19));
  B->SetBounds(10, 10, 100, 40);
  EXPECT_EQ(B->SymbolRect(), Rect(70, 10, 94, 30));
}

TEST_F(TeeControlsTest, LinkedPropertyIsReadAndWrittenByName) {
  TButtonColor* B = colorButton("");
  TTeePen Pen{TNotifyEvent()};
  Pen.SetColor(clYellow);
  // The button's own colour differs from the pen's, so the yellow read below can only come through
  // the link.
  B->SetSymbolColor(clAqua);
  // The property name is matched without regard to case.
  B->LinkProperty(&Pen, "color");
  ASSERT_NE(B->Info(), nullptr);
  EXPECT_EQ(B->SymbolColor(), clYellow);
  EXPECT_GT(CountPixels(ShownImage(B).get(), Rect(0, 0, 75, 25), clYellow), 0);
  B->SetSymbolColor(clLime);
  EXPECT_EQ(Pen.Color(), clLime);

  // a null instance shows the button's own colour, the one last drawn
  B->LinkProperty(nullptr, "Color");
  EXPECT_EQ(B->Info(), nullptr);
  // Lime went through the link into the pen and was not painted since, so the own colour is still
  // the yellow of the shot above; without that shot this line would expect something else.
  EXPECT_EQ(B->SymbolColor(), clYellow);

  B->GetColorProc = [] { return clFuchsia; };
  B->LinkProperty(&Pen, "Color");
  EXPECT_EQ(B->SymbolColor(), clFuchsia) << "the callback goes before the link";
}

TEST_F(TeeControlsTest, LinkedClNoneDrawsNoSwatch) {
  TButtonColor* B = colorButton("");
  TTeePen Pen{TNotifyEvent()};
  Pen.SetColor(clNone);
  // A red own colour would show up if the linked clNone were taken for no answer.
  B->SetSymbolColor(clRed);
  B->LinkProperty(&Pen, "Color");
  EXPECT_TRUE(faceOnly(ShownImage(B).get(), B->SymbolRect()));
}

TEST_F(TeeControlsTest, ClickEditsTheLinkedColourAndFiresOnClickOnlyOnChange) {
  TButtonColor* B = colorButton("Color");
  TTeePen Pen{TNotifyEvent()};
  Pen.SetColor(clYellow);
  B->LinkProperty(&Pen, "Color");
  int Clicks = 0;
  B->OnClick = TNotifyEvent([&Clicks](TObject*) { ++Clicks; });
  test::ModalScript Script;
  // The three answers are a cancelled blue, a confirmed but equal yellow and a confirmed blue.
  // Only the last changes the pen, so only it may fire OnClick.
  Script.Then(answer(mrCancel, clBlue)).Then(answer(mrOk, clYellow)).Then(answer(mrOk, clBlue));
  const TPoint Centre{37, 12};
  test::Click(B, Centre);
  EXPECT_EQ(Pen.Color(), clYellow) << "cancelled";
  test::Click(B, Centre);
  EXPECT_EQ(Clicks, 0) << "confirmed unchanged";
  // The option is switched off before the third click alone, which is why the recorded flags end
  // with false.
  B->SetFullOpen(false);
  test::Click(B, Centre);
  EXPECT_EQ(Pen.Color(), clBlue);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(FullOpenAsked, (std::vector<bool>{true, true, false}));
  EXPECT_GT(CountPixels(ShownImage(B).get(), Rect(0, 0, 75, 25), clBlue), 0);
}

TEST_F(TeeControlsTest, EditAnswersTheChosenColourAndEditColorWhetherItChanged) {
  test::ModalScript Script;
  Script.Then(answer(mrOk, clRed)).Then(answer(mrCancel, clRed)).Then(answer(mrOk, clRed)).Then(answer(mrOk, clLime));
  // Edit answers a colour, the initial one when cancelled, and opens the dialog fully. EditColor
  // changes its argument and answers whether it changed; with the empty options given here the
  // dialog does not open fully.
  EXPECT_EQ(TButtonColor::Edit(Form, clBlue), clRed);
  EXPECT_EQ(TButtonColor::Edit(Form, clBlue), clBlue) << "cancelled";
  TColor Color = clRed;
  // Confirming the colour already held counts as no change.
  EXPECT_FALSE(TButtonColor::EditColor(Form, Color, {}));
  EXPECT_EQ(Color, clRed);
  EXPECT_TRUE(TButtonColor::EditColor(Form, Color, {}));
  EXPECT_EQ(Color, clLime);
  EXPECT_EQ(FullOpenAsked, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(Form->ComponentCount(), 0) << "every dialog freed";
}

TEST_F(TeeControlsTest, CustomColoursAreSharedConfirmedOnlyAndFreedAtShutdown) {
  TButtonColor* First = colorButton("");
  auto* Second = make<TButtonColor>(Bounds(100, 10, 75, 25));
  const TPoint Centre{37, 12};
  test::ModalScript Script;
  // The second button sees the ColorA confirmed at the first. Its own ColorB is cancelled and
  // therefore lost, so the third dialog gets ColorA again.
  Script.Then(answer(mrOk, clRed, "ColorA=0000FF"))
      .Then(answer(mrCancel, clRed, "ColorB=00FF00"))
      .Then(answer(mrOk, clBlue))
      .Then(answer(mrOk, clLime));
  test::Click(First, Centre);
  test::Click(Second, Centre);
  test::Click(Second, Centre);
  // Finalizing drops the shared list, so the fourth dialog starts empty; the unit is started again
  // at once because the click below and later tests need it.
  FinalizeCanvas();
  InitializeCanvas();
  test::Click(First, Centre);
  EXPECT_EQ(Asked, (QStringList{"", "ColorA=0000FF", "ColorA=0000FF", ""}));
}

TEST_F(TeeControlsTest, ObjectTagKeepsTheWholePointer) {
  TObject* Obj = Form;
  // The tag must be as wide as a pointer, or the address would not survive the way back.
  Form->SetTag(TeeObjectToTag(Obj));
  EXPECT_EQ(reinterpret_cast<TObject*>(Form->Tag()), Obj);
  EXPECT_EQ(TeeObjectToTag(nullptr), 0);
}

// ---------------------------------------------------------------------------
// TComboFlat

class ComboFlatTest : public TeeControlsTest {
protected:
  void SetUp() override {
    // The base set-up comes first, as it provides the form that the controls are made on.
    TeeControlsTest::SetUp();
    // The height of 0 is not kept: the box sets its own, checked as 21 below.
    Combo = make<TComboFlat>(Bounds(10, 10, 120, 0));
    Combo->Add("Alpha");
    // Only Beta carries an object, so that an item with one and an item without can be told apart.
    Combo->Items()->AddObject("Beta", Form);
    Other = make<TButton>(Bounds(10, 60, 75, 25));
    Form->Show();
  }
  // The combo box's window (frame included) as shown now.
  TBitmap* shown() {
    // Pending painting is done first, or the picture could show the frame from before the last
    // change.
    Combo->Update();
    // The copy is independent, so later painting does not alter the image under examination.
    Image.SetImage(test::WindowImage(Combo).copy());
    return &Image;
  }
  // The flat frame: both outer rings in the face colour, the right column
  // in the window colour.
  bool looksFlat() {
    TBitmap* B = shown();
    const int W = Combo->Width(), H = Combo->Height();
    const TColor Face = ColorToRGB(clBtnFace), Window = ColorToRGB(clWindow);
    // The last 20 columns are left out, as the drop-down button sits there.
    for (int X = 0; X < W - 20; ++X)
      if (PixelAt(B, X, 0) != Face || PixelAt(B, X, 1) != Face || PixelAt(B, X, H - 1) != Face) return false;
    for (int Y = 1; Y < H - 1; ++Y)
      if (PixelAt(B, 0, Y) != Face || PixelAt(B, 1, Y) != Face || PixelAt(B, W - 1, Y) != Window) return false;
    return true;
  }

  TComboFlat* Combo = nullptr;
  TButton* Other = nullptr;
  TBitmap Image;
};

TEST_F(ComboFlatTest, StartsAsAFixedListWithoutSelection) {
  ExpectPublishedOnceAtDefaults(Combo, {"Style", "ItemHeight", "DropDownWidth"});
  EXPECT_EQ(Combo->Height(), 21);
  EXPECT_EQ(Combo->ItemHeight(), 13);
  EXPECT_EQ(Combo->Style(), csDropDownList);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->CurrentItem(), "");
  EXPECT_EQ(Combo->SelectedObject(), nullptr);
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->CurrentItem(), "Beta");
  EXPECT_EQ(Combo->SelectedObject(), Form);
  Combo->SetItemIndex(0);
  // Null is answered for an item without an object as well as for no selection, so it does not
  // tell the two apart.
  EXPECT_EQ(Combo->SelectedObject(), nullptr);
}

TEST_F(ComboFlatTest, DropDownWidthIsTheOpenListsWidthAndStoredWhenItDiffers) {
  const TPropInfo* Info = GetPropInfo(Combo, "DropDownWidth");
  ASSERT_NE(Info, nullptr);
  // Until it is set, the list is as wide as the box, and that value is not written to the form
  // file.
  EXPECT_EQ(Combo->DropDownWidth(), 120);
  EXPECT_FALSE(IsStoredProp(Combo, Info));
  Combo->SetDropDownWidth(200);
  EXPECT_EQ(Combo->DroppedWidth(), 200);
  EXPECT_TRUE(IsStoredProp(Combo, Info));
  Combo->SetDroppedDown(true);
  EXPECT_EQ(Combo->DropDownList()->Width(), 200);
  // The list is closed again so that no open popup is left for the teardown.
  Combo->SetDroppedDown(false);
}

TEST_F(ComboFlatTest, FrameIsFlatUnlessTheMouseIsOverOrItHasTheFocus) {
  Other->SetFocus();  // from the combo, the first tab stop, focused at Show
  EXPECT_TRUE(looksFlat());
  test::MouseMove(Combo, {10, 5});
  EXPECT_TRUE(Combo->Inside());
  EXPECT_FALSE(looksFlat()) << "the sunken edge under the mouse";
  // The mouse must arrive over another control for the combo box to notice that it has left.
  test::MouseMove(Other, {10, 5});
  EXPECT_FALSE(Combo->Inside());
  EXPECT_TRUE(looksFlat());
  // The mouse is elsewhere by now, so the sunken edge here is due to the focus alone.
  Combo->SetFocus();
  EXPECT_FALSE(looksFlat()) << "the sunken edge while focused";
  Other->SetFocus();
  EXPECT_TRUE(looksFlat());
}

TEST_F(ComboFlatTest, JapaneseUsersGetTheChartDefaultFont) {
  {
    TUserLocaleScope Japanese("ja_JP", /*FarEast=*/true);
    // The canvas unit is restarted under the Japanese locale so that its default font name is
    // chosen for it.
    FinalizeCanvas();
    InitializeCanvas();
    auto* Japan = make<TComboFlat>(Bounds(10, 100, 120, 0));
    EXPECT_EQ(Japan->Font()->Name(), TeeDefaultFontName());
    EXPECT_EQ(Japan->Font()->Size(), 9);
  }
  // The locale is back but the canvas unit has not been restarted yet, so the size of 9 follows
  // the user's locale when the box is created.
  EXPECT_NE(make<TComboFlat>(Bounds(10, 130, 120, 0))->Font()->Size(), 9);
  // Restarting the unit outside the scope keeps the Japanese default font from reaching later
  // tests.
  FinalizeCanvas();
  InitializeCanvas();
}

}  // namespace
