/*
 * Checks that the right publication year is picked out of free-text citations. The tables of cases
 * go through expectYears, which asks CitationYear alone, while the tests over labelled data send
 * whole texts through ParseCitationText and compare the result with a label and, in two of them,
 * with plainRuleYear. The last two tests build new inputs: titlePlace or known lengths give a
 * title's offsets, withTitlePhrase puts a year-bearing phrase there, and the parser must still
 * give the citation's own year. The tests share only constant tables and helpers, so they can run
 * in any order, but the labelled ones need their data files.
 */
#include "app/citationyear.h"

#include "app/citationparser.h"
#include "app/showdoc.h"
#include "tests/app/citationcases.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using apptest::CitationsYear;
using apptest::plainRuleYear;
using apptest::tableRows;
using apptest::TYearCase;

// The year rule reads the stored citation: a DOI's word it leaves out
// itself, a list number and a month token the parser takes first (those
// cases are the parser's).
template <std::size_t N> void expectYears(const TYearCase (&Cases)[N]) {
  // The array is taken by reference, so the compiler fills in N from the table itself. A new row
  // needs no count and no end marker, but a pointer or a vector cannot be passed here.
  for (const TYearCase& C : Cases) {
    // A failure inside the loop would otherwise report the same source line for each row. The
    // trace adds the row's name to the message, so names should tell the rows of one table apart.
    SCOPED_TRACE(C.Name);
    // The texts hold UTF-8 bytes, so they are converted before the call; the rule then sees
    // characters, not bytes. CitationsYear goes in as the current year and is also what a row
    // expects when its text gives no year, so a row cannot tell a year that was found from the
    // fallback if the two are equal. EXPECT_EQ lets the loop go on after a mismatch, so one run
    // shows the failing rows together.
    EXPECT_EQ(CitationYear(String::fromUtf8(C.Text), DoiResolverPrefix, CitationsYear), C.Year);
  }
}

// A year as author-year styles, books and dates write it, with what may
// follow it, against the pages, volumes and DOIs that only look like one.
TEST(CitationYearTest, FindsTheYearWithWhatBelongsToIt) {
  // Rows that look alike but expect different years mark the borders of the rule: "(1989–90)"
  // after the authors gives 1989, but "Thorax 45:1989-90" is a page range and expects
  // CitationsYear; "J Biol 1998: 12" gives 1998, but "J Biol 1978: 12" gives none. Where a digit
  // or a letter from a to f follows an escaped byte, the literal is closed and opened again,
  // because a hexadecimal escape takes every such character that follows it; "90" after the dash
  // would otherwise become part of the last byte.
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
      {"a unit after the digits is no letter", "Smith J. Imaging at 1900nm. Opt Lett.", CitationsYear},
      {"a decade is no year", "Smith J. Obesity since the 1990s. Obes Rev 2005 12(3).", 2005},
      // a year in parentheses after a word
      {"journal and year without a blank", "Smith J. Title. Lancet(2019) 12:1.", 2019},
      // a colon after the year opens the publisher
      {"year before the publisher",
       "Whitfield R. Clinical epidemiology for surgeons. 3rd ed. London, 1998: Harcourt Medical.", 1998},
      {"year opening a sentence before the publisher", "Ellison M. Cardiac arrhythmias in practice. 2001: Springer, "
       "New York.", 2001},
      {"a recent year before a colon is plainly written", "Smith J. Title. J Biol 1998: 12.", 1998},
      {"an old year before a colon is a volume", "Smith J. Title. J Biol 1978: 12.", CitationsYear},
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
      {"a short page range after a colon", "Smith J. Title. Thorax 45:1989-90.", CitationsYear},
      {"a short page range after a colon and a blank", "Smith J. Title. Thorax 45: 1989-90.", CitationsYear},
      {"a short page range after pp.", "Smith, J. 'Title', Heart, 105(4), pp. 1989-90.", CitationsYear},
      {"a short page range after an issue", "Smith, J. Title. Nature, 171(4356), 1989-90.", CitationsYear},
      {"a page range of years", "Smith J. Title. Thorax. 45: 1995-2001.", CitationsYear},
      {"a page range gives way to a year", "Smith J. Title. Thorax 2019 45 1989-90.", 2019},
      {"the year before a page range of years", "Smith J. Title. Ann Oncol. 2015;26(7):1995-2001.", 2015},
      // the year in its place after the DOI beats one standing free before it
      {"year after the DOI over a year in the title",
       "Tanaka S. The 2019 cohort. Cell Metab. 31, 512-520, doi:10.1016/j.cmet.2020.01.006 (2020).", 2020},
      {"the citation's own year over one after the DOI",
       "Smith J. Title. Lancet. 2020 Jan. doi:10.1/x. Epub 2019 Dec 5.", 2020},
      // the four digits before the first ';' are a year only when they begin one
      {"the end of a longer number before ';'", "Smith J. Title. PMID: 31234567; PMCID: PMC6543210.", CitationsYear},
  };
  expectYears(Cases);
}

// Citations whose year stands in a shape of its own (a month and year, glued
// to a word, before an issue, after a title's year, before a later date),
// beside numbers that only look like a year: pages, volumes, register
// numbers, decimals and dates of access.  Year is the one the citation gives
// (CitationsYear when it gives none).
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
     "019/2006.", CitationsYear},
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
    {"a decimal is no year", "Kim S. Doses of 0.2019 mg. Korean J Intern Med.", CitationsYear},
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
    {"a page range after the pages' label", "Garcia M. Sepsis. Crit Care Med, vol. 47, pp. 1989-1993.", CitationsYear},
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
    {"a year beyond next year before ';' is none", "Smith J. Title. Lancet. 2030;395:123-9.", CitationsYear},
    {"a DOI between a year and the year's place", "Smith J. Title 2022. doi:10.1016/x.2021 Lancet. 2020;395:1-2.",
     2020},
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

// The table stands outside the test because YearIsRightWhereverThePlainRuleIs reads it too, so a
// new row is checked twice: here by CitationYear alone and there by the whole parser. Neighbouring
// rows hold each other in balance: "Stand 06/2017" gives 2017 while "019/2006" gives none, and
// "1/2000 births" gives way to the later 2015. In "2019(5): 1989-1993" the number before the issue
// is the year and the range after it is pages.
TEST(CitationYearTest, FindsTheYearOfEveryShape) { expectYears(YearShapes); }

// The words of later dates and other editions count in capitals and in
// mixed case, in every alphabet the users paste: a capital with an accent
// or a Cyrillic one, first, inside or last.  The texts show no author list,
// so without the word the plain reading would take the later year.
TEST(CitationYearTest, ListedWordsCountWithoutCaseInEveryAlphabet) {
  // Each row sets an old 1980 against a 2019 that follows a word for a reprint, an update or an
  // access, and each expects 1980. A result of 2019 therefore points to a word that was not
  // recognised. Comparing letters without case only within ASCII would find "aCCESSEd" but not the
  // accented or Cyrillic capitals, so the rows cover both kinds. The names and titles begin in
  // lower case on purpose, to keep an author list from deciding the year instead.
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
}

