/*
 * Reads and writes component trees as a binary stream of tagged values. A component is an optional
 * prefix, its class name and name, a list of properties and a list of children, each list closed
 * by vaNull. The reader peeks at a tag to choose how to read a value, and can skip what it cannot
 * use by the tags alone; references to components are queued and set once the outermost ReadData
 * has read everything. The writer leaves out values equal to the ancestor's or to the default.
 * Both sides buffer, so the stream's own position differs from theirs until FlushBuffer.
 */
#include "platform/rtl/filer.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/variant.h"

#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr Byte FilerSignature[] = {'T', 'P', 'F', '0'};
// A prefix byte has its high nibble set; the flags sit in the low one.
constexpr Byte PrefixMark = 0xF0;
// Three flag bits are kept; the fourth low bit of a prefix byte is ignored on reading.
constexpr Byte PrefixFlagMask = 0x07;
// The length of a short string is stored in one byte, hence the limit.
constexpr int MaxShortString = 255;
// A vaUTF8String value's tag and LE32 byte count.
constexpr int UTF8StringHead = 5;
// An x87 extended float: a 64-bit mantissa with an explicit integer bit, then
// the sign and a 15-bit exponent biased by 16383.
constexpr int ExtendedSize = 10;
constexpr int ExtendedBias = 16383;
// The mantissa is taken as a whole 64-bit integer, so the exponent is lowered by these 63 bits
// too: 1.0 has mantissa 2^63 and exponent 16383, and ldexp gets 16383 - 16383 - 63 = -63.
constexpr int ExtendedMantissaBits = 63;
// All exponent bits set: the value is an infinity or a NaN.
constexpr int ExtendedMaxExponent = 0x7FFF;

[[noreturn]] void readError() { throw EReadError(QStringLiteral("Stream read error")); }
[[noreturn]] void writeError() { throw EWriteError(QStringLiteral("Stream write error")); }

double extendedToDouble(const Byte* Bytes) {
  UInt64 Mantissa = 0;
  // The lowest byte comes first in the stream, so the loop runs from the top byte down.
  for (int I = 7; I >= 0; --I) Mantissa = (Mantissa << 8) | Bytes[I];
  const int SignExponent = Bytes[8] | (Bytes[9] << 8);
  const int Exponent = SignExponent & ExtendedMaxExponent;
  double Value;
  // The left shift drops the explicit integer bit, so an infinity is recognised whether or not
  // that bit is set; other mantissa bits make a NaN.
  if (Exponent == ExtendedMaxExponent)
    Value = (Mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  else
    Value = std::ldexp(double(Mantissa), Exponent - ExtendedBias - ExtendedMantissaBits);
  return (SignExponent & 0x8000) ? -Value : Value;
}

// ORs all units together, so one unit of 0x80 or more leaves a high bit set. An empty string
// counts as ASCII.
bool isAscii(QStringView S) {
  const char16_t* Chars = S.utf16();
  char16_t Bits = 0;
  for (qsizetype I = 0; I < S.size(); ++I) Bits |= Chars[I];
  return Bits < 0x80;
}

// True for a proper pair as well as for a lone half, so WriteString takes its slower path for
// both.
bool hasSurrogate(QStringView S) {
  return std::any_of(S.begin(), S.end(), [](QChar C) { return C.isSurrogate(); });
}

// The tags ReadInteger accepts. They also mark the optional number that may stand before a
// collection item.
bool isIntegerTag(TValueType Value) { return Value == vaInt8 || Value == vaInt16 || Value == vaInt32; }

// The name error messages give an instance: a component's name, else its class.
String instanceName(TPersistent* Instance) {
  if (auto* C = dynamic_cast<TComponent*>(Instance); C && !C->Name().isEmpty()) return C->Name();
  return Instance->ClassName();
}

// How a reference to Component is written when references are named within
// LookupRoot: its name when LookupRoot owns it, "Owner" for LookupRoot itself,
// "OwnerName.Name" for a component of another named root; "" when it cannot
// be named.
String referenceName(TComponent* Component, TComponent* LookupRoot) {
  // An empty answer stands for a null component and for an unnamed one; writeReferenceProp tells
  // them apart by testing the pointer.
  if (!Component) return String();
  if (Component->Owner() == LookupRoot) return Component->Name();
  if (Component == LookupRoot) return QStringLiteral("Owner");
  if (Component->Name().isEmpty()) return String();
  if (Component->Owner() && !Component->Owner()->Name().isEmpty())
    return Component->Owner()->Name() + u'.' + Component->Name();
  // Reached when Component has no owner or an unnamed one. "Form2.Owner" means Form2 itself,
  // because resolveReference stays where it is on a later "Owner" part.
  return Component->Name() + QStringLiteral(".Owner");
}

bool sameLines(TStrings& A, TStrings& B) {
  if (A.Count() != B.Count()) return false;
  for (Integer I = 0; I < A.Count(); ++I)
    if (A.Strings(I) != B.Strings(I)) return false;
  return true;
}

// A string list streams its lines as its "Strings" property, a list of
// strings; below an ancestor list, only when the lines differ from it.  The
// filers declare it for every TStrings before the list's own
// DefineProperties, so that no string list class needs to know of filers.
void defineStrings(TFiler& Filer, TStrings& Lines) {
  bool HasData = Lines.Count() > 0;
  // An empty list below a filled ancestor still has data: it is written as an empty list, so that
  // reading it clears the inherited lines. An ancestor that is not a string list counts as
  // different.
  if (Filer.Ancestor()) {
    auto* AncestorLines = dynamic_cast<TStrings*>(Filer.Ancestor());
    HasData = !AncestorLines || !sameLines(*AncestorLines, Lines);
  }
  const TReaderProc ReadLines([&Lines](TReader* Reader) {
    Reader->ReadListBegin();
    {
      Lines.BeginUpdate();
      // Pairs with BeginUpdate even when ReadString raises halfway through the list.
      const TScopeExit EndUpdateOnExit([&Lines] { Lines.EndUpdate(); });
      // The streamed lines replace those already there, such as inherited ones, and are not
      // appended to them.
      Lines.Clear();
      while (!Reader->EndOfList()) Lines.Add(Reader->ReadString());
    }
    Reader->ReadListEnd();
  });
  const TWriterProc WriteLines([&Lines](TWriter* Writer) {
    Writer->WriteListBegin();
    for (Integer I = 0; I < Lines.Count(); ++I) Writer->WriteString(Lines.Strings(I));
    Writer->WriteListEnd();
  });
  Filer.DefineProperty(QStringLiteral("Strings"), ReadLines, WriteLines, HasData);
}

// Whether the property holds the same value in Instance and in Ancestor
// (AncestorProp being the same property in Ancestor's table).
bool sameAsAncestor(TPersistent* Instance, const TPropInfo* PropInfo, TPersistent* Ancestor,
                    const TPropInfo* AncestorProp) {
  // The caller has checked that both properties are of the same kind and has dealt with class and
  // method properties.
  switch (PropInfo->Kind()) {
    case tkFloat:
      // An exact comparison: a NaN differs from itself, so it is written even when the ancestor
      // holds one too.
      return PropInfo->GetFloat(Instance) == AncestorProp->GetFloat(Ancestor);
    case tkString:
      return PropInfo->GetStr(Instance) == AncestorProp->GetStr(Ancestor);
    case tkVariant: {
      const Variant A = GetPropValue(Instance, PropInfo);
      const Variant B = GetPropValue(Ancestor, AncestorProp);
      // The types are compared first, because an Integer 1 and a Double 1.0 are equal in value but
      // are written under different tags.
      return VarType(A) == VarType(B) && VarCompareValue(A, B) == vrEqual;
    }
    default:  // the ordinal kinds
      return PropInfo->GetOrd(Instance) == AncestorProp->GetOrd(Ancestor);
  }
}

// Depth one level deeper for as long as the result lives; past
// MaxStreamNesting levels the read fails instead of the stack.
auto nestingScope(int& Depth) {
  // Tested before the increment, so a refused level leaves Depth as it was. The caller must keep
  // the result in a named variable, or the level ends at once.
  if (Depth >= MaxStreamNesting)
    throw EReadError(QStringLiteral("Stream nesting exceeds %d levels"), {MaxStreamNesting});
  ++Depth;
  return TScopeExit([&Depth] { --Depth; });
}

}  // namespace

