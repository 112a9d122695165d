/*
 * Computes the value of a filter expression tree against an IExprContext, which supplies field
 * values, text comparison, wildcards, the clock and the rows for aggregates. Evaluate wraps the
 * context in a short-lived Evaluation, whose eval checks a node's operator, branches on its class
 * and recurses into the operands; Accepts reduces the result to yes or no. Null travels as an
 * ordinary value, while unsupported operators, functions and constant types raise EDatabaseError.
 * LIKE has its own matcher, which first folds runs of wildcards and then walks value and pattern
 * segment by segment.
 */
#include "platform/db/exprevaluator.h"

#include "platform/db/dbconsts.h"
#include "platform/db/exprparser.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/textcase.h"

#include <cassert>
#include <limits>

namespace {

using Values = std::vector<Variant>;

[[noreturn]] void badOperator(const TExprNode& N) {
  DatabaseErrorFmt(DBConsts::SExprBadOperator, {N.NodeClass, N.Operator});
}

// The range tests rely on the operator codes from coEQ to coLE and from coADD to coDIV being
// consecutive. A new code placed inside either range would be accepted here and then land in a
// default branch further on.
bool isValidOperator(int NodeClass, int Operator) {
  switch (NodeClass) {
    case nodeUNARY:
      return Operator == coISBLANK || Operator == coNOTBLANK || Operator == coNOT || Operator == coUPPER ||
             Operator == coLOWER;
    case nodeBINARY:
      return (Operator >= coEQ && Operator <= coLE) || Operator == coAND || Operator == coOR ||
             (Operator >= coADD && Operator <= coDIV) || Operator == coLIKE || Operator == coIN;
    case nodeCOMPARE: return Operator == coEQ || Operator == coNE || Operator == coLIKE;
    case nodeFIELD: return Operator == coFIELD2;
    case nodeCONST: return Operator == coCONST2;
    case nodeFUNC: return Operator == coFUNC2;
    case nodeLISTELEM: return Operator == coLISTELEM2;
    default: return true;  // the other classes evaluate to Null whatever they hold
  }
}

bool isDateTime(const Variant& V) { return VarType(V) == varDate; }

// Makes times within the same second equal: 10:15:30.250 and 10:15:30.900 both become
// 10:15:30.000.
TDateTime truncMilliseconds(TDateTime Value) {
  return RecodeTime(Value, RecodeLeaveFieldAsIs, RecodeLeaveFieldAsIs, RecodeLeaveFieldAsIs, 0);
}

// Kinds that SUM and AVG add up; text and FMT-BCD values are skipped.
bool isSummable(const Variant& V) {
  switch (VarType(V)) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varDate:
    case varBoolean: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
    case varUInt64: return true;
    default: return false;
  }
}

// A three-way comparison result (-1, 0, 1) as a relationship.
TVariantRelationship relationOf(int Compared) {
  return Compared < 0 ? vrLessThan : Compared > 0 ? vrGreaterThan : vrEqual;
}

// A relationship that is neither equal, less nor greater satisfies coNE alone. The default branch
// takes whatever operator is left as coLE, so callers must pass a comparison operator.
bool holds(int Operator, TVariantRelationship R) {
  switch (Operator) {
    case coEQ: return R == vrEqual;
    case coNE: return R != vrEqual;
    case coGT: return R == vrGreaterThan;
    case coLT: return R == vrLessThan;
    case coGE: return R == vrGreaterThan || R == vrEqual;
    default: return R == vrLessThan || R == vrEqual;  // coLE
  }
}

// Removes leading and/or trailing characters equal to the whole of TrimText,
// so a TrimText of two characters removes nothing.
String trimText(const String& Text, const String& TrimText, bool Left, bool Right) {
  // First and Last bound a half-open range, and both loops stop when they meet. For three blanks
  // First reaches 3, the right loop does not run, and the result is empty.
  qsizetype First = 0;
  qsizetype Last = Text.size();
  // The size test comes before the index, so an empty TrimText is never indexed and trims nothing.
  const auto isTrim = [&TrimText](Char C) { return TrimText.size() == 1 && C == TrimText[0]; };
  if (Left)
    while (First < Last && isTrim(Text[First])) ++First;
  if (Right)
    while (Last > First && isTrim(Text[Last - 1])) --Last;
  return Text.mid(First, Last - First);
}

