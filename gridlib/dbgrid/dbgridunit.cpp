/*
 * Creates, hands out and frees the objects that all data grids share: default style and centre,
 * picture lists, cell parameters and filter list items, along with the global shortcuts and search
 * colours. InitializeDBGridsEh has to run before the accessors return anything but null, and
 * FinalizeDBGridsEh frees the objects and makes them null again. The pictures are drawn pixel by
 * pixel by name and added to two image lists, where their position is their identity. A few
 * free-standing helpers for component paths, rectangles and a nested wait cursor complete the
 * unit.
 */
#include "gridlib/dbgrid/dbgridunit.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/dbgrid/columninterceptors.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/customizecolumnsdlg.h"
#include "gridlib/dbgrid/dbgridfinddlg.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/messages.h"

#include <memory>

// These settings hold neutral values until InitializeDBGridsEh assigns the working ones;
// FinalizeDBGridsEh does not reset the shortcuts or colours.
TShortCut GridIncSearchShortCutEh = scNone;
TShortCut GridIncSearchNextShortCutEh = scNone;
TShortCut GridIncSearchPriorShortCutEh = scNone;
TShortCut GridValueFromPrevRecordShortCutEh = scNone;
TShortCut GridFindDialogShortCutEh = scNone;
TShortCut GridTitleFilterEditShortCutEh = scNone;
Integer GridIncSearchTimeOutEh = 0;
TColor GridIncSearchHighlightColorEh = clNone;
TColor GridIncSearchHighlightFontColorEh = clNone;
String DBGridEhEmptyDataInfoText;

namespace {

TDBGridEhStyle* DefaultDBGridEhStyle = nullptr;
TDBGridEhCenter* DefaultDBGridEhCenter = nullptr;
TCustomImageList* DBGridIndicatorImages = nullptr;
TCustomImageList* SortMarkerImages = nullptr;
Integer WaitCursorCount = 0;
TColCellParamsEh* SharedCellParams = nullptr;
TColCellParamsEh* SharedTextValueCellParams = nullptr;
TPopupListboxItemEhLine* FilterListLineItem = nullptr;
TPopupListboxItemEhSort* FilterListSortItems[2] = {};  // ascending, descending
TPopupListboxItemEhSpec* FilterListSpecItems[6] = {};  // by TPopupListboxItemEhSpecType
TPopupListboxItemEhData* FilterListDataItem = nullptr;
// The cursor found by the outermost StartWaitCursorEh, put back when the count returns to 0.
TCursor SavedCursor = crDefault;

// The white arrow's mask, and its stand-in background when the search
// highlight is that very colour (the mask would swallow it).
constexpr TColor ArrowMaskTeal = 0x808000;
constexpr TColor TealStandIn = 0x7F7F00;
constexpr TColor MaskMagenta = 0xFF00FF;
constexpr TColor MaskWhite = 0xFFFFFF;
constexpr int IndicatorWidth = 6, IndicatorHeight = 11;
constexpr int MarkerWidth = 10, MarkerHeight = 9;
// Five pictures masked with white, the white arrow at index 5 and the search arrow at index 6.
// Adding a picture means changing both this count and IncSearchImage.
constexpr int IndicatorImageCount = 7;
constexpr int IncSearchImage = 6;
// the grey of the sort-marker drawings
constexpr TColor MarkerGrey = 0x808080;

// The whole bitmap is filled with the later mask colour, so whatever is not drawn on becomes
// transparent. The caller owns the result.
std::unique_ptr<TBitmap> blankBitmap(int Width, int Height, TColor Background) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  Bitmap->Canvas()->Brush()->SetColor(Background);
  Bitmap->Canvas()->FillRect(TRect(0, 0, Width, Height));
  return Bitmap;
}

// A right-pointing arrow: column X covers rows 1 + X .. 9 - X.
void drawIndicatorArrow(TCanvas* Canvas, TColor Color) {
  // Column 0 covers rows 1 to 9 and column 4 only row 5, so the columns hold 9, 7, 5, 3 and 1
  // pixels.
  for (int X = 0; X < 5; ++X)
    for (int Y = 1 + X; Y <= 9 - X; ++Y) Canvas->SetPixels(X, Y, Color);
}

