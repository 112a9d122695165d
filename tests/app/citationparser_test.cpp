#include "app/citationparser.h"

#include "app/showdoc.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "tests/app/editortables.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr Integer ThisYear = 2024;

const char* const LancetCitation =
    "Smith J, Jones K. Title. Lancet. 2020 Jan;395(10220):123-9. doi: 10.1016/S0140-6736(20)30001-1.";

std::vector<String> strings(std::initializer_list<const char*> Texts) {
  std::vector<String> Result;
  for (const char* Text : Texts) Result.push_back(String::fromUtf8(Text));
  return Result;
}

TEST(FindNumbersTest, GivesEveryRunOfDigitsInOrder) {
  struct Case {
    const char* Name;
    const char* Text;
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
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FindNumbers(String::fromUtf8(C.Text)), C.Expected);
  }
}

TEST(ParseCitationTextTest, TakesTheCitationApart) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Doi;  // nullptr: no DOI found
    const char* Source;
    const char* Author;
    Integer Year;
  } Cases[] = {
      {"labelled DOI and month token", LancetCitation, "10.1016/S0140-6736(20)30001-1",
       "Smith J, Jones K. Title. Lancet. 2020;395(10220):123-9.", "Smith", 2020},
      {"label opening the text leaves it whole", "DOI: 10.1/x Smith J. Title. 2019;1:2", "10.1/x",
       "DOI: 10.1/x Smith J. Title. 2019;1:2", "DOI:", 2019},
      {"resolver address keeps its final period", "Smith J. Title. Lancet. 2020;1:2. https://doi.org/10.1/x.",
       "10.1/x.", "Smith J. Title. Lancet. 2020;1:2.", "Smith", 2020},
      {"address before the label wins", "Smith J. https://doi.org/10.2/b Title. doi: 10.1/a", "10.2/b",
       "Smith J. Title.", "Smith", ThisYear},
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
      {"particle and one more word", "van Gogh", nullptr, "van Gogh", "van", ThisYear},
      {"apostrophe removed", "O'Brien J, Lee K. Title. 2019;1.", nullptr, "O'Brien J, Lee K. Title. 2019;1.",
       "OBrien", 2019},
      {"possessive cut", "Alzheimer's disease. 2019;1.", nullptr, "Alzheimer's disease. 2019;1.", "Alzheimer",
       2019},
      {"right quotation mark as apostrophe", "D\xe2\x80\x99" "Angelo M. Title. 2019;1.", nullptr,
       "D\xe2\x80\x99" "Angelo M. Title. 2019;1.", "DAngelo", 2019},
      {"left quotation mark as apostrophe", "O\xe2\x80\x98Neil M. Title. 2019;1.", nullptr,
       "O\xe2\x80\x98Neil M. Title. 2019;1.", "ONeil", 2019},
      {"periods removed", "St. John A, Title. 2019;1.", nullptr, "St. John A, Title. 2019;1.", "St", 2019},
      {"no blank, no author", "Editorial", nullptr, "Editorial", "", ThisYear},
      {"the first year that stands free", "Report 12 of 2001 and 2021", nullptr, "Report 12 of 2001 and 2021",
       "Report", 2001},
      {"a year anywhere from 1800", "Report 12 and 1900", nullptr, "Report 12 and 1900", "Report", 1900},
      {"no year at all", "Report 12 and 1799 or 20245", nullptr, "Report 12 and 1799 or 20245", "Report", ThisYear},
      {"old year by position, numbers not tried", "Old. Lancet 1970;5:1-2. Also 2001.", nullptr,
       "Old. Lancet 1970;5:1-2. Also 2001.", "Old", 1970},
      {"next year by position", "Smith J. Early. 2025;1.", nullptr, "Smith J. Early. 2025;1.", "Smith", 2025},
      {"a year beyond next year is none", "Smith J. Future. 2030;1.", nullptr, "Smith J. Future. 2030;1.", "Smith",
       ThisYear},
      {"fewer than four characters before ';'", "12;2001", nullptr, "12;2001", "", ThisYear},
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
    const TParsedCitation P = ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, ThisYear);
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
    const char* Source;  // nullptr: the text as it is
    const char* Author;
    Integer Year;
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
      {"four digits and a blank open a title", "1000 Genomes Project Consortium. A reference. Nature. 2015;526:68.",
       nullptr, nullptr, "1000", 2015, "sum"},
      {"a list number alone stays", "12.", nullptr, nullptr, "", ThisYear, "sum"},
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
      {"1799 is none", "Smith J. Report. London, 1799.", nullptr, nullptr, "Smith", ThisYear, "sum"},
      {"next year in its place", "Smith J. Early view. J Biol (2025) 12:1.", nullptr, nullptr, "Smith", 2025, "sum"},
      {"the year after next is none", "Smith J. Far. J Biol (2026) 12:1.", nullptr, nullptr, "Smith", ThisYear, "sum"},
      {"pages and words hold no year", "Smith J. Title. J Biol 12:1234-1899. e1899.", nullptr, nullptr, "Smith",
       ThisYear, "sum"},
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
      {"en dash range", "Smith J. Title. J Biol. 42: 1840\xe2\x80\x93" "1842.", nullptr, nullptr, "Smith", ThisYear,
       "sum"},
      {"em dash range", "Smith J. Title. J Biol. 42: 1840\xe2\x80\x94" "1842.", nullptr, nullptr, "Smith", ThisYear,
       "sum"},
      {"minus sign range", "Smith J. Title. J Biol 12:1840\xe2\x88\x92" "1842.", nullptr, nullptr, "Smith", ThisYear,
       "sum"},
      {"a range before the semicolon", "Smith J. Pages 1840\xe2\x80\x93" "1842; more.", nullptr, nullptr, "Smith",
       ThisYear, "sum"},
      {"an issue in parentheses", "Smith, J. Title. Nature, 171(2001), 737-738.", nullptr, nullptr, "Smith", ThisYear,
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
       "Tanaka", ThisYear, "sum"},
      {"an address's year-like run is no year", "Tanaka S. Gut microbiota. https://doi.org/10.1016/j.cmet.2020.01.006",
       "10.1016/j.cmet.2020.01.006", "Tanaka S. Gut microbiota.", "Tanaka", ThisYear, "sum"},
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
    const TParsedCitation P = ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, ThisYear);
    EXPECT_EQ(P.Doi, C.Doi ? std::optional<String>(String::fromUtf8(C.Doi)) : std::nullopt);
    EXPECT_EQ(P.Source, String::fromUtf8(C.Source ? C.Source : C.Text));
    EXPECT_EQ(P.Author, String::fromUtf8(C.Author));
    EXPECT_EQ(P.Year, C.Year);
    EXPECT_EQ(P.FileType, String(C.Type));
  }
}

// A citation and the year it gives (ThisYear when it gives none).
struct TYearCase {
  const char* Name;
  const char* Text;
  Integer Year;
};

template <std::size_t N> void expectYears(const TYearCase (&Cases)[N]) {
  for (const TYearCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, ThisYear).Year, C.Year);
  }
}

