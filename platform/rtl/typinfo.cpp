/*
 * Describes the types of published properties, keeps a property table for each class, and reads
 * and writes those properties on live objects by entry or by name. A class builds its table on
 * first use from its parent's table, and the builders then refine single entries of it. Access by
 * name finds the entry through the object's class and passes it to the overload that takes a
 * TPropInfo, which checks the type kind before it calls the stored getter or setter. GetPropValue
 * and SetPropValue sit on top and convert between a property and a Variant. Failed lookups, wrong
 * kinds and missing setters raise EPropertyError, unknown element names EPropertyConvertError.
 */
#include "platform/rtl/typinfo.h"

#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/variant.h"

#include <QStringList>

// Enumerators is the comma-separated list of names in declaration order. The position of a name in
// EnumNames is its ordinal, which is what GetEnumName and GetEnumValue rely on.
TTypeInfo TTypeInfo::Enumeration(const char* Name, const char* Enumerators) {
  TTypeInfo Info;
  Info.Kind = tkEnumeration;
  Info.Name = String::fromLatin1(Name);
  const QStringList Names = String::fromLatin1(Enumerators).split(u',');
  for (const String& N : Names) {
    // An explicit value would break the rule that position equals ordinal: after "a=5" the next
    // name would be stored at index 1 and not stand for 6.
    assert(!N.contains(u'=') && "published enumerations take no explicit values");
    // Splitting "False, True" leaves a blank in front of the second name, which would spoil both
    // comparison and output.
    Info.EnumNames.push_back(N.trimmed());
  }
  return Info;
}

namespace {

TTypeInfo simpleType(TTypeKind Kind, const char* Name, TFloatType FloatType = TFloatType::ftDouble) {
  TTypeInfo Info;
  Info.Kind = Kind;
  Info.Name = String::fromLatin1(Name);
  Info.FloatType = FloatType;
  return Info;
}

}  // namespace

namespace rtl_detail {

// Gives the one descriptor of a built-in type. The array is made on the first call and stays in
// place, so its addresses can be compared to tell types apart, as AsDateTime does.
const TTypeInfo* builtinTypeInfo(TBuiltinType Type) {
  // Indexed by TBuiltinType, so the rows must stand in the order of its enumerators.
  static const TTypeInfo Infos[] = {
      TTypeInfo::Enumeration("Boolean", "False, True"),
      simpleType(tkInteger, "Integer"),
      simpleType(tkInt64, "Int64"),
      simpleType(tkChar, "Char"),
      simpleType(tkFloat, "Single", TFloatType::ftSingle),
      simpleType(tkFloat, "Double", TFloatType::ftDouble),
      simpleType(tkFloat, "Currency", TFloatType::ftCurr),
      simpleType(tkFloat, "TDateTime", TFloatType::ftDateTime),
      simpleType(tkString, "String"),
      simpleType(tkString, "AnsiString"),
      simpleType(tkMethod, "TMethod"),
      simpleType(tkVariant, "Variant"),
  };
  // Catches a row or enumerator added on one side only, as long as Variant stays the last
  // enumerator. It checks the count, not the order.
  static_assert(std::size(Infos) == std::size_t(TBuiltinType::Variant) + 1);
  return &Infos[int(Type)];
}

// CompType must not be null and must outlive the result: its name is read here, and the pointer is
// kept for GetSetProp and SetSetProp to find the element names.
TTypeInfo setTypeInfo(const TTypeInfo* CompType) {
  TTypeInfo Info;
  Info.Kind = tkSet;
  Info.Name = QStringLiteral("set of ") + CompType->Name;
  Info.CompType = CompType;
  return Info;
}

TTypeInfo classTypeInfo(TClass C) {
  TTypeInfo Info;
  Info.Kind = tkClass;
  Info.Name = C->ClassName();
  Info.ClassType = C;
  return Info;
}

}  // namespace rtl_detail

// The first entry whose name matches wins. Without a match Int keeps its old value and the result
// is false, so an empty map leaves the caller to its own fallback.
bool IdentToInt(const String& Ident, Integer& Int, TIdentMap Map) {
  for (const TIdentMapEntry& E : Map)
    if (SameText(String::fromLatin1(E.Name), Ident)) {
      Int = E.Value;
      return true;
    }
  return false;
}

// When several names share a value, the one that stands first in the map is given. Ident is left
// alone when nothing matches.
bool IntToIdent(Integer Int, String& Ident, TIdentMap Map) {
  for (const TIdentMapEntry& E : Map)
    if (E.Value == Int) {
      Ident = String::fromLatin1(E.Name);
      return true;
    }
  return false;
}

