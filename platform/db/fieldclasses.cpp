/*
 * Converts between the Variant a dataset stores for a column and the typed values and texts
 * callers use, with a field class for each kind of column. Getters fetch the stored Variant with
 * GetData and pass it through shared helpers, because the store may hold another kind than the
 * column declares. Typed setters funnel into one setter per class, which applies range, size or
 * type rules before SetData. Blob contents can also travel through streams made by the dataset,
 * and aggregate fields ask the dataset for their value instead of storing one. DefaultFieldClass
 * maps a field type to its class, and the registration pair works from a single class list.
 */
#include "platform/db/fieldclasses.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/streampersist.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/maskutils.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The texts of a Boolean field without DisplayValues.
const char* const DefaultTrueText = "True";
const char* const DefaultFalseText = "False";
// The largest scale a BCD field declares.
constexpr Integer MaxBcdScale = 32;

// Frees a stream made by the dataset with the component model's Free.
struct TFreeObject {
  void operator()(TObject* Obj) const { Obj->Free(); }
};
using TStreamPtr = std::unique_ptr<TStream, TFreeObject>;

// The returned pointer owns the stream and frees it when it leaves scope, so callers must copy
// what they need before that. A field without a dataset raises the missing-dataset error here,
// before the dataset pointer is used.
TStreamPtr createBlobStream(TField* Field, TBlobStreamMode Mode) {
  if (!Field->DataSet()) DatabaseErrorFmt(DBConsts::SDataSetMissing, {Field->DisplayName()});
  return TStreamPtr(Field->DataSet()->CreateBlobStream(Field, Mode));
}

// Takes the value and both bounds as finished texts, so integer, float and currency fields can
// share one error. It does not return, which lets callers use it as a guard and go on with the
// checked value below.
[[noreturn]] void rangeError(TField* Field, const String& Value, const String& Min, const String& Max) {
  DatabaseErrorFmt(DBConsts::SFieldRangeError, {Value, Field->DisplayName(), Min, Max});
}

// MinValue = MaxValue = 0 means no range of the field's own: the type's
// range (TypeMin..TypeMax) applies.
void checkIntegerRange(TField* Field, Int64 Value, Int64 MinValue, Int64 MaxValue, Int64 TypeMin, Int64 TypeMax) {
  // One non-zero bound brings both into force: a maximum of 100 with the minimum left at 0 gives
  // the range 0..100. The field's own range replaces the type's range instead of being intersected
  // with it, so the caller's type bounds no longer count once either is set.
  if (MinValue != 0 || MaxValue != 0) {
    TypeMin = MinValue;
    TypeMax = MaxValue;
  }
  if (Value < TypeMin || Value > TypeMax) rangeError(Field, IntToStr(Value), IntToStr(TypeMin), IntToStr(TypeMax));
}

Int64 parseInt64(TField* Field, const String& Text) {
  Int64 Value = 0;
  int Code = 0;
  // Val reports failure through Code, which stays 0 only when the whole text was a number. A text
  // such as "12x" therefore raises the error instead of giving the 12 it starts with.
  Val(Text, Value, Code);
  if (Code != 0) DatabaseErrorFmt(DBConsts::SInvalidIntegerValue, {Text, Field->DisplayName()});
  return Value;
}

// Reals beyond it round to no 64-bit integer.
constexpr double Int64Limit = 9.2e18;

// A rounded float as an integer value; beyond 64 bits it is out of every
// integer field's range.
Int64 roundToInt64(TField* Field, double Value, const String& Min, const String& Max) {
  // The condition is written as a negated "inside" test so that NaN, which compares false with
  // everything, ends in the error as well. The test must come before Round, since a real beyond
  // the limit has no Int64 result. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (!(Value > -Int64Limit && Value < Int64Limit)) rangeError(Field, FloatToStr(Value), Min, Max);
  return Round(Value);
}

// What a numeric field finds in its dataset.  A dynamically typed store
// keeps whatever was written to a column, so besides its own kind a field
// may be handed a wider integer, a real, a text or bytes.
enum class TStoredKind { Integer, Real, Other };

// Decides how the helpers below read a value: Integer goes through AsInt64, Real through AsDouble,
// and Other is treated as text to parse. Booleans count as integers and dates as reals. Null also
// lands in Other, so callers test GetData first and do not pass Null on.
TStoredKind storedKind(const Variant& Value) {
  switch (VarType(Value)) {
    case varShortInt: case varByte: case varSmallint: case varWord: case varInteger: case varLongWord:
    case varInt64: case varUInt64: case varBoolean: return TStoredKind::Integer;
    case varSingle: case varDouble: case varCurrency: case varDate: case varFMTBcd: return TStoredKind::Real;
    default: return TStoredKind::Other;
  }
}

// Bytes of a binary value; text maps 1:1 (Latin-1).
QByteArray binaryBytes(const Variant& Value) {
  // Latin-1 covers the characters U+0000 to U+00FF, one byte each, so bytes turned into text by
  // storedText come back unchanged. Characters above U+00FF have no byte of their own and are not
  // preserved.
  return VarIsArray(Value) ? VarArrayToByteArray(Value) : VarToStr(Value).toLatin1();
}

// Any stored value as text: numbers exactly as the Variant writes them,
// bytes 1:1.
String storedText(const Variant& Value) {
  return VarIsArray(Value) ? QString::fromLatin1(binaryBytes(Value)) : Value.AsString();
}

[[noreturn]] void invalidInteger(TField* Field, const Variant& Value) {
  DatabaseErrorFmt(DBConsts::SInvalidIntegerValue, {storedText(Value), Field->DisplayName()});
}

// A stored value as a 64-bit integer: reals round (halves to even), texts
// parse; anything else raises the field's invalid-integer error.
Int64 storedInt64(TField* Field, const Variant& Value) {
  switch (storedKind(Value)) {
    case TStoredKind::Integer: return Value.AsInt64();
    case TStoredKind::Real: {
      const double Real = Value.AsDouble();
      // The same limit test as in roundToInt64, again rejecting NaN, but with the invalid-integer
      // error: here the fault lies in what is stored, not in a value being assigned.
      if (!(Real > -Int64Limit && Real < Int64Limit)) invalidInteger(Field, Value);
      return Round(Real);
    }
    case TStoredKind::Other: break;
  }
  Int64 Result = 0;
  int Code = 0;
  // Text has to be a whole number. A stored real 12.5 rounds to 12 above, while the stored text
  // "12.5" stops Val at the point and raises the invalid-integer error.
  Val(storedText(Value), Result, Code);
  if (Code != 0) invalidInteger(Field, Value);
  return Result;
}

// The same within 32 bits: a wider value is no Integer of this field.
Integer storedInteger(TField* Field, const Variant& Value) {
  // Reads in 64 bits first and narrows only after the check. A stored 3000000000 raises the error;
  // a plain cast to 32 bits would quietly turn it into -1294967296.
  const Int64 Result = storedInt64(Field, Value);
  if (Result < std::numeric_limits<Integer>::min() || Result > std::numeric_limits<Integer>::max())
    invalidInteger(Field, Value);
  return Integer(Result);
}

// The text of an integer field's value through Format ("" for the plain
// form); a value without a number shows as stored.
String integerText(const String& Format, const Variant& Value) {
  // A format is applied through a double, which is exact for integers up to 2 to the power 53; the
  // plain form keeps all 64 bits. A stored real is not rounded for showing: 2.5 in an integer
  // column without a format appears as 2.5, although reading it as an integer gives 2.
  switch (storedKind(Value)) {
    case TStoredKind::Integer:
      return Format.isEmpty() ? IntToStr(Value.AsInt64()) : FormatFloat(Format, double(Value.AsInt64()));
    case TStoredKind::Real:
      if (!Format.isEmpty()) return FormatFloat(Format, Value.AsDouble());
      break;
    case TStoredKind::Other: break;
  }
  return storedText(Value);
}

// The global settings with '.' as the decimal separator, the second form
// numeric fields accept.
TFormatSettings dotSettings() {
  // Works on a copy, so changing the separator leaves the global settings as they are for everyone
  // else. The copy is made at each call and thus follows later changes to the other global
  // settings.
  TFormatSettings Settings = FormatSettings();
  Settings.DecimalSeparator = u'.';
  return Settings;
}

bool parseFloat(const String& Text, double& Value) {
  // The user's own settings are tried first and the form with '.' only when they fail. With a
  // decimal comma, "1,5" succeeds at the first attempt and "1.5" at the second, and both give 1.5.
  return TryStrToFloat(Text, Value) || TryStrToFloat(Text, Value, dotSettings());
}

