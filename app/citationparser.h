// The citation parser of the reference editor: one pasted citation (authors,
// title, journal, year;volume:pages, often a DOI) taken apart into the
// structured columns of the current reference row.
//
// The text work is in plain functions over texts; ParseCitation and
// SetStudyType are the editor's commands and write the row of the catalog
// query, which the editor keeps in edit state while it is shown.
#pragma once

#include "platform/rtl/system.h"

#include <optional>
#include <vector>

class TDataSet;

// What the citation text itself tells; the journal needs the journal table
// (FindJournal) and the entry date the clock.
struct TParsedCitation {
  std::optional<String> Doi;  // none when the text holds no DOI: the row's doi is left alone
  String Source;    // the citation without its list number ("139.", "[12]", "〔70〕", "29-"), its DOI
                    // and its month token; the text after the DOI stays, and so does a list's
                    // label ("[Hart95]", "[Smith(2019)]"), which the author is read after
  String Author;    // the first author's surname, with a name particle ("van Gogh")
  Integer Year = 0;  // the publication year, or the current year when the citation gives none
  String FileType;  // reference-type code of the keyword table
};

// Every maximal run of the digits 0-9 in Text, in order; empty when none.
std::vector<String> FindNumbers(const String& Text);

// Parses Citation, which is already trimmed and not empty.  DoiResolverPrefix
// is the resolver address a DOI may be written after ("https://doi.org/").
// A DOI is taken after its label ("doi:") or the address only where the word
// there has a DOI's shape ("10.", a registrant, "/", a suffix): "DOI:
// (2019)." holds none.
//
// The year is read from the stored citation (Source) as its parses would
// store it again and again (without every DOI with its mark, list number and
// month token, in one walk over the text), so a DOI never changes it and
// Source parses to the same year; CitationYear (citationyear.h) reads it, by
// the order of the evidence it states.  The parse takes time linear in the
// text's length, however many DOI labels, month tokens, parentheses and
// blanks within one word it holds.
TParsedCitation ParseCitationText(const String& Citation, const String& DoiResolverPrefix,
                                  Integer CurrentYear);

// The reference-type code of the first keyword rule that holds for Text
// (compared in lower case): "rec", "onln", "met", "rci", "reg", else "sum".
// A keyword counts as a whole word or its plural ("guidelines", not
// "registered" or "nonlinear").
String CitationType(const String& Text);
// The type the abstract's words give: "met", "rci" or "reg"; "" when none of
// them occurs, which leaves the row's type as it is.
String StudyType(const String& Abstract);

// The abbreviation (`short_name`) of the journal whose `full_name` occurs in
// Citation as whole words (case-sensitive): of the names at the journal's
// place (after the title, before the year and volume) the last, and of
// those at one place the longest; with none there, the longest anywhere;
// "" when none occurs.  Opens the query and closes it again.
String FindJournal(TDataSet* Journal, const String& Citation);

// The editor's commands.  Catalog is the catalog query on the edited row (in
// edit state); Journal the journal query; the texts are the memos' texts.
//
// "Author, year, magazine", and the parse after an import or on closing with
// an empty author or entry date: writes doi (when found), source, author,
// data_make, journal, data_input (today, "yyyy-mm-dd") and file_type.  A
// blank TitleText changes nothing.
void ParseCitation(TDataSet* Catalog, TDataSet* Journal, const String& TitleText,
                   const String& DoiResolverPrefix);
// "Study type": sets file_type from the abstract's words; a blank abstract,
// or one without the words, leaves it alone.
void SetStudyType(TDataSet* Catalog, const String& AbstractText);
