// The data grid as the X server shows it, driven by real input that the
// server itself makes (keys, pointer moves, buttons, wheel notches), over a
// copy of the sample catalog: the catalog's reference grid browsed with the
// keyboard, the mouse and the wheel; a short subgroup with the empty area
// below and right of its rows; and a plain titled grid with a pressed title,
// a dragged rectangle, a column sized live and a title's menu open.  Every
// picture is kept for a person to look at.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/bookmarklist.h"
#include "gridlib/base/dragwindows.h"
#include "gridlib/dbgrid/customizecolumnsdlg.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridinplaceedit.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/popuplistboxes.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/fd/fdquery.h"
#include "platform/os/locales.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/platform/fd/fdfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace x11test;

// The subgroups shown: the start position's, and one of six references.
constexpr int StartSubgroup = 627;
constexpr int ShortSubgroup = 608;
// The main window's text and title heights, in pixels.
constexpr Integer TextPixels = 15;
constexpr Integer TitlePixels = 11;
// The short subgroup's even rows and its year column.
constexpr TColor EvenRows = TColor(0xE6F5FA);
constexpr TColor Peach = TColor(0xC0E0FF);

// The reference list's columns as the main window lays them out, without
// its type column (whose images are the program's own).
struct TListColumn {
  const char* Field;
  const char* Title;
  Integer Width;
  TAlignment Alignment;
};
constexpr TListColumn ReferenceColumns[] = {
    {"source", "Reference", 750, taLeftJustify},
    {"author", "Author", 84, taLeftJustify},
    {"data_make", "Year", 56, taRightJustify},
    {"journal", "Source", 79, taLeftJustify},
};

// A copy of the sample catalog the build puts beside the program, made from
// the same SQL texts in a temporary folder, and a connection to it.
struct TSampleCatalog {
  fdtest::TTempDatabase File;
  TFDConnection* Connection = new TFDConnection(nullptr);

  TSampleCatalog() {
    fdtest::TRawConnection Raw(File.Path);
    Raw.Exec("BEGIN");
    for (const char* Script : {"app/catalog/schema.sql", "app/catalog/sample.sql"})
      EXPECT_EQ(Raw.Exec(FileBytes(SourcePath(QString::fromLatin1(Script))).constData()), SQLITE_OK) << Script;
    Raw.Exec("COMMIT");
    fdtest::SetParams(*Connection, File.Path);
    Connection->Open();
  }
  ~TSampleCatalog() { Connection->Free(); }
  TSampleCatalog(const TSampleCatalog&) = delete;
  TSampleCatalog& operator=(const TSampleCatalog&) = delete;
};

class DBGridX11Test : public X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridsUnitEh, GridLibEditorsUnitEh,
                     AxisGridsUnitEh, DBGridsUnitEh, GridLibMemTableUnitEh});
  }
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 1080, 780);
    Query = new TFDQuery(Form);
    Query->SetConnection(Catalog.Connection);
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid = CreateGridEh<TDBGridEh>(Form);
    Grid->SetParent(Form);
  }
  void TearDown() override {
    if (Form) Form->Free();
    X11Fixture::TearDown();
  }

  void open(const String& Sql) {
    Query->SQL()->SetText(Sql);
    Query->Open();
    Grid->SetDataSource(Source);
  }
  // The main window's reference grid over the references of Subgroup, in
  // its order, at 1003 x 319.
  void referenceGrid(int Subgroup) {
    Grid->SetBounds(6, 6, 1003, 319);
    Grid->SetReadOnly(true);
    Grid->SetAllowedOperations({});
    Grid->SetIndicatorOptions({});
    Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->SetColor(clCream);
    Grid->SetEvenRowColor(clCream);
    Grid->SetParentFont(false);
    Grid->Font()->SetName(QStringLiteral("Arial"));
    Grid->Font()->SetHeight(-TextPixels);
    Grid->SetOptions({dgTitles, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgCancelOnExit});
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
    Grid->SetDrawMemoText(true);
    TFont* TitleFont = Grid->TitleFont();
    TitleFont->SetName(QStringLiteral("Arial"));
    TitleFont->SetHeight(-TitlePixels);
    TitleFont->SetStyle(TFontStyles{fsItalic});
    for (const TListColumn& Design : ReferenceColumns) {
      TColumnEh* Column = Grid->Columns()->Add();
      Column->SetFieldName(QString::fromLatin1(Design.Field));
      Column->SetWidth(Design.Width);
      Column->Title()->SetCaption(QString::fromLatin1(Design.Title));
      Column->Title()->SetAlignment(taCenter);
      Column->SetAlignment(Design.Alignment);
    }
    Grid->Columns()->Items(0)->SetWordWrap(true);
    open(QStringLiteral("select * from bibliona where sbgr4_nmb = %1 order by DATA_MAKE desc, DATA_INPUT desc")
             .arg(Subgroup));
  }
  // The form shown, activated, the grid focused and drawn on the server.
  void show() {
    Form->Show();
    Top = widgetOf(Form);
    waitShown(Top);
    test::Activate(Form);
    ASSERT_TRUE(waitActive(Form)) << "the keys would go elsewhere";
    Grid->SetFocus();
    ASSERT_TRUE(waitHandled());
  }

  // Where a point of the grid's client area lies on the screen.
  QPoint onScreen(TPoint P) {
    const TPoint S = Grid->ClientToScreen(P);
    return {S.X, S.Y};
  }
  // The grid's window (borders included) on the screen.
  QRect gridOnScreen() {
    const TPoint S = Form->ClientToScreen(TPoint{Grid->Left(), Grid->Top()});
    return {S.X, S.Y, Grid->Width(), Grid->Height()};
  }
  // What the server shows of Area; Settle first waits until the program
  // has handled the input so far and drawn what it changed.
  QImage grab(QRect Area, bool Settle = true) {
    if (Settle) {
      EXPECT_TRUE(waitHandled());
    }
    return Top->screen()->grabWindow(0).toImage().copy(Area);
  }
  // The same, kept for review as Name.
  QImage shot(QRect Area, const QString& Name, bool Settle = true) {
    const QImage Image = grab(Area, Settle);
    SaveForReview(Image, Name);
    return Image;
  }
  // The colour at the client point P of the grid in a shot of the grid's
  // window.
  QColor at(const QImage& GridShot, TPoint P) {
    const QPoint S = onScreen(P) - gridOnScreen().topLeft();
    return GridShot.pixelColor(S);
  }

  void moveTo(TPoint P) {
    const QPoint S = onScreen(P);
    Input.MoveTo(S.x(), S.y());
  }
  void click(TPoint P, TXButton Button = XLeft) {
    const QPoint S = onScreen(P);
    Input.Click(S.x(), S.y(), Button);
  }
  TPoint cellCentre(Integer ACol, Integer ARow) {
    const TRect R = Grid->CalcCellRect(ACol, ARow);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  // A point right of the columns on grid row ARow.
  TPoint rightOfColumns(Integer ARow) {
    const TRect R = Grid->CalcCellRect(Grid->ColCount() - 1, ARow);
    return {Grid->DataRect().Right + 6, (R.Top + R.Bottom) / 2};
  }
  int recNo() { return Query->RecNo(); }

  TSampleCatalog Catalog;
  TXInput Input;
  TForm* Form = nullptr;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* Grid = nullptr;
  QWidget* Top = nullptr;
};

