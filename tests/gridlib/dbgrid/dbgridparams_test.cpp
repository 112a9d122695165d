/*
 * Checks how the parameter objects of a data grid (titles, footer, indicator, tree view,
 * background, lines) work out the values they answer with. A value that nobody set is worked out
 * from the grid or its style when it is read, so the tests change the grid or the style and ask
 * the same parameter object again. A value that was set, or marked as stored, has to stay until it
 * is released. The style and the style services are not part of one test's grid, so tests that
 * change them put them back, StylesOn doing it when its scope ends.
 */
#include "gridlib/dbgrid/dbgridparams.h"

#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/styles.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

class DBGridParamsTest : public DBGridFixture {
protected:
  // Whether any of Names would be written for Object.
  static bool anyStored(TObject* Object, std::initializer_list<const char*> Names) {
    // Stops at the first name that would be written, so a false result means that none of the
    // listed properties would be.
    for (const char* Name : Names)
      if (IsStoredProp(Object, QString::fromLatin1(Name))) return true;
    return false;
  }
};

// Styles on for the scope.
struct StylesOn {
  // Services is built before this body runs and destroyed after the destructor's body, so the
  // installed pointer refers to a live object for as long as it is installed.
  StylesOn() { Previous = SetStyleServices(&Services); }
  // Puts back whatever was installed before, which lets one scope follow another, as in the loop
  // of ActualFillStyles.
  ~StylesOn() { SetStyleServices(Previous); }
  TRecordingStyleServices Services;
  TCustomStyleServices* Previous;
};

}  // namespace

// Only the grid and its style are changed here, not the titles, so each value read from T has to
// come through from them.
TEST_F(DBGridParamsTest, NewTitlesFollowTheGridAndStoreNothing) {
  TDBGridTitleParamsEh* T = Grid->TitleParams();
  Grid->SetFixedColor(clMoneyGreen);
  Grid->Style()->SetSortMarkerStyle(smstSolidEh);
  EXPECT_EQ(T->Color(), clMoneyGreen);
  EXPECT_EQ(T->Font()->Name(), Grid->Font()->Name());
  EXPECT_EQ(T->VTitleMargin(), 10);
  EXPECT_EQ(T->SortMarkerStyle(), smstSolidEh);
  EXPECT_EQ(T->SecondColor(), Grid->Color());
  EXPECT_EQ(T->GetHorzLineColor(), Grid->GridLineParams()->GetDarkColor());
  // SetOptions replaces the whole set, so each call leaves one kind of line on: dgColLines gives
  // vertical lines only, dgRowLines horizontal ones only. The titles, the indicator and the footer
  // all have to follow.
  for (TDBGridFixedPartParamsEh* P : std::initializer_list<TDBGridFixedPartParamsEh*>{
           T, Grid->IndicatorParams(), Grid->FooterParams()}) {
    Grid->SetOptions({dgTitles, dgColLines});
    EXPECT_TRUE(P->VertLines());
    EXPECT_FALSE(P->HorzLines());
    Grid->SetOptions({dgTitles, dgRowLines});
    EXPECT_FALSE(P->VertLines());
    EXPECT_TRUE(P->HorzLines());
  }
  // Following the grid must not count as having a value of one's own, or the followed values would
  // be written out with the form and fixed there.
  EXPECT_FALSE(anyStored(T, {"Color", "Font", "HorzLines", "VertLines", "SecondColor", "SortMarkerStyle"}));
  // The style is the default one that FinalizeDBGridsEh takes away from grids, not a part of this
  // grid, so the marker must not stay changed for later tests.
  Grid->Style()->SetSortMarkerStyle(smstDefaultEh);
}

