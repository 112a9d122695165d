/*
 * Keeps trees of menu items and builds Qt menus from them for showing. The setters report a change
 * through MenuChanged, which climbs to the owning menu: a main menu refills its attached bar,
 * while popup and drop-down menus are built for one showing and then deleted. A QAction made for
 * an item carries that item's pointer in its data, and so a choice made in Qt gets back to
 * TMenuItem::Click. Shortcuts bypass Qt's own: IsShortCut searches the item trees with the key
 * message. The responder, the open bar item and the pending bar walk live in the shared windowing
 * state.
 */
#include "platform/ui/windowing/menus.h"

#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/menus_p.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/msgqueue_p.h"
#include "platform/ui/windowing/windowingstate_p.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cassert>

using namespace gdi;

namespace {

// ---------------------------------------------------------------------------
// key names

struct TKeyName {
  Word Key;
  const char* Name;
};

// Keys whose names are not a character or an F number.
constexpr TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},      {VK_TAB, "Tab"},          {VK_ESCAPE, "Esc"},      {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "PgUp"},       {VK_NEXT, "PgDn"},       {VK_END, "End"},
    {VK_HOME, "Home"},      {VK_LEFT, "Left"},        {VK_UP, "Up"},           {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},       {VK_DELETE, "Del"},      {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},      {VK_SUBTRACT, "Num -"},   {VK_DECIMAL, "Num ."},   {VK_DIVIDE, "Num /"},
    {VK_OEM_1, ";"},        {VK_OEM_PLUS, "="},       {VK_OEM_COMMA, ","},     {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},   {VK_OEM_2, "/"},          {VK_OEM_3, "`"},         {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},       {VK_OEM_6, "]"},          {VK_OEM_7, "'"},
};

// Letters and digits have key codes equal to their characters; F keys and keypad digits are
// counted from the first of their range, so VK_F1 + 4 gives "F5". An empty result means the key
// has no name, which both shortcut text functions rely on.
String keyName(Word Key) {
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return String(QChar(Key));
  if (Key >= VK_F1 && Key <= VK_F24) return QStringLiteral("F%1").arg(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return QStringLiteral("Num %1").arg(Key - VK_NUMPAD0);
  for (const TKeyName& K : KeyNames)
    if (K.Key == Key) return QString::fromLatin1(K.Name);
  return String();
}

// Removes a leading Prefix (any case) from S; True when it was there.
bool takePrefix(String& S, const char* Prefix) {
  const String P = QString::fromLatin1(Prefix);
  if (!S.startsWith(P, Qt::CaseInsensitive)) return false;
  S.remove(0, P.size());
  return true;
}

// The caption as shown without accelerator marks ("&&" is a literal "&").
String stripHotkey(const String& Caption) {
  String Result;
  for (qsizetype I = 0; I < Caption.size(); ++I) {
    // The mark is skipped and the character behind it kept, so "Save && E&xit" becomes "Save &
    // Exit"; a single "&" at the very end is dropped.
    if (Caption[I] == u'&' && I + 1 < Caption.size()) ++I;
    else if (Caption[I] == u'&') continue;
    Result += Caption[I];
  }
  return Result;
}

// ---------------------------------------------------------------------------
// Qt menus

}  // namespace

struct windowing_detail::TMenuSeam {
  TMenuResponder Responder;
  // -1 for Left, 1 for Right, 0 when no walk is pending.
  int BarWalk = 0;  // see ui_detail::TakeMenuBarWalk
  ui_detail::TOpenBarItem OpenBar;
};

