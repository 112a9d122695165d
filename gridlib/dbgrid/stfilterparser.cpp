#include "gridlib/dbgrid/stfilterparser.h"

#include "gridlib/base/langconsts.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"

const TSTOperandTypeEh FieldTypeToSTOperandType[ftSingle + 1] = {
    botNon,       // ftUnknown
    botString,    // ftString
    botNumber,    // ftSmallint
    botNumber,    // ftInteger
    botNumber,    // ftWord
    botBoolean,   // ftBoolean
    botNumber,    // ftFloat
    botNumber,    // ftCurrency
    botNumber,    // ftBCD
    botDateTime,  // ftDate
    botDateTime,  // ftTime
    botDateTime,  // ftDateTime
    botNon,       // ftBytes
    botNon,       // ftVarBytes
    botNumber,    // ftAutoInc
    botNon,       // ftBlob
    botString,    // ftMemo
    botString,    // ftGraphic
    botString,    // ftFmtMemo
    botString,    // ftParadoxOle
    botString,    // ftDBaseOle
    botString,    // ftTypedBinary
    botString,    // ftCursor
    botString,    // ftFixedChar
    botString,    // ftWideString
    botNumber,    // ftLargeint
    botString,    // ftADT
    botString,    // ftArray
    botNon,       // ftReference
    botNon,       // ftDataSet
    botString,    // ftOraBlob
    botString,    // ftOraClob
    botString,    // ftVariant
    botNon,       // ftInterface
    botNon,       // ftIDispatch
    botString,    // ftGuid
    botDateTime,  // ftTimeStamp
    botNumber,    // ftFMTBcd
    botString,    // ftFixedWideChar
    botString,    // ftWideMemo
    botNon,       // ftOraTimeStamp
    botString,    // ftOraInterval
    botNumber,    // ftLongWord
    botNumber,    // ftShortint
    botNumber,    // ftByte
    botNumber,    // ftExtended
    botNon,       // ftConnection
    botNon,       // ftParams
    botNon,       // ftStream
    botNon,       // ftTimeStampOffset
    botNon,       // ftObject
    botNumber,    // ftSingle
};

const char* const STFilterOperatorSymbols[foNotEqualToNull + 1] = {
    "", "=", "<>", ">", "<", ">=", "<=", "~", "!~", "In", "!In", "Null", "Null", "AND", "OR", "", "Null", "Null"};

Char STFilterCharAt(const String& Text, Integer Index) {
  if (Index < 1 || Index > Text.length()) return Char(0);
  return Text[Index - 1];
}

void ClearSTFilterExpression(TSTFilterExpressionEh& Expression) {
  Expression.Operator1 = foNon;
  Expression.Operand1 = Null();
  Expression.Relation = foNon;
  Expression.Operator2 = foNon;
  Expression.Operand2 = Null();
}

namespace {

// What the lexer recognised at a position before it becomes an operator.
enum class RawToken { None, Not, And, Or, OpenBracket, Equal, NotEqual, Less, LessOrEqual, Greater,
                      GreaterOrEqual, Like, In, Null };

bool isInToken(TSTFilterOperatorEh Token) { return Token == foIn || Token == foNotIn; }
bool isRelation(TSTFilterOperatorEh Token) { return Token == foAND || Token == foOR; }

// The characters that end a word besides those below a space.
bool endsWord(Char C) {
  return C < u' ' || QStringView(u" !\"&'()+,-.<=>|~").contains(C);
}

// Reads one expression text; every error names the whole (trimmed) text.
class TSTFilterLexer {
public:
  explicit TSTFilterLexer(const String& Text) : FText(Text) {}

  Char at(Integer Pos) const { return STFilterCharAt(FText, Pos); }
  bool pastEnd(Integer Pos) const { return Pos > FText.length(); }
  Integer skipBlanks(Integer Pos) const {
    Integer P = Pos;
    while (at(P) == u' ') ++P;
    return pastEnd(P) ? Pos : P;
  }
  [[noreturn]] void raise(const String& Message) const { throw Exception(Message + FText); }

