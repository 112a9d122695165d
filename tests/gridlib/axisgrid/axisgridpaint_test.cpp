// The axis grid's cell drawing: colour mixing, highlight colours, painted
// text, check box, key image and picture cells, the 3D frame in both reading
// orders, and unreadable pictures.
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/valuetext.h"
#include "platform/db/fieldclasses.h"
#include "platform/os/locales.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/styles.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// QRgb holds red in its high colour byte, TColor in its low one, so the channels are taken apart
// and joined again. Alpha is dropped, which lets the result be compared with the cl constants.
TColor pixelOf(const QImage& Image, int X, int Y) {
  const QRgb P = Image.pixel(X, Y);
  return TColor(gdi::RGB(gdi::BYTE(qRed(P)), gdi::BYTE(qGreen(P)), gdi::BYTE(qBlue(P))));
}

// Counts exact matches only, with Right and Bottom excluded. A system colour has to go through
// ColorToRGB before it is compared with pixels read this way.
int countOf(const QImage& Image, const TRect& R, TColor Color) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) N += pixelOf(Image, X, Y) == Color;
  return N;
}

// Dark pixels (every channel under 100) in R.
int inkIn(const QImage& Image, const TRect& R) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const TColor C = pixelOf(Image, X, Y);
      // The largest channel decides, so saturated colours are not ink: clRed has a channel of 255.
      // Black text is counted even beside a red image.
      N += std::max({C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF}) < 100;
    }
  return N;
}

// The ink's horizontal extent in R: (first column, last column), (-1, -1)
// without ink.
std::pair<int, int> inkColumns(const QImage& Image, const TRect& R) {
  int First = -1, Last = -1;
  // Each column is tested as a rectangle one pixel wide, so one dark pixel anywhere in its height
  // is enough.
  for (int X = R.Left; X < R.Right; ++X)
    if (inkIn(Image, TRect(X, R.Top, X + 1, R.Bottom)) > 0) {
      if (First < 0) First = X;
      Last = X;
    }
  return {First, Last};
}

// The horizontal extent of pixels other than white in R, less its right
// and bottom lines.
std::pair<int, int> drawnColumns(const QImage& Image, const TRect& R) {
  int First = -1, Last = -1;
  // The last column and row are left out so that a line drawn there is not taken for the cell's
  // content.
  for (int X = R.Left; X < R.Right - 1; ++X)
    for (int Y = R.Top; Y < R.Bottom - 1; ++Y)
      if (pixelOf(Image, X, Y) != clWhite) {
        if (First < 0) First = X;
        Last = X;
        break;
      }
  return {First, Last};
}

// The buffer writes straight into Bytes, so the returned array holds a complete picture file in
// the named Qt format.
QByteArray encoded(const QImage& Image, const char* Format) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, Format);
  return Bytes;
}

QImage solidImage(int W, int H, QColor Color) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Color);
  return Image;
}

TEST(LightenColorTest, MixesHalfThenLightensAndUngrays) {
  struct Case {
    TColor A, B;
    bool Ungray;
    TColor Expected;
  };
  // Channels are worked out separately: clRed with clBlack gives 0xBA in the red byte, as black
  // with white does, and 0x87 in the others, as black with black does. Ungray raises 0x87 to 0x8A
  // here.
  for (const Case& C : {Case{clBlack, clBlack, false, TColor(0x878787)}, Case{clBlack, clBlack, true, TColor(0x8A8A8A)},
                        Case{clBlack, clWhite, false, TColor(0xBABABA)},
                        Case{clRed, clBlack, false, TColor(0x8787BA)}})
    EXPECT_EQ(LightenColorEh(C.A, C.B, C.Ungray), C.Expected) << std::hex << C.Expected;
}

