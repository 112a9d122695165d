// How every data-aware control, these and the grid library's, treats Escape,
// so that the fields of one window all behave alike:
//   - while the value a control holds differs from its field's, the control
//     keeps Escape from its window and shows its field's value again, so the
//     typing never reaches the record that the window's close stores;
//   - with its value unchanged it leaves Escape to the window, whose close
//     then runs as its caption's x runs it;
//   - "differs" compares values, not keystrokes: a text typed and erased
//     again, or a box checked and unchecked again, holds its field's value;
//   - a record that typing started (the dataset's Edit inserted one because
//     the list held none) is taken back by Escape while nothing of it is
//     written: the control keeps Escape for that too, shows its field's
//     value and cancels the record, so the window's close finds nothing to
//     store; the next Escape is the window's;
//   - an open drop-down (a list, a calendar, a calculator, recent entries)
//     takes Escape before the rule and only closes.
// The key routing asks a focused control whether it keeps a key twice
// (focus.h): CM_WANTSPECIALKEY and WM_GETDLGCODE.  A control answers both
// about Escape through Answer; a control that shows its value as text keeps
// a TFieldEscape, which remembers that text each time it is the field's.
#pragma once

#include "platform/rtl/system.h"
#include "platform/ui/windowing/messages.h"

class TDataSet;

class TFieldEscape {
public:
  // The control's value is its field's now (shown from the field, or written
  // to it); Held is that value as the control holds it.
  void Matched(const String& Held) { FMatched = Held; }
  // Whether Held, the control's value now, differs from the one it held
  // when last Matched.
  bool Differs(const String& Held) const { return Held != FMatched; }

  // The answers about a press of Escape, each replacing what the control's
  // base class answered about that key (a masked edit keeps it after any
  // typing, a multi-line edit that takes Enter keeps every key); other keys
  // keep the base's answer.
  // CM_WANTSPECIALKEY: kept while the value Differs or a DropDownOpen.
  static void Answer(TCMWantSpecialKey& Message, bool Differs, bool DropDownOpen = false);
  // WM_GETDLGCODE asked about Escape: DLGC_WANTALLKEYS only while the value
  // Differs.
  static void Answer(TWMGetDlgCode& Message, bool Differs);

  // Whether DataSet (may be nullptr) inserts a record that its Edit started
  // over an empty list and that holds nothing written yet: Escape takes it
  // back.  A control asking about Escape counts it as its value differing.
  static bool StartedRecord(const TDataSet* DataSet);
  // Cancels that record, if DataSet holds one; after the control has shown
  // its field's value again.
  static void TakeBack(TDataSet* DataSet);

private:
  String FMatched;
};
