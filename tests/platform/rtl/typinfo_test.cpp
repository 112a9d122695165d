/*
 * Checks published properties from their declaration to their use by name. The probe classes fill
 * a property table in DescribeProperties, and the tests then look entries up, read and write them
 * through typed and Variant calls, and compare values with the declared defaults. Descendant
 * probes show how a table is inherited, overridden and redeclared. The last part creates a fresh
 * instance of each registered class and reports ordinal properties whose initial value disagrees
 * with the declared default, so field initialisers and Default calls have to be changed together.
 */
#include "platform/rtl/typinfo.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/component.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/variant.h"

#include "tests/support/testing.h"

#include <QStringList>

namespace {

// The position in the list is the ordinal, paNone 0 to paClient 3, and the spelling is the name
// that the lookups return. Reordering the list changes the numbers that the tests below expect.
RTL_ENUM(TProbeAlign, paNone, paTop, paBottom, paClient)
RTL_ENUM(TProbeStyle, psBold,
         psItalic,  // line breaks and comments inside the list are fine
         psUnderline)
using TProbeStyles = TSet<TProbeStyle>;

// Gives the Color property its named values: text can be turned into a number and back through
// this map. Numbers outside it, such as 1, have no name.
const TIdentMapEntry PropProbeColors[] = {{0x0000FF, "clRed"}, {0xFF0000, "clBlue"}};

// One published property of every kind.
class TPropProbe : public TComponent {
  RTL_CLASS(TPropProbe, TComponent)
public:
  explicit TPropProbe(TComponent* AOwner) : TComponent(AOwner) {}

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  Integer GetWidth() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  const String& GetCaption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  int Count() const { return 3; }
  // FHint starts empty, which differs from "auto", so a fresh probe reports Hint as stored.
  bool IsHintStored() const { return FHint != QStringLiteral("auto"); }
  void Click(TObject*) {}

  // These initial values must match the Default calls in DescribeProperties, because the default
  // tests compare a fresh probe with them. FBig is the exception: it has no declared default.
  TProbeAlign FAlign = paNone;
  TProbeStyles FStyle{psBold};
  Int64 FBig = 0;
  Char FLetter = u'A';
  double FRatio = 0;
  Currency FPrice;
  TDateTime FStarted = 0;
  AnsiString FCode;
  String FHint;
  TComponent* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  Variant FData;
  Integer FColor = 0xFF;
  Integer FHalf = 0;

