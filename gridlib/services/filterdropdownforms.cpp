#include "gridlib/services/filterdropdownforms.h"

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/imageresources.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/msgqueue.h"

#include <algorithm>

using namespace gdi;

namespace {

constexpr Integer FormClientWidth = 273, FormClientHeight = 320;
constexpr Integer PanelHeight = 41, OkLeft = 101, CancelLeft = 182, ButtonTop = 10, ButtonWidth = 75,
                  ButtonHeight = 22;
constexpr Integer Gap = 5;
// The search glyph: "search cancel" of the grid's small pictures.
constexpr Integer SearchGlyphIndex = 10;
constexpr TColor SearchHitColor = TColor(0x0096FFFF);

TDDFormListboxItemEhData* SharedDataItem = nullptr;
TDDFormListboxItemEhSelectAll* SharedSelectAllItem = nullptr;

const TGridLibLanguageConsts* texts() { return GetGridLibLanguageConsts(); }

TButton* makeButton(TFilterDropDownForm* Form, TWinControl* Parent, Integer Left, Integer Result) {
  auto* B = new TButton(Form);
  B->SetParent(Parent);
  B->SetBounds(Left, ButtonTop, ButtonWidth, ButtonHeight);
  B->SetAnchors({akTop, akRight});
  B->SetModalResult(Result);
  return B;
}

// The check box at the row's leading edge and, after it, the text rectangle.
Integer checkBoxWidth() { return CheckBoxSizeEh().cx + 4; }

void drawCheckRow(TFilterDropDownForm* Form, TCustomListboxEh* Listbox, Integer Row, const TRect& ARect,
                  TGridDrawState State, TCheckBoxState CheckState, bool HighlightHits) {
  TCanvas* C = Listbox->Canvas();
  const bool Pressed = Form->RowPressed(Row);
  const Integer BoxWidth = checkBoxWidth();
  if (Pressed) {
    C->Brush()->SetColor(GetStyledSystemColorEh(clHighlight));
    C->Font()->SetColor(GetStyledSystemColorEh(clHighlightText));
  } else {
    C->Brush()->SetColor(Listbox->Color());
  }
  // Right to left, the list paints its rows on a mirrored canvas: the
  // leading edge is ARect's left either way, and only the check box, which
  // would draw mirrored, is painted in window coordinates.
  const bool RightToLeft = Listbox->UseRightToLeftAlignment();
  C->FillRect(TRect(ARect.Left, ARect.Top, ARect.Left + BoxWidth + 2, ARect.Bottom));
  TRect Box{ARect.Left, ARect.Top, ARect.Left + BoxWidth, ARect.Bottom};
  const bool Unreflected = Listbox->UnreflectCanvasForRect(Box);
  PaintButtonControlEh(C, Box, C->Brush()->Color(), bcsCheckboxEh, Pressed ? 1 : 0, /*Flat=*/true, /*Active=*/false,
                       /*Enabled=*/true, CheckState);
  if (Unreflected) Listbox->ReflectCanvas();
  const TRect TextRect(ARect.Left + BoxWidth + 2, ARect.Top, ARect.Right, ARect.Bottom);
  Listbox->DefaultDrawItem(Row, TextRect, State);
  const String Search = Form->SearchEdit()->Text();
  if (!HighlightHits || Search.isEmpty()) return;
  // The hits are placed in window coordinates too: there the row text stands
  // right-aligned, one pixel nearer the edge than right alignment puts it.
  TRect HitRect = TextRect;
  const bool HitsUnreflected = Listbox->UnreflectCanvasForRect(HitRect);
  Integer Hidden = 0;
  DrawTextHighlightMatchesEh(C, HitRect, HitsUnreflected ? 1 : 2, 0, Listbox->GetVisibleItemText(Row),
                             HitsUnreflected ? taRightJustify : taLeftJustify, tlTop, false, false, 0, 0, RightToLeft,
                             Search, /*IgnoreCase=*/true, /*WholeWord=*/false, /*FromBeginning=*/false,
                             SearchHitColor, clWindowText, /*SingleLine=*/true, Hidden);
  if (HitsUnreflected) Listbox->ReflectCanvas();
}

}  // namespace

// ---------------------------------------------------------------------------
// the list and its rows