// Each kind of property uses its own setter field, so one that is filled is enough.
bool TPropInfo::IsWritable() const {
  return SetOrd || SetFloat || SetStr || SetObject || SetMethod || SetVariant;
}

// For the ordinal kinds this makes IsDefaultPropertyValue answer false for every value, 0
// included, because it tests HasDefault before it compares. The other kinds do not look at
// HasDefault.
template <bool MayDefault>
TPropBuilderFor<MayDefault>& TPropBuilderFor<MayDefault>::NoDefault() {
  FInfo.HasDefault = false;
  FInfo.Default = 0;
  return *this;
}

// StoredProc must be cleared too: IsStoredProp prefers it to the constant, so a function taken
// over from an inherited entry would otherwise still decide.
template <bool MayDefault>
TPropBuilderFor<MayDefault>& TPropBuilderFor<MayDefault>::Stored(bool Value) {
  FInfo.StoredConst = Value;
  FInfo.StoredProc = nullptr;
  return *this;
}

// SetPropValue tries these names first when it is given a string for the property.
template <bool MayDefault>
TPropBuilderFor<MayDefault>& TPropBuilderFor<MayDefault>::Idents(TIdentMap Map) {
  assert(FInfo.Kind() == tkInteger && "value names belong to integer properties");
  FInfo.IdentMap = Map;
  return *this;
}

// Only the type descriptor changes; the getter and setter go on exchanging a double. GetPropValue
// and SetPropValue choose the date-time conversion by that descriptor. The assertion compares
// addresses, so a Single or Currency property does not pass for a Double.
template <bool MayDefault>
TPropBuilderFor<MayDefault>& TPropBuilderFor<MayDefault>::AsDateTime() {
  assert(FInfo.PropType == rtl_detail::builtinTypeInfo(rtl_detail::TBuiltinType::Double) &&
         "a date-time property holds a double");
  FInfo.PropType = rtl_detail::builtinTypeInfo(rtl_detail::TBuiltinType::DateTime);
  return *this;
}

// The member templates above are defined in a source file, so other units can link only to the
// instantiations made here.
template class TPropBuilderFor<true>;
template class TPropBuilderFor<false>;

// A linear search in table order. The table keeps ownership of the entry, and nullptr means that
// no property has that name.
const TPropInfo* TPropertyTable::Find(const String& Name) const {
  for (const auto& P : FProps)
    if (SameText(P->Name, Name)) return P.get();
  return nullptr;
}

// The returned reference stays good when FProps grows, since the vector moves the shared pointers
// and not the entries they point to.
TPropInfo& TPropertyTable::append(std::shared_ptr<TPropInfo> Info) {
  assert(!Find(Info->Name) && "property published twice; use Override to refine an inherited one");
  FProps.push_back(std::move(Info));
  return *FProps.back();
}

// The new entry takes the place of the inherited one, so the order of the list is kept. A parent's
// table holds its own shared pointer to the old entry and does not change.
TPropInfo& TPropertyTable::replace(std::shared_ptr<TPropInfo> Info) {
  for (auto& P : FProps)
    if (SameText(P->Name, Info->Name)) {
      P = std::move(Info);
      return *P;
    }
  assert(false && "Redeclare names no inherited property");
  // Assertions can be compiled out; this still stops a call that has no entry to return.
  std::abort();
}

// Refines an inherited property through the returned builder, keeping whatever the caller does not
// change.
TPropBuilder TPropertyTable::Override(const char* Name) {
  for (auto& P : FProps)
    if (SameText(P->Name, String::fromLatin1(Name))) {
      // The entry may still be shared with the parent's table, because copying a table copies only
      // the pointers. Without this copy the builder would change the property for the parent as
      // well.
      P = std::make_shared<TPropInfo>(*P);
      return TPropBuilder(*P);
    }
  assert(false && "Override names no inherited property");
  std::abort();
}

