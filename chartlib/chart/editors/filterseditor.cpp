/*
 * Runs two dialogs: one edits a list of picture filters with a live preview and a histogram, the
 * other picks the class of a filter to add. Rows of the list box point to the filters in
 * FilterItems and keep their order. Selecting a row rebuilds the settings controls. A change to a
 * filter ends in FiltersChanged, which filters a new copy of Picture into IBitmap, shows it, tells
 * the listeners and drops the old histogram counts. Picture and FilterItems belong to the caller
 * and must be set before the form is shown.
 */
#include "chartlib/chart/editors/filterseditor.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecontrols.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefilters.h"
#include "chartlib/canvas/teeresample.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/chart/editors/draw3d.h"
#include "chartlib/chart/editors/formcreator.h"
#include "chartlib/chart/editors/gallerypanel.h"
#include "chartlib/chart/editors/teevcl.h"
#include "chartlib/chart/fastlineseries.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/registry.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/checklst.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/pages.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/splitter.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/timers.h"

#include <array>
#include <memory>

namespace {

constexpr int msgExtendedPage = 46;  // "Extended"
constexpr Integer DesignedWidth = 543, DesignedHeight = 391;
// Upper limit of all four region fields, whatever the size of the picture.
constexpr Integer MaxRegion = 11100;
// The constructor reads the form size under these two names and FormClose writes it, both as the
// outer size, so a stored value fits without conversion.
const String HeightOption = QStringLiteral("FiltersHeight");
const String WidthOption = QStringLiteral("FiltersWidth");

TPanel* plainPanel(TWinControl* Parent, TRect Bounds, TAlign Align) {
  auto* P = NewChildControl<TPanel>(Parent, Bounds, Align);
  P->SetBevelOuter(bvNone);
  return P;
}

// The new sheet goes behind the existing ones, so the order of the calls is the order of the tabs.
TTabSheet* sheet(TPageControl* Pages, const String& Caption) {
  auto* S = new TTabSheet(Pages->Owner());
  S->SetPageControl(Pages);
  S->SetCaption(Caption);
  return S;
}

// Buttons are 23 wide and the callers step Left by 26 (4, 30, 56, 82), which leaves gaps of 3
// pixels.
TSpeedButton* speedButton(TWinControl* Parent, Integer Left, const String& Caption) {
  auto* B = NewChildControl<TSpeedButton>(Parent, Bounds(Left, 8, 23, 22));
  B->SetCaption(Caption);
  B->SetFlat(true);
  return B;
}

TFastLineSeries* histogramSeries(TChart* Chart, const String& Title, TColor Color) {
  auto* S = new TFastLineSeries(Chart->Owner());
  S->SetTitle(Title);
  S->SetSeriesColor(Color);
  S->SetParentChart(Chart);
  return S;
}

// The proportional placement: the largest rectangle at (0, 0) inside
// Width x Height with the bitmap's width/height ratio.
TRect proportional(TBitmap* B, Integer Width, Integer Height) {
  // A zero height on either side would divide by zero below, so the whole area is returned
  // instead.
  if (B->Height() == 0 || Height == 0) return TRect(0, 0, Width, Height);
  const double Ratio = double(B->Width()) / B->Height();
  // In an area of 400 x 300, a 200 x 100 bitmap has ratio 2, above 1.33, so the width limits it:
  // 400 x 200. A 100 x 200 bitmap has ratio 0.5, so the height limits it: 150 x 300.
  if (double(Width) / Height > Ratio) return TRect(0, 0, Integer(Round(Height * Ratio)), Height);
  return TRect(0, 0, Width, Integer(Round(Width / Ratio)));
}

// The picture every filter sample shows, no larger than Side on either side:
// one small copy serves them all, so a large picture is neither copied nor
// filtered whole for each sample.  Nil without a picture.
std::unique_ptr<TBitmap> thumbnail(TGraphic* Sample, Integer Side) {
  if (!Sample) return nullptr;
  auto Copy = std::make_unique<TBitmap>();
  TTeePicture::AssignGraphic(Copy.get(), Sample);
  const Integer Longest = std::max(Copy->Width(), Copy->Height());
  // A picture that already fits is never enlarged, and a Side below 1 gives no usable scale; both
  // return the full copy.
  if (Side < 1 || Longest <= Side) return Copy;
  const double Scale = double(Side) / Longest;
  // With Side 170, a 1000 x 500 picture scales by 0.17 to 170 x 85. A 1000 x 5 picture would get a
  // height of 1 and is returned unscaled.
  const Integer Width = Integer(Round(Copy->Width() * Scale)), Height = Integer(Round(Copy->Height() * Scale));
  // The stretch needs two pixels a side; so thin a picture is small anyway.
  if (Width < 2 || Height < 2) return Copy;
  auto Small = std::make_unique<TBitmap>();
  Small->SetPixelFormat(pf24bit);
  Small->SetSize(Width, Height);
  TeeSmoothStretch(Copy.get(), Small.get());
  return Small;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFiltersEditor

TFiltersEditor::TFiltersEditor(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("Filters"));
  SetClientWidth(DesignedWidth);
  SetClientHeight(DesignedHeight);
  SetPosition(poScreenCenter);
  SetParentFont(true);

  Panel1 = plainPanel(this, Bounds(0, 0, 126, 350), alLeft);
  Panel2 = plainPanel(Panel1, Bounds(0, 0, 126, 37), alTop);
  BAdd = speedButton(Panel2, 4, QStringLiteral("+"));
  BAdd->OnClick = TNotifyEvent(this, &TFiltersEditor::BAddClick);
  BDelete = speedButton(Panel2, 30, QStringLiteral("-"));
  BDelete->OnClick = TNotifyEvent(this, &TFiltersEditor::BDeleteClick);
  BMoveUp = speedButton(Panel2, 56, String());
  BMoveUp->OnClick = TNotifyEvent(this, &TFiltersEditor::BMoveUpClick);
  BMoveDown = speedButton(Panel2, 82, String());
  BMoveDown->OnClick = TNotifyEvent(this, &TFiltersEditor::BMoveDownClick);
  TBitmap Up, Down;
  TTeeVCL::LoadArrowBitmaps(&Up, &Down);
  BMoveUp->SetGlyph(&Up);
  BMoveUp->SetNumGlyphs(2);
  BMoveDown->SetGlyph(&Down);
  BMoveDown->SetNumGlyphs(2);
  // Nothing is selected yet; updateButtons enables these once a row is.
  for (TSpeedButton* B : {BDelete, BMoveUp, BMoveDown}) B->SetEnabled(false);

  PageProps = NewChildControl<TPageControl>(Panel1, Bounds(0, 186, 126, 164), alBottom);
  // Aligned before it has a parent: a splitter starts left-aligned.
  Splitter2 = new TSplitter(this);
  Splitter2->SetAlign(alBottom);
  Splitter2->SetBoundsRect(Bounds(0, 183, 126, 3));
  Splitter2->SetParent(Panel1);
  Properties = sheet(PageProps, QStringLiteral("Options"));
  TabRegion = sheet(PageProps, QStringLiteral("Region"));
  // The region sheet is built before the Filters list exists, so nothing in buildRegionSheet may
  // lead to selected(), which reads that list.
  buildRegionSheet();
  Filters = NewChildControl<TCheckListBox>(Panel1, Bounds(0, 37, 126, 149), alClient);
  Filters->OnClick = TNotifyEvent(this, &TFiltersEditor::FiltersClick);
  Filters->OnClickCheck = TNotifyEvent(this, &TFiltersEditor::FiltersClickCheck);

  Panel3 = plainPanel(this, Bounds(0, 350, DesignedWidth, 41), alBottom);
  auto* PreviewLabel = NewChildControl<TLabel>(Panel3, Bounds(8, 14, 48, 13));
  PreviewLabel->SetCaption(QStringLiteral("&Preview:"));
  CBPreview = NewChildControl<TComboFlat>(Panel3, Bounds(60, 10, 110, 21));
  // The order matters: refreshPreview chooses the mode by item index, 0 for Normal and 1 for
  // Proportional, while CBPreviewChange compares the text "Hidden". A new item in front would
  // shift the modes.
  for (const char* Item : {"Normal", "Proportional", "Stretch", "Hidden"}) CBPreview->Add(QString::fromLatin1(Item));
  CBPreview->SetItemIndex(1);
  CBPreview->OnChange = TNotifyEvent(this, &TFiltersEditor::CBPreviewChange);
  PreviewLabel->SetFocusControl(CBPreview);
  Panel4 = plainPanel(Panel3, Bounds(DesignedWidth - 90, 0, 90, 41), alRight);
  BOK = NewChildControl<TButton>(Panel4, Bounds(6, 8, 75, 25));
  BOK->SetCaption(QStringLiteral("OK"));
  BOK->SetDefault(true);
  BOK->SetModalResult(mrOk);

  PageControl1 = NewChildControl<TPageControl>(this, Bounds(126, 0, DesignedWidth - 126, 350), alClient);
  TabSheet1 = sheet(PageControl1, QStringLiteral("Preview"));
  Image = NewChildControl<TDraw3D>(TabSheet1, Bounds(0, 0, 400, 300), alClient);
  Image->SetBevelOuter(bvNone);
  Image->BackImage()->SetMode(pbmCustom);
  Image->IDefaultCanvas = QStringLiteral("TGDIPlusCanvas");
  Image->OnResize = TNotifyEvent(this, &TFiltersEditor::ImageResize);
  TabHistogram = sheet(PageControl1, QStringLiteral("Histogram"));
  buildHistogram();
  PageControl1->SetActivePage(TabSheet1);
  PageControl1->OnChange = TNotifyEvent(this, &TFiltersEditor::PageControl1Change);

  Creator = new TFormCreator(Properties);
  Creator->OnChange = TNotifyEvent(this, &TFiltersEditor::FiltersChanged);
  Timer1 = new TTimer(this);
  Timer1->SetInterval(1);
  Timer1->SetOnTimer(TNotifyEvent(this, &TFiltersEditor::Timer1Timer));

  // The current size is the fallback, so a first start without stored options keeps the designed
  // size.
  SetHeight(TeeReadIntegerOption(HeightOption, Height()));
  SetWidth(TeeReadIntegerOption(WidthOption, Width()));
  OnShow = TNotifyEvent(this, &TFiltersEditor::FormShow);
  OnClose = TCloseEvent(this, &TFiltersEditor::FormClose);
}

// IBitmap is made by refreshPreview on first use and is the editor's own. Picture and FilterItems
// are left alone, as the caller owns them.
TFiltersEditor::~TFiltersEditor() { delete IBitmap; }

// Builds four rows of label, edit and up-down, 28 pixels apart from Y = 8, so the last one starts
// at 92. The table holds the addresses of the member pointers, which lets one loop fill all of
// them. OnChange is connected last, after the text, limit and associate are set, so this setup
// cannot call regionChange.
void TFiltersEditor::buildRegionSheet() {
  struct TField {
    const char* Caption;
    TEdit** Edit;
    TUpDown** UpDown;
  } Fields[] = {{"&Left:", &ELeft, &UDLeft},
                {"&Top:", &ETop, &UDTop},
                {"&Width:", &EWidth, &UDWidth},
                {"&Height:", &EHeight, &UDHeight}};
  Integer Y = 8;
  for (const TField& F : Fields) {
    auto* L = NewChildControl<TLabel>(TabRegion, Bounds(4, Y + 4, 40, 13));
    L->SetCaption(QString::fromLatin1(F.Caption));
    *F.Edit = NewChildControl<TEdit>(TabRegion, Bounds(48, Y, 45, 21));
    (*F.Edit)->SetText(QStringLiteral("0"));
    *F.UpDown = NewChildControl<TUpDown>(TabRegion, Bounds(93, Y, 16, 21));
    (*F.UpDown)->SetMax(MaxRegion);
    (*F.UpDown)->SetAssociate(*F.Edit);
    (*F.Edit)->OnChange = TNotifyEvent(this, &TFiltersEditor::regionChange);
    L->SetFocusControl(*F.Edit);
    Y += 28;
  }
}

void TFiltersEditor::buildHistogram() {
  Chart1 = NewChildControl<TChart>(TabHistogram, Bounds(0, 0, 400, 300), alClient);
  Chart1->SetColor(clWhite);
  Chart1->SetView3D(false);
  Chart1->Title()->SetVisible(false);
  Chart1->Legend()->SetAlignment(laBottom);
  Chart1->Legend()->SetCheckBoxes(true);
  Chart1->BackWall()->SetVisible(false);
  Chart1->LeftAxis()->Axis()->SetVisible(false);
  Chart1->BottomAxis()->Axis()->SetVisible(false);
  // Red, green, blue, alpha is also the order of the Counts arrays in PageControl1Change; the two
  // must stay in step.
  Series1 = histogramSeries(Chart1, QStringLiteral("Red"), clRed);
  Series2 = histogramSeries(Chart1, QStringLiteral("Green"), clGreen);
  Series3 = histogramSeries(Chart1, QStringLiteral("Blue"), clNavy);
  Series4 = histogramSeries(Chart1, QStringLiteral("Alpha"), clBlack);
}

// Edits go straight into AFilters as they are made; the result only tells whether the dialog was
// closed with OK. The editor is freed on every way out, after the result has been taken.
bool TFiltersEditor::ShowEditor(TComponent* AOwner, TGraphic* APicture, TFilterItems* AFilters) {
  auto* Editor = new TFiltersEditor(AOwner);
  const TScopeExit Free([Editor] { Editor->Free(); });
  Editor->Picture = APicture;
  Editor->FilterItems = AFilters;
  return Editor->ShowModal() == mrOk;
}

bool TFiltersEditor::ShowEditor(TComponent* AOwner, TTeePicture* APicture) {
  const bool Result = ShowEditor(AOwner, APicture->Graphic(), APicture->Filters());
  if (Result) APicture->Repaint();
  return Result;
}

// Embeds the editor in AParent instead of showing it modally. OK is hidden because there is no
// modal loop for it to end. The form is owned by AParent's owner and stays alive after the return.
TFiltersEditor* TFiltersEditor::InsertForm(TTeePicture* APicture, TWinControl* AParent) {
  auto* Editor = new TFiltersEditor(AParent->Owner());
  Editor->Picture = APicture->Graphic();
  Editor->FilterItems = APicture->Filters();
  Editor->BOK->SetVisible(false);
  Editor->SetAlign(alClient);
  TTeeVCL::AddFormTo(Editor, AParent);
  return Editor;
}

// The histogram is only marked as out of date here; the counts are taken again the next time
// PageControl1Change runs with that tab active.
void TFiltersEditor::SetPicture(TGraphic* APicture) {
  Picture = APicture;
  refreshPreview();
  HistogramReady = false;
}

// The row's object is the filter itself, put there by FormShow or BAddClick. Gives nullptr when no
// row is selected, which callers have to check.
TTeeFilter* TFiltersEditor::selected() const {
  const Integer Index = Filters->ItemIndex();
  return Index < 0 ? nullptr : static_cast<TTeeFilter*>(Filters->Items()->Objects(Index));
}

void TFiltersEditor::FormShow(TObject*) {
  // The list is refilled from scratch, so showing the form again does not double the rows. A null
  // FilterItems counts as an empty list.
  Filters->Items()->Clear();
  const Integer Count = FilterItems ? FilterItems->Count() : 0;
  for (Integer I = 0; I < Count; ++I) {
    TTeeFilter* F = FilterItems->Items(I);
    Filters->Items()->AddObject(F->Description(), F);
    Filters->SetChecked(I, F->Enabled());
  }
  CBPreview->SetEnabled(Picture != nullptr);
  PageProps->SetActivePage(Properties);
  if (Count > 0) {
    Filters->SetItemIndex(0);
    FiltersClick(this);
    FiltersChanged(this);
  }
  PageProps->SetVisible(Count > 0);
  TeeCallControlHook(this);
}

void TFiltersEditor::FormClose(TObject*, TCloseAction&) {
  // A maximized form would store the screen's size, and the next start would open that large
  // without being maximized.
  if (WindowState() == wsMaximized) return;
  TeeSaveIntegerOption(HeightOption, Height());
  TeeSaveIntegerOption(WidthOption, Width());
}

void TFiltersEditor::Timer1Timer(TObject*) {
  // Switched off first, so that one start of the timer leads to a single FiltersClick.
  Timer1->SetEnabled(false);
  FiltersClick(this);
}

void TFiltersEditor::updateButtons() {
  const Integer Index = Filters->ItemIndex();
  BDelete->SetEnabled(Index >= 0);
  BMoveUp->SetEnabled(Index > 0);
  // With no selection Index is -1, which would pass the comparison whenever rows exist; the
  // BDelete test rules that out. With three rows and Index 2, 2 < 2 fails and the last row cannot
  // move down.
  BMoveDown->SetEnabled(BDelete->Enabled() && Index < Filters->Items()->Count() - 1);
}

// Freeing a control takes it out of its parent, so the next one becomes number 0 and the loop ends
// when the sheet is empty.
void TFiltersEditor::freeSettings() {
  while (Properties->ControlCount() > 0) Properties->Controls(0)->Free();
}

void TFiltersEditor::FiltersClick(TObject*) {
  // Loading the region below changes the edits, whose OnChange is regionChange. The flag makes it
  // ignore those changes; otherwise merely selecting a filter would write values back and filter
  // the picture again for each field.
  IChanging = true;
  const TScopeExit Done([this] { IChanging = false; });
  updateButtons();
  freeSettings();
  TTeeFilter* Filter = selected();
  if (Filter) {
    Creator->Items->Clear();
    Creator->IPosY = 8;
    Creator->Instance = Filter;
    Creator->IChanging = true;
    {
      // This inner scope limits the creator's flag to CreateEditor and clears it even if that
      // throws. Later changes by the user then find it off.
      const TScopeExit Built([this] { Creator->IChanging = false; });
      Filter->CreateEditor(Creator, TNotifyEvent(this, &TFiltersEditor::FiltersChanged));
    }
    // The sheet was emptied above, so any control on it now was made for this filter.
    const bool HasOptions = Properties->ControlCount() > 0;
    Properties->SetTabVisible(HasOptions);
    TabRegion->SetTabVisible(Filter->AllowRegion);
    if (HasOptions || Filter->AllowRegion) {
      TeeCallControlHook(Properties);
      PageProps->SetVisible(true);
      // Moves off a tab that has just been hidden. When a filter has both options and a region,
      // the tab the user was on stays active.
      if (!HasOptions) PageProps->SetActivePage(TabRegion);
      if (!Filter->AllowRegion) PageProps->SetActivePage(Properties);
      TFilterRegion* Region = Filter->Region();
      UDLeft->SetPosition(Region->Left);
      UDTop->SetPosition(Region->Top);
      UDWidth->SetPosition(Region->Width);
      UDHeight->SetPosition(Region->Height);
    }
  }
  // The tab flags may still be those of an earlier filter when nothing is selected, hence the test
  // of Filter as well.
  PageProps->SetVisible(Filter != nullptr && (Properties->TabVisible() || TabRegion->TabVisible()));
}

// The preview comes first because it renews IBitmap, which the histogram counts. Clearing
// HistogramReady before the last call makes a visible histogram recount at once, while a hidden
// one waits until its tab is opened.
void TFiltersEditor::FiltersChanged(TObject*) {
  refreshPreview();
  if (Assigned(Changed)) Changed(this);
  if (Picture && Assigned(Picture->OnChange)) Picture->OnChange(this);
  HistogramReady = false;
  PageControl1Change(this);
}

void TFiltersEditor::refreshPreview() {
  if (!Picture) return;
  if (!IBitmap) IBitmap = new TBitmap();
  // Each refresh starts from the unfiltered picture. Filtering the previous IBitmap again would
  // pile up the effects, a blur growing with every change.
  TTeePicture::AssignGraphic(IBitmap, Picture);
  if (FilterItems) FilterItems->ApplyTo(IBitmap);
  TBackImage* Back = Image->BackImage();
  Back->Assign(IBitmap);
  switch (CBPreview->ItemIndex()) {
    case 0:
      Back->SetMode(pbmCustom);
      Back->SetBounds(TRect(0, 0, 0, 0));
      break;
    case 1:
      Back->SetMode(pbmCustom);
      Back->SetBounds(proportional(IBitmap, Image->Width(), Image->Height()));
      break;
    default: Back->SetMode(pbmStretch); break;
  }
}

// Counts only when the histogram tab is active and the counts are out of date, since it visits
// every pixel. The bitmap counted is the filtered one, as the preview shows it.
void TFiltersEditor::PageControl1Change(TObject*) {
  if (PageControl1->ActivePage() != TabHistogram || HistogramReady) return;
  const std::array<TFastLineSeries*, 4> Series{Series1, Series2, Series3, Series4};
  for (TFastLineSeries* S : Series) S->Clear();
  if (!IBitmap) return;
  // Counts per byte value of red, green, blue and alpha.
  std::array<std::array<Integer, 256>, 4> Counts{};
  const bool HasAlpha = IBitmap->PixelFormat() == pf32bit;
  Series4->SetActive(HasAlpha);
  TBitmap Rows;
  TBitmap* Source = IBitmap;
  // Formats other than 32 bits are converted to 24 bits, so that the loop meets only 3 or 4 bytes
  // a pixel. The conversion works on a copy and leaves IBitmap's format as it was.
  if (!HasAlpha) {
    Rows.Assign(IBitmap);
    Rows.SetPixelFormat(pf24bit);
    Source = &Rows;
  }
  const Integer Step = HasAlpha ? 4 : 3;
  for (Integer Y = 0; Y < Source->Height(); ++Y) {
    const auto* P = static_cast<const Byte*>(Source->ScanLine(Y));
    for (Integer X = 0; X < Source->Width(); ++X, P += Step) {
      // Bytes lie in the order blue, green, red, alpha. A pixel stored as 10, 20, 30 adds one to
      // red at 30, green at 20 and blue at 10.
      ++Counts[0][P[2]];
      ++Counts[1][P[1]];
      ++Counts[2][P[0]];
      if (HasAlpha) ++Counts[3][P[3]];
    }
  }
  for (size_t I = 0; I < Series.size(); ++I) {
    Series[I]->BeginUpdate();
    // All 256 values are added, zero counts included, so each line spans the full range. The
    // update pair keeps the chart from reacting to every single point.
    for (Integer V = 0; V < 256; ++V) Series[I]->AddXY(V, Counts[I][size_t(V)]);
    Series[I]->EndUpdate();
  }
  HistogramReady = true;
}

void TFiltersEditor::BAddClick(TObject*) {
  const TClass FilterClass = TFilterGallery::Choose(this, Picture);
  // Choose gives null when the gallery is cancelled. Without a filter list there is nowhere to
  // add, so the choice is dropped.
  if (!FilterClass || !FilterItems) return;
  TTeeFilter* Filter = FilterItems->Add(FilterClass);
  const Integer Index = Filters->Items()->AddObject(Filter->Description(), Filter);
  Filters->SetChecked(Index, true);
  Filters->SetItemIndex(Index);
  // FiltersClick builds the settings of the new filter and FiltersChanged then shows its effect;
  // both are needed, as neither calls the other.
  FiltersClick(this);
  FiltersChanged(this);
  TeeCallControlHook(this);
  PageProps->SetActivePageIndex(0);
}

void TFiltersEditor::BDeleteClick(TObject*) {
  Integer Index = Filters->ItemIndex();
  if (Index < 0) return;
  // The filter has to be freed before its row goes, because selected() finds it through that row.
  // Freeing it also takes it out of its collection.
  selected()->Free();
  Filters->Items()->Delete(Index);
  // The selection stays at the same position or falls back to the new last row. Deleting row 2 of
  // three gives min(2, 1) = 1; deleting the only row gives min(0, -1) = -1, meaning none is left.
  Index = std::min(Index, Filters->Items()->Count() - 1);
  if (Index < 0) {
    freeSettings();
  } else {
    Filters->SetItemIndex(Index);
    FiltersClick(this);
  }
  updateButtons();
  PageProps->SetVisible(Index >= 0);
  FiltersChanged(this);
}

// Swaps the selected filter with the one Delta rows away, in the list box and in the collection,
// so that both keep the same order. A move past either end does nothing.
void TFiltersEditor::move(Integer Delta) {
  const Integer Index = Filters->ItemIndex();
  const Integer Other = Index + Delta;
  if (Index < 0 || Other < 0 || Other >= Filters->Items()->Count()) return;
  TTeeFilter* Moving = selected();
  auto* Neighbour = static_cast<TTeeFilter*>(Filters->Items()->Objects(Other));
  // Read before the swap, since the first SetChecked below overwrites this row's mark.
  const bool CheckedHere = Filters->Checked(Index);
  Filters->Items()->Exchange(Index, Other);
  Filters->SetChecked(Index, Filters->Checked(Other));
  Filters->SetChecked(Other, CheckedHere);
  // For A, B, C with B moving up, B takes index 0, which already pushes A to 1; setting A to
  // Index, also 1, confirms it. The order becomes B, A, C.
  Moving->SetIndex(Neighbour->Index());
  Neighbour->SetIndex(Index);
  Filters->SetItemIndex(Other);
  updateButtons();
  FiltersChanged(this);
}

void TFiltersEditor::BMoveUpClick(TObject*) { move(-1); }

void TFiltersEditor::BMoveDownClick(TObject*) { move(1); }

void TFiltersEditor::FiltersClickCheck(TObject*) {
  if (TTeeFilter* Filter = selected()) Filter->SetEnabled(Filters->Checked(Filters->ItemIndex()));
  FiltersChanged(this);
}

void TFiltersEditor::regionChange(TObject* Sender) {
  TTeeFilter* Filter = selected();
  // Ignores the changes FiltersClick makes while loading a filter's region, and edits made with no
  // filter selected.
  if (IChanging || !Filter) return;
  TFilterRegion* Region = Filter->Region();
  // Only the field whose edit changed is written. The number comes from the up-down, which keeps
  // it within its limits, and not from the edit's text.
  if (Sender == ELeft) Region->Left = UDLeft->Position();
  if (Sender == ETop) Region->Top = UDTop->Position();
  if (Sender == EWidth) Region->Width = UDWidth->Position();
  if (Sender == EHeight) Region->Height = UDHeight->Position();
  FiltersChanged(this);
}

void TFiltersEditor::CBPreviewChange(TObject*) {
  if (CBPreview->Text() == QStringLiteral("Hidden")) {
    Image->BackImage()->Assign(nullptr);
    return;
  }
  FiltersChanged(this);
}

// The proportional bounds depend on the panel's size, so they have to be worked out again.
void TFiltersEditor::ImageResize(TObject*) { refreshPreview(); }

// ---------------------------------------------------------------------------
// TFilterGallery

TFilterGallery::TFilterGallery(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("Filter Gallery"));
  SetClientWidth(518);
  SetClientHeight(450);
  SetPosition(poOwnerFormCenter);
  SetParentFont(true);
  Panel1 = plainPanel(this, Bounds(0, 409, 518, 41), alBottom);
  Panel2 = plainPanel(Panel1, Bounds(338, 0, 180, 41), alRight);
  BOK = NewChildControl<TButton>(Panel2, Bounds(8, 8, 75, 25));
  BOK->SetCaption(QStringLiteral("OK"));
  BOK->SetDefault(true);
  BOK->SetEnabled(false);
  BOK->SetModalResult(mrOk);
  // BOKClick records the chosen class; the modal result alone would close the form without it.
  BOK->OnClick = TNotifyEvent(this, &TFilterGallery::BOKClick);
  Button2 = NewChildControl<TButton>(Panel2, Bounds(96, 8, 75, 25));
  Button2->SetCaption(QStringLiteral("Cancel"));
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);
  PageControl1 = NewChildControl<TPageControl>(this, Bounds(0, 0, 518, 409), alClient);
  PageControl1->OnChange = TNotifyEvent(this, &TFilterGallery::PageControl1Change);
  TabSheet1 = sheet(PageControl1, QStringLiteral("Standard"));
  ChartGalleryPanel1 = NewChildControl<TChartGalleryPanel>(TabSheet1, Bounds(0, 0, 510, 381), alClient);
  setupGallery(ChartGalleryPanel1);
  OnShow = TNotifyEvent(this, &TFilterGallery::FormShow);
}