// ---------------------------------------------------------------- TFiler

TFiler::TFiler(TStream* AStream, int BufSize) : FStream(AStream), FBuffer(std::size_t(BufSize)) {
  // A buffer of no bytes could not be filled, and writeByte would store past its end.
  assert(AStream && BufSize > 0 && "a filer needs a stream and a buffer");
}

TFiler::~TFiler() = default;

// ---------------------------------------------------------------- TReader

TReader::TReader(TStream* AStream, int BufSize) : TFiler(AStream, BufSize) {}

TReader::~TReader() { FlushBuffer(); }

// Moves the stream back over bytes that were buffered but not consumed, so that other code can
// read on from the reader's position. With 4096 bytes buffered and 10 used, it seeks by -4086.
void TReader::FlushBuffer() {
  if (FBufPos < FBufEnd) FStream->Seek(FBufPos - FBufEnd, soCurrent);
  FBufPos = FBufEnd = 0;
}

// Call it only when the buffer is used up, since it overwrites what is there. A short read is
// accepted; no bytes at all means the end of the stream and raises EReadError.
void TReader::fillBuffer() {
  FBufPos = 0;
  FBufEnd = std::max(0, FStream->Read(FBuffer.data(), Integer(FBuffer.size())));
  if (FBufEnd == 0) readError();
}

Byte TReader::readByte() {
  if (FBufPos == FBufEnd) fillBuffer();
  return FBuffer[FBufPos++];
}

// Leaves the reader's position alone but may refill the buffer, so a pointer from readContiguous
// does not outlive it.
Byte TReader::peekByte() {
  if (FBufPos == FBufEnd) fillBuffer();
  return FBuffer[FBufPos];
}

void TReader::Read(void* Buffer, Int64 Count) {
  if (Count < 0) readError();
  auto* Target = static_cast<Byte*>(Buffer);
  while (Count > 0) {
    if (FBufPos == FBufEnd) {
      // The buffer is empty here, so the stream stands exactly at the reader's position and a
      // large rest can go straight to the target.
      if (Count >= Int64(FBuffer.size())) {
        FStream->ReadBuffer(Target, Count);
        return;
      }
      fillBuffer();
    }
    // A read across the buffer's end goes in steps: with 3 bytes left and 8 wanted, 3 are copied,
    // the buffer is refilled, and the rest follows.
    const int Step = int(std::min<Int64>(Count, FBufEnd - FBufPos));
    std::memcpy(Target, FBuffer.data() + FBufPos, std::size_t(Step));
    FBufPos += Step;
    Target += Step;
    Count -= Step;
  }
}

// Bytes is at most 8. The result is not sign-extended, so callers cast to the signed type of that
// width: FE FF gives 0xFFFE, which SmallInt turns into -2.
UInt64 TReader::readLittleEndian(int Bytes) {
  Byte Buffer[sizeof(UInt64)];
  Read(Buffer, Bytes);
  UInt64 Value = 0;
  for (int I = Bytes - 1; I >= 0; --I) Value = (Value << 8) | Buffer[I];
  return Value;
}

// The stream is ahead of the reader by the unread part of the buffer, so that part is added to
// what the stream still holds.
Int64 TReader::bytesLeft() {
  return (FBufEnd - FBufPos) + std::max<Int64>(0, FStream->Size() - FStream->Position());
}

// Reads a count of units of UnitSize bytes and checks it against the bytes left before a caller
// allocates for it. The product is taken in Int64, as a large count times 2 would overflow 32
// bits.
Integer TReader::readCount(int UnitSize) {
  // A count of 2^31 or more turns negative here and is refused below.
  const Integer Count = Integer(Cardinal(readLittleEndian(4)));
  // Bytes already buffered need no look at the stream, whose size and
  // position may each cost a system call (a file).
  if (Count < 0) readError();
  if (Int64(Count) * UnitSize > FBufEnd - FBufPos && Int64(Count) * UnitSize > bytesLeft()) readError();
  return Count;
}

// Gives Count bytes in one piece: inside the buffer when they are all there, else copied to
// FScratch. The pointer holds only until the next read, and a large Count must have passed
// readCount first, because FScratch is sized by it.
const char* TReader::readContiguous(Integer Count) {
  if (FBufEnd - FBufPos >= Count) {
    const char* Bytes = reinterpret_cast<const char*>(FBuffer.data()) + FBufPos;
    FBufPos += Count;
    return Bytes;
  }
  FScratch.resize(std::size_t(Count));
  Read(FScratch.data(), Count);
  return FScratch.data();
}

void TReader::skipBytes(Int64 Count) {
  if (Count < 0 || Count > bytesLeft()) readError();
  // The buffered part is skipped by moving FBufPos and only the rest by a seek: 100 bytes with 30
  // buffered seek 70 from the buffer's end, where the stream stands.
  const int Buffered = int(std::min<Int64>(Count, FBufEnd - FBufPos));
  FBufPos += Buffered;
  if (Count > Buffered) FStream->Seek(Count - Buffered, soCurrent);
}

void TReader::propValueError() { throw EReadError(QStringLiteral("Invalid property value")); }

// The stream has already been read up to the buffer's end, so the unread bytes are taken off.
Int64 TReader::Position() { return FStream->Position() - (FBufEnd - FBufPos); }

void TReader::SetPosition(Int64 Value) {
  FStream->SetPosition(Value);
  // The buffered bytes belong to the old place; the next read fills the buffer from the new one.
  FBufPos = FBufEnd = 0;
}

// --- structure

void TReader::ReadSignature() {
  Byte Signature[sizeof FilerSignature];
  Read(Signature, sizeof Signature);
  if (std::memcmp(Signature, FilerSignature, sizeof Signature) != 0)
    throw EReadError(QStringLiteral("Invalid stream format"));
}

void TReader::ReadPrefix(TFilerFlags& Flags, int& AChildPos) {
  Flags = TFilerFlags();
  // The prefix is optional. Without it this byte is the length of the class name, which must
  // therefore stay below 240 bytes to be told apart. AChildPos is untouched when no position is
  // given.
  if ((peekByte() & PrefixMark) != PrefixMark) return;
  Flags = TFilerFlags::FromBits(readByte() & PrefixFlagMask);
  if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
}

TValueType TReader::NextValue() { return TValueType(peekByte()); }

TValueType TReader::ReadValue() { return TValueType(readByte()); }

void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) propValueError();
}

// Only peeks, so the end mark must still be consumed with ReadListEnd.
bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

// Consumes exactly one value by its tag, without knowing the property it belongs to. Lists and
// collections recurse, and the nesting scope bounds how deep.
void TReader::SkipValue() {
  const auto Nesting = nestingScope(FNesting);
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      return;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      return;
    case vaInt8:
      skipBytes(1);
      return;
    case vaInt16:
      skipBytes(2);
      return;
    case vaInt32:
    case vaSingle:
      skipBytes(4);
      return;
    case vaInt64:
    case vaDouble:
    case vaCurrency:
    case vaDate:
      skipBytes(8);
      return;
    case vaExtended:
      skipBytes(ExtendedSize);
      return;
    case vaString:
    case vaIdent:
      // The length is one unsigned byte, with no tag of its own.
      skipBytes(readByte());
      return;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
      skipBytes(readCount(1));
      return;
    case vaWString:
      // The count is in two-byte units, so it is widened before doubling.
      skipBytes(Int64(readCount(2)) * 2);
      return;
    case vaSet:
      // A set is a run of short strings ended by an empty one, whose zero length byte stops the
      // loop.
      for (Byte Length = readByte(); Length != 0; Length = readByte()) skipBytes(Length);
      return;
    case vaCollection:
      while (!EndOfList()) {
        // An item may start with a number before its property list.
        if (isIntegerTag(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) skipProperty();
        ReadListEnd();
      }
      ReadListEnd();
      return;
  }
  // An unknown tag gives no length to skip by, so reading cannot go on from here.
  propValueError();
}

