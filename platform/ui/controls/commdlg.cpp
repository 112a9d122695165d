/*
 * Puts up the file, folder, font, colour, print and input dialogs and brings the user's answer
 * back to the program. An Execute method or free function packs its state into a TModalRequest
 * through ask(), which hands it to ExecuteModal. The handler set by InstallCommonDialogs routes it
 * by Kind to one of the run...Dialog functions, which builds a Qt box. Text answers travel back in
 * Request.Value; font, colour and filter index are written straight into the dialog object. For
 * that reason Execute saves the old state first and puts it back when the answer is not mrOk.
 */
#include "platform/ui/controls/commdlg.h"

#include "platform/rtl/numconv.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/windowing/classicframe.h"
#include "platform/ui/windowing/msgqueue.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <utility>

namespace {

// These strings tie the asking side to the answering side. A new kind needs an entry in
// IsCommonDialogRequest and a branch in RunCommonDialog, whose last line treats what is left as an
// input query.
const QLatin1StringView OpenKind{"opendialog"};
const QLatin1StringView SaveKind{"savedialog"};
const QLatin1StringView FolderKind{"selectdirectory"};
const QLatin1StringView FontKind{"fontdialog"};
const QLatin1StringView ColorKind{"colordialog"};
const QLatin1StringView PrintKind{"printdialog"};
const QLatin1StringView InputKind{"inputquery"};

// Asks through the modal seam; cancelling is what nobody answering means.
bool ask(const String& Kind, const String& ClassName, const String& Caption, const String& Text,
         TObject* Dialog, String& Value) {
  // Value goes both ways: it carries the starting text in and the answer out. It is copied back
  // only on mrOk, so a cancelled dialog leaves the caller's string as it was.
  TModalRequest Request;
  Request.Kind = Kind;
  Request.ClassName = ClassName;
  Request.Caption = Caption;
  Request.Text = Text;
  Request.Dialog = Dialog;
  Request.Value = Value;
  Request.Default = mrCancel;
  if (ExecuteModal(Request) != mrOk) return false;
  Value = Request.Value;
  return true;
}

// ---------------------------------------------------------------------------
// the real dialogs

// "*.*" stands for every file, those without an extension too.
String wholeNamePattern(const String& Pattern) {
  return Pattern == QStringLiteral("*.*") ? QStringLiteral("*") : Pattern;
}

// "Description (patterns)" entries for QFileDialog.  The box hides the
// appended patterns (HideNameFilterDetails), so the user reads the program's
// description as given; the patterns stay plain, since the save box copies
// the first one's extension into the typed name.
QStringList qtNameFilters(const String& Filter) {
  // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log)" and "All (*)". There is one result per
  // parsed entry, in the same order, so a 1-based FilterIndex fits both lists.
  QStringList Result;
  for (const TFilterEntry& Entry : ParseFilter(Filter)) {
    QStringList Globs;
    for (const String& Pattern : Entry.Patterns) Globs << wholeNamePattern(Pattern);
    Result << Entry.Description + QStringLiteral(" (") + Globs.join(u' ') + u')';
  }
  return Result;
}

// The folder the box opens in: the file name's, else InitialDir, else the
// program's current folder (an empty folder would start at the root).
String startFolder(const String& FileName, const String& InitialDir) {
  // The folder part of a name wins over InitialDir: "/data/a.txt" opens in /data whatever
  // InitialDir says, while a bare "a.txt" has no folder and falls through to it.
  const String Folder = ExtractFilePath(FileName);
  if (!Folder.isEmpty()) return Folder;
  return InitialDir.isEmpty() ? QDir::currentPath() : InitialDir;
}

// The 1-based entry of Filter whose description the box answers as chosen
// (hiding the patterns, it answers the shown text); 0 for none.
Integer chosenFilterIndex(const String& Filter, const String& Chosen) {
  // The description is compared in simplified form, so runs of blanks in the program's filter do
  // not prevent a match. A match at I = 0 answers 1, the numbering FilterIndex uses.
  const std::vector<TFilterEntry> Entries = ParseFilter(Filter);
  for (size_t I = 0; I < Entries.size(); ++I)
    if (Entries[I].Description.simplified() == Chosen) return Integer(I) + 1;
  return 0;
}

// With no filters the box keeps its own listing. A FilterIndex outside 1 to the number of filters
// is ignored and leaves the box's initial choice; index 2 selects Filters[1].
void applyNameFilters(QFileDialog& Box, const QStringList& Filters, Integer FilterIndex) {
  if (Filters.isEmpty()) return;
  Box.setOption(QFileDialog::HideNameFilterDetails);
  // the box's listing matches names case-blind unless told otherwise
  Box.setFilter(Box.filter() & ~QDir::CaseSensitive);
  Box.setNameFilters(Filters);
  if (FilterIndex >= 1 && FilterIndex <= Filters.size()) Box.selectNameFilter(Filters[FilterIndex - 1]);
}

// A dialog without a title of its own wears the system's.
String fileDialogTitle(const TOpenDialog& Dialog, bool Save) {
  if (!Dialog.Title.isEmpty()) return Dialog.Title;
  return Save ? QStringLiteral("Save As") : QStringLiteral("Open");
}

// Request.Value comes in as the suggested name and leaves as the chosen path. The chosen filter
// goes into Dialog.FilterIndex directly, and only after acceptance.
TModalResult runFileDialog(TModalRequest& Request, TOpenDialog& Dialog, bool Save) {
  QFileDialog Box(nullptr, fileDialogTitle(Dialog, Save));
  // The box shown has to be Qt's own widget for the frame put on Box to belong to it, so the
  // platform's native dialog is turned off.
  Box.setOption(QFileDialog::DontUseNativeDialog);
  DressInClassicFrame(&Box);
  Box.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // ofFileMustExist counts only when opening; a save box accepts a new name even with that option
  // set.
  Box.setFileMode(!Save && Dialog.Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
  // Qt's option is the negative of ours: it is switched on when ofOverwritePrompt is absent.
  Box.setOption(QFileDialog::DontConfirmOverwrite, !Dialog.Options.Contains(ofOverwritePrompt));
  // the overwrite question must see the name that will be written
  Box.setDefaultSuffix(Dialog.DefaultExt);
  // The suggestion is split in two: the folder is set first, then the bare file name is selected
  // within it.
  Box.setDirectory(startFolder(Request.Value, Dialog.InitialDir));
  Box.selectFile(ExtractFileName(Request.Value));
  const QStringList Filters = qtNameFilters(Dialog.Filter);
  applyNameFilters(Box, Filters, Dialog.FilterIndex);
  if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty()) return mrCancel;
  Request.Value = Box.selectedFiles().front();
  // Without filters there is nothing to look up, so FilterIndex keeps the program's value instead
  // of becoming 0.
  if (!Filters.isEmpty()) Dialog.FilterIndex = chosenFilterIndex(Dialog.Filter, Box.selectedNameFilter());
  return mrOk;
}

// Request.Value is the folder to start in. Qt reports a cancelled box as an empty string, which is
// why empty means mrCancel here.
TModalResult runFolderDialog(TModalRequest& Request) {
  const String Folder =
      QFileDialog::getExistingDirectory(nullptr, Request.Caption, Request.Value, QFileDialog::DontUseNativeDialog);
  if (Folder.isEmpty()) return mrCancel;
  Request.Value = Folder;
  return mrOk;
}

// ColorToRGB comes first because a TColor may name a system colour instead of holding components.
// The result has red in the lowest byte, so 0x0080FF gives red 255, green 128, blue 0.
QColor qtColor(TColor Color) {
  const Integer Rgb = ColorToRGB(Color);
  return QColor(Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF);
}

// The reverse of qtColor for plain colours: red 255, green 128, blue 0 gives 0x0080FF. Alpha is
// dropped.
TColor colorOf(const QColor& Color) { return TColor(Color.red() | Color.green() << 8 | Color.blue() << 16); }

// Our own box: Qt's font dialog offers no colour.  The children carry object
// names ("family", "size", "bold", "italic", "underline", "strikeout",
// "color") for tests.
TModalResult runFontDialog(TFontDialog& Dialog) {
  // The widgets work on copies of the font's values; the font itself is first touched after the
  // box has been accepted.
  TFont* Font = Dialog.Font();
  const bool Effects = Dialog.Options.Contains(fdEffects);
  QDialog Box;
  Box.setWindowTitle(QStringLiteral("Font"));
  auto* Form = new QFormLayout(&Box);
  auto* Family = new QFontComboBox(&Box);
  Family->setObjectName(QStringLiteral("family"));
  // The box shows the family the font's name maps to. That mapped name is kept so that, after OK,
  // an unchanged choice can be told from a new one.
  const String StartFamily = MapFontFamily(Font->Name());
  Family->setCurrentFont(QFont(StartFamily));
  Form->addRow(QStringLiteral("Font:"), Family);
  auto* Size = new QSpinBox(&Box);
  Size->setObjectName(QStringLiteral("size"));
  // The spin box clamps to this range, so a font of size 0 shows as 1, and OK then stores 1.
  Size->setRange(1, 1638);
  Size->setValue(Font->Size());
  Form->addRow(QStringLiteral("Size:"), Size);
  // A check box that is not shown is still created as a child of Box, so the code after OK has a
  // valid pointer to it, but it gets no row in the form.
  auto addCheck = [&](const char* Name, const String& Text, TFontStyle Style, bool Shown) {
    auto* Check = new QCheckBox(Text, &Box);
    Check->setObjectName(QLatin1StringView(Name));
    Check->setChecked(Font->Style().Contains(Style));
    Check->setVisible(Shown);
    if (Shown) Form->addRow(Check);
    return Check;
  };
  QCheckBox* Bold = addCheck("bold", QStringLiteral("Bold"), fsBold, true);
  QCheckBox* Italic = addCheck("italic", QStringLiteral("Italic"), fsItalic, true);
  QCheckBox* Underline = addCheck("underline", QStringLiteral("Underline"), fsUnderline, Effects);
  QCheckBox* StrikeOut = addCheck("strikeout", QStringLiteral("Strikeout"), fsStrikeOut, Effects);
  QColor Colour = qtColor(Font->Color());
  auto* ColourButton = new QPushButton(QStringLiteral("Color..."), &Box);
  ColourButton->setObjectName(QStringLiteral("color"));
  // The handler captures locals by reference, which works because Box.exec() runs inside this
  // function. The pick stays in Colour until OK; cancelling the inner box yields an invalid colour
  // and keeps the previous one.
  QObject::connect(ColourButton, &QPushButton::clicked, &Box, [&] {
    const QColor Chosen = QColorDialog::getColor(Colour, &Box, QString(), QColorDialog::DontUseNativeDialog);
    if (Chosen.isValid()) Colour = Chosen;
  });
  if (Effects) Form->addRow(ColourButton);
  ColourButton->setVisible(Effects);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Box);
  QObject::connect(Buttons, &QDialogButtonBox::accepted, &Box, &QDialog::accept);
  QObject::connect(Buttons, &QDialogButtonBox::rejected, &Box, &QDialog::reject);
  Form->addRow(Buttons);
  if (Box.exec() != QDialog::Accepted) return mrCancel;