  // The order of the Add calls is the order in which GetPropList returns the entries, after those
  // of the parent class.
  static void DescribeProperties(TPropertyTable& P) {
    // Passing the same field pointer twice makes the field both the source for reads and the
    // target for writes; getter and setter methods serve the same two places.
    P.Add("Align", &TPropProbe::FAlign, &TPropProbe::FAlign).Default(paNone);
    P.Add("Visible", &TPropProbe::GetVisible, &TPropProbe::SetVisible).Default(true);
    P.Add("Style", &TPropProbe::FStyle, &TPropProbe::FStyle).Default(TProbeStyles{psBold});
    P.Add("Width", &TPropProbe::GetWidth, &TPropProbe::SetWidth).Default(64);
    // Without a Default call this ordinal property has no default at all, so even its initial 0 is
    // not taken for one.
    P.Add("Big", &TPropProbe::FBig, &TPropProbe::FBig);
    P.Add("Letter", &TPropProbe::FLetter, &TPropProbe::FLetter).Default(Char(u'A'));
    P.Add("Ratio", &TPropProbe::FRatio, &TPropProbe::FRatio);
    P.Add("Price", &TPropProbe::FPrice, &TPropProbe::FPrice);
    // The value is a floating-point number like Ratio. AsDateTime goes with the type name
    // TDateTime and the Variant type varDate that the tests expect for it.
    P.Add("Started", &TPropProbe::FStarted, &TPropProbe::FStarted).AsDateTime();
    P.Add("Caption", &TPropProbe::GetCaption, &TPropProbe::SetCaption);
    P.Add("Code", &TPropProbe::FCode, &TPropProbe::FCode);
    // IsHintStored is asked on the instance each time, so the answer follows the current FHint.
    P.Add("Hint", &TPropProbe::FHint, &TPropProbe::FHint).Stored(&TPropProbe::IsHintStored);
    P.Add("Buddy", &TPropProbe::FBuddy, &TPropProbe::FBuddy);
    P.Add("OnClick", &TPropProbe::FOnClick, &TPropProbe::FOnClick);
    P.Add("Data", &TPropProbe::FData, &TPropProbe::FData);
    P.Add("Color", &TPropProbe::FColor, &TPropProbe::FColor).Default(0xFF).Idents(PropProbeColors);
    // Only a getter is given, so writing raises "Property Count is read-only".
    P.Add("Count", &TPropProbe::Count);
    // A property with no field of its own: writing 8 stores 4 in FHalf and reading gives 8 again.
    // The integer division loses the odd unit, so writing 7 stores 3 and reads back as 6.
    P.Add<TPropProbe>(
         "Double", [](TPropProbe* O) { return O->FHalf * 2; }, [](TPropProbe* O, Integer V) { O->FHalf = V / 2; })
        .Default(0);
  }

private:
  bool FVisible = true;
  Integer FWidth = 64;
  String FCaption;
};

// Changes an inherited default and adds one property.
class TWideProbe : public TPropProbe {
  RTL_CLASS(TWideProbe, TPropProbe)
public:
  // Sets the width that the overridden default below declares; with the inherited 64 left in place
  // a fresh instance would be reported as a mismatch.
  explicit TWideProbe(TComponent* AOwner) : TPropProbe(AOwner) { SetWidth(100); }
  Integer FExtra = 1;
  static void DescribeProperties(TPropertyTable& P) {
    // Replaces the default in this class's own copy of the entry. The parent's entry keeps 64, and
    // Width keeps its place in the list.
    P.Override("Width").Default(100);
    P.Add("Extra", &TWideProbe::FExtra, &TWideProbe::FExtra).Default(1);
  }
};

// Publishes nothing of its own.
class TPlainWideProbe : public TWideProbe {
  // The static DescribeProperties of the parent is visible under this class's name too, so the
  // table must not run it twice: Extra is expected once in the list.
  RTL_CLASS(TPlainWideProbe, TWideProbe)
public:
  using TWideProbe::TWideProbe;
};

// Publishes an inherited name anew with another type.
class TRetypedProbe : public TPropProbe {
  RTL_CLASS(TRetypedProbe, TPropProbe)
public:
  using TPropProbe::TPropProbe;
  Integer FCaptionNumber = 0;
  static void DescribeProperties(TPropertyTable& P) {
    // The name now leads to an Integer field. The inherited FCaption still exists and is still
    // what the parent's entry reads.
    P.Redeclare("Caption", &TRetypedProbe::FCaptionNumber, &TRetypedProbe::FCaptionNumber).Default(0);
  }
};

// Keeps the order of the list, so the comparisons below check places as well as names.
QStringList names(const std::vector<const TPropInfo*>& List) {
  QStringList Names;
  for (const TPropInfo* P : List) Names << P->Name;
  return Names;
}

TEST(PropertyTableTest, ParentPropertiesComeFirstAndOverridesKeepTheirPlace) {
  // Name and Tag come from TComponent; the other 18 follow in the order in which TPropProbe adds
  // them.
  const QStringList Own = {"Name",    "Tag",  "Align", "Visible", "Style",   "Width", "Big",  "Letter",
                           "Ratio",   "Price", "Started", "Caption", "Code", "Hint",  "Buddy", "OnClick",
                           "Data",    "Color", "Count", "Double"};
  EXPECT_EQ(names(GetPropList(TPropProbe::StaticClass())), Own);
  // The temporary copy takes the extra name, which leaves Own unchanged for the next comparison.
  EXPECT_EQ(names(GetPropList(TWideProbe::StaticClass())), QStringList(Own) << "Extra");
  EXPECT_EQ(names(GetPropList(TPlainWideProbe::StaticClass())), QStringList(Own) << "Extra");

  // Inherited entries are shared; the overridden one is the descendant's own.
  EXPECT_EQ(GetPropInfo(TWideProbe::StaticClass(), QStringLiteral("Align")),
            GetPropInfo(TPropProbe::StaticClass(), QStringLiteral("Align")));
  const TPropInfo* Width = GetPropInfo(TPropProbe::StaticClass(), QStringLiteral("Width"));
  // Lower case on purpose: lookup by name ignores case.
  const TPropInfo* WideWidth = GetPropInfo(TWideProbe::StaticClass(), QStringLiteral("width"));
  // Different addresses prove that the override made a separate entry and did not change the
  // shared one.
  EXPECT_NE(Width, WideWidth);
  EXPECT_EQ(Width->Default, 64);
  EXPECT_EQ(WideWidth->Default, 100);

  EXPECT_EQ(GetPropInfo(TPropProbe::StaticClass(), QStringLiteral("Nope")), nullptr);
  EXPECT_TRUE(IsPublishedProp(TPropProbe::StaticClass(), QStringLiteral("onclick")));
  // A class does not see what its descendants publish.
  EXPECT_FALSE(IsPublishedProp(TComponent::StaticClass(), QStringLiteral("Align")));
}

TEST(PropertyTableTest, RedeclaredPropertyKeepsItsPlaceWithItsNewType) {
  // Redeclaring adds no second Caption and does not move it to the end.
  EXPECT_EQ(names(GetPropList(TRetypedProbe::StaticClass())), names(GetPropList(TPropProbe::StaticClass())));
  const TPropInfo* Caption = GetPropInfo(TRetypedProbe::StaticClass(), QStringLiteral("Caption"));
  EXPECT_EQ(Caption->Kind(), tkInteger);
  EXPECT_EQ(GetPropInfo(TPropProbe::StaticClass(), QStringLiteral("Caption"))->Kind(), tkString);
  TRetypedProbe Probe(nullptr);
  // An ordinal write to the parent's Caption would raise, since that one is a string.
  SetOrdProp(&Probe, QStringLiteral("Caption"), 12);
  EXPECT_EQ(Probe.FCaptionNumber, 12);
}

TEST(PropertyTableTest, KindsAndTypeInfoFollowTheValueTypes) {
  // Kind is the broad group and TypeName the exact type. Ratio, Price and Started share tkFloat
  // and differ only by name, and Boolean counts as an enumeration.
  struct Case {
    const char* Prop;
    TTypeKind Kind;
    const char* TypeName;
  } Cases[] = {
      {"Tag", tkInt64, "Int64"},        {"Align", tkEnumeration, "TProbeAlign"},
      {"Visible", tkEnumeration, "Boolean"}, {"Style", tkSet, "set of TProbeStyle"},
      {"Width", tkInteger, "Integer"},  {"Letter", tkChar, "Char"},
      {"Ratio", tkFloat, "Double"},     {"Price", tkFloat, "Currency"},
      {"Started", tkFloat, "TDateTime"}, {"Caption", tkString, "String"},
      {"Code", tkString, "AnsiString"}, {"Buddy", tkClass, "TComponent"},
      {"OnClick", tkMethod, "TMethod"}, {"Data", tkVariant, "Variant"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Prop);
    const TPropInfo* P = GetPropInfo(TPropProbe::StaticClass(), QString::fromLatin1(C.Prop));
    // Stops the test at a missing property, because the next lines dereference the entry.
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Kind(), C.Kind);
    EXPECT_EQ(P->PropType->Name, QString::fromLatin1(C.TypeName));
  }
  const TTypeInfo* Align = TypeInfo<TProbeAlign>();
  EXPECT_EQ(Align->MinValue(), 0);
  EXPECT_EQ(Align->MaxValue(), 3);
  // Compares addresses: the set type must point at the very type information of its element type.
  EXPECT_EQ(TypeInfo<TProbeStyles>()->CompType, TypeInfo<TProbeStyle>());
  EXPECT_EQ(GetPropInfo(TPropProbe::StaticClass(), QStringLiteral("Buddy"))->PropType->ClassType,
            TComponent::StaticClass());
  EXPECT_EQ(GetPropInfo(TPropProbe::StaticClass(), QStringLiteral("Price"))->PropType->FloatType, TFloatType::ftCurr);
}