// The catalog's reference grid, its rows continued right of the columns,
// browsed as a user does: five Down keys, a click on a row, a wheel notch.
// The rows fit their wrapped citations; the selection bar follows the
// current record and runs on right of the columns; the other rows are cream.
TEST_F(DBGridX11Test, TheReferenceGridBrowsedWithKeysAClickAndTheWheel) {
  referenceGrid(StartSubgroup);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghExtendVertLines});
  Grid->GridLineParams()->SetHorzEmptySpaceStyle(deshExtendGridWideSpaceEh);
  show();
  ASSERT_EQ(recNo(), 1);
  moveTo(cellCentre(1, 1));
  for (int N = 1; N <= 5; ++N) {
    Input.Key(SymDown);
    ASSERT_TRUE(waitUntil([&] { return recNo() == N + 1; })) << "Down " << N << " left RecNo " << recNo();
  }
  const QColor Highlight = qtColor(clHighlight), Cream = qtColor(clCream);
  QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-reference-down5.png"));
  ASSERT_EQ(Grid->Row(), Grid->TopDataOffset() + 5) << "the sixth row, not scrolled";
  EXPECT_EQ(at(Shot, rightOfColumns(Grid->Row())), Highlight) << "the bar on the sixth row runs on";
  EXPECT_EQ(at(Shot, rightOfColumns(Grid->Row() - 1)), Cream);

  // the rows fit their citations: some take more than one line
  Integer Tallest = 0;
  for (Integer R = Grid->TopDataOffset(); R < Grid->RowCount(); ++R) Tallest = std::max(Tallest, Grid->RowHeights(R));
  EXPECT_GT(Tallest, Grid->StdDefaultRowHeight());

  const Integer ClickedRow = Grid->TopDataOffset() + 2;
  click(cellCentre(1, ClickedRow));
  ASSERT_TRUE(waitUntil([&] { return recNo() == 3; })) << "the click left RecNo " << recNo();
  Input.Press(XWheelDown);
  Input.Release(XWheelDown);
  ASSERT_TRUE(waitUntil([&] { return recNo() == 4; })) << "the notch left RecNo " << recNo();
  Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-reference.png"));
  EXPECT_EQ(Shot.size(), QSize(1003, 319));
  EXPECT_EQ(at(Shot, rightOfColumns(Grid->Row())), Highlight);
  EXPECT_EQ(at(Shot, rightOfColumns(ClickedRow)), Cream) << "the clicked row, left by the notch";
  EXPECT_EQ(at(Shot, rightOfColumns(Grid->TopDataOffset() + 5)), Cream) << "the row left by the click";
  EXPECT_TRUE(Grid->Focused());
}

// The wheel goes to the grid under the pointer, as on every current desktop:
// a notch over the reference grid moves its record while another grid keeps
// the focus and its own record.
TEST_F(DBGridX11Test, TheWheelMovesTheGridUnderThePointerNotTheFocusedOne) {
  referenceGrid(StartSubgroup);
  auto* OtherQuery = new TFDQuery(Form);
  OtherQuery->SetConnection(Catalog.Connection);
  OtherQuery->SQL()->SetText(QStringLiteral("select * from bibliona order by number"));
  OtherQuery->Open();
  auto* OtherSource = new TDataSource(Form);
  OtherSource->SetDataSet(OtherQuery);
  auto* Other = CreateGridEh<TDBGridEh>(Form);
  Other->SetParent(Form);
  Other->SetBounds(6, 340, 600, 300);
  Other->SetDataSource(OtherSource);
  show();
  Other->SetFocus();
  ASSERT_TRUE(Other->Focused());
  ASSERT_EQ(recNo(), 1);
  moveTo(cellCentre(1, Grid->TopDataOffset()));
  Input.Press(XWheelDown);
  Input.Release(XWheelDown);
  ASSERT_TRUE(waitUntil([&] { return recNo() == 2; })) << "the notch left RecNo " << recNo();
  EXPECT_EQ(OtherQuery->RecNo(), 1);
  EXPECT_TRUE(Other->Focused());
}

