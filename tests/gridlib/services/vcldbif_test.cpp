// The VCLDBIF writer over real records and the reader over good and hostile
// streams.
#include "gridlib/services/vcldbif.h"

#include "gridlib/base/langconsts.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the reader over raw bytes. Writing leaves the stream at its end, so it is rewound first, or
// the reader would find nothing. No bytes at all gives a stream of size zero, the empty block
// case.
TVarDynaTableEh readTable(const QByteArray& Bytes) {
  TMemoryStream Stream;
  if (!Bytes.isEmpty()) Stream.WriteBuffer(Bytes.constData(), Bytes.size());
  Stream.SetPosition(0);
  return ReadVCLDBIFTable(&Stream);
}

// A prefix with N columns: seven letters and a version byte, a four-byte count, then for each
// column a visible flag of 1 and an empty name that is just its zero. header(1) is thus 8 + 4 + 2
// = 14 bytes, which the truncation cases cut into.
QByteArray header(Integer N) {
  QByteArray H("VCLDBIF\x01", 8);
  H.append(reinterpret_cast<const char*>(&N), 4);
  for (Integer I = 0; I < N; ++I) H.append("\x01\x00", 2);
  return H;
}

// Copies the integer in the host's byte order; the literals spelled out in these tests put the low
// byte first, so both agree on a little-endian machine only.
QByteArray int32(Integer V) { return QByteArray(reinterpret_cast<const char*>(&V), 4); }

class VCLDBIFTest : public ExportFixture {};

}  // namespace

// The rows are ordered by ID, so the 5 comes before the null whatever order the database would
// choose.
TEST_F(VCLDBIFTest, OneIntegerColumnOfFiveAndNullMatchesTheGoldenBytes) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER)");
  Raw.Exec("INSERT INTO t (A) VALUES (5), (NULL)");
  open("SELECT * FROM t ORDER BY ID", {"A"});
  EXPECT_EQ(exportAs<TDBGridEhExportAsVCLDBIF>(), FileBytes(goldenPath("integers.vcldbif")));
}

// An empty text, a zero integer and a zero float read as a null reads:
// only the tag tells them apart, and a paste must give back the same one.
TEST_F(VCLDBIFTest, EmptyAndZeroValuesAreValuesAndNullsAreNull) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, B VARCHAR(5), I INTEGER, R REAL)");
  Raw.Exec("INSERT INTO t (B, I, R) VALUES ('', 0, 0.0), (NULL, NULL, NULL), ('x', 7, 1.5)");
  open("SELECT * FROM t ORDER BY ID", {"B", "I", "R"});
  const auto real = [](double V) { return QByteArray("\x04", 1) + QByteArray(reinterpret_cast<const char*>(&V), 8); };
  const QByteArray Null("\x02", 1);
  // A text value is its tag, a byte count and the bytes, so the empty text is tag 5 with a count
  // of 0, while a null is its tag alone.
  const QByteArray Values = QByteArray("\x05", 1) + int32(0) + QByteArray("\x03", 1) + int32(0) + real(0) +  //
                            Null + Null + Null +                                                          //
                            QByteArray("\x05", 1) + int32(1) + "x" + QByteArray("\x03", 1) + int32(7) + real(1.5);
  EXPECT_EQ(exportAs<TDBGridEhExportAsVCLDBIF>(), header(3) + Values + QByteArray("\x00", 1));
}

TEST_F(VCLDBIFTest, EachFieldTypeGetsItsTag) {
  auto* Data = new TRowListDataSet(Form);
  Data->FieldDefs()->Add("W", ftWideString, 10);
  Data->FieldDefs()->Add("D", ftDate);
  Data->FieldDefs()->Add("L", ftLargeint);
  Data->FieldDefs()->Add("F", ftBoolean);
  Data->FieldDefs()->Add("S", ftString, 10);
  Data->AppendRow({String("ab"), 45000.0, Int64(1234567890123), true, String("Я")});
  Data->Open();
  Source->SetDataSet(Data);
  Grid->Columns()->Clear();
  for (const char* Name : {"W", "D", "L", "F", "S"}) Grid->Columns()->Add()->SetFieldName(Name);
  Grid->Columns()->Add();  // no field
  struct Case {
    const char* Name;
    QByteArray Expected;
  };
  double Day = 45000.0;
  // Text counts are in bytes: "ab" as wide text takes 4, the thirteen digits take 0x0D. The last
  // text expects the Cyrillic letter as the single byte DF, its place in code page 1251.
  const Case Cases[] = {
      {"wide text", QByteArray("\x07\x04\x00\x00\x00\x61\x00\x62\x00", 9)},
      {"date as day count", QByteArray("\x04", 1) + QByteArray(reinterpret_cast<const char*>(&Day), 8)},
      {"large integer as text", QByteArray("\x05\x0D\x00\x00\x00", 5) + "1234567890123"},
      {"Boolean as text", QByteArray("\x05\x04\x00\x00\x00", 5) + "True"},
      {"ANSI text", QByteArray("\x05\x01\x00\x00\x00\xDF", 6)},
      {"no field", QByteArray("\x01", 1)},
  };
  // Cases and grid columns pair up by index, so a new case needs its column added at the same
  // position.
  for (Integer I = 0; I < Integer(std::size(Cases)); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    TMemoryStream Stream;
    WriteVCLDBIFValue(&Stream, Grid->Columns()->Items(I));
    EXPECT_EQ(StreamBytes(Stream), Cases[I].Expected);
  }
}

