#include "platform/ui/controls/richedit.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/inputrouter.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <limits>

using namespace gdi;

namespace {

// A rich edit that logs the format messages its WndProc sees.
class TLoggingRichEdit : public TRichEdit {
  RTL_CLASS(TLoggingRichEdit, TRichEdit)
public:
  explicit TLoggingRichEdit(TComponent* AOwner) : TRichEdit(AOwner) {}
  std::vector<UINT> Seen;
  int SelectionChanges = 0;

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == EM_SETCHARFORMAT || Message.Msg == EM_SETPARAFORMAT) Seen.push_back(Message.Msg);
    TRichEdit::WndProc(Message);
  }
  void SelectionChange() override {
    ++SelectionChanges;
    TRichEdit::SelectionChange();
  }
};

const char* const Sample =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
    "\\pard\\qc plain {\\b bold}\\par"
    "\\pard\\fi-360\\li720{\\pntext *}{\\*\\pn\\pnlvlblt}{\\cf1 red} {\\f1\\fs32 big}\\par}";

class RichEditTest : public FormFixture {
protected:
  RichEditTest() : FormFixture(MemoryClipboard) {}
  void SetUp() override {
    SetTextEngine(TTextEngine::FixedMetrics);
    FormFixture::SetUp();
    Form->Font()->SetHeight(-10);
    Rich = make<TLoggingRichEdit>(Rect(10, 10, 210, 110));
    Rich->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    Rich->SetFocus();
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    FormFixture::TearDown();
  }
  void load(TCustomRichEdit* Edit, const QByteArray& Rtf) {
    TBytesStream Stream(TBytes(Rtf.begin(), Rtf.end()));
    Edit->Lines()->LoadFromStream(&Stream);
  }
  QByteArray saved(TCustomRichEdit* Edit) {
    TBytesStream Stream;
    Edit->Lines()->SaveToStream(&Stream);
    const TBytes& Bytes = Stream.Bytes();
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Stream.Size()));
  }
  const TRichCharFormat& formatOf(const TRichDocument& Doc, size_t Para, size_t Run) {
    return Doc.Paragraphs.at(Para).Runs.at(Run).Format;
  }

  TLoggingRichEdit* Rich = nullptr;
  int Changes = 0;
};

TEST_F(RichEditTest, TheDocumentLoadsSavesAndFollowsEdits) {
  load(Rich, Sample);
  const TRichDocument Read = ReadRtf(Sample);
  EXPECT_EQ(Rich->Document(), Read);
  EXPECT_EQ(Rich->Text(), "plain bold\r\nred big");
  EXPECT_EQ(ReadRtf(saved(Rich)), Read) << "written back, read again";

  // Typing inside a run takes its format; Enter splits the paragraph and
  // the new one keeps the bullet and indents.
  Rich->SetSel(8, 0);
  test::Type("X");
  test::Key(VK_END);
  test::Key(VK_DOWN);
  test::Key(VK_END);
  test::Key(VK_RETURN);
  test::Type("Y");
  const TRichDocument Doc = Rich->Document();
  ASSERT_EQ(Doc.Paragraphs.size(), 3u);
  EXPECT_EQ(Doc.Paragraphs[0].Runs[1].Text, "boXld");
  EXPECT_TRUE(formatOf(Doc, 0, 1).Bold);
  EXPECT_EQ(Doc.Paragraphs[0].Alignment, TRichAlignment::Center);
  EXPECT_TRUE(Doc.Paragraphs[2].Bullet);
  EXPECT_EQ(Doc.Paragraphs[2].LeftIndent, 720);
  EXPECT_EQ(Doc.Paragraphs[2].Runs[0].Text, "Y");
  EXPECT_EQ(formatOf(Doc, 2, 0).HalfPoints, 32) << "typed on in the run before the caret";

  // Undo takes the typed text back; the formats around it stay.
  Rich->Undo();
  EXPECT_FALSE(Rich->Text().contains(u'Y'));
  EXPECT_EQ(Rich->Document().Paragraphs[1].Runs.back().Format.FontName, "Courier New");

  // Ctrl+A takes the whole document, so what is typed next replaces it.
  test::Key('A', {ssCtrl});
  EXPECT_EQ(Rich->SelStart(), 0);
  EXPECT_EQ(Rich->SelLength(), Rich->Text().size());
  test::Type("Z");
  EXPECT_EQ(Rich->Text(), "Z");

  // Line breaks spelled as characters end no paragraph of the document.
  load(Rich, "{\\rtf1 a\\u13?\\u10?b\\par c}");
  EXPECT_EQ(Rich->Text(), "a  b\r\nc");
  EXPECT_EQ(Rich->Document().Paragraphs.size(), 2u);
}

