// Bar titles and the grid's default values for bars and titles.
#include "gridlib/axisgrid/axisbartitle.h"

#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

namespace {

// A grid whose titles are centred, as a grid of several title lines.
class TCentredTitlesGridEh : public TTestDBAxisGridEh {
public:
  using TTestDBAxisGridEh::TTestDBAxisGridEh;
  // Serves as the last fallback for a title's alignment, used while neither the title nor the
  // grid's default title has one of its own.
  TAlignment GetTitleDefaultAlignment() override { return taCenter; }
};

class AxisBarTitleTest : public AxisGridFixture {
protected:
  // Asks whether the grid's window is waiting to be painted. The query does not validate the
  // region, so asking does not change the answer.
  bool invalidated() {
    gdi::RECT R;
    return gdi::GetUpdateRect(Grid->Handle(), &R, false);
  }
};

TEST_F(AxisBarTitleTest, DefaultValuesReachTheBarsLiveAndRepaintWhenDrawn) {
  open();
  TAxisBarEh* Bar = addBar("A");
  TAxisBarDefValuesEh* Defaults = Grid->AxisBarDefValues();
  Form->Show();
  // Painting now clears whatever showing the form left to draw, so a pending region afterwards can
  // only come from the layout default.
  Grid->Repaint();
  Defaults->SetLayout(tlCenter);
  EXPECT_TRUE(invalidated());
  EXPECT_EQ(Bar->Layout(), tlCenter);

  Grid->Repaint();
  // This default does not affect what is drawn, so the grid stays painted, yet the bar returns the
  // new value when asked.
  Defaults->SetToolTips(true);
  EXPECT_FALSE(invalidated()) << "read on the next query only";
  EXPECT_TRUE(Bar->ToolTips());
}

TEST_F(AxisBarTitleTest, TitleDefaultsOfTheGrid) {
  auto* Centred = CreateGridEh<TCentredTitlesGridEh>(Form);
  auto* Bar = Centred->AxisBars()->Add();
  EXPECT_EQ(Bar->Title()->Alignment(), taCenter);
  // The three levels are tried from the weakest up: the grid's centre alignment, then the default
  // title's right, then the bar title's own left.
  Centred->AxisBarDefValues()->Title()->SetAlignment(taRightJustify);
  EXPECT_EQ(Bar->Title()->Alignment(), taRightJustify);
  Bar->Title()->SetAlignment(taLeftJustify);
  EXPECT_EQ(Bar->Title()->Alignment(), taLeftJustify);

  // Own colour in the source, none in the destination: the colour stays live.
  TAxisBarDefValuesEh* Defaults = Grid->AxisBarDefValues();
  // A second set of defaults for the same grid, used only as a source, so its values reach the
  // bars only through Assign.
  TAxisBarDefValuesEh Source(Grid);
  Source.Title()->SetColor(clRed);
  Source.Title()->SetTitleButton(true);
  Defaults->Title()->Assign(Source.Title());
  EXPECT_EQ(Defaults->Title()->Color(), Grid->FixedColor());
  EXPECT_TRUE(Defaults->Title()->TitleButton());
  // Because the assigned red was not taken over, a later change of the fixed colour still arrives
  // at a new bar's title.
  Grid->SetFixedColor(clYellow);
  EXPECT_EQ(addBar("A")->Title()->Color(), clYellow);
}

TEST_F(AxisBarTitleTest, DefaultValuesAssignLeavesThreeValues) {
  TAxisBarDefValuesEh Source(Grid);
  Source.SetAlwaysShowEditButton(true);
  Source.SetAutoDropDown(true);
  Source.SetDblClickNextVal(true);
  Source.SetDropDownShowTitles(true);
  Source.SetDropDownSizing(true);
  Source.SetEndEllipsis(true);
  Source.SetToolTips(true);
  Source.Title()->SetToolTips(true);
  Source.SetEditButtonDrawBackTime(edbtNeverEh);
  Source.SetHighlightRequired(true);
  Source.SetLayout(tlBottom);
  TAxisBarDefValuesEh* D = Grid->AxisBarDefValues();
  D->Assign(&Source);
  for (bool Copied : {D->AlwaysShowEditButton(), D->AutoDropDown(), D->DblClickNextVal(), D->DropDownShowTitles(),
                      D->DropDownSizing(), D->EndEllipsis(), D->ToolTips(), D->Title()->ToolTips()})
    EXPECT_TRUE(Copied);
  // The source set these three as well, but Assign leaves them out, so the target still shows its
  // initial values.
  EXPECT_EQ(D->EditButtonDrawBackTime(), edbtAlwaysEh);
  EXPECT_FALSE(D->HighlightRequired());
  EXPECT_EQ(D->Layout(), tlTop);

  TColumnFooterDefValuesEh Footer, OtherFooter;
  OtherFooter.SetToolTips(true);
  Footer.Assign(&OtherFooter);
  EXPECT_TRUE(Footer.ToolTips());
  // Footer defaults accept their own kind only; the bar defaults raise a conversion error.
  EXPECT_THROW(Footer.Assign(&Source), EConvertError);
}

TEST_F(AxisBarTitleTest, BarListHoldsButNeverFreesItsBars) {
  open();
  TAxisBarsEhList List;
  List.Add(bar(0));
  List.Add(bar(1));
  TAxisBarsEhList Copy;
  // The list starts with a bar of its own, so a count of two after Assign shows that the old
  // content was replaced.
  Copy.Add(bar(2));
  Copy.Assign(&List);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.AxisBar(0), bar(0));
  EXPECT_EQ(Copy.AxisBar(1), bar(1));
  Copy.SetAxisBar(1, bar(2));
  EXPECT_EQ(Copy.AxisBar(1), bar(2));
  // Removing and clearing drop only the references. The bars belong to the grid's collection,
  // which still has all three with their fields.
  List.Remove(bar(0));
  List.Clear();
  Copy.Clear();
  EXPECT_EQ(Grid->AxisBars()->Count(), 3);
  EXPECT_EQ(bar(0)->FieldName(), "A");
  EXPECT_EQ(bar(2)->FieldName(), "C");
}