// A stored value as a double: texts parse, anything else raises the
// field's invalid-float error.
double storedFloat(TField* Field, const Variant& Value) {
  // Integers and reals convert directly, without the detour through text that could cost digits or
  // depend on the separator. Only the remaining kinds are turned into text and parsed with
  // parseFloat.
  if (storedKind(Value) != TStoredKind::Other) return Value.AsDouble();
  double Result = 0;
  if (!parseFloat(storedText(Value), Result))
    DatabaseErrorFmt(DBConsts::SInvalidFloatValue, {storedText(Value), Field->DisplayName()});
  return Result;
}

// Parses straight to Currency with the same two attempts as parseFloat. Going through a double
// first could change the last decimals of a large amount.
bool parseCurrency(const String& Text, Currency& Value) {
  return TryStrToCurr(Text, Value) || TryStrToCurr(Text, Value, dotSettings());
}

bool isIntegerChar(Char Ch) { return CharInSet(Ch, {u'+', u'-', u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'}); }

// Judges one typed character, not a whole text: "1e+-" passes character by character and is
// refused later by the parser. The separator is read from the settings at each call, so a changed
// setting takes effect at once.
bool isFloatChar(Char Ch) {
  return isIntegerChar(Ch) || Ch == u'E' || Ch == u'e' || Ch == FormatSettings().DecimalSeparator;
}

TBytes toBytes(const QByteArray& Bytes) { return TBytes(Bytes.begin(), Bytes.end()); }

// Copies the bytes, so the result stays valid after the source vector is gone. The explicit length
// matters because binary data may contain zero bytes, which would end a C string early.
QByteArray fromBytes(const TBytes& Bytes) {
  return QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
}

// The range test relies on the order of the enumeration: every type from ftBlob to ftTypedBinary
// has to be a blob type. The other three blob types lie outside that run and are named one by one.
bool isBlobType(TFieldType Type) {
  return (Type >= ftBlob && Type <= ftTypedBinary) || Type == ftOraBlob || Type == ftOraClob || Type == ftWideMemo;
}

// Decides the stored form used throughout TBlobField: types listed here are kept as text, the
// remaining blob types as byte arrays. A new text blob type has to be added here, or its contents
// would be handled as bytes.
bool isTextBlob(TFieldType Type) {
  return Type == ftMemo || Type == ftFmtMemo || Type == ftOraClob || Type == ftWideMemo;
}

}  // namespace

// Types that share a class get that class's default type from its constructor: a field created for
// ftFixedChar starts as ftString and needs SetFieldType to take the exact type. Types without a
// field class give nullptr, so the caller must test the result before creating a field.
TFieldClass DefaultFieldClass(TFieldType FieldType) {
  switch (FieldType) {
    case ftString:
    case ftFixedChar:
    case ftOraInterval: return TStringField::StaticClass();
    case ftWideString:
    case ftFixedWideChar: return TWideStringField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftShortint: return TShortintField::StaticClass();
    case ftByte: return TByteField::StaticClass();
    case ftLongWord: return TLongWordField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftExtended: return TExtendedField::StaticClass();
    case ftSingle: return TSingleField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return TBlobField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: return TMemoField::StaticClass();
    case ftWideMemo: return TWideMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    case ftTimeStamp:
    case ftOraTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftTimeStampOffset: return TSQLTimeStampOffsetField::StaticClass();
    default: return nullptr;
  }
}

namespace {

// Every field class that makes fields.
const std::vector<TClass>& fieldClasses() {
  // The list is built on the first call, not during program start, so it does not depend on the
  // order in which static objects are initialised. Each class that DefaultFieldClass can return is
  // listed here; extend both when adding a field class.
  static const std::vector<TClass> Classes{
      TStringField::StaticClass(),   TWideStringField::StaticClass(), TGuidField::StaticClass(),
      TIntegerField::StaticClass(),  TSmallintField::StaticClass(),   TShortintField::StaticClass(),
      TByteField::StaticClass(),     TWordField::StaticClass(),       TAutoIncField::StaticClass(),
      TLongWordField::StaticClass(), TLargeintField::StaticClass(),   TFloatField::StaticClass(),
      TCurrencyField::StaticClass(), TExtendedField::StaticClass(),   TSingleField::StaticClass(),
      TBCDField::StaticClass(),      TFMTBCDField::StaticClass(),     TBooleanField::StaticClass(),    TDateTimeField::StaticClass(),
      TDateField::StaticClass(),     TTimeField::StaticClass(),       TBytesField::StaticClass(),
      TVarBytesField::StaticClass(), TBlobField::StaticClass(),       TMemoField::StaticClass(),
      TWideMemoField::StaticClass(), TGraphicField::StaticClass(),    TVariantField::StaticClass(),
      TSQLTimeStampField::StaticClass(), TSQLTimeStampOffsetField::StaticClass(),
  };
  return Classes;
}

}  // namespace

// Walks the same list as UnRegisterFieldClasses, so what is registered here is exactly what is
// taken back there.
void RegisterFieldClasses() {
  for (TClass Class : fieldClasses()) RegisterClass(Class);
}

void UnRegisterFieldClasses() {
  for (TClass Class : fieldClasses()) UnRegisterClass(Class);
}

// ---------------------------------------------------------------------------
// TStringField

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  SetSize(20);
}

void TStringField::DescribeProperties(TPropertyTable& Props) {
  // Default(20) and Default(false) describe a newly constructed field. Keep the size equal to the
  // one the constructor sets, because the property table cannot see a change made there.
  Props.Add("EditMask", &TStringField::EditMask, &TStringField::SetEditMask);
  Props.Add("FixedChar", &TStringField::FixedChar, &TStringField::SetFixedChar).Default(false);
  Props.Add("Size", &TStringField::Size, &TStringField::SetSize).Default(20);
  Props.Add("Transliterate", &TStringField::Transliterate, &TStringField::SetTransliterate).Default(true);
}

String TStringField::GetAsString() {
  Variant Value;
  return GetData(Value) ? storedText(Value) : String();
}

void TStringField::SetAsString(const String& AValue) {
  // Text longer than Size is cut without an error: with Size 3, "abcd" is stored as "abc". Size 0
  // means no limit. The other setters of this class end here, so their texts obey the same limit.
  // An empty text is stored as an empty text, not as Null as in the numeric fields.
  SetData(Variant(Size() > 0 ? AValue.left(Size()) : AValue));
}

Integer TStringField::GetAsInteger() {
  Variant Value;
  // Null reads as 0 without parsing. A stored text that is no integer raises the conversion error
  // of StrToInt, so this getter can fail on data that GetAsString returns without complaint.
  return GetData(Value) ? StrToInt(Value.AsString()) : 0;
}

Int64 TStringField::GetAsLargeInt() {
  Variant Value;
  return GetData(Value) ? StrToInt64(Value.AsString()) : 0;
}

double TStringField::GetAsFloat() {
  Variant Value;
  return GetData(Value) ? StrToFloat(Value.AsString()) : 0;
}

// A text starting with T or Y (either case) is true.
bool TStringField::GetAsBoolean() {
  // Only the first character counts, so "True", "yes" and "T" are true, while "1", "F", an empty
  // text and Null are false. SetAsBoolean writes T or F, which this reads back correctly even in a
  // field of Size 1.
  const String S = GetAsString();
  return !S.isEmpty() && CharInSet(S[0], {u'T', u't', u'Y', u'y'});
}

TDateTime TStringField::GetAsDateTime() {
  Variant Value;
  return GetData(Value) ? StrToDateTime(Value.AsString()) : 0;
}

Variant TStringField::GetAsVariant() {
  Variant Value;
  if (!GetData(Value)) return Null();
  // Stored text is the answer as it is; only other kinds become text.
  if (VarType(Value) != varUString) return Variant(storedText(Value));
  return Value;
}

void TStringField::SetVarValue(const Variant& AValue) { SetAsString(AValue.AsString()); }
void TStringField::SetAsInteger(Integer AValue) { SetAsString(IntToStr(AValue)); }
void TStringField::SetAsLargeInt(Int64 AValue) { SetAsString(IntToStr(AValue)); }
void TStringField::SetAsFloat(double AValue) { SetAsString(FloatToStr(AValue)); }
void TStringField::SetAsBoolean(bool AValue) { SetAsString(AValue ? QStringLiteral("T") : QStringLiteral("F")); }
void TStringField::SetAsDateTime(TDateTime AValue) { SetAsString(DateTimeToStr(AValue)); }

void TStringField::GetText(String& AText, bool DisplayText) {
  // The mask shapes only the display text. The edit text stays as stored, so literal characters
  // added by the mask do not find their way into the value when the text is written back.
  AText = DisplayText && !EditMask().isEmpty() ? FormatMaskText(EditMask(), GetAsString()) : GetAsString();
}

void TStringField::SetFieldType(TFieldType Value) {
  // Other types are ignored without an error and the field keeps its type. TWideStringField
  // replaces this list with its own two types, so neither class can be switched to a type of the
  // other.
  if (Value == ftString || Value == ftFixedChar || Value == ftOraInterval) SetDataType(Value);
}

void TStringField::CheckTypeSize(Integer Value) {
  if (Value < 0) DatabaseError(DBConsts::SInvalidFieldSize);
}

// The size in bytes, with room for one character more than Size for the terminator. With two-byte
// characters a Size of 20 gives 21 * 2 = 42.
Integer TStringField::GetDataSize() const { return (Size() + 1) * Integer(sizeof(Char)); }

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

void TWideStringField::SetFieldType(TFieldType Value) {
  if (Value == ftWideString || Value == ftFixedWideChar) SetDataType(Value);
}

// ---------------------------------------------------------------------------
// TGuidField

namespace {
// 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
constexpr Integer GuidSize = 38;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
}

// The base constructor has already set ftString and Size 20 when this body runs, and both are
// replaced here. The size must be set after the base part is done, or its 20 would win.
TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner) {
  SetDataType(ftGuid);
  SetSize(GuidSize);
}