class AxisGridPaintTest : public AxisGridFixture {
protected:
  void SetUp() override {
    AxisGridFixture::SetUp();
    // Without a border the rectangles from CellRect can index the window's image directly.
    Grid->SetBorderStyle(bsNone);
  }
  // The grid shown and painted, unfocused; its window's pixels.
  const QImage& painted() {
    // Only the first call shows the form and moves the focus. Later calls leave the focus alone,
    // so a test can focus the grid after one painting and see the focused look in the next.
    if (!Form->Visible()) {
      Form->Show();
      Form->SetFocus();  // from the grid, the form's first tab stop
    }
    Grid->Invalidate();
    Grid->Repaint();
    // The image is returned by reference. A test comparing two paintings copies the first one or
    // reduces it to numbers before painting again.
    return test::WindowImage(Grid);
  }
  // The dataset open, its records all in the grid's rows.
  void openAll() {
    Data->Open();
    // Ten buffered records are more than the three rows of the fixture, so cell() can address each
    // record without scrolling. The count is set before the grid is bound.
    Grid->DataLink()->SetBufferCount(10);
    Grid->SetDataSource(Source);
  }
  // A bar's index is not a grid column number; ColOfBar converts it, here and in cell().
  void widen(TAxisBarEh* Bar, int Width) { Grid->SetColWidths(Grid->ColOfBar(Bar->Index()), Width); }
  // The rectangle of bar I in record R.
  TRect cell(int I, int R) { return Grid->CellRect(Grid->ColOfBar(I), Grid->FixedRowCount() + R, false); }
};

TEST_F(AxisGridPaintTest, HighlightColoursOfASelectedCell) {
  TRecordingStyleServices Styles;
  struct Case {
    bool Focused;
    bool ThemedRange;
    TGridDrawState State;
    bool Expected;
    TColor Color;
    TColor FontColor;
  };
  // The form must be visible before the cases below can move the focus between it and the grid.
  Form->Show();
  // Only a cell both selected and focused in the focused grid is highlighted. Otherwise the call
  // returns false and leaves both colours as passed in. The themed style changes the background
  // but keeps the black font.
  for (const Case& C : {Case{false, false, {gdSelected}, false, clRed, clBlack},
                        Case{true, false, {gdFocused}, false, clRed, clBlack},
                        Case{true, false, {gdSelected, gdFocused}, true, clHighlight, clHighlightText},
                        Case{true, true, {gdSelected, gdFocused}, true, clBtnFace, clBlack}}) {
    if (C.Focused) Grid->SetFocus();
    else Form->SetFocus();
    // Styles is local to this test, so the former services are put back at the end of each round.
    // The checks are EXPECT, not ASSERT, so that a failure still reaches that line.
    TCustomStyleServices* Old = SetStyleServices(C.ThemedRange ? &Styles : nullptr);
    Grid->SelectionDrawParams()->SetSelectionStyle(C.ThemedRange ? gsdsGridThemedEh : gsdsDefaultEh);
    // Red is none of the highlight colours, so an untouched value can be told from one that was
    // set.
    TColor Color = clRed;
    TFont Font;
    Font.SetColor(clBlack);
    EXPECT_EQ(Grid->HighlightDataCellColor(0, 0, "", C.State, Color, &Font), C.Expected);
    EXPECT_EQ(Color, C.Color);
    EXPECT_EQ(Font.Color(), C.FontColor);
    SetStyleServices(Old);
  }
}

TEST_F(AxisGridPaintTest, TextCellsAndTheFocusedCurrentCell) {
  openAll();
  // Copied because the grid is painted again below while this picture is kept.
  const QImage Unfocused = painted().copy();
  const TRect Current = cell(0, 0);
  // The sample point lies near the cell's top right corner, where it should meet background and
  // not text.
  EXPECT_EQ(pixelOf(Unfocused, Current.Right - 3, Current.Top + 2), ColorToRGB(clWindow));
  EXPECT_GT(inkIn(Unfocused, cell(1, 2)), 0);  // "b3"
  // left aligned from the cell's offset
  EXPECT_LE(inkColumns(Unfocused, cell(1, 2)).first, cell(1, 2).Left + 6);

  // The form is already visible, so the next painted() does not take the focus back from the grid.
  Form->SetActiveControl(Grid);
  const QImage& Focused = painted();
  EXPECT_EQ(pixelOf(Focused, Current.Right - 3, Current.Top + 2), ColorToRGB(clHighlight));
  // The neighbour in the same record keeps the window colour: the highlight covers the current
  // cell, not the row.
  EXPECT_EQ(pixelOf(Focused, cell(1, 0).Right - 3, cell(1, 0).Top + 2), ColorToRGB(clWindow));
}

