/*
 * Checks component streaming: a writer turns a component tree into tagged binary values, a reader
 * rebuilds the tree, and a text form converts both ways. TProbe publishes a wide range of property
 * kinds, and makeRichProbe fills one as the common sample for round trips, truncation and
 * corruption. Properties equal to their declared default, or to those of a given ancestor, are
 * left out, so constructors must set the declared defaults. References are stored by name and set
 * once the tree is read, before Loaded runs. A writer buffers, so it has to be destroyed before
 * its stream is examined.
 */
#include "platform/rtl/filer.h"

#include "platform/rtl/collection.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"

#include "tests/support/testing.h"

#include <QStringList>

#include <memory>

namespace {

// ---------------------------------------------------------------------------
// Test classes

// The class of the golden stream: one published integer.
class TFoo : public TComponent {
  RTL_CLASS(TFoo, TComponent)
public:
  explicit TFoo(TComponent* AOwner) : TComponent(AOwner) {}
  Integer FWidth = 0;
  static void DescribeProperties(TPropertyTable& P) { P.Add("Width", &TFoo::FWidth, &TFoo::FWidth).Default(0); }
};

RTL_ENUM(TProbeKind, pkPlain, pkFancy, pkWild)
RTL_ENUM(TProbeOption, poBold, poItalic, poUnderline)
using TProbeOptions = TSet<TProbeOption>;
// Numbers listed here are streamed as identifiers: 0xFF0000 comes out as clBlue in the text form.
const TIdentMapEntry ProbeColors[] = {{0x0000FF, "clRed"}, {0xFF0000, "clBlue"}};

// A sub-object streamed under dotted names.
class TProbeFont : public TPersistent {
  RTL_CLASS(TProbeFont, TPersistent)
public:
  String FName;
  Integer FSize = 8;
  static void DescribeProperties(TPropertyTable& P) {
    P.Add("Name", &TProbeFont::FName, &TProbeFont::FName);
    // Matches the initial FSize of 8. An 8 is not written, so a reader leaves the value the
    // constructor gave; if the two differed, a size would change on a round trip.
    P.Add("Size", &TProbeFont::FSize, &TProbeFont::FSize).Default(8);
  }
};

class TProbeItem : public TCollectionItem {
  RTL_CLASS(TProbeItem, TCollectionItem)
public:
  explicit TProbeItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String FCaption;
  Integer FSize = 0;
  // Not owned by the item. It is streamed as a component name and left out when null.
  TComponent* FLink = nullptr;
  static void DescribeProperties(TPropertyTable& P) {
    P.Add("Caption", &TProbeItem::FCaption, &TProbeItem::FCaption);
    P.Add("Size", &TProbeItem::FSize, &TProbeItem::FSize).Default(0);
    P.Add("Link", &TProbeItem::FLink, &TProbeItem::FLink);
  }
};

// Every kind of published value, a sub-object, lines, a collection, data of
// its own (DefineProperty, DefineBinaryProperty) and children: the owned
// components whose parent it is.  Counts live instances and logs Loaded.
class TProbe : public TComponent {
  RTL_CLASS(TProbe, TComponent)
public:
  // Creates the sub-objects itself: Font and Items have no setter, so a reader must find them
  // already there to fill them. FItems takes this probe as its owner and TProbeItem as the class
  // of its items.
  explicit TProbe(TComponent* AOwner)
      : TComponent(AOwner), FFont(new TProbeFont), FLines(new TStringList),
        FItems(new TOwnedCollection(this, TProbeItem::StaticClass())) {
    ++Live;
  }
  ~TProbe() override {
    FItems->Free();
    FLines->Free();
    FFont->Free();
    --Live;
  }

  // Goes up in the constructor and down in the destructor. Tests compare it before and after a
  // failed read to find probes that weren't freed.
  static inline int Live = 0;
  // Points at a list owned by the test that sets it. It has to go back to null before that list
  // dies, as Loaded writes through it whenever it is set.
  static inline QStringList* LoadedLog = nullptr;

  Integer FWidth = 0;
  Integer FColor = 0;
  TProbeKind FKind = pkPlain;
  bool FVisible = true;
  TProbeOptions FOptions;
  Char FLetter = u'A';
  Int64 FBig = 0;
  double FRatio = 0;
  float FScale = 0;
  Currency FPrice;
  TDateTime FStarted = 0;
  String FCaption;
  String FHint;
  bool FHintStored = true;
  Integer FCount = 0;
  Variant FData;
  TComponent* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  TProbeFont* FFont;
  TStringList* FLines;
  TOwnedCollection* FItems;
  // Differs from the Default(0) of its property, so it is the missing setter that keeps it out of
  // the stream.
  Integer FFixed = 7;
  std::vector<Integer> FExtra;
  TBytes FBlob;
  // The parent in the tree, separate from the owner: components of a tree share the root as owner
  // and nest through this field.
  TProbe* FParent = nullptr;

  TProbeFont* Font() const { return FFont; }
  TStrings* Lines() const { return FLines; }
  // Copies the strings, so FLines remains the object that the destructor frees.
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TCollection* Items() const { return FItems; }
  Integer Fixed() const { return FFixed; }
  bool IsHintStored() const { return FHintStored; }
  TProbeItem* Item(int Index) const { return static_cast<TProbeItem*>(FItems->Items(Index)); }

  static void DescribeProperties(TPropertyTable& P) {
    P.Add("Width", &TProbe::FWidth, &TProbe::FWidth).Default(0);
    P.Add("Color", &TProbe::FColor, &TProbe::FColor).Default(0).Idents(ProbeColors);
    P.Add("Kind", &TProbe::FKind, &TProbe::FKind).Default(pkPlain);
    P.Add("Visible", &TProbe::FVisible, &TProbe::FVisible).Default(true);
    P.Add("Options", &TProbe::FOptions, &TProbe::FOptions).Default(TProbeOptions{});
    P.Add("Letter", &TProbe::FLetter, &TProbe::FLetter).Default(Char(u'A'));
    P.Add("Big", &TProbe::FBig, &TProbe::FBig).Default(0);
    // Ratio, Scale, Price and Caption declare no default and are still left out at zero or empty.
    // The integer Count below, also without one, is written even as 0.
    P.Add("Ratio", &TProbe::FRatio, &TProbe::FRatio);
    P.Add("Scale", &TProbe::FScale, &TProbe::FScale);
    P.Add("Price", &TProbe::FPrice, &TProbe::FPrice);
    P.Add("Started", &TProbe::FStarted, &TProbe::FStarted).AsDateTime();
    P.Add("Caption", &TProbe::FCaption, &TProbe::FCaption);
    // IsHintStored is asked at write time; when it returns false the value is left out whatever it
    // holds.
    P.Add("Hint", &TProbe::FHint, &TProbe::FHint).Stored(&TProbe::IsHintStored);
    P.Add("Count", &TProbe::FCount, &TProbe::FCount);  // nodefault
    P.Add("Data", &TProbe::FData, &TProbe::FData);
    P.Add("Buddy", &TProbe::FBuddy, &TProbe::FBuddy);
    P.Add("OnClick", &TProbe::FOnClick, &TProbe::FOnClick);
    // Has a getter and no setter, yet it is streamed: the object's own properties go out as
    // Font.Name and Font.Size and are read into the existing font.
    P.Add("Font", &TProbe::Font);
    P.Add("Lines", &TProbe::Lines, &TProbe::SetLines);
    P.Add("Items", &TProbe::Items);
    P.Add("Fixed", &TProbe::Fixed).Default(0);
  }

