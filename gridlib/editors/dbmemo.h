// The data-aware edit as a multi-line text box (TCustomDBMemoEh) and its
// Lines (TDBMemoStringsEh).
//
// The memo is the edit with a multi-line window: Enter types a line break
// (WantReturns), lines wrap (WordWrap), and typed or pasted line breaks stay,
// as CR LF.  Lines reads and edits the window's lines as shown (a wrapped
// line counts as a line); every change through Lines puts a bound dataset
// into edit state and writes the field at once.
#pragma once

#include "gridlib/editors/dbedit.h"
#include "platform/ui/controls/edits.h"

class TCustomDBMemoEh;

// A memo's Lines: it holds no strings, every operation goes to the memo's
// window.  Lines are whole (no length cap).
class TDBMemoStringsEh : public TStrings {
  RTL_CLASS(TDBMemoStringsEh, TStrings)
public:
  explicit TDBMemoStringsEh(TCustomDBMemoEh* Memo) : Memo(Memo) {}

  // Nothing for a negative Index; S + CR LF at the start of line Index when
  // it exists, else CR LF + S after line Index - 1 unless that line is
  // missing or empty.
  void Insert(Integer Index, const String& S) override;
  // The line with the break that follows it.
  void Delete(Integer Index) override;
  void Clear() override;

  TCustomDBMemoEh* Memo;  // not owned: the memo owns this list

protected:
  // 0 without a window and text; else the window's lines less a last empty one.
  Integer GetCount() const override;
  String Get(Integer Index) const override;
  void Put(Integer Index, const String& S) override;
  void SetUpdateState(bool Updating) override;
  String GetTextStr() const override;
  // Lone CR or LF become CR LF; the same text again changes nothing.  A
  // window that refuses the text raises EInvalidOperation "Text exceeds
  // memo capacity" before anything is written.
  void SetTextStr(const String& Value) override;

private:
  // The text range of line Index: its start, or -1 when there is no such line.
  Integer lineStart(Integer Index) const;
  Integer lineLength(Integer Start) const;
  // Replaces Length units from Start with S, as an edit through Lines.
  void replace(Integer Start, Integer Length, const String& S);
};

inline constexpr const char* SMemoTextTooLarge = "Text exceeds memo capacity";

class TCustomDBMemoEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBMemoEh, TCustomDBEditEh)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBMemoEh(TComponent* AOwner);
  ~TCustomDBMemoEh() override;

  // properties
  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  // (column, line) of the selection's start, both from 0.
  TPoint CaretPos() { return GetCaretPos(); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  // Recreates the window.
  void SetScrollBars(TScrollStyle Value);
  // The memo's own Tab flag: it alone decides DLGC_WANTTAB.
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }

  // introduced virtuals
  virtual TPoint GetCaretPos();
  // Selects the empty range at column X of line Y.
  virtual void SetCaretPos(const TPoint& Value);

  // reimplemented
  // The field's text with every line break made CR LF.
  String ValueToText(const Variant& Value) override;
  // Line breaks stay, as CR LF.
  String FilterPastedText(const String& Text) override;

protected:
  friend class TDBMemoStringsEh;

  void Loaded() override;
  void CreateParams(TCreateParams& Params) override;
  // Enter without WantReturns is consumed.
  void KeyPress(Char& Key) override;
  bool IsDroppedChar(Char C) const override;
  void WMGetDlgCode(TWMGetDlgCode& Message);

private:
  TStrings* FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWantTabs = false;
};
