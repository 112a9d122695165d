/*
 * Checks the common dialogs and their filter helpers. Most tests answer through a ModalScript:
 * Execute builds a TModalRequest, the next scripted step reads it, sets Value and Result, and the
 * test then looks at what the dialog took over. The "Real" tests instead route requests to
 * RunCommonDialog, let the Qt box open and work its widgets from a timer, because Execute does not
 * return until the box closes. The responder and the dialog box are shared by all tests, so each
 * test that replaces them puts the former ones back.
 */
#include "platform/ui/controls/commdlg.h"

#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/support/testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------
// filters

TEST(FilterTest, ParsesEntriesAndSplitsPatterns) {
  // A filter alternates descriptions and pattern lists, divided by '|', with the patterns divided
  // by ';'. In "A|*.a;;  ;*.b" the empty and the blank item fall away and two patterns remain. A
  // last description without a list still makes an entry, with no patterns.
  struct Case {
    const char* Name;
    const char* Filter;
    std::vector<TFilterEntry> Expected;
  } Cases[] = {
      {"empty", "", {}},
      {"two entries",
       "Text file (*.txt)|*.TXT|All files (*.*)|*.*",
       {{"Text file (*.txt)", {"*.TXT"}}, {"All files (*.*)", {"*.*"}}}},
      {"patterns trimmed", "Word|*.DOC; *.DOCX", {{"Word", {"*.DOC", "*.DOCX"}}}},
      {"empty patterns dropped", "A|*.a;;  ;*.b", {{"A", {"*.a", "*.b"}}}},
      {"description without patterns", "A|*.a|B", {{"A", {"*.a"}}, {"B", {}}}},
      {"empty description", "|*.x", {{"", {"*.x"}}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<TFilterEntry> Got = ParseFilter(QString::fromUtf8(C.Filter));
    // Stops here when the counts differ, since the loop indexes Expected by the size of Got.
    ASSERT_EQ(Got.size(), C.Expected.size());
    for (size_t I = 0; I < Got.size(); ++I) {
      EXPECT_EQ(Got[I].Description, C.Expected[I].Description);
      EXPECT_EQ(Got[I].Patterns, C.Expected[I].Patterns);
    }
  }
}

TEST(FilterTest, PatternsMatchIgnoringCase) {
  // A path in front of the name does not disturb the match. "*.*" also takes names without a dot,
  // and '?' stands for exactly one character, so "?b.*" matches "ab.c" but not "b.c".
  struct Case {
    const char* File;
    const char* Pattern;
    bool Matches;
  } Cases[] = {
      {"a.txt", "*.TXT", true},      {"/tmp/dir/A.TxT", "*.txt", true}, {"a.txt.bak", "*.txt", false},
      {"a.doc", "*.DOCX", false},    {"noext", "*.*", true},           {"ab.c", "?b.*", true},
      {"b.c", "?b.*", false},        {"a.b", "*", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.File) + " " + C.Pattern);
    EXPECT_EQ(MatchesFilterPattern(QString::fromUtf8(C.File), QString::fromUtf8(C.Pattern)), C.Matches);
  }
}

TEST(FilterTest, DefaultExtOnlyForNamesWithoutOne) {
  // Any extension counts, not only the default one, so "a.b" stays. A dot in a folder name does
  // not: "/dir.d/r" still becomes "/dir.d/r.txt". An empty default adds nothing, not even a dot.
  struct Case {
    const char* Name;
    const char* Ext;
    const char* Expected;
  } Cases[] = {
      {"r", "txt", "r.txt"},         {"r.TXT", "txt", "r.TXT"},       {"a.b", "txt", "a.b"},
      {"r", "", "r"},                {"/dir.d/r", "txt", "/dir.d/r.txt"}, {"/dir/r.rtf", "txt", "/dir/r.rtf"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ApplyDefaultExt(QString::fromUtf8(C.Name), QString::fromUtf8(C.Ext)), QString::fromUtf8(C.Expected));
  }
}

// ---------------------------------------------------------------------------
// file dialogs

TEST(OpenDialogTest, DefaultsAreTheOriginalOnes) {
  TOpenDialog Open(nullptr);
  // FilterIndex counts from 1, so the default means the first entry of the filter.
  EXPECT_EQ(Open.FilterIndex, 1);
  EXPECT_EQ(Open.Options, (TOpenOptions{ofHideReadOnly, ofEnableSizing}));
  TSaveDialog Save(nullptr);
  EXPECT_FALSE(Save.Options.Contains(ofOverwritePrompt));
  EXPECT_FALSE(Save.Options.Contains(ofFileMustExist));
}

TEST(OpenDialogTest, RequestCarriesTheSettingsAndTheAnswerComesBack) {
  TOpenDialog Dialog(nullptr);
  Dialog.Title = QStringLiteral("Pick");
  Dialog.Filter = QStringLiteral("Text file (*.txt)|*.TXT|All files (*.*)|*.*");
  Dialog.FilterIndex = 2;
  Dialog.InitialDir = QStringLiteral("/data");
  Dialog.FileName = QStringLiteral("old.txt");
  Dialog.DefaultExt = QStringLiteral("txt");
  TModalRequest Asked;
  test::ModalScript Script;
  Script.Then([&](TModalRequest& Request) {
    // The request is copied before the step changes it, so that the checks after Execute see what
    // the dialog sent and not the answer.
    Asked = Request;
    Request.Value = QStringLiteral("/data/No");
    // Request.Dialog points to the asking dialog, so the step can change the filter on it
    // directly, as a user would in the box.
    static_cast<TOpenDialog*>(Request.Dialog)->FilterIndex = 1;
    Request.Result = mrOk;
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Asked.Kind, QStringLiteral("opendialog"));
  EXPECT_EQ(Asked.ClassName, QStringLiteral("TOpenDialog"));
  EXPECT_EQ(Asked.Caption, QStringLiteral("Pick"));
  EXPECT_EQ(Asked.Value, QStringLiteral("old.txt"));
  EXPECT_EQ(Asked.Dialog, &Dialog);
  // The request starts out as a cancel; a step that sets no result of its own does not confirm
  // anything by accident.
  EXPECT_EQ(Asked.Default, mrCancel);
  // a name that does not exist comes back, with the default extension
  EXPECT_EQ(Dialog.FileName, QStringLiteral("/data/No.txt"));
  EXPECT_EQ(Dialog.FilterIndex, 1);
}

TEST(OpenDialogTest, PictureDialogsOfferTheRegisteredPictureFormats) {
  TOpenPictureDialog Open(nullptr);
  TSavePictureDialog Save(nullptr);
  // The filter is compared with the one built from the registered graphic classes, so the test
  // need not list the formats and holds when one is added.
  EXPECT_EQ(Open.Filter, GraphicFilter(TGraphic::StaticClass()));
  EXPECT_TRUE(Open.Filter.contains(QStringLiteral("*.bmp")));
  EXPECT_EQ(Save.Filter, Open.Filter);
  EXPECT_FALSE(Open.Options.Contains(ofOverwritePrompt));
  EXPECT_TRUE(Save.Options.Contains(ofOverwritePrompt));

  // The extension is derived from the bitmap class and ends up on the bare name: "/data/picture"
  // comes back as "/data/picture.bmp".
  Save.DefaultExt = GraphicExtension(TBitmap::StaticClass());
  TModalRequest Asked;
  test::ModalScript Script;
  Script.Then([&](TModalRequest& Request) {
    Asked = Request;
    Request.Value = QStringLiteral("/data/picture");
    Request.Result = mrOk;
  });
  ASSERT_TRUE(Save.Execute());
  EXPECT_EQ(Asked.Kind, QStringLiteral("savedialog"));
  EXPECT_EQ(Asked.ClassName, QStringLiteral("TSavePictureDialog"));
  EXPECT_EQ(Save.FileName, QStringLiteral("/data/picture.bmp"));
}

TEST(OpenDialogTest, CancelChangesNothing) {
  TSaveDialog Dialog(nullptr);
  Dialog.FileName = QStringLiteral("keep.txt");
  Dialog.FilterIndex = 2;
  test::ModalScript Script;
  Script.Then([](TModalRequest& Request) {
    EXPECT_EQ(Request.Kind, QStringLiteral("savedialog"));
    Request.Value = QStringLiteral("other");
    // Changes the dialog itself and not just the request. Ignoring Value is therefore not enough
    // on a cancel; Execute has to put the old index 2 back.
    static_cast<TOpenDialog*>(Request.Dialog)->FilterIndex = 3;
    Request.Result = mrCancel;
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName, QStringLiteral("keep.txt"));
  EXPECT_EQ(Dialog.FilterIndex, 2);
}

TEST(OpenDialogTest, SharedInstanceKeepsItsSettings) {
  TOpenDialog Dialog(nullptr);
  Dialog.Title = QStringLiteral("Documents");
  Dialog.Filter = QStringLiteral("Docs|*.doc");
  QStringList Titles, Filters;
  test::ModalScript Script;
  // Queues one step per answer. Answer is captured by value because the loop variable is gone by
  // the time the steps run; the lists are captured by reference so that both steps add to them.
  for (const char* Answer : {"/a.doc", "/b.doc"})
    Script.Then([&, Answer](TModalRequest& Request) {
      const auto* Asked = static_cast<TOpenDialog*>(Request.Dialog);
      Titles << Asked->Title;
      Filters << Asked->Filter;
      Request.Value = QString::fromUtf8(Answer);
      Request.Result = mrOk;
    });
  // Each Execute uses up one step, in the order queued, so the second answer is the one left in
  // FileName.
  ASSERT_TRUE(Dialog.Execute());
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Titles, QStringList({"Documents", "Documents"}));
  EXPECT_EQ(Filters, QStringList({"Docs|*.doc", "Docs|*.doc"}));
  EXPECT_EQ(Dialog.FileName, QStringLiteral("/b.doc"));
}

TEST(OpenDialogTest, NobodyToAnswerIsCancel) {
  // Takes away the current box before the common dialogs are installed on top, so that nothing
  // stands behind them to answer.
  const TDialogBox Previous = SetDialogBox({});
  InstallCommonDialogs();
  TOpenDialog Dialog(nullptr);
  Dialog.FileName = QStringLiteral("x");
  String Folder = QStringLiteral("/start");
  String Text = QStringLiteral("v");
  EXPECT_FALSE(Dialog.Execute());
  // Folder and Text are passed by reference and serve as input and output; without an answer they
  // must keep what they came with.
  EXPECT_FALSE(SelectDirectory(QStringLiteral("Catalog selection"), String(), Folder));
  EXPECT_FALSE(InputQuery(QStringLiteral("C"), QStringLiteral("P"), Text));
  EXPECT_EQ(Dialog.FileName, QStringLiteral("x"));
  EXPECT_EQ(Folder, QStringLiteral("/start"));
  EXPECT_EQ(Text, QStringLiteral("v"));
  SetDialogBox(Previous);
}

TEST(CommonDialogBoxTest, OtherKindsGoToTheBoxBehind) {
  QStringList Seen;
  // Set before InstallCommonDialogs, this box becomes the one behind and records which kinds are
  // passed on to it.
  const TDialogBox Previous = SetDialogBox([&](TModalRequest& Request) {
    Seen << Request.Kind;
    return mrYes;
  });
  InstallCommonDialogs();
  TModalRequest Request;
  Request.Kind = QStringLiteral("dialog");
  EXPECT_EQ(ExecuteModal(Request), mrYes);
  // A file dialog must not reach the box behind, whose mrYes would answer it; it ends as a cancel
  // and Seen keeps its single entry.
  TOpenDialog Dialog(nullptr);
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Seen, QStringList({"dialog"}));
  SetDialogBox(Previous);
}

// Runs Ask while the next QFileDialog to open is handed to Act.
void actOnFileDialog(const std::function<void(QFileDialog*)>& Act, const std::function<void()>& Ask) {
  // Ask blocks in the modal loop of the box, so the timer has to be running before the call. It
  // fires on every pass of that loop until the box is up.
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // Until the file dialog is the active modal widget and visible, this tick does nothing and the
    // next one looks again.
    if (!Box || !Box->isVisible()) return;
    // Stopped before Act runs, because Act may spin an event loop of its own, as listedNames does,
    // and the timer would then call Act a second time.
    Poll.stop();
    Act(Box);
  });
  Poll.start(0);
  Ask();
}

