// The window "Bookmarks" (TfmBookMark, fmBookMark): up to ten named
// positions in the classification, kept in memory for the run.  A bookmark
// holds the current record of the five level queries and of the reference
// list, and the level-5 subgroup of the current reference; the main window
// returns to one, or moves its current reference into the bookmarked
// subgroup.  Made once at start-up, shown modally from the main window's
// "Bookmark handling" button; showing and closing keep the list.
//
// Line k of ListBox1 (unsorted) belongs to BkArray[k], 1 <= k <= 10.  A
// stored dataset bookmark means something only while its query is not
// reopened (a sort or a search reopens the list), so each element also
// keeps the key of every record it marks: going to a bookmark checks the
// record it reaches and locates the key when the bookmark went stale.
#pragma once

#include "platform/db/dataset.h"
#include "platform/ui/windowing/forms.h"

#include <array>

class TEdit;
class TLabel;
class TListBox;
class TToolBar;
class TToolButton;

// The six browsing queries of a bookmark, from the group down to the list.
inline constexpr int BookmarkLevels = 6;
// BkArray's size: the list never holds more lines.
inline constexpr int MaxBookmarks = 10;

// UTF-8.
inline constexpr const char NoBookmarkSelectedText[] = "The bookmark is not marked";
inline constexpr QLatin1StringView BookmarkLimitText{"The list holds at most %d bookmarks: clear it first."};

// One bookmark: the queries' positions in the order fdqPart1, fdqPart2,
// fdqDisease, fdqDisPropety, fdqSubPropety, fdqCatalog, then the subgroup.
struct BkSet {
  std::array<TBookmark, BookmarkLevels> Marks;
  std::array<Integer, BookmarkLevels> Keys{};  // each marked record's key; 0: none
  Integer sbgr4_nmb = 0;
};

class TfmBookMark : public TForm {
  RTL_CLASS(TfmBookMark, TForm)
public:
  // Works on dmCatalog and fmMain, which must exist while it is shown; make
  // it through CreateForm so FormCreate runs.
  explicit TfmBookMark(TComponent* AOwner);

  // components
  TToolBar* ToolBar1;
  TToolButton* tbtnAdd;        // "Create bookmark"
  TToolButton* tbtnSendToCat;  // "Move to bookmark"
  TToolButton* tbtnGoTo;       // "Go to bookmark"
  TToolButton* tbtnClear;      // "Clear"
  TToolButton* tbtnExit;       // "Exit"
  TLabel* Label1;              // "New bookmark name"
  TEdit* Edit1;
  TLabel* Label2;              // "List of bookmarks"
  TListBox* ListBox1;

  // Element k of line k - 1; BkArray[0] is never used.
  std::array<BkSet, MaxBookmarks + 1> BkArray;
  // Additions since creation or the last "Clear": the default names' number.
  Integer bmk_nmb = 0;

  // handlers
  void FormCreate(TObject* Sender);
  // The three buttons by the list; the first line selected and focused.
  void FormShow(TObject* Sender);
  // Empties Edit1.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void EnableButtons(bool Enabled);
  // A new line named by Edit1 ("a" + bmk_nmb when empty) for the main
  // window's current position; refused beyond MaxBookmarks.
  void tbtnAddClick(TObject* Sender);
  // The main window's queries back to the selected bookmark, from the group
  // down.
  void tbtnGoToClick(TObject* Sender);
  // The current reference into the selected bookmark's subgroup: stored at
  // once when it leaves the wastebasket, else pending.
  void tbtnSendToCatClick(TObject* Sender);
  void tbtnClearClick(TObject* Sender);
  void tbtnExitClick(TObject* Sender);

private:
  // The element of the selected line; nullptr after "The bookmark is not marked".
  BkSet* selected();
};

extern TfmBookMark* fmBookMark;
