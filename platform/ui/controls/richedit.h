// The rich edit: a memo whose characters carry fonts and colours and whose
// paragraphs carry alignment, indents and bullets, read and written as RTF
// (richtext.h).
//
// Model
//   The text is the memo's (CR LF between paragraphs, '\v' a line break
//   inside one, positions as the edit counts them).  Beside it each UTF-16
//   unit has a character format and each paragraph its attributes.  Every
//   change of the text, from any path (typing, the clipboard, undo, Text,
//   Lines), is followed in the formats: the units before and after the
//   changed span keep theirs, new units take the insertion format (the
//   format set on an empty selection, else that of the unit before the
//   caret, else DefAttributes), new paragraphs take the attributes of the
//   paragraph they were split from.  RecreateWnd keeps the whole document.
//
// Messages
//   EM_SETCHARFORMAT (WParam SCF_SELECTION, SCF_ALL or SCF_DEFAULT; LParam a
//   TCharFormatRequest*) and EM_SETPARAFORMAT (LParam a TParaFormatRequest*,
//   applied to the paragraphs the selection touches) change formats; the
//   attribute objects send them, so a descendant's WndProc sees every change.
//   EM_GETCHARFORMAT / EM_GETPARAFORMAT fill the request (Mask: the
//   attributes the whole selection shares).  EM_SETEVENTMASK (LParam; Result
//   the old mask) and EM_GETEVENTMASK: EN_CHANGE reaches the parent (and
//   Change through CN_COMMAND) only with ENM_CHANGE; a moved selection runs
//   SelectionChange only with ENM_SELCHANGE; the window starts with both.
//   EM_EXLIMITTEXT (LParam) sets MaxLength.  WM_COPY puts the registered
//   "Rich Text Format" and the plain text on the clipboard; WM_PASTE takes
//   RTF when there is some, else the text; WM_CUT is a copy and a clear.
//
// Limit
//   Loading a document (Lines.LoadFromStream, SetDocument) longer than a
//   MaxLength above 0 raises EOutOfResources and keeps the document.
//
// Printing
//   Print lays the document out anew at the printer's resolution; the
//   screen's layout (FormatRect, scrolling) plays no part.
#pragma once

#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/richtext.h"

#include <cstdint>
#include <optional>

class TTextAttributes;
class TParaAttributes;
class TRichEditStrings;

inline constexpr gdi::UINT EM_EXLIMITTEXT = gdi::WM_USER + 53, EM_GETCHARFORMAT = gdi::WM_USER + 58,
                           EM_GETEVENTMASK = gdi::WM_USER + 59, EM_GETPARAFORMAT = gdi::WM_USER + 61,
                           EM_SETCHARFORMAT = gdi::WM_USER + 68, EM_SETEVENTMASK = gdi::WM_USER + 69,
                           EM_SETPARAFORMAT = gdi::WM_USER + 71;
inline constexpr gdi::WORD EN_SELCHANGE = 0x0702;
inline constexpr gdi::DWORD ENM_CHANGE = 0x00000001, ENM_SELCHANGE = 0x00080000;
// EM_SETCHARFORMAT's WParam.
inline constexpr gdi::WPARAM SCF_DEFAULT = 0, SCF_SELECTION = 1, SCF_ALL = 4;
// The attributes a request carries.
inline constexpr gdi::DWORD CFM_BOLD = 0x1, CFM_ITALIC = 0x2, CFM_UNDERLINE = 0x4, CFM_STRIKEOUT = 0x8,
                            CFM_FACE = 0x20000000, CFM_COLOR = 0x40000000, CFM_SIZE = 0x80000000,
                            CFM_ALL = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE |
                                      CFM_COLOR | CFM_SIZE;
inline constexpr gdi::DWORD PFM_STARTINDENT = 0x1, PFM_RIGHTINDENT = 0x2, PFM_OFFSET = 0x4, PFM_ALIGNMENT = 0x8,
                            PFM_NUMBERING = 0x20,
                            PFM_ALL = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_NUMBERING;

