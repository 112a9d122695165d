/*
 * Finds a search text, breaks text into lines by pixel width, and paints the hits over a highlight
 * colour. DrawTextHighlightMatchesEh joins the parts: FindAllMatchesEh gives the hits,
 * characterWidths measures the text once, wrappedLines builds lines through NextLineBreakEh, and
 * each hit is placed by adding up widths within its line. The installed routines in Routines are
 * the shared state. Substring searches count positions from 1, while the hit list and the lines
 * count from 0; FindAllMatchesEh makes the conversion.
 */
#include "gridlib/base/textsearch.h"

#include "gridlib/base/textdraw.h"
#include "gridlib/base/winroutines.h"
#include "platform/os/locales.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/drawtext.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The replaceable case-insensitive routines.
struct TMatchRoutines {
  TCompareTextFuncEh Compare = nullptr;
  // Called by FindAllMatchesEh with both texts already in upper case and IgnoreCase False;
  // FindSubstringEh itself does not consult this slot.
  TFindSubstringFuncEh Find = nullptr;
};

TMatchRoutines Routines;

constexpr char16_t WordDelimiters[] = u" .;,:(){}\"'/\\<>!?[]-+*=\t\u2018\u2019\u201C\u201D\u00A0\u201E";

// The invariant locale: character classes that do not depend on the user.
constexpr LCID LocaleInvariant = 0x007F;

bool isWordDelimiter(Char C) {
  // The array's size includes the literal's closing zero; taking one off keeps a zero character
  // from passing as a delimiter.
  return std::char_traits<char16_t>::find(WordDelimiters, std::size(WordDelimiters) - 1, C.unicode()) != nullptr;
}

bool isLineBreak(Char C) { return C == u'\r' || C == u'\n'; }

// The pixel width of each character, from the cumulative extents.
std::vector<Integer> characterWidths(TCanvas* Canvas, const String& Text, TSize& Size) {
  std::vector<Integer> Widths = GetTextExtentsEh(Canvas, Text, Size);
  // Runs from the last character down so that Widths[I - 1] is still a cumulative extent when it
  // is subtracted: 7, 12, 20 become 7, 5, 8.
  for (std::size_t I = Widths.size(); I-- > 1;) Widths[I] -= Widths[I - 1];
  return Widths;
}

// The range is cut at the end of the text; one that starts past the end gives 0.
Integer widthOf(std::span<const Integer> Widths, Integer From, Integer Count) {
  const Integer End = std::min<Integer>(From + Count, Integer(Widths.size()));
  return From < End ? std::accumulate(Widths.begin() + From, Widths.begin() + End, 0) : 0;
}

// Each line starts where the one before ended. Only the first, indented line may come out empty;
// after it First is False, so the next call from the same Start has to consume a character and the
// loop ends.
TWrappedLinesInfoEh wrappedLines(const String& Text, std::span<const Integer> Widths, Integer MaxWidth,
                                 bool WordWrap, Integer LineHeight, Integer FirstLineIndent) {
  TWrappedLinesInfoEh Lines;
  Integer Start = 0;
  while (Start < Integer(Text.size())) {
    const bool First = Lines.empty();
    Integer LineWidth = 0;
    const Integer Next = NextLineBreakEh(Text, Start, MaxWidth - (First ? FirstLineIndent : 0), LineWidth, Widths,
                                         WordWrap, First && FirstLineIndent > 0);
    Lines.push_back({Start, Next - Start, LineWidth, LineHeight});
    if (!WordWrap) break;
    Start = Next;
  }
  return Lines;
}

}  // namespace

// ---------------------------------------------------------------------------
// replaceable routines

TCompareTextFuncEh SetCompareTextFuncEh(TCompareTextFuncEh Func) { return std::exchange(Routines.Compare, Func); }

TCompareTextFuncEh CompareTextFuncEh() { return Routines.Compare; }

TFindSubstringFuncEh SetFindSubstringFuncEh(TFindSubstringFuncEh Func) { return std::exchange(Routines.Find, Func); }

TFindSubstringFuncEh FindSubstringFuncEh() { return Routines.Find; }

// ---------------------------------------------------------------------------
// search

Integer FindSubstringEh(const String& SubText, const String& Text, bool IgnoreCase, bool WholeWord, Integer Offset) {
  const String Sub = IgnoreCase ? AnsiUpperCase(SubText) : SubText;
  const String In = IgnoreCase ? AnsiUpperCase(Text) : Text;
  if (!WholeWord) return PosEx(Sub, In, Offset);
  const Integer SubLength = Length(Sub), TextLength = Length(In);
  // A refused hit moves Start on by the length of SubText, counted from the last Start and not
  // from the hit. CAT in CONCAT CAT: the hit at 4 is refused for the N before it, Start 4 meets it
  // again, and Start 7 finds 8, which is a whole word.
  for (Integer Start = Offset;;) {
    const Integer Hit = PosEx(Sub, In, Start);
    if (Hit == 0) return 0;
    const Integer After = Hit + SubLength;  // 1-based position of the character after the hit
    const bool StartsWord = Hit == 1 || isWordDelimiter(In[Hit - 2]);
    const bool EndsWord = After > TextLength || isWordDelimiter(In[After - 1]);
    if (StartsWord && EndsWord) return Hit;
    // A refused hit that reaches the end of the text leaves no room for a later one.
    if (After > TextLength) return 0;
    Start += SubLength;
  }
}

