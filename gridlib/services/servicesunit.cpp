#include "gridlib/services/servicesunit.h"

#include "gridlib/services/datasetfeatures.h"
#include "gridlib/services/zipprovider.h"

void InitializeGridLibServicesEh() {
  InitializeZipProviderEh();
  InitializeDatasetFeaturesEh();
}

void FinalizeGridLibServicesEh() {
  FinalizeDatasetFeaturesEh();
  FinalizeZipProviderEh();
}