TEST_F(RichEditTest, TheSelectionsParagraphFollowsBreaksAddedAndRemovedAfterALookup) {
  load(Rich, "{\\rtf1 \\pard\\ql aa\\par \\pard\\qc bb\\par \\pard\\qr cc}");
  const auto alignmentAt = [this](Integer Pos) {
    Rich->SetSel(Pos, 0);
    return Rich->Paragraph()->Alignment();
  };
  // "aa\r\nbb\r\ncc": the lookups remember where the paragraphs start.
  EXPECT_EQ(alignmentAt(9), taRightJustify);
  // A break typed at the start makes an empty left paragraph before "aa".
  Rich->SetSel(0, 0);
  test::Key(VK_RETURN);
  struct Case {
    const char* Name;
    Integer Pos;
    TAlignment Expected;
  };
  const Case Split[] = {{"the new empty paragraph", 0, taLeftJustify},
                        {"aa", 3, taLeftJustify},
                        {"bb, moved on by the break", 7, taCenter},
                        {"cc, moved on by the break", 11, taRightJustify}};
  for (const Case& C : Split) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(alignmentAt(C.Pos), C.Expected);
  }
  // Joining "aa" and "bb" again shifts "cc" back by a paragraph.
  Rich->SetSel(4, 2);
  test::Key(VK_DELETE);
  EXPECT_EQ(alignmentAt(Integer(Rich->Text().size())), taRightJustify);
  EXPECT_EQ(Rich->Document().Paragraphs.size(), 3u);
}

TEST_F(RichEditTest, AttributesSendTheFormatMessages) {
  load(Rich, "{\\rtf1 one two\\par three}");
  Rich->SetSel(4, 3);
  Rich->SelAttributes()->SetStyle(TFontStyles{fsBold, fsItalic});
  Rich->SelAttributes()->SetColor(clRed);
  Rich->SelAttributes()->SetSize(20);
  Rich->Paragraph()->SetAlignment(taRightJustify);
  Rich->Paragraph()->SetFirstIndent(-18);
  Rich->Paragraph()->SetLeftIndent(36);
  Rich->Paragraph()->SetNumbering(nsBullet);
  EXPECT_EQ(Rich->Seen, (std::vector<UINT>{EM_SETCHARFORMAT, EM_SETCHARFORMAT, EM_SETCHARFORMAT, EM_SETPARAFORMAT,
                                           EM_SETPARAFORMAT, EM_SETPARAFORMAT, EM_SETPARAFORMAT}));
  EXPECT_TRUE(Rich->Modified());
  const TRichDocument Doc = Rich->Document();
  ASSERT_EQ(Doc.Paragraphs[0].Runs.size(), 2u);
  EXPECT_EQ(Doc.Paragraphs[0].Runs[1].Text, "two");
  EXPECT_EQ(formatOf(Doc, 0, 1).Color, clRed);
  EXPECT_EQ(formatOf(Doc, 0, 1).HalfPoints, 40);
  EXPECT_TRUE(formatOf(Doc, 0, 1).Italic);
  EXPECT_FALSE(formatOf(Doc, 0, 0).Bold);
  EXPECT_EQ(Rich->Paragraph()->Alignment(), taRightJustify);
  EXPECT_EQ(Rich->Paragraph()->FirstIndent(), -18);
  EXPECT_EQ(Rich->Paragraph()->LeftIndent(), 36);
  EXPECT_EQ(Doc.Paragraphs[1].Alignment, TRichAlignment::Left) << "the selection touched one paragraph";

  // A selection over two formats shares only what they agree on.
  Rich->SetSel(0, 7);
  TCharFormatRequest Mixed;
  Rich->Perform(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&Mixed));
  EXPECT_EQ(Mixed.Mask & (CFM_BOLD | CFM_FACE), DWORD(CFM_FACE));

  // An empty selection's format is the insertion format of the next typing.
  Rich->SetSel(Rich->Text().size(), 0);
  Rich->SelAttributes()->SetStyle(TFontStyles{fsUnderline});
  test::Type("!");
  EXPECT_TRUE(Rich->Document().Paragraphs[1].Runs.back().Format.Underline);
  EXPECT_EQ(Rich->Document().Paragraphs[1].Runs.back().Text, "!");

  // The default attributes are the format of a plain load.
  Rich->DefAttributes()->SetName("Courier New");
  TBytesStream Plain(TBytes{'h', 'i'});
  Rich->Lines()->LoadFromStream(&Plain);
  EXPECT_EQ(Rich->Document().Paragraphs[0].Runs[0].Format.FontName, "Courier New");
}