namespace {

TMenuResponder& menuResponder() { return WindowingState().MenuSeam.Get().Responder; }

// Reads back the pointer fillMenu stored; a separator has none and gives null, as a null action
// does.
TMenuItem* itemOf(const QAction* Action) {
  return Action ? static_cast<TMenuItem*>(Action->data().value<void*>()) : nullptr;
}

// A chosen item that keeps its menu open: not a submenu, and it says so.
bool keepsMenuOpen(const TMenuItem* Item) { return Item && Item->Count() == 0 && !Item->CloseMenuOnClick(); }

// The shown checks and enabled states of Menu and its submenus, after a
// click that left them open.
void refreshShownItems(QMenu* Menu) {
  // The menu is on the screen, so its existing actions are updated instead of being built anew.
  // Changed captions and added items show when the menu is next built.
  for (QAction* A : Menu->actions()) {
    if (TMenuItem* Item = itemOf(A)) {
      A->setEnabled(Item->Enabled());
      if (A->isCheckable()) A->setChecked(Item->Checked());
    }
    if (QMenu* Sub = A->menu()) refreshShownItems(Sub);
  }
  Menu->update();
}

// The outermost menu of a chain of submenus.
QMenu* rootMenu(QMenu* Menu) {
  while (auto* Parent = qobject_cast<QMenu*>(Menu->parentWidget())) Menu = Parent;
  // The climb works because fillMenu makes each submenu a Qt child of the menu above it; a parent
  // that is no QMenu, or none, ends it.
  return Menu;
}

// A click can change other items too, such as the rest of a radio group, so the refresh starts at
// the root and not at the clicked menu.
void clickKeepingOpen(TMenuItem* Item, QMenu* Menu) {
  Item->Click();
  refreshShownItems(rootMenu(Menu));
}

// Takes the press (and its release) or Enter on an item that keeps its menu
// open, which the menu would otherwise trigger and close on.
class TKeepOpenFilter : public QObject {
public:
  using QObject::QObject;

protected:
  // True keeps the event from the QMenu, which then neither triggers the action nor closes. On
  // false Qt handles the event as usual.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* Menu = qobject_cast<QMenu*>(Watched);
    if (!Menu) return false;
    const ui_detail::TQtDelivery Delivery;
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        // Off the items this is null, which itemOf and keepsMenuOpen pass through as "not ours".
        QAction* A = Menu->actionAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        TMenuItem* Item = itemOf(A);
        if (!keepsMenuOpen(Item)) return false;
        // The click runs on the press, and again on the second press of a double click, so two
        // quick clicks flip an AutoCheck item twice. The release is only swallowed, or QMenu would
        // trigger the action on it.
        if (Event->type() != QEvent::MouseButtonRelease) clickKeepingOpen(Item, Menu);
        return true;
      }
      case QEvent::KeyPress: {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return false;
        TMenuItem* Item = itemOf(Menu->activeAction());
        if (!keepsMenuOpen(Item)) return false;
        clickKeepingOpen(Item, Menu);
        return true;
      }
      default: return false;
    }
  }
};

// The item chosen in Request's Qt menu: the responder's answer, else a
// person's at ScreenPoint; Kind names the menu when no one can answer.
TMenuItem* trackMenu(const TMenuRequest& Request, QPoint ScreenPoint, const String& Kind) {
  // The responder is asked again after each choice that leaves the menu open, as a person could go
  // on clicking; null or an item that closes the menu ends the loop.
  if (const TMenuResponder& Responder = menuResponder()) {
    for (;;) {
      TMenuItem* Chosen = Responder(Request);
      if (!keepsMenuOpen(Chosen)) return Chosen;
      clickKeepingOpen(Chosen, Request.QtMenu);
    }
  }
  // Without this, exec would wait for an answer that nobody can give.
  if (!PersonCanAnswer())
    throw EUnansweredModal(QStringLiteral("%s %s opened without a menu responder"), {Kind, Request.Menu->Name()});
  // Blocks until the menu closes and gives null when it was dismissed. Clicks on items that keep
  // it open run inside this call, through TKeepOpenFilter.
  return itemOf(Request.QtMenu->exec(ScreenPoint));
}