  void readToken(Variant& Value, Integer& Pos, TSTFilterOperatorEh& Token, bool ListMode) const;
  Variant readValueList(Integer& Pos, bool ListMode) const;
  Variant readValue(Integer& Pos, bool ListMode) const;

private:
  RawToken recognise(Integer Pos, Integer& Length) const;
  bool operatorFollows(Integer Pos, bool ListMode) const;
  bool negatedOperatorFollows(Integer Pos, bool ListMode) const;
  bool quotedListFollows(Integer Pos, bool ListMode) const;
  Integer closingQuote(Integer Pos) const;

  const String& FText;
};

RawToken keywordToken(QStringView Word) {
  // Each keyword's localised form is the English word in this program.
  static const struct {
    const char16_t* Word;
    RawToken Token;
  } Keywords[] = {{u"NOT", RawToken::Not}, {u"AND", RawToken::And},  {u"OR", RawToken::Or},
                  {u"LIKE", RawToken::Like}, {u"IN", RawToken::In}, {u"NULL", RawToken::Null}};
  for (const auto& K : Keywords)
    if (Word.compare(QStringView(K.Word), Qt::CaseInsensitive) == 0) return K.Token;
  return RawToken::None;
}

RawToken TSTFilterLexer::recognise(Integer Pos, Integer& Length) const {
  const Char C = at(Pos);
  const Char Next = at(Pos + 1);
  Length = 1;
  switch (C.unicode()) {
    case u'!':
      if (Next == u'=') {
        Length = 2;
        return RawToken::NotEqual;
      }
      return RawToken::Not;
    case u'&': return RawToken::And;
    case u'(': return RawToken::OpenBracket;
    case u'=': return RawToken::Equal;
    case u'~': return RawToken::Like;
    case u'|': return RawToken::Or;
    case u'<':
      if (Next == u'=' || Next == u'>') {
        Length = 2;
        return Next == u'=' ? RawToken::LessOrEqual : RawToken::NotEqual;
      }
      return RawToken::Less;
    case u'>':
      if (Next == u'=') {
        Length = 2;
        return RawToken::GreaterOrEqual;
      }
      return RawToken::Greater;
    default: break;
  }
  Integer End = Pos;
  while (!pastEnd(End) && !endsWord(at(End))) ++End;
  Length = End - Pos;
  return Length > 0 ? keywordToken(QStringView(FText).mid(Pos - 1, Length)) : RawToken::None;
}

void TSTFilterLexer::readToken(Variant& Value, Integer& Pos, TSTFilterOperatorEh& Token, bool ListMode) const {
  if (!isInToken(Token)) Token = foNon;
  Value = String();
  if (pastEnd(Pos)) return;
  if (at(Pos) == u'\'' || isInToken(Token)) {
    Value = readValueList(Pos, ListMode);
    Token = VarIsArray(Value) ? foIn : foValue;
    return;
  }
  Integer Length = 0;
  const RawToken Raw = recognise(Pos, Length);
  if (Raw == RawToken::None) {
    Value = readValueList(Pos, ListMode);
    Token = VarIsNull(Value) ? foNon : VarIsArray(Value) ? foIn : foValue;
    return;
  }
  Pos = skipBlanks(Pos + Length);
  switch (Raw) {
    case RawToken::Not: {
      // A pasted run of NOTs is skipped in a loop, not one call per NOT,
      // which overflowed the stack; NOT NOT is no operator either way.
      Integer NotLength = 0;
      bool Doubled = false;
      while (recognise(Pos, NotLength) == RawToken::Not) {
        Doubled = true;
        Pos = skipBlanks(Pos + NotLength);
      }
      Variant Inner;
      TSTFilterOperatorEh InnerToken = foNon;
      readToken(Inner, Pos, InnerToken, ListMode);
      if (Doubled) break;
      if (InnerToken == foLike) Token = foNotLike;
      else if (InnerToken == foIn) Token = foNotIn;
      else if (InnerToken == foNull) Token = foNotNull;
      break;
    }
    case RawToken::In:
      if (at(Pos) != u'(') raise(GetGridLibLanguageConsts()->LeftBracketExpectedEh);
      ++Pos;
      Token = foIn;
      break;
    case RawToken::Equal: Token = foEqual; break;
    case RawToken::NotEqual: Token = foNotEqual; break;
    case RawToken::Greater: Token = foGreaterThan; break;
    case RawToken::Less: Token = foLessThan; break;
    case RawToken::GreaterOrEqual: Token = foGreaterOrEqual; break;
    case RawToken::LessOrEqual: Token = foLessOrEqual; break;
    case RawToken::Like: Token = foLike; break;
    case RawToken::And: Token = foAND; break;
    case RawToken::Or: Token = foOR; break;
    case RawToken::Null: Token = foNull; break;
    case RawToken::OpenBracket:
    case RawToken::None: break;
  }
}

Variant TSTFilterLexer::readValueList(Integer& Pos, bool ListMode) const {
  Variant First = readValue(Pos, ListMode);
  if (VarIsEmpty(First) || !ListMode || at(Pos) != u',') return First;
  std::vector<Variant> Items{First};
  while (at(Pos) == u',') {
    ++Pos;
    Variant Item = readValue(Pos, ListMode);
    // A list that ends right after a comma has no further item.
    if (VarIsEmpty(Item)) break;
    Items.push_back(std::move(Item));
  }
  if (Items.size() == 1) return Items.front();
  Variant Result = VarArrayCreate({0, Integer(Items.size()) - 1}, varVariant);
  for (Integer I = 0; I < Integer(Items.size()); ++I) VarArrayPut(Result, Items[I], I);
  return Result;
}

// The look-ahead that ends a bare value at a blank: does an operator or a
// relation start at Pos?  It reads at most the token there and the one after
// a NOT, never the values behind them, which it once read again at every
// blank of a long IN list.  An IN without its bracket or an unclosed quote
// there is part of the value.
bool TSTFilterLexer::operatorFollows(Integer Pos, bool ListMode) const {
  if (at(Pos) == u'\'') return quotedListFollows(Pos, ListMode);
  Integer Length = 0;
  switch (recognise(Pos, Length)) {
    case RawToken::None:
    case RawToken::OpenBracket: return false;
    case RawToken::In: return at(skipBlanks(Pos + Length)) == u'(';
    case RawToken::Not: return negatedOperatorFollows(skipBlanks(Pos + Length), ListMode);
    default: return true;
  }
}

// After one NOT: what makes NOT LIKE, NOT IN (, NOT NULL or a negated list.
// A second NOT cancels the first, so no operator starts there.
bool TSTFilterLexer::negatedOperatorFollows(Integer Pos, bool ListMode) const {
  if (at(Pos) == u'\'') return quotedListFollows(Pos, ListMode);
  Integer Length = 0;
  switch (recognise(Pos, Length)) {
    case RawToken::Like:
    case RawToken::Null: return true;
    case RawToken::In: return at(skipBlanks(Pos + Length)) == u'(';
    default: return false;
  }
}

// A closed quoted value followed by a comma starts a list of values in an
// IN list, which the value before it does not run into.
bool TSTFilterLexer::quotedListFollows(Integer Pos, bool ListMode) const {
  if (!ListMode) return false;
  const Integer Close = closingQuote(Pos);
  return Close > 0 && at(Close + 1) == u',' && !pastEnd(Close + 2);
}

// The position of the quote that closes the one at Pos (doubled quotes are
// a quote inside), or 0 when the text ends first.
Integer TSTFilterLexer::closingQuote(Integer Pos) const {
  for (Integer P = Pos + 1; !pastEnd(P); ++P) {
    if (at(P) != u'\'') continue;
    if (at(P + 1) != u'\'') return P;
    ++P;
  }
  return 0;
}

Variant TSTFilterLexer::readValue(Integer& Pos, bool ListMode) const {
  if (pastEnd(Pos)) return Unassigned();
  if (at(Pos) == u'\'') {
    const Integer Close = closingQuote(Pos);
    if (!Close) raise(GetGridLibLanguageConsts()->QuoteIsAbsentEh);
    const String Value = FText.mid(Pos, Close - Pos - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
    Pos = Close + 1;
    return Value;
  }
  for (Integer P = Pos; !pastEnd(P); ++P) {
    const Char C = at(P);
    if (C == u' ') {
      // one look-ahead for a run of blanks: it answers the same for each
      Integer Next = P;
      while (at(Next) == u' ') ++Next;
      if (!operatorFollows(Next, ListMode)) {
        P = Next - 1;
        continue;
      }
    } else if (C != u'(' && C != u')' && !(C == u',' && ListMode)) {
      continue;
    }
    const String Value = FText.mid(Pos - 1, P - Pos);
    Pos = P;
    if (Value.toUpper() == u"NULL") return Null();
    return Value;
  }
  const String Rest = FText.mid(Pos - 1);
  Pos = FText.length() + 1;
  return Rest;
}

TSTFilterOperatorEh defaultOperatorOf(TSTFilterDefaultOperatorEh Default) {
  switch (Default) {
    case fdoBeginsWith:
    case fdoEndsWith:
    case fdoContains: return foLike;
    case fdoDoesntBeginWith:
    case fdoDoesntEndWith:
    case fdoDoesntContain: return foNotLike;
    default: return TSTFilterOperatorEh(Default);  // fdoEqual .. fdoNotIn mirror foEqual .. foNotIn
  }
}

// The bare first value V completed by the default operator's wildcards.
Variant withWildcards(const Variant& V, TSTFilterDefaultOperatorEh Default) {
  const bool Append = Default == fdoBeginsWith || Default == fdoDoesntBeginWith || Default == fdoContains ||
                      Default == fdoDoesntContain;
  const bool Prepend = Default == fdoEndsWith || Default == fdoDoesntEndWith || Default == fdoContains ||
                       Default == fdoDoesntContain;
  if (!Append && !Prepend) return V;
  String Text = VarToStr(V);
  if (Append && !Text.startsWith(u'%')) Text += u'%';
  if (Prepend && !Text.startsWith(u'%')) Text.prepend(u'%');
  return Text;
}

TSTFilterOperatorEh bareValueOperator(const Variant& V, TSTOperandTypeEh Type) {
  if (VarIsArray(V)) return foIn;
  return Type == botString ? foLike : foEqual;
}

Variant convertValue(const Variant& V, TSTOperandTypeEh Type) {
  const String Text = VarToStr(V);
  switch (Type) {
    case botNumber: return StrToFloat(Text, FormatSettings());
    case botDateTime:
      if (Text.compare(u"NOW", Qt::CaseInsensitive) == 0) return Text;
      return VarFromDateTime(StrToDateTime(Text, FormatSettings()));
    case botBoolean: return StrToBool(Text);
    default: return V;
  }
}

void convertOperand(Variant& Operand, TSTOperandTypeEh Type) {
  if (VarIsNull(Operand) || Type == botString || Type == botNon) return;
  if (!VarIsArray(Operand)) {
    Operand = convertValue(Operand, Type);
    return;
  }
  const Integer High = VarArrayHighBound(Operand, 1);
  for (Integer I = VarArrayLowBound(Operand, 1); I <= High; ++I) {
    Variant Item = VarArrayGet(Operand, I);
    if (VarIsNull(Item)) continue;
    Item = VarToStr(Item).compare(u"Null", Qt::CaseInsensitive) == 0 ? Null() : convertValue(Item, Type);
    VarArrayPut(Operand, Item, I);
  }
}

String trimControls(const String& Text) {
  Integer First = 0;
  Integer Last = Text.length() - 1;
  while (First <= Last && Text[First] <= u' ') ++First;
  while (Last >= First && Text[Last] <= u' ') --Last;
  return Text.mid(First, Last - First + 1);
}

}  // namespace

void ParseSTFilterExpressionText(const String& Text, TSTFilterExpressionEh& Expression,
                                 TSTFilterDefaultOperatorEh DefaultOperator) {
  ClearSTFilterExpression(Expression);
  const String Trimmed = trimControls(Text);
  if (Trimmed.isEmpty()) return;
  const TSTFilterLexer Lexer(Trimmed);
  const auto* Consts = GetGridLibLanguageConsts();
  auto fallBack = [&] {
    ClearSTFilterExpression(Expression);
    Expression.Operator1 = foLike;
    Expression.Operand1 = Trimmed;
  };
  const Integer End = Trimmed.length() + 1;

  bool ListMode = false;
  Integer Pos = Lexer.skipBlanks(1);
  Variant V;
  TSTFilterOperatorEh T = foNon;
  Lexer.readToken(V, Pos, T, ListMode);
  if (T == foValue) {
    if (DefaultOperator != fdoAuto) {
      Expression.Operator1 = defaultOperatorOf(DefaultOperator);
      V = withWildcards(V, DefaultOperator);
    } else {
      Expression.Operator1 = bareValueOperator(V, Expression.ExpressionType);
    }
    Expression.Operand1 = V;
  } else {
    // A relation cannot open a condition: "& 5" would store AND as its operator.
    if (T == foNon || isRelation(T)) Lexer.raise(Consts->ErrorInExpressionEh);
    if (isInToken(T)) ListMode = true;
    Pos = Lexer.skipBlanks(Pos);
    Expression.Operator1 = T;
    TSTFilterOperatorEh S = T;
    Lexer.readToken(V, Pos, S, ListMode);
    if (S == foNull) {
      if (isInToken(Expression.Operator1)) V = Null();
      else if (Expression.Operator1 == foEqual) Expression.Operator1 = foNull;
      else if (Expression.Operator1 == foNotEqual) Expression.Operator1 = foNotNull;
      else return fallBack();
    } else if (S != foIn && S != foValue) {
      Lexer.raise(Consts->UnexpectedExpressionAfterOperatorEh);
    }
    Expression.Operand1 = V;
    if (isInToken(Expression.Operator1)) {
      Pos = Lexer.skipBlanks(Pos);
      if (Lexer.at(Pos) != u')') return fallBack();
      ++Pos;
      ListMode = false;
    }
  }

  Pos = Lexer.skipBlanks(Pos);
  TSTFilterOperatorEh R = foNon;
  Lexer.readToken(V, Pos, R, ListMode);
  if (R == foNon) {
    if (Pos != End) return fallBack();
  } else {
    if (!isRelation(R)) Lexer.raise(Consts->UnexpectedANDorOREh);
    Expression.Relation = R;
    Pos = Lexer.skipBlanks(Pos);
    TSTFilterOperatorEh T2 = foNon;
    Lexer.readToken(V, Pos, T2, ListMode);
    if (T2 == foNon) {
      if (Pos != End) Lexer.raise(Consts->IncorrectExpressionEh);
    } else if (isRelation(T2)) {
      Lexer.raise(Consts->ErrorInExpressionEh);
    } else if (T2 == foValue) {
      Expression.Operator2 = bareValueOperator(V, Expression.ExpressionType);
      Expression.Operand2 = V;
    } else {
      if (isInToken(T2)) ListMode = true;
      Pos = Lexer.skipBlanks(Pos);
      Expression.Operator2 = T2;
      TSTFilterOperatorEh S = T2;
      Lexer.readToken(V, Pos, S, ListMode);
      if (S == foNull) {
        if (T2 == foEqual) Expression.Operator2 = foNull;
        else if (T2 == foNotEqual) Expression.Operator2 = foNotNull;
        else Lexer.raise(Consts->UnexpectedExpressionBeforeNullEh);
      } else if (S != foValue && S != foIn) {
        Lexer.raise(Consts->UnexpectedExpressionAfterOperatorEh);
      }
      Expression.Operand2 = V;
    }
  }
  if (Expression.Relation != foNon && Expression.Operator2 == foNon) Lexer.raise(Consts->ErrorInExpressionEh);

  auto convert = [&](TSTFilterOperatorEh Op, Variant& Operand) {
    if (Op >= foEqual && Op <= foNotIn) convertOperand(Operand, Expression.ExpressionType);
    else Operand = Null();
  };
  convert(Expression.Operator1, Expression.Operand1);
  convert(Expression.Operator2, Expression.Operand2);
}