// A subgroup of six references leaves room below its rows: the columns'
// lines and colours run on to the bottom (the year column fading to the
// grid's colour), and the rows and the bar run on right of the columns.
TEST_F(DBGridX11Test, AShortSubgroupShowsTheEmptyAreaContinuingRowsAndColumns) {
  referenceGrid(ShortSubgroup);
  Grid->Columns()->Items(2)->SetColor(Peach);
  Grid->SetEvenRowColor(EvenRows);
  Grid->SetColor(clWindow);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghExtendVertLines});
  Grid->GridLineParams()->SetHorzEmptySpaceStyle(deshExtendGridWideSpaceEh);
  show();
  ASSERT_EQ(Query->RecordCount(), 6);
  click(cellCentre(1, Grid->TopDataOffset() + 1));
  ASSERT_TRUE(waitUntil([&] { return recNo() == 2; }));
  const QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-empty-area.png"));

  const TRect Rows = Grid->DataRect();
  ASSERT_LT(Rows.Bottom, Grid->ClientHeight() - 20) << "room below the rows";
  const TPoint Year = cellCentre(Grid->DataColToGridCol(2), Grid->TopDataOffset());
  const QColor NearRows = at(Shot, {Year.X, Rows.Bottom + 2});
  const QColor NearBottom = at(Shot, {Year.X, Grid->ClientHeight() - 3});
  EXPECT_NEAR(NearRows.blue(), qtColor(Peach).blue(), 12) << "the year column's colour below the rows";
  EXPECT_GT(NearBottom.blue(), NearRows.blue() + 40) << "fading to the grid's white";
  // the column lines run on below the rows, fading too
  const TRect YearCell = Grid->CalcCellRect(Grid->DataColToGridCol(2), Grid->TopDataOffset());
  EXPECT_LT(at(Shot, {YearCell.Left - 1, Rows.Bottom + 2}).lightness(), 200);
  // right of the columns: the bar on the current row, the even rows' colour
  // on the even ones, the grid's colour on the odd ones
  EXPECT_EQ(at(Shot, rightOfColumns(Grid->Row())), qtColor(clHighlight));
  EXPECT_EQ(at(Shot, rightOfColumns(Grid->TopDataOffset() + 3)), qtColor(EvenRows));
  EXPECT_EQ(at(Shot, rightOfColumns(Grid->TopDataOffset() + 2)), qtColor(clWindow));
  EXPECT_EQ(at(Shot, {Rows.Right + 6, Rows.Bottom + 20}), qtColor(clWindow)) << "below and right: the grid's colour";
}

// The reference grid grouped by year through the memory table: the grouping
// panel above the titles with the year's box, a count of authors under
// each group, and two groups opened by clicks on their signs.
TEST_F(DBGridX11Test, TheReferencesGroupedByYearWithTwoGroupsOpen) {
  referenceGrid(StartSubgroup);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgRowSelect});
  auto* Driver = new TDataDriverEh(Form);
  Driver->SetProviderDataSet(Query);
  auto* Table = new TMemTableEh(Form);
  Table->SetFetchAllOnOpen(true);
  Table->SetDataDriver(Driver);
  Table->Open();
  Source->SetDataSet(Table);
  Grid->SetBounds(6, 6, 1003, 620);
  TDBGridEhDataGroupsEh* Groups = Grid->DataGrouping();
  TColumnEh* Year = Grid->Columns()->Items(2);
  auto* Level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add());
  Level->SetColumn(Year);
  Level->SetSortOrder(soDescEh);
  TGridDataGroupFooterEh* Footer = Groups->Footers()->Add();
  Footer->ColumnItems()->GetItem(1)->SetValueType(gfvCountEh);
  Footer->SetVisible(true);
  Groups->SetActive(true);
  Year->SetVisible(false);
  show();
  Groups->SetGroupPanelVisible(true);
  ASSERT_TRUE(waitHandled());
  TGridGroupDataTreeEh* Tree = Groups->GroupDataTree();
  ASSERT_GE(Tree->Root()->Count(), 2);
  for (Integer G = 0; G < 2; ++G) {
    TGroupDataTreeNodeEh* Group = Tree->Root()->GetDataItem(G);
    const Integer Row = Grid->TopDataOffset() + Tree->IndexOfVisibleNode(Group);
    const TRect R = Grid->CalcCellRect(Grid->IndicatorOffset(), Row);
    click({R.Left + Grid->GroupLevelIndent() / 2, (R.Top + R.Bottom) / 2});
    ASSERT_TRUE(waitUntil([&] { return Group->Expanded(); })) << "group " << G;
  }
  const QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-grouped.png"));
  // the panel's box and the footer under the first group
  EXPECT_GT(Grid->OutBoundaryData()->TopIndent(), 0);
  TGroupDataTreeNodeEh* First = Tree->Root()->GetDataItem(0);
  EXPECT_GE(Tree->IndexOfVisibleNode(First->GetFooterItem(0)), First->Count());
  EXPECT_EQ(VarToStr(First->GetFooterItem(0)->GetFooterValues(1)), QString::number(First->Count()));
  const TRect Box = Level->GroupPanelRect;
  EXPECT_LT(at(Shot, {Box.Left, Box.Top + Groups->Top() + 1}).lightness(), 160) << "the box's frame";
}

// A record dragged by the indicator from the second row towards the fifth:
// the drop line under the destination while the button is held.
TEST_F(DBGridX11Test, ARecordBeingMovedShowsItsDropLine) {
  referenceGrid(ShortSubgroup);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgIndicator});
  Grid->SetIndicatorOptions({gioShowRowIndicatorEh});
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghRecordMoving});
  std::vector<Integer> Drops;
  Grid->OnMoveRecords = [&Drops](TObject*, TBMListEh*, Integer ToRecNo, Integer, bool CheckOnly) {
    if (!CheckOnly) Drops.push_back(ToRecNo);
    return true;
  };
  show();
  const auto indicator = [this](Integer DataRow) { return cellCentre(0, Grid->TopDataOffset() + DataRow); };
  moveTo(indicator(1));
  ASSERT_TRUE(waitHandled());
  Input.Press(XLeft);
  ASSERT_TRUE(waitUntil([&] { return Grid->DBGridEhState() == dgsRowMoving; }));
  for (Integer Row = 2; Row <= 4; ++Row) {
    moveTo(indicator(Row));
    ASSERT_TRUE(waitHandled());
  }
  ASSERT_TRUE(waitUntil([&] { return GetGridMoveLineEh()->Visible(); }));
  const QRect Around = gridOnScreen().adjusted(-4, -4, 4, 4);
  const QImage Shot = shot(Around, QStringLiteral("dbgrid-x11-record-moving.png"));
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return !Drops.empty(); }));
  EXPECT_EQ(Drops, (std::vector<Integer>{5}));
  EXPECT_FALSE(GetGridMoveLineEh()->Visible());
  // the line: the move line's red across the row boundary under the destination
  const TRect Dest = Grid->CalcCellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() + 4);
  const QPoint Line = onScreen({Dest.Left + 40, Dest.Bottom}) - Around.topLeft();
  Integer Red = 0;
  for (Integer Dy = -2; Dy <= 2; ++Dy) {
    const QColor P = Shot.pixelColor(Line.x(), Line.y() + Dy);
    Red += P.red() > 180 && P.green() < 90 && P.blue() < 90;
  }
  EXPECT_GE(Red, 1);
}

