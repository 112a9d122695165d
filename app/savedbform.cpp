/*
 * Lets the user adjust folder, archiver and command line in a modal window, then hands them to
 * SaveDB1 as one order. ShowSaveDB makes the form, whose constructor builds the controls; FormShow
 * fills them from the main window's settings. Changes to folder, name or archiver end in
 * rebuildArc, which regenerates the argument string and the full command line. The folder is kept
 * in those settings rather than in the form, so it has to be stored there before a rebuild.
 */
#include "app/savedbform.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/savedb.h"
#include "app/settings.h"
#include "app/splash.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"

#include <algorithm>

TfmSaveDB* fmSaveDB = nullptr;

namespace {

constexpr Integer ClientW = 470;
constexpr Integer ClientH = 252;
constexpr Integer Margin = 8;
constexpr Integer ControlLeft = 132;
constexpr Integer RowTop = 8;
constexpr Integer RowHeight = 28;
constexpr Integer BoxHeight = 22;
constexpr Integer LabelOffset = 4;  // a label's text level with its box's
constexpr Integer ButtonWidth = 110;
constexpr Integer ButtonHeight = 28;
constexpr Integer FolderButtonWidth = 24;
constexpr Integer ReasonHeight = 34;  // two lines of the window's font

constexpr Integer IntervalWidth = 64;

constexpr const char* LastArcText = "Previous archive:";
constexpr const char* NoArchiveText = "none yet";
// The order must match TArchiveKind, because the box's item index is compared with those
// enumerators directly.
constexpr const char* ArcKinds[] = {"Archiver internal", "Archiver external", "Don't archive"};
// The shared open dialog picks a folder through a file name nobody types.
constexpr const char* FolderFileName = "No";
constexpr Integer PercentTotal = 100;

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

TSettings& settings() { return fmMain->Settings; }

// A label of the left column on row Row.
TLabel* rowLabel(TfmSaveDB* Form, Integer Row, const char* Caption) {
  auto* L = PlaceControl<TLabel>(Form, Form, Margin, RowTop + Row * RowHeight + LabelOffset, 0, 0);
  L->SetCaption(text(Caption));
  return L;
}

template <class T>
T* rowBox(TfmSaveDB* Form, Integer Row, Integer Width) {
  return PlaceControl<T>(Form, Form, ControlLeft, RowTop + Row * RowHeight, Width, BoxHeight);
}

// The wait window's line with the share done, shown when the share moves.
class TWaitProgress {
public:
  // The stage is ignored, so the share can fall back when the next stage starts counting. Done 3
  // of Total 8 gives 37 by integer division, and the clamp holds the result within 0 to 100. A
  // Total of zero is skipped before it can become a divisor.
  void operator()(TBackupStage, Int64 Done, Int64 Total) {
    if (Total <= 0 || !fmMessage) return;
    const Integer Percent = Integer(std::clamp<Int64>(Done * PercentTotal / Total, 0, PercentTotal));
    if (Percent == FPercent) return;
    FPercent = Percent;
    fmMessage->ShowMess(String(SaveDBWaitText) + QStringLiteral(" %1%").arg(Percent));
  }

private:
  Integer FPercent = -1;
};

}  // namespace

