/*
 * Tests the stream classes from raw memory blocks up to files: growth and shrinking, reads at the
 * end, fixed-size values, copying, text encodings and operating system errors. A stream has one
 * position shared by reads and writes, so many tests seek or rewind between writing and reading
 * back. Content is compared byte for byte through helpers that look at the block or the file
 * directly, so a fault in the read calls cannot hide a fault in the write calls.
 */
#include "platform/rtl/streams.h"

#include "platform/rtl/ansistring.h"
#include "tests/support/testing.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

namespace {

// Copies the block from its start and for Size() bytes, ignoring both the position and the unused
// capacity behind the content.
TBytes contentOf(TMemoryStream& S) {
  const auto* P = static_cast<const Byte*>(S.Memory());
  return TBytes(P, P + S.Size());
}

TBytes fileBytes(const String& FileName) {
  const QByteArray Data = FileBytes(FileName);
  return TBytes(Data.begin(), Data.end());
}

// The terminating zero is not written, so "abc" adds three bytes.
void writeText(TStream& S, const char* Text) { S.WriteBuffer(Text, static_cast<Int64>(std::strlen(Text))); }

// Grows by doubling from 4096 and can be told to fail, as a derived stream
// with its own growth policy would.
class TDoublingStream : public TMemoryStream {
public:
  bool FailGrowth = false;
  int ReallocCalls = 0;

protected:
  // NewCapacity goes in as the request and comes back as the capacity chosen, which is why it is a
  // reference. Requests that do not grow the block pass unchanged to the base.
  void* Realloc(Int64& NewCapacity) override {
    ++ReallocCalls;
    // Failure is reported by a null result before anything is touched; shrinking still works while
    // FailGrowth is set.
    if (FailGrowth && NewCapacity > Capacity()) return nullptr;
    if (NewCapacity > Capacity()) {
      // An empty stream starts from 4096, because doubling 0 would loop for ever.
      Int64 Doubled = Capacity() ? Capacity() : 4096;
      while (Doubled < NewCapacity) Doubled *= 2;
      NewCapacity = Doubled;
    }
    return TMemoryStream::Realloc(NewCapacity);
  }
};

// Requests round up to the next multiple of 8192, so 8193 becomes 16384. A request equal to the
// current size stays exact: with size 100, asking for 100 gives 100, but asking for 50 gives 8192.
TEST(MemoryStreamTest, CapacityRoundsUpTo8192ForRequestsOtherThanTheSize) {
  struct Case {
    const char* Name;
    Int64 Size;
    Int64 Request;
    Int64 Expected;
  } Cases[] = {
      {"zero frees the block", 0, 0, 0},
      {"one byte", 0, 1, 8192},
      {"exactly one step", 0, 8192, 8192},
      {"one past a step", 0, 8193, 16384},
      {"request equal to the size is kept", 100, 100, 100},
      {"request below the size still rounds", 100, 50, 8192},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S;
    S.SetSize(C.Size);
    S.SetCapacity(C.Request);
    EXPECT_EQ(S.Capacity(), C.Expected);
  }
}

TEST(MemoryStreamTest, WritesGrowThroughTheOverridableRealloc) {
  TDoublingStream S;
  const TBytes Block(65536, 0xAB);
  S.WriteBuffer(Block.data(), 65536);
  EXPECT_EQ(S.Capacity(), 65536);
  // One byte past a full block of 65536 makes the override double it to 131072, while the size
  // grows by one.
  S.WriteUInt8(0xCD);
  EXPECT_EQ(S.Capacity(), 131072);
  EXPECT_EQ(S.Size(), 65537);
  TBytes Expected = Block;
  Expected.push_back(0xCD);
  EXPECT_EQ(contentOf(S), Expected);
}

TEST(MemoryStreamTest, FailedGrowthRaisesAndKeepsTheOldBlock) {
  TDoublingStream S;
  writeText(S, "abc");
  const void* Block = S.Memory();
  const Int64 Capacity = S.Capacity();
  S.FailGrowth = true;
  // One byte more than the whole capacity, so the write must grow the block wherever the position
  // stands.
  const TBytes Big(static_cast<size_t>(Capacity) + 1, 1);
  EXPECT_RAISES(S.WriteBuffer(Big.data(), static_cast<Int64>(Big.size())), EStreamError,
                "Out of memory while expanding memory stream");
  EXPECT_RAISES(S.SetSize(Capacity * 4), EStreamError, "Out of memory while expanding memory stream");
  // After both failures the block, capacity, size and position are as before; a stream that
  // updated any of them before the allocation succeeded would be caught here.
  EXPECT_EQ(S.Memory(), Block);
  EXPECT_EQ(S.Capacity(), Capacity);
  EXPECT_EQ(S.Size(), 3);
  EXPECT_EQ(S.Position(), 3);
  EXPECT_EQ(contentOf(S), (TBytes{'a', 'b', 'c'}));
}

// Blocks of 2 MB or more are mapped rather than taken from the heap; the
// content must survive every move across that limit and within it.
TEST(MemoryStreamTest, ContentSurvivesGrowingAndShrinkingAcrossTheMappedLimit) {
  constexpr Int64 MB = Int64(1) << 20;
  // Each step starts from what the previous one left, so their order decides which move is
  // exercised, from heap to mapped memory and back.
  struct Step {
    const char* Name;
    Int64 Capacity;  // set before the bytes are checked; 0 leaves it
    Int64 Size;      // the stream's size after the step
  } Steps[] = {
      {"heap", 0, MB},
      {"heap to mapped", 3 * MB, MB},
      {"written up to the mapped capacity", 0, 3 * MB},
      {"grown by writes past a huge page", 0, 9 * MB + 5},
      {"within the same huge page", 9 * MB + 8192, 9 * MB + 5},
      {"mapped shrunk", 0, 4 * MB + 1},
      {"mapped to heap", 0, MB / 2},
      {"heap to nothing", 0, 0},
  };
  // The first term alone repeats every 256 bytes and would not notice data moved by a multiple of
  // that. The second shifts the pattern every 4099 bytes: index 0 gives 0, index 8192 gives 1.
  auto byteAt = [](Int64 I) { return Byte((I * 7 + I / 4099) & 0xFF); };
  TMemoryStream S;
  for (const Step& C : Steps) {
    SCOPED_TRACE(C.Name);
    if (C.Size > S.Size()) {
      std::vector<Byte> Tail(static_cast<size_t>(C.Size - S.Size()));
      // The index counts from the start of the stream, not of Tail, so bytes written in different
      // steps form one continuous pattern.
      for (size_t I = 0; I < Tail.size(); ++I) Tail[I] = byteAt(S.Size() + Int64(I));
      S.Seek(0, soEnd);
      S.WriteBuffer(Tail.data(), Int64(Tail.size()));
    } else if (C.Size < S.Size()) {
      // The size drops first so that the capacity request after it equals the size. In the last
      // step both are 0, which releases the block and makes the null check after the loop hold.
      S.SetSize(C.Size);
      S.SetCapacity(C.Size);
    }
    if (C.Capacity) S.SetCapacity(C.Capacity);
    ASSERT_EQ(S.Size(), C.Size);
    EXPECT_GE(S.Capacity(), S.Size());
    const auto* Bytes = static_cast<const Byte*>(S.Memory());
    Int64 Wrong = 0;
    // Mismatches are counted and checked once, since a check per byte could print millions of
    // failures.
    for (Int64 I = 0; I < S.Size(); ++I) Wrong += Bytes[I] != byteAt(I);
    EXPECT_EQ(Wrong, 0);
  }
  EXPECT_EQ(S.Memory(), nullptr);
}

// A mapped block given back serves the next large stream, so that it does
// not touch fresh pages; what the first stream wrote must not show through
// where the next one grows without writing.
TEST(MemoryStreamTest, AGivenBackMappedBlockServesTheNextStreamWithZerosWhereItGrows) {
  constexpr Int64 MB = Int64(1) << 20;
  const void* First = nullptr;
  {
    TMemoryStream S;
    // Filled with ones so that any byte left over from this stream can be told from the zeros the
    // next one needs.
    const std::vector<Byte> Ones(static_cast<size_t>(5 * MB), 1);
    S.WriteBuffer(Ones.data(), Int64(Ones.size()));
    First = S.Memory();
  }
  TMemoryStream S;
  S.SetSize(3 * MB);
  // The same address shows that the block was reused, and the capacity of at least 5 MB shows that
  // it was not cut down to the 3 MB asked for.
  EXPECT_EQ(S.Memory(), First);
  EXPECT_GE(S.Capacity(), 5 * MB);
  // This position is 1 MB past the size. The write then exposes the gap from 3 to 4 MB, which held
  // ones before, so both the area grown by SetSize and the gap must read as zero.
  S.Seek(4 * MB, soBeginning);
  writeText(S, "z");
  const auto* Bytes = static_cast<const Byte*>(S.Memory());
  EXPECT_EQ(std::count(Bytes, Bytes + 4 * MB, Byte(0)), 4 * MB);
  EXPECT_EQ(Bytes[4 * MB], Byte('z'));
}

TEST(MemoryStreamTest, ReadsStopAtTheEndAndReadBufferRaises) {
  TMemoryStream S;
  writeText(S, "abcde");
  S.SetPosition(3);
  char Buf[8] = {};
  EXPECT_EQ(S.Read(Buf, 8), 2);
  EXPECT_EQ(std::string(Buf, 2), "de");
  EXPECT_EQ(S.Read(Buf, 8), 0);
  // A position past the end is allowed; reading there returns 0 bytes and does not raise.
  S.SetPosition(100);
  EXPECT_EQ(S.Read(Buf, 1), 0);
  S.SetPosition(2);
  // Three bytes remain and four are asked for. Read would return the three, but ReadBuffer
  // promises the full count and raises.
  EXPECT_RAISES(S.ReadBuffer(Buf, 4), EReadError, "Stream read error");
  S.SetPosition(0);
  EXPECT_RAISES(S.ReadBuffer(Buf, -1), EReadError, "Stream read error");
}

TEST(MemoryStreamTest, WritingBeyondTheEndLeavesAZeroGap) {
  TMemoryStream S;
  writeText(S, "ab");
  // An offset of 2 from the end of two bytes gives position 4, so bytes 2 and 3 form the gap.
  S.Seek(2, soEnd);
  writeText(S, "z");
  EXPECT_EQ(contentOf(S), (TBytes{'a', 'b', 0, 0, 'z'}));
  S.SetSize(8);
  EXPECT_EQ(contentOf(S), (TBytes{'a', 'b', 0, 0, 'z', 0, 0, 0}));
}

TEST(MemoryStreamTest, ShrinkingMovesAPositionPastTheEndToTheEnd) {
  TMemoryStream S;
  writeText(S, "abcdef");
  S.SetPosition(2);
  // Position 2 still lies inside the four bytes and stays; later, position 4 is beyond a size of 1
  // and is pulled back to 1.
  S.SetSize(4);
  EXPECT_EQ(S.Position(), 2);
  S.SetPosition(4);
  S.SetSize(1);
  EXPECT_EQ(S.Position(), 1);
  S.Clear();
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Position(), 0);
  EXPECT_EQ(S.Capacity(), 0);
  EXPECT_EQ(S.Memory(), nullptr);
}