// The filter texts the box's file type list shows.
QStringList shownFilters(QFileDialog* Box) {
  // The name is the one Qt's own file dialog gives its type list. Where no such list is found, the
  // loop does not run and the result is empty.
  auto* Types = Box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  QStringList Result;
  for (int I = 0; Types && I < Types->count(); ++I) Result << Types->itemText(I);
  return Result;
}

// The names the box lists in its folder, sorted, once its background listing
// and filtering (which run on a thread) show Expected, or as they stand
// after a while.
QStringList listedNames(QFileDialog* Box, const QStringList& Expected) {
  auto* List = Box->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  QStringList Names;
  // At most 500 rounds of 10 ms, about five seconds, so a wrong listing ends in a failed
  // comparison and not in a hang. An empty Expected matches at once and returns without waiting.
  for (int Round = 0; Round < 500 && Names != Expected; ++Round) {
    // A nested event loop is used and not a sleep, because the results from the listing thread are
    // delivered through events on this one.
    QEventLoop Wait;
    QTimer::singleShot(10, &Wait, &QEventLoop::quit);
    Wait.exec();
    Names.clear();
    const QModelIndex Root = List->rootIndex();
    for (int Row = 0; Row < List->model()->rowCount(Root); ++Row)
      Names << List->model()->index(Row, 0, Root).data().toString();
    // Sorted so that the comparison does not depend on the order in which the view shows the
    // files.
    Names.sort();
  }
  return Names;
}

