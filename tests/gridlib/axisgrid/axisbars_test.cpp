/*
 * Checks how a bar derives its type, texts, editability and title from its own settings, its field
 * and its grid. Most tests open the fixture's dataset first, which gives the grid three generated
 * bars for the fields A, B and C; adding a bar by hand makes a stored one instead. Values flow
 * both ways: display texts come from the current record through key and pick lists or a format,
 * while edits and some settings of generated bars are written back to the field. Other tests cover
 * bars that move between collections or have no grid at all.
 */
#include "gridlib/axisgrid/axisbars.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/imagelist.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

using AxisBarTest = AxisGridFixture;

TEST_F(AxisBarTest, BarTypeByItsSettings) {
  open();
  auto* Images = new TCustomImageList(Form);
  // The lookup case needs a dataset with a key and a display field, but no rows, because the type
  // follows from the settings alone.
  auto* List = new TRowListDataSet(Form);
  List->FieldDefs()->Add("ID", ftInteger);
  List->FieldDefs()->Add("Name", ftString, 10);
  List->Open();
  struct Case {
    const char* Name;
    std::function<void(TAxisBarEh*)> Setup;
    TAxisBarEhType Expected;
  };
  // The combined rows fix the precedence. A pick list wins over an image list, but adding keys
  // gives the type back to the image list. Showing text beside the image turns an image list bar
  // into a common one.
  const Case Cases[] = {
      {"plain", [](TAxisBarEh*) {}, ctCommon},
      {"check boxes", [](TAxisBarEh* B) { B->SetCheckboxes(true); }, ctCheckboxes},
      {"pick list", [](TAxisBarEh* B) { B->PickList()->Add("p"); }, ctPickList},
      {"key and pick list",
       [](TAxisBarEh* B) {
         B->PickList()->Add("p");
         B->KeyList()->Add("k");
       },
       ctKeyPickList},
      {"image list", [Images](TAxisBarEh* B) { B->SetImageList(Images); }, ctKeyImageList},
      {"image list with text",
       [Images](TAxisBarEh* B) {
         B->SetImageList(Images);
         B->SetShowImageAndText(true);
       },
       ctCommon},
      {"pick and image list",
       [Images](TAxisBarEh* B) {
         B->SetImageList(Images);
         B->PickList()->Add("p");
       },
       ctPickList},
      {"pick, key and image list",
       [Images](TAxisBarEh* B) {
         B->SetImageList(Images);
         B->PickList()->Add("p");
         B->KeyList()->Add("k");
       },
       ctKeyImageList},
      {"lookup",
       [List](TAxisBarEh* B) {
         B->LookupParams()->SetKeyFieldNames("A");
         B->LookupParams()->SetLookupDataSet(List);
         B->LookupParams()->SetLookupKeyFieldNames("ID");
         B->LookupParams()->SetLookupDisplayFieldName("Name");
       },
       ctLookupField},
  };
  for (const Case& C : Cases) {
    TAxisBarEh* Bar = addBar("B");
    C.Setup(Bar);
    EXPECT_EQ(Bar->GetBarType(), C.Expected) << C.Name;
    // Deleting the bar takes it out of the grid, so each case starts without the bars of the
    // earlier ones. The image list and lookup dataset belong to the form and outlive the loop.
    delete Bar;
  }
}

TEST_F(AxisBarTest, GraphicBlobNeedsDrawGraphicData) {
  auto* Pics = new TRowListDataSet(Form);
  Pics->FieldDefs()->Add("P", ftGraphic);
  // The only row holds a null value, so the type must come from the field's kind and the grid's
  // setting, not from an actual picture.
  Pics->AppendRow({Variant()});
  Pics->Open();
  Source->SetDataSet(Pics);
  Grid->SetDataSource(Source);
  EXPECT_EQ(bar(0)->GetBarType(), ctCommon);
  Grid->SetDrawGraphicData(true);
  EXPECT_EQ(bar(0)->GetBarType(), ctGraphicData);
}

