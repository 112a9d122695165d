// What the catalog's modal data windows share: their transaction level and
// their tool buttons.
//
// The level of a window that stores data is started when the window shows,
// nested in the program-wide transaction as a savepoint, and ended on every
// way out, committed when the window stored its work and rolled back
// otherwise, so the connection is back at the level it had.
#pragma once

#include "platform/rtl/methodptr.h"
#include "platform/rtl/system.h"
#include "platform/ui/windowing/forms.h"

#include <functional>

class TdmCatalog;
class TComponent;
class TToolBar;
class TToolButton;
class TWinControl;

// The tool bar along Window's top: 25-pixel buttons showing their hints,
// and their captions when ShowCaptions, in as many rows as they need; owned
// by Window.
TToolBar* AddWindowToolBar(TWinControl* Window, bool ShowCaptions);

// A tool button owned by Owner at the end of Bar, with Hint (shown as the
// tool tip), Caption, image Image of the bar's list (-1: none) and OnClick.
TToolButton* AddToolButton(TToolBar* Bar, TComponent* Owner, const char* Hint, const char* Caption, Integer Image,
                           TNotifyEvent OnClick);

class TWindowLevel {
public:
  // Dm is not owned and outlives the level.
  explicit TWindowLevel(TdmCatalog* Dm) : FDm(Dm) {}
  TWindowLevel(const TWindowLevel&) = delete;
  TWindowLevel& operator=(const TWindowLevel&) = delete;

  // Opens a level unless one of this window is open.
  void Start();
  bool Active() const { return FLevel > 0; }
  // Runs Store inside the level, commits the level and makes the program's
  // stored work durable.  When Store, the commit or the durable step fails
  // the level is rolled back and started again, so the window can stay open
  // and try once more (what the engine undid is pending again in the
  // queries' caches), and the error goes on with the catalog file named in
  // its message.
  void Commit(const std::function<void()>& Store);
  // A window's close: Commit(Store).  When that fails the window stays
  // (Action becomes caNone) with what the user gave, the box says what
  // failed, why and in which file, and the next close stores it.  Answers
  // whether it stored.
  bool StoreOnClose(const std::function<void()>& Store, TCloseAction& Action);
  // An open level is committed, made durable and opened again, as Commit
  // does on failure too: for a window whose stores (an inner window's, a
  // command's) run inside its level, so that each is in the file when made.
  void MakeDurable();
  // Ends an open level without keeping what it holds.
  void Rollback();

private:
  // The level is still there: an engine error may have ended it with the
  // ones inside it.
  bool levelOpen() const;

  TdmCatalog* FDm;
  int FLevel = 0;  // the connection's level inside this window's; 0: none
};

// Runs Store in a level of its own, committed and made durable when Store
// succeeds; a failing Store rolls back only that level (the program-wide
// transaction keeps the work stored before) and its error goes on.
void StoreInLevel(TdmCatalog* Dm, const std::function<void()>& Store);