TEST(CommonDialogBoxTest, RealFontBoxOffersEffectsOnlyWithFdEffects) {
  // With no responder and RunCommonDialog as the box, the requests below open the real Qt dialog.
  // Both former values are kept for the end of the test.
  const TModalResponder PreviousResponder = SetModalResponder({});
  const TDialogBox PreviousBox = SetDialogBox(RunCommonDialog);
  TFontDialog Dialog(nullptr);
  Dialog.Font()->SetName(QStringLiteral("Arial"));
  Dialog.Font()->SetColor(clRed);
  struct Case {
    const char* Name;
    TFontDialogOptions Options;
    // Bold is taken over in both cases. Underline is ticked in both too, but without fdEffects the
    // tick must have no effect on the font.
    TFontStyles Expected;
  } Cases[] = {
      {"effects", {fdEffects}, {fsBold, fsUnderline}},
      {"no effects: underline neither offered nor changed", {}, {fsBold}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Dialog.Options = C.Options;
    // One dialog serves both cases, so size and style left by the first have to be reset before
    // the second.
    Dialog.Font()->SetSize(10);
    Dialog.Font()->SetStyle({});
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
      auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!Box || !Box->isVisible()) return;
      Poll.stop();
      auto* Underline = Box->findChild<QCheckBox*>(QStringLiteral("underline"));
      ASSERT_NE(Underline, nullptr);
      // The check box is found either way; only its visibility follows the option.
      EXPECT_EQ(Underline->isVisible(), C.Options.Contains(fdEffects));
      EXPECT_EQ(Box->findChild<QSpinBox*>(QStringLiteral("size"))->value(), 10);
      Box->findChild<QSpinBox*>(QStringLiteral("size"))->setValue(14);
      Box->findChild<QCheckBox*>(QStringLiteral("bold"))->setChecked(true);
      Underline->setChecked(true);
      Box->accept();
    });
    Poll.start(0);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.Font()->Name(), QStringLiteral("Arial"));  // the alias stays
    EXPECT_EQ(Dialog.Font()->Size(), 14);
    EXPECT_EQ(Dialog.Font()->Color(), clRed);
    EXPECT_EQ(Dialog.Font()->Style(), C.Expected);
  }
  SetDialogBox(PreviousBox);
  SetModalResponder(PreviousResponder);
}

