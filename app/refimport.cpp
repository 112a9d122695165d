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

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// place, as views: only a value that is kept becomes text of its own.  A
// UTF-8 file (nearly every one) is looked at in its bytes, and only kept
// values are decoded; a file that a byte-order mark makes UTF-16 is decoded
// first.  The tests below read the same either way: tags, blanks, hyphens
// and line breaks are ASCII, and no UTF-8 sequence, valid or not, holds an
// ASCII byte or goes on past one, so a value cut at such bytes decodes to
// exactly the chars it has within the whole decoded line.

constexpr char16_t unitOf(QChar C) { return C.unicode(); }
constexpr char16_t unitOf(char C) { return static_cast<unsigned char>(C); }

// A lambda rather than a function, so that the scans below inline it.
constexpr auto isBlank = [](auto C) { return unitOf(C) <= u' '; };

template <class TLine>
bool isBlankText(TLine Text) {
  return std::all_of(Text.begin(), Text.end(), isBlank);
}

// Plain loops: a line has a blank or two at either end, if any.
template <class TLine>
TLine trimmedStart(TLine Text) {
  qsizetype First = 0;
  while (First < Text.size() && isBlank(Text[First])) ++First;
  return Text.sliced(First);
}

template <class TLine>
TLine trimmedEnd(TLine Text) {
  qsizetype Size = Text.size();
  while (Size > 0 && isBlank(Text[Size - 1])) --Size;
  return Text.first(Size);
}

// Text without its leading and trailing blanks, as Trim.
template <class TLine>
TLine trimmed(TLine Text) {
  return trimmedEnd(trimmedStart(Text));
}

template <class TLine, std::size_t N>
bool begins(TLine Line, const char (&Tag)[N]) {
  constexpr qsizetype Length = N - 1;
  if (Line.size() < Length) return false;
  for (qsizetype I = 0; I < Length; ++I)
    if (unitOf(Line[I]) != char16_t(Tag[I])) return false;
  return true;
}

void appendText(String& Text, QStringView Chars) { Text += Chars; }
void appendText(String& Text, QByteArrayView Utf8) { AppendUtf8(Text, Utf8); }

// Text kept in the form it was read in: the bytes of a UTF-8 line, the chars
// of a UTF-16 one.
template <class TLine>
using TReadText = std::conditional_t<std::is_same_v<TLine, QStringView>, String, std::string>;

void gather(String& Text, QStringView Chars) { Text += Chars; }
void gather(std::string& Utf8, QByteArrayView Bytes) { Utf8.append(Bytes.data(), Bytes.size()); }

// The line's value, in at most two parts: the line without its first
// TagLength chars and the first "-" after them, trimmed.
template <class TLine>
std::pair<TLine, TLine> valueParts(TLine Line, qsizetype TagLength) {
  const TLine Rest = Line.sliced(std::min(TagLength, Line.size()));
  // a plain scan: the hyphen is a few chars in, where a general search
  // costs more to set up than to run
  const auto Hyphen = std::find_if(Rest.begin(), Rest.end(), [](auto C) { return unitOf(C) == u'-'; });
  if (Hyphen == Rest.end()) return {trimmed(Rest), TLine()};
  const TLine Before(Rest.begin(), Hyphen);
  const TLine After(Hyphen + 1, Rest.end());
  if (isBlankText(Before)) return {trimmed(After), TLine()};
  // the hyphen is within the value: it is dropped, and the rest trimmed as one
  if (isBlankText(After)) return {trimmed(Before), TLine()};
  return {trimmedStart(Before), trimmedEnd(After)};
}

// Text := the line's value, in the buffer Text already has: a value that a
// long record repeats is taken without a new allocation each time.
template <class TLine>
void assignValue(String& Text, TLine Line, qsizetype TagLength) {
  const auto [Head, Tail] = valueParts(Line, TagLength);
  Text.resize(0);
  appendText(Text, Head);
  appendText(Text, Tail);
}

