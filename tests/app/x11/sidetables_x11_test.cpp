// The four side-table windows and the free SQL window on a real X server,
// driven by clicks the server itself makes.  The pictures are saved for a
// person to look at: journal-x11.png (sorted on "Abbreviation" by a title
// click, footers), refuse-x11.png (the "Type" column's texts, footers),
// reference-x11.png (every rule: wrapped, cream odd rows, the Russian
// footer), internetadress-x11.png (the kinds' texts, footers) and
// sqlform-x11.png (a result with its type images centred).
#include "app/internetadress.h"
#include "app/journal.h"
#include "app/reference.h"
#include "app/refuse.h"
#include "app/sqlform.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/services/servicesunit.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <functional>

namespace {

using namespace x11test;

class SideTablesX11Test : public mwtest::MainWindowFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    MainWindowFixture::SetUp();
    InitializeUnits({GridLibServicesUnitEh});
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    start();
    waitShown(fmMain);
  }

  // A left click at Local in Control; the program has handled it when Done
  // holds.
  void click(TControl* Control, TPoint Local, const std::function<bool()>& Done) {
    const TPoint P = Control->ClientToScreen(Local);
    Input.Click(P.X, P.Y);
    EXPECT_TRUE(waitUntil(Done)) << "a click on " << Control->Name().toStdString() << " went unseen";
  }
  void clickCentre(TControl* Control, const std::function<bool()>& Done) {
    click(Control, TPoint{Control->Width() / 2, Control->Height() / 2}, Done);
  }

  // Opens Item's window, runs Body on it shown, saves its picture as Name
  // and leaves it with a click on Exit.
  template <class T>
  void picture(TMenuItem* Item, const char* Name, const std::function<void(T*)>& Body) {
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      auto* Window = dynamic_cast<T*>(Request.Form);
      ASSERT_NE(Window, nullptr);
      waitShown(Window);
      Body(Window);
      SaveForReview(serverShot(widgetOf(Window)), QString::fromLatin1(Name));
      clickCentre(Window->tbtnExit, [Window] { return Window->ModalResult() != mrNone; });
    });
    Item->Click();
    EXPECT_TRUE(waitUntil([&] { return Script.Remaining() == 0; }, 60));
  }

  TXInput Input;
};

TEST_F(SideTablesX11Test, TheSideTableWindows) {
  picture<TfmJournal>(fmMain->miJournals, "journal-x11.png", [&](TfmJournal* W) {
    const TRect Title = W->DBGridEh1->CalcCellRect(2, 0);
    click(W->DBGridEh1, TPoint{(Title.Left + Title.Right) / 2, (Title.Top + Title.Bottom) / 2},
          [W] { return W->DBGridEh1->Columns()->Items(1)->Title()->SortMarker() != smNoneEh; });
  });
  picture<TfmRefuse>(fmMain->miGarbage, "refuse-x11.png", [](TfmRefuse*) {});
  picture<Tfmreference>(fmMain->miDesignRules, "reference-x11.png", [&](Tfmreference* W) {
    for (TRadioGroup* Group : {W->rgrpPaper, W->rgrpGost}) {
      TRadioButton* All = Group->Buttons(Group->Items()->Count() - 1);
      click(All, TPoint{6, All->Height() / 2}, [All] { return All->Checked(); });
    }
  });
  picture<TfmInternetAdress>(fmMain->miInternetAddress, "internetadress-x11.png", [](TfmInternetAdress*) {});
}

TEST_F(SideTablesX11Test, TheSqlWindowAfterARun) {
  picture<TfmSQL>(fmMain->miSqlQuery, "sqlform-x11.png", [&](TfmSQL* W) {
    W->Memo1->SetText(QStringLiteral("select * from bibliona where number in (41974, 41978, 41933, 41858)"));
    clickCentre(W->tbtnSQL, [] { return dmCatalog->fdqSeek->RecordCount() == 4; });
    EXPECT_EQ(dmCatalog->fdqSeek->RecordCount(), 4);
  });
}

}  // namespace
