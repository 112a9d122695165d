// The main window's command table and reference commands.
#include "app/mainwindow.h"

void TfmMain::CreateCommands() {}
void TfmMain::UpdateLaterCommands() {}
void TfmMain::AddReferenceClick(TObject*) {}
void TfmMain::CopyReference() {}
void TfmMain::DeleteReferenceClick(TObject*) {}
void TfmMain::CancelClick(TObject*) {}
void TfmMain::tbtnSendToCatClick(TObject*) {}
void TfmMain::SendToBasketClick(TObject*) {}
void TfmMain::tbtnGoToOldClick(TObject*) {}
void TfmMain::tbtnMakeOldFull() {}
void TfmMain::dmWastebasketChange(TObject*) {}
void TfmMain::SelectOneRec() {}
void TfmMain::SelectAllRec() {}
void TfmMain::ShowFileClick(TObject*) {}
void TfmMain::CopyToClipboardClick(TObject*) {}
void TfmMain::WebLookupClick(TObject*) {}
void TfmMain::PubMedClick(TObject*) {}
void TfmMain::OpenReportClick(TObject*) {}
void TfmMain::HelpClick(TObject*) {}
void TfmMain::AboutClick(TObject*) {}
void TfmMain::OutputToWordClick(TObject*) {}
void TfmMain::OutputToTextClick(TObject*) {}
