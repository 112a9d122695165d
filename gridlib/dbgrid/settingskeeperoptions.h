// Which parts of a grid's layout a settings tree carries: the grid's own
// entries and each column's.
#pragma once

#include "platform/rtl/typinfo.h"

RTL_ENUM(TDBGridEhSettingsKeeperOption, gskoRowHeightEh, gskoSearchPanelScopesEh, gskoSearchPanelCaseSensitiveEh,
         gskoSearchPanelWholeWordsEh, gskoSearchPanelBeginsWithEh)
using TDBGridEhSettingsKeeperOptions = TSet<TDBGridEhSettingsKeeperOption>;
RTL_ENUM(TColumnEhSettingsKeeperOption, cskoColIndexEh, cskoColWidthsEh, cskoSortMarkerEh, cskoColVisibleEh,
         cskoDropDownRowsEh, cskoDropDownWidthEh, cskoRowPanelColPlacementEh, cskoColSTFilterEh)
using TColumnEhSettingsKeeperOptions = TSet<TColumnEhSettingsKeeperOption>;
