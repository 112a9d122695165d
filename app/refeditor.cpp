// The reference editor's creation: its layout, its tool bars built from one
// table each, the speed buttons of the field panel and the images the
// program draws for all of them.
#include "app/refeditor.h"

#include "app/datamodule.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/toolimages.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/db/datasource.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/gdiplus.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

TfmShow* fmShow = nullptr;

namespace {

// The client area, top to bottom: the upper tool bar, the title, the lower
// tool bar, the abstract, the field panel.
constexpr Integer ClientW = 900;
constexpr Integer Margin = 6;
constexpr Integer WideWidth = ClientW - 2 * Margin;
constexpr Integer ButtonSize = 25;
constexpr Integer BarHeight = ButtonSize + 4;
constexpr Integer LabelHeight = 16;
constexpr Integer SourceTop = BarHeight + LabelHeight + 4;
constexpr Integer SourceHeight = 130;
constexpr Integer Bar2Top = SourceTop + SourceHeight + 4;
constexpr Integer SummaryTop = Bar2Top + BarHeight + LabelHeight + 2;
constexpr Integer SummaryHeight = 220;
constexpr Integer FieldsTop = SummaryTop + SummaryHeight + 6;
constexpr Integer FieldsHeight = 148;
constexpr Integer ClientH = FieldsTop + FieldsHeight + Margin;
constexpr Integer EditHeight = 23;
constexpr Integer BufferWidth = 130;
constexpr Integer TextPixels = 15;

constexpr Integer JournalRows = 28;
constexpr Integer TypeRows = 15;

// The images: the icon theme's where one means the command, otherwise a mark
// of letters drawn in the theme's manner (smooth, dark, a soft gradient).
constexpr Integer GlyphSize = 16;

struct TGlyphDesign {
  const char* Icon;  // theme path, or nullptr for a drawn mark
  const char* Mark;
  TColor Light, Dark;  // the mark's gradient, top to bottom
};

enum TGlyph {
  glImport, glCopyAll, glCopy, glCut, glPaste, glUndo, glClear, glGarbage, glCapital, glLower, glEtal,
  glEtal3, glEditBy, glParse, glToAuthor, glHyphens, glToStorage, glFromStorage, glDate, glGarbageTable,
  glJournals, glExamples, glExit, glFormat, glStudyType, glAddFile, glDeleteFile, glViewFile, glDoi,
  glPubmed, glWeb, GlyphCount
};

// The theme's blue, plum and chocolate, light and dark shades ($00BBGGRR).
constexpr TColor SkyBlue = TColor(0xCF9F72), SkyBlueDark = TColor(0x874A20);
constexpr TColor Plum = TColor(0xA87FAD), PlumDark = TColor(0x35355C);
constexpr TColor Chocolate = TColor(0x2F7DC1), ChocolateDark = TColor(0x02598F);

// One row per TGlyph, in its order; a theme icon is quoted first on its row
// (the build compiles those in).
constexpr TGlyphDesign GlyphDesigns[GlyphCount] = {
    {"actions/document-open", nullptr, 0, 0},               // glImport
    {"actions/edit-select-all", nullptr, 0, 0},             // glCopyAll
    {"actions/edit-copy", nullptr, 0, 0},                   // glCopy
    {"actions/edit-cut", nullptr, 0, 0},                    // glCut
    {"actions/edit-paste", nullptr, 0, 0},                  // glPaste
    {"actions/edit-undo", nullptr, 0, 0},                   // glUndo
    {"actions/edit-clear", nullptr, 0, 0},                  // glClear
    {"actions/edit-find-replace", nullptr, 0, 0},           // glGarbage: the cleaning pairs replace
    {nullptr, "Aa", SkyBlue, SkyBlueDark},                  // glCapital
    {nullptr, "aa", SkyBlue, SkyBlueDark},                  // glLower
    {nullptr, "et", Plum, PlumDark},                        // glEtal
    {nullptr, "3+", Plum, PlumDark},                        // glEtal3: three authors, then "et al."
    {nullptr, "Ed", Plum, PlumDark},                        // glEditBy
    {"actions/document-properties", nullptr, 0, 0},         // glParse: the fields from the citation
    {"actions/contact-new", nullptr, 0, 0},                 // glToAuthor
    {"actions/format-justify-fill", nullptr, 0, 0},         // glHyphens: the lines joined
    {"actions/go-next", nullptr, 0, 0},                     // glToStorage: into the box beside it
    {"actions/go-down", nullptr, 0, 0},                     // glFromStorage: into the title below
    {"apps/office-calendar", nullptr, 0, 0},                // glDate
    {"mimetypes/x-office-spreadsheet", nullptr, 0, 0},      // glGarbageTable: the pairs' table
    {"apps/internet-news-reader", nullptr, 0, 0},           // glJournals
    {"mimetypes/x-office-document-template", nullptr, 0, 0},  // glExamples
    {"actions/system-log-out", nullptr, 0, 0},              // glExit
    {"actions/format-indent-more", nullptr, 0, 0},          // glFormat: the headings on lines of their own
    {"actions/edit-find", nullptr, 0, 0},                   // glStudyType: the type from the words
    {"status/mail-attachment", nullptr, 0, 0},              // glAddFile
    {"actions/edit-delete", nullptr, 0, 0},                 // glDeleteFile
    {"actions/document-print-preview", nullptr, 0, 0},      // glViewFile
    {nullptr, "doi", Chocolate, ChocolateDark},             // glDoi
    {"actions/system-search", nullptr, 0, 0},               // glPubmed
    {"apps/internet-web-browser", nullptr, 0, 0},           // glWeb
};

gdiplus::Color themeColor(TColor Color) {
  const Integer Rgb = ColorToRGB(Color);
  return gdiplus::Color(255, Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF);
}

// The mark's letters as outlines, as large as the image holds, filled with
// the gradient and edged in the dark shade, on a clear background.
void drawMark(TBitmap& Picture, const TGlyphDesign& Design) {
  using namespace gdiplus;
  Picture.SetPixelFormat(pf32bit);
  Picture.SetAlphaFormat(afDefined);
  Picture.SetSize(GlyphSize, GlyphSize);
  Graphics G(Picture.Canvas()->Handle());
  G.Clear(Color(0, 0, 0, 0));
  G.SetSmoothingMode(SmoothingModeAntiAlias);
  const String Mark = QString::fromLatin1(Design.Mark);
  const String FamilyName = QStringLiteral("Arial");
  const FontFamily Family(FamilyName.constData());
  GraphicsPath Path;
  const REAL Em = Mark.size() > 2 ? 10.0f : 13.0f;
  Path.AddString(Mark.constData(), INT(Mark.size()), &Family, FontStyleBold, Em, PointF(0, 0), nullptr);
  RectF Bounds;
  Path.GetBounds(&Bounds);
  G.TranslateTransform((GlyphSize - Bounds.Width) / 2 - Bounds.X, (GlyphSize - Bounds.Height) / 2 - Bounds.Y);
  const LinearGradientBrush Fill(RectF(0, 0, GlyphSize, GlyphSize), themeColor(Design.Light),
                                 themeColor(Design.Dark), LinearGradientModeVertical);
  G.FillPath(&Fill, &Path);
  const Pen Edge(themeColor(Design.Dark), 0.8f);
  G.DrawPath(&Edge, &Path);
}

void makeGlyph(TBitmap& Picture, const TGlyphDesign& Design) {
  if (Design.Icon)
    LoadToolImage(Design.Icon, Picture);
  else
    drawMark(Picture, Design);
}

void fillGlyphs(TImageList* Images) {
  Images->SetWidth(GlyphSize);
  Images->SetHeight(GlyphSize);
  for (const TGlyphDesign& Design : GlyphDesigns) {
    TBitmap Picture;
    makeGlyph(Picture, Design);
    Images->Add(&Picture, /*Mask=*/nullptr);  // the image's own alpha
  }
}

using TButtonField = TToolButton* TfmShow::*;
using TSpeedField = TSpeedButton* TfmShow::*;
using TClickHandler = void (TfmShow::*)(TObject*);

// A tool or speed button: its field, hint, image and command; no command is
// a side window that does not exist yet (the button stays disabled).  A row
// without a field is the divider between two groups.
template <class TField>
struct TButtonDesign {
  TField Button;
  const char* Hint;
  TGlyph Glyph;
  TClickHandler Click;
};
constexpr TButtonDesign<TButtonField> Divider{nullptr, nullptr, GlyphCount, nullptr};

// The hints tell every button apart, the lower bar's naming the abstract;
// the copy hint's first letter is the Cyrillic Es, as the program always
// showed it.
constexpr TButtonDesign<TButtonField> UpperBarDesigns[] = {
    {&TfmShow::tbtnImportRis, "Import reference", glImport, &TfmShow::tbtnImportRisClick},
    Divider,
    {&TfmShow::tbtnCopy0all, "Copy reference to clipboard", glCopyAll, &TfmShow::tbtnCopy0allClick},
    {&TfmShow::tbtnCopy0, "Copy selection", glCopy, &TfmShow::tbtnCopy0Click},
    {&TfmShow::tbtnCut0, "Cut selection", glCut, &TfmShow::tbtnCut0Click},
    {&TfmShow::tbtnPaste0, "Insert", glPaste, &TfmShow::tbtnPaste0Click},
    Divider,
    {&TfmShow::tbtnCancel, "Cancel", glUndo, &TfmShow::tbtnCancelClick},
    {&TfmShow::tbtnClear, "Clear", glClear, &TfmShow::tbtnClearClick},
    Divider,
    {&TfmShow::tbtnCharDel, "Remove garbage", glGarbage, &TfmShow::tbtnCharDelClick},
    {&TfmShow::tbtnUpLow, "First capital letter", glCapital, &TfmShow::tbtnUpLowClick},
    {&TfmShow::tbtnLow, "Lower case", glLower, &TfmShow::tbtnLowClick},
    {&TfmShow::tbtnEtal, "Insert \"et al\"", glEtal, &TfmShow::tbtnEtalClick},
    {&TfmShow::tbtnEtal1, "Three authors, then \"et al\"", glEtal3, &TfmShow::tbtnEtal1Click},
    {&TfmShow::tbtnEditBy, "Edited by", glEditBy, &TfmShow::tbtnEditByClick},
    Divider,
    {&TfmShow::tbtnAuthor, "Author, year, journal", glParse, &TfmShow::tbtnAuthorClick},
    {&TfmShow::tbtnCopyStudyToAuthor, "Copy to author field", glToAuthor, &TfmShow::tbtnCopyStudyToAuthorClick},
    {&TfmShow::tbtnDelCR, "Removing hyphens", glHyphens, &TfmShow::tbtnDelCRClick},
    Divider,
    {&TfmShow::tbtnToBuffer, "Text in storage", glToStorage, &TfmShow::tbtnToBufferClick},
    // edBuffer sits here
    {&TfmShow::tbtnBuffer, "Text in title", glFromStorage, &TfmShow::tbtnBufferClick},
    Divider,
    {&TfmShow::tbtnSetData, "Current entry date", glDate, &TfmShow::tbtnSetDataClick},
    Divider,
    // the cleaning-pair, journal and formatting-rule windows
    {&TfmShow::tbtnCharDelEdit, "Samples of garbage", glGarbageTable, &TfmShow::tbtnCharDelEditClick},
    {&TfmShow::tbtnShortName, "Journal abbreviations", glJournals, &TfmShow::tbtnShortNameClick},
    {&TfmShow::tbtnRef, "Reference examples", glExamples, &TfmShow::tbtnRefClick},
    Divider,
    {&TfmShow::tbtnExit, "Exit", glExit, &TfmShow::tbtnExitClick},
};
constexpr TButtonField BufferFollows = &TfmShow::tbtnToBuffer;

constexpr TButtonDesign<TButtonField> LowerBarDesigns[] = {
    {&TfmShow::tbtnCopyAll, "Copy abstract", glCopyAll, &TfmShow::tbtnCopyAllClick},
    {&TfmShow::tbtnCopy, "Copy selection of the abstract", glCopy, &TfmShow::tbtnCopyClick},
    {&TfmShow::tbtnCut, "Cut selection of the abstract", glCut, &TfmShow::tbtnCutClick},
    {&TfmShow::tbtnPaste, "Insert into the abstract", glPaste, &TfmShow::tbtnPasteClick},
    Divider,
    {&TfmShow::tbtnUndoRef, "Undo in the abstract", glUndo, &TfmShow::tbtnUndoRefClick},
    {&TfmShow::tbtnClearRef, "Clear abstract", glClear, &TfmShow::tbtnClearRefClick},
    Divider,
    {&TfmShow::tbtnCharDel2, "Remove garbage from the abstract", glGarbage, &TfmShow::tbtnCharDel2Click},
    {&TfmShow::tbtnDelhyphenRef, "Remove hyphens in the abstract", glHyphens, &TfmShow::tbtnDelhyphenRefClick},
    {&TfmShow::tbtnFormat1, "Format text", glFormat, &TfmShow::tbtnFormat1Click},
    Divider,
    {&TfmShow::tbtnStudyType, "Study type", glStudyType, &TfmShow::tbtnStudyTypeClick},
    {&TfmShow::tbtnCopyStudyToAuthor1, "Copy abstract selection to author field", glToAuthor,
     &TfmShow::tbtnCopyStudyToAuthor1Click},
};

// The field panel's speed buttons: beside the file box (add, delete, view)
// and beside the DOI box (DOI, PubMed, web).
constexpr TButtonDesign<TSpeedField> SpeedDesigns[] = {
    {&TfmShow::sbAdd, "Add file", glAddFile, &TfmShow::sbAddClick},
    {&TfmShow::sbDel, "Delete file", glDeleteFile, &TfmShow::sbDelClick},
    {&TfmShow::sbShow, "View document", glViewFile, &TfmShow::sbShowClick},
    {&TfmShow::sbtnShowDoi, "Search by DOI", glDoi, &TfmShow::sbtnShowDoiClick},
    {&TfmShow::sbtnFindInPubmed, "Search by Google in Pubmed", glPubmed, &TfmShow::sbtnFindInPubmedClick},
    {&TfmShow::sbtnShowInternet, "Web search", glWeb, &TfmShow::sbtnShowInternetClick},
};
constexpr int SpeedButtonsPerRow = 3;

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

void arialText(TFont* Font) {
  Font->SetName(QStringLiteral("Arial"));
  Font->SetHeight(-TextPixels);
}

TLabel* placeLabel(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, const char* Caption) {
  auto* Label = PlaceControl<TLabel>(Parent, Owner, Left, Top, 0, LabelHeight);
  Label->SetAutoSize(true);
  Label->SetCaption(text(Caption));
  return Label;
}

// A bound control with its label above it.
template <class T>
T* placeBound(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width, const char* Field,
              const char* Caption) {
  placeLabel(Parent, Owner, Left, Top, Caption);
  auto* Control = PlaceControl<T>(Parent, Owner, Left, Top + LabelHeight, Width, EditHeight);
  Control->SetDataSource(dmCatalog->dsCatalog);
  Control->SetDataField(QString::fromLatin1(Field));
  return Control;
}

// Act on each visible windowed control directly inside Parent.
template <class TAct>
void forEachWindowIn(TWinControl* Parent, TAct Act) {
  for (Integer Index = 0; Index < Parent->ControlCount(); ++Index)
    if (auto* Control = dynamic_cast<TWinControl*>(Parent->Controls(Index)); Control && Control->Visible())
      Act(Control);
}

// The paint cycle a shown window runs, for a window whose form is hidden,
// and for the windowed controls inside it: the frame marked valid and
// painted, then what is invalid of the client, into the window's own image.
void paintWhileHidden(TWinControl* Control) {
  const gdi::HWND Window = Control->Handle();
  const TRect NothingOfTheClient{};
  gdi::RedrawWindow(Window, &NothingOfTheClient, nullptr, gdi::RDW_VALIDATE | gdi::RDW_NOFRAME);
  gdi::SendMessage(Window, gdi::WM_NCPAINT, /*WholeFrame=*/1, 0);
  if (gdi::GetUpdateRect(Window, nullptr, /*Erase=*/false)) gdi::SendMessage(Window, gdi::WM_PAINT, 0, 0);
  forEachWindowIn(Control, paintWhileHidden);
}

TToolBar* makeBar(TfmShow* Form, const char* Name, Integer Top) {
  auto* Bar = PlaceControl<TToolBar>(Form, Form, 0, Top, ClientW, BarHeight);
  // Where the layout puts it: a tool bar's own alignment is the top edge,
  // which would stack the abstract's bar under the title's.
  Bar->SetAlign(alNone);
  Bar->SetBounds(0, Top, ClientW, BarHeight);
  Bar->SetName(QString::fromLatin1(Name));
  Bar->SetButtonWidth(ButtonSize);
  Bar->SetButtonHeight(ButtonSize);
  Bar->SetImages(Form->ImageList1);
  Bar->SetShowHint(true);
  return Bar;
}

}  // namespace

