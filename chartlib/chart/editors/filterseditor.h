// The dialog that edits a picture's filter list in place: add a filter
// chosen from a gallery of live samples, delete, move up or down, switch on
// or off, edit its settings and region, and watch the filtered picture and
// its colour histogram.  The settings controls are built by each filter
// through a TFormCreator on the Options sheet.  There is no undo: every
// edit takes effect at once.
#pragma once

#include "platform/ui/windowing/forms.h"

class TBitmap;
class TButton;
class TChart;
class TChartGalleryPanel;
class TCheckListBox;
class TComboFlat;
class TDraw3D;
class TEdit;
class TFastLineSeries;
class TFilterItems;
class TFormCreator;
class TGraphic;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TSplitter;
class TTabSheet;
class TTeeFilter;
class TTeePicture;
class TTimer;
class TUpDown;

class TFiltersEditor : public TForm {
  RTL_CLASS(TFiltersEditor, TForm)
public:
  explicit TFiltersEditor(TComponent* AOwner);
  ~TFiltersEditor() override;

  // Edits AFilters on APicture modally; True when closed with OK.
  static bool ShowEditor(TComponent* AOwner, TGraphic* APicture, TFilterItems* AFilters);
  // The picture's graphic and filters; on True the picture repaints.
  static bool ShowEditor(TComponent* AOwner, TTeePicture* APicture);
  // The editor embedded in AParent, without its OK button.
  static TFiltersEditor* InsertForm(TTeePicture* APicture, TWinControl* AParent);

  void SetPicture(TGraphic* APicture);
  // Preview, Changed, the picture's OnChange, the histogram.
  void FiltersChanged(TObject* Sender);
  // Shows the selected filter's buttons, settings and region.
  void FiltersClick(TObject* Sender);

  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TSpeedButton* BAdd = nullptr;
  TSpeedButton* BDelete = nullptr;
  TSpeedButton* BMoveUp = nullptr;
  TSpeedButton* BMoveDown = nullptr;
  TCheckListBox* Filters = nullptr;
  TSplitter* Splitter2 = nullptr;
  TPageControl* PageProps = nullptr;
  TTabSheet* Properties = nullptr;
  TTabSheet* TabRegion = nullptr;
  TEdit* ELeft = nullptr;
  TEdit* ETop = nullptr;
  TEdit* EWidth = nullptr;
  TEdit* EHeight = nullptr;
  TUpDown* UDLeft = nullptr;
  TUpDown* UDTop = nullptr;
  TUpDown* UDWidth = nullptr;
  TUpDown* UDHeight = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TDraw3D* Image = nullptr;
  TTabSheet* TabHistogram = nullptr;
  TChart* Chart1 = nullptr;
  TFastLineSeries* Series1 = nullptr;
  TFastLineSeries* Series2 = nullptr;
  TFastLineSeries* Series3 = nullptr;
  TFastLineSeries* Series4 = nullptr;
  TPanel* Panel3 = nullptr;
  TComboFlat* CBPreview = nullptr;
  TPanel* Panel4 = nullptr;
  TButton* BOK = nullptr;
  TTimer* Timer1 = nullptr;

  TFormCreator* Creator = nullptr;
  TBitmap* IBitmap = nullptr;
  bool IChanging = true;
  bool HistogramReady = false;
  TNotifyEvent Changed;
  TFilterItems* FilterItems = nullptr;
  TGraphic* Picture = nullptr;

  // Counts the preview bitmap's colours when the histogram sheet shows and
  // the counts are stale.
  void PageControl1Change(TObject* Sender);
  void BAddClick(TObject* Sender);
  void BDeleteClick(TObject* Sender);
  void BMoveUpClick(TObject* Sender);
  void BMoveDownClick(TObject* Sender);
  void FiltersClickCheck(TObject* Sender);
  void CBPreviewChange(TObject* Sender);

private:
  void buildRegionSheet();
  void buildHistogram();
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Timer1Timer(TObject* Sender);
  void ImageResize(TObject* Sender);
  void regionChange(TObject* Sender);
  TTeeFilter* selected() const;
  void updateButtons();
  void freeSettings();
  void move(Integer Delta);
  void refreshPreview();
};

// The filters as sample pictures, 4 columns, on a "Standard" sheet and
// "Extended" sheets after it.
class TFilterGallery : public TForm {
  RTL_CLASS(TFilterGallery, TForm)
public:
  explicit TFilterGallery(TComponent* AOwner);

  // The chosen filter class, or nil when cancelled.
  static TClass Choose(TComponent* AOwner, TGraphic* ASample);

  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TChartGalleryPanel* ChartGalleryPanel1 = nullptr;
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TButton* BOK = nullptr;
  TButton* Button2 = nullptr;

  TGraphic* Sample = nullptr;
  TClass SelectedFilter = nullptr;

  void FormShow(TObject* Sender);
  void BOKClick(TObject* Sender);
  void PageControl1Change(TObject* Sender);

private:
  void setupGallery(TChartGalleryPanel* Gallery);
  void addSample(TChartGalleryPanel* Gallery, TClass FilterClass, TGraphic* Picture);
  TChartGalleryPanel* activeGallery() const;
};
