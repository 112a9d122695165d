// The check list box: boxes toggled by a press on them or the space bar,
// drawn as the classic check box, marks following their items.
#include "platform/ui/controls/checklst.h"

#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/edges.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

namespace {

// Starts each test with a shown, active form and three unmarked items. Both handlers write the
// item index as it stands when the event fires, so the log shows the order of the events and
// whether the selection had already moved.
class CheckListBoxTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    List = make<TCheckListBox>(Bounds(10, 10, 150, 100));
    for (const char* Item : {"one", "two", "three"}) List->Items()->Add(QString::fromLatin1(Item));
    List->OnClickCheck = TNotifyEvent([this](TObject*) { Log << QStringLiteral("check %1").arg(List->ItemIndex()); });
    List->OnClick = TNotifyEvent([this](TObject*) { Log << QStringLiteral("click %1").arg(List->ItemIndex()); });
    Form->Show();
    test::Activate(Form);
  }
  // The box is drawn 13 pixels wide from client x 2, so x 8 is its middle column (2 + 6). ItemRect
  // gives the row, which keeps the point right for whatever item height the font yields.
  TPoint box(Integer Row) { return TPoint{8, List->ItemRect(Row).Top + List->ItemHeight() / 2}; }
  TPoint text(Integer Row) { return TPoint{60, List->ItemRect(Row).Top + List->ItemHeight() / 2}; }

  TCheckListBox* List = nullptr;
  QStringList Log;
};

TEST_F(CheckListBoxTest, APressOnTheBoxTogglesItAndReports) {
  test::Click(List, box(1));
  EXPECT_TRUE(List->Checked(1));
  EXPECT_EQ(List->ItemIndex(), 1);
  test::Click(List, text(1));
  EXPECT_TRUE(List->Checked(1)) << "a press on the text only selects";
  test::Click(List, box(1));
  EXPECT_FALSE(List->Checked(1));
  // Three presses leave five entries: a press on the box reports the check and then the click, a
  // press on the text reports the click alone.
  EXPECT_EQ(Log, (QStringList{"check 1", "click 1", "click 1", "check 1", "click 1"}));
}

TEST_F(CheckListBoxTest, SpaceTogglesTheSelectedItem) {
  List->SetItemIndex(2);
  List->SetFocus();
  test::Key(gdi::VK_SPACE);
  EXPECT_TRUE(List->Checked(2));
  EXPECT_EQ(List->ItemIndex(), 2) << "the space selects no item by its text";
  EXPECT_EQ(Log, (QStringList{"check 2"}));
}

TEST_F(CheckListBoxTest, MarksFollowTheirItems) {
  List->SetChecked(2, true);
  List->Items()->Insert(0, QStringLiteral("zero"));
  EXPECT_TRUE(List->Checked(3));
  EXPECT_FALSE(List->Checked(0));
  List->Items()->Delete(1);
  EXPECT_TRUE(List->Checked(2));
  // Zero, two and three are left here, so index 7 lies past the end: setting it must do nothing
  // and reading it must give false.
  List->SetChecked(7, true);
  EXPECT_FALSE(List->Checked(7));
  List->Clear();
  EXPECT_FALSE(List->Checked(0));
  EXPECT_TRUE(Log.isEmpty()) << "code fires nothing";
}

TEST_F(CheckListBoxTest, TheBoxIsTheClassicCheckBox) {
  List->SetChecked(0, true);
  List->Repaint();
  const TRect Row = List->ItemRect(0);
  const Integer Top = Row.Top + (Row.Height() - 13) / 2;
  auto Image = test::Snapshot(List);
  auto Painter = PainterImage(13, 13, clWindow, [](gdi::HDC DC) {
    TRect R = Rect(0, 0, 13, 13);
    gdi::DrawFrameControl(DC, &R, gdi::DFC_BUTTON, gdi::DFCS_BUTTONCHECK | gdi::DFCS_CHECKED);
  });
  // The snapshot includes the window's frame while ItemRect counts from inside it, so both
  // coordinates are shifted by this edge before the pixels are compared.
  constexpr Integer Edge = 2;  // the sunken client edge
  Integer Different = 0;
  for (Integer Y = 0; Y < 13; ++Y)
    for (Integer X = 0; X < 13; ++X)
      Different += Image->Canvas()->Pixels(Edge + 2 + X, Edge + Top + Y) != Painter->Canvas()->Pixels(X, Y);
  EXPECT_EQ(Different, 0);
}

}  // namespace
