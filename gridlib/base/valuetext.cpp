/*
 * Turns variants, field values and blob pictures into what a cell shows, with helpers for
 * comparing values, field types, dates and array ranges. The invariant conversions work on their
 * own copy of the format settings, while display text follows the global ones. For a picture,
 * CreateGraphicFromFieldEh copies the blob to a memory stream, asks the graphic providers which
 * class knows the leading bytes, and loads an object of that class. The provider list is the
 * shared state: it is built on first use, and a newly registered provider is asked before the
 * older ones.
 */
#include "gridlib/base/valuetext.h"

#include "gridlib/base/basecontrols.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/os/locales.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/jpeg.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/pngimage.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The invariant format on top of the global settings (whose long time format
// and names it keeps).
TFormatSettings invariantSettings() {
  TFormatSettings S = FormatSettings();
  S.DecimalSeparator = u'.';
  S.DateSeparator = u'-';
  // The slashes stand for DateSeparator, so dates come out with hyphens, as in 2024-03-05.
  S.ShortDateFormat = QStringLiteral("YYYY/MM/DD");
  S.TimeSeparator = u':';
  S.ShortTimeFormat = QStringLiteral("HH:NN:SS");
  return S;
}

bool isFloatKind(TVarType Type) { return Type == varSingle || Type == varDouble; }

bool isIntegerKind(TVarType Type) {
  switch (Type) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64: return true;
    default: return false;
  }
}

// The bounds themselves must agree, not just the number of elements: 0..2 and 1..3 are different
// shapes.
bool sameShape(const Variant& A, const Variant& B) {
  return VarArrayDimCount(A) == VarArrayDimCount(B) && VarArrayLowBound(A, 1) == VarArrayLowBound(B, 1) &&
         VarArrayHighBound(A, 1) == VarArrayHighBound(B, 1);
}

// Two empty arrays of one shape are equal here, as the loop has nothing to refuse. VarSameValue
// may throw on values it cannot convert; VariantsEqualEh catches that.
bool arraysEqual(const Variant& A, const Variant& B) {
  if (!sameShape(A, B)) return false;
  for (Integer I = VarArrayLowBound(A, 1); I <= VarArrayHighBound(A, 1); ++I)
    if (!VarSameValue(VarArrayGet(A, I), VarArrayGet(B, I))) return false;
  return true;
}

// The graphic header some blob fields put before the picture: Count 1,
// HeaderType $0100 and the size of what follows, little-endian.
constexpr Integer GraphicHeaderSize = 8;
constexpr Word GraphicHeaderCount = 1;
constexpr Word GraphicHeaderType = 0x0100;
// "BM" read as a little-endian word.
constexpr Word BitmapSignature = 19778;
// Providers look at no more than this many leading bytes.
constexpr Integer SignatureBytes = 64;

// Header must hold at least 8 bytes, which the caller checks. The fields are copied out, so the
// data needs no alignment. BlobSize is the whole blob, header included: a blob of 1008 bytes
// matches when the stored size is 1000.
bool graphicHeaderMatches(const Byte* Header, Int64 BlobSize) {
  Word Count, Type;
  Cardinal Size;
  std::memcpy(&Count, Header, 2);
  std::memcpy(&Type, Header + 2, 2);
  std::memcpy(&Size, Header + 4, 4);
  return Count == GraphicHeaderCount && Type == GraphicHeaderType && Int64(Size) == BlobSize - GraphicHeaderSize;
}

// The other formats the platform's pictures read: PNG, JPEG, GIF, icons and
// metafiles, each known by its graphic class's signature test.
class TPictureFormatGraphicProviderEh : public TGraphicProviderEh {
  RTL_CLASS_META(TPictureFormatGraphicProviderEh, TGraphicProviderEh,
                 TGraphicProviderClassOfEh<TPictureFormatGraphicProviderEh>)
public:
  static TClass GetImageClassForStream(const Byte* Data, Integer Size) {
    if (!Data || Size <= 0) return nullptr;
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, Size);
    for (TClass Class : {TPngImage::StaticClass(), TJPEGImage::StaticClass(), TGIFImage::StaticClass(),
                         TIcon::StaticClass(), TMetafile::StaticClass()}) {
      // A signature test may move the position, so each class starts again from the first byte.
      Stream.SetPosition(0);
      if (GraphicMeta(Class)->CanLoadFromStream(&Stream)) return Class;
    }
    return nullptr;
  }
};