TEST_F(AxisBarTitleTest, CaptionOfStoredAndGeneratedBars) {
  open();
  Data->FieldByName("C")->SetDisplayLabel("Cost");
  TAxisBarEh* Stored = addBar("C");
  TAxisBarTitleEh* Title = Stored->Title();
  EXPECT_EQ(Title->Caption(), "Cost");
  // The caption now belongs to the bar but equals the field's label, so it is flagged and yet left
  // out of streams. Only a different text, such as "Price", is stored, and the field's label
  // remains "Cost".
  Title->SetCaption("Cost");
  EXPECT_TRUE(Stored->AssignedValues().Contains(cvTitleCaption));
  EXPECT_FALSE(IsStoredProp(Title, "Caption"));
  Title->SetCaption("Price");
  EXPECT_TRUE(IsStoredProp(Title, "Caption"));
  EXPECT_EQ(Data->FieldByName("C")->DisplayLabel(), "Cost");

  Grid->AxisBars()->Clear();
  // Generates bars again after the stored one is gone. On such a bar the caption goes to the
  // field's label and leaves no flag.
  Grid->LayoutChanged();
  TAxisBarEh* Generated = bar(2);
  ASSERT_FALSE(Generated->Stored());
  Generated->Title()->SetCaption("Charge");
  EXPECT_EQ(Data->FieldByName("C")->DisplayLabel(), "Charge");
  EXPECT_FALSE(Generated->AssignedValues().Contains(cvTitleCaption));
}

TEST_F(AxisBarTitleTest, RestoreDefaultsAndTheDefaultsWithoutAGrid) {
  open();
  TAxisBarEh* Bar = addBar("B");
  TAxisBarTitleEh* T = Bar->Title();
  // Gives the title a value of its own for each setting, so that the reset below has something to
  // undo in every check.
  T->SetAlignment(taRightJustify);
  T->SetColor(clRed);
  T->SetCaption("x");
  T->SetTitleButton(true);
  T->SetEndEllipsis(true);
  T->SetToolTips(true);
  T->SetOrientation(tohVertical);
  T->Font()->SetSize(30);
  T->RestoreDefaults();
  EXPECT_EQ(T->Alignment(), taLeftJustify);
  EXPECT_EQ(T->Color(), Grid->FixedColor());
  EXPECT_EQ(T->Caption(), "B");
  EXPECT_FALSE(T->TitleButton() || T->EndEllipsis() || T->ToolTips());
  EXPECT_EQ(T->Orientation(), tohHorizontal);
  EXPECT_EQ(T->Font()->Size(), Grid->GetTitleFont()->Size());

  // A changed title font reaches every title without an own font.
  Grid->GetTitleFont()->SetSize(19);
  // The reset also removed the title's own font, so it follows the grid's title font again instead
  // of keeping size 30 or a copy of the earlier default.
  EXPECT_EQ(T->Font()->Size(), 19);

  TCollection Plain(TTestColumnEh::StaticClass());
  auto* Loose = static_cast<TAxisBarEh*>(Plain.Add());
  Loose->SetFieldName("NAME");
  EXPECT_EQ(Loose->Title()->Alignment(), taLeftJustify);
  EXPECT_EQ(Loose->Title()->Color(), clBtnFace);
  // Without a grid there is no title font to follow, so the title shows its bar's font, and the
  // caption falls back to the field name.
  EXPECT_EQ(Loose->Title()->Font()->Size(), Loose->Font()->Size());
  EXPECT_EQ(Loose->Title()->Caption(), "NAME");
}

TEST_F(AxisBarTitleTest, AssignFromATitleWithoutFlags) {
  open();
  TAxisBarEh* Source = addBar("A");
  auto* Menu = new TPopupMenu(Form);
  Source->Title()->SetHint("h");
  Source->Title()->SetPopupMenu(Menu);
  Source->Title()->SetImageIndex(2);
  Source->SetFieldName("A");
  // A snapshot taken before Assign, compared at the end to prove that copying does not change the
  // source's flags.
  TAxisBarEhValues Before = Source->AssignedValues();
  TAxisBarEh* Target = addBar("B");
  Target->Title()->Assign(Source->Title());
  EXPECT_EQ(Target->Title()->Hint(), "h");
  EXPECT_EQ(Target->Title()->PopupMenu(), Menu);
  EXPECT_EQ(Target->Title()->ImageIndex(), 2);
  // The source's caption was only its default, so the target keeps showing its own field name.
  EXPECT_EQ(Target->Title()->Caption(), "B");
  // These four become own values of the target although the source never set them, while the four
  // in the next loop stay live.
  for (TAxisBarEhValue Flag : {cvTitleOrientation, cvTitleButton, cvTitleEndEllipsis, cvTitleToolTips})
    EXPECT_TRUE(Target->AssignedValues().Contains(Flag)) << int(Flag);
  for (TAxisBarEhValue Flag : {cvTitleAlignment, cvTitleColor, cvTitleCaption, cvTitleFont})
    EXPECT_FALSE(Target->AssignedValues().Contains(Flag)) << int(Flag);
  EXPECT_EQ(Source->AssignedValues(), Before);
}

}  // namespace
