// The lookup grid and a column's popup box as a user meets them on the X
// server: a standalone lookup grid with its spec row picked, and the box
// of a lookup column opened by its button, typed into, wheeled and
// released on a row, below the cell and above it near the screen's
// bottom.  The pictures go to the review folder; the picked key is read
// back from the file.
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/axisgrid/columndropdownbox.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/sizegrip.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/services/lookupgrid.h"
#include "gridlib/services/popupdatagridbox.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/datasetfeatureshook.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/focus.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

// Both tables are written through Raw, while the grid and its box read them through the form's
// queries. Column and Editor stay null until openRefs has run, and pressButton and box dereference
// Editor, so a test calls openRefs first. The queries belong to Form, which the base TearDown
// frees before Connection.
class LookupGridX11Test : public ServicesX11Fixture {
protected:
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    Raw.Exec("CREATE TABLE journals (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), ABBR VARCHAR(12))");
    // Ten of the fifteen names contain "la" in either case (IDs 1, 3, 5, 6, 9 and 11 to 15). That
    // is fewer than the whole list but more than the six rows of the box, so typing visibly
    // filters and the wheel still has rows to reach. In ID order Lancet is the first name
    // beginning with those letters.
    Raw.Exec("INSERT INTO journals VALUES (1, 'Lancet', 'Lancet'), (2, 'Clinical Cardiology', 'Clin Cardiol'),"
             "(3, 'Laryngoscope', 'Laryngosc'), (4, 'Blood', 'Blood'), (5, 'Circulation', 'Circ'),"
             "(6, 'Plastic Surgery', 'Plast Surg'), (7, 'Thorax', 'Thorax'), (8, 'Kardiologiia', 'Kardiol'),"
             "(9, 'Atlas of Anatomy', 'Atlas'), (10, 'Gut', 'Gut'), (11, 'Placenta', 'Placenta'),"
             "(12, 'Glaucoma', 'Glaucoma'), (13, 'Balance Research', 'Balance Res'), (14, 'Atlantic Medicine', 'Atl Med'),"
             "(15, 'Clara Cell Studies', 'Clara Cell')");
    Raw.Exec("CREATE TABLE refs (ID INTEGER PRIMARY KEY, TITLE VARCHAR(60), JOURNAL_ID INTEGER)");
    // The first reference starts on journal 5, Circulation. The second one's 7 serves as a
    // control: picking a journal for the first must leave it alone.
    Raw.Exec("INSERT INTO refs VALUES (1, 'Heart failure in the elderly', 5), (2, 'Lung function', 7)");
    Journals = new TFDQuery(Form);
    Journals->SetConnection(Connection);
    Journals->SQL()->SetText("SELECT * FROM journals ORDER BY ID");
    Journals->Open();
    JournalsSource = new TDataSource(Form);
    JournalsSource->SetDataSet(Journals);
  }
  // The references with the lookup field JOURNAL over the journals, shown
  // in the data grid; the editor on the journal cell of the first record.
  void openRefs() {
    Query->SQL()->SetText("SELECT * FROM refs ORDER BY ID");
    Query->FieldDefs()->Update();
    // A dataset that holds any field object of its own creates no others on opening, so the
    // table's fields are made by hand before the lookup field joins them.
    for (Integer I = 0; I < Query->FieldDefs()->Count(); ++I) Query->FieldDefs()->Items(I)->CreateField(Query);
    TField* Journal = new TStringField(Query);
    Journal->SetFieldName("JOURNAL");
    Journal->SetSize(40);
    // JOURNAL stores nothing itself: its value is the NAME whose ID equals JOURNAL_ID, so 5 in the
    // first record reads as Circulation.
    Journal->SetFieldKind(fkLookup);
    Journal->SetKeyFields("JOURNAL_ID");
    Journal->SetLookupDataSet(Journals);
    Journal->SetLookupKeyFields("ID");
    Journal->SetLookupResultField("NAME");
    // The field joins while Query is still closed; a dataset takes new fields only when inactive.
    Journal->SetDataSet(Query);
    Query->Open();
    for (const char* Name : {"TITLE", "JOURNAL"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(Name));
    showActive();
    Grid->SetFocus();
    Column = Grid->Columns()->Items(1);
    Column->SetWidth(220);
    Column->SetDropDownShowTitles(true);
    Column->SetDropDownSizing(true);
    Column->SetDropDownRows(6);
    Column->SetLookupDisplayFields("NAME;ABBR");
    TColumnDropDownBoxEh* Box = Column->DropDownBox();
    // The box lists the very dataset behind the lookup field, which lets the tests follow
    // filtering and wheeling through RecordCount and RecNo of Journals.
    Box->SetListSource(JournalsSource);
    Box->SetListSourceAutoFilter(true);
    Box->SetListSourceAutoFilterType(lsftContainsEh);
    // The journal cell must be current before ShowEditor, since the editor opens on the selected
    // cell.
    Grid->SetSelectedIndex(1);
    Grid->ShowEditor();
    // The cast gives null for another kind of editor. An ASSERT in a helper leaves just the
    // helper, so a test that needs Editor checks it again.
    Editor = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_TRUE(waitHandled());
  }
  void pressButton() {
    TEditButtonControlEh* Button = Editor->ButtonsBox()->Entry(0).EditButtonControl;
    clickAt(Button, TPoint{Button->Width() / 2, Button->Height() / 2});
    // ListVisible is tested first, so box() is dereferenced only once a list is out.
    ASSERT_TRUE(waitUntil([this] { return Editor->ListVisible() && box()->Visible(); }));
    waitShown(box());
  }
  TPopupDataGridBoxEh* box() { return static_cast<TPopupDataGridBoxEh*>(Editor->ActiveList()); }
  // GridRow counts title and spec rows too, so callers start from TopDataOffset. The point lies 12
  // pixels inside the first data column and halfway down the row: a row from 20 to 38 gives Y 29.
  TPoint rowCentre(TDBLookupGridEh* Lookup, Integer GridRow) {
    const TRect R = Lookup->CellRect(Lookup->IndicatorOffset(), GridRow, false);
    return TPoint{R.Left + 12, (R.Top + R.Bottom) / 2};
  }
  // The pixel of Area's grab at the point of Control.
  static QRgb pixelOf(const QImage& Shot, QRect Area, TControl* Control, TPoint P) {
    // Shot begins at Area's corner, not the screen's: screen point (130, 75) in an area at (48,
    // 48) is pixel (82, 27).
    const TPoint S = Control->ClientToScreen(P);
    return Shot.pixel(S.X - Area.x(), S.Y - Area.y());
  }

  TFDQuery* Journals = nullptr;
  TDataSource* JournalsSource = nullptr;
  TColumnEh* Column = nullptr;
  TDBAxisGridInplaceEdit* Editor = nullptr;
};