// The list's image drawn on a transparent 32-bit bitmap, or the item's own
// bitmap; none when neither gives one.
QIcon itemIcon(TMenuItem* Item) {
  TCustomImageList* Images = Item->GetImageList();
  // An index of -1 or past the end of the list falls through to the item's own bitmap.
  if (Images && Item->ImageIndex() >= 0 && Item->ImageIndex() < Images->Count()) {
    QImage Clear(Images->Width(), Images->Height(), QImage::Format_ARGB32);
    Clear.fill(Qt::transparent);
    TBitmap B;
    B.SetImage(Clear);
    Images->Draw(B.Canvas(), 0, 0, Item->ImageIndex(), Item->Enabled());
    return QIcon(QPixmap::fromImage(B.Image()));
  }
  if (Item->Bitmap() && !Item->Bitmap()->Empty()) return QIcon(QPixmap::fromImage(Item->Bitmap()->Image()));
  return QIcon();
}

// Qt puts the text behind a tab in the menu's shortcut column. It is display only: the QAction
// gets no shortcut, so the key is not handled twice.
String actionText(const TMenuItem* Item, const String& Caption) {
  const String Keys = ShortCutToText(Item->ShortCut());
  return Keys.isEmpty() ? Caption : Caption + u'\t' + Keys;
}

// The position of the access key Caption marks with "&"; -1 for none.
qsizetype markedKey(const String& Caption) {
  // In "A && &B" the doubled mark is jumped over and the result is 6, the index of "B". The bound
  // leaves out a trailing "&", which marks nothing.
  for (qsizetype I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != u'&') continue;
    if (Caption[I + 1] != u'&') return I + 1;
    ++I;  // "&&" is a literal ampersand
  }
  return -1;
}

// Whether the lines under Item are reduced: the first item with a flag of
// its own decides, the menu's flag at the root.
bool reducesLines(const TMenuItem* Item) {
  for (; Item; Item = Item->Parent())
    if (Item->AutoLineReduction() != maParent) return Item->AutoLineReduction() == maAutomatic;
  // Reached when no item up the chain has a flag of its own; a menu's root starts as maAutomatic.
  return true;
}

// Item's visible children; with line reduction, without lines at either end
// or right after another line.
std::vector<TMenuItem*> shownItems(TMenuItem* Item) {
  std::vector<TMenuItem*> Shown;
  const bool Reduce = reducesLines(Item);
  for (Integer I = 0; I < Item->Count(); ++I) {
    TMenuItem* Child = Item->Items(I);
    if (!Child->Visible()) continue;
    // Line, Open, line, line, Exit, line comes out as Open, line, Exit. Hidden items were skipped
    // before this test, so the lines on both sides of one count as neighbours.
    if (Reduce && Child->IsLine() && (Shown.empty() || Shown.back()->IsLine())) continue;
    Shown.push_back(Child);
  }
  // One pop is enough, since the loop never keeps two lines in a row.
  if (Reduce && !Shown.empty() && Shown.back()->IsLine()) Shown.pop_back();
  return Shown;
}

// Fills Menu (a QMenu or a QMenuBar) with Item's visible children.
template <class M>
void fillMenu(M* Menu, TMenuItem* Item) {
  const std::vector<TMenuItem*> Shown = shownItems(Item);
  // Made from the shown items only, so a hidden item takes no access key; Captions[I] belongs to
  // Shown[I].
  const std::vector<String> Captions = AccessKeyCaptions(Shown);
  for (std::size_t I = 0; I < Shown.size(); ++I) {
    TMenuItem* Child = Shown[I];
    if (Child->IsLine()) {
      Menu->addSeparator();
      continue;
    }
    QAction* A;
    if (Child->Count() > 0) {
      // Recursion builds the whole tree at once; Menu as the parent owns the submenu, and rootMenu
      // needs that link.
      QMenu* Sub = BuildQtMenu(Child, Menu);
      Sub->setTitle(Captions[I]);
      A = Menu->addMenu(Sub);
    } else {
      A = Menu->addAction(actionText(Child, Captions[I]));
      // An ordinary item that happens to be checked must be checkable too, or Qt draws no mark for
      // it.
      A->setCheckable(Child->AutoCheck() || Child->RadioItem() || Child->Checked());
      A->setChecked(Child->Checked());
    }
    A->setEnabled(Child->Enabled());
    A->setIcon(itemIcon(Child));
    // The raw pointer owns nothing, so the item has to live as long as the action can still be
    // chosen.
    A->setData(QVariant::fromValue(static_cast<void*>(Child)));
    if (Child->Default()) {
      QFont F = A->font();
      F.setBold(true);
      A->setFont(F);
    }
  }
}