// A value taken from a line and the lines wrapped onto it, kept as read and
// decoded once the record is read: a long record repeats its tags, and only
// the last of each counts.
template <class TLine>
class TReadValue {
public:
  explicit TReadValue(String& Text) : FText(Text) {}

  // Text := the line's value.
  void Assign(TLine Line, qsizetype TagLength) {
    const auto [Head, Tail] = valueParts(Line, TagLength);
    // only a value decoded in steps holds text here; resizing a null
    // string would allocate
    if (!FText.isEmpty()) FText.resize(0);
    FRead.clear();
    gather(FRead, Head);
    FHeadSize = Head.size();
    gather(FRead, Tail);
  }

  // Text += Wrapped, after one blank if Text holds anything.
  void Append(TLine Wrapped) {
    if (!FText.isEmpty() || FRead.size() > 0) FRead += typename TReadText<TLine>::value_type(u' ');
    gather(FRead, Wrapped);
    // an abstract of many lines is decoded while they are in the cache
    if (FRead.size() >= DecodeStep) Decode();
  }

  // Puts the value into Text.
  void Decode() {
    const TLine Read(FRead);
    // decoded in the parts the line had: no UTF-8 sequence spans the hyphen
    appendText(FText, Read.first(FHeadSize));
    appendText(FText, Read.sliced(FHeadSize));
    FRead.clear();
    FHeadSize = 0;
  }

private:
  static constexpr qsizetype DecodeStep = 0x10000;

  String& FText;
  TReadText<TLine> FRead;  // what Text lacks, as read
  qsizetype FHeadSize = 0;  // FRead's first part, before a hyphen that was dropped
};

// A line's first two chars as one number, so that a line is dispatched on
// its tag once; 0 for a line shorter than that.  RIS tags have two chars,
// and the MEDLINE tags a citation is made of differ in their first two.
constexpr char32_t tagOf(char16_t First, char16_t Second) { return char32_t(First) << 16 | Second; }
constexpr char32_t tagOf(const char (&Tag)[3]) { return tagOf(char16_t(Tag[0]), char16_t(Tag[1])); }
template <class TLine>
char32_t tagOf(TLine Line) {
  return Line.size() < 2 ? 0 : tagOf(unitOf(Line[0]), unitOf(Line[1]));
}

// A RIS line of Tag: the tag, blanks and the hyphen ("ER  -").  A
// continuation line such as "ER-positive tumours" is not one.
template <class TLine, std::size_t N>
bool isRisLineOf(TLine Line, const char (&Tag)[N]) {
  if (!begins(Line, Tag)) return false;
  const TLine After = Line.sliced(N - 1);
  const TLine Value = trimmed(After);
  return !After.isEmpty() && unitOf(After[0]) == u' ' && !Value.isEmpty() && unitOf(Value[0]) == u'-';
}

// "ER  -", or the tag alone.
template <class TLine>
bool isRisRecordEnd(TLine Line) {
  return isRisLineOf(Line, "ER") || (Line.size() == 2 && begins(Line, "ER"));
}

template <class TLine>
bool isPubMedIdLine(TLine Line) {
  return begins(Line, "PMID-");
}

// What a line is to the records of a file: all that counting them needs,
// and where the reader of the first record takes its values.
enum class TLineRole {
  Other,    // junk, a tag no citation needs, a blank line within a RIS record
  Value,    // a tag whose value a citation takes, or "TY", which opens a RIS record
  Wrapped,  // a MEDLINE value wrapped onto the next line
  End,      // ends the record begun: "ER  -", a blank MEDLINE line
  Opens,    // ends the record begun and opens the next: "PMID-"
};