TGridSelectionDrawStyleEh TFilterDropDownFormListboxEh::DefaultSelectionStyle() { return gsdsClassicEh; }

TFilterDropDownForm* TDDFormFilterPopupListboxItemEh::GetDropDownForm(TCustomListboxEh* Listbox) {
  return Listbox ? dynamic_cast<TFilterDropDownForm*>(Listbox->Owner()) : nullptr;
}

String TDDFormListboxItemEhData::GetDisplayText(TCustomListboxEh* Listbox, Integer DataIndex) {
  const String Text = TDDFormFilterPopupListboxItemEh::GetDisplayText(Listbox, DataIndex);
  return Text.isEmpty() && texts() ? texts()->STFilterListItem_Empties : Text;
}

void TDDFormListboxItemEhData::DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect,
                                        TGridDrawState State) {
  TFilterDropDownForm* Form = GetDropDownForm(Listbox);
  if (!Form) return;
  const auto& Refs = Form->ListRefCheckingState();
  const Integer Ref = VisibleIndex < Integer(Refs.size()) ? Refs[size_t(VisibleIndex)] : -1;
  const bool Checked = Ref >= 0 && Ref < Integer(Form->ListValuesCheckingState().size()) &&
                       Form->ListValuesCheckingState()[size_t(Ref)];
  drawCheckRow(Form, Listbox, VisibleIndex, ARect, State, Checked ? cbChecked : cbUnchecked, true);
}

void TDDFormListboxItemEhData::MouseDown(TCustomListboxEh* Listbox, Integer Index, TPoint, TMouseButton Button,
                                         TShiftState) {
  if (Button != mbLeft) return;
  if (TFilterDropDownForm* Form = GetDropDownForm(Listbox)) Form->RowMouseDown(Index);
}

void TDDFormListboxItemEhData::MouseMove(TCustomListboxEh* Listbox, Integer Index, TPoint, TShiftState) {
  if (TFilterDropDownForm* Form = GetDropDownForm(Listbox)) Form->RowMouseMove(Index);
}

void TDDFormListboxItemEhData::MouseUp(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TMouseButton,
                                       TShiftState) {
  if (TFilterDropDownForm* Form = GetDropDownForm(Listbox)) Form->RowMouseUp(Index, Pos, /*SelectAllRow=*/false);
}

void TDDFormListboxItemEhData::Execute(TCustomListboxEh* Listbox, Integer Index, TPoint, TShiftState) {
  TFilterDropDownForm* Form = GetDropDownForm(Listbox);
  if (!Form || Index < 0 || Index >= Integer(Form->ListRefCheckingState().size())) return;
  const Integer Ref = Form->ListRefCheckingState()[size_t(Index)];
  if (Ref < 0 || Ref >= Integer(Form->ListValuesCheckingState().size())) return;
  Form->ListValuesCheckingState()[size_t(Ref)] = !Form->ListValuesCheckingState()[size_t(Ref)];
  Form->UpdateSelectAllState();
  Form->CheckedStateChanged();
  Listbox->Invalidate();
}

void TDDFormListboxItemEhSelectAll::DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect,
                                             TGridDrawState State) {
  if (TFilterDropDownForm* Form = GetDropDownForm(Listbox))
    drawCheckRow(Form, Listbox, VisibleIndex, ARect, State, Form->SelectAllState(), false);
}

void TDDFormListboxItemEhSelectAll::MouseDown(TCustomListboxEh* Listbox, Integer Index, TPoint,
                                              TMouseButton Button, TShiftState) {
  if (Button != mbLeft) return;
  if (TFilterDropDownForm* Form = GetDropDownForm(Listbox)) Form->RowMouseDown(Index);
}

void TDDFormListboxItemEhSelectAll::MouseUp(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TMouseButton,
                                            TShiftState) {
  if (TFilterDropDownForm* Form = GetDropDownForm(Listbox)) Form->RowMouseUp(Index, Pos, /*SelectAllRow=*/true);
}

void TDDFormListboxItemEhSelectAll::Execute(TCustomListboxEh* Listbox, Integer, TPoint, TShiftState) {
  TFilterDropDownForm* Form = GetDropDownForm(Listbox);
  if (!Form) return;
  const bool Check = Form->SelectAllState() == cbUnchecked;
  Form->SetSelectAllState(Check ? cbChecked : cbUnchecked);
  Form->SelectAllStateChanged(Check);
  Listbox->Invalidate();
}