// Only the exact colour counts, so blended pixels at the edges of letters are left out.
bool isYellowMark(QRgb P) { return qRed(P) == 255 && qGreen(P) == 255 && qBlue(P) == 150; }

}  // namespace

TEST_F(LookupGridX11Test, AStandaloneLookupGridWithItsSpecRowPicked) {
  // The fixture's grid covers the same corner of the form and would get in the way of the clicks.
  Grid->SetVisible(false);
  auto* Lookup = CreateGridEh<TDBLookupGridEh>(Form);
  Lookup->SetParent(Form);
  Lookup->SetBounds(8, 8, 320, 100);
  Lookup->SetListSource(JournalsSource);
  Lookup->SetKeyField("ID");
  Lookup->SetListField("NAME;ABBR");
  Lookup->SetShowTitles(true);
  Lookup->SpecRow()->SetCellsText(QString::fromUtf8("(нет)"));
  Lookup->SpecRow()->SetVisible(true);
  Lookup->SetLookupRowCount(6);
  // Starting on a real key makes the null key below the result of the click.
  Lookup->SetKeyValue(3);
  showActive();
  ASSERT_TRUE(waitHandled());
  // The spec row lies directly above the first data row, hence the minus one.
  clickAt(Lookup, rowCentre(Lookup, Lookup->TopDataOffset() - 1));
  ASSERT_TRUE(waitUntil([Lookup] { return Lookup->SpecRow()->Selected; }));
  EXPECT_TRUE(VarIsNull(Lookup->KeyValue()));
  EXPECT_EQ(Lookup->SelectedItem(), QString::fromUtf8("(нет)"));
  EXPECT_TRUE(Lookup->Focused()) << "a standalone grid takes the focus on a press";
  const QRect Area = onScreen(Lookup);
  const QImage Shot = grab(Area);
  SaveForReview(Shot, QStringLiteral("lookupgrid-x11-spec-row.png"));
  const TPoint SpecCell = rowCentre(Lookup, Lookup->TopDataOffset() - 1);
  // The sample is taken 72 pixels from the cell's left edge, to hit the background and not a
  // letter.
  const QRgb Spec = pixelOf(Shot, Area, Lookup, TPoint{SpecCell.X + 60, SpecCell.Y});
  // clHighlight is a system colour index; ColorToRGB turns it into the actual colour that a pixel
  // can be compared with.
  EXPECT_EQ(TColor(gdi::RGB(gdi::BYTE(qRed(Spec)), gdi::BYTE(qGreen(Spec)), gdi::BYTE(qBlue(Spec)))),
            TColor(ColorToRGB(clHighlight)))
      << "the picked spec row in the selection's colour";
}