// The records of a file, counted by the roles of their lines.  A record
// counts once a Value or Opens line of it came: junk between records
// makes none, and a record that holds no value the import takes still
// counts, so that a file is never deleted with it.
class TRecordCounter {
public:
  void Take(TLineRole Role) {
    switch (Role) {
      case TLineRole::Value: FStarted = true; break;
      case TLineRole::End:
        FCount += FStarted ? 1 : 0;
        FStarted = false;
        break;
      case TLineRole::Opens:
        FCount += FStarted ? 1 : 0;
        FStarted = true;
        break;
      case TLineRole::Other:
      case TLineRole::Wrapped: break;
    }
  }
  int Count() const { return FCount + (FStarted ? 1 : 0); }
  // Once a record has begun, only the lines that end or open one count.
  bool Started() const { return FStarted; }

private:
  int FCount = 0;
  bool FStarted = false;
};

// The RIS tags a citation is made of, by the value each fills.
enum class TRisSlot {
  None, Opens, AuthorAu, AuthorA1, Title, Journal, Year, FirstDate, SecondDate, Doi, Volume, Issue, FirstPage,
  LastPage, AbstractN2, AbstractAb
};

constexpr TRisSlot risSlotOf(char32_t Tag) {
  switch (Tag) {
    case tagOf("TY"): return TRisSlot::Opens;
    case tagOf("AU"): return TRisSlot::AuthorAu;
    case tagOf("A1"): return TRisSlot::AuthorA1;
    case tagOf("T1"):
    case tagOf("TI"): return TRisSlot::Title;
    case tagOf("JF"):
    case tagOf("JO"):
    case tagOf("T2"): return TRisSlot::Journal;
    case tagOf("PY"): return TRisSlot::Year;
    case tagOf("Y1"): return TRisSlot::FirstDate;
    case tagOf("Y2"): return TRisSlot::SecondDate;
    case tagOf("DO"):
    case tagOf("M3"): return TRisSlot::Doi;
    case tagOf("VL"): return TRisSlot::Volume;
    case tagOf("IS"): return TRisSlot::Issue;
    case tagOf("AN"):
    case tagOf("SP"): return TRisSlot::FirstPage;
    case tagOf("EP"):
    case tagOf("LP"): return TRisSlot::LastPage;
    case tagOf("N2"): return TRisSlot::AbstractN2;
    case tagOf("AB"): return TRisSlot::AbstractAb;
    default: return TRisSlot::None;
  }
}

// Line is trimmed: RIS lines are looked at without their indentation.  A
// line's boundary role is its role where it ends a record, else Other.
template <class TLine>
TLineRole risBoundaryOf(TLine Line) {
  return isRisRecordEnd(Line) ? TLineRole::End : TLineRole::Other;
}

template <class TLine>
TLineRole risLineRole(TLine Line) {
  if (const TLineRole Role = risBoundaryOf(Line); Role != TLineRole::Other) return Role;
  return risSlotOf(tagOf(Line)) == TRisSlot::None ? TLineRole::Other : TLineRole::Value;
}

// The MEDLINE tags a citation is made of, by the value each fills.
enum class TMedlineSlot { None, Author, Title, Abstract, Source };

template <class TLine>
TMedlineSlot medlineSlotOf(TLine Line) {
  switch (tagOf(Line)) {
    case tagOf("AU"): return begins(Line, "AUID") ? TMedlineSlot::None : TMedlineSlot::Author;
    case tagOf("TI"): return TMedlineSlot::Title;
    case tagOf("N2"):
    case tagOf("AB"): return TMedlineSlot::Abstract;
    case tagOf("SO"): return TMedlineSlot::Source;
    default: return TMedlineSlot::None;
  }
}

// MEDLINE lines are looked at as read, with their indentation: PubMed wraps
// values at 80 characters onto lines that begin with blanks.  A line's
// boundary role is its role where it ends or opens a record, else Other.
template <class TLine>
TLineRole medlineBoundaryOf(TLine Line) {
  if (Line.isEmpty()) return TLineRole::End;
  if (isPubMedIdLine(Line)) return TLineRole::Opens;
  // nearly every line begins with its tag: only a line that begins with a
  // blank can be blank, and needs trimming
  return isBlank(Line[0]) && trimmedStart(Line).isEmpty() ? TLineRole::End : TLineRole::Other;
}