// A class without a DescribeProperties of its own shares its parent's
// entries; one with its own adds to a copy of the parent's list.  Building is
// free of side effects, so two threads racing here build equal tables and the
// loser's copy is dropped.
const TPropertyTable& TMetaClass::Properties() const {
  // The acquire load pairs with the exchange below, so a thread that sees the pointer also sees
  // the finished table behind it.
  if (const TPropertyTable* Built = FProperties.load(std::memory_order_acquire)) return *Built;
  auto Table = std::make_unique<TPropertyTable>();
  // Builds the parent's table first when it is missing, and so on up to the root class.
  if (FParent) *Table = FParent->Properties();
  const TDescribeProperties Own = PropertyDescriber();
  // Equal describers mean that the class has none of its own. Running the inherited one again
  // would append properties that the copied list already holds.
  if (!FParent || Own != FParent->PropertyDescriber()) Own(*Table);
  TPropertyTable* Expected = nullptr;
  // Publishes the table only if no other thread has done so. On success the unique_ptr gives up
  // ownership, since the table must live on for later callers.
  if (FProperties.compare_exchange_strong(Expected, Table.get(), std::memory_order_acq_rel))
    return *Table.release();
  // The failed exchange has put the winner's pointer into Expected; the table built here is
  // deleted on return.
  return *Expected;
}

// ---------------------------------------------------------------------------
// Access by name

namespace {

// Turns a failed lookup into an exception for the overloads that take a name, where GetPropInfo
// just returns nullptr.
const TPropInfo* requireProp(const TObject* Instance, const String& PropName) {
  if (const TPropInfo* P = GetPropInfo(Instance, PropName)) return P;
  throw EPropertyError(QStringLiteral("Property %s does not exist"), {PropName});
}

[[noreturn]] void invalidType(const TPropInfo* P) {
  throw EPropertyError(QStringLiteral("Invalid property type: %s"), {P->PropType->Name});
}

void requireKind(const TPropInfo* P, bool Accepted) {
  if (!Accepted) invalidType(P);
}

// Hands the setter back so that check and call fit in one expression. An empty setter is what
// marks a property as read-only.
template <class Setter>
const Setter& requireSetter(const TPropInfo* P, const Setter& S) {
  if (!S) throw EPropertyError(QStringLiteral("Property %s is read-only"), {P->Name});
  return S;
}

[[noreturn]] void invalidElement(const String& Element) {
  throw EPropertyConvertError(QStringLiteral("Invalid property element: %s"), {Element});
}

}  // namespace

const TPropInfo* GetPropInfo(TClass C, const String& PropName) { return C->Properties().Find(PropName); }

const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName) {
  return GetPropInfo(Instance->ClassType(), PropName);
}

// Inherited properties come first, in the parent's order, and an overridden one keeps its
// inherited position. The pointers are not owned by the caller; they point into the class's table.
std::vector<const TPropInfo*> GetPropList(TClass C) {
  const TPropertyTable& Table = C->Properties();
  std::vector<const TPropInfo*> List;
  List.reserve(Table.Count());
  for (int I = 0; I < Table.Count(); ++I) List.push_back(Table.Items(I));
  return List;
}

std::vector<const TPropInfo*> GetPropList(const TObject* Instance) { return GetPropList(Instance->ClassType()); }

bool IsPublishedProp(TClass C, const String& PropName) { return GetPropInfo(C, PropName) != nullptr; }

bool IsPublishedProp(const TObject* Instance, const String& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

// Serves every kind that isOrdinalTypeKind accepts, so enumerations and sets can also be handled
// as plain numbers.
Int64 GetOrdProp(TObject* Instance, const TPropInfo* PropInfo) {
  requireKind(PropInfo, rtl_detail::isOrdinalTypeKind(PropInfo->Kind()));
  return PropInfo->GetOrd(Instance);
}

void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  requireKind(PropInfo, rtl_detail::isOrdinalTypeKind(PropInfo->Kind()));
  requireSetter(PropInfo, PropInfo->SetOrd)(Instance, Value);
}

Int64 GetInt64Prop(TObject* Instance, const TPropInfo* PropInfo) {
  requireKind(PropInfo, PropInfo->Kind() == tkInt64 || PropInfo->Kind() == tkInteger);
  return PropInfo->GetOrd(Instance);
}

void SetInt64Prop(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  requireKind(PropInfo, PropInfo->Kind() == tkInt64 || PropInfo->Kind() == tkInteger);
  requireSetter(PropInfo, PropInfo->SetOrd)(Instance, Value);
}

double GetFloatProp(TObject* Instance, const TPropInfo* PropInfo) {
  requireKind(PropInfo, PropInfo->Kind() == tkFloat);
  return PropInfo->GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, double Value) {
  requireKind(PropInfo, PropInfo->Kind() == tkFloat);
  requireSetter(PropInfo, PropInfo->SetFloat)(Instance, Value);
}