// A year as author-year styles, books and dates write it, with what may
// follow it, against the pages, volumes and DOIs that only look like one.
TEST(ParseCitationTextTest, FindsTheYearWithWhatBelongsToIt) {
  const TYearCase Cases[] = {
      // a letter tells two papers of one year apart
      {"letter in parentheses",
       "Kovalenko, P. R., & Haines, D. (2019a). Salt intake and blood pressure in adolescents. Journal of "
       "Hypertension, 37(4), 711-719.",
       2019},
      {"letter in parentheses before a book", "Becker, W. (1957b). Die Behandlung der Tuberkulose. Berlin: Springer.",
       1957},
      {"letter after the authors",
       "Moreau J, Lind A. 2011b. Sleep duration and insulin resistance. Diabetologia 54:1021-1030.", 2011},
      {"letter after initials", "Santos, A. M. 2007a. Malaria in pregnancy. Trop Med Int Health 12: 33-41.", 2007},
      {"a Cyrillic year letter",
       "\xd0\x9b\xd0\xb0\xd0\xbd\xd0\xb3 \xd0\x93.\xd0\xa4. Title. \xd0\x9b.: Medgiz, 1950\xd0\xb3. 496 p.",
       1950},
      {"a unit after the digits is no letter", "Smith J. Imaging at 1900nm. Opt Lett.", ThisYear},
      {"a decade is no year", "Smith J. Obesity since the 1990s. Obes Rev 2005 12(3).", 2005},
      // a year in parentheses after a word
      {"journal and year without a blank", "Smith J. Title. Lancet(2019) 12:1.", 2019},
      // a colon after the year opens the publisher
      {"year before the publisher",
       "Whitfield R. Clinical epidemiology for surgeons. 3rd ed. London, 1998: Harcourt Medical.", 1998},
      {"year opening a sentence before the publisher", "Ellison M. Cardiac arrhythmias in practice. 2001: Springer, "
       "New York.", 2001},
      {"a recent year before a colon is plainly written", "Smith J. Title. J Biol 1998: 12.", 1998},
      {"an old year before a colon is a volume", "Smith J. Title. J Biol 1978: 12.", ThisYear},
      {"a title's year before its subtitle gives way", "Smith J. Diabetes 2001: a review // Journal. 2002. Vol. 5.",
       2002},
      // ranges and dates give their first year
      {"short second year", "Pereira L, Novak T (1989-90) Hospital admissions for asthma in two winters. Thorax "
       "45:112-118.", 1989},
      {"short second year with an en dash", "Pereira L (1989\xe2\x80\x93" "90) Asthma in two winters.", 1989},
      {"short second year standing free", "World Health Organization. Annual report 1989-90. Geneva: WHO.", 1989},
      {"short second year across a century", "Smith J. Annual report (1999-00). London.", 1999},
      {"a title's range gives way", "Smith J. Mortality in England (1990-99) // Journal. 2001. Vol. 5.", 2001},
      {"slash range", "Lindqvist H. Annual report of the regional cancer registry (1999/2000). Helsinki: Cancer "
       "Society of Finland.", 1999},
      {"day, month and year", "Smith J. Clinic opening hours. Published 29/10/2010.", 2010},
      {"day, month and year with periods", "Smith J. Clinic opening hours. Updated 29.10.2010.", 2010},
      {"year, month and day", "Smith J. Clinic opening hours. Published 2010-10-29.", 2010},
      {"a date after a label", "Smith J. Clinic opening hours. Published: 2010-10-29.", 2010},
      // a page range never gives a year, however short its second page
      {"a short page range after a colon", "Smith J. Title. Thorax 45:1989-90.", ThisYear},
      {"a short page range after a colon and a blank", "Smith J. Title. Thorax 45: 1989-90.", ThisYear},
      {"a short page range after pp.", "Smith, J. 'Title', Heart, 105(4), pp. 1989-90.", ThisYear},
      {"a short page range after an issue", "Smith, J. Title. Nature, 171(4356), 1989-90.", ThisYear},
      {"a page range of years", "Smith J. Title. Thorax. 45: 1995-2001.", ThisYear},
      {"a page range gives way to a year", "Smith J. Title. Thorax 2019 45 1989-90.", 2019},
      {"the year before a page range of years", "Smith J. Title. Ann Oncol. 2015;26(7):1995-2001.", 2015},
      // the year in its place after the DOI beats one standing free before it
      {"year after the DOI over a year in the title",
       "Tanaka S. The 2019 cohort. Cell Metab. 31, 512-520, doi:10.1016/j.cmet.2020.01.006 (2020).", 2020},
      {"the citation's own year over one after the DOI",
       "Smith J. Title. Lancet. 2020 Jan. doi:10.1/x. Epub 2019 Dec 5.", 2020},
      // the four digits before the first ';' are a year only when they begin one
      {"the end of a longer number before ';'", "Smith J. Title. PMID: 31234567; PMCID: PMC6543210.", ThisYear},
  };
  expectYears(Cases);
}

