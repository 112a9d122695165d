// Finding a text in a data grid's cells, and the library's replaceable text
// functions.  The four functions are what the grid's search, the lists and
// the base library compare and search texts with; a unit may replace any of
// them.  When TextPrepareFuncEh is set, the defaults pass both texts through
// it first (to fold letters such as "ё" into "е").
#pragma once

#include "gridlib/base/datasetfeatureshook.h"

using TTextPositionFuncEh = Integer (*)(const String& SubStr, const String& S, Integer Offset);
using TTextFindFuncEh = Integer (*)(const String& SubStr, const String& S, bool IgnoreCase, bool WholeWord,
                                    Integer Offset);
using TTextCompareFuncEh = Integer (*)(const String& S1, const String& S2);
using TTextPrepareFuncEh = String (*)(const String& S);

// The 1-based position of SubStr in S from Offset, 0 when absent.
extern TTextPositionFuncEh TextPositionFuncEh;
// As FindSubstringEh.
extern TTextFindFuncEh TextFindFuncEh;
// The case-insensitive locale comparison: negative, 0 or positive.
extern TTextCompareFuncEh TextCompareFuncEh;
// Unset by default.
extern TTextPrepareFuncEh TextPrepareFuncEh;

// The defaults of TextCompareFuncEh and TextFindFuncEh, which the services'
// start-up also installs as the base library's case-insensitive routines.
Integer CompareTextNormalizedEh(const String& S1, const String& S2);
Integer FindSubstringNormalizedEh(const String& SubStr, const String& S, bool IgnoreCase, bool WholeWord,
                                  Integer Offset);
Integer TextPositionNormalizedEh(const String& SubStr, const String& S, Integer Offset);

// Finds Text in Grid's cells from the current cell in Direction (the
// current cell last, unless ltdAllEh starts at the first record), wrapping
// once; inside a record selection with ltoInsideSelectionEh.  CheckValueEvent,
// when set, decides each cell instead of the text.  A waiting Escape key
// (ltoStopOnEscapeEh) or any key for the focused window
// (ltoStopKeyMessageEh), or TimeOut milliseconds (0: none), end the walk
// after a record step.  True when found: the record is current and the
// column selected (the search panel's found column when it is active);
// otherwise the grid is back on its record.
bool LocateTextInGrid(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                      TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                      Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent);

// Sets the four functions to their defaults and installs the normalised
// pair in the base library and LocateTextInGrid as the grid's search; the
// shutdown empties those slots.
void InitializeLocateTextEh();
void FinalizeLocateTextEh();