TfmSaveDB::TfmSaveDB(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("fmSaveDB"));
  SetCaption(QStringLiteral("Save database"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  OnShow = TNotifyEvent(this, &TfmSaveDB::FormShow);
  createControls();
}

void TfmSaveDB::createControls() {
  const Integer BoxWidth = ClientW - ControlLeft - Margin;
  lbLastArc = rowLabel(this, 0, LastArcText);
  blFreq = rowLabel(this, 1, "Interval (days):");
  seSaveInterval = rowBox<TSpinEdit>(this, 1, IntervalWidth);
  seSaveInterval->SetMinValue(MinSaveInterval);
  seSaveInterval->SetMaxValue(MaxSaveInterval);
  lbCatalog = rowLabel(this, 2, "Storage:");
  edArcCatalog = rowBox<TEdit>(this, 2, BoxWidth - FolderButtonWidth - 2);
  edArcCatalog->OnChange = TNotifyEvent(this, &TfmSaveDB::edArcCatalogChange);
  edArcCatalog->OnExit = TNotifyEvent(this, &TfmSaveDB::edArcCatalogExit);
  sbtnCatArc = PlaceControl<TSpeedButton>(this, this, ClientW - Margin - FolderButtonWidth, RowTop + 2 * RowHeight,
                                          FolderButtonWidth, BoxHeight);
  sbtnCatArc->SetCaption(QStringLiteral("..."));
  sbtnCatArc->OnClick = TNotifyEvent(this, &TfmSaveDB::sbtnCatArcClick);
  lbTypeArc = rowLabel(this, 3, "Compression:");
  cbxArcSel = rowBox<TComboBox>(this, 3, BoxWidth);
  cbxArcSel->SetStyle(csDropDownList);
  for (const char* Kind : ArcKinds) cbxArcSel->Items()->Add(text(Kind));
  cbxArcSel->OnChange = TNotifyEvent(this, &TfmSaveDB::cbxArcSelChange);
  lbFlName = rowLabel(this, 4, "Archive file:");
  edFlName = rowBox<TEdit>(this, 4, BoxWidth);
  // A placeholder until FormShow. It is set before OnChange is attached, because that handler runs
  // rebuildArc, which needs edArc and edFullArc, created further down.
  edFlName->SetText(QStringLiteral("qv_?????"));
  edFlName->OnChange = TNotifyEvent(this, &TfmSaveDB::edFlNameChange);
  lbArc = rowLabel(this, 5, "Archiver:");
  edArc = rowBox<TEdit>(this, 5, BoxWidth);
  edArc->SetText(QStringLiteral("arc a "));
  edArc->OnChange = TNotifyEvent(this, &TfmSaveDB::edArcChange);
  lbFullArc = rowLabel(this, 6, "Archiving options:");
  edFullArc = rowBox<TEdit>(this, 6, BoxWidth);
  edFullArc->SetText(QStringLiteral("Bibliona"));

  const Integer ButtonTop = ClientH - Margin - ButtonHeight;
  bbtnOK1 = PlaceControl<TBitBtn>(this, this, ClientW / 2 - Margin - ButtonWidth, ButtonTop, ButtonWidth,
                                  ButtonHeight);
  bbtnOK1->SetCaption(QStringLiteral("Further"));
  bbtnOK1->SetDefault(true);
  bbtnOK1->SetModalResult(mrOk);
  bbtnOK1->OnClick = TNotifyEvent(this, &TfmSaveDB::bbtnOK1Click);
  bbtnCancel = PlaceControl<TBitBtn>(this, this, ClientW / 2 + Margin, ButtonTop, ButtonWidth, ButtonHeight);
  bbtnCancel->SetCaption(QStringLiteral("Cancel"));
  bbtnCancel->SetCancel(true);
  bbtnCancel->SetModalResult(mrCancel);
  bbtnCancel->OnClick = TNotifyEvent(this, &TfmSaveDB::bbtnCancelClick);
  lbReason = PlaceControl<TLabel>(this, this, Margin, RowTop, ClientW - 2 * Margin, ReasonHeight);
  lbReason->SetAutoSize(false);
  lbReason->SetWordWrap(true);
  lbReason->SetVisible(false);
}

void TfmSaveDB::ShowReason(const String& Reason) {
  // Meant for one call per window, since each call shifts the controls by another 34. The form
  // grows by the same amount, so the buttons keep their margin: top 216 becomes 250 while the
  // client height goes from 252 to 286.
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* Control = Controls(I);
    if (Control != lbReason) Control->SetTop(Control->Top() + ReasonHeight);
  }
  SetClientHeight(ClientHeight() + ReasonHeight);
  lbReason->SetCaption(Reason);
  lbReason->SetVisible(true);
}

void TfmSaveDB::FormShow(TObject*) {
  const TSettings& Settings = settings();
  const TDateTime Today = Date();
  // The date is put after the label's own text, once per showing.
  const String Last = Settings.BackupMade() ? DateToStr(Settings.SaveDate) : text(NoArchiveText);
  lbLastArc->SetCaption(text(LastArcText) + u' ' + Last);
  edArcCatalog->SetText(Settings.ArcCatalog);
  // The scope operator reaches the free function, which the field of the same name hides here.
  Flarcdate = ::Flarcdate(Today);
  edFlName->SetText(Flarcdate);
  sArc1 = Settings.Arc1;
  edArc->SetText(sArc1);
  // Comes after the edits are filled, so anything their change handlers put into arc and edFullArc
  // meanwhile is replaced by the final values.
  arc = BuildArc(settings().ArcCatalog, Flarcdate);
  edFullArc->SetText(BuildFullArc(sArc1, arc));
  seSaveInterval->SetValue(Settings.SaveInterval);
  // Only the two archiving kinds can be preselected; a plain copy has to be chosen by hand at each
  // showing.
  cbxArcSel->SetItemIndex(Settings.InternalZip ? akInternal : akExternal);
  SetArcControls();
}