// Citations whose year stands in a shape of its own (a month and year, glued
// to a word, before an issue, after a title's year, before a later date),
// beside numbers that only look like a year: pages, volumes, register
// numbers, decimals and dates of access.  Year is the one the citation gives
// (ThisYear when it gives none).
const TYearCase YearShapes[] = {
    // a month and year
    {"month and year after a slash",
     "National Institute for Health and Care Excellence. Hypertension in adults: diagnosis and management. NICE "
     "guideline NG136. Published 08/2019.",
     2019},
    {"month and year after a register number",
     "Deutsche Gesellschaft fuer Kardiologie. Leitlinie Herzinsuffizienz. AWMF-Register 019/006, Stand 06/2017.",
     2017},
    {"month and year with a period", "Bundesaerztekammer. Nationale Versorgungsleitlinie Asthma. Version 3, Stand "
     "12.2017.", 2017},
    {"month and year in parentheses", "Robert Koch-Institut. Impfquoten bei der Schuleingangsuntersuchung. "
     "Epidemiologisches Bulletin 23 (6/2018).", 2018},
    {"a register number is no month and year", "Deutsche Gesellschaft fuer Kardiologie. Leitlinie. AWMF-Register "
     "019/2006.", ThisYear},
    {"a date of access after the month and year", "National Kidney Foundation. Diet and kidney disease. Published "
     "08/2019. Accessed 03/2023.", 2019},
    // a year glued to what follows or precedes it
    {"year before the issue of a journal without volumes",
     "Zhang W, Li H. Prevalence of hypertension among rural elderly people. Chinese Journal of Epidemiology, "
     "2019(5): 412-415.", 2019},
    {"year and issue before a page range of years", "Zhang W. Salt and stroke. Chinese Journal of Epidemiology, "
     "2019(5): 1989-1993.", 2019},
    {"a year and its issue without a comma", "Wu H. Title. Acta Physiol 2001(3):12-15.", 2001},
    {"year glued to the journal", "Fernandez R, Ortiz P. Heart failure clinics in Spain. Rev Esp Cardiol.2019.72(5):"
     "401-9.", 2019},
    {"year glued to an abbreviation", "Kim S, Park J. Telemonitoring in heart failure. Korean J Intern Med.2019, "
     "34(2): 301-9.", 2019},
    {"a decimal is no year", "Kim S. Doses of 0.2019 mg. Korean J Intern Med.", ThisYear},
    {"month and year after a label", "Bundesaerztekammer. Leitlinie Asthma. Stand: 1.2020.", 2020},
    {"a copyright year", "Lee K. Malaria. Oxford: Oxford University Press; c1998. 350 p.", 1998},
    {"a date of access in the year's place", "Lee K. Malaria care. Available at: http://www.nhs.uk/care/2019/"
     "malaria. Accessed 12/2021.", 2019},
    {"a year in running text gives way", "Lee K. The cohort of 1950, Vol. 2. Crit Care. 2020 3 4.", 2020},
    {"year glued to its month", "Olsen K, Berg T. Screening for atrial fibrillation in primary care. Lancet. "
     "2019Mar;393(10175):1012-20.", 2019},
    {"year, volume and article number after colons", "Hughes D, Patel R. Sodium restriction in chronic kidney "
     "disease. BMJ 2019:364:l1234.", 2019},
    {"year before a book chapter's pages", "Brown A. Asthma. In: Green B, ed. Paediatrics. 3rd ed. Oxford: "
     "Blackwell; 2005:123-45.", 2005},
    {"a year naming a virus", "Chen L. Surveillance of 2019-nCoV in returning travellers. Travel Med Infect Dis.",
     2019},
    // a year at its usual place beats one in the title
    {"MLA year before the pages", "Garcia, Maria. \"Outcomes in 1850 Patients with Sepsis.\" Critical Care "
     "Medicine, vol. 47, no. 2, 2019, pp. 112-119.", 2019},
    {"a Russian year word in the title", "\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2 \xd0\x9f.\xd0\x9f., "
     "\xd0\xa1\xd0\xb8\xd0\xb4\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb2 \xd0\xa1.\xd0\xa1. \xd0\x98\xd1\x82\xd0\xbe\xd0\xb3"
     "\xd0\xb8 \xd0\xbb\xd0\xb5\xd1\x87\xd0\xb5\xd0\xbd\xd0\xb8\xd1\x8f \xd1\x82\xd1\x83\xd0\xb1\xd0\xb5\xd1\x80"
     "\xd0\xba\xd1\x83\xd0\xbb\xd0\xb5\xd0\xb7\xd0\xb0 \xd0\xb2 2015\xd0\xb3. // \xd0\x9f\xd1\x80\xd0\xbe\xd0\xb1"
     "\xd0\xbb\xd0\xb5\xd0\xbc\xd1\x8b \xd1\x82\xd1\x83\xd0\xb1\xd0\xb5\xd1\x80\xd0\xba\xd1\x83\xd0\xbb\xd0\xb5"
     "\xd0\xb7\xd0\xb0. 2017. \xe2\x84\x96 3. \xd0\xa1. 5-9.", 2017},
    {"a Russian year before the volume", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2 \xd0\x98.\xd0\x98. "
     "\xd0\x98\xd1\x82\xd0\xbe\xd0\xb3\xd0\xb8 2010 \xd0\xb3\xd0\xbe\xd0\xb4\xd0\xb0 // \xd0\x9a\xd0\xb0\xd1\x80"
     "\xd0\xb4\xd0\xb8\xd0\xbe\xd0\xbb\xd0\xbe\xd0\xb3\xd0\xb8\xd1\x8f. 2018. \xd0\xa2. 17, \xe2\x84\x96 2. "
     "\xd0\xa1. 10-15.", 2018},
    {"an old Russian year before the issue", "\xd0\x91\xd0\xbe\xd1\x82\xd0\xba\xd0\xb8\xd0\xbd \xd0\xa1.\xd0\x9f. "
     "\xd0\x9e\xd1\x82\xd1\x87\xd0\xb5\xd1\x82 \xd0\xb7\xd0\xb0 1880 \xd0\xb3\xd0\xbe\xd0\xb4 // \xd0\x9a\xd0\xbb"
     "\xd0\xb8\xd0\xbd\xd0\xb8\xd1\x87\xd0\xb5\xd1\x81\xd0\xba\xd0\xb0\xd1\x8f \xd0\xb3\xd0\xb0\xd0\xb7\xd0\xb5"
     "\xd1\x82\xd0\xb0. 1882. \xd0\x92\xd1\x8b\xd0\xbf. 3.", 1882},
    {"a year within the title in parentheses", "Moreau, Jean. \"The Influenza Pandemic (1918) Revisited.\" "
     "Clinical Infectious Diseases, vol. 68, no. 4, 2019, pp. 541-549.", 2019},
    {"a fraction is no month", "Smith J. Incidence of 1/2000 births in Norway. Acta Obstet Gynecol 2015 94 12.",
     2015},
    // a date of access is no publication year
    {"year before a date of access", "World Heart Federation. Salt reduction factsheet. 2018. Accessed 12 May 2023.",
     2018},
    {"year before an update", "Ortiz P. Heart failure in women. JAMA Cardiol. 2020 Jan 3. Updated 2021 Feb 2.",
     2020},
    {"year before an electronic publication", "Berg T. Salt and stroke. Stroke. 2020 Mar 2. Epub 2019 Dec 5.", 2020},
    {"a title's word of access is none", "Smith J. The 2010 reforms, highly cited. Lancet. 2015.", 2015},
    {"year before a cited date", "Centers for Disease Control. Obesity data [Internet]. Atlanta: CDC; 2019 [cited "
     "2021 Mar 5].", 2019},
    // pages and DOIs near the new shapes
    {"a page range after the pages' label", "Garcia M. Sepsis. Crit Care Med, vol. 47, pp. 1989-1993.", ThisYear},
    {"a DOI after a year and issue", "Tanaka S. Gut flora. Cell Metab. 2019(5): 12-15. "
     "doi:10.1016/j.cmet.2020.01.006", 2019},
    // the year at a citation's year place wins whatever its age; a number elsewhere (a title, a count, a later
    // mention) does not
    {"an APA year over a later mention", "Fikes, R. E., & Nilsson, N. J. (1971). STRIPS: A new approach to the "
     "application of theorem proving to problem solving. Artificial Intelligence, 2(3-4), 189-208. Also in (Allen et "
     "al., 1990).", 1971},
    {"a book's year at the end over a title's number", "Orwell G. The Year 2000. New York: The Macmillan Company, "
     "1967.", 1967},
    {"a classic paper over its reprint", "Doll R, Hill AB (1964). Mortality in relation to smoking: ten years' "
     "observations of British doctors. Br Med J 1:1399-410. Reprinted in BMJ 2004.", 1964},
    {"an old year over a count of patients", "Smith J (1978). Outcomes in 2000 patients after gastrectomy. Br J Surg "
     "65:1-5.", 1978},
    {"a year before ';' after a page is a page", "Lee K. Title. J Med Res. 12:1890; 2019.", 2019},
    {"a year beyond next year before ';' is none", "Smith J. Title. Lancet. 2030;395:123-9.", ThisYear},
    {"a DOI between a year and the year's place", "Smith J. Title 2022. doi:10.1016/x.2021 Lancet. 2020;395:1-2.",
     2020},
    {"a year glued to a DOI's end", "Abe M. Solar cells. Energy Environ Sci 12, 1910-1917, "
     "doi:10.1039/c9ee00453j(2019).", 2019},
    {"a meeting's place and year", "Chari V. Quantum affine algebras. Representations of groups ( Banff,AB ,1994 ),59 "
     "-78, Amer. Math. Soc., 1995.", 1994},
    {"a meeting's date before the paper's year", "Kubis B. Chiral perturbation theory. Workshop, November 6 -10,2006 "
     "( 2007), hep-ph/0703274", 2006},
    {"a publisher in parentheses", "Sargent T. The Conquest of American Inflation (Princeton: Princeton University "
     "Press, 1999).", 1999},
    {"an old year before a note in parentheses", "Sahlins M. Age de Pierre. Paris, 1976 (\xc3\xa9" "dition "
     "originale : Stone Age Economics, 1972).", 1976},
    {"a French date's month before an old year", "Minist\xc3\xa8re de la Sant\xc3\xa9. Rapport. Paris, 12 mars 1980. "
     "R\xc3\xa9vis\xc3\xa9 2019.", 1980},
    {"a Russian date's month before an old year", "\xd0\x9c\xd0\xb8\xd0\xbd\xd0\xb7\xd0\xb4\xd1\x80\xd0\xb0\xd0\xb2. "
     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xba\xd0\xb0\xd0\xb7 \xd0\xbe\xd1\x82 12 \xd0\xbc\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0 1980 "
     "\xd0\xb3. \xd0\xa0\xd0\xb5\xd0\xb4\xd0\xb0\xd0\xba\xd1\x86\xd0\xb8\xd1\x8f 2019.", 1980},
    {"a month's date within parentheses is a side note", "Crielaard JP, ed. Homeric Questions (15 May 1993). "
     "Amsterdam 1995.", 1995},
    {"a status date is a later date", "Department of Defense. Criteria 2002. Includes changes as of February 2008. 5 "
     "July.", 2002},
    // the plain reading of the last years, where no place holds a year
    {"a year glued to its issue", "Li X. Nursing care. Chinese Nursing Research 2020(12):2145-8.", 2020},
    {"an abbreviated journal and a year glued to its issue", "Wang Y. Nurses. Chin J Nurs 2018(3):45-48.", 2018},
    {"a month and year after an issue's word", "Meier H. Herzinsuffizienz. Dtsch Med Wochenschr, Heft 12/2014: "
     "601-607.", 2014},
    {"a publisher's year before the chapter's pages", "Mitchell C, editor. Clinical Gynecologic Endocrinology and "
     "Infertility. Baltimore: Williams and Wilkins, 1994:651\xe2\x80\x93" "666.", 1994},
    {"a year glued to a publisher", "Arnold VI, Goryunov VV. Singularity Theory I, Springer1998", 1998},
    // text pasted from PDF files keeps its spacing faults
    {"a year glued to the pages in parentheses", "Sanchez E, Comin J. Tetrahedron Lett.1139(1967).", 1967},
    {"a blank before the closing parenthesis", "Chandrasekharan S, Strouthos CG. Phys. Rev. D 68(2003 )091502", 2003},
    {"pages with a blank before the year", "Eisert J, Cramer M. Area laws. Rev. Mod. Phys. 82, 277- 306(2010 ).", 2010},
    // a later date in any language the users paste is not the publication's
    {"French update", "Haute Autorit\xc3\xa9 de Sant\xc3\xa9. Asthme. mars 2014, mise \xc3\xa0 jour 01/2019.", 2014},
    {"German update", "Deutsche Gesellschaft f\xc3\xbcr Kardiologie. Leitlinie. 2014, aktualisiert 05/2018.", 2014},
    {"an old year before a French update", "Soci\xc3\xa9t\xc3\xa9 fran\xc3\xa7" "aise. Recommandations. 1980, "
     "mise \xc3\xa0 jour 01/2019.", 1980},
    {"an old year before a French access", "Soci\xc3\xa9t\xc3\xa9 fran\xc3\xa7" "aise. Recommandations. 1980, "
     "consult\xc3\xa9 le 12 mars 2019.", 1980},
    {"an old year before a German access", "Robert Koch-Institut. Bericht. 1980, abgerufen am 12. M\xc3\xa4rz 2019.",
     1980},
    {"an old year before a Russian update", "\xd0\x9c\xd0\xb8\xd0\xbd\xd0\xb7\xd0\xb4\xd1\x80\xd0\xb0\xd0\xb2. "
     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xba\xd0\xb0\xd0\xb7. 1980, "
     "\xd0\xbe\xd0\xb1\xd0\xbd\xd0\xbe\xd0\xb2\xd0\xbb\xd0\xb5\xd0\xbd\xd0\xbe 12.03.2019.", 1980},
    {"an old year before a Russian access", "\xd0\x9c\xd0\xb8\xd0\xbd\xd0\xb7\xd0\xb4\xd1\x80\xd0\xb0\xd0\xb2. "
     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xba\xd0\xb0\xd0\xb7. 1980 (\xd0\xb4\xd0\xb0\xd1\x82\xd0\xb0 "
     "\xd0\xbe\xd0\xb1\xd1\x80\xd0\xb0\xd1\x89\xd0\xb5\xd0\xbd\xd0\xb8\xd1\x8f: 12.03.2019).", 1980},
    {"an old year before a Spanish update", "Ministerio de Sanidad. Gu\xc3\xad" "a. 1980, actualizado 2019.", 1980},
    {"an old year before a Spanish access", "Ministerio de Sanidad. Gu\xc3\xad" "a. 1980 "
     "[consultado el 5 de marzo de 2019].", 1980},
    {"an old year before an Italian update", "Ministero della Salute. Linee. 1980, aggiornato al 2019.", 1980},
    {"an old year before an Italian reprint", "Rossi M. La medicina. Firenze 1980 (ristampa 2019).", 1980},
    {"an old year before an English update in capitals", "Smith J. Report. 1980. UPDATED 2019.", 1980},
    {"an old year cited in a later work", "Osler W. Aequanimitas. 1889, cited in Bliss M. William Osler. 2019.", 1889},
};

TEST(ParseCitationTextTest, FindsTheYearOfEveryShape) { expectYears(YearShapes); }

// The words of later dates and other editions, and the DOI's label, count
// in capitals and in mixed case, in every alphabet the users paste: a
// capital with an accent or a Cyrillic one, first, inside or last.  The
// texts show no author list, so without the word the plain reading would
// take the later year.
TEST(ParseCitationTextTest, ListedWordsCountWithoutCaseInEveryAlphabet) {
  const TYearCase Cases[] = {
      {"a reprint in capitals", "rossi m, la medicina, Firenze 1980 (RISTAMPA 2019).", 1980},
      {"a reprint opening with an accented capital", "dupont j, trait\xc3\xa9, Paris 1980, R\xc3\x89IMPRESSION 2019.",
       1980},
      {"an update with an accented capital inside", "soci\xc3\xa9t\xc3\xa9, recommandations, 1980, "
       "MISE \xc3\x80 JOUR 01/2019.", 1980},
      {"an access in Cyrillic capitals", "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xba\xd0\xb0\xd0\xb7, 1980, "
       "\xd0\x94\xd0\x90\xd0\xa2\xd0\x90 "
       "\xd0\x9e\xd0\x91\xd0\xa0\xd0\x90\xd0\xa9\xd0\x95\xd0\x9d\xd0\x98\xd0\xaf 2019.", 1980},
      {"a reissue in Cyrillic capitals", "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xba\xd0\xb0\xd0\xb7, 1980, "
       "\xd0\x9f\xd0\x95\xd0\xa0\xd0\x95\xd0\x98\xd0\x97\xd0\x94\xd0\x90\xd0\x9d\xd0\x98\xd0\x95 2019.", 1980},
      {"an access in mixed case", "report, 1980, aCCESSEd 2019.", 1980},
  };
  expectYears(Cases);
  const TParsedCitation Parsed =
      ParseCitationText(QStringLiteral("Smith J. Title. Lancet. 2019;1:2. dOI: 10.1/x"), DoiResolverPrefix, ThisYear);
  EXPECT_EQ(Parsed.Doi, std::optional<String>(QStringLiteral("10.1/x")));
  EXPECT_EQ(Parsed.Source, QStringLiteral("Smith J. Title. Lancet. 2019;1:2."));
}

// The citation's own year stands right after its author list (author-year
// styles) or in its source part after the title; a year-bearing phrase in
// the title gives way to either, whatever its shape.
TEST(ParseCitationTextTest, TakesTheYearOfTheCitationsStructureOverTheTitles) {
  const TYearCase Cases[] = {
      {"author-year without a period over a title's year before its period",
       "Smith J (2015) Revisiting Cochrane (1972). Effectiveness and efficiency. BMJ 350:h123", 2015},
      {"author-year over a declaration's year", "Chen L (2019) Effect of the Helsinki Declaration (1964). J Med "
       "Ethics 45:1-4", 2019},
      {"author-year with a comma over a classification's year", "Dupont A., 2015. Lymphomes selon la classification "
       "OMS 2008. J. Clin. Pathol. 68: 1-5.", 2015},
      {"author-year over a name and year ending the title", "Martin B., 2009. V\xc3\xa9g\xc3\xa9tation de Carex "
       "hirsutae G\xc3\xa9hu 1999. J. Bot. 12: 3-9.", 2009},
      {"author-year of initials written first", "Kovalenko, P. R., & Haines, D. 2019. Salt intake in 2000 "
       "adolescents. J Hypertens 37: 711-719.", 2019},
      {"a journal's year and comma over a month's date", "Morgan K. Hospital admissions during March 2020 in northern "
       "Italy. Eur Respir J, 2021, 57: 2003456.", 2021},
      {"a date with its day before the semicolon", "Rossi P. Outcomes of patients admitted in March 2020. Lancet 2021 "
       "Mar 3;397:1010-5.", 2021},
      {"a year before the volume and article", "Wang Y. Cases seen in March 2020 in Wuhan. J. Clin. Med. 2021, 10, "
       "1234.", 2021},
      {"a year after the pages", "Lee K. Deaths in March 2020 in New York. Nat Med 28, 100-108 (2022).", 2022},
      {"a GOST source after a Russian date", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2 \xd0\x98.\xd0\x98. "
       "\xd0\x92\xd1\x81\xd0\xbf\xd1\x8b\xd1\x88\xd0\xba\xd0\xb0 \xd0\xba\xd0\xbe\xd1\x80\xd0\xb8 15 "
       "\xd1\x8f\xd0\xbd\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8f 2019 \xd0\xb3\xd0\xbe\xd0\xb4\xd0\xb0 // "
       "\xd0\x9f\xd0\xb5\xd0\xb4\xd0\xb8\xd0\xb0\xd1\x82\xd1\x80\xd0\xb8\xd1\x8f. 2020. \xd0\xa2. 99.", 2020},
      {"a journal's year at the end after a German date", "M\xc3\xbcller A. Influenzasaison im Januar 2018 in Bayern. "
       "Gesundheitswesen, 2019", 2019},
      {"a journal's year after a French date", "Dupuis M. Canicule d'ao\xc3\xbbt 2003 et mortalit\xc3\xa9. Presse "
       "Med, 2004.", 2004},
      {"a year ending the title before the journal", "Smith J. Influenza vaccination in 2009. J. Infect. Dis. 2011, "
       "203: 1-9.", 2011},
      {"a quoted title's date", "S. W. Hawking, \"Black hole explosions en mars 2014,\" Nature 248, 30 (1974).", 1974},
      {"a bare author-year before the title", "Aasi J et al 2015 Advanced LIGO during March 2020. Class. Quantum "
       "Grav. 32 074001", 2015},
      {"initials first before an author-year", "Weeks, Mary E. and Henry M. Leicester (1967). Discovery of the "
       "Elements (1972). Easton, PA: Journal of Chemical Education.", 1967},
      {"a title's year where no other place holds one", "World Health Organization. Annual report 1989-90. Geneva: "
       "WHO.", 1989},
      // a later edition's year is a later date
      {"a reissue", "Drapers' Company Research Memoirs, 1904. Reissued in 2010 by Cambridge University Press.", 1904},
      {"a facsimile", "Gray H. Anatomy, descriptive and surgical. London, 1858. Facsimile ed. 1990, New York.", 1858},
      {"a new edition", "Osler W. The principles of medicine. New York, 1892. New edition 1992.", 1892},
      {"a numbered edition", "Lord A. The Singer of Tales. Cambridge, 1960, 2nd edition 2000.", 1960},
  };
  expectYears(Cases);
}

// A year that opens the title, or stands in it, is the title's: the source
// part's year is the citation's.  A bare year right after the author list is
// the citation's only where the source part holds none ("Aasi J et al 2015
// Advanced LIGO" above).  Where nothing else holds a year, a later date's is
// taken.  Each row is a citation users pasted and found wrong.
TEST(ParseCitationTextTest, TakesTheSourcesYearOverOneOpeningTheTitle) {
  const TYearCase Cases[] = {
      {"a guideline's year opening the title", "Knuuti J, Wijns W, Saraste A, et al. 2019 ESC Guidelines for the "
       "diagnosis and management of chronic coronary syndromes. Eur Heart J. 2020 Jan 14;41(3):407-477.", 2020},
      {"a guideline's year after \"et al.\"", "Grundy SM, et al. 2018 AHA/ACC Guideline on the Management of Blood "
       "Cholesterol. Circulation. 2019 Jun 18;139(25):e1082-e1143.", 2019},
      {"a history's year before a colon", "Taubenberger JK, Morens DM. 1918 Influenza: the mother of all pandemics. "
       "Emerg Infect Dis, 2006, 12: 15-22.", 2006},
      {"an event's year after one author", "Kellner R. 1854 Broad Street Cholera Outbreak Revisited. J Public Health, "
       "2009, 31: 1-6.", 2009},
      {"a surname-first list with periods", "Knuuti, J., Wijns, W. Diagnosis and management of heart failure im "
       "Januar 2018. London: Springer; 2020.", 2020},
      {"a title's date before running text", "M. Bajko et al., Report of the task force on the incident of 19th "
       "September 2008 at the LHC, CERN-LHC-PROJECT-Report-1168( 2009).", 2009},
      {"a volume numbered like a year", "Kazuo, M., 'Historical review of scanning optical systems', Electronic "
       "imaging device engineering Proceedings, Vol. 1987, pp. 21-25, 1993.", 1993},
      {"a Russian title's year before a GOST book", "\xd0\x9a\xd0\xbb\xd0\xb8\xd0\xbd\xd0\xb8\xd1\x87\xd0\xb5"
       "\xd1\x81\xd0\xba\xd0\xb8\xd0\xb5 \xd1\x80\xd0\xb5\xd0\xba\xd0\xbe\xd0\xbc\xd0\xb5\xd0\xbd\xd0\xb4"
       "\xd0\xb0\xd1\x86\xd0\xb8\xd0\xb8 2020 \xd0\xb3\xd0\xbe\xd0\xb4\xd0\xb0. \xe2\x80\x93 \xd0\x9c.: "
       "\xd0\x93\xd0\xad\xd0\x9e\xd0\xa2\xd0\x90\xd0\xa0-\xd0\x9c\xd0\xb5\xd0\xb4\xd0\xb8\xd0\xb0, 2021. "
       "\xe2\x80\x93 128 \xd1\x81.", 2021},
      {"a Russian report's year before its publisher's", "\xd0\x94\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4 "
       "\xd0\xb7\xd0\xb0 2019 \xd0\xb3\xd0\xbe\xd0\xb4: \xd0\xbe\xd0\xb1\xd0\xb7\xd0\xbe\xd1\x80 / "
       "\xd0\x92\xd0\x9e\xd0\x97. \xe2\x80\x93 \xd0\x96\xd0\xb5\xd0\xbd\xd0\xb5\xd0\xb2\xd0\xb0: "
       "\xd0\x92\xd0\x9e\xd0\x97, 2020. \xe2\x80\x93 96 \xd1\x81.", 2020},
      {"proceedings of an earlier year's meeting", "Smith J. Staffing. In: Proceedings of the 2010 Annual Conference of "
       "the Royal College of Nursing. London: RCN Publishing, 2011: 45-52.", 2011},
      {"a slashed date after epub", "Hasson CJ, Shen T, Sternad D. Energy margins in dynamic object manipulation. J "
       "Neurophysiol. Epub 2012/05/18.", 2012},
      {"a slashed date after accessed", "World Health Organization. Hepatitis B fact sheet. Accessed 2019/03/01.",
       2019},
      // the author year still wins where it is closed, or where the source holds none
      {"a closed author year over the source's", "Enderlein, G., 1942. Klassifikation der Pyrgotiden. "
       "Sitzungsberichte der Gesellschaft Naturforschenden Freunde zu Berlin, 1941: 98-134.", 1942},
      {"a year in parentheses after the author list", "Reagan MD. (1987) Physicians as gatekeepers. N Engl J Med "
       "317:1731-1734.", 1987},
  };
  expectYears(Cases);
}

// The stored citation keeps what a parse does not take (a second DOI with
// its label, a second month token, a second list number) and parses to the
// year the citation gave.
TEST(ParseCitationTextTest, TheStoredCitationGivesTheCitationsYear) {
  const TYearCase Cases[] = {
      {"a second labelled DOI before the year", "Smith J. Title. Lancet. doi:10.1/a doi:10.2/b (2018).", 2018},
      {"month tokens before one semicolon", "Smith J. Title. Lancet. 1990 Dec Jan;5:1-2.", 1990},
      {"month tokens before two semicolons", "Smith J. Title. 1990 Jan;5. Lancet 2019 Jan;3.", 1990},
      {"list numbers one after another", "1. [2] (3) Smith J. Title. Lancet 2019", 2019},
      {"a label glued to a word", "Kim Y, Park J. Title. Phys. Lett. B 632 (2006),doi:10.1/x 427.", 2006},
      {"an address in the text after a DOI",
       "Smith J. Title. doi:10.1/a. Nature 5, 1-2, https://doi.org/10.1/a (2012).", 2012},
      {"a label after a label without a DOI", "Smith J. Title. DOI: (2019). doi:10.1/x", 2019},
      // kept fuzz findings: labels before words that are no DOI leave them
      {"labels before initials and a year", "Y.-W. Kim,DOI:  C.-Y. Ee, S.-K. Kim, and Y.-J. Park: Phys. Lett. B 632 "
       "DOI: (2006) 427.", 2006},
      {"a label glued into a surname", "M. Salmhofdoi:er, Nucl. Phys. B 362  JDOI: an;(1991[1] ) 641.", 1991},
      {"an address before a word that is no DOI", "Barry Wilkinsonhttps://doi.org/10.1/y , Digital System Design "
       "Prentice Hall 19872https://doi.org/030;.", ThisYear},
  };
  for (const TYearCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TParsedCitation Parsed = ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, ThisYear);
    EXPECT_EQ(Parsed.Year, C.Year);
    EXPECT_EQ(ParseCitationText(Parsed.Source, DoiResolverPrefix, ThisYear).Year, C.Year);
  }
}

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
    EXPECT_EQ(ParseCitationText(String::fromUtf8(C.Text), DoiResolverPrefix, ThisYear).FileType, String(C.Type));
    EXPECT_EQ(CitationType(String::fromUtf8(C.Text)), String(C.Type));
  }
}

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