struct TCharFormatRequest {
  gdi::DWORD Mask = 0;
  TRichCharFormat Format;
};

// PFM_STARTINDENT: LeftIndent, PFM_OFFSET: FirstIndent, PFM_RIGHTINDENT:
// RightIndent (twips), PFM_ALIGNMENT, PFM_NUMBERING: Bullet; Runs unused.
struct TParaFormatRequest {
  gdi::DWORD Mask = 0;
  TRichParagraph Format;
};

RTL_ENUM(TAttributeType, atSelected, atDefaultText)
RTL_ENUM(TNumberingStyle, nsNone, nsBullet)

class TCustomRichEdit : public TCustomMemo {
  RTL_CLASS(TCustomRichEdit, TCustomMemo)
  UI_MESSAGE_MAP
public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  // properties
  // The memo's lines whose LoadFromStream / SaveToStream read and write RTF
  // (plain text with PlainText; a load of bytes that are not RTF is plain).
  TRichEditStrings* Lines() const { return FRichLines; }
  void SetLines(TStrings* Value);
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }
  // The selection's format (the insertion format for an empty selection).
  TTextAttributes* SelAttributes() const { return FSelAttributes; }
  void SetSelAttributes(TTextAttributes* Value);
  // The format of text typed where nothing gives one (an empty document).
  TTextAttributes* DefAttributes() const { return FDefAttributes; }
  void SetDefAttributes(TTextAttributes* Value);
  // The attributes of the paragraphs the selection touches.
  TParaAttributes* Paragraph() const { return FParagraph; }

  // The whole document, or the selection's part of it.
  TRichDocument Document();
  TRichDocument SelectionDocument();
  // The whole document as RTF, as Lines.SaveToStream writes it.
  QByteArray DocumentRtf();
  // Replaces the text and formats (Modified cleared, Change once); beyond
  // MaxLength raises EOutOfResources and keeps the document.
  void SetDocument(const TRichDocument& Value);
  // Prints the document as one job titled Caption on the program's printer
  // (Printer()), over the whole page: paragraphs wrap at word boundaries
  // within the page width less their indents, and a line that does not fit
  // under the last one starts the next page.  A failure aborts the job.
  virtual void Print(const String& Caption);

  TNotifyEvent OnSelectionChange;

protected:
  // introduced virtuals
  // OnSelectionChange; after a move of the selection, with ENM_SELCHANGE.
  virtual void SelectionChange();

  // reimplemented
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

  // message handlers
  void EMSetCharFormat(TMessage& Message);
  void EMGetCharFormat(TMessage& Message);
  void EMSetParaFormat(TMessage& Message);
  void EMGetParaFormat(TMessage& Message);
  void EMSetEventMask(TMessage& Message);
  void EMGetEventMask(TMessage& Message);
  void EMExLimitText(TMessage& Message);
  void WMCopy(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMPaste(TMessage& Message);

private:
  // The paragraph attributes: a TRichParagraph without runs.
  using TParaFormat = TRichParagraph;

  // TCustomEdit's hooks.
  void notifyChange() override;
  void paint() override;
  Integer lineHeight() override;
  std::vector<Integer> lineOffsets(TEditLine Line) override;

  // Follows the buffer's text in the formats (see the top of this file).
  void followText();
  std::uint32_t intern(const TRichCharFormat& Format);
  const TRichCharFormat& formatAt(Integer Unit) const;
  TRichCharFormat insertionFormat() const;
  // The paragraph of a position of the text.
  Integer paragraphOf(Integer Pos) const;
  Integer paragraphStart(Integer Paragraph) const;
  const std::vector<Integer>& breaks() const;
  void applyCharFormat(Integer From, Integer To, gdi::DWORD Mask, const TRichCharFormat& Format);
  // With Borrowed the runs' texts point into the model's text instead of
  // copying it: for a document that is gone before the text changes.
  TRichDocument documentOf(Integer From, Integer To, bool Borrowed = false);
  // Shows the changed formats.
  void formatsChanged();
  void selectFont(TFont* Font, const TRichCharFormat& Format) const;
  // The pixels a paragraph's first or later lines start at, and its bullet,
  // within PageWidth.
  Integer indentPixels(const TParaFormat& Para, bool FirstLine, Integer PageWidth) const;

  TRichEditStrings* FRichLines;
  TTextAttributes* FSelAttributes;
  TTextAttributes* FDefAttributes;
  TParaAttributes* FParagraph;
  bool FPlainText = false;
  gdi::DWORD FEventMask = 0;
  String FModelText;                       // the text the formats describe
  std::vector<TRichCharFormat> FFormats;   // interned; FCharFormats index them
  std::vector<std::uint32_t> FCharFormats; // one per unit of FModelText
  std::vector<TParaFormat> FParagraphs;    // one per paragraph of FModelText
  // Where FModelText's line feeds are, found again after it changes: the
  // selection's paragraph is asked for several times a selection change.
  mutable std::vector<Integer> FBreaks;
  mutable bool FBreaksValid = false;
  TRichCharFormat FDefaultFormat;
  std::optional<TRichCharFormat> FInsertFormat;  // set on an empty selection
  std::vector<std::uint32_t> FPendingInsert;     // formats of a rich paste
  Integer FSelStart = 0, FSelEnd = 0;      // the selection SelectionChange last saw
  Integer FLineHeight = 0;                 // 0: measure again
  TFont* FMeasureFont;                     // owned; a run's font while measuring
};