void TReader::skipProperty() {
  skipBytes(readByte());
  SkipValue();
}

// Skips a component with all its children. SkipHeader is false when ReadComponent has already
// consumed the prefix, class name and name.
void TReader::skipComponent(bool SkipHeader) {
  const auto Nesting = nestingScope(FNesting);
  if (SkipHeader) {
    TFilerFlags Flags;
    int Position = 0;
    ReadPrefix(Flags, Position);
    ReadStr();
    ReadStr();
  }
  while (!EndOfList()) skipProperty();
  ReadListEnd();
  while (!EndOfList()) skipComponent(/*SkipHeader=*/true);
  ReadListEnd();
}

// --- values

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue:
      return true;
    case vaFalse:
      return false;
    default:
      propValueError();
  }
}

Char TReader::ReadChar() {
  const String S = ReadString();
  // Exactly one UTF-16 unit is accepted: an empty string and a character that needs a surrogate
  // pair both raise.
  if (S.size() != 1) propValueError();
  return S[0];
}

Integer TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8:
      // The cast to the signed type extends the sign: byte FF under vaInt8 reads as -1, not 255.
      return ShortInt(readByte());
    case vaInt16:
      return SmallInt(readLittleEndian(2));
    case vaInt32:
      return Integer(readLittleEndian(4));
    default:
      propValueError();
  }
}

Int64 TReader::ReadInt64() {
  // A narrower integer is accepted too, since WriteInteger picks the smallest tag that fits.
  if (NextValue() != vaInt64) return ReadInteger();
  ReadValue();
  return Int64(readLittleEndian(8));
}

double TReader::ReadFloat() {
  // Accepts any numeric tag, so a whole number stored as an integer reads as a float. ReadSingle,
  // ReadCurrency and ReadDate fall back to this method for foreign tags, and it calls them only
  // when their own tag is next, so the calls cannot circle.
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      Byte Bytes[ExtendedSize];
      Read(Bytes, ExtendedSize);
      return extendedToDouble(Bytes);
    }
    case vaDouble:
      ReadValue();
      return std::bit_cast<double>(readLittleEndian(8));
    case vaSingle:
      return ReadSingle();
    case vaCurrency:
      return ReadCurrency().ToDouble();
    case vaDate:
      return ReadDate();
    default:
      return double(ReadInt64());
  }
}

float TReader::ReadSingle() {
  if (NextValue() != vaSingle) return float(ReadFloat());
  ReadValue();
  return std::bit_cast<float>(Cardinal(readLittleEndian(4)));
}

Currency TReader::ReadCurrency() {
  if (NextValue() != vaCurrency) return Currency(ReadFloat());
  ReadValue();
  // The raw integer is taken over as it stands, with no detour through a double that could round
  // it.
  return Currency::FromRaw(Int64(readLittleEndian(8)));
}

TDateTime TReader::ReadDate() {
  if (NextValue() != vaDate) return ReadFloat();
  ReadValue();
  return std::bit_cast<double>(readLittleEndian(8));
}

// Reads an untagged short string, the form of class, component, property and set element names: a
// length byte and up to 255 bytes of UTF-8.
String TReader::ReadStr() {
  const Integer Count = readByte();
  return TEncoding::UTF8()->GetString(reinterpret_cast<const Byte*>(readContiguous(Count)), Count);
}

// Strings decode straight from the buffer: a copy of their bytes first would
// double the allocations of a stream that is mostly text.
String TReader::ReadString() {
  TValueType Tag;
  const QByteArrayView Bytes = ReadStringBytes(Tag);
  return DecodeString(Tag, Bytes);
}

// The bytes come back undecoded together with their tag. The view points into the reader's buffer
// or FScratch, so it must be decoded or copied before the next read.
QByteArrayView TReader::ReadStringBytes(TValueType& Tag) {
  Tag = ReadValue();
  Integer Count;
  switch (Tag) {
    case vaString: Count = readByte(); break;
    case vaLString:
    case vaUTF8String: Count = readCount(1); break;
    case vaWString: {
      const Integer Length = readCount(2);
      // Twice the length must fit an Integer; 1073741823 units is the most that does.
      if (Length > std::numeric_limits<Integer>::max() / 2) readError();
      Count = Length * 2;
      break;
    }
    default: propValueError();
  }
  return QByteArrayView(readContiguous(Count), Count);
}

String TReader::DecodeString(TValueType Tag, QByteArrayView Bytes) {
  const auto* Data = reinterpret_cast<const Byte*>(Bytes.data());
  const int Count = int(Bytes.size());
  switch (Tag) {
    case vaUTF8String: return TEncoding::UTF8()->GetString(Data, Count);
    case vaWString: return TEncoding::Unicode()->GetString(Data, Count);
    // vaString and vaLString hold one byte a char. The writer uses them only for ASCII text.
    default: return TEncoding::ANSI()->GetString(Data, Count);
  }
}

// Undoes WriteIdent, which stores four words as bare tags; here they come back in one fixed
// spelling.
String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return QStringLiteral("False");
    case vaTrue:
      return QStringLiteral("True");
    case vaNil:
      return QStringLiteral("nil");
    case vaNull:
      return QStringLiteral("Null");
    default:
      propValueError();
  }
}

Variant TReader::ReadVariant() {
  // The tag is only peeked at, because the typed readers called below consume it themselves. The
  // tag also decides the variant's type, so a date stays a date.
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      return Unassigned();
    case vaNull:
      ReadValue();
      return Null();
    case vaFalse:
    case vaTrue:
      return Variant(ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32:
      return Variant(ReadInteger());
    case vaInt64:
      return Variant(ReadInt64());
    case vaExtended:
    case vaDouble:
      return Variant(ReadFloat());
    case vaSingle:
      return Variant(ReadSingle());
    case vaCurrency:
      return Variant(ReadCurrency());
    case vaDate:
      return VarFromDateTime(ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
      return Variant(ReadString());
    default:
      propValueError();
  }
}

TBytes TReader::ReadBinary() {
  CheckValue(vaBinary);
  // readCount has checked the length against the stream before this allocates.
  TBytes Bytes(std::size_t(readCount(1)));
  Read(Bytes.data(), Int64(Bytes.size()));
  return Bytes;
}

// --- DefineProperties

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) {
  // The instance declares its properties in turn, and only the one named by FPropName reads.
  // Clearing FPropName afterwards tells readPropertyPath that the value has been consumed.
  if (!ReadData || !SameText(Name, FPropName)) return;
  ReadData(this);
  FPropName.clear();
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (!ReadData || !SameText(Name, FPropName)) return;
  const TBytes Bytes = ReadBinary();
  // The callback gets a stream of its own holding just these bytes, so it cannot run on into the
  // next value. Position 0 is set because writing left it at the end.
  TMemoryStream Data;
  Data.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  Data.SetPosition(0);
  ReadData(&Data);
  FPropName.clear();
}

void TReader::defineProperties(TPersistent* Instance) {
  if (auto* Lines = dynamic_cast<TStrings*>(Instance)) defineStrings(*this, *Lines);
  Instance->DefineProperties(this);
}

// --- properties