// Hands out the pointer itself by reference, so that providers can fill it and
// FreeGraphicProvidersEh can empty it.
std::vector<const TGraphicProviderMetaEh*>*& providerRegistry() {
  static std::vector<const TGraphicProviderMetaEh*>* Registry = nullptr;
  return Registry;
}

std::vector<const TGraphicProviderMetaEh*>& providers() {
  auto*& Registry = providerRegistry();
  if (!Registry) {
    // The list has to be in place before the two registrations below, because
    // RegisterGraphicProviderEh calls providers again; with the pointer still null that call would
    // recurse without end.
    Registry = new std::vector<const TGraphicProviderMetaEh*>;
    // A blob of any format the pictures read shows as that picture.
    RegisterGraphicProviderEh(TPictureFormatGraphicProviderEh::StaticClass());
    // Registration inserts at the front, so the bitmap provider, registered second, is asked
    // before the picture formats.
    RegisterGraphicProviderEh(TBMPGraphicProviderEh::StaticClass());
  }
  return *Registry;
}

// The graphic class for the stream's bytes from its position on.
TClass graphicClassAt(TMemoryStream& Stream) {
  const Int64 Left = Stream.Size() - Stream.Position();
  const auto* Data = static_cast<const Byte*>(Stream.Memory()) + Stream.Position();
  // The minimum is taken in 64 bits before the narrowing, so a very large stream still gives 64.
  // The position does not move, and loading later starts at the same byte.
  const TClass Found = GetImageClassForStreamEh(Data, Integer(std::min<Int64>(Left, SignatureBytes)));
  return Found ? Found : TBitmap::StaticClass();
}

}  // namespace

// ---------------------------------------------------------------------------
// value text

String VarToInvariantStrEh(const Variant& V) {
  const TFormatSettings S = invariantSettings();
  const TVarType Type = VarType(V);
  if (Type == varCurrency) return CurrToStr(V.AsCurrency(), S);
  if (Type == varDate) return DateTimeToStr(V.AsDateTime(), S);
  if (isFloatKind(Type)) return FloatToStr(V.AsDouble(), S);
  return VarToStr(V);
}

// The parameter hides the VarType function in this body. Integer types go through the decimal
// parse too, so 12.0 is accepted and gives 12; text that is no number raises the conversion's
// exception.
Variant InvariantStrToVarEh(const String& Text, TVarType VarType) {
  const TFormatSettings S = invariantSettings();
  if (VarType == varDate) return VarFromDateTime(StrToDateTime(Text, S));
  if (VarType == varCurrency) return Variant(StrToCurr(Text, S));
  if (VarType == varFMTBcd) return VarFMTBcdCreate(StrToBcd(Text, S));
  if (isFloatKind(VarType) || isIntegerKind(VarType)) return VarAsType(Variant(StrToFloat(Text, S)), VarType);
  return VarAsType(Variant(Text), VarType);
}

String FloatToStrPointEh(double Value) {
  TFormatSettings S = FormatSettings();
  S.DecimalSeparator = u'.';
  return FloatToStr(Value, S);
}

String VarToDisplayStrEh(const Variant& V) {
  return VarType(V) == varDate ? DateTimeToStr(V.AsDateTime()) : VarToStr(V);
}

// Calls itself for each element, so nested arrays keep their brackets: an array of 1 and an array
// of 2 and 3 gives [1, [2, 3]]. An empty array gives [].
String VarToStrArrayEh(const Variant& V) {
  if (!VarIsArray(V)) return VarToStr(V);
  String Result = QStringLiteral("[");
  for (Integer I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I) {
    if (I > VarArrayLowBound(V, 1)) Result += QStringLiteral(", ");
    Result += VarToStrArrayEh(VarArrayGet(V, I));
  }
  return Result + u']';
}

// ---------------------------------------------------------------------------
// comparison

bool VariantsEqualEh(const Variant& V1, const Variant& V2) {
  const bool Array1 = VarIsArray(V1), Array2 = VarIsArray(V2);
  if (Array1 != Array2) return false;
  try {
    if (Array1) return arraysEqual(V1, V2);
    // An unassigned value does not equal an assigned one, whatever VarSameValue would make of the
    // pair.
    if (VarIsEmpty(V1) != VarIsEmpty(V2)) return false;
    return VarSameValue(V1, V2);
  } catch (const Exception&) {
    return false;  // text against a number that it is not, and the like
  }
}