// Comparing with literal bytes fixes the stored format; a round trip alone would also pass if
// reads and writes shared the same wrong byte order.
TEST(StreamTest, LittleEndianValuesHaveTheirExactBytes) {
  TMemoryStream S;
  S.WriteInt8(-2);
  S.WriteUInt8(0xFE);
  S.WriteInt16(-2);
  S.WriteUInt16(0x1234);
  S.WriteInt32(-2);
  S.WriteUInt32(0x12345678);
  S.WriteInt64(-2);
  S.WriteUInt64(0x0102030405060708ULL);
  S.WriteDouble(1.0);
  const TBytes Expected = {
      0xFE,                                            // int8 -2
      0xFE,                                            // uint8
      0xFE, 0xFF,                                      // int16 -2
      0x34, 0x12,                                      // uint16
      0xFE, 0xFF, 0xFF, 0xFF,                          // int32 -2
      0x78, 0x56, 0x34, 0x12,                          // uint32
      0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // int64 -2
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // uint64
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // double 1.0
  };
  EXPECT_EQ(contentOf(S), Expected);

  // The values carry no type marks, so they must be read back in the order they were written.
  S.SetPosition(0);
  EXPECT_EQ(S.ReadInt8(), -2);
  EXPECT_EQ(S.ReadUInt8(), 0xFE);
  EXPECT_EQ(S.ReadInt16(), -2);
  EXPECT_EQ(S.ReadUInt16(), 0x1234);
  EXPECT_EQ(S.ReadInt32(), -2);
  EXPECT_EQ(S.ReadUInt32(), 0x12345678u);
  EXPECT_EQ(S.ReadInt64(), -2);
  EXPECT_EQ(S.ReadUInt64(), 0x0102030405060708ULL);
  EXPECT_EQ(S.ReadDouble(), 1.0);
  // The 38 bytes are used up, so even a one-byte read fails.
  EXPECT_RAISES(S.ReadUInt8(), EReadError, "Stream read error");
}