void TFilterGallery::setupGallery(TChartGalleryPanel* Gallery) {
  Gallery->SetColor(clWhite);
  Gallery->HorzScrollBar()->SetVisible(false);
  Gallery->VertScrollBar()->SetIncrement(33);
  Gallery->VertScrollBar()->SetTracking(true);
  Gallery->OnSelectedChart = TNotifyEvent(this, &TFilterGallery::BOKClick);
  // OK stays disabled until a gallery reports a selection. As all galleries are set up here, this
  // holds for the added pages too.
  Gallery->OnChangeChart = TNotifyEvent([this](TObject*) { BOK->SetEnabled(true); });
}

// Gives the chosen filter class, or nullptr if the dialog was not closed with OK. SelectedFilter
// is read before the scope exit frees the form.
TClass TFilterGallery::Choose(TComponent* AOwner, TGraphic* ASample) {
  auto* Gallery = new TFilterGallery(AOwner);
  const TScopeExit Free([Gallery] { Gallery->Free(); });
  Gallery->Sample = ASample;
  return Gallery->ShowModal() == mrOk ? Gallery->SelectedFilter : nullptr;
}

void TFilterGallery::addSample(TChartGalleryPanel* Gallery, TClass FilterClass, TGraphic* Picture) {
  TTeeSeriesType* LineType = TeeSeriesTypesList()->Find(TLineSeries::StaticClass(), 0);
  if (!LineType) return;
  auto* Chart = static_cast<TGalleryChart*>(Gallery->CreateChart(LineType));
  // The line chart serves only as a frame: its series and axes go, leaving the filtered back image
  // and a title.
  Chart->FreeAllSeries();
  Chart->SetView3D(false);
  Chart->SetAxisVisible(false);
  // A temporary filter outside any collection, made just to ask for its description and freed at
  // the end of the method.
  std::unique_ptr<TTeeFilter> Probe(static_cast<TTeeFilter*>(FilterClass->Create(static_cast<TCollection*>(nullptr))));
  Chart->Title()->SetCaption(Probe->Description());
  TBackImage* Back = Chart->BackImage();
  if (Picture) Back->Assign(Picture);
  Back->SetInside(true);
  // This filter is also the record of what the sample stands for: BOKClick reads the class of the
  // chart's first filter.
  Back->Filters()->Add(FilterClass)->PrepareForGallery();
}