TEST_F(AxisBarTest, DisplayAndEditTexts) {
  open();
  TAxisBarEh* Plain = bar(2);
  EXPECT_EQ(Plain->DisplayText(), Data->FieldByName("C")->DisplayText());
  // The bar's own format replaces the field's display text: 1.5 with two fixed decimals reads
  // 1.50.
  Plain->SetDisplayFormat("0.00");
  EXPECT_EQ(Plain->DisplayText(), "1.50");

  TAxisBarEh* Keys = bar(0);
  Keys->KeyList()->Add("1");
  Keys->KeyList()->Add("2");
  EXPECT_EQ(Keys->DisplayText(), "1");  // an empty pick list shows the edit text
  Keys->PickList()->Add("one");
  // Keys and texts are paired by position. The current value 1 is the first key, so the first
  // text, "one", is shown.
  Keys->PickList()->Add("two");
  EXPECT_EQ(Keys->DisplayText(), "one");
  EXPECT_EQ(Keys->EditText(), "one");
  Data->Last();
  EXPECT_EQ(Keys->DisplayText(), "");  // 3 is not listed; NotInKeyListIndex -1
  // The index points into the pick list and applies to values missing from the keys. The value 3
  // now shows entry 1, counted from zero, which is "two".
  Keys->SetNotInKeyListIndex(1);
  EXPECT_EQ(Keys->DisplayText(), "two");
  EXPECT_EQ(Keys->GetTextValue(true), "two");
}

TEST_F(AxisBarTest, KeyListCellParamsFollowTheRecord) {
  open();
  TAxisBarEh* Keys = bar(0);
  // The keys are listed in reverse so that a key's position differs from its value. In record 1
  // the key "1" is found at position 1, giving the text "one" and image 1; in record 2 the key "2"
  // is at position 0.
  for (const char* Key : {"2", "1"}) Keys->KeyList()->Add(Key);
  for (const char* Pick : {"two", "one"}) Keys->PickList()->Add(Pick);
  struct Case {
    int Row;
    const char* Text;
    Integer ImageIndex;
  };
  // Record 1 is visited again after the unlisted key of record 3, so a result remembered from the
  // previous record would show up as an error.
  for (const Case& C : {Case{1, "one", 1}, Case{2, "two", 0}, Case{3, "", -1}, Case{1, "one", 1}}) {
    Data->SetRecNo(C.Row);
    TAxisColCellParamsEh Params;
    Keys->FillColCellParams(&Params);
    EXPECT_EQ(Params.Text, C.Text) << C.Row;
    EXPECT_EQ(Params.ImageIndex, C.ImageIndex) << C.Row;
  }
}