// Tells whether a component was freed while it was watched: a handler may
// free what called it.
class TFreeWatch : public TComponent {
public:
  // Has no owner, so it can stand on the stack around the call it watches. FreeNotification makes
  // Watched report its end to Notification below.
  explicit TFreeWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) { Watched->FreeNotification(this); }
  bool Freed() const { return !FWatched; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  }

private:
  TComponent* FWatched;
};

// True when Item and its parents are enabled.
bool enabledPath(const TMenuItem* Item) {
  // Click looks at the item's own flag only; this check keeps a shortcut from running a command
  // inside a disabled submenu.
  for (; Item; Item = Item->Parent())
    if (!Item->Enabled()) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// shortcut texts

String ShortCutToText(TShortCut ShortCut) {
  // The low byte is the key and the high bits are the modifiers: 0x4053 is scCtrl with 'S' and
  // gives "Ctrl+S". A key without a name gives an empty text, whatever the modifiers.
  const String Name = keyName(Word(ShortCut & 0xFF));
  if (Name.isEmpty()) return String();
  String Result;
  if (ShortCut & scShift) Result += QStringLiteral("Shift+");
  if (ShortCut & scCtrl) Result += QStringLiteral("Ctrl+");
  if (ShortCut & scAlt) Result += QStringLiteral("Alt+");
  return Result + Name;
}

// The inverse of ShortCutToText, but prefixes may come in any order and case: "ctrl+shift+f5"
// gives 0x6074, that is scCtrl, scShift and VK_F5 (0x74).
TShortCut TextToShortCut(const String& Text) {
  String S = Text;
  TShortCut Modifiers = 0;
  for (bool Found = true; Found;) {
    Found = true;
    if (takePrefix(S, "Shift+")) Modifiers |= scShift;
    else if (takePrefix(S, "Ctrl+")) Modifiers |= scCtrl;
    else if (takePrefix(S, "Alt+")) Modifiers |= scAlt;
    else Found = false;
  }
  // Modifiers alone, such as "Ctrl+", make no shortcut. S must not be empty below either, or it
  // would equal the empty name of the first nameless key.
  if (S.isEmpty()) return 0;
  // Names are compared through keyName, so reading and writing cannot drift apart; an unknown name
  // ends in 0, which is scNone.
  for (Word Key = VK_BACK; Key <= 0xFF; ++Key)
    if (S.compare(keyName(Key), Qt::CaseInsensitive) == 0) return TShortCut(Key | Modifiers);
  return 0;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() { delete FActionLink; }

// Children and the parent's entry go before the destructors run, so the tree never points to a
// destroyed item.
void TMenuItem::BeforeDestruction() {
  Clear();
  if (FParent) FParent->Remove(this);
  TComponent::BeforeDestruction();
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(QStringLiteral("Menu index out of range"));
  return FItems[size_t(Index)];
}

Integer TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(Integer Value) {
  if (!FParent) return;
  TMenuItem* P = FParent;
  const Integer Old = MenuIndex();
  // Value is the final position, as the item is erased before it is inserted: moving A to 2 in A,
  // B, C gives B, C, A. Larger values are clamped to the last place, negative ones to 0.
  Value = std::clamp<Integer>(Value, 0, P->Count() - 1);
  if (Value == Old) return;
  // The list is edited directly, not by Remove and Insert, so that one change is reported instead
  // of two.
  P->FItems.erase(P->FItems.begin() + Old);
  P->FItems.insert(P->FItems.begin() + Value, this);
  P->MenuChanged();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Add(const std::vector<TMenuItem*>& AItems) {
  for (TMenuItem* Item : AItems) Add(Item);
}

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  // An item has one parent at most; it must be removed from the old one first.
  if (Item->FParent) throw EMenuError(QStringLiteral("Menu inserted twice"));
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) throw EMenuError(QStringLiteral("Menu index out of range"));
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged();
}

// Takes the item out without freeing it, unlike Clear; the caller has to see to it afterwards.
void TMenuItem::Delete(Integer Index) { detach(Items(Index)); }

void TMenuItem::Remove(TMenuItem* Item) {
  if (IndexOf(Item) < 0) throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
  detach(Item);
}

// Item must be in FItems, which both callers make sure of, since the erase has no check for -1.
// FParent is cleared before the report, so handlers see a consistent tree.
void TMenuItem::detach(TMenuItem* Item) {
  FItems.erase(FItems.begin() + IndexOf(Item));
  Item->FParent = nullptr;
  MenuChanged();
}

// Free leads to the child's BeforeDestruction, which removes it from FItems; the loop ends only
// because of that.
void TMenuItem::Clear() {
  while (!FItems.empty()) FItems.back()->Free();
}

// Searches direct children only and ignores case and accelerator marks, so "open" finds "&Open".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String Wanted = stripHotkey(ACaption);
  for (TMenuItem* Item : FItems)
    if (AnsiSameText(stripHotkey(Item->FCaption), Wanted)) return Item;
  return nullptr;
}

