// Cells drawn through layout hosts: a column that highlights hyperlinks
// paints its links in the link colour, the cell under the mouse gets a host
// of its own (and only that cell), and a press on the link there reaches
// the column's link event.
#include "gridlib/base/lahost.h"
#include "gridlib/base/laflow.h"
#include "gridlib/base/laobjects.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/db/datasource.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

class DBGridLaHostTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    auto* Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("K", ftInteger);
    Data->FieldDefs()->Add("Url", ftString, 60);
    Data->AppendRow({1, String("see http://a.org now")});
    Data->AppendRow({2, String("plain words only")});
    Data->Open();
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    Grid->Columns()->Add()->SetFieldName("K");
    Links = Grid->Columns()->Add();
    Links->SetFieldName("Url");
    Links->SetWidth(200);
    Links->SetHighlightHyperLinks(true);
    Form->Show();
  }
  // The middle of a data cell of the link column (data row 0 the first).
  TPoint cellPoint(Integer DataRow, Integer DX = -1) {
    const TRect R = Grid->CellRect(Grid->IndicatorOffset() + 1, Grid->TopDataOffset() + DataRow, false);
    return TPoint{DX < 0 ? (R.Left + R.Right) / 2 : R.Left + DX, (R.Top + R.Bottom) / 2};
  }
  // A point on the link of Column's cell (Col, Row), found by the
  // mouse-over host's own hit test.
  TPoint linkPoint(Integer Col, Integer Row, TColumnEh* Column) {
    const TRect Edit = Grid->CellEditRectAbs(Col, Row, Column);
    test::MouseMove(Grid, TPoint{Edit.Left + 2, (Edit.Top + Edit.Bottom) / 2});
    Grid->Repaint();  // lays the host's copy out
    auto* Host = dynamic_cast<TLaHost*>(Grid->GetCellLaHost(Col, Row, Column));
    auto* Block = Host ? dynamic_cast<TLaFlowRichBlockEh*>(Host->LaObject()) : nullptr;
    EXPECT_NE(Block, nullptr);
    if (!Block) return TPoint{-1, -1};
    const TRect InHost = Host->LaObjectInHostRect(Block);
    for (Integer X = InHost.Left; X < InHost.Right; ++X) {
      const TPoint P{X, (InHost.Top + InHost.Bottom) / 2};
      if (Block->GetBlockItemAtPos(TPoint{P.X - InHost.Left, P.Y - InHost.Top}))
        return TPoint{Edit.Left + P.X + 1, Edit.Top + P.Y};
    }
    ADD_FAILURE() << "no link found in the cell";
    return TPoint{-1, -1};
  }
  TObject* hostOf(Integer DataRow, Integer Col = 1) {
    return Grid->GetCellLaHost(Grid->IndicatorOffset() + Col, Grid->TopDataOffset() + DataRow, nullptr);
  }
  // A system that reads right to left, for this test: the grid's reading
  // direction and the system's flag go back at its end.
  void allowRightToLeft() {
    MiddleEastBefore = SysLocale.MiddleEast;
    SysLocale.MiddleEast = true;
  }
  void TearDown() override {
    if (MiddleEastBefore) {
      Grid->SetBiDiMode(bdLeftToRight);
      SysLocale.MiddleEast = *MiddleEastBefore;
    }
    DBGridFixture::TearDown();
  }

  TColumnEh* Links = nullptr;
  std::optional<bool> MiddleEastBefore;
};

}  // namespace

TEST_F(DBGridLaHostTest, LinksArePaintedInTheLinkColourOnlyWhereTheTextHasOne) {
  Grid->Repaint();
  std::unique_ptr<TBitmap> Shot = test::Snapshot(Grid);
  const Integer Col = Grid->IndicatorOffset() + 1;
  const TRect WithLink = Grid->CellRect(Col, Grid->TopDataOffset(), false);
  const TRect Plain = Grid->CellRect(Col, Grid->TopDataOffset() + 1, false);
  // the link colour's ink, smoothed edges included
  const auto bluish = [&](const TRect& R) {
    int Count = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) {
        const QRgb P = Shot->Image().pixel(X, Y);
        Count += qBlue(P) > qRed(P) + 60 && qBlue(P) > qGreen(P) + 20;
      }
    return Count;
  };
  EXPECT_GT(bluish(WithLink), 10);
  EXPECT_EQ(bluish(Plain), 0);
  EXPECT_GT(InkIn(Shot.get(), Plain), 0) << "the plain text is drawn through the host too";
}