class ParseCitationTest : public ::testing::Test {
protected:
  ParseCitationTest() : Clock(EncodeDate(2024, 3, 5)), Scope(Clock) {
    Tables.AddJournal("Circ", "Circulation");
    Tables.AddJournal("X", "");
    Tables.AddJournal("Lancet", "Lancet");
    Tables.AddJournal("Lanc", "Lancet");
    Tables.Edit();
  }

  TManualClock Clock;
  TClockScope Scope;
  apptest::TEditorTables Tables;
};

TEST_F(ParseCitationTest, WritesEveryColumnOfTheRow) {
  ParseCitation(&Tables.Catalog, &Tables.Journal, String::fromUtf8(LancetCitation), DoiResolverPrefix);
  EXPECT_EQ(Tables.Text("doi"), "10.1016/S0140-6736(20)30001-1");
  EXPECT_EQ(Tables.Text("source"), "Smith J, Jones K. Title. Lancet. 2020;395(10220):123-9.");
  EXPECT_EQ(Tables.Text("author"), "Smith");
  EXPECT_EQ(Tables.Number("data_make"), 2020);
  // the first row in the query's order whose full name occurs; an empty full
  // name never matches
  EXPECT_EQ(Tables.Text("journal"), "Lancet");
  EXPECT_EQ(Tables.Text("data_input"), "2024-03-05");
  EXPECT_EQ(Tables.Text("file_type"), "sum");
  EXPECT_FALSE(Tables.Journal.Active());
  EXPECT_EQ(Tables.Catalog.State(), dsEdit);
}