TEST_F(DBGridParamsTest, StoredValuesFreezeTheDefault) {
  TDBGridTitleParamsEh* T = Grid->TitleParams();
  Grid->SetOptions({dgTitles, dgRowLines, dgColLines});
  // Marking the value as stored keeps the one in force, here true from dgRowLines. When the next
  // call drops both line options, HorzLines stays true while VertLines, still following, turns
  // false.
  T->SetHorzLinesStored(true);
  Grid->SetOptions({dgTitles});
  EXPECT_TRUE(T->HorzLines());
  EXPECT_FALSE(T->VertLines());
  EXPECT_TRUE(IsStoredProp(T, QStringLiteral("HorzLines")));
  // Giving up the stored value makes the property follow the options again, and these no longer
  // hold dgRowLines.
  T->SetHorzLinesStored(false);
  EXPECT_FALSE(T->HorzLines());

  T->SetColor(clRed);
  Grid->SetFixedColor(clBlue);
  EXPECT_EQ(T->Color(), clRed);
  T->SetColorStored(false);
  EXPECT_EQ(T->Color(), clBlue);
  // Stores the colour followed at this moment, clBlue, not the clRed that was set earlier; the
  // change to clGreen then no longer gets through.
  T->SetColorStored(true);
  Grid->SetFixedColor(clGreen);
  EXPECT_EQ(T->Color(), clBlue);

  // Zero has to be kept as a value of its own and not be taken for "not set".
  Grid->IndicatorParams()->SetRecNoShowStep(0);
  EXPECT_EQ(Grid->IndicatorParams()->RecNoShowStep(), 0);
}

// Runs the same steps for the title and the footer font: it follows the grid to size 11, keeps its
// own 15 while the grid goes to 9, and takes 9 as soon as the parent font is switched on again.
TEST_F(DBGridParamsTest, OwnFontsStopFollowingTheGridFont) {
  for (bool Title : {true, false}) {
    // Fetched once and read through to the end, so SetFont and SetParentFont have to change this
    // font object and not put another in its place.
    TFont* Font = Title ? Grid->TitleParams()->Font() : Grid->FooterParams()->Font();
    auto parentFont = [&] { return Title ? Grid->TitleParams()->ParentFont() : Grid->FooterParams()->ParentFont(); };
    Grid->Font()->SetSize(11);
    EXPECT_EQ(Font->Size(), 11);
    EXPECT_TRUE(parentFont());
    TFont Own;
    Own.Assign(Grid->Font());
    Own.SetSize(15);
    if (Title) Grid->TitleParams()->SetFont(&Own);
    else Grid->FooterParams()->SetFont(&Own);
    EXPECT_FALSE(parentFont());
    Grid->Font()->SetSize(9);
    EXPECT_EQ(Font->Size(), 15);
    if (Title) Grid->TitleParams()->SetParentFont(true);
    else Grid->FooterParams()->SetParentFont(true);
    EXPECT_EQ(Font->Size(), 9);
    EXPECT_TRUE(parentFont());
  }
}

TEST_F(DBGridParamsTest, GridsFooterFontAndTitleImagesLiveInTheParameters) {
  // Compares pointers: the grid's footer font is the parameters' font object itself, not a copy
  // with equal values.
  EXPECT_EQ(Grid->FooterFont(), Grid->FooterParams()->Font());
  TFont Own;
  Own.Assign(Grid->Font());
  Own.SetSize(13);
  Grid->SetFooterFont(&Own);
  EXPECT_FALSE(Grid->FooterParams()->ParentFont()) << "a font set through the grid is the user's own";
  EXPECT_EQ(Grid->FooterParams()->Font()->Size(), 13);

  // The image list is set from one side and read from the other in both directions, which shows
  // that grid and titles share one reference.
  auto* Images = new TImageList(Form);
  Grid->SetTitleImages(Images);
  EXPECT_EQ(Grid->TitleParams()->Images(), Images);
  Grid->TitleParams()->SetImages(nullptr);
  EXPECT_EQ(Grid->TitleImages(), nullptr);
  Grid->SetTitleImages(Images);
  Images->Free();
  EXPECT_EQ(Grid->TitleImages(), nullptr) << "a freed list leaves the titles";
}

