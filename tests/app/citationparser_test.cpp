/*
 * Checks how a free-text citation is taken apart into DOI, cleaned source, author, year and type,
 * and how those values reach a catalog row. Most tests are tables of literal citations run through
 * the text functions, with the current year passed in so that results do not hang on the calendar.
 * The ParseCitationTest fixture instead runs the functions that write to the catalog, under a
 * fixed clock and with a small journal table. The last two tests read data files, count hits,
 * print the misses and fail on the rates rather than on a single citation.
 */
#include "app/citationparser.h"

#include "app/showdoc.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "tests/app/citationcases.h"
#include "tests/app/editortables.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <QRegularExpression>
#include <QStringList>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using apptest::CitationsYear;
using apptest::plainRuleYear;
using apptest::tableRows;
using apptest::TYearCase;


// Used both as a table row and by the fixture's full write test, so a change here changes the
// expected values in both. It joins the awkward parts: a month between year and semicolon, a
// labelled DOI with parentheses inside it, and a final period that belongs to the sentence and not
// to the DOI.
const char* const LancetCitation =
    "Smith J, Jones K. Title. Lancet. 2020 Jan;395(10220):123-9. doi: 10.1016/S0140-6736(20)30001-1.";

// Builds the expected runs from plain literals so that a table row can state them inline.
// FindNumbers gives a vector of String, and decoding the literals here lets the whole result be
// compared in one step, its order and length included.
std::vector<String> strings(std::initializer_list<const char*> Texts) {
  std::vector<String> Result;
  for (const char* Text : Texts) Result.push_back(String::fromUtf8(Text));
  return Result;
}

// Pins that runs come back as text and not as numbers. A 15-digit run must survive unsplit, and it
// is left to the caller to decide whether it fits an integer; plainRuleYear, for one, drops runs
// longer than four digits.
TEST(FindNumbersTest, GivesEveryRunOfDigitsInOrder) {
  struct Case {
    const char* Name;
    const char* Text;
    // An empty list means that no run is expected. In "Lancet 2020;395(10220):123-9" each
    // punctuation mark ends a run, so the page range "123-9" gives the two entries "123" and "9"
    // and not one.
    std::vector<String> Expected;
  } Cases[] = {
      {"empty text", "", {}},
      {"no digits", "Editorial comment", {}},
      {"citation details", "Lancet 2020;395(10220):123-9", strings({"2020", "395", "10220", "123", "9"})},
      {"digits at both ends", "12 of 2001", strings({"12", "2001"})},
      {"a run beyond 32 bits stays one run", "id 123456789012345.", strings({"123456789012345"})},
      {"only the digits 0 to 9", "\xd9\xa2\xd9\xa0 7", strings({"7"})},
  };
  for (const Case& C : Cases) {
    // The table is one test, so without this trace a failure would not say which row it came from.
    // The loops over the other tables do the same.
    SCOPED_TRACE(C.Name);
    // The text must be decoded as UTF-8 first: the last row holds digits that lie outside ASCII,
    // and they have to arrive as real characters for the test to show that they are passed over
    // and "7" alone is found.
    EXPECT_EQ(FindNumbers(String::fromUtf8(C.Text)), C.Expected);
  }
}

// Each row pins all of the DOI, source, author and year, because they depend on each other:
// cutting a DOI shortens the source, and the digits of a DOI must not be taken for a year. A
// change to one rule therefore shows its effect on the other values at once.
TEST(ParseCitationTextTest, TakesTheCitationApart) {
  struct Case {
    const char* Name;
    const char* Text;
    // A label alone does not make a DOI. After "doi:" the rows with ".", "(2019)" or "2019;395"
    // expect none, while "DOI: pending. doi: 10.1/x" skips the first label and takes the second. A
    // labelled DOI loses the sentence's final period, but one read from a resolver address keeps
    // it ("10.1/x."). When both forms occur, the address that stands first wins.
    const char* Doi;  // nullptr: no DOI found
    // The text left after the DOI goes together with its label or address. A label without a DOI
    // stays, and so does a label that opens the text, since nothing would be left before it. One
    // month token is dropped too, searched from January on and not by position: "2019 Dec;1. B.
    // 2020 Jan;2." becomes "2019 Dec;1. B. 2020;2.".
    const char* Source;
    // Empty when no name is found, as for the single word "Editorial". Apostrophes of each kind
    // are removed ("O'Brien" gives "OBrien"), but a possessive is cut off ("Alzheimer's" gives
    // "Alzheimer"). A particle takes the next word with it if more text follows: "van Gogh V"
    // gives "van Gogh", while the bare text "van Gogh" gives "van".
    const char* Author;
    // With 2024 as the current year, the years accepted run from 1800 to 2025. So 1799, 2030 and
    // the five-digit 20245 all fall back to 2024, while 1900 and 2025 are taken. A year before the
    // semicolon wins over a later number: "1970;5:1-2. Also 2001" gives 1970.
    Integer Year;
  } Cases[] = {
      {"labelled DOI and month token", LancetCitation, "10.1016/S0140-6736(20)30001-1",
       "Smith J, Jones K. Title. Lancet. 2020;395(10220):123-9.", "Smith", 2020},
      {"a label in mixed case", "Smith J. Title. Lancet. 2019;1:2. dOI: 10.1/x", "10.1/x",
       "Smith J. Title. Lancet. 2019;1:2.", "Smith", 2019},
      {"label opening the text leaves it whole", "DOI: 10.1/x Smith J. Title. 2019;1:2", "10.1/x",
       "DOI: 10.1/x Smith J. Title. 2019;1:2", "DOI", 2019},
      {"resolver address keeps its final period", "Smith J. Title. Lancet. 2020;1:2. https://doi.org/10.1/x.",
       "10.1/x.", "Smith J. Title. Lancet. 2020;1:2.", "Smith", 2020},
      {"address before the label wins", "Smith J. https://doi.org/10.2/b Title. doi: 10.1/a", "10.2/b",
       "Smith J. Title.", "Smith", CitationsYear},
      {"label without a DOI", "Smith J. Title. 2019;1:2. doi:", nullptr, "Smith J. Title. 2019;1:2. doi:", "Smith",
       2019},
      {"a lone period after the label is no DOI", "Smith J. Title. 2019;1. doi: .", nullptr,
       "Smith J. Title. 2019;1. doi: .", "Smith", 2019},
      {"a year after the label is no DOI", "Smith J. Title. Lancet 395:123-9. DOI: (2019).", nullptr,
       "Smith J. Title. Lancet 395:123-9. DOI: (2019).", "Smith", 2019},
      {"a year and volume after the label are no DOI", "Smith J. Title. Lancet. DOI: 2019;395:123-9.", nullptr,
       "Smith J. Title. Lancet. DOI: 2019;395:123-9.", "Smith", 2019},
      {"a word after the label gives way to a later DOI", "Smith J. Title. DOI: pending. doi: 10.1/x 2019.", "10.1/x",
       "Smith J. Title. DOI: pending. 2019.", "Smith", 2019},
      {"a registrant in dotted parts", "Smith J. Title. 2019;1. doi: 10.1000.10/x", "10.1000.10/x",
       "Smith J. Title. 2019;1.", "Smith", 2019},
      {"an address before a word that is no DOI stays", "Smith J. Title. 2019;1. https://doi.org/pending",
       nullptr, "Smith J. Title. 2019;1. https://doi.org/pending", "Smith", 2019},
      {"particle joins the next word", "van Gogh V, Smith J. Letters. 2019;1:2.", nullptr,
       "van Gogh V, Smith J. Letters. 2019;1:2.", "van Gogh", 2019},
      {"particle in upper case", "VON Trapp M. Sound. 2019;1:2.", nullptr, "VON Trapp M. Sound. 2019;1:2.",
       "VON Trapp", 2019},
      {"particle and one more word", "van Gogh", nullptr, "van Gogh", "van", CitationsYear},
      {"apostrophe removed", "O'Brien J, Lee K. Title. 2019;1.", nullptr, "O'Brien J, Lee K. Title. 2019;1.",
       "OBrien", 2019},
      {"possessive cut", "Alzheimer's disease. 2019;1.", nullptr, "Alzheimer's disease. 2019;1.", "Alzheimer",
       2019},
      {"right quotation mark as apostrophe", "D\xe2\x80\x99" "Angelo M. Title. 2019;1.", nullptr,
       "D\xe2\x80\x99" "Angelo M. Title. 2019;1.", "DAngelo", 2019},
      {"left quotation mark as apostrophe", "O\xe2\x80\x98Neil M. Title. 2019;1.", nullptr,
       "O\xe2\x80\x98Neil M. Title. 2019;1.", "ONeil", 2019},
      {"a saint's name is a particle, its period removed", "St. John A, Title. 2019;1.", nullptr,
       "St. John A, Title. 2019;1.", "St John", 2019},
      {"no blank, no author", "Editorial", nullptr, "Editorial", "", CitationsYear},
      {"the first year that stands free", "Report 12 of 2001 and 2021", nullptr, "Report 12 of 2001 and 2021",
       "Report", 2001},
      {"a year anywhere from 1800", "Report 12 and 1900", nullptr, "Report 12 and 1900", "Report", 1900},
      {"no year at all", "Report 12 and 1799 or 20245", nullptr, "Report 12 and 1799 or 20245", "Report", CitationsYear},
      {"old year by position, numbers not tried", "Old. Lancet 1970;5:1-2. Also 2001.", nullptr,
       "Old. Lancet 1970;5:1-2. Also 2001.", "Old", 1970},
      {"next year by position", "Smith J. Early. 2025;1.", nullptr, "Smith J. Early. 2025;1.", "Smith", 2025},
      {"a year beyond next year is none", "Smith J. Future. 2030;1.", nullptr, "Smith J. Future. 2030;1.", "Smith",
       CitationsYear},
      {"fewer than four characters before ';'", "12;2001", nullptr, "12;2001", "", CitationsYear},
      {"only the first month token in list order", "Smith J. A. 2019 Dec;1. B. 2020 Jan;2.", nullptr,
       "Smith J. A. 2019 Dec;1. B. 2020;2.", "Smith", 2019},
      // Runs too long for 32 bits are skipped, not an error halfway through.
      {"digit runs beyond 32 bits skipped", "Smith J. Trial 123456789012345 and 99999999999 in 2019", nullptr,
       "Smith J. Trial 123456789012345 and 99999999999 in 2019", "Smith", 2019},
      {"surrounding blanks trimmed", "  Smith J. Title. 2019;1.  ", nullptr, "Smith J. Title. 2019;1.", "Smith",
       2019},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The year is handed in and not read from a clock, so the rows that expect the fallback year,
    // and the limit at next year, hold whenever the test runs.
    const TParsedCitation P = ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, CitationsYear);
    // Compared as optionals, so that a missing DOI and an empty one stay different results: an
    // empty string given where none was found would fail the row.
    EXPECT_EQ(P.Doi, C.Doi ? std::optional<String>(String::fromUtf8(C.Doi)) : std::nullopt);
    EXPECT_EQ(P.Source, String::fromUtf8(C.Source));
    EXPECT_EQ(P.Author, String::fromUtf8(C.Author));
    EXPECT_EQ(P.Year, C.Year);
  }
}

