/*
 * Draws a status bar, a progress bar and a tool bar with its buttons in its own paint code.
 * Setters skip equal values, store the new one and then repaint or lay out again, so painting and
 * layout read only stored fields. Status panels report changes through their collection, which
 * repaints the bar that owns it. The tool bar keeps its children in FOrder, filled by
 * CM_CONTROLCHANGE; layout, button indexes and check groups are all worked out from that order. A
 * tool button asks its bar for images, flatness, captions and group neighbours, and requests a new
 * alignment when something that affects its size changes.
 */
#include "platform/ui/controls/comctrls.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/drawtext.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/actions.h"

#include <algorithm>

using namespace gdi;

// ---------------------------------------------------------------------------
// TStatusPanel

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  Props.Add("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  Props.Add("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

// Copies the fields directly and reports once, so the bar isn't told about three separate changes.
// A source of another type, or null, goes to the inherited Assign.
void TStatusPanel::Assign(TPersistent* Source) {
  auto* Panel = dynamic_cast<TStatusPanel*>(Source);
  if (!Panel) {
    TCollectionItem::Assign(Source);
    return;
  }
  FText = Panel->FText;
  FWidth = Panel->FWidth;
  FAlignment = Panel->FAlignment;
  Changed(false);
}

void TStatusPanel::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed(false);
}

void TStatusPanel::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed(false);
}

String TStatusPanel::GetDisplayName() { return FText.isEmpty() ? TCollectionItem::GetDisplayName() : FText; }

// ---------------------------------------------------------------------------
// TStatusPanels

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(StatusBar) {}

TPersistent* TStatusPanels::GetOwner() { return FStatusBar; }

// The item is ignored and the whole bar repaints, because a new width in one panel moves every
// panel to its right.
void TStatusPanels::Update(TCollectionItem*) { FStatusBar->Invalidate(); }

// ---------------------------------------------------------------------------
// TStatusBar

namespace {

// Indexed by a panel's TAlignment value in drawPanel, so the order must follow that enum: left,
// right, centre.
constexpr UINT TextAlignments[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};
constexpr Integer TextInset = 2;  // between a panel's frame and its text

}  // namespace

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(new TStatusPanels(this)) {
  // csOpaque goes with Paint, which fills the whole client area before drawing anything else.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 19);
  SetAlign(alBottom);
}

// The panel collection belongs to the bar, which created it in its constructor.
TStatusBar::~TStatusBar() { delete FPanels; }