enum class Aggregate { None, Sum, Min, Max, Avg, Count };

// Ignores case, so "sum" and "SUM" are the same aggregate. None tells function() to go on with the
// ordinary functions.
Aggregate aggregateOf(const String& Name) {
  static const std::pair<const char*, Aggregate> Names[] = {{"SUM", Aggregate::Sum},
                                                            {"MIN", Aggregate::Min},
                                                            {"MAX", Aggregate::Max},
                                                            {"AVG", Aggregate::Avg},
                                                            {"COUNT", Aggregate::Count}};
  for (const auto& [Text, Kind] : Names)
    if (SameText(Name, QLatin1String(Text))) return Kind;
  return Aggregate::None;
}

// One evaluation of a tree. It keeps only a reference to the context, which therefore has to
// outlive it.
class Evaluation {
public:
  explicit Evaluation(IExprContext& Context) : C(Context) {}

  Variant eval(const TExprNode& N) {
    // The check must precede the branches because they rely on it: unary treats any operator it
    // does not name as coLOWER, and binary treats the rest as comparisons.
    if (!isValidOperator(N.NodeClass, N.Operator)) badOperator(N);
    switch (N.NodeClass) {
      case nodeUNARY: return unary(N);
      case nodeBINARY: return binary(N);
      case nodeCOMPARE: return compare(N);
      case nodeFIELD: return C.FieldValue(N);
      case nodeCONST: return constant(N);
      case nodeFUNC: return function(N);
      // A list on its own has no value, but its elements are still evaluated, so an error inside
      // one of them is raised.
      case nodeLISTELEM: list(N); return Null();
      default: return Null();
    }
  }

private:
  const TExprNode& arg(const TExprNode& N, size_t I) const {
    // Operands are a precondition for whoever builds the tree; the assertion checks it only when
    // NDEBUG is not defined.
    assert(I < N.Args.size() && N.Args[I] && "node lacks an operand");
    return *N.Args[I];
  }

  // Argument and IN lists are list element nodes; anything else in their
  // place is an operator the position does not allow.
  static void checkList(const TExprNode& L) {
    if (L.NodeClass != nodeLISTELEM || L.Operator != coLISTELEM2) badOperator(L);
  }

  Values list(const TExprNode& L) {
    checkList(L);
    Values Result;
    Result.reserve(L.Args.size());
    for (size_t I = 0; I < L.Args.size(); ++I) Result.push_back(eval(arg(L, I)));
    return Result;
  }

  int compareText(const Variant& A, const Variant& B, bool CaseInsensitive, int PartialLength = 0) {
    return C.CompareText(VarToStr(A), VarToStr(B), CaseInsensitive, PartialLength);
  }

  bool like(const Variant& Value, const Variant& Pattern, bool CaseInsensitive) {
    return LikeMatch(VarToStr(Value), VarToStr(Pattern), CaseInsensitive, C.SingleWildcard(), C.MultiWildcards());
  }

  Variant unary(const TExprNode& N) {
    const Variant V = eval(arg(N, 0));
    switch (N.Operator) {
      // Text is blank when it is empty, so a single space is not blank. Every other kind is blank
      // only when it is Null.
      case coISBLANK: return VarIsStr(V) ? Variant(VarToStr(V).isEmpty()) : Variant(VarIsNull(V));
      case coNOTBLANK: return VarIsStr(V) ? Variant(!VarToStr(V).isEmpty()) : Variant(!VarIsNull(V));
      // Null counts as false, so NOT of Null is true. The Null test comes first so that AsBoolean
      // is not called on Null.
      case coNOT: return Variant(VarIsNull(V) || !V.AsBoolean());
      case coUPPER: return letterCase(V, /*Upper=*/true);
      default: return letterCase(V, /*Upper=*/false);  // coLOWER
    }
  }