// A string bar wraps its text when the row holds two lines unless the bar
// says otherwise; the grid's bar default decides the ellipsis.
TEST_F(AxisGridPaintTest, WrapAndEllipsisFollowTheBarsLiveValues) {
  openAll();
  Data->First();
  Data->Edit();
  Data->FieldByName("B")->SetAsString("wrap wrap wrap wrap");
  Data->Post();
  // The column is made too narrow for the four words, and the row below gets room for three lines,
  // so wrapping has both a reason and the space to show.
  widen(bar(1), 50);
  const int Line = Grid->Canvas()->TextHeight("Wg");
  Grid->SetRowHeights(Grid->FixedRowCount(), 3 * Line);
  // Counts the pixel rows holding ink, a measure of text height: wrapped text covers clearly more
  // of them than a single line.
  auto inkRows = [](const QImage& Image, const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y) N += inkIn(Image, TRect(R.Left, Y, R.Right, Y + 1)) > 0;
    return N;
  };
  const TRect R = cell(1, 0);
  const int Wrapped = inkRows(painted(), R);
  bar(1)->SetWordWrap(false);
  const QImage& OneLine = painted();
  // Half a line of margin keeps small differences in glyph height from passing as a second line.
  EXPECT_GT(Wrapped, inkRows(OneLine, R) + Line / 2);
  const std::pair<int, int> Cut = inkColumns(OneLine, R);

  // The ellipsis ends the text short of the cell's edge with its dots.
  Grid->AxisBarDefValues()->SetEndEllipsis(true);
  // The bar has no ellipsis value of its own yet, so the grid's default applies. Once the bar is
  // set to false below, its own value wins and the plain cut returns.
  const std::pair<int, int> Ellipsis = inkColumns(painted(), R);
  EXPECT_NE(Ellipsis, Cut);
  bar(1)->SetEndEllipsis(false);
  EXPECT_EQ(inkColumns(painted(), R), Cut);
}

TEST_F(AxisGridPaintTest, CheckBoxIsCentred) {
  // The field is defined while the dataset is closed, so that D exists when openAll opens it.
  Data->Close();
  Data->FieldDefs()->Add("D", ftBoolean);
  openAll();
  TAxisBarEh* Check = addBar("D");
  // Nothing sets the bar's type here; the check box comes from the boolean field.
  ASSERT_EQ(Check->GetBarType(), ctCheckboxes);
  widen(Check, 64);
  const QImage& Image = painted();
  const TRect R = cell(Check->Index(), 0);
  const auto [First, Last] = drawnColumns(Image, R);
  // Without this stop, an empty cell would give (-1, -1) and the arithmetic below would mean
  // nothing.
  ASSERT_GE(First, 0);
  EXPECT_NEAR((First + Last) / 2, (R.Left + R.Right) / 2, 2);
  EXPECT_NEAR(Last - First + 1, CheckBoxSizeEh().cx, 2);
}

TEST_F(AxisGridPaintTest, ImageBesideTextTakesItsSlot) {
  openAll();
  auto* Images = new TImageList(Form);
  Images->SetWidth(16);
  Images->SetHeight(16);
  TBitmap Red;
  Red.SetSize(16, 16);
  Red.Canvas()->Brush()->SetColor(clRed);
  Red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  Images->Add(&Red, nullptr);
  TAxisBarEh* Bar = addBar("B");
  Bar->SetImageList(Images);
  Bar->SetShowImageAndText(true);
  // The image index is supplied per cell through the column's event; index 0 is the red bitmap
  // added above.
  Grid->Column(Bar->Index())->OnGetColCellParams = [](bool, TAxisColCellParamsEh* P) { P->ImageIndex = 0; };
  widen(Bar, 120);
  const QImage& Image = painted();
  const TRect R = cell(Bar->Index(), 0);
  // A row lower than 16 pixels cuts the image, so the expected area is 16 columns times the rows
  // that fit.
  EXPECT_EQ(countOf(Image, R, clRed), 16 * std::min(16, int(R.Height())));
  // the image centred in a slot 16 + 4 wide; the text after it
  int RedRight = 0;
  for (int X = R.Left; X < R.Right; ++X)
    if (pixelOf(Image, X, R.Top + R.Height() / 2) == clRed) RedRight = X;
  // The slot of 20 leaves 2 pixels on either side, so red covers offsets 2 to 17 from the cell's
  // left; 18 with a tolerance of 1 accepts that.
  EXPECT_NEAR(RedRight, R.Left + 18, 1);
  // With the last red column at offset 17, adding 3 gives 20, the first column after the slot.
  EXPECT_GE(inkColumns(Image, TRect(RedRight + 1, R.Top, R.Right, R.Bottom)).first, RedRight + 3);
}