void TGuidField::DescribeProperties(TPropertyTable& Props) { Props.Override("Size").Default(GuidSize); }

void TGuidField::CheckTypeSize(Integer Value) {
  // A GUID text has one possible length, so other sizes are refused, including the 0 that plain
  // string fields take as "no limit".
  if (Value != GuidSize) DatabaseError(DBConsts::SInvalidFieldSize);
}

// ---------------------------------------------------------------------------
// TNumericField

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

void TNumericField::DescribeProperties(TPropertyTable& Props) {
  Props.Override("Alignment").Default(taRightJustify);
  Props.Add("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
  Props.Add("EditFormat", &TNumericField::EditFormat, &TNumericField::SetEditFormat);
}

// Digits and signs only, which suits the integer classes. The float and BCD classes override this
// to let the decimal separator and the exponent letter through.
bool TNumericField::IsValidChar(Char Ch) { return isIntegerChar(Ch); }

void TNumericField::SetDisplayFormat(const String& Value) {
  FDisplayFormat = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TNumericField::SetEditFormat(const String& Value) {
  FEditFormat = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

// The edit text falls back to the display format when it has none.
const String& TNumericField::TextFormat(bool DisplayText) const {
  // Returns a reference to a member, so it must not be kept across a format change. With
  // DisplayFormat "#,##0" and no EditFormat, the edit text of 1234 is also written with grouping.
  // An empty result tells GetText to use its own default form.
  return DisplayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
}

// ---------------------------------------------------------------------------
// TIntegerField and the narrower integer classes

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(),
                    varInteger, Integer(sizeof(Integer)), 10) {}

// The narrower classes differ only in what they pass here: field type, value range, Variant kind,
// byte size and default width. The range must fit FValueKind exactly, because SetAsLargeInt and
// GetAsVariant convert to that kind on the strength of this range alone.
TIntegerField::TIntegerField(TComponent* AOwner, TFieldType Type, Integer MinRange, Integer MaxRange,
                             TVarType Kind, Integer DataSize, Integer DefaultWidth)
    : TNumericField(AOwner),
      FMinRange(MinRange),
      FMaxRange(MaxRange),
      FValueKind(Kind),
      FDataSize(DataSize),
      FDefaultWidth(DefaultWidth) {
  SetDataType(Type);
}

void TIntegerField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("MaxValue", &TIntegerField::MaxValue, &TIntegerField::SetMaxValue).Default(0);
  Props.Add("MinValue", &TIntegerField::MinValue, &TIntegerField::SetMinValue).Default(0);
}

// The bounds act on later assignments. A value already stored is not checked again and still reads
// normally.
void TIntegerField::SetMinValue(Integer Value) { FMinValue = Value; }
void TIntegerField::SetMaxValue(Integer Value) { FMaxValue = Value; }

Integer TIntegerField::GetAsInteger() {
  Variant Value;
  return GetData(Value) ? storedInteger(this, Value) : 0;
}

Int64 TIntegerField::GetAsLargeInt() {
  Variant Value;
  return GetData(Value) ? storedInt64(this, Value) : 0;
}

double TIntegerField::GetAsFloat() {
  Variant Value;
  return GetData(Value) ? storedFloat(this, Value) : 0;
}

String TIntegerField::GetAsString() {
  Variant Value;
  return GetData(Value) ? integerText(String(), Value) : String();
}

// The value kind when the value fits it, else as stored.
Variant TIntegerField::GetAsVariant() {
  Variant Value;
  if (!GetData(Value)) return Null();
  // Reals and texts found in the store are handed out untouched, so a caller asking for the
  // Variant sees what is really there instead of a rounded or failed conversion.
  if (storedKind(Value) != TStoredKind::Integer) return Value;
  const Int64 Stored = Value.AsInt64();
  // In a TByteField a stored 200 comes back as a varByte, while a stored 300 would not survive
  // that conversion and is returned as a 64-bit integer.
  return Stored >= FMinRange && Stored <= FMaxRange ? VarAsType(Value, FValueKind) : Variant(Stored);
}

// A stored value of the value kind fits it, so it reads unconverted.
bool TIntegerField::ReadsKindAsStored(TVarType Type) const { return Type == varNull || Type == FValueKind; }

void TIntegerField::SetAsInteger(Integer AValue) { SetAsLargeInt(AValue); }

void TIntegerField::SetAsLargeInt(Int64 AValue) {
  // With FLargeValues set, the column may hold integers wider than its declared kind, so the
  // type's own bounds give way to the full 64-bit range. Explicit MinValue and MaxValue still
  // apply in both cases.
  if (FLargeValues) {
    checkIntegerRange(this, AValue, FMinValue, FMaxValue, std::numeric_limits<Int64>::min(),
                      std::numeric_limits<Int64>::max());
  } else {
    checkIntegerRange(this, AValue, FMinValue, FMaxValue, FMinRange, FMaxRange);
  }
  // The cast to Integer loses nothing because it runs only for values within the kind's range. A
  // wider value that passed the check above is stored as a 64-bit Variant: a byte field with large
  // values keeps 200 as varByte and 300 as Int64.
  const bool InKind = AValue >= FMinRange && AValue <= FMaxRange;
  SetData(InKind ? VarAsType(Variant(Integer(AValue)), FValueKind) : Variant(AValue));
}

void TIntegerField::SetAsFloat(double AValue) {
  // Rounding comes first and the range check in SetAsLargeInt second, so 255.4 fits a byte field
  // as 255 and 255.6 fails as 256. The bounds passed here appear only in the message for reals
  // beyond 64 bits.
  SetAsLargeInt(roundToInt64(this, AValue, IntToStr(FMinRange), IntToStr(FMaxRange)));
}

// Parsed as a 32-bit integer: a longer number is not an integer value here,
// unless the field keeps large values.
void TIntegerField::SetAsString(const String& AValue) {
  // An empty text means "no value" and makes the field Null. It has to be handled before Val,
  // which would report it as an invalid number.
  if (AValue.isEmpty()) {
    Clear();
    return;
  }
  if (FLargeValues) {
    SetAsLargeInt(parseInt64(this, AValue));
    return;
  }
  Integer Value = 0;
  int Code = 0;
  // A number that fits 32 bits but not the field gets a different error from one that is too long:
  // in a smallint field "40000" parses and then fails the range check, while "3000000000" is
  // already an invalid integer here.
  Val(AValue, Value, Code);
  if (Code != 0) DatabaseErrorFmt(DBConsts::SInvalidIntegerValue, {AValue, DisplayName()});
  SetAsInteger(Value);
}

void TIntegerField::SetVarValue(const Variant& AValue) { SetAsLargeInt(AValue.AsInt64()); }

void TIntegerField::GetText(String& AText, bool DisplayText) {
  Variant Value;
  AText = GetData(Value) ? integerText(TextFormat(DisplayText), Value) : String();
}

// The default widths of the narrow classes count the characters of the longest value: 6 for
// -32768, 4 for -128, 3 for 255 and 5 for 65535.
TSmallintField::TSmallintField(TComponent* AOwner)
    : TIntegerField(AOwner, ftSmallint, std::numeric_limits<SmallInt>::min(), std::numeric_limits<SmallInt>::max(),
                    varSmallint, Integer(sizeof(SmallInt)), 6) {}

TShortintField::TShortintField(TComponent* AOwner)
    : TIntegerField(AOwner, ftShortint, std::numeric_limits<ShortInt>::min(), std::numeric_limits<ShortInt>::max(),
                    varShortInt, Integer(sizeof(ShortInt)), 4) {}

TByteField::TByteField(TComponent* AOwner)
    : TIntegerField(AOwner, ftByte, 0, std::numeric_limits<Byte>::max(), varByte, Integer(sizeof(Byte)), 3) {}

TWordField::TWordField(TComponent* AOwner)
    : TIntegerField(AOwner, ftWord, 0, std::numeric_limits<Word>::max(), varWord, Integer(sizeof(Word)), 5) {}

TAutoIncField::TAutoIncField(TComponent* AOwner)
    : TIntegerField(AOwner, ftAutoInc, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(),
                    varInteger, Integer(sizeof(Integer)), 10) {}

// ---------------------------------------------------------------------------
// TLongWordField

namespace {
constexpr Int64 MaxLongWord = std::numeric_limits<LongWord>::max();
}

// Derives from TNumericField rather than TIntegerField because that class keeps its range in
// signed 32-bit members, which cannot hold 4294967295. Reading and checking therefore work in
// Int64 here.
TLongWordField::TLongWordField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLongWord); }