TEST_F(RichEditTest, TheEventMaskGatesChangeAndSelectionChange) {
  EXPECT_EQ(Rich->Perform(EM_GETEVENTMASK, 0, 0), LRESULT(ENM_CHANGE | ENM_SELCHANGE));
  test::Type("ab");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Rich->SelectionChanges, 2);
  EXPECT_EQ(Rich->Perform(EM_SETEVENTMASK, 0, 0), LRESULT(ENM_CHANGE | ENM_SELCHANGE));
  test::Type("c");
  test::Key(VK_LEFT);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Rich->SelectionChanges, 2);
  EXPECT_EQ(Rich->Text(), "abc");
  // A new window starts with both again.
  Rich->SetBorderStyle(bsNone);
  EXPECT_EQ(Rich->Perform(EM_GETEVENTMASK, 0, 0), LRESULT(ENM_CHANGE | ENM_SELCHANGE));
}

TEST_F(RichEditTest, RecreatingTheWindowKeepsTheDocument) {
  load(Rich, Sample);
  const TRichDocument Before = Rich->Document();
  Rich->SetBorderStyle(bsNone);
  EXPECT_TRUE(Rich->HandleAllocated());
  EXPECT_EQ(Rich->Document(), Before);
}

TEST_F(RichEditTest, ALoadBeyondTheLimitRaisesAndKeepsTheDocument) {
  load(Rich, "{\\rtf1 {\\b kept}}");
  Rich->Perform(EM_EXLIMITTEXT, 0, 6);
  EXPECT_EQ(Rich->MaxLength(), 6);
  EXPECT_THROW(load(Rich, "{\\rtf1 far too long}"), EOutOfResources);
  EXPECT_THROW(Rich->SetDocument(PlainTextToRichDocument("1234567")), EOutOfResources);
  EXPECT_EQ(Rich->Text(), "kept");
  EXPECT_TRUE(Rich->Document().Paragraphs[0].Runs[0].Format.Bold);
}

TEST_F(RichEditTest, TheClipboardCarriesRtfBetweenRichEditsAndTextElsewhere) {
  load(Rich, "{\\rtf1 a{\\b bold}z}");
  auto* Other = make<TRichEdit>(Rect(10, 120, 210, 160));
  auto* Plain = make<TEdit>(Rect(10, 170, 210, 190));
  Rich->SetSel(1, 4);
  Rich->CopyToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(RegisterClipboardFormat("Rich Text Format")));
  EXPECT_EQ(Clipboard()->AsText(), "bold");
  Other->SetText("[]");
  Other->SetSel(1, 0);
  Other->PasteFromClipboard();
  EXPECT_EQ(Other->Text(), "[bold]");
  const TRichDocument Pasted = Other->Document();
  ASSERT_EQ(Pasted.Paragraphs[0].Runs.size(), 3u);
  EXPECT_TRUE(Pasted.Paragraphs[0].Runs[1].Format.Bold);
  EXPECT_FALSE(Pasted.Paragraphs[0].Runs[2].Format.Bold);
  Plain->PasteFromClipboard();
  EXPECT_EQ(Plain->Text(), "bold");

  // Cut: copied, then gone; read-only refuses it and paste.
  Rich->SetSel(0, 1);
  Rich->CutToClipboard();
  EXPECT_EQ(Rich->Text(), "boldz");
  Rich->SetReadOnly(true);
  Rich->SetSel(0, 4);
  Rich->CutToClipboard();
  Rich->PasteFromClipboard();
  EXPECT_EQ(Rich->Text(), "boldz");
}

// A document as "alignment:runs" per paragraph, '|' between paragraphs,
// '/' between runs, '*' before a bold run.
std::string outline(const TRichDocument& Doc) {
  std::string Out;
  for (const TRichParagraph& P : Doc.Paragraphs) {
    if (!Out.empty()) Out += '|';
    Out += "LRCJ"[int(P.Alignment)];
    Out += ':';
    for (const TRichRun& R : P.Runs) {
      if (Out.back() != ':') Out += '/';
      Out += (R.Format.Bold ? "*" : "") + R.Text.toStdString();
    }
  }
  return Out;
}