// Citations as reference lists and databases write them, in the styles the
// rules above did not foresee: each row pins a value the parser once got
// plainly wrong.
TEST(ParseCitationTextTest, CitationsOfEveryStyleGiveTheirOwnValues) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Doi;     // nullptr: no DOI found
    // A null here demands that the text comes back unchanged, which is how the rows state that an
    // opening number is no list number. "139. Smith J" loses its number, but "1.5 Tesla", "12345.
    // Smith J", "2019 ESC Guidelines" and "12- and 24-month" keep theirs. A list number that is
    // the whole text ("12.") stays as well.
    const char* Source;  // nullptr: the text as it is
    // Depends on the list number being gone first, or "[12] Zinman B" would give the number as the
    // author. Where an opening number is kept it becomes the author value, with periods removed:
    // "1.5 Tesla imaging" gives "15". Particles may come in a row ("van der Meer"), but a short
    // surname before initials, as in "Le H", is a name of its own.
    const char* Author;
    Integer Year;
    // The value "sum" is expected when no keyword matches. Keywords must stand as words:
    // "Nonlinear" does not count as online, nor "Misstatement" as a statement. A hyphen begins a
    // new word, so "cluster-randomized" gives "rci", yet "non-randomized" stays "sum". Volume 0
    // marks an online article, but "2024;01" does not.
    const char* Type;
  } Cases[] = {
      // a reference list's number is no author
      {"numbered with a period", "139. Smith J, Jones K. Insulin and the heart. N Engl J Med. 2019;380:1-10.",
       nullptr, "Smith J, Jones K. Insulin and the heart. N Engl J Med. 2019;380:1-10.", "Smith", 2019, "sum"},
      {"numbered in brackets",
       "[12] Zinman B, Wanner C, Lachin JM, et al. Empagliflozin, cardiovascular outcomes, and mortality in type 2 "
       "diabetes. N Engl J Med 2015;373:2117-28.",
       nullptr,
       "Zinman B, Wanner C, Lachin JM, et al. Empagliflozin, cardiovascular outcomes, and mortality in type 2 "
       "diabetes. N Engl J Med 2015;373:2117-28.",
       "Zinman", 2015, "sum"},
      {"numbered in brackets without a blank", "[7]Packer M. Heart failure. Circulation. 2018;1:2.", nullptr,
       "Packer M. Heart failure. Circulation. 2018;1:2.", "Packer", 2018, "sum"},
      {"numbered with a parenthesis", "12) McMurray JJV, Solomon SD. Dapagliflozin in heart failure. 2019;381:1995.",
       nullptr, "McMurray JJV, Solomon SD. Dapagliflozin in heart failure. 2019;381:1995.", "McMurray", 2019, "sum"},
      {"a number of a title is no list number", "1.5 Tesla imaging of the knee. Radiology. 2001;12:3.", nullptr,
       nullptr, "15", 2001, "sum"},
      {"a year opening a title is no list number",
       "2019 ESC Guidelines on diabetes. Eur Heart J. 2020;41:255-323.", nullptr, nullptr, "2019", 2020, "rec"},
      {"numbered in parentheses", "(16) Neal B, Perkovic V. Canagliflozin. N Engl J Med. 2017;377:644-57.", nullptr,
       "Neal B, Perkovic V. Canagliflozin. N Engl J Med. 2017;377:644-57.", "Neal", 2017, "sum"},
      {"numbered with a blank", "16 Wiviott SD. Dapagliflozin. N Engl J Med 2019;380:347\xe2\x80\x93" "357.", nullptr,
       "Wiviott SD. Dapagliflozin. N Engl J Med 2019;380:347\xe2\x80\x93" "357.", "Wiviott", 2019, "sum"},
      {"numbered with three digits and a blank", "104 Fried LP. Frailty. Circulation 2001;103:1-2.", nullptr,
       "Fried LP. Frailty. Circulation 2001;103:1-2.", "Fried", 2001, "sum"},
      {"a number and a blank before a digit stays", "12 2019 update. 2019;1.", nullptr, nullptr, "12", 2019, "sum"},
      {"numbered before a year closed by its period", "64. 2015. Antimicrobial resistance in Europe 2014.", nullptr,
       "2015. Antimicrobial resistance in Europe 2014.", "2015", 2015, "sum"},
      {"numbered before a date closed by its period", "[64] 2015-11-16. Antimicrobial resistance in Europe 2014.",
       nullptr, "2015-11-16. Antimicrobial resistance in Europe 2014.", "2015-11-16", 2015, "sum"},
      {"four digits and a blank open a corporate name", "1000 Genomes Project Consortium. A reference. Nature. "
       "2015;526:68.", nullptr, nullptr, "1000 Genomes Project Consortium", 2015, "sum"},
      {"a list number alone stays", "12.", nullptr, nullptr, "", CitationsYear, "sum"},
      {"numbered in brackets with blanks", "[ 52] Brand\xc3\xa3o C (2010) Neonatal jaundice. Stuttgart: Thieme.",
       nullptr, "Brand\xc3\xa3o C (2010) Neonatal jaundice. Stuttgart: Thieme.", "Brand\xc3\xa3o", 2010, "sum"},
      {"numbered with a dash before a name", "29- P. O\xe2\x80\x99" "Brien. Vitamin D. Ir J Med Sci. 2017;186:283.",
       nullptr, "P. O\xe2\x80\x99" "Brien. Vitamin D. Ir J Med Sci. 2017;186:283.", "OBrien", 2017, "sum"},
      {"a dash within a title's first words is no list number", "12- and 24-month outcomes. Lancet. 2019;1:2.", nullptr,
       nullptr, "12-", 2019, "sum"},
      {"a label keeps the year it alone gives",
       "[Blackwood(2023)] S Blackwood. Waiting lists reach record high. The Guardian.", nullptr, nullptr, "Blackwood",
       2023, "sum"},
      {"five digits are no list number", "12345. Smith J. Title. 2019;1.", nullptr, nullptr, "12345", 2019, "sum"},
      // a year in its usual place, outside the window of plausible numbers
      {"year and period before the volume", "Spemann H. The organizer. Dev Biol, 1975. 109(2): p. 1-10.", nullptr,
       nullptr, "Spemann", 1975, "sum"},
      {"year in parentheses, surname with its comma",
       "Watson, J. D., & Crick, F. H. C. (1953). Molecular structure of nucleic acids. Nature, 171(4356), 737-738.",
       nullptr, nullptr, "Watson", 1953, "sum"},
      {"year and comma before the volume", "Chen, Y., Li, X. Obesity in children. Pediatrics 1979, 141, e2017.",
       nullptr, nullptr, "Chen", 1979, "sum"},
      {"year with month and day before the semicolon",
       "Levey AS. A new equation. Ann Intern Med. 1979 May 5;150(9):604-12.", nullptr, nullptr, "Levey", 1979, "sum"},
      {"year with a span of months", "Levey AS. Kidney. Am J Med. 1979 Jan-Feb;15:1.", nullptr, nullptr, "Levey", 1979,
       "sum"},
      {"year at the end", "Osler W. The principles and practice of medicine. New York, 1892.", nullptr, nullptr,
       "Osler", 1892, "sum"},
      {"1800 is the earliest year", "Smith J. Report. London, 1800.", nullptr, nullptr, "Smith", 1800, "sum"},
      {"1799 is none", "Smith J. Report. London, 1799.", nullptr, nullptr, "Smith", CitationsYear, "sum"},
      {"next year in its place", "Smith J. Early view. J Biol (2025) 12:1.", nullptr, nullptr, "Smith", 2025, "sum"},
      {"the year after next is none", "Smith J. Far. J Biol (2026) 12:1.", nullptr, nullptr, "Smith", CitationsYear, "sum"},
      {"pages and words hold no year", "Smith J. Title. J Biol 12:1234-1899. e1899.", nullptr, nullptr, "Smith",
       CitationsYear, "sum"},
      // a year that no usual place holds, taken where it stands free
      {"GOST year before the volume", "\xd0\xa7\xd0\xb0\xd0\xb7\xd0\xbe\xd0\xb2 \xd0\x95.\xd0\x98. Title // "
       "Journal. 1976. \xd0\xa2. 64. \xd0\xa1. 3\xe2\x80\x93" "12.", nullptr, nullptr,
       "\xd0\xa7\xd0\xb0\xd0\xb7\xd0\xbe\xd0\xb2", 1976, "sum"},
      {"GOST year before the issue", "Smith A.L. Title // Journal. 1953. \xe2\x84\x96 38. P. 12\xe2\x80\x93" "20.",
       nullptr, nullptr, "Smith", 1953, "sum"},
      {"GOST dashes between the parts", "Smith R.G. Title // Journal. \xe2\x80\x93 2019. \xe2\x80\x93 Vol. 18.",
       nullptr, nullptr, "Smith", 2019, "sum"},
      {"GOST dashes without blanks", "Smith R.G. Title // Journal.\xe2\x80\x93" "2019.\xe2\x80\x93" "Vol. 18.\xe2\x80\x93"
       "P. 5\xe2\x80\x93" "66.", nullptr, nullptr, "Smith", 2019, "sum"},
      {"a book's year before its pages",
       "Kasper DL. Principles. New York: McGraw-Hill; 2015. p. 1840\xe2\x80\x93" "1842.", nullptr, nullptr,
       "Kasper", 2015, "sum"},
      // every dash makes a range, and no end of a range is a year
      {"en dash range", "Smith J. Title. J Biol. 42: 1840\xe2\x80\x93" "1842.", nullptr, nullptr, "Smith", CitationsYear,
       "sum"},
      {"em dash range", "Smith J. Title. J Biol. 42: 1840\xe2\x80\x94" "1842.", nullptr, nullptr, "Smith", CitationsYear,
       "sum"},
      {"minus sign range", "Smith J. Title. J Biol 12:1840\xe2\x88\x92" "1842.", nullptr, nullptr, "Smith", CitationsYear,
       "sum"},
      {"a range before the semicolon", "Smith J. Pages 1840\xe2\x80\x93" "1842; more.", nullptr, nullptr, "Smith",
       CitationsYear, "sum"},
      {"an issue in parentheses", "Smith, J. Title. Nature, 171(2001), 737-738.", nullptr, nullptr, "Smith", CitationsYear,
       "sum"},
      {"a year glued to its issue is plainly written", "Smith J. Title. J Biol 1985(3):12 and 1986:14.", nullptr,
       nullptr, "Smith", 1985,
       "sum"},
      {"a year within the title is passed over", "Smith J. In 1960, a study. Lancet 1961. 3:1.", nullptr, nullptr,
       "Smith", 1961, "sum"},
      // the surname ends at its comma
      {"particle and comma", "van Gogh, V. Letters. 2019;1:2.", nullptr, nullptr, "van Gogh", 2019, "sum"},
      {"comma without a blank", "Smith,J. Title. 2019;1.", nullptr, nullptr, "Smith", 2019, "sum"},
      {"two particles", "van der Meer P, Gaggin HK. Title. 2019;1.", nullptr, nullptr, "van der Meer", 2019, "sum"},
      {"particles of another language", "de la Torre R. Title. 2019;1.", nullptr, nullptr, "de la Torre", 2019,
       "sum"},
      {"a short surname is no particle", "Le H, Nguyen T. Title. 2019;1.", nullptr, nullptr, "Le", 2019, "sum"},
      // a resolver address after the label is no part of the DOI
      {"label and resolver address",
       "Smith J. Title. Lancet. 2020;1:2. doi: https://doi.org/10.1016/S0140-6736(20)30001-1.",
       "10.1016/S0140-6736(20)30001-1", "Smith J. Title. Lancet. 2020;1:2.", "Smith", 2020, "sum"},
      {"label and another resolver",
       "Fanning E. Outcome measures. Orthop J Sports Med. 2020;9. doi:http://dx.doi.org/10.1177/2325967120950040",
       "10.1177/2325967120950040", "Fanning E. Outcome measures. Orthop J Sports Med. 2020;9.", "Fanning", 2020,
       "sum"},
      {"label and a resolver without its scheme", "Lee K. T. 2020;1. DOI: doi.org/10.1/x", "10.1/x",
       "Lee K. T. 2020;1.", "Lee", 2020, "sum"},
      {"label and the resolver in capitals", "Lee K. T. 2020;1. DOI: HTTPS://DOI.ORG/10.1/X", "10.1/X",
       "Lee K. T. 2020;1.", "Lee", 2020, "sum"},
      // the text after the DOI is read for the year, the DOI itself never
      {"year after a labelled DOI", "Okafor E, Smith R. Remote monitoring. BMJ. doi:10.1136/bmj.m1234. 2020.",
       "10.1136/bmj.m1234", "Okafor E, Smith R. Remote monitoring. BMJ. 2020.", "Okafor", 2020, "sum"},
      {"year after a DOI holding a year-like run",
       "Tanaka, S. et al. Gut microbiota and statin response. Cell Metab. 31, 512-520, "
       "doi:10.1016/j.cmet.2020.01.006 (2020).",
       "10.1016/j.cmet.2020.01.006",
       "Tanaka, S. et al. Gut microbiota and statin response. Cell Metab. 31, 512-520, (2020).", "Tanaka", 2020,
       "sum"},
      {"year after a resolver address", "Hanahan D. Hallmarks. Cell. https://doi.org/10.1016/j.cell.2011.02.013 (2011).",
       "10.1016/j.cell.2011.02.013", "Hanahan D. Hallmarks. Cell. (2011).", "Hanahan", 2011, "sum"},
      {"the text after a DOI stays in the source",
       "Lee S, Park H. Tumour atlas. Nature 556, 622-631, doi:10.1038/s41586-018-0001-1 (2018). PMID: 29695700.",
       "10.1038/s41586-018-0001-1", "Lee S, Park H. Tumour atlas. Nature 556, 622-631, (2018). PMID: 29695700.", "Lee",
       2018, "sum"},
      {"a DOI's address after the DOI goes too",
       "Lee S. Tumour atlas. Nature 556, 622-631. doi:10.1038/s41586-018-0001-1. "
       "https://doi.org/10.1038/s41586-018-0001-1 (2018).",
       "10.1038/s41586-018-0001-1", "Lee S. Tumour atlas. Nature 556, 622-631. (2018).", "Lee", 2018, "sum"},
      {"a DOI's year-like run is no year", "Tanaka S. Gut microbiota. Cell Metab. 31, 512-520, "
       "doi:10.1016/j.cmet.2020.01.006", "10.1016/j.cmet.2020.01.006", "Tanaka S. Gut microbiota. Cell Metab. 31, 512-520,",
       "Tanaka", CitationsYear, "sum"},
      {"an address's year-like run is no year", "Tanaka S. Gut microbiota. https://doi.org/10.1016/j.cmet.2020.01.006",
       "10.1016/j.cmet.2020.01.006", "Tanaka S. Gut microbiota.", "Tanaka", CitationsYear, "sum"},
      // type keywords as whole words
      {"nonlinear is not online", "Smith J. Nonlinear dynamics of the heart. Chaos. 2019;1:2.", nullptr, nullptr,
       "Smith", 2019, "sum"},
      {"nonrandomised is no trial", "Smith J. A nonrandomised comparison. 2019;1.", nullptr, nullptr, "Smith", 2019,
       "sum"},
      {"a hyphen begins a word", "Smith J. A cluster-randomized trial. 2019;1.", nullptr, nullptr, "Smith", 2019,
       "rci"},
      {"misstatement is no statement", "Smith J. Misstatement of risk. 2019;1.", nullptr, nullptr, "Smith", 2019,
       "sum"},
      {"unregistered is no register", "Smith J. Unregistered drugs. 2019;1.", nullptr, nullptr, "Smith", 2019,
       "sum"},
      {"registered nurses are no register", "Griffiths P. A study of registered nurses. BMJ. 2018;363:k4386.",
       nullptr, nullptr, "Griffiths", 2018, "sum"},
      {"plural registers", "Smith J. Registers of births. 2019;1.", nullptr, nullptr, "Smith", 2019, "reg"},
      {"non-randomized is no trial", "Smith J. A non-randomized comparison. 2019;1.", nullptr, nullptr, "Smith",
       2019, "sum"},
      {"randomly assigned", "Smith J. Patients randomly assigned. 2019;1.", nullptr, nullptr, "Smith", 2019, "rci"},
      {"randomness is no randomisation", "Smith J. Randomness in gene expression. 2019;1.", nullptr, nullptr, "Smith",
       2019, "sum"},
      {"plural statements", "Smith J. Statements on diet. 2019;1.", nullptr, nullptr, "Smith", 2019, "rec"},
      {"volume 0 followed by a digit is none", "Smith J. Title. Lancet. 2024;01:1-9.", nullptr, nullptr, "Smith",
       2024, "sum"},
      {"plural guidelines", "ESC Guidelines 2021. Eur Heart J. 2021;42:1.", nullptr, nullptr, "ESC", 2021, "rec"},
      {"online ahead of print", "Smith J. Title. JAMA. 2024. Online ahead of print.", nullptr, nullptr, "Smith",
       2024, "onln"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TParsedCitation P = ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, CitationsYear);
    EXPECT_EQ(P.Doi, C.Doi ? std::optional<String>(String::fromUtf8(C.Doi)) : std::nullopt);
    // A row without a source of its own is compared with its input, so even one dropped character
    // or blank fails it.
    EXPECT_EQ(P.Source, String::fromUtf8(C.Source ? C.Source : C.Text));
    EXPECT_EQ(P.Author, String::fromUtf8(C.Author));
    EXPECT_EQ(P.Year, C.Year);
    EXPECT_EQ(P.FileType, String(C.Type));
  }
}

