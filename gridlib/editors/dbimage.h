// The data-aware image: shows the picture of a blob field (or its own picture
// when data-independent) placed by one of the picture placements, zooms with
// the wheel, pans by dragging, and cuts, copies, pastes, clears, loads and
// saves through its context menu and the clipboard keys.  A picture loaded
// from the field leaves the record unmodified; any later change marks it, and
// leaving the control writes the picture back.
#pragma once

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/pictures.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/editimage.h"
#include "platform/ui/windowing/forms.h"

class TDynVarsEh;
class TFieldDataLinkEh;
class TField;
class TDataSource;
class TPopupMenu;
class TCustomDBImageEh;
class TEditButtonEh;
class TEditButtonControlEh;
class TControlLabelEh;
class TControlLabelLocationEh;

RTL_ENUM(TSelectionDrawStyleEh, sdsDefaultEh, sdsClassicEh, sdsFramedEh, sdsThemedEh)

// Fills the image's context menu (already cleared); the library-wide hook.
using TDBImageFormPopupMenuProcEh = void (*)(TCustomDBImageEh* Image, TPopupMenu* Menu);
extern TDBImageFormPopupMenuProcEh DefaultDBImageFormPopupMenu;
// The default hook: Cut, Copy, Paste, Clear, -, Load, Save, -, Reset size,
// each shown only when it can act.
void DefaultDBImageFormPopupMenuProc(TCustomDBImageEh* Image, TPopupMenu* Menu);

// The default action of the image's edit button (library-wide, replaceable).
using TDBImageEditButtonActionProcEh = void (*)(TCustomDBImageEh* Image, TEditButtonEh* Button,
                                                TEditButtonControlEh* ButtonControl, bool IsMouseDown,
                                                bool& Handled);
extern TDBImageEditButtonActionProcEh DefaultDBImageEditButtonAction;
// A drop-down press pops the button's menu (else the image's context menu)
// up under the button; an ellipsis click edits a copy of the picture in the
// picture editor dialog and writes it when confirmed.
void DefaultDBImageEditButtonActionProc(TCustomDBImageEh* Image, TEditButtonEh* Button,
                                        TEditButtonControlEh* ButtonControl, bool IsMouseDown, bool& Handled);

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

class TCustomDBImageEh : public TCustomControlEh, public IControlLabelOwnerEh {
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
  // What one zoom step (a wheel notch, a zoom button) adds or takes, in
  // percent.
  static constexpr Integer ZoomStep = 10;
  Integer Zoom() const { return FZoom; }
  // Negative values become 0.
  void SetZoom(Integer Value);
  bool ZoomAllowed() const { return FZoomAllowed; }
  void SetZoomAllowed(bool Value) { FZoomAllowed = Value; }
  bool ZoomIsTemporary() const { return FZoomIsTemporary; }
  TPoint ImagePos() const { return FImagePos; }
  bool IsPictureStored() const;

  TEditButtonEh* EditButton() const { return FEditButton; }
  void SetEditButton(TEditButtonEh* Value);
  TEditButtonControlEh* EditButtonControl() const { return FEditButtonControl; }
  TControlLabelEh* ControlLabel() const { return FControlLabel; }
  TControlLabelLocationEh* ControlLabelLocation() const { return FControlLabelLocation; }
  void SetControlLabelLocation(TControlLabelLocationEh* Value);

  TButtonClickEventEh OnButtonClick;
  TEditButtonDownEventEh OnButtonDown;
  TEditControlCloseDropDownFormEventEh OnCloseDropDownForm;
  TEditControlShowDropDownFormEventEh OnOpenDropDownForm;

  // introduced virtuals, in slot order
  virtual bool IsDataActive();
  virtual TEditButtonEh* CreateEditButton();
  virtual void CreateEditButtonControl(TEditButtonControlEh*& Control);
  Integer GetControlTextBaseline() override;
  virtual TPopupMenu* GetSystemPopupMenu();
  void UpdateControlLabelPosition() override;
  virtual void DoDropDown() {}
  virtual void SetButtonPressed(bool Value);
  virtual void EditButtonClick(TObject* Sender);
  virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {}
  virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ControlLabelLocationChanged() override;
  virtual TSelectionDrawStyleEh ActualSelectionDrawStyle();
  virtual bool IsEmpty();
  virtual TRect ScaleRect(const TRect& Rect, Integer ZoomPercent);
  virtual void FormPopupMenu(TPopupMenu* Menu);
  virtual void CloseUp();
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
  TPopupMenu* GetPopupMenu() override;
  // The destination of the picture in the client area: placed, scaled by a
  // zoom other than 100, offset by the pan.
  TRect PictureDestRect(TPictureEh* Pic, TImagePlacementEh& Placement);
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  String GetControlLabelCaption() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetName(const String& NewName) override;
  void SetParent(TWinControl* AParent) override;

protected:
  // reimplemented
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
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
  // Esc is kept while the picture differs from the field's.
  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);

private:
  void DataChange(TObject* Sender);
  void PictureChanged(TObject* Sender);
  void WritePictureToField(TObject* Sender);
  // The picture painted: the own one, or for a copy one built from the field.
  void paintPicture(TCanvas* Canvas, TPictureEh* Pic);
  void paintNoPictureText(TCanvas* Canvas);
  bool isActiveControl();
  String displayLabel() const;
  // The button control takes the edit button's looks and sits 2 pixels in
  // from the client area's top-right corner.
  void UpdateEditButtonControl();
  void UpdateEditButtonState();
  void EditButtonChanged(TObject* Sender);
  void dropDownFormClosed(TCustomForm* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                          TDropDownFormSysParams* SysParams);
  friend void DefaultDBImageEditButtonActionProc(TCustomDBImageEh*, TEditButtonEh*, TEditButtonControlEh*, bool,
                                                 bool&);

  // fields, in the design's order
  bool FAutoDisplay = true;
  TFormBorderStyle FBorderStyle = bsSingle;
  TFieldDataLinkEh* FDataLink = nullptr;
  bool FDataUpdating = false;
  TDynVarsEh* FDynProps = nullptr;
  TDBImageEmptyDataInfoEh* FEmptyDataInfo = nullptr;
  TPictureEh* FPicture = nullptr;
  bool FPictureLoaded = false;
  // Why the field's picture could not be read; painted in its place.
  String FLoadError;
  TImagePlacementEh FPicturePlacement = ipReduceFitEh;
  TSelectionDrawStyleEh FSelectionDrawStyle = sdsDefaultEh;
  TPopupMenu* FSystemPopupMenu = nullptr;
  Integer FZoom = 100;
  bool FZoomAllowed = true;
  TPoint FImageMouseDownPos;
  TPoint FImagePos;
  TPoint FMouseDownPos;
  bool FZoomIsTemporary = false;
  TControlLabelEh* FControlLabel = nullptr;
  TControlLabelLocationEh* FControlLabelLocation = nullptr;
  TEditButtonEh* FEditButton = nullptr;
  TEditButtonControlLineRec FEditButtonControlLine;
  TEditButtonControlEh* FEditButtonControl = nullptr;
  bool FNoClickCloseUp = false;
};

// The published image.
class TDBImageEh : public TCustomDBImageEh {
  RTL_CLASS(TDBImageEh, TCustomDBImageEh)
public:
  explicit TDBImageEh(TComponent* AOwner) : TCustomDBImageEh(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
};
