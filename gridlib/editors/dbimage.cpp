/*
 * Shows a blob field's picture in a control and carries user changes back to the field. A data
 * change from FDataLink empties FPicture and, with AutoDisplay on, refills it through LoadPicture.
 * FPicture's own change event lands in PictureChanged, where FPictureLoaded separates a load from
 * a user change, so that just the latter marks the link modified. The link's update event runs
 * WritePictureToField, with FDataUpdating holding off the data change this causes. Paint places
 * the picture from FZoom and FImagePos, which the wheel and dragging alter without touching the
 * data.
 */
#include "gridlib/editors/dbimage.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/editors/controllabel.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"

#include <memory>

using namespace gdi;

// A replaceable global that may also be set to null: FormPopupMenu tests it before the call and
// then leaves the menu empty.
TDBImageFormPopupMenuProcEh DefaultDBImageFormPopupMenu = &DefaultDBImageFormPopupMenuProc;

namespace {

// Asked when the menu is built and again when pasting, because the clipboard can change in
// between.
bool ClipboardHasBitmap() { return Clipboard()->HasFormat(CF_BITMAP); }

}  // namespace

// ---------------------------------------------------------------------------
// context menu

void DefaultDBImageFormPopupMenuProc(TCustomDBImageEh* Image, TPopupMenu* Menu) {
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  const bool Modify = Image->CanModify();
  // Save depends on there being a picture, not on the right to modify, so a read-only image can
  // still be saved to a file.
  const bool HasPicture = !Image->IsEmpty();
  using Handler = void (TCustomDBImageEh::*)(TObject*);
  struct Row {
    String Caption;
    bool Shown;
    Handler Action;
  };
  // Row order is menu order. The captions are read from the language constants at each call, so a
  // rebuilt menu follows a change of language.
  const Row Rows[] = {
      {Texts->PictureEditorDialog_Cut, Modify, &TCustomDBImageEh::MenuItemCut},
      {Texts->PictureEditorDialog_Copy, true, &TCustomDBImageEh::MenuItemCopy},
      {Texts->PictureEditorDialog_Paste, Modify && ClipboardHasBitmap(), &TCustomDBImageEh::MenuItemPaste},
      {Texts->PictureEditorDialog_Clear, Modify, &TCustomDBImageEh::MenuItemDelete},
      {QStringLiteral("-"), true, nullptr},
      {Texts->PictureEditorDialog_Load, Modify, &TCustomDBImageEh::MenuItemLoad},
      {Texts->PictureEditorDialog_Save, HasPicture, &TCustomDBImageEh::MenuItemSave},
      {QStringLiteral("-"), true, nullptr},
      {Texts->PictureEditorDialog_Reset + QStringLiteral(" (Esc)"), true, &TCustomDBImageEh::MenuItemDefaultZoom},
  };
  for (const Row& R : Rows) {
    if (!R.Shown) continue;
    // The menu owns the item, so nothing here frees it.
    auto* Item = new TMenuItem(Menu);
    Item->SetCaption(R.Caption);
    // Separator rows carry a null Action and get no click handler.
    if (R.Action) Item->OnClick = TNotifyEvent(Image, R.Action);
    Menu->Items()->Add(Item);
  }
}

// ---------------------------------------------------------------------------
// TDBImageEmptyDataInfoEh

TDBImageEmptyDataInfoEh::TDBImageEmptyDataInfoEh(TCustomDBImageEh* Image) : TCustomControlEmptyDataInfoEh(Image) {}

// The cast holds because the constructor accepts nothing but a TCustomDBImageEh as the control.
TCustomDBImageEh* TDBImageEmptyDataInfoEh::Image() const { return static_cast<TCustomDBImageEh*>(Control()); }
TFont* TDBImageEmptyDataInfoEh::DefaultFont() { return Image()->Font(); }
TColor TDBImageEmptyDataInfoEh::DefaultColor() { return Image()->Color(); }
bool TDBImageEmptyDataInfoEh::IsControlEmpty() { return Image()->IsEmpty(); }

