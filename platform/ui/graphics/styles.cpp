/*
 * Answers questions about styled elements (colours, part and state numbers, sizes) and passes on
 * requests to draw them. TCustomStyleServices looks colours up in classic tables and splits
 * enumeration values with detailsOf; TRecordingStyleServices draws nothing and adds a line of text
 * to Calls for each drawing request. StyleServices() picks the installed services or the default
 * held in the graphics state. The theme functions at the end check their raw handles and numbers,
 * then ask whichever services are active at that moment, so a handle outlives a change of
 * services.
 */
#include "platform/ui/graphics/styles.h"

#include "platform/ui/graphics/graphicsstate_p.h"

#include <array>
#include <cassert>
#include <initializer_list>

namespace {

// Details of value Value of an element's enumeration: the first two values
// are part 0, state 0; then parts of StatesPerPart[i] consecutive states.
TThemedElementDetails detailsOf(TThemedElement Element, int Value, std::initializer_list<int> StatesPerPart) {
  // Walks the parts, taking off each one's states until the index fits. With {5, 8, 12}, value 9
  // gives index 7; less the 5 states of part 1 that is 2, so part 2, state 3.
  int Index = Value - 2;
  if (Index < 0) return {Element, 0, 0};
  int Part = 1;
  for (const int States : StatesPerPart) {
    if (Index < States) return {Element, Part, Index + 1};
    Index -= States;
    ++Part;
  }
  // Reached when the counts add up to less than the enumeration holds. With asserts off, such a
  // value is answered as part 0, state 0.
  assert(false && "element value past its parts");
  return {Element, 0, 0};
}

// The classic colours of the style colours and fonts.
constexpr std::array<TColor, scWindow + 1> ClassicStyleColors = {
    clWindowFrame,  // scBorder
    clBtnFace,      // scButtonDisabled
    clBtnFace,      // scButtonFocused
    clBtnFace,      // scButtonHot
    clBtnFace,      // scButtonNormal
    clBtnFace,      // scButtonPressed
    clWindow,       // scComboBox
    clBtnFace,      // scComboBoxDisabled
    clWindow,       // scEdit
    clBtnFace,      // scEditDisabled
    clWindow,       // scGrid
    clBtnFace,      // scGenericBackground
    clBtnFace,      // scGenericGradientBase
    clBtnFace,      // scGenericGradientEnd
    clInfoBk,       // scHintGradientBase
    clInfoBk,       // scHintGradientEnd
    clWindow,       // scListBox
    clBtnFace,      // scListBoxDisabled
    clWindow,       // scListView
    clBtnFace,      // scPanel
    clBtnFace,      // scPanelDisabled
    clBtnFace,      // scSplitter
    clBtnFace,      // scToolBarGradientBase
    clBtnFace,      // scToolBarGradientEnd
    clWindow,       // scTreeView
    clBtnFace,      // scWindow
};

// Indexed by the enumerator's value, so the entries must keep the enumeration's order. The last
// enumerator sets the size: an entry too many does not compile, but a missing one shifts those
// after it and leaves a zero at the end.
constexpr std::array<TColor, sfWindowTextNormal + 1> ClassicFontColors = {
    clGrayText,       // sfButtonTextDisabled
    clBtnText,        // sfButtonTextFocused
    clBtnText,        // sfButtonTextHot
    clBtnText,        // sfButtonTextNormal
    clBtnText,        // sfButtonTextPressed
    clGrayText,       // sfEditBoxTextDisabled
    clWindowText,     // sfEditBoxTextFocused
    clWindowText,     // sfEditBoxTextHot
    clWindowText,     // sfEditBoxTextNormal
    clHighlightText,  // sfEditBoxTextSelected
    clBtnText,        // sfGridItemFixedHot
    clBtnText,        // sfGridItemFixedNormal
    clBtnText,        // sfGridItemFixedPressed
    clWindowText,     // sfGridItemNormal
    clHighlightText,  // sfGridItemSelected
    clGrayText,       // sfHeaderSectionTextDisabled
    clBtnText,        // sfHeaderSectionTextHot
    clBtnText,        // sfHeaderSectionTextNormal
    clBtnText,        // sfHeaderSectionTextPressed
    clGrayText,       // sfListItemTextDisabled
    clWindowText,     // sfListItemTextFocused
    clWindowText,     // sfListItemTextHot
    clWindowText,     // sfListItemTextNormal
    clHighlightText,  // sfListItemTextSelected
    clGrayText,       // sfPanelTextDisabled
    clBtnText,        // sfPanelTextNormal
    clGrayText,       // sfTreeItemTextDisabled
    clWindowText,     // sfTreeItemTextFocused
    clWindowText,     // sfTreeItemTextHot
    clWindowText,     // sfTreeItemTextNormal
    clHighlightText,  // sfTreeItemTextSelected
    clGrayText,       // sfWindowTextDisabled
    clWindowText,     // sfWindowTextNormal
};

// The fake's element colours, by TElementColor.
constexpr std::array<TColor, ecGradientColor2 + 1> RecordedElementColors = {
    0x00404040,  // ecBorderColor
    0x00F0E0D0,  // ecFillColor
    0x00102030,  // ecTextColor
    0x00E0E0E0,  // ecEdgeLightColor
    0x00FFFFFF,  // ecEdgeHighLightColor
    0x00A0A0A0,  // ecEdgeShadowColor
    0x00696969,  // ecEdgeDkShadowColor
    0x00D0E0F0,  // ecEdgeFillColor
    0x00FF00FF,  // ecTransparentColor
    0x00FFF0E0,  // ecGradientColor1
    0x00C0B0A0,  // ecGradientColor2
};

constexpr int ContentInset = 2;

String rectText(const TRect& R) {
  return QStringLiteral("(%1,%2,%3,%4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
}

String detailsText(const TThemedElementDetails& D) {
  return QStringLiteral("%1,%2,%3").arg(GetEnumName(EnumTypeInfo(D.Element), D.Element)).arg(D.Part).arg(D.State);
}

// Upper case applies to the digits: 255 becomes $FF.
String hexText(UInt64 Value) { return QStringLiteral("$%1").arg(Value, 0, 16).toUpper(); }

}  // namespace

// The default services stay for the life of the state: SetStyleServices hands
// them out as the previous services to put back.
struct graphics_detail::TStyleState {
  TCustomStyleServices Default;
  TCustomStyleServices* Active = nullptr;  // none: the default
  TStyleEngine Engine;