TEST_F(ParseCitationTest, ReplacesHandChosenJournalAndTypeAndKeepsDoiWithoutOne) {
  ParseCitation(&Tables.Catalog, &Tables.Journal, "Lee K. Randomized trial. N Engl J Med 2021;1:2.", DoiResolverPrefix);
  EXPECT_EQ(Tables.Text("journal"), "");
  EXPECT_EQ(Tables.Text("file_type"), "rci");
  EXPECT_EQ(Tables.Text("doi"), "10.0/old");
  EXPECT_EQ(Tables.Number("data_make"), 2021);
}

TEST(FindJournalTest, TakesTheLongestWholeNameAtTheJournalsPlace) {
  apptest::TEditorTables Tables;
  for (const auto& [Short, Full] : {std::pair{"Hypert", "Hypertension"}, {"JAMA", "JAMA"},
                                    {"JAMA Cardiol", "JAMA Cardiol"}, {"Heart", "Heart"}, {"Diab", "Diabetes"},
                                    {"Diab Care", "Diabetes Care"}, {"Circ", "Circulation"}, {"Lancet", "Lancet"},
                                    {"Kard", "\xd0\x9a\xd0\xb0\xd1\x80\xd0\xb4\xd0\xb8\xd0\xbe\xd0\xbb\xd0\xbe"
                                             "\xd0\xb3\xd0\xb8\xd1\x8f"}})
    Tables.AddJournal(Short, String::fromUtf8(Full));
  struct Case {
    const char* Name;
    const char* Citation;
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
    EXPECT_FALSE(Tables.Journal.Active());
  }
}