// Starts at the parent, because an item's FSubMenuImages serve its children and not itself. The
// nearest list up the tree wins over the menu's.
TCustomImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* P = FParent; P; P = P->FParent)
    if (P->FSubMenuImages) return P->FSubMenuImages;
  const TMenu* M = GetParentMenu();
  return M ? M->Images() : nullptr;
}

// FMenu is set on a menu's root item alone, hence the climb; items outside a menu give null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* Root = this;
  while (Root->FParent) Root = Root->FParent;
  return Root->FMenu;
}

// An OnClick that is not the action's own handler wins over the action (the
// item overrides what it does); otherwise the action runs, and OnClick only
// without one.
void TMenuItem::Click() {
  if (!FEnabled) return;
  // Flipped before the handler runs, so the handler sees the new state.
  if (FAutoCheck) SetChecked(!FChecked);
  TBasicAction* A = Action();
  if (OnClick && A && !(OnClick == A->OnExecute())) OnClick(this);
  else if (FActionLink) FActionLink->Execute(this);
  else if (OnClick) OnClick(this);
}

void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TMenuItem::MenuChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  if (TMenu* M = GetParentMenu()) M->MenuChanged(this);
}

// properties

void TMenuItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged();
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // FChecked is already set here. The siblings are set to false, which does not come back to this
  // branch, so the recursion ends after one level.
  if (Value && FRadioItem) turnSiblingsOff();
  MenuChanged();
}

// A group is the radio items of one parent with the same group index; lines between them do not
// divide it.
void TMenuItem::turnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* Item : FParent->FItems)
    if (Item != this && Item->FRadioItem && Item->FGroupIndex == FGroupIndex) Item->SetChecked(false);
}

void TMenuItem::SetAutoCheck(bool Value) {
  if (FAutoCheck == Value) return;
  FAutoCheck = Value;
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked && Value) turnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A checked item that moves into another group turns off the one checked there.
  if (FChecked && FRadioItem) turnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  MenuChanged();
}

void TMenuItem::SetBreak(bool Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  MenuChanged();
}

void TMenuItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged();
}

// There is no test for an equal value, so setting the same bitmap again still reports a change.
void TMenuItem::SetBitmap(TBitmap* Value) {
  FBitmap = Value;
  MenuChanged();
}

void TMenuItem::SetAutoLineReduction(TMenuItemAutoFlag Value) {
  if (FAutoLineReduction == Value) return;
  FAutoLineReduction = Value;
  MenuChanged();
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  // The free notification moves from the old list to the new one; through it Notification clears
  // the pointer when the list is freed first.
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged();
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    // Only the link goes: the caption, OnClick and other values taken from the action stay on the
    // item.
    delete FActionLink;
    FActionLink = nullptr;
    return;
  }
  if (!FActionLink) FActionLink = new TMenuActionLink(this);
  FActionLink->SetAction(Value);
  // An action still being loaded fills in only what the item has left at its defaults.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

