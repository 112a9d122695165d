// The first author a citation names, read from its first words.
#pragma once

#include "platform/rtl/system.h"

// The first author of the citation Text (without its list number, DOI and
// month token), as a reader would name it, from the value of a markup's
// author field where it has one ("author={Lindqvist, Maria and ...}", "|
// vauthors=((Okafor, D.))", "| last1=Okafor |"), else from its start:
//   - a corporate author by its whole name, up to the author field's size
//     and a title that follows without a sign ("World Health Organization",
//     "American Diabetes Association Professional Practice Committee");
//   - else the first author's surname with its particles, whether the style
//     writes initials or given names after it ("Knuuti J,", "van Gogh, V.",
//     "KNUUTI, Juhani", the particles after them too: "Vries M de,") or
//     before it ("J. Knuuti,", "JM Smith,", "Juhani KNUUTI,", "Vincent van
//     Gogh and", "Ian A. MacLeod. 1936.", "Thomas K. Ellery and", "Harold
//     P. Vance Jr."), up to the sign, slash or joining word that ends the
//     author ("Pettersen/Cole", "u. a.", "ほか"); its apostrophes, periods and an
//     initial glued to it go as the catalog has always stored them
//     ("O'Brien" gives "OBrien", a possessive "Alzheimer's," gives
//     "Alzheimer", "WhitfieldR." gives "Whitfield").  Names in full
//     without initials, capitals or particles ("Robert Whitfield, Chidera
//     Okonkwo") are read in the order the known given names of the first
//     author that has them tell (givennames.h: "Robert" before or after
//     "Whitfield", "Wen Liu, Rohit Sharma, and Sarah Olsen" by "Sarah"),
//     and where none does surname first, the more usual order.  The signs
//     of Arabic and East Asian lists end names as the Latin ones do
//     ("Whitfield،", "Achterberg、", "MacLeod：", "Pettersen＝Cole"), and so
//     do a lone slash or dash between authors and an opening quote of the
//     title;
//   - else the first word: a citation without authors opens with its title.
// "" when Text has no blank.
String CitationAuthor(const String& Text);

// Where the corporate author that opens Text ends: after its name and the
// sign that ends it ("World Health Organization.", "American Diabetes
// Association" before "2023:"); -1 when Text opens with none.
qsizetype CorporateAuthorEnd(const String& Text);