TEST_F(DBGridParamsTest, ActualFillStyles) {
  TDBGridTitleParamsEh* T = Grid->TitleParams();
  TDBGridIndicatorParamsEh* I = Grid->IndicatorParams();
  TDBGridFooterParamsEh* F = Grid->FooterParams();
  // Each row gives the conditions, the style set on both parts, and what the title and the
  // indicator must make of it. With styles off, Fixed3D and ClassicGradients on and cfstThemedEh
  // set, the title turns to cfstGradientEh while the indicator stays cfstThemedEh; without Fixed3D
  // the same setting gives a solid title.
  const struct {
    bool Styles, Fixed3D, Flat, ClassicGradients;
    TGridCellFillStyleEh Set, Title, Indicator;
  } Cases[] = {
      {false, true, false, false, cfstThemedEh, cfstSolidEh, cfstThemedEh},
      {false, true, false, true, cfstThemedEh, cfstGradientEh, cfstThemedEh},
      {false, false, false, true, cfstThemedEh, cfstSolidEh, cfstThemedEh},
      {false, true, false, false, cfstGradientEh, cfstSolidEh, cfstSolidEh},
      {false, true, false, true, cfstGradientEh, cfstGradientEh, cfstGradientEh},
      {false, true, false, false, cfstDefaultEh, cfstSolidEh, cfstSolidEh},
      {true, true, false, false, cfstDefaultEh, cfstThemedEh, cfstThemedEh},
      {true, true, true, false, cfstDefaultEh, cfstGradientEh, cfstGradientEh},
      {true, false, false, false, cfstDefaultEh, cfstSolidEh, cfstSolidEh},
      {true, true, false, false, cfstThemedEh, cfstThemedEh, cfstThemedEh},
  };
  for (const auto& C : Cases) {
    // Lives for one pass of the loop, so a row with Styles false runs under the services that were
    // installed before.
    std::unique_ptr<StylesOn> On(C.Styles ? new StylesOn : nullptr);
    TDBGridEhOptions Options = Grid->OptionsEh();
    if (C.Fixed3D) Options.Include(dghFixed3D);
    else Options.Exclude(dghFixed3D);
    Grid->SetOptionsEh(Options);
    Grid->SetFlat(C.Flat);
    Grid->Style()->SetGradientEnabledInClassicTheme(C.ClassicGradients);
    T->SetFillStyle(C.Set);
    I->SetFillStyle(C.Set);
    // The pointer difference is the index of the row in Cases, printed when a check fails.
    EXPECT_EQ(T->GetActualFillStyle(), C.Title) << int(&C - Cases);
    EXPECT_EQ(I->GetActualFillStyle(), C.Indicator) << int(&C - Cases);
  }
  Grid->Style()->SetGradientEnabledInClassicTheme(false);
  // footers are raised by their own option
  F->SetFillStyle(cfstDefaultEh);
  // Stays in force to the end of the test. Each SetOptionsEh below replaces the whole set, so the
  // second one also takes dghFixed3D away and leaves dghFooter3D alone to raise the footer.
  StylesOn On;
  Grid->SetOptionsEh({dghFixed3D});
  EXPECT_EQ(F->GetActualFillStyle(), cfstSolidEh);
  Grid->SetOptionsEh({dghFooter3D});
  EXPECT_EQ(F->GetActualFillStyle(), cfstThemedEh);
}

// Color and FixedColor are given different values to show which one the footer takes: the grid's
// own colour, not the one the titles follow.
TEST_F(DBGridParamsTest, FooterColourFollowsTheGridColour) {
  Grid->SetColor(clYellow);
  Grid->SetFixedColor(clGray);
  EXPECT_EQ(Grid->FooterParams()->GetColor(), clYellow);
  Grid->FooterParams()->SetColor(clAqua);
  EXPECT_EQ(Grid->FooterParams()->GetColor(), clAqua);
}

TEST_F(DBGridParamsTest, TreeViewFollowsTheStyleUntilSet) {
  TGridTreeViewParamsEh* P = Grid->TreeViewParams();
  EXPECT_EQ(P->GetActualGlyphStyle(), Grid->Style()->GetActualTreeGlyphStyle());
  EXPECT_EQ(P->TreeSignPainter(), Grid->Style()->TreeSignPainter());
  auto* Own = new TTreeSignPainterEh;
  P->SetTreeSignPainter(Own);
  // Setting the painter already held must not free it. The parameters own their painter and free
  // the old one on a change, so without a check for the same pointer Own would be gone while still
  // in use.
  P->SetTreeSignPainter(Own);
  EXPECT_EQ(P->TreeSignPainter(), Own);
  P->SetTreeSignPainter(new TTreeSignPainterEh);  // frees Own (checked under the sanitizers)
  // Compares addresses only and does not touch the freed painter. The new one was allocated before
  // Own was freed, so the two addresses cannot be the same.
  EXPECT_NE(P->TreeSignPainter(), Own);
  P->SetGlyphStyle(tvgsExplorerThemedEh);
  EXPECT_EQ(P->GetActualGlyphStyle(), tvgsExplorerThemedEh);
}