TEST(CommonDialogBoxTest, RealColorDialogTakesTheCustomColoursByLetter) {
  const TModalResponder PreviousResponder = SetModalResponder({});
  const TDialogBox PreviousBox = SetDialogBox(RunCommonDialog);
  TColorDialog Dialog(nullptr);
  Dialog.Color = clBlue;
  // The letter gives the slot: A is 0, so C is customColor(2) and P is 15, the last of the
  // sixteen. Z has no slot, so its line must come through untouched. The digits are red, green,
  // blue: "00FF80" is QColor(0x00, 0xFF, 0x80).
  Dialog.CustomColors()->Add(QStringLiteral("ColorC=00FF80"));
  Dialog.CustomColors()->Add(QStringLiteral("ColorZ=123456"));
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible()) return;
    Poll.stop();
    EXPECT_EQ(Box->currentColor(), QColor(0, 0, 255));
    EXPECT_EQ(QColorDialog::customColor(2), QColor(0x00, 0xFF, 0x80));
    Box->setCurrentColor(QColor(0x10, 0x20, 0x30));
    // Changed while the box is open, as a user would define a colour, and it has to come back as a
    // ColorP line that did not exist before.
    QColorDialog::setCustomColor(15, QColor(0xAB, 0xCD, 0xEF));
    Box->accept();
  });
  Poll.start(0);
  EXPECT_TRUE(Dialog.Execute());
  // TColor has blue in the high byte, so red 0x10, green 0x20 and blue 0x30 read as 0x302010, the
  // reverse of the order in the custom colour strings.
  EXPECT_EQ(Dialog.Color, TColor(0x302010));
  // confirmed, the box's custom colours come back, every slot by its letter
  EXPECT_EQ(Dialog.CustomColors()->Values(QStringLiteral("ColorC")), QStringLiteral("00FF80"));
  EXPECT_EQ(Dialog.CustomColors()->Values(QStringLiteral("ColorP")), QStringLiteral("ABCDEF"));
  EXPECT_EQ(Dialog.CustomColors()->Values(QStringLiteral("ColorZ")), QStringLiteral("123456")) << "no slot: kept";
  SetDialogBox(PreviousBox);
  SetModalResponder(PreviousResponder);
}