void TfmSaveDB::SetArcControls() {
  const Integer Kind = cbxArcSel->ItemIndex();
  const bool Named = Kind != akNone;
  const bool External = Kind == akExternal;
  lbFlName->SetEnabled(Named);
  edFlName->SetEnabled(Named);
  for (TControl* Control : std::initializer_list<TControl*>{lbArc, edArc, lbFullArc, edFullArc})
    Control->SetEnabled(External);
  if (External) rebuildArc();
}

void TfmSaveDB::cbxArcSelChange(TObject*) { SetArcControls(); }

// With folder /arc/, name qv1 and archiver "arc a", edFullArc becomes: arc a "/arc/qv1"
// "/arc/bibliona.sqlite". Each run overwrites text typed directly into edFullArc, and so does
// choosing the external kind again; manual changes there have to come last.
void TfmSaveDB::rebuildArc() {
  arc = BuildArc(settings().ArcCatalog, edFlName->Text());
  edFullArc->SetText(BuildFullArc(edArc->Text(), arc));
}

// The store must precede the rebuild, which reads the folder from the settings. Cancel does not
// take the change back.
void TfmSaveDB::takeFolder() {
  settings().ArcCatalog = edArcCatalog->Text();
  rebuildArc();
}

void TfmSaveDB::edArcCatalogChange(TObject*) { takeFolder(); }

void TfmSaveDB::edArcCatalogExit(TObject*) { takeFolder(); }

void TfmSaveDB::edFlNameChange(TObject*) { rebuildArc(); }

void TfmSaveDB::edArcChange(TObject*) { rebuildArc(); }

void TfmSaveDB::sbtnCatArcClick(TObject*) {
  TOpenDialog* Dialog = dmCatalog->FileOpenDialog;
  Dialog->Title = String(CatalogSelectTitle);
  Dialog->Filter = String();
  // A name is filled in so that a folder can be confirmed without picking a file; only the path
  // part is used afterwards.
  Dialog->FileName = text(FolderFileName);
  Dialog->InitialDir = edArcCatalog->Text();
  if (!Dialog->Execute()) return;
  // ExtractFilePath keeps the trailing delimiter that the order's folder needs: /arc/No gives
  // /arc/.
  settings().ArcCatalog = ExtractFilePath(Dialog->FileName);
  edArcCatalog->SetText(settings().ArcCatalog);
}

void TfmSaveDB::bbtnOK1Click(TObject*) {
  // Taken as the edit shows it, manual changes included. The order has no separate field for the
  // name in edFlName.
  Flarc = edFullArc->Text();
  TBackupOrder Order;
  const Integer Kind = cbxArcSel->ItemIndex();
  // An index outside the known kinds, such as -1 for no selection, falls to the internal zip.
  Order.Kind = Kind == akExternal ? akExternal : Kind == akNone ? akNone : akInternal;
  Order.ArcCatalog = settings().ArcCatalog;
  Order.Archiver = edArc->Text();
  Order.FullArc = Flarc;
  Order.Interval = std::clamp(seSaveInterval->Value(), MinSaveInterval, MaxSaveInterval);

  bool Made = false;
  {
    // The inner block ends the wait before the message box appears, and also when SaveDB1 raises;
    // the error then passes on and no success is reported.
    const TWaitMessageScope Wait(nullptr, SaveDBWaitText);
    Made = SaveDB1(dmCatalog, settings(), Order, TWaitProgress());
  }
  // On false SaveDB1 has already reported the archiver's trouble, so nothing more is said.
  if (Made) ShowMessageBox(TMessageKind::Information, String(BackupMadeText).arg(Order.ArcCatalog));
}

void TfmSaveDB::bbtnCancelClick(TObject*) { Close(); }

TModalResult ShowSaveDB(TComponent* Owner, const String& Reason) {
  auto* Window = CreateForm<TfmSaveDB>(Owner);
  // Frees the window on an error from ShowReason or ShowModal too.
  const TScopeExit FreeWindow([Window] { Window->Free(); });
  if (!Reason.isEmpty()) Window->ShowReason(Reason);
  return Window->ShowModal();
}