void TReader::ReadProperty(TPersistent* AInstance) {
  const String PropPath = ReadStr();
  // Taken after the name and before the value, so that a failed value can be skipped from its
  // first byte.
  const Int64 ValueStart = Position();
  try {
    // The inner handler adds the instance and path to any failure, as in "Error reading
    // Button1.Font.Size: Invalid property value". The outer one then offers it to OnError, and
    // raises it again unless the hook handles it.
    try {
      readPropertyPath(AInstance, PropPath);
    } catch (const Exception& E) {
      throw EReadError(QStringLiteral("Error reading %s.%s: %s"), {instanceName(AInstance), PropPath, E.Message});
    }
  } catch (const EReadError& E) {
    if (!Error(E.Message)) throw;
    // The value's extent is known from its tags, whatever was read of it.
    SetPosition(ValueStart);
    SkipValue();
  }
}

void TReader::readPropertyPath(TPersistent* AInstance, const String& PropPath) {
  const QStringList Parts = PropPath.split(u'.');
  TPersistent* Instance = AInstance;
  // Every part but the last names a sub-object: "Font.Size" steps into Font and then sets Size
  // there.
  for (qsizetype I = 0; I + 1 < Parts.size(); ++I) {
    FPropName = Parts[I];
    Instance = stepIntoSubObject(Instance, FPropName);
    // The hook had the value skipped, so nothing of this property is left to read.
    if (!Instance) return;
  }
  FPropName = Parts.last();
  // A property in the class's table comes first; only an unknown name is offered to
  // DefineProperties.
  if (const TPropInfo* P = GetPropInfo(Instance, FPropName)) {
    readPropValue(Instance, P);
    return;
  }
  defineProperties(Instance);
  // Empty means that a defined property matched and read the value.
  if (FPropName.isEmpty()) return;
  bool Handled = false;
  bool Skip = false;
  if (OnPropertyNotFound) OnPropertyNotFound(this, Instance, FPropName, /*IsPath=*/false, Handled, Skip);
  if (Skip) {
    SkipValue();
    return;
  }
  // A handler may have put another name into FPropName, so the lookup is repeated before giving
  // up.
  const TPropInfo* Renamed = Handled ? GetPropInfo(Instance, FPropName) : nullptr;
  if (!Renamed) throw EReadError(QStringLiteral("Property %s does not exist"), {FPropName});
  readPropValue(Instance, Renamed);
}

// The persistent the path part PropName leads to; nullptr when
// OnPropertyNotFound had the value skipped.
TPersistent* TReader::stepIntoSubObject(TPersistent* Instance, String& PropName) {
  const TPropInfo* P = GetPropInfo(Instance, PropName);
  if (!P && OnPropertyNotFound) {
    bool Handled = false;
    bool Skip = false;
    OnPropertyNotFound(this, Instance, PropName, /*IsPath=*/true, Handled, Skip);
    if (Skip) {
      SkipValue();
      return nullptr;
    }
    if (Handled) P = GetPropInfo(Instance, PropName);
  }
  // Only a class property that currently holds a persistent can be stepped into; the reader does
  // not create a missing sub-object.
  TPersistent* Sub = P && P->Kind() == tkClass ? dynamic_cast<TPersistent*>(P->GetObject(Instance)) : nullptr;
  if (!Sub) throw EReadError(QStringLiteral("Property %s does not exist"), {PropName});
  return Sub;
}

void TReader::readPropValue(TPersistent* Instance, const TPropInfo* PropInfo) {
  switch (PropInfo->Kind()) {
    case tkInteger: {
      Integer Value = 0;
      // An integer may be stored as a named constant, which the property's IdentMap turns back
      // into its number.
      if (NextValue() != vaIdent)
        Value = ReadInteger();
      else if (!IdentToInt(ReadIdent(), Value, PropInfo->IdentMap))
        propValueError();
      SetOrdProp(Instance, PropInfo, Value);
      return;
    }
    case tkChar:
      SetOrdProp(Instance, PropInfo, ReadChar().unicode());
      return;
    case tkEnumeration: {
      // ReadIdent also answers "True" and "False" for the bare tags, so Boolean enumerations work
      // here.
      const Integer Value = GetEnumValue(PropInfo->PropType, ReadIdent());
      if (Value < 0) propValueError();
      SetOrdProp(Instance, PropInfo, Value);
      return;
    }
    case tkSet:
      SetOrdProp(Instance, PropInfo, Int64(readSetBits(PropInfo->PropType->CompType)));
      return;
    case tkInt64:
      SetOrdProp(Instance, PropInfo, ReadInt64());
      return;
    case tkFloat:
      SetFloatProp(Instance, PropInfo, ReadFloat());
      return;
    case tkString:
      SetStrProp(Instance, PropInfo, ReadString());
      return;
    case tkVariant:
      SetPropValue(Instance, PropInfo, ReadVariant());
      return;
    case tkClass:
      readObjectProp(Instance, PropInfo);
      return;
    case tkMethod:
      // Events are not streamed; a hand-written text may still name one.
      SkipValue();
      return;
    case tkUnknown:
      break;
  }
  propValueError();
}

void TReader::readObjectProp(TPersistent* Instance, const TPropInfo* PropInfo) {
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      SetObjectProp(Instance, PropInfo, nullptr);
      return;
    case vaCollection: {
      ReadValue();
      auto* Collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, PropInfo));
      // The collection must already exist in the instance; its items are replaced, not the
      // collection itself.
      if (!Collection) propValueError();
      ReadCollection(Collection);
      return;
    }
    default: {
      String Name = ReadIdent();
      if (!PropInfo->SetObject) propValueError();
      // The named component may come later in the stream, so the reference waits for
      // fixupReferences. The current lookup root is kept with it, as FLookupRoot will have changed
      // by then.
      FFixups.push_back({Instance, PropInfo, std::move(Name), FLookupRoot});
      return;
    }
  }
}

UInt64 TReader::readSetBits(const TTypeInfo* CompType) {
  CheckValue(vaSet);
  UInt64 Bits = 0;
  for (String Name = ReadStr(); !Name.isEmpty(); Name = ReadStr()) {
    const Integer Value = GetEnumValue(CompType, Name);
    if (Value < 0) propValueError();
    // Each element sets the bit of its ordinal, so ordinals 0 and 2 give 5. Ordinals must be below
    // 64.
    Bits |= UInt64(1) << Value;
  }
  return Bits;
}

// Walks up the owners and counts Container as within itself; ReadCollection uses it to find fixups
// of items at any depth.
bool TReader::isWithin(TPersistent* Instance, TPersistent* Container) {
  for (TPersistent* P = Instance; P; P = P->GetOwner())
    if (P == Container) return true;
  return false;
}

// The vaCollection tag must already be consumed, unlike in WriteCollection, which writes it
// itself.
void TReader::ReadCollection(TCollection* Collection) {
  const auto Nesting = nestingScope(FNesting);
  Collection->BeginUpdate();
  const TScopeExit EndUpdateOnExit([Collection] { Collection->EndUpdate(); });
  // The items go, and with them any reference still waiting to be set in one.
  std::erase_if(FFixups, [Collection](const TFixup& F) { return isWithin(F.Instance, Collection); });
  Collection->Clear();
  while (!EndOfList()) {
    // The optional item number is read to get past it, and its value is not used.
    if (isIntegerTag(NextValue())) ReadInteger();
    TCollectionItem* Item = Collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(Item);
    ReadListEnd();
  }
  ReadListEnd();
}

// --- components

bool TReader::Error(const String& Message) {
  bool Handled = false;
  if (OnError) OnError(this, Message, Handled);
  return Handled;
}

