// The bar collection: its state, rebuilding, names, and the bars saved to
// and loaded from streams and files.
#include "gridlib/axisgrid/axisbars.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/axisgrid/barbuttons.h"
#include "platform/ui/windowing/padding.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/graphics.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds bars whose values differ from the defaults and turns saved streams into text, so tests
// can compare what was written and not only what was read back.
class AxisBarsStreamTest : public AxisGridFixture {
protected:
  // Bars over A, B, C with values of their own.
  void customise() {
    // The dataset is opened first so that the bars find their fields. A carries one own value, B
    // has lists, a font and a title caption, and C is hidden with its own width and format, so a
    // mix-up between bars would be noticed.
    open();
    addBar("A")->SetColor(clRed);
    TAxisBarEh* B = addBar("B");
    B->Title()->SetCaption("Bee");
    B->Font()->SetSize(15);
    B->KeyList()->Add("k1");
    B->PickList()->Add("p1");
    B->SetIncrement(2.5);
    B->SetLimitTextToListValues(false);
    TAxisBarEh* C = addBar("C");
    C->SetVisible(false);
    static_cast<TTestColumnEh*>(C)->SetWidth(99);
    C->SetDisplayFormat("0.0");
  }
  // Rewinds the stream itself and leaves it read, so a caller that wants to load from it
  // afterwards must set the position again. Line ends are unified to make the text comparable on
  // every platform.
  String textOf(TMemoryStream& Binary) {
    TStringStream Text;
    Binary.SetPosition(0);
    ObjectBinaryToText(&Binary, &Text);
    return Text.DataString().replace("\r\n", "\n");
  }
  // Each name contains the bar's index and field name, so comparing two lists also detects a
  // changed order.
  std::vector<String> names(TTestDBAxisGridEh* G) {
    std::vector<String> Result;
    for (int I = 0; I < G->AxisBars()->Count(); ++I) Result.push_back(G->AxisBars()->AxisBar(I)->Name());
    return Result;
  }
};