void TLongWordField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("MaxValue", &TLongWordField::MaxValue, &TLongWordField::SetMaxValue).Default(0);
  Props.Add("MinValue", &TLongWordField::MinValue, &TLongWordField::SetMinValue).Default(0);
}

void TLongWordField::SetMinValue(LongWord Value) { FMinValue = Value; }
void TLongWordField::SetMaxValue(LongWord Value) { FMaxValue = Value; }

Int64 TLongWordField::GetAsLargeInt() {
  Variant Value;
  return GetData(Value) ? storedInt64(this, Value) : 0;
}

Integer TLongWordField::GetAsInteger() {
  Variant Value;
  // Values above 2147483647 are valid in this field but do not fit the result, so they raise the
  // invalid-integer error. Use GetAsLargeInt to cover the whole range.
  return GetData(Value) ? storedInteger(this, Value) : 0;
}

double TLongWordField::GetAsFloat() {
  Variant Value;
  return GetData(Value) ? storedFloat(this, Value) : 0;
}

String TLongWordField::GetAsString() {
  Variant Value;
  return GetData(Value) ? integerText(String(), Value) : String();
}

// LongWord when the value fits it, else as stored.
Variant TLongWordField::GetAsVariant() {
  Variant Value;
  if (!GetData(Value)) return Null();
  if (storedKind(Value) != TStoredKind::Integer) return Value;
  const Int64 Stored = Value.AsInt64();
  return Stored >= 0 && Stored <= MaxLongWord ? VarAsType(Value, varLongWord) : Variant(Stored);
}

void TLongWordField::SetAsLargeInt(Int64 AValue) {
  // The check has to come before the cast: LongWord(-1) would silently become 4294967295. The
  // explicit bounds are widened to Int64 for the comparison, so negative input compares correctly.
  checkIntegerRange(this, AValue, FMinValue, FMaxValue, 0, MaxLongWord);
  SetData(Variant(LongWord(AValue)));
}

void TLongWordField::SetAsInteger(Integer AValue) { SetAsLargeInt(AValue); }

void TLongWordField::SetAsFloat(double AValue) {
  SetAsLargeInt(roundToInt64(this, AValue, IntToStr(0), IntToStr(MaxLongWord)));
}

void TLongWordField::SetAsString(const String& AValue) {
  if (AValue.isEmpty())
    Clear();
  else
    SetAsLargeInt(parseInt64(this, AValue));
}

void TLongWordField::SetVarValue(const Variant& AValue) { SetAsLargeInt(AValue.AsInt64()); }

void TLongWordField::GetText(String& AText, bool DisplayText) {
  Variant Value;
  AText = GetData(Value) ? integerText(TextFormat(DisplayText), Value) : String();
}

// ---------------------------------------------------------------------------
// TLargeintField

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

void TLargeintField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("MaxValue", &TLargeintField::MaxValue, &TLargeintField::SetMaxValue).Default(0);
  Props.Add("MinValue", &TLargeintField::MinValue, &TLargeintField::SetMinValue).Default(0);
}

void TLargeintField::SetMinValue(Int64 Value) { FMinValue = Value; }
void TLargeintField::SetMaxValue(Int64 Value) { FMaxValue = Value; }

Int64 TLargeintField::GetAsLargeInt() {
  Variant Value;
  return GetData(Value) ? storedInt64(this, Value) : 0;
}

Integer TLargeintField::GetAsInteger() {
  Variant Value;
  return GetData(Value) ? storedInteger(this, Value) : 0;
}

double TLargeintField::GetAsFloat() {
  Variant Value;
  return GetData(Value) ? storedFloat(this, Value) : 0;
}

String TLargeintField::GetAsString() {
  Variant Value;
  return GetData(Value) ? integerText(String(), Value) : String();
}

Variant TLargeintField::GetAsVariant() {
  Variant Value;
  if (!GetData(Value)) return Null();
  // Integers of narrower kinds are widened, so callers get the same Variant kind whatever width
  // the store used. Reals and texts pass through as they are.
  return storedKind(Value) == TStoredKind::Integer ? Variant(Value.AsInt64()) : Value;
}

bool TLargeintField::ReadsKindAsStored(TVarType Type) const { return Type == varNull || Type == varInt64; }

void TLargeintField::SetAsLargeInt(Int64 AValue) {
  // Every Int64 satisfies the type's range, so this call can fail only when the field has a
  // MinValue or MaxValue of its own.
  checkIntegerRange(this, AValue, FMinValue, FMaxValue, std::numeric_limits<Int64>::min(),
                    std::numeric_limits<Int64>::max());
  SetData(Variant(AValue));
}

void TLargeintField::SetAsInteger(Integer AValue) { SetAsLargeInt(AValue); }

void TLargeintField::SetAsFloat(double AValue) {
  // The limit in roundToInt64 lies slightly below the true end of the type. The last stretch above
  // 9.2e18 can be assigned as an integer or a text, but not as a real.
  SetAsLargeInt(roundToInt64(this, AValue, IntToStr(std::numeric_limits<Int64>::min()),
                             IntToStr(std::numeric_limits<Int64>::max())));
}

void TLargeintField::SetAsString(const String& AValue) {
  if (AValue.isEmpty())
    Clear();
  else
    SetAsLargeInt(parseInt64(this, AValue));
}

void TLargeintField::SetVarValue(const Variant& AValue) { SetAsLargeInt(AValue.AsInt64()); }

void TLargeintField::GetText(String& AText, bool DisplayText) {
  Variant Value;
  AText = GetData(Value) ? integerText(TextFormat(DisplayText), Value) : String();
}

// ---------------------------------------------------------------------------
// TFloatField and its classes

namespace {
constexpr Integer MinFloatPrecision = 2;
// Fifteen significant decimal digits are what a double can carry reliably; more would show digits
// that are not part of the value.
constexpr Integer MaxFloatPrecision = 15;
}  // namespace

TFloatField::TFloatField(TComponent* AOwner) : TFloatField(AOwner, ftFloat) {}

TFloatField::TFloatField(TComponent* AOwner, TFieldType Type) : TNumericField(AOwner) { SetDataType(Type); }

void TFloatField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Currency", &TFloatField::Currency, &TFloatField::SetCurrency).Default(false);
  Props.Add("MaxValue", &TFloatField::MaxValue, &TFloatField::SetMaxValue);
  Props.Add("MinValue", &TFloatField::MinValue, &TFloatField::SetMinValue);
  Props.Add("Precision", &TFloatField::Precision, &TFloatField::SetPrecision).Default(MaxFloatPrecision);
}

bool TFloatField::IsValidChar(Char Ch) { return isFloatChar(Ch); }