// Arrays of one shape are ordered by their first elements that differ: 1, 2 against 1, 3 gives
// vrLessThan. Null sorts below other plain values and equals Null. Nothing is caught here, unlike
// in VariantsEqualEh, so a failed conversion reaches the caller.
TVariantRelationship CompareVariantsEh(const Variant& V1, const Variant& V2) {
  const bool Array1 = VarIsArray(V1), Array2 = VarIsArray(V2);
  if (Array1 != Array2) return vrNotEqual;
  if (Array1 && sameShape(V1, V2)) {
    const Integer Low = VarArrayLowBound(V1, 1), High = VarArrayHighBound(V1, 1);
    // Without this test the loop would not run and two empty arrays would come out as vrEqual.
    if (High < Low) return vrNotEqual;
    for (Integer I = Low; I <= High; ++I) {
      const TVariantRelationship R = CompareVariantsEh(VarArrayGet(V1, I), VarArrayGet(V2, I));
      if (R != vrEqual) return R;
    }
    return vrEqual;
  }
  const bool Null1 = VarIsNull(V1), Null2 = VarIsNull(V2);
  if (Null1 && Null2) return vrEqual;
  if (Null1) return vrLessThan;
  if (Null2) return vrGreaterThan;
  return VarCompareValue(V1, V2);
}

// ---------------------------------------------------------------------------
// fields and types

String FormatFieldValueEh(const Variant& Value, TField* Field, const String& DisplayFormat) {
  // The format is chosen in a fixed order: DisplayFormat, then the field's own format, then a
  // default for its data type. Field must not be null once Value holds something, as its DataType
  // is read without a test.
  if (VarIsEmpty(Value) || VarIsNull(Value)) return String();
  auto* Numeric = dynamic_cast<TNumericField*>(Field);
  const String OwnFormat = Numeric ? Numeric->DisplayFormat() : String();
  switch (Field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
      if (!DisplayFormat.isEmpty()) return FormatFloat(DisplayFormat, Value.AsDouble());
      if (!OwnFormat.isEmpty()) return FormatFloat(OwnFormat, Value.AsDouble());
      return IntToStr(Value.AsInt64());
    case ftFloat: case ftCurrency: {
      if (!DisplayFormat.isEmpty()) return FormatFloat(DisplayFormat, Value.AsDouble());
      if (!OwnFormat.isEmpty()) return FormatFloat(OwnFormat, Value.AsDouble());
      auto* Float = dynamic_cast<TFloatField*>(Field);
      // A field of another class has no precision to ask for and gets 15 significant digits.
      const Integer Precision = Float ? Float->Precision() : 15;
      if (Float && Float->Currency())
        return FloatToStrF(Value.AsDouble(), ffCurrency, Precision, FormatSettings().CurrencyDecimals);
      return FloatToStrF(Value.AsDouble(), ffGeneral, Precision, 0);
    }
    case ftBCD: case ftFMTBcd: {
      if (!DisplayFormat.isEmpty()) return FormatFloat(DisplayFormat, Value.AsDouble());
      // Currency keeps four decimals, so from here on further digits are rounded away; the
      // DisplayFormat branch above works on the Double instead.
      const Currency Amount = Value.AsCurrency();
      if (!OwnFormat.isEmpty()) return FormatFloat(OwnFormat, Amount.ToDouble());
      auto* Bcd = dynamic_cast<TBCDField*>(Field);
      if (Bcd && Bcd->Currency()) return CurrToStrF(Amount, ffCurrency, FormatSettings().CurrencyDecimals);
      return CurrToStrF(Amount, ffGeneral, 0);
    }
    case ftDate: case ftTime: case ftDateTime: {
      String Format = DisplayFormat;
      if (Format.isEmpty()) {
        auto* DateTime = dynamic_cast<TDateTimeField*>(Field);
        Format = DateTime ? DateTime->DisplayFormat() : String();
      }
      // A date and time field may still have no format here; FormatDateTime takes an empty one as
      // the short date followed by the long time.
      if (Format.isEmpty() && Field->DataType() == ftDate) Format = FormatSettings().ShortDateFormat;
      if (Format.isEmpty() && Field->DataType() == ftTime) Format = FormatSettings().LongTimeFormat;
      return FormatDateTime(Format, Value.AsDateTime());
    }
    default: return VarToStr(Value);
  }
}