  // An alias the family was mapped from stays the font's name.
  if (Family->currentFont().family() != StartFamily) Font->SetName(Family->currentFont().family());
  Font->SetSize(Size->value());
  // The style is rebuilt from the check boxes instead of being changed step by step, so an
  // unticked box removes its style.
  TFontStyles Style;
  if (Bold->isChecked()) Style.Include(fsBold);
  if (Italic->isChecked()) Style.Include(fsItalic);
  if (Effects && Underline->isChecked()) Style.Include(fsUnderline);
  if (Effects && StrikeOut->isChecked()) Style.Include(fsStrikeOut);
  // With the effects hidden the user could not change them, so the font's own underline and
  // strikeout are carried over. A bold, underlined font whose Bold is unticked ends up underlined
  // only. This must read Font->Style() before SetStyle replaces it.
  if (!Effects) Style += Font->Style() * TFontStyles{fsUnderline, fsStrikeOut};
  Font->SetStyle(Style);
  if (Effects) Font->SetColor(colorOf(Colour));
  return mrOk;
}

// "ColorA" is the first custom slot, "ColorP" the sixteenth.
String customColorName(int Slot) { return QStringLiteral("Color") + QChar(u'A' + Slot); }

TModalResult runColorDialog(TColorDialog& Dialog) {
  TStringList* Custom = Dialog.CustomColors();
  for (Integer I = 0; I < Custom->Count(); ++I) {
    const String Name = Custom->Names(I);
    // The length test comes first, so Name[5] is read only when it exists. "ColorC" gives slot 2,
    // in either letter case; other names give -1 or a slot outside the range and are skipped
    // below.
    const int Slot = Name.size() == 6 && Name.startsWith(QStringLiteral("Color"), Qt::CaseInsensitive)
                         ? Name[5].toUpper().unicode() - u'A'
                         : -1;
    bool Ok = false;
    const uint Rgb = Custom->ValueFromIndex(I).toUInt(&Ok, 16);
    // A value that is not hexadecimal leaves its slot as it was. The digits are read red first,
    // unlike a TColor: "FF8000" is red 255, green 128, blue 0.
    if (Ok && Slot >= 0 && Slot < QColorDialog::customCount()) QColorDialog::setCustomColor(Slot, QColor::fromRgb(Rgb));
  }
  const QColor Chosen = QColorDialog::getColor(qtColor(Dialog.Color), nullptr, QString(),
                                               QColorDialog::DontUseNativeDialog);
  if (!Chosen.isValid()) return mrCancel;
  Dialog.Color = colorOf(Chosen);
  // the user may have set custom colours in the box: they are the answer too
  for (int Slot = 0; Slot < QColorDialog::customCount(); ++Slot) {
    // rgb() carries alpha in its top byte; the mask removes it so the text has exactly six digits.
    // Zero padding keeps small values that long, so 0x00FF80 is written as "00FF80".
    const uint Rgb = QColorDialog::customColor(Slot).rgb() & 0xFFFFFF;
    Custom->SetValues(customColorName(Slot), QStringLiteral("%1").arg(Rgb, 6, 16, QChar(u'0')).toUpper());
  }
  return mrOk;
}