TEST_F(DBGridLaHostTest, TheCellUnderTheMouseHasAHostOfItsOwnUntilTheMouseMovesOn) {
  EXPECT_EQ(hostOf(0), nullptr);
  test::MouseMove(Grid, cellPoint(0));
  TObject* First = hostOf(0);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(hostOf(1), nullptr);
  EXPECT_EQ(hostOf(0, 0), nullptr) << "a column without links has no host";

  test::MouseMove(Grid, cellPoint(1));
  EXPECT_EQ(hostOf(0), nullptr);
  EXPECT_NE(hostOf(1), nullptr);

  test::MouseMove(Grid, TPoint{2, cellPoint(1).Y});  // the indicator
  EXPECT_EQ(hostOf(1), nullptr);
}

TEST_F(DBGridLaHostTest, APressOnTheLinkReachesTheColumnsLinkEvent) {
  String Clicked;
  Links->OnInCellHyperLinkClick = TDBGridEhInCellHyperLinkClickEventEh(
      [&](TCustomDBGridEh*, TDBGridEhInCellHyperLinkClickEventErgs* Params) { Clicked = Params->LinkText; });
  const TPoint OnLink = linkPoint(Grid->IndicatorOffset() + 1, Grid->TopDataOffset(), Links);
  ASSERT_GE(OnLink.X, 0);
  test::MouseMove(Grid, OnLink);
  test::Click(Grid, OnLink);
  EXPECT_EQ(Clicked, "http://a.org");
  Clicked.clear();
  test::Click(Grid, cellPoint(1));
  EXPECT_TRUE(Clicked.isEmpty());
}

// In a row panel every column has its own cell in the record's panel: a
// column's links and layout objects are placed from there (mirrored in the
// panel right to left), and the mouse over the link of the second column
// finds it and a press reaches the link event, in both directions.
TEST_F(DBGridLaHostTest, InARowPanelALinkIsFoundInItsColumnsOwnCell) {
  Grid->RowPanel()->SetActive(true);
  // the presses here are the links': a press on the current cell would open its editor
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgEditing});
  const Integer Col = Grid->IndicatorOffset(), Row = Grid->TopDataOffset();
  allowRightToLeft();
  String Clicked;
  Links->OnInCellHyperLinkClick = TDBGridEhInCellHyperLinkClickEventEh(
      [&](TCustomDBGridEh*, TDBGridEhInCellHyperLinkClickEventErgs* Params) { Clicked = Params->LinkText; });
  for (const TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Mode == bdLeftToRight ? "left to right" : "right to left");
    Grid->SetBiDiMode(Mode);
    Grid->SetSelectedIndex(0);  // the current cell's highlight would pass for the link's ink
    const TRect Cell = Grid->CellRectAbs(Col, Row, false);
    const TRect P = Links->RowPlacement().DataRect();
    ASSERT_GT(P.Left, 0) << "the link column stands second in the panel";
    const TRect Place = Mode == bdLeftToRight
                            ? TRect(Cell.Left + P.Left, Cell.Top + P.Top, Cell.Left + P.Right, Cell.Top + P.Bottom)
                            : TRect(Cell.Right - P.Right, Cell.Top + P.Top, Cell.Right - P.Left, Cell.Top + P.Bottom);
    EXPECT_EQ(Grid->CellEditRectAbs(Col, Row, Links), Place);
    EXPECT_EQ(Grid->CellEditRectAbs(Col, Row), Cell) << "the whole cell without a column";

    Grid->Repaint();
    // the link's ink where the grid painted it; the picture holds the frame too
    const std::unique_ptr<TBitmap> Shot = test::Snapshot(Grid);
    const TPoint Client = Grid->ClientToScreen(TPoint{0, 0});
    const TPoint Corner = Form->ClientToScreen(TPoint{Grid->Left(), Grid->Top()});
    const Integer Y = (Place.Top + Place.Bottom) / 2;
    Integer LinkX = -1;
    for (Integer X = Place.Left; X < Place.Right && LinkX < 0; ++X) {
      const QRgb Pixel = Shot->Image().pixel(X + Client.X - Corner.X, Y + Client.Y - Corner.Y);
      if (qBlue(Pixel) > qRed(Pixel) + 60 && qBlue(Pixel) > qGreen(Pixel) + 20) LinkX = X;
    }
    ASSERT_GE(LinkX, 0) << "no link painted in the column's cell";
    const TPoint OnLink{LinkX + 2, Y};
    test::MouseMove(Grid, OnLink);
    Grid->Repaint();  // lays the host's copy out
    test::MouseMove(Grid, OnLink);
    ASSERT_NE(Grid->GetCellLaHost(Col, Row, Links), nullptr);
    EXPECT_EQ(Grid->GetCellLaHost(Col, Row, Grid->Columns()->Items(0)), nullptr) << "the other column has no host";
    test::Click(Grid, OnLink);
    EXPECT_EQ(Clicked, "http://a.org");
    Clicked.clear();
    test::Click(Grid, TPoint{Place.Right - 5, Y});
    EXPECT_TRUE(Clicked.isEmpty()) << "the plain text after the link";
  }
}