String GetStrProp(TObject* Instance, const TPropInfo* PropInfo) {
  requireKind(PropInfo, PropInfo->Kind() == tkString);
  return PropInfo->GetStr(Instance);
}

void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  requireKind(PropInfo, PropInfo->Kind() == tkString);
  requireSetter(PropInfo, PropInfo->SetStr)(Instance, Value);
}

String GetEnumProp(TObject* Instance, const TPropInfo* PropInfo) {
  requireKind(PropInfo, PropInfo->Kind() == tkEnumeration);
  return GetEnumName(PropInfo->PropType, Integer(PropInfo->GetOrd(Instance)));
}

// The name is looked up before the setter is checked, so an unknown name is reported as an invalid
// element even on a read-only property.
void SetEnumProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  requireKind(PropInfo, PropInfo->Kind() == tkEnumeration);
  const Integer Ord = GetEnumValue(PropInfo->PropType, Value);
  if (Ord < 0) invalidElement(Value);
  requireSetter(PropInfo, PropInfo->SetOrd)(Instance, Ord);
}

String GetSetProp(TObject* Instance, const TPropInfo* PropInfo, bool Brackets) {
  requireKind(PropInfo, PropInfo->Kind() == tkSet);
  const UInt64 Bits = UInt64(PropInfo->GetOrd(Instance));
  const TTypeInfo* Comp = PropInfo->PropType->CompType;
  QStringList Names;
  // The shifted one in the loop is 64 bits wide, because a plain int could not reach the elements
  // from 32 on.
  for (Integer I = Comp->MinValue(); I <= Comp->MaxValue(); ++I)
    if (Bits & (UInt64(1) << I)) Names << GetEnumName(Comp, I);
  const String List = Names.join(u',');
  return Brackets ? u'[' + List + u']' : List;
}

// Replaces the whole set with the listed elements. The setter runs only after every name has been
// resolved, so one unknown name leaves the property as it was.
void SetSetProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  requireKind(PropInfo, PropInfo->Kind() == tkSet);
  String List = Trim(Value);
  // Brackets are optional but are removed only as a pair; a single one stays part of a name, which
  // then fails the lookup.
  if (List.startsWith(u'[') && List.endsWith(u']')) List = List.mid(1, List.size() - 2);
  UInt64 Bits = 0;
  for (const String& Item : List.split(u',')) {
    const String Name = Trim(Item);
    // Lets "", "[]" and stray commas through; with no names at all the set becomes empty.
    if (Name.isEmpty()) continue;
    const Integer Ord = GetEnumValue(PropInfo->PropType->CompType, Name);
    if (Ord < 0) invalidElement(Name);
    // Elements 0 and 3 give 1 | 8 = 9. Naming an element twice changes nothing.
    Bits |= UInt64(1) << Ord;
  }
  requireSetter(PropInfo, PropInfo->SetOrd)(Instance, Int64(Bits));
}

TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo) {
  requireKind(PropInfo, PropInfo->Kind() == tkClass);
  return PropInfo->GetObject(Instance);
}

void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value) {
  requireKind(PropInfo, PropInfo->Kind() == tkClass);
  const auto& Setter = requireSetter(PropInfo, PropInfo->SetObject);
  // A null Value skips the class test, so a reference can be cleared. Any other object must be of
  // the property's declared class or a descendant, since the setter receives it as a plain
  // TObject.
  if (Value && !Value->InheritsFrom(PropInfo->PropType->ClassType))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  Setter(Instance, Value);
}

TMethod GetMethodProp(TObject* Instance, const TPropInfo* PropInfo) {
  requireKind(PropInfo, PropInfo->Kind() == tkMethod);
  return PropInfo->GetMethod(Instance);
}

void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const TMethod& Value) {
  requireKind(PropInfo, PropInfo->Kind() == tkMethod);
  requireSetter(PropInfo, PropInfo->SetMethod)(Instance, Value);
}