// With CheckDefaults a value is copied only while the item's own is at its default: an empty
// caption is filled, "Open" stays. Without it the action overwrites them all. A plain TBasicAction
// supplies OnClick alone; the rest needs a TCustomAction.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* Basic = dynamic_cast<TBasicAction*>(Sender);
  if (!Basic) return;
  if (!CheckDefaults || !OnClick) OnClick = Basic->OnExecute();
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  if (!CheckDefaults || FCaption.isEmpty()) SetCaption(A->Caption());
  if (!CheckDefaults || !FChecked) SetChecked(A->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(A->Enabled());
  if (!CheckDefaults || FHint.isEmpty()) SetHint(A->Hint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(A->ShortCut());
  if (!CheckDefaults || FVisible) SetVisible(A->Visible());
  if (!CheckDefaults || !FAutoCheck) SetAutoCheck(A->AutoCheck());
  if (!CheckDefaults || FGroupIndex == 0) SetGroupIndex(Byte(A->GroupIndex()));
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == Action()) SetAction(nullptr);
  if (AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
  // This back pointer is what GetParentMenu finds at the top of the tree; without it no item could
  // report a change.
  FItems->FMenu = this;
  FItems->FAutoLineReduction = maAutomatic;
}

TMenu::~TMenu() {
  // Cleared first, so that the items freed below find no menu and cannot call into this one while
  // it is being destroyed.
  FItems->FMenu = nullptr;
  FItems->Free();
}

void TMenu::SetAutoLineReduction(TMenuAutoFlag Value) {
  FItems->FAutoLineReduction = Value;
  MenuChanged(nullptr);
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged(nullptr);
}

// A menu being read or freed is not whole: handlers never see it, and the
// items its owner frees one by one report no change.
void TMenu::MenuChanged(TMenuItem*) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (OnChange) OnChange(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

namespace {

// Depth first, in menu order.
template <class F>
bool anyItem(TMenuItem* Item, F&& Test) {
  for (Integer I = 0; I < Item->Count(); ++I) {
    TMenuItem* Child = Item->Items(I);
    // An item is tested before its children and the first True stops the whole walk; callers take
    // the item itself out through the lambda's captures.
    if (Test(Child) || anyItem(Child, Test)) return true;
  }
  return false;
}

}  // namespace

// Hidden and disabled items are found too, unlike in IsShortCut. A ShortCut of 0 matches the first
// item that has none.
TMenuItem* TMenu::FindItem(TShortCut ShortCut) const {
  TMenuItem* Found = nullptr;
  anyItem(FItems, [&](TMenuItem* Item) {
    if (Item->ShortCut() != ShortCut) return false;
    Found = Item;
    return true;
  });
  return Found;
}

// True means that a visible item has this key, even if it is disabled and nothing runs; the key
// then counts as used. A disabled match does not end the walk, so a later enabled item with the
// same key can still run.
bool TMenu::IsShortCut(TWMKey& Message) {
  const TShortCut Key = ::ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
  // Without a key part the value could equal the 0 of items that have no shortcut.
  if ((Key & 0xFF) == 0) return false;
  TMenuItem* Runs = nullptr;
  bool Matched = false;
  anyItem(FItems, [&](TMenuItem* Item) {
    if (Item->ShortCut() != Key || !Item->Visible()) return false;
    // The menu may not have been opened lately, so the action's state is brought up to date before
    // it is judged.
    Item->InitiateAction();
    // The action's update may have hidden it.
    if (!Item->Visible()) return false;
    Matched = true;
    if (!enabledPath(Item)) return false;
    Runs = Item;
    return true;
  });
  // Clicked only after the walk, because the handler may change or free the items being walked.
  if (Runs) Runs->Click();
  return Matched;
}

// ---------------------------------------------------------------------------
// TMainMenu

struct TMainMenu::Impl {
  // Turns null by itself when Qt deletes the bar first.
  QPointer<QMenuBar> Bar;
  QMetaObject::Connection Triggered;
};

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), FImpl(new Impl) {}

TMainMenu::~TMainMenu() {
  // Disconnects and empties the bar before ~TMenu frees the items its actions point to.
  AttachMenuBar(nullptr);
  delete FImpl;
}

void TMainMenu::AttachMenuBar(QMenuBar* Bar) {
  if (FImpl->Bar == Bar) return;
  if (FImpl->Bar) {
    QObject::disconnect(FImpl->Triggered);
    FImpl->Bar->clear();
  }
  FImpl->Bar = Bar;
  if (!Bar) return;
  // The bar is also the context object, so the connection ends with it. Its signal covers the
  // actions in its submenus too, so one connection serves the whole menu.
  FImpl->Triggered = QObject::connect(Bar, &QMenuBar::triggered, Bar, [](QAction* A) {
    const ui_detail::TQtDelivery Delivery;
    if (TMenuItem* Item = itemOf(A)) Item->Click();
  });
  MenuChanged(nullptr);
}

QMenuBar* TMainMenu::MenuBar() const { return FImpl->Bar; }

namespace {

// Left and Right in a menu dropped from the bar leave it for the
// neighbouring bar item, as long as they would not open or close a submenu
// (the open submenu has the keys then, not this one).
class TBarWalkFilter : public QObject {
public:
  explicit TBarWalkFilter(QMenu* Menu) : QObject(Menu), FMenu(Menu) { Menu->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    const QAction* Active = FMenu->activeAction();
    int Direction = 0;
    // Right on an item with a submenu is left to Qt, which opens it.
    if (Key == Qt::Key_Left) Direction = -1;
    else if (Key == Qt::Key_Right && !(Active && Active->menu())) Direction = 1;
    if (Direction == 0) return false;
    // Kept in the shared state because this menu is deleted before the walk is taken up.
    WindowingState().MenuSeam.Get().BarWalk = Direction;
    FMenu->close();
    return true;
  }

private:
  QMenu* FMenu;
};

}  // namespace

namespace ui_detail {

// Reading clears it, so one key press moves along the bar once.
int TakeMenuBarWalk() { return std::exchange(WindowingState().MenuSeam.Get().BarWalk, 0); }

TOpenBarItem& OpenBarItem() { return WindowingState().MenuSeam.Get().OpenBar; }

void LetGoOfBarItem() {
  // The slot is emptied before the redraw, so painting no longer finds an open item.
  const HWND Form = std::exchange(OpenBarItem(), {}).Form;
  // Painted now: the command may run long before the next paint.
  if (IsWindow(Form)) RedrawWindow(Form, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace ui_detail

void TMainMenu::OpenItem(TMenuItem* Item, Integer X, Integer Y) {
  assert(Item->Parent() == Items() && "OpenItem: not a bar item of this menu");
  if (!Item->Enabled()) return;
  {
    // Its OnClick may build the menu anew, this item included, or free it.
    TFreeWatch Watch(Item);
    Item->Click();
    if (Watch.Freed()) return;
  }
  // Counted after the click, which may have filled or emptied the submenu. With no children the
  // item is a plain command and the click above was all.
  if (Item->Count() == 0) return;
  // Has to come before the build, which copies the enabled and checked states into the Qt actions.
  for (Integer I = 0; I < Item->Count(); ++I) Item->Items(I)->InitiateAction();
  std::unique_ptr<QMenu> Menu(BuildQtMenu(Item));
  new TBarWalkFilter(Menu.get());
  TMenuItem* Chosen = trackMenu({this, Item, Menu.get(), TPoint{X, Y}}, QPoint(X, Y), QStringLiteral("Main menu"));
  // The Qt menu goes and the bar item is let go before the command runs, as the command may change
  // these very items.
  Menu.reset();
  ui_detail::LetGoOfBarItem();
  if (Chosen) Chosen->Click();
}

// A change can come from inside a triggered action's Click: the old actions
// and menus go later, never under the signal that is running.
void TMainMenu::MenuChanged(TMenuItem* Source) {
  if (ComponentState().Contains(csDestroying)) return;
  if (QMenuBar* Bar = FImpl->Bar) {
    for (QAction* A : Bar->actions()) {
      // Takes effect at once, so fillMenu starts on an empty bar although the objects are deleted
      // later. The loop runs over a copy of the list.
      Bar->removeAction(A);
      // A submenu's action belongs to its QMenu and goes with it; only actions the bar itself owns
      // are deleted here.
      if (A->parent() == Bar) A->deleteLater();
      if (QMenu* M = A->menu(); M && M->parent() == Bar) M->deleteLater();
    }
    fillMenu(Bar, Items());
  }
  // Sent after the bar is refilled, so the window measures the new one. This also happens while
  // the menu is loading, when the base class holds back OnChange.
  if (IsWindow(FWindowHandle)) SendMessage(FWindowHandle, CM_MENUCHANGED, 0, 0);
  TMenu::MenuChanged(Source);
}

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  FPopupPoint = TPoint{X, Y};
  // Runs before the build, so OnPopup can still change the items that will be shown.
  DoPopup(this);
  std::unique_ptr<QMenu> Menu(BuildQtMenu(Items()));
  QPoint At(X, Y);
  const int Width = Menu->sizeHint().width();
  // X is the menu's right edge or its middle: with X 500 and a width of 120 the menu starts at 380
  // for paRight and at 440 for paCenter. The responder's request keeps the point as it was given.
  if (FAlignment == paRight) At.rx() -= Width;
  else if (FAlignment == paCenter) At.rx() -= Width / 2;
  TMenuItem* Chosen = trackMenu({this, nullptr, Menu.get(), FPopupPoint}, At, QStringLiteral("Popup menu"));
  Menu.reset();
  if (Chosen) Chosen->Click();
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

std::vector<String> AccessKeyCaptions(const std::vector<TMenuItem*>& Items) {
  std::vector<String> Captions;
  // The first loop collects the keys marked by hand in the whole list, so an automatic mark never
  // takes one that a later item uses. "&Save", "Send", "Exit" become "&Save", "S&end", "E&xit". An
  // item with no free letter or digit stays unmarked.
  QSet<QChar> Taken;
  for (const TMenuItem* Item : Items) {
    Captions.push_back(Item->Caption());
    if (const qsizetype Key = markedKey(Item->Caption()); Key >= 0) Taken.insert(Item->Caption()[Key].toUpper());
  }
  for (std::size_t I = 0; I < Items.size(); ++I) {
    String& Caption = Captions[I];
    if (Items[I]->IsLine() || markedKey(Caption) >= 0) continue;
    for (qsizetype At = 0; At < Caption.size(); ++At) {
      if (Caption[At] == u'&') {
        ++At;  // a literal ampersand
        continue;
      }
      const QChar Key = Caption[At].toUpper();
      if (!Caption[At].isLetterOrNumber() || Taken.contains(Key)) continue;
      Taken.insert(Key);
      // Shifts the rest of the caption, so the scan must stop right after it.
      Caption.insert(At, u'&');
      break;
    }
  }
  return Captions;
}

// The caller owns the menu when Parent is null. Submenus come through here as well and so get a
// filter of their own, which belongs to the menu and goes with it.
QMenu* BuildQtMenu(TMenuItem* Item, QWidget* Parent) {
  auto* Menu = new QMenu(Parent);
  Menu->installEventFilter(new TKeepOpenFilter(Menu));
  fillMenu(Menu, Item);
  return Menu;
}

// ---------------------------------------------------------------------------
// shortcut dispatch

bool IsShortCut(TWMKey& Message, TControl* Focused, TMainMenu* MainMenu) {
  // From the focused control outwards, then the main menu. The first menu that has the key ends
  // the search, even if its item is disabled.
  for (TControl* C = Focused; C; C = C->Parent())
    if (TPopupMenu* Popup = C->GetPopupMenu(); Popup && Popup->IsShortCut(Message)) return true;
  return MainMenu && MainMenu->IsShortCut(Message);
}

// Returns the old responder, so a caller can put it back afterwards.
TMenuResponder SetMenuResponder(TMenuResponder Responder) {
  return std::exchange(menuResponder(), std::move(Responder));
}