// Asks the class registry first and the hook second. A class that does not descend from TComponent
// counts as not found.
TClass TReader::lookupComponentClass(const String& ClassName) {
  TClass Result = GetClass(ClassName);
  if (!Result && OnFindComponentClass) OnFindComponentClass(this, ClassName, Result);
  return Result && Result->InheritsFrom(TComponent::StaticClass()) ? Result : nullptr;
}

TClass TReader::FindComponentClass(const String& ClassName) {
  if (TClass Result = lookupComponentClass(ClassName)) return Result;
  throw EClassNotFound(QStringLiteral("Class %s not found"), {ClassName});
}

void TReader::SetName(TComponent* Component, String& Name) {
  // The name is passed by reference, so the hook can change it before the component receives it.
  if (OnSetName) OnSetName(this, Component, Name);
  Component->SetName(Name);
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  TFilerFlags Flags;
  int Position = 0;
  // Read only to get past it; the flags and position are not used for a root.
  ReadPrefix(Flags, Position);
  const String ClassName = ReadStr();
  String Name = ReadStr();
  TComponent* Created = nullptr;
  // Frees a root made here if anything below raises. A Root passed in stays the caller's in either
  // case.
  TScopeExit FreeCreated([&Created] {
    if (Created) Created->Free();
  });
  TComponent* Result = Root;
  if (!Result) {
    Result = Created = FindComponentClass(ClassName)->Create(static_cast<TComponent*>(nullptr));
  } else if (!SameText(ClassName, Root->ClassName())) {
    throw EReadError(QStringLiteral("Cannot read a %s into a %s"), {ClassName, Root->ClassName()});
  }
  Result->FComponentState += TComponentState{csLoading, csReading};
  SetName(Result, Name);
  FRoot = Result;
  FLookupRoot = Result;
  FOwner = Result;
  // Starts the list of components whose Loaded is due; ReadComponent adds the others.
  FLoaded.assign(1, Result);
  const TScopeExit ForgetLoaded([this] { FLoaded.clear(); });
  Result->ReadState(this);
  Result->FComponentState.Exclude(csReading);
  // Runs only after ReadState has returned, so a component sees the whole tree when it is told.
  // The root comes first.
  for (TComponent* C : FLoaded) C->Loaded();
  // Released last, so that a failing Loaded still frees a root made here.
  FreeCreated.Release();
  return Result;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  const auto Nesting = nestingScope(FNesting);
  TFilerFlags Flags;
  int ChildPos = 0;
  ReadPrefix(Flags, ChildPos);
  const String ClassName = ReadStr();
  const String Name = ReadStr();
  TComponent* const OldParent = FParent;
  TComponent* const OldLookupRoot = FLookupRoot;
  // findExistingComponent moves FParent and an inline component moves FLookupRoot; the next
  // sibling needs both as they were.
  const TScopeExit Restore([&] {
    FParent = OldParent;
    FLookupRoot = OldLookupRoot;
  });
  const bool Inherited = Flags.Contains(ffInherited);
  TComponent* Created = nullptr;
  TScopeExit FreeCreated([&Created] {
    if (Created) Created->Free();
  });
  TComponent* Result = Component;
  // A failure to find, create or name the component can be handled by OnError; the rest of it is
  // then skipped and nullptr returned. Failures inside ReadState below are not caught here.
  try {
    if (!Result && Inherited)
      Result = findExistingComponent(ClassName, Name);
    else if (!Result)
      Result = createComponent(ClassName, Flags, Created);
    Result->FComponentState.Include(csLoading);
    // An inherited component already has its name and parent.
    if (!Inherited) setComponentName(Result, Name);
  } catch (const Exception& E) {
    if (!Error(E.Message)) throw;
    skipComponent(/*SkipHeader=*/false);
    return nullptr;
  }
  // From here until the return, references and inherited children are looked up in the inline
  // component and no longer in the outer root.
  if (Result->FComponentState.Contains(csInline)) FLookupRoot = Result;
  Result->FComponentState.Include(csReading);
  Result->ReadState(this);
  Result->FComponentState.Exclude(csReading);
  if (Flags.Contains(ffChildPos) && FParent) FParent->SetChildOrder(Result, ChildPos);
  // The search keeps duplicates out, so that Loaded is called once for each component.
  if (std::find(FLoaded.begin(), FLoaded.end(), Result) == FLoaded.end()) FLoaded.push_back(Result);
  FreeCreated.Release();
  return Result;
}

TComponent* TReader::createComponent(const String& ClassName, TFilerFlags Flags, TComponent*& Created) {
  const TClass ComponentClass = FindComponentClass(ClassName);
  TComponent* Result = nullptr;
  if (OnCreateComponent) OnCreateComponent(this, ComponentClass, Result);
  // A component the hook answers may be one that lives on (a container's
  // own part); only what the reader made itself is freed on failure.
  if (!Result) Result = Created = ComponentClass->Create(FOwner);
  // Set before ReadComponent tests csInline to switch the lookup root.
  if (Flags.Contains(ffInline)) Result->FComponentState.Include(csInline);
  return Result;
}

TComponent* TReader::findExistingComponent(const String& ClassName, const String& Name) {
  TComponent* Result = FLookupRoot ? FLookupRoot->FindComponent(Name) : nullptr;
  if (!Result && OnAncestorNotFound) OnAncestorNotFound(this, Name, lookupComponentClass(ClassName), Result);
  if (!Result) throw EReadError(QStringLiteral("Ancestor for '%s' not found"), {Name});
  // Takes the parent the component already has, so that a streamed child position is applied
  // there. ReadComponent restores the old value.
  FParent = Result->GetParentComponent();
  if (!FParent) FParent = FRoot;
  return Result;
}

void TReader::setComponentName(TComponent* Component, const String& Name) {
  if (FParent) Component->SetParentComponent(FParent);
  // A copy, because the OnSetName hook may change the name it is given.
  String NewName = Name;
  SetName(Component, NewName);
}

void TReader::ReadData(TComponent* Instance) {
  // Only the outermost call resolves references. A nested one just reads, because its references
  // may name components that follow later in the stream.
  if (FCollectingFixups) {
    readDataInner(Instance);
    return;
  }
  FCollectingFixups = true;
  // Drops the queue on failure too, so no fixup outlives the instances it points to.
  const TScopeExit EndFixups([this] {
    FCollectingFixups = false;
    FFixups.clear();
  });
  readDataInner(Instance);
  fixupReferences();
}