// The stored citation keeps what a parse does not take (a second DOI with
// its label, a second month token, a second list number) and parses to the
// year the citation gave.
TEST(ParseCitationTextTest, TheStoredCitationGivesTheCitationsYear) {
  // Rows hold more than one thing that a parse would take, or a label that sits in an awkward
  // place. The year is the only value checked, since the rest of the source may still change on
  // the second pass.
  const TYearCase Cases[] = {
      {"a second labelled DOI before the year", "Smith J. Title. Lancet. doi:10.1/a doi:10.2/b (2018).", 2018},
      {"month tokens before one semicolon", "Smith J. Title. Lancet. 1990 Dec Jan;5:1-2.", 1990},
      {"month tokens before two semicolons", "Smith J. Title. 1990 Jan;5. Lancet 2019 Jan;3.", 1990},
      {"list numbers one after another", "1. [2] (3) Smith J. Title. Lancet 2019", 2019},
      {"a label glued to a word", "Kim Y, Park J. Title. Phys. Lett. B 632 (2006),doi:10.1/x 427.", 2006},
      {"an address in the text after a DOI",
       "Smith J. Title. doi:10.1/a. Nature 5, 1-2, https://doi.org/10.1/a (2012).", 2012},
      {"a label after a label without a DOI", "Smith J. Title. DOI: (2019). doi:10.1/x", 2019},
      {"a year opening a citation without authors is no list number", "2018. Influenza 1918: lessons from the "
       "pandemic. Lancet Infect Dis 18 (11), 1160-1161.", 2018},
      {"a year glued to a DOI's end", "Abe M. Solar cells. Energy Environ Sci 12, 1910-1917, "
       "doi:10.1039/c9ee00453j(2019).", 2019},
      // kept fuzz findings: labels before words that are no DOI leave them
      {"labels before initials and a year", "Y.-W. Kim,DOI:  C.-Y. Ee, S.-K. Kim, and Y.-J. Park: Phys. Lett. B 632 "
       "DOI: (2006) 427.", 2006},
      {"a label glued into a surname", "M. Salmhofdoi:er, Nucl. Phys. B 362  JDOI: an;(1991[1] ) 641.", 1991},
      {"an address before a word that is no DOI", "Barry Wilkinsonhttps://doi.org/10.1/y , Digital System Design "
       "Prentice Hall 19872https://doi.org/030;.", CitationsYear},
  };
  for (const TYearCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The first parse already has to give the right year; its Source is then the input of the
    // second, as happens when a stored citation is parsed again.
    const TParsedCitation Parsed = ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, CitationsYear);
    EXPECT_EQ(Parsed.Year, C.Year);
    // The second parse sees a different string from the first, so a list number, label or month
    // that was left behind could now be read in another way. Example: "1. [2] (3) Smith J. Title.
    // Lancet 2019" must give 2019 both before and after a list number is taken off its front.
    EXPECT_EQ(ParseCitationText(Parsed.Source, DoiResolverPrefix, CitationsYear).Year, C.Year);
  }
}