// The customize-columns dialog over the reference grid, opened the way the
// indicator title's menu opens it: a double click on the "Source" row moves
// it to the hidden list; the picture is taken with the dialog open, then
// OK is clicked and the grid shows three columns.
TEST_F(DBGridX11Test, TheCustomizeDialogWithAColumnMovedToTheHiddenList) {
  referenceGrid(StartSubgroup);
  show();
  TColumnEh* Journal = Grid->Columns()->Items(3);
  ASSERT_EQ(Journal->FieldName(), QStringLiteral("journal"));
  ASSERT_NE(ExecuteCustomizeColumnsDialogProc, nullptr);

  QImage Shot;
  int Ticks = 0;
  bool Moved = false, OkClicked = false;
  auto* Driver = new TTimer(Form);
  Driver->SetInterval(50);
  // the dialog's loop runs the timer: each step waits for the last one's effect
  Driver->SetOnTimer(TNotifyEvent([&](TObject*) {
    auto* Dialog = dynamic_cast<TDBGridEhCustomizeColumnsDialog*>(Screen->ActiveForm());
    if (!Dialog || !Dialog->Visible() || ++Ticks < 6) return;
    TDBGridEh* Visible = Dialog->GridVisibleColumns;
    TDBGridEh* Hidden = Dialog->GridHiddenColumns;
    if (!Moved) {
      const TRect R = Visible->CalcCellRect(Visible->DataColToGridCol(0), Visible->TopDataOffset() + 3);
      const TPoint P = Visible->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
      Input.Click(P.X, P.Y);
      Input.Click(P.X, P.Y);
      Moved = true;
      return;
    }
    if (Hidden->DataSource()->DataSet()->RecordCount() != 1 || Ticks < 16 || OkClicked) return;
    const TPoint D = Dialog->ClientToScreen(TPoint{0, 0});
    const QRect DialogArea = widgetOf(Dialog) ? widgetOf(Dialog)->frameGeometry()
                                              : QRect(D.X, D.Y, Dialog->Width(), Dialog->Height());
    Shot = shot(gridOnScreen().united(DialogArea), QStringLiteral("dbgrid-x11-customize-columns.png"),
                /*Settle=*/false);
    const TPoint Ok = Dialog->bOk->ClientToScreen(TPoint{Dialog->bOk->Width() / 2, Dialog->bOk->Height() / 2});
    Input.Click(Ok.X, Ok.Y);
    OkClicked = true;
  }));
  TSize Size{0, 0};
  const bool Accepted = ExecuteCustomizeColumnsDialogProc(Grid, Size, nullptr);
  Driver->SetEnabled(false);
  ASSERT_FALSE(Shot.isNull()) << "the dialog was shown and shot";
  EXPECT_TRUE(Accepted);
  EXPECT_FALSE(Journal->Visible()) << "the hidden list's column is hidden in the grid";
  EXPECT_TRUE(Grid->Columns()->Items(1)->Visible());
  shot(gridOnScreen(), QStringLiteral("dbgrid-x11-customize-columns-after.png"));
}

// The hints a user meets by resting the pointer: a title's own hint, and
// the whole text of a clipped cell laid over the cell.
TEST_F(DBGridX11Test, ATitleHintAndAClippedCellsHint) {
  referenceGrid(StartSubgroup);
  Grid->SetShowHint(true);
  TColumnEh* Author = Grid->Columns()->Items(1);
  Author->Title()->SetHint(QStringLiteral("The first author|Surname and initials of the first author"));
  Author->SetToolTips(true);
  Author->SetWidth(44);  // narrow enough to cut the longer surnames
  show();
  auto waitForHint = [&](const String& Text) {
    return waitUntil([&] {
      THintWindow* W = Application->HintManager()->HintWindow();
      return W && W->Visible() && W->Caption() == Text;
    });
  };
  auto hintArea = [&] {
    THintWindow* W = Application->HintManager()->HintWindow();
    const TPoint S = W->ClientToScreen(TPoint{0, 0});
    return QRect(S.X, S.Y, W->Width(), W->Height());
  };
  moveTo(cellCentre(Grid->DataColToGridCol(1), 0));
  ASSERT_TRUE(waitForHint(QStringLiteral("The first author"))) << "the title's short hint";
  ASSERT_TRUE(waitHandled());
  shot(gridOnScreen().united(hintArea()), QStringLiteral("dbgrid-x11-title-hint.png"), /*Settle=*/false);

  // the first data row whose author does not fit the column
  Grid->Canvas()->Font()->Assign(Grid->Font());
  Integer Clipped = -1;
  String Text;
  for (Integer Row = 0; Row < Grid->GetVisibleDataRowCount() && Clipped < 0; ++Row) {
    Grid->InstantReadDataRowEnter(Row);
    Text = Author->DisplayText();
    Grid->InstantReadDataRowLeave();
    if (Grid->Canvas()->TextWidth(Text) > Author->Width() - 4) Clipped = Row;
  }
  ASSERT_GE(Clipped, 0) << "an author cut by the column";
  moveTo(cellCentre(Grid->DataColToGridCol(1), Grid->TopDataOffset() + Clipped));
  ASSERT_TRUE(waitForHint(Text)) << "the cut text whole: " << Text.toStdString();
  ASSERT_TRUE(waitHandled());
  const QRect Area = hintArea();
  shot(gridOnScreen().united(Area), QStringLiteral("dbgrid-x11-clipped-cell-hint.png"), /*Settle=*/false);
  const TRect Cell = Grid->CalcCellRect(Grid->DataColToGridCol(1), Grid->TopDataOffset() + Clipped);
  EXPECT_GT(Area.width(), Author->Width()) << "wider than the cell";
  EXPECT_LE(std::abs(Area.left() - onScreen({Cell.Left, Cell.Top}).x()), 8) << "over the cell's text";
  Application->HintManager()->CancelHint();
}