template <class TLine>
TLineRole medlineLineRole(TLine Line) {
  if (const TLineRole Role = medlineBoundaryOf(Line); Role != TLineRole::Other) return Role;
  if (unitOf(Line[0]) == u' ' || unitOf(Line[0]) == u'\t') return TLineRole::Wrapped;
  return medlineSlotOf(Line) == TMedlineSlot::None ? TLineRole::Other : TLineRole::Value;
}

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
  String Issue;
  String FirstPage;
  String LastPage;
  String Doi;
  String Abstract;
  String SourceLine;  // MEDLINE "SO"
  bool YearSeen = false;
  bool VolumeSeen = false;  // a volume or an issue line
  bool PagesSeen = false;
  bool LastPageSeen = false;
  bool DoiSeen = false;

  // "24(7)" as the catalog's citations write a volume and its issue; either
  // alone when the other is empty.
  String VolumeAndIssue() const {
    if (Volume.isEmpty() || Issue.isEmpty()) return Volume + Issue;
    return Volume + u'(' + Issue + u')';
  }
  // " doi:" and the DOI once a DOI tag was seen, also an empty one.
  String DoiPart() const { return DoiSeen ? QStringLiteral(" doi:") + Doi : String(); }
  // An empty tag is no value: a file of tags alone holds no reference.
  bool HasValues() const {
    for (const String* Value : {&Authors.Text(), &Title, &Journal, &Year, &Volume, &Issue, &FirstPage, &LastPage, &Doi,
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

// The state a line reader of either format keeps.  A reader of TLine lines
// (QByteArrayView of UTF-8 bytes or QStringView) has Take, which answers
// false once the record has ended, and the line is not looked at; Finish,
// after the last line taken; Citation; and RoleOf, a line's role, by which
// the records after the first are counted.
class TRecordReader {
public:
  const TRecord& Record() const { return FRecord; }

protected:
  TRecord FRecord;
  bool FStarted = false;  // a Value or Opens line of the record came
};

template <class TLine>
class TRisReader : public TRecordReader {
public:
  explicit TRisReader(const String& DoiResolverPrefix) : FDoiResolverPrefix(DoiResolverPrefix) {}

  static TLineRole RoleOf(TLine RawLine) { return risLineRole(trimmed(RawLine)); }
  static TLineRole BoundaryOf(TLine RawLine) { return risBoundaryOf(trimmed(RawLine)); }

  bool Take(TLine RawLine) {
    const TLine Line = trimmed(RawLine);
    switch (risLineRole(Line)) {
      case TLineRole::End: return !FStarted;
      case TLineRole::Value:
        FStarted = true;
        takeLine(risSlotOf(tagOf(Line)), Line);
        return true;
      default: return true;
    }
  }

  void Finish() {
    for (TReadValue<TLine>* Value :
         {&FTitle, &FJournal, &FVolume, &FIssue, &FFirstPage, &FLastPage, &FAbstract, &FYear, &FSecondYear, &FDoi})
      Value->Decode();
    TRecord& R = FRecord;
    if (R.YearSeen)
      R.Year = FYearSlot == TRisSlot::FirstDate ? TextBefore(FYearText, QStringLiteral("/")) : FYearText;
    else if (FSecondYearSeen)
      R.Year = Copy(FSecondYearText, 1, Pos(QStringLiteral("/"), FSecondYearText) - 1);
    if (R.DoiSeen) R.Doi = doiOf(FDoiText, FDoiResolverPrefix);
  }

  String Citation() const {
    const TRecord& R = FRecord;
    const String Pages = R.LastPageSeen && !R.LastPage.isEmpty() ? R.FirstPage + u'-' + R.LastPage : R.FirstPage;
    const String Head = R.Authors.Text() + QStringLiteral(". ") + R.Title + QStringLiteral(". ") + R.Journal +
                        QStringLiteral(". ") + R.Year;
    if (R.VolumeSeen && R.PagesSeen)
      return Head + u';' + R.VolumeAndIssue() + u':' + Pages + QStringLiteral(". ") + R.DoiPart();
    if (R.VolumeSeen) return Head + u';' + R.VolumeAndIssue() + QStringLiteral(". ") + R.DoiPart();
    if (R.PagesSeen) return Head + u':' + Pages + u'.' + R.DoiPart();
    return Head + QStringLiteral(". ") + R.DoiPart();
  }

private:
  void takeLine(TRisSlot Slot, TLine Line) {
    TRecord& R = FRecord;
    switch (Slot) {
      case TRisSlot::None:
      case TRisSlot::Opens: break;
      case TRisSlot::AuthorAu:
      case TRisSlot::AuthorA1:
        if (R.Authors.Full()) break;
        assignValue(FValue, Line, 2);
        R.Authors.Add(authorName(FValue, Slot == TRisSlot::AuthorAu ? TAuthorRule::RisAu : TAuthorRule::Initial));
        break;
      case TRisSlot::Title: FTitle.Assign(Line, 2); break;
      case TRisSlot::Journal: FJournal.Assign(Line, 2); break;
      case TRisSlot::Year:
      case TRisSlot::FirstDate:
        FYear.Assign(Line, 2);
        FYearSlot = Slot;
        R.YearSeen = true;
        break;
      case TRisSlot::SecondDate:
        // a secondary date only fills in, and only with a "/"-separated date
        if (!R.YearSeen) {
          FSecondYear.Assign(Line, 2);
          FSecondYearSeen = true;
        }
        break;
      case TRisSlot::Doi:
        FDoi.Assign(Line, 2);
        R.DoiSeen = true;
        break;
      case TRisSlot::Volume:
        FVolume.Assign(Line, 2);
        R.VolumeSeen = true;
        break;
      case TRisSlot::Issue:
        FIssue.Assign(Line, 2);
        R.VolumeSeen = true;
        break;
      case TRisSlot::FirstPage:
        FFirstPage.Assign(Line, 2);
        R.PagesSeen = true;
        break;
      case TRisSlot::LastPage:
        FLastPage.Assign(Line, 2);
        R.LastPageSeen = true;
        R.PagesSeen = true;
        break;
      case TRisSlot::AbstractN2:
        FAbstract.Assign(Line, 2);
        FN2Seen = true;
        break;
      case TRisSlot::AbstractAb:
        // current exports name the abstract "AB"; an "N2" abstract wins
        if (!FN2Seen) FAbstract.Assign(Line, 2);
        break;
    }
  }

  const String FDoiResolverPrefix;
  bool FN2Seen = false;
  String FValue;  // an author's value before it is kept
  TReadValue<TLine> FTitle{FRecord.Title}, FJournal{FRecord.Journal}, FVolume{FRecord.Volume}, FIssue{FRecord.Issue},
      FFirstPage{FRecord.FirstPage}, FLastPage{FRecord.LastPage}, FAbstract{FRecord.Abstract};
  // the year and the DOI as their last lines give them, made into the
  // record's once it is read
  String FYearText, FSecondYearText, FDoiText;
  TReadValue<TLine> FYear{FYearText}, FSecondYear{FSecondYearText}, FDoi{FDoiText};
  TRisSlot FYearSlot = TRisSlot::None;  // PY or Y1
  bool FSecondYearSeen = false;
};

template <class TLine>
class TMedlineReader : public TRecordReader {
public:
  static TLineRole RoleOf(TLine Line) { return medlineLineRole(Line); }
  static TLineRole BoundaryOf(TLine Line) { return medlineBoundaryOf(Line); }

  bool Take(TLine Line) {
    const TLineRole Role = medlineLineRole(Line);
    switch (Role) {
      case TLineRole::End:
      case TLineRole::Opens:
        if (FStarted) return false;
        FStarted = Role == TLineRole::Opens;
        return true;
      case TLineRole::Wrapped:
        // a value wrapped onto the next line goes on after one blank
        if (FContinued) FContinued->Append(trimmedEnd(trimmedStart(Line)));
        return true;
      case TLineRole::Value: FStarted = true; break;
      case TLineRole::Other: break;
    }
    takeLine(Line);
    return true;
  }

  void Finish() {
    for (TReadValue<TLine>& Value : FWrapped) Value.Decode();
  }

  String Citation() const {
    return FRecord.Authors.Text() + QStringLiteral(". ") + FRecord.Title + u' ' + FRecord.SourceLine;
  }

private:
  // A wrapped line joins the title, abstract or source it continues (the
  // values a citation is made of) and is dropped after any other tag.
  void takeLine(TLine Line) {
    TRecord& R = FRecord;
    FContinued = nullptr;
    switch (medlineSlotOf(Line)) {
      case TMedlineSlot::None: return;
      case TMedlineSlot::Author:
        if (R.Authors.Full()) return;
        assignValue(FValue, Line, 2);
        R.Authors.Add(authorName(FValue, TAuthorRule::Initial));
        return;
      case TMedlineSlot::Title: FContinued = &FWrapped[0]; break;
      case TMedlineSlot::Abstract: FContinued = &FWrapped[1]; break;
      case TMedlineSlot::Source: FContinued = &FWrapped[2]; break;
    }
    FContinued->Assign(Line, 2);
  }

  // the values a wrapped line can continue
  TReadValue<TLine> FWrapped[3] = {TReadValue<TLine>(FRecord.Title), TReadValue<TLine>(FRecord.Abstract),
                                   TReadValue<TLine>(FRecord.SourceLine)};
  TReadValue<TLine>* FContinued = nullptr;  // the value the next wrapped line belongs to
  String FValue;  // an author's value before it is kept
};

// ------------------------------------------------------------ lines

// The file is taken in steps of this many bytes.
constexpr qsizetype ReadStep = 0x10000;

// Bit I set: byte I of the 64 at Bytes is at most CR, one of the few bytes
// a line's end or a NUL can be.  A line is found with a look at the next
// bit, not with a search of its own.
Q_ALWAYS_INLINE quint64 controlBytes(const char* Bytes) {
#if defined(__SSE2__)
  const __m128i Limit = _mm_set1_epi8(char(u'\r'));
  const auto bits = [&](int Part) {
    const __m128i Sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + 16 * Part));
    // unsigned min(Byte, CR) == Byte exactly for the bytes at most CR
    return quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(Sixteen, Limit), Sixteen))));
  };
  return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