// Our own box: it names the printer, or says there is none, and offers a
// PDF file instead.  The children carry object names ("printer", "tofile",
// "file", "browse") for tests.
TModalResult runPrintDialog(TModalRequest& Request) {
  // Request.Value is the output file, and an empty one means the printer. The printer's name is
  // read once, before the box opens, and decides both the label and when OK is available.
  const String PrinterName = DefaultPrinterName();
  QDialog Box;
  Box.setWindowTitle(QStringLiteral("Print"));
  auto* Form = new QFormLayout(&Box);
  auto* Name = new QLabel(PrinterName.isEmpty() ? QStringLiteral("No printer is installed") : PrinterName, &Box);
  Name->setObjectName(QStringLiteral("printer"));
  Form->addRow(QStringLiteral("Printer:"), Name);
  auto* ToFile = new QCheckBox(QStringLiteral("Print to file"), &Box);
  ToFile->setObjectName(QStringLiteral("tofile"));
  // Starts ticked when a file was already set, or when there is no printer and a file is the one
  // way to print.
  ToFile->setChecked(PrinterName.isEmpty() || !Request.Value.isEmpty());
  Form->addRow(ToFile);
  auto* File = new QLineEdit(Request.Value, &Box);
  File->setObjectName(QStringLiteral("file"));
  auto* Browse = new QPushButton(QStringLiteral("Browse..."), &Box);
  Browse->setObjectName(QStringLiteral("browse"));
  Form->addRow(File, Browse);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Box);
  // Without a printer only a file can be printed to.
  const auto update = [&] {
    // The file name stays in the field while it is disabled, so unticking and ticking again does
    // not lose it.
    File->setEnabled(ToFile->isChecked());
    Browse->setEnabled(ToFile->isChecked());
    // Ticked, OK needs a name that is more than blanks; unticked, it needs a printer. With no
    // printer installed, unticking therefore disables OK.
    Buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(ToFile->isChecked() ? !File->text().trimmed().isEmpty() : !PrinterName.isEmpty());
  };
  QObject::connect(ToFile, &QCheckBox::toggled, &Box, update);
  QObject::connect(File, &QLineEdit::textChanged, &Box, update);
  QObject::connect(Browse, &QPushButton::clicked, &Box, [&] {
    const String Chosen = QFileDialog::getSaveFileName(&Box, QStringLiteral("Print to file"), File->text(),
                                                       QStringLiteral("PDF documents (*.pdf)"), nullptr,
                                                       QFileDialog::DontUseNativeDialog);
    if (!Chosen.isEmpty()) File->setText(Chosen);
  });
  QObject::connect(Buttons, &QDialogButtonBox::accepted, &Box, &QDialog::accept);
  QObject::connect(Buttons, &QDialogButtonBox::rejected, &Box, &QDialog::reject);
  Form->addRow(Buttons);
  // The signals fire only on later changes, so the starting state has to be set by hand. The OK
  // button exists by now, which the function relies on.
  update();
  if (Box.exec() != QDialog::Accepted) return mrCancel;
  // "report" becomes "report.pdf", while a name that already has an extension is kept. Unticked,
  // the answer is an empty string, which clears any earlier output file once TPrintDialog::Execute
  // stores it.
  Request.Value = ToFile->isChecked() ? ApplyDefaultExt(File->text().trimmed(), QStringLiteral("pdf")) : String();
  return mrOk;
}