// A plain titled grid of 1000 x 700 over every reference, its columns
// fitting the width, with title buttons, several selections and live
// column sizing.
class DBGridTitledX11Test : public DBGridX11Test {
protected:
  void SetUp() override {
    DBGridX11Test::SetUp();
    Grid->SetBounds(10, 10, 1000, 700);
    Grid->SetReadOnly(true);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghTraceColSizing});
    Grid->SetDrawMemoText(true);
    open(QStringLiteral("select number, author, data_make, journal, source from bibliona order by number"));
    const Integer Widths[] = {60, 150, 70, 100, 550};
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) {
      Grid->Columns()->Items(I)->SetWidth(Widths[I]);
      Grid->Columns()->Items(I)->Title()->SetTitleButton(true);
    }
    show();
  }
  TPoint titleCentre(Integer DataCol) { return cellCentre(Grid->DataColToGridCol(DataCol), 0); }
  TPoint dataCentre(Integer DataCol, Integer DataRow) {
    return cellCentre(Grid->DataColToGridCol(DataCol), Grid->TopDataOffset() + DataRow);
  }
  // The idle grid: no press tracked, the mouse free.
  void expectIdle() {
    EXPECT_EQ(Grid->DBGridEhState(), dgsNormal);
    EXPECT_EQ(Grid->GridState(), gsNormalEh);
    EXPECT_FALSE(Grid->MouseCapture());
  }
};

TEST_F(DBGridTitledX11Test, APressedTitle) {
  const TPoint Title = titleCentre(1);
  moveTo(Title);
  const TRect R = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  const QRect Cell(onScreen({R.Left, R.Top}) - gridOnScreen().topLeft(), QSize(R.Right - R.Left, R.Bottom - R.Top));
  const QImage Raised = grab(gridOnScreen()).copy(Cell);
  Input.Press(XLeft);
  ASSERT_TRUE(waitUntil([&] { return Grid->TitlePressed(); }));
  const QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-pressed-title.png"));
  EXPECT_NE(Shot.copy(Cell), Raised) << "the title is drawn pressed";
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return !Grid->TitlePressed(); }));
  ASSERT_TRUE(waitHandled());
  expectIdle();
}

// Pressed on a cell and dragged over three columns and six rows: the
// cells of the rectangle and the titles of its columns show it while the
// button is still down.
TEST_F(DBGridTitledX11Test, ARectangleDraggedOverTheCells) {
  const TPoint From = dataCentre(1, 2), To = dataCentre(3, 7);
  moveTo(From);
  Input.Press(XLeft);
  moveTo({(From.X + To.X) / 2, (From.Y + To.Y) / 2});
  moveTo(To);
  ASSERT_TRUE(waitUntil([&] { return Grid->Selection()->SelectionType() == gstRectangle && recNo() == 8; }));
  EXPECT_EQ(Grid->DBGridEhState(), dgsRectSelecting);
  const QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-rectangle.png"));
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return Grid->DBGridEhState() == dgsNormal; }));
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  EXPECT_EQ(Rect->LeftCol(), 1);
  EXPECT_EQ(Rect->RightCol(), 3);
  expectIdle();

  // a blank point of each cell: beside its text
  const auto blank = [&](Integer DataCol, Integer Row) {
    const TRect R = Grid->CalcCellRect(Grid->DataColToGridCol(DataCol), Row);
    const bool RightText = Row >= Grid->TopDataOffset() && Grid->Columns()->Items(DataCol)->Alignment() == taRightJustify;
    return at(Shot, {RightText ? R.Left + 3 : R.Right - 4, (R.Top + R.Bottom) / 2});
  };
  const Integer Top = Grid->TopDataOffset();
  const QColor Selected = blank(2, Top + 4), Plain = qtColor(Grid->Color());
  EXPECT_NE(Selected, Plain);
  for (const auto& [DataCol, Row] : {std::pair(1, Top + 2), std::pair(3, Top + 6), std::pair(2, Top + 7)})
    EXPECT_EQ(blank(DataCol, Row), Selected) << DataCol << "," << Row;
  EXPECT_EQ(blank(0, Top + 4), Plain) << "left of the rectangle";
  EXPECT_EQ(blank(2, Top + 8), Plain) << "below the rectangle";
  const QColor Title = blank(1, 0);
  EXPECT_EQ(blank(3, 0), Title) << "the titles of the rectangle's columns alike";
  EXPECT_NE(blank(0, 0), Title);
  EXPECT_NE(blank(4, 0), Title);
}

TEST_F(DBGridTitledX11Test, AColumnSizedLive) {
  TColumnEh* Author = Grid->Columns()->Items(1);
  const Integer Before = Author->Width();
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  const TPoint Border{Title.Right - 1, (Title.Top + Title.Bottom) / 2};
  moveTo(Border);
  Input.Press(XLeft);
  for (int Step = 10; Step <= 60; Step += 10) moveTo({Border.X + Step, Border.Y});
  ASSERT_TRUE(waitUntil([&] { return Author->Width() >= Before + 55; })) << "width " << Author->Width();
  ASSERT_EQ(Grid->GridState(), gsColSizingEh) << "still sizing";
  const QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-live-sizing.png"));
  // no sizing line: below the titles, under the pointer, the cells show
  const QColor UnderPointer = at(Shot, {Border.X + 60, dataCentre(1, 10).Y});
  EXPECT_NE(UnderPointer, QColor(Qt::black));
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return Grid->GridState() == gsNormalEh; }));
  EXPECT_EQ(Author->Width(), Before + 60);
  expectIdle();
}

// A layout saved to an INI file; then a double click on the author
// title's border fits that column to its text and the source column is
// moved to the front; restoring the file brings back the saved order and
// widths, pixel for pixel.
TEST_F(DBGridTitledX11Test, ALayoutRestoredAfterAFittedAndAMovedColumn) {
  QTemporaryDir Dir;
  const String Ini = Dir.filePath(QStringLiteral("layout.ini"));
  Grid->SetName(QStringLiteral("dbgrCatalog"));
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghDblClickOptimizeColWidth});
  const QImage Saved = grab(gridOnScreen());
  Grid->SaveGridLayoutIni(Ini, QStringLiteral("Main"), /*DeleteSection=*/true);

  TColumnEh* Author = Grid->Columns()->Items(1);
  const Integer Before = Author->Width();
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  const QPoint Border = onScreen({Title.Right - 1, (Title.Top + Title.Bottom) / 2});
  Input.Click(Border.x(), Border.y());
  Input.Click(Border.x(), Border.y());
  ASSERT_TRUE(waitUntil([&] { return Author->Width() != Before; })) << "the double click fits the width";
  Grid->Columns()->Items(4)->SetIndex(0);
  const QImage Changed = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-layout-changed.png"));
  EXPECT_NE(Changed, Saved);

  Grid->RestoreGridLayoutIni(Ini, QStringLiteral("Main"), {grpColIndexEh, grpColWidthsEh, grpRowHeightEh});
  const QImage Restored = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-layout-restored.png"));
  EXPECT_EQ(Author->Width(), Before);
  EXPECT_EQ(Grid->Columns()->Items(1), Author);
  EXPECT_EQ(Restored, Saved) << "the saved layout, pixel for pixel";
}