  Variant binary(const TExprNode& N) {
    const Variant A = eval(arg(N, 0));
    // The right side of IN has to be taken by list(), because eval gives Null for a list node. All
    // elements are evaluated before the first comparison, so an error in a later one surfaces even
    // if an earlier one matches.
    if (N.Operator == coIN) return in(A, list(arg(N, 1)));
    const Variant B = eval(arg(N, 1));
    switch (N.Operator) {
      // Both operands have been evaluated by now, so AND and OR do not short-circuit: an error on
      // the right surfaces even when the left side is false.
      case coAND: return A & B;
      case coOR: return A | B;
      case coADD: return add(A, B);
      case coSUB: return A - B;
      case coMUL: return A * B;
      case coDIV: return A / B;
      case coLIKE: return Variant(like(A, B, C.CaseInsensitive()));
      default: return Variant(relation(N.Operator, A, B));
    }
  }

  bool relation(int Operator, const Variant& A, const Variant& B) {
    // Text on either side makes the whole comparison textual. The number 10 against the text "9"
    // is compared as "10" with "9", and by character order 10 then comes first.
    if (VarIsStr(A) || VarIsStr(B)) return holds(Operator, relationOf(compareText(A, B, C.CaseInsensitive())));
    // ftDateTime constants have already lost their milliseconds, so a field value must lose them
    // too or equality would fail: a stored 12:00:05.400 equals the constant 12:00:05.
    if (Operator == coEQ && isDateTime(A) && isDateTime(B))
      return truncMilliseconds(A.AsDateTime()) == truncMilliseconds(B.AsDateTime());
    return holds(Operator, VarCompareValue(A, B));
  }

  bool equalInList(const Variant& A, const Variant& B) {
    if (VarIsStr(A) || VarIsStr(B)) return compareText(A, B, C.CaseInsensitive()) == 0;
    if (isDateTime(A) && isDateTime(B))
      return truncMilliseconds(A.AsDateTime()) == truncMilliseconds(B.AsDateTime());
    return VarCompareValue(A, B) == vrEqual;
  }

  // Stops at the first match; an empty list gives false.
  Variant in(const Variant& A, const Values& Elements) {
    for (const Variant& E : Elements)
      if (equalInList(A, E)) return Variant(true);
    return Variant(false);
  }

  static Variant add(const Variant& A, const Variant& B) {
    if (VarIsNull(A) && VarIsNull(B)) return Null();
    // Text on either side turns addition into joining, so 1 + "2" is "12" and not 3.
    if (VarIsStr(A) || VarIsStr(B)) return Variant(VarToStr(A) + VarToStr(B));
    return A + B;
  }

  // Takes case sensitivity from the node, where binary() takes it from the context. PartialLength
  // applies to equality and inequality only; LIKE does not use it.
  Variant compare(const TExprNode& N) {
    const Variant A = eval(arg(N, 0));
    const Variant B = eval(arg(N, 1));
    if (N.Operator == coLIKE) return Variant(like(A, B, N.CaseInsensitive));
    const int Compared = compareText(A, B, N.CaseInsensitive, N.PartialLength);
    return Variant(N.Operator == coEQ ? Compared == 0 : Compared != 0);
  }