// Sets the canvas font before measuring, and PaintEmptyDataInfo relies on that font still being
// selected. In a 200 by 100 client area a text of 80 by 16 becomes 80 by 18 and gives the
// rectangle 60, 41, 140, 59. A text wider than the client gets a negative left edge and overhangs
// both sides.
TRect TDBImageEmptyDataInfoEh::GetTextRect() {
  TCanvas* Canvas = Image()->Canvas();
  Canvas->Font()->Assign(Font());
  TSize Size = Canvas->TextExtent(Text());
  Size.cy += 2;
  const TRect Client = Image()->ClientRect();
  const Integer L = (Client.Width() - Size.cx) / 2, T = (Client.Height() - Size.cy) / 2;
  return TRect(L, T, L + Size.cx, T + Size.cy);
}

// Grows the text rectangle by 5 pixels on each side for the filled box, then by 1 more for the
// frame, so the frame lies just outside the fill. A text rectangle of 60, 41, 140, 59 gives a box
// of 55, 36, 145, 64 and a frame of 54, 35, 146, 65.
void TDBImageEmptyDataInfoEh::PaintEmptyDataInfo() {
  TCanvas* Canvas = Image()->Canvas();
  TRect R = GetTextRect();
  InflateRect(R, 5, 5);
  Canvas->Brush()->SetColor(StyleServices()->GetSystemColor(ActualColor()));
  DrawTextInRectEh(Canvas, R, true, 6, 6, Text(), taCenter, tlCenter, false, false, 0, 0, false, true);
  // FrameRect draws with the brush, so the border colour has to replace the fill colour here,
  // after the text is drawn.
  Canvas->Brush()->SetColor(MixColorsEh(Canvas->Font()->Color(), Image()->Color(), 192));
  InflateRect(R, 1, 1);
  Canvas->FrameRect(R);
}

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TCustomDBImageEh::MessageMap() {
  // Built once, on the first call, on top of the inherited map. A handler listed here that still
  // needs the inherited behaviour has to pass the message on itself with DispatchAs.
  static const TMessageMap Map(TCustomControlEh::MessageMap(), {
      {WM_LBUTTONDOWN, &TCustomDBImageEh::WMLButtonDown},
      {WM_LBUTTONDBLCLK, &TCustomDBImageEh::WMLButtonDblClk},
      {WM_CUT, &TCustomDBImageEh::WMCut},
      {WM_COPY, &TCustomDBImageEh::WMCopy},
      {WM_PASTE, &TCustomDBImageEh::WMPaste},
      {WM_SIZE, &TCustomDBImageEh::WMSize},
      {WM_GETDLGCODE, &TCustomDBImageEh::WMGetDlgCode},
      {CM_WANTSPECIALKEY, &TCustomDBImageEh::CMWantSpecialKey},
      {CM_ENTER, &TCustomDBImageEh::CMEnter},
      {CM_EXIT, &TCustomDBImageEh::CMExit},
      {CM_TEXTCHANGED, &TCustomDBImageEh::CMTextChanged},
      {CM_GETDATALINK, &TCustomDBImageEh::CMGetDataLink},
      {CM_VISIBLECHANGED, &TCustomDBImageEh::CMVisibleChanged},
      {CM_BIDIMODECHANGED, &TCustomDBImageEh::CMBiDiModeChanged},
  });
  return Map;
}