// The drawing of one named picture of the two lists.
std::unique_ptr<TBitmap> drawPicture(const char* Name) {
  const String Id = QString::fromLatin1(Name);
  // Sort marker names also begin with DB, so DBSM has to be excluded before the rest count as row
  // indicators.
  const bool Indicator = Id.startsWith(QLatin1String("DB")) && !Id.startsWith(QLatin1String("DBSM"));
  if (Indicator) {
    // A white arrow would vanish on a white background masked with white, hence its own teal
    // background.
    const bool White = Id == QLatin1String("DBGARROWEHW");
    auto Bitmap = blankBitmap(IndicatorWidth, IndicatorHeight, White ? ArrowMaskTeal : MaskWhite);
    TCanvas* C = Bitmap->Canvas();
    if (Id == QLatin1String("DBGARROWEH") || White) {
      drawIndicatorArrow(C, White ? MaskWhite : clBlack);
    } else if (Id == QLatin1String("DBEDITEH")) {
      for (int Y = 1; Y <= 9; ++Y) C->SetPixels(2, Y, clBlack);  // an I-beam
      for (int X : {1, 3}) {
        C->SetPixels(X, 1, clBlack);
        C->SetPixels(X, 9, clBlack);
      }
    } else if (Id == QLatin1String("DBINSERTEH")) {
      // D runs along four lines that cross at column 2, row 5: horizontal, vertical and both
      // diagonals, covering columns 0 to 4 and rows 3 to 7.
      for (int D = -2; D <= 2; ++D) {  // an asterisk
        C->SetPixels(2 + D, 5, clBlack);
        C->SetPixels(2, 5 + D, clBlack);
        C->SetPixels(2 + D, 5 + D, clBlack);
        C->SetPixels(2 + D, 5 - D, clBlack);
      }
    } else {
      // Reached by every indicator name not matched above, DBMULTIDOTEH among them.
      for (int X : {2, 3})
        for (int Y : {4, 5}) C->SetPixels(X, Y, clBlack);  // a dot
      if (Id == QLatin1String("DBMULTIARROWEH")) drawIndicatorArrow(C, clBlack);
    }
    return Bitmap;
  }
  const bool DropDown = Id == QLatin1String("DROPDOWNEH");
  auto Bitmap = blankBitmap(MarkerWidth, MarkerHeight, DropDown ? MaskWhite : MaskMagenta);
  TCanvas* C = Bitmap->Canvas();
  if (DropDown) {
    // Row 0 spans columns 2 to 8 and row 3 only column 5, giving 7, 5, 3 and 1 pixels.
    for (int Row = 0; Row < 4; ++Row)  // a small down-pointing triangle
      for (int X = 2 + Row; X <= 8 - Row; ++X) C->SetPixels(X, 3 + Row, clBlack);
    return Bitmap;
  }
  // Matching by prefix gives DBSMDOWNEH_1 the same drawing as DBSMDOWNEH. Any other name that gets
  // this far is drawn pointing up.
  const bool Down = Id.startsWith(QLatin1String("DBSMDOWN"));
  // Row 0 is 9 pixels wide and row 4 a single one. Pointing down they lie at Y 2 and 6, pointing
  // up at Y 6 and 2.
  for (int Row = 0; Row < 5; ++Row) {  // a triangle, widest row first when pointing down
    const int Y = Down ? 2 + Row : 6 - Row;
    for (int X = Row; X <= 8 - Row; ++X) C->SetPixels(X, Y, MarkerGrey);
  }
  return Bitmap;
}

// Mask must be the background drawPicture uses for this name, otherwise the background shows as
// part of the picture.
void addPicture(TCustomImageList* List, const char* Name, TColor Mask) {
  std::unique_ptr<TBitmap> Bitmap = drawPicture(Name);
  List->AddMasked(Bitmap.get(), Mask);
}

// The list has no owner component, so whoever calls this must free it.
TCustomImageList* newImageList(int Width, int Height) {
  auto* List = new TImageList(nullptr);
  List->SetWidth(Width);
  List->SetHeight(Height);
  return List;
}

void loadDBGridEhImages() {
  DBGridIndicatorImages = newImageList(IndicatorWidth, IndicatorHeight);
  // The order of adding fixes the indexes: 0 to 4 here, then the white arrow at 5 and the search
  // arrow at 6.
  for (const char* Name : {"DBGARROWEH", "DBEDITEH", "DBINSERTEH", "DBMULTIDOTEH", "DBMULTIARROWEH"})
    addPicture(DBGridIndicatorImages, Name, MaskWhite);
  addPicture(DBGridIndicatorImages, "DBGARROWEHW", ArrowMaskTeal);
  RebuildIncSearchIndicatorImageEh();

  SortMarkerImages = newImageList(MarkerWidth, MarkerHeight);
  // Indexes 0 and 1 are down and up, 2 is the drop-down triangle, and 3 and 4 are a second down
  // and up pair.
  addPicture(SortMarkerImages, "DBSMDOWNEH", MaskMagenta);
  addPicture(SortMarkerImages, "DBSMUPEH", MaskMagenta);
  addPicture(SortMarkerImages, "DROPDOWNEH", MaskWhite);
  addPicture(SortMarkerImages, "DBSMDOWNEH_1", MaskMagenta);
  addPicture(SortMarkerImages, "DBSMUPEH_1", MaskMagenta);
}