#else
  return controlBytes(Bytes, 64);
#endif
}

// As above for the Count (less than 64) bytes at the end of the bytes read.
quint64 controlBytes(const char* Bytes, qsizetype Count) {
  quint64 Bits = 0;
  for (qsizetype I = 0; I < Count; ++I)
    if (static_cast<unsigned char>(Bytes[I]) <= '\r') Bits |= quint64(1) << I;
  return Bits;
}

// The lines of a UTF-8 file as views of its bytes, with the byte-order mark
// skipped.  The file is read in steps as the lines are asked for, so a
// reader that stops early never reads the rest; CR, LF and CR LF each end a
// line.
class TUtf8Lines {
public:
  // Reads the file's first bytes: a byte-order mark may make it UTF-16.
  explicit TUtf8Lines(TStream* Stream) : FStream(Stream) {
    while (FBytes.size() < 4 && !FEnded) readStep();
    TEncoding* Found = nullptr;
    const TBytes Head(FBytes.begin(), FBytes.begin() + std::min<qsizetype>(FBytes.size(), 4));
    const int MarkLength = TEncoding::GetBufferEncoding(Head, Found);
    FUtf8 = MarkLength == 0 || Found->CodePage() == CP_UTF8;
    FScan = FLine = MarkLength;
  }