TEST(EnumNamesTest, NamesAndValuesBothWays) {
  const TTypeInfo* Style = TypeInfo<TProbeStyle>();
  EXPECT_EQ(GetEnumName(Style, psItalic), QStringLiteral("psItalic"));
  EXPECT_EQ(GetEnumName(Style, psUnderline), QStringLiteral("psUnderline"));
  // The valid ordinals are 0 to 2, so -1 and 3 lie just outside at each end and give an empty name
  // where an error might be expected.
  EXPECT_EQ(GetEnumName(Style, -1), QString());
  EXPECT_EQ(GetEnumName(Style, 3), QString());
  EXPECT_EQ(GetEnumValue(Style, QStringLiteral("PSITALIC")), 1);
  // An unknown or empty name gives -1, which no element of this enumeration has as its ordinal.
  EXPECT_EQ(GetEnumValue(Style, QStringLiteral("psStrike")), -1);
  EXPECT_EQ(GetEnumValue(Style, QString()), -1);
  EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 1), QStringLiteral("True"));
  EXPECT_EQ(GetEnumValue(TypeInfo<bool>(), QStringLiteral("false")), 0);

  Integer Color = 0;
  // The result says whether the name was found, and the number comes back through Color. Case is
  // ignored here too.
  EXPECT_TRUE(IdentToInt(QStringLiteral("CLBLUE"), Color, PropProbeColors));
  EXPECT_EQ(Color, 0xFF0000);
  EXPECT_FALSE(IdentToInt(QStringLiteral("clGreen"), Color, PropProbeColors));
  String Ident;
  EXPECT_TRUE(IntToIdent(0x0000FF, Ident, PropProbeColors));
  EXPECT_EQ(Ident, QStringLiteral("clRed"));
  EXPECT_FALSE(IntToIdent(1, Ident, PropProbeColors));
}