  TComponent* GetParentComponent() const override { return FParent; }
  bool HasParent() const override { return true; }

protected:
  // The cast yields null for a parent of another class, which then counts as no parent.
  void SetParentComponent(TComponent* Value) override { FParent = dynamic_cast<TProbe*>(Value); }
  // Order is the position the stream gives a child, so one inserted between inherited components
  // lands at the same index as in the tree that was written.
  void SetChildOrder(TComponent* Child, int Order) override { Child->SetComponentIndex(Order); }
  // Walks what Root owns and reports the probes parented here. The root also takes those without a
  // parent, so none of them is lost; the others are reached through their own parent, which gives
  // each probe one place in the stream.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (int I = 0; I < Root->ComponentCount(); ++I) {
      auto* Child = dynamic_cast<TProbe*>(Root->Components(I));
      if (Child && (Child->FParent == this || (this == Root && !Child->FParent))) Proc(Child);
    }
  }
  void Loaded() override {
    TComponent::Loaded();
    // Adds the name of FBuddy, such as Root>Last, so the log shows whether references were set by
    // the time Loaded ran.
    if (LoadedLog) *LoadedLog << Name() + (FBuddy ? u'>' + FBuddy->Name() : String());
  }
  // Runs for reading and for writing; the filer picks the matching procedure. The last argument
  // says whether there is data, so an empty Extra or Blob writes nothing.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(QStringLiteral("Extra"), TReaderProc(this, &TProbe::readExtra),
                          TWriterProc(this, &TProbe::writeExtra), !FExtra.empty());
    Filer->DefineBinaryProperty(QStringLiteral("Blob"), TStreamProc(this, &TProbe::readBlob),
                                TStreamProc(this, &TProbe::writeBlob), !FBlob.empty());
  }

private:
  void readExtra(TReader* Reader) {
    // A second read replaces the numbers and doesn't add to them.
    FExtra.clear();
    // The list has no count in front. Numbers are read until the end marker, which ReadListEnd
    // then consumes so that the next property starts in the right place.
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) FExtra.push_back(Reader->ReadInteger());
    Reader->ReadListEnd();
  }
  void writeExtra(TWriter* Writer) {
    Writer->WriteListBegin();
    for (Integer V : FExtra) Writer->WriteInteger(V);
    Writer->WriteListEnd();
  }
  void readBlob(TStream* Stream) { FBlob = Stream->ReadBytes(Stream->Size()); }
  void writeBlob(TStream* Stream) { Stream->WriteBuffer(FBlob.data(), Int64(FBlob.size())); }
};

// ---------------------------------------------------------------------------
// Helpers

QByteArray written(TComponent* Root, TComponent* Ancestor = nullptr) {
  TMemoryStream Stream;
  // With no ancestor the component is written whole; with one, just the differences from it.
  Stream.WriteDescendent(Root, Ancestor);
  return StreamBytes(Stream);
}

// The text form, for readable comparisons.
String asText(const QByteArray& Binary) {
  auto Input = MemoryStreamOf(Binary);
  TMemoryStream Output;
  ObjectBinaryToText(Input.get(), &Output);
  return String::fromUtf8(StreamBytes(Output));
}

// The binary form of a text.
QByteArray binaryOf(const QByteArray& Text) {
  auto Input = MemoryStreamOf(Text);
  TMemoryStream Output;
  ObjectTextToBinary(Input.get(), &Output);
  return StreamBytes(Output);
}

// Collects what one writer call emits.
template <class F>
QByteArray emitted(F Write) {
  TMemoryStream Stream;
  {
    // The inner block ends the writer, which flushes its buffer to the stream. Without it
    // StreamBytes could miss the bytes still held.
    TWriter Writer(&Stream);
    Write(Writer);
  }
  return StreamBytes(Stream);
}

// A root with every kind of value set away from its default, a font, lines,
// items referring to components, data of its own and two levels of children.
TProbe* makeRichProbe() {
  // The caller has to call Free on the result, which also takes the three children, as Root owns
  // them.
  auto* Root = new TProbe(nullptr);
  Root->SetName(QStringLiteral("Root"));
  // The numbers and lengths below need the wider forms: 100000 takes four bytes, 3000000000 takes
  // eight, 0.1 + 0.2 takes 17 digits in text, and a hint of 300 characters passes the 255 of a
  // short string.
  Root->FWidth = 100000;
  Root->FColor = 0xFF0000;
  Root->FKind = pkWild;
  Root->FVisible = false;
  Root->FOptions = {poBold, poUnderline};
  Root->FLetter = u'Ж';
  Root->FBig = 3000000000LL;
  Root->FRatio = 0.1 + 0.2;
  Root->FScale = 1.25f;
  Root->FPrice = Currency::FromRaw(123456789);
  Root->FStarted = 45431.75;
  Root->FCaption = QStringLiteral("Привет, мир");
  Root->FHint = QString(300, u'h');
  Root->FCount = 0;
  Root->FData = Variant(-70000);
  Root->FFont->FName = QStringLiteral("Arial");
  Root->FFont->FSize = 12;
  Root->FLines->Add(QStringLiteral("first"));
  Root->FLines->Add(QStringLiteral("второй"));
  Root->FExtra = {1, -300, 70000};
  Root->FBlob = {0x00, 0x7F, 0x80, 0xFF};
  auto* Child = new TProbe(Root);
  Child->SetName(QStringLiteral("Child"));
  Child->FParent = Root;
  // Owned by Root but parented to Child, so ComponentCount of the root is 3 although the children
  // sit on two levels.
  auto* Grandchild = new TProbe(Root);
  Grandchild->SetName(QStringLiteral("Grandchild"));
  Grandchild->FParent = Child;
  // A reference to the root itself is stored as Owner and not by the root's name.
  Grandchild->FBuddy = Root;
  auto* Last = new TProbe(Root);
  Last->SetName(QStringLiteral("Last"));
  Last->FParent = Root;
  // References to a component read later: resolved only after the whole read.
  Root->FBuddy = Last;
  Child->FBuddy = Grandchild;
  auto* First = static_cast<TProbeItem*>(Root->FItems->Add());
  First->FCaption = QStringLiteral("one");
  First->FLink = Last;
  // Has no caption and no link, so its entry in the stream holds Size alone.
  static_cast<TProbeItem*>(Root->FItems->Add())->FSize = 2;
  return Root;
}

// ---------------------------------------------------------------------------
// Writing