// The first author's surname, whichever side of it the style writes the
// initials or given names on and in whatever case; a corporate author by
// its whole name.  The surname-first lists that look like the others stay
// surname-first.
TEST(ParseCitationTextTest, FindsTheFirstAuthorInEveryStyle) {
  // Most rows turn on word order. "J. Smith", "Smith J" and "Juhani KNUUTI" must all give the
  // surname, although it stands in a different place in each. When nothing tells the names apart,
  // the first word is taken as the surname: "Whitcombe Lowry, Banda Mwale" gives "Whitcombe".
  struct TAuthorCase {
    const char* Name;
    const char* Text;
    // The surname with its particles put in front, even when the style writes them after the
    // initials: "Meer, A. van der" gives "van der Meer" and "Vries M de" gives "de Vries". Case is
    // kept as written ("KNUUTI"). Null marks the one row whose expected value is computed from
    // LongName in the loop below.
    const char* Author;
  };
  // Chosen to be longer than the 100 characters an author may have: it has 125. The cut after 100
  // falls right behind the blank that follows "Diseases of", so the expected value also shows that
  // a blank left at the end by the cut is trimmed, which leaves 99 characters.
  const String LongName = QStringLiteral("International Working Group on the Classification and Management of "
                                         "Rare Cardiovascular Diseases of Childhood and Adolescence");
  // Must be declared before the table and live as long as it does, because one row keeps the
  // pointer that c_str() gives. Built as a temporary inside that row, the text would be gone
  // before the loop reads it.
  const std::string LongCitation = (LongName + QStringLiteral(". Report. Geneva; 2020.")).toStdString();
  const TAuthorCase Cases[] = {
      {"initials first with commas", "J. Knuuti, W. Wijns, 2019 ESC Guidelines, Eur Heart J. 41 (2020) 407.", "Knuuti"},
      {"initials first after a list number", "[12] J. Smith, K. Jones, Title, J. Biol. 1 (2020) 1.", "Smith"},
      {"initials first with a joining word", "J.-P. Dupont and K. Jones. Title. 2020.", "Dupont"},
      {"initials first without periods", "JM Smith, K Jones. Title. 2020.", "Smith"},
      {"initials first in Cyrillic", "\xd0\x98.\xd0\x98. \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2, "
       "\xd0\x9f.\xd0\x9f. \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2. Title // Journal. 2020.",
       "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2"},
      {"initials first before a particle", "V. van Gogh, Letters, 2019.", "van Gogh"},
      {"initials first before two particles", "R. de la Torre, Title, 2019.", "de la Torre"},
      {"initials first before an apostrophe", "J. O'Brien, K. Lee, Title, 2019.", "OBrien"},
      {"given name first in capitals", "Juhani KNUUTI, William WIJNS, Title, 2020.", "KNUUTI"},
      {"given name first with a joining word", "Juhani KNUUTI and William WIJNS. 2020. Title.", "KNUUTI"},
      {"given name first with a middle initial", "Juhani K. Knuuti, William Wijns, Title, 2020.", "Knuuti"},
      {"given name first before a particle", "Vincent van Gogh, Letters, 2019.", "van Gogh"},
      {"given name first before a year", "Vincent van Gogh (2020) Title.", "van Gogh"},
      {"names in full without initials are surname first", "Knuuti Juhani, Wijns William. Title. 2020.", "Knuuti"},
      {"surname first before a given name and its initial", "Pettersen Harald, Cole Dorothy M. Title. 2020.",
       "Pettersen"},
      {"surname first in capitals", "KNUUTI, J.; WIJNS, W. Title. 2020.", "KNUUTI"},
      {"surname first with the given name", "Knuuti, Juhani, and William Wijns. 2020. Title.", "Knuuti"},
      {"surname first in capitals before the given name", "KNUUTI Juhani, WIJNS William. Title. 2020.", "KNUUTI"},
      {"surname first before initials and a title", "Smith J. Heart and Lung Transplantation. 2019;1.", "Smith"},
      {"surname first before initials and a title with a number", "Smith J. Trial 2019. Lancet 1.", "Smith"},
      {"surname first before initials and a book", "Kasper DL. Principles. New York: McGraw-Hill; 2015.", "Kasper"},
      {"surname first before initials and a particle", "Vries M de, Ahmed S. Title. 2020.", "de Vries"},
      {"surname first before initials and two particles", "Meer, A. van der; Bos, H. Title. 2020.", "van der Meer"},
      {"surname first before a given name and a particle", "Dijk, Joost van, and Marleen Smit. 2020. Title.",
       "van Dijk"},
      {"particles ending the title's first word are no surname's", "Smith J. De novo mutations. 2020.", "Smith"},
      {"particles of the second author are not the first's", "Smith J, de Vries M. Title. 2020.", "Smith"},
      {"authors joined by a slash", "Pettersen/Cole, Title, 2020.", "Pettersen"},
      {"an initial glued to the surname", "[2] WhitfieldR., OkonkwoC., 'Title', Heart, (2015).", "Whitfield"},
      {"given name first before a slash", "Maarten de Vries / Samira Ahmed: Title, in: Journal 23 (2014).",
       "de Vries"},
      {"given name first before a German et al.", "Anke van der Meer u. a., Title, in: Journal 31 (2014).",
       "van der Meer"},
      {"given name and initial first before the year", "Ian A. MacLeod. 1936. The treatment of sepsis. The Lancet.",
       "MacLeod"},
      {"particles after the initials before an ampersand", "Fontaine, H. de la & Moreau, J., 2017, Title.",
       "de la Fontaine"},
      {"particles after the initials before the year", "Cruz L de la (2016) Adherencia. Granada.", "de la Cruz"},
      {"a list number glued to a particle", "34.de Vries M, Ahmed S. Title. 2014.", "de Vries"},
      {"initials without periods before a particle", "M de Vries S Ahmed and O Brookes, 'Title', 2014.",
       "de Vries"},
      {"a German et al.", "Meer, Anke van der u. a.: Title, in: Journal 31 (2014).", "van der Meer"},
      {"a particle after a given name written surname first", "Vries Maarten de, Ahmed Samira et Brookes "
       "Oliver, Title, 2020.", "de Vries"},
      {"authors joined by a slash after a particle", "Jong, Marieke de/Hall, Andrew (2021) Title.", "de Jong"},
      {"initials first before a colon", "L. de la Cruz: \xe2\x80\x9c" "Adherencia,\xe2\x80\x9d (2016).", "de la Cruz"},
      {"initials first before a quoted title", "L. de la Cruz, \xe2\x80\x9c" "Adherencia,\xe2\x80\x9d 2016.",
       "de la Cruz"},
      {"a list number glued to the author", "18.Smith J, Jones K. Title. 2020.", "Smith"},
      {"a list number in brackets with a period", "[23]. Ferreira A, Jones K. Title. 2020.", "Ferreira"},
      {"a list number with a lone period", "25 . Hartmann F, Jones K. Title. 2020.", "Hartmann"},
      {"a list number in brackets with blanks", "[ 52] Brand\xc3\xa3o C (2010) Neonatal jaundice. Stuttgart: Thieme.",
       "Brand\xc3\xa3o"},
      {"a list number in East Asian brackets and signs",
       "\xe3\x80\x94" "13\xe3\x80\x95 F. Achterberg\xe3\x80\x81G. W. Mwangi\xef\xbc\x9a\xe3\x80\x8aTitle\xe3\x80\x8b"
       "\xef\xbc\x8c\xe8\xbd\xbd\xe3\x80\x8aThe Lancet\xe3\x80\x8b" "2026\xe5\xb9\xb4\xe3\x80\x82",
       "Achterberg"},
      {"a list number with a dash",
       "29- P. J. R. O\xe2\x80\x99" "Brien, A. D\xe2\x80\x99Souza, Title, Ir J Med Sci, 2017, 186, 283.", "OBrien"},
      {"a list number with a lone dash", "25. - FERNSBY O., MBEKI T.: survcurve. 2023.", "FERNSBY"},
      {"a list number's parenthesis glued to an initial", "13)F. Lindqvist, O. Brandt and A. Costa, Gout 7, 31 (2020).",
       "Lindqvist"},
      {"a list number with a lone underscore", "9 _ Hartmann E: Title. Journal 1895; 21: 221.", "Hartmann"},
      {"a list number glued to an initial", "61J. Choi, A. Mukherjee: in Proceedings, IEEE, Berlin, 2019, pp. 305.",
       "Choi"},
      {"an alphanumeric label", "[Hart95] Hartmann, Ernst: Title. In: Journal Bd. 21 (1895).", "Hartmann"},
      {"an author-year label before initials without periods",
       "[Pettersen and Cole(1968)] H Pettersen and D M Cole. Title.", "Pettersen"},
      {"authors joined by Arabic commas",
       "Whitfield\xd8\x8c Robert\xd8\x8c \xd9\x88 Chidera Okonkwo. 2015. \xc2\xabTitle.\xc2\xbb Heart 101.",
       "Whitfield"},
      {"authors joined by dashes", "M. Sandoval-T. Kowalczyk, Title, in Pediatric Diabetes, 2024", "Sandoval"},
      {"authors joined by dashes after hyphenated initials",
       "S. Thorsteinsd\xc3\xb3ttir-J.-P. Baptiste-E. Wainwright, Title, 2021", "Thorsteinsd\xc3\xb3ttir"},
      {"a given name a reader knows first", "Robert Whitfield and Chidera Okonkwo. 2015. Title. Heart 101: 1204.", "Whitfield"},
      {"a given name a reader knows last", "Whitfield Robert et Okonkwo Chidera, \xc2\xab Title \xc2\xbb, Heart, 2015.", "Whitfield"},
      {"two given names before a hyphenated surname", "Mar\xc3\xad" "a Jos\xc3\xa9 Garc\xc3\xad" "a-L\xc3\xb3pez, Javier Fern\xc3\xa1ndez et Alberto Ruiz Mart\xc3\xadn, \xc2\xab Title \xc2\xbb, 2019.", "Garc\xc3\xad" "a-L\xc3\xb3pez"},
      {"a given name before a patronymic", "\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb3\xd0\xb5\xd0\xb9 \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb8\xd1\x87 \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2, \xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0 \xd0\x92\xd0\xb8\xd0\xba\xd1\x82\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb2\xd0\xbd\xd0\xb0 \xd0\x9a\xd1\x83\xd0\xb7\xd0\xbd\xd0\xb5\xd1\x86\xd0\xbe\xd0\xb2\xd0\xb0. Title. 2018.", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2"},
      {"a given name between a surname and a patronymic", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2 \xd0\xa1\xd0\xb5\xd1\x80\xd0\xb3\xd0\xb5\xd0\xb9 \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb8\xd1\x87, \xd0\x9a\xd1\x83\xd0\xb7\xd0\xbd\xd0\xb5\xd1\x86\xd0\xbe\xd0\xb2\xd0\xb0 \xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0 \xd0\x92\xd0\xb8\xd0\xba\xd1\x82\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb2\xd0\xbd\xd0\xb0. Title. 2018.", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2"},
      {"a Korean given name", "Ji-hoon Choi, Ananya Mukherjee. 2019. Title.", "Choi"},
      {"a given name before a lone author and the year", "Hannah Greaves, 2019. \xe2\x80\x9cPressure ulcer prevention,\xe2\x80\x9d Nursing Times.", "Greaves"},
      {"a given name and initial before a colon", "Ian A. MacLeod: The treatment of sepsis. In: The Lancet. 227, 1936.", "MacLeod"},
      {"a given name first before the Japanese mark of others",
       "Maria Lindqvist \xe3\x81\xbb\xe3\x81\x8b \xe3\x80\x8cGout in older adults\xe3\x80\x8d "
       "Rheumatology 43\xe5\xb7\xbb (2020)", "Lindqvist"},
      {"a given name and initial before a Japanese quote", "Ian A. MacLeod \xe3\x80\x8cThe treatment of sepsis\xe3\x80\x8d The Lancet 227\xe5\xb7\xbb (1936)", "MacLeod"},
      {"given names first between slashes", "Harald Pettersen / Dorothy M. Cole: Title, in: Journal 40 (1968).", "Pettersen"},
      {"given names first between dashes", "Rania Haddad - Mark Ellison, Title, in \xc2\xabJournal\xc2\xbb, 2022.", "Haddad"},
      {"given names first joined by a full-width sign", "Harald Pettersen\xef\xbc\x9d" "Dorothy M. Cole \xe3\x80\x8cTitle\xe3\x80\x8d Journal 40 (1968)", "Pettersen"},
      {"names that no known given name tells apart are surname first", "Whitcombe Lowry, Banda Mwale. Title. 2019.", "Whitcombe"},
      {"a title after a surname's initial and a colon", "Smith J. Heart: a review. 2019;1.", "Smith"},
      {"a publisher after a surname's initial and before the year", "Leclerc A. Saunders, 2012. Disorders of calcium metabolism.", "Leclerc"},
      {"given names first joined by glued slashes",
       "Harald Pettersen/Dorothy M. Cole: Title. In: British Journal of Anaesthesia.", "Pettersen"},
      {"surnames alone joined by glued slashes",
       "Garc\xc3\xad" "a-L\xc3\xb3pez/Fern\xc3\xa1ndez/Ruiz Mart\xc3\xadn, Revista "
       "Espa\xc3\xb1ola de Cardiolog\xc3\xad" "a, 72 (2019), 760 ff.", "Garc\xc3\xad" "a-L\xc3\xb3pez"},
      {"a name's suffix before a glued slash",
       "Whitaker J.E. Jr./L. Pruitt 2019, Firearm injuries, Annals, 74, 3.", "Whitaker"},
      {"an author-year label with et al. glued to its year",
       "[Abernathy et al.(1975)] L Abernathy et al. Serum digoxin. Acta Med Scand. 198:1998.", "Abernathy"},
      {"a given name and initial first before a joining word",
       "Thomas K. Ellery and Ngozi Adeyemi. 2005. Clinical pharmacology. Edinburgh.",
       "Ellery"},
      {"a surname before its suffix",
       "Harold P. Vance Jr. and Mei Lin. 2019. Firearm injuries in rural clinics. Annals 74: 333.",
       "Vance"},
      {"initials first before particles and an ampersand",
       "H. de la Rosa & J. Brun, Prise en charge, 2017.",
       "de la Rosa"},
      {"a later author's known given name tells the order",
       "Wen Liu, Rohit Sharma, and Sarah Olsen. 2020. Household transmission.",
       "Liu"},
      {"particles after the initials before a dash",
       "Berg K. van den \xe2\x80\x93 Smit J., Vallen bij ouderen, 2016.",
       "van den Berg"},
      {"a particle that ends the author after its initials",
       "Graaf P. de, S. Ahmed, and O. Brookes, 2014 Proton pump inhibitors.",
       "de Graaf"},
      {"a markup's author field",
       "@article{lindqvist2020, title={Gout}, author={Lindqvist, Maria and Brandt, Oskar}, year={2020}}",
       "Lindqvist"},
      {"a template's last name field",
       "{{cite journal | last1=Okafor | first1=D. | title=Burns | date=2018}}",
       "Okafor"},
      {"a template's authors field",
       "{{cite journal | vauthors=((Okafor, D.)), ((Talbot, Z.)) | title=Burns | date=2018}}",
       "Okafor"},
      {"a corporate author in a markup's field",
       "@misc{who2022, author={{World Health Organization}}, title={Report}, year={2022}}",
       "World Health Organization"},
      {"a web address's author parameter is no field",
       "Smith J. Title. https://example.org/search?author=jones 2019.",
       "Smith"},
      {"a corporate author", "American Diabetes Association. Standards of care in diabetes. 2023.",
       "American Diabetes Association"},
      {"a corporate author before its acronym", "World Health Organization (WHO). Report. 2020.",
       "World Health Organization"},
      {"a corporate author before a title without a sign", "World Health Organization WHO guidelines on hand "
       "hygiene. Geneva; 2021.", "World Health Organization"},
      {"a corporate author before a title in capitals without a sign", "National Institute for Health and Care "
       "Excellence Chronic cough in adults: diagnosis. London: NICE, 2024.",
       "National Institute for Health and Care Excellence"},
      {"a corporate author with joining words", "National Institute for Health and Care Excellence. "
       "Hypertension in adults. 2019.", "National Institute for Health and Care Excellence"},
      {"a corporate author in Cyrillic", "\xd0\xa0\xd0\xbe\xd1\x81\xd1\x81\xd0\xb8\xd0\xb9\xd1\x81\xd0\xba"
       "\xd0\xbe\xd0\xb5 \xd0\xba\xd0\xb0\xd1\x80\xd0\xb4\xd0\xb8\xd0\xbe\xd0\xbb\xd0\xbe\xd0\xb3\xd0\xb8"
       "\xd1\x87\xd0\xb5\xd1\x81\xd0\xba\xd0\xbe\xd0\xb5 \xd0\xbe\xd0\xb1\xd1\x89\xd0\xb5\xd1\x81\xd1\x82"
       "\xd0\xb2\xd0\xbe. Title. 2020.", "\xd0\xa0\xd0\xbe\xd1\x81\xd1\x81\xd0\xb8\xd0\xb9\xd1\x81\xd0\xba"
       "\xd0\xbe\xd0\xb5 \xd0\xba\xd0\xb0\xd1\x80\xd0\xb4\xd0\xb8\xd0\xbe\xd0\xbb\xd0\xbe\xd0\xb3\xd0\xb8"
       "\xd1\x87\xd0\xb5\xd1\x81\xd0\xba\xd0\xbe\xd0\xb5 \xd0\xbe\xd0\xb1\xd1\x89\xd0\xb5\xd1\x81\xd1\x82"
       "\xd0\xb2\xd0\xbe"},
      {"a corporate name longer than the author field", LongCitation.c_str(), nullptr},
      {"a title's words are no corporate name", "Influenza vaccination in the European Union. 2019.", "Influenza"},
  };
  for (const TAuthorCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The author alone is compared, so these rows can use any title, place or punctuation without
    // also fixing how the source or the type comes out.
    const String Author = ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, CitationsYear).Author;
    // A null author stands for the long corporate name, cut to 100 characters and then trimmed.
    // The order matters: trimming before the cut would leave the blank at the cut's end in place.
    EXPECT_EQ(Author, C.Author ? String::fromUtf8(C.Author) : LongName.left(100).trimmed());
  }
}