class PropertyAccessTest : public ::testing::Test {
protected:
  // Built anew for each test, so changes made by one test are not seen by the next. It has no
  // owner and goes with the fixture.
  TPropProbe Probe{nullptr};
};

TEST_F(PropertyAccessTest, TypedAccessByName) {
  SetOrdProp(&Probe, QStringLiteral("width"), 12);
  EXPECT_EQ(Probe.GetWidth(), 12);
  EXPECT_EQ(GetOrdProp(&Probe, QStringLiteral("Width")), 12);
  SetOrdProp(&Probe, QStringLiteral("Letter"), u'z');
  EXPECT_EQ(Probe.FLetter, Char(u'z'));
  // Needs more than 32 bits, so a path that narrowed the value to Integer would lose it.
  SetInt64Prop(&Probe, QStringLiteral("Big"), Int64(1) << 40);
  EXPECT_EQ(GetInt64Prop(&Probe, QStringLiteral("Big")), Int64(1) << 40);
  SetInt64Prop(&Probe, QStringLiteral("Tag"), -5);
  EXPECT_EQ(Probe.Tag(), -5);

  // Any case is accepted on writing, but reading returns the declared spelling.
  SetEnumProp(&Probe, QStringLiteral("Align"), QStringLiteral("paclient"));
  EXPECT_EQ(Probe.FAlign, paClient);
  EXPECT_EQ(GetEnumProp(&Probe, QStringLiteral("Align")), QStringLiteral("paClient"));
  SetEnumProp(&Probe, QStringLiteral("Visible"), QStringLiteral("False"));
  EXPECT_FALSE(Probe.GetVisible());
  EXPECT_EQ(GetEnumProp(&Probe, QStringLiteral("Visible")), QStringLiteral("False"));

  // Brackets and blanks around names are accepted, and the order of the input is not kept: the
  // text read back follows the ordinals, psBold before psUnderline.
  SetSetProp(&Probe, QStringLiteral("Style"), QStringLiteral(" [ psUnderline , psBold ] "));
  EXPECT_EQ(Probe.FStyle, TProbeStyles({psBold, psUnderline}));
  EXPECT_EQ(GetSetProp(&Probe, QStringLiteral("Style")), QStringLiteral("psBold,psUnderline"));
  EXPECT_EQ(GetSetProp(&Probe, QStringLiteral("Style"), /*Brackets=*/true), QStringLiteral("[psBold,psUnderline]"));
  SetSetProp(&Probe, QStringLiteral("Style"), QStringLiteral("[]"));
  EXPECT_TRUE(Probe.FStyle.Empty());
  EXPECT_EQ(GetSetProp(&Probe, QStringLiteral("Style"), true), QStringLiteral("[]"));

  SetFloatProp(&Probe, QStringLiteral("Ratio"), 2.5);
  EXPECT_EQ(GetFloatProp(&Probe, QStringLiteral("Ratio")), 2.5);
  SetFloatProp(&Probe, QStringLiteral("Price"), 1.2345);
  EXPECT_EQ(Probe.FPrice, Currency(1.2345));
  SetStrProp(&Probe, QStringLiteral("Caption"), QStringLiteral("Привет"));
  EXPECT_EQ(Probe.GetCaption(), QStringLiteral("Привет"));
  SetStrProp(&Probe, QStringLiteral("Code"), QStringLiteral("Код"));
  // Three Cyrillic letters take one byte each in the AnsiString, where UTF-8 would need six bytes
  // in all. The String read back shows that the conversion loses nothing.
  EXPECT_EQ(Probe.FCode.Length(), 3);
  EXPECT_EQ(GetStrProp(&Probe, QStringLiteral("Code")), QStringLiteral("Код"));

  TComponent Buddy(nullptr);
  SetObjectProp(&Probe, QStringLiteral("Buddy"), &Buddy);
  EXPECT_EQ(GetObjectProp(&Probe, QStringLiteral("Buddy")), &Buddy);

  TNotifyEvent Click(&Probe, &TPropProbe::Click);
  // The property is passed as an untyped method, and FromMethod turns it back into a typed event
  // that can be compared with the original.
  SetMethodProp(&Probe, QStringLiteral("OnClick"), Click.Method());
  EXPECT_EQ(Probe.FOnClick, Click);
  EXPECT_EQ(TNotifyEvent::FromMethod(GetMethodProp(&Probe, QStringLiteral("OnClick"))), Click);

  SetOrdProp(&Probe, QStringLiteral("Double"), 8);
  EXPECT_EQ(Probe.FHalf, 4);
  EXPECT_EQ(GetOrdProp(&Probe, QStringLiteral("Double")), 8);
}