bool FindAllMatchesEh(const String& Text, const String& SubText, std::vector<Integer>& Positions, bool IgnoreCase,
                      bool WholeWord, bool FromBeginning) {
  Positions.clear();
  TFindSubstringFuncEh Find = &FindSubstringEh;
  String In = Text, Sub = SubText;
  if (IgnoreCase) {
    if (!Routines.Find) return false;
    Find = Routines.Find;
    In = AnsiUpperCase(Text);
    Sub = AnsiUpperCase(SubText);
  }
  for (Integer Offset = 1;;) {
    const Integer Hit = Find(Sub, In, /*IgnoreCase=*/false, WholeWord, Offset);
    if (Hit == 0) break;
    Positions.push_back(Hit - 1);
    // The hit is already in Positions when this answers False, so a caller has to go by the result
    // and not by the list.
    if (FromBeginning) return Hit == 1;
    // One character on, so overlapping hits count: AA in AAA gives 0 and 1.
    Offset = Hit + 1;
  }
  return !Positions.empty();
}

Integer IndexOfStringMatchEh(TStrings* Strings, const String& Text, Integer Options) {
  const bool IgnoreCase = Options & StringMatchIgnoreCaseEh;
  const bool Prefix = Options & StringMatchPrefixEh;
  if (IgnoreCase && !Routines.Compare) return -1;
  const Integer TextLength = Integer(Text.size());
  for (Integer I = 0; I < Strings->Count(); ++I) {
    const String Item = Strings->Strings(I);
    // Lengths are settled first, so the installed routine gets two texts of equal length.
    if (Item.size() < TextLength || (!Prefix && Item.size() != TextLength)) continue;
    const String Candidate = Prefix ? Item.left(TextLength) : Item;
    if (IgnoreCase ? Routines.Compare(Candidate, Text) == 0 : Candidate == Text) return I;
  }
  return -1;
}

bool IsRightToLeftTextEh(const String& Text, bool Default) {
  if (Text.isEmpty()) return false;
  std::vector<Word> Types;
  if (!GetStringTypeEx(LocaleInvariant, CT_CTYPE2, Text.left(1), Types)) return Default;
  // Arabic digits count as right-to-left; a blank, punctuation or a European digit falls to
  // Default.
  switch (Types[0]) {
    case C2_RIGHTTOLEFT:
    case C2_ARABICNUMBER: return true;
    case C2_LEFTTORIGHT: return false;
    default: return Default;
  }
}

// ---------------------------------------------------------------------------
// lines

Integer NextLineBreakEh(const String& Text, Integer Start, Integer MaxWidth, Integer& LineWidth,
                        std::span<const Integer> Widths, bool WordWrap, bool AllowEmptyLine) {
  const Integer TextLength = Integer(Text.size());
  Integer Width = 0;
  Integer Blank = -1, WidthBeforeBlank = 0;  // the last blank: its 1-based position
  // Pos is the 1-based position of this character and so also the 0-based index of the next, which
  // is why Pos and Blank can be returned as a line start. For AB CD at 10 pixels a character and
  // MaxWidth 35, the C brings the width to 40; the line ends at Blank, 3, with LineWidth 20.
  for (Integer Pos = Start + 1; Pos <= TextLength; ++Pos) {
    const Char C = Text[Pos - 1];
    if (C == u' ') {
      Blank = Pos;
      WidthBeforeBlank = Width;
    }
    Width += Widths[std::size_t(Pos - 1)];
    if (WordWrap && isLineBreak(C)) {
      LineWidth = Width;
      // The test on Pos makes a break that comes first on its line be consumed; otherwise the same
      // Start would come back and wrappedLines would not end.
      if (Width >= MaxWidth && Pos != Start + 1) return Pos - 1;  // the break opens the next line
      const bool CrLf = C == u'\r' && Pos < TextLength && Text[Pos] == u'\n';
      return CrLf ? Pos + 1 : Pos;
    }
    // With no blank to break at, a long word runs on past MaxWidth.
    if (Width > MaxWidth && (Blank > 0 || AllowEmptyLine)) {
      if (!WordWrap) {
        LineWidth = Width;
        return Pos;
      }
      // The first word does not fit beside the indent: the line stays empty and the word opens the
      // next one.
      if (Blank < 0) {
        LineWidth = 0;
        return Start;
      }
      LineWidth = WidthBeforeBlank;
      return Blank;  // the blank stays on this line
    }
  }
  LineWidth = Width;
  return TextLength;
}