// In a row panel every press on a link of the current column reaches the
// link event, the second as the first (apart in time, not a double click),
// in both directions.
TEST_F(DBGridLaHostTest, InARowPanelEachPressOnALinkOfTheCurrentColumnReachesTheLinkEvent) {
  test::TStepClock Clock{1000, 0};
  TClockScope ClockScope{Clock};
  Grid->RowPanel()->SetActive(true);
  const Integer Col = Grid->IndicatorOffset(), Row = Grid->TopDataOffset();
  allowRightToLeft();
  int Clicks = 0;
  Links->OnInCellHyperLinkClick = TDBGridEhInCellHyperLinkClickEventEh(
      [&Clicks](TCustomDBGridEh*, TDBGridEhInCellHyperLinkClickEventErgs*) { ++Clicks; });
  for (const TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Mode == bdLeftToRight ? "left to right" : "right to left");
    Grid->SetBiDiMode(Mode);
    Grid->SetSelectedIndex(Links->Index());
    const TPoint OnLink = linkPoint(Col, Row, Links);
    ASSERT_GE(OnLink.X, 0);
    for (int Press = 1; Press <= 2; ++Press) {
      SCOPED_TRACE(Press);
      Clicks = 0;
      Clock.Advance(gdi::GetDoubleClickTime() + 1);
      test::MouseMove(Grid, OnLink);
      test::Click(Grid, OnLink);
      EXPECT_EQ(Clicks, 1);
      EXPECT_EQ(Grid->SelectedIndex(), Links->Index());
    }
  }
}