TEST(StreamTest, ShortValuesRaiseAtEveryTruncation) {
  for (Int64 Size = 0; Size < 8; ++Size) {
    SCOPED_TRACE(Size);
    TMemoryStream S;
    // The zero-filled content has 0 to 7 bytes, each too short for an 8-byte value.
    S.SetSize(Size);
    EXPECT_RAISES(S.ReadInt64(), EReadError, "Stream read error");
    // Rewinding gives the next read the same bytes, wherever the failed one left the position.
    S.SetPosition(0);
    EXPECT_RAISES(S.ReadDouble(), EReadError, "Stream read error");
    if (Size < 4) {
      S.SetPosition(0);
      EXPECT_RAISES(S.ReadInt32(), EReadError, "Stream read error");
    }
  }
}

// From position 1 three bytes are left, so a count of 4 fails although the stream holds four. The
// count of 2^50 has to end in the same read error and not in a failed allocation.
TEST(StreamTest, ReadBytesChecksTheLengthAgainstTheBytesLeft) {
  TMemoryStream S;
  writeText(S, "abcd");
  S.SetPosition(1);
  struct Case {
    const char* Name;
    Int64 Count;
  } Bad[] = {{"one past the end", 4}, {"negative", -1}, {"absurd length", Int64(1) << 50}};
  for (const Case& C : Bad) {
    SCOPED_TRACE(C.Name);
    EXPECT_RAISES(S.ReadBytes(C.Count), EReadError, "Stream read error");
    // The refusal comes before any byte is consumed, so the next case and the valid read below
    // start at the same place.
    EXPECT_EQ(S.Position(), 1);
  }
  EXPECT_EQ(S.ReadBytes(3), (TBytes{'b', 'c', 'd'}));
  EXPECT_EQ(S.ReadBytes(0), TBytes());
}

