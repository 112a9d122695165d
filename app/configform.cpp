/*
 * Builds the modal settings window in code and carries values between its controls and the
 * TSettings object of the main window. ShowConfig creates the window, whose constructor lays out
 * five pages and two buttons; FormShow then fills the controls, and Save copies them back and
 * writes the settings file. The font button and the start choice store into TSettings at their own
 * click, ahead of Save. The replacement and download buttons act at once on what the controls
 * hold, handing the work to app/config.cpp and showing messages around it. fmMain and dmCatalog
 * must exist before the window is shown.
 */
#include "app/configform.h"

#include "app/config.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/settings.h"
#include "app/splash.h"
#include "platform/fd/fdquery.h"
#include "platform/os/http.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/labelededit.h"
#include "platform/ui/controls/mask.h"
#include "platform/ui/controls/pages.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/application.h"

#include <algorithm>
#include <limits>

// Names the window while ShowConfig runs and is null again once that returns.
TfmConfig* fmConfig = nullptr;

namespace {

// The window's outer size.
constexpr Integer FormWidth = 373;
constexpr Integer FormHeight = 287;

constexpr Integer Margin = 4;
constexpr Integer ButtonWidth = 80;
constexpr Integer ButtonHeight = 26;
// 26 + 2 * 4 + 2 = 36. The page control starts at Margin (4) and is ClientHeight - 36 high, so it
// ends at ClientHeight - 32, exactly where createButtons puts the top of the buttons. Change the
// two together.
constexpr Integer ButtonBand = ButtonHeight + 2 * Margin + 2;

// Inside a page: a label column at PageMargin, the controls from ControlLeft.
constexpr Integer PageMargin = 8;
constexpr Integer ControlLeft = 170;
constexpr Integer RowTop = 8;
constexpr Integer RowHeight = 26;
constexpr Integer BoxHeight = 21;
constexpr Integer LabelOffset = 4;  // a label's text level with its box's
constexpr Integer FolderButtonWidth = 22;
constexpr Integer SpinWidth = 60;
constexpr Integer CheckWidth = 16;  // the box and a pixel around it
constexpr Integer StartHeight = 44;
constexpr Integer LabeledEditTop = 24;  // room for the bound label above

constexpr Integer YearMin = 1950;
constexpr Integer YearMax = 2100;
constexpr Integer SaveDateLength = 10;
constexpr Integer FontSizeMin = 1;
constexpr Integer FontSizeMax = 255;  // prFontSize is a byte
constexpr Integer HttpTimeoutMs = 5000;

// "Start": the order of the items is the meaning of the index.
constexpr Integer StartLatest = 0;
// createGeneral must add the two radio items in this order. FormShow and bbtnSaveClick convert
// between the index and IsLastCatalog, and grStartCatalogClick takes an index other than this one
// as the latest directory.
constexpr Integer StartCurrent = 1;

// TSettings::LitCatalogInt keeps the index into this list, not the letter, so reordering or
// inserting entries would change the meaning of settings already saved. The list goes from "i:/"
// (6) to "k:/" (7), so the index is no plain offset from "c".
constexpr const char* Drives[] = {"c:/", "d:/", "e:/", "f:/", "g:/", "h:/", "i:/", "k:/", "l:/"};
// Offered first in the "Text field" list, ahead of the names read from the catalog. Being listed
// here does not make a name acceptable: config.cpp still checks that it is a string or memo field.
constexpr const char* FixedFieldNames[] = {"AUTHOR", "FILE_DOC", "FILE_TYPE", "JOURNAL", "SOURCE", "SUMMARY"};

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

// "1 reference", "12 references".
String referenceCount(int Count) {
  return Count == 1 ? QStringLiteral("1 reference") : QStringLiteral("%1 references").arg(Count);
}

// Work's answer, with the hourglass shown while it runs.
template <class F>
auto underHourglass(F&& Work) {
  // The guard puts back crDefault, not the cursor found on entry, so a nested call would end the
  // hourglass of the outer one early. It also runs when Work throws, so an EDatabaseError does not
  // leave the hourglass on.
  Screen->SetCursor(crHourGlass);
  const TScopeExit Restore([] { Screen->SetCursor(crDefault); });
  return Work();
}

// A reference to the live object, not a copy: whatever is assigned through it is seen by the rest
// of the program at once, before the file is written.
TSettings& settings() { return fmMain->Settings; }

String folderText(TEdit* Edit) { return IncludeTrailingPathDelimiter(Trim(Edit->Text())); }

// The page's width: the inside of its page control's frame (a new page is
// laid out only once the window shows).
Integer pageWidth(TTabSheet* Page) {
  // The page must already be attached to its page control, which addPage does before a row helper
  // can ask for the width.
  TPageControl* Pages = Page->PageControl();
  TRect Inside = Pages->ClientRect();
  Pages->AdjustClientRect(Inside);
  return Inside.Width();
}

TTabSheet* addPage(TfmConfig* Form, const char* Name, const char* Caption) {
  auto* Page = new TTabSheet(Form);
  Page->SetName(text(Name));
  Page->SetPageControl(Form->PageControl1);
  Page->SetCaption(text(Caption));
  return Page;
}

// Row counts from 0: row 0 starts at 8, row 3 at 8 + 3 * 26 = 86.
Integer rowTop(Integer Row) { return RowTop + Row * RowHeight; }

TLabel* rowLabel(TTabSheet* Page, TComponent* Owner, Integer Row, const char* Caption) {
  auto* L = PlaceControl<TLabel>(Page, Owner, PageMargin, rowTop(Row) + LabelOffset, 0, 0);
  L->SetCaption(text(Caption));
  return L;
}

// A box of class T in the control column of Row, Width wide (0: to the page's
// right margin).
template <class T>
T* rowBox(TTabSheet* Page, TComponent* Owner, Integer Row, Integer Width = 0) {
  if (Width == 0) Width = pageWidth(Page) - ControlLeft - PageMargin;
  return PlaceControl<T>(Page, Owner, ControlLeft, rowTop(Row), Width, BoxHeight);
}

// A labelled edit with a "..." button at its right end.
TEdit* folderRow(TfmConfig* Form, TTabSheet* Page, Integer Row, const char* Caption, TSpeedButton*& Button,
                 void (TfmConfig::*Click)(TObject*)) {
  rowLabel(Page, Form, Row, Caption);
  // On a page W wide the edit ends at W - 32 and the button starts at W - 30, which leaves a gap
  // of 2 pixels.
  auto* Edit = rowBox<TEdit>(Page, Form, Row, pageWidth(Page) - ControlLeft - PageMargin - FolderButtonWidth - 2);
  Button = PlaceControl<TSpeedButton>(Page, Form, pageWidth(Page) - PageMargin - FolderButtonWidth, rowTop(Row),
                                      FolderButtonWidth, BoxHeight);
  Button->SetCaption(QStringLiteral("..."));
  Button->OnClick = TNotifyEvent(Form, Click);
  return Edit;
}

// A check box whose caption stands in the label column, its box in the
// control column.
TCheckBox* checkRow(TfmConfig* Form, TTabSheet* Page, Integer Row, const char* Caption) {
  // The width is 170 - 8 + 16 = 178, so the control runs from 8 to 186. With the caption to the
  // left of the box, the box lands at 170..186, in line with the controls of the other rows.
  auto* Box = PlaceControl<TCheckBox>(Page, Form, PageMargin, rowTop(Row), ControlLeft - PageMargin + CheckWidth, BoxHeight);
  Box->SetAlignment(taLeftJustify);
  Box->SetCaption(text(Caption));
  return Box;
}

TSpinEdit* spinBox(TTabSheet* Page, TComponent* Owner, Integer Row, Integer X, Integer Min, Integer Max) {
  auto* Spin = PlaceControl<TSpinEdit>(Page, Owner, X, rowTop(Row), SpinWidth, BoxHeight);
  Spin->SetMinValue(Min);
  Spin->SetMaxValue(Max);
  return Spin;
}

TButton* actionButton(TfmConfig* Form, TTabSheet* Page, Integer Top, const char* Caption,
                      void (TfmConfig::*Click)(TObject*)) {
  auto* Button = PlaceControl<TButton>(Page, Form, PageMargin, Top, pageWidth(Page) - 2 * PageMargin, ButtonHeight);
  Button->SetCaption(text(Caption));
  Button->OnClick = TNotifyEvent(Form, Click);
  return Button;
}

TLabeledEdit* labeledEdit(TfmConfig* Form, TTabSheet* Page, Integer Top, const char* Name, const char* Caption) {
  auto* Edit = PlaceControl<TLabeledEdit>(Page, Form, PageMargin, Top, pageWidth(Page) - 2 * PageMargin, BoxHeight);
  Edit->SetName(text(Name));
  Edit->EditLabel()->SetCaption(text(Caption));
  // Comes after SetName, because naming an edit can put the name into its text, as VCL controls
  // do; the user would then find "LabeledEdit1" as the string to replace.
  Edit->SetText(String());
  return Edit;
}

// Folder := the folder chosen starting at Edit's, with a trailing delimiter.
void chooseFolder(TEdit* Edit) {
  // Folder goes in as the starting folder and comes back as the chosen one. When the dialog is
  // cancelled the edit keeps its text, untrimmed.
  String Folder = Trim(Edit->Text());
  if (SelectDirectory(String(FolderSelectTitle), String(), Folder))
    Edit->SetText(IncludeTrailingPathDelimiter(Folder));
}

}  // namespace

