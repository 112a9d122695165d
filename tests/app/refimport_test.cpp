/*
 * Checks how a RIS or MEDLINE citation file becomes a reference in the catalog. ReadReferenceFile
 * turns the file's bytes into a citation line, an abstract and a count of records, or raises
 * EReferenceFileError; ImportReferenceFile then stores, cleans and parses that text into the
 * catalog row in edit state. The first fixture writes bytes to a temporary folder and reads them
 * back, and the second builds on it with in-memory tables and a fixed date. The import does not
 * delete the file: it answers which file may go, and the caller acts on that.
 */
#include "app/refimport.h"

#include "app/showdoc.h"
#include "app/textcleaning.h"

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "tests/app/editortables.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {


String dataDir() { return SourcePath(QStringLiteral("tests/app/data/")); }

QByteArray dataBytes(const String& Name) {
  return FileBytes(dataDir() + Name);
}

// The UTF-8 Bytes as UTF-16 with its byte-order mark.
QByteArray utf16(const QByteArray& Bytes) {
  const QString Text = QString::fromUtf8(Bytes);
  // The mark announces little-endian units, and the units are copied in the machine's own order,
  // so the two agree on a little-endian machine. The length is passed in bytes, two for each unit,
  // because ASCII text in UTF-16 is full of zero bytes that would end a plain C string.
  return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// Every test writes the files it reads into a folder of its own: the import
// deletes what it has read.
class RefImportTest : public ::testing::Test {
protected:
  String write(const String& Name, const QByteArray& Bytes) {
    const String Path = Dir.filePath(Name);
    WriteFileBytes(Path, Bytes);
    return Path;
  }
  // The name matters as well as the bytes, since its extension decides the format when the content
  // does not.
  TReferenceText read(const String& Name, const QByteArray& Bytes) {
    return ReadReferenceFile(write(Name, Bytes), DoiResolverPrefix);
  }
  // The Reason of the EReferenceFileError that reading Path raises; "" when
  // it raises none.
  String failure(const String& Path) {
    // Only EReferenceFileError is caught; an exception of another type leaves the helper and fails
    // the test by itself.
    try {
      ReadReferenceFile(Path, DoiResolverPrefix);
    } catch (const EReferenceFileError& E) {
      // The message is the same for every bad file. What went wrong, with the path, is in Reason,
      // so the tests look there.
      EXPECT_EQ(E.Message, "Data error");
      return E.Reason;
    }
    // Reached only when the read succeeded. ADD_FAILURE records the failure without stopping, and
    // the empty string then goes back to the caller.
    ADD_FAILURE() << "no EReferenceFileError for " << Path.toStdString();
    return String();
  }

  QTemporaryDir Dir;
};

// Only the name is looked at, and none of these files exists. The last extension counts in any
// case of letters, so "a.ris.txt" is MEDLINE, and so is "ris", which has no extension at all.
TEST_F(RefImportTest, ExtensionChoosesTheFormat) {
  struct Case {
    const char* Name;
    TReferenceFormat Format;
  } Cases[] = {
      {"a.ris", TReferenceFormat::Ris},        {"a.RIS", TReferenceFormat::Ris},
      {"/x.y/a.Ris", TReferenceFormat::Ris},   {"a.nbib", TReferenceFormat::Medline},
      {"a.txt", TReferenceFormat::Medline},    {"a.ris.txt", TReferenceFormat::Medline},
      {"ris", TReferenceFormat::Medline},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ReferenceFormatOf(C.Name), C.Format);
  }
}