// The pointer is made null before Free runs, so code called during destruction already sees null
// in the global. A null pointer is accepted.
template <typename T>
void freeAndNil(T*& Object) {
  T* Doomed = Object;
  Object = nullptr;
  if (Doomed) Doomed->Free();
}

}  // namespace

// ---------------------------------------------------------------------------
// shared objects

TDBGridEhStyle* GetDefaultDBGridEhStyle() { return DefaultDBGridEhStyle; }

// These shared objects belong to this unit: callers must not free them, and get null before
// initialization and after finalization.
TColCellParamsEh* DBGridEhCellParamsEh() { return SharedCellParams; }
TColCellParamsEh* DBGridEhTextValueCellParamsEh() { return SharedTextValueCellParams; }
TPopupListboxItemEhLine* PopupListboxItemEhLine() { return FilterListLineItem; }
TPopupListboxItemEhSort* PopupListboxItemEhSort(TSortMarkerEh Direction) {
  // Any direction other than smUpEh, including smNoneEh, yields the descending item.
  return FilterListSortItems[Direction == smUpEh ? 0 : 1];
}
TPopupListboxItemEhSpec* PopupListboxItemEhSpec(TPopupListboxItemEhSpecType Type) {
  // The index is not checked, so Type must lie in 0 to 5.
  return FilterListSpecItems[Integer(Type)];
}
TPopupListboxItemEhData* PopupListboxItemEhData() { return FilterListDataItem; }

// Drops the global pointer without freeing the style, and only if it is the current default; any
// other style leaves the default in place.
void ClearDefaultDBGridEhStyleEh(TDBGridEhStyle* Style) {
  if (DefaultDBGridEhStyle == Style) DefaultDBGridEhStyle = nullptr;
}

TDBGridEhCenter* GetDefaultDBGridEhCenter() { return DefaultDBGridEhCenter; }

void ClearDefaultDBGridEhCenterEh(TDBGridEhCenter* Center) {
  if (DefaultDBGridEhCenter == Center) DefaultDBGridEhCenter = nullptr;
}

TCustomImageList* DBGridIndicatorImagesEh() { return DBGridIndicatorImages; }

TCustomImageList* SortMarkerImagesEh() { return SortMarkerImages; }

// Call this again after changing GridIncSearchHighlightColorEh, since the picture has the colour
// drawn into it. Before the images are loaded it does nothing.
void RebuildIncSearchIndicatorImageEh() {
  if (!DBGridIndicatorImages) return;
  std::unique_ptr<TBitmap> Arrow = drawPicture("DBGARROWEHW");
  std::unique_ptr<TCustomImageList> Composer(newImageList(IndicatorWidth, IndicatorHeight));
  Composer->SetBkColor(GridIncSearchHighlightColorEh);
  if (Composer->BkColor() == ArrowMaskTeal) Composer->SetBkColor(TealStandIn);
  // Masking white turns the arrow itself transparent, so GetBitmap fills it with the background
  // colour. The result is an arrow in the highlight colour on teal, and the final AddMasked
  // removes the teal.
  Composer->AddMasked(Arrow.get(), MaskWhite);
  auto Composed = std::make_unique<TBitmap>();
  Composer->GetBitmap(0, Composed.get());
  // While loading, the list holds 6 pictures, so nothing is deleted and the new one lands at index
  // 6. Later it holds 7: the old one goes and the new one takes index 6 again. This works only
  // while the search arrow is the last picture.
  if (DBGridIndicatorImages->Count() >= IndicatorImageCount) DBGridIndicatorImages->Delete(IncSearchImage);
  DBGridIndicatorImages->AddMasked(Composed.get(), ArrowMaskTeal);
}

// ---------------------------------------------------------------------------
// routines

String GetComponentPathSection(TComponent* Component) {
  if (!Component) return String();
  if (dynamic_cast<TCustomForm*>(Component)) return Component->ClassName();
  String Path = Component->Name();
  // Climbs the owners up to the first form, whose class name goes directly in front of the dotted
  // names: Grid1 owned by Frame1 in a TMainForm gives TMainFormFrame1.Grid1. Without a form the
  // path runs up to the topmost owner.
  for (TComponent* Owner = Component->Owner(); Owner; Owner = Owner->Owner()) {
    if (dynamic_cast<TCustomForm*>(Owner)) return Owner->ClassName() + Path;
    Path = Owner->Name() + QLatin1Char('.') + Path;
  }
  return Path;
}