void TFilterGallery::FormShow(TObject*) {
  ChartGalleryPanel1->SetDisplaySub(false);
  const Integer PerPage = std::max(ChartGalleryPanel1->NumRows(), Integer(4)) * ChartGalleryPanel1->NumCols();
  TChartGalleryPanel* Gallery = ChartGalleryPanel1;
  const std::vector<String>& Names = TeeFilterClassNames();
  // Side is the width of one gallery column, so a panel 510 wide with 3 columns gives pictures of
  // at most 170 pixels. The maximum with 1 avoids a division by zero.
  const std::unique_ptr<TBitmap> Picture =
      thumbnail(Sample, ChartGalleryPanel1->Width() / std::max(ChartGalleryPanel1->NumCols(), Integer(1)));
  for (Integer I = 0; I < Integer(Names.size()); ++I) {
    if (I > 1 && I % PerPage == 1) {
      TTabSheet* Page = sheet(PageControl1, ChartMessage(msgExtendedPage));
      Gallery = NewChildControl<TChartGalleryPanel>(Page, Bounds(0, 0, 510, 381), alClient);
      Gallery->SetDisplaySub(false);
      setupGallery(Gallery);
    }
    // Names without a registered class are passed over, but still count towards the page.
    if (TClass C = GetClass(Names[size_t(I)])) addSample(Gallery, C, Picture.get());
  }
  // The charts are laid out once all samples are in place, on every page, as the added pages have
  // galleries of their own.
  for (Integer I = 0; I < PageControl1->PageCount(); ++I)
    for (Integer J = 0; J < PageControl1->Pages(I)->ControlCount(); ++J)
      if (auto* G = dynamic_cast<TChartGalleryPanel*>(PageControl1->Pages(I)->Controls(J))) G->ResizeCharts();
  PageControl1Change(this);
  TeeCallControlHook(this);
}

