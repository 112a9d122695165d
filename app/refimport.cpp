#include "app/refimport.h"

#include "app/catalogcolumns.h"
#include "app/citationparser.h"
#include "app/fcommon.h"
#include "app/textcleaning.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/textfiles.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>

namespace {

const char DataErrorText[] = "Data error";
const char RisExtension[] = ".RIS";
// The whole file is decoded at once; a citation file of one reference has a
// few kilobytes and an export of thousands of records a few megabytes, so a
// larger file is not a citation file.
constexpr Int64 MaxReferenceFileSize = Int64(64) * 1024 * 1024;
// The author list keeps three names and then says ", et al".
constexpr int MaxAuthors = 3;

// ------------------------------------------------------------ tagged lines
//
// Every line of a file goes through a tag table, so lines are looked at in
// place, as views: only a value that is kept becomes a string of its own.

// A lambda rather than a function, so that the scans below inline it.
constexpr auto isBlank = [](QChar C) { return C.unicode() <= u' '; };

bool isBlankText(QStringView Text) { return std::all_of(Text.begin(), Text.end(), isBlank); }

// Text without its leading and trailing blanks, as Trim.
QStringView trimmed(QStringView Text) {
  const auto First = std::find_if_not(Text.begin(), Text.end(), isBlank);
  const auto Last = std::find_if_not(Text.rbegin(), std::make_reverse_iterator(First), isBlank).base();
  return QStringView(First, Last);
}

template <std::size_t N>
bool begins(QStringView Line, const char (&Tag)[N]) {
  constexpr qsizetype Length = N - 1;
  if (Line.size() < Length) return false;
  for (qsizetype I = 0; I < Length; ++I)
    if (Line[I] != QLatin1Char(Tag[I])) return false;
  return true;
}

// The line without its first TagLength chars and the first "-" after them,
// trimmed.  The hyphen nearly always follows the tag's blanks, and then the
// value is a view of all that follows it; else Joined holds the value.
QStringView valueOf(QStringView Line, qsizetype TagLength, String& Joined) {
  const QStringView Rest = Line.mid(TagLength);
  // a plain scan: the hyphen is a few chars in, where a general search
  // costs more to set up than to run
  const qsizetype Hyphen = std::find(Rest.begin(), Rest.end(), u'-') - Rest.begin();
  if (Hyphen == Rest.size()) return trimmed(Rest);
  if (isBlankText(Rest.left(Hyphen))) return trimmed(Rest.mid(Hyphen + 1));
  Joined = Rest.left(Hyphen).toString();
  Joined += Rest.mid(Hyphen + 1);
  return trimmed(Joined);
}

// Text := Value, in the buffer Text already has: a value that a long record
// repeats is copied without a new allocation each time.
void assign(String& Text, QStringView Value) {
  Text.resize(0);
  Text += Value;
}

// A line's first two chars as one number, so that a line is dispatched on
// its tag once; 0 for a line shorter than that.  RIS tags have two chars,
// and the MEDLINE tags a citation is made of differ in their first two.
constexpr char32_t tagOf(QChar First, QChar Second) { return char32_t(First.unicode()) << 16 | Second.unicode(); }
constexpr char32_t tagOf(const char (&Tag)[3]) { return tagOf(QLatin1Char(Tag[0]), QLatin1Char(Tag[1])); }
char32_t tagOf(QStringView Line) { return Line.size() < 2 ? 0 : tagOf(Line[0], Line[1]); }

// "ER  -" (RIS): the tag, blanks and the hyphen, or the tag alone.  A
// continuation line such as "ER-positive tumours" is not one.
bool isRisRecordEnd(QStringView Line) {
  if (!begins(Line, "ER")) return false;
  const QStringView After = Line.mid(2);
  return After.isEmpty() || (After[0] == u' ' && trimmed(After).startsWith(u'-'));
}

bool isPubMedIdLine(QStringView Line) { return begins(Line, "PMID-"); }

// ------------------------------------------------------------ authors

enum class TAuthorRule {
  RisAu,    // RIS "AU": a one-letter rest gives no initial; no comma drops the first "."
  Initial,  // RIS "A1" and MEDLINE "AU": the rest's first letter, whatever its length
};

// "Smith, John" -> "Smith J".
String authorName(const String& Value, TAuthorRule Rule) {
  const int Comma = Pos(QStringLiteral(","), Value);
  if (Comma == 0) return Rule == TAuthorRule::RisAu ? DeleteFirstText(Value, QStringLiteral(".")) : Value;
  const String Surname = Copy(Value, 1, Comma - 1);
  const String Rest = Trim(Copy(Value, Comma + 1, Length(Value)));
  if (Rule == TAuthorRule::RisAu && Length(Rest) < 2) return Surname + u' ';
  return Surname + u' ' + Copy(Rest, 1, 1);
}

// "Smith J, Jones K, Lee M, et al": three names, the third with ", et al".
class TAuthorList {
public:
  bool Full() const { return FCount >= MaxAuthors; }
  void Add(const String& Name) {
    assert(!Full() && "author list already holds three names");
    if (FCount > 0) FText += QStringLiteral(", ");
    FText += Name;
    if (++FCount == MaxAuthors) FText += QStringLiteral(", et al");
  }
  const String& Text() const { return FText; }

private:
  String FText;
  int FCount = 0;
};

// ------------------------------------------------------------ one record

// The values collected from the first record.
struct TRecord {
  TAuthorList Authors;
  String Title;
  String Journal;
  String Year;
  String Volume;
  String FirstPage;
  String LastPage;
  String Doi;
  String Abstract;
  String SourceLine;  // MEDLINE "SO"
  bool YearSeen = false;
  bool VolumeSeen = false;
  bool PagesSeen = false;
  bool LastPageSeen = false;
  bool DoiSeen = false;