void TFloatField::SetCurrency(bool Value) {
  if (Value == FCurrency) return;
  FCurrency = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TFloatField::SetPrecision(Integer Value) {
  // Values outside the range are adjusted, not refused: 0 becomes 2 and 20 becomes 15. Comparing
  // after clamping means that setting 20 on a field that already has 15 sends no change
  // notification.
  const Integer Clamped = std::clamp(Value, MinFloatPrecision, MaxFloatPrecision);
  if (Clamped == FPrecision) return;
  FPrecision = Clamped;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TFloatField::SetMinValue(double Value) { FMinValue = Value; }
void TFloatField::SetMaxValue(double Value) { FMaxValue = Value; }

double TFloatField::GetAsFloat() {
  Variant Value;
  return GetData(Value) ? storedFloat(this, Value) : 0;
}

Integer TFloatField::GetAsInteger() {
  Variant Value;
  return GetData(Value) ? storedInteger(this, Value) : 0;
}

Int64 TFloatField::GetAsLargeInt() {
  Variant Value;
  return GetData(Value) ? storedInt64(this, Value) : 0;
}

::Currency TFloatField::GetAsCurrency() { return ::Currency(GetAsFloat()); }

String TFloatField::GetAsString() {
  Variant Value;
  if (!GetData(Value)) return String();
  // Ignores DisplayFormat, EditFormat and Precision, which affect only GetText. The text therefore
  // depends on the value and the decimal separator, not on how the field is set up for display.
  return storedKind(Value) == TStoredKind::Other ? storedText(Value) : FloatToStr(Value.AsDouble());
}

Variant TFloatField::GetAsVariant() {
  Variant Value;
  if (!GetData(Value)) return Null();
  // Numbers pass through StoredValue here just as they do in SetAsFloat, so a value has the same
  // form whether it was written by this field or found in the store as another numeric kind.
  return storedKind(Value) == TStoredKind::Other ? Value : StoredValue(Value.AsDouble());
}

bool TFloatField::ReadsKindAsStored(TVarType Type) const { return Type == varNull || Type == varDouble; }

void TFloatField::SetAsFloat(double AValue) {
  // A range applies as soon as either bound is non-zero, and then both count: a maximum of 1.5
  // alone accepts 0 to 1.5. The bounds themselves are allowed.
  if ((FMinValue != 0 || FMaxValue != 0) && (AValue < FMinValue || AValue > FMaxValue))
    rangeError(this, FloatToStr(AValue), FloatToStr(FMinValue), FloatToStr(FMaxValue));
  SetData(StoredValue(AValue));
}

void TFloatField::SetAsInteger(Integer AValue) { SetAsFloat(AValue); }
// Integers beyond 2 to the power 53 are rounded to the nearest double, so a large key written this
// way may not read back digit for digit.
void TFloatField::SetAsLargeInt(Int64 AValue) { SetAsFloat(double(AValue)); }
// The type is written with a leading :: in this class because the Currency property method hides
// the global type of that name.
void TFloatField::SetAsCurrency(::Currency AValue) { SetAsFloat(AValue.ToDouble()); }

void TFloatField::SetAsString(const String& AValue) {
  if (AValue.isEmpty()) {
    Clear();
    return;
  }
  double Value = 0;
  if (!parseFloat(AValue, Value)) DatabaseErrorFmt(DBConsts::SInvalidFloatValue, {AValue, DisplayName()});
  SetAsFloat(Value);
}

void TFloatField::SetVarValue(const Variant& AValue) { SetAsFloat(AValue.AsDouble()); }

void TFloatField::GetText(String& AText, bool DisplayText) {
  Variant Stored;
  if (!GetData(Stored)) {
    AText.clear();
    return;
  }
  // A stored value that is no number is shown as it stands. Converting it could raise an error
  // while the field is merely being displayed, and the user would not see what is in the column.
  if (storedKind(Stored) == TStoredKind::Other) {
    AText = storedText(Stored);
    return;
  }
  const double Value = Stored.AsDouble();
  const String& Format = TextFormat(DisplayText);
  // An explicit format wins over the currency flag, and the flag over the general form. The edit
  // text of a currency uses ffFixed because it has no currency symbol or grouping, so SetAsString
  // can parse it again: with two currency decimals, 1234.5 is edited as 1234.50.
  if (!Format.isEmpty()) {
    AText = FormatFloat(Format, Value);
  } else if (FCurrency) {
    AText = FloatToStrF(Value, DisplayText ? ffCurrency : ffFixed, FPrecision, FormatSettings().CurrencyDecimals);
  } else {
    AText = FloatToStrF(Value, ffGeneral, FPrecision, 0);
  }
}

// Goes through the setter after the base constructor has finished. DescribeProperties overrides
// the default of Currency to true to match, so the two must be changed together.
TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) { SetCurrency(true); }

void TCurrencyField::DescribeProperties(TPropertyTable& Props) { Props.Override("Currency").Default(true); }

TExtendedField::TExtendedField(TComponent* AOwner) : TFloatField(AOwner, ftExtended) {}

TSingleField::TSingleField(TComponent* AOwner) : TFloatField(AOwner, ftSingle) {}

// ---------------------------------------------------------------------------
// TBCDField

namespace {
constexpr Integer DefaultBcdScale = 4;
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  // For BCD fields Size is the number of decimals, not a length. The default of 4 matches the four
  // decimals that the Currency type holds.
  SetSize(DefaultBcdScale);
}

void TBCDField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Currency", &TBCDField::Currency, &TBCDField::SetCurrency).Default(false);
  Props.Add("MaxValue", &TBCDField::MaxValue, &TBCDField::SetMaxValue);
  Props.Add("MinValue", &TBCDField::MinValue, &TBCDField::SetMinValue);
  Props.Add("Precision", &TBCDField::Precision, &TBCDField::SetPrecision).Default(0);
  Props.Add("Size", &TBCDField::Size, &TBCDField::SetSize).Default(DefaultBcdScale);
}

bool TBCDField::IsValidChar(Char Ch) { return isFloatChar(Ch); }

void TBCDField::SetCurrency(bool Value) {
  if (Value == FCurrency) return;
  FCurrency = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TBCDField::SetPrecision(Integer Value) {
  if (Value == FPrecision) return;
  FPrecision = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TBCDField::SetMinValue(::Currency Value) { FMinValue = Value; }
void TBCDField::SetMaxValue(::Currency Value) { FMaxValue = Value; }

::Currency TBCDField::GetAsCurrency() {
  Variant Value;
  return GetData(Value) ? Value.AsCurrency() : ::Currency();
}

// The float and integer getters are built on GetAsCurrency, so they see the value with at most
// four decimals and read Null as zero.
double TBCDField::GetAsFloat() { return GetAsCurrency().ToDouble(); }
// Narrowing is left to the Variant conversion. A direct C++ cast of a double would cut off the
// fraction and have no defined result for a value that does not fit.
Integer TBCDField::GetAsInteger() { return Variant(GetAsCurrency()).AsInteger(); }
Int64 TBCDField::GetAsLargeInt() { return Variant(GetAsCurrency()).AsInt64(); }

String TBCDField::GetAsString() {
  Variant Value;
  return GetData(Value) ? CurrToStr(Value.AsCurrency()) : String();
}

Variant TBCDField::GetAsVariant() {
  Variant Value;
  return GetData(Value) ? Variant(Value.AsCurrency()) : Null();
}

void TBCDField::SetAsCurrency(::Currency AValue) {
  // A default-constructed Currency is zero and serves as the "no bound" mark, as 0 does in the
  // other numeric classes. Comparing in Currency keeps the check exact, without the rounding of a
  // double.
  const ::Currency None;
  if ((FMinValue != None || FMaxValue != None) && (AValue < FMinValue || AValue > FMaxValue))
    rangeError(this, CurrToStr(AValue), CurrToStr(FMinValue), CurrToStr(FMaxValue));
  SetData(Variant(AValue));
}

void TBCDField::SetAsFloat(double AValue) { SetAsCurrency(::Currency(AValue)); }
void TBCDField::SetAsInteger(Integer AValue) { SetAsCurrency(::Currency(AValue)); }
void TBCDField::SetAsLargeInt(Int64 AValue) { SetAsCurrency(::Currency(AValue)); }

void TBCDField::SetAsString(const String& AValue) {
  if (AValue.isEmpty()) {
    Clear();
    return;
  }
  ::Currency Value;
  if (!parseCurrency(AValue, Value)) DatabaseErrorFmt(DBConsts::SInvalidFloatValue, {AValue, DisplayName()});
  SetAsCurrency(Value);
}

void TBCDField::SetVarValue(const Variant& AValue) { SetAsCurrency(AValue.AsCurrency()); }

void TBCDField::GetText(String& AText, bool DisplayText) {
  Variant Stored;
  if (!GetData(Stored)) {
    AText.clear();
    return;
  }
  const ::Currency Value = Stored.AsCurrency();
  const String& Format = TextFormat(DisplayText);
  // FormatFloat works on a double, so a formatted amount keeps about 15 significant digits of the
  // 19 a Currency can have. The two forms below take the Currency itself and lose nothing.
  if (!Format.isEmpty())
    AText = FormatFloat(Format, Value.ToDouble());
  else if (FCurrency)
    AText = CurrToStrF(Value, DisplayText ? ffCurrency : ffFixed, FormatSettings().CurrencyDecimals);
  else
    AText = CurrToStrF(Value, ffGeneral, 0);
}

void TBCDField::CheckTypeSize(Integer Value) {
  // Size is a scale here, so 0 is valid and means whole numbers.
  if (Value < 0 || Value > MaxBcdScale) DatabaseError(DBConsts::SInvalidFieldSize);
}

// ---------------------------------------------------------------------------
// TFMTBCDField

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  // Values stay TBcd from parsing to storing, unlike in TBCDField, which works in Currency. That
  // is why this class has its own setters and checks no minimum or maximum.
  SetDataType(ftFMTBcd);
  SetSize(DefaultBcdScale);
}

void TFMTBCDField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Currency", &TFMTBCDField::Currency, &TFMTBCDField::SetCurrency).Default(false);
  Props.Add("Precision", &TFMTBCDField::Precision, &TFMTBCDField::SetPrecision).Default(0);
  Props.Add("Size", &TFMTBCDField::Size, &TFMTBCDField::SetSize).Default(DefaultBcdScale);
}