TCustomDBImageEh::TCustomDBImageEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  FControlStyle.Include(csCaptureMouse);
  // Opaque means the background is not erased first, so Paint has to cover the whole client area.
  FControlStyle.Include(csOpaque);
  // Lets a container paint copies of the control for other records; Paint and IsEmpty handle these
  // under csPaintCopy.
  FControlStyle.Include(csReplicatable);
  FControlStyle.Include(csDoubleClicks);
  // SetBounds is overridden in this class and runs here before the helper objects exist, so it
  // meets the null pointers from the member initialisers.
  SetBounds(Left(), Top(), 100, 100);
  SetTabStop(true);
  SetParentColor(false);
  FPicture = new TPictureEh;
  FPicture->OnChange = TNotifyEvent(this, &TCustomDBImageEh::PictureChanged);
  FDataLink = new TFieldDataLinkEh;
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(this, &TCustomDBImageEh::DataChange);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TCustomDBImageEh::WritePictureToField);
  FDynProps = new TDynVarsEh(this);
  SetDoubleBuffered(true);
  // During construction a virtual call resolves to this class, so a descendant's CreateEditButton
  // or CreateEditButtonControl is not used here.
  FEditButton = CreateEditButton();
  FEditButton->OnChanged = TNotifyEvent(this, &TCustomDBImageEh::EditButtonChanged);
  CreateEditButtonControl(FEditButtonControl);
  FEditButtonControl->SetParent(this);
  FEditButtonControl->OnDown = TEditButtonDownEventEh(this, &TCustomDBImageEh::EditButtonDown);
  FEditButtonControl->OnClick = TNotifyEvent(this, &TCustomDBImageEh::EditButtonClick);
  FEditButtonControl->OnMouseMove = TMouseMoveEvent(this, &TCustomDBImageEh::EditButtonMouseMove);
  FEditButtonControl->OnMouseUp = TMouseEvent(this, &TCustomDBImageEh::EditButtonMouseUp);
  // The line record only pairs the two pointers; the button is deleted in the destructor, while
  // the button control belongs to its owner.
  FEditButtonControlLine.EditButton = FEditButton;
  FEditButtonControlLine.EditButtonControl = FEditButtonControl;
  FControlLabel = new TControlLabelEh(this);
  // Makes Notification clear FControlLabel when the label is freed, which is why DataChange tests
  // the pointer before use.
  FControlLabel->FreeNotification(this);
  FControlLabel->SetFocusControl(this);
  FControlLabelLocation = new TControlLabelLocationEh(this);
  FEmptyDataInfo = new TDBImageEmptyDataInfoEh(this);
}

// Detaches from the data source before any destructor runs, while the link's events can still find
// the picture and the other helpers in place.
void TCustomDBImageEh::BeforeDestruction() {
  SetDataSource(nullptr);
  TCustomControlEh::BeforeDestruction();
}

// The button control and the label are components of the image: their owner
// has freed them by now.
TCustomDBImageEh::~TCustomDBImageEh() {
  delete FControlLabelLocation;
  delete FEditButton;
  delete FEmptyDataInfo;
  delete FDynProps;
  // The link's events use FPicture, so the link has to go first.
  delete FDataLink;
  delete FPicture;
}

// ---------------------------------------------------------------------------
// properties

TField* TCustomDBImageEh::Field() const { return FDataLink->Field(); }
TDataSource* TCustomDBImageEh::DataSource() const { return FDataLink->DataSource(); }
String TCustomDBImageEh::DataField() const { return FDataLink->FieldName(); }
void TCustomDBImageEh::SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
bool TCustomDBImageEh::ReadOnly() const { return FDataLink->ReadOnly(); }
void TCustomDBImageEh::SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
void TCustomDBImageEh::SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
void TCustomDBImageEh::SetEmptyDataInfo(TDBImageEmptyDataInfoEh* Value) { FEmptyDataInfo->Assign(Value); }
void TCustomDBImageEh::SetPicture(TPictureEh* Value) { FPicture->Assign(Value); }
// A picture that comes from a field belongs to the data, so it is stored with the form only when
// the link is data-independent.
bool TCustomDBImageEh::IsPictureStored() const { return FDataLink->DataIndepended(); }

// FreeNotification makes a dying data source report to Notification, which calls back here with
// null, so the link keeps no dangling pointer.
void TCustomDBImageEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

// Switching off keeps a picture that is already loaded; the setting then takes effect at the next
// data change.
void TCustomDBImageEh::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  if (Value) LoadPicture();
  Invalidate();
}

void TCustomDBImageEh::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style chosen in CreateParams, so the window has to be created anew.
  RecreateWnd();
}

void TCustomDBImageEh::SetPicturePlacement(TImagePlacementEh Value) {
  if (FPicturePlacement == Value) return;
  FPicturePlacement = Value;
  Invalidate();
}

void TCustomDBImageEh::SetSelectionDrawStyle(TSelectionDrawStyleEh Value) {
  if (FSelectionDrawStyle == Value) return;
  FSelectionDrawStyle = Value;
  Invalidate();
}

// Clears the temporary mark on a real change of value, which is why TemporaryZoomTo sets the mark
// after calling this. The early return leaves it as it was.
void TCustomDBImageEh::SetZoom(Integer Value) {
  Value = std::max(Value, 0);
  if (FZoom == Value) return;
  FZoom = Value;
  FZoomIsTemporary = false;
  Invalidate();
}