// A right-to-left grid writes a left-aligned text in its own reading order
// right-aligned in the mirrored rectangle.
TEST_F(AxisGridPaintTest, RightToLeftGridWritesTextOnTheRight) {
  Form->Show();
  for (bool RightToLeft : {false, true}) {
    std::unique_ptr<TUserLocaleScope> Locale;
    if (RightToLeft) Locale = std::make_unique<TUserLocaleScope>("ar_EG", false, true);
    Grid->SetBiDiMode(RightToLeft ? bdRightToLeft : bdLeftToRight);
    // Confirms that the mode has taken effect before any position is measured.
    ASSERT_EQ(Grid->UseRightToLeftAlignment(), RightToLeft);
    TBitmap B;
    B.SetSize(Grid->ClientWidth(), Grid->ClientHeight());
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clWhite);
    C->FillRect(TRect(0, 0, B.Width(), B.Height()));
    // The canvas is mirrored only around the writing, so the text is placed in logical coordinates
    // and the pixels are read in device coordinates.
    if (RightToLeft) Grid->ChangeCanvasOrientation(C, true);
    const TRect Logical(10, 10, 110, 30);
    Grid->WriteCellText(nullptr, C, Logical, false, 2, 2, "Text", taLeftJustify, tlTop, false, false, 0, 0, true);
    if (RightToLeft) Grid->ChangeCanvasOrientation(C, false);
    // Mirroring turns the span 10 to 110 into width less 110 to width less 10; a bitmap 400 wide
    // gives 290 to 390.
    const TRect Device = RightToLeft ? TRect(B.Width() - 110, 10, B.Width() - 10, 30) : Logical;
    const QImage& Image = B.Image();
    const auto [First, Last] = inkColumns(Image, Device);
    ASSERT_GE(First, 0) << RightToLeft;
    if (RightToLeft) EXPECT_GT(First, Device.Left + Device.Width() / 2);
    else EXPECT_LT(Last, Device.Left + Device.Width() / 2);
  }
}

class AxisGridPictureTest : public AxisGridPaintTest {
protected:
  void SetUp() override {
    AxisGridPaintTest::SetUp();
    Data->Close();
    Data->FieldDefs()->Add("P", ftGraphic);
    Data->Open();
    openAll();
    Bar = addBar("P");
    widen(Bar, 60);
    Grid->SetDrawGraphicData(true);
  }
  void TearDown() override {
    // Undoes the provider registration made by one of the tests, so that it does not carry over to
    // later ones.
    FreeGraphicProvidersEh();
    AxisGridPaintTest::TearDown();
  }
  // Writes to the first record, the one pictureCell() looks at, and posts it. The dataset must be
  // open.
  void store(const QByteArray& Bytes) {
    Data->First();
    Data->Edit();
    static_cast<TBlobField*>(Data->FieldByName("P"))->SetAsBytes(TBytes(Bytes.begin(), Bytes.end()));
    Data->Post();
  }
  TRect pictureCell() { return cell(Bar->Index(), 0); }
  TAxisBarEh* Bar = nullptr;
};