// Accepted, not the text, decides the result, because an empty text confirmed with OK is a valid
// answer.
TModalResult runInputDialog(TModalRequest& Request) {
  bool Accepted = false;
  const String Text =
      QInputDialog::getText(nullptr, Request.Caption, Request.Text, QLineEdit::Normal, Request.Value, &Accepted);
  if (!Accepted) return mrCancel;
  Request.Value = Text;
  return mrOk;
}

}  // namespace

// ---------------------------------------------------------------------------
// filters

std::vector<TFilterEntry> ParseFilter(const String& Filter) {
  std::vector<TFilterEntry> Result;
  // Splitting an empty string would yield one empty part, and so an entry without description or
  // patterns.
  if (Filter.isEmpty()) return Result;
  const QStringList Parts = Filter.split(u'|');
  // Parts come in pairs of description and patterns. "A|*.a; *.b|B" gives A with "*.a" and "*.b",
  // and B with no patterns, since the check below guards a missing last part. Blank patterns are
  // dropped.
  for (qsizetype I = 0; I < Parts.size(); I += 2) {
    TFilterEntry Entry{Parts[I], {}};
    if (I + 1 < Parts.size())
      for (const String& Pattern : Parts[I + 1].split(u';'))
        if (!Pattern.trimmed().isEmpty()) Entry.Patterns << Pattern.trimmed();
    Result.push_back(std::move(Entry));
  }
  return Result;
}

