// The rich-text document of the rich edit and its RTF reader and writer.
//
//   TRichDocument ── Paragraphs[] ── TRichParagraph (alignment, indents, bullet)
//                                      └─ Runs[] ── TRichRun (TRichCharFormat + text)
//
// Inside a run's text a tab is '\t' and a line break that does not end the
// paragraph is '\v'; paragraph ends are the boundaries between paragraphs.
// Indents are kept in twips (1/20 point), the unit RTF stores, so a document
// read and written again keeps its bytes.
//
// RTF is untrusted input (it comes from files, the clipboard and blob fields):
// the reader caps the group nesting, checks \bin counts against the bytes
// left and clamps numbers; on malformed or truncated input it answers what it
// read before the fault and never fails.
#pragma once

#include "platform/rtl/system.h"
#include "platform/ui/graphics/graphics.h"

#include <QByteArray>

#include <vector>

enum class TRichAlignment { Left, Right, Center, Justify };

struct TRichCharFormat {
  String FontName = QStringLiteral("Arial");
  int HalfPoints = 24;  // RTF's \fs unit; 24 is its default of 12 points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  TColor Color = clDefault;  // clDefault: the automatic (window text) colour

  double Size() const { return HalfPoints / 2.0; }
  bool operator==(const TRichCharFormat&) const = default;
};

struct TRichRun {
  TRichCharFormat Format;
  String Text;
  bool operator==(const TRichRun&) const = default;
};

struct TRichParagraph {
  TRichAlignment Alignment = TRichAlignment::Left;
  int FirstIndent = 0;  // twips, relative to LeftIndent
  int LeftIndent = 0;   // twips
  int RightIndent = 0;  // twips
  bool Bullet = false;
  std::vector<TRichRun> Runs;

  String Text() const;
  bool operator==(const TRichParagraph&) const = default;
};

struct TRichDocument {
  std::vector<TRichParagraph> Paragraphs;

  // The text with paragraphs joined by CR LF.
  String PlainText() const;
  bool operator==(const TRichDocument&) const = default;
};

inline constexpr int TwipsPerPoint = 20;

// Deeper groups than this end the reading: no document of a word processor
// comes near it, and it bounds the reader's group stack.
inline constexpr int MaxRtfGroupDepth = 256;

// Fallback characters a \uN skips afterwards (\ucN) at most, so a hostile
// count cannot swallow the rest of the document.
inline constexpr int MaxRtfUnicodeSkip = 16;

// True when Bytes start as RTF does ("{\rtf", or "{urtf" as some writers put it).
bool IsRtfText(const QByteArray& Bytes);
bool IsRtfText(const String& Text);

// Reads RTF; malformed input gives what was read before the fault.
TRichDocument ReadRtf(const QByteArray& Rtf);
// As above; Fault says why the reading stopped before the document's group
// closed (truncated input, groups nested too deep, a \bin beyond the data),
// and is empty when the document is whole.
TRichDocument ReadRtf(const QByteArray& Rtf, String& Fault);

// Writes Document as RTF: ASCII only, other characters as \uN with a "?"
// fallback.  Writing what ReadRtf answers for this output gives it again.
QByteArray WriteRtf(const TRichDocument& Document);

// One paragraph per line of Text (CR LF, CR or LF breaks), every run in Format.
TRichDocument PlainTextToRichDocument(const String& Text, const TRichCharFormat& Format = {});
