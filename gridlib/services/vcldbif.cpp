/*
 * Turns data grid cells into a tagged binary stream and reads such a stream back into rows of
 * variants. Writing follows a fixed order: the header, one value per cell record by record, then
 * the end marker. The stream holds no row marks, so the reader cuts rows by the header's column
 * count alone. Each value starts with a tag byte chosen from the field's type, which tells the
 * reader what payload follows. On reading, lengths are checked against the bytes left, and a
 * failed check raises one shared format error.
 */
#include "gridlib/services/vcldbif.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/dbgrid/dbgridlookupdata.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"

#include <cstring>

namespace {

// The byte in front of every value of the stream.
enum class TVCLDBIFTag : Byte {
  // These numbers are stored in the stream, so changing one makes streams written earlier
  // unreadable.
  End = 0,
  NoValue = 1,
  Null = 2,
  Integer = 3,
  Float = 4,
  Text = 5,
  Bytes = 6,
  WideText = 7,
};

constexpr char Signature[] = {'V', 'C', 'L', 'D', 'B', 'I', 'F'};
constexpr Byte FormatVersion = 1;
// 7 signature bytes, 1 version byte and a 4-byte column count: 7 + 1 + 4 = 12.
constexpr Integer HeaderSize = 12;

[[noreturn]] void raiseFormatError() {
  throw Exception("TDBGridEhImportAsVCLDBIF.ReadPrefix: " + GetGridLibLanguageConsts()->InvalidVCLDBIFFormat);
}

Int64 bytesLeft(TStream* Stream) { return Stream->Size() - Stream->Position(); }

// A negative Count fails too, so a length can be passed here just as it came from the stream.
void need(TStream* Stream, Int64 Count) {
  if (Count < 0 || bytesLeft(Stream) < Count) raiseFormatError();
}

QByteArray readBlock(TStream* Stream) {
  need(Stream, 4);
  const Integer Count = Stream->ReadInt32();
  // Checked before the array is made: a length of 2000000000 with 10 bytes left raises the error
  // instead of claiming the memory.
  need(Stream, Count);
  QByteArray Bytes(Count, Qt::Uninitialized);
  if (Count > 0) Stream->ReadBuffer(Bytes.data(), Count);
  return Bytes;
}

void writeTag(TStream* Stream, TVCLDBIFTag Tag) { Stream->WriteUInt8(Byte(Tag)); }

// An empty block still gets its tag and a zero length, which keeps an empty text apart from Null.
void writeBlock(TStream* Stream, TVCLDBIFTag Tag, const QByteArray& Bytes) {
  writeTag(Stream, Tag);
  Stream->WriteInt32(Integer(Bytes.size()));
  if (!Bytes.isEmpty()) Stream->WriteBuffer(Bytes.constData(), Bytes.size());
}

QByteArray utf16Bytes(const String& Text) {
  // The size is in bytes and leaves out the closing zero, so 3 characters give 6 bytes. QByteArray
  // copies them, so the result does not depend on Text living on.
  return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t)));
}

// The key fields' texts joined by commas, quoted where a value needs it.
String lookupKeyText(TDataSet* DataSet, const String& KeyFieldNames) {
  // Key fields "A;B" holding 12 and 7 give 12,7.
  TStringList Values;
  for (const String& Name : KeyFieldNames.split(u';', Qt::SkipEmptyParts))
    Values.Add(DataSet->FieldByName(Name.trimmed())->AsString());
  return Values.CommaText();
}

TVCLDBIFTag tagOfType(TFieldType T) {
  switch (T) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftShortint: case ftByte:
      return TVCLDBIFTag::Integer;
    case ftFloat: case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
    case ftFMTBcd: case ftSingle: return TVCLDBIFTag::Float;
    // ftLargeint and ftLongWord go as text because the integer payload is a signed 32-bit number,
    // which 3000000000 would overflow.
    case ftString: case ftBoolean: case ftMemo: case ftFixedChar: case ftLargeint: case ftOraClob: case ftGuid:
    case ftOraTimeStamp: case ftOraInterval: case ftLongWord: case ftExtended: return TVCLDBIFTag::Text;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: return TVCLDBIFTag::Bytes;
    case ftWideString: case ftFixedWideChar: case ftWideMemo: return TVCLDBIFTag::WideText;
    default: return TVCLDBIFTag::NoValue;
  }
}

}  // namespace

void WriteVCLDBIFHeader(TStream* Stream, const TColumnsEhList& Columns) {
  Stream->WriteBuffer(Signature, sizeof(Signature));
  Stream->WriteUInt8(FormatVersion);
  Stream->WriteInt32(Integer(Columns.size()));
  for (TColumnEh* Column : Columns) {
    Stream->WriteUInt8(Column->Visible() ? 1 : 0);
    // The zero byte ends an empty name at once, so a descriptor takes 2 bytes: three columns make
    // 12 + 3 * 2 = 18 bytes before the first value.
    Stream->WriteUInt8(0);
  }
}

