// Import of a citation file into the reference editor: a RIS file, or a
// PubMed file in the MEDLINE tagged format, read into one citation line in
// the catalog's style (authors, title, journal, year;volume:pages, DOI) and
// an abstract.
//
// Only the file's first record is taken: a file with several records gives
// the first one whole, never the authors of one with the title of another,
// and the others are counted so that the file is not deleted with them.
// RIS records end at an "ER  -" line, MEDLINE records at a blank line or at
// the next "PMID-" line; lines between records that hold no tag the reader
// knows (a header, a note) are no record.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/system.h"

class TDataSet;

// A file that cannot be read as a citation file: missing, unreadable, too
// large, binary, or without any value in its first record.  Message is the
// editor's warning, "Data error"; Reason names the file and the problem.
class EReferenceFileError : public Exception {
public:
  explicit EReferenceFileError(const String& AReason);
  String ClassName() const override { return QStringLiteral("EReferenceFileError"); }

  String Reason;
};

enum class TReferenceFormat { Ris, Medline };

// The format a file's name gives: ".RIS" in any letter case is RIS; every
// other extension (".nbib", ".txt", none) is MEDLINE.
TReferenceFormat ReferenceFormatOf(const String& FileName);

struct TReferenceText {
  String Citation;
  String Abstract;
  int RecordCount = 1;  // the records the file holds, the one read included
};

// Reads the first record of FileName and counts the records after it, in
// the format the file holds: the line that opens its first record names it
// ("TY  -" RIS, "PMID-" MEDLINE), so a RIS export saved as ".txt" is read
// and counted as RIS; a file without such a line near its start goes by
// ReferenceFormatOf.
// Lines are UTF-8 (a byte-order mark picks UTF-16 instead); bytes that are not
// valid UTF-8 become U+FFFD and the reading goes on.  DoiResolverPrefix is the
// resolver address a RIS DOI value may carry.  Raises EReferenceFileError.
TReferenceText ReadReferenceFile(const String& FileName, const String& DoiResolverPrefix);

// What an import leaves to the editor.
struct TImportedFile {
  String FileToDelete;  // FileName when the record taken was its only one; "" keeps the file
  int RecordCount = 1;  // the records the file holds
};

// "Import reference" after the user chose FileName: reads it; source := the
// citation; summary := the abstract when AbstractText (the abstract memo's
// text) is blank and the imported one is not; cleans the title with the
// cleaning pairs and parses it (RemoveGarbage, ParseCitation).  Catalog is the
// catalog query on the edited row, Refuse and Journal the cleaning-pair and
// journal queries.
//
// The file to delete is FileName only when it held no record but the one
// taken: the editor deletes it once the row is stored, so cancelling the
// editor loses neither the row's old title nor the file, and a file of
// several records is kept whole.  A file that cannot be read raises
// EReferenceFileError before anything is changed.
TImportedFile ImportReferenceFile(TDataSet* Catalog, TDataSet* Refuse, TDataSet* Journal, const String& FileName,
                                  const String& AbstractText, const String& DoiResolverPrefix);

// The editor's word when a file held RecordCount records and only the first
// was taken.
String FirstRecordOnlyText(const String& FileName, int RecordCount);
