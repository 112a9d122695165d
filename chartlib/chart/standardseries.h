// The nine standard series types, made known to the series-type registry.
#pragma once

// Registers TLineSeries, TBarSeries, THorizBarSeries, TAreaSeries,
// TPointSeries, TPieSeries, TFastLineSeries, THorizLineSeries and
// THorizAreaSeries on the "Standard" gallery page, in that order.  The
// gallery's start-up runs it once; running it again adds nothing.
void TeeRegisterStandardSeries();