String TCustomDBImageEh::displayLabel() const {
  TField* F = Field();
  // Without a field the control's own name stands in as the label.
  return F ? F->DisplayLabel() : Name();
}

// ---------------------------------------------------------------------------
// introduced virtuals

bool TCustomDBImageEh::IsDataActive() { return Enabled() && FDataLink->Active(); }

// The menu is created once, owned by the image, and refilled at each call, so its items match the
// current picture, rights and clipboard.
TPopupMenu* TCustomDBImageEh::GetSystemPopupMenu() {
  if (!FSystemPopupMenu) FSystemPopupMenu = new TPopupMenu(this);
  FormPopupMenu(FSystemPopupMenu);
  return FSystemPopupMenu;
}

// Resolves the property to the style Paint uses: the default becomes framed, and themed falls back
// to framed when styles are disabled.
TSelectionDrawStyleEh TCustomDBImageEh::ActualSelectionDrawStyle() {
  if (FSelectionDrawStyle == sdsThemedEh && StyleServices()->Enabled()) return sdsThemedEh;
  if (FSelectionDrawStyle == sdsDefaultEh || FSelectionDrawStyle == sdsThemedEh) return sdsFramedEh;
  return FSelectionDrawStyle;
}

// While a copy is painted, FPicture belongs to another record, so the answer comes from a
// temporary picture built from the field and freed on return.
bool TCustomDBImageEh::IsEmpty() {
  if (ControlState().Contains(csPaintCopy)) {
    std::unique_ptr<TPicture> FromField(CreatePictureFromFieldEh(Field()));
    return !FromField || !FromField->Graphic() || FromField->Graphic()->Empty();
  }
  return !FPicture->Graphic() || FPicture->Graphic()->Empty();
}

TRect TCustomDBImageEh::ScaleRect(const TRect& Rect, Integer ZoomPercent) {
  // Integer arithmetic drops fractions: a right edge of 55 at 110 percent becomes 60, not 60.5.
  return TRect(Rect.Left, Rect.Top, Rect.Right * ZoomPercent / 100, Rect.Bottom * ZoomPercent / 100);
}

void TCustomDBImageEh::FormPopupMenu(TPopupMenu* Menu) {
  Menu->Items()->Clear();
  if (DefaultDBImageFormPopupMenu) DefaultDBImageFormPopupMenu(this, Menu);
}

void TCustomDBImageEh::CopyToClipboard() {
  if (FPicture->Graphic()) Clipboard()->Assign(FPicture);
}

void TCustomDBImageEh::CutToClipboard() {
  // Edit comes before copying, so a refused edit leaves both the clipboard and the picture as they
  // were.
  if (!FPicture->Graphic() || !FDataLink->Edit()) return;
  CopyToClipboard();
  FPicture->SetGraphic(nullptr);
}

// Does nothing when the picture is already loaded, so Enter and double-click may call it freely.
// FPictureLoaded is not set here: SetGraphic raises PictureChanged, which finds it false, sets it
// and leaves the record unmarked.
void TCustomDBImageEh::LoadPicture() {
  if (FPictureLoaded) return;
  TField* F = Field();
  // A field that is not a blob is refused, while having no field at all is let through.
  if (F && !Is<TBlobField>(F)) return;
  TGraphic* Graphic = nullptr;
  try {
    Graphic = CreateGraphicFromFieldEh(F, /*RaiseInvalid=*/true);
  } catch (const EInvalidGraphic& E) {
    // The picture stays unloaded, so no later change writes an empty one
    // over the field's bytes.
    FLoadError = E.Message;
    Invalidate();
    return;
  }
  FPicture->SetGraphic(Graphic);
  // The graphic created above belongs to this method, so it is freed here once the picture has
  // been given its content.
  FreeObjectEh(Graphic);
  ResetZoom();
  ResetPos();
}

void TCustomDBImageEh::MenuItemCopy(TObject*) { CopyToClipboard(); }
void TCustomDBImageEh::MenuItemCut(TObject*) { CutToClipboard(); }
void TCustomDBImageEh::MenuItemPaste(TObject*) { PasteFromClipboard(); }
void TCustomDBImageEh::MenuItemDelete(TObject*) { FPicture->SetGraphic(nullptr); }

void TCustomDBImageEh::MenuItemDefaultZoom(TObject*) {
  ResetZoom();
  ResetPos();
}