TEST_F(ParseCitationTest, BlankTitleChangesNothing) {
  const std::vector<String> Before = Tables.Row();
  Tables.Journal.ClearLog();
  ParseCitation(&Tables.Catalog, &Tables.Journal, " \r\n\t ", DoiResolverPrefix);
  EXPECT_EQ(Tables.Row(), Before);
  EXPECT_TRUE(Tables.Journal.Log().empty());
}

TEST_F(ParseCitationTest, StudyTypeSetsTheTypeOnlyWhenTheWordsAreThere) {
  SetStudyType(&Tables.Catalog, "   ");
  EXPECT_EQ(Tables.Text("file_type"), "atl");
  SetStudyType(&Tables.Catalog, "Heart failure.");
  EXPECT_EQ(Tables.Text("file_type"), "atl");
  SetStudyType(&Tables.Catalog, "A Mendelian randomisation.");
  EXPECT_EQ(Tables.Text("file_type"), "rci");
}


// The rows of a tab-separated file of tests/app/data, without its comment
// lines.
std::vector<QStringList> tableRows(const char* Name) {
  std::vector<QStringList> Rows;
  const String Text = String::fromUtf8(FileBytes(SourcePath(QStringLiteral("tests/app/data/") + Name)));
  for (const String& Line : Text.split(u'\n', Qt::SkipEmptyParts))
    if (!Line.startsWith(u'#')) Rows.push_back(Line.split(u'\t'));
  return Rows;
}

// Citations of every style a medical reference list uses, labelled by hand
// (tests/app/data/citations.tsv, read with the journal table of
// journals.tsv).  Each miss is named; the rates must not fall below those
// the parser reaches, which the table's rows measure.
TEST(LabelledCitationsTest, KeepTheirAuthorYearJournalAndTypeRates) {
  apptest::TEditorTables Tables;
  for (const QStringList& Journal : tableRows("journals.tsv")) Tables.AddJournal(Journal[0], Journal[1]);
  enum { Style, Author, Year, Journal, Type, Citation, ColumnCount };
  int Rows = 0, Authors = 0, Years = 0, Journals = 0, Types = 0;
  for (const QStringList& Row : tableRows("citations.tsv")) {
    ASSERT_EQ(Row.size(), ColumnCount) << Row.join(u'|').toStdString();
    SCOPED_TRACE(Row[Citation].toStdString());
    const TParsedCitation P = ParseCitationText(Row[Citation], DoiResolverPrefix, ThisYear);
    const String FoundJournal = FindJournal(&Tables.Journal, Row[Citation]);
    ++Rows;
    const auto count = [&](int& Hits, const String& Found, const String& Label) {
      if (Found == Label)
        ++Hits;
      else
        std::printf("%s miss: \"%s\" for \"%s\" in %s\n", qPrintable(Row[Style]), qPrintable(Found),
                    qPrintable(Label), qPrintable(Row[Citation]));
    };
    count(Authors, P.Author, Row[Author]);
    count(Years, QString::number(P.Year), Row[Year]);
    count(Journals, FoundJournal, Row[Journal]);
    count(Types, P.FileType, Row[Type]);
  }
  const auto rate = [&](int Hits) { return 100.0 * Hits / Rows; };
  std::printf("%d citations: author %.1f%%, year %.1f%%, journal %.1f%%, type %.1f%%\n", Rows, rate(Authors),
              rate(Years), rate(Journals), rate(Types));
  // The journals missed are names that stand only within a title or a
  // longer journal's name ("Eur J Heart Fail" holds "Heart"), taken for
  // want of one at the journal's place.
  EXPECT_EQ(rate(Authors), 100.0);
  EXPECT_EQ(rate(Years), 100.0);
  EXPECT_GE(rate(Journals), 91.0);
  EXPECT_EQ(rate(Types), 100.0);
}

// The plain year rule, stated once: the four characters before the first
// ";" (read after a month between the year and the ";" is dropped, "2020
// Jan;" as "2020;") give the year when they are a number, or the current
// year when that number is 50 or more years old; without one, the first run
// of digits of the whole text from 40 years ago to next year gives it; else
// the current year.  Short of reading the text, it is what any parser can
// do, so the parser must never do worse.
Integer plainRuleYear(const String& Citation, Integer CurrentYear) {
  constexpr int YearDigits = 4, OldYears = 50, PlausibleYears = 40;
  String T = Citation.trimmed();
  for (const char* Month : {" Jan;", " Feb;", " Mar;", " Apr;", " May;", " Jun;", " Jul;", " Aug;", " Sep;",
                            " Oct;", " Nov;", " Dec;"}) {
    const qsizetype At = T.indexOf(QLatin1String(Month));
    if (At < 0) continue;
    T.remove(At, YearDigits);
    break;
  }
  if (const qsizetype Semicolon = T.indexOf(u';'); Semicolon >= 0) {
    const qsizetype From = std::max<qsizetype>(0, Semicolon - YearDigits);
    bool IsNumber = false;
    const int Year = T.mid(From, Semicolon - From).trimmed().toInt(&IsNumber);
    if (IsNumber && Year != 0) return Year > CurrentYear - OldYears ? Year : CurrentYear;
  }
  for (const String& Run : FindNumbers(T)) {
    const qlonglong Value = Run.toLongLong();
    if (Run.size() <= YearDigits && Value > CurrentYear - PlausibleYears && Value <= CurrentYear + 1)
      return Integer(Value);
  }
  return CurrentYear;
}

// Over the labelled citations and the shapes above: wherever the plain rule
// gives the true year, the parser gives it too.
TEST(LabelledCitationsTest, YearIsRightWhereverThePlainRuleIs) {
  std::vector<std::pair<String, Integer>> Citations;
  enum { Year = 2, Citation = 5 };
  for (const QStringList& Row : tableRows("citations.tsv")) Citations.emplace_back(Row[Citation], Row[Year].toInt());
  for (const TYearCase& Shape : YearShapes) Citations.emplace_back(String::fromUtf8(Shape.Text), Shape.Year);
  int PlainRight = 0, ParserRight = 0;
  for (const auto& [Text, TrueYear] : Citations) {
    SCOPED_TRACE(Text.toStdString());
    const Integer Parsed = ParseCitationText(Text, DoiResolverPrefix, ThisYear).Year;
    ParserRight += Parsed == TrueYear;
    if (plainRuleYear(Text, ThisYear) != TrueYear) continue;
    ++PlainRight;
    EXPECT_EQ(Parsed, TrueYear);
  }
  std::printf("%zu citations: the right year by the plain rule %d, by the parser %d\n", Citations.size(),
              PlainRight, ParserRight);
}