// Any part of the document, cut at runs, at a CR, between CR and LF or at
// the ends, keeps its paragraphs' attributes and its runs' formats.
TEST_F(RichEditTest, TheSelectionsDocumentKeepsItsParagraphsAndRuns) {
  load(Rich, "{\\rtf1 a{\\b B}\\par\\pard\\qc cd\\par\\pard\\qr e{\\b f}g}");
  ASSERT_EQ(Rich->Text(), "aB\r\ncd\r\nefg");
  const struct Case {
    Integer Start, Length;
    const char* Outline;
  } Cases[] = {
      {0, 0, "L:"},           {0, 11, "L:a/*B|C:cd|R:e/*f/g"}, {1, 5, "L:*B|C:cd"},
      {2, 1, "L:"},           {2, 2, "L:|C:"},                 {3, 4, "L:|C:cd"},
      {5, 5, "C:d|R:e/*f"},   {9, 1, "R:*f"},                  {6, 1, "C:"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "from " << C.Start << ", " << C.Length << " units");
    Rich->SetSel(C.Start, C.Length);
    EXPECT_EQ(outline(Rich->SelectionDocument()), C.Outline);
  }
  EXPECT_EQ(ReadRtf(Rich->DocumentRtf()), Rich->Document());
  EXPECT_EQ(Rich->DocumentRtf(), WriteRtf(Rich->Document())) << "written without copies, the same RTF";
}

TEST_F(RichEditTest, PlainTextStreamsTheTextOnly) {
  load(Rich, Sample);
  Rich->SetPlainText(true);
  EXPECT_EQ(saved(Rich), QByteArray("plain bold\r\nred big"));
  load(Rich, "{\\rtf1 x}");
  EXPECT_EQ(Rich->Text(), "{\\rtf1 x}");
}

TEST_F(RichEditTest, RunsPaintInTheirFormatsAndParagraphsAlign) {
  load(Rich, "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qr{\\cf1 red}\\par\\pard\\li300 text}");
  make<TEdit>(Rect(10, 150, 100, 170))->SetFocus();
  const std::unique_ptr<TBitmap> Shot = ShownImage(Rich);
  SaveForReview(Shot->Image(), "richedit.png");
  const int Right = Rich->ClientWidth();
  const int Second = HIWORD(Rich->Perform(EM_POSFROMCHAR, 5, 0));
  ASSERT_GT(Second, 10);
  // The red run on the right half of the first line only.
  EXPECT_GT(CountPixels(Shot.get(), Rect(Right / 2, 0, Right, Second), clRed), 0);
  EXPECT_EQ(CountPixels(Shot.get(), Rect(0, 0, Right / 2, Second), clRed), 0);
  // 300 twips are 20 pixels: the second line's ink starts there.
  EXPECT_EQ(InkIn(Shot.get(), Rect(0, Second, 21, 2 * Second)), 0);
  EXPECT_GT(InkIn(Shot.get(), Rect(21, Second, 60, 2 * Second)), 0);
}

// Indents of 2^31 - 1 twips, first line and left, overflowed their sum on
// screen and in print; they end at the page's edge.
TEST_F(RichEditTest, HugeIndentsStopAtThePage) {
  load(Rich, FileBytes(SourcePath(QStringLiteral("tests/platform/ui/controls/data/rtf-indent-overflow.rtf"))));
  ASSERT_EQ(Rich->Text(), QStringLiteral("x"));
  const std::unique_ptr<TBitmap> Shot = ShownImage(Rich);
  const int X = short(LOWORD(Rich->Perform(EM_POSFROMCHAR, 0, 0)));
  EXPECT_GE(X, Rich->ClientWidth() - 10) << "the sum wrapped to a negative indent, shown as none";
  EXPECT_LE(X, Rich->ClientWidth());
}

// ---------------------------------------------------------------------------
// printing