// The size is set before any control is placed, since the layout is computed from the client area,
// and PageControl1 must exist before the create methods add pages to it. No setting is read here;
// FormShow does that.
TfmConfig::TfmConfig(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("fmConfig"));
  SetCaption(QStringLiteral("Settings"));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetWidth(FormWidth);
  SetHeight(FormHeight);
  OnShow = TNotifyEvent(this, &TfmConfig::FormShow);

  NetHTTPClient1 = new TNetHTTPClient(this);
  // Connecting and waiting for the response are each limited to 5 seconds. The request runs inside
  // the click handler of the download button, so these limits bound how long the window waits for
  // a silent server.
  NetHTTPClient1->SetConnectionTimeout(HttpTimeoutMs);
  NetHTTPClient1->SetResponseTimeout(HttpTimeoutMs);
  FontDialog1 = new TFontDialog(this);
  FontDialog1->Device = fdPrinter;
  OpenDialog1 = new TOpenDialog(this);

  PageControl1 = PlaceControl<TPageControl>(this, this, Margin, Margin, ClientWidth() - 2 * Margin,
                                            ClientHeight() - ButtonBand);
  createGeneral();
  createOutput();
  createArchiving();
  createSubstitution();
  createDownload();
  PageControl1->SetActivePage(tsGeneral);
  createButtons();
}