// The labelled lines of tests/app/data/citations/years.tsv, each with its
// year: 8,391 reference-list entries written by others (mostly physics,
// chemistry and economics, some medicine, many styles, the spacing faults
// of PDF text kept), each with the year a person marked.  The file is the
// project's own, so a missing or short one fails the measures below.
std::vector<std::pair<Integer, String>> labelledYears() {
  std::vector<std::pair<Integer, String>> Result;
  const String Path = SourcePath(QStringLiteral("tests/app/data/citations/years.tsv"));
  QStringList Lines = String::fromUtf8(FileBytes(Path)).split(u'\n', Qt::SkipEmptyParts);
  if (!Lines.isEmpty()) Lines.removeFirst();
  for (const String& Line : Lines) {
    const qsizetype Tab = Line.indexOf(u'\t');
    if (Tab > 0) Result.emplace_back(Line.left(Tab).toInt(), Line.mid(Tab + 1).trimmed());
  }
  return Result;
}

constexpr std::size_t LabelledLines = 8391;

// The year rule as a whole, beside the plain rule: at least 99.85% right,
// never wrong where the plain rule is right, and the current year, where it
// is wrong, only for a text without a four-digit number from 1800 to next
// year.  Each miss is printed.  The current year is the one the file was
// measured in, so the window of the last 40 years stays put.
TEST(LabelledCitationsTest, YearsOfReferenceListsMeetTheirGoals) {
  constexpr Integer MeasuredYear = 2026;
  const std::vector<std::pair<Integer, String>> Labelled = labelledYears();
  ASSERT_EQ(Labelled.size(), LabelledLines);
  // four digits from 1800 to next year ("1786. London." holds none)
  const auto holdsYearNumber = [](const String& Text) {
    const std::vector<String> Runs = FindNumbers(Text);
    return std::any_of(Runs.begin(), Runs.end(), [](const String& Run) {
      return Run.size() == 4 && Run.toInt() >= 1800 && Run.toInt() <= MeasuredYear + 1;
    });
  };
  int Rows = 0, Right = 0, PlainRight = 0, PlainOnly = 0, CurrentOverANumber = 0;
  for (const auto& [Label, Citation] : Labelled) {
    const Integer Parsed = ParseCitationText(Citation, DoiResolverPrefix, MeasuredYear).Year;
    const Integer Plain = plainRuleYear(Citation, MeasuredYear);
    ++Rows;
    PlainRight += Plain == Label;
    if (Parsed == Label) {
      ++Right;
      continue;
    }
    PlainOnly += Plain == Label;
    CurrentOverANumber += Parsed == MeasuredYear && holdsYearNumber(Citation);
    std::printf("%d for %d%s: %s\n", Parsed, Label, Plain == Label ? " (the plain rule right)" : "",
                qPrintable(Citation));
  }
  std::printf("%d citations: the parser right in %d (%.2f%%), the plain rule in %d (%.2f%%); the plain rule right "
              "and the parser wrong in %d; the current year where a number could be the year in %d\n",
              Rows, Right, 100.0 * Right / Rows, PlainRight, 100.0 * PlainRight / Rows, PlainOnly,
              CurrentOverANumber);
  EXPECT_GE(Right * 10000, Rows * 9985);
  EXPECT_EQ(PlainOnly, 0);
  EXPECT_EQ(CurrentOverANumber, 0);
}

// Where a title of Citation stands, found by the shape of the text before
// it: a name-year list ("Smith, J. (2019). Title."), a Vancouver list
// ("Smith J, Jones K. Title."), a list before a quoted title ("J. Smith,
// \"Title,\""), a list and a colon ("Smith, J., Jones, K.: Title."), a list
// of initials first ("J. Smith and K. Jones. Title.") or of surnames first
// without a year ("Smith, J., Jones, K. Title."); the title
// (three words or more, one in lower case, no four digits) ends before
// its final sign.
struct TTitlePlace {
  const char* Shape;
  qsizetype End = -1;        // where the title ends before its sign; -1: no title found
  qsizetype FirstWord = -1;  // where the title's first word ends
  qsizetype Start = -1;      // where the title's first word begins
  qsizetype Middle = -1;     // the blank nearest the title's middle
};