TfmShow::TfmShow(TComponent* AOwner) : TForm(AOwner), FLevel(dmCatalog) {
  SetName(QStringLiteral("fmShow"));
  SetCaption(QStringLiteral("Edit"));
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetShowHint(true);
  OnCreate = TNotifyEvent(this, &TfmShow::FormCreate);
  OnShow = TNotifyEvent(this, &TfmShow::FormShow);
  OnClose = TCloseEvent(this, &TfmShow::FormClose);
  ImageList1 = new TImageList(this);
  ImageList1->SetName(QStringLiteral("ImageList1"));
  fillGlyphs(ImageList1);
  FileOpenDialog = new TOpenDialog(this);
  FileOpenDialog->SetName(QStringLiteral("FileOpenDialog"));
  createToolBars();
  createMemos();
  createFieldPanel();
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  SetActiveControl(dbmSource);
}

void TfmShow::PrepareFirstShow() {
  if (Visible()) return;
  // The window system's window, made unmapped, and the toolkit's image of it
  // at the size it shows at, every page written once: the first showing
  // finds both and only paints.
  QWidget* Window = FindWindowObject(Handle())->Widget();
  Window->winId();
  QBackingStore* Image = Window->backingStore();
  const QRect Whole(QPoint(0, 0), Window->size());
  Image->resize(Whole.size());
  Image->beginPaint(Whole);
  QPainter(Image->paintDevice()).fillRect(Whole, Qt::white);
  Image->endPaint();
  // The controls as a showing leaves them once the window hides again:
  // showing inside the hidden window and painted into their own images.  A
  // window coming into view is painted whole, but controls that already
  // show inside it repaint only what changed since.  The window paints too:
  // its caption and labels are the first to use their fonts.
  forEachWindowIn(this, [](TWinControl* Control) { Control->UpdateShowing(); });
  paintWhileHidden(this);
}