// This and the following overloads resolve the name in the table of the object's class and leave
// kind and setter checks to the TPropInfo versions. An unknown name raises EPropertyError.
Int64 GetOrdProp(TObject* Instance, const String& PropName) {
  return GetOrdProp(Instance, requireProp(Instance, PropName));
}
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value) {
  SetOrdProp(Instance, requireProp(Instance, PropName), Value);
}
Int64 GetInt64Prop(TObject* Instance, const String& PropName) {
  return GetInt64Prop(Instance, requireProp(Instance, PropName));
}
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value) {
  SetInt64Prop(Instance, requireProp(Instance, PropName), Value);
}
double GetFloatProp(TObject* Instance, const String& PropName) {
  return GetFloatProp(Instance, requireProp(Instance, PropName));
}
void SetFloatProp(TObject* Instance, const String& PropName, double Value) {
  SetFloatProp(Instance, requireProp(Instance, PropName), Value);
}
String GetStrProp(TObject* Instance, const String& PropName) {
  return GetStrProp(Instance, requireProp(Instance, PropName));
}
void SetStrProp(TObject* Instance, const String& PropName, const String& Value) {
  SetStrProp(Instance, requireProp(Instance, PropName), Value);
}
String GetEnumProp(TObject* Instance, const String& PropName) {
  return GetEnumProp(Instance, requireProp(Instance, PropName));
}
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value) {
  SetEnumProp(Instance, requireProp(Instance, PropName), Value);
}
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets) {
  return GetSetProp(Instance, requireProp(Instance, PropName), Brackets);
}
void SetSetProp(TObject* Instance, const String& PropName, const String& Value) {
  SetSetProp(Instance, requireProp(Instance, PropName), Value);
}
TObject* GetObjectProp(TObject* Instance, const String& PropName) {
  return GetObjectProp(Instance, requireProp(Instance, PropName));
}
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value) {
  SetObjectProp(Instance, requireProp(Instance, PropName), Value);
}
TMethod GetMethodProp(TObject* Instance, const String& PropName) {
  return GetMethodProp(Instance, requireProp(Instance, PropName));
}
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value) {
  SetMethodProp(Instance, requireProp(Instance, PropName), Value);
}

// PreferStrings matters only for enumerations and sets, which otherwise come back as numbers.
// Object and method properties have no Variant form here and raise EPropertyError.
Variant GetPropValue(TObject* Instance, const TPropInfo* PropInfo, bool PreferStrings) {
  switch (PropInfo->Kind()) {
    case tkInteger:
    case tkChar:
      return Variant(Integer(PropInfo->GetOrd(Instance)));
    case tkInt64:
      return Variant(PropInfo->GetOrd(Instance));
    case tkEnumeration:
      // Tested before PreferStrings, so a bool property gives a Boolean variant in either mode and
      // not the text "True".
      if (PropInfo->PropType == TypeInfo<bool>()) return Variant(PropInfo->GetOrd(Instance) != 0);
      if (PreferStrings) return Variant(GetEnumProp(Instance, PropInfo));
      return Variant(Integer(PropInfo->GetOrd(Instance)));
    case tkSet:
      if (PreferStrings) return Variant(GetSetProp(Instance, PropInfo));
      return Variant(PropInfo->GetOrd(Instance));
    case tkFloat:
      switch (PropInfo->PropType->FloatType) {
        case TFloatType::ftCurr:
          return Variant(Currency(PropInfo->GetFloat(Instance)));
        case TFloatType::ftDateTime:
          return VarFromDateTime(PropInfo->GetFloat(Instance));
        case TFloatType::ftSingle:
        case TFloatType::ftDouble:
          return Variant(PropInfo->GetFloat(Instance));
      }
      // Reached only for a float type not listed above, which ends in the error below.
      break;
    case tkString:
      return Variant(PropInfo->GetStr(Instance));
    case tkVariant: {
      Variant Result;
      PropInfo->GetVariant(Instance, Result);
      return Result;
    }
    case tkClass:
    case tkMethod:
    case tkUnknown:
      break;
  }
  // Does not return, so the function needs no result after the switch.
  invalidType(PropInfo);
}

Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings) {
  return GetPropValue(Instance, requireProp(Instance, PropName), PreferStrings);
}