void TReader::readDataInner(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  TComponent* const OldParent = FParent;
  TComponent* const OldOwner = FOwner;
  const TScopeExit Restore([&] {
    FParent = OldParent;
    FOwner = OldOwner;
  });
  // Children are read under the parent and owner this instance answers; without an owner they
  // belong to the root.
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

// A name that finds no component, or one of another class than the
// property's, leaves the property as it was.
void TReader::fixupReferences() {
  for (const TFixup& F : FFixups) {
    TComponent* Target = resolveReference(F);
    // The class test keeps a component of the wrong class out of a typed property.
    if (Target && Target->InheritsFrom(F.PropInfo->PropType->ClassType)) SetObjectProp(F.Instance, F.PropInfo, Target);
  }
  FFixups.clear();
}

// Resolves "Name", "Owner", "Name.Sub" within the fixup's lookup root; a first
// part it does not own may name a sibling of the lookup root.
TComponent* TReader::resolveReference(const TFixup& Fixup) const {
  TComponent* const Root = Fixup.LookupRoot;
  if (!Root) return nullptr;
  const QStringList Parts = Fixup.Name.split(u'.');
  TComponent* Result = Root->FindComponent(Parts.first());
  // Tried after the lookup by name, so a component really called "Owner" wins.
  if (!Result && SameText(Parts.first(), QStringLiteral("Owner"))) Result = Root;
  if (!Result && Root->Owner()) Result = Root->Owner()->FindComponent(Parts.first());
  // "Form2.Table1" finds Table1 in Form2, while "Form2.Owner" stays at Form2. A part that is not
  // found ends the loop with nullptr.
  for (qsizetype I = 1; Result && I < Parts.size(); ++I)
    if (!SameText(Parts[I], QStringLiteral("Owner"))) Result = Result->FindComponent(Parts[I]);
  return Result;
}

// ---------------------------------------------------------------- TWriter

TWriter::TWriter(TStream* AStream, int BufSize) : TFiler(AStream, BufSize) {}

TWriter::~TWriter() {
  // An exception leaving a destructor would end the program, so a failed write is only reported
  // here. Code that must know of it calls FlushBuffer first.
  try {
    FlushBuffer();
  } catch (const Exception&) {
    HandleException(std::current_exception());
  }
}

void TWriter::FlushBuffer() {
  const int Count = FBufPos;
  // Reset before the write, so that a failing write is not tried again by the destructor.
  FBufPos = 0;
  if (Count > 0) FStream->WriteBuffer(FBuffer.data(), Count);
}

void TWriter::Write(const void* Buffer, Int64 Count) {
  assert(Count >= 0 && "negative write count");
  // An empty value may come with no buffer at all, which memcpy must not see.
  if (Count == 0) return;
  const Int64 Size = Int64(FBuffer.size());
  // Earlier bytes must reach the stream first, or a large block written directly below would
  // overtake them.
  if (FBufPos + Count > Size) FlushBuffer();
  if (Count >= Size) {
    FStream->WriteBuffer(Buffer, Count);
    return;
  }
  std::memcpy(FBuffer.data() + FBufPos, Buffer, std::size_t(Count));
  FBufPos += int(Count);
}

void TWriter::writeByte(Byte Value) {
  if (FBufPos == int(FBuffer.size())) FlushBuffer();
  FBuffer[FBufPos++] = Value;
}

void TWriter::writeLittleEndian(UInt64 Value, int Bytes) {
  Byte Buffer[sizeof(UInt64)];
  // The lowest byte goes first: 0x1234 in two bytes is written as 34 12.
  for (int I = 0; I < Bytes; ++I) {
    Buffer[I] = Byte(Value);
    Value >>= 8;
  }
  Write(Buffer, Bytes);
}

// Bytes still in the buffer count as written.
Int64 TWriter::Position() { return FStream->Position() + FBufPos; }

// --- structure

void TWriter::WriteSignature() { Write(FilerSignature, sizeof FilerSignature); }

void TWriter::WritePrefix(TFilerFlags Flags, int AChildPos) {
  // No flags means no prefix byte, which is why ReadPrefix has to peek.
  if (Flags.Empty()) return;
  writeByte(Byte(PrefixMark | Flags.Bits()));
  if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

void TWriter::WriteValue(TValueType Value) { writeByte(Value); }

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

// --- values

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteChar(Char Value) { WriteString(String(Value)); }

// Picks the smallest tag that holds the value: 127 takes vaInt8 and one byte, 128 takes vaInt16
// and two. Beyond 32 bits it writes vaInt64, which ReadInteger refuses and ReadInt64 accepts.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    writeLittleEndian(UInt64(Value), 1);
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    writeLittleEndian(UInt64(Value), 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    writeLittleEndian(UInt64(Value), 4);
  } else {
    WriteValue(vaInt64);
    writeLittleEndian(UInt64(Value), 8);
  }
}

void TWriter::WriteFloat(double Value) {
  WriteValue(vaDouble);
  writeLittleEndian(std::bit_cast<UInt64>(Value), 8);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  writeLittleEndian(std::bit_cast<Cardinal>(Value), 4);
}

void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  writeLittleEndian(UInt64(Value.Raw()), 8);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  writeLittleEndian(std::bit_cast<UInt64>(Value), 8);
}

void TWriter::WriteStr(const String& Value) {
  const QByteArray Bytes = UTF8Encode(Value);
  // The limit counts UTF-8 bytes, not chars: 128 letters of two bytes each make 256 and raise.
  if (Bytes.size() > MaxShortString)
    throw EWriteError(QStringLiteral("Name of %d bytes exceeds the 255 of a short string: %s"),
                      {Integer(Bytes.size()), Value});
  writeByte(Byte(Bytes.size()));
  Write(Bytes.constData(), Bytes.size());
}

// A length of 255 still fits the one-byte form; 256 needs vaLString and four bytes.
void TWriter::writeAsciiHead(qsizetype Length) {
  if (Length <= MaxShortString) {
    WriteValue(vaString);
    writeByte(Byte(Length));
  } else {
    WriteValue(vaLString);
    writeLittleEndian(UInt64(Length), 4);
  }
}

// ASCII text goes into the buffer a char per byte, with no copy between.
void TWriter::writeNarrowed(const char16_t* Chars, qsizetype Count) {
  while (Count > 0) {
    if (FBufPos == int(FBuffer.size())) FlushBuffer();
    const auto Step = int(std::min<qsizetype>(Count, qsizetype(FBuffer.size()) - FBufPos));
    Byte* Out = FBuffer.data() + FBufPos;
    for (int I = 0; I < Step; ++I) Out[I] = Byte(Chars[I]);
    FBufPos += Step;
    Chars += Step;
    Count -= Step;
  }
}

void TWriter::WriteString(QStringView Value) {
  // ASCII goes out as one byte a char; other text becomes UTF-8, encoded in place when it is sure
  // to fit the buffer and through a temporary array when not.
  if (isAscii(Value)) {
    writeAsciiHead(Value.size());
    writeNarrowed(Value.utf16(), Value.size());
    return;
  }
  QStringEncoder Encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // An upper bound, taken before encoding; the real count is usually smaller.
  const qsizetype Room = Encoder.requiredSpace(Value.size());
  // The encoder would write a lone surrogate as U+FFFD where toUtf8, which
  // wrote the streams so far, writes '?'.
  if (Room > qsizetype(FBuffer.size()) - UTF8StringHead || hasSurrogate(Value)) {
    const QByteArray Bytes = Value.toUtf8();
    WriteValue(vaUTF8String);
    writeLittleEndian(UInt64(Bytes.size()), 4);
    Write(Bytes.constData(), Bytes.size());
    return;
  }
  // Encoded straight into the buffer, its count filled in after.
  if (FBufPos + UTF8StringHead + Room > qsizetype(FBuffer.size())) FlushBuffer();
  // Head and text need one unbroken stretch of the buffer, which the flush above has made sure of
  // for the full bound.
  Byte* Head = FBuffer.data() + FBufPos;
  char* Start = reinterpret_cast<char*>(Head + UTF8StringHead);
  const auto Count = Cardinal(Encoder.appendToBuffer(Start, Value) - Start);
  Head[0] = vaUTF8String;
  // The count goes in lowest byte first: 300 becomes 2C 01 00 00.
  for (int I = 0; I < 4; ++I) Head[1 + I] = Byte(Count >> (8 * I));
  FBufPos += UTF8StringHead + int(Count);
}

// Latin-1 above ASCII takes two UTF-8 bytes a char, made here without a
// String between.
void TWriter::WriteString(QLatin1StringView Value) {
  const auto* Chars = reinterpret_cast<const Byte*>(Value.data());
  if (IsAsciiBytes(Chars, std::size_t(Value.size()))) {
    writeAsciiHead(Value.size());
    Write(Chars, Value.size());
    return;
  }
  // Each char above ASCII adds one byte, so the length is known before encoding: "café" has 4
  // chars, one of them high, and takes 5 bytes.
  const qsizetype High = std::count_if(Chars, Chars + Value.size(), [](Byte C) { return C >= 0x80; });
  WriteValue(vaUTF8String);
  writeLittleEndian(UInt64(Value.size() + High), 4);
  for (qsizetype I = 0; I < Value.size(); ++I) {
    if (Chars[I] < 0x80) {
      writeByte(Chars[I]);
      continue;
    }
    // The top two bits go into the first byte and the low six into the second: E9 becomes C3 A9.
    writeByte(Byte(0xC0 | Chars[I] >> 6));
    writeByte(Byte(0x80 | (Chars[I] & 0x3F)));
  }
}

