/*
 * Runs a window's stores in a nested transaction level of the data module's shared connection, and
 * builds the windows' tool bars. Start records the connection's depth in FLevel, and the commit
 * and rollback paths check that depth before they touch the connection. After Commit no level is
 * open on success, but a fresh one is on failure.
 */
#include "app/modalwindow.h"

#include "app/datamodule.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/fd/fdconnection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"

void TWindowLevel::Start() {
  if (levelOpen()) return;
  // Must come first, so that the new level nests inside the program-wide transaction: with that
  // one at depth 1, FLevel becomes 2.
  FDm->EnsureProgramTransaction();
  TFDConnection* Connection = FDm->myFDConnection1;
  Connection->StartTransaction();
  FLevel = Connection->TransactionLevel();
}

bool TWindowLevel::levelOpen() const {
  return FLevel > 0 && FDm->myFDConnection1->TransactionLevel() >= FLevel;
}

void TWindowLevel::Commit(const std::function<void()>& Store) {
  TFDConnection* Connection = FDm->myFDConnection1;
  try {
    Store();
    if (levelOpen()) Connection->Commit();
    // Cleared before the durable step: if that step throws, Rollback finds no level of this window
    // to undo.
    FLevel = 0;
    FDm->MakeStoredDurable();
  } catch (Exception& E) {
    Rollback();
    Start();
    FDm->NameFileIn(E);
    throw;
  }
}

bool TWindowLevel::StoreOnClose(const std::function<void()>& Store, TCloseAction& Action) {
  try {
    Commit(Store);
    return true;
  } catch (const Exception& E) {
    FDm->ShowFailure(E);
    Action = caNone;
    return false;
  }
}

void TWindowLevel::MakeDurable() {
  if (!Active()) return;
  Commit([] {});
  // Reached only on success; after a failure Commit has already started the level again and
  // thrown.
  Start();
}

void StoreInLevel(TdmCatalog* Dm, const std::function<void()>& Store) {
  TWindowLevel Level(Dm);
  Level.Start();
  // Commit starts the level again after a failure: end it for good.
  const TScopeExit End([&Level] { Level.Rollback(); });
  Level.Commit(Store);
}

void TWindowLevel::Rollback() {
  // Without the check, a level the engine already ended would make this roll back the enclosing
  // transaction.
  if (levelOpen()) FDm->myFDConnection1->Rollback();
  FLevel = 0;
}

TToolBar* AddWindowToolBar(TWinControl* Window, bool ShowCaptions) {
  constexpr Integer ButtonSize = 25;
  auto* Bar = new TToolBar(Window);
  Bar->SetParent(Window);
  Bar->SetAlign(alTop);
  Bar->SetButtonWidth(ButtonSize);
  Bar->SetButtonHeight(ButtonSize);
  Bar->SetShowCaptions(ShowCaptions);
  Bar->SetShowHint(true);
  Bar->SetWrapable(true);
  Bar->SetAutoSize(true);
  return Bar;
}

TToolButton* AddToolButton(TToolBar* Bar, TComponent* Owner, const char* Hint, const char* Caption, Integer Image,
                           TNotifyEvent OnClick) {
  auto* Button = new TToolButton(Owner);
  // A bar that shows no captions still names a button without a hint.
  Button->SetHint(String::fromUtf8(*Hint ? Hint : Caption));
  Button->SetCaption(String::fromUtf8(Caption));
  Button->SetImageIndex(Image);
  Button->OnClick = OnClick;
  // Placed after the bar's last button: the bar keeps the order of arrival.
  Button->SetParent(Bar);
  return Button;
}