bool IsNumericFieldTypeEh(TFieldType Type) {
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
    case ftLongWord: case ftShortint: case ftByte: case ftExtended: case ftSingle: return true;
    default: return false;
  }
}

// Shares no type with IsNumericFieldTypeEh, and the two do not cover everything: ftDate answers
// False to both.
bool IsTextFieldTypeEh(TFieldType Type) {
  switch (Type) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString: case ftOraClob:
    case ftVariant: case ftGuid: case ftFixedWideChar: case ftWideMemo: return true;
    default: return false;
  }
}

// Goes by the stored type and not by the content: text that reads 12 is not numeric, nor is a date
// or a Boolean.
bool VarIsNumericEh(const Variant& V) {
  switch (VarType(V)) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varShortInt:
    case varByte: case varWord: case varLongWord: case varInt64: case varFMTBcd: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// dates and times

TCalendarDateTimeUnitsEh GetDateTimeFormatUnitsEh(const String& Format) {
  const String F = AnsiUpperCase(Format);
  TCalendarDateTimeUnitsEh Units;
  int I = 0;
  while (I < F.size()) {
    const Char C = F[I];
    // Quoted text is literal and names no units. A quote that is not closed takes the rest of the
    // format with it.
    if (C == u'\'' || C == u'"') {
      const int Close = F.indexOf(C, I + 1);
      I = Close < 0 ? F.size() : Close + 1;
      continue;
    }
    // The marker is skipped as a whole, or the M in AM/PM would count as a month: h:nn am/pm gives
    // hour, minute and the marker. An A that opens no marker is passed over alone.
    if (C == u'A') {
      bool Matched = false;
      for (const char* Marker : {"AM/PM", "A/P", "AMPM"})
        if (F.mid(I).startsWith(QLatin1String(Marker))) {
          Units.Include(cdtuAmPmEh);
          I += int(std::strlen(Marker));
          Matched = true;
          break;
        }
      if (!Matched) ++I;
      continue;
    }
    switch (C.unicode()) {
      case u'Y': Units.Include(cdtuYearEh); break;
      case u'M': Units.Include(cdtuMonthEh); break;
      case u'D': Units.Include(cdtuDayEh); break;
      case u'H': Units.Include(cdtuHourEh); break;
      case u'N': Units.Include(cdtuMinuteEh); break;
      case u'S': Units.Include(cdtuSecondEh); break;
      default: break;
    }
    ++I;
  }
  return Units;
}

void GetLocaleTimeFormatEh(bool& Is24Hour, bool& AmPmPrefix) {
  // Doubles as the fallback for a setting that cannot be read, which then means a 12-hour clock
  // with the marker behind the time.
  const String Off = QStringLiteral("0");
  Is24Hour = GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_ITIME, Off) != Off;
  AmPmPrefix = GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_ITIMEMARKPOSN, Off) != Off;
}

// Drops the milliseconds without rounding: 10:15:30.750 becomes 10:15:30. Going through the
// decoded parts avoids arithmetic on the binary fraction of a day.
TDateTime TruncMillisecondsEh(TDateTime Value) {
  Word Year, Month, Day, Hour, Minute, Second, MilliSecond;
  DecodeDateTime(Value, Year, Month, Day, Hour, Minute, Second, MilliSecond);
  return EncodeDateTime(Year, Month, Day, Hour, Minute, Second, 0);
}

void SetTimePartEh(TDateTime& DateTime, TDateTime Time) {
  const double TimeOfDay = std::abs(Frac(Time));
  DateTime = Int(DateTime) + (DateTime < 0 ? -TimeOfDay : TimeOfDay);
}

// Takes the sign from the whole days alone, which differs from SetTimePartEh between -1 and 0:
// -0.5 with the time 0.25 gives 0.25 here and -0.25 there.
void ReplaceTimeEh(TDateTime& ADateTime, TDateTime ATime) {
  const double Days = Int(ADateTime);
  const double TimeOfDay = std::abs(Frac(ATime));
  ADateTime = Days + (Days < 0 ? -TimeOfDay : TimeOfDay);
}

// ---------------------------------------------------------------------------
// arrays

void CheckArrayInsertRangeEh(Integer Length, Integer StartIndex, Integer Amount) {
  if (Amount < 0) throw Exception(QStringLiteral("ArrayInsertRange: (Amount < 0)"));
  // StartIndex equal to Length is allowed and means appending.
  if (StartIndex > Length) throw Exception(QStringLiteral("ArrayInsertRange: StartIndex > Length(Extents)"));
}