  bool IsUtf8() const { return FUtf8; }

  // Take(Line, HasNul) for each line until it answers false; HasNul tells
  // whether the line holds a NUL byte.
  template <class TTake>
  void ForEach(TTake&& Take) {
    for (;;) {
      if (!scan(Take)) return;
      if (FEnded) {
        if (FLine < FBytes.size()) Take(QByteArrayView(FBytes).sliced(FLine), FHasNul);
        return;
      }
      // the line begun stays, and the scan goes on where it stopped
      FBytes.remove(0, FLine);
      FScan -= FLine;
      FLine = 0;
      readStep();
    }
  }

private:
  // Hands over the lines whose end is in the bytes read; false once Take
  // answered false.
  template <class TTake>
  bool scan(TTake& Take) {
    // the scan's state is kept in locals: Take may write anywhere, so
    // members would be stored and loaded again around every line
    const char* const Bytes = FBytes.constData();
    const qsizetype Size = FBytes.size();
    qsizetype Scan = FScan;
    qsizetype LineStart = FLine;
    bool HasNul = FHasNul;
    const auto keep = [&](qsizetype ScanAt) {
      FScan = ScanAt;
      FLine = LineStart;
      FHasNul = HasNul;
    };
    for (; Scan < Size; Scan += 64) {
      quint64 Bits = Size - Scan >= 64 ? controlBytes(Bytes + Scan) : controlBytes(Bytes + Scan, Size - Scan);
      for (; Bits; Bits &= Bits - 1) {
        const qsizetype At = Scan + std::countr_zero(Bits);
        if (At < LineStart) continue;  // the LF of a CR LF
        const char Byte = Bytes[At];
        HasNul = HasNul || Byte == '\0';
        if (Byte != '\n' && Byte != '\r') continue;
        if (Byte == '\r' && At + 1 == Size && !FEnded) {
          // a LF in the next step would belong to this break
          keep(At);
          return true;
        }
        const bool LineHasNul = HasNul;
        const QByteArrayView Line(Bytes + LineStart, At - LineStart);
        LineStart = At + 1 + (Byte == '\r' && At + 1 < Size && Bytes[At + 1] == '\n');
        HasNul = false;
        if (!Take(Line, LineHasNul)) {
          keep(Scan);
          return false;
        }
      }
    }
    keep(Size);
    return true;
  }