TEST(FormatFieldDisplayTextTest, FormatsNumbersAndDatesAndShowsOtherFieldsAsThey) {
  TRowListDataSet Data(nullptr);
  Data.FieldDefs()->Add("F", ftFloat);
  Data.FieldDefs()->Add("S", ftString, 10);
  Data.FieldDefs()->Add("L", ftBoolean);
  Data.FieldDefs()->Add("D", ftDate);
  Data.FieldDefs()->Add("N", ftFloat);
  // The date is a count of days from 30 December 1899, and 45000 falls in March 2023, hence the
  // expected year. The last value is null and must give an empty text, not a formatted zero.
  Data.AppendRow({1.5, String("text"), true, Variant(TDateTime(45000.0)), Variant()});
  Data.Open();
  struct Case {
    const char* Field;
    const char* Format;
    String Expected;
  };
  const Case Cases[] = {
      {"F", "0.00", "1.50"},
      {"F", "", Data.FieldByName("F")->DisplayText()},
      {"N", "0.00", ""},
      {"S", "0.00", "text"},  // a format that cannot apply keeps the data visible
      {"L", "0.00", Data.FieldByName("L")->DisplayText()},
      {"D", "yyyy", "2023"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FormatFieldDisplayTextEh(Data.FieldByName(C.Field), C.Format), C.Expected)
        << C.Field << " " << C.Format;
}

TEST_F(AxisBarTest, UpdateDataValueWritesStringsAsTextAndOthersAsValues) {
  open();
  // The dataset has to be in edit state before a bar writes to its field.
  Data->Edit();
  // The value arrives as a string for a number field and is converted on the way: "42" is read
  // back as the integer 42.
  bar(0)->SetValueAsVariant(Variant(String("42")));
  EXPECT_EQ(Data->FieldByName("A")->AsInteger(), 42);
  bar(2)->SetValueAsVariant(Variant(2.25));
  EXPECT_DOUBLE_EQ(Data->FieldByName("C")->AsFloat(), 2.25);
  EXPECT_THROW(bar(0)->SetValueAsText("x"), Exception);
  // The write above raised halfway through. The marker for a running update must be cleared on
  // that path too, or the link would go on believing that an update is in progress.
  EXPECT_FALSE(Grid->DataLink()->InUpdateData());
  Data->Cancel();
}

TEST_F(AxisBarTest, CellParametersDecideCanModify) {
  open();
  EXPECT_TRUE(bar(1)->CanModify(false));
  // The handler refuses only when asked in edit mode, so the false result below shows that
  // CanModify asks in that mode.
  Grid->Column(1)->OnGetColCellParams = [](bool EditMode, TAxisColCellParamsEh* Params) {
    if (EditMode) Params->ReadOnly = true;
  };
  EXPECT_FALSE(bar(1)->CanModify(false));
  // Bar 0 has no handler, so here the refusal comes from the grid alone.
  Grid->SetReadOnly(true);
  EXPECT_FALSE(bar(0)->CanModify(false));
  bool ReadOnly = false;
  bar(0)->IsEditorReadOnly(ReadOnly);
  EXPECT_TRUE(ReadOnly);
}

TEST_F(AxisBarTest, FieldBinding) {
  open();
  Grid->AxisBars()->Clear();
  // The lower-case name finds field B, and the bar then takes over the field's own spelling.
  TAxisBarEh* B = addBar("b");
  EXPECT_EQ(B->FieldName(), "B");
  EXPECT_EQ(B->Name(), "Column_0_B");
  // A name without a matching field is kept as given, and the bar simply has no field.
  TAxisBarEh* Unknown = addBar("nothing");
  EXPECT_EQ(Unknown->Field(), nullptr);
  EXPECT_EQ(Unknown->FieldName(), "nothing");

  // a generated bar losing its field forgets its name and its settings
  Grid->AxisBars()->Clear();
  // With no stored bars left, a layout change generates one bar for each of the dataset's three
  // fields.
  Grid->LayoutChanged();
  ASSERT_EQ(Grid->AxisBars()->Count(), 3);
  TAxisBarEh* Generated = bar(0);
  Generated->SetColor(clRed);
  Generated->SetField(nullptr);
  EXPECT_EQ(Generated->FieldName(), "");
  EXPECT_FALSE(Generated->AssignedValues().Contains(cvColor));
}

TEST_F(AxisBarTest, MovingAGeneratedBarReordersTheDatasetsFields) {
  open();
  // Opening the dataset may already have sent notices, so the list is emptied to count only those
  // of the move.
  Grid->Columns()->Notices.clear();
  bar(2)->SetIndex(0);
  std::vector<String> Order;
  for (int I = 0; I < Data->FieldCount(); ++I) Order.push_back(Data->Fields()->Fields(I)->FieldName());
  EXPECT_EQ(Order, (std::vector<String>{"C", "A", "B"}));
  EXPECT_EQ(barFieldNames(), (std::vector<String>{"C", "A", "B"}));
  int Moves = 0;
  // The comparison adds one for each move notice. The bar's move also reorders the fields, and
  // this must not come back as a second move.
  for (auto& [Bar, Reason] : Grid->Columns()->Notices) Moves += Reason == BarNotifyMovedEh;
  EXPECT_EQ(Moves, 1);
}

// A bar moved into another grid's bars serves that grid; out of any
// collection it has none.
TEST_F(AxisBarTest, MovingABarToAnotherCollectionFollowsItsGrid) {
  TAxisBarEh* Bar = addBar("B");
  auto* Other = CreateGridEh<TTestDBAxisGridEh>(Form);
  Bar->SetCollection(Other->AxisBars());
  EXPECT_EQ(Bar->Grid(), Other);
  EXPECT_EQ(Grid->AxisBars()->Count(), 0);
  Bar->SetCollection(nullptr);
  EXPECT_EQ(Bar->Grid(), nullptr);
  EXPECT_EQ(Other->AxisBars()->Count(), 0);
  // Once outside any collection the bar has no owner, so the test has to free it.
  Bar->Free();
}

TEST_F(AxisBarTest, DefaultsWithoutAGrid) {
  TCollection Plain(TAxisBarEh::StaticClass());
  auto* Bar = static_cast<TAxisBarEh*>(Plain.Add());
  EXPECT_EQ(Bar->Grid(), nullptr);
  EXPECT_EQ(Bar->Color(), clWindow);
  EXPECT_FALSE(Bar->ReadOnly());
  EXPECT_EQ(Bar->Layout(), tlTop);
  EXPECT_FALSE(Bar->AutoDropDown());
  EXPECT_NE(Bar->Font(), nullptr);
  EXPECT_EQ(Bar->GetBarType(), ctCommon);
  TRect Area;
  // Setting a text area needs a grid to work on. Without one the call raises, unlike the getters
  // above, which fall back to defaults.
  EXPECT_THROW(Bar->SetTextArea(Area), Exception);
}

TEST_F(AxisBarTest, DataListBoxComesFromTheInstalledFactoryOnly) {
  open();
  EXPECT_EQ(bar(0)->DataListBox(), nullptr);
  // The factory is shared by all bars in the process, so the previous one is kept and put back at
  // the end; otherwise later tests would get the fake box.
  TDataListBoxFactoryEh Old = SetDataListBoxFactoryEh([]() -> IDataListBoxEh* { return new TFakeDataListBoxEh(); });
  IDataListBoxEh* Box = bar(0)->DataListBox();
  ASSERT_NE(Box, nullptr);
  // The second request returns the same box, so the bar creates it once and keeps it.
  EXPECT_EQ(bar(0)->DataListBox(), Box);
  EXPECT_EQ(static_cast<TFakeDataListBoxEh*>(Box)->AxisBarOwner, bar(0));
  SetDataListBoxFactoryEh(Old);
}

TEST_F(AxisBarTest, TitleFollowsItsFieldAndTheGridUntilSet) {
  open();
  TAxisBarTitleEh* Generated = bar(1)->Title();
  ASSERT_NE(Generated, nullptr);
  EXPECT_EQ(Generated->Caption(), "B");
  Generated->SetCaption("Bee");  // a generated bar's caption is its field's label
  EXPECT_EQ(Data->FieldByName("B")->DisplayLabel(), "Bee");
  EXPECT_FALSE(bar(1)->AssignedValues().Contains(cvTitleCaption));
  EXPECT_EQ(Generated->Caption(), "Bee");

  TAxisBarEh* Stored = addBar("C");
  TAxisBarTitleEh* Title = Stored->Title();
  // The text equals the caption shown anyway, but a stored bar still records it as its own.
  Title->SetCaption("C");
  EXPECT_TRUE(Stored->AssignedValues().Contains(cvTitleCaption));
  Title->SetColor(clRed);
  Title->SetTitleButton(true);
  EXPECT_EQ(Title->Color(), clRed);

  TFont Big;
  Big.SetHeight(-30);
  Grid->SetTitleFont(&Big);
  EXPECT_EQ(Title->Font()->Height(), -30);

  // Clears the own values, and each getter goes back to its default: the caption comes from field
  // C again.
  Title->RestoreDefaults();
  EXPECT_EQ(Title->Color(), clBtnFace);
  EXPECT_FALSE(Title->TitleButton());
  EXPECT_EQ(Title->Caption(), "C");
  for (TAxisBarEhValue V : {cvTitleCaption, cvTitleColor, cvTitleButton})
    EXPECT_FALSE(Stored->AssignedValues().Contains(V));
}