  static Variant constant(const TExprNode& N) {
    const Variant& V = N.Value;
    switch (N.DataType) {
      // An untyped constant is valid only as the Null literal. Any other value leaves the switch
      // and raises the unsupported type error below.
      case ftUnknown:
        if (VarIsNull(V)) return V;
        break;
      case ftString: case ftFixedChar: case ftWideString: case ftGuid: return VarAsType(V, varUString);
      case ftSmallint: return VarAsType(V, varSmallint);
      case ftInteger: case ftAutoInc: return VarAsType(V, varInteger);
      case ftWord: return VarAsType(V, varWord);
      case ftShortint: return VarAsType(V, varShortInt);
      case ftByte: return VarAsType(V, varByte);
      case ftLargeint: return VarAsType(V, varInt64);
      case ftBoolean: return VarAsType(V, varBoolean);
      // ftCurrency constants are computed as doubles; the two BCD kinds below are the ones that
      // become currency values.
      case ftFloat: case ftCurrency: return VarAsType(V, varDouble);
      case ftSingle: return VarAsType(V, varSingle);
      case ftBCD: case ftFMTBcd:
        try {
          return VarAsType(V, varCurrency);
        } catch (const EVariantOverflowError&) {
          return Null();  // a decimal beyond the currency range has no value here
        }
      // The three date and time kinds pass Null through before converting. A date keeps its day
      // only, and times are cut to whole seconds, which matches the truncation in the equality
      // tests.
      case ftDate: return VarIsNull(V) ? V : VarFromDateTime(DateOf(V.AsDateTime()));
      case ftTime: return VarIsNull(V) ? V : VarFromDateTime(truncMilliseconds(TimeOf(V.AsDateTime())));
      case ftDateTime: return VarIsNull(V) ? V : VarFromDateTime(truncMilliseconds(V.AsDateTime()));
      case ftTimeStamp: case ftTimeStampOffset: return V;
      default: break;
    }
    DatabaseErrorFmt(DBConsts::SExprUnsupportedDataType, {Integer(N.DataType)});
  }

  static void checkCount(const TExprNode& N, const Values& Args, size_t Min, size_t Max) {
    if (Args.size() < Min || Args.size() > Max) DatabaseErrorFmt(DBConsts::SExprArgumentCount, {N.Name});
  }

  Variant function(const TExprNode& N) {
    assert(N.Args.size() <= 1 && "a call holds at most its argument list");
    // Aggregates have to be recognised before list() runs, because their argument is evaluated
    // once per row and not once for the current row.
    const Aggregate Kind = aggregateOf(N.Name);
    if (Kind != Aggregate::None) return aggregate(N, Kind);
    const String Name = UpperCase(N.Name);
    // A call without a list node and a call with an empty list look the same from here on: zero
    // arguments.
    const Values Args = N.Args.empty() ? Values() : list(arg(N, 0));
    if (Name == u"GETDATE") {
      checkCount(N, Args, 0, 0);
      return VarFromDateTime(C.Now());
    }
    if (Name == u"SUBSTRING") {
      checkCount(N, Args, 2, 3);
      if (VarIsNull(Args[0])) return Null();
      // Without a count the rest of the text is taken, since Copy stops at the end. Positions
      // start at 1: SUBSTRING of "abcdef" from 3 gives "cdef", and with a count of 2 it gives
      // "cd".
      const int Count = Args.size() == 3 ? Args[2].AsInteger() : std::numeric_limits<int>::max();
      return Variant(Copy(VarToStr(Args[0]), Args[1].AsInteger(), Count));
    }
    if (Name == u"TRIM" || Name == u"TRIMLEFT" || Name == u"TRIMRIGHT") {
      checkCount(N, Args, 1, 2);
      if (VarIsNull(Args[0])) return Null();
      const String TrimText = Args.size() == 2 ? VarToStr(Args[1]) : QStringLiteral(" ");
      // Each flag is switched off by the opposite one-sided name: TRIMRIGHT leaves the left end
      // alone, TRIMLEFT the right end, and TRIM works on both.
      return Variant(trimText(VarToStr(Args[0]), TrimText, Name != u"TRIMRIGHT", Name != u"TRIMLEFT"));
    }
    return oneArgument(N, Name, Args);
  }

