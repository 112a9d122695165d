#include "chartlib/canvas/teehtml.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/textengine.h"

#include "tests/chartlib/canvas/canvasfixture.h"
#include "tests/chartlib/canvas/recordingcanvas.h"
#include "tests/support/sourcepath.h"

#include <QImage>

namespace {

// Fixed text metrics: an 8-point font is 11 pixels to the em, 6 wide per
// unit (7 bold) and 13 high.
class TeeHtmlTest : public CanvasTest {
protected:
  void SetUp() override {
    SetTextEngine(TTextEngine::FixedMetrics);
    TTeeFont F(nullptr);
    C.AssignFont(&F);
  }
  void TearDown() override { SetTextEngine(TTextEngine::Qt); }

  TRecordingCanvas C{200, 100};
};

TEST_F(TeeHtmlTest, EntitiesAreReplacedOnceEachInOrder) {
  TeeDrawHtml(&C, 0, 0, "A &lt;b&gt; &amp;amp;");
  EXPECT_EQ(C.Calls, QStringList({"TextOut(0,0,A <b> &amp;)"}));
}

TEST_F(TeeHtmlTest, StyleTagsAreCaseInsensitiveAndCloseByName) {
  TeeDrawHtml(&C, 0, 0, "<b>Bold</B> text");
  EXPECT_EQ(C.Calls, QStringList({"TextOut(0,0,Bold)", "TextOut(28,0, text)"}));
  ASSERT_EQ(C.TextFonts.size(), 2u);
  EXPECT_EQ(C.TextFonts[0].Style, TFontStyles{fsBold});
  EXPECT_EQ(C.TextFonts[1].Style, TFontStyles{});
}

TEST_F(TeeHtmlTest, EmptyClosingTagClosesTheLastOpenedStyle) {
  TeeHtmlTextOut(&C, 0, 0, "<B><I>x</>", true);
  EXPECT_EQ(C.Font()->Style(), TFontStyles{fsBold});
}

TEST_F(TeeHtmlTest, FontTagChangesAndRestoresTheFont) {
  for (TFontStyles Start : {TFontStyles{}, TFontStyles{fsBold, fsItalic}}) {
    C.Font()->SetStyle(Start);
    C.TextFonts.clear();
    TeeHtmlTextOut(&C, 0, 0, "<FONT color=red size=+2>x</FONT>", true);
    ASSERT_EQ(C.TextFonts.size(), 1u);
    EXPECT_EQ(C.TextFonts[0].Color, clRed);
    EXPECT_EQ(C.TextFonts[0].Size, 10);
    EXPECT_EQ(C.Font()->Size(), 8);
    EXPECT_EQ(C.Font()->Color(), clBlack);
    EXPECT_EQ(C.Font()->Style(), Start);
  }
}

// Sizes of 44440 and 8890 points crashed the rasteriser or took 1.4 GB, and
// a size beyond the integers overflowed: each is measured and drawn with
// real glyphs at the largest font size.
TEST_F(TeeHtmlTest, HugeFontSizesDrawAtTheLargestFont) {
  SetTextEngine(TTextEngine::Qt);
  TBitmap Window;
  Window.SetSize(200, 100);
  TTeeCanvas3D Canvas;
  Canvas.InitWindow(Window.Canvas(), nullptr, clWhite, false, Rect(0, 0, 200, 100));
  for (const char* Name : {"html-font-size-44440-segv.bin", "html-font-size-8890-memory.bin",
                           "html-font-size-float-to-int.bin"}) {
    SCOPED_TRACE(Name);
    const QByteArray Bytes =
        FileBytes(SourcePath(QStringLiteral("tests/chartlib/canvas/data/") + QString::fromUtf8(Name)));
    const String Text = QString::fromLatin1(Bytes);
    const TSize Extent = TeeHtmlTextExtent(&Canvas, Text);
    EXPECT_LE(Extent.cy, MaxFontHeight * 6 / 5) << "a line of the largest font";
    TeeDrawHtml(&Canvas, 4, 4, Text);
  }
  C.Font()->SetSizeFloat(4.4e15f);
  EXPECT_LE(C.Font()->Size(), MaxFontHeight);
  C.Font()->SetSizeFloat(-4.4e15f);
  EXPECT_GE(C.Font()->Size(), -MaxFontHeight);
}

TEST_F(TeeHtmlTest, QuotedSignedSizeIsRelative) {
  // the quotes go before the sign is looked at
  TeeHtmlTextOut(&C, 0, 0, "<FONT SIZE='+2'>x", true);
  EXPECT_EQ(C.Font()->Size(), 10);
}

TEST_F(TeeHtmlTest, UnknownFontFieldsRaise) {
  EXPECT_RAISES(TeeHtmlTextOut(&C, 0, 0, "<FONT face=x>y", true), Exception, "Unknown field in FONT: FACE");
  EXPECT_RAISES(TeeHtmlTextOut(&C, 0, 0, "<FONT weight=heavy>y", true), Exception,
                "Unknown field in FONT WEIGHT=HEAVY");
  // a value running into the next name ends at its "=": parsing moves on
  EXPECT_RAISES(TeeHtmlTextOut(&C, 0, 0, "<FONT color=redsize=3>y", true), Exception, "Unknown field in FONT: ");
}

TEST_F(TeeHtmlTest, LineBreaksAddToTheHeightAndRulesDoNot) {
  const Integer FontHeight = C.FontHeight();
  EXPECT_EQ(FontHeight, 13);
  const Integer Plain = TeeHtmlTextExtent(&C, "ab").cy;
  EXPECT_EQ(TeeHtmlTextExtent(&C, "a<BR>b").cy, Plain + FontHeight + 2);
  EXPECT_EQ(TeeHtmlTextExtent(&C, "a<HR>b").cy, Plain);
  EXPECT_EQ(TeeHtmlTextExtent(&C, "ab").cx, 12);
  EXPECT_TRUE(C.Calls.isEmpty());  // measuring draws nothing
  TeeHtmlTextExtent(&C, "x<HR><IMG SRC=pic.png>");
  EXPECT_TRUE(C.Calls.isEmpty());
}

TEST_F(TeeHtmlTest, SmallerChunksOfALineShareItsBottom) {
  TeeHtmlTextOut(&C, 0, 0, "<FONT size=+8>Big</FONT> a<u>b</u>", true);
  ASSERT_EQ(C.Calls.size(), 3);
  auto Top = [&](int I) { return C.Calls[I].section(',', 1, 1).toInt(); };
  EXPECT_EQ(Top(0), 0);
  EXPECT_GT(Top(1), 0);
  EXPECT_EQ(Top(2), Top(1));  // " a" and "b" on one bottom, not stepping down
}

TEST_F(TeeHtmlTest, RightAlignedTextEndsAtX) {
  C.SetTextAlign(TeeTextAlignRight);
  TeeDrawHtml(&C, 100, 5, "<B>abc</B>");
  EXPECT_EQ(C.Calls, QStringList({"TextOut(79,5,abc)"}));
  EXPECT_EQ(C.TextAlign(), TeeTextAlignRight);
}

TEST_F(TeeHtmlTest, MissingPictureDrawsARedCrossedBox) {
  TeeDrawHtml(&C, 10, 10, "<IMG SRC=pic.png>");
  EXPECT_EQ(C.Calls, QStringList({"Rectangle(10,10,50,50)", "MoveTo(10,10)", "LineTo(49,49)", "MoveTo(10,49)",
                                  "LineTo(49,10)"}));
  EXPECT_EQ(C.Pixels(10, 30), clRed);   // the frame
  EXPECT_EQ(C.Pixels(30, 30), clRed);   // the cross
  EXPECT_EQ(C.Pixels(30, 20), clWhite);
}

TEST_F(TeeHtmlTest, OneTextsOpenTagIsNotClosedByAnother) {
  TeeHtmlTextOut(&C, 0, 0, "<U>a", true);
  TeeHtmlTextOut(&C, 0, 20, "b</>", true);
  EXPECT_EQ(C.Calls.last(), "TextOut(6,20,</)");  // nothing of this text to close
  EXPECT_TRUE(C.Font()->Style().Contains(fsUnderline));
}

// The same runs in real glyphs: slanted text ending in a glyph without ink
// (or a mark on the last letter) is blended into the bitmap reading no byte
// outside a glyph's mask, and a blank end adds no ink.
TEST_F(TeeHtmlTest, SlantedRunsEndingInBlankGlyphsDrawOnlyTheirInk) {
  SetTextEngine(TTextEngine::Qt);
  auto drawn = [](const String& Html) {
    TRecordingCanvas Canvas(120, 40);
    TTeeFont F(nullptr);
    F.SetSize(11);
    Canvas.AssignFont(&F);
    TeeDrawHtml(&Canvas, 0, 5, Html);
    return Canvas.Bitmap.Image().convertToFormat(QImage::Format_RGB32);
  };
  const struct {
    const char* Name;
    const char* End;
    bool Blank;
  } Ends[] = {{"no-break space", "\u00A0", true},
              {"thin space", "\u2009", true},
              {"zero width space", "\u200B", true},
              {"combining acute", "\u0301", false}};
  for (const char* Style : {"<I>", "<B><I>"}) {
    const QImage Run = drawn(String(Style) + "fj");
    for (const auto& E : Ends) {
      SCOPED_TRACE(std::string(Style) + E.Name);
      const QImage Drawn = drawn(String(Style) + "fj" + String::fromUtf8(E.End));
      if (E.Blank)
        EXPECT_EQ(Drawn, Run);
      else
        EXPECT_NE(Drawn, Run);
    }
  }
}

}  // namespace