void TfmConfig::createGeneral() {
  tsGeneral = addPage(this, "tsGeneral", "General");
  rowLabel(tsGeneral, this, 0, "Search interval:");
  seYear1 = spinBox(tsGeneral, this, 0, ControlLeft, YearMin, YearMax);
  seYear1->SetHint(QStringLiteral("First year"));
  seYear2 = spinBox(tsGeneral, this, 0, ControlLeft + SpinWidth + Margin, YearMin, YearMax);
  seYear2->SetHint(QStringLiteral("Last year"));
  for (TSpinEdit* Year : {seYear1, seYear2}) Year->SetShowHint(true);
  edDataBase = folderRow(this, tsGeneral, 1, "Database (reload program):", sbtnDataBase,
                         &TfmConfig::sbtnDataBaseClick);
  rowLabel(tsGeneral, this, 2, "Insert text:");
  edPaste = rowBox<TEdit>(tsGeneral, this, 2);
  rowLabel(tsGeneral, this, 3, "Directory drive:");
  cbxDrive = rowBox<TComboBox>(tsGeneral, this, 3, SpinWidth);
  // A pure drop-down list accepts no typed text, so ItemIndex always refers to Drives or is -1 for
  // no choice.
  cbxDrive->SetStyle(csDropDownList);
  for (const char* Drive : Drives) cbxDrive->Items()->Add(text(Drive));
  cbxDriveSel = PlaceControl<TCheckBox>(tsGeneral, this, ControlLeft + SpinWidth + 2 * Margin, rowTop(3),
                                        pageWidth(tsGeneral) - ControlLeft - SpinWidth - 2 * Margin - PageMargin,
                                        BoxHeight);
  cbxDriveSel->SetCaption(QStringLiteral("Disc selection:"));
  grStartCatalog = PlaceControl<TRadioGroup>(tsGeneral, this, PageMargin, rowTop(4), pageWidth(tsGeneral) - 2 * PageMargin,
                                             StartHeight);
  grStartCatalog->SetCaption(QStringLiteral("Start"));
  grStartCatalog->SetColumns(2);
  grStartCatalog->Items()->Add(QStringLiteral("Latest directory"));
  grStartCatalog->Items()->Add(QStringLiteral("Current directory"));
}