class TRichEdit : public TCustomRichEdit {
  RTL_CLASS(TRichEdit, TCustomRichEdit)
public:
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
};

// The selection's format (atSelected) or the default format; every setter
// sends EM_SETCHARFORMAT.  Size is in points.
class TTextAttributes : public TPersistent {
  RTL_CLASS(TTextAttributes, TPersistent)
public:
  TTextAttributes(TCustomRichEdit* RichEdit, TAttributeType Type);

  // From a TFont or another TTextAttributes.
  void Assign(TPersistent* Source) override;

  String Name();
  void SetName(const String& Value);
  Integer Size();
  void SetSize(Integer Value);
  TFontStyles Style();
  void SetStyle(TFontStyles Value);
  TColor Color();
  void SetColor(TColor Value);

protected:
  // Into a TFont.
  void AssignTo(TPersistent* Dest) override;

private:
  TRichCharFormat get();
  void set(gdi::DWORD Mask, const TRichCharFormat& Format);

  TCustomRichEdit* FRichEdit;
  TAttributeType FType;
};

// The attributes of the paragraphs the selection touches; every setter sends
// EM_SETPARAFORMAT.  Indents are in points: FirstIndent relative to
// LeftIndent, as the document keeps them.
class TParaAttributes : public TPersistent {
  RTL_CLASS(TParaAttributes, TPersistent)
public:
  explicit TParaAttributes(TCustomRichEdit* RichEdit) : FRichEdit(RichEdit) {}

  void Assign(TPersistent* Source) override;

  TAlignment Alignment();
  void SetAlignment(TAlignment Value);
  Integer FirstIndent();
  void SetFirstIndent(Integer Value);
  Integer LeftIndent();
  void SetLeftIndent(Integer Value);
  Integer RightIndent();
  void SetRightIndent(Integer Value);
  TNumberingStyle Numbering();
  void SetNumbering(TNumberingStyle Value);

private:
  TRichParagraph get();
  void set(gdi::DWORD Mask, const TRichParagraph& Format);

  TCustomRichEdit* FRichEdit;
};

// The rich edit's Lines: the memo's lines, streamed as RTF.
class TRichEditStrings : public TMemoStrings {
  RTL_CLASS(TRichEditStrings, TMemoStrings)
public:
  explicit TRichEditStrings(TCustomRichEdit* RichEdit) : TMemoStrings(RichEdit), FRichEdit(RichEdit) {}

  void LoadFromStream(TStream* Stream, TEncoding* Encoding = nullptr) override;
  void SaveToStream(TStream* Stream, TEncoding* Encoding = nullptr) override;

private:
  TCustomRichEdit* FRichEdit;
};
