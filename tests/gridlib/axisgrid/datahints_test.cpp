// Data hints of cells and the hot-tracked image and text bounds.
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/lahintwindow.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/hints.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

namespace {

// The rectangles are built from the measured size of the text, so the limits hold for any font.
TEST(CellTextOverflowTest, WidthLessFrameAndMarginOrHeightLessInterlinear) {
  TBitmap B;
  B.SetSize(10, 10);
  TCanvas* C = B.Canvas();
  const int W = C->TextWidth("Text"), H = C->TextHeight("Text");
  struct Case {
    TRect Rect;
    Integer Margin;
    TAlignment Alignment;
    bool EndEllipsis;
    bool Expected;
  };
  // If the text measures 30, a width of 34 just fits and 33 overflows. A margin of 2 makes 34 too
  // narrow, and right alignment with an end ellipsis makes even 36 too narrow. In height, 3 spare
  // pixels are enough and 2 are not.
  for (const Case& K : {Case{TRect(0, 0, W + 4, H + 3), 0, taLeftJustify, false, false},
                        Case{TRect(0, 0, W + 3, H + 3), 0, taLeftJustify, false, true},
                        Case{TRect(0, 0, W + 4, H + 3), 2, taLeftJustify, false, true},
                        Case{TRect(0, 0, W + 6, H + 3), 0, taRightJustify, true, true},
                        Case{TRect(0, 0, W + 4, H + 2), 0, taLeftJustify, false, true}}) {
    // Zeroed first, so the checks below show that the measured size is handed back whether or not
    // the text overflows.
    Integer TW = 0, TH = 0;
    EXPECT_EQ(CellTextOverflowsEh(0, C, K.Margin, 4, "Text", K.Rect, false, true, TW, TH, K.Alignment, K.EndEllipsis),
              K.Expected)
        << K.Rect.Width() << "x" << K.Rect.Height() << " margin " << K.Margin;
    EXPECT_EQ(TW, W);
    EXPECT_EQ(TH, H);
  }
}

// A layout object at a fixed place in its parent, of a fixed needed size.
class TPlacedObject : public TLaControlEh {
  RTL_CLASS(TPlacedObject, TLaControlEh)
public:
  explicit TPlacedObject(TComponent* AOwner) : TLaControlEh(AOwner) {}
  TRect Place;
  // Ignores the size offered and asks for exactly the size of Place.
  TSize DoQueryLayoutClientArea(TSize, TCanvas*) override { return {Place.Width(), Place.Height()}; }
  TSize DoPerformLayout(TSize PerfSize, TCanvas* ACanvas) override {
    // Each child is laid out at its own Place. The cast requires that only TPlacedObject children
    // are added.
    for (TLaObjectEh* Child : Children()) {
      auto* P = static_cast<TPlacedObject*>(Child);
      P->PerformLayout(P->Place, ACanvas);
    }
    return PerfSize;
  }
};

// A grid with one bar on field "B" and tool tips on. setText() writes the first record, cell()
// gives the rectangle that shows it, and hintAt() asks the grid for the hint at a point.
class AxisGridHintTest : public AxisGridFixture {
protected:
  void SetUp() override {
    AxisGridFixture::SetUp();
    Grid->SetBorderStyle(bsNone);
    Data->Open();
    Grid->DataLink()->SetBufferCount(10);
    Grid->SetDataSource(Source);
    Bar = addBar("B");
    // Set in the shared defaults after the bar was added; the bar has no setting of its own and
    // follows them.
    Grid->AxisBarDefValues()->SetToolTips(true);
    Form->Show();
  }
  void setText(const String& Text) {
    Data->First();
    Data->Edit();
    Data->FieldByName("B")->SetAsString(Text);
    Data->Post();
  }
  // FixedRowCount is the index of the first row below the fixed ones, which is the first data row.
  TRect cell() { return Grid->CellRect(Grid->ColOfBar(Bar->Index()), Grid->FixedRowCount(), false); }
  // The grid's answer to a hint request at Point.
  THintInfo hintAt(TPoint Point) {
    THintInfo Info;
    Info.CursorPos = Point;
    // A position that no expected answer has, so a grid that left it alone would be noticed.
    Info.HintPos = TPoint{-100, -100};
    // Sends the hint request directly, without waiting for the mouse to rest. The grid writes its
    // answer into Info through the pointer.
    Grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<gdi::LPARAM>(&Info));
    return Info;
  }
  TAxisBarEh* Bar = nullptr;
};