void TfmConfig::createOutput() {
  tsOutput = addPage(this, "tsOutput", "Output");
  edRepCatalog = folderRow(this, tsOutput, 0, "Report directory:", sbtnRepCatalog, &TfmConfig::sbtnRepCatalogClick);
  cbxReferatOut = checkRow(this, tsOutput, 1, "References output + abstract:");
  cbxReportEdit = checkRow(this, tsOutput, 2, "View after creation:");
  btnFont = actionButton(this, tsOutput, rowTop(3) + Margin, "Font in Word document", &TfmConfig::btnFontClick);
}

void TfmConfig::createArchiving() {
  tsArchiving = addPage(this, "tsArchiving", "Archiving");
  edArcCatalog =
      folderRow(this, tsArchiving, 0, "Archive directory:", sbtnArcCatalog, &TfmConfig::sbtnArcCatalogClick);
  rowLabel(tsArchiving, this, 1, "Archiver:");
  edArc1 = rowBox<TEdit>(tsArchiving, this, 1);
  rowLabel(tsArchiving, this, 2, "Interval, days:");
  // The same limits are applied again in bbtnSaveClick.
  seSaveInterval = spinBox(tsArchiving, this, 2, ControlLeft, MinSaveInterval, MaxSaveInterval);
  rowLabel(tsArchiving, this, 3, "Saved:");
  meSaveDate = rowBox<TMaskEdit>(tsArchiving, this, 3, 2 * SpinWidth);
  // The middle field, 1, keeps the dashes in the text, so a full date reads back as "2024-05-01"
  // and a blank one still contains its two dashes. bbtnSaveClick depends on this when it decides
  // whether a date was typed.
  meSaveDate->SetEditMask(QStringLiteral("!9999-99-99;1;_"));
  meSaveDate->SetMaxLength(SaveDateLength);
  cbxInternalZip = checkRow(this, tsArchiving, 4, "Internal zip-archiver:");
}

void TfmConfig::createSubstitution() {
  tsSubstitution = addPage(this, "tsSubstitution", "Substitution");
  rowLabel(tsSubstitution, this, 0, "Text field");
  // Filled by fillFieldNames at each show. Whatever name the box yields is checked against the
  // text columns of the catalog before it gets into a statement.
  cbxFieldName = rowBox<TComboBox>(tsSubstitution, this, 0);
  // Each edit leaves 24 pixels above it for its bound label: the first stands at 34 + 24 = 58, the
  // second at 58 + 21 + 24 = 103, and the button at 103 + 21 + 8 = 132.
  LabeledEdit1 = labeledEdit(this, tsSubstitution, rowTop(1) + LabeledEditTop, "LabeledEdit1", "Replaced string");
  LabeledEdit2 = labeledEdit(this, tsSubstitution, LabeledEdit1->Top() + BoxHeight + LabeledEditTop,
                             "LabeledEdit2", "Replacement string");
  btnReplace = actionButton(this, tsSubstitution, LabeledEdit2->Top() + BoxHeight + 2 * Margin, "Replace string",
                            &TfmConfig::btnReplaceClick);
}