void TWriter::WriteIdent(const String& Ident) {
  // These four words are stored as a bare tag whatever their case, so their original spelling is
  // lost. ReadIdent turns the tags back into words.
  if (SameText(Ident, QStringLiteral("False")))
    WriteValue(vaFalse);
  else if (SameText(Ident, QStringLiteral("True")))
    WriteValue(vaTrue);
  else if (SameText(Ident, QStringLiteral("Null")))
    WriteValue(vaNull);
  else if (SameText(Ident, QStringLiteral("nil")))
    WriteValue(vaNil);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteVariant(const Variant& Value) {
  // An array has no form in the stream and raises, as do the types not listed below.
  if (VarIsArray(Value)) writeError();
  switch (VarType(Value) & varTypeMask) {
    case varEmpty:
      WriteValue(vaNil);
      return;
    case varNull:
      WriteValue(vaNull);
      return;
    case varOleStr:
    case varString:
    case varUString:
      WriteString(VarToStr(Value));
      return;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
    case varUInt64:
      WriteInteger(Value.AsInt64());
      return;
    case varSingle:
      WriteSingle(float(Value.AsDouble()));
      return;
    case varDouble:
      WriteFloat(Value.AsDouble());
      return;
    case varCurrency:
      WriteCurrency(Value.AsCurrency());
      return;
    case varDate:
      WriteDate(Value.AsDateTime());
      return;
    case varBoolean:
      WriteBoolean(Value.AsBoolean());
      return;
    default:
      writeError();
  }
}

void TWriter::WriteBinary(const void* Data, Int64 Count) {
  // The reader takes the count as a signed 32-bit number, so a longer block could not be read
  // back.
  if (Count < 0 || Count > std::numeric_limits<Integer>::max()) writeError();
  WriteValue(vaBinary);
  writeLittleEndian(UInt64(Count), 4);
  Write(Data, Count);
}

// --- DefineProperties

void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  // HasData matters only when writing; the reader goes by the name found in the stream.
  if (!HasData || !WriteData) return;
  writePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  writePropName(Name);
  // Collected in memory first, because the byte count has to stand before the data.
  TMemoryStream Data;
  WriteData(&Data);
  WriteBinary(Data.Memory(), Data.Size());
}

void TWriter::defineProperties(TPersistent* Instance) {
  if (auto* Lines = dynamic_cast<TStrings*>(Instance)) defineStrings(*this, *Lines);
  Instance->DefineProperties(this);
}

// --- properties

void TWriter::writePropName(const String& Name) { WriteStr(FPropPath + Name); }

// Table properties go first, then those the instance defines in code. Instance may be a component,
// a sub-object or a collection item.
void TWriter::WriteProperties(TPersistent* Instance) {
  const TPropertyTable& Props = Instance->ClassType()->Properties();
  for (int I = 0; I < Props.Count(); ++I)
    if (IsStoredProp(Instance, Props.Items(I))) writeProperty(Instance, Props.Items(I));
  defineProperties(Instance);
}

void TWriter::writeProperty(TPersistent* Instance, const TPropInfo* PropInfo) {
  const TTypeKind Kind = PropInfo->Kind();
  if (Kind == tkMethod) return;  // events are not streamed
  const TPropInfo* AncestorProp = FAncestor ? GetPropInfo(FAncestor, PropInfo->Name) : nullptr;
  // Values of different kinds cannot be compared, so the ancestor is ignored and the default
  // decides.
  if (AncestorProp && AncestorProp->Kind() != Kind) AncestorProp = nullptr;
  // Handled before the test for a setter, since a sub-object is written through its own properties
  // and needs none.
  if (Kind == tkClass) {
    writeObjectProp(Instance, PropInfo, AncestorProp);
    return;
  }
  // A value without a setter could not be read back.
  if (!PropInfo->IsWritable()) return;
  // With an ancestor only a difference from it counts, even when the value equals the default:
  // with 100 in the ancestor, a default of 75 is written, or reading would leave 100.
  if (AncestorProp ? sameAsAncestor(Instance, PropInfo, FAncestor, AncestorProp)
                   : IsDefaultPropertyValue(Instance, PropInfo))
    return;
  writePropName(PropInfo->Name);
  switch (Kind) {
    case tkFloat: {
      const double Value = PropInfo->GetFloat(Instance);
      // The declared type picks the tag, so currency and date values keep their own form in the
      // stream.
      if (PropInfo->PropType->FloatType == TFloatType::ftCurr)
        WriteCurrency(Currency(Value));
      else if (PropInfo->PropType->FloatType == TFloatType::ftDateTime)
        WriteDate(Value);
      else
        WriteFloat(Value);
      return;
    }
    case tkString:
      WriteString(PropInfo->GetStr(Instance));
      return;
    case tkVariant:
      WriteVariant(GetPropValue(Instance, PropInfo));
      return;
    default:
      writeOrdValue(PropInfo, PropInfo->GetOrd(Instance));
  }
}

void TWriter::writeOrdValue(const TPropInfo* PropInfo, Int64 Value) {
  switch (PropInfo->Kind()) {
    case tkInteger: {
      String Ident;
      if (IntToIdent(Integer(Value), Ident, PropInfo->IdentMap))
        WriteIdent(Ident);
      else
        WriteInteger(Value);
      return;
    }
    case tkChar:
      WriteChar(Char(char16_t(Value)));
      return;
    case tkEnumeration:
      WriteIdent(GetEnumName(PropInfo->PropType, Integer(Value)));
      return;
    case tkSet: {
      const TTypeInfo* Comp = PropInfo->PropType->CompType;
      WriteValue(vaSet);
      // Names are written in ordinal order, so bits 5 gives the names of ordinals 0 and 2. The
      // empty string after the loop ends the set.
      for (Integer I = Comp->MinValue(); I <= Comp->MaxValue(); ++I)
        if (UInt64(Value) & (UInt64(1) << I)) WriteStr(GetEnumName(Comp, I));
      WriteStr(String());
      return;
    }
    default:
      WriteInteger(Value);
  }
}

// A component that is not a sub-component is a reference, written by name;
// any other persistent is part of Instance: a collection is written whole,
// the rest through its own properties under dotted names.
void TWriter::writeObjectProp(TPersistent* Instance, const TPropInfo* PropInfo, const TPropInfo* AncestorProp) {
  TObject* const Value = PropInfo->GetObject(Instance);
  TObject* const AncestorValue = AncestorProp ? AncestorProp->GetObject(FAncestor) : nullptr;
  auto* const Component = dynamic_cast<TComponent*>(Value);
  // A null value goes this way too, as it may have to be written as nil over an ancestor's
  // reference.
  if (!Value || (Component && !Component->ComponentStyle().Contains(csSubComponent))) {
    writeReferenceProp(PropInfo, Component, AncestorProp);
    return;
  }
  if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
    // Equal collections are left out only against an ancestor; without one even an empty
    // collection is written.
    if (AncestorProp && collectionsEqual(Collection, dynamic_cast<TCollection*>(AncestorValue))) return;
    writePropName(PropInfo->Name);
    WriteCollection(Collection);
    return;
  }
  if (auto* Persistent = dynamic_cast<TPersistent*>(Value)) writeSubObject(PropInfo, Persistent, AncestorValue);
}