// A word of a megabyte of slashes between names, as a pasted file's path or
// a mangled list gives, is walked once: a walk that recursed per slash ran
// out of stack.
TEST(ParseCitationTextTest, WordsOfManySlashesParseWithoutNumbers) {
  // Gives 524288 copies of each unit, far more than a call stack could hold at one frame per copy.
  // The longest unit, "Smith,/J./", has ten characters and two slashes, so its text is about five
  // million characters long with over a million slashes.
  constexpr int Repeats = 1 << 19;
  // The units vary what stands between the slashes: nothing, a surname, an initial, or a surname
  // with its comma and an initial. Each of these looks like a different list of authors, so each
  // may lead the parser down another path.
  for (const char* Unit : {"/", "Smith/", "A./", "Smith,/J./"}) {
    SCOPED_TRACE(Unit);
    const String Text = String::fromUtf8(Unit).repeated(Repeats);
    // That this call returns at all is the main thing tested. The text has no blank in it, so the
    // parser meets it as a single word.
    const TParsedCitation P = ParseCitationText(Text, DoiResolverPrefix, CitationsYear);
    // No unit holds a digit, so the year can be nothing but the current one that was passed in.
    EXPECT_EQ(P.Year, CitationsYear);
    // Which name is found is left open on purpose; the bound merely says that the author is not
    // longer than the text it came from.
    EXPECT_LE(P.Author.size(), Text.size());
  }
}