void TfmConfig::createDownload() {
  tsDownload = addPage(this, "tsDownload", "Download");
  edFolder = folderRow(this, tsDownload, 0, "Save folder", sbtnFolder, &TfmConfig::sbtnFolderClick);
  rowLabel(tsDownload, this, 1, "Host");
  edFTP = rowBox<TEdit>(tsDownload, this, 1);
  rowLabel(tsDownload, this, 2, "File");
  edDBname = rowBox<TEdit>(tsDownload, this, 2);
  btnDownload = actionButton(this, tsDownload, rowTop(3), "Download database from server",
                             &TfmConfig::btnDownloadClick);
  // The button above starts at row 3 (86) and is 26 high, so it ends at 112; the bar starts 6
  // pixels below, at 118.
  ProgressBar1 = PlaceControl<TProgressBar>(tsDownload, this, PageMargin, rowTop(4) + Margin + 2,
                                            pageWidth(tsDownload) - 2 * PageMargin, BoxHeight - 3);
}

void TfmConfig::createButtons() {
  const Integer Top = ClientHeight() - ButtonHeight - Margin - 2;
  const Integer Right = ClientWidth() - Margin;
  // Save ends at Right - 84 and Cancel starts at Right - 80, one Margin apart.
  bbtnSave = PlaceControl<TBitBtn>(this, this, Right - 2 * ButtonWidth - Margin, Top, ButtonWidth, ButtonHeight);
  bbtnSave->SetCaption(QStringLiteral("Save"));
  bbtnSave->SetDefault(true);
  // The modal result closes the window after the click, so bbtnSaveClick has no need to call
  // Close.
  bbtnSave->SetModalResult(mrOk);
  bbtnSave->OnClick = TNotifyEvent(this, &TfmConfig::bbtnSaveClick);
  bbtnCancel = PlaceControl<TBitBtn>(this, this, Right - ButtonWidth, Top, ButtonWidth, ButtonHeight);
  bbtnCancel->SetCaption(QStringLiteral("Cancel"));
  bbtnCancel->SetCancel(true);
  bbtnCancel->SetModalResult(mrCancel);
  bbtnCancel->OnClick = TNotifyEvent(this, &TfmConfig::bbtnCancelClick);
}

// Emptied first, so a repeated show does not add the names a second time. The first fixed name,
// "AUTHOR", is selected. A catalog field that is also a fixed name is listed twice, both entries
// meaning the same column.
void TfmConfig::fillFieldNames() {
  cbxFieldName->Items()->Clear();
  for (const char* Name : FixedFieldNames) cbxFieldName->Items()->Add(text(Name));
  cbxFieldName->SetItemIndex(0);
  for (const String& Name : ReplaceableFields(dmCatalog->fdqCatalog)) cbxFieldName->Items()->Add(Name);
}

void TfmConfig::FormShow(TObject*) {
  const TSettings& Settings = settings();
  // Restarts the numbering of downloads. DownloadTarget counts up before it uses the number, so
  // with "a.zip" present the first name tried is "a1.zip".
  cnt = 0;
  seYear1->SetValue(Settings.Year1);
  seYear2->SetValue(Settings.Year2);
  edDataBase->SetText(Settings.DataBase);
  edPaste->SetText(Settings.Paste);
  cbxDrive->SetItemIndex(Settings.LitCatalogInt);
  cbxDriveSel->SetChecked(Settings.IsDriveSel);
  // Showing the choice is no click: a click on "Current directory" would
  // take the position of this moment as the start position.
  grStartCatalog->OnClick = TNotifyEvent();
  grStartCatalog->SetItemIndex(Settings.IsLastCatalog ? StartLatest : StartCurrent);
  grStartCatalog->OnClick = TNotifyEvent(this, &TfmConfig::grStartCatalogClick);
  edRepCatalog->SetText(Settings.ReportCatalog);
  cbxReferatOut->SetChecked(Settings.ReferatOut);
  cbxReportEdit->SetChecked(Settings.ReportEdit);
  edArcCatalog->SetText(Settings.ArcCatalog);
  edArc1->SetText(Settings.Arc1);
  seSaveInterval->SetValue(Settings.SaveInterval);
  meSaveDate->SetText(Settings.SaveDateStr);
  cbxInternalZip->SetChecked(Settings.InternalZip);
  fillFieldNames();
  edFTP->SetText(Settings.Server);
  edDBname->SetText(Settings.FileInServer);
  // The download folder starts from path_ini at each show; bbtnSaveClick does not store it, unlike
  // the host and file name above.
  edFolder->SetText(fmMain->path_ini);
}