void CheckArrayDeleteRangeEh(Integer Length, Integer StartIndex, Integer Amount) {
  if (Amount < 0) throw Exception(QStringLiteral("ArrayDeleteRange: (Amount < 0)"));
  // The range may end exactly at the end: with Length 5 and StartIndex 3, an Amount of 2 passes
  // and 3 throws.
  if (StartIndex + Amount > Length)
    throw Exception(QStringLiteral("ArrayDeleteRange: StartIndex + Amount > Length(Extents)"));
}

// ---------------------------------------------------------------------------
// graphic providers

TClass TBMPGraphicProviderEh::GetImageClassForStream(const Byte* Data, Integer Size) {
  if (!Data || Size < 2) return nullptr;
  const Word Signature = Word(Data[0] | (Data[1] << 8));
  return Signature == BitmapSignature ? TBitmap::StaticClass() : nullptr;
}

void RegisterGraphicProviderEh(TClass Provider) {
  const auto* Meta = dynamic_cast<const TGraphicProviderMetaEh*>(Provider);
  assert(Meta && "a graphic provider class descends from TGraphicProviderEh");
  // Building the list first puts the built-in providers in it, so even the first provider
  // registered from outside lands in front of them.
  auto& List = providers();
  // A provider already in the list keeps its place; registering it again does not move it forward.
  if (std::find(List.begin(), List.end(), Meta) == List.end()) List.insert(List.begin(), Meta);
}

TClass GetImageClassForStreamEh(const Byte* Data, Integer Size) {
  for (const TGraphicProviderMetaEh* Provider : providers())
    if (TClass Found = Provider->GetImageClassForStream(Data, Size)) return Found;
  return nullptr;
}

Integer GraphicProviderCountEh() { return Integer(providers().size()); }

// The pointer is cleared so that the next use builds a new list. That list holds the two built-in
// providers again; others have to be registered anew.
void FreeGraphicProvidersEh() {
  delete providerRegistry();
  providerRegistry() = nullptr;
}

// Gives nullptr for a field that is no blob; otherwise the caller owns the graphic and has to Free
// it.
TGraphic* CreateGraphicFromFieldEh(TField* Field, bool RaiseInvalid) {
  auto* Blob = dynamic_cast<TBlobField*>(Field);
  if (!Blob || !Blob->IsBlob()) return nullptr;
  TMemoryStreamEh Stream;
  Blob->SaveToStream(&Stream);
  Stream.SetPosition(0);
  TClass Class = TBitmap::StaticClass();
  if (GraphicProviderCountEh() > 0) {
    const auto* Bytes = static_cast<const Byte*>(Stream.Memory());
    // The size is tested before the header is read, since a shorter blob does not have those 8
    // bytes. When the header matches, both the format test and the loading start behind it.
    if (Blob->GraphicHeader() && Stream.Size() >= GraphicHeaderSize && graphicHeaderMatches(Bytes, Stream.Size()))
      Stream.SetPosition(GraphicHeaderSize);
    Class = graphicClassAt(Stream);
  }
  // Freed through Free if loading throws; release at the end hands it to the caller.
  std::unique_ptr<TGraphic, void (*)(TGraphic*)> Graphic(GraphicMeta(Class)->CreateGraphic(),
                                                          [](TGraphic* G) { G->Free(); });
  try {
    Graphic->LoadFromStream(&Stream);
  } catch (const EInvalidGraphic&) {
    // Unreadable picture data shows as an empty picture, unless asked.
    if (RaiseInvalid) throw;
  }
  if (auto* Bitmap = dynamic_cast<TBitmap*>(Graphic.get())) Bitmap->SetIgnorePalette(true);
  return Graphic.release();
}

void LoadPictureFromFieldEh(TField* Field, TPicture* Picture) {
  TGraphic* Graphic = CreateGraphicFromFieldEh(Field);
  Picture->SetGraphic(Graphic);
  // The graphic still belongs to this function after SetGraphic, so it is freed here.
  FreeObjectEh(Graphic);
}

// The caller owns the result. A field that is no blob still gives a TPicture, not nullptr, and an
// exception while loading frees it on the way out.
TPicture* CreatePictureFromFieldEh(TField* Field) {
  std::unique_ptr<TPicture, void (*)(TPicture*)> Picture(new TPicture, [](TPicture* P) { P->Free(); });
  LoadPictureFromFieldEh(Field, Picture.get());
  return Picture.release();
}
