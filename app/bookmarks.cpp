/*
 * Saves the position of six dependent queries as a named bookmark and later restores it or uses
 * its subgroup as a move target. tbtnAddClick writes one BkArray element per list line, holding a
 * dataset bookmark and a key for each level. The other buttons fetch that element through
 * selected(), which turns the list line back into the array index. Restoring runs through Levels
 * from the group down, because moving a master query changes which records its detail query holds.
 */
#include "app/bookmarks.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/modalwindow.h"
#include "app/splash.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/controls/stdctrls.h"

TfmBookMark* fmBookMark = nullptr;

namespace {

constexpr Integer ClientW = 420;
constexpr Integer ClientH = 300;
constexpr Integer Margin = 8;
constexpr Integer EditHeight = 22;
constexpr Integer LabelHeight = 16;

// The browsing queries from the group down, each with the key that names
// its records.
struct TBookmarkLevel {
  // A member pointer, so that the table can be constexpr while dmCatalog is looked up at each call
  // of query().
  TFDQuery* TdmCatalog::*Query;
  const char* KeyField;
};
// The position in this table is also the index into Marks and Keys, and the order is master before
// detail. Reordering it breaks both the stored elements and the walk in tbtnGoToClick.
constexpr TBookmarkLevel Levels[BookmarkLevels] = {
    {&TdmCatalog::fdqPart1, "gr_number"},      {&TdmCatalog::fdqPart2, "sbgr1_nmb"},
    {&TdmCatalog::fdqDisease, "sbgr2_nmb"},    {&TdmCatalog::fdqDisPropety, "sbgr3_nmb"},
    {&TdmCatalog::fdqSubPropety, "sbgr4_nmb"}, {&TdmCatalog::fdqCatalog, "number"},
};
// Zero-based index of fdqSubPropety, whose key sbgr4_nmb is the subgroup that references belong
// to.
constexpr int SubgroupLevel = 4;

TFDQuery* query(int Level) { return dmCatalog->*Levels[Level].Query; }

// Returns 0 for an empty query, and goTo reads 0 as "nothing was marked", so real keys must not be
// 0.
Integer keyOf(int Level) {
  TFDQuery* Query = query(Level);
  if (Query->IsEmpty()) return 0;
  return Query->FieldByName(QString::fromLatin1(Levels[Level].KeyField))->AsInteger();
}

// Puts Level's query on the record its bookmark names, or, when the query
// was reopened since, on the record with the stored key.  Answers whether
// it got there; an empty level was empty when marked and needs nothing.
bool goTo(int Level, const BkSet& Element) {
  const Integer Key = Element.Keys[size_t(Level)];
  if (Key == 0) return true;
  TFDQuery* Query = query(Level);
  const TBookmark& Mark = Element.Marks[size_t(Level)];
  if (!Mark.isEmpty() && Query->BookmarkValid(Mark)) {
    Query->SetBookmark(Mark);
    // A bookmark can pass the validity check and still land on another record, so the key decides;
    // on a mismatch the search below takes over.
    if (keyOf(Level) == Key) return true;
  }
  // Without options the key must match exactly. The result is false when the record is not among
  // those the query now holds, for example after it was deleted.
  return Query->Locate(QString::fromLatin1(Levels[Level].KeyField), Key, {});
}

}  // namespace

TfmBookMark::TfmBookMark(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("fmBookMark"));
  SetCaption(QStringLiteral("Bookmarks"));
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  OnCreate = TNotifyEvent(this, &TfmBookMark::FormCreate);
  OnShow = TNotifyEvent(this, &TfmBookMark::FormShow);
  OnClose = TCloseEvent(this, &TfmBookMark::FormClose);

  ToolBar1 = AddWindowToolBar(this, /*ShowCaptions=*/true);
  const auto button = [this](const char* Caption, void (TfmBookMark::*Click)(TObject*)) {
    return AddToolButton(ToolBar1, this, Caption, Caption, -1, TNotifyEvent(this, Click));
  };
  tbtnAdd = button("Create bookmark", &TfmBookMark::tbtnAddClick);
  tbtnSendToCat = button("Move to bookmark", &TfmBookMark::tbtnSendToCatClick);
  tbtnGoTo = button("Go to bookmark", &TfmBookMark::tbtnGoToClick);
  tbtnClear = button("Clear", &TfmBookMark::tbtnClearClick);
  tbtnExit = button("Exit", &TfmBookMark::tbtnExitClick);

  // Under the bar, whatever height its rows take.
  const Integer Top = ToolBar1->Height() + Margin;
  const Integer Width = ClientW - 2 * Margin;
  Label1 = PlaceControl<TLabel>(this, this, Margin, Top, Width, LabelHeight);
  Label1->SetCaption(QStringLiteral("New bookmark name"));
  Edit1 = PlaceControl<TEdit>(this, this, Margin, Top + LabelHeight, Width, EditHeight);
  // With a bar of height H the list label starts at H + 54 and the list at H + 70. The list is 222
  // - H high, so it ends at 292 and leaves the 8 pixel margin.
  const Integer ListTop = Top + LabelHeight + EditHeight + Margin;
  Label2 = PlaceControl<TLabel>(this, this, Margin, ListTop, Width, LabelHeight);
  Label2->SetCaption(QStringLiteral("List of bookmarks"));
  ListBox1 = PlaceControl<TListBox>(this, this, Margin, ListTop + LabelHeight, Width,
                                    ClientH - ListTop - LabelHeight - Margin);
}