TEST_F(LookupGridX11Test, AColumnsBoxTypedIntoWheeledAndReleasedOnARow) {
  openRefs();
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->EditStyle(), esLookupDataList);
  pressButton();
  TPopupDataGridBoxEh* Box = box();
  TPopupInnerDataGridEh* Inner = Box->InnerDataGrid();
  EXPECT_EQ(Box->KeyValue().AsInteger(), 5);
  type("la");
  ASSERT_TRUE(waitUntil([this] { return Editor->Text() == QStringLiteral("Lancet"); }))
      << Editor->Text().toStdString();
  // the typed text keeps its place before the completion
  ASSERT_TRUE(waitUntil([Inner] { return Inner->HighlightTextParams()->Text == QStringLiteral("La"); }))
      << Inner->HighlightTextParams()->Text.toStdString();
  EXPECT_LT(Journals->RecordCount(), 15) << "the list keeps the names containing the text";

  const TPoint Over = Inner->ClientToScreen(rowCentre(Inner, Inner->TopDataOffset() + 1));
  // The pointer rests on the second data row first, because the server sends wheel turns to the
  // window under it. RecNo is read after that move is handled, so a change made by hovering isn't
  // taken for the wheel's.
  Input.MoveTo(Over.X, Over.Y);
  ASSERT_TRUE(waitHandled());
  const Integer BeforeWheel = Journals->RecNo();
  Input.Click(Over.X, Over.Y, XWheelDown);
  ASSERT_TRUE(waitUntil([this, BeforeWheel] { return Journals->RecNo() != BeforeWheel; }))
      << "the wheel moves the list window";
  // The fourth data row differs from the one the pointer was on, so the hover has to change the
  // key.
  const TPoint Hover = Inner->ClientToScreen(rowCentre(Inner, Inner->TopDataOffset() + 3));
  const Variant BeforeHover = Box->KeyValue();
  Input.MoveTo(Hover.X + 30, Hover.Y);
  ASSERT_TRUE(waitUntil([Box, &BeforeHover] { return !VariantsEqualEh(Box->KeyValue(), BeforeHover); }))
      << "the hovered record is selected";
  // The key and name are kept now, as the click closes the box. They are read and not fixed in
  // advance because they depend on how far the wheel scrolled.
  const Variant Picked = Box->KeyValue();
  const String PickedName = Box->SelectedItem();
  EXPECT_EQ(Inner->SizeGripPostion(), sgpBottomRight);
  EXPECT_TRUE(Editor->EditCoreControl()->Focused()) << "the box never takes the focus";
  // The box may reach beyond the form, so the picture spans both.
  const QRect Area = onScreen(Form).united(onScreen(Box));
  const QImage Shot = grab(Area);
  SaveForReview(Shot, QStringLiteral("lookupgrid-x11-column-box-below.png"));
  int Marked = 0;
  for (int X = 0; X < Shot.width(); ++X)
    for (int Y = 0; Y < Shot.height(); ++Y) Marked += isYellowMark(Shot.pixel(X, Y));
  EXPECT_GT(Marked, 20) << "the typed text marked in the list";

  Input.Click(Hover.X + 30, Hover.Y);
  ASSERT_TRUE(waitUntil([this] { return !Editor->ListVisible(); }));
  EXPECT_EQ(Editor->Text(), PickedName);
  Query->Post();
  // Raw reads the file on its own connection, so this proves that Post stored the key.
  EXPECT_EQ(Raw.Rows("SELECT JOURNAL_ID FROM refs ORDER BY ID"), (std::vector<String>{VarToStr(Picked), "7"}));
}

TEST_F(LookupGridX11Test, NearTheScreensBottomTheBoxOpensAboveTheCell) {
  const QRect Screen = QGuiApplication::primaryScreen()->geometry();
  // On a screen 768 high the form runs from 628 to 748, leaving 20 pixels beneath it, too few for
  // a list of six rows. The bounds are set before openRefs shows the form.
  Form->SetBounds(40, Screen.height() - 140, 560, 120);
  Grid->SetBounds(8, 8, 520, 90);
  openRefs();
  pressButton();
  TPopupDataGridBoxEh* Box = box();
  const TPoint EditorTop = Editor->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(Box->Top() + Box->Height(), EditorTop.Y) << "the box ends where the cell begins";
  // The grip sits at the corner away from the cell, so it moves to the top when the box opens
  // upwards.
  EXPECT_EQ(Box->InnerDataGrid()->SizeGripPostion(), sgpTopRight);
  EXPECT_TRUE(Editor->EditCoreControl()->Focused()) << "the box never takes the focus";
  SaveForReview(grab(onScreen(Form).united(onScreen(Box))), QStringLiteral("lookupgrid-x11-column-box-above.png"));
  Input.Key(SymEscape);
  ASSERT_TRUE(waitUntil([this] { return !Editor->ListVisible(); }));
}