// Each path writes exactly one value, because the reader places values by counting them. Inside
// the switch a return means the value is written, while a break leads to the Null tag at the end.
void WriteVCLDBIFValue(TStream* Stream, TColumnEh* Column) {
  TDBLookupDataEh* Lookup = Column->LookupParams();
  if (Lookup && Lookup->LookupActive()) {
    TDataSet* DataSet = Column->Grid()->DataSource()->DataSet();
    // A lookup column sends the key values of the current record, not the text looked up by them.
    writeBlock(Stream, TVCLDBIFTag::WideText, utf16Bytes(lookupKeyText(DataSet, Lookup->KeyFieldNames())));
    return;
  }
  TField* Field = Column->Field();
  if (!Field) {
    writeTag(Stream, TVCLDBIFTag::NoValue);
    return;
  }
  // A null field reads as an empty text, a zero integer or a zero float:
  // only such a value needs the null test, which would read the field a
  // second time.
  const TVCLDBIFTag Tag = tagOfType(Field->DataType());
  switch (Tag) {
    case TVCLDBIFTag::Text:
    case TVCLDBIFTag::Bytes: {
      const QByteArray Bytes = Field->AsAnsiString().Bytes();
      if (Bytes.isEmpty() && Field->IsNull()) break;
      writeBlock(Stream, Tag, Bytes);
      return;
    }
    case TVCLDBIFTag::Integer: {
      const Integer Value = Field->AsInteger();
      if (Value == 0 && Field->IsNull()) break;
      writeTag(Stream, Tag);
      Stream->WriteInt32(Value);
      return;
    }
    case TVCLDBIFTag::Float: {
      const double Value = Field->AsFloat();
      if (Value == 0 && Field->IsNull()) break;
      writeTag(Stream, Tag);
      Stream->WriteDouble(Value);
      return;
    }
    default:
      // Null is tested first here, so a null field of an unsupported type goes out as Null and
      // only a filled one as no value.
      if (Field->IsNull()) break;
      if (Tag == TVCLDBIFTag::WideText)
        writeBlock(Stream, Tag, utf16Bytes(Field->AsWideString()));
      else
        writeTag(Stream, TVCLDBIFTag::NoValue);
      return;
  }
  writeTag(Stream, TVCLDBIFTag::Null);
}

void WriteVCLDBIFEnd(TStream* Stream) { writeTag(Stream, TVCLDBIFTag::End); }

void ReadPrefix(TStream* Stream, TVCLDBIFHeaderEh& Header, const TVCLDBIFColumnReceiverEh& Receiver) {
  need(Stream, HeaderSize);
  Stream->ReadBuffer(Header.Signature, sizeof(Header.Signature));
  Header.Version = Stream->ReadUInt8();
  Header.ColCount = Stream->ReadInt32();
  if (std::memcmp(Header.Signature, Signature, sizeof(Signature)) != 0) raiseFormatError();
  // A negative count runs no turn. One that is too large ends in the format error, since each
  // descriptor needs at least 2 bytes of the stream.
  for (Integer I = 0; I < Header.ColCount; ++I) {
    need(Stream, 1);
    const Byte Visible = Stream->ReadUInt8();
    QByteArray Name;
    for (;;) {
      need(Stream, 1);
      const Byte C = Stream->ReadUInt8();
      if (C == 0) break;
      Name.append(char(C));
    }
    // Called while the descriptors are still being read, so a receiver may have taken some columns
    // before a later one raises the error.
    if (Receiver) Receiver(AnsiString(Name, TEncoding::ANSI()->CodePage()).ToString(), Visible);
  }
}

bool ReadValueFromVCLDBIFStream(TStream* Stream, Variant& Value) {
  // Cleared first, so both the no-value tag and the end marker leave Value empty rather than
  // holding the previous cell.
  Value = Variant();
  need(Stream, 1);
  const Byte Tag = Stream->ReadUInt8();
  switch (TVCLDBIFTag(Tag)) {
    case TVCLDBIFTag::End: return false;
    case TVCLDBIFTag::NoValue: break;
    case TVCLDBIFTag::Null: Value = Null(); break;
    case TVCLDBIFTag::Integer:
      need(Stream, 4);
      Value = Stream->ReadInt32();
      break;
    case TVCLDBIFTag::Float:
      need(Stream, 8);
      Value = Stream->ReadDouble();
      break;
    case TVCLDBIFTag::Text:
    case TVCLDBIFTag::Bytes: Value = AnsiString(readBlock(Stream), TEncoding::ANSI()->CodePage()); break;
    case TVCLDBIFTag::WideText: {
      const QByteArray Bytes = readBlock(Stream);
      // The length is in bytes, so half of it is the character count; an odd last byte is dropped
      // (5 bytes give 2 characters).
      Value = String(reinterpret_cast<const QChar*>(Bytes.constData()), Bytes.size() / 2);
      break;
    }
    default: throw Exception("ReadValueFromVCLDBIFStream: Unixpected value type: " + IntToStr(Tag));
  }
  return true;
}

TVarDynaTableEh ReadVCLDBIFTable(TStream* Stream) {
  TVCLDBIFHeaderEh Header;
  // Needed even without a receiver: the values start right after the descriptors.
  ReadPrefix(Stream, Header);
  const Integer N = Header.ColCount;
  TVarDynaTableEh Table;
  Integer ColIndex = -1;
  Variant Value;
  while (ReadValueFromVCLDBIFStream(Stream, Value)) {
    // Values without columns have no row to go to.
    if (N <= 0) raiseFormatError();
    ++ColIndex;
    // With N = 2, the third value raises ColIndex to 2, which opens a second row and puts the
    // value in its column 0.
    if (Table.empty() || ColIndex == N) {
      // A row is made at full width, so a stream ending inside a record leaves the row's last
      // cells empty.
      Table.emplace_back(size_t(N));
      ColIndex = 0;
    }
    Table.back()[size_t(ColIndex)] = Value;
  }
  return Table;
}

// ---------------------------------------------------------------------------
// TDBGridEhExportAsVCLDBIF

void TDBGridEhExportAsVCLDBIF::EmitDocumentStart() { WriteVCLDBIFHeader(FStream, FExpCols); }

void TDBGridEhExportAsVCLDBIF::EmitDocumentEnd() { WriteVCLDBIFEnd(FStream); }

void TDBGridEhExportAsVCLDBIF::EmitDataCell(TColumnEh* Column, TColCellParamsEh*) {
  WriteVCLDBIFValue(FStream, Column);
}