void SwapRectWidthHeight(TRect& R) {
  // Both sizes are read before either edge changes. The top left corner stays: (5, 5, 35, 15)
  // becomes (5, 5, 15, 35).
  const Integer Width = R.Right - R.Left;
  const Integer Height = R.Bottom - R.Top;
  R.Right = R.Left + Height;
  R.Bottom = R.Top + Width;
}

void StartWaitCursorEh() {
  // Only the outermost call saves the cursor; a nested one would save the hourglass and restore
  // that at the end.
  if (WaitCursorCount == 0) {
    SavedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
  ++WaitCursorCount;
}

void StopWaitCursorEh() {
  // A surplus call is ignored, so the count cannot fall below 0 and spoil the next pairing.
  if (WaitCursorCount <= 0) return;
  if (--WaitCursorCount == 0) Screen->SetCursor(SavedCursor);
}

// ---------------------------------------------------------------------------
// the unit

void InitializeDBGridsEh() {
  // The pointers are overwritten without freeing what they held, so this may run again only after
  // FinalizeDBGridsEh.
  DefaultDBGridEhStyle = new TDBGridEhStyle(nullptr);
  DefaultDBGridEhCenter = new TDBGridEhCenter();
  RegisterColumnPropertyInterceptorsEh();
  GridIncSearchShortCutEh = ShortCut('F', {ssCtrl});
  GridIncSearchNextShortCutEh = ShortCut(gdi::VK_RETURN, {ssCtrl});
  GridIncSearchPriorShortCutEh = ShortCut(gdi::VK_RETURN, {ssShift, ssCtrl});
  GridValueFromPrevRecordShortCutEh = ShortCut(gdi::VK_OEM_7, {ssCtrl});
  GridFindDialogShortCutEh = ShortCut('F', {ssCtrl});
  GridTitleFilterEditShortCutEh = ShortCut('T', {ssCtrl});
  GridIncSearchTimeOutEh = 1500;
  // Must be set before loadDBGridEhImages, which draws the search arrow in this colour.
  GridIncSearchHighlightColorEh = 0x5796FD;
  GridIncSearchHighlightFontColorEh = clBlack;
  loadDBGridEhImages();
  SharedCellParams = new TColCellParamsEh();
  RegisterClass(TRowDetailPanelControlEh::StaticClass());
  FilterListLineItem = new TPopupListboxItemEhLine();
  FilterListSortItems[0] = new TPopupListboxItemEhSort(smUpEh);
  FilterListSortItems[1] = new TPopupListboxItemEhSort(smDownEh);
  // The slot number is the enum value, which PopupListboxItemEhSpec relies on for its lookup.
  for (Integer T = 0; T < 6; ++T) FilterListSpecItems[T] = new TPopupListboxItemEhSpec(TPopupListboxItemEhSpecType(T));
  FilterListDataItem = new TPopupListboxItemEhData();
  SharedTextValueCellParams = new TColCellParamsEh();
  InitializeDBGridEhFindDlg();
  InitializeCustomizeColumnsDialogEh();
}

void FinalizeDBGridsEh() {
  // The dialogs are finalized in the reverse of the order in which they were initialized, while
  // the shared objects still exist.
  FinalizeCustomizeColumnsDialogEh();
  FinalizeDBGridEhFindDlg();
  UnregisterColumnPropertyInterceptorsEh();
  freeAndNil(DBGridIndicatorImages);
  freeAndNil(SortMarkerImages);
  freeAndNil(DefaultDBGridEhStyle);
  freeAndNil(DefaultDBGridEhCenter);
  freeAndNil(SharedCellParams);
  FreeIndicatorTitleMenuEh();
  FreeDBGridEhGlobalPopupMenu();
  FreeSearchPanelOptionsMenuItemsEh();
  freeAndNil(FilterListLineItem);
  // The loop variable is a reference to the slot, so the array entry itself becomes null, not a
  // copy.
  for (auto*& Item : FilterListSortItems) freeAndNil(Item);
  for (auto*& Item : FilterListSpecItems) freeAndNil(Item);
  freeAndNil(FilterListDataItem);
  freeAndNil(SharedTextValueCellParams);
  DBGridEhEmptyDataInfoText.clear();
  // Clears the nesting without touching the screen cursor; a late StopWaitCursorEh then does
  // nothing.
  WaitCursorCount = 0;
}