bool TFMTBCDField::IsValidChar(Char Ch) { return isFloatChar(Ch); }

void TFMTBCDField::SetCurrency(bool Value) {
  if (Value == FCurrency) return;
  FCurrency = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TFMTBCDField::SetPrecision(Integer Value) {
  if (Value == FPrecision) return;
  FPrecision = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

TBcd TFMTBCDField::AsBCD() {
  Variant Value;
  // Null reads as a default TBcd. The typed getters below start from this result and convert it,
  // while GetAsString and GetAsVariant test for Null themselves so that they can return an empty
  // text or Null.
  return GetData(Value) ? VarToBcd(Value) : TBcd();
}

void TFMTBCDField::SetAsBCD(const TBcd& AValue) { SetData(VarFMTBcdCreate(AValue)); }

double TFMTBCDField::GetAsFloat() { return BcdToDouble(AsBCD()); }
Integer TFMTBCDField::GetAsInteger() { return BcdToInteger(AsBCD()); }
Int64 TFMTBCDField::GetAsLargeInt() { return BcdToInt64(AsBCD()); }

::Currency TFMTBCDField::GetAsCurrency() {
  ::Currency Result;
  // BcdToCurr reports by its result whether the value fits. The larger range of a TBcd makes
  // failure a normal case, and the exception keeps an unusable Result from being returned.
  if (!BcdToCurr(AsBCD(), Result)) throw EBcdOverflowException(QStringLiteral("BCD overflow"));
  return Result;
}

String TFMTBCDField::GetAsString() {
  Variant Value;
  return GetData(Value) ? BcdToStr(VarToBcd(Value)) : String();
}

Variant TFMTBCDField::GetAsVariant() {
  Variant Value;
  // Wraps the value again even if it may already be a BCD, so callers get a BCD Variant also when
  // the store handed over a plain integer or real.
  return GetData(Value) ? VarFMTBcdCreate(VarToBcd(Value)) : Null();
}

void TFMTBCDField::SetAsString(const String& AValue) {
  if (AValue.isEmpty()) {
    Clear();
    return;
  }
  TBcd Value;
  // Parses directly to a TBcd, so digits beyond the 15 or so of a double survive. Reading the text
  // as a float first would lose them before they were stored.
  if (!TryStrToBcd(AValue, Value, FormatSettings()))
    DatabaseErrorFmt(DBConsts::SInvalidFloatValue, {AValue, DisplayName()});
  SetAsBCD(Value);
}

void TFMTBCDField::SetAsInteger(Integer AValue) { SetAsBCD(IntegerToBcd(AValue)); }
void TFMTBCDField::SetAsLargeInt(Int64 AValue) { SetAsBCD(Int64ToBcd(AValue)); }
void TFMTBCDField::SetAsFloat(double AValue) { SetAsBCD(DoubleToBcd(AValue)); }
void TFMTBCDField::SetAsCurrency(::Currency AValue) { SetAsBCD(CurrencyToBcd(AValue)); }
void TFMTBCDField::SetVarValue(const Variant& AValue) { SetAsBCD(VarToBcd(AValue)); }

void TFMTBCDField::GetText(String& AText, bool DisplayText) {
  Variant Stored;
  if (!GetData(Stored)) {
    AText.clear();
    return;
  }
  const TBcd Value = VarToBcd(Stored);
  const String& Format = TextFormat(DisplayText);
  // FormatBcd works on the decimal digits, so a display format costs no precision here, unlike in
  // TBCDField, where the value becomes a double.
  if (!Format.isEmpty())
    AText = FormatBcd(Format, Value);
  else if (FCurrency)
    AText = BcdToStrF(Value, DisplayText ? ffCurrency : ffFixed, 15, FormatSettings().CurrencyDecimals);
  else
    AText = BcdToStr(Value);
}

// The record has a fixed size, so the data size does not change with the Precision or Size of the
// field.
Integer TFMTBCDField::GetDataSize() const { return Integer(sizeof(TBcd)); }

void TFMTBCDField::CheckTypeSize(Integer Value) {
  if (Value < 0 || Value > MaxBcdDigits) DatabaseError(DBConsts::SInvalidFieldSize);
}

// ---------------------------------------------------------------------------
// TBooleanField

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBoolean);
  // Calling the setter fills FTrueText and FFalseText with the default texts. Reading, parsing and
  // the default width all use these two members, so they must be set before the field is used.
  SetDisplayValues(String());
}

void TBooleanField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}

// "" stands for the default texts; otherwise the text before the first ';'
// is the true text and the rest the false text.
void TBooleanField::SetDisplayValues(const String& Value) {
  FDisplayValues = Value;
  if (Value.isEmpty()) {
    FTrueText = QString::fromLatin1(DefaultTrueText);
    FFalseText = QString::fromLatin1(DefaultFalseText);
  } else {
    // "Yes;No" gives the texts Yes and No. Without a separator the whole value is the true text
    // and the false text is empty, and in "A;B;C" the false text is "B;C", since only the first
    // ';' divides.
    const qsizetype Separator = Value.indexOf(u';');
    FTrueText = Separator < 0 ? Value : Value.left(Separator);
    FFalseText = Separator < 0 ? String() : Value.mid(Separator + 1);
  }
  PropertyChanged(/*LayoutAffected=*/false);
}

bool TBooleanField::GetAsBoolean() {
  Variant Value;
  return GetData(Value) && Value.AsBoolean();
}

String TBooleanField::GetAsString() {
  Variant Value;
  if (!GetData(Value)) return String();
  return Value.AsBoolean() ? FTrueText : FFalseText;
}

Variant TBooleanField::GetAsVariant() {
  Variant Value;
  return GetData(Value) ? Variant(Value.AsBoolean()) : Null();
}

void TBooleanField::SetAsBoolean(bool AValue) { SetData(Variant(AValue)); }

void TBooleanField::SetAsString(const String& AValue) {
  // Empty input selects the state whose text is empty: with DisplayValues "Yes" it means false,
  // with ";No" it means true. Only when both texts are filled is it free to mean Null.
  if (AValue.isEmpty()) {
    if (FFalseText.isEmpty())
      SetAsBoolean(false);
    else if (FTrueText.isEmpty())
      SetAsBoolean(true);
    else
      Clear();
    return;
  }
  // Input may be shortened and case does not matter: with the default texts "t" and "TRU" are true
  // and "f" is false. Input longer than the text does not match. The false text is tried first, so
  // it wins when the input begins both texts.
  const auto IsPrefixOf = [&AValue](const String& Text) { return AnsiSameText(AValue, Text.left(AValue.size())); };
  if (IsPrefixOf(FFalseText))
    SetAsBoolean(false);
  else if (IsPrefixOf(FTrueText))
    SetAsBoolean(true);
  else
    DatabaseErrorFmt(DBConsts::SInvalidBoolValue, {AValue, DisplayName()});
}

void TBooleanField::SetVarValue(const Variant& AValue) { SetAsBoolean(AValue.AsBoolean()); }

Integer TBooleanField::GetDefaultWidth() const {
  // The width is in characters, so the longer of the two texts fits: 5 with the default texts,
  // because of "False".
  return Integer(std::max(FTrueText.size(), FFalseText.size()));
}

// ---------------------------------------------------------------------------
// TDateTimeField and its classes

TDateTimeField::TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType Type) : TField(AOwner) { SetDataType(Type); }

void TDateTimeField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
  Props.Add("EditMask", &TDateTimeField::EditMask, &TDateTimeField::SetEditMask);
}