// Seven values over three columns make the rows 1 2 3, 4 5 6 and 7 with two empty cells.
TEST_F(VCLDBIFTest, TheReaderFillsRowsOfNAndPadsTheLastRow) {
  QByteArray Bytes = header(3);
  for (Integer V = 1; V <= 7; ++V) Bytes += QByteArray("\x03", 1) + int32(V);
  // The length is given because the literal starts with a zero, the end marker, where a plain C
  // string would stop.
  Bytes += QByteArray("\x00 trailing bytes are never read", 31);
  const TVarDynaTableEh Table = readTable(Bytes);
  ASSERT_EQ(Table.size(), 3u);
  EXPECT_EQ(VarToStr(Table[2][0]), "7");
  EXPECT_TRUE(VarIsEmpty(Table[2][1]));
  EXPECT_TRUE(VarIsEmpty(Table[2][2]));
  // An end marker straight after the prefix yields no rows, not one padded row.
  EXPECT_TRUE(readTable(header(2) + QByteArray(1, '\0')).empty());

  QByteArray Kinds = header(4);
  // Tags 1, 2, 5 and 7 in turn fill exactly one row. The wide text's count of 2 bytes covers one
  // UTF-16 unit, 41 04, which is U+0441.
  Kinds += QByteArray("\x01\x02\x05\x02\x00\x00\x00hi\x07\x02\x00\x00\x00\x41\x04", 16) + QByteArray(1, '\0');
  Kinds[7] = 9;  // another version is accepted
  const TVarDynaTableEh Row = readTable(Kinds);
  ASSERT_EQ(Row.size(), 1u);
  EXPECT_TRUE(VarIsEmpty(Row[0][0]));
  EXPECT_TRUE(VarIsNull(Row[0][1]));
  EXPECT_EQ(VarToStr(Row[0][2]), "hi");
  EXPECT_EQ(VarToStr(Row[0][3]), QStringLiteral("\u0441"));
}

// Each stream breaks one rule and must raise instead of returning a partial table. Eleven bytes
// cut the column count short by one, and a count of 0x7FFFFFFF is followed by just two bytes. The
// unknown tag alone has a message of its own, naming the tag.
TEST_F(VCLDBIFTest, HostileStreamsRaiseTheFormatError) {
  const String FormatError = "TDBGridEhImportAsVCLDBIF.ReadPrefix: " + GetGridLibLanguageConsts()->InvalidVCLDBIFFormat;
  const struct {
    const char* Name;
    QByteArray Bytes;
    String Message;
  } Cases[] = {
      {"empty block", QByteArray(), FormatError},
      {"eleven bytes", header(0).left(11), FormatError},
      {"foreign signature", QByteArray("VCLDBIX\x01\x00\x00\x00\x00\x00", 13), FormatError},
      {"descriptor without its zero", header(1).left(13), FormatError},
      {"truncated integer", header(1) + QByteArray("\x03\x05\x00", 3), FormatError},
      {"no end marker", header(1) + QByteArray("\x02", 1), FormatError},
      {"values without columns", header(0) + QByteArray("\x02\x00", 2), FormatError},
      {"negative count", header(1) + QByteArray("\x05", 1) + int32(-1), FormatError},
      {"count beyond the stream", header(1) + QByteArray("\x06", 1) + int32(0x7FFFFFFF) + "ab", FormatError},
      {"truncated wide text", header(1) + QByteArray("\x07", 1) + int32(4) + "ab", FormatError},
      {"unknown tag", header(1) + QByteArray("\x09\x00", 2), "ReadValueFromVCLDBIFStream: Unixpected value type: 9"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      readTable(C.Bytes);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      // Compares the exact class name, so a descendant such as a stream's own read error would
      // fail here.
      EXPECT_EQ(E.ClassName(), "Exception");
      EXPECT_EQ(E.Message, C.Message);
    }
  }
}

TEST_F(VCLDBIFTest, ReadPrefixHandsEachDescriptorToTheReceiver) {
  // The three closing zeros end the first name, clear the second column's visible flag and end its
  // empty name. No values or end marker follow, as reading the prefix needs neither.
  const QByteArray Bytes = QByteArray("VCLDBIF\x01", 8) + int32(2) + QByteArray("\x01", 1) + AnsiString(QStringLiteral("Имя")).Bytes() +
          QByteArray("\x00\x00\x00", 3);
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.constData(), Bytes.size());
  Stream.SetPosition(0);
  TVCLDBIFHeaderEh Header;
  QStringList Seen;
  ReadPrefix(&Stream, Header, [&](const String& Name, Byte Visible) { Seen << Name + ":" + IntToStr(Visible); });
  EXPECT_EQ(Header.ColCount, 2);
  EXPECT_EQ(Seen, QStringList({QStringLiteral("Имя:1"), QStringLiteral(":0")}));
}