// The title's own menu, opened by a right click on the title; a timer
// inside the menu's loop takes the picture and closes the menu.
TEST_F(DBGridTitledX11Test, ATitlesMenuOpenOverTheTitle) {
  auto* Menu = new TPopupMenu(Form);
  for (const char* Caption : {"Sort ascending", "Sort descending", "Hide the column"}) {
    auto* Item = new TMenuItem(Menu);
    Item->SetCaption(QString::fromLatin1(Caption));
    Menu->Items()->Add(Item);
  }
  Grid->Columns()->Items(1)->Title()->SetPopupMenu(Menu);
  TPopupMenu* Shown = nullptr;
  Menu->OnPopup = TNotifyEvent([&](TObject* Sender) { Shown = static_cast<TPopupMenu*>(Sender); });

  QImage Shot;
  QRect MenuArea;
  int TicksOpen = 0;
  auto* Shooter = new TTimer(Form);
  Shooter->SetInterval(50);
  // a few ticks after the menu shows, so that it has been drawn
  Shooter->SetOnTimer(TNotifyEvent([&](TObject*) {
    QWidget* Open = QApplication::activePopupWidget();
    if (!Open || !Open->isVisible() || ++TicksOpen < 6) return;
    MenuArea = Open->frameGeometry();
    Shot = shot(gridOnScreen().united(MenuArea), QStringLiteral("dbgrid-x11-title-menu.png"), /*Settle=*/false);
    Open->close();
  }));
  const TPoint Title = titleCentre(1);
  click(Title, XRight);
  ASSERT_TRUE(waitUntil([&] { return !Shot.isNull() && !QApplication::activePopupWidget(); }));
  Shooter->SetEnabled(false);
  EXPECT_EQ(Shown, Menu);
  // the menu opens at the pointer, over the title
  const QPoint Pointer = onScreen(Title);
  EXPECT_LE((MenuArea.topLeft() - Pointer).manhattanLength(), 4) << "menu at " << MenuArea.x() << "," << MenuArea.y();
  EXPECT_GT(MenuArea.height(), 3 * 12) << "three items";
  expectIdle();
}

// The search panel's text marked in the titled grid's cells: every "an"
// of the texts on the page on its highlight colour.
TEST_F(DBGridTitledX11Test, SearchHitsMarkedInTheCells) {
  const QImage Plain = grab(gridOnScreen());
  const TFindSubstringFuncEh OldFind = SetFindSubstringFuncEh(&FindSubstringEh);
  Grid->SearchPanel()->SetEnabled(true);
  Grid->SetSearchPanelMode(true);
  Grid->SearchPanel()->SetSearchingText(QStringLiteral("an"));
  Grid->Invalidate();
  const QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-search-hits.png"));
  SetFindSubstringFuncEh(OldFind);
  EXPECT_NE(Shot, Plain) << "the hits are marked";
}

// The titled grid as a row panel of three lines per record, the author
// column's title dragged by the mouse to the third line, right of the
// source column there, where it is dropped.
TEST_F(DBGridTitledX11Test, ARowPanelColumnBeingMoved) {
  Grid->BeginLayout();
  const Integer Lines[] = {0, 0, 1, 1, 2};
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetInRowLinePos(Lines[I]);
  Grid->Columns()->Items(4)->SetWidth(400);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  Grid->RowPanel()->SetActive(true);
  Grid->EndLayout();
  ASSERT_TRUE(waitHandled());
  // the panel orders the columns by their places: find them by field
  const auto column = [this](const char* Field) {
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Field)) return Grid->Columns()->Items(I);
    return static_cast<TColumnEh*>(nullptr);
  };
  TColumnEh* Author = column("author");
  TColumnEh* Source = column("source");
  ASSERT_TRUE(Author && Source);
  const TRect Cell = Grid->CalcCellRect(Grid->IndicatorOffset(), 0);
  const TColumnEhInRowPanelPlacement P = Author->RowPlacement();
  const TColumnEhInRowPanelPlacement S = Source->RowPlacement();
  // the grip stays where it was pressed: the box's top reaches the third line
  const TPoint From{Cell.Left + P.Left + 10, Cell.Top + P.Top + P.Height / 2};
  const TPoint To{Cell.Left + S.Left + S.Width + 40, From.Y + S.Top - P.Top + 2};
  moveTo(From);
  Input.Press(XLeft);
  for (int Step = 1; Step <= 6; ++Step) {
    moveTo({From.X + (To.X - From.X) * Step / 6, From.Y + (To.Y - From.Y) * Step / 6});
    ASSERT_TRUE(waitHandled());
  }
  ASSERT_TRUE(waitUntil([&] { return Grid->GridState() == gsColMovingEh; }));
  ASSERT_TRUE(waitUntil([&] { return Grid->ScreenToClient(GetCursorPosSafeEh()) == To; }));
  shot(gridOnScreen().adjusted(-20, -20, 60, 20), QStringLiteral("dbgrid-x11-rowpanel-moving.png"));
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([&] { return Grid->GridState() == gsNormalEh; }));
  expectIdle();
  EXPECT_EQ(Author->InRowLinePos(), 2);
  const TColumnEhInRowPanelPlacement& Dropped = Author->RowPlacement();
  EXPECT_EQ(Dropped.Left, Source->RowPlacement().Left + Source->RowPlacement().Width + Grid->GetVertLineWidth())
      << "beside the source column on its line";
}

// The detail panel opened by a click on the third record's expander, with
// its sizing bar at the bottom.
TEST_F(DBGridTitledX11Test, AnOpenRowDetailPanelWithItsSizingBar) {
  TRowDetailPanelEh* Panel = Grid->RowDetailPanel();
  Panel->SetActive(true);
  Panel->SetVertSizing(true);
  Panel->SetHeight(150);
  ASSERT_TRUE(waitHandled());
  const TRect R = Grid->CalcCellRect(Grid->DataColToGridCol(0), Grid->TopDataOffset() + 2);
  click({R.Left + Grid->RowDetailExpanderWidth() / 2, (R.Top + R.Bottom) / 2});
  ASSERT_TRUE(waitUntil([&] { return Panel->Visible() && Grid->RowDetailPanelControl()->Visible(); }));
  shot(gridOnScreen(), QStringLiteral("dbgrid-x11-row-detail-panel.png"));
  EXPECT_EQ(recNo(), 3);
  EXPECT_EQ(Grid->RowDetailPanelControl()->Height(), 150);
}