TEST(CommonDialogBoxTest, RealFileDialogShowsTheSettingsAndReturnsTheTypedName) {
  QTemporaryDir Dir;
  // Checked before the handlers are replaced, so leaving the test here has nothing to restore.
  ASSERT_TRUE(Dir.isValid());
  const TModalResponder PreviousResponder = SetModalResponder({});
  const TDialogBox PreviousBox = SetDialogBox(RunCommonDialog);
  TOpenDialog Dialog(nullptr);
  Dialog.Title = QStringLiteral("Open report");
  Dialog.Filter = QStringLiteral("Text file (*.txt)|*.TXT|Word|*.DOC; *.DOCX");
  // The second entry, counted from 1, so the box must open with "Word" selected.
  Dialog.FilterIndex = 2;
  Dialog.InitialDir = Dir.path();
  Dialog.DefaultExt = QStringLiteral("txt");
  bool Answered = false;
  actOnFileDialog(
      [&](QFileDialog* Box) {
        EXPECT_EQ(Box->windowTitle(), QStringLiteral("Open report"));
        EXPECT_EQ(Box->directory().absolutePath(), QDir(Dir.path()).absolutePath());
        EXPECT_EQ(shownFilters(Box), QStringList({"Text file (*.txt)", "Word"}));
        EXPECT_EQ(Box->selectedNameFilter(), QStringLiteral("Word"));
        // Switches to the first filter as a user would, so FilterIndex has to come back as 1
        // although it went in as 2.
        Box->selectNameFilter(Box->nameFilters().front());
        Box->selectFile(QStringLiteral("r"));
        // QFileDialog declares accept() protected, so it is called through the QDialog base, where
        // it is public.
        static_cast<QDialog*>(Box)->accept();  // virtual: the file dialog takes the typed name
      },
      [&] { Answered = Dialog.Execute(); });
  // Both handlers are put back before the assertion below, which would leave the function and skip
  // any clean-up after it.
  SetDialogBox(PreviousBox);
  SetModalResponder(PreviousResponder);
  ASSERT_TRUE(Answered);
  EXPECT_EQ(Dialog.FileName, QDir(Dir.path()).absoluteFilePath(QStringLiteral("r.txt")));
  EXPECT_EQ(Dialog.FilterIndex, 1);
}