TEST(StreamTest, CopyFromCopiesFromThePositionOrAllWhenCountIsNotPositive) {
  TMemoryStream Source;
  writeText(Source, "0123456789");
  for (Int64 Count : {0, -5}) {
    SCOPED_TRACE(Count);
    TMemoryStream Target;
    // A count of 0 or less ignores this position and copies the source from its start, giving 10
    // bytes and not 3.
    Source.SetPosition(7);
    EXPECT_EQ(Target.CopyFrom(&Source, Count), 10);
    EXPECT_EQ(contentOf(Target), contentOf(Source));
  }
  TMemoryStream Target;
  Source.SetPosition(2);
  EXPECT_EQ(Target.CopyFrom(&Source, 3), 3);
  EXPECT_EQ(contentOf(Target), (TBytes{'2', '3', '4'}));
  // The copy before moved the source to position 5, so five bytes are left and six are too many.
  EXPECT_RAISES(Target.CopyFrom(&Source, 6), EReadError, "Stream read error");
}

TEST(StreamTest, CopyFromMovesMoreThanOneBufferFull) {
  TMemoryStream Source;
  TBytes Data(200000);
  for (size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<Byte>(I * 7);
  Source.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  TMemoryStream Target;
  Target.CopyFrom(&Source, 0);
  // The comparison covers length as well as content, so a lost or repeated chunk shows up.
  EXPECT_EQ(contentOf(Target), Data);
}

TEST(BytesStreamTest, StartsWithTheBytesAndKeepsItsArrayAsTheBlock) {
  TBytesStream S(TBytes{1, 2, 3});
  EXPECT_EQ(S.Size(), 3);
  // The given array is the block itself, so the capacity is its length and is not rounded until
  // the first growth.
  EXPECT_EQ(S.Capacity(), 3);
  EXPECT_EQ(S.Position(), 0);
  EXPECT_EQ(S.ReadUInt8(), 1);
  // The read moved the position to 1; without this seek the write would overwrite the second byte.
  S.Seek(0, soEnd);
  S.WriteUInt8(4);
  EXPECT_EQ(S.Size(), 4);
  EXPECT_EQ(S.Capacity(), 8192);
  // Bytes() spans the whole capacity, not just the content, so callers must cut it to Size() as
  // the last check does.
  EXPECT_EQ(S.Bytes().size(), 8192u);
  EXPECT_EQ(S.Memory(), S.Bytes().data());
  EXPECT_EQ(TBytes(S.Bytes().begin(), S.Bytes().begin() + 4), (TBytes{1, 2, 3, 4}));
}

TEST(StringStreamTest, EncodesWithTheDefaultCodePageUnlessGivenAnEncoding) {
  TStringStream Ansi(QStringLiteral("Привет"));
  EXPECT_EQ(Ansi.Encoding(), TEncoding::Default());
  // Limited to Size(), as the array may be longer than the text. The expected bytes are one per
  // letter, from Windows code page 1251.
  EXPECT_EQ(TBytes(Ansi.Bytes().begin(), Ansi.Bytes().begin() + Ansi.Size()),
            (TBytes{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}));
  EXPECT_EQ(Ansi.DataString(), QStringLiteral("Привет"));

  TStringStream Utf8(QStringLiteral("Ж"), TEncoding::UTF8());
  EXPECT_EQ(Utf8.Size(), 2);
  // The stream opens at position 0, so writing without this seek would replace the first letter.
  Utf8.Seek(0, soEnd);
  Utf8.WriteString(QStringLiteral("ё!"));
  EXPECT_EQ(Utf8.DataString(), QStringLiteral("Жё!"));
  Utf8.SetPosition(2);
  // The count is in bytes, not characters: position 2 lies after the two-byte first letter, and
  // two bytes make one more. A count past the end is cut to what is left.
  EXPECT_EQ(Utf8.ReadString(2), QStringLiteral("ё"));
  EXPECT_EQ(Utf8.ReadString(100), QStringLiteral("!"));
  EXPECT_EQ(Utf8.ReadString(1), QString());
}

// GoogleTest builds a new fixture for each test, so each gets its own folder, removed with its
// files when the fixture is destroyed.
class FileStreamTest : public ::testing::Test {
protected:
  String path(const char* Name) const { return Dir.filePath(QString::fromUtf8(Name)); }
  QTemporaryDir Dir;
};

// Each block closes its stream before the next opens the same file, so the steps see one another's
// results on disk.
TEST_F(FileStreamTest, CreateTruncatesAndOpenWriteKeepsTheRest) {
  const String Name = path("a.bin");
  {
    TFileStream F(Name, fmCreate | fmShareExclusive);
    writeText(F, "hello world");
  }
  {
    TFileStream F(Name, fmOpenWrite | fmShareDenyNone);
    // Opening for writing neither truncates nor appends: one byte at position 0 turns "hello" into
    // "Jello" and the length stays 11.
    writeText(F, "J");
    EXPECT_EQ(F.Size(), 11);
  }
  EXPECT_EQ(fileBytes(Name), (TBytes{'J', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}));
  {
    TFileStream F(Name, fmOpenReadWrite);
    // Position 9 falls outside the new size of 5, so cutting the file must bring the position back
    // to 5.
    F.SetPosition(9);
    F.SetSize(5);
    EXPECT_EQ(F.Position(), 5);
    EXPECT_EQ(F.ReadBytes(0), TBytes());
  }
  {
    TFileStream F(Name, fmOpenRead);
    EXPECT_EQ(F.ReadBytes(F.Size()), (TBytes{'J', 'e', 'l', 'l', 'o'}));
    EXPECT_RAISES(writeText(F, "x"), EWriteError, "Stream write error");
  }
  // Creating over an existing file empties it; five bytes were there before.
  TFileStream F(Name, fmCreate);
  EXPECT_EQ(F.Size(), 0);
}

TEST_F(FileStreamTest, FailuresCarryTheFileNameAndTheOsText) {
  const String Missing = path("missing.txt");
  const String InMissingFolder = path("nowhere/new.txt");
  const String Folder = Dir.path();
  EXPECT_RAISES(TFileStream F(Missing, fmOpenRead), EFOpenError,
                QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(Missing));
  // Opening for reading and writing does not create a missing file; that takes fmCreate.
  EXPECT_RAISES(TFileStream F(Missing, fmOpenReadWrite), EFOpenError,
                QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(Missing));
  EXPECT_RAISES(TFileStream F(InMissingFolder, fmCreate), EFCreateError,
                QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(InMissingFolder));
  // On POSIX systems the open call itself accepts a directory for reading, so this refusal needs
  // its own check.
  EXPECT_RAISES(TFileStream F(Folder, fmOpenRead), EFOpenError,
                QStringLiteral("Cannot open file \"%1\". Is a directory").arg(Folder));
  EXPECT_RAISES(TFileStream F(Folder, fmCreate), EFCreateError,
                QStringLiteral("Cannot create file \"%1\". Is a directory").arg(Folder));
}

TEST_F(FileStreamTest, MemoryStreamsSaveAndLoadWholeFiles) {
  const String Name = path("m.bin");
  TMemoryStream Out;
  writeText(Out, "content");
  // Saving writes from the start whatever the position is, and afterwards the position must still
  // be 3.
  Out.SetPosition(3);
  Out.SaveToFile(Name);
  EXPECT_EQ(Out.Position(), 3);
  EXPECT_EQ(fileBytes(Name), (TBytes{'c', 'o', 'n', 't', 'e', 'n', 't'}));

  TMemoryStream In;
  // Longer than the file on purpose: bytes that loading failed to drop would show behind the new
  // content.
  writeText(In, "old content that is longer");
  In.LoadFromFile(Name);
  EXPECT_EQ(contentOf(In), contentOf(Out));

  TMemoryStream Copy;
  Copy.LoadFromStream(&In);
  EXPECT_EQ(contentOf(Copy), contentOf(Out));
  EXPECT_RAISES(In.LoadFromFile(path("none")), EFOpenError,
                QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("none")));
  EXPECT_RAISES(Out.SaveToFile(path("none/x")), EFCreateError,
                QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(path("none/x")));
}

}  // namespace