TEST_F(AxisGridHintTest, OnlyAClippedTextShowsWhole) {
  Grid->SetColWidths(Grid->ColOfBar(0), 60);
  setText("ab");
  const TRect R = cell();
  // "ab" fits in the 60 pixel column, so there is nothing more to show.
  EXPECT_TRUE(hintAt(TPoint{R.Left + 5, R.Top + 5}).HintStr.isEmpty());
  setText("twenty chars of text");
  const THintInfo Info = hintAt(TPoint{R.Left + 5, R.Top + 5});
  EXPECT_EQ(Info.HintStr, "twenty chars of text");
  EXPECT_EQ(Info.CursorRect.Left, R.Left);
  // The grid answers in screen coordinates; converted back, the hint starts one pixel above the
  // cell.
  EXPECT_EQ(Grid->ScreenToClient(Info.HintPos), (TPoint{R.Left, R.Top - 1}));
}

// The hint is placed where the text starts for each alignment: left at the
// cell, right ending at the cell's right, centred between.
TEST_F(AxisGridHintTest, HintPositionFollowsTheAlignment) {
  Grid->SetColWidths(Grid->ColOfBar(0), 60);
  setText("twenty chars of text");
  Bar->SetWordWrap(false);  // a string bar wraps when its row has room for two lines
  const TRect R = cell();
  int X[3];
  const TAlignment Alignments[3] = {taLeftJustify, taCenter, taRightJustify};
  for (int I = 0; I < 3; ++I) {
    Bar->SetAlignment(Alignments[I]);
    const THintInfo Info = hintAt(TPoint{R.Left + 5, R.Top + 5});
    ASSERT_FALSE(Info.HintStr.isEmpty()) << I;
    X[I] = Grid->ScreenToClient(Info.HintPos).X;
  }
  EXPECT_EQ(X[0], R.Left);
  const int TW = Grid->Canvas()->TextWidth("twenty chars of text");
  // The text is wider than the cell, so a right-aligned one starts left of it. With a cell from 0
  // to 60 and a text of 100, the hint starts at -45, and the centred one between that and 0.
  EXPECT_EQ(X[2], R.Right - TW - 5);
  EXPECT_GT(X[1], X[2]);
  EXPECT_LT(X[1], X[0]);
}

TEST_F(AxisGridHintTest, ImageAndTextBoundsActAsLinks) {
  auto* Images = new TImageList(Form);
  Images->SetWidth(16);
  Images->SetHeight(16);
  TBitmap Red;
  Red.SetSize(16, 16);
  Images->Add(&Red, nullptr);
  // The image needs a list, the image-and-text mode and the link flag together before both parts
  // of the cell react as links.
  Bar->SetImageList(Images);
  Bar->SetShowImageAndText(true);
  Bar->SetCellDataIsLink(true);
  // Leaves free space beyond the image and the short text, which the last mouse position needs.
  Grid->SetColWidths(Grid->ColOfBar(0), 120);
  Grid->SetRowHeights(Grid->FixedRowCount(), 24);
  setText("text");
  const TRect R = Grid->CellRect(Grid->ColOfBar(0), Grid->FixedRowCount(), true);
  // The bounds are worked out when the mouse moves over the cell, so this comes before they are
  // read.
  test::MouseMove(Grid, TPoint{R.Left + 60, R.Top + 10});  // enter the cell
  ASSERT_EQ(Grid->MouseCellTextBounds().size(), 2u);
  // Index 0 is the image and index 1 the text. Both are relative to the cell's corner, which is
  // why R.Left and R.Top are added to the mouse positions below.
  const TRect Image = Grid->MouseCellTextBounds()[0];
  const TRect Text = Grid->MouseCellTextBounds()[1];
  EXPECT_EQ(Image, TRect(0, 0, 16, 16));

  test::MouseMove(Grid, TPoint{R.Left + Image.Left + 3, R.Top + Image.Top + 3});
  EXPECT_EQ(Grid->MousePointInCellTextBoundIndex(), 0);
  EXPECT_TRUE(Grid->IsHotImageLink());
  EXPECT_FALSE(Grid->IsMouseInCellTextBound());

  // the text bound starts under the image; its end is past it
  ASSERT_GT(Text.Right - 2, Image.Right);
  test::MouseMove(Grid, TPoint{R.Left + Text.Right - 2, R.Top + Text.Top + 2});
  EXPECT_EQ(Grid->MousePointInCellTextBoundIndex(), 1);
  EXPECT_TRUE(Grid->IsMouseInCellTextBound());
  EXPECT_FALSE(Grid->IsHotImageLink());
  EXPECT_TRUE(Grid->IsHotDataLink());

  // The corner is inside the cell but in neither bound, so the index is -1 and the cell is no link
  // there.
  test::MouseMove(Grid, TPoint{R.Right - 3, R.Bottom - 3});
  EXPECT_EQ(Grid->MousePointInCellTextBoundIndex(), -1);
  EXPECT_FALSE(Grid->IsHotDataLink());
}