TDDFormListboxItemEhData* DDFormListboxItemEhData() { return SharedDataItem; }
TDDFormListboxItemEhSelectAll* DDFormListboxItemEhSelectAll() { return SharedSelectAllItem; }

void InitializeFilterDropDownFormsEh() {
  if (SharedDataItem) return;
  SharedDataItem = new TDDFormListboxItemEhData();
  SharedSelectAllItem = new TDDFormListboxItemEhSelectAll();
}

void FinalizeFilterDropDownFormsEh() {
  delete SharedDataItem;
  delete SharedSelectAllItem;
  SharedDataItem = nullptr;
  SharedSelectAllItem = nullptr;
}

// ---------------------------------------------------------------------------
// TMenuButtonEh

const TMessageMap& TMenuButtonEh::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {CM_MOUSEENTER, &TMenuButtonEh::CMMouseEnter},
      {CM_MOUSELEAVE, &TMenuButtonEh::CMMouseLeave},
  });
  return Map;
}

TMenuButtonEh::TMenuButtonEh(TComponent* AOwner) : TCustomControl(AOwner) {}

bool TMenuButtonEh::IsLine() { return Caption() == QStringLiteral("-"); }

void TMenuButtonEh::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->Font()->Assign(Font());
  C->Font()->SetColor(GetStyledSystemColorEh(Font()->Color()));
  const bool Styled = IsStyleServicesEnabledEh();
  if (Styled)
    StyleServices()->DrawParentBackground(Handle(), C->Handle(), nullptr, false, &R);
  else {
    C->Brush()->SetColor(Parent() ? Parent()->Color() : Color());
    C->FillRect(R);
  }
  if (IsLine()) {
    if (Styled) {
      StyleServices()->DrawElement(C->Handle(), StyleServices()->GetElementDetails(tmPopupSeparator), R);
    } else {
      // No style: a plain etched line across the middle.
      const Integer Y = (R.Top + R.Bottom) / 2;
      C->Pen()->SetColor(GetStyledSystemColorEh(clBtnShadow));
      C->MoveTo(R.Left, Y);
      C->LineTo(R.Right, Y);
      C->Pen()->SetColor(GetStyledSystemColorEh(clBtnHighlight));
      C->MoveTo(R.Left, Y + 1);
      C->LineTo(R.Right, Y + 1);
    }
    return;
  }
  if (FMouseInControl || Focused()) {
    // The style has no popup check background: the highlight stands for it.
    C->Brush()->SetColor(GetStyledSystemColorEh(clHighlight));
    C->FillRect(R);
    C->Font()->SetColor(GetStyledSystemColorEh(clHighlightText));
  }
  C->Brush()->SetStyle(bsClear);
  const bool RightToLeft = Parent() && Parent()->UseRightToLeftAlignment();
  // right-justified text keeps its distance from the right edge by the left
  // margin: the caption margin is the leading one either way
  DrawTextInRectEh(C, R, /*FillRect=*/false, 0, 0, Caption(), RightToLeft ? taRightJustify : taLeftJustify,
                   tlCenter, false, false, FCaptionMargin, 0, RightToLeft, /*SingleLine=*/true);
}

void TMenuButtonEh::CMMouseEnter(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  if (FMouseInControl || ComponentState().Contains(csDesigning)) return;
  FMouseInControl = true;
  Invalidate();
}

void TMenuButtonEh::CMMouseLeave(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  if (!FMouseInControl) return;
  FMouseInControl = false;
  Invalidate();
}

// ---------------------------------------------------------------------------
// TFilterDropDownForm

