// A data grid over a query on a SQLite file in a temporary folder, shown in
// a form on the real X11 platform with the services started: the clipboard
// and search tests drive it with real input and keep pictures for review.
#pragma once

#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/fd/fdquery.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <initializer_list>

class ServicesX11Fixture : public x11test::X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridsUnitEh, GridLibEditorsUnitEh,
                     AxisGridsUnitEh, DBGridsUnitEh, GridLibServicesUnitEh});
  }
  void SetUp() override {
    X11Fixture::SetUp();
    Connection = new TFDConnection(nullptr);
    fdtest::SetParams(*Connection, File.Path);
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 560, 300);
    Query = new TFDQuery(Form);
    Query->SetConnection(Connection);
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid = CreateGridEh<TDBGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(8, 8, 520, 240);
    Grid->SetDataSource(Source);
  }
  void TearDown() override {
    if (Form) Form->Free();
    if (Connection) Connection->Free();
    X11Fixture::TearDown();
  }

  // Ten references in the table refs (ID, AUTHOR, TITLE, YEAR), some of
  // their authors and titles in Cyrillic letters.
  void createReferences() {
    Raw.Exec("CREATE TABLE refs (ID INTEGER PRIMARY KEY, AUTHOR VARCHAR(40), TITLE VARCHAR(120), YEAR INTEGER)");
    Raw.Exec("INSERT INTO refs (AUTHOR, TITLE, YEAR) VALUES "
             "('Adams', 'Lung function in asthma', 1998), ('Brown', 'Renal failure after surgery', 2001),"
             "('Иванов', 'Инфаркт миокарда у молодых', 2003), ('Smith', 'Heart failure in the elderly', 2005),"
             "('Smithson', 'Stroke units', 2007), ('Carter', 'Heart rate variability', 2009),"
             "('Smith', 'Atrial fibrillation', 2011), ('Davis', 'Diabetes and the heart', 2013),"
             "('Evans', 'Sepsis in children', 2015), ('Петров', 'Гипертония', 2017)");
  }
  // Opens Sql with one column per name, shows the form and focuses the grid.
  void open(const char* Sql, std::initializer_list<const char*> Columns) {
    Query->SQL()->SetText(QString::fromUtf8(Sql));
    Query->Open();
    for (const char* Name : Columns) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(Name));
    showActive();
    Grid->SetFocus();
    ASSERT_TRUE(x11test::waitHandled());
  }
  // Shows the form, waits until the server shows it drawn, activates it and
  // waits until the server sends it the keys.
  void showActive() {
    Form->Show();
    x11test::waitShown(Form);
    test::Activate(Form);
    ASSERT_TRUE(x11test::waitActive(Form)) << "the keys would go elsewhere";
  }
  // The screen area of Control's window.
  static QRect onScreen(TControl* Control) {
    const TPoint S = Control->ClientToScreen(TPoint{0, 0});
    return {S.X, S.Y, Control->Width(), Control->Height()};
  }
  void clickAt(TControl* Control, TPoint P) {
    const TPoint S = Control->ClientToScreen(P);
    Input.Click(S.X, S.Y);
  }
  void type(const char* Text) {
    for (const char* C = Text; *C; ++C) Input.Key(x11test::TKeySym(static_cast<unsigned char>(*C)));
  }
  // What the server shows of Area once the program has handled the input so
  // far and drawn what it changed.
  static QImage grab(QRect Area) {
    EXPECT_TRUE(x11test::waitHandled());
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(Area);
  }

  fdtest::TTempDatabase File;
  fdtest::TRawConnection Raw{File.Path};
  x11test::TXInput Input;
  TFDConnection* Connection = nullptr;
  TForm* Form = nullptr;
  TFDQuery* Query = nullptr;
  TDBGridEh* Grid = nullptr;
};
