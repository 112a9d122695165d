// The main window's browsing: the marked position and the going back to it,
// the special groups, the reference list's order, the drawing handlers and
// the start position.  Moving between levels needs no code here: the data
// module's master-detail chain moves every lower level.
#include "app/mainwindow.h"

#include "app/datamodule.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/menus.h"

namespace {

// Level-1 titles drawn in a colour of their own, compared exactly.
struct TGroupColor {
  const char* Title;
  TColor Color;
};
// A TColor keeps red in its lowest byte, so the final 2F is the red 47.
constexpr TColor clDarkSlateGrey = 0x004F4F2F;  // red 47, green 79, blue 79
constexpr TGroupColor GroupColors[] = {
    {"WASTEBASKET", clDarkSlateGrey},
    {"COMORBIDITY", clMaroon},
    {"PSYCHOSOMATICS", clMaroon},
    {"PROGNOSIS models, scales", clMaroon},
};

// The sort popup's orders.
struct TSortOrder {
  // A pointer to member lets the table be constant: SortClick resolves it against the window at
  // each click.
  TMenuItem* TfmMain::*Item;
  const char* SQL;
};
constexpr TSortOrder SortOrders[] = {
    {&TfmMain::miSortDatesAsc, "select * from bibliona order by data_make asc, DATA_INPUT asc"},
    {&TfmMain::miSortDatesDesc, "select * from bibliona order by DATA_MAKE desc, DATA_INPUT desc"},
    {&TfmMain::miSortAuthorAsc, "select * from bibliona order by author asc, DATA_INPUT desc"},
    {&TfmMain::miSortAuthorDesc, "select * from bibliona order by author desc, DATA_INPUT desc"},
};

constexpr QLatin1StringView OnlineType{"onln"};

String fieldText(TFDQuery* Query, const char* Name) {
  return Query->FieldByName(QString::fromUtf8(Name))->AsString();
}

// The key of Query's current row; 0 when it shows none.
Integer currentKey(TFDQuery* Query, const char* KeyField) {
  // Active is tested first, so a closed query gives 0 and its fields are not touched.
  if (!Query->Active() || Query->IsEmpty()) return 0;
  return Query->FieldByName(QString::fromUtf8(KeyField))->AsInteger();
}

bool hasCurrentRow(TFDQuery* Query) { return Query->Active() && !Query->IsEmpty(); }

}  // namespace

// Reads the keys from the top level down to the reference and overwrites the remembered position,
// so calling it moves an existing mark. cur_sbgr4_nmb is also set, the subgroup that
// tbtnSendToCatClick moves references to. With nothing current below the second level the text
// reads like "3,12,0,0,0,0".
String TfmMain::SetPosition() {
  pos1 = currentKey(dmCatalog->fdqPart1, "gr_number");
  pos2 = currentKey(dmCatalog->fdqPart2, "sbgr1_nmb");
  pos3 = currentKey(dmCatalog->fdqDisease, "sbgr2_nmb");
  pos4 = currentKey(dmCatalog->fdqDisPropety, "sbgr3_nmb");
  pos5 = currentKey(dmCatalog->fdqSubPropety, "sbgr4_nmb");
  pos6 = currentKey(dmCatalog->fdqCatalog, "number");
  cur_sbgr4_nmb = pos5;
  return QStringLiteral("%1,%2,%3,%4,%5,%6").arg(pos1).arg(pos2).arg(pos3).arg(pos4).arg(pos5).arg(pos6);
}

// SetMark is what lets GoToPos act; both buttons enabled here depend on a remembered position.
void TfmMain::MarkCurrentPosition() {
  SetPosition();
  SetMark = true;
  tbtnGoToPos->SetEnabled(true);
  tbtnSendToCat->SetEnabled(true);
}

// The levels are positioned before the list is searched, because the list follows them and pos6
// can be found only among the rows of its own subgroup. Locate's result is ignored: a reference
// deleted or moved since marking raises no error here.
void TfmMain::GoToPos(bool FirstRec) {
  if (!SetMark) return;
  dmCatalog->PositionLevels({pos1, pos2, pos3, pos4, pos5});
  TFDQuery* List = dmCatalog->fdqCatalog;
  if (FirstRec)
    List->First();
  else
    List->Locate(QStringLiteral("number"), pos6, {});
  // SetFocus raises an exception on a control that cannot take the focus, such as one in a hidden
  // window.
  if (dbgrCatalog1->CanFocus()) dbgrCatalog1->SetFocus();
}