TFilterDropDownForm::TFilterDropDownForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  SetCaption("FilterDropDownForm");
  SetClientWidth(FormClientWidth);
  SetClientHeight(FormClientHeight);
  SetColor(clBtnFace);
  SetBorderIcons({});
  SetKeyPreview(true);
  SetFormElements({ddfeLeftGripEh, ddfeRightGripEh});
  SetDropDownMode(true);
  OnKeyDown = TKeyEvent(this, &TFilterDropDownForm::CustomDropDownFormEhKeyDown);
  OnInitForm = TInitDropDownFormEventEh(this, &TFilterDropDownForm::CustomDropDownFormEhInitForm);
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(PanelHeight);
  Panel1->SetBevelOuter(bvNone);
  bOk = makeButton(this, Panel1, OkLeft, mrOk);
  bOk->SetDefault(true);
  bOk->OnClick = TNotifyEvent(this, &TFilterDropDownForm::bOkClick);
  bCancel = makeButton(this, Panel1, CancelLeft, mrCancel);
  bCancel->OnClick = TNotifyEvent(this, &TFilterDropDownForm::bCancelClick);

  FMenuItemHeight = FLeftMargin = GetSystemMetricsForDpi(SM_CYMENU, Cardinal(PixelsPerInch())) + 2;
  FSearchEdit = new TDBEditEh(this);
  FSearchEdit->SetParent(this);
  FSearchEdit->SetBounds(FLeftMargin, 0, ClientWidth() - FLeftMargin - Gap, FSearchEdit->Height());
  FSearchEdit->SetAnchors({akLeft, akTop, akRight});
  FSearchEdit->SetFlat(true);
  FSearchEdit->OnChange = TNotifyEvent(this, &TFilterDropDownForm::searchEditChange);
  TEditButtonEh* Button = FSearchEdit->EditButtons()->Add();
  Button->SetStyle(ebsGlyphEh);
  TCustomImageList* Glyphs = GetGridLibImageListDataMod() ? GetGridLibImageListDataMod()->imList12_12 : nullptr;
  Button->Images()->SetNormalImages(Glyphs);
  Button->Images()->SetNormalIndex(SearchGlyphIndex);
  Button->Images()->SetHotIndex(SearchGlyphIndex);
  Button->Images()->SetPressedIndex(SearchGlyphIndex);
  Button->Images()->SetDisabledIndex(SearchGlyphIndex);
  Button->SetOnClick(TButtonClickEventEh(this, &TFilterDropDownForm::SearchEditButtonClick));
  Button->SetEnabled(false);

  FFilterList = CreateGridEh<TFilterDropDownFormListboxEh>(this);
  FFilterList->SetParent(this);
  FFilterList->SetSizeGripAlwaysShow(false);
  const Integer ListTop = FSearchEdit->Top() + FSearchEdit->Height() + Gap;
  FFilterList->SetBounds(FLeftMargin, ListTop, ClientWidth() - FSearchEdit->Left() - Gap, Panel1->Top() - ListTop);
  FFilterList->SetUseItemObjects(true);
  FFilterList->SetAnchors({akLeft, akTop, akRight, akBottom});
  FFilterList->OnKeyPress = TKeyPressEvent(this, &TFilterDropDownForm::FilterListKeyPress);

  if (texts()) {
    bOk->SetCaption(texts()->OKButtonEh);
    bCancel->SetCaption(texts()->CancelButtonEh);
  }
  FBaseList = new TStringList();
}

TFilterDropDownForm::~TFilterDropDownForm() { delete FBaseList; }

void TFilterDropDownForm::InitDataForBaseList() {
  FBaseList->BeginUpdate();
  for (Integer I = 0; I < FBaseList->Count(); ++I)
    if (!FBaseList->Objects(I)) FBaseList->SetObjects(I, SharedDataItem);
  FBaseList->EndUpdate();
  FListValuesCheckingState.assign(size_t(FBaseList->Count()), false);
  FListRefCheckingState.resize(size_t(FBaseList->Count()) + 1);
}

void TFilterDropDownForm::CustomDropDownFormEhInitForm(TCustomDropDownFormEh*, TDynVarsEh*) {
  FFilterList->SetItemHeight(FFilterList->GetTextHeight() + 1);
  UpdateFilterListItems();
  FPopupListboxDownIndex = -1;
  UpdateSelectAllState();
  RealignControls();
  InitOpening();
}

void TFilterDropDownForm::InitOpening() {
  SetActiveControl(FFilterList);
  FInternalSearchEditChanging = true;
  const TScopeExit Reset([this] { FInternalSearchEditChanging = false; });
  FSearchEdit->SetText(String());
}

