// The main window's command table: the menu bar's items in menu order, their
// shortcuts, the tool bar's buttons with their hints and images, and the
// handler each one runs.
//
// A row with a menu item, a tool button or both; where both are given they
// run the same command and share the button's image.
#include "app/datamodule.h"
#include "app/mainwindow.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/menus.h"

namespace {

using TItemField = TMenuItem* TfmMain::*;
using TButtonField = TToolButton* TfmMain::*;
using TClickHandler = void (TfmMain::*)(TObject*);
using TRunHandler = void (TfmMain::*)();

// The tool bar's buttons are squares of this side.
constexpr Integer ToolButtonSize = 25;

struct TBarDesign {
  TItemField Item;
  const char* Caption;
};

constexpr TBarDesign BarDesigns[] = {
    {&TfmMain::miCatalog, "Catalog"}, {&TfmMain::miReferences, "References "}, {&TfmMain::miEdit, "Edit"},
    {&TfmMain::miSearch, "Search"},   {&TfmMain::miSample, "Sample"},          {&TfmMain::miTools, "Tools"},
    {&TfmMain::miProgram, "Program"},
};

struct TCommandDesign {
  TItemField Bar;  // nullptr: a tool button alone
  TItemField Item;
  const char* Caption;
  TShortCut ShortCut;
  TButtonField Button;  // nullptr: a menu item alone
  const char* Hint;
  Integer ImageIndex;
  TClickHandler Click;  // or Run
  TRunHandler Run;
};

// clang-format off
constexpr TCommandDesign CommandDesigns[] = {
    // the classification editor
    {&TfmMain::miCatalog, &TfmMain::miCatalogEdit, "Edit", gdi::VK_F2, &TfmMain::tbtnEditCatalog, "Edit directories", 0, &TfmMain::EditCatalogClick, nullptr},
    // the backup window
    {&TfmMain::miCatalog, &TfmMain::miCatalogSave, "Save", scNone, nullptr, nullptr, -1, &TfmMain::SaveDBClick, nullptr},
    {&TfmMain::miCatalog, &TfmMain::miComorbidity, "COMORBIDITY", scCtrl | 'A', nullptr, nullptr, -1, &TfmMain::ComorbidityClick, nullptr},
    {&TfmMain::miCatalog, &TfmMain::miPrognosis, "PROGNOSIS", scCtrl | 'B', nullptr, nullptr, -1, &TfmMain::PrognosisClick, nullptr},
    {&TfmMain::miCatalog, &TfmMain::miPsychosomatics, "PSYCHOSOMATICS", scCtrl | 'F', nullptr, nullptr, -1, &TfmMain::PsychosomaticsClick, nullptr},
    {&TfmMain::miCatalog, &TfmMain::miExit, "Exit", scAlt | 'X', &TfmMain::tbtnExit, "Exit", 1, &TfmMain::ExitClick, nullptr},
    // the document viewer
    {&TfmMain::miReferences, &TfmMain::miRefView, "View", gdi::VK_F3, &TfmMain::tbtnViewDoc, "View document", 2, &TfmMain::ViewDocumentClick, nullptr},
    // the reference editor
    {&TfmMain::miReferences, &TfmMain::miRefEdit, "Edit", gdi::VK_F4, &TfmMain::tbtnEditRecord, "Edit record", 3, &TfmMain::EditReferenceClick, nullptr},
    {&TfmMain::miReferences, &TfmMain::miShowFile, "Show file", gdi::VK_F5, &TfmMain::tbtnViewFile, "View file", 4, &TfmMain::ShowFileClick, nullptr},
    // the formatting-rule window
    {&TfmMain::miReferences, &TfmMain::miDesignRules, "Design rules", scNone, nullptr, nullptr, -1, &TfmMain::DesignRulesClick, nullptr},
    {&TfmMain::miEdit, &TfmMain::miAdd, "Add", gdi::VK_INSERT, &TfmMain::tbtnAdd, "Add reference", 5, &TfmMain::AddReferenceClick, nullptr},
    {&TfmMain::miEdit, &TfmMain::miDelete, "Delete", scNone, &TfmMain::tbtnDelete, "Remove reference", 6, &TfmMain::DeleteReferenceClick, nullptr},
    {&TfmMain::miEdit, &TfmMain::miCopy, "Copy", scNone, &TfmMain::tbtnCopy, "Reference copy", 7, nullptr, &TfmMain::CopyReference},
    {&TfmMain::miEdit, &TfmMain::miCancel, "Cancel", scAlt | gdi::VK_BACK, nullptr, nullptr, -1, &TfmMain::CancelClick, nullptr},
    // the search window
    {&TfmMain::miSearch, &TfmMain::miSearchStandard, "Standard", gdi::VK_F6, &TfmMain::tbtnSearch, "Reference search", 8, &TfmMain::SearchClick, nullptr},
    // the free-SQL window
    {&TfmMain::miSearch, &TfmMain::miSqlQuery, "SQL query", scNone, nullptr, nullptr, -1, &TfmMain::SqlQueryClick, nullptr},
    {&TfmMain::miSearch, &TfmMain::miPubMed, "PubMed", scNone, nullptr, nullptr, -1, &TfmMain::PubMedClick, nullptr},
    // the web-address window
    {&TfmMain::miSearch, &TfmMain::miInternetAddress, "Internet address", scNone, nullptr, nullptr, -1, &TfmMain::InternetAddressClick, nullptr},
    // the buffer window
    {&TfmMain::miSample, &TfmMain::miSampling, "Reference sampling", scNone, &TfmMain::tbtnSample, "Sample", 9, &TfmMain::SamplingClick, nullptr},
    {&TfmMain::miSample, &TfmMain::miOutputWord, "Output to Word file", scNone, nullptr, nullptr, -1, &TfmMain::OutputToWordClick, nullptr},
    {&TfmMain::miSample, &TfmMain::miOutputText, "Output to text file", scNone, nullptr, nullptr, -1, &TfmMain::OutputToTextClick, nullptr},
    {&TfmMain::miSample, &TfmMain::miOpenFile, "Open file", scCtrl | 'R', nullptr, nullptr, -1, &TfmMain::OpenReportClick, nullptr},
    // the journal and cleaning-pair windows, the document check
    {&TfmMain::miTools, &TfmMain::miJournals, "Journal abbreviations", scNone, nullptr, nullptr, -1, &TfmMain::JournalsClick, nullptr},
    {&TfmMain::miTools, &TfmMain::miGarbage, "Samples of garbage", scNone, nullptr, nullptr, -1, &TfmMain::GarbageClick, nullptr},
    {&TfmMain::miTools, &TfmMain::miDocuments, "Documents", scNone, nullptr, nullptr, -1, &TfmMain::DocumentsClick, nullptr},
    // the settings dialog, the statistics window
    {&TfmMain::miProgram, &TfmMain::miSetup, "Setup ", scNone, &TfmMain::tbtnSettings, "Program settings", 10, &TfmMain::SetupClick, nullptr},
    {&TfmMain::miProgram, &TfmMain::miStatistics, "Statistics", scNone, nullptr, nullptr, -1, &TfmMain::StatisticsClick, nullptr},
    {&TfmMain::miProgram, &TfmMain::miHelp, "Help", scNone, nullptr, nullptr, -1, &TfmMain::HelpClick, nullptr},
    {&TfmMain::miProgram, &TfmMain::miAbout, "About", scNone, nullptr, nullptr, -1, &TfmMain::AboutClick, nullptr},
    // the tool bar's own buttons; the first letter of the clipboard's hint is
    // the Cyrillic Es, as the program always showed it
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnClipboard, "Copy reference to clipboard", 11, &TfmMain::CopyToClipboardClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnWebLookup, "Find selected text on PubMed", 12, &TfmMain::WebLookupClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnFirst, "First link", 13, &TfmMain::tbtnFirstClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnLast, "Last link", 14, &TfmMain::tbtnLastClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnMark, "Create bookmark", 15, &TfmMain::tbtnMarkClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnSendToCat, "Move to bookmark", 16, &TfmMain::tbtnSendToCatClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnGoToPos, "Go to bookmark", 17, &TfmMain::tbtnGoToPosClick, nullptr},
    // the bookmark window
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnBookmarks, "Bookmark handling", 18, &TfmMain::BookmarksClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnSelectOne, "Copy reference to sample", 21, nullptr, &TfmMain::SelectOneRec},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnSelectAll, "Copy all references to sample", 22, nullptr, &TfmMain::SelectAllRec},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnToBasket, "Send to wastebasket", 23, &TfmMain::SendToBasketClick, nullptr},
    {nullptr, nullptr, nullptr, scNone, &TfmMain::tbtnGoToOld, "View wastebasket", WastebasketEmptyImage, &TfmMain::tbtnGoToOldClick, nullptr},
};
// clang-format on

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

}  // namespace