// The order of the rules is what these rows fix. "ESC guidelines on randomized trials" matches two
// rules and must give "rec", and "A meta-analysis of random trials" must give "met". A Mendelian
// study shuts out the trial rule alone and the later rules still run, so the same words with "in a
// registry" give "reg".
TEST(ParseCitationTextTest, TypeFollowsTheFirstMatchingKeywordRule) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Type;
  } Cases[] = {
      {"randomised trial", "Randomized trial of X", "rci"},
      {"mendelian randomisation is no trial", "Mendelian randomization study", "sum"},
      {"mendelian randomisation in a registry", "Mendelian randomization in a registry", "reg"},
      {"guideline before random", "ESC guidelines on randomized trials", "rec"},
      {"position paper", "Position Paper of the society", "rec"},
      {"online first", "Published online 2024", "onln"},
      {"volume 0", "Lancet. 2024;0:1-9", "onln"},
      {"n/a in any case", "Pages N/A", "onln"},
      {"meta-analysis before random", "A meta-analysis of random trials", "met"},
      {"cochrane", "Cochrane Database Syst Rev", "met"},
      {"register", "Swedish Register study", "reg"},
      {"nothing", "Heart failure", "sum"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, CitationsYear).FileType, String(C.Type));
    // The same text is given to the type function directly. The rows hold no DOI, list number or
    // month token for the parse to remove, so both calls judge the same words and must agree; a
    // difference would mean that the parse changes the type by some other way.
    EXPECT_EQ(CitationType(String::fromUtf8(C.Text)), String(C.Type));
  }
}

