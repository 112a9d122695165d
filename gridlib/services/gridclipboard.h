// The data grid's clipboard: copy (six formats at once), cut, paste (typed
// VCLDBIF values from another grid, else text split at TAB and line breaks)
// and deletion of the selection.  The grid calls them through the clipboard
// hooks of gridservicehooks.h, which InitializeGridClipboardEh installs.
//
// A copy leaves, in one clipboard change:
//
//   order  exporter                          terminator  format
//   1      TDBGridEhExportAsText             1 zero      CF_TEXT
//   2      TDBGridEhExportAsUnicodeText      2 zeros     CF_UNICODETEXT
//   3      TDBGridEhExportAsCSV              1 zero      "Csv"
//   4      TDBGridEhExportAsRTF              1 zero      "Rich Text Format"
//   5      TDBGridEhExportAsVCLDBIF          none        "VCLDBIF"
//   6      TDBGridEhExportAsXMLSpreadsheet   none        "XML Spreadsheet"
#pragma once

#include "gridlib/services/gridexport.h"
#include "gridlib/services/vcldbif.h"

class TCustomDBGridEh;
class TMemoryStream;
class TStream;

// The ids of the named formats, registered at start-up; 0 before.
extern Word CF_VCLDBIF;
extern Word CF_CSV;
extern Word CF_RICH_TEXT_FORMAT;
extern Word CF_XML_SPREADSHEET;

// Creates an exporter of ExportClass, exports Grid into Stream and frees
// the exporter, also when the export fails.
void DBGridEhExportToStream(TDBGridEhExportClass ExportClass, TCustomDBGridEh* Grid, TStream* Stream,
                            bool IsExportAll);
// Puts all of Stream's bytes on the clipboard as Format.
void PutStreamToClipboard(Word Format, TMemoryStream* Stream);
// Appends the clipboard's block of Format (nothing when absent) to Stream.
void ReadClipboardToStream(Word Format, TStream* Stream);

// Text cut into rows at CR LF, CR or LF (a break at the very end adds no
// row) and each row into cells at TAB; a cell that begins with a double
// quote runs to its closing quote (two quotes inside are one; unclosed, to
// the end of the line), and what follows the quote up to the next TAB is a
// cell of its own.  Linear in the text's length.
TVarDynaTableEh SplitClipboardTextEh(const String& Text);
// The table a paste works on: VCLDBIF when the clipboard holds it, else the
// split text, else no rows.
TVarDynaTableEh ReadClipboardTableEh();

// The bodies of the grid's four clipboard operations (ForceAll: the whole
// data instead of the selection).
void CopyGridToClipboardEh(TCustomDBGridEh* Grid, bool ForceAll);
void CutGridToClipboardEh(TCustomDBGridEh* Grid, bool ForceAll);
void PasteGridFromClipboardEh(TCustomDBGridEh* Grid, bool ForceAll);
void DeleteGridSelectionEh(TCustomDBGridEh* Grid, bool ForceAll);

// Registers the named formats and installs the four bodies into the grid's
// hooks; finalization uninstalls them.
void InitializeGridClipboardEh();
void FinalizeGridClipboardEh();
