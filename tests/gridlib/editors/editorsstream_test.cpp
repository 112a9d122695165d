// A form holding every data-aware editor goes through the component stream
// and its text form and comes back the same.
#include "gridlib/editors/calculator.h"
#include "gridlib/editors/dbcheckbox.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbdatetimeedit.h"
#include "gridlib/editors/dbimage.h"
#include "gridlib/editors/dbnumberedit.h"
#include "gridlib/editors/dbrichedit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/controls/richtext.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/controls.h"
#include "tests/gridlib/editors/editorsfixture.h"

namespace {

// A panel that writes the controls it owns as its children, as a stored
// form does.
class TEditorsHolder : public TCustomControl {
  RTL_CLASS(TEditorsHolder, TCustomControl)
public:
  explicit TEditorsHolder(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
  // The stream writer asks here for the children to write; without this override the editors would
  // be missing from the text. The owner check leaves out a control that merely sits on the holder
  // but belongs to another component.
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (Integer I = 0; I < ControlCount(); ++I)
      if (Controls(I)->Owner() == this) Proc(Controls(I));
  }
  // Makes the reader give the components it creates to the holder as owner, which is what lets
  // ComponentCount and FindComponent find them on a copy.
  TComponent* GetChildOwner() override { return this; }
};

String holderText(TEditorsHolder* Holder) { return ComponentToTextEh(Holder); }

// The rich edit has no published class of its own; a form would hold one
// like this.
class TStreamRichEditEh : public TCustomDBRichEditEh {
  RTL_CLASS(TStreamRichEditEh, TCustomDBRichEditEh)
public:
  explicit TStreamRichEditEh(TComponent* AOwner) : TCustomDBRichEditEh(AOwner) {}
};

class EditorsStreamTest : public EditorsFixture {
protected:
  // The form owns the holder, so tests never delete it. The name has to be free on the form: a
  // second call needs the first holder renamed.
  TEditorsHolder* holder() {
    auto* H = new TEditorsHolder(Form);
    H->SetName("Holder");
    H->SetParent(Form);
    H->SetBounds(0, 0, 400, 300);
    return H;
  }
  // A holder named "Copy" read from Text (the original renamed first, as
  // names are unique on the form), its controls placed on it.
  TEditorsHolder* readCopy(const String& Text) {
    TEditorsHolder* Copy = holder();
    Copy->SetName("Copy");
    TStringStream Source(Text);
    TMemoryStream Binary;
    // ReadComponent understands only the binary form, so the text is converted first. The
    // conversion leaves the stream at its end, hence the rewind before reading.
    ObjectTextToBinary(&Source, &Binary);
    Binary.SetPosition(0);
    // Fills the holder passed in instead of creating a new one, so the copy already has its owner,
    // parent and bounds on the form.
    Binary.ReadComponent(Copy);
    // GetChildren walks the controls placed on the holder, so an editor that was only owned would
    // be left out when the copy is written again. The cast requires every component in Text to be
    // a control.
    for (Integer I = 0; I < Copy->ComponentCount(); ++I) static_cast<TControl*>(Copy->Components(I))->SetParent(Copy);
    return Copy;
  }
  // Makes H both owner and parent, as GetChildren writes a control only when both hold. Name must
  // be unique within the holder, since the copies are looked up by it.
  template <class T>
  T* put(TEditorsHolder* H, const char* Name, int Top) {
    auto* C = new T(H);
    C->SetName(Name);
    C->SetParent(H);
    C->SetBounds(10, Top, 150, 21);
    return C;
  }
};

TEST_F(EditorsStreamTest, AFormWithEveryEditorRoundTripsThroughTheStreamAndItsTextForm) {
  TEditorsHolder* Original = holder();
  auto* Combo = put<TDBComboBoxEh>(Original, "Combo", 10);
  Combo->Items()->SetText("abstract\narticle\nbook");
  Combo->KeyItems()->SetText("sum\natl\nbk");
  Combo->DropDownBox()->SetRows(5);
  Combo->DropDownBox()->SetAutoFilter(true);
  auto* Check = put<TDBCheckBoxEh>(Original, "Check", 40);
  Check->SetCaption("Active");
  Check->SetAllowGrayed(true);
  Check->SetValueUnchecked("N;No");
  // The grayed state is the telling one: Checked reads false for it, so a round trip that went
  // through Checked would bring the box back unchecked.
  Check->SetState(cbGrayed);
  auto* Number = put<TDBNumberEditEh>(Original, "Number", 70);
  Number->SetDecimalPlaces(1);
  Number->SetDisplayFormat(",0.0");
  Number->SetMinValue(-5);
  Number->SetValue(Variant(12.5));
  auto* Calc = put<TCalculatorEh>(Original, "Calc", 100);
  Calc->SetFlat(true);
  auto* Date = put<TDBDateTimeEditEh>(Original, "Date", 260);
  Date->SetEditFormat("YYYY-MM-DD HH:NN");
  Date->SetValue(VarFromDateTime(EncodeDateTime(2024, 6, 15, 10, 30, 0, 0)));

  const String Text = holderText(Original);
  for (const char* Class : {"TDBComboBoxEh", "TDBCheckBoxEh", "TDBNumberEditEh", "TCalculatorEh", "TDBDateTimeEditEh"})
    EXPECT_TRUE(Text.contains(Class)) << Class << "\n" << Text.toStdString();

  // Text was taken while the holder was called "Holder", and the copy must write the same text,
  // its name included. That name therefore has to be given up before the copy is read.
  Original->SetName("Original");
  TEditorsHolder* Copy = readCopy(Text);
  // Stops the test when an editor is missing, before the lookups below are dereferenced.
  ASSERT_EQ(Copy->ComponentCount(), 5);
  EXPECT_EQ(holderText(Copy), Text) << "the copy writes what the original wrote";

  // Equal texts cannot reveal a property that was left out on both sides, so values set above are
  // also read from the copies themselves.
  auto* ComboCopy = static_cast<TDBComboBoxEh*>(Copy->FindComponent("Combo"));
  EXPECT_EQ(ComboCopy->KeyItems()->Strings(2), "bk");
  EXPECT_TRUE(ComboCopy->DropDownBox()->AutoFilter());
  auto* CheckCopy = static_cast<TDBCheckBoxEh*>(Copy->FindComponent("Check"));
  EXPECT_EQ(CheckCopy->ValueUnchecked(), "N;No");
  EXPECT_EQ(CheckCopy->State(), cbGrayed);
  EXPECT_FALSE(CheckCopy->Checked());
  auto* NumberCopy = static_cast<TDBNumberEditEh*>(Copy->FindComponent("Number"));
  EXPECT_EQ(NumberCopy->Value().AsDouble(), 12.5);
  EXPECT_EQ(NumberCopy->MinValue(), -5);
  EXPECT_TRUE(static_cast<TCalculatorEh*>(Copy->FindComponent("Calc"))->Flat());
  auto* DateCopy = static_cast<TDBDateTimeEditEh*>(Copy->FindComponent("Date"));
  EXPECT_EQ(DateCopy->EditFormat(), "YYYY-MM-DD HH:NN");
  // The text depends on both the stored value and the stored format: 15 June 2024, 10:30 is shown
  // in the order year, month, day, with NN as the minutes.
  EXPECT_EQ(DateCopy->Text(), "2024-06-15 10:30");
}

// A data-independent image keeps its picture in the form and a rich edit
// its document ("RtfText"); both come back whole through the binary stream
// and its text form.
TEST_F(EditorsStreamTest, ADataIndependentImageAndRichEditKeepTheirContentInTheStream) {
  // The reader finds a class by the name in the stream, and this one is declared only for the
  // tests; unregistered, it could not be created from the text.
  RegisterClass(TStreamRichEditEh::StaticClass());
  TEditorsHolder* Original = holder();
  auto* Image = put<TDBImageEh>(Original, "Image", 10);
  TBitmap Bitmap;
  Bitmap.SetSize(30, 20);
  Bitmap.Canvas()->Brush()->SetColor(clRed);
  // Red fills x 0 to 14 and blue x 15 to 29. With a different colour in each half, the two pixels
  // read back at x 2 and x 27 would expose a lost, mirrored or blank picture.
  Bitmap.Canvas()->FillRect(TRect(0, 0, 15, 20));
  Bitmap.Canvas()->Brush()->SetColor(clBlue);
  Bitmap.Canvas()->FillRect(TRect(15, 0, 30, 20));
  Image->Picture()->SetBitmap(&Bitmap);
  Image->SetPicturePlacement(ipCenterCenterEh);
  auto* Rich = put<TStreamRichEditEh>(Original, "Rich", 120);
  Rich->SetBounds(10, 120, 250, 100);
  Form->Show();
  Rich->HandleNeeded();
  Rich->SetRtfText("{\\rtf1 {\\b Bold} and {\\i italic}\\par {\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}a bullet}");
  const TRichDocument Document = Rich->Document();
  // Checks that the source text was really parsed before it serves as the yardstick; otherwise two
  // empty documents would compare equal. The count also guards the index 1 below.
  ASSERT_EQ(Document.Paragraphs.size(), 2u);
  ASSERT_TRUE(Document.Paragraphs[1].Bullet);

  const String Text = holderText(Original);
  for (const char* Written : {"TDBImageEh", "Picture.Data", "ipCenterCenterEh", "TStreamRichEditEh", "RtfText"})
    EXPECT_TRUE(Text.contains(Written)) << Written << "\n" << Text.toStdString();

  Original->SetName("Original");
  TEditorsHolder* Copy = readCopy(Text);
  ASSERT_EQ(Copy->ComponentCount(), 2);
  auto* RichCopy = static_cast<TStreamRichEditEh*>(Copy->FindComponent("Rich"));
  // Gives the copy a window before its document is read, as was done for the original.
  RichCopy->HandleNeeded();
  EXPECT_EQ(RichCopy->Document(), Document) << "every run and the bullet";
  auto* ImageCopy = static_cast<TDBImageEh*>(Copy->FindComponent("Image"));
  EXPECT_EQ(ImageCopy->PicturePlacement(), ipCenterCenterEh);
  TBitmap* Read = ImageCopy->Picture()->Bitmap();
  // The size is settled first, so that both sampled points are known to lie inside the bitmap.
  ASSERT_EQ(Read->Width(), 30);
  ASSERT_EQ(Read->Height(), 20);
  EXPECT_EQ(PixelAt(Read, 2, 2), clRed);
  EXPECT_EQ(PixelAt(Read, 27, 17), clBlue);
  EXPECT_EQ(holderText(Copy), Text) << "the copy writes what the original wrote";
  UnRegisterClass(TStreamRichEditEh::StaticClass());
}

// Checked is the two-state view of State: it is published for the designer
// and actions but never stored, so a grayed box comes back grayed.
TEST_F(EditorsStreamTest, TheCheckBoxPublishesActionAndCheckedWithoutStoringChecked) {
  EXPECT_TRUE(IsPublishedProp(TDBCheckBoxEh::StaticClass(), "Action"));
  EXPECT_TRUE(IsPublishedProp(TDBCheckBoxEh::StaticClass(), "Checked"));
  auto* Check = put<TDBCheckBoxEh>(holder(), "Check", 10);
  Check->SetChecked(true);
  EXPECT_EQ(Check->State(), cbChecked);
  const String Text = ComponentToTextEh(Check);
  // The search includes the equals sign because the bare word also occurs in "State = cbChecked",
  // which has to be there.
  EXPECT_FALSE(Text.contains("Checked =")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("State = cbChecked")) << Text.toStdString();
}

}  // namespace