// Copies the controls into the live settings, normalising some on the way, and writes the file
// last so that it holds every value assigned here. The start position and the font are not
// touched, having been stored by their own handlers.
void TfmConfig::bbtnSaveClick(TObject*) {
  TSettings& Settings = settings();
  Settings.Year1 = seYear1->Value();
  Settings.Year2 = seYear2->Value();
  Settings.DataBase = edDataBase->Text();
  Settings.Paste = edPaste->Text();
  // ItemIndex is -1 when no drive is selected; it is stored as 0, "c:/", so the setting stays an
  // index into Drives.
  Settings.LitCatalogInt = std::max(cbxDrive->ItemIndex(), Integer(0));
  Settings.IsDriveSel = cbxDriveSel->Checked();
  Settings.IsLastCatalog = grStartCatalog->ItemIndex() == StartLatest;
  Settings.ReportCatalog = folderText(edRepCatalog);
  Settings.ReferatOut = cbxReferatOut->Checked();
  Settings.ReportEdit = cbxReportEdit->Checked();
  Settings.ArcCatalog = folderText(edArcCatalog);
  Settings.Arc1 = edArc1->Text();
  // Clamped again because a number typed into the edit may lie outside the limits of the spin
  // control.
  Settings.SaveInterval = std::clamp(seSaveInterval->Value(), MinSaveInterval, MaxSaveInterval);
  // A date left blank (the mask's separators alone) keeps "no backup yet".
  const String SaveDate = meSaveDate->Text();
  // One digit is enough to count as typed, so a partly filled date is passed on as it stands,
  // while "    -  -  " becomes an empty string.
  const bool Typed = std::any_of(SaveDate.begin(), SaveDate.end(), [](QChar C) { return C.isDigit(); });
  Settings.SaveDateStr = Typed ? SaveDate : String();
  Settings.SetSaveDate(Date(), ConfigDateFormatMessage);
  Settings.InternalZip = cbxInternalZip->Checked();
  Settings.Server = edFTP->Text();
  Settings.FileInServer = edDBname->Text();
  Settings.WriteSettings(SettingsFile(fmMain->path_ini));
}

// Copies nothing from the controls and writes no file.
void TfmConfig::bbtnCancelClick(TObject*) { Close(); }

void TfmConfig::grStartCatalogClick(TObject*) {
  TSettings& Settings = settings();
  if (grStartCatalog->ItemIndex() == StartCurrent) {
    // The position is taken at the click, and this is the only place in the dialog that sets
    // FirstPart. Choosing "Latest directory" leaves the position stored earlier as it was.
    Settings.FirstPart = fmMain->SetPosition();
    Settings.IsLastCatalog = false;
  } else {
    Settings.IsLastCatalog = true;
  }
}

// The dialog opens on the stored font; cancelling it leaves both settings unchanged. The new font
// reaches the file when Save writes the settings.
void TfmConfig::btnFontClick(TObject*) {
  TSettings& Settings = settings();
  FontDialog1->Font()->SetName(Settings.prFontName);
  FontDialog1->Font()->SetSize(Settings.prFontSize);
  if (!FontDialog1->Execute()) return;
  // Clamped before the cast, since a byte would wrap: a size of 300 would otherwise be stored as
  // 44. Zero and negative sizes become 1.
  Settings.prFontSize = Byte(std::clamp(FontDialog1->Font()->Size(), FontSizeMin, FontSizeMax));
  Settings.prFontName = FontDialog1->Font()->Name();
}

void TfmConfig::sbtnRepCatalogClick(TObject*) { chooseFolder(edRepCatalog); }

void TfmConfig::sbtnArcCatalogClick(TObject*) { chooseFolder(edArcCatalog); }

void TfmConfig::sbtnFolderClick(TObject*) { chooseFolder(edFolder); }

void TfmConfig::sbtnDataBaseClick(TObject*) {
  OpenDialog1->Filter = String(DataBaseFilter);
  OpenDialog1->InitialDir = fmMain->path_ini;
  OpenDialog1->Title = String(DataBaseSelectTitle);
  // The catalog is opened from the program folder: only the name counts.
  if (OpenDialog1->Execute()) edDataBase->SetText(ExtractFileName(OpenDialog1->FileName));
}