// The recording printer at screen resolution: fixed-metrics 12-point text
// is 20 pixels high, 8 wide per character and inked 7 of them.
class RichPrintTest : public RichEditTest {
protected:
  void SetUp() override {
    RichEditTest::SetUp();
    InitializePrinter();
    Recorder = new TRecordingPrinterBackend(200, 100, 96);
    Printer()->SetBackend(std::unique_ptr<TPrinterBackend>(Recorder));
  }
  void TearDown() override {
    FinalizePrinter();
    RichEditTest::TearDown();
  }
  // The first and last columns of Page that hold ink between rows Top and
  // Bottom; {-1, -1} for none.
  static std::pair<int, int> inkColumns(const QImage& Page, int Top, int Bottom) {
    std::pair<int, int> Ink{-1, -1};
    for (int Y = Top; Y < Bottom; ++Y)
      for (int X = 0; X < Page.width(); ++X)
        if ((Page.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) {
          if (Ink.first < 0 || X < Ink.first) Ink.first = X;
          Ink.second = std::max(Ink.second, X);
        }
    return Ink;
  }
  static TRichParagraph para(const char* Text, TRichAlignment Alignment = TRichAlignment::Left, int LeftIndent = 0,
                             int RightIndent = 0, bool Bullet = false) {
    TRichParagraph P;
    P.Alignment = Alignment;
    P.LeftIndent = LeftIndent;
    P.RightIndent = RightIndent;
    P.Bullet = Bullet;
    if (*Text) P.Runs.push_back({TRichCharFormat{}, QString::fromUtf8(Text)});
    return P;
  }

  TRecordingPrinterBackend* Recorder = nullptr;
};

TEST_F(RichPrintTest, ParagraphsWrapAtWordsAndLinesBreakThePages) {
  TRichDocument Doc;
  Doc.Paragraphs = {para("aaaa bbbb cccc dddd eeee ffff gggg"), para("x"), para(""), para("y"), para("z"),
                    para("abcdefghijklmnopqrstuvwxyz0123")};
  Rich->SetDocument(Doc);
  Rich->Print(QStringLiteral("Notes"));
  EXPECT_EQ(Recorder->Log(), QStringList({"BeginDoc(Notes, poPortrait)", "NewPage", "EndDoc"}));
  ASSERT_EQ(Recorder->PageCount(), 2);
  SaveForReview(Recorder->Page(0), QStringLiteral("richedit_print.png"));
  // Five lines of 20 pixels fill a page; the sixth starts the next.
  struct Row {
    int Page, Top;
    std::pair<int, int> Ink;
  } Rows[] = {
      {0, 0, {0, 190}},   // five words; the sixth would end past the edge
      {0, 20, {0, 70}},   // "ffff gggg"
      {0, 40, {0, 6}},    // "x"
      {0, 60, {-1, -1}},  // the empty paragraph takes its line
      {0, 80, {0, 6}},    // "y"
      {1, 0, {0, 6}},     // "z"
      {1, 20, {0, 198}},  // a word longer than the line is cut: 25 characters
      {1, 40, {0, 38}},   // and the rest
      {1, 60, {-1, -1}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << "page " << R.Page << " row " << R.Top);
    EXPECT_EQ(inkColumns(Recorder->Page(R.Page), R.Top, R.Top + 20), R.Ink);
  }
}

TEST_F(RichPrintTest, AlignmentIndentsAndBulletsPlaceTheLines) {
  TRichDocument Doc;
  Doc.Paragraphs = {
      para("ab", TRichAlignment::Center),
      para("ab", TRichAlignment::Right, 0, 300),  // 300 twips: 20 pixels
      para("ab", TRichAlignment::Left, 720),      // half an inch: 48 pixels
      para("ab", TRichAlignment::Left, 720, 0, true),
  };
  Rich->SetDocument(Doc);
  Rich->Print(String());
  EXPECT_EQ(Recorder->Log(), QStringList({"BeginDoc(, poPortrait)", "EndDoc"}));
  ASSERT_EQ(Recorder->PageCount(), 1);
  const std::pair<int, int> Expected[] = {
      {92, 106},   // (200 - 16) / 2
      {164, 178},  // 200 - 20 - 16
      {48, 62},
      {48, 77},    // the bullet at the indent, the text 15 pixels on
  };
  for (int Row = 0; Row < 4; ++Row) {
    SCOPED_TRACE(Row);
    EXPECT_EQ(inkColumns(Recorder->Page(0), Row * 20, Row * 20 + 20), Expected[Row]);
  }
}

TEST_F(RichPrintTest, HugeIndentsStopAtThePageInPrint) {
  TRichDocument Doc;
  constexpr int Most = std::numeric_limits<int>::max(), Least = std::numeric_limits<int>::min();
  Doc.Paragraphs = {para("ab"), para("ab", TRichAlignment::Left, Most, 0),
                    para("cd", TRichAlignment::Right, Least, Most)};
  Doc.Paragraphs[1].FirstIndent = Most;
  Rich->SetDocument(Doc);
  Rich->Print(String());
  ASSERT_GE(Recorder->PageCount(), 1);
  EXPECT_EQ(inkColumns(Recorder->Page(0), 0, 20), std::make_pair(0, 14));
  // the second paragraph's "a" and "b" take a line each at the page's edge;
  // the third is squeezed to the page's start and only must not crash
  for (int Top : {20, 40}) {
    SCOPED_TRACE(Top);
    const std::pair<int, int> Ink = inkColumns(Recorder->Page(0), Top, Top + 20);
    EXPECT_TRUE(Ink.first < 0 || Ink.first >= 180) << Ink.first << " for an indent past the page's edge";
  }
}

}  // namespace