// The citation's own year stands right after its author list (author-year
// styles) or in its source part after the title; a year-bearing phrase in
// the title gives way to either, whatever its shape.
TEST(CitationYearTest, TakesTheYearOfTheCitationsStructureOverTheTitles) {
  // Two places compete with the title here. In "Smith J (2015) Revisiting Cochrane (1972)." the
  // year after the author gives 2015, although both years stand in parentheses. In "during March
  // 2020 in northern Italy. Eur Respir J, 2021, 57: 2003456." the source gives 2021, and the
  // article number must not be read as 2003 from its first four digits. The report of 1989-90
  // shows the other side: a title's year counts when nothing else holds one. The last rows keep
  // the first edition, such as 1904 before "Reissued in 2010".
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
TEST(CitationYearTest, TakesTheSourcesYearOverOneOpeningTheTitle) {
  // What follows the author list decides: in "et al. 2019 ESC Guidelines ... Eur Heart J. 2020 Jan
  // 14" the bare 2019 opens the title and 2020 is expected, while in "Enderlein, G., 1942. ...
  // 1941: 98-134" a period closes the author year and 1942 wins over the source's 1941. "Vol.
  // 1987, pp. 21-25, 1993" expects 1993, as the label makes the first number a volume. The "Epub
  // 2012/05/18" and "Accessed 2019/03/01" rows hold no other year, so there the later date is the
  // answer.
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

// The styles that part the source by commas or by nothing, and not by a
// sentence: a number in the year range is a volume, a page or an article
// there, and a volume's year in parentheses closes the source whatever the
// title holds.  A date after a later-date word in the forms other countries
// write it is the citation's year where no other is.
TEST(CitationYearTest, ReadsTheSourcesNumbersInEveryStyle) {
  // Many rows hold two or three numbers that could be years, and only their position tells them
  // apart. "Phys. Rev. C 41 (1990) 1994." expects 1990, the last number being a page, but
  // "Surgical Nurse 42 (1994) (2018)" expects 2018, the first parentheses holding an issue. Digits
  // glued to a year must be split off on the right side: "Oxford 20206" gives 2020, "Philadelphia
  // 122012" gives 2012 and "31:1701–82014;" gives 2014. A change that mends one row can easily
  // turn its neighbour, so the table is best run as a whole.
  const TYearCase Cases[] = {
      {"a title's year after initials first", "M. Cox, L. Hart, 1968 Hong Kong Influenza: Lessons for Today, "
       "Vaccine 26 (2008) 1\xe2\x80\x93" "5.", 2008},
      {"a guideline's year after initials first", "J. Knuuti, W. Wijns, 2019 ESC Guidelines for the diagnosis of "
       "chronic coronary syndromes, Eur Heart J. 41 (2020) 407\xe2\x80\x93" "477.", 2020},
      {"a title's year in parentheses", "A. Smith, Heart failure after the Helsinki Declaration (1964), Int. J. "
       "Cardiol. 41 (2020) 407-477.", 2020},
      {"a quoted title that opens the citation", "\xe2\x80\x98" "Antimicrobial resistance surveillance in Europe "
       "2014\xe2\x80\x99 (2015, November 16) European Centre for Disease Prevention and Control.", 2015},
      {"a quoted title with its comma inside", "\xe2\x80\x9c" "Antimicrobial resistance surveillance in Europe "
       "2014,\xe2\x80\x9d European Centre for Disease Prevention and Control, (2015).", 2015},
      {"pages after a label without its period", "Leclerc A. Disorders. Saunders, 2012. pp 2001\xe2\x80\x93" "9.",
       2012},
      {"an edition's ordinal after the year",
       "\xe2\x80\x9c" "Disorders of Calcium Metabolism\xe2\x80\x9d by Antoine Leclerc. In Textbook of "
       "Endocrinology. Saunders, 2012 12th ed. 2001\xe2\x80\x93" "9.", 2012},
      {"a count in a title's running text", "Quinlan P, Wolfe B. Outcomes in 2000 patients after implantation. JACC "
       "Cardiovascular Interventions 2016 9 1241\xe2\x80\x93" "1250.", 2016},
      {"a count before a quoted source",
       "Quinlan P. i in., Outcomes in 2000 patients after implantation, \xe2\x80\x9eJACC Cardiovascular "
       "Interventions\xe2\x80\x9d 2016, t. 9, nr 12.", 2016},
      {"a date with a month's name in lower case",
       "National Institute for Health and Care Excellence ( ), Chronic cough in adults, "
       "NICE, London 6 noviembre 2024 https://www.nice.org.uk/guidance/ng250 [Consulta: 3 "
       "febrero 2025].", 2024},
      {"a year after a noun before a word",
       "National Center for Health Statistics: Survey 2017-2018 data documentation 2020 at "
       "<https://wwwn.cdc.gov/nchs/?BeginYear=2017>", 2020},
      {"an edition's number glued after the year",
       "Warrington C, Ahmad N, Lowe T (eds). Oxford textbook of respiratory medicine. "
       "Oxford University Press, Oxford 20206.", 2020},
      {"an edition's number glued before the year",
       "Antoine Leclerc: Disorders of calcium metabolism, in: Barbara Henderson / Rolf "
       "Olsen (Hg.), Textbook of endocrinology. Philadelphia 122012, 2001\xe2\x80\x93" "2009.", 2012},
      {"the East Asian word for year",
       "MacLeod IA. The treatment of puerperal sepsis. The Lancet. "
       "1936\xe5\xb9\xb4;227(5874):1101\xe2\x80\x93" "4.", 1936},
      {"a year after its volume and a slash",
       "Whitfield, Robert, og Chidera Okonkwo. \xe2\x80\x9eNurse-led titration\xe2\x80\x9c, Heart 101/2015, "
       "bls. 1204\xe2\x80\x93" "1210.", 2015},
      {"a year before its volume and pages with colons",
       "Hartmann E. \xc3\x9c" "ber die Behandlung. Deutsche Medicinische Wochenschrift 1895: 21: "
       "221\xe2\x80\x93" "224.", 1895},
      {"a year glued to the pages before the semicolon",
       "van der Meer A, Bos H. Tranexamic acid. Journal of Neurotrauma. 31:1701\xe2\x80\x93" "82014;", 2014},
      {"character references of a web page",
       "Haddad, R, Ellison, M: Post-acute sequelae. Clinical Infectious "
       "Diseases,&#160;75:&#160;e1\xe2\x80\x93" "e9,&#160;2022.", 2022},
      {"an author year's colon before a title's year",
       "Whitcombe, Ruth und Moses Banda 2019: 2018 update on hypertension thresholds. "
       "British Journal of General Practice 69 (678): 30\xe2\x80\x93" "31.", 2019},
      {"initials after surnames before the author year",
       "Whitcombe R. Banda M. 2019. 2018 update on hypertension thresholds. Br J Gen "
       "Pract, 69(678): 30-31.", 2019},
      {"a volume named by its year before the issue's date",
       "Y\xc4\xb1lmaz, Emre, and Ay\xc5\x9f" "e Demir. \xe2\x80\x9cTakotsubo Cardiomyopathy.\xe2\x80\x9d Case Reports in "
       "Cardiology 2019 (January 2020): 7012345.", 2020},
      {"a volume named by its year before the year",
       "Y\xc4\xb1lmaz, Emre and Ay\xc5\x9f" "e Demir, Takotsubo cardiomyopathy, in: Case Reports in "
       "Cardiology 2019, 2020, 7012345.", 2020},
      {"a year before a volume of an earlier year",
       "Smith J. Title. Journal, 2020, 2019, 7012345.", 2020},
      {"an author year with its month",
       "Greaves, H. (juin 2019). \xc2\xab Pressure ulcer prevention \xc2\xbb, Nursing Times, vol. "
       "115, n\xc2\xb0 1987, p. 34\xe2\x80\x91" "37.", 2019},
      {"an author year with its day and month",
       "Y\xc4\xb1lmaz, E. and Demir, A. (5 jan 2020). Takotsubo cardiomyopathy. Case Reports "
       "in Cardiology, v. 2019, p. 7012345.", 2020},
      {"a year before an electronic page",
       "Donnelly, K., Kaur, H., 2017 ACC/AHA guideline for the management of pulmonary "
       "embolism in adults, Circulation 138, 2018, e426\xe2\x80\x93" "e483.", 2018},
      {"a year before a volume and an electronic page",
       "Donnelly K, Kaur H. 2017 ACC/AHA guideline for the management of pulmonary "
       "embolism in adults. Circulation 2018 138 e426\xe2\x80\x93" "e483.", 2018},
      {"an access date after an abbreviated month",
       "Antimicrobial resistance surveillance in Europe 2014. 2015. Dispon\xc3\xadvel em: "
       "<https://www.ecdc.europa.eu/en/surveillance-2014>. Acesso em: 8 mar. 2021.", 2015},
      {"an access date in German",
       "National Institute for Health and Care Excellence. Chronic cough in adults. "
       "London 2024. URL: https://www.nice.org.uk/guidance/ng250 (Abruf: 03.02.2025).", 2024},
      {"a work's year right after its title's",
       "Antimicrobial resistance surveillance in Europe 2014 2015. European Centre for "
       "Disease Prevention and Control. Available at "
       "https://www.ecdc.europa.eu/en/surveillance-2014.", 2015},
      {"a work's date in parentheses after its title's year",
       "Antimicrobial resistance surveillance in Europe 2014 (16/11/2015) European "
       "Centre for Disease Prevention and Control.", 2015},
      {"a year before its volume and article",
       "Y\xc4\xb1lmaz E, Demir A. Takotsubo cardiomyopathy after a scorpion sting: a case "
       "report. Case Reports in Cardiology, 2020 2019: 7012345.", 2020},
      {"a slash before the next author after initials",
       "Ferreira, A. L. /Kurz, M. (2015): Mitochondrial permeability transition. In: "
       "Biochimica et Biophysica Acta 1850, S. 2089\xe2\x80\x93" "2097.", 2015},
      {"an author year's colon after a given name",
       "Ferreira, Ana Lu\xc3\xadsa; Kurz, Matthias 2015: Mitochondrial permeability "
       "transition. In: Biochimica Et Biophysica Acta 1850,10: 2089\xe2\x80\x93" "2097.", 2015},
      {"surnames in capitals with initials before et al.",
       "QUINLAN P. RASMUSSEN I. STAVROS N. \xe7\xad\x89, 2016. Outcomes in 2000 patients after "
       "transcatheter aortic valve implantation[J]. JACC Cardiovascular Interventions, "
       "9(12): 1241-1250.", 2016},
      {"surnames in capitals with a last bare initial",
       "PETRESCU I. HOLM A. KIELY D, 2017. Trends in measles incidence in Europe, "
       "2000-2015[J]. Eurosurveillance, 22(17): 30521.", 2017},
      {"a reprint's year after the original's with a slash",
       "Fairbairn, Archibald (1910/1987) Lectures on Tropical Diseases. Dover "
       "Publications.", 1987},
      {"a season is no reprint",
       "Smith, J. (1999/2000) Annual report. London: HMSO.", 1999},
      {"a reprint's parentheses around the original's",
       "Fairbairn, Archibald ((1910) 1987). Lectures on Tropical Diseases. New York: "
       "Dover Publications.", 1987},
      {"a reprint's year in parentheses of its own",
       "Fairbairn, Archibald [1910] (1987). Lectures on Tropical Diseases. New York: "
       "Dover Publications.", 1987},
      {"a reprint named as the edition cited",
       "Fairbairn, Archibald. Lectures on Tropical Diseases. 1910. Reprint, New York: "
       "Dover Publications, 1987.", 1987},
      {"the original's year after its label",
       "Fairbairn A. 1987 Lectures on tropical diseases. Dover Publications, New York,. "
       "(Original work published 1910)", 1987},
      {"an original's year in parentheses after the title, the edition's after the publisher",
       "Fairbairn Archibald, Lectures on tropical diseases (1910), New York, "
       "Dover Publications, 1987.", 1987},
      {"a date in parentheses after a work's own year",
       "Kingsley, R., \xe2\x80\x9cHow to Read a Forest Plot,\xe2\x80\x9d Evidence Matters (2016), "
       "https://example.org/forest-plots (Aug. 1, 2022).", 2016},
      {"a reprint in parentheses named as the edition cited",
       "Fairbairn, A. Lectures on Tropical Diseases, (1910. Reprint, "
       "New York, 1987).", 1987},
      {"the original's year after the reprint's",
       "Fairbairn A. 1987 (1910). Lectures on Tropical Diseases. New York: Dover "
       "Publications", 1987},
      {"an old work's year after its names, its reprint's after the publisher",
       "Fairbairn, Archibald. (1910). Lectures on Tropical Diseases. New York: Dover "
       "Publications, 1987.", 1987},
      {"a reprint's year before the original's in parentheses",
       "FAIRBAIRN, Archibald. Lectures on tropical diseases. New York, Dover Publications, "
       "1987 (1910).", 1987},
      {"the edition's year glued to the original's in a label",
       "Fairbairn (1910)1987 A. Fairbairn, Lectures on tropical diseases, New York: Dover "
       "Publications (1910)1987.", 1987},
      {"a first edition's ordinal after the reprint's year",
       "Fairbairn A. 1987 (1\xc3\xa8re \xc3\xa9" "d. 1910) : Lectures on tropical "
       "diseases, New York, Dover Publications.", 1987},
      {"an old year before a volume and a page after its colon",
       "Abernathy L, S\xc3\xb8rensen K, Vaughan P. 1975. Serum digoxin concentrations. "
       "Acta Medica Scandinavica. 198: 1998.", 1975},
      {"a volume after a name's comma before the year",
       "Castellanos I. Dose verification. AIP Conference Proceedings, 1998 (2019).", 2019},
      {"a year glued to the report's label after it, before the report's number",
       "Pickering A, Nwosu C. Screening for abdominal aortic aneurysm in women. "
       "Southampton: NIHR Journals Library; 2004Report No.: 2003-17.", 2004},
      {"a year after a publisher's semicolon, before a report's glued number",
       "Pickering A, Nwosu C. Screening for abdominal aortic aneurysm in women. "
       "Southampton: NIHR Journals Library; 2004(Health Technology Assessment). Rapport "
       "N\xc2\xb0" "2003-17.", 2004},
      {"a publisher and its year as a sentence before the title",
       "Oyelaran F, Brunner L. Humana, 2019. Isolation of circulating tumour cells from "
       "whole blood[G]//CASTILLO R. Circulating tumor cells: methods and protocols., "
       "2019New York:, 2001: 1\xe2\x80\x93" "15.", 2019},
      {"a corporate publisher and its year before the title",
       "National Center for Health Statistics. Centers for Disease Control and Prevention, "
       "2020. National Health and Nutrition Examination Survey 2017-2018 data "
       "documentation[J]., 2020Hyattsville, MD:", 2020},
      {"a numbered edition's year before the publisher, the pages at the end",
       "Leclerc, A., \xe2\x80\x9cTextbook of endocrinology\xe2\x80\x9d, ed. Barbara "
       "Henderson and Rolf Olsen, 12th ed., 2012, Saunders, Philadelphia, 2001.", 2012},
      {"pages after a numbered edition",
       "Leclerc, A. Disorders. In: Textbook of Endocrinology, 12th ed., "
       "2001\xe2\x80\x93" "2009 (Philadelphia 2012).", 2012},
      {"a title's year in parentheses before a capitalised subtitle",
       "Ashworth, G., Informed Consent in Paediatric Trials After the Helsinki Declaration "
       "(1964): A Review, Journal of Medical Ethics, vol. 40, no. 8, pp. "
       "515\xe2\x80\x93" "20, 2014.", 2014},
      {"an author year with its colon before a title that opens with a year",
       "Kettunen, Juha/Wijnberg, Willem/J\xc3\xb8rgensen, Morten (2020): 2019 ESC "
       "Guidelines for the diagnosis of chronic venous insufficiency. European Heart "
       "Journal. 41, (5).", 2020},
      {"a GOST year before the volume in parentheses",
       "Hartono B., Suryani D. A low-cost sensor // Journal of Physics: Conference Series. "
       "2021. (1880). C. 012001.", 2021},
      {"a Turkish volume's label",
       "FERREIRA Ana Lu\xc3\xadsa, Matthias KURZ, \xe2\x80\x9cMitochondrial permeability "
       "transition\xe2\x80\x9d, Biochimica et Biophysica Acta (BBA) - General Subjects, C. "
       "1850, S. 10, 2015, ss. 2089-97.", 2015},
      {"an old volume and an article before the year that ends the text",
       "Hartono B, Suryani D. A low-cost sensor. Journal of Physics: Conference Series "
       "1880, 012001, 2021", 2021},
      {"an old volume with a blank before its article's colon",
       "Hartono B, Suryani D : A low-cost sensor. Journal of Physics: Conference Series "
       "1880 : 012001, 2021", 2021},
      {"an old volume before its year's slash",
       "Hartono, Budi, og Dewi Suryani. \xe2\x80\x9e" "A low-cost sensor\xe2\x80\x9c, "
       "Journal of Physics: Conference Series 1880/2021, bls. 012001.", 2021},
      {"a year before its issue's slash",
       "MacLeod Ian A., \xc2\xab The treatment of puerperal sepsis with a red sulphonamide "
       "dye \xc2\xbb, The Lancet 227 (1936/5874), p. 1101\xe2\x80\x91" "1104.", 1936},
      {"a year before a quoted title that holds one in parentheses before its subtitle",
       "Moreau, Claire. vol. 12, no. 3. 2016, \xe2\x80\x9cOutcomes of neonatal screening after the Guthrie "
       "test (1963): a cohort study\xe2\x80\x9d, Archives of Disease in Childhood. pp. "
       "210\xe2\x80\x93" "14.", 2016},
      {"a title's opening year written again before a sign",
       "2016 Tuberculosis surveillance and monitoring in Europe 2015, 2016 "
       ",&#10;<https://example.org/tb/report> (May 2, 2022)", 2016},
      {"a report's year before a semicolon and a word",
       "Centers for Disease Control and Prevention. National Measles Report 2018; CDC/NCIRD/2018.4; "
       "Centers for Disease Control and Prevention: Atlanta, 2019.", 2019},
      {"a title with its year after a corporate author's comma",
       "Public Health Agency, Annual Influenza Report 2017, Public Health Agency, Stockholm 2018.", 2018},
      {"a corporate author's date after its comma",
       "Public Health Agency, Mar 2018, Annual Influenza Report 2017, Public Health Agency.", 2018},
      {"a year glued before a semicolon and a web address",
       "Statistics Office. Household Survey 2014-2015 data "
       "documentation2016;https://example.org/survey/documentation. cited 2021 Mar 8.", 2016},
      {"a year that ends the text after the pages' comma",
       "Okafor D, Talbot Z, et al.: 2018 AHA statement on burn care in rural clinics Burns 44: "
       "301\xe2\x80\x93" "309, 2019", 2019},
      {"a page that ends the text after the year's comma",
       "Vance/Lin/Olsen, Firearm injuries in rural clinics, 1975, 1998", 1975},
      {"an issue in the year range after its volume, the year after its comma",
       "Talbot, Z.: Burn dressing audit on the surgical ward. Surgical Nurse, 42 (1994), 2018, p. "
       "12\xe2\x80\x93" "15.", 2018},
      {"an issue in the year range after its volume, the year in parentheses",
       "[9] Z. Talbot, Burn dressing audit on the surgical ward, Surgical Nurse 42 (1994) (2018) "
       "12\xe2\x80\x93" "15.", 2018},
      {"a volume's year in parentheses before the page that ends the text",
       "M. Lin, Phys. Rev. C 41 (1990) 1994.", 1990},
      {"an old volume before a page range after a bare year that follows the initials",
       "Ferreira AL, Kurz M. 2015 Mitochondrial permeability transition. Biochimica et "
       "Biophysica Acta (BBA) - General Subjects 1850, 2089\xe2\x80\x93" "2097.", 2015},
      {"an old year before pages after a title's year that opens a subtitle",
       "A.T.L. Bergren, Odyssean Temporality: 2019 ESC Guidelines on Many (Re)turns, in "
       "Approaches to Homer, ed. by C.A. Rubino and C.W. Shelmerdine, Austin 1983, 38-73.", 1983},
      {"pages after the publisher's year and a blank at the end",
       "Leclerc, Antoine, \xc2\xab Disorders of calcium metabolism \xc2\xbb dans Barbara "
       "Henderson & Rolf Olsen, dir, Textbook of endocrinology, 12\xe1\xb5\x89 "
       "\xc3\xa9" "d, Philadelphia, Saunders, 2012 2001.", 2012},
      {"an issue of one digit and its year after the volume's comma",
       "Kettunen J. & al., 2019 ESC Guidelines for the diagnosis and management of chronic "
       "venous insufficiency in: European Heart Journal 41, 5/2020, pp. "
       "512\xe2\x80\x93" "580.", 2020},
      {"a blank before the year's semicolon, after a title that opens with a year range",
       "Firearm injuries in rural emergency departments, 1999 to 2017. Whitaker JE Jr., "
       "Pruitt L. Annals of Emergency Medicine. 2019 ; 74(3) : 333\xe2\x80\x93" "41.", 2019},
      {"a chapter's book after the author's period in lower case",
       "Leclerc, A. in B Henderson & R Olsen (editors), (2012) Disorders of calcium "
       "metabolism. Textbook of endocrinology 12th Edition. Philadelphia: Saunders. "
       "2001\xe2\x80\x93" "2009.", 2012},
      {"an issue before its month in parentheses, after a bare author year",
       "Greaves, H. 2019 Pressure ulcer prevention on the medical ward: an audit, Nursing "
       "Times, 115 (1987) (June), 34\xe2\x80\x93" "37.", 2019},
      {"a book's year after a title's word in lower case, before its chapter's numbers",
       "F. Oyelaran, L. Brunner, Circulating tumor cells: methods and protocols 2019, "
       "2001, 1\xe2\x80\x93" "15.", 2019},
      {"a year after a title's word in lower case, before a law review's volume",
       "Joanne Irene Gabrynowicz, The Promise and Problems of the Land Remote Sensing "
       "Policy Act of 1992, 9 Space Pol'y 319(1993).", 1993},
      {"an old volume with its issue before the year",
       "Ferreira AL, Kurz M. Mitochondrial permeability transition. Biochimica et "
       "Biophysica Acta (BBA) - General Subjects. 1850(10):2089. (2015)", 2015},
      {"an old year before a volume and a page",
       "Abernathy, L.; S\xc3\xb8rensen, K.; Vaughan, P. Acta Medica Scandinavica 1975, 198, "
       "1998.", 1975},
      {"a Czech volume's label",
       "YILMAZ, Emre a Ay\xc5\x9f" "e DEMIR. Takotsubo cardiomyopathy. Case Reports in "
       "Cardiology. 2020, ro\xc4\x8d. 2019, s. 7012345.", 2020},
      {"a Dutch issue's label",
       "Greaves, Nursing Times 2019/115 H. Greaves, \xe2\x80\x98Pressure ulcer prevention\xe2\x80\x99, "
       "Nursing Times 2019/115, afl. 1987, p. 34\xe2\x80\x93" "37.", 2019},
      {"an edition's year after its number",
       "Rawlinson M.D. and Achebe I., Clinical Pharmacology 2000: A Handbook (3rd ed., "
       "2005).", 2005},
      {"an edition's place and year after its number",
       "M. D. Rawlinson, I. Achebe, Clinical pharmacology 2000: a handbook, 3rd ed., "
       "Edinburgh 2005.", 2005},
      {"an edition glued to the year that ends the citation",
       "Rawlinson, M. D. \xe2\x80\x93 Achebe, I., Clinical pharmacology 2000: a handbook, "
       "Churchill Livingstone, Edinburgh 20053.", 2005},
      {"an article's number ends the citation",
       "Hartono, Budi & Dewi Suryani, \xe2\x80\x9c" "A low-cost sensor\xe2\x80\x9d (2021) 1880 Journal of "
       "Physics: Conference Series 012001.", 2021},
      {"a series' volume after its label",
       "Oyelaran, F.; Brunner, L. Circulating tumor cells: methods and protocols; "
       "Methods in Molecular Biology; Humana: New York, 2019; Vol. 2001; pp 1\xe2\x80\x93" "15.", 2019},
      {"an author year glued to the quoted title",
       "Oyelaran, F. & Brunner, L. (2019)\xe2\x80\x98Isolation of circulating tumour cells from "
       "whole blood\xe2\x80\x99In: Castillo, R. (ed.) Circulating tumor cells: methods and "
       "protocols.Methods in Molecular Biology 2001, New York, Humana, pp.1\xe2\x80\x93" "15.", 2019},
      {"a year in doubled parentheses",
       "R. Whitcombe, and M. Banda, 2018 update on hypertension thresholds in primary "
       "care. British Journal of General Practice 69(678), 30\xe2\x80\x93" "31 ((2019)).", 2019},
      {"a date in parentheses after the volume",
       "Whitcombe, Ruth \xe2\x80\x93 Banda, Moses, 2018 update on hypertension thresholds in "
       "primary care, in \xc2\xab" "British Journal of General Practice\xc2\xbb, 69 (gennaio 2019), 678, "
       "pp. 30\xe2\x80\x93" "31.", 2019},
      {"a numeric date in parentheses after the issue",
       "Whitaker, J. E., Jr. \xe2\x80\x93 Pruitt, L., Firearm injuries in rural emergency "
       "departments, 1999 to 2017, \xc2\xab" "Annals of Emergency Medicine\xc2\xbb 74/3 (9/2019), pp. "
       "333\xe2\x80\x93" "341.", 2019},
      {"a full date in parentheses after the issue",
       "Kettunen, Juha u. a.: \xe2\x80\x9e" "2019 ESC Guidelines for the diagnosis and management of "
       "chronic venous insufficiency\xe2\x80\x9c, European Heart Journal 41/5 (14.01.2020), S. "
       "512\xe2\x80\x93" "580.", 2020},
      {"a title's opening year before a volume's year in parentheses",
       "Kettunen, J., 2019 ESC Guidelines for the diagnosis, European Heart Journal "
       "41/5 (2020), pp. 512\xe2\x80\x93" "580.", 2020},
      {"et al. in Latin before a quoted title",
       "Donnelly Kathleen et alii, \xc2\xab 2017 ACC/AHA guideline for the management of "
       "pulmonary embolism in adults \xc2\xbb, Circulation, vol. 138, no 13, 2018, p. e426.", 2018},
      {"a volume before its article", "Smith J, Lee K. Thermal analysis of composite beams. J Phys Conf Ser 1880, "
       "012001 (2021)", 2021},
      {"a volume before its article after initials first", "J. Smith, K. Lee, Thermal analysis of composite beams, "
       "J Phys Conf Ser 1880, 012001 (2021).", 2021},
      {"a volume before its article after a colon", "Smith, J., Lee, K.: Thermal analysis of composite beams. J. "
       "Phys. Conf. Ser. 1880, 012001 (2021)", 2021},
      {"a bare author year before a volume and article", "Smith J and Lee K 2021 Thermal analysis of composite "
       "beams J. Phys.: Conf. Ser. 1880 012001", 2021},
      {"a bare author year before proceedings", "Smith J and Lee K 2014 Dose calculation AIP Conf. Proc. 1850 "
       "020001", 2014},
      {"a bare author year before pages", "Smith J and Lee K 2014 Dose calculation Med. Phys. 41 2001\xe2\x80\x93" "9",
       2014},
      {"a bare author year before a page range", "Smith J and Lee K 2019 Dose calculation Phys. Rev. B 99 "
       "1998\xe2\x80\x93" "2004", 2019},
      {"a title opening with a year, no authors", "Influenza 1918: lessons from the pandemic, 2018. Lancet Infect "
       "Dis 18 11, 1160\xe2\x80\x93" "1161.", 2018},
      {"an access date with the month first", "World Health Organization. Hepatitis B fact sheet. Accessed "
       "3/13/2019.", 2019},
      {"an access date with dashes", "World Health Organization. Hepatitis B fact sheet. Accessed 01-03-2019.", 2019},
      {"a citing date in brackets", "World Health Organization. Hepatitis B fact sheet [cited 3/13/2019].", 2019},
      {"an epub date of one-digit month", "Hasson CJ, Shen T, Sternad D. Energy margins. J Neurophysiol. Epub "
       "2012/5/18.", 2012},
      {"an epub date of one-digit month and day", "Hasson CJ. Energy margins. J Neurophysiol. Epub 2019/3/1.", 2019},
      {"a year before an access date", "World Health Organization. Hepatitis B fact sheet. 2018. Accessed "
       "3/13/2019.", 2018},
      {"a subtitle after a title's year in parentheses", "G. Ashworth, Informed consent after the Helsinki "
       "Declaration (1964): a review, Journal of Medical Ethics 40, 2014, 515\xe2\x80\x93" "520.", 2014},
      {"an author's year in parentheses before a volume", "Ferreira, Ana Lu\xc3\xad" "sa / Kurz, Matthias (2015): "
       "Mitochondrial permeability transition, in: Biochimica et Biophysica Acta 1850 (10): 2089\xe2\x80\x93" "2097.",
       2015},
      {"a volume of four digits before its pages", "15. Ferreira, AL & Kurz, M. Mitochondrial permeability "
       "transition. Biochimica et Biophysica Acta 1850, 2089\xe2\x80\x93" "2097 (2015).", 2015},
      {"a volume of four digits before its first page", "A. L. Ferreira and M. Kurz, Biochimica et Biophysica Acta "
       "1850, 2089 (2015).", 2015},
      {"a bare author year before an older volume and its article", "Hartono B, Suryani D. 2021 A low-cost "
       "sensor. Journal of Physics: Conference Series 1880, 012001.", 2021},
      {"a guideline's year before the source's", "Knuuti J, Wijns W. 2019 ESC Guidelines. Eur Heart J 2020, 41.",
       2020},
      {"the last author's bare year after a joining word", "Y\xc4\xb1lmaz, E. and A. Demir 2020 Takotsubo "
       "cardiomyopathy. Case Reports in Cardiology. 2019: 7012345.", 2020},
      {"the last author's year in parentheses", "Y\xc4\xb1lmaz, E. & A. Demir (2020) Takotsubo cardiomyopathy. "
       "Case Reports in Cardiology 2019: 7012345.", 2020},
      {"a title's year after a surname's initials", "Oyabu, M. Usefulness (1972) of spherical maps. 2003 In "
       "Proceedings 19th Symposium 67--70", 2003},
      {"authors joined in Czech", "HARTONO, Budi a Dewi SURYANI, 2021. A low-cost sensor. Journal of Physics: "
       "Conference Series 1880, 012001.", 2021},
      {"a year and issue in parentheses after the volume", "Ferreira Ana, Kurz Matthias, \xc2\xab Mitochondrial "
       "permeability transition \xc2\xbb, Biochimica et Biophysica Acta 1850 (2015/10), p. 2089.", 2015},
      {"a year and month in parentheses after the volume", "Ferreira Ana, Kurz Matthias, \xc2\xab Mitochondrial "
       "permeability transition \xc2\xbb, Biochimica et Biophysica Acta 1850 (2015 Oct), p. 2089.", 2015},
      {"authors left out", "Aldridge, F. \xe2\x80\xa6 Ueda, A. (2020). Global burden of chronic kidney disease, "
       "1990-2019: a systematic analysis. The Lancet, 395(10227), 861-889.", 2020},
      {"a label of two surnames and the year", "Ferreira, Kurz 2015: A.L. Ferreira, M. Kurz, \xc2\xab" "Mitochondrial "
       "permeability transition\xc2\xbb, in Biochimica et Biophysica Acta 1850, 10, pp. 2089\xe2\x80\x93" "2097.", 2015},
      {"initials glued to the surname", "Hartono,B. and Suryani,D. (2021) A low-cost sensor. Journal of Physics: "
       "Conference Series, 1880, 012001.", 2021},
      {"a guideline's year after the names and a comma", "Kettunen, Juha, J\xc3\xb8rgensen, Morten, 2019 ESC "
       "Guidelines for the diagnosis, Eur Heart J 2020, 512\xe2\x80\x93" "580.", 2020},
      {"a guideline's year after names joined by slashes", "Donnelly / Everett / Kaur 2017 ACC/AHA guideline for "
       "pulmonary embolism in adults, in: Circulation 138 (2018), e426\xe2\x80\x93" "e483", 2018},
      {"a meeting's year in the source's name", "Laurent, Mathilde, og Klaus Hoffmann. \xe2\x80\x9e" "Sugammadex and "
       "complications\xe2\x80\x9c, Proceedings of the 2012 European Congress of Anaesthesiology. Brussels: European "
       "Society, 2013, bls. 112\xe2\x80\x93" "118.", 2013},
      {"a report's year ending its title", "Antimicrobial resistance surveillance in Europe 2014. European Centre "
       "for Disease Prevention and Control. 2015.", 2015},
      {"a report's year before the date in parentheses", "Antimicrobial resistance surveillance in Europe 2014 "
       "(2015, 16 November). Retrieved from https://example.org (8 March 2021).", 2015},
      {"a report's year closed by a comma", "Antimicrobial resistance surveillance in Europe 2014, European Centre "
       "for Disease Prevention and Control, 16 Nov 2015.", 2015},
      {"a report's year before a note", "Antimicrobial resistance surveillance in Europe 2014 [WWW Document], 2015.",
       2015},
      {"a year after the title's first comma", "Chronic cough in adults: diagnosis and management, London 2024, "
       "online: https://www.nice.org.uk/guidance/ng250 (03.02.2025).", 2024},
      {"a meeting's year in the title of its proceedings", "Nieminen A., Ortiz C. (Eds.), Proceedings of the 2008 "
       "Nordic Conference on Patient Safety, Karolinska University Press, Stockholm, 2009", 2009},
      {"editors before their year", "Nieminen, A., Ortiz, C. eds. 2009: Proceedings of the 2008 Nordic Conference on "
       "Patient Safety. Stockholm: Karolinska University Press.", 2009},
      {"an issue's number in the year range", "Greaves, H. \xe2\x80\x9cPressure ulcer prevention on the medical ward: "
       "an audit,\xe2\x80\x9d Nursing Times, V. 115, No. 1987, 2019, pp. 34\xe2\x80\x93" "7.", 2019},
      {"an issue's number after its sign", "Greaves Hannah, \xc2\xab Pressure ulcer prevention \xc2\xbb, Nursing Times, "
       "vol. 115, n\xc2\xb0 1987, 2019, p. 34-37.", 2019},
      {"an author year before a quotation mark alone",
       "Ashworth G., 2014 \xc2\xab Informed consent after the Helsinki Declaration (1964): a review \xc2\xbb, "
       "Journal of Medical Ethics, 40, 8 : 515-520.", 2014},
      {"an author year before a dash alone",
       "FERREIRA A.L. & KURZ M., 2015 - Mitochondrial permeability transition. "
       "Biochimica et Biophysica Acta, 1850, (10), 2089-2097.", 2015},
      {"authors joined by an Indonesian word",
       "Hartono, B., dan Suryani, D. 2021. A low-cost sensor. "
       "Journal of Physics: Conference Series 1880, 012001.", 2021},
      {"an old volume, its issue and the year after commas",
       "Ferreira, A. L. Mitochondrial permeability transition. "
       "Biochimica et Biophysica Acta 1850, 10, 2015, pp. 2089-2097.", 2015},
      {"the next author's initials after a slash",
       "Ferreira A.L./M. Kurz 2015, Mitochondrial permeability transition, "
       "Biochimica et Biophysica Acta, 1850, 10, p. 2089-2097.", 2015},
      {"a year in parentheses between the title and the journal",
       "A. L. Ferreira, M. Kurz. Mitochondrial permeability transition. (2015) "
       "Biochimica et Biophysica Acta. 1850, 2089-2097.", 2015},
      {"a bare author year before a meeting's year in its name",
       "Laurent M., Hoffmann K. 2013 Sugammadex after laparoscopy. In: Proceedings of the "
       "2012 European Congress of Anaesthesiology, pp. 112-118.", 2013},
      {"editors after a joining word and initials",
       "Nieminen, A. & C. Ortiz (Eds.), 2009. Proceedings of the 2008 Nordic "
       "Conference on Patient Safety. Karolinska University Press, Stockholm.", 2009},
      {"editors marked in French",
       "Nieminen A., Ortiz C. \xc3\xa9" "d., 2009. Proceedings of the 2008 Nordic Conference "
       "on Patient Safety. Karolinska University Press, Stockholm,", 2009},
      {"a year glued to the pages before the semicolon that ends the citation",
       "27. Influenza 1918: lessons for pandemic planning. "
       "Bulletin of the World Health Organization. 86:657\xe2\x80\x93" "82008;", 2008},
      {"an article's number before the semicolon that ends the citation",
       "Hartono B, Suryani D. 2021. A low-cost sensor. "
       "Journal of Physics: Conference Series 1880:012001;", 2021},
      {"an access date after a German word",
       "Kingsley, Rebecca: How to read a forest plot, Evidence Matters [online], 29.2.2016, "
       "Online im Internet: https://example.org/forest-plots (besucht am 1.8.2022).", 2016},
      {"bare initials after a surname's comma",
       "Whitaker, J E, Jr. and Pruitt, L (2019). Firearm injuries, 1999 to 2017. "
       "Annals of Emergency Medicine, 74(3): 333-341.", 2019},
      {"an inverted name before an author year's colon",
       "Whitaker, James E./Pruitt, Loretta 2019: Firearm injuries, 1999 to 2017. "
       "In: Annals of Emergency Medicine 74(3), 333-341.", 2019},
      {"a title's first word before its subtitle's colon",
       "Anon, Influenza 1918: lessons for pandemic planning, "
       "Bulletin of the World Health Organization, 86 (9) 2008 657-658.", 2008},
      {"an access date after a French word in the feminine",
       "NICE. Chronic cough in adults, London, NICE, 2024, https://www.nice.org.uk/guidance/ng250 "
       "(Page consult\xc3\xa9" "e le 3 f\xc3\xa9vrier 2025).", 2024},
      {"a corporate author's year with its month",
       "53 World Health Organization. 2022 Mar. Global tuberculosis report 2021. "
       "Geneva: World Health Organization.", 2022},
      {"a corporate author's year with its month in parentheses",
       "World Health Organization. (2022 Mar) Global tuberculosis report 2021. "
       "Geneva. Report No.: WHO/UCN/TB/2021.3.", 2022},
      {"an issue's number in the year range before labelled pages",
       "Greaves, H. Pressure ulcer prevention on the medical ward: an audit. "
       "Nursing Times, 2019, 115 (1987), pp. 34-37.", 2019},
      {"a title in capitals before its subtitle's colon",
       "INFLUENZA 1918: LESSONS FOR PANDEMIC PLANNING. Bulletin of the World Health "
       "Organization, v. 86, n. 9, p. 657-658, 2008.", 2008},
      {"a name in capitals before an author year's colon, a title's article after it",
       "Hartono B, Suryani D 2021: A low-cost sensor. "
       "Journal of Physics: Conference Series, 1880, 012001.", 2021},
      {"a title glued to the author year's period",
       "Centers for Disease Control and Prevention. 2019.Measles cases and outbreaks 2023."
       "CDC.Accessible athttps://www.cdc.gov/measles.Captured on12 May 2023", 2019},
      {"a known given name before the middle initial",
       "Michael D. Rawlinson and Ifeoma Achebe, 2005. Clinical pharmacology 2000: a "
       "handbook, 3rd ed., Edinburgh: Churchill Livingstone.", 2005},
      {"an old volume, its pages and the year that ends the text",
       "Ferreira AL, Kurz M. Mitochondrial permeability transition. "
       "Biochimica et Biophysica Acta 1850, 2089-2097, 2015", 2015},
      {"an old year and the first page that ends the text",
       "Abernathy/S\xc3\xb8rensen/Vaughan, Serum digoxin concentrations and toxicity in "
       "general practice, 1975, 1998", 1975},
      {"a series book's volume after its label",
       "Oyelaran F, Brunner L. Isolation of tumour cells. In: Castillo R (Ed.) Circulating "
       "tumor cells. New York: Humana; 2019; bk. 2001, 1-15.", 2019},
      {"a bare author year before a chapter's pages in the year range",
       "Leclerc, A. 2012 Disorders of calcium metabolism. Pp. 2001\xe2\x80\x93" "2009 in Textbook of "
       "endocrinology, eds. B. Henderson, and R. Olsen. Philadelphia: Saunders.", 2012},
      {"a year glued before a web address",
       "54. National Institute for Health and Care Excellence. Chronic cough in adults. "
       "NICE: London; 2024https://www.nice.org.uk/guidance/ng250. Accessed 3 February 2025.", 2024},
      {"a year between a publisher's colon and the pages'",
       "31. Leclerc A. Disorders of calcium metabolism. In Henderson B, Olsen R (eds): "
       "Textbook of endocrinology, 12th edition. Philadelphia, Saunders: 2012: 2001\xe2\x80\x93" "2009.", 2012},
      {"a date that closes the citation after a web address",
       "Kingsley, Rebecca: How to read a forest plot, Evidence Matters, 2016, "
       "<https://evidencematters.example.org/forest-plots> [03.02.2022].", 2016},
      {"a work's year alone after a web address",
       "Kingsley, R. How to read a forest plot. Evidence Matters. "
       "https://evidencematters.example.org/forest-plots (2016).", 2016},
      {"an old volume, its labelled pages and the year in parentheses",
       "Hartono, B., and D. Suryani, \xe2\x80\x9c" "A low-cost sensor,\xe2\x80\x9d Journal of Physics: Conference "
       "Series, 1880, p. 012001 (2021).", 2021},
      {"an old volume, its labelled issue and the year in parentheses",
       "Ferreira, Ana Lu\xc3\xadsa and Matthias Kurz. 'Mitochondrial Permeability Transition,' "
       "Biochimica Et Biophysica Acta 1850, no. 10 (2015), 2089\xe2\x80\x93" "2097.", 2015},
      {"a particle after the first author's initials",
       "F. von Hartmann, J. Schulze and A. Weber, 2020. Versorgung in Deutschland 2009-2018. "
       "Deutsches \xc3\x84rzteblatt International, 117(21), pp. 363-370.", 2020},
      {"a date with its day that closes the citation after a web address and a label",
       "Kingsley, Rebecca: How to read a forest plot, Evidence Matters, 29.02.2016, "
       "<https://evidencematters.example.org/forest-plots>, Stand: 01.08.2022.", 2016},
      {"a publisher's year after a web address and a comma",
       "Kingsley R. How to read a forest plot. https://example.org/forest-plots, "
       "Saunders, 2016.", 2016},
      {"a year in a web address", "National Center for Health Statistics: Hyattsville, MD 2020. "
       "https://wwwn.cdc.gov/nchs/nhanes/default.aspx?BeginYear=2017.", 2020},
      {"a web address glued to the year", "National Center for Health Statistics. National Health and Nutrition "
       "Examination Survey 2017-2018 data documentation. 2020.https://wwwn.cdc.gov/nchs/default.aspx?BeginYear=2017",
       2020},
      {"a reprint's year after the original's", "Fairbairn, Archibald. (1910) 1987. Lectures on Tropical Diseases. "
       "New York: Dover Publications.", 1987},
      {"a volume and its issue's label before the year", "Ferreira, Ana, and Matthias Kurz. \xe2\x80\x9c"
       "Mitochondrial Permeability Transition.\xe2\x80\x9d Biochimica Et Biophysica Acta 1850, no. 10 (2015): "
       "2089\xe2\x80\x93" "97.", 2015},
      {"the first author inverted, the others initials first", "Petrescu, I., A. Holm & D. Kiely, 2017. Trends in "
       "measles incidence in Europe, 2000-2015. Eurosurveillance, 22: 30521", 2017},
      {"a bare year after a comma before an older volume", "Y\xc4\xb1lmaz, E., and A. Demir, 2020 Takotsubo "
       "cardiomyopathy after a scorpion sting: a case report. Case Reports in Cardiology 2019: 7012345.", 2020},
      {"a year in parentheses after the volume and issue, before pages", "Ferreira, A.L., and Kurz, M., "
       "\xe2\x80\x98Mitochondrial Permeability Transition\xe2\x80\x99, Biochimica Et Biophysica Acta, 1850, 10 (2015), "
       "2089\xe2\x80\x93" "97.", 2015},
      {"an issue in parentheses after the year and volume", "Greaves, H. Pressure Ulcer Prevention. Nursing Times "
       "2019, 115 (1987), 34\xe2\x80\x93" "37.", 2019},
      {"a meeting's date before its proceedings' year", "Smith J. Dose calculation. In: Proceedings of the meeting "
       "2006 (2007). Berlin: Springer.", 2007},
  };
  // The rows on reprints pull in different directions and have to pass together. "(1910/1987)",
  // "(1910) 1987" and "1987 (1910)" all expect 1987, so neither the first nor the last number wins
  // as such, while "(1999/2000)" is a season and expects 1999. The table before this one adds
  // "1904. Reissued in 2010", which keeps the original's 1904.
  expectYears(Cases);
}

// Forms of the year that languages, legal styles and markups write: the
// words that join authors, years glued to volumes, fields, the East Asian
// word for "year", a year before its volume and slash.
TEST(CitationYearTest, ReadsTheYearInTheFormsOfMoreLanguagesAndMarkups) {
  // Signs and words around the number carry the meaning here. "Medicine 2019/74" puts the year
  // before the slash, while in "1850/10 (2015)" the slash joins volume and issue and the
  // parentheses hold the year. "21(1895):221" and "101:2015) 1204" have the year glued to a
  // volume, the second with one parenthesis missing. In the markup row the year field's 2023 beats
  // the title's 2021. Dates of access still give way in these forms: "NICE, 2024. Web. 3 Feb.
  // 2025." expects 2024.
  const TYearCase Cases[] = {
      {"the last author joined by a Slovene word after initials",
       "Hartono, B. in Suryani, D. (2021). A low-cost sensor. Journal of Physics: Conference Series, 1880, 012001.",
       2021},
      {"a title's word that joins nothing", "Antimicrobial Resistance Surveillance in Europe 2014. 2015. "
       "European Centre for Disease Prevention and Control.", 2015},
      {"authors joined by a Persian word",
       "Whitaker\xd8\x8c J.E.\xd8\x8c Jr. \xd9\x88 Pruitt\xd8\x8c L. 2019. Firearm injuries in "
       "rural emergency departments, 1999 to 2017. Annals of "
       "Emergency Medicine\xd8\x8c 74(3): 333\xe2\x80\x93" "341.", 2019},
      {"a year in parentheses after an issue glued to its volume",
       "Abernathy, L. \xe2\x80\x98Serum digoxin, a review of 1998 cases\xe2\x80\x99. Acta "
       "Medica Scandinavica 198,3(1975):1998\xe2\x80\x93" "2004.", 1975},
      {"a year glued to the volume before the pages' colon, and no other",
       "Hartmann, E. \xe2\x80\x98\xc3\x9c" "ber die Behandlung\xe2\x80\x99. Deutsche Medicinische "
       "Wochenschrift 21(1895):221\xe2\x80\x93" "224.", 1895},
      {"a year after the volume's colon, and no other", "WHITFIELD, Robert - Nurse-led titration of beta-blockers. "
       "Heart. 101:2015) 1204\xe2\x80\x93" "1210.", 2015},
      {"a markup's year field", "<cite|journal|title=Economic costs of diabetes in Europe in "
       "2021 |journal=Diabetes Care |year=2023 |volume=46 >", 2023},
      {"a year the East Asian word marks, after a quoted title's",
       "\xe3\x80\x94" "19\xe3\x80\x95 American Diabetes Association\xef\xbc\x9a\xe3\x80\x8a" "Economic "
       "costs of diabetes in Europe in 2021\xe3\x80\x8b\xef\xbc\x8c\xe8\xbd\xbd\xe3\x80\x8a" "Diabetes Care"
       "\xe3\x80\x8b" "2023\xe5\xb9\xb4\xe7\xac\xac" "2\xe6\x9c\x9f\xe3\x80\x82", 2023},
      {"an access date the East Asian word marks", "Centers for Disease Control and Prevention. Measles cases. "
       "CDC. 2019. [Internet]. https://www.cdc.gov/measles [\xe5\x8f\x82\xe7\x85\xa7 "
       "2023\xe5\xb9\xb4" "5\xe6\x9c\x88" "12\xe6\x97\xa5]", 2019},
      {"a decade the East Asian words mark",
       "\xe5\xae\x87\xe6\xb2\xbb\xe9\x84\x95\xe6\xaf\x85. 1985. \xe8\xbf\x91\xe4\xbb\xa3\xe9\x9f\x93"
       "\xe5\x9c\x8b\xe5\x85\xac\xe5\x85\xb1\xe5\x9c\x96\xe6\x9b\xb8\xe9\xa4\xa8\xe5\x8f\xb2\xe3\x81\xae"
       "\xe7\xa1\x8f\xe7\xa9\xb6\xe3\x83\xbc\xe9\x96\x8b\xe8\x8a\xb1\xe6\x9c\x9f\xe3\x81\x8b\xe3\x82\x89"
       "1920\xe5\xb9\xb4\xe4\xbb\xa3\xe3\x81\xbe\xe3\x81\xa7\xe3\x83\xbc. \xe5\x8f\x83\xe8\x80\x83"
       "\xe6\x9b\xb8\xe8\xaa\x8c\xe7\xa1\x8f\xe7\xa9\xb6, 30: 1-22.", 1985},
      {"a year before its volume and slash",
       "J.E. Whitaker Jr. & L. Pruitt, \xe2\x80\x98" "Firearm injuries in rural "
       "emergency departments, 1999 to 2017\xe2\x80\x99, Annals of Emergency "
       "Medicine 2019/74, afl. 3, p. 333\xe2\x80\x93" "341.", 2019},
      {"a volume before its issue and slash", "Ferreira, A. L. und M. Kurz: \xe2\x80\x9eMitochondrial permeability "
       "transition in 2010\xe2\x80\x9c, in: Biochimica et Biophysica Acta "
       "1850/10 (2015), S. 2089\xe2\x80\x93" "2097.", 2015},
      {"an unknown author's German mark before the year's colon",
       "o. A. 2015: Antimicrobial resistance surveillance in Europe 2014. In: European "
       "Centre for Disease Prevention and Control.", 2015},
      {"an unknown author's mark in lower case",
       "anonimo 2015: anonimo, Antimicrobial resistance surveillance in Europe 2014.", 2015},
      {"an unknown author's mark glued to the editors'",
       "Nieminen, A., and C. Ortiz (Editors)Anon (2009). Proceedings of the 2008 Nordic "
       "Conference on Patient Safety. Karolinska University Press, Stockholm.", 2009},
      {"an unknown author's mark after the editors' list",
       "Nieminen, Aino; Ortiz, Carmen (Hrsg.). o A (2009). Proceedings of the 2008 Nordic "
       "Conference on Patient Safety. Stockholm: Karolinska University Press.", 2009},
      {"names without signs before the German \"and others\" and the year",
       "Lindqvist, Maria Oskar Brandt Helena Sousa Pieter J. Mulder Ana Costa u. a. 2021. "
       "\xe2\x80\x9e" "2020 update on the management of gout\xe2\x80\x9c. In Rheumatology International 43 "
       "(2) 3. Februar: 201\xe2\x80\x93" "215.", 2021},
      {"a name after a joining word that follows an author's suffix, before the year's colon",
       "Okafor, Daniel M., Jr. and Zebulon Talbot 2018: Burn injuries in rural clinics, 1995 to 2016. "
       "Burns 44 (2): 301\xe2\x80\x93" "309.", 2018},
      {"an unknown author's German mark written out",
       "ohne Autor (2015): Antimicrobial resistance surveillance in Europe 2014. In: "
       "European Centre for Disease Prevention and Control.", 2015},
      {"surnames and initials joined by \"&\" before the year's colon",
       "Donnelly K. Everett B. & Kaur H. 2018: 2017 ACC/AHA guideline for the management "
       "of pulmonary embolism in adults. Circulation 138: e426\xe2\x80\x93" "e483.", 2018},
      {"the German \"and others\" before a quoted title that opens with a year",
       "Kettunen, Juha, Willem Wijnberg, Tor Eriksen, u. a. \xe2\x80\x9e" "2019 ESC "
       "Guidelines for the diagnosis of chronic venous insufficiency\xe2\x80\x9c. European "
       "Heart Journal 41, Nr. 5 (14. J\xc3\xa4nner 2020): 512\xe2\x80\x93" "80.", 2020},
      {"a Danish month glued to the year",
       "World Health Organization (2022marts). Global tuberculosis report 2021 (nr. "
       "WHO/UCN/TB/2021.3). Geneva: World Health Organization.", 2022},
      {"a Turkish access date",
       "Antimicrobial resistance surveillance in Europe 2014. 2015, Kas\xc4\xb1m 16. "
       "Geli\xc5\x9f tarihi 08 Mart 2021, g\xc3\xb6nderen "
       "https://www.ecdc.europa.eu/en/antimicrobial-resistance/surveillance-2014", 2015},
      {"a capitalised title glued to the year's parenthesis",
       "Laurent, M. & Hoffmann, K. (2013)Sugammadex and postoperative pulmonary "
       "complications after laparoscopy. In Proceedings of the 2012 European Congress of "
       "Anaesthesiology pp 112\xe2\x80\x93" "118. Brussels: European Society of "
       "Anaesthesiology.", 2013},
      {"an edition's number in parentheses after the year",
       "Rawlinson M. D. , Achebe I. 2005 (3\xe1\xb5\x89 \xc3\xa9" "d.) : Clinical "
       "pharmacology 2000: a handbook, Edinburgh, Churchill Livingstone.", 2005},
      {"a date in digits in parentheses opening the citation",
       "(16.11.2015). Antimicrobial resistance surveillance in Europe 2014., URL: "
       "https://www.ecdc.europa.eu/en/antimicrobial-resistance/surveillance-2014, "
       "08.03.2021.", 2015},
      {"a known given name before the surname and the year's colon",
       "Y\xc4\xb1lmaz, Emre und Ay\xc5\x9f" "e Demir 2020: Takotsubo cardiomyopathy after "
       "a scorpion sting: a case report. Case Reports in Cardiology 2019 : 7012345.", 2020},
      {"the author list going on after the first author's period",
       "von Hartmann Friederike. Jens Schulze y Anja Weber (2020). \xe2\x80\x9cVersorgung "
       "von Patienten mit Herzinsuffizienz in Deutschland 2009-2018\xe2\x80\x9d. Deutsches "
       "\xc3\x84rzteblatt International. vol. 117. No. 21. 22 de mayo.", 2020},
      {"the author list going on with a known given name after its joining word",
       "Petrescu Ioana. Anders Holm y Declan Kiely (2017). \xe2\x80\x9cTrends in measles "
       "incidence in Europe, 2000-2015\xe2\x80\x9d. Eurosurveillance. vol. 22. No. 17. 27 "
       "de abril.", 2017},
      {"the date a page was seen after its medium's word",
       "National Institute for Health and Care Excellence. Chronic Cough in Adults: "
       "Diagnosis and Management. London: NICE, 2024. Web. 3 Feb. 2025.", 2024},
  };
  expectYears(Cases);
}

// Over the labelled citations and the shapes above: wherever the plain rule
// gives the true year, the parser gives it too.
TEST(LabelledCitationsTest, YearIsRightWhereverThePlainRuleIs) {
  // Both sources are brought to one form, the text and its true year, so that the loop below
  // treats them alike. The pairs own their strings, and the table rows can go out of scope once
  // they are copied.
  std::vector<std::pair<String, Integer>> Citations;
  // These are zero-based columns of the table, so the year is the third cell and the text the
  // sixth. The unscoped enum lets the names serve directly as indexes; the Year read from the
  // parser's result further down is a member and does not clash with them.
  enum { Year = 2, Citation = 5 };
  // Each row must have at least six cells, since an index past the end of a QStringList is not
  // allowed. toInt() gives 0 for a cell that holds no number.
  for (const QStringList& Row : tableRows("citations.tsv")) Citations.emplace_back(Row[Citation], Row[Year].toInt());
  // Rows that expect CitationsYear come along as well. For them the true answer is that no year
  // was found, and both rules are right when they fall back to the current year.
  for (const TYearCase& Shape : YearShapes) Citations.emplace_back(String::fromUtf8(Shape.Text), Shape.Year);
  int PlainRight = 0, ParserRight = 0;
  for (const auto& [Text, TrueYear] : Citations) {
    // Unlike the case tables, these entries have no names, so the whole citation is the trace.
    SCOPED_TRACE(Text.toStdString());
    // This is the full path a pasted citation takes, not the year rule alone: the parser first
    // removes parts such as a list number and then settles the year. A case can therefore pass in
    // expectYears and still fail here.
    const Integer Parsed = ParseCitationText(Text, DoiResolverPrefix, CitationsYear).Year;
    // The comparison adds 0 or 1. It stands before the skip below, so the count also covers
    // citations that only the parser gets right.
    ParserRight += Parsed == TrueYear;
    // The promise goes one way only: the parser may not lose a year the plain rule finds. Where
    // the plain rule itself is wrong, nothing is asserted and a miss of the parser shows only in
    // the printed count. Without this skip the test would demand that each citation be read
    // correctly.
    if (plainRuleYear(Text, CitationsYear) != TrueYear) continue;
    ++PlainRight;
    EXPECT_EQ(Parsed, TrueYear);
  }
  // The figures are for the reader and decide nothing. They show how far the two rules are apart,
  // which a passing test would otherwise hide.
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
  // The path is given from the root of the source tree and completed by SourcePath, so the test
  // does not name the directory it is run from.
  const String Path = SourcePath(QStringLiteral("tests/app/data/citations/years.tsv"));
  // The file is read whole and decoded before it is split, so positions in a line count characters
  // of the decoded text. Skipping empty parts drops blank lines and the empty piece after a final
  // line break, which would otherwise spoil the count of lines.
  QStringList Lines = String::fromUtf8(FileBytes(Path)).split(u'\n', Qt::SkipEmptyParts);
  // The first line that is not empty is taken as the column headings, whatever it holds; a file
  // without headings would lose its first entry. The check is needed because removeFirst() may not
  // be called on an empty list, which is what an empty file gives.
  if (!Lines.isEmpty()) Lines.removeFirst();
  for (const String& Line : Lines) {
    // Only the first tab parts label and text, so a further tab stays inside the citation. A line
    // without a tab gives -1.
    const qsizetype Tab = Line.indexOf(u'\t');
    // The test against 0 leaves out lines without a tab and lines that begin with one, as neither
    // has a label. Such lines vanish here without a message, and the callers notice them only
    // because the number of entries no longer equals LabelledLines. For a line "1967", tab, text,
    // Tab is 4: left(4) is the label and mid(5) the citation. trimmed() also removes a carriage
    // return left by Windows line ends.
    if (Tab > 0) Result.emplace_back(Line.left(Tab).toInt(), Line.mid(Tab + 1).trimmed());
  }
  return Result;
}

// This counts the entries after the heading is removed, not the lines of the file, and has to
// change together with the file. It has the type that size() returns, so the comparison mixes no
// signed and unsigned numbers.
constexpr std::size_t LabelledLines = 8391;

// The year rule as a whole, beside the plain rule: at least 99.85% right,
// never wrong where the plain rule is right, and the current year, where it
// is wrong, only for a text without a four-digit number from 1800 to next
// year.  Each miss is printed.  The current year is the one the file was
// measured in, so the window of the last 40 years stays put.
TEST(LabelledCitationsTest, YearsOfReferenceListsMeetTheirGoals) {
  // Being constexpr, the value can be used in the lambda below without a capture. It is kept apart
  // from CitationsYear: the labels were measured against this year, and the year window of the
  // rules moves with the current year passed in, so changing it can change results without any
  // change in the parser.
  constexpr Integer MeasuredYear = 2026;
  const std::vector<std::pair<Integer, String>> Labelled = labelledYears();
  // ASSERT ends the test here, which matters because the goals below would hold for an empty list:
  // with no rows the comparison becomes 0 >= 0 and the two counts stay 0. It also keeps the
  // percentages from dividing by zero.
  ASSERT_EQ(Labelled.size(), LabelledLines);
  // four digits from 1800 to next year ("1786. London." holds none)
  const auto holdsYearNumber = [](const String& Text) {
    // The digits are taken as whole runs, so a four-digit piece of a longer number does not count:
    // "2003456" is one run of seven digits and not the year 2003.
    const std::vector<String> Runs = FindNumbers(Text);
    // One run that could be a year is enough, and the search stops there. With the measured year
    // of 2026 the range goes from 1800 to 2027, both included, so "1967" counts while "1786" and
    // "2030" do not.
    return std::any_of(Runs.begin(), Runs.end(), [](const String& Run) {
      return Run.size() == 4 && Run.toInt() >= 1800 && Run.toInt() <= MeasuredYear + 1;
    });
  };
  // PlainOnly and CurrentOverANumber count kinds of misses and must end at 0. The others feed the
  // share of right answers; PlainRight is only printed, to show what the parser gains over the
  // plain rule.
  int Rows = 0, Right = 0, PlainRight = 0, PlainOnly = 0, CurrentOverANumber = 0;
  for (const auto& [Label, Citation] : Labelled) {
    // Parser and plain rule get the same text and the same current year, so a difference between
    // them comes from the rules and not from their input.
    const Integer Parsed = ParseCitationText(Citation, DoiResolverPrefix, MeasuredYear).Year;
    const Integer Plain = plainRuleYear(Citation, MeasuredYear);
    ++Rows;
    // This is counted before the right answers leave the loop, since the printed share of the
    // plain rule is taken over all rows and not over the parser's misses.
    PlainRight += Plain == Label;
    // From here on only misses remain, so the counts and the print below need not ask again
    // whether the parser was right.
    if (Parsed == Label) {
      ++Right;
      continue;
    }
    // As this line is reached only after a miss, it counts citations where the plain rule would
    // have done better. A single one fails the test, whatever the overall share.
    PlainOnly += Plain == Label;
    // A miss that gives 2026 means that the parser fell back although some number could have been
    // the year. For a text with "1967" in it this counts; for one whose only four digits are
    // "1786" it does not. The cheap comparison comes first, so the text is searched for numbers
    // only when the result is the current year.
    CurrentOverANumber += Parsed == MeasuredYear && holdsYearNumber(Citation);
    // The line reads as the result, then the label, then the text, so "1990 for 1967" means that
    // 1967 was expected. It is printed even when the goals are met, because up to a dozen misses
    // are allowed and would otherwise go unseen.
    std::printf("%d for %d%s: %s\n", Parsed, Label, Plain == Label ? " (the plain rule right)" : "",
                qPrintable(Citation));
  }
  // Multiplying by 100.0 first turns the division into one of floating-point numbers; with whole
  // numbers a share below one would become 0.
  std::printf("%d citations: the parser right in %d (%.2f%%), the plain rule in %d (%.2f%%); the plain rule right "
              "and the parser wrong in %d; the current year where a number could be the year in %d\n",
              Rows, Right, 100.0 * Right / Rows, PlainRight, 100.0 * PlainRight / Rows, PlainOnly,
              CurrentOverANumber);
  // The share is compared in whole numbers to keep rounding out of the decision. With 8391 rows
  // the right side is 83,784,135, so 8378 right answers (83,780,000) fail and 8379 (83,790,000)
  // pass, which leaves room for 12 misses. The products stay far below the limit of a 32-bit int.
  EXPECT_GE(Right * 10000, Rows * 9985);
  // The room for misses does not extend to these: each of the misses allowed above must be one the
  // plain rule gets wrong as well.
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
  // The name of the matched form, used as a key for the printed figures. It is empty when no form
  // fits, and it points at a string literal, so nothing has to be freed.
  const char* Shape;
  // Read this field first. The offsets below may be filled in even when this one is -1, for a
  // title that was found but turned down, and they mean nothing then. The offsets of the struct
  // count from the start of the whole citation, not of the title.
  qsizetype End = -1;        // where the title ends before its sign; -1: no title found
  qsizetype FirstWord = -1;  // where the title's first word ends
  qsizetype Start = -1;      // where the title's first word begins
  // Equal to FirstWord when the second half of the title holds no blank, so the two places can
  // fall together.
  qsizetype Middle = -1;     // the blank nearest the title's middle
};

// Tries the known forms one after the other and takes the first whose pattern fits the start of
// the text. The end of that match is where the title begins, and the title lambda then looks for
// its end. A form that fits but yields no usable title still ends the search, so later patterns
// are not tried. The patterns are static and so are compiled once, which counts with thousands of
// citations; Name and Authors must come before the patterns built from them.
TTitlePlace titlePlace(const String& Citation, Integer Year) {
  // One piece of an author list: a capitalised word, a group of initials with periods, or a
  // joining word or particle. Any capitalised word passes as a surname, so "World Health
  // Organization" fits too. A bare initial as in "Smith J" does not, because a surname needs at
  // least two characters and an initial its period; such lists are left to the Vancouver pattern.
  static const String Name =
      QStringLiteral("(?:\\p{Lu}[\\p{L}'\u2019-]+,?|(?:\\p{Lu}\\.-?)+,?|and|&|et al\\.,?|van|von|de|der|den|la)");
  // The pieces are parted by exactly one blank, and none follows the last piece, so each pattern
  // built on this one has to supply what comes next: a blank and a year, a colon, or a blank and a
  // quotation mark. The anchor keeps a row of capitalised words later in the text from being taken
  // for authors.
  static const String Authors = QStringLiteral("^(?:") + Name + QStringLiteral(" )*") + Name;
  // The year is captured so that the caller can compare it with the label. Each parenthesis is
  // optional by itself, and a letter as in "2019a" stays outside the capture. The lookahead checks
  // the title's first sign without consuming it, so the match ends exactly where the title begins:
  // in "Smith, J. (2019). Title" it covers 18 characters, and "T" stands at offset 18. When a
  // quotation mark opens the title, that mark is left unconsumed as well.
  static const QRegularExpression NameYear(Authors +
                                           QStringLiteral(" \\(?(\\d{4})[a-z]?\\)?[.,] (?=[\\p{Lu}\"\u201c])"));
  // Initials stand here without periods, up to three of them. With several authors one initial is
  // enough, as in "Smith J, Jones K."; a single author needs two or three, so "Kellner R. Title"
  // does not fit. An "et al" is accepted only after at least two names. The period and blank that
  // close the list belong to the match, the capital that opens the title does not.
  static const QRegularExpression Vancouver(
      QStringLiteral("^(?:(?:\\p{Lu}[\\p{L}'\u2019-]+ \\p{Lu}{1,3}, )+\\p{Lu}[\\p{L}'\u2019-]+ \\p{Lu}{1,3}(?:, et "
                     "al)?|\\p{Lu}[\\p{L}'\u2019-]+ \\p{Lu}{2,3})\\. (?=\\p{Lu})"));
  // A colon followed by the word "In" introduces the containing book and not a title, so it is
  // turned down. The word boundary keeps titles such as "Influenza in adults" acceptable.
  static const QRegularExpression Colon(Authors + QStringLiteral(": (?!In\\b)(?=\\p{Lu})"));
  // With no year or sign between authors and title, the lookahead has to tell a title from one
  // more surname: it asks for a capitalised word, a blank and then a small letter. In "Smith, J.,
  // Jones, K. Title of trials" the repeated group takes "Smith, J., ", the last part takes "Jones,
  // K. ", and "Title o" meets the condition. "Jones, K." would not, as a comma follows the
  // surname. A title whose second word is capitalised is not found this way.
  static const QRegularExpression SurnameFirst(QStringLiteral(
      "^(?:\\p{Lu}[\\p{L}'\u2019-]+, (?:\\p{Lu}\\.-? ?)+, (?:and |& )?)*\\p{Lu}[\\p{L}'\u2019-]+, (?:\\p{Lu}\\. ?)*"
      "\\p{Lu}\\. (?=\\p{Lu}\\p{Ll}+ \\p{Ll})"));
  // The mirror of the pattern above, with the same condition on the title's first two words. For
  // "J. Smith and K. Jones. Title of trials" the group takes "J. Smith and " and the rest "K.
  // Jones. ". The period after the last surname is required, since it is the only mark that the
  // list is over.
  static const QRegularExpression InitialsFirst(QStringLiteral(
      "^(?:(?:\\p{Lu}\\.-? ?)+\\p{Lu}[\\p{L}'\u2019-]+(?:, | and | & |, and ))*"
      "(?:\\p{Lu}\\.-? ?)+\\p{Lu}[\\p{L}'\u2019-]+\\. (?=\\p{Lu}\\p{Ll}+ \\p{Ll})"));
  // Here the opening quotation mark is consumed, unlike in NameYear, so the match ends on the
  // title's first letter. The title lambda then sees no mark at its start and relies on the caller
  // passing QuoteEnd. Moving the mark into the lookahead would be caught by the lambda too, but
  // both ways must leave Start on the first letter.
  static const QRegularExpression Quoted(Authors + QStringLiteral(",? [\"\u201c](?=\\p{L})"));
  // not after an initial: "J. Zhejiang Univ."
  static const QRegularExpression SentenceEnd(QStringLiteral("(?<!\\b\\p{L})[.?!] "),
                                              QRegularExpression::UseUnicodePropertiesOption);
  // A comma or period before the closing mark is part of the match, so the title ends before it:
  // in "Salt and stroke," the end falls on the comma, and a phrase put there comes before the
  // sign. The straight mark is accepted as well as the curly one.
  static const QRegularExpression QuoteEnd(QStringLiteral("[,.]?[\"\u201d]"));
  // Turns the start of a title into its offsets. It gets the sign that ends the title from the
  // caller but overrides it when the title opens with a quotation mark. It captures the enclosing
  // variables by reference and is used only within this call.
  const auto title = [&](const char* Shape, qsizetype Start, const QRegularExpression& SentenceOrQuoteEnd) {
    // Reading the character at Start is within bounds, because each pattern that leads here looks
    // ahead to at least one character after its match.
    const bool InQuotes = Citation[Start] == u'"' || Citation[Start] == u'\u201c';
    // A quoted title may hold a period and a blank of its own, so only the closing mark may end
    // it.
    const QRegularExpression& End = InQuotes ? QuoteEnd : SentenceOrQuoteEnd;
    // Steps over the opening mark. Otherwise the search below would find that same mark as the end
    // and give an empty title.
    Start += InQuotes ? 1 : 0;
    // The whole citation is searched from an offset, not a copy of its rest, so the positions in
    // the match count from the start of the citation like the other offsets.
    const QRegularExpressionMatch Match = End.match(Citation, Start);
    // Without an end sign there is no title to work with, and End keeps its -1. This also happens
    // to an unquoted title whose period ends the text, as SentenceEnd wants a blank after the
    // sign.
    if (!Match.hasMatch()) return TTitlePlace{Shape};
    // A view avoids copying the title. It stays valid because Citation outlives it, and the length
    // cannot be negative, as the search began at Start.
    const QStringView Title = QStringView(Citation).sliced(Start, Match.capturedStart() - Start);
    // A word of at least three small letters sets running text apart from a row of names or an
    // abbreviated journal such as "J. Clin. Med.". The Unicode option makes the word boundaries
    // count accented and Cyrillic letters as letters; without it a boundary could fall inside a
    // word.
    static const QRegularExpression RunningWord(QStringLiteral("\\b\\p{Ll}{3,}\\b"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    // A title that already holds such a number is left out, so that the year put in later is the
    // only one in the title and a change in the result can be traced to it.
    static const QRegularExpression FourDigits(QStringLiteral("\\d{4}"));
    // Two blanks mean three words. This condition also makes the offsets below meaningful, as a
    // title that passes has a first blank for certain.
    const bool Plain =
        Title.count(u' ') >= 2 && RunningWord.match(Title).hasMatch() && !FourDigits.match(Title).hasMatch();
    // The offset of the first blank, so text put in here follows the first word and the old blank
    // then parts it from the second. For a title of one word indexOf gives -1 and the value is of
    // no use, but Plain is false then.
    const qsizetype FirstWord = Start + Title.indexOf(u' ');
    // The first blank at or after half the length, which need not be the nearest on both sides.
    // For "Diagnosis and management of chronic heart failure", 49 characters long, the search
    // starts at 24 and finds the blank after "management" right there. When the last word covers
    // the whole second half there is no such blank, and the line below falls back to the first
    // word's end.
    const qsizetype Middle = Title.indexOf(u' ', Title.size() / 2);
    // End is the place of the end sign itself and not behind it, so text put in at End comes
    // before the period or the closing comma and mark.
    return TTitlePlace{Shape, Plain ? Match.capturedStart() : -1, FirstWord, Start,
                       Middle < 0 ? FirstWord : Start + Middle};
  };
  // The year found must be the label. In a text that begins like a name-year list but whose label
  // is another year, the number may belong to the title, and the other forms get their turn. This
  // form comes first because it alone is confirmed by a known fact about the citation and not just
  // by its shape.
  if (const auto Match = NameYear.match(Citation); Match.hasMatch() && Match.captured(1).toInt() == Year)
    return title("name-year", Match.capturedEnd(), SentenceEnd);
  if (const auto Match = Vancouver.match(Citation); Match.hasMatch())
    return title("Vancouver", Match.capturedEnd(), SentenceEnd);
  // QuoteEnd is passed because the pattern has already consumed the opening mark, and the lambda
  // cannot see any more that the title is quoted.
  if (const auto Match = Quoted.match(Citation); Match.hasMatch())
    return title("quoted title", Match.capturedEnd(), QuoteEnd);
  if (const auto Match = Colon.match(Citation); Match.hasMatch())
    return title("authors and colon", Match.capturedEnd(), SentenceEnd);
  // This and the next pattern come last. They have no year, colon or quotation mark to go by and
  // lean on the look of the title's first two words.
  if (const auto Match = InitialsFirst.match(Citation); Match.hasMatch())
    return title("initials first", Match.capturedEnd(), SentenceEnd);
  if (const auto Match = SurnameFirst.match(Citation); Match.hasMatch())
    return title("surnames first", Match.capturedEnd(), SentenceEnd);
  // No form fits. The empty name and the default End of -1 make the caller skip the citation, so
  // an unknown style lowers the number of lines tested but causes no failure.
  return {""};
}

// Year-bearing phrases a title holds (%1 is the year, Year the one put in
// unless it is the citation's own): a date with a month in each of the
// catalog's languages, a year in parentheses, "of 1999", "OMS 2008", a
// count of patients, a name and year, and the years that open the titles
// of guidelines, updates and histories.
struct TTitlePhrase {
  // Held as UTF-8, so it has to be converted with fromUtf8 before the year replaces the %1. The
  // first byte is looked at by placedInTitle, so a phrase in parentheses must begin with the
  // parenthesis itself.
  const char* Phrase;
  // The year is replaced by the callers when it equals the one they expect, so this value need not
  // differ from the labels.
  Integer Year;
};
// The words around each number are part of the test: a month, a preposition or a count tempts the
// rule in a different way, and "Influenza:" puts a colon into the title. There are 15 phrases and
// four places, and the one in parentheses is not put at the start, so each title gets 15 x 4 - 1 =
// 59 variants. A new phrase adds up to four parses for each citation tested.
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
// C++ offers no way to walk through an enum's values, so the loops use this list. A new place has
// to be added here, in spotName and in withTitlePhrase, or it is not tested.
constexpr TTitleSpot TitleSpots[] = {TTitleSpot::Start, TTitleSpot::AfterFirstWord, TTitleSpot::Middle,
                                     TTitleSpot::End};
// The names serve as keys of the same map as the title shapes, so a name must not equal one of
// those, or the two counts would be added together.
const char* spotName(TTitleSpot Spot) {
  // There is no default, which lets a compiler warn when a new place has no case. The return after
  // the switch covers values outside the list.
  switch (Spot) {
  case TTitleSpot::Start: return "at the first word";
  case TTitleSpot::AfterFirstWord: return "after the first word";
  case TTitleSpot::Middle: return "at the middle";
  case TTitleSpot::End: return "at the end";
  }
  return "";
}

bool placedInTitle(const TTitlePhrase& Phrase, TTitleSpot Spot) {
  // Only the pair of the first place and a phrase opening with a parenthesis is refused. "Smith J
  // (1972) Title" would state a publication year, and expecting the label there would be wrong.
  // Comparing one byte is enough for the Cyrillic phrase too, since UTF-8 uses no ASCII byte
  // inside a longer character.
  return Spot != TTitleSpot::Start || Phrase.Phrase[0] != '(';
}

// Text with Phrase put into its title (which begins at Start, its first
// word ending at FirstWord) at Spot.
String withTitlePhrase(const String& Text, const TTitlePlace& Place, TTitleSpot Spot, const String& Phrase) {
  // The offsets must have been measured on this very Text; a copy with something already put in
  // would shift them. Each case builds a new string and leaves Text as it was, so one citation
  // serves for all phrases and places.
  switch (Spot) {
  // The phrase comes before a letter here, so the new blank goes after it: "2019 ESC Guidelines on
  // Diagnosis and management".
  case TTitleSpot::Start: return Text.left(Place.Start) + Phrase + u' ' + Text.mid(Place.Start);
  // The offset points at an existing blank, which ends up behind the phrase, so only the one
  // before it is new: "Diagnosis of 1999 and management". The middle works in the same way.
  case TTitleSpot::AfterFirstWord: return Text.left(Place.FirstWord) + u' ' + Phrase + Text.mid(Place.FirstWord);
  case TTitleSpot::Middle: return Text.left(Place.Middle) + u' ' + Phrase + Text.mid(Place.Middle);
  // What follows is the end sign, so the phrase needs no blank behind it and becomes the title's
  // last words: "heart failure of 1999." followed by the source. A title in quotation marks keeps
  // its comma and closing mark after the phrase.
  case TTitleSpot::End: return Text.left(Place.End) + u' ' + Phrase + Text.mid(Place.End);
  }
  return Text;
}

// Every labelled line of years.tsv whose title the shape of its text shows,
// and that the parser reads right, keeps its year with each year-bearing
// phrase put at each place of its title.  The figures are printed by shape
// and by place.
TEST(LabelledCitationsTest, YearsKeepTheirLabelWithAYearPutIntoTheTitle) {
  // The same year as in the test of the goals, so that a citation counts as read correctly here
  // exactly when it does there.
  constexpr Integer MeasuredYear = 2026;
  const std::vector<std::pair<Integer, String>> Labelled = labelledYears();
  // The check for a complete file comes before the work. Without it a cut file would only show as
  // a low number of labels at the end.
  ASSERT_EQ(Labelled.size(), LabelledLines);
  // A new key starts with both counts at 0, since the map sets up its values that way, so no shape
  // or place has to be registered beforehand.
  std::map<std::string, std::pair<int, int>> Figures;  // shape or place: lines, right
  // Labels counts citations, Lines the texts made from them, so Lines is 59 times Labels with the
  // present phrases and places.
  int Labels = 0, Lines = 0, Right = 0;
  for (const auto& [Label, Citation] : Labelled) {
    // The label goes in as well, because the name-year form is accepted only when its year agrees
    // with it.
    const TTitlePlace Place = titlePlace(Citation, Label);
    // A citation the parser already misreads would fail with any phrase and say nothing about
    // titles, so only those read correctly as they stand go on. A failure below is then caused by
    // the phrase put in. The check for a title comes first and spares the parser the citations
    // without one.
    if (Place.End < 0 || ParseCitationText(Citation, DoiResolverPrefix, MeasuredYear).Year != Label) continue;
    ++Labels;
    for (const TTitlePhrase& Phrase : TitlePhrases)
      for (const TTitleSpot Spot : TitleSpots) {
        // Refused pairs are not counted either, so the figure for the first place is lower than
        // those for the other three.
        if (!placedInTitle(Phrase, Spot)) continue;
        // The year in the title must differ from the label, or a parser that picks the title's
        // year would still seem right. For a citation labelled 2008, "OMS 2008" becomes "OMS
        // 2003"; with another label the phrase keeps its own year.
        const Integer PhraseYear = Phrase.Year == Label ? Phrase.Year - 5 : Phrase.Year;
        // arg() is applied to the phrase alone, before it goes into the citation. Applied to the
        // finished text, it could also replace a percent sign with a digit that the citation
        // itself holds, for instance in a web address.
        const String Text = withTitlePhrase(Citation, Place, Spot, String::fromUtf8(Phrase.Phrase).arg(PhraseYear));
        const bool Kept = ParseCitationText(Text, DoiResolverPrefix, MeasuredYear).Year == Label;
        // Each line is counted twice, once under the shape of its author list and once under the
        // place of the phrase, so the printed counts add up to twice Lines. This shows whether
        // misses gather in one form or in one place.
        for (const std::string& Key : {std::string(Place.Shape), std::string(spotName(Spot))}) {
          ++Figures[Key].first;
          Figures[Key].second += Kept;
        }
        ++Lines;
        Right += Kept;
        // The text is parsed again only to show the year that was wrongly taken, which costs time
        // in the case of failure alone. ADD_FAILURE does not end the test, so the remaining lines
        // still run and the figures below are complete.
        if (!Kept) ADD_FAILURE() << ParseCitationText(Text, DoiResolverPrefix, MeasuredYear).Year << " for " << Label
                                 << ": " << Text.toStdString();
      }
  }
  // The map is sorted by key, so the order of the lines is the same in each run and two printouts
  // can be compared directly.
  for (const auto& [Key, Counts] : Figures)
    std::printf("%s: %d lines, %d keep their year\n", Key.c_str(), Counts.first, Counts.second);
  std::printf("%d labelled lines, %d lines with a year in the title: %d keep their year\n", Labels, Lines, Right);
  // Wrong years have already been reported one by one; this guards against testing too little. If
  // titlePlace stopped recognising a common form, or the parser misread many plain citations, the
  // loop would skip them without a failure. With 59 variants each, 2000 labels mean at least
  // 118,000 parsed lines.
  EXPECT_GE(Labels, 2000);
}

// Titles that hold a year at each place, after each shape of author list,
// in each form of source part that holds the citation's year: the year is
// the source's.  A bare year right after the author list reads as the
// title's first word ("Grundy SM, et al. 2018 AHA/ACC Guideline ...") when
// the source holds a year.
TEST(LabelledCitationsTest, TitlesYearGivesWayToTheSourcesInEveryForm) {
  // Each list ends with a period and no year, so a phrase put at the title's start places a bare
  // year right after the authors: "Grundy SM, et al. 2018 ..." in effect. The last list parts its
  // authors with semicolons, for which titlePlace has no pattern.
  const char* const AuthorLists[] = {"Knuuti J, Wijns W, Saraste A, et al.", "Grundy SM, et al.", "Kellner R.",
                                     "Taubenberger JK, Morens DM.", "Knuuti, J.; Wijns, W."};
  // One year serves all sources, so a result can be judged without knowing which source was used.
  // Two of the phrases have this same year and are changed below.
  constexpr Integer SourceYear = 2020;
  // Each form holds the year once as %1, at a different place: before a date, between commas, in
  // parentheses, before a colon or at the very end. The other numbers are volumes, issues, pages
  // and articles, among them a "1234" that has four digits but lies below the years the labelled
  // test counts.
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
  // The title holds no digits and no end sign. The period is added below, so that the title's
  // length is also the offset of its end.
  const String Title = QStringLiteral("Diagnosis and management of chronic heart failure");
  int Lines = 0, Right = 0;
  for (const char* Authors : AuthorLists)
    for (const char* Source : Sources) {
      // Joins the three parts into one citation, for example "Kellner R. Diagnosis and management
      // of chronic heart failure. London: Springer; 2020." The year goes into the source before
      // the parts are joined, so the phrase's own %1 is filled in separately.
      const String Plain = String::fromUtf8(Authors) + u' ' + Title + QStringLiteral(". ") +
                           String::fromUtf8(Source).arg(SourceYear);
      // The title begins behind the author list and one blank. The length is taken after the
      // conversion, as the offsets count characters of the converted string and not bytes.
      const qsizetype Start = String::fromUtf8(Authors).size() + 1;
      // The offsets follow from the way the text was built, so titlePlace is not asked; it would
      // not recognise "Kellner R." or the list with semicolons, and those combinations would go
      // untested. For "Kellner R." the title starts at 11, its first word ends at 20, the middle
      // blank is at 35 and the end at 60. The middle needs no fallback, because this title has a
      // blank in its second half. The shape stays empty, as no figures are kept by shape here.
      const TTitlePlace Place{"", Start + Title.size(), Start + Title.indexOf(u' '), Start,
                              Start + Title.indexOf(u' ', Title.size() / 2)};
      for (const TTitlePhrase& Phrase : TitlePhrases)
        for (const TTitleSpot Spot : TitleSpots) {
          // The phrase in parentheses is kept away from the title's start here too, where it would
          // read as the author year and rightly win over the source.
          if (!placedInTitle(Phrase, Spot)) continue;
          // Moves a phrase that holds the source's own year back by one, so "during March 2020"
          // becomes "during March 2019". Otherwise taking the title's year would pass unnoticed.
          const Integer PhraseYear = Phrase.Year == SourceYear ? Phrase.Year - 1 : Phrase.Year;
          const String Text = withTitlePhrase(Plain, Place, Spot, String::fromUtf8(Phrase.Phrase).arg(PhraseYear));
          // These texts are made up and not measured against labels, so they use the current year
          // of the case tables and not the one of the labelled file.
          const Integer Parsed = ParseCitationText(Text, DoiResolverPrefix, CitationsYear).Year;
          ++Lines;
          Right += Parsed == SourceYear;
          // The message gives the wrong year and the full text, which is enough to repeat the
          // case, since the text is put together from four lists and stands nowhere in this form.
          // The loops go on afterwards.
          if (Parsed != SourceYear) ADD_FAILURE() << Parsed << ": " << Text.toStdString();
        }
    }
  // Five author lists, eight sources and 59 variants of the title make 2360 lines. No comparison
  // of Right with Lines is needed, because each mismatch has already failed the test; the print
  // only shows how many combinations were covered.
  std::printf("%d titles with a year in every source form: %d keep the source's year\n", Lines, Right);
}

}  // namespace