// The folder is stripped first and the expression is anchored, so the pattern has to cover the
// whole bare name. "*.txt" matches "docs/NOTES.TXT" but not "notes.txt.bak"; "*.*" also matches
// "README".
bool MatchesFilterPattern(const String& FileName, const String& Pattern) {
  const QRegularExpression Expression(QRegularExpression::wildcardToRegularExpression(wholeNamePattern(Pattern)),
                                      QRegularExpression::CaseInsensitiveOption);
  return Expression.match(ExtractFileName(FileName)).hasMatch();
}

// DefaultExt is given without its dot, which is added here: "notes" with "txt" becomes
// "notes.txt". An existing extension is never replaced, so applying this twice is harmless.
String ApplyDefaultExt(const String& FileName, const String& DefaultExt) {
  if (DefaultExt.isEmpty() || !ExtractFileExt(FileName).isEmpty()) return FileName;
  return FileName + u'.' + DefaultExt;
}

// ---------------------------------------------------------------------------
// file dialogs

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute() { return run(OpenKind); }

// Shared by opening and saving; Kind alone tells them apart. The handler receives this object and
// may change FilterIndex, so the old index is put back unless the answer is mrOk. FileName is
// assigned only on success.
bool TOpenDialog::run(const String& Kind) {
  const Integer OldFilterIndex = FilterIndex;
  String Chosen = FileName;
  if (!ask(Kind, ClassName(), Title, String(), this, Chosen)) {
    FilterIndex = OldFilterIndex;
    return false;
  }
  // The extension is completed here too, because the answer may come from a handler other than the
  // Qt box, which has its own default suffix.
  FileName = ApplyDefaultExt(Chosen, DefaultExt);
  return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

bool TSaveDialog::Execute() { return run(SaveKind); }

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  Filter = GraphicFilter(TGraphic::StaticClass());
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner) {
  Filter = GraphicFilter(TGraphic::StaticClass());
  Options.Include(ofOverwritePrompt);
}

// Root is just the starting folder when Directory is empty; it does not confine the choice.
// Directory changes only on success.
bool SelectDirectory(const String& Caption, const String& Root, String& Directory) {
  String Chosen = Directory.isEmpty() ? Root : Directory;
  if (!ask(FolderKind, QStringLiteral("TSelectDirectory"), Caption, String(), nullptr, Chosen)) return false;
  // The length test keeps the root folder: "/tmp/" becomes "/tmp", but "/" stays, as stripping it
  // would leave nothing.
  Directory = Chosen.size() > 1 ? ExcludeTrailingPathDelimiter(Chosen) : Chosen;
  return true;
}