TTitlePlace titlePlace(const String& Citation, Integer Year) {
  static const String Name =
      QStringLiteral("(?:\\p{Lu}[\\p{L}'\u2019-]+,?|(?:\\p{Lu}\\.-?)+,?|and|&|et al\\.,?|van|von|de|der|den|la)");
  static const String Authors = QStringLiteral("^(?:") + Name + QStringLiteral(" )*") + Name;
  static const QRegularExpression NameYear(Authors +
                                           QStringLiteral(" \\(?(\\d{4})[a-z]?\\)?[.,] (?=[\\p{Lu}\"\u201c])"));
  static const QRegularExpression Vancouver(
      QStringLiteral("^(?:(?:\\p{Lu}[\\p{L}'\u2019-]+ \\p{Lu}{1,3}, )+\\p{Lu}[\\p{L}'\u2019-]+ \\p{Lu}{1,3}(?:, et "
                     "al)?|\\p{Lu}[\\p{L}'\u2019-]+ \\p{Lu}{2,3})\\. (?=\\p{Lu})"));
  static const QRegularExpression Colon(Authors + QStringLiteral(": (?!In\\b)(?=\\p{Lu})"));
  static const QRegularExpression SurnameFirst(QStringLiteral(
      "^(?:\\p{Lu}[\\p{L}'\u2019-]+, (?:\\p{Lu}\\.-? ?)+, (?:and |& )?)*\\p{Lu}[\\p{L}'\u2019-]+, (?:\\p{Lu}\\. ?)*"
      "\\p{Lu}\\. (?=\\p{Lu}\\p{Ll}+ \\p{Ll})"));
  static const QRegularExpression InitialsFirst(QStringLiteral(
      "^(?:(?:\\p{Lu}\\.-? ?)+\\p{Lu}[\\p{L}'\u2019-]+(?:, | and | & |, and ))*"
      "(?:\\p{Lu}\\.-? ?)+\\p{Lu}[\\p{L}'\u2019-]+\\. (?=\\p{Lu}\\p{Ll}+ \\p{Ll})"));
  static const QRegularExpression Quoted(Authors + QStringLiteral(",? [\"\u201c](?=\\p{L})"));
  // not after an initial: "J. Zhejiang Univ."
  static const QRegularExpression SentenceEnd(QStringLiteral("(?<!\\b\\p{L})[.?!] "),
                                              QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression QuoteEnd(QStringLiteral("[,.]?[\"\u201d]"));
  const auto title = [&](const char* Shape, qsizetype Start, const QRegularExpression& SentenceOrQuoteEnd) {
    const bool InQuotes = Citation[Start] == u'"' || Citation[Start] == u'\u201c';
    const QRegularExpression& End = InQuotes ? QuoteEnd : SentenceOrQuoteEnd;
    Start += InQuotes ? 1 : 0;
    const QRegularExpressionMatch Match = End.match(Citation, Start);
    if (!Match.hasMatch()) return TTitlePlace{Shape};
    const QStringView Title = QStringView(Citation).sliced(Start, Match.capturedStart() - Start);
    static const QRegularExpression RunningWord(QStringLiteral("\\b\\p{Ll}{3,}\\b"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression FourDigits(QStringLiteral("\\d{4}"));
    const bool Plain =
        Title.count(u' ') >= 2 && RunningWord.match(Title).hasMatch() && !FourDigits.match(Title).hasMatch();
    const qsizetype FirstWord = Start + Title.indexOf(u' ');
    const qsizetype Middle = Title.indexOf(u' ', Title.size() / 2);
    return TTitlePlace{Shape, Plain ? Match.capturedStart() : -1, FirstWord, Start,
                       Middle < 0 ? FirstWord : Start + Middle};
  };
  if (const auto Match = NameYear.match(Citation); Match.hasMatch() && Match.captured(1).toInt() == Year)
    return title("name-year", Match.capturedEnd(), SentenceEnd);
  if (const auto Match = Vancouver.match(Citation); Match.hasMatch())
    return title("Vancouver", Match.capturedEnd(), SentenceEnd);
  if (const auto Match = Quoted.match(Citation); Match.hasMatch())
    return title("quoted title", Match.capturedEnd(), QuoteEnd);
  if (const auto Match = Colon.match(Citation); Match.hasMatch())
    return title("authors and colon", Match.capturedEnd(), SentenceEnd);
  if (const auto Match = InitialsFirst.match(Citation); Match.hasMatch())
    return title("initials first", Match.capturedEnd(), SentenceEnd);
  if (const auto Match = SurnameFirst.match(Citation); Match.hasMatch())
    return title("surnames first", Match.capturedEnd(), SentenceEnd);
  return {""};
}

// Year-bearing phrases a title holds (%1 is the year, Year the one put in
// unless it is the citation's own): a date with a month in each of the
// catalog's languages, a year in parentheses, "of 1999", "OMS 2008", a
// count of patients, a name and year, and the years that open the titles
// of guidelines, updates and histories.
struct TTitlePhrase {
  const char* Phrase;
  Integer Year;
};
const TTitlePhrase TitlePhrases[] = {
    {"during March %1", 2020}, {"en mars %1", 2014}, {"im Januar %1", 2018}, {"en enero de %1", 2019},
    {"nel marzo %1", 2017},
    {"15 \xd1\x8f\xd0\xbd\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8f %1 \xd0\xb3\xd0\xbe\xd0\xb4\xd0\xb0", 2019},
    {"(%1)", 1972}, {"of %1", 1999}, {"OMS %1", 2008}, {"in %1 patients", 2000}, {"G\xc3\xa9hu %1", 1999},
    {"%1 ESC Guidelines on", 2019}, {"%1 ACC/AHA guideline for", 2017}, {"%1 Influenza:", 1918},
    {"%1 update of the", 2020}};

// The places of a title a phrase is put at: before its first word, after
// it, at the blank nearest its middle, and at its end.  A year in
// parentheses before the title's first word is no title's: right after
// the author list it is the author-year styles' own ("Smith J (2015)
// Title").
enum class TTitleSpot { Start, AfterFirstWord, Middle, End };
constexpr TTitleSpot TitleSpots[] = {TTitleSpot::Start, TTitleSpot::AfterFirstWord, TTitleSpot::Middle,
                                     TTitleSpot::End};
const char* spotName(TTitleSpot Spot) {
  switch (Spot) {
  case TTitleSpot::Start: return "at the first word";
  case TTitleSpot::AfterFirstWord: return "after the first word";
  case TTitleSpot::Middle: return "at the middle";
  case TTitleSpot::End: return "at the end";
  }
  return "";
}

bool placedInTitle(const TTitlePhrase& Phrase, TTitleSpot Spot) {
  return Spot != TTitleSpot::Start || Phrase.Phrase[0] != '(';
}

// Text with Phrase put into its title (which begins at Start, its first
// word ending at FirstWord) at Spot.
String withTitlePhrase(const String& Text, const TTitlePlace& Place, TTitleSpot Spot, const String& Phrase) {
  switch (Spot) {
  case TTitleSpot::Start: return Text.left(Place.Start) + Phrase + u' ' + Text.mid(Place.Start);
  case TTitleSpot::AfterFirstWord: return Text.left(Place.FirstWord) + u' ' + Phrase + Text.mid(Place.FirstWord);
  case TTitleSpot::Middle: return Text.left(Place.Middle) + u' ' + Phrase + Text.mid(Place.Middle);
  case TTitleSpot::End: return Text.left(Place.End) + u' ' + Phrase + Text.mid(Place.End);
  }
  return Text;
}

// Every labelled line of years.tsv whose title the shape of its text shows,
// and that the parser reads right, keeps its year with each year-bearing
// phrase put at each place of its title.  The figures are printed by shape
// and by place.
TEST(LabelledCitationsTest, YearsKeepTheirLabelWithAYearPutIntoTheTitle) {
  constexpr Integer MeasuredYear = 2026;
  const std::vector<std::pair<Integer, String>> Labelled = labelledYears();
  ASSERT_EQ(Labelled.size(), LabelledLines);
  std::map<std::string, std::pair<int, int>> Figures;  // shape or place: lines, right
  int Labels = 0, Lines = 0, Right = 0;
  for (const auto& [Label, Citation] : Labelled) {
    const TTitlePlace Place = titlePlace(Citation, Label);
    if (Place.End < 0 || ParseCitationText(Citation, DoiResolverPrefix, MeasuredYear).Year != Label) continue;
    ++Labels;
    for (const TTitlePhrase& Phrase : TitlePhrases)
      for (const TTitleSpot Spot : TitleSpots) {
        if (!placedInTitle(Phrase, Spot)) continue;
        const Integer PhraseYear = Phrase.Year == Label ? Phrase.Year - 5 : Phrase.Year;
        const String Text = withTitlePhrase(Citation, Place, Spot, String::fromUtf8(Phrase.Phrase).arg(PhraseYear));
        const bool Kept = ParseCitationText(Text, DoiResolverPrefix, MeasuredYear).Year == Label;
        for (const std::string& Key : {std::string(Place.Shape), std::string(spotName(Spot))}) {
          ++Figures[Key].first;
          Figures[Key].second += Kept;
        }
        ++Lines;
        Right += Kept;
        if (!Kept) ADD_FAILURE() << ParseCitationText(Text, DoiResolverPrefix, MeasuredYear).Year << " for " << Label
                                 << ": " << Text.toStdString();
      }
  }
  for (const auto& [Key, Counts] : Figures)
    std::printf("%s: %d lines, %d keep their year\n", Key.c_str(), Counts.first, Counts.second);
  std::printf("%d labelled lines, %d lines with a year in the title: %d keep their year\n", Labels, Lines, Right);
  EXPECT_GE(Labels, 2000);
}

// Titles that hold a year at each place, after each shape of author list,
// in each form of source part that holds the citation's year: the year is
// the source's.  A bare year right after the author list reads as the
// title's first word ("Grundy SM, et al. 2018 AHA/ACC Guideline ...") when
// the source holds a year.
TEST(LabelledCitationsTest, TitlesYearGivesWayToTheSourcesInEveryForm) {
  const char* const AuthorLists[] = {"Knuuti J, Wijns W, Saraste A, et al.", "Grundy SM, et al.", "Kellner R.",
                                     "Taubenberger JK, Morens DM.", "Knuuti, J.; Wijns, W."};
  constexpr Integer SourceYear = 2020;
  const char* const Sources[] = {
      "Eur Heart J. %1 Jan 14;41(3):407-477.",  // PubMed, with a day
      "J Clin Med %1, 9, 1234.",                // MDPI
      "Eur. Heart J. %1, 41, 407-477.",         // ACS
      "Front Cardiovasc Med (%1) 7:12.",        // Frontiers
      "Eur Heart J 41 (%1) 1-9.",               // numbered
      "Eur Heart J %1, 41: 407-477.",
      "Emerg Infect Dis, %1, 12: 15-22.",
      "London: Springer; %1.",                  // a book
  };
  const String Title = QStringLiteral("Diagnosis and management of chronic heart failure");
  int Lines = 0, Right = 0;
  for (const char* Authors : AuthorLists)
    for (const char* Source : Sources) {
      const String Plain = String::fromUtf8(Authors) + u' ' + Title + QStringLiteral(". ") +
                           String::fromUtf8(Source).arg(SourceYear);
      const qsizetype Start = String::fromUtf8(Authors).size() + 1;
      const TTitlePlace Place{"", Start + Title.size(), Start + Title.indexOf(u' '), Start,
                              Start + Title.indexOf(u' ', Title.size() / 2)};
      for (const TTitlePhrase& Phrase : TitlePhrases)
        for (const TTitleSpot Spot : TitleSpots) {
          if (!placedInTitle(Phrase, Spot)) continue;
          const Integer PhraseYear = Phrase.Year == SourceYear ? Phrase.Year - 1 : Phrase.Year;
          const String Text = withTitlePhrase(Plain, Place, Spot, String::fromUtf8(Phrase.Phrase).arg(PhraseYear));
          const Integer Parsed = ParseCitationText(Text, DoiResolverPrefix, ThisYear).Year;
          ++Lines;
          Right += Parsed == SourceYear;
          if (Parsed != SourceYear) ADD_FAILURE() << Parsed << ": " << Text.toStdString();
        }
    }
  std::printf("%d titles with a year in every source form: %d keep the source's year\n", Lines, Right);
}

}  // namespace