// The cell editor over the catalog's journals.  The SQLite layer types no
// column as a date, so the journal table's rows are loaded into an
// in-memory dataset beside an issue date and a number of copies: the text,
// pick-list, calendar, ellipsis and up-down cells of the editor's pictures.
class DBGridEditorX11Test : public DBGridX11Test {
protected:
  void SetUp() override {
    DBGridX11Test::SetUp();
    Journals = new TRowListDataSet(Form);
    Journals->FieldDefs()->Add("short_name", ftString, 50);
    Journals->FieldDefs()->Add("full_name", ftString, 150);
    Journals->FieldDefs()->Add("issued", ftDate);
    Journals->FieldDefs()->Add("copies", ftInteger);
    Query->SQL()->SetText(QStringLiteral("select short_name, full_name from journal order by short_name"));
    Query->Open();
    for (int N = 0; !Query->Eof(); Query->Next(), ++N)
      Journals->AppendRow({Query->FieldByName("short_name")->AsVariant(), Query->FieldByName("full_name")->AsVariant(),
                           VarFromDateTime(TDateTime(45000 + 37 * N)), Variant(N % 7 + 1)});
    Query->Close();
    Journals->Open();
    Source->SetDataSet(Journals);
    Grid->SetBounds(10, 10, 640, 300);
    Grid->SetOptions({dgEditing, dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs});
    const Integer Widths[] = {110, 230, 110, 80};
    Grid->SetDataSource(Source);
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(Widths[I]);
    Grid->Columns()->Items(1)->PickList()->SetText(
        QStringLiteral("Ann Intern Med\r\nAnn Rheum Dis\r\nArthritis Rheum\r\nBMJ\r\nLancet\r\nN Engl J Med\r\n"));
    Grid->Columns()->Items(3)->SetButtonStyle(cbsUpDown);
  }

  TDBGridInplaceEdit* editor() { return dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor()); }
  // The current cell moved to DataCol of the third row by a click, and the
  // editor shown on it.
  TDBGridInplaceEdit* editAt(Integer DataCol) {
    const Integer Col = Grid->DataColToGridCol(DataCol), Row = Grid->TopDataOffset() + 2;
    click(cellCentre(Col, Row));
    EXPECT_TRUE(waitUntil([&] { return Grid->Col() == Col && Grid->Row() == Row; }));
    Grid->ShowEditor();
    TDBGridInplaceEdit* E = editor();
    EXPECT_TRUE(E && waitUntil([&] { return E->Visible() && E->EditCoreControl()->Focused(); }));
    return E;
  }
  // The editor's main button pressed and released by the pointer.
  void clickMainButton(TDBGridInplaceEdit* E) {
    TEditButtonControlEh* Button = E->ButtonsBox()->Entry(0).EditButtonControl;
    const TPoint P = Button->ClientToScreen(TPoint{Button->Width() / 2, Button->Height() / 4});
    Input.Click(P.X, P.Y);
  }
  // The editor on the screen.
  QRect editorOnScreen(TDBGridInplaceEdit* E) {
    const TPoint S = E->ClientToScreen(TPoint{0, 0});
    return {S.X, S.Y, E->Width(), E->Height()};
  }
  static QRect onScreenRect(TControl* Popup) {
    return {Popup->Left(), Popup->Top(), Popup->Width(), Popup->Height()};
  }
  // The first column and row of Band whose pixels differ clearly from the
  // band's own background (its right-most column): where its text starts.
  static QPoint inkStart(const QImage& Shot, QRect Band) {
    const QColor Back = Shot.pixelColor(Band.right(), Band.center().y());
    const auto ink = [&](int X, int Y) {
      const QColor C = Shot.pixelColor(X, Y);
      return std::abs(C.red() - Back.red()) + std::abs(C.green() - Back.green()) + std::abs(C.blue() - Back.blue()) >
             150;
    };
    QPoint Start(-1, -1);
    for (int X = Band.left(); X <= Band.right() && Start.x() < 0; ++X)
      for (int Y = Band.top(); Y <= Band.bottom(); ++Y)
        if (ink(X, Y)) Start.setX(X);
    for (int Y = Band.top(); Y <= Band.bottom() && Start.y() < 0; ++Y)
      for (int X = Band.left(); X <= Band.right(); ++X)
        if (ink(X, Y)) Start.setY(Y);
    return Start;
  }
  // The shot of the grid with what hangs below it.
  QRect gridAndBelow() { return gridOnScreen().adjusted(0, 0, 0, 220); }

  TRowListDataSet* Journals = nullptr;
};

// (1) The editor on a text cell: flush with the cell, its caret in the
// text, and the text where the painted cell had it.
TEST_F(DBGridEditorX11Test, TheEditorOnATextCell) {
  show();
  const Integer Col = Grid->DataColToGridCol(0), Row = Grid->TopDataOffset() + 2;
  click(cellCentre(Col, Row));
  ASSERT_TRUE(waitUntil([&] { return Grid->Row() == Row; }));
  const TRect Cell = Grid->CellEditRect(Col, Row);
  // inside the focus frame of the painted cell
  const QRect Band(onScreen({Cell.Left + 2, Cell.Top + 2}) - gridOnScreen().topLeft(),
                   QSize(Cell.Right - Cell.Left - 4, Cell.Bottom - Cell.Top - 3));
  const QPoint Painted = inkStart(grab(gridOnScreen()), Band);

  TDBGridInplaceEdit* E = editAt(0);
  ASSERT_NE(E, nullptr);
  const QImage Shot = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-editor-text.png"));
  EXPECT_EQ(E->BoundsRect(), Cell) << "flush with the cell";
  const QPoint Edited = inkStart(Shot, Band);
  ASSERT_GE(Painted.x(), 0);
  EXPECT_NEAR(Edited.x(), Painted.x(), 1) << "the text not shifted sideways";
  EXPECT_NEAR(Edited.y(), Painted.y(), 1) << "nor up or down";
  EXPECT_EQ(E->Text(), Journals->FieldByName("short_name")->AsString());
}

