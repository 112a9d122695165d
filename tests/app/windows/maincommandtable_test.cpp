// The main window's command table: the menu bar and tool bar as the user
// sees them, every command enabled.
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/mainwindowfixture.h"

#include <QSet>

using namespace mwtest;

namespace {

// Brings up the whole main window before each test, so the tests read live menu items and buttons
// instead of building their own. The base fixture supplies the sample catalog, the recorded
// message boxes and the cleanup in TearDown.
class MainCommandTableTest : public MainWindowFixture {
protected:
  void SetUp() override {
    // Must come first: it puts the catalog copy in the temporary folder and installs the handlers
    // that record boxes, including those of the start itself.
    MainWindowFixture::SetUp();
    // Has to be in place before start(), because the window takes its settings from this file as
    // it comes up.
    writeFile("bibliona.ini", FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini"))));
    start();
  }
};

// '+' enabled, '?' enabled by the state (the document, the mark).
struct TItemRow {
  // Compared exactly with the caption of the item's parent, so the trailing space in "References "
  // counts.
  const char* Bar;
  const char* Caption;
  // The text ShortCutToText gives for the item's key; "" stands for an item without one.
  const char* ShortCut;
  char Enabled;
};

// One flat list, bar by bar from left to right and top to bottom within each. The test matches by
// position: after the six Catalog rows, row 6 (from zero) must be References / View. A new menu
// item needs its row at the same place.
constexpr TItemRow MenuRows[] = {
    {"Catalog", "Edit", "F2", '+'},
    {"Catalog", "Save", "", '+'},
    {"Catalog", "COMORBIDITY", "Ctrl+A", '+'},
    {"Catalog", "PROGNOSIS", "Ctrl+B", '+'},
    {"Catalog", "PSYCHOSOMATICS", "Ctrl+F", '+'},
    {"Catalog", "Exit", "Alt+X", '+'},
    {"References ", "View", "F3", '+'},
    {"References ", "Edit", "F4", '+'},
    {"References ", "Show file", "F5", '?'},
    {"References ", "Design rules", "", '+'},
    {"Edit", "Add", "Ins", '+'},
    {"Edit", "Delete", "", '+'},
    {"Edit", "Copy", "", '+'},
    {"Edit", "Cancel", "Alt+BkSp", '+'},
    {"Search", "Standard", "F6", '+'},
    {"Search", "SQL query", "", '+'},
    {"Search", "PubMed", "", '+'},
    {"Search", "Internet address", "", '+'},
    {"Sample", "Reference sampling", "", '+'},
    {"Sample", "Output to Word file", "", '+'},
    {"Sample", "Output to text file", "", '+'},
    {"Sample", "Open file", "Ctrl+R", '+'},
    {"Tools", "Journal abbreviations", "", '+'},
    {"Tools", "Samples of garbage", "", '+'},
    {"Tools", "Documents", "", '+'},
    {"Program", "Setup ", "", '+'},
    {"Program", "Statistics", "", '+'},
    {"Program", "Help", "", '+'},
    {"Program", "About", "", '+'},
};

struct TButtonRow {
  const char* Hint;
  char Enabled;
};

// In tool bar order, matched by index; the number of rows must equal ButtonCount().
constexpr TButtonRow ButtonRows[] = {
    {"Edit directories", '+'},
    {"Exit", '+'},
    {"View document", '+'},
    {"Edit record", '+'},
    {"View file", '?'},
    {"Add reference", '+'},
    {"Remove reference", '+'},
    {"Reference copy", '+'},
    {"Reference search", '+'},
    {"Sample", '+'},
    {"Program settings", '+'},
    {"Copy reference to clipboard", '+'},
    {"Find selected text on PubMed", '+'},
    {"First link", '+'},
    {"Last link", '+'},
    {"Create bookmark", '+'},
    {"Move to bookmark", '?'},
    {"Go to bookmark", '?'},
    {"Bookmark handling", '+'},
    {"Copy reference to sample", '+'},
    {"Copy all references to sample", '+'},
    {"Send to wastebasket", '+'},
    {"View wastebasket", '+'},
};

// With '?' nothing is checked; '+' demands enabled, and any other character demands disabled. A
// failure is reported inside this helper, so callers set a SCOPED_TRACE to tell which row it was.
void expectEnabled(char Expected, bool Enabled) {
  if (Expected != '?') {
    EXPECT_EQ(Enabled, Expected == '+');
  }
}

TEST_F(MainCommandTableTest, TheMenuHoldsEveryItemInOrderWithItsShortCut) {
  TMenuItem* Bars = fmMain->MainMenu1->Items();
  ASSERT_EQ(fmMain->Menu(), fmMain->MainMenu1);
  QStringList BarCaptions;
  std::vector<TMenuItem*> Items;
  for (Integer B = 0; B < Bars->Count(); ++B) {
    BarCaptions.append(Bars->Items(B)->Caption());
    // Takes one level below the bar, so an item nested deeper would not reach the comparison.
    for (Integer I = 0; I < Bars->Items(B)->Count(); ++I) Items.push_back(Bars->Items(B)->Items(I));
  }
  EXPECT_EQ(BarCaptions, (QStringList{"Catalog", "References ", "Edit", "Search", "Sample", "Tools", "Program"}));
  // Fatal on purpose: the loop below indexes MenuRows by the item's position and would run past
  // its end if the menu had more items.
  ASSERT_EQ(Items.size(), std::size(MenuRows));
  for (std::size_t Row = 0; Row < Items.size(); ++Row) {
    const TItemRow& Expected = MenuRows[Row];
    SCOPED_TRACE(std::string(Expected.Bar) + " / " + Expected.Caption);
    TMenuItem* Item = Items[Row];
    EXPECT_EQ(Item->Parent()->Caption(), String::fromUtf8(Expected.Bar));
    EXPECT_EQ(Item->Caption(), String::fromUtf8(Expected.Caption));
    EXPECT_EQ(ShortCutToText(Item->ShortCut()), String::fromUtf8(Expected.ShortCut));
    expectEnabled(Expected.Enabled, Item->Enabled());
  }
  // The only two items the shortcut list could confuse.
  EXPECT_EQ(fmMain->MainMenu1->FindItem(ShortCut('F', TShiftState{ssCtrl})), fmMain->miPsychosomatics);
  EXPECT_EQ(fmMain->miOutputWord->ShortCut(), scNone);
}

TEST_F(MainCommandTableTest, TheToolBarHoldsTwentyFivePixelButtonsWithTheirHintsAndImages) {
  TToolBar* Bar = fmMain->ToolBar1;
  EXPECT_EQ(Bar->Images(), dmCatalog->ImageList2);
  ASSERT_EQ(Bar->ButtonCount(), Integer(std::size(ButtonRows)));
  // Collects distinct image indexes; a repeated one is dropped, which leaves the set smaller than
  // the button count.
  QSet<Integer> Images;
  for (Integer Index = 0; Index < Bar->ButtonCount(); ++Index) {
    const TButtonRow& Expected = ButtonRows[Index];
    SCOPED_TRACE(Expected.Hint);
    TToolButton* Button = Bar->Buttons(Index);
    EXPECT_EQ(Button->Hint(), String::fromUtf8(Expected.Hint));
    EXPECT_EQ(Button->Width(), 25);
    EXPECT_EQ(Button->Height(), 25);
    // With the next check this keeps the index within 0 to Count() - 1, so the button has a
    // picture that exists in the list.
    EXPECT_GE(Button->ImageIndex(), 0);
    EXPECT_LT(Button->ImageIndex(), dmCatalog->ImageList2->Count());
    Images.insert(Button->ImageIndex());
    expectEnabled(Expected.Enabled, Button->Enabled());
  }
  EXPECT_EQ(Images.size(), Bar->ButtonCount()) << "every button has an image of its own";
  EXPECT_TRUE(Bar->ShowHint());
  // A menu item with a button shows the button's image.
  EXPECT_EQ(fmMain->miAdd->ImageIndex(), fmMain->tbtnAdd->ImageIndex());
  EXPECT_EQ(fmMain->miShowFile->ImageIndex(), fmMain->tbtnViewFile->ImageIndex());
  EXPECT_EQ(fmMain->miShowFile->GetImageList(), dmCatalog->ImageList2);
}

// The last two commands that waited for their window open it, and only it.
TEST_F(MainCommandTableTest, TheSettingsCommandsOpenTheSettingsWindow) {
  test::ModalScript Script;
  // Two answers, one for the tool button and one for the menu item; each cancels the window so
  // that its modal run ends.
  for (int I = 0; I < 2; ++I) Script.Then([](TModalRequest& Request) { Request.Form->SetModalResult(mrCancel); });
  test::Activate(fmMain);
  // The middle of a 25 pixel button, as 25 / 2 gives 12.
  test::Click(fmMain->tbtnSettings, Point(12, 12));
  fmMain->miSetup->Click();
  // Two identical entries: each command opened the window once, and no other modal window came up
  // between or after them.
  EXPECT_EQ(Script.Log(), QStringList(2, QStringLiteral("form TfmConfig 'Settings'")));
  EXPECT_TRUE(Shown.empty());
}

}  // namespace
