/*
 * Checks how values turn into text and back, how variants compare, how date formats and date parts
 * are handled, and how pictures are read from blob fields. Most tests are tables whose rows hold
 * inputs and the expected result. Text meant to be locale-independent is produced and read under
 * several format settings, which are global and so are held by a scope object. The picture tests
 * store bytes in a dataset kept in edit state, then build a graphic from the field, with
 * registered providers choosing the graphic class from the leading bytes.
 */
#include "gridlib/base/valuetext.h"

#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/os/locales.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"
#include "tests/support/testing.h"

#include <QByteArray>
#include <memory>

namespace {

// A locale that formats unlike the invariant text: decimal comma, dotted
// dates, an unpadded hour.
class ValueTextEh : public ::testing::Test {
protected:
  void SetUp() override {
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().DateSeparator = u'.';
    FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    FormatSettings().LongTimeFormat = QStringLiteral("H:mm:ss");
  }

  // As a member it is constructed before SetUp changes the global settings and destroyed after
  // TearDown.
  TFormatSettingsScope Keep;
};

TEST_F(ValueTextEh, InvariantText) {
  const TDateTime Day = EncodeDate(2024, 5, 19);
  const TDateTime Moment = EncodeDateTime(2024, 5, 19, 14, 5, 9, 0);
  EXPECT_EQ(VarToInvariantStrEh(VarFromDateTime(Day)), QStringLiteral("2024-05-19"));
  EXPECT_EQ(VarToInvariantStrEh(VarFromDateTime(Moment)), QStringLiteral("2024-05-19 14:05:09"));
  // The installed decimal separator is a comma, so the point here shows that the setting is not
  // consulted.
  EXPECT_EQ(VarToInvariantStrEh(1.5), QStringLiteral("1.5"));
  EXPECT_EQ(VarToInvariantStrEh(Variant(Currency(2.25))), QStringLiteral("2.25"));
  EXPECT_EQ(VarToInvariantStrEh(Variant(42)), QStringLiteral("42"));
  EXPECT_EQ(FloatToStrPointEh(-0.25), QStringLiteral("-0.25"));
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');  // the global settings were never touched
  // The display text, by contrast, follows the global date format.
  EXPECT_EQ(VarToDisplayStrEh(VarFromDateTime(Day)), QStringLiteral("19.05.2024"));
}

TEST_F(ValueTextEh, InvariantTextReadsBack) {
  for (const char* Locale : {"en_US", "ru_RU", "de_DE"}) {
    SCOPED_TRACE(Locale);
    // The order matters: the settings on the next line are created from the user locale, so the
    // scope has to be in force first.
    TUserLocaleScope Scope(QString::fromLatin1(Locale));
    FormatSettings() = TFormatSettings::Create();
    const Variant Date = InvariantStrToVarEh(QStringLiteral("2024-05-19"), varDate);
    // The type is checked apart from the value because the result has to be a date variant, not a
    // number or a string that merely converts to the same date.
    EXPECT_EQ(VarType(Date), varDate);
    EXPECT_EQ(Date.AsDateTime(), EncodeDate(2024, 5, 19));
    EXPECT_EQ(InvariantStrToVarEh(QStringLiteral("2024-05-19 14:05:09"), varDate).AsDateTime(),
              EncodeDateTime(2024, 5, 19, 14, 5, 9, 0));
    EXPECT_EQ(InvariantStrToVarEh(QStringLiteral("1.5"), varDouble).AsDouble(), 1.5);
    EXPECT_EQ(InvariantStrToVarEh(QStringLiteral("2.25"), varCurrency).AsCurrency(), Currency(2.25));
    EXPECT_EQ(VarType(InvariantStrToVarEh(QStringLiteral("7"), varInteger)), varInteger);
  }
}

// Null sorts below other values and equals itself. Arrays need matching bounds, and then the first
// differing element decides: {1, 3, 0} is above {1, 2, 9} because 3 > 2, and the last pair no
// longer counts. Values that cannot be ordered, such as "x" and 1, give vrNotEqual instead of
// raising, so callers have to expect a result that is neither less nor greater.
TEST(CompareVariantsEh, Table) {
  const struct {
    const char* Name;
    Variant A, B;
    TVariantRelationship Expected;
  } Cases[] = {
      {"Null below a number", Null(), 5, vrLessThan},
      {"a number above Null", 5, Null(), vrGreaterThan},
      {"Null equals Null", Null(), Null(), vrEqual},
      {"array against integer", VarArrayOf({1, 2}), 5, vrNotEqual},
      {"equal arrays", VarArrayOf({1, 2}), VarArrayOf({1, 2}), vrEqual},
      {"first differing element decides", VarArrayOf({1, 3, 0}), VarArrayOf({1, 2, 9}), vrGreaterThan},
      {"Null element", VarArrayOf({Null()}), VarArrayOf({1}), vrLessThan},
      {"arrays of other shapes", VarArrayOf({1}), VarArrayOf({1, 2}), vrNotEqual},
      {"two empty arrays", VarArrayCreate({0, -1}, varVariant), VarArrayCreate({0, -1}, varVariant), vrNotEqual},
      {"integers", 2, 3, vrLessThan},
      {"doubles", 2.5, 2.5, vrEqual},
      {"strings", Variant("b"), Variant("a"), vrGreaterThan},
      {"text against a number it is not", Variant("x"), 1, vrNotEqual},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(CompareVariantsEh(C.A, C.B), C.Expected);
  }
}

// Numbers compare by value across types, so 4 equals 4.0, but Unassigned is not taken for zero. A
// failed conversion, as with "x" against 1, counts as unequal and raises nothing.
TEST(VariantsEqualEh, Table) {
  const struct {
    const char* Name;
    Variant A, B;
    bool Equal;
  } Cases[] = {
      {"equal integers", 4, 4, true},
      {"integer and double", 4, 4.0, true},
      {"Null and Null", Null(), Null(), true},
      {"Unassigned and Unassigned", Unassigned(), Unassigned(), true},
      {"Unassigned and zero", Unassigned(), 0, false},
      {"array and non-array", VarArrayOf({1}), 1, false},
      {"equal arrays", VarArrayOf({1, "a"}), VarArrayOf({1, "a"}), true},
      {"arrays of other bounds", VarArrayOf({1}), VarArrayOf({1, 1}), false},
      {"different elements", VarArrayOf({1, 2}), VarArrayOf({1, 3}), false},
      {"text against a number it is not", Variant("x"), 1, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(VariantsEqualEh(C.A, C.B), C.Equal);
  }
}

// A nested array is written in its own brackets by the same rules. A value that is no array comes
// out as its plain text, without brackets.
TEST(VarToStrArrayEh, NestedArrays) {
  EXPECT_EQ(VarToStrArrayEh(VarArrayOf({1, 2, VarArrayOf({3, 4})})), QStringLiteral("[1, 2, [3, 4]]"));
  EXPECT_EQ(VarToStrArrayEh(VarArrayCreate({0, -1}, varVariant)), QStringLiteral("[]"));
  EXPECT_EQ(VarToStrArrayEh(Variant("plain")), QStringLiteral("plain"));
}

// The letters map to units one by one: m gives the month even right after hh, and minutes need n.
// Quoted text is skipped, so 'Day' adds no day, and an unclosed quote hides all that follows it. A
// lone a adds nothing; the AM/PM unit takes a/p, am/pm or ampm.
TEST(DateTimeFormatUnitsEh, Table) {
  using U = TCalendarDateTimeUnitsEh;
  const struct {
    const char* Format;
    U Expected;
  } Cases[] = {
      {"hh:mm 'Day' AM/PM", U{cdtuHourEh, cdtuMonthEh, cdtuAmPmEh}},
      {"yyyy-mm-dd hh:nn:ss", U{cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh, cdtuMinuteEh, cdtuSecondEh}},
      {"h:n a/p", U{cdtuHourEh, cdtuMinuteEh, cdtuAmPmEh}},
      {"hh ampm", U{cdtuHourEh, cdtuAmPmEh}},
      {"\"yyyy\" a d", U{cdtuDayEh}},
      {"'unclosed y", U{}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Format);
    EXPECT_EQ(GetDateTimeFormatUnitsEh(QString::fromLatin1(C.Format)), C.Expected);
  }
}

TEST(LocaleTimeFormatEh, FromTheUserLocale) {
  // AmPmPrefix starts as true so that the false expected for en_US has to be written by the call.
  bool Is24Hour = false, AmPmPrefix = true;
  {
    TUserLocaleScope Scope(QStringLiteral("en_US"));
    GetLocaleTimeFormatEh(Is24Hour, AmPmPrefix);
    EXPECT_FALSE(Is24Hour);
    EXPECT_FALSE(AmPmPrefix);
  }
  // The first scope has ended with its block, so the two locales do not nest.
  TUserLocaleScope Scope(QStringLiteral("de_DE"));
  GetLocaleTimeFormatEh(Is24Hour, AmPmPrefix);
  EXPECT_TRUE(Is24Hour);
}

TEST(DateTimePartsEh, MillisecondsAndTimePart) {
  // The 999 milliseconds are cut off, not rounded up to second 10.
  EXPECT_EQ(TruncMillisecondsEh(EncodeDateTime(2024, 5, 19, 14, 5, 9, 999)), EncodeDateTime(2024, 5, 19, 14, 5, 9, 0));
  TDateTime Value = EncodeDateTime(2024, 5, 19, 8, 0, 0, 0);
  SetTimePartEh(Value, EncodeTime(18, 30, 0, 0));
  EXPECT_EQ(Value, EncodeDateTime(2024, 5, 19, 18, 30, 0, 0));
  TDateTime Old = -2.25;  // 1899-12-28 06:00
  // Before the zero date the fraction still counts forward within the day, so the new time is
  // subtracted: -2 - 0.5 = -2.5, noon of the same 28 December.
  SetTimePartEh(Old, 0.5);
  EXPECT_EQ(Old, -2.5);
}

// The sign follows the whole days, so the half day before 30 Dec 1899
// (whole days 0) takes the time forward, and the time's own sign is lost.
TEST(DateTimePartsEh, ReplaceTime) {
  struct Case {
    const char* Name;
    TDateTime Value, Time, Expected;
  } const Cases[] = {
      {"positive date", EncodeDateTime(2024, 6, 15, 8, 0, 0, 0), 1.75, EncodeDateTime(2024, 6, 15, 18, 0, 0, 0)},
      {"negative date", -2.25, 0.5, -2.5},
      {"negative time", 3.25, -1.5, 3.5},
      {"whole days zero", -0.25, 0.75, 0.75},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDateTime Value = C.Value;
    // Only the fraction of the new time is used: 1.75 sets 18:00 and does not move the date. For
    // 3.25 and -1.5 the whole days 3 stay and 0.5 is added, giving 3.5.
    ReplaceTimeEh(Value, C.Time);
    EXPECT_DOUBLE_EQ(Value, C.Expected);
  }
}

// The numeric and text sets do not complement each other: ftLargeint is in neither, so a false
// from one test says nothing about the other. The variant test differs again, taking Int64 but not
// UInt64, Boolean or a date.
TEST(FieldTypesEh, Sets) {
  EXPECT_FALSE(IsNumericFieldTypeEh(ftLargeint));
  EXPECT_FALSE(IsTextFieldTypeEh(ftLargeint));
  EXPECT_FALSE(IsNumericFieldTypeEh(ftAutoInc));
  EXPECT_TRUE(IsNumericFieldTypeEh(ftFMTBcd));
  EXPECT_TRUE(IsTextFieldTypeEh(ftGuid));
  EXPECT_FALSE(IsTextFieldTypeEh(ftBlob));
  EXPECT_TRUE(VarIsNumericEh(Variant(Int64(1))));
  EXPECT_FALSE(VarIsNumericEh(Variant(UInt64(1))));
  EXPECT_FALSE(VarIsNumericEh(Variant(true)));
  EXPECT_FALSE(VarIsNumericEh(VarFromDateTime(1)));
}

TEST(ArrayRangesEh, InsertAndDelete) {
  TVariantArrayEh A{"a", "b", "c"};
  // The opened places are not cleared. The tail "b", "c" is copied to 3 and 4, while 1 and 2 keep
  // their old values until the caller overwrites them.
  ArrayInsertRange(A, 1, 2);
  EXPECT_EQ(A, (TVariantArrayEh{"a", "b", "c", "b", "c"}));
  ArrayInsertRange(A, 5, 1);  // at the end: an Unassigned place
  EXPECT_TRUE(VarIsEmpty(A.back()));
  // Removes "b", "c", "b" from the six elements, which leaves "a", "c" and the Unassigned one.
  ArrayDeleteRange(A, 1, 3);
  EXPECT_EQ(A.size(), 3u);
  EXPECT_EQ(A[1], Variant("c"));
  EXPECT_RAISES(ArrayInsertRange(A, 0, -1), Exception, "ArrayInsertRange: (Amount < 0)");
  // The array has 3 elements: inserting at 3 would append, while 4 is past the end. Likewise the
  // deletion below asks for 2 + 2 = 4 elements and raises.
  EXPECT_RAISES(ArrayInsertRange(A, 4, 1), Exception, "ArrayInsertRange: StartIndex > Length(Extents)");
  EXPECT_RAISES(ArrayDeleteRange(A, 0, -1), Exception, "ArrayDeleteRange: (Amount < 0)");
  EXPECT_RAISES(ArrayDeleteRange(A, 2, 2), Exception, "ArrayDeleteRange: StartIndex + Amount > Length(Extents)");
  // The refused calls have left the length as it was.
  EXPECT_EQ(A.size(), 3u);
}

// ---------------------------------------------------------------------------
// field values

class FieldValuesEh : public ::testing::Test {
protected:
  // Invariant settings fix the separators and the date order that the expected texts rely on. The
  // field definitions have to be in place before Open, and only the string field gets a size.
  void SetUp() override {
    FormatSettings() = TFormatSettings::Invariant();
    for (auto [Name, Type] : {std::pair{"I", ftInteger}, {"F", ftFloat}, {"B", ftBCD}, {"D", ftDate},
                              {"T", ftTime}, {"S", ftString}})
      DataSet.FieldDefs()->Add(QString::fromLatin1(Name), Type, Type == ftString ? 20 : 0);
    DataSet.Open();
  }
  TField* field(const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

  TFormatSettingsScope Keep;
  TRowListDataSet DataSet{nullptr};
};

TEST_F(FieldValuesEh, Table) {
  // Without a format, the precision of 3 significant digits turns 3.14159 into 3.14. A format
  // takes over from it: "0.0000" gives 3.1416.
  static_cast<TFloatField*>(field("F"))->SetPrecision(3);
  const struct {
    const char* Name;
    const char* Field;
    Variant Value;
    const char* Format;
    const char* Expected;
  } Cases[] = {
      {"Null", "I", Null(), "", ""},
      {"integer", "I", 1234, "", "1234"},
      {"integer with a format", "I", 1234, "#,##0", "1,234"},
      {"float by precision", "F", 3.14159, "", "3.14"},
      {"float with a format", "F", 3.14159, "0.0000", "3.1416"},
      {"bcd", "B", Currency(2.5), "", "2.5"},
      {"date", "D", VarFromDateTime(EncodeDate(2024, 5, 19)), "", "05/19/2024"},
      {"date with a format", "D", VarFromDateTime(EncodeDate(2024, 5, 19)), "yyyy", "2024"},
      {"time", "T", VarFromDateTime(EncodeTime(14, 5, 9, 0)), "", "14:05:09"},
      {"text", "S", Variant("abc"), "", "abc"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FormatFieldValueEh(C.Value, field(C.Field), QString::fromLatin1(C.Format)),
              QString::fromLatin1(C.Expected));
  }
  // An empty format argument falls back to the field's own display format. This is set only after
  // the table, whose plain integer row expects "1234" and would otherwise get "001234".
  static_cast<TNumericField*>(field("I"))->SetDisplayFormat(QStringLiteral("000000"));
  EXPECT_EQ(FormatFieldValueEh(12, field("I"), String()), QStringLiteral("000012"));
  static_cast<TFloatField*>(field("F"))->SetCurrency(true);
  EXPECT_EQ(FormatFieldValueEh(2.5, field("F"), String()), FloatToStrF(2.5, ffCurrency, 3, 2));
}

// ---------------------------------------------------------------------------
// pictures from blob fields

// A 2 x 1 bitmap file: red, blue.
QByteArray bitmapFile() {
  TBitmap Bitmap;
  Bitmap.SetSize(2, 1);
  Bitmap.Canvas()->SetPixels(0, 0, clRed);
  Bitmap.Canvas()->SetPixels(1, 0, clBlue);
  TMemoryStream Stream;
  Bitmap.SaveToStream(&Stream);
  // The constructor copies the bytes, so the result stays valid after the local stream is gone.
  return QByteArray(static_cast<const char*>(Stream.Memory()), int(Stream.Size()));
}

// Builds the 8 bytes that precede a picture in a graphic field. Size is passed apart from Data so
// that a test can state a length that does not match.
QByteArray withHeader(const QByteArray& Data, Cardinal Size) {
  QByteArray Header(8, '\0');
  Header[0] = 1;     // Count
  Header[3] = 1;     // HeaderType $0100
  // The length is stored low byte first: 300, or $012C, becomes 2C 01 00 00.
  for (int I = 0; I < 4; ++I) Header[4 + I] = char((Size >> (8 * I)) & 0xFF);
  return Header + Data;
}

class PicturesEh : public ::testing::Test {
protected:
  // The row is added before opening, and the dataset then stays in edit state because the tests
  // write to the blob field.
  void SetUp() override {
    DataSet.FieldDefs()->Add(QStringLiteral("P"), ftGraphic);
    DataSet.FieldDefs()->Add(QStringLiteral("N"), ftInteger);
    DataSet.AppendRow({Null(), 1});
    DataSet.Open();
    DataSet.Edit();
  }
  // Cancel drops the edited row instead of posting it. Providers registered by a test are global,
  // so they are released here too.
  void TearDown() override {
    DataSet.Cancel();
    FreeGraphicProvidersEh();
  }
  // The cast is unchecked and holds because the field P is defined as ftGraphic.
  TBlobField* blob() { return static_cast<TBlobField*>(DataSet.FieldByName(QStringLiteral("P"))); }
  void store(const QByteArray& Bytes) { blob()->SetAsBytes(TBytes(Bytes.begin(), Bytes.end())); }
  // The created graphic belongs to the caller, and the deleter releases it through Free.
  std::unique_ptr<TGraphic, void (*)(TGraphic*)> graphic() {
    return {CreateGraphicFromFieldEh(blob()), [](TGraphic* G) {
              if (G) G->Free();
            }};
  }

  TRowListDataSet DataSet{nullptr};
};

// The stated length equals the number of bytes after the header, so the 8 bytes are skipped and
// the bitmap loads. The blue second pixel shows that reading began at the right byte.
TEST_F(PicturesEh, HeaderSkippedWhenItMatches) {
  const QByteArray File = bitmapFile();
  store(withHeader(File, Cardinal(File.size())));
  auto G = graphic();
  ASSERT_TRUE(Is<TBitmap>(G.get()));
  EXPECT_EQ(G->Width(), 2);
  EXPECT_TRUE(static_cast<TBitmap*>(G.get())->IgnorePalette());
  EXPECT_EQ(static_cast<TBitmap*>(G.get())->Canvas()->Pixels(1, 0), clBlue);
}

// One byte too many in the stated length, and the 8 bytes count as picture data. The stream then
// begins with the header instead of "BM".
TEST_F(PicturesEh, HeaderOffByOneIsReadFromTheStart) {
  const QByteArray File = bitmapFile();
  store(withHeader(File, Cardinal(File.size() + 1)));
  auto G = graphic();
  ASSERT_TRUE(Is<TBitmap>(G.get()));  // no provider knows the bytes: a bitmap
  EXPECT_TRUE(G->Empty());            // that could not read them
}

TEST_F(PicturesEh, UnreadableDataRaisesOnlyWhenAsked) {
  // Twenty bytes keep the "BM" signature but end inside the bitmap's headers, so the class is
  // recognised and loading fails.
  store(bitmapFile().left(20));
  EXPECT_TRUE(graphic()->Empty());
  // The second argument lets the error out; by default the caller gets an empty graphic instead.
  EXPECT_THROW(CreateGraphicFromFieldEh(blob(), true), EInvalidGraphic);
}

TEST_F(PicturesEh, HeaderIgnoredWhenTheFieldHasNone) {
  const QByteArray File = bitmapFile();
  // With the field's flag off even a correct header is not skipped, so the same bytes that load in
  // the first test now fail, and the bare file loads.
  blob()->SetGraphicHeader(false);
  store(withHeader(File, Cardinal(File.size())));
  EXPECT_TRUE(graphic()->Empty());
  store(File);
  EXPECT_EQ(graphic()->Width(), 2);
}

// A null field or one that is no blob gives a null graphic. The picture function still returns an
// object, only without a graphic, so its caller has something to free either way.
TEST_F(PicturesEh, NoPictureWithoutABlobField) {
  EXPECT_EQ(CreateGraphicFromFieldEh(nullptr), nullptr);
  EXPECT_EQ(CreateGraphicFromFieldEh(DataSet.FieldByName(QStringLiteral("N"))), nullptr);
  std::unique_ptr<TPicture, void (*)(TPicture*)> Picture(CreatePictureFromFieldEh(nullptr),
                                                         [](TPicture* P) { P->Free(); });
  EXPECT_EQ(Picture->Graphic(), nullptr);
  store(bitmapFile());
  LoadPictureFromFieldEh(blob(), Picture.get());
  EXPECT_EQ(Picture->Width(), 2);
}

// A provider that claims everything for a graphic class that refuses to load.
class TFailingGraphic : public TBitmap {
  RTL_CLASS_META(TFailingGraphic, TBitmap, TGraphicClassOf<TFailingGraphic>)
public:
  static bool CanLoadFromStream(TStream*) { return false; }
  // Raises EReadError and not EInvalidGraphic, to tell apart the errors that loading holds back
  // from those it lets through.
  void LoadFromStream(TStream*) override { throw EReadError(QStringLiteral("Stream read error")); }
};

class TGreedyProvider : public TGraphicProviderEh {
  RTL_CLASS_META(TGreedyProvider, TGraphicProviderEh, TGraphicProviderClassOfEh<TGreedyProvider>)
public:
  // Neither the bytes nor the length is looked at, so this provider wins whenever it is asked
  // first.
  static TClass GetImageClassForStream(const Byte*, Integer) { return TFailingGraphic::StaticClass(); }
};

TEST_F(PicturesEh, ProvidersNewestFirstAndOtherErrorsPropagate) {
  EXPECT_EQ(GraphicProviderCountEh(), 2);
  const Byte Bm[] = {'B', 'M'};
  EXPECT_EQ(GetImageClassForStreamEh(Bm, 2), TBitmap::StaticClass());
  EXPECT_EQ(GetImageClassForStreamEh(Bm, 1), nullptr);  // too short to tell
  RegisterGraphicProviderEh(TGreedyProvider::StaticClass());
  // Registering the same class again adds no second entry: the count goes from 2 to 3, not to 4.
  RegisterGraphicProviderEh(TGreedyProvider::StaticClass());
  EXPECT_EQ(GraphicProviderCountEh(), 3);
  // The same two bytes gave TBitmap before, so the provider registered last is asked first.
  EXPECT_EQ(GetImageClassForStreamEh(Bm, 2), TFailingGraphic::StaticClass());
  store(bitmapFile());
  // The raise argument is left at its default, which holds back EInvalidGraphic, yet the read
  // error still reaches the caller.
  EXPECT_THROW(CreateGraphicFromFieldEh(blob()), EReadError);
}

}  // namespace