// ---------------------------------------------------------------------------
// font and colour

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont) {}

// The dialog owns FFont for its whole life, and SetFont copies into it, so the caller keeps
// ownership of the font passed in.
TFontDialog::~TFontDialog() { delete FFont; }

void TFontDialog::SetFont(TFont* Value) { FFont->Assign(Value); }

// The answer arrives in FFont itself, not in the request's Value, hence the unused string. The
// copy in Old undoes whatever a handler did to the font before the dialog was cancelled.
bool TFontDialog::Execute() {
  TFont Old;
  Old.Assign(FFont);
  String Unused;
  if (ask(FontKind, ClassName(), String(), String(), this, Unused)) return true;
  FFont->Assign(&Old);
  return false;
}

TColorDialog::TColorDialog(TComponent* AOwner) : TComponent(AOwner), FCustomColors(new TStringList) {}

TColorDialog::~TColorDialog() { delete FCustomColors; }

// As with the font, the answer is written into Color by the handler, and a cancelled dialog
// restores the earlier one.
bool TColorDialog::Execute() {
  const TColor Old = Color;
  String Unused;
  if (ask(ColorKind, ClassName(), String(), String(), this, Unused)) return true;
  Color = Old;
  return false;
}

// ---------------------------------------------------------------------------
// print

TPrintDialog::TPrintDialog(TComponent* AOwner) : TComponent(AOwner) {}

// The printer object holds the output file between dialogs, so the last one is offered again.
// After OK an empty name is stored as well, which switches back to the printer.
bool TPrintDialog::Execute() {
  String File = Printer()->OutputFile();
  if (!ask(PrintKind, ClassName(), String(), String(), this, File)) return false;
  Printer()->SetOutputFile(File);
  return true;
}

// ---------------------------------------------------------------------------
// input

bool InputQuery(const String& Caption, const String& Prompt, String& Value) {
  return ask(InputKind, QStringLiteral("TInputQuery"), Caption, Prompt, nullptr, Value);
}

// Cancelling and confirming the unchanged text both return Default; a caller that must tell them
// apart needs InputQuery.
String InputBox(const String& Caption, const String& Prompt, const String& Default) {
  String Value = Default;
  return InputQuery(Caption, Prompt, Value) ? Value : Default;
}

// ---------------------------------------------------------------------------
// the real box

bool IsCommonDialogRequest(const TModalRequest& Request) {
  for (const QLatin1StringView Kind : {OpenKind, SaveKind, FolderKind, FontKind, ColorKind, PrintKind, InputKind})
    if (Request.Kind == Kind) return true;
  return false;
}

// Kind decides which class Dialog is cast to, with no check at run time, so a request must carry
// the object matching its kind. TSaveDialog derives from TOpenDialog, which lets both file kinds
// share one cast. Folder and input requests carry no object. Call this only for kinds
// IsCommonDialogRequest accepts.
TModalResult RunCommonDialog(TModalRequest& Request) {
  TakeInSentInput();
  if (Request.Kind == OpenKind || Request.Kind == SaveKind)
    return runFileDialog(Request, *static_cast<TOpenDialog*>(Request.Dialog), Request.Kind == SaveKind);
  if (Request.Kind == FolderKind) return runFolderDialog(Request);
  if (Request.Kind == FontKind) return runFontDialog(*static_cast<TFontDialog*>(Request.Dialog));
  if (Request.Kind == ColorKind) return runColorDialog(*static_cast<TColorDialog*>(Request.Dialog));
  if (Request.Kind == PrintKind) return runPrintDialog(Request);
  return runInputDialog(Request);
}

void InstallCommonDialogs() {
  // The handler in place is taken out first so that the new one can hold a copy and pass on
  // requests of other kinds. Installing twice merely nests the handlers.
  TDialogBox Others = SetDialogBox({});
  SetDialogBox([Others](TModalRequest& Request) {
    if (!IsCommonDialogRequest(Request)) return Others ? Others(Request) : AnswerUnattended(Request);
    // When no person can answer, no box is opened, since its exec() would wait for input that
    // never comes.
    return PersonCanAnswer() ? RunCommonDialog(Request) : AnswerUnattended(Request);
  });
}