// (2) The pick list dropped by the cell's button, under the editor and
// aligned with its left edge.
TEST_F(DBGridEditorX11Test, APickListDropped) {
  show();
  TDBGridInplaceEdit* E = editAt(1);
  ASSERT_NE(E, nullptr);
  ASSERT_EQ(E->EditStyle(), esPickList);
  clickMainButton(E);
  ASSERT_TRUE(waitUntil([&] { return E->ListVisible() && E->PickList()->Visible(); }));
  const QRect Edit = editorOnScreen(E), List = onScreenRect(E->PickList());
  shot(gridAndBelow().united(List), QStringLiteral("dbgrid-x11-editor-picklist.png"));
  EXPECT_EQ(List.left(), Edit.left());
  EXPECT_EQ(List.top(), Edit.bottom() + 1);
  EXPECT_GE(List.width(), Edit.width());
  EXPECT_EQ(E->PickList()->Items()->Count(), 6);
  clickMainButton(E);
  ASSERT_TRUE(waitUntil([&] { return !E->ListVisible(); })) << "the second press closes it";
}

// (3) The calendar dropped on a date cell.
TEST_F(DBGridEditorX11Test, TheCalendarDroppedOnADateCell) {
  show();
  TDBGridInplaceEdit* E = editAt(2);
  ASSERT_NE(E, nullptr);
  ASSERT_EQ(E->EditStyle(), esDateCalendar);
  clickMainButton(E);
  ASSERT_TRUE(waitUntil([&] { return E->ListVisible() && E->ActiveList() && E->ActiveList()->Visible(); }));
  const QRect Edit = editorOnScreen(E), Calendar = onScreenRect(E->ActiveList());
  shot(gridAndBelow().united(Calendar), QStringLiteral("dbgrid-x11-editor-calendar.png"));
  EXPECT_EQ(Calendar.left(), Edit.left());
  EXPECT_EQ(Calendar.top(), Edit.bottom() + 1);
  E->CloseUp(false);
}

// (4) An ellipsis button at the right edge of its cell, and an up-down
// cell stepped by a press on its upper half.
TEST_F(DBGridEditorX11Test, AnEllipsisButtonAndAnUpDownCell) {
  // The column's own handler: without one the button would take the
  // grid's default action.
  Grid->Columns()->Items(0)->SetButtonStyle(cbsEllipsis);
  int Clicks = 0;
  Grid->Columns()->Items(0)->SetOnEditButtonClick(TButtonClickEventEh([&Clicks](TObject*, bool& Handled) {
    ++Clicks;
    Handled = true;
  }));
  show();
  TDBGridInplaceEdit* E = editAt(0);
  ASSERT_NE(E, nullptr);
  ASSERT_EQ(E->EditStyle(), esEllipsis);
  ASSERT_TRUE(E->ButtonsBox()->Visible());
  EXPECT_EQ(E->ButtonsBox()->Left() + E->ButtonsBox()->Width(), E->Width()) << "the button at the right edge";
  shot(gridOnScreen(), QStringLiteral("dbgrid-x11-editor-ellipsis.png"));
  clickMainButton(E);
  EXPECT_TRUE(waitUntil([&] { return Clicks == 1; }));

  const Integer Before = Journals->FieldByName("copies")->AsInteger();
  E = editAt(3);
  ASSERT_EQ(E->EditStyle(), esUpDown);
  clickMainButton(E);
  ASSERT_TRUE(waitUntil([&] { return Journals->FieldByName("copies")->AsInteger() == Before + 1; }))
      << "copies " << Journals->FieldByName("copies")->AsInteger();
  shot(gridOnScreen(), QStringLiteral("dbgrid-x11-editor-updown.png"));
  EXPECT_EQ(E->Text(), String::number(Before + 1));
}

// (5) A right-to-left grid's editor: flush with its cell, the button at
// its left edge and the pick list dropped under it.
TEST_F(DBGridEditorX11Test, ARightToLeftEditorHasItsButtonOnTheLeft) {
  const TUserLocaleScope Arabic(QStringLiteral("ar_EG"), /*FarEast=*/false, /*MiddleEast=*/true);
  Grid->SetBiDiMode(bdRightToLeft);
  show();
  TDBGridInplaceEdit* E = editAt(1);
  ASSERT_NE(E, nullptr);
  ASSERT_EQ(E->EditStyle(), esPickList);
  ASSERT_TRUE(E->ButtonsBox()->Visible());
  EXPECT_EQ(E->ButtonsBox()->Left(), 0) << "the button at the left edge";
  EXPECT_EQ(E->BoundsRect(), Grid->CellEditRect(Grid->Col(), Grid->Row())) << "flush with the cell";
  clickMainButton(E);
  ASSERT_TRUE(waitUntil([&] { return E->ListVisible() && E->PickList()->Visible(); }));
  const QRect Edit = editorOnScreen(E), List = onScreenRect(E->PickList());
  shot(gridAndBelow().united(List), QStringLiteral("dbgrid-x11-editor-rtl.png"));
  EXPECT_EQ(List.top(), Edit.bottom() + 1);
  EXPECT_EQ(List.right(), Edit.right()) << "a right-to-left list hangs from the editor's right edge";
  E->CloseUp(false);
}

// (6) The editor always shown, taken from cell to cell by Tab: the screen
// shows it on each cell as an editor opened there, with the cell it left
// painted again, whatever the window system copied on the way.
TEST_F(DBGridEditorX11Test, TheEditorGoingOnByTabShowsAsOneOpenedOnEachCell) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
  show();
  ASSERT_NE(editAt(0), nullptr);
  for (Integer DataCol : {1, 2, 3}) {
    SCOPED_TRACE(DataCol);
    Input.Key(SymTab);
    ASSERT_TRUE(waitUntil([&] { return Grid->Col() == Grid->DataColToGridCol(DataCol); }));
    const QImage Moved = shot(gridOnScreen(), QStringLiteral("dbgrid-x11-editor-gone-on.png"));
    Grid->HideEditor();
    Grid->ShowEditor();
    const QImage Opened = grab(gridOnScreen());
    EXPECT_TRUE(Moved == Opened) << "see " << qPrintable(SaveForReview(Opened, QStringLiteral("dbgrid-x11-editor-opened.png")));
  }
}

}  // namespace