void TfmMain::tbtnMarkClick(TObject*) { MarkCurrentPosition(); }

void TfmMain::tbtnGoToPosClick(TObject*) {
  // The group is read before GoToPos leaves it. Coming back from the wastebasket the list goes to
  // its first row, from any other group to the marked reference.
  GoToPos(/*FirstRec=*/currentKey(dmCatalog->fdqPart1, "gr_number") == WastebasketGroup);
}

void TfmMain::ComorbidityClick(TObject*) { dmCatalog->fdqPart1->Locate(QStringLiteral("gr_number"), ComorbidityGroup, {}); }

void TfmMain::PrognosisClick(TObject*) { dmCatalog->fdqPart1->Locate(QStringLiteral("gr_number"), PrognosisGroup, {}); }

void TfmMain::PsychosomaticsClick(TObject*) {
  dmCatalog->fdqPart1->Locate(QStringLiteral("gr_number"), PsychosomaticsGroup, {});
}

void TfmMain::tbtnFirstClick(TObject*) { dmCatalog->fdqCatalog->First(); }

void TfmMain::tbtnLastClick(TObject*) { dmCatalog->fdqCatalog->Last(); }

void TfmMain::dbgrCatalog1DblClick(TObject*) {
  // Goes through the menu item, so a double click does what the menu does; an empty list has
  // nothing to edit.
  if (hasCurrentRow(dmCatalog->fdqCatalog)) miRefEdit->Click();
}

void TfmMain::SortClick(TObject* Sender) {
  // Each order has its own menu item, so a sender matches one entry at most and an unknown sender
  // changes nothing.
  for (const TSortOrder& Order : SortOrders)
    if (this->*Order.Item == Sender) ReopenCatalog(QString::fromUtf8(Order.SQL));
}

// Replaces the list's statement and reads it again. The old current row is not looked up
// afterwards, so a caller that needs a certain row must locate it, as AddReferenceClick does.
void TfmMain::ReopenCatalog(const String& SQL) {
  TFDQuery* List = dmCatalog->fdqCatalog;
  // Closing a query drops its cache: store what is pending first, or typing
  // and moves of the run would be lost without a word.
  dmCatalog->PostReference();
  // Tested after PostReference, so that an edit posted just before is counted among the pending
  // changes.
  if (List->UpdatesPending()) {
    dmCatalog->ApplyAndClear(List);
    dmCatalog->MakeStoredDurable();
  }
  List->Close();
  List->SQL()->SetText(SQL);
  List->Open();
}

void TfmMain::DBGridEh1AdvDrawDataCell(TCustomDBGridEh* Sender, TGridCoord, TGridCoord, TColumnEh*, const TRect&,
                                       TColCellParamsEh& Params, bool&) {
  const String& Title = Params.Text;
  // Matches the text about to be drawn, not a key, so a renamed group loses its colour; other
  // titles keep the font colour they came with.
  for (const TGroupColor& Group : GroupColors)
    if (Title == QString::fromUtf8(Group.Title)) Sender->Canvas()->Font()->SetColor(Group.Color);
}

void TfmMain::dbgrCatalog1DrawColumnCell(TObject*, const TRect&, Integer, TColumnEh*, TGridDrawState) {
  // Hung on cell drawing, so the count is renewed whenever the list paints a cell.
  StatusBar1->Panels()->Items(0)->SetText(QStringLiteral("References: %1").arg(dmCatalog->fdqCatalog->RecordCount()));
}

void TfmMain::DBMemo1Change(TObject*) {
  TFDQuery* List = dmCatalog->fdqCatalog;
  // Guards both field reads below: without a current row the bevel is soft and the document
  // commands are disabled.
  const bool HasRow = hasCurrentRow(List);
  DBMemo1->SetBevelKind(HasRow && fieldText(List, "file_type") == OnlineType ? bkNone : bkSoft);
  fitCitation();
  const bool HasDocument = HasRow && !fieldText(List, "file_doc").isEmpty();
  tbtnViewFile->SetEnabled(HasDocument);
  miShowFile->SetEnabled(HasDocument);
}

void TfmMain::dmMarkPosition(TObject*) { MarkCurrentPosition(); }

// Levels first, then the list, which depends on them; it starts at its first reference, not at a
// remembered one.
void TfmMain::RestoreStartPosition() {
  TLevelKeys Keys;
  ParseFirstPart(Settings.FirstPart, Keys);
  dmCatalog->PositionLevels(Keys);
  dmCatalog->fdqCatalog->First();
}
