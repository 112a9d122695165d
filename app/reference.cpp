/*
 * Builds a window over the catalog's reference query, with three radio groups above the grid that
 * narrow the rows shown. The constructor only lays out controls and hooks up handlers; the first
 * filtering happens when the form is shown. After that, a click in any group leads to the same
 * filter step, which reads the current choice of all three groups afresh, so no separate filter
 * state is kept.
 */
#include "app/reference.h"

#include "app/datamodule.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/graphics/graphics.h"

namespace {

constexpr Integer GroupsHeight = 96;
constexpr Integer GroupTop = 4;
constexpr Integer GroupGap = 6;

}  // namespace

Tfmreference::Tfmreference(TComponent* AOwner)
    : TSideTableForm(AOwner, "fmreference", "Rules for the design of bibliographic references",
                     dmCatalog->fdqReference, dmCatalog->dsReference, {nbFirst, nbPrior, nbNext, nbLast}) {
  auto* Groups = new TPanel(this);
  Groups->SetParent(this);
  Groups->SetAlign(alTop);
  Groups->SetHeight(GroupsHeight);
  // Below the tool bar: top-aligned controls line up by their Top.
  Groups->SetTop(ClientHeight());
  Groups->SetBevelOuter(bvNone);
  Integer Left = GroupGap;
  // Left is captured by reference, so the order of the calls is the order on screen: the groups
  // start at 6, then 6 + 110 + 6 = 122, then 122 + 280 + 6 = 408.
  const auto place = [&](TRadioGroup* Group, Integer Width) {
    Group->SetParent(Groups);
    Group->SetBounds(Left, GroupTop, Width, GroupsHeight - 2 * GroupTop);
    Left += Width + GroupGap;
    return Group;
  };
  rgrpPaper = place(addGroup("rgrpPaper", "Medium", {"Paper", "Electronic", "All"}, 0, 1,
                             &Tfmreference::rgrpPaperClick),
                    110);
  rgrpGost = place(addGroup("rgrpGost", "Standard", {"GOST 7.0.100-2018", "GOST 7.0.5-2008", "NLM", "All"}, 0, 2,
                            &Tfmreference::rgrpGostClick),
                   280);
  // Takes the width that remains: with a client width of 1000, 1000 - 408 - 6 = 586. The initial
  // index 9 is "All", the last of the ten items.
  rgrpDoc = place(addGroup("rgrpDoc", "Kind",
                           {"Book", "Collection", "Article", "Report", "Tutorial", "Dissertation", "Law", "Patent",
                            "Resource", "All"},
                           9, 4, &Tfmreference::rgrpDocClick),
                  ClientWidth() - Left - GroupGap);

  TColumnEh* Refer = AddColumn("refer", "Reference", 480);
  TColumnEh* Comment = AddColumn("comment", "Comment", 220);
  SetFooters(Refer, "Number of reference examples:", Comment);
  Refer->SetWordWrap(true);
  DBGridEh1->SetDrawMemoText(true);
  Comment->Font()->SetStyle(TFontStyles{fsItalic});
  // Added to the options already set, so the grid's other settings stay.
  DBGridEh1->SetOptionsEh(DBGridEh1->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  DBGridEh1->SetOddRowColor(clCream);
  OnShow = TNotifyEvent(this, &Tfmreference::FormShow);
  OnClose = TCloseEvent(this, &Tfmreference::FormClose);
}

TRadioGroup* Tfmreference::addGroup(const char* Name, const char* Caption, std::initializer_list<const char*> Items,
                                    Integer Initial, Integer Columns, void (Tfmreference::*Click)(TObject*)) {
  auto* Group = new TRadioGroup(this);
  Group->SetName(String::fromUtf8(Name));
  Group->SetCaption(String::fromUtf8(Caption));
  // The items come before SetItemIndex, which needs the chosen button to exist.
  for (const char* Item : Items) Group->Items()->Add(String::fromUtf8(Item));
  Group->SetColumns(Columns);
  Group->SetItemIndex(Initial);
  // After the initial choice: making the window runs no filter.
  Group->OnClick = TNotifyEvent(this, Click);
  return Group;
}

void Tfmreference::FormShow(TObject*) {
  StartLevel();
  filter();
}

void Tfmreference::FormClose(TObject*, TCloseAction& Action) { StoreEditing(Action); }

void Tfmreference::rgrpPaperClick(TObject*) { filter(); }

void Tfmreference::rgrpGostClick(TObject*) { filter(); }

void Tfmreference::rgrpDocClick(TObject*) { filter(); }

// FilterRules gets positions, not captions, 0, 0 and 9 at first: reordering or inserting items in
// a group changes what a choice means to it.
void Tfmreference::filter() {
  FilterRules(Query(), rgrpPaper->ItemIndex(), rgrpGost->ItemIndex(), rgrpDoc->ItemIndex());
}