  // Because this exists, TStatePart::Reset() runs it instead of freeing the part. Pointers to
  // Default handed out earlier stay valid, and Engine is left as it is.
  void Reset() { Active = nullptr; }
};

namespace {

// A reference to the raw field, for assigning. It may be null, so code that wants to use the
// services goes through StyleServices().
TCustomStyleServices*& activeServices() { return GraphicsState().Styles.Get().Active; }

}  // namespace

// ---------------------------------------------------------------------------
// TCustomStyleServices

TColor TCustomStyleServices::GetStyleColor(TStyleColor Color) const { return ClassicStyleColors.at(Color); }

// at() throws std::out_of_range for a value past the table.
TColor TCustomStyleServices::GetStyleFontColor(TStyleFont Font) const { return ClassicFontColors.at(Font); }

// The overloads differ only in the element and the states per part, which must follow the order of
// the enumeration. Here values 2 to 6 are part 1, 7 to 14 part 2 and 15 to 26 part 3.
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedButton Detail) const {
  return detailsOf(teButton, Detail, {5, 8, 12});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedComboBox Detail) const {
  return detailsOf(teComboBox, Detail, {4, 4});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedEdit Detail) const {
  return detailsOf(teEdit, Detail, {6});
}
// Six parts, of two and three states in turn: value 9 is part 4, state 1.
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedGrid Detail) const {
  return detailsOf(teGrid, Detail, {2, 3, 2, 3, 2, 3});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedHeader Detail) const {
  return detailsOf(teHeader, Detail, {3, 2});
}
// Parts of a single state: value 2 is part 1 and value 3 part 2, both in state 1.
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedHint Detail) const {
  return detailsOf(teHint, Detail, {1, 1});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedListView Detail) const {
  return detailsOf(teListView, Detail, {5, 8});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedMenu Detail) const {
  return detailsOf(teMenu, Detail, {1, 1, 2});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedMonthCal Detail) const {
  return detailsOf(teMonthCal, Detail, {1, 5});
}
// A single part, so only values 2 and 3 have a state.
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedScrollBar Detail) const {
  return detailsOf(teScrollBar, Detail, {2});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedSpin Detail) const {
  return detailsOf(teSpin, Detail, {4, 4});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedToolBar Detail) const {
  return detailsOf(teToolBar, Detail, {6, 6, 6});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedToolTip Detail) const {
  return detailsOf(teToolTip, Detail, {2, 3});
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedTreeview Detail) const {
  return detailsOf(teTreeview, Detail, {2});
}
// The first four parts use up 9 values, so part 5 starts at value 11.
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedWindow Detail) const {
  return detailsOf(teWindow, Detail, {3, 2, 2, 2, 4});
}

