// The data-aware image: shows the picture of a blob field (or its own picture
// when data-independent) placed by one of the picture placements, zooms with
// the wheel, pans by dragging, and cuts, copies, pastes, clears, loads and
// saves through its context menu and the clipboard keys.  A picture loaded
// from the field leaves the record unmodified; any later change marks it, and
// leaving the control writes the picture back.
#pragma once

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/pictures.h"
#include "gridlib/editors/editimage.h"
#include "platform/ui/windowing/forms.h"

class TDynVarsEh;
class TFieldDataLinkEh;
class TField;
class TDataSource;
class TPopupMenu;
class TCustomDBImageEh;

RTL_ENUM(TSelectionDrawStyleEh, sdsDefaultEh, sdsClassicEh, sdsFramedEh, sdsThemedEh)

// Fills the image's context menu (already cleared); the library-wide hook.
using TDBImageFormPopupMenuProcEh = void (*)(TCustomDBImageEh* Image, TPopupMenu* Menu);
extern TDBImageFormPopupMenuProcEh DefaultDBImageFormPopupMenu;
// The default hook: Cut, Copy, Paste, Clear, -, Load, Save, -, Reset size,
// each shown only when it can act.
void DefaultDBImageFormPopupMenuProc(TCustomDBImageEh* Image, TPopupMenu* Menu);

// ---------------------------------------------------------------------------
// TDBImageEmptyDataInfoEh: the notice painted centred over an empty image.

class TDBImageEmptyDataInfoEh : public TCustomControlEmptyDataInfoEh {
  RTL_CLASS(TDBImageEmptyDataInfoEh, TCustomControlEmptyDataInfoEh)
public:
  explicit TDBImageEmptyDataInfoEh(TCustomDBImageEh* Image);
  static void DescribeProperties(TPropertyTable& Props);

  TCustomDBImageEh* Image() const;
  // The text's extent, 2 pixels taller, centred in the image's client area.
  TRect GetTextRect();

  TAlignment DefaultAlignment() override { return taCenter; }
  TFont* DefaultFont() override;
  TColor DefaultColor() override;
  bool IsControlEmpty() override;
  void PaintEmptyDataInfo() override;
};

// ---------------------------------------------------------------------------
// TCustomDBImageEh

class TCustomDBImageEh : public TCustomControlEh {
  RTL_CLASS(TCustomDBImageEh, TCustomControlEh)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBImageEh(TComponent* AOwner);
  ~TCustomDBImageEh() override;
  void BeforeDestruction() override;

  // properties
  bool AutoDisplay() const { return FAutoDisplay; }
  // True loads the picture at once.
  void SetAutoDisplay(bool Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TFieldDataLinkEh* DataLink() const { return FDataLink; }
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  String DataField() const;
  void SetDataField(const String& Value);
  TField* Field() const;
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  TDynVarsEh* DynProps() const { return FDynProps; }
  void SetDynProps(TDynVarsEh* Value);
  TDBImageEmptyDataInfoEh* EmptyDataInfo() const { return FEmptyDataInfo; }
  void SetEmptyDataInfo(TDBImageEmptyDataInfoEh* Value);
  TPictureEh* Picture() const { return FPicture; }
  void SetPicture(TPictureEh* Value);
  bool PictureLoaded() const { return FPictureLoaded; }
  TImagePlacementEh PicturePlacement() const { return FPicturePlacement; }
  void SetPicturePlacement(TImagePlacementEh Value);
  TSelectionDrawStyleEh SelectionDrawStyle() const { return FSelectionDrawStyle; }
  void SetSelectionDrawStyle(TSelectionDrawStyleEh Value);
  Integer Zoom() const { return FZoom; }
  // Negative values become 0.
  void SetZoom(Integer Value);
  bool ZoomAllowed() const { return FZoomAllowed; }
  void SetZoomAllowed(bool Value) { FZoomAllowed = Value; }
  bool ZoomIsTemporary() const { return FZoomIsTemporary; }
  TPoint ImagePos() const { return FImagePos; }
  bool IsPictureStored() const;

  // introduced virtuals, in slot order
  virtual bool IsDataActive();
  virtual TPopupMenu* GetSystemPopupMenu();
  virtual TSelectionDrawStyleEh ActualSelectionDrawStyle();
  virtual bool IsEmpty();
  virtual TRect ScaleRect(const TRect& Rect, Integer ZoomPercent);
  virtual void FormPopupMenu(TPopupMenu* Menu);
  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  virtual void LoadPicture();
  virtual void MenuItemCopy(TObject* Sender);
  virtual void MenuItemCut(TObject* Sender);
  virtual void MenuItemDefaultZoom(TObject* Sender);
  virtual void MenuItemDelete(TObject* Sender);
  virtual void MenuItemLoad(TObject* Sender);
  virtual void MenuItemPaste(TObject* Sender);
  virtual void MenuItemSave(TObject* Sender);
  virtual void PasteFromClipboard();
  virtual void TemporaryMoveImageTo(TPoint Pos);
  virtual void TemporaryZoomTo(Integer ZoomPercent);

  // operations
  void ResetPos();
  void ResetZoom();
  // Not ReadOnly and the data link can modify.
  bool CanModify();
  // The assigned PopupMenu, else (unless destroying) the control's own.
  TPopupMenu* GetPopupMenu();
  // The destination of the picture in the client area: placed, scaled by a
  // zoom other than 100, offset by the pan.
  TRect PictureDestRect(TPictureEh* Pic, TImagePlacementEh& Placement);
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

protected:
  // reimplemented
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;

  // message handlers
  void WMLButtonDown(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMCopy(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMSize(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMGetDataLink(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);

private:
  void DataChange(TObject* Sender);
  void PictureChanged(TObject* Sender);
  void WritePictureToField(TObject* Sender);
  // The picture painted: the own one, or for a copy one built from the field.
  void paintPicture(TCanvas* Canvas, TPictureEh* Pic);
  void paintNoPictureText(TCanvas* Canvas);
  bool isActiveControl();
  String displayLabel() const;

  // fields, in the design's order
  bool FAutoDisplay = true;
  TFormBorderStyle FBorderStyle = bsSingle;
  TFieldDataLinkEh* FDataLink = nullptr;
  bool FDataUpdating = false;
  TDynVarsEh* FDynProps = nullptr;
  TDBImageEmptyDataInfoEh* FEmptyDataInfo = nullptr;
  TPictureEh* FPicture = nullptr;
  bool FPictureLoaded = false;
  TImagePlacementEh FPicturePlacement = ipReduceFitEh;
  TSelectionDrawStyleEh FSelectionDrawStyle = sdsDefaultEh;
  TPopupMenu* FSystemPopupMenu = nullptr;
  Integer FZoom = 100;
  bool FZoomAllowed = true;
  TPoint FImageMouseDownPos;
  TPoint FImagePos;
  TPoint FMouseDownPos;
  bool FZoomIsTemporary = false;
};

// The published image.
class TDBImageEh : public TCustomDBImageEh {
  RTL_CLASS(TDBImageEh, TCustomDBImageEh)
public:
  explicit TDBImageEh(TComponent* AOwner) : TCustomDBImageEh(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
};