// The inverse of GetPropValue: the property's kind picks the conversion, and the setters by kind
// do the writing and the read-only check.
void SetPropValue(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value) {
  switch (PropInfo->Kind()) {
    case tkInteger: {
      Integer Int = 0;
      // A string is first tried as one of the property's value names. One that is not found there,
      // such as "12", goes on to the numeric conversion.
      if (VarIsStr(Value) && IdentToInt(VarToStr(Value), Int, PropInfo->IdentMap))
        SetOrdProp(Instance, PropInfo, Int);
      else
        SetOrdProp(Instance, PropInfo, Value.AsInteger());
      return;
    }
    case tkChar:
      // A string of one character stands for that character, even a digit: "7" stores the code 55,
      // not 7. Longer strings and other variants are converted to a number.
      if (VarIsStr(Value) && VarToStr(Value).size() == 1)
        SetOrdProp(Instance, PropInfo, VarToStr(Value).at(0).unicode());
      else
        SetOrdProp(Instance, PropInfo, Value.AsInteger());
      return;
    case tkInt64:
      SetOrdProp(Instance, PropInfo, Value.AsInt64());
      return;
    case tkEnumeration:
      // Text must be an element name, for bool properties as well: "True" is found as ordinal 1,
      // while "1" names no element and raises EPropertyConvertError.
      if (VarIsStr(Value))
        SetEnumProp(Instance, PropInfo, VarToStr(Value));
      else if (PropInfo->PropType == TypeInfo<bool>())
        SetOrdProp(Instance, PropInfo, Value.AsBoolean() ? 1 : 0);
      else
        SetOrdProp(Instance, PropInfo, Value.AsInteger());
      return;
    case tkSet:
      // Text is parsed as a list of names; anything else is taken as the bit mask itself.
      if (VarIsStr(Value))
        SetSetProp(Instance, PropInfo, VarToStr(Value));
      else
        SetOrdProp(Instance, PropInfo, Value.AsInt64());
      return;
    case tkFloat:
      switch (PropInfo->PropType->FloatType) {
        case TFloatType::ftCurr:
          // The setter takes a double for every float type, so the amount is converted to Currency
          // first and then to double.
          SetFloatProp(Instance, PropInfo, Value.AsCurrency().ToDouble());
          return;
        case TFloatType::ftDateTime:
          SetFloatProp(Instance, PropInfo, Value.AsDateTime());
          return;
        case TFloatType::ftSingle:
        case TFloatType::ftDouble:
          SetFloatProp(Instance, PropInfo, Value.AsDouble());
          return;
      }
      break;
    case tkString:
      SetStrProp(Instance, PropInfo, VarToStr(Value));
      return;
    case tkVariant:
      // The value is passed on without conversion. No setter function by kind stands in between,
      // so the read-only check is made here.
      requireSetter(PropInfo, PropInfo->SetVariant)(Instance, Value);
      return;
    case tkClass:
    case tkMethod:
    case tkUnknown:
      break;
  }
  invalidType(PropInfo);
}

void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value) {
  SetPropValue(Instance, requireProp(Instance, PropName), Value);
}

// A StoredProc decides per object and overrides the constant, which counts only when there is no
// function.
bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo) {
  return PropInfo->StoredProc ? PropInfo->StoredProc(Instance) : PropInfo->StoredConst;
}

bool IsStoredProp(TObject* Instance, const String& PropName) {
  return IsStoredProp(Instance, requireProp(Instance, PropName));
}

// Only ordinal kinds compare with a declared default, and without one no value counts as default.
// For the other kinds the default is the empty value: 0, "", a null object, a method without code
// or an empty Variant.
bool IsDefaultPropertyValue(TObject* Instance, const TPropInfo* PropInfo) {
  switch (PropInfo->Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
      return PropInfo->HasDefault && PropInfo->GetOrd(Instance) == PropInfo->Default;
    case tkFloat:
      return PropInfo->GetFloat(Instance) == 0;
    case tkString:
      return PropInfo->GetStr(Instance).isEmpty();
    case tkClass:
      return PropInfo->GetObject(Instance) == nullptr;
    case tkMethod:
      return PropInfo->GetMethod(Instance).Code.IsEmpty();
    case tkVariant:
      return VarIsEmpty(GetPropValue(Instance, PropInfo));
    case tkUnknown:
      break;
  }
  invalidType(PropInfo);
}

// Value is used directly as an index into EnumNames, so the range check must come first. An
// ordinal outside the range gives "" and no exception.
String GetEnumName(const TTypeInfo* TypeInfo, Integer Value) {
  if (Value < TypeInfo->MinValue() || Value > TypeInfo->MaxValue()) return String();
  return TypeInfo->EnumNames[Value];
}

// The inverse of GetEnumName. The result -1 means that the name is unknown; SetEnumProp and
// SetSetProp test for a negative value and raise the exception themselves.
Integer GetEnumValue(const TTypeInfo* TypeInfo, const String& Name) {
  for (Integer I = TypeInfo->MinValue(); I <= TypeInfo->MaxValue(); ++I)
    if (SameText(TypeInfo->EnumNames[I], Name)) return I;
  return -1;
}