TEST(CommonDialogBoxTest, RealSaveDialogShowsTheFilterAsGivenAndSavesUnderTheTypedName) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // Opening for writing is enough to create the empty files; each temporary QFile closes its file
  // at once. The mixed case and the PNG are there for the filter check.
  for (const char* Name : {"A.JPG", "b.jpg", "c.png"}) QFile(Dir.filePath(QString::fromUtf8(Name))).open(QIODevice::WriteOnly);
  const TModalResponder PreviousResponder = SetModalResponder({});
  const TDialogBox PreviousBox = SetDialogBox(RunCommonDialog);
  // Only a name without an extension gets "jpg". One that was typed stays as it is, in its own
  // case, even "Biblio.Png", which does not fit the JPEG filter chosen in the box.
  struct Case {
    const char* Typed;
    const char* Saved;
  } Cases[] = {
      {"biblio", "biblio.jpg"},   {"BIBLIO", "BIBLIO.jpg"},  {"biblio.JPG", "biblio.JPG"},
      {"biblio.jpeg", "biblio.jpeg"}, {"Biblio.Png", "Biblio.Png"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    TSaveDialog Dialog(nullptr);
    Dialog.Filter = QStringLiteral("JPEG pictures (*.jpg)|*.jpg;*.jpeg|All files (*.*)|*.*");
    // Starts on "All files", so that picking the JPEG filter in the box is a real change and runs
    // whatever the box does with the name then.
    Dialog.FilterIndex = 2;
    Dialog.InitialDir = Dir.path();
    Dialog.DefaultExt = QStringLiteral("jpg");
    Dialog.FileName = QStringLiteral("biblio");
    bool Answered = false;
    actOnFileDialog(
        [&](QFileDialog* Box) {
          EXPECT_EQ(shownFilters(Box), QStringList({"JPEG pictures (*.jpg)", "All files (*.*)"}));
          // choosing the JPEG filter puts its extension, not a pattern, into the name
          Box->selectNameFilter(Box->nameFilters().front());
          auto* Name = Box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          ASSERT_NE(Name, nullptr);
          EXPECT_FALSE(Name->text().contains(u'[')) << Name->text().toStdString();
          // The PNG must be gone from the list, and "A.JPG" must be in it although the pattern is
          // in lower case.
          const QStringList Matching{"A.JPG", "b.jpg"};
          EXPECT_EQ(listedNames(Box, Matching), Matching) << "extensions match case-blind";
          // Replaces the whole name, so the suggested "biblio" has no part in the result.
          Name->setText(QString::fromUtf8(C.Typed));
          static_cast<QDialog*>(Box)->accept();
        },
        [&] { Answered = Dialog.Execute(); });
    ASSERT_TRUE(Answered);
    EXPECT_EQ(Dialog.FileName, QDir(Dir.path()).absoluteFilePath(QString::fromUtf8(C.Saved)));
    EXPECT_EQ(Dialog.FilterIndex, 1);
  }
  SetDialogBox(PreviousBox);
  SetModalResponder(PreviousResponder);
}

TEST(CommonDialogBoxTest, RealFileDialogWithoutInitialDirStartsInTheCurrentFolder) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // The current folder belongs to the whole process, so it is kept and set back at the end, before
  // Dir is destroyed and removes its folder.
  const QString Previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  const TModalResponder PreviousResponder = SetModalResponder({});
  const TDialogBox PreviousBox = SetDialogBox(RunCommonDialog);
  TOpenDialog Dialog(nullptr);
  actOnFileDialog(
      [&](QFileDialog* Box) {
        EXPECT_EQ(Box->directory().absolutePath(), QDir(Dir.path()).absolutePath());
        // Only the starting folder matters here, so the box is cancelled and Execute has to return
        // false.
        Box->reject();
      },
      [&] { EXPECT_FALSE(Dialog.Execute()); });
  SetDialogBox(PreviousBox);
  SetModalResponder(PreviousResponder);
  QDir::setCurrent(Previous);
}

// ---------------------------------------------------------------------------
// folder, font, colour, input

TEST(SelectDirectoryTest, AnswerComesBackWithoutTrailingDelimiter) {
  // Directory goes in as the start and comes out as the answer. An empty start is replaced by the
  // root in the request. "/data/cat/" loses its last delimiter, but "/" keeps it, as nothing would
  // be left of the path otherwise.
  struct Case {
    const char* Name;
    const char* Root;
    const char* Start;
    const char* Answer;
    const char* Asked;
    const char* Expected;
  } Cases[] = {
      {"trailing delimiter dropped", "", "/home", "/data/cat/", "/home", "/data/cat"},
      {"empty start asks at the root", "/root", "", "/root/x", "/root", "/root/x"},
      {"the root folder stays", "", "/a", "/", "/a", "/"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    String Directory = QString::fromUtf8(C.Start);
    String Asked;
    // One script per case, gone at the end of the round, so each starts with exactly one step.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      EXPECT_EQ(Request.Kind, QStringLiteral("selectdirectory"));
      EXPECT_EQ(Request.Caption, QStringLiteral("Catalog selection"));
      Asked = Request.Value;
      Request.Value = QString::fromUtf8(C.Answer);
      Request.Result = mrOk;
    });
    ASSERT_TRUE(SelectDirectory(QStringLiteral("Catalog selection"), QString::fromUtf8(C.Root), Directory));
    EXPECT_EQ(Asked, QString::fromUtf8(C.Asked));
    EXPECT_EQ(Directory, QString::fromUtf8(C.Expected));
  }
}