// The line that opens the first record names the format, whatever the
// file's name; a file without one near its start goes by its name.
TEST_F(RefImportTest, ContentChoosesTheFormatBeforeTheName) {
  // Long enough to push the TY line out of the stretch at the start of the file that is searched
  // for an opening line, so the last case falls back to its .txt name.
  const QByteArray Header(70000, 'x');
  struct Case {
    const char* Name;
    const char* File;
    QByteArray Bytes;
    // The citation shows which reader ran. With only a title, RIS gives ". T. . . ", with places
    // for the journal and year left empty, and MEDLINE gives ". T ", the title followed by an
    // empty source line.
    const char* Citation;
  } Cases[] = {
      {"RIS named .txt", "a.txt", "TY  - JOUR\nTI  - T\nER  -\n", ". T. . . "},
      {"RIS named .nbib, after a header and blank lines", "a.nbib",
       "Record #1 of 1\n\n  TY  - JOUR\nTI  - T\nER  -\n", ". T. . . "},
      {"MEDLINE named .ris", "a.ris", "PMID- 1\nTI  - T\n", ". T "},
      {"the first opening line decides", "b.txt", "PMID- 1\nTI  - T\n\nTY  - JOUR\n", ". T "},
      {"a TY that opens nothing", "c.txt", "TY-positive\nTI  - T\n", ". T "},
      {"no opening line: the name, .txt", "d.txt", "TI  - T\n", ". T "},
      {"no opening line: the name, .ris", "b.ris", "TI  - T\n", ". T. . . "},
      {"an opening line past a long header: the name", "e.txt", Header + "\nTY  - JOUR\nTI  - T\n", ". T "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(read(C.File, C.Bytes).Citation, String::fromUtf8(C.Citation));
    EXPECT_EQ(read(C.File, utf16(C.Bytes)).Citation, String::fromUtf8(C.Citation)) << "UTF-16";
  }
}

// The exported files of real tools, each read to the citation line its tag
// tables give.  Only the first record of a file counts.
TEST_F(RefImportTest, RealExportsGiveTheirFirstRecord) {
  // The expected lines keep the blanks and periods that empty parts leave behind, such as "(9):."
  // where the page numbers are lacking. They are compared character for character, so a change in
  // punctuation shows here.
  struct Case {
    const char* File;
    const char* Citation;
    const char* Abstract;
  } Cases[] = {
      {"ris_bom_repeated_tags.ris", "Cocke, Harrison W. Editorials. kmptnd. 2001;6:193-194.  doi:no", "abstract0"},
      {"ris_empty_tag.ris",
       "Fanning E.. Outcome Measures After Shoulder Stabilization in the Athletic Population: A Systematic Review "
       "of Clinical and Patient-Reported Metrics. Orthopaedic Journal of Sports Medicine. 2020;8(9):.  "
       "doi:http://dx.doi.org/10.1177/2325967120950040",
       "Background: Athletic endeavor can require the \"athletic shoulder\" to tolerate significant load through "
       "supraphysiological range and often under considerable repetition."},
      {"ris_utf_chars.ris",
       "Dobrokhotova Y, Yusupova R, Ozerova R, et al. . Gynecology, Obstetrics and Perinatology. 2009;3:52-57. ",
       "Состояние рецепторного аппарата эндометрия и метаболизм эстрогенов при гиперплазиях эндометрия в позднем "
       "репродуктивном периоде"},
      {"medline_multiple_entries.txt",
       "Long V, Marland H. From danger and motherhood to health and beauty: health advice for the factory girl in "
       "early twentieth-century Britain. 20 Century Br Hist. 2009;20(4):454-81.",
       "Lorem ipsum abstract"},
      {"medline_single_name_author.nbib",
       "Shruthi BS, Vinodhkumar P, Selvamani, et al. Proteomics: A new perspective for cancer. Adv Biomed Res. "
       "2016 Apr 19;5:67. doi: 10.4103/2277-9175.180636. eCollection 2016.",
       "some things will be described Copyright 2015 Tschechlov Press."},
      {"medline_pmc.txt",
       "Takeuchi Y, Osaki H, Matsumine H, et al. A method package for electrophysiological evaluation of "
       "reconstructed or regenerated facial nerves in rodents. MethodsX. 2018 Mar 30;5:283-98. "
       "doi:10.1016/j.mex.2018.03.007.",
       ""},
      // RIS content in a .txt file is read as RIS: its first line opens a RIS
      // record
      {"ris_as_txt_blank_lines.txt",
       "Vaimann T, Kudrjavtsev O, Kilk A, et al. Design and prototyping of directly driven outer rotor permanent "
       "magnet generator for small scale wind turbines. Advances in Electrical and Electronic Engineering. "
       "2018;16(3):271-278.  doi:10.15598/aeee.v16i3.2698",
       "The paper is about the design and prototyping of directly driven outer rotor permanent magnet generator for "
       "small scale wind turbine. In the paper, the initial design of the generator is given. Main issues and "
       "phenomena affecting the generator design, such as cogging torque and its reduction possibilities, selection "
       "and demagnetization risk assessment of permanent magnets, machine losses and thermal analysis, are "
       "described. Test results of prototype generator construction and final parameters are also presented. The "
       "necessity of further study is pointed out. © 2018 ADVANCES IN ELECTRICAL AND ELECTRONIC "
       "ENGINEERING."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const TReferenceText Text = read(C.File, dataBytes(C.File));
    EXPECT_EQ(Text.Citation, String::fromUtf8(C.Citation));
    EXPECT_EQ(Text.Abstract, String::fromUtf8(C.Abstract));
  }
}

TEST_F(RefImportTest, LongAbstractLinesAreTakenWhole) {
  TReferenceText Text = read("extraneous.ris", dataBytes("ris_extraneous_data.ris"));
  // the second record (Marxus, 2006) is not mixed in
  EXPECT_EQ(Text.Citation, "Marx K, Lindgren A. Title of reference. Lorem. 2014;9(3):e0815. ");
  // The length is checked along with both ends, so a value that was cut, or had text of the next
  // record added, is noticed without spelling out the whole abstract.
  EXPECT_EQ(Text.Abstract.size(), 504);
  EXPECT_TRUE(Text.Abstract.startsWith("BACKGROUND: Lorem ipsum dolor sit amet"));
  EXPECT_TRUE(Text.Abstract.endsWith("Nullam dictum felis eu pede mollis pretium."));

  // The name says MEDLINE but the content is RIS, so the source comes out assembled from separate
  // tags as year, volume, issue and pages.
  Text = read("export.txt", dataBytes("ris_as_txt_no_end_tags.txt"));
  EXPECT_EQ(Text.Citation,
            "Abdel-Tawab M, Werz O, Schubert-Zsilavecz M, et al. Boswellia serrata: an overall assessment of in "
            "vitro, preclinical, pharmacokinetic and clinical data. Clin Pharmacokinet. 2011;50(6):349-69.  "
            "doi:10.2165/11586800-000000000-00000");
  EXPECT_EQ(Text.Abstract.size(), 2765);
  EXPECT_TRUE(Text.Abstract.startsWith("Non-steroidal anti-inflammatory drug (NSAID) intake"));
  EXPECT_TRUE(Text.Abstract.endsWith("in further pharmacological studies and clinical trials."));
}

// At most three authors are kept, and reaching the third adds "et al" even if no fourth follows.
// Under AU the rest after the comma gives an initial only if it is longer than one character:
// "Jones, K." yields "Jones K", but "Lee, M" yields "Lee " with a bare blank. A1 takes the first
// letter in either case.
TEST_F(RefImportTest, RisAuthorRules) {
  struct Case {
    const char* Name;
    const char* Lines;
    const char* Authors;
  } Cases[] = {
      {"AU: one-letter rest gives no initial, the fourth is not taken",
       "AU  - Smith, John\nAU  - Jones, K.\nAU  - Lee, M\nAU  - Kim, S\n", "Smith J, Jones K, Lee , et al"},
      {"exactly three authors end with et al", "AU  - Smith, John\nAU  - Jones, Kim\nAU  - Lee, Mo\n",
       "Smith J, Jones K, Lee M, et al"},
      {"AU without a comma loses its first period", "AU  - J.R. Smith\n", "JR. Smith"},
      {"single-name author", "AU  - Cocke\nAU  - Selvamani\n", "Cocke, Selvamani"},
      {"A1 takes the first letter whatever the rest's length", "A1  - Lee, M\nA1  - Kim,\n", "Lee M, Kim "},
      {"A1 without a comma is taken as it is", "A1  - J.R. Smith\n", "J.R. Smith"},
      {"AU and A1 share the three places", "A1  - Lee, Mo\nAU  - Kim, So\nA1  - Park, Jo\nAU  - Cho, Da\n",
       "Lee M, Kim S, Park J, et al"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The frame holds a title and nothing about the source, so the text after the authors is the
    // same in each row and only the author rules can make a difference.
    const QByteArray File = QByteArray("TY  - JOUR\n") + C.Lines + "TI  - T\nER  -\n";
    EXPECT_EQ(read("a.ris", File).Citation, String::fromUtf8(C.Authors) + ". T. . . ");
  }
}

// The source is built as year;volume(issue):pages, whatever the order of the tags, so IS 7 before
// VL 24 still gives "2022;24(7)". Without a volume the issue moves into its place, as in
// "2022;7:5", and without both the pages follow the year directly.
TEST_F(RefImportTest, RisSourceDetails) {
  struct Case {
    const char* Name;
    const char* Lines;
    // Blanks at the end and doubled blanks are part of the expected text. They vary with the parts
    // present: "2020:123." ends without a blank, while "2022;24. " has one.
    const char* Citation;
  } Cases[] = {
      {"volume and issue", "VL  - 24\nIS  - 7\nSP  - 1183\nEP  - 1192\nPY  - 2022\n",
       "Abe B. T. J. 2022;24(7):1183-1192. "},
      {"issue before volume", "IS  - 7\nVL  - 24\nPY  - 2022\n", "Abe B. T. J. 2022;24(7). "},
      {"issue without a volume keeps its place", "IS  - 7\nSP  - 5\nPY  - 2022\n", "Abe B. T. J. 2022;7:5. "},
      {"empty issue", "VL  - 24\nIS  -\nPY  - 2022\n", "Abe B. T. J. 2022;24. "},
      {"later issue wins", "VL  - 24\nIS  - 6\nIS  - 7\nPY  - 2022\n", "Abe B. T. J. 2022;24(7). "},
      {"volume, no pages", "VL  - 15\nPY  - 2020\n", "Abe B. T. J. 2020;15. "},
      {"pages, no volume", "SP  - 123\nLP  - 129\nPY  - 2020\nDO  - 10.1/x\n", "Abe B. T. J. 2020:123-129. doi:10.1/x"},
      {"empty last page", "SP  - 123\nEP  -\nPY  - 2020\n", "Abe B. T. J. 2020:123."},
      {"accession number as first page", "AN  - 555\nY1  - 2020/01/15/\n", "Abe B. T. J. 2020:555."},
      {"neither", "Y1  - 2020\n", "Abe B. T. J. 2020. "},
      {"lone Y2 gives an empty year", "Y2  - 2020\n", "Abe B. T. J. . "},
      {"Y2 with a date fills in", "Y2  - 2019/05/01\n", "Abe B. T. J. 2019. "},
      {"Y2 after PY is ignored", "PY  - 2020\nY2  - 2019/05/01\n", "Abe B. T. J. 2020. "},
      {"resolver address and label leave the DOI", "M3  - https://doi.org/doi:10.1/x\n", "Abe B. T. J. .  doi:10.1/x"},
      {"later journal tag wins", "T2  - Other\nJO  - Last\n", "Abe B. T. Last. . "},
      {"tags are case-sensitive, and a line shorter than a tag has none", "vl  - 7\nV\nsp  - 9\nPY  - 2020\n",
       "Abe B. T. J. 2020. "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The row's lines come after a journal given as JF, so a row with T2 or JO also shows that a
    // later journal tag replaces an earlier one.
    const QByteArray File = QByteArray("TY  - JOUR\nAU  - Abe, Bo\nT1  - T\nJF  - J\n") + C.Lines + "ER  -\n";
    EXPECT_EQ(read("a.ris", File).Citation, String::fromUtf8(C.Citation));
    EXPECT_EQ(read("b.ris", utf16(File)).Citation, String::fromUtf8(C.Citation)) << "UTF-16";
  }
}

// N2 wins over AB in whichever order they come, while a repeat of the same tag replaces the value
// before it. So "AB, N2" gives the N2 text, and "AB, AB" gives the second.
TEST_F(RefImportTest, RisAbstractPrefersN2ToAB) {
  struct Case {
    const char* Name;
    const char* Lines;
    const char* Abstract;
  } Cases[] = {
      {"N2 alone", "N2  - From N2\n", "From N2"},
      {"AB alone", "AB  - From AB\n", "From AB"},
      {"N2 then AB", "N2  - From N2\nAB  - From AB\n", "From N2"},
      {"AB then N2", "AB  - From AB\nN2  - From N2\n", "From N2"},
      {"two AB lines: the later", "AB  - First\nAB  - Second\n", "Second"},
      {"two N2 lines: the later", "N2  - First\nN2  - Second\n", "Second"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QByteArray File = QByteArray("TY  - JOUR\nTI  - T\n") + C.Lines + "ER  -\n";
    EXPECT_EQ(read("a.ris", File).Abstract, String::fromUtf8(C.Abstract));
  }
}

// PubMed wraps every value at 80 characters onto lines that begin with six
// blanks; the wrapped lines of the title, abstract and source belong to them.
TEST_F(RefImportTest, MedlineWrappedLinesJoinTheirValue) {
  // A wrapped line belongs to the tag right above it, even when that tag is not used: "Boston."
  // continues AD and must not turn up in the author or the source. LID and AD stand between the
  // used tags to test this.
  const TReferenceText Text = read("a.nbib",
                                   "PMID- 1\n"
                                   "TI  - Effects of a drug in kidney\n"
                                   "      disease: a randomized trial.\n"
                                   "LID - 10.1000/x1 [doi]\n"
                                   "AB  - BACKGROUND: Control is poor.\n"
                                   "      METHODS: 120 adults.\n"
                                   "      RESULTS: Pressure fell.\n"
                                   "AU  - Smith J\n"
                                   "AD  - Dept of Medicine,\n"
                                   "      Boston.\n"
                                   "AU  - Lee M\n"
                                   "SO  - J Hypertens. 2019;37(5):1020-7. doi: 10.1000/x1. Epub\n"
                                   "      2019 Mar 8.\n");
  // Each wrap joins with a single blank, so "kidney" and "disease" stay two words. The source line
  // is taken as it stands, DOI included.
  EXPECT_EQ(Text.Citation,
            "Smith J, Lee M. Effects of a drug in kidney disease: a randomized trial. J Hypertens. "
            "2019;37(5):1020-7. doi: 10.1000/x1. Epub 2019 Mar 8.");
  EXPECT_EQ(Text.Abstract, "BACKGROUND: Control is poor. METHODS: 120 adults. RESULTS: Pressure fell.");

  // A wrapped line is known by its leading blanks, not by the lack of a known tag. The rows also
  // cover when joining stops: after an unused tag or an untagged line the wrap is dropped, and the
  // title keeps its value.
  struct Case {
    const char* Name;
    const char* Lines;
    const char* Title;
    const char* Abstract;
  } Cases[] = {
      {"every wrapped line joins", "TI  - A\n      b\n      c\n", "A b c", ""},
      {"a tagged line is no wrap", "TI  - T\nLID - 10.1000/x [doi]\n", "T", ""},
      {"AUID is no wrap and no author", "TI  - T\nAUID- ORCID: 1\n", "T", ""},
      {"a wrap after PG drops", "TI  - T\nPG  - 1-2\n      more\n", "T", ""},
      {"a wrap after an untagged line drops", "TI  - T\nJunk\n      more\n", "T", ""},
      {"N2 wraps", "TI  - T\nN2  - x\n      y\n", "T", "x y"},
      {"an empty AB takes its wrap alone", "TI  - T\nAB  -\n      y\n", "T", "y"},
      {"a later AB replaces the wrapped one", "TI  - T\nAB  - x\n      y\nAB  - z\n", "T", "z"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TReferenceText Read = read("b.nbib", QByteArray("PMID- 1\n") + C.Lines);
    // There is no author and no SO line in these rows, so the citation is an empty author part,
    // the title and an empty source.
    EXPECT_EQ(Read.Citation, ". " + String::fromUtf8(C.Title) + " ");
    EXPECT_EQ(Read.Abstract, String::fromUtf8(C.Abstract));
  }
}

TEST_F(RefImportTest, LineEndsAndEncodingsReadAlike) {
  // The file with plain LF ends is the measure; the variants below are made from the same bytes
  // and must give the same citation and abstract.
  const QByteArray Lf = dataBytes("medline_multiple_entries.txt");
  const TReferenceText Expected = read("lf.txt", Lf);
  QByteArray Crlf = Lf;
  // If CR LF were taken as two breaks, a blank line would follow the first tag and end the MEDLINE
  // record there.
  Crlf.replace("\n", "\r\n");
  QByteArray Cr = Lf;
  Cr.replace("\n", "\r");
  QByteArray Mixed = Lf;
  // Only the breaks before TI and PG are changed, so different line ends meet within one file and
  // the reader cannot settle on a single kind from the first line.
  Mixed.replace("\nTI  -", "\r\nTI  -").replace("\nPG  -", "\rPG  -");
  const QByteArray Utf16 = utf16(Lf);
  struct Case {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"CR LF", Crlf},
      {"CR", Cr},
      {"mixed", Mixed},
      {"UTF-8 byte-order mark", "\xef\xbb\xbf" + Lf},
      {"UTF-16 with its byte-order mark", Utf16},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TReferenceText Text = read("x.txt", C.Bytes);
    EXPECT_EQ(Text.Citation, Expected.Citation);
    EXPECT_EQ(Text.Abstract, Expected.Abstract);
  }
  // A mark at the very start would otherwise hide the first tag.
  EXPECT_EQ(read("bom.ris", "\xef\xbb\xbf" "AU  - Smith, John\nTI  - T\n").Citation, "Smith J. T. . . ");
}

// A broken byte sequence gives replacement characters and never an error. In the RIS case the
// bytes E2, 82 and AC would together form the euro sign, but a hyphen stands between them. If the
// hyphen were removed before decoding, the title would gain a character that the file does not
// hold; instead each byte becomes its own replacement character.
TEST_F(RefImportTest, InvalidUtf8BecomesReplacementCharacters) {
  const TReferenceText Text = read("a.nbib", "PMID- 1\nTI  - Caf\xe9 au \xc3 lait\nPG  - 1\nAU  - Smith J\n"
                                             "AB  - \xff\xfe\x80 abstract\nSO  - J. 2020;1:2.\n");
  // Byte E9 opens a three-byte character and C3 a two-byte one, but a blank follows each, so each
  // gives one replacement character and the blank is kept.
  EXPECT_EQ(Text.Citation, QString::fromUtf8("Smith J. Caf\xef\xbf\xbd au \xef\xbf\xbd lait J. 2020;1:2."));
  EXPECT_EQ(Text.Abstract, QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd abstract"));

  // The hyphen after a tag is dropped; the bytes on either side of it stay
  // apart, so they never make one character of two halves.
  EXPECT_EQ(read("b.ris", "TY  - JOUR\nT1\xe2-\x82\xac x\nER  -\n").Citation,
            QString::fromUtf8(". \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd x. . . "));
}

TEST_F(RefImportTest, ReadingEndsWithTheFirstRecord) {
  // RIS at "ER", MEDLINE at a blank line or the next PMID line; blank lines
  // and a stray end line before the record do not end it.
  EXPECT_EQ(read("a.ris", "\n\nER  -\nTY  - JOUR\nTI  - First\nER  -\nTY  - JOUR\nTI  - Second\nAU  - X, Y\n")
                .Citation,
            ". First. . . ");
  // "ER-positive" begins with the same letters as the end tag but does not end the record, so the
  // later title "Second" replaces "First". "ER -" with a single blank does end it, and "Third" is
  // not taken.
  EXPECT_EQ(read("b.ris", "TY  - JOUR\nTI  - First\nN2  - Tumours\nER-positive tumours respond.\nTI  - Second\nER -\n"
                        "TI  - Third\n")
                .Citation,
            ". Second. . . ");
  // The second record has an author and the first has none, so an author in the citation would
  // show that reading went too far.
  EXPECT_EQ(read("a.nbib", "\n\nPMID- 1\nTI  - First\n\nPMID- 2\nTI  - Second\nAU  - X Y\n").Citation, ". First ");
  EXPECT_EQ(read("b.nbib", "PMID- 1\nTI  - First\nPMID- 2\nTI  - Second\n").Citation, ". First ");
}

// The import takes the first record; the others are counted so that the
// editor keeps the file and says how many it holds.
TEST_F(RefImportTest, RealExportsCountTheirRecords) {
  struct Case {
    const char* File;
    // The count decides what happens to the file later: with more than one record the import keeps
    // it.
    int Records;
  } Cases[] = {
      {"ris_bom_repeated_tags.ris", 1},    // repeated TY lines within one record
      {"ris_empty_tag.ris", 1},
      {"ris_utf_chars.ris", 1},
      {"ris_extraneous_data.ris", 2},      // "Record #2 of 2" and other junk between them
      {"medline_single_name_author.nbib", 1},
      {"medline_multiple_entries.txt", 7},  // a junk line between records is none
      {"medline_pmc.txt", 5},
      {"ris_as_txt_no_end_tags.txt", 6},    // RIS named .txt
      {"ris_as_txt_blank_lines.txt", 7},    // RIS named .txt, blank lines within records
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    EXPECT_EQ(read(C.File, dataBytes(C.File)).RecordCount, C.Records);
    // The same count is expected from UTF-16 bytes, so record starts must be found in the decoded
    // text.
    EXPECT_EQ(read(C.File, utf16(dataBytes(C.File))).RecordCount, C.Records) << "UTF-16";
  }
}

// Counting reads the whole file, which may be anything: every record is
// found whatever comes between or after them, and a file cut anywhere
// still gives its first record.
TEST_F(RefImportTest, RecordsAreCountedSoundlyInAnyFile) {
  // Both exports number their titles, so "Title 1" in the citation proves that the first record
  // was taken. The RIS one has CR LF ends, end lines and blank lines. The MEDLINE one has no blank
  // lines, so a PMID line alone must start each new record.
  QByteArray ThousandRis;
  QByteArray ThousandMedline;
  for (int I = 1; I <= 1000; ++I) {
    const QByteArray N = QByteArray::number(I);
    ThousandRis += "TY  - JOUR\r\nAU  - Smith, John\r\nTI  - Title " + N + "\r\nPY  - 2020\r\nER  - \r\n\r\n";
    ThousandMedline += "PMID- " + N + "\nTI  - Title " + N + "\nAU  - Smith J\nSO  - J. 2020;1:2.\n";
  }
  // The base for the cut files. Its last 13 bytes are "Second", a line end, and the end line.
  // Dropping 12 leaves the title "S"; dropping 9 leaves "Seco", to which the row adds C3, the
  // first byte of a two-byte character that never ends.
  const QByteArray Two = "TY  - JOUR\nTI  - First\nER  -\nTY  - JOUR\nTI  - Second\nER  -\n";
  struct Case {
    const char* Name;
    const char* File;
    QByteArray Bytes;
    const char* Citation;
    // A record counts from its opening line on, complete or not, so the cut files still hold two.
    // Stray end lines, junk and wrapped lines outside a record add nothing.
    int Records;
  } Cases[] = {
      {"a thousand RIS records", "a.ris", ThousandRis, "Smith J. Title 1. . 2020. ", 1000},
      {"a thousand RIS records in UTF-16", "b.ris", utf16(ThousandRis), "Smith J. Title 1. . 2020. ", 1000},
      {"a thousand MEDLINE records without blank lines", "c.nbib", ThousandMedline, "Smith J. Title 1 J. 2020;1:2.",
       1000},
      {"a thousand MEDLINE records in UTF-16", "d.nbib", utf16(ThousandMedline), "Smith J. Title 1 J. 2020;1:2.",
       1000},
      {"one record", "e.ris", "TY  - JOUR\nTI  - Only\nER  -\n", ". Only. . . ", 1},
      {"one record without its end line", "f.ris", "TY  - JOUR\nTI  - Only\n", ". Only. . . ", 1},
      {"the only record cut in a line", "g.ris", "TY  - JOUR\nTI  - Onl", ". Onl. . . ", 1},
      {"the second record cut in a line", "h.ris", Two.left(Two.size() - 12), ". First. . . ", 2},
      {"the second record cut in a character", "i.ris", Two.left(Two.size() - 9) + "\xc3", ". First. . . ", 2},
      {"junk and stray end lines between and after", "j.ris",
       "Record 1\nTY  - JOUR\nTI  - First\nER  -\n\nER  -\nRecord 2\nProvider: x\nTY  - JOUR\nER  -\n"
       "\nExported by hand\n",
       ". First. . . ", 2},
      {"a record of an identifier alone", "k.nbib", "PMID- 1\nTI  - First\n\nPMID- 2\n", ". First ", 2},
      {"blank lines between MEDLINE records", "l.nbib", "\n\nPMID- 1\nTI  - First\n\n\n\nPMID- 2\nTI  - B\n\n",
       ". First ", 2},
      {"a wrapped line after a record is none", "m.nbib", "PMID- 1\nTI  - First\n\n      wrapped\n", ". First ",
       1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TReferenceText Text = read(C.File, C.Bytes);
    EXPECT_EQ(Text.Citation, String::fromUtf8(C.Citation));
    EXPECT_EQ(Text.RecordCount, C.Records);
  }
  // a UTF-16 file cut in the middle of a code unit
  const QByteArray Cut = utf16(Two);
  // Seven bytes are three and a half code units, so the text stops within the second record's end
  // line and half a unit is left over. It must disturb neither the first record nor the count.
  const TReferenceText Odd = read("odd.ris", Cut.left(Cut.size() - 7));
  EXPECT_EQ(Odd.Citation, ". First. . . ");
  EXPECT_EQ(Odd.RecordCount, 2);
}

// Tags alone do not make a reference: at least one used value has to be there, and an M3 holding
// only the label "doi:" is as good as empty. A NUL character is reported with its line instead, so
// binary data is told apart from an empty citation.
TEST_F(RefImportTest, BadFilesRaiseDataError) {
  struct Case {
    const char* Name;
    const char* File;
    QByteArray Bytes;
    const char* Reason;  // a part of the reason
  } Cases[] = {
      {"empty RIS", "empty.ris", "", "holds no reference"},
      {"empty MEDLINE", "empty.nbib", "", "holds no reference"},
      {"blank lines only", "blank.nbib", "\n \r\n\t\n", "holds no reference"},
      {"RIS tags without values", "tags.ris", "TY  -\nAU  -\nTI  -\nJF  -\nPY  -\nDO  -\nM3  - doi:\nN2  -\nER  -\n",
       "holds no reference"},
      {"MEDLINE tags without values", "tags.nbib", "PMID-\nAU  - \nTI  -\nAB  -\nSO  -\n", "holds no reference"},
      {"no tags at all", "prose.txt", "Dear colleague,\nplease find attached.\n", "holds no reference"},
      {"binary", "image.ris", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 3 holds a NUL character"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Path = write(C.File, C.Bytes);
    const String Reason = failure(Path);
    EXPECT_TRUE(Reason.contains(C.Reason)) << Reason.toStdString();
    // The reason has to name the file in each case, since the message itself says only "Data
    // error".
    EXPECT_TRUE(Reason.contains(Path)) << Reason.toStdString();
  }
}

TEST_F(RefImportTest, MissingFolderAndOversizedFilesRaiseDataError) {
  const String Missing = Dir.filePath("gone.ris");
  EXPECT_TRUE(failure(Missing).contains(Missing));
  // A folder has a path that exists but cannot be read as a file; it must raise the same exception
  // and give some reason.
  EXPECT_FALSE(failure(Dir.path()).isEmpty());

  // sparse: no 64 MiB are written
  const String Huge = write("huge.nbib", "PMID- 1\nTI  - T\n");
  // The limit is 64 * 1024 * 1024 = 67108864 bytes, and the file is made one byte longer. It
  // begins with a valid record, so its size alone is what gets it refused.
  ASSERT_TRUE(QFile::resize(Huge, Int64(64) * 1024 * 1024 + 1));
  EXPECT_TRUE(failure(Huge).contains("67108865 bytes"));
}

// A file's name is shown as it is, whatever place markers it holds, in every
// message that names it beside a number.
TEST_F(RefImportTest, MessagesShowTheFileNameAsItIs) {
  // Qt's arg() would take "%1" or "%20" in a name for a place of its own. If the path were put in
  // before the number, the number would land inside the file name.
  for (const char* Name : {"results%1.ris", "Cox%20ME%2C.nbib", "100%%.ris"}) {
    SCOPED_TRACE(Name);
    // The length is 20 because the literal contains a NUL: 11 bytes for the first line, 7 for "TI
    // - T", then the NUL and the line end.
    const String Path = write(Name, QByteArray("TY  - JOUR\nTI  - T\0\n", 20));
    EXPECT_EQ(failure(Path), QStringLiteral("File \"%1\" is not a text file: line 2 holds a NUL character").arg(Path));
    ASSERT_TRUE(QFile::resize(Path, Int64(64) * 1024 * 1024 + 1));
    EXPECT_EQ(failure(Path),
              QStringLiteral("File \"%1\" has 67108865 bytes; a citation file has at most 67108864").arg(Path));
    // This message is for the user and shows the file's name without its folder, unlike the two
    // reasons above, which give the full path.
    EXPECT_EQ(FirstRecordOnlyText(Path, 2),
              QStringLiteral("The file \"%1\" holds 2 records; only the first was imported. The file is kept, with "
                             "the other records.")
                  .arg(QString::fromUtf8(Name)));
  }
}

TEST_F(RefImportTest, UnreadableFileRaisesDataError) {
  if (RanUnprivileged()) return;
  // Root may read a file whatever its permission bits say, so the read below would succeed and the
  // test would fail for no reason in the code.
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  const String Path = write("locked.ris", "TY  - JOUR\nTI  - T\nER  -\n");
  // Leaves the owner the right to write but not to read. The content is a valid record, so only
  // the refused read can cause the error.
  ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::WriteOwner));
  EXPECT_TRUE(failure(Path).contains(Path));
}

TEST_F(RefImportTest, LargeFilesAndLongLines) {
  const QByteArray Abstract(1024 * 1024, 'a');
  // One line of a mebibyte, far longer than a read step; the abstract must come out at its full
  // length.
  const TReferenceText Long = read("long.ris", "TY  - JOUR\nTI  - T\nN2  - " + Abstract + "\nER  -\n");
  EXPECT_EQ(Long.Abstract.size(), Abstract.size());

  // a 10 MB export of repeated records: the first one counts
  const QByteArray Record = dataBytes("medline_single_name_author.nbib") + "\n";
  QByteArray Export;
  while (Export.size() < 10 * 1024 * 1024) Export += Record;
  // Well under the size limit, so it is accepted and read to the end for the count, while the
  // citation still comes from the first copy.
  const TReferenceText Ten = read("export.nbib", Export);
  EXPECT_TRUE(Ten.Citation.startsWith("Shruthi BS, Vinodhkumar P, Selvamani, et al. Proteomics"))
      << Ten.Citation.toStdString();

  // one record of 10 MB: every line is looked at
  QByteArray Big = "PMID- 1\nTI  - T\nPG  - 1\n";
  while (Big.size() < 10 * 1024 * 1024) Big += "MH  - Humans\nAU  - Smith J\nAB  - Abstract\n";
  // No blank line and no second PMID occurs, so all of it is one record with roughly a quarter of
  // a million AU lines. The author part must still stop at three names and one "et al".
  EXPECT_EQ(read("big.nbib", Big).Citation, "Smith J, Smith J, Smith J, et al. T ");
}

// The file is read in steps of some kilobytes: a line, a CR LF or a NUL
// that one step ends in the middle of reads as in one piece.
TEST_F(RefImportTest, LinesAcrossReadSteps) {
  // The CR after the padding stands at offset 9 + Size, so the loop moves it byte by byte across
  // 65536. At Size 65526 the CR is the last byte of the first 64 KiB and its LF the first byte of
  // the next.
  for (int Size = 65510; Size < 65550; ++Size) {
    SCOPED_TRACE(Size);
    const QByteArray Padding = "AD  - " + QByteArray(Size - 6, 'x');
    // a CR LF read as two breaks would make a blank line, which ends the record
    const QByteArray Medline = "PMID- 1\r\n" + Padding + "\r\nTI  - T\r\n      wrapped\r\nAB  - A\r\n";
    EXPECT_EQ(read("a.nbib", Medline).Citation, ". T wrapped ");
    // The NUL is on the sixth line only if every CR LF counts as one break, so the number also
    // proves that a split pair was not counted twice. The literal's length of 10 includes the NUL.
    EXPECT_TRUE(failure(write("b.nbib", Medline + QByteArray("AU  - X\0Y\n", 10))).contains("line 6 holds a NUL"));
  }
  // a wrapped value longer than a step, and one that replaces it
  QByteArray Wrapped = "PMID- 1\nTI  - T\nAB  - first\n";
  // Built alongside the file as the value that joining should give: each line without its leading
  // and trailing blanks, with one blank between lines. The two-byte letters make it likely that a
  // step ends inside a character.
  QString Expected = "first";
  for (int I = 0; Expected.size() < 200000; ++I) {
    const QByteArray Line = "line " + QByteArray::number(I) + " \xc3\xa9t\xc3\xa9";
    Wrapped += "      " + Line + "  \n";
    Expected += ' ' + QString::fromUtf8(Line);
  }
  EXPECT_EQ(read("long.nbib", Wrapped).Abstract, Expected);
  // The new AB must discard all of the joined text, not just its last line, and its own wrapped
  // line then joins the new value.
  EXPECT_EQ(read("later.nbib", Wrapped + "AB  - second\n      line\n").Abstract, "second line");
}

// Adds what an import needs beyond the file: a fixed today, a catalog row being edited, one
// journal abbreviation and one cleaning pair. The journal and cleaning tables stay closed here;
// the import opens them when it needs them.
class ImportReferenceFileTest : public RefImportTest {
protected:
  ImportReferenceFileTest() : Clock(EncodeDate(2024, 3, 5)), Scope(Clock) {
    Tables.AddJournal("ABR", "Adv Biomed Res");
    Tables.AddPair(" eCollection", "", ctTitle);
    Tables.Edit();
  }
  // AbstractText is what the abstract box of the editor holds. It is passed apart from the row and
  // may differ from the row's summary field.
  TImportedFile import(const String& Path, const String& AbstractText) {
    return ImportReferenceFile(&Tables.Catalog, &Tables.Refuse, &Tables.Journal, Path, AbstractText, DoiResolverPrefix);
  }

  // Declared before Scope, which is constructed from it; members are built in the order of
  // declaration and destroyed in reverse, so the clock outlives the scope that uses it.
  TManualClock Clock;
  TClockScope Scope;
  apptest::TEditorTables Tables;
};

TEST_F(ImportReferenceFileTest, StoresCleansAndParsesTheCitationAndLeavesTheFileToTheEditor) {
  const String Path = write("pubmed.nbib", dataBytes("medline_single_name_author.nbib"));
  // The row already has "Old abstract", but the text passed in is only blanks. That counts as
  // empty, so the imported abstract may take the field.
  const TImportedFile Imported = import(Path, "  ");
  EXPECT_EQ(Imported.FileToDelete, Path);
  EXPECT_EQ(Imported.RecordCount, 1);
  // the source line's text after the DOI stays, less the cleaning pair's " eCollection"
  EXPECT_EQ(Tables.Text("source"),
            "Shruthi BS, Vinodhkumar P, Selvamani, et al. Proteomics: A new perspective for cancer. Adv Biomed Res. "
            "2016 Apr 19;5:67. 2016.");
  EXPECT_EQ(Tables.Text("summary"), "some things will be described Copyright 2015 Tschechlov Press.");
  EXPECT_EQ(Tables.Text("doi"), "10.4103/2277-9175.180636");
  EXPECT_EQ(Tables.Text("author"), "Shruthi");
  EXPECT_EQ(Tables.Number("data_make"), 2016);
  EXPECT_EQ(Tables.Text("journal"), "ABR");
  EXPECT_EQ(Tables.Text("data_input"), "2024-03-05");
  EXPECT_EQ(Tables.Text("file_type"), "sum");
  EXPECT_TRUE(QFileInfo::exists(Path)) << "deleted by the editor once the row is stored";
}

// A file of several records is not the editor's to delete: the others would
// be lost with it.
TEST_F(ImportReferenceFileTest, AFileOfSeveralRecordsIsKept) {
  const String Path = write("export.ris", dataBytes("ris_extraneous_data.ris"));
  const TImportedFile Imported = import(Path, "");
  // An empty name tells the caller to delete nothing. The row is filled from the first record all
  // the same.
  EXPECT_EQ(Imported.FileToDelete, "");
  EXPECT_EQ(Imported.RecordCount, 2);
  EXPECT_EQ(Tables.Text("author"), "Marx");
  EXPECT_EQ(FirstRecordOnlyText(Path, 2),
            "The file \"export.ris\" holds 2 records; only the first was imported. The file is kept, with the other "
            "records.");
}

// The user is told the records of the format the file holds: a RIS export
// named .txt holds its seven RIS records, not the ten blank-line-separated
// blocks a MEDLINE reading would count.
TEST_F(ImportReferenceFileTest, ARisExportNamedTxtIsReadAndCountedAsRis) {
  const String Path = write("export.txt", dataBytes("ris_as_txt_blank_lines.txt"));
  const TImportedFile Imported = import(Path, "");
  EXPECT_EQ(Imported.FileToDelete, "");
  EXPECT_EQ(Imported.RecordCount, 7);
  EXPECT_EQ(Tables.Text("author"), "Vaimann");
  EXPECT_EQ(Tables.Number("data_make"), 2018);
  EXPECT_EQ(Tables.Text("doi"), "10.15598/aeee.v16i3.2698");
  EXPECT_TRUE(FirstRecordOnlyText(Path, Imported.RecordCount).contains("holds 7 records"));
}

// Whether the abstract may be stored is judged by the text passed in, not by the field: "Typed
// abstract" blocks the import, and the field keeps its old value because the import does not write
// the typed text either.
TEST_F(ImportReferenceFileTest, AnExistingAbstractIsNeverReplaced) {
  import(write("a.ris", "TY  - JOUR\nTI  - T\nN2  - Imported\nER  -\n"), "Typed abstract");
  EXPECT_EQ(Tables.Text("summary"), "Old abstract");
  // an empty imported abstract leaves a blank memo's field alone too
  import(write("b.ris", "TY  - JOUR\nTI  - T\nN2  - \nER  -\n"), "");
  EXPECT_EQ(Tables.Text("summary"), "Old abstract");
}

// A file that cannot be read must not empty the title or lose the file.
TEST_F(ImportReferenceFileTest, DataErrorKeepsTheTitleAndTheFile) {
  // A copy of every column, taken before the failed imports, so a write to any field of the row
  // would show in the comparison.
  const std::vector<String> Before = Tables.Row();
  const String Empty = write("empty.ris", "");
  EXPECT_THROW(import(Empty, ""), EReferenceFileError);
  EXPECT_TRUE(QFileInfo::exists(Empty));
  EXPECT_THROW(import(Dir.filePath("gone.nbib"), ""), EReferenceFileError);
  EXPECT_EQ(Tables.Row(), Before);
  // Both tables are still closed, so the file is read before they are opened, and a read that
  // fails leaves nothing behind to undo.
  EXPECT_FALSE(Tables.Refuse.Active());
  EXPECT_FALSE(Tables.Journal.Active());
}

}  // namespace
