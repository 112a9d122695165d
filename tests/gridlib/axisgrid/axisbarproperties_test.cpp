// The bar's appearance properties: own values with their flags, live
// defaults, the stored rules, copying and forgetting.
#include "gridlib/axisgrid/axisbars.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

namespace {

using AxisBarPropertiesTest = AxisGridFixture;

// Counts the change reports that reach the grid through the collection.
class TCountingColumnsEh : public TTestColumnsEh {
public:
  using TTestColumnsEh::TTestColumnsEh;
  // The tests set it back to zero just before the step they measure, because adding a bar and
  // earlier setters may already have reported.
  Integer Updates = 0;

protected:
  // Takes the place of the inherited reaction and ignores which item changed, so a report from a
  // bar's title and one from the bar itself add up in the same number.
  void Update(TCollectionItem*) override { ++Updates; }
};

// The bar sits in a plain collection, so there is no grid to ask for live defaults and each getter
// must answer with a fixed value instead of following a null grid.
TEST_F(AxisBarPropertiesTest, OutsideAGridEveryDefaultIsItsOwn) {
  TCollection Plain(TTestColumnEh::StaticClass());
  auto* Bar = static_cast<TAxisBarEh*>(Plain.Add());
  EXPECT_EQ(Bar->Color(), clWindow);
  EXPECT_EQ(Bar->DefaultFont(), Bar->Font());
  EXPECT_FALSE(Bar->ReadOnly());
  EXPECT_EQ(Bar->Layout(), tlTop);
  for (bool Value : {Bar->AutoDropDown(), Bar->AlwaysShowEditButton(), Bar->EndEllipsis(), Bar->DblClickNextVal(),
                     Bar->ToolTips(), Bar->DropDownSizing(), Bar->DropDownShowTitles(), Bar->HighlightRequired(),
                     Bar->WordWrap()})
    EXPECT_FALSE(Value);
  // The name joins a prefix, the bar's index and its field name. Here the index is 0 and the field
  // name is empty, so nothing follows the last underscore.
  EXPECT_EQ(Bar->Name(), "Column_0_");
}

TEST_F(AxisBarPropertiesTest, StoredRulesOfThePublishedProperties) {
  open();
  // The grid's colour is the live default of its bars. That is why the case setting clAqua on a
  // bar counts as not stored while clRed does.
  Grid->SetColor(clAqua);
  struct Case {
    const char* Property;
    std::function<void(TAxisBarEh*)> Set;
    bool Stored;
  };
  // Rows that repeat a property mark the border between stored and not stored: an increment of 1.0
  // is left out and 2.5 is written, 7 drop-down rows are left out and 9 are written.
  const Case Cases[] = {
      {"FieldName", [](TAxisBarEh*) {}, true},
      {"Color", [](TAxisBarEh*) {}, false},
      {"Color", [](TAxisBarEh* B) { B->SetColor(clAqua); }, false},
      {"Color", [](TAxisBarEh* B) { B->SetColor(clRed); }, true},
      {"Checkboxes", [](TAxisBarEh* B) { B->SetCheckboxes(false); }, true},
      {"Increment", [](TAxisBarEh* B) { B->SetIncrement(1.0); }, false},
      {"Increment", [](TAxisBarEh* B) { B->SetIncrement(2.5); }, true},
      {"DropDownRows", [](TAxisBarEh* B) { B->SetDropDownRows(7); }, false},
      {"DropDownRows", [](TAxisBarEh* B) { B->SetDropDownRows(9); }, true},
      {"Font", [](TAxisBarEh*) {}, false},
      {"Font", [](TAxisBarEh* B) { B->Font()->SetSize(20); }, true},
      {"Alignment", [](TAxisBarEh* B) { B->SetAlignmentStored(true); }, true},
      {"ReadOnly", [](TAxisBarEh* B) { B->SetReadOnly(false); }, false},
      {"ToolTips", [](TAxisBarEh* B) { B->SetToolTips(true); }, true},
      {"Layout", [](TAxisBarEh* B) { B->SetLayout(tlTop); }, false},
      {"Layout", [](TAxisBarEh* B) { B->SetLayout(tlBottom); }, true},
      {"WordWrap", [](TAxisBarEh* B) { B->SetWordWrap(false); }, true},
      {"TextEditing", [](TAxisBarEh* B) { B->SetTextEditing(false); }, true},
      {"LimitTextToListValues", [](TAxisBarEh*) {}, false},
      {"LimitTextToListValues", [](TAxisBarEh* B) { B->SetLimitTextToListValues(false); }, true},
      {"KeyList", [](TAxisBarEh*) {}, false},
      {"KeyList", [](TAxisBarEh* B) { B->KeyList()->Add("k"); }, true},
      {"DisplayFormat", [](TAxisBarEh* B) { B->SetDisplayFormat("0.00"); }, true},
      {"Visible", [](TAxisBarEh*) {}, false},
      {"NotInKeyListIndex", [](TAxisBarEh*) {}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(String("%1 %2").arg(C.Property).arg(C.Stored).toStdString());
    // Each case gets a new bar, so a value set by one row cannot influence the next. The bars pile
    // up in the grid, which does not matter as only the newest is inspected.
    TAxisBarEh* Bar = addBar("C");
    C.Set(Bar);
    // The lookup goes by published name and gives null for an unknown one, so the result is
    // asserted before the two calls below use it.
    const TPropInfo* Info = GetPropInfo(Bar, C.Property);
    ASSERT_NE(Info, nullptr);
    // Both conditions must hold for a property to be written: its stored rule agrees, and the
    // value differs from the declared default. Checking the stored rule alone would miss
    // properties that are dropped for equalling their default.
    EXPECT_EQ(IsStoredProp(Bar, Info) && !IsDefaultPropertyValue(Bar, Info), C.Stored);
  }
}

TEST_F(AxisBarPropertiesTest, AssignCopiesInOrderAndFlagsTheEffectiveValues) {
  open();
  TAxisBarEh* Source = addBar("B");
  // Set on the grid's defaults and not on the source bar. The target can therefore only end up
  // with tool tips of its own if Assign reads effective values instead of copying the source's
  // flags.
  Grid->AxisBarDefValues()->SetToolTips(true);
  Source->SetColor(clRed);
  Source->Title()->SetCaption("Bee");
  Source->SetIncrement(3);
  Source->SetDisplayFormat("x");
  TAxisBarEh* Target = addBar("A");
  Target->Assign(Source);
  // The field name is copied as well, so the bar created for A now serves B.
  EXPECT_EQ(Target->FieldName(), "B");
  EXPECT_EQ(Target->Color(), clRed);
  EXPECT_EQ(Target->Title()->Caption(), "Bee");
  EXPECT_EQ(Target->Increment(), 3);
  EXPECT_EQ(Target->DisplayFormat(), "x");
  // The string field wraps by default: the copy holds that as its own.
  EXPECT_TRUE(Target->AssignedValues().Contains(cvWordWrap));
  EXPECT_TRUE(Target->WordWrap());
  // The source set none of these itself, yet each becomes an own value of the target.
  for (TAxisBarEhValue Flag : {cvEndEllipsis, cvAutoDropDown, cvAlwaysShowEditButton, cvToolTips, cvDblClickNextVal,
                               cvDropDownSizing, cvDropDownShowTitles, cvLayout})
    EXPECT_TRUE(Target->AssignedValues().Contains(Flag)) << int(Flag);
  EXPECT_TRUE(Target->ToolTips());
  // The font is treated differently from the flags above: the source has no font of its own, so
  // the target gets none and keeps following its default.
  EXPECT_FALSE(Target->AssignedValues().Contains(cvFont));

  // A font is no bar, so the assignment raises a conversion error. The field name checked
  // afterwards shows that the failed call left the target as it was.
  TFont Font;
  EXPECT_THROW(Target->Assign(&Font), EConvertError);
  EXPECT_EQ(Target->FieldName(), "B");
}

TEST_F(AxisBarPropertiesTest, AlignmentAndReadOnlyOfGeneratedBars) {
  open();
  // No bar was added by hand, so this one was generated from the dataset's first field, A.
  TAxisBarEh* Generated = bar(0);
  ASSERT_FALSE(Generated->Stored());
  // A generated bar passes the alignment on to its field and keeps no flag. Reading it from the
  // bar then gives the field's value back.
  Generated->SetAlignment(taCenter);
  EXPECT_EQ(Data->FieldByName("A")->Alignment(), taCenter);
  EXPECT_FALSE(Generated->AssignedValues().Contains(cvAlignment));
  EXPECT_EQ(Generated->Alignment(), taCenter);

  Generated->SetReadOnly(true);
  EXPECT_TRUE(Data->FieldByName("A")->ReadOnly());
  EXPECT_FALSE(Generated->AssignedValues().Contains(cvReadOnly));

  // An inactive grid drops the alignment and keeps the read-only flag.
  Data->Close();
  TAxisBarEh* Idle = Grid->AxisBars()->AddAutoBar();
  Idle->SetFieldName("A");
  Idle->SetAlignment(taRightJustify);
  EXPECT_FALSE(Idle->AssignedValues().Contains(cvAlignment));
  // The value is false and the flag still appears: cvReadOnly records that the bar holds a value
  // of its own, not that the value is true.
  Idle->SetReadOnly(false);
  EXPECT_TRUE(Idle->AssignedValues().Contains(cvReadOnly));
}

TEST_F(AxisBarPropertiesTest, ChangeReportsOfTheSetterGroups) {
  auto* Bars = new TCountingColumnsEh(nullptr, TTestColumnEh::StaticClass());
  // Frees the collection, and with it the bar, at the end of the test. The raw pointer stays in
  // use because the cases need the bar and the counter.
  const std::unique_ptr<TCountingColumnsEh> Owner(Bars);
  auto* Bar = static_cast<TAxisBarEh*>(Bars->Add());
  struct Case {
    const char* Name;
    std::function<void()> Set;
    Integer Reports;
  };
  // The cases share one bar and depend on their order. "Color again" reports nothing only because
  // the row before it has already set clRed, and the two WordWrap rows go from the default to a
  // change.
  const Case Cases[] = {
      {"AutoDropDown", [Bar] { Bar->SetAutoDropDown(true); }, 0},
      {"DblClickNextVal", [Bar] { Bar->SetDblClickNextVal(true); }, 0},
      {"ToolTips", [Bar] { Bar->SetToolTips(true); }, 0},
      {"DropDownSizing", [Bar] { Bar->SetDropDownSizing(true); }, 0},
      {"DropDownShowTitles", [Bar] { Bar->SetDropDownShowTitles(true); }, 0},
      {"WordWrap equal to its default", [Bar] { Bar->SetWordWrap(false); }, 0},
      {"WordWrap changed", [Bar] { Bar->SetWordWrap(true); }, 1},
      {"Color", [Bar] { Bar->SetColor(clRed); }, 1},
      {"Color again", [Bar] { Bar->SetColor(clRed); }, 0},
      {"ImeMode equal to its default", [Bar] { Bar->SetImeMode(Bar->ImeMode()); }, 1},
      {"Visible", [Bar] { Bar->SetVisible(false); }, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Bars->Updates = 0;
    C.Set();
    EXPECT_EQ(Bars->Updates, C.Reports);
  }
  // Reporting and flagging are separate matters: setting ImeMode to its current default reported
  // once but left no own value behind.
  EXPECT_TRUE(Bar->AssignedValues().Contains(cvWordWrap));
  EXPECT_FALSE(Bar->AssignedValues().Contains(cvImeMode));
}

TEST_F(AxisBarPropertiesTest, TextEditingWhileLoadingIsAlwaysOwn) {
  open();
  TAxisBarEh* Bar = addBar("A");
  // Outside loading, a value equal to the default is not kept as the bar's own.
  Bar->SetTextEditing(true);
  EXPECT_FALSE(Bar->AssignedValues().Contains(cvTextEditing));
  // The same call between these two markers does set the flag, so a value read from a stream stays
  // the bar's own even when it matches the default.
  BeginLoading(Grid);
  Bar->SetTextEditing(true);
  EndLoading(Grid);
  EXPECT_TRUE(Bar->AssignedValues().Contains(cvTextEditing));
}

TEST_F(AxisBarPropertiesTest, FontFollowsTheGridUntilTheBarSetsItsOwn) {
  open();
  TAxisBarEh* Plain = addBar("A");
  TAxisBarEh* Own = addBar("B");
  Own->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_TRUE(Own->AssignedValues().Contains(cvFont));

  Grid->Font()->SetSize(17);
  EXPECT_EQ(Plain->Font()->Size(), 17);
  EXPECT_FALSE(Plain->AssignedValues().Contains(cvFont));
  // Setting only the style gave this bar a complete font of its own, so the grid's new size no
  // longer reaches it.
  EXPECT_NE(Own->Font()->Size(), 17);

  auto* Bars = new TCountingColumnsEh(nullptr, TTestColumnEh::StaticClass());
  const std::unique_ptr<TCountingColumnsEh> Owner(Bars);
  auto* Loose = static_cast<TAxisBarEh*>(Bars->Add());
  Loose->Font()->SetStyle(TFontStyles{fsItalic});
  EXPECT_TRUE(Loose->Title()->Font()->Style().Contains(fsItalic)) << "a title outside a grid shows its bar's font";
  Loose->Title()->SetCaption("x");
  Bars->Updates = 0;
  // One call resets the bar and its title together. With no field name to fall back on, the
  // caption returns to an empty string.
  Loose->RestoreDefaults();
  EXPECT_EQ(Bars->Updates, 2) << "the title's and the bar's own report";
  EXPECT_FALSE(Loose->AssignedValues().Contains(cvFont));
  EXPECT_EQ(Loose->Title()->Caption(), "");
}

TEST_F(AxisBarPropertiesTest, LimitTextToListValuesFollowsTheBarTypeUntilStored) {
  open();
  TAxisBarEh* Bar = addBar("A");
  EXPECT_FALSE(Bar->LimitTextToListValues());
  // Keys and pick texts together make the bar a key pick list, and for that type the default
  // switches from false to true.
  Bar->KeyList()->Add("1");
  Bar->PickList()->Add("one");
  EXPECT_TRUE(Bar->LimitTextToListValues());
  Bar->SetLimitTextToListValuesStored(true);
  EXPECT_TRUE(Bar->LimitTextToListValues()) << "the stored value starts from the default";
  Bar->SetLimitTextToListValues(false);
  EXPECT_FALSE(Bar->LimitTextToListValues());
  // Dropping the stored state discards the false set above, and the bar answers with its live
  // default again.
  Bar->SetLimitTextToListValuesStored(false);
  EXPECT_TRUE(Bar->LimitTextToListValues());
  // A handler for unlisted texts turns the default off, although both lists are still filled.
  Bar->OnNotInList = TNotInListEventEh([](TObject*, const String&, bool&) {});
  EXPECT_FALSE(Bar->LimitTextToListValues());
}

TEST_F(AxisBarPropertiesTest, NameInterfacesImagesAndWidths) {
  open();
  // Three bars come first so that the tested one gets index 3, which its name must show.
  for (const char* F : {"A", "B", "C"}) addBar(F);
  TAxisBarEh* Bar = addBar("C");
  Bar->SetFieldName("TITLE");
  EXPECT_EQ(Bar->Name(), "Column_3_TITLE");
  // An answer of -1 is the usual sign of an object without reference counting: the bar's lifetime
  // belongs to its collection, not to interface holders.
  EXPECT_EQ(Bar->_AddRef(), -1);
  EXPECT_EQ(Bar->_Release(), -1);
  void* Intf = nullptr;
  EXPECT_EQ(Bar->QueryInterface(ILookupGridOwner::IID, Intf), 0);
  EXPECT_EQ(Intf, static_cast<ILookupGridOwner*>(Bar));
  EXPECT_EQ(Bar->QueryInterface(IEditButtonsOwnerEh::IID, Intf), 0);
  // The pointer still holds the result of the previous query here, so the null check below proves
  // that a refused request clears it.
  EXPECT_NE(Bar->QueryInterface(IMTEventReceiverEh::IID, Intf), 0);
  EXPECT_EQ(Intf, nullptr);

  auto* Images = new TCustomImageList(Form);
  TBitmap Image;
  Image.SetSize(16, 16);
  Images->Add(&Image, nullptr);
  Bar->SetImageList(Images);
  Form->Show();
  // Painting at once empties the update region. Without this starting point, the region found
  // after Clear could be left over from showing the form.
  Grid->Repaint();
  gdi::RECT R;
  EXPECT_FALSE(gdi::GetUpdateRect(Grid->Handle(), &R, false)) << "painted";
  Images->Clear();
  EXPECT_TRUE(gdi::GetUpdateRect(Grid->Handle(), &R, false)) << "a changed image list repaints the grid";

  // The base column class leaves its width members without an implementation, so calling them
  // raises at run time.
  TBaseColumnsEh Columns(nullptr, TBaseColumnEh::StaticClass());
  auto* Abstract = static_cast<TBaseColumnEh*>(Columns.Add());
  EXPECT_THROW(Abstract->GetWidth(), EAbstractError);
  EXPECT_THROW(Abstract->SetMaxWidth(3), EAbstractError);
}

}  // namespace