TWrappedLinesInfoEh GetWrappedLinesInfoEh(TCanvas* Canvas, Integer MaxWidth, const String& Text, bool WordWrap,
                                          TSize& Size, Integer FirstLineIndent) {
  Size = {};
  if (Text.isEmpty()) return {};
  TSize TextSize;
  const std::vector<Integer> Widths = characterWidths(Canvas, Text, TextSize);
  TWrappedLinesInfoEh Lines = wrappedLines(Text, Widths, MaxWidth, WordWrap, TextSize.cy, FirstLineIndent);
  for (const TWrappedOneLineInfoEh& Line : Lines) Size.cx = std::max(Size.cx, Line.pwi);
  Size.cy = TextSize.cy * Integer(Lines.size());
  return Lines;
}

void MeasureWrappedTextEh(TCanvas* Canvas, Integer MaxWidth, const String& Text, bool WordWrap, TSize& Size) {
  GetWrappedLinesInfoEh(Canvas, MaxWidth, Text, WordWrap, Size, 0);
}

// ---------------------------------------------------------------------------
// highlighted hits

namespace {

// Where the hits' line boxes start: what DrawTextInRectEh's alignment does
// with a line of this width.
Integer alignedOffset(TAlignment Alignment, const TRect& Rect, Integer LineWidth, Integer DX) {
  // With a rectangle 100 wide, a line of 40 and DX 2 the offsets are 57 for right, 30 for centre
  // and 2 for left.
  switch (Alignment) {
    case taRightJustify: return Rect.Width() - LineWidth - DX - 1;
    case taCenter: return (Rect.Width() - LineWidth) / 2;
    default: return DX;
  }
}

// The top of the text: centred or bottom layouts measure it (as the
// formatter does), the top layout starts DY down.
Integer textTop(TCanvas* Canvas, const TRect& Rect, const String& Text, TTextLayout Layout, bool WordWrap,
                Integer DY) {
  if (Layout == tlTop) return DY;
  TRect Measured(0, 0, Rect.Width(), 0);
  const gdi::UINT Flags = gdi::DT_CALCRECT | (WordWrap ? gdi::DT_WORDBREAK : 0);
  const Integer H = DrawTextStringEh(Canvas->Handle(), Text, Integer(Text.size()), Measured, Flags);
  // Each half is truncated by itself: height 24 and text 15 give 12 - 7 = 5.
  return Rect.Height() / 2 - H / 2;
}

}  // namespace

void DrawTextHighlightMatchesEh(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                                TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool, Integer, Integer,
                                bool, const String& SearchText, bool IgnoreCase, bool WholeWord, bool FromBeginning,
                                TColor HighlightColor, TColor, bool, Integer& HiddenCount) {
  HiddenCount = 0;
  std::vector<Integer> Hits;
  if (!FindAllMatchesEh(Text, SearchText, Hits, IgnoreCase, WholeWord, FromBeginning)) return;
  const bool RightToLeft = IsRightToLeftTextEh(Text, false);
  const Integer Top = textTop(Canvas, Rect, Text, Layout, WordWrap, DY);
  TSize TextSize;
  const std::vector<Integer> Widths = characterWidths(Canvas, Text, TextSize);
  const Integer LineHeight = TextSize.cy;
  const TWrappedLinesInfoEh Lines =
      wrappedLines(Text, Widths, Rect.Width() - DX, WordWrap, LineHeight, /*FirstLineIndent=*/0);

  const TColor OldBrush = Canvas->Brush()->Color(), OldFont = Canvas->Font()->Color();
  // DrawTextWithBiDiEh takes no colours, so they reach it through the canvas; the caller's own are
  // put back after the last hit.
  Canvas->Brush()->SetColor(HighlightColor);
  Canvas->Font()->SetColor(clWindowText);
  const Integer HitLength = Integer(SearchText.size());
  for (const Integer Hit : Hits) {
    const auto Line = std::find_if(Lines.begin(), Lines.end(), [Hit](const TWrappedOneLineInfoEh& L) {
      return Hit >= L.st && Hit < L.st + L.le;
    });
    // With WordWrap the lines cover the whole text, so this is met when the single unwrapped line
    // stopped before the hit.
    if (Line == Lines.end()) {
      ++HiddenCount;
      continue;
    }
    const Integer X = widthOf(Widths, Line->st, Hit - Line->st);
    const Integer Y = Integer(Line - Lines.begin()) * LineHeight;
    const Integer HitWidth = widthOf(Widths, Hit, HitLength);
    const Integer Offset = alignedOffset(Alignment, Rect, Line->pwi, DX);
    const Integer Left = RightToLeft ? Rect.Left + Offset + Line->pwi - X - HitWidth : Rect.Left + Offset + X;
    const TRect Segment = Bounds(Left, Rect.Top + Top + Y, HitWidth, LineHeight);
    // A hit that begins outside the cell would paint over its neighbours.
    if (Segment.Left >= Rect.Right || Segment.Top >= Rect.Bottom) {
      ++HiddenCount;
      continue;
    }
    DrawTextWithBiDiEh(Canvas, Text.mid(Hit, HitLength), Segment, /*FillBackground=*/true);
  }
  Canvas->Brush()->SetColor(OldBrush);
  Canvas->Font()->SetColor(OldFont);
}