  // The functions of one argument that keep Null.
  static Variant oneArgument(const TExprNode& N, const String& Name, const Values& Args) {
    using DatePart = Word (*)(TDateTime);
    static const std::pair<const char*, DatePart> Parts[] = {{"YEAR", YearOf},     {"MONTH", MonthOf},
                                                             {"DAY", DayOf},       {"HOUR", HourOf},
                                                             {"MINUTE", MinuteOf}, {"SECOND", SecondOf}};
    DatePart Part = nullptr;
    for (const auto& [PartName, Of] : Parts)
      if (Name == QLatin1String(PartName)) Part = Of;
    const bool Known = Part || Name == u"UPPER" || Name == u"LOWER" || Name == u"DATE" || Name == u"TIME";
    // Comes before the argument count, so an unknown name is reported as unsupported however many
    // arguments it was given.
    if (!Known) DatabaseErrorFmt(DBConsts::SExprUnsupportedFunction, {N.Name});
    checkCount(N, Args, 1, 1);
    const Variant& V = Args[0];
    if (VarIsNull(V)) return V;
    if (Part) return Variant(Part(V.AsDateTime()));
    if (Name == u"UPPER" || Name == u"LOWER") return letterCase(V, Name == u"UPPER");
    return VarFromDateTime(Name == u"DATE" ? DateOf(V.AsDateTime()) : TimeOf(V.AsDateTime()));
  }

  static Variant letterCase(const Variant& V, bool Upper) {
    if (VarIsNull(V)) return V;
    return Variant(Upper ? AnsiUpperCase(VarToStr(V)) : AnsiLowerCase(VarToStr(V)));
  }

  // The argument is evaluated once per row of the context's view, with that
  // row current, so field nodes inside it read that row.
  Variant aggregate(const TExprNode& N, Aggregate Kind) {
    const TExprNode* List = N.Args.empty() ? nullptr : &arg(N, 0);
    // Checks the list node without evaluating it; list() would evaluate the argument on whatever
    // row happens to be current.
    if (List) checkList(*List);
    const size_t Count = List ? List->Args.size() : 0;
    // COUNT without an argument counts rows, Nulls included. All other forms need exactly one
    // argument.
    const bool CountAll = Kind == Aggregate::Count && Count == 0;
    if (!CountAll && Count != 1) DatabaseErrorFmt(DBConsts::SExprArgumentCount, {N.Name});
    const int Rows = C.AggregateRowCount();
    // Having no view differs from having an empty one: without a view even the plain row count is
    // Null, with an empty view it is 0.
    if (Rows == IExprContext::NoAggregateView) return Null();
    if (CountAll) return Variant(Integer(Rows));
    if (Rows == 0) return Null();
    const TExprNode& Argument = arg(*List, 0);
    Variant Sum = Variant(Integer(0));
    Variant Kept = Null();
    Integer NotNull = 0;
    for (int Row = 0; Row < Rows; ++Row) {
      // Must come before eval, because field nodes read the row the context has current. The loop
      // ends with the last row set.
      C.SetAggregateRow(Row);
      const Variant V = eval(Argument);
      if (VarIsNull(V)) continue;
      ++NotNull;
      // Text is left out of the sum but still counts as not Null. The values 5, Null, "x" and 7
      // give a Sum of 12 and a NotNull of 3.
      if (isSummable(V)) Sum = Sum + V;
      // The first value that is not Null is kept without a comparison, since Null offers nothing
      // to compare with. Later ones replace it only when strictly better, so among equals the
      // earliest stays.
      if (VarIsNull(Kept) || better(Kind, V, Kept)) Kept = V;
    }
    switch (Kind) {
      case Aggregate::Sum: return Sum;
      case Aggregate::Avg: return Sum / Variant(Integer(Rows));
      case Aggregate::Count: return Variant(NotNull);
      default: return Kept;  // MIN, MAX
    }
  }