  void readStep() {
    const qsizetype Kept = FBytes.size();
    FBytes.resize(Kept + ReadStep);
    const Integer Got = FStream->Read(FBytes.data() + Kept, ReadStep);
    FBytes.resize(Kept + std::max(Got, 0));
    FEnded = Got <= 0;
  }

  TStream* FStream;
  QByteArray FBytes;  // bytes read and not yet handed over
  qsizetype FLine = 0;  // where the next line begins in FBytes
  qsizetype FScan = 0;  // the scan's next byte in FBytes
  bool FHasNul = false;  // the scan met a NUL in the next line
  bool FEnded = false;   // the file has no more bytes
  bool FUtf8 = true;
};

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
                                  .arg(FileName, QString::number(Size), QString::number(MaxReferenceFileSize)));
  return Stream;
}

// Kept out of the loop over the lines, which then has nothing to set up.
[[noreturn]] void throwNotText(const String& FileName, int LineNo) {
  throw EReferenceFileError(QStringLiteral("File \"%1\" is not a text file: line %2 holds a NUL character")
                                .arg(FileName, QString::number(LineNo)));
}

// Hands the lines ForEachLine gives over to a TReader made with Args until
// its record ends, and answers that reference.  The records after it are
// only counted, by the roles of their lines, so that the user is told of
// those the import leaves in the file.
template <class TReader, class TForEachLine, class... TArgs>
TReferenceText readRecords(const String& FileName, TForEachLine&& ForEachLine, const TArgs&... Args) {
  TReader First(Args...);
  TRecordCounter Later;
  bool InFirst = true;
  int LineNo = 0;
  ForEachLine([&](auto Line, bool HasNul) {
    ++LineNo;
    if (HasNul) throwNotText(FileName, LineNo);
    if (InFirst && First.Take(Line)) return true;
    InFirst = false;
    // the line that ends the first record may open the next ("PMID- 2")
    Later.Take(Later.Started() ? TReader::BoundaryOf(Line) : TReader::RoleOf(Line));
    return true;
  });
  First.Finish();
  if (!First.Record().HasValues())
    throw EReferenceFileError(QStringLiteral("File \"%1\" holds no reference: its first record has no values")
                                  .arg(FileName));
  return {First.Citation(), First.Record().Abstract, 1 + Later.Count()};
}