void TWriter::writeReferenceProp(const TPropInfo* PropInfo, TComponent* Value, const TPropInfo* AncestorProp) {
  // The reader sets references through this setter and refuses the property without it.
  if (!PropInfo->SetObject) return;
  const String Reference = referenceName(Value, FLookupRoot);
  if (Value && Reference.isEmpty()) return;  // an unnamed component cannot be referred to
  if (AncestorProp) {
    auto* AncestorValue = dynamic_cast<TComponent*>(AncestorProp->GetObject(FAncestor));
    // Each side is named within its own root, so the same name on both sides means the reference
    // was inherited unchanged.
    if (SameText(Reference, referenceName(AncestorValue, FRootAncestor))) return;
  } else if (!Value) {
    return;
  }
  writePropName(PropInfo->Name);
  // nil is written only where the ancestor refers to something; without an ancestor a null
  // reference has returned above.
  if (Value)
    WriteIdent(Reference);
  else
    WriteValue(vaNil);
}

void TWriter::writeSubObject(const TPropInfo* PropInfo, TPersistent* Value, TObject* AncestorValue) {
  TPersistent* const OldAncestor = FAncestor;
  const String OldPropPath = FPropPath;
  const TScopeExit Restore([&] {
    FAncestor = OldAncestor;
    FPropPath = OldPropPath;
  });
  // The comparison moves along to the ancestor's matching sub-object. When there is none, the
  // properties are compared with their defaults.
  FAncestor = dynamic_cast<TPersistent*>(AncestorValue);
  // Gives names such as "Font.Size", which readPropertyPath splits at the dots. Deeper objects add
  // further parts.
  FPropPath += PropInfo->Name + u'.';
  WriteProperties(Value);
}

bool TWriter::collectionsEqual(TCollection* A, TCollection* B) {
  return CollectionsEqual(A, B, FLookupRoot, FRootAncestor);
}

// Collections are equal when they would be written alike, each with its
// references named within its own root.
bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2) {
  // Two null collections are equal; one alone is not.
  if (!C1 || !C2) return C1 == C2;
  if (C1->ClassType() != C2->ClassType() || C1->Count() != C2->Count()) return false;
  auto Written = [](TCollection* C, TComponent* Root, TMemoryStream& Stream) {
    TWriter Writer(&Stream);
    Writer.SetRoot(Root);
    Writer.FLookupRoot = Root;
    Writer.WriteCollection(C);
    // Flushed here so that the sizes below are complete and a failed write raises, where the
    // destructor would only report it.
    Writer.FlushBuffer();
  };
  TMemoryStream Stream1;
  TMemoryStream Stream2;
  Written(C1, Owner1, Stream1);
  Written(C2, Owner2, Stream2);
  return Stream1.Size() == Stream2.Size() &&
         std::memcmp(Stream1.Memory(), Stream2.Memory(), std::size_t(Stream1.Size())) == 0;
}

void TWriter::WriteCollection(TCollection* Value) {
  TPersistent* const OldAncestor = FAncestor;
  const String OldPropPath = FPropPath;
  const TScopeExit Restore([&] {
    FAncestor = OldAncestor;
    FPropPath = OldPropPath;
  });
  // Items are written without an ancestor, and their property names start afresh because the
  // reader reads them relative to the item.
  FAncestor = nullptr;
  FPropPath.clear();
  WriteValue(vaCollection);
  // A null collection is written as an empty one. No item number is written; ReadCollection treats
  // it as optional.
  for (int I = 0; Value && I < Value->Count(); ++I) {
    WriteListBegin();
    WriteProperties(Value->Items(I));
    WriteListEnd();
  }
  WriteListEnd();
}

// --- components

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  // A null ancestor means the whole tree is written, with defaults deciding what is left out.
  FRootAncestor = AAncestor;
  FAncestor = AAncestor;
  FRoot = Root;
  FLookupRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

void TWriter::WriteComponent(TComponent* Component) {
  TPersistent* const OldAncestor = FAncestor;
  TComponent* const OldRootAncestor = FRootAncestor;
  TComponent* const OldLookupRoot = FLookupRoot;
  // Clears csWriting and puts the state back even when writing raises, so the next sibling starts
  // from its parent's values.
  const TScopeExit Restore([&] {
    FAncestor = OldAncestor;
    FRootAncestor = OldRootAncestor;
    FLookupRoot = OldLookupRoot;
    Component->FComponentState.Exclude(csWriting);
  });
  if (FAncestorList) {
    // The child's counterpart is looked up by name among the ancestor's children; a child without
    // one is new and is written with no ancestor.
    auto Same = std::find_if(FAncestorList->begin(), FAncestorList->end(),
                             [Component](TComponent* C) { return SameText(C->Name(), Component->Name()); });
    FAncestor = Same == FAncestorList->end() ? nullptr : *Same;
  }
  Component->FComponentState.Include(csWriting);
  // References inside an inline component are named within it, matching the lookup root
  // ReadComponent sets.
  if (Component->FComponentState.Contains(csInline)) FLookupRoot = Component;
  Component->WriteState(this);
}

// With an ancestor, the children it already has are matched by name; a child
// found out of the ancestor's order, or a new one before ancestor children
// still to come, carries its position.
void TWriter::WriteData(TComponent* Instance) {
  const TComponentState State = Instance->ComponentState();
  TFilerFlags Flags;
  // An inline component that the ancestor also has is marked inherited, so the reader looks for it
  // and does not create a second one.
  if (State.Contains(csInline))
    Flags.Include(FAncestor && State.Contains(csAncestor) && FAncestorList ? ffInherited : ffInline);
  else if (FAncestor)
    Flags.Include(ffInherited);
  const bool AncestorsLeft = FAncestorList && FAncestorPos < int(FAncestorList->size());
  // With ancestor children A, B and actual children A, New, B, only New gets a position, 1: A and
  // B meet the ancestor's list in order. A new child after B gets none, as no ancestor child is
  // left.
  if (AncestorsLeft && (!FAncestor || (*FAncestorList)[FAncestorPos] != FAncestor)) Flags.Include(ffChildPos);
  WritePrefix(Flags, FChildPos);
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  if (AncestorsLeft) {
    // FAncestorPos moves only past inherited children, FChildPos past new ones too. Both change
    // before they are saved below, so the next sibling sees the new values.
    if (FAncestor) ++FAncestorPos;
    ++FChildPos;
  }
  WriteProperties(Instance);
  WriteListEnd();

  std::vector<TComponent*>* const OldAncestorList = FAncestorList;
  const int OldAncestorPos = FAncestorPos;
  const int OldChildPos = FChildPos;
  TComponent* const OldRoot = FRoot;
  TComponent* const OldRootAncestor = FRootAncestor;
  const TScopeExit Restore([&] {
    FAncestorList = OldAncestorList;
    FAncestorPos = OldAncestorPos;
    FChildPos = OldChildPos;
    FRoot = OldRoot;
    FRootAncestor = OldRootAncestor;
  });
  std::vector<TComponent*> AncestorChildren;
  FAncestorList = nullptr;
  FAncestorPos = 0;
  FChildPos = 0;
  if (!FIgnoreChildren) {
    if (auto* AncestorComponent = dynamic_cast<TComponent*>(FAncestor)) {
      // References held by the ancestor's children are then named within that inline ancestor, as
      // those on the other side are within the inline instance.
      if (AncestorComponent->ComponentState().Contains(csInline)) FRootAncestor = AncestorComponent;
      const TGetChildProc AddAncestor([&AncestorChildren](TComponent* C) { AncestorChildren.push_back(C); });
      AncestorComponent->GetChildren(AddAncestor, FRootAncestor);
      // Points at a vector local to this call, so the old pointer must be back in place when the
      // call ends.
      FAncestorList = &AncestorChildren;
    }
    if (State.Contains(csInline)) FRoot = Instance;
    Instance->GetChildren(TGetChildProc(this, &TWriter::WriteComponent), FRoot);
  }
  // Written even when children are ignored, because the reader expects a second list after the
  // properties.
  WriteListEnd();
}