void TfmMain::CreateCommands() {
  TImageList* Images = dmCatalog->ImageList2;
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName(QStringLiteral("MainMenu1"));
  MainMenu1->SetImages(Images);
  for (const TBarDesign& Design : BarDesigns) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(text(Design.Caption));
    MainMenu1->Items()->Add(Item);
    this->*Design.Item = Item;
  }

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName(QStringLiteral("ToolBar1"));
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetButtonWidth(ToolButtonSize);
  ToolBar1->SetButtonHeight(ToolButtonSize);
  ToolBar1->SetImages(Images);
  ToolBar1->SetShowHint(true);

  for (const TCommandDesign& Design : CommandDesigns) {
    // A command taken before the start windows are made (typed ahead of the
    // main window's first picture) makes them first, so that it finds them
    // as it would have.
    TNotifyEvent Handler;
    if (Design.Click)
      Handler = TNotifyEvent([this, Click = Design.Click](TObject* Sender) {
        MakeStartWindows();
        (this->*Click)(Sender);
      });
    else if (Design.Run)
      Handler = TNotifyEvent([this, Run = Design.Run](TObject*) {
        MakeStartWindows();
        (this->*Run)();
      });
    if (Design.Item) {
      auto* Item = new TMenuItem(this);
      Item->SetCaption(text(Design.Caption));
      Item->SetShortCut(Design.ShortCut);
      Item->SetImageIndex(Design.ImageIndex);
      Item->OnClick = Handler;
      (this->*Design.Bar)->Add(Item);
      this->*Design.Item = Item;
    }
    if (Design.Button) {
      auto* Button = new TToolButton(this);
      Button->SetHint(text(Design.Hint));
      Button->SetImageIndex(Design.ImageIndex);
      Button->OnClick = Handler;
      Button->SetParent(ToolBar1);
      this->*Design.Button = Button;
    }
  }
  SetMenu(MainMenu1);
  dmCatalog->OnWastebasketChange = TNotifyEvent(this, &TfmMain::dmWastebasketChange);
}