void TStatusBar::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  // These defaults repeat what the constructor sets; change both together, or a fresh bar no
  // longer matches its described defaults.
  Props.Override("Align").Default(alBottom);
  Props.Override("Anchors").Default(AnchorAlign(alBottom));
  Props.Add("Color", &TStatusBar::Color, &TStatusBar::SetColor).Default(clBtnFace);
  Props.Add("ParentColor", &TStatusBar::ParentColor, &TStatusBar::SetParentColor).Default(false);
  Props.Add("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  Props.Add("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
  Props.Add("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  Props.Add("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
  Props.Add("Visible", &TStatusBar::Visible, &TStatusBar::SetVisible).Default(true);
}

void TStatusBar::SetSimplePanel(bool Value) {
  if (Value == FSimplePanel) return;
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
  if (Value == FSimpleText) return;
  FSimpleText = Value;
  // The text is kept in either mode, but it shows only in simple mode, so otherwise there is
  // nothing to repaint.
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (Value == FSizeGrip) return;
  FSizeGrip = Value;
  Invalidate();
}

// In simple mode every index, valid or not, gives the whole client area; otherwise an index out of
// range throws. The last panel ignores its Width and runs to the right edge: with widths 50 and 80
// in a client 200 wide, panel 0 is 0..50 and panel 1 is 50..200.
TRect TStatusBar::PanelRect(Integer Index) {
  const TRect Client = ClientRect();
  if (FSimplePanel) return Client;
  if (Index < 0 || Index >= FPanels->Count())
    throw EListError(QStringLiteral("List index out of bounds (%d)"), {Index});
  Integer Left = Client.Left;
  // Negative widths count as 0 here and below, so a panel never starts to the left of the one
  // before it.
  for (Integer I = 0; I < Index; ++I) Left += std::max(FPanels->Items(I)->Width(), 0);
  const bool Last = Index == FPanels->Count() - 1;
  // If the earlier panels already pass the right edge, the last one becomes empty instead of
  // getting a negative width.
  const Integer Right = Last ? std::max(Left, Client.Right) : Left + std::max(FPanels->Items(Index)->Width(), 0);
  return {Left, Client.Top, Right, Client.Bottom};
}

void TStatusBar::drawPanel(TRect Rect, const String& Text, TAlignment Alignment) {
  TCanvas* C = Canvas();
  // BF_ADJUST shrinks Rect to the inside of the edge, so the inset and the text below are measured
  // from there.
  DrawEdge(C->Handle(), &Rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  InflateRect(Rect, -TextInset, 0);
  // The clear brush keeps the text from painting a background of its own. It stays set on the
  // canvas, which is why Paint sets bsSolid again before it fills.
  C->Brush()->SetStyle(bsClear);
  DrawTextW(C->Handle(), Text.constData(), int(Text.size()), &Rect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | TextAlignments[Alignment]);
}

void TStatusBar::Paint() {
  TCanvas* C = Canvas();
  const TRect Client = ClientRect();
  C->Brush()->SetColor(Color());
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(Client);
  C->SetFont(Font());
  if (FSimplePanel) {
    drawPanel(Client, FSimpleText, taLeftJustify);
  } else {
    for (Integer I = 0; I < FPanels->Count(); ++I) {
      const TStatusPanel* Panel = FPanels->Items(I);
      drawPanel(PanelRect(I), Panel->Text(), Panel->Alignment());
    }
  }
  // Drawn last, so that it lies over the right end of the last panel. It is a square no taller
  // than the client area: with a scroll bar width of 17 and a client height of 19 its side is 17.
  if (FSizeGrip) {
    const Integer Side = std::min(GetSystemMetrics(SM_CXVSCROLL), Client.Height());
    TRect Grip{Client.Right - Side, Client.Bottom - Side, Client.Right, Client.Bottom};
    DrawFrameControl(C->Handle(), &Grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

// ---------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 150, 16); }

TProgressBar::~TProgressBar() = default;

void TProgressBar::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
  Props.Add("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
  Props.Add("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
  Props.Add("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false);
  Props.Add("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
  Props.Add("TabStop", &TProgressBar::TabStop, &TProgressBar::SetTabStop).Default(false);
  Props.Add("Visible", &TProgressBar::Visible, &TProgressBar::SetVisible).Default(true);
}

void TProgressBar::SetMin(Integer Value) {
  if (Value == FMin) return;
  FMin = Value;
  rangeChanged();
}

void TProgressBar::SetMax(Integer Value) {
  if (Value == FMax) return;
  FMax = Value;
  rangeChanged();
}

// Brings the position back into the new range. The outer max wins, so while Max is below Min the
// position is Min.
void TProgressBar::rangeChanged() {
  FPosition = std::max(FMin, std::min(FPosition, FMax));
  Invalidate();
}

void TProgressBar::SetPosition(Integer Value) {
  Value = std::max(FMin, std::min(Value, FMax));
  if (Value == FPosition) return;
  FPosition = Value;
  // Repaint draws at once, where Invalidate would wait for the next paint message, so the bar also
  // moves during a long loop that handles no messages.
  Repaint();
}

void TProgressBar::SetSmooth(bool Value) {
  if (Value == FSmooth) return;
  FSmooth = Value;
  Invalidate();
}

// Advances by Step and wraps past Max, carrying the excess over from Min: with a range of 0 to 100
// and Step 10, 95 goes to 105 and so to 5, while 90 stops at exactly 100 and the next step gives
// 10. The sum is taken in 64 bits so that it can't overflow.
void TProgressBar::StepIt() {
  qint64 Next = qint64(FPosition) + FStep;
  if (Next > FMax) Next = FMin + (Next - FMax);
  // The clamp catches a step longer than the range, still above Max after one wrap, and a negative
  // step that falls below Min. The inner max keeps the upper bound from lying under the lower one,
  // which std::clamp doesn't allow.
  SetPosition(Integer(std::clamp<qint64>(Next, FMin, std::max(FMin, FMax))));
}

void TProgressBar::PaintWindow(HDC DC) {
  TRect R = ClientRect();
  DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  FillRect(DC, R, GetSysColorBrush(COLOR_BTNFACE));
  InflateRect(R, -1, -1);
  // An empty or reversed range shows an empty bar; it must leave here, before Max − Min becomes
  // the divisor.
  if (FMax <= FMin || IsRectEmpty(R)) return;
  // The x coordinate where the filled part ends. With a range of 0 to 100, Position 50 and an
  // inner area 146 wide starting at 2, it is 2 + 73 = 75.
  const int Reach = R.Left + MulDiv(FPosition - FMin, R.Width(), FMax - FMin);
  const HBRUSH Bar = GetSysColorBrush(COLOR_HIGHLIGHT);
  if (FSmooth) {
    FillRect(DC, Rect(R.Left, R.Top, Reach, R.Bottom), Bar);
    return;
  }
  // The classic block: two thirds of the bar's height, then a gap.
  constexpr int BlockGap = 2;
  // At an inner height of 12 a block is 8 wide and a new one starts every 10 pixels. The minimum
  // of 1 keeps a very low bar from having blocks of no width.
  const int Block = std::max(1, MulDiv(R.Height(), 2, 3));
  // A block is drawn whole once its left edge lies before Reach, and is cut only at the right end
  // of the bar. With Reach 75 and blocks starting at 2, 12 and so on, the eighth starts at 72 and
  // ends at 80.
  for (int X = R.Left; X < Reach; X += Block + BlockGap)
    FillRect(DC, Rect(X, R.Top, std::min(X + Block, R.Right), R.Bottom), Bar);
}

// ---------------------------------------------------------------------------
// TToolButtonActionLink

// A tool button's action link: the control's, and ImageIndex.
class TToolButtonActionLink : public TControlActionLink {
  RTL_CLASS(TToolButtonActionLink, TControlActionLink)
public:
  explicit TToolButtonActionLink(TObject* AClient);

protected:
  void AssignClient(TObject* AClient) override;
  bool IsImageIndexLinked() override;
  void SetImageIndex(Integer Value) override;

private:
  TToolButton* FButton = nullptr;
};

TToolButtonActionLink::TToolButtonActionLink(TObject* AClient) : TControlActionLink(AClient) {
  // While a base constructor runs, virtual calls don't reach this class, so FButton has to be set
  // here. The qualified name says that exactly this version runs.
  TToolButtonActionLink::AssignClient(AClient);
}

void TToolButtonActionLink::AssignClient(TObject* AClient) {
  TControlActionLink::AssignClient(AClient);
  FButton = dynamic_cast<TToolButton*>(AClient);
  assert(FButton && "a tool button action link serves a tool button");
}

// The button follows the action only while both have the same index; a button given an index of
// its own is left alone. The inherited test must come first, because the second half dereferences
// the cast FAction.
bool TToolButtonActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FButton->ImageIndex() == dynamic_cast<TCustomAction*>(FAction)->ImageIndex();
}

// Relies on the action still holding its old index during the call: with button and action both at
// 3, a Value of 5 passes the test and is taken over. If the action already held 5, the comparison
// would fail and the button would stay at 3.
void TToolButtonActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FButton->SetImageIndex(Value);
}

// ---------------------------------------------------------------------------
// TToolButton

namespace {

// The classic width of a separator or divider.
constexpr Integer SeparatorWidth = 8;
// Room around a caption that widens a button.
constexpr Integer CaptionPadding = 8;
// Between a button's image and its caption.
constexpr Integer CaptionSpacing = 1;

}  // namespace

const TMessageMap& TToolButton::MessageMap() {
  static const TMessageMap Map(TGraphicControl::MessageMap(), {
      {CM_MOUSEENTER, &TToolButton::CMMouseEnter},
      {CM_MOUSELEAVE, &TToolButton::CMMouseLeave},
      {CM_ENABLEDCHANGED, &TToolButton::CMEnabledChanged},
      {CM_TEXTCHANGED, &TToolButton::CMTextChanged},
      {WM_CANCELMODE, &TToolButton::WMCancelMode},
  });
  return Map;
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Repeated clicks stay clicks: no double clicks.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csReplicatable};
  SetBounds(0, 0, 23, 22);
}

void TToolButton::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add<TControl>("Action", &TControl::Action, &TControl::SetAction);
  Props.Add("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
  Props.Add("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
  Props.Add("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
  Props.Add("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
  Props.Add("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
  Props.Add("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
  Props.Add("Visible", &TToolButton::Visible, &TToolButton::SetVisible).Default(true);
}

// Null while the button has no parent or sits on something other than a tool bar; the callers here
// test for that.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  // A caption may appear or go, and the bar sizes buttons by it.
  RequestAlign();
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (Value == FStyle) return;
  const bool WasButton = isButton();
  FStyle = Value;
  // Only the change from button to separator or divider sets a width. The bar keeps a separator's
  // own width but works out a button's itself, so on a bar nothing needs restoring on the way
  // back.
  if (WasButton && !isButton()) SetWidth(SeparatorWidth);
  RequestAlign();
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  // FDown is already set here, and the others are switched off through SetDown(false), which never
  // releases a group, so the calls don't go round in circles.
  if (FDown && FGrouped) releaseGroup();
  Invalidate();
}

void TToolButton::SetGrouped(bool Value) {
  if (Value == FGrouped) return;
  FGrouped = Value;
  // A button that is already down when it joins a group pushes the others up, just as pressing it
  // would.
  if (FDown && FGrouped) releaseGroup();
}

void TToolButton::SetAllowAllUp(bool Value) { FAllowAllUp = Value; }

void TToolButton::releaseGroup() {
  TToolBar* Bar = ToolBar();
  if (!Bar) return;
  // groupOf gives an empty list unless this is a grouped check button, so a plain button that is
  // set down leaves its neighbours alone.
  for (TToolButton* Other : Bar->groupOf(this))
    if (Other != this) Other->SetDown(false);
}

// A click toggles a check button, except that a grouped one that is down stays down unless
// AllowAllUp is set. The state changes before the inherited Click, so whatever that runs sees the
// new Down.
void TToolButton::Click() {
  if (FStyle == tbsCheck && !(FDown && FGrouped && !FAllowAllUp)) SetDown(!FDown);
  TGraphicControl::Click();
}

// An index outside the image list counts as no image; Paint then shows the caption instead, and
// the bar makes the button wide enough for it.
bool TToolButton::hasImage() const {
  TToolBar* Bar = ToolBar();
  return Bar && Bar->Images() && FImageIndex >= 0 && FImageIndex < Bar->Images()->Count();
}

void TToolButton::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    // A strip two pixels wide around the middle, of which only the left edge is drawn: a divider 8
    // wide has it at 3..5.
    TRect Line = Rect(R.Width() / 2 - 1, R.Top, R.Width() / 2 + 1, R.Bottom);
    DrawEdge(C->Handle(), &Line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  TToolBar* Bar = ToolBar();
  // A disabled button ignores the mouse, but a check button that is down still looks pressed when
  // disabled.
  const bool Pressed = (Enabled() && FMouse.Pressed()) || (FStyle == tbsCheck && FDown);
  DrawButtonFrame(C, R, !Bar || Bar->Flat(), Enabled() && FMouse.Hot(), Pressed);
  const bool Image = hasImage();
  // hasImage is true only with a bar and an image list, so Images being set implies Bar. The
  // drawing lambda below uses both without a test and must be called only when there is an image;
  // without one GlyphSize is left empty.
  TCustomImageList* Images = Image ? Bar->Images() : nullptr;
  TSize GlyphSize;
  if (Images) GlyphSize = {Images->Width(), Images->Height()};
  const bool ShowCaption = !Image || (Bar && Bar->ShowCaptions());
  C->SetFont(Font());
  DrawButtonContent(
      C, R, Pressed ? TPoint{1, 1} : TPoint{}, ShowCaption ? Caption() : String(), GlyphSize,
      [&](TPoint At) {
        // A disabled button takes its picture from DisabledImages if that list reaches the index;
        // otherwise the normal image is drawn in its disabled form.
        TCustomImageList* Disabled = Bar->DisabledImages();
        if (Enabled())
          Images->Draw(C, At.X, At.Y, FImageIndex);
        else if (Disabled && FImageIndex < Disabled->Count())
          Disabled->Draw(C, At.X, At.Y, FImageIndex);
        else
          Images->Draw(C, At.X, At.Y, FImageIndex, /*Enabled=*/false);
      },
      blGlyphTop, -1, CaptionSpacing, Enabled());
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // The order of the tests matters: FMouse.Down records the press, so separators and disabled
  // buttons must drop out before it.
  if (isButton() && Enabled() && FMouse.Down(Button)) Repaint();
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FMouse.Move(this, X, Y)) Repaint();
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press ends before the inherited handling, so code run from there finds the button already
  // released.
  if (FMouse.Up(Button)) Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::CMMouseEnter(TCMMouseEnter& Message) {
  DispatchAs<TGraphicControl>(Message);
  // A message that names a Control is still passed on, but it doesn't change this button's hot
  // state.
  if (!Message.Control && FMouse.Enter()) Invalidate();
}

void TToolButton::CMMouseLeave(TCMMouseLeave& Message) {
  DispatchAs<TGraphicControl>(Message);
  if (!Message.Control && FMouse.Leave()) Invalidate();
}

void TToolButton::CMEnabledChanged(TMessage& Message) {
  // Clears hot and pressed before the inherited handling, so a button disabled in mid-press
  // doesn't come back pressed when it is enabled again.
  if (!Enabled()) FMouse.Reset();
  DispatchAs<TGraphicControl>(Message);
}

void TToolButton::CMTextChanged(TMessage&) {
  // The bar may size buttons by their captions, so a new text can move the whole row and not just
  // this button.
  RequestAlign();
  Invalidate();
}

void TToolButton::WMCancelMode(TMessage& Message) {
  if (FMouse.Cancel(this)) Invalidate();
  DispatchAs<TGraphicControl>(Message);
}

void TToolButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  // With CheckDefaults the action's index is taken only if the button has none (−1), so an index
  // set on the button survives.
  if (A && (!CheckDefaults || FImageIndex == -1)) SetImageIndex(A->ImageIndex());
}

TControlActionLink* TToolButton::CreateActionLink() { return new TToolButtonActionLink(this); }

// ---------------------------------------------------------------------------
// TToolBar

const TMessageMap& TToolBar::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {CM_CONTROLCHANGE, &TToolBar::CMControlChange},
  });
  return Map;
}

TToolBar::TToolBar(TComponent* AOwner)
    : TCustomControl(AOwner),
      FImageLink(std::make_unique<TChangeLink>()),
      FDisabledImageLink(std::make_unique<TChangeLink>()) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  // Both lists report to the same handler, which lays out and repaints: a change in a list can
  // alter button sizes as well as the pictures.
  FImageLink->OnChange = TNotifyEvent(this, &TToolBar::imagesChanged);
  FDisabledImageLink->OnChange = TNotifyEvent(this, &TToolBar::imagesChanged);
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() = default;

void TToolBar::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Override("Align").Default(alTop);
  Props.Override("Anchors").Default(AnchorAlign(alTop));
  Props.Add("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize).Default(false);
  Props.Add("BorderWidth", &TToolBar::BorderWidth, &TToolBar::SetBorderWidth).Default(0);
  Props.Add("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  Props.Add("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  Props.Add("Color", &TToolBar::Color, &TToolBar::SetColor).Default(clBtnFace);
  Props.Add("DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages);
  Props.Add("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
  Props.Add("Images", &TToolBar::Images, &TToolBar::SetImages);
  Props.Add("Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0);
  Props.Add("ParentColor", &TToolBar::ParentColor, &TToolBar::SetParentColor).Default(false);
  Props.Add("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
  Props.Add("TabOrder", &TToolBar::TabOrder, &TToolBar::SetTabOrder);
  Props.Add("TabStop", &TToolBar::TabStop, &TToolBar::SetTabStop).Default(false);
  Props.Add("Visible", &TToolBar::Visible, &TToolBar::SetVisible).Default(true);
  Props.Add("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
}

// The common body of both image setters; Field is a reference to the member to change. It is
// stored before imagesChanged runs, because the layout there already reads the new list.
void TToolBar::setImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value) {
  if (Field == Value) return;
  if (Field) Field->RemoveFreeNotification(this);
  Field = Value;
  Link->SetSender(Value);
  if (Value) Value->FreeNotification(this);
  imagesChanged(/*Sender=*/nullptr);
}

void TToolBar::SetImages(TCustomImageList* Value) { setImageList(FImages, FImageLink.get(), Value); }

void TToolBar::SetDisabledImages(TCustomImageList* Value) {
  setImageList(FDisabledImages, FDisabledImageLink.get(), Value);
}

void TToolBar::imagesChanged(TObject*) {
  Realign();
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, since one list may serve as both Images and DisabledImages.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
}

void TToolBar::SetButtonWidth(Integer Value) {
  // A negative size is ignored without an error, and the old one stays.
  if (Value == FButtonWidth || Value < 0) return;
  FButtonWidth = Value;
  Realign();
}

void TToolBar::SetButtonHeight(Integer Value) {
  if (Value == FButtonHeight || Value < 0) return;
  FButtonHeight = Value;
  Realign();
}

void TToolBar::SetShowCaptions(bool Value) {
  if (Value == FShowCaptions) return;
  FShowCaptions = Value;
  Realign();
  Invalidate();
}

void TToolBar::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TToolBar::SetIndent(Integer Value) {
  if (Value == FIndent) return;
  FIndent = Value;
  Realign();
}

void TToolBar::SetWrapable(bool Value) {
  if (Value == FWrapable) return;
  FWrapable = Value;
  Realign();
}

Integer TToolBar::ButtonCount() const {
  return Integer(std::count_if(FOrder.begin(), FOrder.end(),
                               [](TControl* C) { return dynamic_cast<TToolButton*>(C) != nullptr; }));
}

// Counts tool buttons only, as ButtonCount does: with a button, a combo box and a second button on
// the bar, Buttons(1) is the second button. Seen grows only when the cast succeeds, and a negative
// or too large Index ends in the exception.
TToolButton* TToolBar::Buttons(Integer Index) const {
  Integer Seen = 0;
  for (TControl* C : FOrder)
    if (auto* B = dynamic_cast<TToolButton*>(C); B && Seen++ == Index) return B;
  throw EListError(QStringLiteral("List index out of bounds (%d)"), {Index});
}

// LParam tells an added child (not 0) from a removed one, and WParam carries the control. New
// children go to the end of FOrder, so they are laid out in the order they were added.
void TToolBar::CMControlChange(TMessage& Message) {
  auto* Control = reinterpret_cast<TControl*>(Message.WParam);
  if (Message.LParam != 0) {
    FOrder.push_back(Control);
    // The child was aligned before it was listed here.
    Realign();
  } else {
    // Once the pointer is out of FOrder, layout, measuring and group searches no longer reach the
    // control.
    std::erase(FOrder, Control);
  }
}

// A group is an unbroken run of grouped check buttons in FOrder; any other control between them,
// such as a separator, splits it. With A, B, separator, C, all three buttons being grouped checks,
// A's group is A and B, and C's is C alone. The result includes Button itself, and is empty if
// Button is no grouped check button or isn't on this bar.
std::vector<TToolButton*> TToolBar::groupOf(TToolButton* Button) const {
  auto inGroup = [](TControl* C) {
    auto* B = dynamic_cast<TToolButton*>(C);
    return B && B->Style() == tbsCheck && B->Grouped();
  };
  auto At = std::find(FOrder.begin(), FOrder.end(), Button);
  if (At == FOrder.end() || !inGroup(*At)) return {};
  auto First = At;
  while (First != FOrder.begin() && inGroup(*std::prev(First))) --First;
  auto Last = std::find_if_not(At, FOrder.end(), inGroup);
  std::vector<TToolButton*> Group;
  for (auto It = First; It != Last; ++It) Group.push_back(static_cast<TToolButton*>(*It));
  return Group;
}

// The largest caption width and height, which may come from different buttons; Only limits the
// search to one button. Hidden buttons and separators don't count, so the result is 0 by 0 when
// nothing is left to measure.
TSize TToolBar::captionExtent(TToolButton* Only) {
  TSize Extent;
  // Measured in the buttons' fonts on a screen DC.
  TCanvas Measure;
  MeasureOnScreen(&Measure, [&] {
    for (TControl* C : FOrder) {
      auto* B = dynamic_cast<TToolButton*>(C);
      if (!B || !B->Visible() || !B->isButton() || (Only && B != Only)) continue;
      Measure.SetFont(B->Font());
      TRect R;
      const String Text = B->Caption();
      DrawTextW(Measure.Handle(), Text.constData(), int(Text.size()), &R, DT_CALCRECT);
      Extent.cx = std::max(Extent.cx, R.Width());
      Extent.cy = std::max(Extent.cy, R.Height());
    }
  });
  return Extent;
}

TSize TToolBar::buttonSize(TToolButton* Button, TSize WidestCaption) {
  // A separator or divider keeps its own width and takes just the button height.
  if (!Button->isButton()) return {Button->Width(), FButtonHeight};
  TSize Size{FButtonWidth, FButtonHeight};
  if (FShowCaptions) {
    // The button sizes are minimums: with ButtonWidth 23 and a widest caption of 40, every button
    // becomes 48 wide. Images 16 high over a caption 13 high need 16 + 1 + 13 + 8 = 38, which
    // replaces a ButtonHeight of 22.
    Size.cx = std::max(Size.cx, WidestCaption.cx + CaptionPadding);
    if (FImages) Size.cy = std::max(Size.cy, FImages->Height() + CaptionSpacing + WidestCaption.cy + CaptionPadding);
  } else if (!Button->hasImage()) {
    // With captions off, only a button without an image shows its text, so it alone is widened,
    // and by its own caption.
    Size.cx = std::max(Size.cx, captionExtent(Button).cx + CaptionPadding);
  }
  return Size;
}

// Walks the visible children from left to right, wrapping into rows, and returns the height the
// rows need. Place false only measures, so CanAutoSize and the real layout share the same rules.
// An empty bar still counts one row of ButtonHeight.
Integer TToolBar::arrange(const TRect& Rect, bool Place) {
  TRect R = Rect;
  AdjustClientRect(R);
  const Integer RowStart = R.Left + FIndent;
  Integer X = RowStart, Y = R.Top, RowHeight = FButtonHeight;
  // With captions shown every button is as wide as the widest caption.
  const TSize WidestCaption = FShowCaptions ? captionExtent(/*Only=*/nullptr) : TSize{};
  for (TControl* C : FOrder) {
    if (!C->Visible()) continue;
    auto* Button = dynamic_cast<TToolButton*>(C);
    const TSize Size = Button ? buttonSize(Button, WidestCaption) : TSize{C->Width(), C->Height()};
    // In a row 100 wide, a third button 40 wide would end at 120 and moves to the next row. The
    // test X > RowStart lets the first control of a row stay even if it is too wide, as wrapping
    // it would only leave an empty row.
    if (FWrapable && X > RowStart && X + Size.cx > R.Right) {
      X = RowStart;
      Y += RowHeight;
      RowHeight = FButtonHeight;
    }
    if (Place) C->SetBounds(X, Y, Size.cx, Size.cy);
    X += Size.cx;
    // The tallest control decides where the next row starts, so a combo box higher than the
    // buttons isn't overlapped.
    RowHeight = std::max(RowHeight, Size.cy);
  }
  return Y + RowHeight - R.Top;
}

void TToolBar::AlignControls(TControl*, TRect& Rect) {
  arrange(Rect, /*Place=*/true);
  // Comes after placing the children; the new height is then measured through CanAutoSize.
  if (AutoSize()) AdjustSize();
}

bool TToolBar::CanAutoSize(int& NewWidth, int& NewHeight) {
  const TRect Client = GetClientRect();
  TRect Adjusted = Client;
  AdjustClientRect(Adjusted);
  // The rows, plus what AdjustClientRect takes off, plus the frame outside the client area: one
  // row of 22 in a bar 29 high, with a client height of 27 and 25 left after adjusting, gives 22 +
  // 2 + 2 = 26. The width is left as it was passed in.
  NewHeight = arrange(Client, /*Place=*/false) + (Client.Height() - Adjusted.Height()) + (Height() - Client.Height());
  return true;
}

void TToolBar::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->Brush()->SetStyle(bsSolid);
  // Covers the whole client area, as csOpaque promises; the buttons draw themselves on top.
  C->FillRect(ClientRect());
}