TEST_F(PropertyAccessTest, BadNamesKindsAndValuesRaise) {
  EXPECT_RAISES(GetOrdProp(&Probe, QStringLiteral("Nope")), EPropertyError, "Property Nope does not exist");
  EXPECT_RAISES(SetStrProp(&Probe, QStringLiteral("Nope"), QString()), EPropertyError, "Property Nope does not exist");
  // The message names the type the property has, not the one the caller asked for.
  EXPECT_RAISES(GetStrProp(&Probe, QStringLiteral("Width")), EPropertyError, "Invalid property type: Integer");
  EXPECT_RAISES(GetOrdProp(&Probe, QStringLiteral("Caption")), EPropertyError, "Invalid property type: String");
  EXPECT_RAISES(GetEnumProp(&Probe, QStringLiteral("Style")), EPropertyError,
                "Invalid property type: set of TProbeStyle");
  EXPECT_RAISES(SetOrdProp(&Probe, QStringLiteral("Count"), 1), EPropertyError, "Property Count is read-only");
  EXPECT_RAISES(SetEnumProp(&Probe, QStringLiteral("Align"), QStringLiteral("paLeft")), EPropertyConvertError,
                "Invalid property element: paLeft");
  // Ordinal 1 exists, but text must be an element name; digits are refused as well.
  EXPECT_RAISES(SetEnumProp(&Probe, QStringLiteral("Align"), QStringLiteral("1")), EPropertyConvertError,
                "Invalid property element: 1");
  // One unknown name rejects the whole list, even though psBold is valid.
  EXPECT_RAISES(SetSetProp(&Probe, QStringLiteral("Style"), QStringLiteral("[psBold,psStrike]")),
                EPropertyConvertError, "Invalid property element: psStrike");
  EXPECT_EQ(Probe.FStyle, TProbeStyles({psBold})) << "a bad element changes nothing";
  // An object of an unrelated class, so the write has to check it against the TComponent that the
  // property declares. A null object passes the check below.
  TCollection NotAComponent(TCollectionItem::StaticClass());
  EXPECT_RAISES(SetObjectProp(&Probe, QStringLiteral("Buddy"), &NotAComponent), EInvalidCast,
                "Invalid class typecast");
  SetObjectProp(&Probe, QStringLiteral("Buddy"), nullptr);
}