  // " doi:" and the DOI once a DOI tag was seen, also an empty one.
  String DoiPart() const { return DoiSeen ? QStringLiteral(" doi:") + Doi : String(); }
  // An empty tag is no value: a file of tags alone holds no reference.
  bool HasValues() const {
    for (const String* Value : {&Authors.Text(), &Title, &Journal, &Year, &Volume, &FirstPage, &LastPage, &Doi,
                                &Abstract, &SourceLine})
      if (!Value->isEmpty()) return true;
    return false;
  }
};

// "DO  - https://doi.org/10.1/x" and "M3  - doi: 10.1/x" both give "10.1/x".
String doiOf(const String& Value, const String& DoiResolverPrefix) {
  String Doi = DeleteFirstText(Value, DoiResolverPrefix);
  Doi = DeleteFirstText(Doi, QStringLiteral("doi:"));
  Doi = DeleteFirstText(Doi, QStringLiteral("DOI:"));
  return Trim(Doi);
}

// A line reader for one format: Take answers false once the record has
// ended, and the line is not looked at.
class TRecordReader {
public:
  virtual ~TRecordReader() = default;
  virtual bool Take(QStringView Line) = 0;
  virtual String Citation() const = 0;
  const TRecord& Record() const { return FRecord; }

protected:
  TRecord FRecord;
  bool FStarted = false;  // a line of the record was taken
};

class TRisReader : public TRecordReader {
public:
  explicit TRisReader(const String& DoiResolverPrefix) : FDoiResolverPrefix(DoiResolverPrefix) {}

  bool Take(QStringView RawLine) override {
    const QStringView Line = trimmed(RawLine);
    if (Line.isEmpty()) return true;
    if (isRisRecordEnd(Line)) return !FStarted;
    const char32_t Tag = tagOf(Line);
    FStarted = takeLine(Tag, Line) || FStarted || Tag == tagOf("TY");
    return true;
  }

