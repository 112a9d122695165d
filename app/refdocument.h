// The commands on a reference's document and look-ups that the windows which
// edit or show a reference share: attaching and deleting its document,
// opening its DOI.  Each works on the current row of a catalog query.
#pragma once

#include "platform/rtl/system.h"

class TDataSet;
class TOpenDialog;
class TSettings;

// The type changes "Add file" can make, in the items' order of the editor's
// "Change file type" box.
enum TDocumentTypeChange { dtcNone, dtcArticle, dtcGuideline, dtcBook };

// "Add file": runs Dialog (its folder, title and filter set by the caller);
// on cancel nothing changes and false is answered.  Otherwise file_doc gets
// the chosen path in lower case, the dialog's file name is cleared, and
// file_type follows Change ("atl", "rec", "bk"; dtcNone leaves it).
// Catalog is in edit state.
bool AttachDocument(TDataSet* Catalog, TOpenDialog* Dialog, TDocumentTypeChange Change);

// "Delete file": asks "Delete a file?" (Yes, No).  On Yes the file the user
// sees through "View document" (DocumentPath of file_doc) is deleted, a
// failure being silent, file_doc is emptied and file_type becomes "sum";
// answers whether it was Yes.  Catalog is in edit state.
bool DeleteDocument(TDataSet* Catalog, const TSettings& Settings);

// "Search by DOI": shows "No DOI given!" for a blank Doi; otherwise opens
// DoiURL(Doi) through the shell, maximised.
void OpenDoi(const String& Doi);