TEST_F(PropertyAccessTest, VariantAccessByName) {
  EXPECT_EQ(VarType(GetPropValue(&Probe, QStringLiteral("Visible"))), varBoolean);
  EXPECT_EQ(VarToStr(GetPropValue(&Probe, QStringLiteral("Align"))), QStringLiteral("paNone"));
  // With PreferStrings off an enumeration comes back as its ordinal, paNone being 0; by default it
  // comes back as its name.
  EXPECT_EQ(GetPropValue(&Probe, QStringLiteral("Align"), /*PreferStrings=*/false).AsInteger(), 0);
  EXPECT_EQ(VarToStr(GetPropValue(&Probe, QStringLiteral("Style"))), QStringLiteral("psBold"));
  EXPECT_EQ(GetPropValue(&Probe, QStringLiteral("Width")).AsInteger(), 64);
  EXPECT_EQ(VarType(GetPropValue(&Probe, QStringLiteral("Tag"))), varInt64);
  // Three properties of kind tkFloat yield three Variant types, so the exact type decides and not
  // the kind.
  EXPECT_EQ(VarType(GetPropValue(&Probe, QStringLiteral("Price"))), varCurrency);
  EXPECT_EQ(VarType(GetPropValue(&Probe, QStringLiteral("Started"))), varDate);
  EXPECT_EQ(VarType(GetPropValue(&Probe, QStringLiteral("Ratio"))), varDouble);

  SetPropValue(&Probe, QStringLiteral("Visible"), Variant(false));
  EXPECT_FALSE(Probe.GetVisible());
  // A Boolean property takes a Boolean as well as the name of one of its values.
  SetPropValue(&Probe, QStringLiteral("Visible"), Variant(QStringLiteral("True")));
  EXPECT_TRUE(Probe.GetVisible());
  SetPropValue(&Probe, QStringLiteral("Align"), Variant(QStringLiteral("paTop")));
  EXPECT_EQ(Probe.FAlign, paTop);
  // A number is taken as the ordinal: 2 is paBottom.
  SetPropValue(&Probe, QStringLiteral("Align"), Variant(2));
  EXPECT_EQ(Probe.FAlign, paBottom);
  SetPropValue(&Probe, QStringLiteral("Style"), Variant(QStringLiteral("psItalic")));
  EXPECT_EQ(Probe.FStyle, TProbeStyles({psItalic}));
  // Text is matched with the names given by Idents, and text that is plain digits, as in the next
  // write, is taken as the number itself.
  SetPropValue(&Probe, QStringLiteral("Color"), Variant(QStringLiteral("clBlue")));
  EXPECT_EQ(Probe.FColor, 0xFF0000);
  SetPropValue(&Probe, QStringLiteral("Color"), Variant(QStringLiteral("12")));
  EXPECT_EQ(Probe.FColor, 12);
  SetPropValue(&Probe, QStringLiteral("Letter"), Variant(QStringLiteral("q")));
  EXPECT_EQ(Probe.FLetter, Char(u'q'));
  // Null becomes an empty string and does not raise.
  SetPropValue(&Probe, QStringLiteral("Caption"), Null());
  EXPECT_EQ(Probe.GetCaption(), QString());
  SetPropValue(&Probe, QStringLiteral("Started"), VarFromDateTime(45431.5));
  EXPECT_EQ(Probe.FStarted, 45431.5);
  SetPropValue(&Probe, QStringLiteral("Data"), Variant(7));
  EXPECT_EQ(GetPropValue(&Probe, QStringLiteral("Data")).AsInteger(), 7);
  // Width has no named values, so text that is not a number cannot be converted.
  EXPECT_THROW(SetPropValue(&Probe, QStringLiteral("Width"), Variant(QStringLiteral("wide"))), EVariantTypeCastError);
  // An object reference has no Variant form, so reading it raises with the name of its class.
  EXPECT_RAISES(GetPropValue(&Probe, QStringLiteral("Buddy")), EPropertyError, "Invalid property type: TComponent");
}