void TfmShow::createToolBars() {
  const auto fill = [this](TToolBar* Bar, const auto& Designs) {
    for (const TButtonDesign<TButtonField>& Design : Designs) {
      auto* Button = new TToolButton(this);
      if (!Design.Button) {
        Button->SetStyle(tbsDivider);
        Button->SetParent(Bar);
        continue;
      }
      Button->SetHint(text(Design.Hint));
      Button->SetImageIndex(Design.Glyph);
      if (Design.Click)
        Button->OnClick = TNotifyEvent(this, Design.Click);
      else
        Button->SetEnabled(false);
      Button->SetParent(Bar);
      this->*Design.Button = Button;
      if (Design.Button != BufferFollows) continue;
      edBuffer = new TEdit(this);
      edBuffer->SetName(QStringLiteral("edBuffer"));
      edBuffer->SetBounds(0, 1, BufferWidth, ButtonSize - 2);
      edBuffer->SetParent(Bar);
    }
  };
  ToolBar1 = makeBar(this, "ToolBar1", 0);
  fill(ToolBar1, UpperBarDesigns);
  ToolBar2 = makeBar(this, "ToolBar2", Bar2Top);
  fill(ToolBar2, LowerBarDesigns);
}

void TfmShow::createMemos() {
  const auto memo = [this](const char* Name, const char* Field, Integer Top, Integer Height, const char* Caption) {
    placeLabel(this, this, Margin, Top - LabelHeight, Caption);
    auto* Memo = PlaceControl<TDBMemo>(this, this, Margin, Top, WideWidth, Height);
    Memo->SetName(QString::fromLatin1(Name));
    Memo->SetDataSource(dmCatalog->dsCatalog);
    Memo->SetDataField(QString::fromLatin1(Field));
    Memo->SetParentFont(false);
    arialText(Memo->Font());
    return Memo;
  };
  dbmSource = memo("dbmSource", "SOURCE", SourceTop, SourceHeight, "Title (<255 characters)");
  dbmSummary = memo("dbmSummary", "SUMMARY", SummaryTop, SummaryHeight, "Abstract");
  dbmSummary->SetScrollBars(ssVertical);
}