  String Citation() const override {
    const TRecord& R = FRecord;
    const String Pages = R.LastPageSeen && !R.LastPage.isEmpty() ? R.FirstPage + u'-' + R.LastPage : R.FirstPage;
    const String Head = R.Authors.Text() + QStringLiteral(". ") + R.Title + QStringLiteral(". ") + R.Journal +
                        QStringLiteral(". ") + R.Year;
    if (R.VolumeSeen && R.PagesSeen) return Head + u';' + R.Volume + u':' + Pages + QStringLiteral(". ") + R.DoiPart();
    if (R.VolumeSeen) return Head + u';' + R.Volume + QStringLiteral(". ") + R.DoiPart();
    if (R.PagesSeen) return Head + u':' + Pages + u'.' + R.DoiPart();
    return Head + QStringLiteral(". ") + R.DoiPart();
  }

private:
  // Acts on a line of a tag of the table; false for any other line.
  bool takeLine(char32_t Tag, QStringView Line) {
    TRecord& R = FRecord;
    String Joined;
    const auto value = [&] { return valueOf(Line, 2, Joined); };
    switch (Tag) {
      case tagOf("AU"):
      case tagOf("A1"):
        if (R.Authors.Full()) return false;
        R.Authors.Add(authorName(value().toString(), Tag == tagOf("AU") ? TAuthorRule::RisAu : TAuthorRule::Initial));
        return true;
      case tagOf("T1"):
      case tagOf("TI"):
        assign(R.Title, value());
        return true;
      case tagOf("JF"):
      case tagOf("JO"):
      case tagOf("T2"):
        assign(R.Journal, value());
        return true;
      case tagOf("PY"):
        setYear(value().toString());
        return true;
      case tagOf("Y1"):
        setYear(TextBefore(value().toString(), QStringLiteral("/")));
        return true;
      case tagOf("Y2"):
        // a secondary date only fills in, and only with a "/"-separated date
        if (!R.YearSeen) {
          const String V = value().toString();
          R.Year = Copy(V, 1, Pos(QStringLiteral("/"), V) - 1);
        }
        return true;
      case tagOf("DO"):
      case tagOf("M3"):
        R.Doi = doiOf(value().toString(), FDoiResolverPrefix);
        R.DoiSeen = true;
        return true;
      case tagOf("VL"):
      case tagOf("IS"):
        // an issue line takes the volume's place in the citation
        assign(R.Volume, value());
        R.VolumeSeen = true;
        return true;
      case tagOf("AN"):
      case tagOf("SP"):
        assign(R.FirstPage, value());
        R.PagesSeen = true;
        return true;
      case tagOf("EP"):
      case tagOf("LP"):
        assign(R.LastPage, value());
        R.LastPageSeen = true;
        R.PagesSeen = true;
        return true;
      case tagOf("N2"):
        assign(R.Abstract, value());
        FN2Seen = true;
        return true;
      case tagOf("AB"):
        // current exports name the abstract "AB"; an "N2" abstract wins
        if (!FN2Seen) assign(R.Abstract, value());
        return true;
      default:
        return false;
    }
  }

  void setYear(const String& Year) {
    FRecord.Year = Year;
    FRecord.YearSeen = true;
  }

  const String FDoiResolverPrefix;
  bool FN2Seen = false;
};

class TMedlineReader : public TRecordReader {
public:
  // MEDLINE lines are looked at as read, with their indentation.
  bool Take(QStringView Line) override {
    const bool Blank = isBlankText(Line);
    if (Blank || isPubMedIdLine(Line)) {
      if (FStarted) return false;
      FStarted = !Blank;
      return true;
    }
    FStarted = takeLine(Line) || FStarted;
    return true;
  }

  String Citation() const override {
    return FRecord.Authors.Text() + QStringLiteral(". ") + FRecord.Title + u' ' + FRecord.SourceLine;
  }

private:
  // Acts on a line of a tag a citation is made of; false for any other line.
  // PubMed wraps values at 80 characters onto lines that begin with blanks:
  // such a line joins the title, abstract or source it continues (the
  // values a citation is made of) and is dropped after any other tag.
  bool takeLine(QStringView Line) {
    if (isContinuationLine(Line)) {
      if (!FContinued) return false;
      joinWrapped(*FContinued, trimmed(Line));
      return true;
    }
    TRecord& R = FRecord;
    FContinued = nullptr;
    String Joined;
    const auto value = [&] { return valueOf(Line, 2, Joined); };
    switch (tagOf(Line)) {
      case tagOf("AU"):
        if (R.Authors.Full() || begins(Line, "AUID")) return false;
        R.Authors.Add(authorName(value().toString(), TAuthorRule::Initial));
        return true;
      case tagOf("TI"): FContinued = &R.Title; break;
      case tagOf("N2"):
      case tagOf("AB"): FContinued = &R.Abstract; break;
      case tagOf("SO"): FContinued = &R.SourceLine; break;
      default: return false;
    }
    // taken into the value's own buffer: a long record repeats these tags,
    // and the wrapped lines then append without growing it again
    assign(*FContinued, value());
    return true;
  }