void TCustomDBImageEh::MenuItemLoad(TObject*) {
  TOpenPictureDialog Dialog(nullptr);
  Dialog.Title = QStringLiteral("Load Picture");
  // Edit is asked for after the dialog, so cancelling does not put the dataset into edit state.
  if (!Dialog.Execute() || !FDataLink->Edit()) return;
  FPicture->LoadFromFile(Dialog.FileName);
  // Passes the picture to the field at once instead of waiting for the control to lose focus.
  FDataLink->UpdateRecord();
}

void TCustomDBImageEh::MenuItemSave(TObject*) {
  // Also covers a null graphic, whose class is read below.
  if (IsEmpty()) return;
  TSavePictureDialog Dialog(nullptr);
  Dialog.Title = QStringLiteral("Save Picture As");
  // The extension and filter follow the class of the graphic held, so the dialog offers the format
  // the picture is already in.
  const TClass GraphicClass = FPicture->Graphic()->ClassType();
  Dialog.DefaultExt = GraphicExtension(GraphicClass);
  Dialog.Filter = GraphicFilter(GraphicClass);
  if (Dialog.Execute()) FPicture->SaveToFile(Dialog.FileName);
}

void TCustomDBImageEh::PasteFromClipboard() {
  // The clipboard is checked first, so a paste with no bitmap does not start an edit.
  if (!ClipboardHasBitmap() || !FDataLink->Edit()) return;
  // The bitmap lives only until this method returns, so FPicture must hold its own copy by then.
  TBitmap Pasted;
  Pasted.Assign(Clipboard());
  FPicture->SetBitmap(&Pasted);
}

// Pos is the whole offset from the placed position, not a step. It is not limited, so a picture
// can be dragged out of view until ResetPos.
void TCustomDBImageEh::TemporaryMoveImageTo(TPoint Pos) {
  FImagePos = Pos;
  Invalidate();
}

void TCustomDBImageEh::TemporaryZoomTo(Integer ZoomPercent) {
  SetZoom(ZoomPercent);
  FZoomIsTemporary = true;
}

// ---------------------------------------------------------------------------
// operations

void TCustomDBImageEh::ResetPos() {
  FImagePos = TPoint{0, 0};
  Invalidate();
}

void TCustomDBImageEh::ResetZoom() { SetZoom(100); }

bool TCustomDBImageEh::CanModify() { return !ReadOnly() && FDataLink->CanModify(); }

// During destruction no menu is returned, since GetSystemPopupMenu could create a component owned
// by an image that is going away.
TPopupMenu* TCustomDBImageEh::GetPopupMenu() {
  if (PopupMenu()) return PopupMenu();
  if (ComponentState().Contains(csDestroying)) return nullptr;
  return GetSystemPopupMenu();
}

bool TCustomDBImageEh::ExecuteAction(TBasicAction* Action) {
  // The inherited handling goes first; the data link sees the action only if that returns false.
  return TCustomControlEh::ExecuteAction(Action) || FDataLink->ExecuteAction(Action);
}

bool TCustomDBImageEh::UpdateAction(TBasicAction* Action) {
  return TCustomControlEh::UpdateAction(Action) || FDataLink->UpdateAction(Action);
}

// ---------------------------------------------------------------------------
// picture cycle

void TCustomDBImageEh::DataChange(TObject*) {
  // Writing to the field raises this event too; without the guard it would throw away the picture
  // being written.
  if (FDataUpdating) return;
  // Cleared while not loaded: no user change, nothing marks the record.
  FPictureLoaded = false;
  FPicture->SetGraphic(nullptr);
  // Needed a second time: emptying the picture runs PictureChanged, which sets the flag, and
  // LoadPicture would then return at once.
  FPictureLoaded = false;
  FLoadError = String();
  if (FAutoDisplay) LoadPicture();
  if (FControlLabel) FControlLabel->UpdateCaption();
  Invalidate();
}

// The test must come before the assignment. The first change after a reset is the load itself and
// only sets the flag; a later one finds it set and marks the link modified.
void TCustomDBImageEh::PictureChanged(TObject*) {
  if (FPictureLoaded) FDataLink->Modified();
  FPictureLoaded = true;
  Invalidate();
}

