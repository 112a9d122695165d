#include "gridlib/services/servicesunit.h"

#include "gridlib/services/zipprovider.h"

void InitializeGridLibServicesEh() { InitializeZipProviderEh(); }

void FinalizeGridLibServicesEh() { FinalizeZipProviderEh(); }