// A cell with a layout host hints what its object under the mouse (or a
// parent) offers: a text, or a tree the layout hint window measures through
// the parameters; an object offering nothing, or no object, gives no hint.
TEST_F(AxisGridHintTest, LayoutObjectsOfTheCellGiveTheirHint) {
  // Owner owns the layout objects and is declared before Host, so the objects outlive the host
  // that refers to them.
  TComponent Owner(nullptr);
  TLaHost Host(nullptr);
  auto place = [&Owner](TRect Place) {
    auto* Object = new TPlacedObject(&Owner);
    Object->Place = Place;
    return Object;
  };
  // Root is 60 wide with three children of 20 side by side: Plain from 0, Rich from 20, Silent
  // from 40. Tree is not added to Root; it serves only as the content of the hint Rich offers.
  TPlacedObject* Root = place(TRect(0, 0, 60, 16));
  TPlacedObject* Plain = place(TRect(0, 0, 20, 16));
  TPlacedObject* Rich = place(TRect(20, 0, 40, 16));
  TPlacedObject* Silent = place(TRect(40, 0, 60, 16));
  TPlacedObject* Tree = place(TRect(0, 0, 120, 40));
  Root->AddObject(Plain);
  Root->AddObject(Rich);
  Root->AddObject(Silent);
  // The part before the bar is the short hint, the part a hint window shows.
  Plain->SetHint("Short|Long");
  Rich->OnGetHintInfo = [Tree](TLaObjectEh*, TLaHintInfoEventArgs* Args) {
    Args->HintObject = Tree;
    Args->HideTimeout = 900;
    Args->Handled = true;
  };
  Host.SetLaObject(Root);
  // The objects have no bounds until the layout has run, and finding the one under the mouse
  // depends on them.
  Host.UpdateLayout(TRect(0, 0, 60, 16), Grid->Canvas());
  Grid->CellLaHost = &Host;
  Grid->SetColWidths(Grid->ColOfBar(0), 80);
  setText("ab");
  const TRect R = cell();
  const TRect CellR = Grid->CellEditRectAbs(Grid->ColOfBar(0), Grid->FixedRowCount());
  auto at = [&](int X) { return TPoint{CellR.Left + X, CellR.Top + 5}; };

  const THintInfo Short = hintAt(at(5));
  EXPECT_EQ(Short.HintStr, "Short");
  // A plain text also goes through the layout hint window; the null hint object tells it that
  // there is only text.
  EXPECT_EQ(Grid->HintParams.HintWindowClass, TLaHintWindowEh::StaticClass());
  EXPECT_EQ(Grid->HintParams.HintData, &Grid->HintParams);
  EXPECT_EQ(Grid->HintParams.LaHintObject(), nullptr);
  // Covers the object and not the whole cell, so moving on to the neighbour asks for a hint again.
  EXPECT_EQ(Short.CursorRect, TRect(R.Left, R.Top, R.Left + 20, R.Top + 16));

  const THintInfo RichInfo = hintAt(at(25));
  // An empty string would mean no hint, so a hint made only of a tree carries this fixed text.
  EXPECT_EQ(RichInfo.HintStr, "<HintData>");
  EXPECT_EQ(RichInfo.CursorRect, TRect(R.Left + 20, R.Top, R.Left + 40, R.Top + 16));
  EXPECT_EQ(Grid->HintParams.HideTimeout, 900);
  IDataHintParamsEh* Params = &Grid->HintParams;
  EXPECT_EQ(Params->LaHintObject(), Tree);
  EXPECT_EQ(Params->Grid(), nullptr);
  EXPECT_LT(Params->DataRowNum(), 0);
  auto* Window = new TLaHintWindowEh(nullptr);
  // Tree needs 120 by 40; the window adds 2 to the width, and the limit of 300 is not reached.
  EXPECT_EQ(Window->CalcHintRect(300, RichInfo.HintStr, Grid->HintParams.HintData), TRect(0, 0, 122, 40));
  EXPECT_TRUE(Window->LaHost()->Visible());
  EXPECT_EQ(Window->LaHost()->LaObject(), Tree);
  Window->Free();

  // 45 lies in Silent, which offers nothing, as does its parent Root. 70 is past Root's 60 but
  // still inside the 80 wide column. The window class left by the previous hint must be cleared in
  // both cases.
  for (int X : {45, 70}) {
    EXPECT_TRUE(hintAt(at(X)).HintStr.isEmpty()) << X;
    EXPECT_EQ(Grid->HintParams.HintWindowClass, nullptr) << X;
  }
  // Host and the objects are locals while the grid lives on until TearDown, so both links are cut
  // here.
  Host.SetLaObject(nullptr);
  Grid->CellLaHost = nullptr;
}

}  // namespace