TEST_F(PropertyAccessTest, StoredAndDefaultValues) {
  EXPECT_FALSE(IsStoredProp(&Probe, QStringLiteral("Name")));
  EXPECT_TRUE(IsStoredProp(&Probe, QStringLiteral("Width")));
  EXPECT_TRUE(IsStoredProp(&Probe, QStringLiteral("Hint")));
  Probe.FHint = QStringLiteral("auto");
  EXPECT_FALSE(IsStoredProp(&Probe, QStringLiteral("Hint")));

  // Looks the entry up through the instance, so the names below are resolved in the probe's own
  // class.
  auto IsDefault = [&](const char* Name) {
    return IsDefaultPropertyValue(&Probe, GetPropInfo(&Probe, QString::fromLatin1(Name)));
  };
  // A fresh probe: every property at its default except the nodefault Big.
  for (const char* Name : {"Tag", "Align", "Visible", "Style", "Width", "Letter", "Ratio", "Price", "Started",
                           "Caption", "Code", "Buddy", "OnClick", "Data", "Color", "Double"}) {
    SCOPED_TRACE(Name);
    EXPECT_TRUE(IsDefault(Name));
  }
  EXPECT_FALSE(IsDefault("Big"));

  Probe.SetWidth(65);
  // The empty set is a change here, because the declared default is {psBold}.
  Probe.FStyle = {};
  Probe.FRatio = 0.5;
  Probe.SetCaption(QStringLiteral("x"));
  Probe.FBuddy = &Probe;
  Probe.FOnClick = TNotifyEvent(&Probe, &TPropProbe::Click);
  // Null is a value of its own and differs from the unassigned Variant that FData starts with.
  Probe.FData = Null();
  for (const char* Name : {"Width", "Style", "Ratio", "Caption", "Buddy", "OnClick", "Data"}) {
    SCOPED_TRACE(Name);
    EXPECT_FALSE(IsDefault(Name));
  }
}

// A fresh instance of C made through the constructor its kind of class has;
// nullptr for an abstract class.
TObject* createFresh(TClass C) {
  try {
    // The cast picks the constructor overload: a component takes an owner and a collection item
    // takes a collection, both null here. Other classes are created without arguments.
    if (C->InheritsFrom(TComponent::StaticClass())) return C->Create(static_cast<TComponent*>(nullptr));
    if (C->InheritsFrom(TCollectionItem::StaticClass())) return C->Create(static_cast<TCollection*>(nullptr));
    return C->Create();
  } catch (const EAbstractError&) {
    return nullptr;
  }
}

// The ordinal properties of a fresh instance of C whose values differ from
// their declared defaults, as "Name=value (default d)".
QStringList defaultMismatches(TClass C) {
  TObject* Instance = createFresh(C);
  // An abstract class has no instance to compare, so it yields an empty list, the same as a class
  // without mismatches.
  if (!Instance) return {};
  QStringList Mismatches;
  for (const TPropInfo* P : GetPropList(C)) {
    // Entries without a declared default are skipped. This also keeps strings, floats and objects
    // away from GetOrdProp, which raises for types that are not ordinal.
    if (!P->HasDefault) continue;
    const Int64 Value = GetOrdProp(Instance, P);
    if (Value != P->Default) Mismatches << QStringLiteral("%1=%2 (default %3)").arg(P->Name).arg(Value).arg(P->Default);
  }
  Instance->Free();
  return Mismatches;
}

// A transcription error: the constructor and the declared default disagree.
class TMisdeclared : public TComponent {
  RTL_CLASS(TMisdeclared, TComponent)
public:
  using TComponent::TComponent;
  // One more than the declared 24, so that the check has a mismatch to find.
  Integer FHeight = 25;
  static void DescribeProperties(TPropertyTable& P) { P.Add("Height", &TMisdeclared::FHeight, &TMisdeclared::FHeight).Default(24); }
};

TEST(PropertyDefaultsTest, FreshInstancesOfEveryRegisteredClassHoldTheirDeclaredDefaults) {
  // Registers these five classes for the length of the test, so that the walk below meets them
  // whatever else is registered.
  TClassRegistrationScope Scope({TComponent::StaticClass(), TPropProbe::StaticClass(), TWideProbe::StaticClass(),
                                 TPlainWideProbe::StaticClass(), TCollectionItem::StaticClass()});
  int Checked = 0;
  ForEachRegisteredClass([&](TClass C) {
    // Names the class in the failure output, since the loop makes the same check for each one.
    SCOPED_TRACE(C->ClassName().toStdString());
    EXPECT_EQ(defaultMismatches(C), QStringList());
    ++Checked;
  });
  // Guards against a walk that visits nothing and would pass without checking anything.
  EXPECT_GE(Checked, 5);

  // Checked directly and left out of the registered classes, where it would fail the loop. It
  // proves that defaultMismatches does report a difference and is not empty by mistake.
  EXPECT_EQ(defaultMismatches(TMisdeclared::StaticClass()), QStringList({"Height=25 (default 24)"}));
}

}  // namespace