TEST(WriterTest, GoldenBytesOfOneComponent) {
  TFoo Foo(nullptr);
  Foo.SetName(QStringLiteral("F1"));
  Foo.FWidth = 5;
  // The hex groups are the signature, the class name, the component name, the property name, the
  // value 5, and two zeros: one ends the properties, the other ends the children. Names carry a
  // length byte in front.
  EXPECT_EQ(written(&Foo), QByteArray::fromHex("54504630" "0454466f6f" "024631" "055769647468" "0205" "00" "00"));
}

// A tag names the width: hex 02 for one byte, 03 for two, 04 for four and 13 for eight, low byte
// first. The signed range decides, so 127 is 027f and 128 moves up to 038000.
TEST(WriterTest, IntegersTakeTheShortestTag) {
  struct Case {
    Int64 Value;
    const char* Bytes;
  } Cases[] = {
      {0, "0200"},
      {100, "0264"},
      {-128, "0280"},
      {127, "027f"},
      {128, "038000"},
      {-129, "037fff"},
      {1000, "03e803"},
      {32767, "03ff7f"},
      {32768, "0400800000"},
      {-32769, "04ff7fffff"},
      {100000, "04a0860100"},
      {2147483647, "04ffffff7f"},
      {-2147483647 - 1, "0400000080"},
      {2147483648LL, "130000008000000000"},
      {3000000000LL, "13005ed0b200000000"},
      {-2147483649LL, "13ffffff7fffffffff"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    const QByteArray Bytes = emitted([&](TWriter& W) { W.WriteInteger(C.Value); });
    EXPECT_EQ(Bytes.toHex(), QByteArray(C.Bytes));
    auto Input = MemoryStreamOf(Bytes);
    TReader Reader(Input.get());
    // ReadInt64 takes each of the four widths, so a caller need not know which one the writer
    // chose.
    EXPECT_EQ(Reader.ReadInt64(), C.Value);
  }
}

// WriteIdent turns TRUE, nil and null into one-byte tags of their own, while pkFancy follows tag
// 07 with a length byte. In f30203 the first byte carries the flags, and the position 3 follows as
// a normal integer; without flags neither is written, so the 3 is ignored.
TEST(WriterTest, ValueTagsOfTheOtherWriters) {
  struct Case {
    const char* Name;
    std::function<void(TWriter&)> Write;
    const char* Bytes;
  } Cases[] = {
      {"ascii", [](TWriter& W) { W.WriteString(QStringLiteral("ab")); }, "06026162"},
      {"empty", [](TWriter& W) { W.WriteString(String()); }, "0600"},
      {"non-ascii is UTF-8", [](TWriter& W) { W.WriteString(QStringLiteral("é")); }, "1402000000c3a9"},
      {"double", [](TWriter& W) { W.WriteFloat(1.5); }, "15000000000000f83f"},
      {"single", [](TWriter& W) { W.WriteSingle(1.5f); }, "0f0000c03f"},
      {"currency", [](TWriter& W) { W.WriteCurrency(Currency::FromRaw(15000)); }, "10983a000000000000"},
      {"date", [](TWriter& W) { W.WriteDate(2.0); }, "110000000000000040"},
      {"false", [](TWriter& W) { W.WriteBoolean(false); }, "08"},
      {"ident", [](TWriter& W) { W.WriteIdent(QStringLiteral("pkFancy")); }, "0707706b46616e6379"},
      {"ident true", [](TWriter& W) { W.WriteIdent(QStringLiteral("TRUE")); }, "09"},
      {"ident nil", [](TWriter& W) { W.WriteIdent(QStringLiteral("nil")); }, "0d"},
      {"ident Null", [](TWriter& W) { W.WriteIdent(QStringLiteral("null")); }, "00"},
      {"binary", [](TWriter& W) { W.WriteBinary("\x01\x02", 2); }, "0a020000000102"},
      {"prefix", [](TWriter& W) { W.WritePrefix({ffInherited, ffChildPos}, 3); }, "f30203"},
      {"no prefix", [](TWriter& W) { W.WritePrefix({}, 3); }, ""},
      {"variant empty", [](TWriter& W) { W.WriteVariant(Variant()); }, "0d"},
      {"variant null", [](TWriter& W) { W.WriteVariant(Null()); }, "00"},
      {"variant int", [](TWriter& W) { W.WriteVariant(Variant(300)); }, "032c01"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(emitted(C.Write).toHex(), QByteArray(C.Bytes));
  }
  // A short string has one length byte, so 255 characters is its limit. At 256 the tag becomes 0c
  // with a four-byte length, 00010000 being 256 with the low byte first.
  const QByteArray Long = emitted([](TWriter& W) { W.WriteString(QString(256, u'x')); });
  EXPECT_EQ(Long.left(5).toHex(), QByteArray("0c00010000"));
  EXPECT_EQ(Long.size(), 5 + 256);
}

// Chars held as UTF-16 or as Latin-1 elsewhere are written as the same
// String would be, around the short-string length and the ASCII edge.
TEST(WriterTest, StringViewsWriteWhatTheirStringWrites) {
  const struct {
    const char* Name;
    String Text;
  } Cases[] = {
      {"empty", String()},
      {"ASCII", QStringLiteral("ab")},
      {"255 ASCII", QString(255, u'x')},
      {"256 ASCII", QString(256, u'x')},
      {"last ASCII and first Latin-1", QString::fromUtf8("\x7F\xC2\x80")},
      {"last Latin-1", QString::fromUtf8("\xC3\xBF")},
      {"300 Latin-1", QString(300, QChar(0xE9))},
      {"past Latin-1", QString::fromUtf8("\xC4\x80")},
      {"Cyrillic", QString::fromUtf8("Жук")},
      {"surrogate pair", QString::fromUtf8("\xF0\x9F\x98\x80")},
      {"lone surrogates", QString(QChar(0xDC00)) + u'x' + QChar(0xD800)},
      {"UTF-8 longer than the buffer", QString(DefaultFilerBufSize, QChar(0x0416))},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QByteArray Expected = emitted([&C](TWriter& W) { W.WriteString(C.Text); });
    if (Expected.startsWith(char(vaUTF8String))) {
      // Skips the tag and the four length bytes.
      EXPECT_EQ(Expected.mid(5), C.Text.toUtf8());
    }
    EXPECT_EQ(emitted([&C](TWriter& W) { W.WriteString(QStringView(C.Text)); }), Expected);
    const QByteArray Latin1 = C.Text.toLatin1();
    // toLatin1 replaces characters it can't hold, so the comparison picks out the texts that
    // survive it, and just those go through the Latin-1 overload.
    if (String::fromLatin1(Latin1) == C.Text) {
      EXPECT_EQ(emitted([&Latin1](TWriter& W) { W.WriteString(QLatin1StringView(Latin1)); }), Expected);
    }
    if (String::fromUtf8(C.Text.toUtf8()) != C.Text) continue;  // lone surrogates read back as U+FFFD
    auto Input = MemoryStreamOf(Expected);
    TReader Reader(Input.get());
    EXPECT_EQ(Reader.ReadString(), C.Text);
  }
  // Text that no longer fits behind what the buffer holds goes after it.
  const String Filler(DefaultFilerBufSize - 100, u'a');
  // U+0416 takes two bytes in UTF-8, so 1000 of them make 2000 bytes and can't fit in the fewer
  // than 100 left behind Filler.
  const String Cyrillic(1000, QChar(0x0416));
  const QByteArray Both = emitted([&](TWriter& W) {
    W.WriteString(Filler);
    W.WriteString(Cyrillic);
  });
  EXPECT_EQ(Both, emitted([&](TWriter& W) { W.WriteString(Filler); }) +
                      emitted([&](TWriter& W) { W.WriteString(Cyrillic); }));
}

TEST(WriterTest, DefaultsStoredFalseEventsAndReadOnlyValuesAreOmitted) {
  TProbe Probe(nullptr);
  Probe.SetName(QStringLiteral("P"));
  // Hint, OnClick and Fixed each hold something that differs from an untouched probe, so their
  // absence from the text comes from the rules under test and not from empty values.
  Probe.FHint = QStringLiteral("not stored");
  Probe.FHintStored = false;
  Probe.FOnClick = TNotifyEvent([](TObject*) {});
  Probe.FFixed = 9;
  // Count has no default, so even 0 is written; an empty collection is
  // written too, as the original format does.
  EXPECT_EQ(asText(written(&Probe)), QStringLiteral("object P: TProbe\r\n"
                                                    "  Count = 0\r\n"
                                                    "  Items = <>\r\n"
                                                    "end\r\n"));
}

TEST(WriterTest, PropertyNamesTakeThePropPathUntilItIsCleared) {
  TProbeItem Item(nullptr);
  Item.FSize = 3;
  TMemoryStream Stream;
  {
    TWriter W(&Stream);
    // The path is put in front of property names as it stands, dot included, and WriteProperties
    // leaves it set. The first Size thus becomes Font.Size and the second, after the path is
    // cleared, plain Size.
    W.SetPropPath(QStringLiteral("Font."));
    W.WriteProperties(&Item);
    EXPECT_EQ(W.PropPath(), QStringLiteral("Font."));
    W.SetPropPath({});
    W.WriteProperties(&Item);
  }
  const QByteArray Bytes = StreamBytes(Stream);
  // The length is passed because the literal is binary data: 1 + 9 + 2 bytes for the first
  // property and 1 + 4 + 2 for the second make 19.
  EXPECT_EQ(Bytes, QByteArray("\x09" "Font.Size" "\x02\x03" "\x04" "Size" "\x02\x03", 19));
}

// A variant is written by the type of its value; an array has no form in the stream and raises.
TEST(WriterTest, ArrayVariantRaisesWriteError) {
  TProbe Probe(nullptr);
  Probe.FData = VarArrayOf({1, 2});
  TMemoryStream Stream;
  EXPECT_RAISES(Stream.WriteComponent(&Probe), EWriteError, "Stream write error");
}

TEST(WriterTest, TextOfARichComponent) {
  // Components are released with Free, hence the custom deleter in place of delete.
  std::unique_ptr<TProbe, void (*)(TProbe*)> Root(makeRichProbe(), [](TProbe* P) { P->Free(); });
  Root->FHint = QStringLiteral("short");
  EXPECT_EQ(asText(written(Root.get())),
            QStringLiteral("object Root: TProbe\r\n"
                           "  Width = 100000\r\n"
                           "  Color = clBlue\r\n"
                           "  Kind = pkWild\r\n"
                           "  Visible = False\r\n"
                           "  Options = [poBold, poUnderline]\r\n"
                           "  Letter = #1046\r\n"
                           "  Big = 3000000000\r\n"
                           "  Ratio = 0.30000000000000004\r\n"
                           "  Scale = 1.25\r\n"
                           "  Price = 123456789c\r\n"
                           "  Started = 45431.75d\r\n"
                           "  Caption = #1055#1088#1080#1074#1077#1090', '#1084#1080#1088\r\n"
                           "  Hint = 'short'\r\n"
                           "  Count = 0\r\n"
                           "  Data = -70000\r\n"
                           "  Buddy = Last\r\n"
                           "  Font.Name = 'Arial'\r\n"
                           "  Font.Size = 12\r\n"
                           "  Lines.Strings = (\r\n"
                           "    'first'\r\n"
                           "    #1074#1090#1086#1088#1086#1081)\r\n"
                           "  Items = <\r\n"
                           "    item\r\n"
                           "      Caption = 'one'\r\n"
                           "      Link = Last\r\n"
                           "    end\r\n"
                           "    item\r\n"
                           "      Size = 2\r\n"
                           "    end>\r\n"
                           "  Extra = (\r\n"
                           "    1\r\n"
                           "    -300\r\n"
                           "    70000)\r\n"
                           "  Blob = {007F80FF}\r\n"
                           "  object Child: TProbe\r\n"
                           "    Count = 0\r\n"
                           "    Buddy = Grandchild\r\n"
                           "    Items = <>\r\n"
                           "    object Grandchild: TProbe\r\n"
                           "      Count = 0\r\n"
                           "      Buddy = Owner\r\n"
                           "      Items = <>\r\n"
                           "    end\r\n"
                           "  end\r\n"
                           "  object Last: TProbe\r\n"
                           "    Count = 0\r\n"
                           "    Items = <>\r\n"
                           "  end\r\n"
                           "end\r\n"));
}

// ---------------------------------------------------------------------------
// Reading

TEST(ReaderTest, RoundTripOfEveryKindCollectionAndDefinedData) {
  // The reader looks component classes up by name in the registry. TProbeItem needs no entry,
  // because the collection already knows the class of its items.
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  std::unique_ptr<TProbe, void (*)(TProbe*)> Original(makeRichProbe(), [](TProbe* P) { P->Free(); });
  const QByteArray Bytes = written(Original.get());
  auto Input = MemoryStreamOf(Bytes);
  QStringList Loaded;
  // Loaded is a local, so the pointer to it is cleared below on both outcomes; the catch turns a
  // failed read into a test failure and lets execution get that far.
  TProbe::LoadedLog = &Loaded;
  TComponent* Read = nullptr;
  try {
    Read = Input->ReadComponent(nullptr);
  } catch (const Exception& E) {
    ADD_FAILURE() << E.what();
  }
  TProbe::LoadedLog = nullptr;
  auto* Copy = dynamic_cast<TProbe*>(Read);
  ASSERT_TRUE(Copy);
  std::unique_ptr<TProbe, void (*)(TProbe*)> Guard(Copy, [](TProbe* P) { P->Free(); });

  EXPECT_EQ(Input->Position(), Bytes.size());
  // Writing the copy gives the same bytes, which covers the streamed values at once. The field
  // checks that follow name the one that went wrong.
  EXPECT_EQ(written(Copy), Bytes);
  EXPECT_EQ(Copy->Name(), QStringLiteral("Root"));
  EXPECT_EQ(Copy->FWidth, 100000);
  EXPECT_EQ(Copy->FColor, 0xFF0000);
  EXPECT_EQ(Copy->FOptions, (TProbeOptions{poBold, poUnderline}));
  EXPECT_EQ(Copy->FLetter, Char(u'Ж'));
  EXPECT_EQ(Copy->FBig, 3000000000LL);
  EXPECT_EQ(Copy->FRatio, 0.1 + 0.2);
  EXPECT_EQ(Copy->FScale, 1.25f);
  EXPECT_EQ(Copy->FPrice, Currency::FromRaw(123456789));
  EXPECT_EQ(Copy->FStarted, 45431.75);
  EXPECT_EQ(Copy->FCaption, QStringLiteral("Привет, мир"));
  EXPECT_EQ(Copy->FHint, QString(300, u'h'));
  EXPECT_EQ(VarType(Copy->FData), varInteger);
  EXPECT_EQ(Copy->FData.AsInteger(), -70000);
  EXPECT_EQ(Copy->FFont->FName, QStringLiteral("Arial"));
  EXPECT_EQ(Copy->FLines->Text(), QStringLiteral("first\r\nвторой\r\n"));
  EXPECT_EQ(Copy->FExtra, (std::vector<Integer>{1, -300, 70000}));
  EXPECT_EQ(Copy->FBlob, (TBytes{0x00, 0x7F, 0x80, 0xFF}));
  ASSERT_EQ(Copy->ComponentCount(), 3);
  auto* Child = static_cast<TProbe*>(Copy->FindComponent(QStringLiteral("Child")));
  auto* Grandchild = static_cast<TProbe*>(Copy->FindComponent(QStringLiteral("Grandchild")));
  auto* Last = Copy->FindComponent(QStringLiteral("Last"));
  EXPECT_EQ(Grandchild->FParent, Child);
  EXPECT_EQ(Copy->FBuddy, Last);
  EXPECT_EQ(Grandchild->FBuddy, Copy);
  ASSERT_EQ(Copy->FItems->Count(), 2);
  EXPECT_EQ(Copy->Item(0)->FLink, Last);
  EXPECT_EQ(Copy->Item(1)->FSize, 2);
  // References were set before any Loaded; the root first, then each
  // component as its read ends (a child before its parent).
  EXPECT_EQ(Loaded, (QStringList{"Root>Last", "Grandchild>Root", "Child>Grandchild", "Last"}));
  // Flags set while loading must be gone from the children once the read is over.
  for (int I = 0; I < Copy->ComponentCount(); ++I)
    EXPECT_TRUE(Copy->Components(I)->ComponentState().Empty()) << I;
}

// The text form carries every kind as well: binary -> text -> binary gives
// the same bytes, and the component read from it writes them again.
TEST(ReaderTest, RoundTripOfEveryKindThroughTheTextForm) {
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  std::unique_ptr<TProbe, void (*)(TProbe*)> Original(makeRichProbe(), [](TProbe* P) { P->Free(); });
  const QByteArray Bytes = written(Original.get());
  const QByteArray FromText = binaryOf(asText(Bytes).toUtf8());
  EXPECT_EQ(FromText.toHex(), Bytes.toHex());
  auto Input = MemoryStreamOf(FromText);
  std::unique_ptr<TProbe, void (*)(TProbe*)> Copy(static_cast<TProbe*>(Input->ReadComponent(nullptr)),
                                                  [](TProbe* P) { P->Free(); });
  EXPECT_EQ(written(Copy.get()), Bytes);
}

TEST(ReaderTest, ReadsIntoAGivenInstanceOfTheStreamsClassOnly) {
  TFoo Source(nullptr);
  Source.SetName(QStringLiteral("F1"));
  Source.FWidth = 5;
  const QByteArray Bytes = written(&Source);

  TFoo Target(nullptr);
  auto Input = MemoryStreamOf(Bytes);
  // Fills Target itself and returns it. No class registration is needed, because the instance is
  // given and the stream holds no children.
  EXPECT_EQ(Input->ReadComponent(&Target), &Target);
  EXPECT_EQ(Target.Name(), QStringLiteral("F1"));
  EXPECT_EQ(Target.FWidth, 5);

  TProbe Other(nullptr);
  Input->SetPosition(0);
  EXPECT_RAISES(Input->ReadComponent(&Other), EReadError, "Cannot read a TFoo into a TProbe");
}

TEST(ReaderTest, ClassesComeFromTheRegistryOrTheHook) {
  TFoo Source(nullptr);
  const QByteArray Bytes = written(&Source);
  auto Input = MemoryStreamOf(Bytes);
  // Nothing registers TFoo in this test, so the lookup by name fails; below, the hook supplies the
  // class instead.
  EXPECT_RAISES(Input->ReadComponent(nullptr), EClassNotFound, "Class TFoo not found");

  Input->SetPosition(0);
  TReader Reader(Input.get());
  Reader.OnFindComponentClass = TFindComponentClassEvent([](TReader*, const String& Name, TClass& Class) {
    if (Name == QStringLiteral("TFoo")) Class = TFoo::StaticClass();
  });
  TComponent* Root = Reader.ReadRootComponent(nullptr);
  EXPECT_TRUE(Is<TFoo>(Root));
  Root->Free();
}

// ReadFloat takes several numeric tags. The ten-byte extended values end in sign and exponent:
// ff3f is exponent 0 with mantissa 1.5, and fdbf is a set sign with exponent -2, so -1 * 2^-2 is
// -0.25.
TEST(ReaderTest, AcceptsTheTagsWritersDoNotEmit) {
  struct Case {
    const char* Name;
    const char* Value;  // the hex bytes of a value
    double Expected;
  } Floats[] = {
      {"extended 1.5", "05" "00000000000000c0ff3f", 1.5},
      {"extended -0.25", "05" "0000000000000080fdbf", -0.25},
      {"extended 0", "05" "00000000000000000000", 0},
      {"single", "0f" "0000c03f", 1.5},
      {"integer", "0205", 5},
  };
  for (const Case& C : Floats) {
    SCOPED_TRACE(C.Name);
    auto Input = MemoryStreamOf(QByteArray::fromHex(C.Value));
    TReader Reader(Input.get());
    EXPECT_EQ(Reader.ReadFloat(), C.Expected);
  }
  // vaWString: a count of UTF-16LE units.
  auto Input = MemoryStreamOf(QByteArray::fromHex("12020000001604" "3000"));
  TReader Reader(Input.get());
  EXPECT_EQ(Reader.ReadString(), QStringLiteral("Ж0"));
}

// A string's bytes come as stored, with the tag that names their encoding.
TEST(ReaderTest, StringBytesComeUndecodedWithTheirTag) {
  const struct {
    const char* Name;
    const char* Value;  // the hex bytes of a value
    TValueType Tag;
    const char* Bytes;  // hex
    const char* Text;   // UTF-8
  } Cases[] = {
      {"short, ANSI code page", "0602c0e1", vaString, "c0e1", "Аб"},
      {"long", "0c020000006162", vaLString, "6162", "ab"},
      {"UTF-8", "1402000000c3a9", vaUTF8String, "c3a9", "é"},
      {"UTF-16LE", "120200000016043000", vaWString, "16043000", "Ж0"},
      {"empty", "0600", vaString, "", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The integer 1 is put after the string, so the last check shows that the string's bytes and
    // nothing more were consumed.
    auto Input = MemoryStreamOf(QByteArray::fromHex(C.Value) + QByteArray::fromHex("0201"));
    TReader Reader(Input.get());
    TValueType Tag = vaNull;
    // A view owns no bytes, so the test is done with it before it reads the next value.
    const QByteArrayView Bytes = Reader.ReadStringBytes(Tag);
    EXPECT_EQ(Tag, C.Tag);
    EXPECT_EQ(Bytes.toByteArray().toHex(), QByteArray(C.Bytes));
    EXPECT_EQ(TReader::DecodeString(Tag, Bytes), String::fromUtf8(C.Text));
    EXPECT_EQ(Reader.ReadInteger(), 1) << "the next value follows";
  }
  auto Input = MemoryStreamOf(QByteArray::fromHex("0201"));
  TReader Reader(Input.get());
  TValueType Tag = vaNull;
  EXPECT_RAISES(Reader.ReadStringBytes(Tag), EReadError, "Invalid property value");
}

TEST(ReaderTest, ReferencesAndChildrenFollowTheHooks) {
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  std::unique_ptr<TProbe, void (*)(TProbe*)> Original(makeRichProbe(), [](TProbe* P) { P->Free(); });
  auto Input = MemoryStreamOf(written(Original.get()));
  TReader Reader(Input.get());
  QStringList Created;
  // The hook creates the component itself, under the owner the reader names. It runs three times,
  // once for each child; the root isn't created through it.
  Reader.OnCreateComponent = TCreateComponentEvent([&](TReader* R, TClass Class, TComponent*& Component) {
    Component = Class->Create(R->Owner());
    Created << Class->ClassName();
  });
  Reader.OnSetName = TSetNameEvent([](TReader*, TComponent*, String& Name) { Name += QStringLiteral("2"); });
  auto* Root = static_cast<TProbe*>(Reader.ReadRootComponent(nullptr));
  std::unique_ptr<TProbe, void (*)(TProbe*)> Guard(Root, [](TProbe* P) { P->Free(); });
  EXPECT_EQ(Created, QStringList(3, QStringLiteral("TProbe")));
  EXPECT_EQ(Root->Name(), QStringLiteral("Root2"));
  // References keep the names the stream gives, so renamed components are
  // not found; "Owner" still is.
  EXPECT_EQ(Root->FBuddy, nullptr);
  EXPECT_TRUE(Root->FindComponent(QStringLiteral("Last2")));
  EXPECT_EQ(static_cast<TProbe*>(Root->FindComponent(QStringLiteral("Grandchild2")))->FBuddy, Root);
}

// ---------------------------------------------------------------------------
// Descendants

TEST(DescendentTest, AncestorWriteEmitsOnlyDifferencesAndReadsBack) {
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  // Gives both trees the same content, so what the difference stream holds comes from the edits
  // made afterwards. Lines and Items stay equal on both sides and are missing from it.
  auto Build = [](TProbe* Root) {
    Root->SetName(QStringLiteral("Form"));
    Root->FWidth = 5;
    Root->FCaption = QStringLiteral("Base");
    Root->FFont->FName = QStringLiteral("Arial");
    Root->FLines->Add(QStringLiteral("a"));
    static_cast<TProbeItem*>(Root->FItems->Add())->FCaption = QStringLiteral("x");
    for (const char* Name : {"A", "B"}) {
      auto* Child = new TProbe(Root);
      Child->SetName(QString::fromLatin1(Name));
      Child->FParent = Root;
      Child->FCount = 1;
    }
  };
  std::unique_ptr<TProbe, void (*)(TProbe*)> Ancestor(new TProbe(nullptr), [](TProbe* P) { P->Free(); });
  std::unique_ptr<TProbe, void (*)(TProbe*)> Descendant(new TProbe(nullptr), [](TProbe* P) { P->Free(); });
  Build(Ancestor.get());
  Build(Descendant.get());
  Descendant->FCaption = QStringLiteral("Derived");
  Descendant->FFont->FSize = 10;
  auto* B = static_cast<TProbe*>(Descendant->FindComponent(QStringLiteral("B")));
  B->FWidth = 7;
  B->FBuddy = Descendant->FindComponent(QStringLiteral("A"));
  // Has no counterpart in the ancestor, so it is written as a new object with its Count and Items,
  // while A and B are written as inherited.
  auto* C = new TProbe(Descendant.get());
  C->SetName(QStringLiteral("C"));
  C->FParent = Descendant.get();
  // New before B: C carries its position, as does B after it.
  C->SetComponentIndex(1);

  const QByteArray Difference = written(Descendant.get(), Ancestor.get());
  EXPECT_EQ(asText(Difference), QStringLiteral("inherited Form: TProbe\r\n"
                                               "  Caption = 'Derived'\r\n"
                                               "  Font.Size = 10\r\n"
                                               "  inherited A: TProbe\r\n"
                                               "  end\r\n"
                                               "  object C: TProbe [1]\r\n"
                                               "    Count = 0\r\n"
                                               "    Items = <>\r\n"
                                               "  end\r\n"
                                               "  inherited B: TProbe\r\n"
                                               "    Width = 7\r\n"
                                               "    Buddy = A\r\n"
                                               "  end\r\n"
                                               "end\r\n"));

  // The ancestor's stream, then the differences, rebuild the descendant.
  std::unique_ptr<TProbe, void (*)(TProbe*)> Rebuilt(new TProbe(nullptr), [](TProbe* P) { P->Free(); });
  auto AncestorStream = MemoryStreamOf(written(Ancestor.get()));
  // Order matters: the difference stream says inherited for A and B, so they must exist in Rebuilt
  // before it is read.
  AncestorStream->ReadComponent(Rebuilt.get());
  auto DifferenceStream = MemoryStreamOf(Difference);
  DifferenceStream->ReadComponent(Rebuilt.get());
  EXPECT_EQ(asText(written(Rebuilt.get())), asText(written(Descendant.get())));
  EXPECT_EQ(static_cast<TProbe*>(Rebuilt->FindComponent(QStringLiteral("B")))->FBuddy,
            Rebuilt->FindComponent(QStringLiteral("A")));

  // An inherited component the root lacks.
  std::unique_ptr<TProbe, void (*)(TProbe*)> Empty(new TProbe(nullptr), [](TProbe* P) { P->Free(); });
  DifferenceStream->SetPosition(0);
  EXPECT_RAISES(DifferenceStream->ReadComponent(Empty.get()), EReadError, "Ancestor for 'A' not found");
  DifferenceStream->SetPosition(0);
  TReader Reader(DifferenceStream.get());
  QStringList Missing;
  // The hook creates the missing component under the root and names it. The name is needed for
  // later references, such as the Buddy of B, to find A.
  Reader.OnAncestorNotFound = TAncestorNotFoundEvent(
      [&](TReader* R, const String& Name, TClass Class, TComponent*& Component) {
        Missing << Name;
        Component = Class->Create(R->Root());
        Component->SetName(Name);
      });
  Reader.ReadRootComponent(Empty.get());
  EXPECT_EQ(Missing, (QStringList{"A", "B"}));
  // A and B come from the hook, C from the stream.
  EXPECT_EQ(Empty->ComponentCount(), 3);
}

// ---------------------------------------------------------------------------
// Bad input

TEST(ReaderTest, UnknownPropertyBadTagAndBadSignature) {
  TClassRegistrationScope Classes({TFoo::StaticClass()});
  // Signature, class name and component name, up to the point where the properties start. Errors
  // inside a property give its path, such as F1.Width; one in the header has no path to give.
  const QByteArray Head = QByteArray::fromHex("54504630" "0454466f6f" "024631");
  struct Case {
    const char* Name;
    QByteArray Bytes;
    const char* Message;
  } Cases[] = {
      {"unknown property", Head + QByteArray::fromHex("05426f67757302050000"),
       "Error reading F1.Bogus: Property Bogus does not exist"},
      {"unknown sub-object", Head + QByteArray::fromHex("0a466f6e742e5769647468020500 00"),
       "Error reading F1.Font.Width: Property Font does not exist"},
      {"bad tag", Head + QByteArray::fromHex("055769647468630000"),
       "Error reading F1.Width: Invalid property value"},
      {"string for an integer", Head + QByteArray::fromHex("05576964746806017800 00"),
       "Error reading F1.Width: Invalid property value"},
      {"truncated value", Head + QByteArray::fromHex("05576964746803"),
       "Error reading F1.Width: Stream read error"},
      {"truncated name", Head.left(Head.size() - 1), "Stream read error"},
      {"signature", QByteArray::fromHex("54504631") + Head.mid(4), "Invalid stream format"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Input = MemoryStreamOf(C.Bytes);
    EXPECT_RAISES(Input->ReadComponent(nullptr), EReadError, C.Message);
  }
}

TEST(ReaderTest, OnErrorAndOnPropertyNotFoundSkipOrRedirectValues) {
  TClassRegistrationScope Classes({TFoo::StaticClass()});
  // Bogus = (1 'x'); Old = 6; Gone = 8; Width = 'bad'
  const QByteArray Bytes = QByteArray::fromHex(
      "54504630" "0454466f6f" "024631"
      "05426f677573" "01" "0201" "060178" "00"
      "034f6c64" "0206"
      "04476f6e65" "0208"
      "055769647468" "0603626164"
      "0000");
  auto Input = MemoryStreamOf(Bytes);
  TReader Reader(Input.get());
  QStringList Errors;
  // Handled set to true makes the reader drop the value and go on. For Bogus that is the whole
  // list with its end marker; stopping short would leave the reader in the middle of it.
  Reader.OnError = TReaderError([&](TReader*, const String& Message, bool& Handled) {
    Errors << Message;
    Handled = true;
  });
  // Asked before OnError. Old is redirected to Width and read as 6, Gone is skipped without an
  // error, and Bogus gets neither flag, so it goes on to OnError.
  Reader.OnPropertyNotFound = TPropertyNotFoundEvent(
      [](TReader*, TPersistent*, String& Name, bool, bool& Handled, bool& Skip) {
        if (Name == QStringLiteral("Old")) {
          Name = QStringLiteral("Width");
          Handled = true;
        }
        Skip = Name == QStringLiteral("Gone");
      });
  TFoo Foo(nullptr);
  Reader.ReadRootComponent(&Foo);
  // The later Width holds a string and fails, which leaves the 6 from Old in place.
  EXPECT_EQ(Foo.FWidth, 6);
  EXPECT_EQ(Errors, (QStringList{"Error reading F1.Bogus: Property Bogus does not exist",
                                 "Error reading F1.Width: Invalid property value"}));
}

TEST(ReaderTest, OnErrorSkipsAComponentItCannotCreate) {
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  const QByteArray Bytes = binaryOf(
      "object Root: TProbe\r\n"
      "  object Ghost: TGhost\r\n"
      "    Width = 1\r\n"
      "    object Inner: TProbe\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Kept: TProbe\r\n"
      "    Width = 2\r\n"
      "  end\r\n"
      "end\r\n");
  auto Input = MemoryStreamOf(Bytes);
  // Without a handler the read stops at TGhost, and the Live check shows that the half-built root
  // was freed.
  EXPECT_RAISES(Input->ReadComponent(nullptr), EClassNotFound, "Class TGhost not found");
  EXPECT_EQ(TProbe::Live, 0);

  Input->SetPosition(0);
  TReader Reader(Input.get());
  QStringList Errors;
  Reader.OnError = TReaderError([&](TReader*, const String& Message, bool& Handled) {
    Errors << Message;
    Handled = true;
  });
  std::unique_ptr<TComponent, void (*)(TComponent*)> Root(Reader.ReadRootComponent(nullptr),
                                                          [](TComponent* C) { C->Free(); });
  // One error for Ghost and none for Inner: the component is skipped together with its children,
  // although the class of Inner is known.
  EXPECT_EQ(Errors, QStringList{"Class TGhost not found"});
  ASSERT_EQ(Root->ComponentCount(), 1);
  EXPECT_EQ(static_cast<TProbe*>(Root->Components(0))->FWidth, 2);
}

// A collection read again frees its items; references still waiting to be
// set in them must go with them.
TEST(ReaderTest, CollectionReadTwiceDropsReferencesIntoItsOldItems) {
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  const QByteArray Bytes = binaryOf(
      "object Root: TProbe\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Link = Owner\r\n"
      "    end>\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Caption = 'second'\r\n"
      "    end>\r\n"
      "end\r\n");
  auto Input = MemoryStreamOf(Bytes);
  std::unique_ptr<TProbe, void (*)(TProbe*)> Root(static_cast<TProbe*>(Input->ReadComponent(nullptr)),
                                                  [](TProbe* P) { P->Free(); });
  // One item, not two: reading a collection replaces its contents.
  ASSERT_EQ(Root->FItems->Count(), 1);
  EXPECT_EQ(Root->Item(0)->FCaption, QStringLiteral("second"));
  EXPECT_EQ(Root->Item(0)->FLink, nullptr);
}

TEST(ReaderTest, CountsBeyondTheBytesLeftRaiseBeforeAllocating) {
  // A declared count has to be checked against the bytes left before memory is reserved for it:
  // 7fffffff would ask for nearly 2 GiB. The wide count 3fffffff doubles to 7ffffffe, still within
  // 32 bits.
  const char* Values[] = {
      "0cffffff7f",          // long string
      "14ffffff7f41",        // UTF-8 string
      "12ffffff3f4100",      // wide string: count * 2 overflows nothing either
      "0affffffff",          // binary, negative count
      "0a0500000001020304",  // binary, one byte short
  };
  for (const char* Value : Values) {
    SCOPED_TRACE(Value);
    auto Input = MemoryStreamOf(QByteArray::fromHex(Value));
    TReader Reader(Input.get());
    // The second hex digit tells the kind: rows that begin with 0a are binary, the rest are
    // strings.
    EXPECT_RAISES(Value[1] == 'a' ? (void)Reader.ReadBinary() : (void)Reader.ReadString(), EReadError,
                  "Stream read error");
    Input->SetPosition(0);
    TReader Skipper(Input.get());
    // Skipping must check the count too, or it would move past the end of the stream without
    // noticing.
    EXPECT_RAISES(Skipper.SkipValue(), EReadError, "Stream read error");
  }
}

TEST(ReaderTest, DeepNestingIsRefused) {
  // One list opened more than the limit allows, with an end marker for each. From position 1 there
  // is one opening less, exactly 256, so the skip succeeds and leaves the surplus end marker
  // unread, one byte before the end.
  QByteArray Bytes(MaxStreamNesting + 1, char(vaList));
  Bytes += QByteArray(MaxStreamNesting + 1, char(vaNull));
  auto Input = MemoryStreamOf(Bytes);
  TReader Reader(Input.get());
  EXPECT_RAISES(Reader.SkipValue(), EReadError, "Stream nesting exceeds 256 levels");
  Input->SetPosition(1);
  TReader Shallower(Input.get());
  Shallower.SkipValue();
  EXPECT_EQ(Shallower.Position(), Bytes.size() - 1);
}

TEST(ReaderTest, EveryTruncationRaisesReadErrorAndLeaksNothing) {
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  std::unique_ptr<TProbe, void (*)(TProbe*)> Original(makeRichProbe(), [](TProbe* P) { P->Free(); });
  const QByteArray Bytes = written(Original.get());
  // Includes the sample and its three children, which stay alive throughout; a read that fails has
  // to come back to this number.
  const int LiveBefore = TProbe::Live;
  // Starts at an empty stream and stops one byte short, since the full length would read
  // successfully.
  for (qsizetype Length = 0; Length < Bytes.size(); ++Length) {
    SCOPED_TRACE(Length);
    auto Input = MemoryStreamOf(Bytes.left(Length));
    EXPECT_THROW(Input->ReadComponent(nullptr), EReadError);
    EXPECT_EQ(TProbe::Live, LiveBefore);
  }
}

// Every byte replaced by a few hostile values: the reader may succeed or
// raise one of the runtime's exceptions, but never crash or leak.
TEST(ReaderTest, CorruptedBytesNeverCrash) {
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  std::unique_ptr<TProbe, void (*)(TProbe*)> Original(makeRichProbe(), [](TProbe* P) { P->Free(); });
  const QByteArray Bytes = written(Original.get());
  const int LiveBefore = TProbe::Live;
  for (qsizetype I = 0; I < Bytes.size(); ++I)
    for (char Replacement : {'\x00', '\x01', '\x7f', '\xff', char(Bytes[I] + 1)}) {
      QByteArray Corrupt = Bytes;
      Corrupt[I] = Replacement;
      auto Input = MemoryStreamOf(Corrupt);
      try {
        // A read that still succeeds returns a component the test has to free, or it would count
        // as a leak.
        Input->ReadComponent(nullptr)->Free();
      } catch (const Exception&) {
      }
      // ASSERT ends the test at the first leak, as later counts would be off by the same amount.
      ASSERT_EQ(TProbe::Live, LiveBefore) << "byte " << I;
    }
}

// ---------------------------------------------------------------------------
// Stream positions

TEST(FilerTest, RawCountsAroundWriterAndReaderRuns) {
  TMemoryStream Stream;
  Stream.WriteInt32(2);
  for (Integer Value : {7, 300}) {
    // A writer per value, destroyed at the end of each turn, so its bytes reach the stream before
    // the next writer or the raw -1 is added.
    TWriter Writer(&Stream);
    Writer.WriteInteger(Value);
  }
  Stream.WriteInt32(-1);
  Stream.SetPosition(0);
  const Integer Count = Stream.ReadInt32();
  std::vector<Integer> Values;
  for (Integer I = 0; I < Count; ++I) {
    // A reader may fetch more than it needs into its buffer. When it is destroyed the stream has
    // to stand right after the value it read, or the next reader and the final ReadInt32 would
    // start too far on.
    TReader Reader(&Stream);
    Values.push_back(Reader.ReadInteger());
  }
  EXPECT_EQ(Values, (std::vector<Integer>{7, 300}));
  EXPECT_EQ(Stream.ReadInt32(), -1);
}

TEST(FilerTest, SmallBuffersGiveTheSameBytes) {
  std::unique_ptr<TProbe, void (*)(TProbe*)> Original(makeRichProbe(), [](TProbe* P) { P->Free(); });
  const QByteArray Expected = written(Original.get());
  TMemoryStream Stream;
  {
    // Buffers of 3 and 5 bytes are smaller than many values in the sample, so single values are
    // split across refills in both directions.
    TWriter Writer(&Stream, 3);
    Writer.WriteRootComponent(Original.get());
  }
  EXPECT_EQ(StreamBytes(Stream), Expected);
  Stream.SetPosition(0);
  TClassRegistrationScope Classes({TProbe::StaticClass()});
  TReader Reader(&Stream, 5);
  TComponent* Copy = Reader.ReadRootComponent(nullptr);
  EXPECT_EQ(written(Copy), Expected);
  Copy->Free();
}

// Collections compare by what their items write: values, classes and
// references named within each one's own root.
TEST(CollectionsEqualTest, ComparesWhatTheItemsWrite) {
  TComponent Root1(nullptr), Root2(nullptr);
  // The two buddies are different objects with one name, so the collections can match just because
  // references are compared by name under each root.
  TComponent* Buddy1 = new TComponent(&Root1);
  Buddy1->SetName("Buddy");
  TComponent* Buddy2 = new TComponent(&Root2);
  Buddy2->SetName("Buddy");
  TOwnedCollection A(&Root1, TProbeItem::StaticClass()), B(&Root2, TProbeItem::StaticClass());
  TCollection Other(TCollectionItem::StaticClass());
  auto fill = [](TCollection& C, const char* Caption, TComponent* Link) {
    auto* Item = static_cast<TProbeItem*>(C.Add());
    Item->FCaption = Caption;
    Item->FLink = Link;
  };
  EXPECT_TRUE(CollectionsEqual(&A, &B));
  EXPECT_TRUE(CollectionsEqual(nullptr, nullptr));
  EXPECT_FALSE(CollectionsEqual(&A, nullptr));
  EXPECT_FALSE(CollectionsEqual(&A, &Other));  // another class of items
  fill(A, "x", Buddy1);
  fill(B, "x", Buddy2);
  EXPECT_TRUE(CollectionsEqual(&A, &B, &Root1, &Root2));
  static_cast<TProbeItem*>(B.Items(0))->FSize = 3;
  EXPECT_FALSE(CollectionsEqual(&A, &B, &Root1, &Root2));
  // Back to the default, so the last inequality comes from the extra item and not from Size.
  static_cast<TProbeItem*>(B.Items(0))->FSize = 0;
  fill(B, "y", nullptr);
  EXPECT_FALSE(CollectionsEqual(&A, &B, &Root1, &Root2));
}

}  // namespace
