// The journal list of the windows that show a reference's source: the
// distinct journal abbreviations of table `journal`, for a drop-down list.
#pragma once

class TDataSet;
class TStrings;

// Opens Journal (the journal query, in abbreviation order), adds each
// trimmed `short_name` to Items, skipping empty ones and ones equal to the
// row before's, and closes it again.  Items' earlier lines are kept.
void FillJournalList(TDataSet* Journal, TStrings* Items);