void TfmShow::createFieldPanel() {
  pnlFields = PlaceControl<TPanel>(this, this, Margin, FieldsTop, WideWidth, FieldsHeight);
  pnlFields->SetName(QStringLiteral("pnlFields"));
  pnlFields->SetCaption(String());
  TPanel* P = pnlFields;
  // Three rows: author, year, journal, types; the file and the entry date;
  // the DOI.  Each row is a label line over its controls.
  constexpr Integer Row1 = 6;
  constexpr Integer Row2 = Row1 + LabelHeight + EditHeight + 6;
  constexpr Integer Row3 = Row2 + LabelHeight + EditHeight + 6;
  dbeAuthor = placeBound<TDBEdit>(P, this, 8, Row1, 200, "AUTHOR", "Author, trial");
  dbeYear = placeBound<TDBEdit>(P, this, 216, Row1, 60, "data_make", "Year");
  dbcboxJournals = placeBound<TDBComboBox>(P, this, 284, Row1, 210, "journal", "Source");
  dbcboxJournals->SetDropDownCount(JournalRows);
  dbcboxTypeEh = placeBound<TDBComboBoxEh>(P, this, 502, Row1, 180, "FILE_TYPE", "File type");
  for (const TReferenceType& Type : ReferenceTypes) {
    dbcboxTypeEh->Items()->Add(text(Type.Label));
    dbcboxTypeEh->KeyItems()->Add(text(Type.Code));
  }
  dbcboxTypeEh->DropDownBox()->SetRows(TypeRows);
  if (fmMain) dbcboxTypeEh->SetImages(fmMain->ImageList1);

  placeLabel(P, this, 690, Row1, "Change file type");
  cboxTypeChange = PlaceControl<TComboBox>(P, this, 690, Row1 + LabelHeight, 180, EditHeight);
  cboxTypeChange->SetName(QStringLiteral("cboxTypeChange"));
  for (const char* Item : {"not change", "article", "guideline", "book"}) cboxTypeChange->Items()->Add(text(Item));
  cboxTypeChange->SetText(QStringLiteral("not change"));

  dbedFilePath = placeBound<TDBEdit>(P, this, 8, Row2, 480, "FILE_DOC", "File");
  dbeDate = placeBound<TDBEdit>(P, this, 690, Row2, 120, "DATA_INPUT", "Entry date ");
  dbedFilePath1 = placeBound<TDBEdit>(P, this, 8, Row3, 480, "doi", "DOI");
  createSpeedButtons();
}

void TfmShow::createSpeedButtons() {
  int Index = 0;
  for (const TButtonDesign<TSpeedField>& Design : SpeedDesigns) {
    const TWinControl* Beside = Index < SpeedButtonsPerRow ? static_cast<TWinControl*>(dbedFilePath) : dbedFilePath1;
    const Integer Left = Beside->Left() + Beside->Width() + 4 + (Index % SpeedButtonsPerRow) * (ButtonSize + 2);
    auto* Button = PlaceControl<TSpeedButton>(pnlFields, this, Left, Beside->Top(), ButtonSize, EditHeight);
    TBitmap Glyph;
    makeGlyph(Glyph, GlyphDesigns[Design.Glyph]);
    // Only the image's alpha is clear: no colour of it is taken for clear.
    Glyph.SetTransparentMode(tmFixed);
    Glyph.SetTransparentColor(clFuchsia);
    Button->SetGlyph(&Glyph);
    Button->SetHint(text(Design.Hint));
    Button->OnClick = TNotifyEvent(this, Design.Click);
    this->*Design.Button = Button;
    ++Index;
  }
}