void TfmBookMark::FormCreate(TObject*) { bmk_nmb = 0; }

// The selection returns to the first line at each showing. With no bookmarks the three dependent
// buttons are disabled, and focus is not moved to the empty list.
void TfmBookMark::FormShow(TObject*) {
  const bool Any = ListBox1->Count() > 0;
  EnableButtons(Any);
  if (!Any) return;
  ListBox1->SetItemIndex(0);
  ListBox1->SetFocus();
}

void TfmBookMark::FormClose(TObject*, TCloseAction&) { Edit1->SetText(String()); }

void TfmBookMark::EnableButtons(bool Enabled) {
  tbtnGoTo->SetEnabled(Enabled);
  tbtnSendToCat->SetEnabled(Enabled);
  tbtnClear->SetEnabled(Enabled);
}

void TfmBookMark::tbtnAddClick(TObject*) {
  if (ListBox1->Count() >= MaxBookmarks) {
    ShowMessageBox(TMessageKind::Warning, Format(BookmarkLimitText, {MaxBookmarks}));
    return;
  }
  String Name = Edit1->Text();
  if (Name.isEmpty()) {
    // Names need not be unique, since a bookmark is found by its line and not by its text.
    Name = QStringLiteral("a") + QString::number(bmk_nmb);
    Edit1->SetText(Name);
  }
  const Integer K = ListBox1->Items()->Add(Name) + 1;
  BkSet& Element = BkArray[size_t(K)];
  for (int Level = 0; Level < BookmarkLevels; ++Level) {
    Element.Marks[size_t(Level)] = query(Level)->Bookmark();
    Element.Keys[size_t(Level)] = keyOf(Level);
  }
  // An empty list still has its subgroup: the level-5 record it follows.
  TFDQuery* List = dmCatalog->fdqCatalog;
  // The result is 0 when both the list and the level-5 query are empty; tbtnSendToCatClick then
  // has no target and does nothing.
  Element.sbgr4_nmb = List->IsEmpty() ? Element.Keys[SubgroupLevel]
                                      : List->FieldByName(QStringLiteral("sbgr4_nmb"))->AsInteger();
  EnableButtons(true);
  // Named additions count too: after one bookmark with a typed name, the first default name is
  // "a1".
  ++bmk_nmb;
}

// The pointer leads into BkArray itself, so tbtnClearClick blanks what it points to. Callers use
// it at once and do not keep it.
BkSet* TfmBookMark::selected() {
  const Integer Line = ListBox1->ItemIndex();
  if (Line < 0) {
    ShowMessageBox(TMessageKind::Warning, String::fromUtf8(NoBookmarkSelectedText));
    return nullptr;
  }
  return &BkArray[size_t(Line + 1)];
}

void TfmBookMark::tbtnGoToClick(TObject*) {
  const BkSet* Element = selected();
  if (!Element) return;
  // From the group down: each level is positioned after its master moved
  // and the cascade re-ranged it.
  for (int Level = 0; Level < BookmarkLevels; ++Level) {
    if (goTo(Level, *Element)) continue;
    ShowMessageBox(TMessageKind::Warning, String::fromUtf8(NoBookmarkSelectedText));
    // Stops at the first level that cannot be reached, as the deeper ones depend on it. Levels
    // already moved stay where they are.
    return;
  }
}

void TfmBookMark::tbtnSendToCatClick(TObject*) {
  const BkSet* Element = selected();
  // selected() has already shown its warning when it returns null; a subgroup of 0 ends here
  // without a message.
  if (!Element || Element->sbgr4_nmb == 0) return;
  fmMain->MoveToSubgroup(Element->sbgr4_nmb);
}

void TfmBookMark::tbtnClearClick(TObject*) {
  ListBox1->Items()->Clear();
  bmk_nmb = 0;
  // The list and the array are emptied together, or the line-to-element pairing would point at old
  // positions. Default names start again at "a0".
  BkArray.fill(BkSet());
  Edit1->SetText(String());
  EnableButtons(false);
}

void TfmBookMark::tbtnExitClick(TObject*) { Close(); }