// Never null, so callers use the result unchecked. The services stay owned by the state or by
// whoever installed them.
TCustomStyleServices* StyleServices() {
  graphics_detail::TStyleState& State = GraphicsState().Styles.Get();
  return State.Active ? State.Active : &State.Default;
}

// The previous services are read before the field is overwritten, so passing the result back later
// restores them. Null selects the default. Nothing here frees Services: the caller must keep the
// object alive while it is installed.
TCustomStyleServices* SetStyleServices(TCustomStyleServices* Services) {
  TCustomStyleServices* Previous = StyleServices();
  activeServices() = Services;
  return Previous;
}

// ---------------------------------------------------------------------------
// TRecordingStyleServices

TColor TRecordingStyleServices::ElementColorOf(TElementColor ElementColor) {
  // The table's entries all differ, so a colour found in a result tells which TElementColor was
  // asked for.
  return RecordedElementColors.at(ElementColor);
}

// The same square for any element, part and size kind. Queries like this one add nothing to Calls.
bool TRecordingStyleServices::GetElementSize(gdi::HDC, const TThemedElementDetails&, TElementSize,
                                             TSize& Size) const {
  Size = {ElementSize, ElementSize};
  return true;
}

bool TRecordingStyleServices::GetElementColor(const TThemedElementDetails&, TElementColor ElementColor,
                                              TColor& Color) const {
  Color = ElementColorOf(ElementColor);
  return true;
}

bool TRecordingStyleServices::GetElementContentRect(gdi::HDC, const TThemedElementDetails&,
                                                    const TRect& BoundingRect, TRect& ContentRect) const {
  // (0,0,100,20) gives (2,2,98,18). The new rectangle is complete before it is assigned, so
  // ContentRect may be the same object as BoundingRect.
  ContentRect = {BoundingRect.Left + ContentInset, BoundingRect.Top + ContentInset,
                 BoundingRect.Right - ContentInset, BoundingRect.Bottom - ContentInset};
  return true;
}

bool TRecordingStyleServices::DrawElement(gdi::HDC, const TThemedElementDetails& Details, const TRect& R,
                                          const TRect* ClipRect) {
  // Part 1, state 2 of a button reads DrawElement(teButton,1,2,(0,0,10,10)); the clip is added
  // only if one was passed, so its absence shows too.
  String Line = QStringLiteral("DrawElement(%1,%2)").arg(detailsText(Details), rectText(R));
  if (ClipRect) Line += QStringLiteral(" clip=") + rectText(*ClipRect);
  Calls << Line;
  return true;
}

bool TRecordingStyleServices::DrawParentBackground(gdi::HWND, gdi::HDC, const TThemedElementDetails* Details,
                                                   bool OnlyIfTransparent, const TRect* Bounds) {
  // Details may be null here and is then written as none.
  String Line = QStringLiteral("DrawParentBackground(%1,onlyIfTransparent=%2)")
                    .arg(Details ? detailsText(*Details) : QStringLiteral("none"))
                    .arg(OnlyIfTransparent ? 1 : 0);
  if (Bounds) Line += QStringLiteral(" bounds=") + rectText(*Bounds);
  Calls << Line;
  return true;
}

bool TRecordingStyleServices::DrawEdge(gdi::HDC, const TThemedElementDetails& Details, const TRect& R,
                                       TElementEdges Edges, TElementEdgeFlags Flags, TRect* ContentRect) {
  Calls << QStringLiteral("DrawEdge(%1,%2,edges=%3,flags=%4)")
               .arg(detailsText(Details), rectText(R), hexText(Edges.Bits()), hexText(Flags.Bits()));
  // The DC can be null because this class's GetElementContentRect ignores it.
  if (ContentRect) GetElementContentRect(nullptr, Details, R, *ContentRect);
  return true;
}

bool TRecordingStyleServices::DrawText(gdi::HDC, const TThemedElementDetails& Details, const String& Text,
                                       TRect& R, gdi::UINT Format, TColor Color) {
  // All five values go into one arg() call, which replaces the markers in a single pass. Chained
  // calls would also replace a %1 that came in with Text. R is only read, so a caller that wants
  // the text measured gets its rectangle back unchanged.
  Calls << QStringLiteral("DrawText(%1,\"%2\",%3,format=%4,color=%5)")
               .arg(detailsText(Details), Text, rectText(R), hexText(Format), hexText(Cardinal(Color)));
  return true;
}

bool TRecordingStyleServices::DrawIcon(gdi::HDC, const TThemedElementDetails& Details, const TRect& R,
                                       TCustomImageList*, int Index) {
  // The image list is not recorded: equal indexes into different lists give the same line.
  Calls << QStringLiteral("DrawIcon(%1,%2,index=%3)").arg(detailsText(Details), rectText(R)).arg(Index);
  return true;
}