void TCustomDBImageEh::WritePictureToField(TObject*) {
  if (FDataLink->DataIndepended()) return;
  TField* F = Field();
  if (!F) return;
  FDataUpdating = true;
  // Lowers the flag even if the assignment throws; left raised, it would make DataChange ignore
  // later records.
  const TScopeExit Done([this] { FDataUpdating = false; });
  F->Assign(FPicture->Graphic());
}

// ---------------------------------------------------------------------------
// painting

void TCustomDBImageEh::CreateParams(TCreateParams& Params) {
  TCustomControlEh::CreateParams(Params);
  // Windows need not redraw the whole window on resizing, because WMSize invalidates it.
  Params.ClassStyle &= ~UINT(CS_HREDRAW | CS_VREDRAW);
  if (FBorderStyle != bsSingle) return;
  if (Ctl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

// Unlike Focused, this stays true while another window has the focus, so the frame remains on the
// form's current control.
bool TCustomDBImageEh::isActiveControl() {
  TCustomForm* Form = GetParentForm(this);
  return Form && Form->ActiveControl() == this;
}

// At zoom 100 the client area is returned with the chosen placement, and the picture places itself
// in it. At another zoom the placement is worked out here, scaled, and ipFitEh makes the picture
// fill the result. A placed rectangle of 0, 0, 200, 100 at 150 becomes 0, 0, 300, 150; a pan of
// -20, 5 then moves it to -20, 5, 280, 155.
TRect TCustomDBImageEh::PictureDestRect(TPictureEh* Pic, TImagePlacementEh& Placement) {
  TRect Dest = ClientRect();
  Placement = FPicturePlacement;
  if (FZoom != 100) {
    Dest = ScaleRect(Pic->GetDestRect(Dest, FPicturePlacement), FZoom);
    Placement = ipFitEh;
  }
  OffsetRect(Dest, FImagePos.X, FImagePos.Y);
  return Dest;
}

void TCustomDBImageEh::paintPicture(TCanvas* Canvas, TPictureEh* Pic) {
  TImagePlacementEh Placement;
  const TRect Dest = PictureDestRect(Pic, Placement);
  Pic->PaintTo(Canvas, Dest, Placement, TPoint{0, 0}, ClientRect());
}

void TCustomDBImageEh::paintNoPictureText(TCanvas* Canvas) {
  Canvas->Font()->Assign(Font());
  // A load error takes the place of the label: a field labelled Photo shows (Photo) until loading
  // fails, then the error message.
  const String S = FLoadError.isEmpty() ? QStringLiteral("(") + displayLabel() + QStringLiteral(")") : FLoadError;
  const TSize Size = Canvas->TextExtent(S);
  const TRect Client = ClientRect();
  // A clear brush lets the background already painted by Paint, highlighted or not, show behind
  // the text.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextOut((Client.Width() - Size.cx) / 2, (Client.Height() - Size.cy) / 2, S);
}

// Paints from back to front: background, picture or text, focus frame, empty notice. The frame
// comes after the picture so that a picture filling the client area does not hide it.
void TCustomDBImageEh::Paint() {
  TCanvas* C = Canvas();
  const TRect Client = ClientRect();
  const bool PaintCopy = ControlState().Contains(csPaintCopy);
  const TSelectionDrawStyleEh Style = ActualSelectionDrawStyle();
  // paintNoPictureText leaves the canvas brush clear, so a solid one is set before filling.
  C->Brush()->SetStyle(bsSolid);
  if (Focused() && Style == sdsThemedEh) {
    TCustomStyleServices* Services = StyleServices();
    Services->DrawElement(C->Handle(), Services->GetElementDetails(tgCellSelected), Client);
  } else {
    const bool Highlight = Focused() && Style == sdsClassicEh;
    C->Brush()->SetColor(StyleServices()->GetSystemColor(Highlight ? clHighlight : Color()));
    C->FillRect(Client);
  }
  // A copy is painted for another record, so it reads the field directly and ignores whether this
  // control's own picture is loaded.
  if (FPictureLoaded || PaintCopy) {
    TPictureEh Shown;
    if (PaintCopy)
      LoadPictureFromFieldEh(Field(), &Shown);
    else
      Shown.Assign(FPicture);
    paintPicture(C, &Shown);
  } else {
    paintNoPictureText(C);
  }
  if (Style == sdsFramedEh && isActiveControl() && !PaintCopy && !ComponentState().Contains(csDesigning)) {
    C->Brush()->SetColor(StyleServices()->GetSystemColor(clWindowFrame));
    C->FrameRect(Client);
  }
  if (FEmptyDataInfo->Showing()) FEmptyDataInfo->PaintEmptyDataInfo();
}

// ---------------------------------------------------------------------------
// input

void TCustomDBImageEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControlEh::Notification(AComponent, Operation);
  // DataSource reads through FDataLink, so the null test has to come before it.
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
  // GetSystemPopupMenu then creates a new menu instead of using the freed one.
  if (Operation == opRemove && AComponent == FSystemPopupMenu) FSystemPopupMenu = nullptr;
  if (Operation == opRemove && AComponent == FControlLabel) FControlLabel = nullptr;
}

bool TCustomDBImageEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControlEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FZoomAllowed) return false;
  // From 100 a notch gives 110 or 90. From 5 a notch down asks for -5, which SetZoom turns into 0.
  // The size of WheelDelta does not matter, only its sign.
  TemporaryZoomTo(WheelDelta > 0 ? FZoom + ZoomStep : FZoom - ZoomStep);
  return true;
}