// Answers Read(std::type_identity<TLine>(), ForEachLine), where
// ForEachLine(Take) hands the file's lines from its start to Take(Line,
// HasNul) until Take answers false: TLine is QByteArrayView, the bytes of a
// UTF-8 file, or QStringView, the chars of one that a byte-order mark makes
// UTF-16.  HasNul tells whether the line holds a NUL.
template <class TRead>
auto readLines(TStream* Stream, TRead&& Read) {
  Stream->Seek(0, soBeginning);
  TUtf8Lines Bytes(Stream);
  if (Bytes.IsUtf8())
    return Read(std::type_identity<QByteArrayView>(), [&](auto&& Take) { Bytes.ForEach(Take); });
  Stream->Seek(0, soBeginning);
  TStreamReader Text(Stream, TEncoding::UTF8(), /*DetectBOM=*/true);
  return Read(std::type_identity<QStringView>(), [&](auto&& Take) {
    while (!Text.EndOfStream()) {
      const QStringView Line = Text.ReadLineView();
      if (!Take(Line, Text.LineHasNul())) return;
    }
  });
}

// A record opens within the first lines of any export, after a header of a
// few lines at most.
constexpr qsizetype FormatProbeBytes = ReadStep;

// The format the file's first record-opening line names: "TY  -" RIS,
// "PMID-" MEDLINE; none when neither comes within FormatProbeBytes.
template <class TLine, class TForEachLine>
std::optional<TReferenceFormat> formatOfLines(TForEachLine&& ForEachLine) {
  std::optional<TReferenceFormat> Format;
  qsizetype Seen = 0;
  ForEachLine([&](TLine Line, bool /*HasNul*/) {
    if (isPubMedIdLine(Line))
      Format = TReferenceFormat::Medline;
    else if (isRisLineOf(trimmed(Line), "TY"))
      Format = TReferenceFormat::Ris;
    Seen += Line.size() + 1;
    return !Format && Seen < FormatProbeBytes;
  });
  return Format;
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
  const TReferenceFormat Format = readLines(Stream.get(), [&](auto Line, auto&& ForEachLine) {
    return formatOfLines<typename decltype(Line)::type>(ForEachLine).value_or(ReferenceFormatOf(FileName));
  });
  return readLines(Stream.get(), [&](auto Line, auto&& ForEachLine) {
    using TLine = typename decltype(Line)::type;
    if (Format == TReferenceFormat::Ris)
      return readRecords<TRisReader<TLine>>(FileName, ForEachLine, DoiResolverPrefix);
    return readRecords<TMedlineReader<TLine>>(FileName, ForEachLine);
  });
}

String FirstRecordOnlyText(const String& FileName, int RecordCount) {
  return QStringLiteral("The file \"%1\" holds %2 records; only the first was imported. The file is kept, with "
                        "the other records.")
      .arg(ExtractFileName(FileName), QString::number(RecordCount));
}

TImportedFile ImportReferenceFile(TDataSet* Catalog, TDataSet* Refuse, TDataSet* Journal, const String& FileName,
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
  return {Imported.RecordCount == 1 ? FileName : String(), Imported.RecordCount};
}
