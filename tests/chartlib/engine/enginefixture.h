// The units every chart engine suite starts: graphics and windowing (Screen,
// cursors), the standard controls, the OS services (registry, shell), the
// chart message table, both canvas units and the panel unit.  Each test
// gets a registry of its own in memory.
#pragma once

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/osunit.h"
#include "platform/os/registry.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/support/testing.h"

#include <optional>

class EngineTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit});
  }
  TRegistryStoreScope Registry;
};