// ---------------------------------------------------------------------------
// custom styles

TStyleEngine& TStyleManager::Engine() { return GraphicsState().Styles.Get().Engine; }

// ---------------------------------------------------------------------------
// theme data

namespace gdi {

namespace {

// A theme handle is the element's value + 1, so 0 stays "no theme".
HTHEME themeOf(TThemedElement Element) { return reinterpret_cast<HTHEME>(std::uintptr_t(Element) + 1); }

// Accepts 1 to teWindow + 1, which relies on teWindow being the last element. Element is set only
// on success, so callers must test the result before using it.
bool elementOf(HTHEME Theme, TThemedElement& Element) {
  const auto Value = reinterpret_cast<std::uintptr_t>(Theme);
  if (Value < 1 || Value > std::uintptr_t(teWindow) + 1) return false;
  Element = TThemedElement(Value - 1);
  return true;
}

// "Treeview" for teTreeview: the enumerator without its "te".
bool elementNamed(QStringView Name, TThemedElement& Element) {
  // teButton only serves to name the enumeration; the search covers all its values. Case is
  // ignored, so "button" finds teButton.
  const TTypeInfo* Info = EnumTypeInfo(teButton);
  for (Integer Value = Info->MinValue(); Value <= Info->MaxValue(); ++Value)
    if (QStringView(Info->EnumNames[Value]).mid(2).compare(Name, Qt::CaseInsensitive) == 0) {
      Element = TThemedElement(Value);
      return true;
    }
  return false;
}

}  // namespace

HTHEME OpenThemeData(HWND, const Char* ClassList) {
  // Enabled() is asked only here; handles already given out go on working after styles are turned
  // off.
  if (!ClassList || !StyleServices()->Enabled()) return nullptr;
  // The first name that matches wins, and a scope before "::" is dropped. "Foo;Explorer::TreeView"
  // skips Foo, which is no element, and opens teTreeview, just as "TreeView" alone would.
  for (const QStringView Entry : QStringView(ClassList).split(u';')) {
    const qsizetype Scope = Entry.lastIndexOf(u"::");
    const QStringView Name = (Scope >= 0 ? Entry.mid(Scope + 2) : Entry).trimmed();
    TThemedElement Element;
    if (elementNamed(Name, Element)) return themeOf(Element);
  }
  return nullptr;
}

// A handle is only a number, so there is nothing to free; closing it twice succeeds both times.
HRESULT CloseThemeData(HTHEME Theme) {
  TThemedElement Element;
  return elementOf(Theme, Element) ? S_OK : E_FAIL;
}

HRESULT GetThemePartSize(HTHEME Theme, HDC DC, int Part, int State, const RECT*, int SizeKind, SIZE* Size) {
  TThemedElement Element;
  // SizeKind is cast straight to TElementSize below, so it is checked first, and the two
  // numberings must agree.
  if (!elementOf(Theme, Element) || !Size || SizeKind < TS_MIN || SizeKind > TS_DRAW) return E_FAIL;
  const bool Answered =
      StyleServices()->GetElementSize(DC, {Element, Part, State}, TElementSize(SizeKind), *Size);
  return Answered ? S_OK : E_FAIL;
}

// Rect is required, while a null ClipRect is passed on as no clip. Part and State go to the
// services unchecked.
HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, int Part, int State, const RECT* Rect, const RECT* ClipRect) {
  TThemedElement Element;
  if (!elementOf(Theme, Element) || !Rect) return E_FAIL;
  return StyleServices()->DrawElement(DC, {Element, Part, State}, *Rect, ClipRect) ? S_OK : E_FAIL;
}

HRESULT GetThemeColor(HTHEME Theme, int Part, int State, int PropId, COLORREF* Color) {
  TThemedElement Element;
  // The property range is mapped onto TElementColor by its offset, so both must list the colours
  // in the same order: TMT_BORDERCOLOR + 2 asks for ecTextColor.
  if (!elementOf(Theme, Element) || !Color || PropId < TMT_BORDERCOLOR || PropId > TMT_GRADIENTCOLOR2) return E_FAIL;
  // The answer is a TColor, so it goes through ColorToRGB before it is stored as a COLORREF. On
  // failure the caller's Color is left untouched.
  TColor Value = clNone;
  if (!StyleServices()->GetElementColor({Element, Part, State}, TElementColor(PropId - TMT_BORDERCOLOR), Value))
    return E_FAIL;
  *Color = COLORREF(ColorToRGB(Value));
  return S_OK;
}

}  // namespace gdi