  static bool isContinuationLine(QStringView Line) { return Line.startsWith(u' ') || Line.startsWith(u'\t'); }

  // A value wrapped onto the next line goes on after one blank.  Appended in
  // place: an abstract is wrapped over dozens of lines.
  static void joinWrapped(String& Value, QStringView Wrapped) {
    if (!Value.isEmpty()) Value += u' ';
    Value += Wrapped;
  }

  String* FContinued = nullptr;  // the value the next wrapped line belongs to
};

std::unique_ptr<TRecordReader> recordReader(const String& FileName, const String& DoiResolverPrefix) {
  if (ReferenceFormatOf(FileName) == TReferenceFormat::Ris) return std::make_unique<TRisReader>(DoiResolverPrefix);
  return std::make_unique<TMedlineReader>();
}

std::unique_ptr<TFileStream> openReferenceFile(const String& FileName) {
  std::unique_ptr<TFileStream> Stream;
  try {
    Stream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (const EFOpenError& E) {
    throw EReferenceFileError(E.Message);
  }
  const Int64 Size = Stream->Size();
  if (Size > MaxReferenceFileSize)
    throw EReferenceFileError(QStringLiteral("File \"%1\" has %2 bytes; a citation file has at most %3")
                                  .arg(FileName)
                                  .arg(Size)
                                  .arg(MaxReferenceFileSize));
  return Stream;
}

}  // namespace

EReferenceFileError::EReferenceFileError(const String& AReason)
    : Exception(QLatin1String(DataErrorText)), Reason(AReason) {}

TReferenceFormat ReferenceFormatOf(const String& FileName) {
  return SameText(ExtractFileExt(FileName), QLatin1String(RisExtension)) ? TReferenceFormat::Ris
                                                                          : TReferenceFormat::Medline;
}

TReferenceText ReadReferenceFile(const String& FileName, const String& DoiResolverPrefix) {
  const std::unique_ptr<TFileStream> Stream = openReferenceFile(FileName);
  TStreamReader Reader(Stream.get(), TEncoding::UTF8(), /*DetectBOM=*/true);
  const std::unique_ptr<TRecordReader> Record = recordReader(FileName, DoiResolverPrefix);
  for (int LineNo = 1; !Reader.EndOfStream(); ++LineNo) {
    const QStringView Line = Reader.ReadLineView();
    if (Reader.LineHasNul())
      throw EReferenceFileError(
          QStringLiteral("File \"%1\" is not a text file: line %2 holds a NUL character").arg(FileName).arg(LineNo));
    if (!Record->Take(Line)) break;
  }
  if (!Record->Record().HasValues())
    throw EReferenceFileError(QStringLiteral("File \"%1\" holds no reference: its first record has no values")
                                  .arg(FileName));
  return {Record->Citation(), Record->Record().Abstract};
}

String ImportReferenceFile(TDataSet* Catalog, TDataSet* Refuse, TDataSet* Journal, const String& FileName,
                           const String& AbstractText, const String& DoiResolverPrefix) {
  assert(Catalog && "ImportReferenceFile needs the catalog query");
  const TReferenceText Imported = ReadReferenceFile(FileName, DoiResolverPrefix);
  TField* Source = Catalog->FieldByName(catalogcolumns::Source());
  Source->SetAsString(Imported.Citation);
  if (Trim(AbstractText).isEmpty() && !Trim(Imported.Abstract).isEmpty())
    Catalog->FieldByName(catalogcolumns::Summary())->SetAsString(Imported.Abstract);
  RemoveGarbage(Catalog, Refuse, Imported.Citation);
  // the title memo shows the cleaned source, and the parser reads the memo
  ParseCitation(Catalog, Journal, Source->AsString(), DoiResolverPrefix);
  return FileName;
}