TEST_F(AxisBarsStreamTest, StateFollowsTheFirstBar) {
  TGridAxisBarsEh* Bars = Grid->AxisBars();
  EXPECT_EQ(Bars->State(), csDefault);
  // An added bar is a stored one, and a stored first bar makes the whole collection customised.
  Bars->Add();
  EXPECT_EQ(Bars->State(), csCustomized);
  Bars->AddAutoBar();
  EXPECT_EQ(Bars->State(), csCustomized) << "only the first bar counts";
  // Going back to the default state removes the bars, including the stored one.
  Bars->SetState(csDefault);
  EXPECT_EQ(Bars->Count(), 0);

  Bars->SetState(csCustomized);  // no dataset: nothing to rebuild from
  EXPECT_EQ(Bars->Count(), 0);
  EXPECT_EQ(Bars->State(), csDefault);

  open();
  // Now that a dataset is open, the same assignment builds one stored bar per field.
  Bars->SetState(csCustomized);
  ASSERT_EQ(Bars->Count(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(bar(I)->Stored());
  EXPECT_EQ(barFieldNames(), (std::vector<String>{"A", "B", "C"}));

  // Passing false keeps the present bars, so three more are appended to the three already there.
  Bars->AddAllBars(false);
  EXPECT_EQ(Bars->Count(), 6);
  // Assign removes six bars and adds one, but the grid must lay itself out just once for the whole
  // exchange.
  Integer Layouts = Grid->LayoutCount;
  auto* Other = CreateGridEh<TTestDBAxisGridEh>(Form);
  Other->AxisBars()->Add()->SetFieldName("C");
  Bars->Assign(Other->AxisBars());
  EXPECT_EQ(Grid->LayoutCount, Layouts + 1);
  EXPECT_EQ(barFieldNames(), std::vector<String>{"C"});
}

TEST_F(AxisBarsStreamTest, RoundTripReproducesTheStoredProperties) {
  customise();
  TMemoryStream S;
  Grid->AxisBars()->SaveToStream(&S);

  auto* Other = CreateGridEh<TTestDBAxisGridEh>(Form);
  // The target's colour differs from the source grid's, so B's colour can show whether a default
  // was saved as a value or left to follow the new grid.
  Other->SetColor(clLime);
  Other->SetDataSource(Source);
  // This bar must disappear on loading; if the stream were merged into the collection, four bars
  // would remain.
  Other->AxisBars()->Add()->SetFieldName("B");
  // Saving leaves the position at the end of the stream, so it is rewound before reading.
  S.SetPosition(0);
  Other->AxisBars()->LoadFromStream(&S);
  ASSERT_EQ(Other->AxisBars()->Count(), 3);
  TTestColumnEh* A = Other->Column(0);
  TTestColumnEh* B = Other->Column(1);
  TTestColumnEh* C = Other->Column(2);
  EXPECT_EQ(A->Color(), clRed);
  EXPECT_EQ(B->Color(), clLime) << "a default comes back as the target's";
  EXPECT_EQ(B->Title()->Caption(), "Bee");
  EXPECT_EQ(B->Font()->Size(), 15);
  EXPECT_EQ(B->KeyList()->CommaText(), "k1");
  EXPECT_EQ(B->PickList()->CommaText(), "p1");
  EXPECT_EQ(B->Increment(), 2.5);
  EXPECT_TRUE(B->LimitTextToListValuesStored());
  EXPECT_FALSE(B->LimitTextToListValues());
  EXPECT_FALSE(C->Visible());
  EXPECT_EQ(C->GetWidth(), 99);
  EXPECT_EQ(C->DisplayFormat(), "0.0");
  EXPECT_EQ(C->Field(), Data->FieldByName("C"));
  EXPECT_FALSE(A->AssignedValues().Contains(cvFont));
  EXPECT_EQ(Other->AxisBars()->State(), csCustomized);
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(Other->AxisBars()->AxisBar(I)->Stored());

  // A second save of the copy writes the same stream, save the wrap that
  // every copied bar holds as its own.
  TMemoryStream Again;
  Other->AxisBars()->SaveToStream(&Again);
  QStringList Lines = textOf(Again).split('\n');
  // One WordWrap line is expected for each of the three bars. Removing them leaves a text that
  // must match the first save line for line.
  EXPECT_EQ(Lines.removeIf([](const String& L) { return L.trimmed().startsWith("WordWrap = "); }), 3);
  EXPECT_EQ(Lines.join('\n'), textOf(S));
}

TEST_F(AxisBarsStreamTest, ButtonsTravelWithTheirBar) {
  customise();
  TAxisBarEh* Bar = Grid->AxisBars()->AxisBar(0);
  Bar->SetButtonStyle(cbsEllipsis);
  // The list of edit buttons and the single edit button are separate objects. Their widths, 9 and
  // 13, differ so that the checks can tell them apart.
  Bar->EditButtons()->Add()->SetWidth(9);
  Bar->EditButton()->SetWidth(13);
  Bar->EditButton()->SetHint("Pick");
  TCellButtonEh* Cell = Bar->CellButtons()->Add();
  // The bounds are left, top, right and bottom, so the copy should have 2 on the left, 3 on the
  // right and 1 at the bottom.
  Cell->Margins()->SetBounds(2, 0, 3, 1);
  Cell->SetCaption("Go");
  Cell->SetHorzPlacement(ebhpLeftEh);
  Cell->SetAutoFade(false);
  Cell->SetPressable(false);
  TMemoryStream S;
  Grid->AxisBars()->SaveToStream(&S);
  auto* Other = CreateGridEh<TTestDBAxisGridEh>(Form);
  Other->SetDataSource(Source);
  S.SetPosition(0);
  Other->AxisBars()->LoadFromStream(&S);
  TAxisBarEh* Copy = Other->AxisBars()->AxisBar(0);
  EXPECT_EQ(Copy->ButtonStyle(), cbsEllipsis);
  ASSERT_EQ(Copy->EditButtons()->Count(), 1);
  EXPECT_EQ(Copy->EditButtons()->EditButton(0)->Width(), 9);
  EXPECT_EQ(Copy->EditButton()->Width(), 13);
  EXPECT_EQ(Copy->EditButton()->Hint(), "Pick");
  EXPECT_EQ(Copy->CellButtons()->CellButton(0)->Margins()->Left(), 2);
  EXPECT_EQ(Copy->CellButtons()->CellButton(0)->Margins()->Right(), 3);
  EXPECT_EQ(Copy->CellButtons()->CellButton(0)->Margins()->Bottom(), 1);
  ASSERT_EQ(Copy->CellButtons()->Count(), 1);
  EXPECT_EQ(Copy->CellButtons()->CellButton(0)->Caption(), "Go");
  EXPECT_EQ(Copy->CellButtons()->CellButton(0)->HorzPlacement(), ebhpLeftEh);
  EXPECT_FALSE(Copy->CellButtons()->CellButton(0)->AutoFade());
  EXPECT_FALSE(Copy->CellButtons()->CellButton(0)->Pressable());
  // The neighbouring bar keeps the automatic style, so the button settings were read into their
  // own bar only.
  EXPECT_EQ(Other->AxisBars()->AxisBar(1)->ButtonStyle(), cbsAuto);
}

TEST_F(AxisBarsStreamTest, TextFormShowsTheWrapperAndOnlyStoredProperties) {
  customise();
  TMemoryStream S;
  Grid->AxisBars()->SaveToStream(&S);
  const String Text = textOf(S);
  EXPECT_TRUE(Text.startsWith("object TColumnsWrapper\n  AxisBars = <\n    item\n")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("Color = clRed")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("Title.Caption = 'Bee'")) << Text.toStdString();
  EXPECT_EQ(Text.count("FieldName = "), 3);
  // None of these was changed by the fixture's setup, so finding one of them would mean that a
  // default had been written out.
  for (const char* Absent : {"DropDownRows", "Layout", "Checkboxes", "ReadOnly", "Title.Color", "Tag"})
    EXPECT_FALSE(Text.contains(Absent)) << Absent;
}

TEST_F(AxisBarsStreamTest, BadStreamsRaiseAndLeaveTheBars) {
  customise();
  TMemoryStream Good;
  Grid->AxisBars()->SaveToStream(&Good);
  const std::vector<String> Before = names(Grid);
  // The names cover the number, order and fields of the bars, and the colour shows that their own
  // values survived too.
  auto expectUnchanged = [&] {
    EXPECT_EQ(names(Grid), Before);
    EXPECT_EQ(bar(0)->Color(), clRed);
  };
  // Cuts the good stream at each possible length, from empty to one byte short. Every one of these
  // must raise, wherever the reader happens to run out of data.
  for (Int64 Cut = 0; Cut < Good.Size(); ++Cut) {
    TMemoryStream Part;
    Part.Write(Good.Memory(), Integer(Cut));
    Part.SetPosition(0);
    EXPECT_THROW(Grid->AxisBars()->LoadFromStream(&Part), EFilerError) << Cut;
  }
  expectUnchanged();

  // This stream is well formed but holds a component of another class, so it is refused for its
  // content, not for its length.
  TMemoryStream Foreign;
  TComponent Other(nullptr);
  Foreign.WriteComponent(&Other);
  Foreign.SetPosition(0);
  EXPECT_THROW(Grid->AxisBars()->LoadFromStream(&Foreign), EReadError);

  // The wrapper is right and only the item's property is unknown. The error thus comes up while a
  // bar is being read, and the grid's existing bars must still be intact afterwards.
  TStringStream Text("object TColumnsWrapper\n  AxisBars = <\n    item\n      Bogus = 1\n    end>\nend\n");
  TMemoryStream Unknown;
  ObjectTextToBinary(&Text, &Unknown);
  Unknown.SetPosition(0);
  EXPECT_THROW(Grid->AxisBars()->LoadFromStream(&Unknown), EReadError);
  expectUnchanged();
}

TEST_F(AxisBarsStreamTest, FilesAreOverwrittenAndAMissingOneRaises) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath("bars.bin");
  EXPECT_THROW(Grid->AxisBars()->LoadFromFile(Path), EFOpenError);
  customise();
  Grid->AxisBars()->SaveToFile(Path);
  // The last bar goes first, so index 1 still means B in the next call.
  Grid->AxisBars()->Delete(2);
  Grid->AxisBars()->Delete(1);
  // The second save is shorter than the first. Loading just A proves that nothing of the longer
  // file remains behind it.
  Grid->AxisBars()->SaveToFile(Path);
  // Adds a bar that is not in the file, so the load has to replace the collection and not add to
  // it.
  addBar("B");
  Grid->AxisBars()->LoadFromFile(Path);
  EXPECT_EQ(barFieldNames(), std::vector<String>{"A"});
}

TEST_F(AxisBarsStreamTest, NamesOwnerAndDefaults) {
  customise();
  TGridAxisBarsEh* Bars = Grid->AxisBars();
  EXPECT_EQ(Bars->FindBarByName("Column_1_B"), bar(1));
  // The search is case-sensitive, although field names themselves are matched without regard to
  // case.
  EXPECT_EQ(Bars->FindBarByName("column_1_b"), nullptr);
  // The index is part of the name, so moving B to the front changes its name and that of the bar
  // it passes. The old name no longer finds anything.
  bar(1)->SetIndex(0);
  EXPECT_EQ(Bars->FindBarByName("Column_1_B"), nullptr);
  EXPECT_EQ(Bars->FindBarByName("Column_0_B"), bar(0));

  TStringList List;
  // An entry already in the list must stay: the names are appended.
  List.Add("first");
  Bars->GetBarNames(&List);
  EXPECT_EQ(List.CommaText(), "first,Column_0_B,Column_1_A,Column_2_C");

  EXPECT_EQ(Bars->Owner(), Grid);
  TComponent Named(nullptr);
  Grid->SetAxisBarOwner(&Named);
  EXPECT_EQ(Bars->Owner(), &Named);
  // The named owner lives only as long as this test body, so the grid must let go of it before it
  // is destroyed.
  Grid->SetAxisBarOwner(nullptr);

  Bars->RestoreDefaults();
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(bar(I)->AssignedValues().Empty());
}

}  // namespace