  // Whether Candidate replaces Kept for MIN or MAX; text compares
  // case-sensitively through the context.
  bool better(Aggregate Kind, const Variant& Candidate, const Variant& Kept) {
    const TVariantRelationship R = VarIsStr(Candidate) || VarIsStr(Kept)
                                       ? relationOf(compareText(Candidate, Kept, /*CaseInsensitive=*/false))
                                       : VarCompareValue(Candidate, Kept);
    return Kind == Aggregate::Min ? R == vrLessThan : R == vrGreaterThan;
  }

  IExprContext& C;
};

// ---------------------------------------------------------------------------
// LIKE
// ---------------------------------------------------------------------------

struct Wildcards {
  Char Single;
  // A reference, so the string has to outlive this struct. An empty string means there is no multi
  // wildcard.
  const String& Multi;
  // A null character switches the single wildcard off, so a null character in a pattern is not
  // mistaken for one.
  bool isSingle(Char C) const { return !Single.isNull() && C == Single; }
  bool isMulti(Char C) const { return Multi.size() == 1 ? C == Multi[0] : Multi.contains(C); }
};

// Whether some run of wildcards longer than one character holds a multi
// wildcard, so that folding would change Pattern.
bool hasFoldableRun(const String& Pattern, const Wildcards& W) {
  qsizetype Run = 0;
  bool HasMulti = false;
  for (const Char C : Pattern) {
    if (!W.isMulti(C) && !W.isSingle(C)) {
      Run = 0;
      HasMulti = false;
      continue;
    }
    ++Run;
    HasMulti = HasMulti || W.isMulti(C);
    // Both conditions describe the current run: "__" reaches length 2 without a multi wildcard and
    // stays, while "_%" qualifies at its second character.
    if (Run > 1 && HasMulti) return true;
  }
  return false;
}

// Every run of wildcards that holds a multi wildcard becomes that one multi
// wildcard ("a_%%_b" is "a%b"); runs of single wildcards stay.
String foldWildcardRuns(const String& Pattern, const Wildcards& W) {
  if (!hasFoldableRun(Pattern, W)) return Pattern;
  String Result;
  for (qsizetype I = 0; I < Pattern.size();) {
    qsizetype End = I;
    // Stays null while the run holds single wildcards only, and such a run is copied unchanged.
    // With several multi wildcards in a run, the first one stands for all.
    Char FirstMulti;
    while (End < Pattern.size() && (W.isMulti(Pattern[End]) || W.isSingle(Pattern[End]))) {
      if (FirstMulti.isNull() && W.isMulti(Pattern[End])) FirstMulti = Pattern[End];
      ++End;
    }
    if (End == I) {
      Result += Pattern[I++];
      continue;
    }
    Result += FirstMulti.isNull() ? Pattern.mid(I, End - I) : String(FirstMulti);
    I = End;
  }
  return Result;
}

// A text as LIKE compares it: case-insensitive matching reads every unit
// as its upper case, without building an upper-cased copy.
struct LikeText {
  // A view that owns nothing: the string behind it must stay alive and unchanged while matching
  // runs.
  QStringView S;
  bool Upper;
  qsizetype size() const { return S.size(); }
  Char operator[](qsizetype I) const { return Upper ? AnsiUpperUnitAt(S, I) : S[I]; }
};

// Whether the segment of P from Start, Length long (no multi wildcards),
// matches V from Pos on.
bool segmentAt(const LikeText& V, qsizetype Pos, const LikeText& P, qsizetype Start, qsizetype Length,
               const Wildcards& W) {
  // Rejects a segment that would reach past the value before anything is indexed. A segment of
  // length 0 matches at every position up to the end.
  if (Pos < 0 || Pos + Length > V.size()) return false;
  for (qsizetype K = 0; K < Length; ++K) {
    const Char Expected = P[Start + K];
    if (V[Pos + K] != Expected && !W.isSingle(Expected)) return false;
  }
  return true;
}

qsizetype nextMulti(const LikeText& P, qsizetype From, const Wildcards& W) {
  for (qsizetype K = From; K < P.size(); ++K)
    if (W.isMulti(P[K])) return K;
  return -1;
}

}  // namespace