void TFilterDropDownForm::UpdateFilterListItems() {
  TStrings* Items = FFilterList->Items();
  const String Search = FSearchEdit->Text();
  const bool Typing = FSearchEdit->HandleAllocated();
  Items->BeginUpdate();
  const TScopeExit End([Items] { Items->EndUpdate(); });
  Items->Clear();
  FListRefCheckingState.resize(size_t(FBaseList->Count()) + 1);
  Items->AddObject(texts() ? texts()->STFilterListItem_SelectAll : String(), SharedSelectAllItem);
  FListRefCheckingState[0] = -1;
  size_t Rows = 1;
  MSG Waiting{};
  for (Integer I = 0; I < FBaseList->Count(); ++I) {
    if (Typing && PeekMessage(Waiting, FSearchEdit->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) break;
    const String Text = FBaseList->Strings(I);
    if (!Search.isEmpty() && !Text.contains(Search, Qt::CaseInsensitive)) continue;
    Items->AddObject(Text, SharedDataItem);
    FListRefCheckingState[Rows++] = I;
  }
  FListRefCheckingState.resize(Rows);
}

void TFilterDropDownForm::UpdateSelectAllState() {
  Integer Values = 0, Checked = 0;
  for (size_t Row = 0; Row < FListRefCheckingState.size(); ++Row) {
    const Integer Ref = FListRefCheckingState[Row];
    if (Ref < 0 || Ref >= Integer(FListValuesCheckingState.size())) continue;
    ++Values;
    if (FListValuesCheckingState[size_t(Ref)]) ++Checked;
  }
  FSelectAllState = Checked == 0 ? cbUnchecked : Checked == Values ? cbChecked : cbGrayed;
}

void TFilterDropDownForm::ClearAllSelected() {
  std::fill(FListValuesCheckingState.begin(), FListValuesCheckingState.end(), false);
}

void TFilterDropDownForm::SelectFilteredStateForRows(bool IsSelected) {
  for (Integer Ref : FListRefCheckingState)
    if (Ref >= 0 && Ref < Integer(FListValuesCheckingState.size())) FListValuesCheckingState[size_t(Ref)] = IsSelected;
}

void TFilterDropDownForm::SelectAllStateChanged(bool IsSelected) { SelectFilteredStateForRows(IsSelected); }

void TFilterDropDownForm::SearchEditButtonClick(TObject*, bool& Handled) {
  FSearchEdit->SetText(String());
  Handled = true;
}

void TFilterDropDownForm::searchEditChange(TObject*) {
  UpdateFilterListItems();
  UpdateSelectAllState();
  static_cast<TEditButtonEh*>(FSearchEdit->EditButtons()->Items(0))->SetEnabled(!FSearchEdit->Text().isEmpty());
  FFilterList->Invalidate();
  if (!FInternalSearchEditChanging) SearchTextChanged();
}

void TFilterDropDownForm::FilterListKeyPress(TObject*, Char& Key) {
  if (Key != Char(' ')) return;
  const Integer Row = FFilterList->ItemIndex();
  if (Row >= 0 && Row < FFilterList->Items()->Count())
    if (auto* Item = dynamic_cast<TCustomListboxItemEh*>(FFilterList->Items()->Objects(Row)))
      Item->Execute(FFilterList, Row, TPoint{-1, -1}, GetKeyboardShiftStateEh());
  Key = Char(0);
}

void TFilterDropDownForm::RealignControls() {
  const bool RightToLeft = UseRightToLeftAlignment();
  const bool OkAnchoredLeft = bOk->Anchors().Contains(akLeft);
  if (RightToLeft != OkAnchoredLeft) Panel1->FlipChildren(/*AllLevels=*/false);
  const TAnchors ButtonAnchors = RightToLeft ? TAnchors{akLeft, akTop} : TAnchors{akTop, akRight};
  bOk->SetAnchors(ButtonAnchors);
  bCancel->SetAnchors(ButtonAnchors);
  placeSearchAndList(0);
}

void TFilterDropDownForm::placeSearchAndList(Integer Top) {
  const Integer Left = UseRightToLeftAlignment() ? Gap : FLeftMargin;
  const Integer Width = ClientWidth() - FLeftMargin - Gap;
  FSearchEdit->SetBounds(Left, Top + Gap, Width, FSearchEdit->Height());
  const Integer ListTop = FSearchEdit->Top() + FSearchEdit->Height() + Gap;
  FFilterList->SetBounds(Left, ListTop, Width, Panel1->Top() - ListTop);
}

void TFilterDropDownForm::bOkClick(TObject*) {
  if (CheckSelectedValues())
    Close();
  else
    SetModalResult(mrCancel);
}

void TFilterDropDownForm::bCancelClick(TObject*) {
  SetModalResult(mrCancel);
  Close();
}

void TFilterDropDownForm::CustomDropDownFormEhKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && Shift.Empty()) bCancelClick(this);
}