TEST(FontDialogTest, FontInAndOutCancelRestores) {
  TFontDialog Dialog(nullptr);
  EXPECT_EQ(Dialog.Device, fdScreen);
  EXPECT_TRUE(Dialog.Options.Contains(fdEffects));
  TFont Start;
  Start.SetName(QStringLiteral("Arial"));
  Start.SetSize(10);
  Dialog.SetFont(&Start);
  test::ModalScript Script;
  // Builds a step that makes the same changes each time and differs only in the result. Result is
  // captured by value, because the call to Choose is over when the step runs.
  auto Choose = [](TModalResult Result) {
    return [Result](TModalRequest& Request) {
      EXPECT_EQ(Request.Kind, QStringLiteral("fontdialog"));
      TFont* Font = static_cast<TFontDialog*>(Request.Dialog)->Font();
      // Both steps expect Arial here, so the second also proves that the cancelled first one was
      // undone before the dialog asked again.
      EXPECT_EQ(Font->Name(), QStringLiteral("Arial"));
      Font->SetName(QStringLiteral("Tahoma"));
      Font->SetSize(14);
      Font->SetColor(clRed);
      // The step edits the dialog's own font and not a copy, so a cancel has to bring back name,
      // size and style together.
      Font->SetStyle(TFontStyles{fsBold, fsUnderline});
      Request.Result = Result;
    };
  };
  Script.Then(Choose(mrCancel)).Then(Choose(mrOk));
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.Font()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(Dialog.Font()->Size(), 10);
  EXPECT_TRUE(Dialog.Font()->Style().Empty());
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Font()->Name(), QStringLiteral("Tahoma"));
  EXPECT_EQ(Dialog.Font()->Size(), 14);
  EXPECT_EQ(Dialog.Font()->Color(), clRed);
  EXPECT_EQ(Dialog.Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
}

TEST(ColorDialogTest, ColorInAndOutCancelRestores) {
  TColorDialog Dialog(nullptr);
  Dialog.Color = clBlue;
  Dialog.CustomColors()->Add(QStringLiteral("ColorA=FF0000"));
  test::ModalScript Script;
  // The same pattern as for the font: both steps must find clBlue, although the first one sets
  // clLime and then cancels.
  auto Choose = [](TModalResult Result) {
    return [Result](TModalRequest& Request) {
      EXPECT_EQ(Request.Kind, QStringLiteral("colordialog"));
      auto* Asked = static_cast<TColorDialog*>(Request.Dialog);
      EXPECT_EQ(Asked->Color, clBlue);
      // The custom colours are reached through the asking dialog; they have to be there on both
      // calls.
      EXPECT_EQ(Asked->CustomColors()->Values(QStringLiteral("ColorA")), QStringLiteral("FF0000"));
      Asked->Color = clLime;
      Request.Result = Result;
    };
  };
  Script.Then(Choose(mrCancel)).Then(Choose(mrOk));
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.Color, clBlue);
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Color, clLime);
}