// Keeps the pointer and picture positions at the press; MouseMove measures the whole drag from
// these two.
void TCustomDBImageEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
  FMouseDownPos = TPoint{X, Y};
  FImageMouseDownPos = FImagePos;
}

void TCustomDBImageEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseMove(Shift, X, Y);
  // Pans only while the mouse is captured, which the csCaptureMouse style set in the constructor
  // provides for.
  if (!MouseCapture()) return;
  // Counted from the press rather than from the last move, so no error adds up. With the picture
  // at 0, 0, pressing at 50, 50 and moving to 70, 40 puts it at 20, -10.
  TemporaryMoveImageTo(TPoint{FImageMouseDownPos.X + X - FMouseDownPos.X, FImageMouseDownPos.Y + Y - FMouseDownPos.Y});
}

void TCustomDBImageEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControlEh::KeyDown(Key, Shift);
  if (Key == VK_INSERT && Shift.Contains(ssShift)) PasteFromClipboard();
  if (Key == VK_INSERT && Shift.Contains(ssCtrl)) CopyToClipboard();
  if (Key == VK_DELETE && Shift.Contains(ssShift)) CutToClipboard();
}

void TCustomDBImageEh::KeyPress(Char& Key) {
  // Key is passed by reference, so if the inherited handling changes it, the tests below see the
  // new value.
  TCustomControlEh::KeyPress(Key);
  if (Key == CtrlC) CopyToClipboard();
  if (Key == CtrlV) PasteFromClipboard();
  if (Key == CtrlX) CutToClipboard();
  if (Key == CarriageReturn) LoadPicture();
  if (Key == Escape) {
    // Loading the field's picture again resets the zoom and position too.
    if (FDataLink->IsModified()) FDataLink->Reset();
    TFieldEscape::TakeBack(FDataLink->DataSet());
    // Still needed after the steps above: with nothing modified there is no reload, and with
    // AutoDisplay off a data change does not call LoadPicture.
    ResetZoom();
    ResetPos();
  }
}

void TCustomDBImageEh::WMLButtonDown(TMessage& Message) {
  // Takes the focus before the inherited handling, so the mouse events that follow find the
  // control focused. With TabStop off a click does not move the focus.
  if (TabStop() && CanFocus()) SetFocus();
  DispatchAs<TCustomControlEh>(Message);
}

void TCustomDBImageEh::WMLButtonDblClk(TMessage& Message) {
  // Shows the picture on demand when AutoDisplay is off; on a loaded picture it has no effect.
  LoadPicture();
  DispatchAs<TCustomControlEh>(Message);
}

void TCustomDBImageEh::WMCut(TMessage&) { CutToClipboard(); }
void TCustomDBImageEh::WMCopy(TMessage&) { CopyToClipboard(); }
void TCustomDBImageEh::WMPaste(TMessage&) { PasteFromClipboard(); }

void TCustomDBImageEh::WMSize(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  // The button control sits at the top-right corner, so it has to move with the client width.
  UpdateEditButtonControl();
  Invalidate();
}