void TFilterDropDownForm::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDropDownFormEh::KeyDown(Key, Shift);
  if (ActiveControl() == FSearchEdit || !Shift.Contains(ssCtrl) || Key != Word('V')) return;
  TClipboard* Board = Clipboard();
  const bool HasText = Board->HasFormat(CF_UNICODETEXT) || Board->HasFormat(CF_TEXT);
  FSearchEdit->SetText(HasText ? LineBreaksToSpacesEh(Board->AsText()) : String());
}

void TFilterDropDownForm::PaintFormBorder() {
  TRect Inner = ClientRect();
  InflateRect(Inner, -FormBorderWidth(), -FormBorderWidth());
  const HDC DC = Canvas()->Handle();
  const int Saved = SaveDC(DC);
  const TScopeExit Restore([&] { RestoreDC(DC, Saved); });
  ExcludeClipRect(DC, Inner.Left, Inner.Top, Inner.Right, Inner.Bottom);
  if (IsStyleServicesEnabledEh())
    StyleServices()->DrawElement(DC, StyleServices()->GetElementDetails(tmPopupBorders), ClientRect());
}

// ---------------------------------------------------------------------------
// presses on the rows

bool TFilterDropDownForm::RowPressed(Integer Row) const {
  if (FPopupListboxDownIndex < 0) return false;
  const Integer Hover = FPopupListboxDragHoverIndex < 0 ? FPopupListboxDownIndex : FPopupListboxDragHoverIndex;
  return Row >= std::min(FPopupListboxDownIndex, Hover) && Row <= std::max(FPopupListboxDownIndex, Hover);
}

void TFilterDropDownForm::RowMouseDown(Integer Row) {
  FPopupListboxDownIndex = FPopupListboxDragHoverIndex = Row;
  FFilterList->InvalidateIndex(Row);
}

void TFilterDropDownForm::RowMouseMove(Integer Row) {
  if (FPopupListboxDownIndex < 0 || Row == FPopupListboxDragHoverIndex) return;
  FFilterList->InvalidateIndex(FPopupListboxDownIndex);
  FPopupListboxDragHoverIndex = Row;
  FFilterList->Invalidate();
}

void TFilterDropDownForm::RowMouseUp(Integer Row, TPoint Pos, bool SelectAllRow) {
  const TScopeExit EndPress([this] {
    FPopupListboxDownIndex = -1;
    FFilterList->Invalidate();
  });
  if (FPopupListboxDownIndex < 0) return;
  if (Row == FPopupListboxDownIndex) {
    if (auto* Item = dynamic_cast<TCustomListboxItemEh*>(FFilterList->Items()->Objects(Row)))
      Item->Execute(FFilterList, Row, Pos, {});
    FFilterList->SetItemIndex(FFilterList->ItemAtPos(Pos, /*Existing=*/true));
  } else if (!SelectAllRow && FPopupListboxDragHoverIndex >= 0) {
    rangeToggle(FPopupListboxDownIndex == 0 ? 1 : FPopupListboxDownIndex, FPopupListboxDragHoverIndex);
  }
}

void TFilterDropDownForm::rangeToggle(Integer From, Integer To) {
  auto refOf = [this](Integer Row) {
    return Row >= 0 && Row < Integer(FListRefCheckingState.size()) ? FListRefCheckingState[size_t(Row)] : -1;
  };
  const Integer StartRef = refOf(From);
  if (StartRef < 0) return;
  const bool NewState = !FListValuesCheckingState[size_t(StartRef)];
  for (Integer Row = std::min(From, To); Row <= std::max(From, To); ++Row)
    if (const Integer Ref = refOf(Row); Ref >= 0) FListValuesCheckingState[size_t(Ref)] = NewState;
  UpdateSelectAllState();
  CheckedStateChanged();
  FFilterList->Invalidate();
}
