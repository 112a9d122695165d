/*
 * Chains the start-up and shutdown calls of the OS services in a fixed order, keeping no state
 * itself.
 */
#include "platform/os/osunit.h"

#include "platform/os/drivemap.h"
#include "platform/os/http.h"
#include "platform/os/instanceguard.h"
#include "platform/os/registry.h"

void InitializeOs() {
  InitializeRegistry();
}

void FinalizeOs() {
  ReleaseSingleInstance();
  FinalizeDriveMap();
  FinalizeRegistry();
  FinalizeHttp();
}