// Reached through the callback that btnDownloadClick hands to DownloadDatabase, which ends a
// successful download with a position of 0 to empty the bar.
void TfmConfig::NetHTTPClient1ReceiveData(Int64 ContentLength, Int64 ReadCount) {
  constexpr Int64 BarLimit = std::numeric_limits<Integer>::max();
  // The bar counts in Integer but the lengths are Int64, so a body of 3,000,000,000 bytes is shown
  // against a maximum of 2,147,483,647 instead of wrapping to a negative number. A negative length
  // counts as 0. The maximum is set first, because a progress bar limits its position to its
  // current range.
  ProgressBar1->SetMax(Integer(std::clamp<Int64>(ContentLength, 0, BarLimit)));
  ProgressBar1->SetPosition(Integer(std::clamp<Int64>(ReadCount, 0, BarLimit)));
}

// Counts first, asks with that count, and replaces only after a Yes. A field that is not a text
// column raises EDatabaseError from the first call into config.cpp, with empty strings too, so no
// message about the result follows.
void TfmConfig::btnReplaceClick(TObject*) {
  const String Field = cbxFieldName->Text();
  const String Replaced = Trim(LabeledEdit1->Text());
  const String Replacement = Trim(LabeledEdit2->Text());
  if (Replaced.isEmpty() || Replacement.isEmpty()) {
    // no statement runs, yet the reference list's pending edit is stored
    underHourglass([&] { return ReplaceString(dmCatalog, Field, Replaced, Replacement); });
    ShowMessageBox(TMessageKind::Information,
                   QStringLiteral("The %1 string is empty: nothing was replaced.")
                       .arg(Replaced.isEmpty() ? QStringLiteral("replaced") : QStringLiteral("replacement")));
    return;
  }
  // Read from the table before pending edits are stored, whereas ReplaceString stores them first.
  // The count in the question can therefore differ from the number reported at the end.
  const int Count = underHourglass([&] { return CountReplacements(dmCatalog, Field, Replaced); });
  if (Count == 0) {
    ShowMessageBox(TMessageKind::Information,
                   QStringLiteral("No reference holds \"%1\" in %2: nothing was replaced.").arg(Replaced, Trim(Field)));
    return;
  }
  // The three texts go into one arg call, which fills the places in a single pass. With chained
  // calls, a "%2" typed by the user as the replaced string would itself be filled in.
  const String Question =
      QStringLiteral("Replace \"%1\" with \"%2\" in %3?").arg(Replaced, Replacement, referenceCount(Count));
  if (AskQuestion(TMessageKind::Confirmation, Question, TMessageButtons::YesNo) != TMessageAnswer::Yes) return;
  // The final message uses this result, the number of rows the update really changed, rather than
  // Count.
  const int Changed = underHourglass([&] { return ReplaceString(dmCatalog, Field, Replaced, Replacement); });
  ShowMessageBox(TMessageKind::Information, referenceCount(Changed) + QStringLiteral(" changed."));
}

void TfmConfig::btnDownloadClick(TObject*) {
  // The fields are filled by position: folder, server, file name. All three are strings, so a
  // swapped order would still compile. The texts come from the edits, so a changed host works
  // without saving first.
  const TDownloadOrder Order{edFolder->Text(), edFTP->Text(), edDBname->Text()};
  // Blocks until the download ends, so the lambda's use of this is confined to the call. cnt is
  // passed by reference and keeps the last number: after "a1.zip" the next download in the same
  // showing tries "a2.zip". The answer is not needed, since DownloadDatabase shows the outcome
  // itself.
  DownloadDatabase(NetHTTPClient1, Order, cnt,
                   [this](Int64 Max, Int64 Position) { NetHTTPClient1ReceiveData(Max, Position); });
}

// Makes a new window for each call and frees it on return, also when ShowModal throws. The modal
// result is taken before the guard frees the window, so the caller gets mrOk or mrCancel from the
// buttons safely by value.
TModalResult ShowConfig(TComponent* Owner) {
  fmConfig = CreateForm<TfmConfig>(Owner);
  const TScopeExit FreeWindow([] {
    fmConfig->Free();
    fmConfig = nullptr;
  });
  return fmConfig->ShowModal();
}