int IExprContext::CompareText(const String& A, const String& B, bool CaseInsensitive, int PartialLength) {
  // Both sides are cut alike: with a PartialLength of 3, "Smithson" and "Smile" both become "Smi"
  // and are equal. Zero or less compares the whole texts.
  const String X = PartialLength > 0 ? Copy(A, 1, PartialLength) : A;
  const String Y = PartialLength > 0 ? Copy(B, 1, PartialLength) : B;
  return CaseInsensitive ? AnsiCompareText(X, Y) : AnsiCompareStr(X, Y);
}

// The leading :: selects the runtime's free function; without it the call would find this method
// and recurse.
TDateTime IExprContext::Now() { return ::Now(); }

Variant TExprEvaluator::Evaluate(const TExprNode& Node, IExprContext& Context) {
  return Evaluation(Context).eval(Node);
}

bool TExprEvaluator::Accepts(const TExprNode& Node, IExprContext& Context) {
  const Variant Verdict = Evaluate(Node, Context);
  // Only a Boolean true accepts. A filter that evaluates to Null, to text or to the number 1
  // rejects the record.
  return VarType(Verdict) == varBoolean && Verdict.AsBoolean();
}

String FoldLikeWildcardRuns(const String& Pattern, Char SingleWildcard, const String& MultiWildcards) {
  return foldWildcardRuns(Pattern, Wildcards{SingleWildcard, MultiWildcards});
}

bool LikeMatch(const String& Value, const String& Pattern, bool CaseInsensitive, Char SingleWildcard,
               const String& MultiWildcards) {
  // Settles identical texts at once, including an empty value against an empty pattern, which the
  // emptiness test below would reject.
  if (Value == Pattern) return true;
  const Wildcards W{SingleWildcard, MultiWildcards};
  const String Folded = foldWildcardRuns(Pattern, W);
  // Has to precede the emptiness test, because a lone multi wildcard matches an empty value too.
  if (Folded.size() == 1 && W.isMulti(Folded[0])) return true;
  if (Value.isEmpty() || Folded.isEmpty()) return false;
  const LikeText V{Value, CaseInsensitive};
  const LikeText P{Folded, CaseInsensitive};
  qsizetype I = 0;
  qsizetype J = 0;
  while (I < V.size() && J < P.size()) {
    // A multi wildcard is a wildcard even where the value holds the same
    // character: "100% sure" is LIKE "100%".
    const Char Expected = P[J];
    if (!W.isMulti(Expected)) {
      if (V[I] != Expected && !W.isSingle(Expected)) return false;
      ++I;
      ++J;
      continue;
    }
    const qsizetype Next = nextMulti(P, J + 1, W);
    const qsizetype Start = J + 1;
    const qsizetype Length = (Next < 0 ? P.size() : Next) - Start;
    if (Next < 0) {
      // The last segment ends the value and must not reach back into the
      // part already matched: "abc" is not "ab%bc".
      const qsizetype Tail = V.size() - Length;
      return Length == 0 || (Tail >= I && segmentAt(V, Tail, P, Start, Length, W));
    }
    qsizetype Found = I;
    while (Found + Length <= V.size() && !segmentAt(V, Found, P, Start, Length, W)) ++Found;
    if (Found + Length > V.size()) return false;
    // Taking the leftmost place for a middle segment needs no backtracking: an earlier match
    // leaves more of the value for the segments that follow. J moves to the next multi wildcard,
    // not past it, so the next round starts a new segment.
    I = Found + Length;
    J = Next;
  }
  // The pattern ran out first, and its last element was not a multi wildcard that could absorb the
  // rest of the value.
  if (I < V.size()) return false;
  // The value is used up, so what remains of the pattern must be wildcards: "ab" matches "ab%" but
  // not "ab%c".
  for (; J < P.size(); ++J)
    if (!W.isMulti(P[J]) && !W.isSingle(P[J])) return false;
  return true;
}