// Once the default style is gone a grid has none; what follows the style
// answers as a new style would.
TEST_F(DBGridParamsTest, GridsWithoutAStyleAnswerAsANewStyle) {
  // Built apart from the grid's style, so the change on the next line does not reach it and it
  // shows what a new style answers.
  TDBGridEhStyle Fresh(nullptr);
  Grid->Style()->SetSortMarkerStyle(smstSolidEh);
  FinalizeDBGridsEh();
  EXPECT_EQ(Grid->Style(), nullptr);
  EXPECT_EQ(Grid->TitleParams()->SortMarkerStyle(), Fresh.SortMarkerStyle());
  EXPECT_EQ(Grid->TreeViewParams()->GetActualGlyphStyle(), Fresh.GetActualTreeGlyphStyle());
  EXPECT_EQ(Grid->TreeViewParams()->TreeSignPainter(), Fresh.TreeSignPainter());
  Grid->TitleParams()->SetFillStyle(cfstGradientEh);
  EXPECT_EQ(Grid->TitleParams()->GetActualFillStyle(), cfstSolidEh);
  // Undoes FinalizeDBGridsEh, so that grids of later tests have a default style again.
  InitializeDBGridsEh();
}

TEST_F(DBGridParamsTest, BackgroundLeavesOutTheExcludedParts) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghFooter3D});
  Grid->HandleNeeded();
  TDBGridBackgroundDataEh* B = Grid->BackgroundData();
  // Taken before anything is excluded, as the measure for the smaller rectangle below.
  const TRect All = B->BoundRect();
  B->SetExcludeTitle(true);
  B->SetExcludeIndicator(true);
  B->SetExcludeFooter(true);
  const TRect Data = B->BoundRect();
  TGridAxisDataEh* H = Grid->HorzAxis();
  TGridAxisDataEh* V = Grid->VertAxis();
  // The fixed boundary lies behind the frozen columns as well. Taking off FrozenLen moves the edge
  // back in front of them, because they hold data and keep the background; only the indicator is
  // left out.
  EXPECT_EQ(Data.Left, All.Left + H->FixedBoundary() - H->FrozenLen());
  EXPECT_EQ(Data.Top, All.Top + V->FixedBoundary());
  EXPECT_EQ(Data.Bottom, V->ContraStart());
  EXPECT_EQ(Data.Right, All.Right);
  // Without these two checks the equations above would also hold for a grid whose title or
  // indicator has no size.
  EXPECT_GT(Data.Left, All.Left);
  EXPECT_GT(Data.Top, All.Top);
}

TEST_F(DBGridParamsTest, MenusAndLines) {
  EXPECT_TRUE(Grid->IndicatorTitle()->UseGlobalMenu());
  EXPECT_FALSE(Grid->PopupMenuParams()->UseGlobalMenu());

  TDBGridLineParamsEh* L = Grid->GridLineParams();
  // The style of the empty space and the grid's option are one setting: dessNonEh removes
  // dghExtendVertLines, while the solid and the gradient style both bring it back, and the base
  // grid's goExtendVertLinesEh goes along.
  L->SetVertEmptySpaceStyle(dessNonEh);
  EXPECT_FALSE(Grid->OptionsEh().Contains(dghExtendVertLines));
  EXPECT_FALSE(Grid->GetGridOptions().Contains(goExtendVertLinesEh));
  L->SetVertEmptySpaceStyle(dessSolidEh);
  EXPECT_TRUE(Grid->OptionsEh().Contains(dghExtendVertLines));
  EXPECT_TRUE(Grid->GetGridOptions().Contains(goExtendVertLinesEh));
  L->SetVertEmptySpaceStyle(dessGradiendEh);
  EXPECT_TRUE(Grid->OptionsEh().Contains(dghExtendVertLines));

  Grid->SetOptions({dgRowLines});
  EXPECT_TRUE(L->DataHorzLines());
  EXPECT_FALSE(L->DataVertLines());

  // the contra area's line: bright beside a flat window-coloured footer
  Grid->SetOptionsEh({});
  Grid->FooterParams()->SetColor(clWindow);
  EXPECT_EQ(L->GetVertAreaContraVertColor(), L->GetBrightColor());
  Grid->FooterParams()->SetColor(clBtnFace);
  EXPECT_EQ(L->GetVertAreaContraVertColor(), L->GetDarkColor());
}