TEST_F(AxisGridPictureTest, AWidePictureIsScaledToTheCellWidthAndCentred) {
  const TRect R = pictureCell();
  // Twice the inner width at the full inner height forces a scale of one half. In a cell of 60 by
  // 20 the picture is 116 by 18 and comes out about 9 rows high, with about 5 rows above it.
  const QImage Blue = solidImage(2 * (R.Width() - 2), R.Height() - 2, Qt::blue);
  store(encoded(Blue, "BMP"));
  const QImage& Image = painted();
  // the content box is the cell less its 3D-free lines: width W, height H
  int Rows = 0, Top = -1;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    if (pixelOf(Image, R.Left + R.Width() / 2, Y) == clBlue) {
      if (Top < 0) Top = Y;
      ++Rows;
    }
  EXPECT_NEAR(Rows, R.Height() / 2, 1);
  EXPECT_NEAR(Top - R.Top, (R.Height() - Rows) / 2, 1);
  // Blue in the cell's first column shows that the scaled picture uses the whole width.
  EXPECT_EQ(pixelOf(Image, R.Left, Top), clBlue);
}

// Every row paints the picture of its own record, the edited one its
// unposted picture.
TEST_F(AxisGridPictureTest, EachRowShowsItsOwnPicture) {
  // The caller must already have put the dataset in edit state; posting is left to it too.
  auto setPicture = [this](const QColor& Color) {
    const QByteArray Bytes = encoded(solidImage(4, 4, Color), "BMP");
    static_cast<TBlobField*>(Data->FieldByName("P"))->SetAsBytes(TBytes(Bytes.begin(), Bytes.end()));
  };
  Data->First();
  for (const QColor& Color : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) {
    Data->Edit();
    setPicture(Color);
    Data->Post();
    Data->Next();
  }
  Data->First();
  Data->Next();
  // The second record stays in edit state while painting, so yellow must replace the posted blue
  // in its row alone.
  Data->Edit();
  setPicture(Qt::yellow);
  const QImage& Image = painted();
  const TColor Expected[3] = {clRed, clYellow, clLime};
  // Qt::green is full green, which is clLime here. The count of 16 also shows that a 4 by 4
  // picture is not enlarged.
  for (int Row = 0; Row < 3; ++Row) EXPECT_EQ(countOf(Image, cell(Bar->Index(), Row), Expected[Row]), 16) << Row;
}

TEST_F(AxisGridPictureTest, TheGraphicHeaderIsSkipped) {
  QByteArray File = encoded(solidImage(4, 4, Qt::red), "BMP");
  QByteArray Header(8, '\0');
  Header[0] = 1;
  Header[3] = 1;
  const quint32 Size = quint32(File.size());
  // The file size goes into the last four bytes, lowest byte first: 0x0136 would be stored as 36
  // 01 00 00.
  for (int I = 0; I < 4; ++I) Header[4 + I] = char((Size >> (8 * I)) & 0xFF);
  store(Header + File);
  const QImage& Image = painted();
  const TRect R = pictureCell();
  EXPECT_EQ(countOf(Image, R, clRed), 16);
}

// Truncated or corrupt data of every format, and a field whose read fails,
// show the failure's message in the cell; the grid keeps painting.
TEST_F(AxisGridPictureTest, UnreadablePicturesShowTheirMessage) {
  RegisterGraphicProviderEh(TBMPGraphicProviderEh::StaticClass());
  const QImage Red = solidImage(30, 20, Qt::red);
  // The cuts fall early: 40 bytes end inside the 54 bytes of BMP headers, and 30 bytes of PNG end
  // before its first chunk is complete. The last entry has only the BMP signature right.
  for (const QByteArray& Bytes : {encoded(Red, "BMP").left(40), encoded(Red, "PNG").left(30),
                                  encoded(Red, "JPG").left(30), QByteArray("BM not a bitmap at all")}) {
    store(Bytes);
    TPicture* Loaded = nullptr;
    String Message;
    // Loading directly must raise an exception, whereas painting the same data below must not. A
    // picture that is returned belongs to the caller and is freed.
    try {
      Loaded = Grid->GetPictureForField(Bar);
    } catch (const Exception& E) {
      Message = E.Message;
    }
    if (Loaded) Loaded->Free();
    ASSERT_FALSE(Message.isEmpty()) << Bytes.left(4).toHex().toStdString();
    EXPECT_NO_THROW(painted());
    EXPECT_GT(inkIn(test::WindowImage(Grid), pictureCell()), 0);
  }
}