void TDateTimeField::SetDisplayFormat(const String& Value) {
  FDisplayFormat = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

TDateTime TDateTimeField::GetAsDateTime() {
  Variant Value;
  return GetData(Value) ? Value.AsDateTime() : 0;
}

// A TDateTime is a number of days with the time as the fraction, so 1.5 is noon of the day after
// the base date. Null gives 0, which is the base date at midnight; test for Null where that
// difference matters.
double TDateTimeField::GetAsFloat() { return GetAsDateTime(); }

String TDateTimeField::GetAsString() {
  String Result;
  // Uses the edit form, which ignores DisplayFormat. SetAsString parses with the same global
  // settings, so the text can be written back, whatever display format has been chosen.
  GetText(Result, /*DisplayText=*/false);
  return Result;
}

Variant TDateTimeField::GetAsVariant() {
  Variant Value;
  return GetData(Value) ? VarFromDateTime(Value.AsDateTime()) : Null();
}

// StoredValue is the point where the date and time classes drop the half they do not keep. The
// other setters come through here, so no path stores a date field with a time part.
void TDateTimeField::SetAsDateTime(TDateTime AValue) { SetData(VarFromDateTime(StoredValue(AValue))); }
void TDateTimeField::SetAsFloat(double AValue) { SetAsDateTime(AValue); }
void TDateTimeField::SetVarValue(const Variant& AValue) { SetAsDateTime(AValue.AsDateTime()); }

// Conversion errors of the runtime's parsers (EConvertError) pass unchanged.
void TDateTimeField::SetAsString(const String& AValue) {
  if (AValue.isEmpty()) {
    Clear();
    return;
  }
  // Each type needs its own parser: StrToDate takes a date alone and StrToTime a time alone, which
  // is also the form GetText writes for these types.
  switch (DataType()) {
    case ftDate: SetAsDateTime(StrToDate(AValue)); break;
    case ftTime: SetAsDateTime(StrToTime(AValue)); break;
    default: SetAsDateTime(StrToDateTime(AValue)); break;
  }
}

// An empty format is FormatDateTime's "c": the date, and the time unless it
// is midnight.
void TDateTimeField::GetText(String& AText, bool DisplayText) {
  Variant Value;
  if (!GetData(Value)) {
    AText.clear();
    return;
  }
  String Format;
  // DisplayFormat applies to display text only. For the edit text, and for display without a
  // format, the type decides, and ftDateTime leaves Format empty on purpose.
  if (DisplayText && !FDisplayFormat.isEmpty())
    Format = FDisplayFormat;
  else if (DataType() == ftDate)
    Format = FormatSettings().ShortDateFormat;
  else if (DataType() == ftTime)
    Format = FormatSettings().LongTimeFormat;
  DateTimeToString(AText, Format, Value.AsDateTime());
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}

// 1.75 is stored as 1.0 here and as 0.75 in a time field. Without the cut, two values of the same
// day could compare as different because of an invisible time.
TDateTime TDateField::StoredValue(TDateTime AValue) { return DateOf(AValue); }

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}

TDateTime TTimeField::StoredValue(TDateTime AValue) { return TimeOf(AValue); }

// ---------------------------------------------------------------------------
// TBinaryField

namespace {
constexpr Integer DefaultBinarySize = 16;
}

TBinaryField::TBinaryField(TComponent* AOwner, TFieldType Type) : TField(AOwner) {
  SetDataType(Type);
  SetSize(DefaultBinarySize);
}

void TBinaryField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Size", &TBinaryField::Size, &TBinaryField::SetSize).Default(DefaultBinarySize);
}

TBytes TBinaryField::GetAsBytes() {
  Variant Value;
  // Text found in a binary column is turned into bytes one to one, so this getter works whether
  // the store returned an array or a string.
  return GetData(Value) ? toBytes(binaryBytes(Value)) : TBytes();
}

String TBinaryField::GetAsString() {
  Variant Value;
  return GetData(Value) ? QString::fromLatin1(binaryBytes(Value)) : String();
}

Variant TBinaryField::GetAsVariant() {
  Variant Value;
  return GetData(Value) ? VarArrayFromBytes(binaryBytes(Value)) : Null();
}

void TBinaryField::SetAsBytes(const TBytes& AValue) { SetData(VarArrayFromBytes(AValue)); }

void TBinaryField::SetAsString(const String& AValue) { SetData(VarArrayFromBytes(AValue.toLatin1())); }

// Arrays and texts are both brought to one stored form, a byte array. Text above U+00FF does not
// survive the step.
void TBinaryField::SetVarValue(const Variant& AValue) { SetData(VarArrayFromBytes(binaryBytes(AValue))); }

// Shows a class description instead of raw bytes, which would be unreadable in a grid or an edit
// control. GetAsString still returns the contents.
void TBinaryField::GetText(String& AText, bool) { AText = ClassDesc(); }

void TBinaryField::CheckTypeSize(Integer Value) {
  if (Value < 0) DatabaseError(DBConsts::SInvalidFieldSize);
}

TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner, ftBytes) {}

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBinaryField(AOwner, ftVarBytes) {}

// ---------------------------------------------------------------------------
// TBlobField and its classes

QByteArray TBlobField::StreamBytes(TBlobType Type, const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return QByteArray();
  // An array is passed on as bytes even for a text blob, because it is taken to be encoded
  // already. Encoding it a second time would damage the text.
  if (!isTextBlob(Type) || VarIsArray(AValue)) return binaryBytes(AValue);
  if (Type == ftWideMemo) return fromBytes(TEncoding::Unicode()->GetBytes(AValue.AsString()));
  return UTF8Encode(AValue.AsString());
}

Variant TBlobField::StreamValue(TBlobType Type, const QByteArray& Bytes) {
  // No bytes means Null for text and binary blobs alike. An empty text written as bytes or through
  // this function therefore comes back as Null, whereas SetAsString on a memo stores the empty
  // text itself.
  if (Bytes.isEmpty()) return Null();
  if (!isTextBlob(Type)) return VarArrayFromBytes(Bytes);
  if (Type == ftWideMemo)
    return Variant(TEncoding::Unicode()->GetString(reinterpret_cast<const Byte*>(Bytes.constData()),
                                                   Integer(Bytes.size())));
  return Variant(UTF8ToString(Bytes));
}

TBlobField::TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(TComponent* AOwner, TFieldType Type) : TField(AOwner) { SetDataType(Type); }

void TBlobField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType).Default(ftBlob);
  Props.Add("GraphicHeader", &TBlobField::GraphicHeader, &TBlobField::SetGraphicHeader).Default(true);
  Props.Add("Size", &TBlobField::Size, &TBlobField::SetSize).Default(0);
  Props.Add("Transliterate", &TBlobField::Transliterate, &TBlobField::SetTransliterate).Default(true);
}

void TBlobField::SetBlobType(TBlobType Value) { SetFieldType(Value); }

void TBlobField::SetFieldType(TFieldType Value) {
  // Types that are no blobs are ignored without an error. Changing the type does not convert a
  // stored value; it changes how later reads and writes treat it, for instance which encoding
  // StreamBytes applies.
  if (isBlobType(Value)) SetDataType(Value);
}

void TBlobField::CheckTypeSize(Integer Value) {
  if (Value < 0) DatabaseError(DBConsts::SInvalidFieldSize);
}

// Text blobs give their text; binary ones map each byte to one character.
String TBlobField::GetAsString() {
  Variant Value;
  if (!GetData(Value)) return String();
  // A text blob can still hold a byte array in a loosely typed store. It is then shown one
  // character per byte, without decoding.
  return isTextBlob(DataType()) && !VarIsArray(Value) ? Value.AsString() : QString::fromLatin1(binaryBytes(Value));
}

void TBlobField::SetAsString(const String& AValue) {
  if (isTextBlob(DataType()))
    SetData(Variant(AValue));
  else
    SetData(VarArrayFromBytes(AValue.toLatin1()));
}

AnsiString TBlobField::GetAsAnsiString() {
  if (isTextBlob(DataType())) return AnsiString(GetAsString());
  // The bytes of a binary blob are only labelled with the system code page, not converted, so they
  // stay as stored. Text blobs take the other route and are converted from Unicode.
  return AnsiString(fromBytes(GetAsBytes()), DefaultSystemCodePage());
}

void TBlobField::SetAsAnsiString(const AnsiString& AValue) {
  if (isTextBlob(DataType()))
    SetAsString(AValue.ToString());
  else
    SetData(VarArrayFromBytes(AValue.Bytes()));
}

TBytes TBlobField::GetAsBytes() {
  Variant Value;
  GetData(Value);
  // The result of GetData needs no test here, because StreamBytes gives an empty array for a Null
  // as well as for an unassigned Variant.
  return toBytes(StreamBytes(DataType(), Value));
}

void TBlobField::SetAsBytes(const TBytes& AValue) { SetData(StreamValue(DataType(), fromBytes(AValue))); }

Variant TBlobField::GetAsVariant() {
  Variant Value;
  GetData(Value);
  return Value;
}

void TBlobField::SetVarValue(const Variant& AValue) {
  // An array assigned to a text blob is decoded with the blob's own encoding, so a memo ends up
  // holding text and not bytes. This test has to come before the one for text blobs, which would
  // ask the array for a string.
  if (VarIsArray(AValue))
    SetData(StreamValue(DataType(), binaryBytes(AValue)));
  else if (isTextBlob(DataType()))
    SetData(Variant(AValue.AsString()));
  else
    SetData(VarArrayFromBytes(binaryBytes(AValue)));
}

void TBlobField::GetText(String& AText, bool) { AText = ClassDesc(); }

void TBlobField::Assign(TPersistent* Source) {
  IStreamPersist* Persist = nullptr;
  // The null test comes first because the checks after it need an object. Fields are left to the
  // inherited Assign even if they could stream themselves, so copying from one field to another
  // follows the rules for fields.
  if (Source && !Is<TField>(Source) && Supports(Source, Persist)) {
    TMemoryStream Bytes;
    Persist->SaveToStream(&Bytes);
    // SaveToStream leaves the position at the end of the buffer. No rewind is needed here because
    // LoadFromStream copies with a count of 0, which starts from the beginning.
    LoadFromStream(&Bytes);
    return;
  }
  TField::Assign(Source);
}