// These rules are applied to an abstract and differ from those for a citation in two ways: a
// Mendelian study counts as "rci" here, and no match gives an empty string instead of "sum". The
// empty result is what lets SetStudyType leave the stored type alone.
TEST(StudyTypeTest, AbstractWordsGiveMetaAnalysisTrialOrRegister) {
  struct Case {
    const char* Name;
    const char* Abstract;
    const char* Type;
  } Cases[] = {
      {"mendelian makes no difference here", "We used Mendelian randomisation.", "rci"},
      {"cochrane", "A Cochrane review.", "met"},
      {"meta-analysis before random", "Meta-analysis of randomised trials.", "met"},
      {"registry", "Data from the registry.", "reg"},
      {"none", "Heart failure is common.", ""},
      {"nonrandomised is no trial", "A nonrandomised cohort.", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(StudyType(String::fromUtf8(C.Abstract)), String(C.Type));
  }
}

// Gives each test a catalog row open for editing, a journal table and a fixed date. GoogleTest
// builds a new fixture object for each test, so what one test writes to the row is not seen by the
// next.
class ParseCitationTest : public ::testing::Test {
protected:
  // The date matters twice: the tests expect it in the "data_input" column as "2024-03-05", and
  // ParseCitation, unlike ParseCitationText, is not given a current year by its caller.
  ParseCitationTest() : Clock(EncodeDate(2024, 3, 5)), Scope(Clock) {
    // The rows are picked to test the matching. "Circulation" does not occur in the test
    // citations, the empty full name must not match although an empty string is found in any text,
    // and the two rows for "Lancet" show that the earlier one is taken.
    Tables.AddJournal("Circ", "Circulation");
    Tables.AddJournal("X", "");
    Tables.AddJournal("Lancet", "Lancet");
    Tables.AddJournal("Lanc", "Lancet");
    // The functions under test write into the current row without opening or posting it
    // themselves, so it has to be in its edit state before a test body runs.
    Tables.Edit();
  }

  // Has to stay above Scope. Members are built in the order they are declared and destroyed in
  // reverse, so the clock exists before Scope is given it and is still there when Scope is
  // destroyed.
  TManualClock Clock;
  TClockScope Scope;
  apptest::TEditorTables Tables;
};

TEST_F(ParseCitationTest, WritesEveryColumnOfTheRow) {
  // The row's columns hold old values at this point, so the checks below show that they are
  // replaced. The citation has no keyword for its type, which is why "sum" is expected.
  ParseCitation(&Tables.Catalog, &Tables.Journal, String::fromUtf8(LancetCitation), DoiResolverPrefix);
  EXPECT_EQ(Tables.Text("doi"), "10.1016/S0140-6736(20)30001-1");
  EXPECT_EQ(Tables.Text("source"), "Smith J, Jones K. Title. Lancet. 2020;395(10220):123-9.");
  EXPECT_EQ(Tables.Text("author"), "Smith");
  EXPECT_EQ(Tables.Number("data_make"), 2020);
  // the first row in the query's order whose full name occurs; an empty full
  // name never matches
  EXPECT_EQ(Tables.Text("journal"), "Lancet");
  // Comes from the fixture's clock and not from the citation, whose own date is January 2020. It
  // is stored as year, month and day, in that order.
  EXPECT_EQ(Tables.Text("data_input"), "2024-03-05");
  EXPECT_EQ(Tables.Text("file_type"), "sum");
  // The journal query has to be closed again once the name has been looked up, since it is handed
  // in by the caller and used for later searches.
  EXPECT_FALSE(Tables.Journal.Active());
  // The values are set but not posted, so the user can still correct or cancel them; a post inside
  // ParseCitation would leave the edit state and fail here.
  EXPECT_EQ(Tables.Catalog.State(), dsEdit);
}

// The columns do not treat a missing value alike. No journal of the table occurs in this citation,
// and the journal column is emptied rather than left with an old choice. The type is overwritten
// as well. The DOI is the exception: the citation has none, so the row's "10.0/old" stays.
TEST_F(ParseCitationTest, ReplacesHandChosenJournalAndTypeAndKeepsDoiWithoutOne) {
  ParseCitation(&Tables.Catalog, &Tables.Journal, "Lee K. Randomized trial. N Engl J Med 2021;1:2.", DoiResolverPrefix);
  EXPECT_EQ(Tables.Text("journal"), "");
  EXPECT_EQ(Tables.Text("file_type"), "rci");
  EXPECT_EQ(Tables.Text("doi"), "10.0/old");
  EXPECT_EQ(Tables.Number("data_make"), 2021);
}

// Covers the choice between several names that all occur in one citation. First counts where a
// name stands, then how long it is: a name in the title loses to one at the journal's place, and
// there "JAMA Cardiol" beats the "JAMA" it begins with.
TEST(FindJournalTest, TakesTheLongestWholeNameAtTheJournalsPlace) {
  apptest::TEditorTables Tables;
  // The first element is spelled out as a pair so that the type of the list can be deduced; the
  // braces after it have no type of their own and are converted to that pair. The full names are
  // decoded as UTF-8 because one of them is not ASCII.
  for (const auto& [Short, Full] : {std::pair{"Hypert", "Hypertension"}, {"JAMA", "JAMA"},
                                    {"JAMA Cardiol", "JAMA Cardiol"}, {"Heart", "Heart"}, {"Diab", "Diabetes"},
                                    {"Diab Care", "Diabetes Care"}, {"Circ", "Circulation"}, {"Lancet", "Lancet"},
                                    {"Kard", "\xd0\x9a\xd0\xb0\xd1\x80\xd0\xb4\xd0\xb8\xd0\xbe\xd0\xbb\xd0\xbe"
                                             "\xd0\xb3\xd0\xb8\xd1\x8f"}})
    Tables.AddJournal(Short, String::fromUtf8(Full));
  struct Case {
    const char* Name;
    const char* Citation;
    // The short name of the expected row, which is what FindJournal gives, although the search in
    // the citation is by the full name: "Diabetes Care" is found and "Diab Care" returned. Empty
    // means no journal, as for "Hypertensionology", which holds "Hypertension" but not as a whole
    // word, or "the lancet", which differs in case.
    const char* Journal;
  } Cases[] = {
      {"the longest at its place", "Pandey A. Exercise intolerance. JAMA Cardiol. 2021;6(3):296-306.", "JAMA Cardiol"},
      {"online first", "Butler J. Title. JAMA Cardiol. Published online January 3, 2024.", "JAMA Cardiol"},
      {"a name in the title gives way", "Smith J. Hypertension in pregnancy. Circulation. 2019;1:2.", "Circ"},
      {"a title of one name gives way to the later journal", "Smith J. Heart. Circulation. 2019;1:2.", "Circ"},
      {"names in the title and beside it give way", "Inzucchi SE. Update of the American Diabetes Association and "
       "the Study of Diabetes. Diabetes Care. 2015;38(1):140-9.", "Diab Care"},
      {"Vancouver without a period", "Packer M. Empagliflozin. Lancet 2020;383:1413-24.", "Lancet"},
      {"APA", "Smith, J. (2019). Diabetes in youth. Diabetes Care, 42(3), 1-9.", "Diab Care"},
      {"Harvard", "Smith, J. (2019) 'Heart rate variability', Heart, 105(4), pp. 301-308.", "Heart"},
      {"GOST", "\xd0\xa7\xd0\xb0\xd0\xb7\xd0\xbe\xd0\xb2 \xd0\x95.\xd0\x98. Title // \xd0\x9a\xd0\xb0\xd1\x80"
       "\xd0\xb4\xd0\xb8\xd0\xbe\xd0\xbb\xd0\xbe\xd0\xb3\xd0\xb8\xd1\x8f. \xe2\x80\x93 1976. \xe2\x80\x93 Vol. 64.",
       "Kard"},
      {"an edition's place name", "Smith J. Title. Lancet (London). 2019;1:2.", "Lancet"},
      {"with no name at its place, the longest anywhere",
       "Landrigan PJ, Fuller R. The Lancet Commission on pollution and health. 2018;391:462-512.", "Lancet"},
      {"whole words only", "Smith J. Hypertensionology. Circulatory. 2019;1.", ""},
      {"case-sensitive", "Smith J. the lancet effect. 2019;1.", ""},
      {"none", "Smith J. Title. Nat Rev Cardiol. 2017;14:591.", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FindJournal(&Tables.Journal, String::fromUtf8(C.Citation)), String(C.Journal));
    // Checked after each row, including those where nothing is found, because the same query
    // serves the whole loop and an early return must not leave it open.
    EXPECT_FALSE(Tables.Journal.Active());
  }
}

// A title of blanks and line breaks counts as empty. Without that early exit the parse would wipe
// the journal and set the type and date of a row the user has said nothing about.
TEST_F(ParseCitationTest, BlankTitleChangesNothing) {
  const std::vector<String> Before = Tables.Row();
  // The fixture has already filled the table, so the log is emptied first; what it holds at the
  // end can then have come from ParseCitation alone.
  Tables.Journal.ClearLog();
  ParseCitation(&Tables.Catalog, &Tables.Journal, " \r\n\t ", DoiResolverPrefix);
  EXPECT_EQ(Tables.Row(), Before);
  // Unchanged values would not show a search that found nothing, so the empty log is what proves
  // that the journal table was not even queried.
  EXPECT_TRUE(Tables.Journal.Log().empty());
}

// The three calls run on one row in turn, and their order matters. The type "atl" that the row
// starts with has to survive both a blank abstract and one without keywords before the last call
// replaces it. Run first, the "rci" call would hide whether the others leave the type alone.
TEST_F(ParseCitationTest, StudyTypeSetsTheTypeOnlyWhenTheWordsAreThere) {
  SetStudyType(&Tables.Catalog, "   ");
  EXPECT_EQ(Tables.Text("file_type"), "atl");
  SetStudyType(&Tables.Catalog, "Heart failure.");
  EXPECT_EQ(Tables.Text("file_type"), "atl");
  SetStudyType(&Tables.Catalog, "A Mendelian randomisation.");
  EXPECT_EQ(Tables.Text("file_type"), "rci");
}


// Citations of every style a medical reference list uses, labelled by hand
// (tests/app/data/citations.tsv, read with the journal table of
// journals.tsv).  Each miss is named; the rates must not fall below those
// the parser reaches, which the table's rows measure.
TEST(LabelledCitationsTest, KeepTheirAuthorYearJournalAndTypeRates) {
  apptest::TEditorTables Tables;
  // Each row of the file gives the short name and then the full name, in the order AddJournal
  // takes them, and must have at least these two columns.
  for (const QStringList& Journal : tableRows("journals.tsv")) Tables.AddJournal(Journal[0], Journal[1]);
  // Column positions in the labelled file, in the file's own order, so a column added there has to
  // be added here at the same place. ColumnCount stays last and thereby gives the number of
  // columns, six.
  enum { Style, Author, Year, Journal, Type, Citation, ColumnCount };
  int Rows = 0, Authors = 0, Years = 0, Journals = 0, Types = 0;
  for (const QStringList& Row : tableRows("citations.tsv")) {
    // Has to come before the row is indexed, and it ends the test instead of going on, since a
    // shifted column would make the counts meaningless. Empty fields are kept by the split, so a
    // citation without a journal still has its six columns.
    ASSERT_EQ(Row.size(), ColumnCount) << Row.join(u'|').toStdString();
    SCOPED_TRACE(Row[Citation].toStdString());
    const TParsedCitation P = ParseCitationText(Row[Citation], DoiResolverPrefix, CitationsYear);
    // The journal is looked for in the full citation as it stands in the file, and not in the
    // source that the parse above has cleaned.
    const String FoundJournal = FindJournal(&Tables.Journal, Row[Citation]);
    ++Rows;
    // A miss is printed and not reported as a failure, so one run lists all of them and the rates
    // at the end decide. The match is exact, case and blanks included.
    const auto count = [&](int& Hits, const String& Found, const String& Label) {
      if (Found == Label)
        ++Hits;
      else
        std::printf("%s miss: \"%s\" for \"%s\" in %s\n", qPrintable(Row[Style]), qPrintable(Found),
                    qPrintable(Label), qPrintable(Row[Citation]));
    };
    count(Authors, P.Author, Row[Author]);
    // Compared as text because the labels are text. A citation that gives no year must be labelled
    // 2024, the value the parser falls back to.
    count(Years, QString::number(P.Year), Row[Year]);
    count(Journals, FoundJournal, Row[Journal]);
    count(Types, P.FileType, Row[Type]);
  }
  // The factor 100.0 makes this a floating-point division. With no rows at all it gives no number,
  // and as such a value compares false with everything, an empty table fails the checks below
  // instead of passing them.
  const auto rate = [&](int Hits) { return 100.0 * Hits / Rows; };
  std::printf("%d citations: author %.1f%%, year %.1f%%, journal %.1f%%, type %.1f%%\n", Rows, rate(Authors),
              rate(Years), rate(Journals), rate(Types));
  // The journals missed are names that stand only within a title or a
  // longer journal's name ("Eur J Heart Fail" holds "Heart"), taken for
  // want of one at the journal's place.
  EXPECT_EQ(rate(Authors), 100.0);
  // An exact comparison is sound here: when all rows hit, the quotient is exactly 100, and one
  // miss makes it smaller.
  EXPECT_EQ(rate(Years), 100.0);
  // The one rate with room below 100, so journal misses show up in the printed list without
  // failing the test until more than nine in a hundred are missed.
  EXPECT_GE(rate(Journals), 91.0);
  EXPECT_EQ(rate(Types), 100.0);
}

// The citations of tests/app/data/citations/styled.tsv.gz: the project's own
// table of references rendered through every independent style that Debian
// ships (its README gives the origin), each with the year and first author
// the table gives.  Read whole: the file is the project's own, so a missing
// or short one fails the measure.
struct TStyledCitation {
  // The year the reference table holds, whether or not the style prints it. The test therefore
  // looks for it in the text before it counts the citation for the year's rate.
  Integer Year;
  String Author;  // the first author's surname with its particles, a corporate name whole; "" for none
  String Style;
  String Citation;
};

// Unpacks the file, drops its heading line and turns the rest into records. It reports no error of
// its own: a file that cannot be opened gives an empty list, and damaged data gives a shorter one,
// so the caller has to check the size.
std::vector<TStyledCitation> styledCitations() {
  std::vector<TStyledCitation> Result;
  // gzopen takes a path of plain chars, so the path is converted to the system's own encoding
  // first.
  const QByteArray Path = SourcePath(QStringLiteral("tests/app/data/citations/styled.tsv.gz")).toLocal8Bit();
  gzFile File = gzopen(Path.constData(), "rb");
  if (!File) return Result;
  QByteArray Bytes;
  char Buffer[1 << 16];
  // gzread gives the number of unpacked bytes, 0 at the end and -1 on an error, so the loop stops
  // in both cases and keeps what was read so far. The last read is usually short, which is why
  // Read and not the buffer's size is appended.
  for (int Read; (Read = gzread(File, Buffer, sizeof Buffer)) > 0;) Bytes.append(Buffer, Read);
  gzclose(File);
  // Decoded after all bytes are together: a character of several bytes may be split between two
  // reads of 64 KiB, and decoding each piece by itself would spoil it.
  QStringList Lines = String::fromUtf8(Bytes).split(u'\n', Qt::SkipEmptyParts);
  // The first line names the columns. The check is needed because removeFirst must not be called
  // on an empty list.
  if (!Lines.isEmpty()) Lines.removeFirst();
  // The order of the columns in the file, with Columns last as their number, six. Id is there to
  // keep the positions right and is not copied into the result.
  enum { Year, Author, Style, Id, Citation, Columns };
  for (const String& Line : Lines) {
    const QStringList Row = Line.split(u'\t');
    // A line with another number of columns is passed over without a word, so a broken table shows
    // up as fewer citations and not as wrong fields.
    if (Row.size() == Columns) Result.push_back({Row[Year].toInt(), Row[Author], Row[Style], Row[Citation]});
  }
  return Result;
}

// The author as the catalog compares it: without apostrophes and periods,
// in any case.
String comparableAuthor(const String& Author) {
  String Result = Author;
  // Applied to both sides of the comparison. The parser already drops apostrophes while the table
  // may keep them, so "O'Brien" and "OBrien" both become "obrien", and "St. John" becomes "st
  // john". Both curly quotation marks are covered, as styles set the apostrophe with either.
  for (const QChar Mark : {QChar(u'\''), QChar(u'\u2019'), QChar(u'\u2018'), QChar(u'.')}) Result.remove(Mark);
  // Some styles print surnames in capitals and the parser keeps the case it finds, so "KNUUTI" has
  // to equal "Knuuti".
  return Result.toCaseFolded();
}

// Whether Source opens with Author: the surname without its particles in
// lower case ("Jong" of "de Jong"), or the corporate name's first word,
// stands among its first words (after initials or given names).
bool opensWithAuthor(const String& Source, const String& Author) {
  // How far into the source the name may begin. The length of the name is added to it below, so a
  // four-letter name is sought in the first 44 characters and is found if it starts at position 40
  // or before.
  constexpr qsizetype AuthorReach = 40;
  const QStringList Words = Author.split(u' ', Qt::SkipEmptyParts);
  // Finds the first word that does not begin with a lower-case letter: "Jong" of "de Jong", and
  // "1000" of a name that opens with a number. Taking front() needs a word that is not empty,
  // which the split above ensures by skipping empty parts.
  const auto First = std::find_if(Words.begin(), Words.end(), [](const String& W) { return !W.front().isLower(); });
  // An empty author, or one with lower-case words alone, has no such word and gives false, so the
  // citation is left out of the author's count. The search ignores case and also accepts the word
  // inside a longer one.
  return First != Words.end() && Source.left(AuthorReach + First->size()).contains(*First, Qt::CaseInsensitive);
}

// The year and the first author over citations in styles that others wrote,
// beside the plain rule.  The figures must not fall below those the parser
// reaches (the year right in 99.3% of the citations whose text holds it, the
// first author in 99.0% of those that open with one), and the citations
// where the plain rule is right and the parser wrong must not grow; the
// first of those and of the author's misses are printed with their style.
TEST(StyledCitationsTest, YearAndFirstAuthorKeepTheirRatesInEveryStyle) {
  // Given to both the parser and the plain rule, so they are measured under the same limits and
  // the figures do not move with the calendar. It is separate from CitationsYear, which belongs to
  // the small tables.
  constexpr Integer MeasuredYear = 2026;
  // Limits the printed lines for each of the two kinds of miss; the counting goes on beyond it.
  constexpr int PrintedMisses = 100;
  const std::vector<TStyledCitation> Citations = styledCitations();
  // Stops the test when the file is missing, unreadable or cut short, any of which gives too small
  // a list. Without it, good rates over a few citations would pass for the full measure.
  ASSERT_GE(Citations.size(), 100000u);
  int WithYear = 0, YearRight = 0, PlainOnly = 0, WithAuthor = 0, AuthorRight = 0;
  for (const TStyledCitation& C : Citations) {
    const TParsedCitation P = ParseCitationText(C.Citation, DoiResolverPrefix, MeasuredYear);
    // A style may leave the year out, and such a citation cannot count against the parser. The
    // test is for the digits anywhere in the text, so a year that stands just inside a DOI or a
    // page number also counts as held.
    if (C.Citation.contains(QString::number(C.Year))) {
      ++WithYear;
      const bool Right = P.Year == C.Year;
      YearRight += Right;
      // The order of the conditions does the counting. The plain rule runs only when the parser is
      // wrong, and PlainOnly grows only when that rule is right, whether or not the line is still
      // printed. If the increment stood first, it would count each citation.
      if (!Right && plainRuleYear(C.Citation, MeasuredYear) == C.Year && ++PlainOnly <= PrintedMisses)
        std::printf("year %d for %d (the plain rule right) [%s]: %s\n", P.Year, C.Year, qPrintable(C.Style),
                    qPrintable(C.Citation));
    }
    // Asked of the parser's source and not of the raw citation, so that a list number or label
    // already removed does not push the name out of reach. Citations that open with a title or an
    // editor are left out of the author's rate.
    if (opensWithAuthor(P.Source, C.Author)) {
      ++WithAuthor;
      const bool Right = comparableAuthor(P.Author) == comparableAuthor(C.Author);
      AuthorRight += Right;
      // The difference is the number of author misses so far, this one included, so no counter of
      // its own is needed. With 250 counted and 249 right, this is the first miss and is printed.
      if (!Right && WithAuthor - AuthorRight <= PrintedMisses)
        std::printf("author \"%s\" for \"%s\" [%s]: %s\n", qPrintable(P.Author), qPrintable(C.Author),
                    qPrintable(C.Style), qPrintable(C.Citation));
    }
  }
  // Printed whether or not the checks below pass, so that a run shows how far the figures are from
  // their limits.
  std::printf("%zu styled citations: the year right in %d of %d that hold it (%.2f%%), the plain rule right and the "
              "parser wrong in %d; the first author right in %d of %d that open with one (%.2f%%)\n",
              Citations.size(), YearRight, WithYear, 100.0 * YearRight / WithYear, PlainOnly, AuthorRight, WithAuthor,
              100.0 * AuthorRight / WithAuthor);
  // Demands 99.5 percent in whole numbers, without rounding: of 200000 citations that hold their
  // year, at least 199000 must be right. The LL factors keep the products in 64 bits, since 300000
  // times 10000 would not fit a 32-bit int.
  EXPECT_GE(YearRight * 10000LL, WithYear * 9950LL);
  // No allowance here: one citation that the plain rule reads correctly and the parser does not
  // fails the test, however good the overall rate is.
  EXPECT_EQ(PlainOnly, 0);
  // The same reckoning for the author with a limit of 99.35 percent, so of 100000 citations that
  // open with their author, 650 may be missed.
  EXPECT_GE(AuthorRight * 10000LL, WithAuthor * 9935LL);
}

}  // namespace