TEST(InputQueryTest, AnswerOrCancel) {
  // Three steps for three calls: one for InputQuery, then two for InputBox. A missing or extra
  // call would shift the answers and fail the checks at the end.
  test::ModalScript Script;
  Script.Then([](TModalRequest& Request) {
    EXPECT_EQ(Request.Kind, QStringLiteral("inputquery"));
    EXPECT_EQ(Request.Caption, QStringLiteral("Width"));
    EXPECT_EQ(Request.Text, QStringLiteral("Column width"));
    EXPECT_EQ(Request.Value, QStringLiteral("64"));
    Request.Value = QStringLiteral("80");
    Request.Result = mrOk;
  });
  Script.Then([](TModalRequest& Request) {
    Request.Value = QStringLiteral("ignored");
    Request.Result = mrCancel;
  });
  Script.Then([](TModalRequest& Request) {
    Request.Value = QStringLiteral("typed");
    Request.Result = mrOk;
  });
  String Value = QStringLiteral("64");
  ASSERT_TRUE(InputQuery(QStringLiteral("Width"), QStringLiteral("Column width"), Value));
  EXPECT_EQ(Value, QStringLiteral("80"));
  // InputBox has no way to report a cancel, so it returns the default and drops the "ignored" text
  // left in the request. The next call is confirmed and returns what was typed.
  EXPECT_EQ(InputBox(QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("dflt")), QStringLiteral("dflt"));
  EXPECT_EQ(InputBox(QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("dflt")), QStringLiteral("typed"));
}

// The script sees the asking dialog and may choose a file; the real box
// says when there is no printer and then prints only to a file.
TEST(PrintDialogTest, AnswersThroughTheScriptAndTheRealBox) {
  InitializePrinter();
  // Runs on every way out of the test, including the skip further down and a failed assertion.
  const TScopeExit Done([] { FinalizePrinter(); });
  Printer()->SetBackend(MakeNoPrinterBackend());
  TPrintDialog Dialog(nullptr);
  {
    // The script lives only in this block, so it is gone before the second half hands the requests
    // to the real box.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      EXPECT_EQ(Request.Kind, QStringLiteral("printdialog"));
      EXPECT_EQ(Request.Dialog, &Dialog);
      EXPECT_EQ(Request.Value, String());
      // For this dialog Value carries the file to print to; empty means that no file is chosen.
      Request.Value = QStringLiteral("/tmp/chart.pdf");
      Request.Result = mrOk;
    });
    Script.Answer(mrCancel);
    // The third step sees the file of the first, not of the cancelled second. Clearing Value and
    // confirming has to clear the printer's output file as well.
    Script.Then([&](TModalRequest& Request) {
      EXPECT_EQ(Request.Value, QStringLiteral("/tmp/chart.pdf")) << "the last choice is offered";
      Request.Value.clear();
      Request.Result = mrOk;
    });
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Printer()->OutputFile(), QStringLiteral("/tmp/chart.pdf"));
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Printer()->OutputFile(), QStringLiteral("/tmp/chart.pdf")) << "a cancel changes nothing";
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Printer()->OutputFile(), String());
  }
  // The real half expects the box to say that no printer is installed, which cannot hold on a
  // machine that has a default one.
  if (!DefaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a default printer";
  const TModalResponder PreviousResponder = SetModalResponder({});
  const TDialogBox PreviousBox = SetDialogBox(RunCommonDialog);
  for (const bool Accept : {true, false}) {
    SCOPED_TRACE(Accept);
    // Each round starts without a file; otherwise the path accepted in the first round would still
    // be there when the rejected second one expects it empty.
    Printer()->SetOutputFile(String());
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
      auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!Box || !Box->isVisible()) return;
      Poll.stop();
      EXPECT_EQ(Box->windowTitle(), QStringLiteral("Print"));
      EXPECT_EQ(Box->findChild<QLabel*>(QStringLiteral("printer"))->text(), QStringLiteral("No printer is installed"));
      EXPECT_TRUE(Box->findChild<QCheckBox*>(QStringLiteral("tofile"))->isChecked());
      auto* Ok = Box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      EXPECT_FALSE(Ok->isEnabled()) << "nowhere to print yet";
      // The text signal of a QLineEdit is delivered directly, so the Ok button can be checked on
      // the very next line.
      Box->findChild<QLineEdit*>(QStringLiteral("file"))->setText(QStringLiteral("/tmp/report"));
      EXPECT_TRUE(Ok->isEnabled());
      Accept ? Box->accept() : Box->reject();
    });
    Poll.start(0);
    EXPECT_EQ(Dialog.Execute(), Accept);
    // Accepted, the bare "/tmp/report" gets ".pdf" added; rejected, the text typed into the box
    // must not reach the printer.
    EXPECT_EQ(Printer()->OutputFile(), Accept ? QStringLiteral("/tmp/report.pdf") : String());
  }
  SetDialogBox(PreviousBox);
  SetModalResponder(PreviousResponder);
}

}  // namespace