// Enter and Esc reach KeyPress instead of the form's default buttons.
void TCustomDBImageEh::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

// A picture has no way back but Escape: any change since the field's
// picture showed differs from it.
void TCustomDBImageEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  // The cast relies on both message types sharing one layout. The inherited answer comes first and
  // TFieldEscape then has the last word.
  DispatchAs<TCustomControlEh>(reinterpret_cast<TMessage&>(Message));
  TFieldEscape::Answer(Message, FDataLink->IsModified() || TFieldEscape::StartedRecord(FDataLink->DataSet()));
}

void TCustomDBImageEh::CMEnter(TMessage& Message) {
  // The background and the frame depend on the focus, so entering and leaving both repaint.
  Invalidate();
  DispatchAs<TCustomControlEh>(Message);
}

// Writes a pending change before the focus leaves, but only while the dataset is editing or
// inserting. If the write throws, the focus returns here and the error goes on to the caller, so
// the inherited exit handling does not run.
void TCustomDBImageEh::CMExit(TMessage& Message) {
  TDataSet* DataSet = FDataLink->DataSet();
  if (DataSet && (DataSet->State() == dsEdit || DataSet->State() == dsInsert)) {
    try {
      FDataLink->UpdateRecord();
    } catch (const Exception&) {
      SetFocus();
      throw;
    }
  }
  Invalidate();
  DispatchAs<TCustomControlEh>(Message);
}

void TCustomDBImageEh::CMTextChanged(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  // The label text is visible only while no picture is loaded, so otherwise there is nothing to
  // repaint.
  if (!FPictureLoaded) Invalidate();
}

// The link stays owned by the control; the caller gets a plain pointer and must not free it.
void TCustomDBImageEh::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink); }

// ---------------------------------------------------------------------------
// published

void TDBImageEmptyDataInfoEh::DescribeProperties(TPropertyTable& Props) {
  using B = TCustomControlEmptyDataInfoEh;
  Props.Add<B>("Color", &B::Color, &B::SetColor).Default(clDefault);
  Props.Add<B>("Text", &B::Text, &B::SetText);
  Props.Add<B>("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  Props.Add<B>("ParentFont", &B::ParentFont, &B::SetParentFont).Default(true);
  Props.Add<B>("Alignment", &B::Alignment, &B::SetAlignment).Stored(&B::AlignmentIsStored);
  Props.Add<B>("AlignmentIsStored", &B::AlignmentIsStored, &B::SetAlignmentIsStored).Default(false);
}

void TDBImageEh::DescribeProperties(TPropertyTable& Props) {
  using B = TCustomDBImageEh;
  // A value equal to its default is not written to the form, so each default here has to match the
  // one the member starts with, such as true for FAutoDisplay. If they differ, a saved form comes
  // back with another value.
  Props.Add<B>("AutoDisplay", &B::AutoDisplay, &B::SetAutoDisplay).Default(true);
  Props.Add<B>("BorderStyle", &B::BorderStyle, &B::SetBorderStyle).Default(bsSingle);
  // With no setter the label cannot be replaced; its own properties remain open to editing.
  Props.Add<B>("ControlLabel", &B::ControlLabel, nullptr);
  Props.Add<B>("ControlLabelLocation", &B::ControlLabelLocation, &B::SetControlLabelLocation);
  Props.Add<B>("DataField", &B::DataField, &B::SetDataField);
  Props.Add<B>("DataSource", &B::DataSource, &B::SetDataSource);
  Props.Add<B>("DynProps", &B::DynProps, &B::SetDynProps);
  Props.Add<B>("EditButton", &B::EditButton, &B::SetEditButton);
  Props.Add<B>("EmptyDataInfo", &B::EmptyDataInfo, &B::SetEmptyDataInfo);
  Props.Add<B>("Picture", &B::Picture, &B::SetPicture).Stored(&B::IsPictureStored);
  Props.Add<B>("PicturePlacement", &B::PicturePlacement, &B::SetPicturePlacement).Default(ipReduceFitEh);
  Props.Add<B>("ReadOnly", &B::ReadOnly, &B::SetReadOnly).Default(false);
  Props.Add<B>("SelectionDrawStyle", &B::SelectionDrawStyle, &B::SetSelectionDrawStyle).Default(sdsDefaultEh);
}