TEST_F(AxisGridPictureTest, WithoutGraphicDataTheDisplayTextIsCentred) {
  // Overrides the fixture's setting, so the valid picture stored next must leave no red pixel in
  // the cell.
  Grid->SetDrawGraphicData(false);
  store(encoded(solidImage(4, 4, Qt::red), "BMP"));
  const QImage& Image = painted();
  const TRect R = pictureCell();
  EXPECT_EQ(countOf(Image, R, clRed), 0);
  const auto [First, Last] = inkColumns(Image, R);
  ASSERT_GE(First, 0);
  EXPECT_NEAR((First + Last) / 2, (R.Left + R.Right) / 2, 3);
}

// ---------------------------------------------------------------------------
// the 3D frame

class AxisGridFrameTest : public AxisGridPaintTest {
protected:
  // The frame drawn by the grid's writer on a white bitmap, canvas mirrored
  // first when the grid reads right to left.
  std::unique_ptr<TBitmap> frame(bool IsFlat, bool LeftTop, bool RightBottom) {
    auto B = std::make_unique<TBitmap>();
    B->SetSize(Grid->ClientWidth(), Grid->ClientHeight());
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clWhite);
    C->FillRect(TRect(0, 0, B->Width(), B->Height()));
    // Set after the white fill so that edges drawn with the brush show as lime, while white means
    // that no edge was drawn.
    C->Brush()->SetColor(clLime);
    if (Grid->UseRightToLeftAlignment()) Grid->ChangeCanvasOrientation(C, true);
    Grid->DrawCellFrame3D(C, TRect(10, 10, 40, 30), false, false, LeftTop, RightBottom, IsFlat);
    if (Grid->UseRightToLeftAlignment()) Grid->ChangeCanvasOrientation(C, false);
    return B;
  }
};

// Pixels of the device rectangle's edges: a right-to-left grid draws the
// logical left edge on the device's right.
TEST_F(AxisGridFrameTest, RaisedEdgesByFlatnessAndReadingOrder) {
  const TColor Light = ColorToRGB(clBtnHighlight), Shadow = ColorToRGB(clBtnShadow);
  struct Case {
    bool RightToLeft;
    bool Flat;
    bool RightBottom;
    // Colours are listed by device side. Light stays on the left in both reading orders, but
    // leaving out the logical right edge clears the device's right side in one and its left side
    // in the other.
    TColor DeviceLeft, Top, DeviceRight, Bottom;
  };
  for (const Case& C : {
           Case{false, false, true, Light, Light, Shadow, Shadow},
           Case{false, false, false, Light, Light, clWhite, Shadow},
           Case{false, true, true, Light, Light, clLime, clLime},
           Case{false, true, false, Light, Light, clWhite, clLime},
           Case{true, false, true, Light, Light, Shadow, Shadow},
           Case{true, false, false, clWhite, Light, Shadow, Shadow},
           Case{true, true, true, Light, Light, clLime, clLime},
       }) {
    std::unique_ptr<TUserLocaleScope> Locale;
    if (C.RightToLeft) Locale = std::make_unique<TUserLocaleScope>("ar_EG", false, true);
    Grid->SetBiDiMode(C.RightToLeft ? bdRightToLeft : bdLeftToRight);
    ASSERT_EQ(Grid->UseRightToLeftAlignment(), C.RightToLeft);
    auto B = frame(C.Flat, true, C.RightBottom);
    // The logical span 10 to 40 mirrors to width less 40 onwards; at a width of 400, L is 360, Mid
    // 375 and R 389. R is the last column inside the rectangle, as 29 is its last row.
    const int L = C.RightToLeft ? Grid->ClientWidth() - 40 : 10, R = L + 29, Mid = L + 15;
    SCOPED_TRACE(testing::Message() << C.RightToLeft << C.Flat << C.RightBottom);
    EXPECT_EQ(PixelAt(B.get(), L, 20), C.DeviceLeft);
    EXPECT_EQ(PixelAt(B.get(), Mid, 10), C.Top);
    EXPECT_EQ(PixelAt(B.get(), R, 20), C.DeviceRight);
    EXPECT_EQ(PixelAt(B.get(), Mid, 29), C.Bottom);
  }
}

}  // namespace