// A right-to-left grid draws a link cell as a left-to-right one does, in
// the cell's mirrored place (not mirrored itself, which cut the text and
// started it mid-cell), and the mouse finds the link where it is drawn.
TEST_F(DBGridLaHostTest, RightToLeftALinkCellIsDrawnInItsMirroredPlaceAndFoundThere) {
  Grid->SetBorderStyle(bsNone);  // the window's pixels in client coordinates
  const Integer Col = Grid->IndicatorOffset() + 1, Row = Grid->TopDataOffset();
  const auto cellImage = [&] {
    Grid->Repaint();
    const TRect R = Grid->CellEditRectAbs(Col, Row);
    return test::WindowImage(Grid).copy(R.Left, R.Top, R.Width(), R.Height());
  };
  const auto linkInk = [](QRgb P) { return qBlue(P) > qRed(P) + 60 && qBlue(P) > qGreen(P) + 20; };
  const auto anyInk = [](QRgb P) { return qGray(P) < 224; };
  // where Ink lies in Image, a line of marks per pixel row
  const auto inkOf = [](const QImage& Image, auto Ink) {
    std::string Marks;
    for (int Y = 0; Y < Image.height(); ++Y) {
      for (int X = 0; X < Image.width(); ++X) Marks += Ink(Image.pixel(X, Y)) ? '#' : '.';
      Marks += '\n';
    }
    return Marks;
  };
  const QImage LeftToRight = cellImage();
  allowRightToLeft();
  Grid->SetBiDiMode(bdRightToLeft);
  const QImage RightToLeft = cellImage();
  SaveForReview(test::WindowImage(Grid), QStringLiteral("dbgrid-links-rtl.png"));
  EXPECT_EQ(inkOf(RightToLeft, linkInk), inkOf(LeftToRight, linkInk)) << "the link in the same place of the cell";
  // the words beside it read right to left (their spaces trade sides), but
  // none is cut
  const auto count = [](const std::string& Marks) { return std::count(Marks.begin(), Marks.end(), '#'); };
  EXPECT_EQ(count(inkOf(RightToLeft, anyInk)), count(inkOf(LeftToRight, anyInk)));

  String Clicked;
  Links->OnInCellHyperLinkClick = TDBGridEhInCellHyperLinkClickEventEh(
      [&](TCustomDBGridEh*, TDBGridEhInCellHyperLinkClickEventErgs* Params) { Clicked = Params->LinkText; });
  const TRect Place = Grid->CellEditRectAbs(Col, Row);
  const Integer Y = (Place.Top + Place.Bottom) / 2;
  // the first ink of the text ("see") and of the link, where they are drawn
  Integer TextX = -1, LinkX = -1;
  for (Integer X = Place.Left; X < Place.Right && LinkX < 0; ++X) {
    const QRgb Pixel = test::WindowImage(Grid).pixel(X, Y);
    if (TextX < 0 && anyInk(Pixel)) TextX = X;
    if (linkInk(Pixel)) LinkX = X;
  }
  ASSERT_GE(TextX, 0) << "no text painted in the cell";
  ASSERT_GE(LinkX, 0) << "no link painted in the cell";
  const TPoint OnLink{LinkX + 2, Y};
  test::MouseMove(Grid, OnLink);
  Grid->Repaint();  // lays the host's copy out
  test::MouseMove(Grid, OnLink);
  test::Click(Grid, OnLink);
  EXPECT_EQ(Clicked, "http://a.org");
  Clicked.clear();
  test::Click(Grid, TPoint{TextX + 1, Y});
  EXPECT_TRUE(Clicked.isEmpty()) << "the plain text before the link";
}

// In a row panel the hint of a layout object is measured from its column's
// own cell in the panel, so the object under the mouse answers: near the
// end of the second column's part, a point measured from the whole panel
// cell lay past the object.
TEST_F(DBGridLaHostTest, InARowPanelALayoutObjectsHintIsMeasuredFromItsColumnsCell) {
  Grid->RowPanel()->SetActive(true);
  Links->GetCellLaControl()->SetHint(QStringLiteral("Open the link|the whole text"));
  const TRect Place = Grid->CellEditRectAbs(Grid->IndicatorOffset(), Grid->TopDataOffset(), Links);
  ASSERT_GT(Links->RowPlacement().DataRect().Left, 10) << "the link column stands second in the panel";
  const TPoint NearTheEnd{Place.Right - 4, (Place.Top + Place.Bottom) / 2};
  test::MouseMove(Grid, NearTheEnd);
  Grid->Repaint();  // lays the host's copy out
  test::MouseMove(Grid, NearTheEnd);
  const THintInfo Info = hintOf(Grid, NearTheEnd);
  EXPECT_EQ(Info.HintStr, "Open the link");
  EXPECT_TRUE(Info.CursorRect.Contains(NearTheEnd)) << "the object's rectangle lies where the mouse is";
}