// Finds the gallery by its type, since the added pages keep no member pointing to theirs. Gives
// nullptr when no page is active or the page holds no gallery.
TChartGalleryPanel* TFilterGallery::activeGallery() const {
  TTabSheet* Page = PageControl1->ActivePage();
  if (!Page) return nullptr;
  for (Integer I = 0; I < Page->ControlCount(); ++I)
    if (auto* G = dynamic_cast<TChartGalleryPanel*>(Page->Controls(I))) return G;
  return nullptr;
}

// Serves the OK button and the galleries' OnSelectedChart. The latter has no button behind it, so
// the modal result is set here as well. Only the selection on the visible page counts.
void TFilterGallery::BOKClick(TObject*) {
  TChartGalleryPanel* Gallery = activeGallery();
  TGalleryChart* Chart = Gallery ? Gallery->SelectedChart() : nullptr;
  if (!Chart || Chart->BackImage()->Filters()->Count() == 0) return;
  SelectedFilter = Chart->BackImage()->Filters()->Items(0)->ClassType();
  SetModalResult(mrOk);
}

void TFilterGallery::PageControl1Change(TObject*) {
  TChartGalleryPanel* Gallery = activeGallery();
  // Selects the first chart of a page that has no selection yet; coming back to a page keeps the
  // earlier choice.
  if (Gallery && Gallery->Charts().Count() > 0 && !Gallery->SelectedChart())
    Gallery->SelectChart(Gallery->GetChart(0));
}
