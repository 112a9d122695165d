// What the suites of typing left by every way share: the ways a user leaves
// a field, the caption's close button pressed as a user presses it, the
// window's own "Exit", and the values typed, unique in the catalog so the
// file shows whether each one arrived.
#pragma once

#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/rtl/sanitizers.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/app/windows/storefixture.h"

#include <iterator>
#include <vector>

namespace mwtest {

// How the user leaves the field they typed into.  The ways that do not end
// the window are followed by the caption's close button; Escape is the one
// way that abandons the typing.
enum class TLeave { Tab, ShiftTab, Return, Arrow, ClickCell, ClickRow, ClickWindow, CloseBox, Exit, AltX, Escape };

inline constexpr TLeave EveryLeave[] = {TLeave::Tab,       TLeave::ShiftTab, TLeave::Return,   TLeave::Arrow,
                                        TLeave::ClickCell, TLeave::ClickRow, TLeave::ClickWindow,
                                        TLeave::CloseBox,  TLeave::Exit,     TLeave::AltX,     TLeave::Escape};

// The ways walked for the Ordinal-th field of a table: every one; in the
// sanitized tree, which looks for faults of memory rather than of the rule
// and runs several times slower, a third of them, in turn, so that the
// fields of a table still meet every way.
inline std::vector<TLeave> waysFor(int Ordinal) {
  std::vector<TLeave> Ways;
  for (std::size_t I = 0; I < std::size(EveryLeave); ++I)
    if (!BIBLIONA_ADDRESS_SANITIZER || int(I % 3) == Ordinal % 3) Ways.push_back(EveryLeave[I]);
  return Ways;
}

inline const char* leaveName(TLeave Way) {
  static const char* const Names[] = {"Tab",         "Shift+Tab", "Return", "Up",   "click on another cell",
                                      "click on another row", "click on another window", "caption x",
                                      "Exit",        "Alt+X",     "Escape"};
  return Names[static_cast<int>(Way)];
}

// A screen point inside the top right corner of the close button of
// Form's caption.
inline TPoint closeBoxOf(TCustomForm* Form) {
  for (Integer Y = 0; Y < Form->Height() - Form->ClientHeight(); ++Y)
    for (Integer X = Form->Width() - 1; X >= 0; --X) {
      const TPoint Screen{Form->Left() + X, Form->Top() + Y};
      if (gdi::SendMessage(Form->Handle(), gdi::WM_NCHITTEST, 0, gdi::PointToLParam(Screen)) == gdi::HTCLOSE)
        return {Screen.X - 3, Screen.Y + 3};
    }
  ADD_FAILURE() << "no close button on the caption of " << Form->ClassName().toStdString();
  return {};
}

// A press and release of the caption's close button of Form, as the mouse
// makes them.
inline void pressCloseBox(TCustomForm* Form) {
  const TPoint At = closeBoxOf(Form);
  RouteMouse(Form->Handle(), TMouseAction::Down, At, mbLeft, {});
  RouteMouse(Form->Handle(), TMouseAction::Up, At, mbLeft, {});
  Application->ProcessMessages();
}

class LeavingFixture : public StoreFixture {
protected:
  // The window's "Exit" button: a tool button or a button of that hint or
  // caption.
  static TControl* exitButtonOf(TCustomForm* Form) {
    for (Integer I = 0; I < Form->ComponentCount(); ++I) {
      auto* Control = dynamic_cast<TControl*>(Form->Components(I));
      if (!Control || !Control->Visible()) continue;
      const bool Button = dynamic_cast<TToolButton*>(Control) || dynamic_cast<TButtonControl*>(Control);
      if (Button && (Control->Hint() == u"Exit" || Control->Caption() == u"Exit")) return Control;
    }
    ADD_FAILURE() << "no Exit button in " << Form->ClassName().toStdString();
    return nullptr;
  }
  // Whether Field takes a number: its typing is digits.
  static bool takesNumber(const TField* Field) {
    const TFieldType Type = Field->DataType();
    return Type == ftInteger || Type == ftLargeint || Type == ftSmallint || Type == ftAutoInc;
  }
  // A text not yet in the catalog: letters, and digits for a number.
  String token(bool Number) {
    ++FTokens;
    return Number ? QString::number(7000 + FTokens) : QStringLiteral("Lv%1q").arg(FTokens);
  }
  // Rows of Table whose Column holds Value, in what a kill right now would
  // leave in the file.
  Integer durableCount(const String& Table, const String& Column, const String& Value) {
    return durableRows(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                           .arg(Table, Column, QuotedStr(Value))
                           .toUtf8()
                           .constData())
        .at(0)
        .toInt();
  }
  Integer durableCount(const String& Table) {
    return durableRows(QStringLiteral("SELECT count(*) FROM %1").arg(Table).toUtf8().constData()).at(0).toInt();
  }

private:
  int FTokens = 0;
};

}  // namespace mwtest
