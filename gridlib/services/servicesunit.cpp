/*
 * Starts and stops the grid library's services by calling the start-up and shutdown routine of
 * each unit in a fixed order. Shutdown runs in the reverse order of start-up, so a service goes
 * down before those started ahead of it.
 */
#include "gridlib/services/servicesunit.h"

#include "gridlib/services/datasetfeatures.h"
#include "gridlib/services/dbgridsearchpanel.h"
#include "gridlib/services/dbgridfilterdropdownforms.h"
#include "gridlib/services/fddatasetfeatures.h"
#include "gridlib/services/filterdropdownforms.h"
#include "gridlib/services/gridclipboard.h"
#include "gridlib/services/locatetext.h"
#include "gridlib/services/navigatorpanel.h"
#include "gridlib/services/popupdatagridbox.h"
#include "gridlib/services/simplefilterdialog.h"
#include "gridlib/services/titledragwin.h"
#include "gridlib/services/zipprovider.h"

// A service added here needs its shutdown call at the mirrored place in FinalizeGridLibServicesEh.
// RegisterFDDatasetFeaturesEh is the one call without a counterpart there.
void InitializeGridLibServicesEh() {
  InitializeZipProviderEh();
  InitializeLocateTextEh();
  InitializeDatasetFeaturesEh();
  RegisterFDDatasetFeaturesEh();
  InitializeGridClipboardEh();
  InstallDataListBoxFactoryEh();
  InitializeFilterDropDownFormsEh();
  InitializeDBGridFilterDropDownFormsEh();
  InitializeSimpleFilterDialogEh();
  InitializeNavigatorPanelEh();
  InitializeTitleDragWinEh();
  InitializeDBGridSearchPanelEh();
}

void FinalizeGridLibServicesEh() {
  FinalizeDBGridSearchPanelEh();
  FinalizeTitleDragWinEh();
  FinalizeNavigatorPanelEh();
  FinalizeSimpleFilterDialogEh();
  FinalizeDBGridFilterDropDownFormsEh();
  FinalizeFilterDropDownFormsEh();
  UninstallDataListBoxFactoryEh();
  FinalizeGridClipboardEh();
  FinalizeDatasetFeaturesEh();
  FinalizeLocateTextEh();
  FinalizeZipProviderEh();
}