void TBlobField::LoadFromStream(TStream* Stream) {
  TStreamPtr Blob = createBlobStream(this, bmWrite);
  // A count of 0 makes CopyFrom rewind the source and copy all of it, whatever its position was. A
  // caller cannot use this to load just the rest of a partly read stream.
  Blob->CopyFrom(Stream, 0);
}

void TBlobField::SaveToStream(TStream* Stream) {
  TStreamPtr Blob = createBlobStream(this, bmRead);
  // The whole blob is appended at the current position of the target, which is not rewound. The
  // target only borrows the blob stream, which is freed on return.
  Stream->CopyFrom(Blob.get(), 0);
}

void TBlobField::LoadFromFile(const String& FileName) {
  // The file is opened before the field is touched, so a missing file raises its error while the
  // old contents are still in place.
  TFileStream Stream(FileName, fmOpenRead);
  LoadFromStream(&Stream);
}

void TBlobField::SaveToFile(const String& FileName) {
  // An existing file of this name is replaced, not extended. The stream is a local object, so the
  // file is closed when the method returns or an error leaves it.
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

// Opens a read stream just to ask for its length and frees it at the end of the statement. The
// result counts bytes, not characters, so for text it depends on the encoding.
Integer TBlobField::BlobSize() { return Integer(createBlobStream(this, bmRead)->Size()); }

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}

void TMemoField::DescribeProperties(TPropertyTable& Props) { Props.Override("BlobType").Default(ftMemo); }

TWideMemoField::TWideMemoField(TComponent* AOwner) : TBlobField(AOwner, ftWideMemo) {}

void TWideMemoField::DescribeProperties(TPropertyTable& Props) { Props.Override("BlobType").Default(ftWideMemo); }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

void TGraphicField::DescribeProperties(TPropertyTable& Props) { Props.Override("BlobType").Default(ftGraphic); }

// ---------------------------------------------------------------------------
// TVariantField

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftVariant); }

Variant TVariantField::GetAsVariant() {
  Variant Value;
  GetData(Value);
  return Value;
}

// Null reads as Unassigned, which converts to the empty value of each kind.
Variant TVariantField::valueOrEmpty() {
  Variant Value;
  return GetData(Value) ? Value : Unassigned();
}

// VarToStr already turns Null into an empty text, so this getter can start from GetAsVariant,
// while the ones below need valueOrEmpty.
String TVariantField::GetAsString() { return VarToStr(GetAsVariant()); }
Integer TVariantField::GetAsInteger() { return valueOrEmpty().AsInteger(); }
Int64 TVariantField::GetAsLargeInt() { return valueOrEmpty().AsInt64(); }
double TVariantField::GetAsFloat() { return valueOrEmpty().AsDouble(); }
Currency TVariantField::GetAsCurrency() { return valueOrEmpty().AsCurrency(); }
bool TVariantField::GetAsBoolean() { return valueOrEmpty().AsBoolean(); }
TDateTime TVariantField::GetAsDateTime() { return valueOrEmpty().AsDateTime(); }

// The Variant is stored with whatever kind it has, without a conversion or range check. Records of
// the same column may thus hold different kinds, and the getters convert on reading.
void TVariantField::SetVarValue(const Variant& AValue) { SetData(AValue); }
void TVariantField::SetAsString(const String& AValue) { SetData(Variant(AValue)); }
void TVariantField::SetAsInteger(Integer AValue) { SetData(Variant(AValue)); }
void TVariantField::SetAsLargeInt(Int64 AValue) { SetData(Variant(AValue)); }
void TVariantField::SetAsFloat(double AValue) { SetData(Variant(AValue)); }
void TVariantField::SetAsCurrency(Currency AValue) { SetData(Variant(AValue)); }
void TVariantField::SetAsBoolean(bool AValue) { SetData(Variant(AValue)); }
void TVariantField::SetAsDateTime(TDateTime AValue) { SetData(VarFromDateTime(AValue)); }

// ---------------------------------------------------------------------------
// TSQLTimeStampField

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TSQLTimeStampField(AOwner, ftTimeStamp) {}

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner, TFieldType Type) : TField(AOwner) { SetDataType(Type); }

void TSQLTimeStampField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("DisplayFormat", &TSQLTimeStampField::DisplayFormat, &TSQLTimeStampField::SetDisplayFormat);
}

TVarType TSQLTimeStampField::valueKind() const {
  // Chosen by the field's type, so the offset class can inherit the setters unchanged and still
  // store its own Variant kind.
  return DataType() == ftTimeStampOffset ? varSQLTimeStampOffset : varSQLTimeStamp;
}

Variant TSQLTimeStampField::GetAsVariant() {
  Variant Value;
  return GetData(Value) ? Value : Null();
}

TDateTime TSQLTimeStampField::GetAsDateTime() {
  Variant Value;
  return GetData(Value) ? Value.AsDateTime() : 0;
}

String TSQLTimeStampField::GetAsString() {
  String Text;
  GetText(Text, /*DisplayText=*/false);
  return Text;
}

void TSQLTimeStampField::GetText(String& AText, bool DisplayText) {
  Variant Value;
  if (!GetData(Value)) {
    AText.clear();
    return;
  }
  // A display format works on a TDateTime, which has no place for an offset from UTC. Without a
  // format the Variant writes itself, so nothing it holds is dropped on the way.
  AText = DisplayText && !FDisplayFormat.isEmpty() ? FormatDateTime(FDisplayFormat, Value.AsDateTime())
                                                  : VarToStr(Value);
}

void TSQLTimeStampField::SetVarValue(const Variant& AValue) { SetData(VarAsType(AValue, valueKind())); }

void TSQLTimeStampField::SetAsDateTime(TDateTime AValue) {
  SetData(VarAsType(VarFromDateTime(AValue), valueKind()));
}

void TSQLTimeStampField::SetAsString(const String& AValue) {
  if (AValue.isEmpty()) {
    Clear();
    return;
  }
  // The text becomes a TDateTime first and then the timestamp kind, so it is limited to the
  // formats StrToDateTime accepts. Its conversion errors reach the caller unchanged.
  SetAsDateTime(StrToDateTime(AValue));
}

TSQLTimeStampOffsetField::TSQLTimeStampOffsetField(TComponent* AOwner)
    : TSQLTimeStampField(AOwner, ftTimeStampOffset) {}

// ---------------------------------------------------------------------------
// TAggregateField

TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner) {
  // The kind marks the field as calculated over records rather than read from a column, and it
  // starts hidden because its value belongs to no single record.
  SetFieldKind(fkAggregate);
  SetVisible(false);
}

void TAggregateField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Active", &TAggregateField::Active, &TAggregateField::SetActive).Default(false);
  Props.Add("Currency", &TAggregateField::Currency, &TAggregateField::SetCurrency).Default(false);
  Props.Add("DisplayFormat", &TAggregateField::DisplayFormat, &TAggregateField::SetDisplayFormat);
  Props.Add("Expression", &TAggregateField::Expression, &TAggregateField::SetExpression);
}

void TAggregateField::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TAggregateField::SetCurrency(bool Value) {
  if (Value == FCurrency) return;
  FCurrency = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

// The dataset is asked on every read and nothing is kept here, so the value is as current as the
// dataset's own. Without a dataset the result is Null, not an error as with blob streams.
Variant TAggregateField::GetAsVariant() { return DataSet() ? DataSet()->GetAggregateValue(this) : Null(); }

String TAggregateField::GetAsString() { return VarToStr(GetAsVariant()); }

void TAggregateField::GetText(String& AText, bool DisplayText) {
  const Variant Value = GetAsVariant();
  if (!DisplayText || VarIsNull(Value)) {
    AText = VarToStr(Value);
    return;
  }
  // The kind of the aggregate's result decides the formatting, not the field's own data type.
  // Numbers and dates use the display format differently, and a format on another kind of result
  // has no effect.
  switch (FResultType) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftLongWord: case ftShortint:
    case ftByte: case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended: case ftSingle:
      if (!FDisplayFormat.isEmpty())
        AText = FormatFloat(FDisplayFormat, Value.AsDouble());
      else if (FCurrency)
        AText = FloatToStrF(Value.AsDouble(), ffCurrency, 15, FormatSettings().CurrencyDecimals);
      else
        AText = VarToStr(Value);
      return;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      // Leaves the switch for the plain text at the end, since an empty format would make
      // DateTimeToString choose a default form of its own.
      if (FDisplayFormat.isEmpty()) break;
      DateTimeToString(AText, FDisplayFormat, Value.AsDateTime());
      return;
    default: break;
  }
  AText = VarToStr(Value);
}
