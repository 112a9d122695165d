/*
 * Implements the GDI object model on Qt. Pens, brushes, fonts, bitmaps, regions and device
 * contexts live in one handle table, and a handle is a number looked up on each call, so a stale
 * one gives a failure value. Contexts count holds on the objects in their current and saved
 * states; deleting a held object only marks it, and the last release erases it. Calls that move
 * the mapping, the clip or the selected bitmap must raise the context's version, from which its
 * transforms, its clip and the shared painter's set-up are recomputed on next use.
 */
#include "platform/ui/graphics/gdi.h"

#include "platform/ui/graphics/gdi_p.h"
#include "platform/ui/graphics/graphicsstate_p.h"
#include "platform/ui/graphics/paths_p.h"
#include "platform/ui/graphics/metrics.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>

// ---------------------------------------------------------------------------
// handle table

namespace {

// First handle number and the step between numbers; see gdi_p.h.
constexpr std::uintptr_t FirstHandle = 0x10000;
// Handles run 0x10000, 0x10010, 0x10020 and so on.
constexpr std::uintptr_t HandleStep = 0x10;

}  // namespace

namespace graphics_detail {

using gdi::detail::TBitmapObject;
using gdi::detail::TBrushObject;
using gdi::detail::TFontObject;
using gdi::detail::TObjectBase;
using gdi::detail::TPenObject;

// The state behind the handles: the owning map, the next number and the lazily made stock objects.
// The raw stock pointers point into Objects, so a stock object has to stay in the map as long as
// the table lives; DeleteObject refuses to erase one.
struct TGdiHandles {
  // Recursive because locked code calls locked code on the same thread: StockPen reaches AddObject
  // through addStock, and freeing a DC in eraseObject can erase further objects.
  std::recursive_mutex Lock;
  std::unordered_map<std::uintptr_t, std::unique_ptr<TObjectBase>> Objects;
  // Only grows, so a number is not given out twice. A stale handle therefore cannot reach a newer
  // object, and painter and text caches can use handles as identities.
  std::uintptr_t NextId = FirstHandle;
  // Number of table entries that are stock objects; GdiObjectCount subtracts it.
  int StockCount = 0;
  // Look-ups of handles that were once given out but are deleted or waiting for deletion.
  int Errors = 0;
  // the stock objects, made at first use
  std::array<TPenObject*, 3> Pens{};  // WHITE_PEN, BLACK_PEN, NULL_PEN
  // The DC pen carries no colour of its own to draw with: users take DCPenColor from the state of
  // the DC it is selected into. The DC brush works the same way.
  TPenObject* DCPen = nullptr;
  std::array<TBrushObject*, gdi::NULL_BRUSH + 1> Brushes{};
  TBrushObject* DCBrush = nullptr;
  TFontObject* Font = nullptr;
  TBitmapObject* Bitmap = nullptr;
  std::array<TBrushObject*, gdi::MaxSysColorIndex + 1> SysColorBrushes{};  // one per index, following the table

  // The objects leave the table before they are freed: a DC releases the
  // objects selected into it, which then find nothing left to erase.
  ~TGdiHandles() {
    auto Doomed = std::move(Objects);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly before
    // the destructors below can look into it.
    Objects.clear();
    Doomed.clear();
  }
};

}  // namespace graphics_detail

namespace gdi {

using namespace detail;
using graphics_detail::TGdiHandles;

namespace {

TGdiHandles& table() { return GraphicsState().GdiHandles.Get(); }

// Removes an object from the table and frees it. An object that is no longer in the table is left
// alone, so a nested erase does no harm.
void eraseObject(TObjectBase* O) {
  TGdiHandles& T = table();
  std::lock_guard Guard(T.Lock);
  auto It = T.Objects.find(O->Id);
  if (It == T.Objects.end()) return;
  // Ownership leaves the map and the entry goes before the destructor runs. Destroying a DC
  // releases its objects, which can call back here and change the map, so no iterator or
  // half-erased entry may be in use by then.
  std::unique_ptr<TObjectBase> Doomed = std::move(It->second);
  T.Objects.erase(It);
  Doomed.reset();  // a DC releases its objects here, which may erase more
}

// Registers a stock object and answers it as a typed pointer. The raw pointer is taken first
// because AddObject consumes the owner. Callers hold the table lock, so testing the slot and
// filling it form one step.
template <class T>
T* addStock(std::unique_ptr<T> Object) {
  T* Raw = Object.get();
  Raw->Stock = true;
  AddObject(std::move(Object));
  ++table().StockCount;
  return Raw;
}

}  // namespace

namespace detail {

// Takes ownership, numbers the object and answers the handle. The handle is computed before the
// emplace, since Object is empty once it has been moved into the map.
void* AddObject(std::unique_ptr<TObjectBase> Object) {
  TGdiHandles& T = table();
  std::lock_guard Guard(T.Lock);
  Object->Id = T.NextId;
  T.NextId += HandleStep;
  void* Handle = reinterpret_cast<void*>(Object->Id);
  T.Objects.emplace(Object->Id, std::move(Object));
  return Handle;
}

// Resolves a handle to its object, or null. An object marked DeletePending counts as gone here
// even while a DC still draws with it. The pointer belongs to the table and is good until the
// object is erased.
TObjectBase* FindObject(const void* Handle) {
  if (!Handle) return nullptr;
  TGdiHandles& T = table();
  std::lock_guard Guard(T.Lock);
  auto It = T.Objects.find(reinterpret_cast<std::uintptr_t>(Handle));
  if (It == T.Objects.end() || It->second->DeletePending) {
    const auto Id = reinterpret_cast<std::uintptr_t>(Handle);
    // Counts only numbers in the range already given out. With two objects made, NextId is
    // 0x10020: a deleted 0x10000 raises the count, while 0x500 or 0x10020 does not. Null returned
    // earlier and is not counted.
    if (Id >= FirstHandle && Id < T.NextId) ++T.Errors;
    return nullptr;
  }
  return It->second.get();
}

// Adds one hold for a slot of a DC state, current or saved, that points to the object. Each hold
// needs one matching Release; null is accepted because slots may be empty.
void Hold(TObjectBase* O) {
  if (O) ++O->Holds;
}

// Gives back one hold. The last one frees a bitmap for selection into another DC and carries out a
// deletion that DeleteObject postponed, so O may be gone when this returns.
void Release(TObjectBase* O) {
  if (!O) return;
  --O->Holds;
  assert(O->Holds >= 0 && "GDI object released more often than held");
  if (O->Holds > 0) return;
  if (O->Kind == TObjectKind::Bitmap) static_cast<TBitmapObject*>(O)->SelectedInto = nullptr;
  if (O->DeletePending) eraseObject(O);
}

// Answers the stock pen for an index, making it on the first request; null for an index that is no
// pen.
TPenObject* StockPen(int Index) {
  TGdiHandles& T = table();
  auto& Pens = T.Pens;
  TPenObject*& DCPen = T.DCPen;
  std::lock_guard Guard(T.Lock);
  if (Index == DC_PEN) {
    if (!DCPen) {
      auto P = std::make_unique<TPenObject>();
      P->IsDCPen = true;
      DCPen = addStock(std::move(P));
    }
    return DCPen;
  }
  if (Index < WHITE_PEN || Index > NULL_PEN) return nullptr;
  // The slots start at WHITE_PEN, so BLACK_PEN, the next index, lands in slot 1.
  TPenObject*& Slot = Pens[Index - WHITE_PEN];
  if (!Slot) {
    auto P = std::make_unique<TPenObject>();
    P->Style = Index == NULL_PEN ? PS_NULL : PS_SOLID;
    P->Color = Index == WHITE_PEN ? 0xFFFFFF : 0;
    Slot = addStock(std::move(P));
  }
  return Slot;
}

TBrushObject* StockBrush(int Index) {
  // Indexed by the stock brush number: GRAY_BRUSH is 2 and gives 0x808080. The last entry only
  // fills the place of NULL_BRUSH, whose style is BS_NULL.
  static constexpr COLORREF Colors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0};
  TGdiHandles& T = table();
  auto& Brushes = T.Brushes;
  TBrushObject*& DCBrush = T.DCBrush;
  std::lock_guard Guard(T.Lock);
  if (Index == DC_BRUSH) {
    if (!DCBrush) {
      auto B = std::make_unique<TBrushObject>();
      B->IsDCBrush = true;
      DCBrush = addStock(std::move(B));
    }
    return DCBrush;
  }
  if (Index < WHITE_BRUSH || Index > NULL_BRUSH) return nullptr;
  // No offset is subtracted as for the pens, because the brush indexes start at 0.
  TBrushObject*& Slot = Brushes[Index];
  if (!Slot) {
    auto B = std::make_unique<TBrushObject>();
    B->Style = Index == NULL_BRUSH ? BS_NULL : BS_SOLID;
    B->Color = Colors[Index];
    Slot = addStock(std::move(B));
  }
  return Slot;
}

// Makes the default font once and shares it. Every new DC starts with it, and GetStockObject gives
// it out as DEFAULT_GUI_FONT.
TFontObject* StockFont() {
  TFontObject*& Font = table().Font;
  std::lock_guard Guard(table().Lock);
  if (!Font) {
    auto F = std::make_unique<TFontObject>();
    // A negative height asks for the em size rather than the line height: 8 * 96 / 72 is 10.67,
    // rounded to 11.
    F->LogFont.lfHeight = -11;  // 8 points at 96 pixels per inch
    F->LogFont.lfWeight = FW_NORMAL;
    F->LogFont.lfCharSet = DEFAULT_CHARSET;
    SetLogFontFaceName(F->LogFont, QStringLiteral("MS Shell Dlg"));
    Font = addStock(std::move(F));
  }
  return Font;
}

// The one-pixel monochrome bitmap that a memory DC holds until another is selected, so that such a
// DC has a surface from the start. Index 1 of its colour table is white, hence the pixel is white.
// Being stock, it may be selected into many DCs at once.
TBitmapObject* StockBitmap() {
  TBitmapObject*& Bitmap = table().Bitmap;
  std::lock_guard Guard(table().Lock);
  if (!Bitmap) {
    auto B = std::make_unique<TBitmapObject>();
    QImage Mono(1, 1, QImage::Format_Mono);
    Mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    Mono.fill(1);
    B->Surface = std::make_shared<TSurface>(std::move(Mono));
    Bitmap = addStock(std::move(B));
  }
  return Bitmap;
}

// Classifies by the number of rectangles Qt keeps: none is NULLREGION, one SIMPLEREGION, more
// COMPLEXREGION. An L-shaped area needs two and is complex.
int RegionType(const QRegion& R) {
  if (R.isEmpty()) return NULLREGION;
  return R.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace detail

// Live objects without the stock ones, DCs included. Stock objects appear on first use, so
// counting them would make the number depend on which ones had been asked for. An object marked
// for deletion still counts until its last hold goes.
int GdiObjectCount() {
  TGdiHandles& T = table();
  std::lock_guard Guard(T.Lock);
  return int(T.Objects.size()) - T.StockCount;
}

int GdiHandleErrors() {
  std::lock_guard Guard(table().Lock);
  return table().Errors;
}

// ---------------------------------------------------------------------------
// system colours

namespace {

// The classic desktop colours, as RGB(r, g, b).
constexpr std::array<COLORREF, MaxSysColorIndex + 1> DefaultSysColors = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25: unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

}  // namespace

}  // namespace gdi

namespace graphics_detail {

// The current system colours, starting as a copy of the defaults. SetSysColors overwrites entries
// and ResetSysColors copies the defaults back.
struct TSysColors {
  std::array<gdi::COLORREF, gdi::MaxSysColorIndex + 1> Colors = gdi::DefaultSysColors;
};

}  // namespace graphics_detail

namespace gdi {

namespace {

std::array<COLORREF, MaxSysColorIndex + 1>& sysColors() { return GraphicsState().SysColors.Get().Colors; }

std::array<TBrushObject*, MaxSysColorIndex + 1>& sysColorBrushes() { return table().SysColorBrushes; }

}  // namespace

// An index outside the table gives 0, which is also the value of black, so the result alone does
// not tell an error.
DWORD GetSysColor(int Index) {
  if (Index < 0 || Index > MaxSysColorIndex) return 0;
  return sysColors()[Index];
}

// Hands out one shared brush per index, made on first use and registered as stock, so DeleteObject
// on it succeeds without freeing it.
HBRUSH GetSysColorBrush(int Index) {
  if (Index < 0 || Index > MaxSysColorIndex) return nullptr;
  std::lock_guard Guard(table().Lock);
  TBrushObject*& Slot = sysColorBrushes()[Index];
  if (!Slot) Slot = addStock(std::make_unique<TBrushObject>());
  // Written on each call, not only when the brush is made, so that a request after SetSysColors
  // gives the same handle with the new colour.
  Slot->Color = sysColors()[Index];
  return static_cast<HBRUSH>(HandleOf(Slot));
}

// Changes entries pairwise. Indexes outside the table are skipped without failing the call, and
// the high byte of each value is cleared so that the table holds plain RGB. A Count of 0 changes
// nothing and still answers 1.
BOOL SetSysColors(int Count, const int* Indexes, const COLORREF* Values) {
  for (int I = 0; I < Count; ++I)
    if (Indexes[I] >= 0 && Indexes[I] <= MaxSysColorIndex) sysColors()[Indexes[I]] = Values[I] & 0xFFFFFF;
  return 1;
}

void ResetSysColors() { sysColors() = DefaultSysColors; }

// Asks the surface for the colour it can really show. A surface without a NearestColor function
// takes the colour as it is, with the high byte cleared. The mask on the function's result keeps a
// valid answer from looking like CLR_INVALID.
COLORREF GetNearestColor(HDC DC, COLORREF Color) {
  TDC* D = FindDC(DC);
  if (!D) return CLR_INVALID;
  const COLORREF C = Color & 0xFFFFFF;
  TSurface* S = D->Surface();
  return S && S->NearestColor ? S->NearestColor(C) & 0xFFFFFF : C;
}

// ---------------------------------------------------------------------------
// objects

String LogFontFaceName(const LOGFONTW& LogFont) {
  // Counts up to the terminator or the end of the array, because a caller's LOGFONTW may fill all
  // LF_FACESIZE units and leave no room for a zero.
  int N = 0;
  while (N < LF_FACESIZE && LogFont.lfFaceName[N]) ++N;
  return String::fromUtf16(LogFont.lfFaceName, N);
}

// Clears the whole array first, so that no rest of a longer old name stays behind the new one. At
// most LF_FACESIZE - 1 units are copied, which leaves the last as terminator: of a name of 40
// units the first 31 remain.
void SetLogFontFaceName(LOGFONTW& LogFont, const String& Name) {
  std::fill(std::begin(LogFont.lfFaceName), std::end(LogFont.lfFaceName), WCHAR(0));
  const int N = std::min<int>(Name.size(), LF_FACESIZE - 1);
  for (int I = 0; I < N; ++I) LogFont.lfFaceName[I] = Name[I].unicode();
}

// Maps an index to the shared stock object. Indexes not listed here answer null.
HGDIOBJ GetStockObject(int Index) {
  switch (Index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH:
      return HandleOf(StockBrush(Index));
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN:
      return HandleOf(StockPen(Index));
    case DEFAULT_GUI_FONT:
      return HandleOf(StockFont());
    default:
      return nullptr;
  }
}

// Deletes at once, or later if a DC still holds the object. DCs are refused, since DeleteDC is the
// call for them, and stock objects report success but stay.
BOOL DeleteObject(HGDIOBJ Object) {
  TObjectBase* O = FindObject(Object);
  if (!O || O->Kind == TObjectKind::DC) return 0;
  if (O->Stock) return 1;
  if (O->Holds > 0) {
    // From here on FindObject no longer finds the handle, so a second DeleteObject answers 0. The
    // object itself lives on for the DCs that hold it, until Release drops the last hold.
    O->DeletePending = true;
    return 1;
  }
  eraseObject(O);
  return 1;
}

DWORD GetObjectType(HGDIOBJ Object) {
  TObjectBase* O = FindObject(Object);
  if (!O) return 0;
  switch (O->Kind) {
    case TObjectKind::Pen: return OBJ_PEN;
    case TObjectKind::Brush: return OBJ_BRUSH;
    case TObjectKind::Font: return OBJ_FONT;
    case TObjectKind::Bitmap: return OBJ_BITMAP;
    case TObjectKind::Region: return OBJ_REGION;
    // Only memory DCs are told apart; screen, window and surface DCs all report OBJ_DC.
    case TObjectKind::DC: return static_cast<TDC*>(O)->DCKind == TDC::TDCKind::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

namespace {

// Follows the GetObject convention: a null buffer asks for the size needed, a smaller Size copies
// just the leading bytes, and zero or a negative Size copies nothing and answers 0.
template <class T>
int copyOut(const T& Value, int Size, void* Buffer) {
  if (!Buffer) return int(sizeof(T));
  const int N = std::min<int>(Size, int(sizeof(T)));
  if (N <= 0) return 0;
  std::memcpy(Buffer, &Value, N);
  return N;
}

// An EXTLOGPEN with its style entries in place of elpStyleEntry.
int extLogPen(const TPenObject& P, int Size, void* Buffer) {
  const std::size_t Entries = P.UserStyle.size();
  // The structure has room for one entry even when there are none, hence the minimum of 1. Three
  // dash entries need the offset of elpStyleEntry plus 3 * sizeof(DWORD).
  const int Needed = int(offsetof(EXTLOGPEN, elpStyleEntry) + std::max<std::size_t>(Entries, 1) * sizeof(DWORD));
  if (!Buffer) return Needed;
  // The record is built in full in zeroed memory and then cut to the caller's size, so one copy at
  // the end serves any Size, and the single entry of a pen without a user style reads as 0.
  std::vector<unsigned char> Bytes(Needed);
  EXTLOGPEN Head;
  Head.elpPenStyle = P.ExtStyle;
  Head.elpWidth = DWORD(P.Width);
  Head.elpBrushStyle = BS_SOLID;
  Head.elpColor = P.Color;
  Head.elpNumEntries = DWORD(Entries);
  std::memcpy(Bytes.data(), &Head, offsetof(EXTLOGPEN, elpStyleEntry));
  if (Entries) std::memcpy(Bytes.data() + offsetof(EXTLOGPEN, elpStyleEntry), P.UserStyle.data(), Entries * sizeof(DWORD));
  const int N = std::min(Size, Needed);
  if (N <= 0) return 0;
  std::memcpy(Buffer, Bytes.data(), N);
  return N;
}

// Describes the bitmap's pixels. A surface without pixels is described by a null image, which
// gives zero sizes. The row width is the stride of the Qt image, which can be longer than the
// 16-bit aligned rows that CreateBitmap reads.
BITMAP bitmapInfo(const TBitmapObject& B) {
  BITMAP Info;
  const QImage Empty;
  const QImage& Img = B.Surface->HasPixels() ? *B.Surface->DrawingPixels() : Empty;
  Info.bmWidth = Img.width();
  Info.bmHeight = Img.height();
  Info.bmBitsPixel = WORD(Img.depth());
  Info.bmWidthBytes = LONG(Img.isNull() ? 0 : Img.bytesPerLine());
  return Info;
}

}  // namespace

// Describes an object in the structure for its kind. Pens from ExtCreatePen give the longer
// EXTLOGPEN and other pens a LOGPEN, so a caller asks for the size with a null buffer first.
// Regions and DCs answer 0.
int GetObjectW(HGDIOBJ Object, int Size, void* Buffer) {
  TObjectBase* O = FindObject(Object);
  if (!O) return 0;
  switch (O->Kind) {
    case TObjectKind::Font:
      return copyOut(static_cast<TFontObject*>(O)->LogFont, Size, Buffer);
    case TObjectKind::Bitmap:
      return copyOut(bitmapInfo(*static_cast<TBitmapObject*>(O)), Size, Buffer);
    case TObjectKind::Pen: {
      auto* P = static_cast<TPenObject*>(O);
      if (P->Extended) return extLogPen(*P, Size, Buffer);
      return copyOut(LOGPEN{P->Style, TPoint{P->Width, 0}, P->Color}, Size, Buffer);
    }
    case TObjectKind::Brush: {
      auto* B = static_cast<TBrushObject*>(O);
      // For a pattern brush the hatch field carries the number of the bitmap it was made from, and
      // the colour field is 0.
      const std::uintptr_t Hatch = B->Style == BS_PATTERN ? B->PatternBitmap : std::uintptr_t(B->Hatch);
      return copyOut(LOGBRUSH{B->Style, B->Style == BS_PATTERN ? 0 : B->Color, Hatch}, Size, Buffer);
    }
    default:
      return 0;
  }
}

// Takes the plain styles from PS_SOLID to PS_INSIDEFRAME; others answer null. A negative width
// becomes 0.
HPEN CreatePen(int Style, int Width, COLORREF Color) {
  if (Style < int(PS_SOLID) || Style > int(PS_INSIDEFRAME)) return nullptr;
  auto P = std::make_unique<TPenObject>();
  P->Style = UINT(Style);
  P->Width = std::max(Width, 0);
  P->Color = Color;
  return static_cast<HPEN>(AddObject(std::move(P)));
}

// Checks the combination of type, style, caps and joins before anything is made, so a refused call
// leaves no object behind. Only solid brushes are accepted as the pen's colour source.
HPEN ExtCreatePen(DWORD PenStyle, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount, const DWORD* Style) {
  constexpr DWORD MaxStyleEntries = 16;
  const UINT Kind = PenStyle & PS_STYLE_MASK;
  const bool Geometric = (PenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (!Brush || Brush->lbStyle != BS_SOLID || Kind > PS_ALTERNATE) return nullptr;
  // Each masked field is compared with the largest constant defined for it, which refuses bit
  // patterns that name no type, cap or join.
  if ((PenStyle & PS_TYPE_MASK) > PS_GEOMETRIC || (PenStyle & PS_ENDCAP_MASK) > PS_ENDCAP_FLAT ||
      (PenStyle & PS_JOIN_MASK) > PS_JOIN_MITER)
    return nullptr;
  // cosmetic pens are one pixel wide and know no caps or joins; PS_ALTERNATE is cosmetic only
  if (!Geometric && (Width != 1 || (PenStyle & (PS_ENDCAP_MASK | PS_JOIN_MASK)))) return nullptr;
  if (Geometric && Kind == PS_ALTERNATE) return nullptr;
  // A user style needs 1 to 16 lengths and an array to read them from; for the other styles a
  // count other than 0 is an error.
  if (Kind == PS_USERSTYLE ? StyleCount == 0 || StyleCount > MaxStyleEntries || !Style : StyleCount != 0)
    return nullptr;
  auto P = std::make_unique<TPenObject>();
  P->Extended = true;
  P->ExtStyle = PenStyle;
  P->Style = Kind;
  P->Width = int(Width);
  P->Color = Brush->lbColor;
  // The lengths are copied, so the caller's array need not outlive the call.
  if (Kind == PS_USERSTYLE) P->UserStyle.assign(Style, Style + StyleCount);
  return static_cast<HPEN>(AddObject(std::move(P)));
}

// Makes a brush from a bitmap's present pixels. A handle that is no bitmap, or a bitmap without
// pixels, answers null.
HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
  auto* BitmapObject = Find<TBitmapObject>(Bitmap, TObjectKind::Bitmap);
  if (!BitmapObject || !BitmapObject->Surface->HasPixels()) return nullptr;
  auto B = std::make_unique<TBrushObject>();
  B->Style = BS_PATTERN;
  // A deep copy: drawing into the bitmap later, or deleting it, does not change the brush.
  B->Pattern = BitmapObject->Surface->Image().copy();
  // Kept as a bare number for GetObjectW. It is no hold, so the bitmap can be deleted while the
  // brush lives.
  B->PatternBitmap = reinterpret_cast<std::uintptr_t>(Bitmap);
  if (B->Pattern.isNull()) return nullptr;
  return static_cast<HBRUSH>(AddObject(std::move(B)));
}

// The common maker of solid, null and hatched brushes. Pattern brushes are refused here, as they
// need the pixels that CreatePatternBrush copies.
HBRUSH CreateBrushIndirect(const LOGBRUSH& LogBrush) {
  if (LogBrush.lbStyle != BS_SOLID && LogBrush.lbStyle != BS_NULL && LogBrush.lbStyle != BS_HATCHED) return nullptr;
  if (LogBrush.lbStyle == BS_HATCHED && LogBrush.lbHatch > std::uintptr_t(HS_DIAGCROSS)) return nullptr;
  auto B = std::make_unique<TBrushObject>();
  B->Style = LogBrush.lbStyle;
  B->Color = LogBrush.lbColor;
  B->Hatch = int(LogBrush.lbHatch);
  return static_cast<HBRUSH>(AddObject(std::move(B)));
}

HBRUSH CreateSolidBrush(COLORREF Color) { return CreateBrushIndirect(LOGBRUSH{BS_SOLID, Color, 0}); }

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color) {
  if (Hatch < HS_HORIZONTAL || Hatch > HS_DIAGCROSS) return nullptr;
  return CreateBrushIndirect(LOGBRUSH{BS_HATCHED, Color, std::uintptr_t(Hatch)});
}

HFONT CreateFontIndirectW(const LOGFONTW& LogFont) {
  auto F = std::make_unique<TFontObject>();
  F->LogFont = LogFont;
  // Ends the name even if the caller filled the whole array, at the cost of its last unit.
  F->LogFont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(std::move(F)));
}

// Makes a 32-bit black bitmap whatever DC is given, since the argument is not looked at. Negative
// sizes answer null.
HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height) {
  if (Width < 0 || Height < 0) return nullptr;
  QImage Img(Width, Height, QImage::Format_RGB32);
  // Format_RGB32 expects 0xFF in the top byte of each pixel, so black is written as 0xFF000000 and
  // not as 0.
  Img.fill(0xFF000000u);
  return CreateSurfaceBitmap(std::make_shared<TSurface>(std::move(Img)));
}

// Makes a bitmap of 1, 24 or 32 bits per pixel in a single plane, black where Bits is null. Other
// depths answer null.
HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits) {
  if (Width < 0 || Height < 0 || Planes != 1) return nullptr;
  QImage Img;
  switch (BitsPerPixel) {
    case 1:
      Img = QImage(Width, Height, QImage::Format_Mono);
      // A clear bit is black and a set bit white, the same table as in the stock bitmap.
      Img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      break;
    case 24: Img = QImage(Width, Height, QImage::Format_BGR888); break;
    case 32: Img = QImage(Width, Height, QImage::Format_RGB32); break;
    default: return nullptr;
  }
  Img.fill(BitsPerPixel == 32 ? 0xFF000000u : 0u);
  if (Bits) {
    // source rows are 16-bit aligned
    const int SourceStride = ((Width * int(BitsPerPixel) + 15) / 16) * 2;
    // The source stride and the bytes used differ: a 24-bit row of 3 pixels has 72 bits, so the
    // source steps by 10 bytes while 9 are copied. Qt pads the same row to 12 bytes, which is why
    // the rows are copied one at a time.
    const int RowBytes = (Width * int(BitsPerPixel) + 7) / 8;
    for (int Y = 0; Y < Height; ++Y)
      std::memcpy(Img.scanLine(Y), static_cast<const uchar*>(Bits) + Y * SourceStride, RowBytes);
    // The fourth byte of a source pixel may hold anything, while Format_RGB32 wants 0xFF there, so
    // it is set after the copy.
    if (BitsPerPixel == 32)
      for (int Y = 0; Y < Height; ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Img.scanLine(Y));
        for (int X = 0; X < Width; ++X) Row[X] |= 0xFF000000u;
      }
  }
  return CreateSurfaceBitmap(std::make_shared<TSurface>(std::move(Img)));
}

// ---------------------------------------------------------------------------
// device contexts

namespace detail {

// Starts with the stock black pen, white brush and font, which are there before any SelectObject.
// A memory DC also gets the stock bitmap and draws on whatever bitmap is selected; the other kinds
// draw on the surface passed in, with an optional origin, size and visible region.
TDC::TDC(TDCKind Kind, std::shared_ptr<TSurface> Surface, const TSurfaceDCOptions& Options)
    : TObjectBase(TObjectKind::DC),
      DCKind(Kind),
      Window(Options.Window),
      FSurface(std::move(Surface)),
      FOrigin(Options.Origin),
      FWidth(Options.Width),
      FHeight(Options.Height),
      FVisible(Options.VisibleRegion) {
  State.Pen = StockPen(BLACK_PEN);
  State.Brush = StockBrush(WHITE_BRUSH);
  State.Font = StockFont();
  if (Kind == TDCKind::Memory) State.Bitmap = StockBitmap();
  // Takes one hold for each slot just filled, to match the releases in the destructor.
  HoldState(State);
}

// Saved levels have holds of their own, so an unmatched SaveDC is settled here too. Objects whose
// deletion was waiting for this DC are freed on the way.
TDC::~TDC() {
  for (TDCState& S : Saved) ReleaseState(S);
  ReleaseState(State);
}

// The surface drawn on now. For a memory DC it belongs to the selected bitmap and changes with
// SelectObject, so the pointer should not be kept across calls.
TSurface* TDC::Surface() const {
  if (DCKind == TDCKind::Memory) return State.Bitmap ? State.Bitmap->Surface.get() : nullptr;
  return FSurface.get();
}

// As Surface, but sharing ownership, for a user who may outlive the DC or the selection.
std::shared_ptr<TSurface> TDC::SurfacePtr() const {
  if (DCKind == TDCKind::Memory) return State.Bitmap ? State.Bitmap->Surface : nullptr;
  return FSurface;
}

// A width given at creation wins, 0 included; a negative one means the surface is asked each time,
// so the result follows a resize.
int TDC::DeviceWidth() const {
  if (FWidth >= 0) return FWidth;
  TSurface* S = Surface();
  return S ? S->Width() : 0;
}

int TDC::DeviceHeight() const {
  if (FHeight >= 0) return FHeight;
  TSurface* S = Surface();
  return S ? S->Height() : 0;
}

QRect TDC::DeviceBounds() const { return QRect(0, 0, DeviceWidth(), DeviceHeight()); }

// Marks the cached transforms and clip as out of date. Code that writes State fields read by
// refresh has to call this, or drawing goes on with the old geometry.
void TDC::GeometryChanged() { ++FVersion; }

// Recomputes both transforms and the clip if the version or the surface size has moved since the
// last time. The accessors for them call it first, so a run of state changes costs one computation
// at the next use.
void TDC::refresh() {
  // A resized surface moves the clip's bounds as any state change does.
  const TSurface* S = Surface();
  const QSize Size = S ? QSize(S->Width(), S->Height()) : QSize();
  // Raising the version, rather than just recomputing, also tells users who compare versions, such
  // as DCPainter, that the surface was resized.
  if (Size != FComputedSize) ++FVersion;
  if (FComputedVersion == FVersion) return;
  FComputedVersion = FVersion;
  FComputedSize = Size;

  QTransform Mapping;
  // Device x is (x - WindowOrg) * SX + ViewportOrg. With window extent 200, viewport extent 100,
  // window origin 10 and viewport origin 5, SX is 0.5, and x = 30 gives 15. setExtent refuses a
  // zero extent, which would be a zero divisor here.
  if (State.MapMode == MM_ANISOTROPIC) {
    const double SX = double(State.ViewportExt.cx) / State.WindowExt.cx;
    const double SY = double(State.ViewportExt.cy) / State.WindowExt.cy;
    Mapping = QTransform(SX, 0, 0, SY, State.ViewportOrg.X - State.WindowOrg.X * SX,
                         State.ViewportOrg.Y - State.WindowOrg.Y * SY);
  } else {
    Mapping = QTransform::fromTranslate(State.ViewportOrg.X - State.WindowOrg.X,
                                        State.ViewportOrg.Y - State.WindowOrg.Y);
  }
  // Qt applies the left factor first, so a point goes through the world transform and then the
  // window mapping. Outside GM_ADVANCED the world transform has no effect.
  FToDevice = State.GraphicsMode == GM_ADVANCED ? State.World * Mapping : Mapping;
  // Mirrors after the mapping, in device units: on a device 100 wide, x = 30 becomes 70.
  if (State.Layout & LAYOUT_RTL) FToDevice *= QTransform(-1, 0, 0, 1, DeviceWidth(), 0);
  FToSurface = FToDevice * DeviceToSurface();

  // The clip and the visible region are in device coordinates, so they are cut with the device
  // first, moved by the DC's origin, and then cut with the surface. A change of mapping thus
  // leaves a clip already set where it is.
  QRegion Device(DeviceBounds());
  if (State.Clip) Device &= *State.Clip;
  if (FVisible) Device &= *FVisible;
  const QRegion InSurface = DeviceRegionToSurface(Device) & QRect(QPoint(0, 0), Size);
  FClip.Region = InSurface;
  FClip.Rects.assign(InSurface.begin(), InSurface.end());
  FClip.Bounds = InSurface.boundingRect();
  // False for an empty clip too, as that has no rectangle at all.
  FClip.IsRect = FClip.Rects.size() == 1;
}

// The reference is to the cached member and shows new values after the next refresh; copy it to
// keep a transform across state changes.
const QTransform& TDC::ToDevice() {
  refresh();
  return FToDevice;
}

QTransform TDC::DeviceToSurface() const { return QTransform::fromTranslate(FOrigin.X, FOrigin.Y); }

const QTransform& TDC::ToSurface() {
  refresh();
  return FToSurface;
}

namespace {
// A mapped coordinate beyond the int range stays at its end rather than wrap.
int saturated(qreal V) {
  // The clamp comes before the cast, since converting a double outside the int range is undefined
  // in C++.
  return int(std::clamp<qreal>(V, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

// Maps a point and rounds it to whole pixels, with a short cut for transforms that only move.
TPoint MapToPixel(const QTransform& T, int X, int Y) {
  // Most contexts only shift by whole pixels: exact without the rounding
  // round trip, which gradient bands would pay hundreds of times a frame.
  if (T.type() <= QTransform::TxTranslate) {
    const qreal Dx = T.dx(), Dy = T.dy();
    // The magnitude is tested first, so that the casts to int in the whole-number tests stay in
    // range. A shift by a fraction falls through to the rounding below.
    if (std::abs(Dx) < 0x10000000 && std::abs(Dy) < 0x10000000 && Dx == int(Dx) && Dy == int(Dy))
      return {saturated(X + Dx), saturated(Y + Dy)};
  }
  // Adding 0.5 and taking the floor sends halves upwards on both sides of zero: 2.5 gives 3 and
  // -2.5 gives -2. Rounding away from zero would move shapes by a pixel as they cross the origin.
  const QPointF P = T.map(QPointF(X, Y));
  return {saturated(std::floor(P.x() + 0.5)), saturated(std::floor(P.y() + 0.5))};
}

TPoint TDC::LogicalToSurface(int X, int Y) { return MapToPixel(ToSurface(), X, Y); }

TPoint TDC::LogicalToDevice(int X, int Y) { return MapToPixel(ToDevice(), X, Y); }

bool TDC::AxisAligned() { return IsAxisAligned(ToSurface()); }

// The pixels covered by a logical rectangle. The corners are sorted because a mirrored or negative
// mapping swaps them.
QRect TDC::SurfaceRect(int Left, int Top, int Right, int Bottom) {
  const TPoint A = LogicalToSurface(Left, Top);
  const TPoint B = LogicalToSurface(Right, Bottom);
  // The right and bottom edges are exclusive, while this QRect constructor takes the last pixel
  // included, hence the - 1: edges 10 and 20 give columns 10 to 19. Equal edges give an empty
  // rectangle.
  return QRect(QPoint(std::min(A.X, B.X), std::min(A.Y, B.Y)), QPoint(std::max(A.X, B.X) - 1, std::max(A.Y, B.Y) - 1));
}

QRegion TDC::DeviceRegionToSurface(const QRegion& Region) const {
  return Region.translated(FOrigin.X, FOrigin.Y);
}

const TSurfaceClip& TDC::SurfaceClip() {
  refresh();
  return FClip;
}

// Transform and clip from one refresh, so the two belong to the same state.
TDC::TGeometry TDC::Geometry() {
  refresh();
  return {FToSurface, FClip};
}

// Copying a state copies bare pointers, so a copy that is to be kept needs its own holds, taken
// here.
void TDC::HoldState(TDCState& S) {
  Hold(S.Pen);
  Hold(S.Brush);
  Hold(S.Font);
  Hold(S.Bitmap);
}

// Gives back the holds and clears the slots, as a release may have freed the object and a second
// call must not release it again.
void TDC::ReleaseState(TDCState& S) {
  Release(S.Pen);
  Release(S.Brush);
  Release(S.Font);
  Release(S.Bitmap);
  S.Pen = nullptr;
  S.Brush = nullptr;
  S.Font = nullptr;
  S.Bitmap = nullptr;
}

}  // namespace detail

}  // namespace gdi

namespace graphics_detail {

// Holds the function that makes DCs for windows. While none is set, GetDC answers null for a
// window.
struct TWindowDCHook {
  TWindowDCProvider Provider;
};

}  // namespace graphics_detail

namespace gdi {

namespace {

TWindowDCProvider& windowDCProvider() { return GraphicsState().WindowDCHook.Get().Provider; }

HDC addDC(std::unique_ptr<TDC> DC) { return static_cast<HDC>(AddObject(std::move(DC))); }

}  // namespace

// The DC given is not looked at. The new one draws on the one-pixel stock bitmap until a real
// bitmap is selected.
HDC CreateCompatibleDC(HDC) { return addDC(std::make_unique<TDC>(TDC::TDCKind::Memory, nullptr, TSurfaceDCOptions())); }

// Frees the DC at once. Its destructor releases what was selected, which also erases objects
// deleted meanwhile.
BOOL DeleteDC(HDC DC) {
  TDC* D = FindDC(DC);
  if (!D) return 0;
  eraseObject(D);
  return 1;
}

// Without a window, makes a new DC on a screen surface for each call; with one, leaves it to the
// installed provider. The result takes a place in the table until ReleaseDC or DeleteDC.
HDC GetDC(HWND Window) {
  if (!Window) return addDC(std::make_unique<TDC>(TDC::TDCKind::Screen, TSurface::MakeScreen(), TSurfaceDCOptions()));
  const TWindowDCProvider& Provider = windowDCProvider();
  return Provider ? Provider(Window) : nullptr;
}

int ReleaseDC(HWND, HDC DC) { return DeleteDC(DC); }

HWND WindowFromDC(HDC DC) {
  TDC* D = FindDC(DC);
  return D ? D->Window : nullptr;
}

int SelectClipRgn(HDC DC, HRGN Region);

// Puts an object into the DC's slot for its kind and answers the handle that was there before. A
// region is different: it becomes the clip, and the result is the region type cast to a handle.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  TDC* D = FindDC(DC);
  TObjectBase* O = FindObject(Object);
  if (!D || !O) return nullptr;
  // The new object is held before the old one is released, so selecting the same object again does
  // not bring its count to 0. The old handle is read first, because the release frees an object
  // whose deletion was pending; the handle returned then finds nothing.
  auto swap = [&](auto*& Slot, auto* New) -> HGDIOBJ {
    auto* Old = Slot;
    Hold(New);
    Slot = New;
    void* OldHandle = Old ? HandleOf(Old) : nullptr;
    Release(Old);
    return OldHandle;
  };
  switch (O->Kind) {
    case TObjectKind::Pen: return swap(D->State.Pen, static_cast<TPenObject*>(O));
    case TObjectKind::Brush: return swap(D->State.Brush, static_cast<TBrushObject*>(O));
    case TObjectKind::Font: return swap(D->State.Font, static_cast<TFontObject*>(O));
    case TObjectKind::Bitmap: {
      auto* B = static_cast<TBitmapObject*>(O);
      if (D->DCKind != TDC::TDCKind::Memory) return nullptr;
      // An ordinary bitmap belongs to one DC at a time. A saved level counts as well: the mark
      // goes only with the last hold, so a bitmap still held by SaveDC stays tied to its DC.
      if (!B->Stock && B->SelectedInto && B->SelectedInto != D) return nullptr;
      HGDIOBJ Old = swap(D->State.Bitmap, B);
      if (!B->Stock) B->SelectedInto = D;
      // A new bitmap means another surface, and often another size, so transforms and clip have to
      // be recomputed.
      D->GeometryChanged();
      return Old;
    }
    case TObjectKind::Region:
      return reinterpret_cast<HGDIOBJ>(std::intptr_t(SelectClipRgn(DC, static_cast<HRGN>(Object))));
    case TObjectKind::DC:
      return nullptr;
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC DC, UINT ObjectType) {
  TDC* D = FindDC(DC);
  if (!D) return nullptr;
  switch (ObjectType) {
    case OBJ_PEN: return D->State.Pen ? HandleOf(D->State.Pen) : nullptr;
    case OBJ_BRUSH: return D->State.Brush ? HandleOf(D->State.Brush) : nullptr;
    case OBJ_FONT: return D->State.Font ? HandleOf(D->State.Font) : nullptr;
    case OBJ_BITMAP: return D->State.Bitmap ? HandleOf(D->State.Bitmap) : nullptr;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// DC state

namespace {

// Sets a state field and answers its previous value, or Failed for a bad DC.
template <class V, class F>
V exchange(HDC DC, F Field, V Value, V Failed) {
  TDC* D = FindDC(DC);
  if (!D) return Failed;
  // This does not raise the version, so it suits only fields that refresh does not read. Slot is a
  // reference to V, which makes the field's type and the value's type agree exactly.
  V& Slot = D->State.*Field;
  V Old = Slot;
  Slot = Value;
  return Old;
}

template <class V, class F>
V read(HDC DC, F Field, V Failed) {
  TDC* D = FindDC(DC);
  return D ? D->State.*Field : Failed;
}

// Writes a point and reports the old one if Previous is given. It does not mark the geometry as
// changed; the setters of the window and viewport origins wrap it in changeGeometry for that.
BOOL exchangePoint(HDC DC, TPoint TDCState::*Field, TPoint Value, POINT* Previous) {
  TDC* D = FindDC(DC);
  if (!D) return 0;
  if (Previous) *Previous = D->State.*Field;
  D->State.*Field = Value;
  return 1;
}

BOOL readPoint(HDC DC, TPoint TDCState::*Field, POINT* Out) {
  TDC* D = FindDC(DC);
  if (!D || !Out) return 0;
  *Out = D->State.*Field;
  return 1;
}

}  // namespace

COLORREF SetBkColor(HDC DC, COLORREF Color) { return exchange(DC, &TDCState::BkColor, Color, CLR_INVALID); }
COLORREF GetBkColor(HDC DC) { return read(DC, &TDCState::BkColor, CLR_INVALID); }

int SetBkMode(HDC DC, int Mode) {
  // Invalid modes are refused before the DC is looked at. 0 can mean failure because it is not a
  // valid mode.
  if (Mode != TRANSPARENT && Mode != OPAQUE) return 0;
  return exchange(DC, &TDCState::BkMode, Mode, 0);
}
int GetBkMode(HDC DC) { return read(DC, &TDCState::BkMode, 0); }

COLORREF SetTextColor(HDC DC, COLORREF Color) { return exchange(DC, &TDCState::TextColor, Color, CLR_INVALID); }
COLORREF GetTextColor(HDC DC) { return read(DC, &TDCState::TextColor, CLR_INVALID); }

// A failure needs GDI_ERROR, as 0 is a proper alignment and may be the previous value.
UINT SetTextAlign(HDC DC, UINT Align) { return exchange(DC, &TDCState::TextAlign, Align, UINT(GDI_ERROR)); }
UINT GetTextAlign(HDC DC) { return read(DC, &TDCState::TextAlign, UINT(GDI_ERROR)); }

// Zero and negative spacings are valid previous values, so the smallest int marks a failure.
int SetTextCharacterExtra(HDC DC, int Extra) { return exchange(DC, &TDCState::CharExtra, Extra, int(0x80000000)); }
int GetTextCharacterExtra(HDC DC) { return read(DC, &TDCState::CharExtra, int(0x80000000)); }

int SetROP2(HDC DC, int Rop2) {
  if (Rop2 < R2_BLACK || Rop2 > R2_WHITE) return 0;
  return exchange(DC, &TDCState::Rop2, Rop2, 0);
}
int GetROP2(HDC DC) { return read(DC, &TDCState::Rop2, 0); }

int SetPolyFillMode(HDC DC, int Mode) {
  if (Mode != ALTERNATE && Mode != WINDING) return 0;
  return exchange(DC, &TDCState::PolyFillMode, Mode, 0);
}
int GetPolyFillMode(HDC DC) { return read(DC, &TDCState::PolyFillMode, 0); }

int SetArcDirection(HDC DC, int Direction) {
  if (Direction != AD_COUNTERCLOCKWISE && Direction != AD_CLOCKWISE) return 0;
  return exchange(DC, &TDCState::ArcDirection, Direction, 0);
}
int GetArcDirection(HDC DC) { return read(DC, &TDCState::ArcDirection, 0); }

int SetStretchBltMode(HDC DC, int Mode) {
  if (Mode < BLACKONWHITE || Mode > HALFTONE) return 0;
  return exchange(DC, &TDCState::StretchMode, Mode, 0);
}
int GetStretchBltMode(HDC DC) { return read(DC, &TDCState::StretchMode, 0); }

BOOL SetBrushOrgEx(HDC DC, int X, int Y, POINT* Previous) {
  return exchangePoint(DC, &TDCState::BrushOrg, {X, Y}, Previous);
}
BOOL GetBrushOrgEx(HDC DC, POINT* Origin) { return readPoint(DC, &TDCState::BrushOrg, Origin); }

BOOL MoveToEx(HDC DC, int X, int Y, POINT* Previous) {
  // While a path is being recorded, the move goes into the path as well as into the current
  // position.
  if (TDC* D = FindDC(DC); D && D->State.PathState == TDCState::TPathState::Open) PathMoveTo(*D, {X, Y});
  return exchangePoint(DC, &TDCState::CurrentPos, {X, Y}, Previous);
}
BOOL GetCurrentPositionEx(HDC DC, POINT* Position) { return readPoint(DC, &TDCState::CurrentPos, Position); }

COLORREF SetDCBrushColor(HDC DC, COLORREF Color) { return exchange(DC, &TDCState::DCBrushColor, Color, CLR_INVALID); }
COLORREF GetDCBrushColor(HDC DC) { return read(DC, &TDCState::DCBrushColor, CLR_INVALID); }
COLORREF SetDCPenColor(HDC DC, COLORREF Color) { return exchange(DC, &TDCState::DCPenColor, Color, CLR_INVALID); }
COLORREF GetDCPenColor(HDC DC) { return read(DC, &TDCState::DCPenColor, CLR_INVALID); }

// Pushes a copy of the state with holds of its own and answers its level, counted from 1. Objects
// selected at this moment thus survive DeleteObject until the level is restored or the DC goes.
int SaveDC(HDC DC) {
  TDC* D = FindDC(DC);
  if (!D) return 0;
  D->Saved.push_back(D->State);
  TDC::HoldState(D->Saved.back());
  return int(D->Saved.size());
}

BOOL RestoreDC(HDC DC, int SavedDC) {
  TDC* D = FindDC(DC);
  if (!D) return 0;
  const int Count = int(D->Saved.size());
  // A negative number counts back from the newest level: with three saved, -1 is level 3 and -3 is
  // level 1. Both 0 and -4 fall outside 1 to 3 and fail.
  const int Level = SavedDC < 0 ? Count + 1 + SavedDC : SavedDC;
  if (Level < 1 || Level > Count) return 0;
  // The restored level's holds pass to the current state.
  TDCState Restored = std::move(D->Saved[Level - 1]);
  // Starts at index Level, one above the restored entry, as that entry's holds now belong to
  // Restored. Going back to level 1 of 3 releases indexes 1 and 2, and the resize then drops all
  // three.
  for (int I = Level; I < Count; ++I) TDC::ReleaseState(D->Saved[I]);
  D->Saved.resize(Level - 1);
  TDC::ReleaseState(D->State);
  D->State = std::move(Restored);
  if (D->State.Bitmap && !D->State.Bitmap->Stock) D->State.Bitmap->SelectedInto = D;
  D->GeometryChanged();
  return 1;
}

// ---------------------------------------------------------------------------
// coordinate spaces

namespace {

// Applies Change to the state of DC and marks the geometry as changed.
template <class F>
BOOL changeGeometry(HDC DC, F Change) {
  TDC* D = FindDC(DC);
  if (!D) return 0;
  // The version rises even when Change reports failure, which costs no more than one needless
  // recomputation.
  const BOOL Result = Change(*D);
  D->GeometryChanged();
  return Result;
}

// Converts points in place between logical and device coordinates. It uses the transform without
// the DC's origin on the surface, and rounds like MapToPixel.
BOOL mapPoints(HDC DC, POINT* Points, int Count, bool Inverse) {
  TDC* D = FindDC(DC);
  if (!D || (Count > 0 && !Points)) return 0;
  bool Invertible = true;
  const QTransform T = Inverse ? D->ToDevice().inverted(&Invertible) : D->ToDevice();
  // A transform that flattens the plane, such as a world scale of 0, has no inverse; the points
  // are then left as they were.
  if (!Invertible) return 0;
  for (int I = 0; I < Count; ++I) {
    const QPointF P = T.map(QPointF(Points[I].X, Points[I].Y));
    Points[I] = {int(std::floor(P.x() + 0.5)), int(std::floor(P.y() + 0.5))};
  }
  return 1;
}

QTransform fromXform(const XFORM& X) { return QTransform(X.eM11, X.eM12, X.eM21, X.eM22, X.eDx, X.eDy); }

XFORM toXform(const QTransform& T) {
  return XFORM{float(T.m11()), float(T.m12()), float(T.m21()), float(T.m22()), float(T.dx()), float(T.dy())};
}

}  // namespace

int SetMapMode(HDC DC, int Mode) {
  // Only these two mapping modes are supported. Others answer 0, as does an unknown DC, for which
  // the change below does not run.
  if (Mode != MM_TEXT && Mode != MM_ANISOTROPIC) return 0;
  int Old = 0;
  changeGeometry(DC, [&](TDC& D) {
    Old = D.State.MapMode;
    D.State.MapMode = Mode;
    // Back in MM_TEXT a unit is a pixel, so extents left from the scaled mode are reset to 1.
    if (Mode == MM_TEXT) D.State.WindowExt = D.State.ViewportExt = {1, 1};
    return 1;
  });
  return Old;
}
int GetMapMode(HDC DC) { return read(DC, &TDCState::MapMode, 0); }

BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Previous) {
  // The inner call does the exchange and the outer one raises the version, so the next use sees
  // the new origin.
  return changeGeometry(DC, [&](TDC& D) { return exchangePoint(DC, &TDCState::WindowOrg, {X, Y}, Previous); });
}
BOOL GetWindowOrgEx(HDC DC, POINT* Origin) { return readPoint(DC, &TDCState::WindowOrg, Origin); }

BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Previous) {
  return changeGeometry(DC, [&](TDC& D) { return exchangePoint(DC, &TDCState::ViewportOrg, {X, Y}, Previous); });
}
BOOL GetViewportOrgEx(HDC DC, POINT* Origin) { return readPoint(DC, &TDCState::ViewportOrg, Origin); }

namespace {

// Sets the window or viewport extent. In MM_TEXT the call succeeds but changes nothing, so the
// scaled mode has to be set first. A zero extent is refused, since refresh divides by the window
// extent. Previous is filled in each of these cases.
BOOL setExtent(HDC DC, TSize TDCState::*Field, int X, int Y, SIZE* Previous) {
  return changeGeometry(DC, [&](TDC& D) -> BOOL {
    if (Previous) *Previous = D.State.*Field;
    if (D.State.MapMode == MM_TEXT) return 1;
    if (X == 0 || Y == 0) return 0;
    D.State.*Field = {X, Y};
    return 1;
  });
}

BOOL getExtent(HDC DC, TSize TDCState::*Field, SIZE* Extent) {
  TDC* D = FindDC(DC);
  if (!D || !Extent) return 0;
  *Extent = D->State.*Field;
  return 1;
}

}  // namespace

BOOL SetWindowExtEx(HDC DC, int X, int Y, SIZE* Previous) { return setExtent(DC, &TDCState::WindowExt, X, Y, Previous); }
BOOL GetWindowExtEx(HDC DC, SIZE* Extent) { return getExtent(DC, &TDCState::WindowExt, Extent); }
BOOL SetViewportExtEx(HDC DC, int X, int Y, SIZE* Previous) {
  return setExtent(DC, &TDCState::ViewportExt, X, Y, Previous);
}
BOOL GetViewportExtEx(HDC DC, SIZE* Extent) { return getExtent(DC, &TDCState::ViewportExt, Extent); }

BOOL LPtoDP(HDC DC, POINT* Points, int Count) { return mapPoints(DC, Points, Count, false); }
BOOL DPtoLP(HDC DC, POINT* Points, int Count) { return mapPoints(DC, Points, Count, true); }

DWORD SetLayout(HDC DC, DWORD Layout) {
  DWORD Old = GDI_ERROR;
  changeGeometry(DC, [&](TDC& D) {
    Old = D.State.Layout;
    D.State.Layout = Layout;
    return 1;
  });
  return Old;
}
DWORD GetLayout(HDC DC) { return read(DC, &TDCState::Layout, GDI_ERROR); }

int SetGraphicsMode(HDC DC, int Mode) {
  TDC* D = FindDC(DC);
  if (!D || (Mode != GM_COMPATIBLE && Mode != GM_ADVANCED)) return 0;
  // The compatible mode ignores the world transform, so it can be entered only once that is the
  // identity again; ModifyWorldTransform with MWT_IDENTITY resets it.
  if (Mode == GM_COMPATIBLE && !D->State.World.isIdentity()) return 0;
  const int Old = D->State.GraphicsMode;
  D->State.GraphicsMode = Mode;
  D->GeometryChanged();
  return Old;
}
int GetGraphicsMode(HDC DC) { return read(DC, &TDCState::GraphicsMode, 0); }

BOOL SetWorldTransform(HDC DC, const XFORM* Xform) {
  TDC* D = FindDC(DC);
  // The world transform can be set only in GM_ADVANCED, so SetGraphicsMode has to come first.
  if (!D || !Xform || D->State.GraphicsMode != GM_ADVANCED) return 0;
  D->State.World = fromXform(*Xform);
  D->GeometryChanged();
  return 1;
}

BOOL ModifyWorldTransform(HDC DC, const XFORM* Xform, DWORD Mode) {
  TDC* D = FindDC(DC);
  if (!D || D->State.GraphicsMode != GM_ADVANCED) return 0;
  switch (Mode) {
    case MWT_IDENTITY: D->State.World.reset(); break;
    case MWT_LEFTMULTIPLY:
      if (!Xform) return 0;
      // On the left, the new transform acts before the present one. With a world scale of 2 and a
      // new shift of 10, x = 5 gives (5 + 10) * 2 = 30; multiplied on the right, it gives 5 * 2 +
      // 10 = 20.
      D->State.World = fromXform(*Xform) * D->State.World;
      break;
    case MWT_RIGHTMULTIPLY:
      if (!Xform) return 0;
      D->State.World = D->State.World * fromXform(*Xform);
      break;
    default: return 0;
  }
  D->GeometryChanged();
  return 1;
}

BOOL GetWorldTransform(HDC DC, XFORM* Xform) {
  TDC* D = FindDC(DC);
  if (!D || !Xform) return 0;
  *Xform = toXform(D->State.World);
  return 1;
}

// ---------------------------------------------------------------------------
// clipping

namespace {

// The clip as a region to combine with: the current clip, or the whole device.
QRegion currentClipOrDevice(TDC& D) { return D.State.Clip ? *D.State.Clip : QRegion(D.DeviceBounds()); }

// Stores the clip, or removes it for nullopt, and answers the region type. The type is that of the
// clip as stored, before refresh cuts it with the device; no clip at all counts as SIMPLEREGION.
int setClip(TDC& D, std::optional<QRegion> Clip) {
  D.State.Clip = std::move(Clip);
  D.GeometryChanged();
  return D.State.Clip ? RegionType(*D.State.Clip) : SIMPLEREGION;
}

// A logical rectangle in device coordinates: corners mapped, normalised.
QRect deviceRect(TDC& D, int Left, int Top, int Right, int Bottom) {
  // Unlike SurfaceRect this works in device coordinates, where clips are kept, and passes a width
  // and height to QRect, so there is no - 1.
  const TPoint A = D.LogicalToDevice(Left, Top);
  const TPoint B = D.LogicalToDevice(Right, Bottom);
  const int L = std::min(A.X, B.X), R = std::max(A.X, B.X), T = std::min(A.Y, B.Y), Bm = std::max(A.Y, B.Y);
  return QRect(L, T, R - L, Bm - T);
}

// The remaining mode is RGN_COPY, which takes the new region alone.
QRegion combine(const QRegion& A, const QRegion& B, int Mode) {
  switch (Mode) {
    case RGN_AND: return A & B;
    case RGN_OR: return A | B;
    case RGN_XOR: return A ^ B;
    case RGN_DIFF: return A - B;
    default: return B;
  }
}

}  // namespace

// Copies the clip into the caller's region: 1 if there is one, 0 if none is set, with the region
// left unchanged, and -1 for a bad handle.
int GetClipRgn(HDC DC, HRGN Region) {
  TDC* D = FindDC(DC);
  TRegionObject* R = FindRegion(Region);
  if (!D || !R) return -1;
  if (!D->State.Clip) return 0;
  R->Region = *D->State.Clip;
  return 1;
}

int SelectClipRgn(HDC DC, HRGN Region) { return ExtSelectClipRgn(DC, Region, RGN_COPY); }

// Combines a region with the clip. The region is taken in device coordinates and copied, so it may
// be deleted or changed afterwards. A null region removes the clip under RGN_COPY and is an error
// in the other modes.
int ExtSelectClipRgn(HDC DC, HRGN Region, int Mode) {
  TDC* D = FindDC(DC);
  if (!D || Mode < RGN_AND || Mode > RGN_COPY) return ERROR;
  if (!Region) return Mode == RGN_COPY ? setClip(*D, std::nullopt) : ERROR;
  TRegionObject* R = FindRegion(Region);
  if (!R) return ERROR;
  // Without a clip the whole device stands in for it, so RGN_DIFF leaves the device less the
  // region.
  return setClip(*D, combine(currentClipOrDevice(*D), R->Region, Mode));
}

int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  TDC* D = FindDC(DC);
  if (!D) return ERROR;
  const QRegion Rect(deviceRect(*D, Left, Top, Right, Bottom));
  // Without a clip the rectangle itself becomes the clip, even where it reaches beyond the device;
  // refresh cuts it to the bounds.
  return setClip(*D, D->State.Clip ? *D->State.Clip & Rect : Rect);
}

int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  TDC* D = FindDC(DC);
  if (!D) return ERROR;
  // Subtraction needs a finite area to start from, so without a clip the device bounds are used
  // and become part of the stored clip.
  return setClip(*D, currentClipOrDevice(*D) - QRegion(deviceRect(*D, Left, Top, Right, Bottom)));
}

int OffsetClipRgn(HDC DC, int DX, int DY) {
  TDC* D = FindDC(DC);
  if (!D) return ERROR;
  if (!D->State.Clip) return SIMPLEREGION;
  // The offset is the difference of two mapped points, which cancels the origins and keeps scale
  // and mirroring: in a right-to-left layout a DX of 10 moves the clip by -10.
  const TPoint O = D->LogicalToDevice(0, 0);
  const TPoint P = D->LogicalToDevice(DX, DY);
  return setClip(*D, D->State.Clip->translated(P.X - O.X, P.Y - O.Y));
}

// The bounding box of the clip within the device, in logical coordinates. Unlike SurfaceClip it
// takes no account of the visible region given at creation.
int GetClipBox(HDC DC, RECT* Rect) {
  TDC* D = FindDC(DC);
  if (!D || !Rect) return ERROR;
  QRegion Visible(D->DeviceBounds());
  if (D->State.Clip) Visible &= *D->State.Clip;
  const QRect Box = Visible.boundingRect();
  // Right and bottom are computed as left + width and top + height, because QRect::right() names
  // the last pixel and the result here has exclusive edges.
  POINT Corners[2] = {{Box.left(), Box.top()}, {Box.left() + Box.width(), Box.top() + Box.height()}};
  if (Box.isEmpty()) Corners[0] = Corners[1] = {0, 0};
  DPtoLP(DC, Corners, 2);
  *Rect = NormalizedRect({Corners[0].X, Corners[0].Y, Corners[1].X, Corners[1].Y});
  return RegionType(Visible);
}

BOOL PtVisible(HDC DC, int X, int Y) {
  TDC* D = FindDC(DC);
  if (!D) return 0;
  // Tested in surface pixels against the final clip, which also covers the visible region and the
  // edges of the surface.
  const TPoint P = D->LogicalToSurface(X, Y);
  for (const QRect& R : D->SurfaceClip().Rects)
    if (R.contains(P.X, P.Y)) return 1;
  return 0;
}

BOOL RectVisible(HDC DC, const RECT* Rect) {
  TDC* D = FindDC(DC);
  if (!D || !Rect) return 0;
  // Tests the bounding box of the two mapped corners, so the answer is yes as soon as that box
  // touches one clip rectangle.
  const QRect R = D->SurfaceRect(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
  for (const QRect& C : D->SurfaceClip().Rects)
    if (C.intersects(R)) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// recording

namespace {

// Eight upper-case digits with red in the low byte: RGB(255, 0, 0) is written $000000FF.
String hexColor(COLORREF C) { return QStringLiteral("$%1").arg(C, 8, 16, QLatin1Char('0')).toUpper(); }

// Describes the pen, leaving out what is plain: a dashed red pen 3 wide gives
// "pen=$000000FF/w3/dash", and a solid one of width 1 just its colour. The DC pen shows the DC's
// colour, not its own.
String penText(const TDC& D) {
  const TPenObject* P = D.State.Pen;
  if (!P || P->Style == PS_NULL) return QStringLiteral("pen=none");
  static const char* const Styles[] = {"", "dash", "dot", "dashdot", "dashdotdot", "", "insideframe"};
  String T = QStringLiteral("pen=") + hexColor(P->IsDCPen ? D.State.DCPenColor : P->Color);
  if (P->Width > 1) T += QStringLiteral("/w%1").arg(P->Width);
  // Styles beyond the table, those of extended pens, are left out rather than read past its end.
  if (P->Style != PS_SOLID && P->Style < std::size(Styles)) T += QStringLiteral("/") + QLatin1String(Styles[P->Style]);
  return T;
}

// The brush is a parameter because a call may draw with one that is not selected; recordCall
// passes the selected brush when none is given.
String brushText(const TDC& D, const TBrushObject* B) {
  if (!B || B->Style == BS_NULL) return QStringLiteral("brush=none");
  static const char* const Hatches[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
  String T = QStringLiteral("brush=") + hexColor(B->IsDCBrush ? D.State.DCBrushColor : B->Color);
  if (B->Style == BS_HATCHED && B->Hatch >= 0 && B->Hatch <= HS_DIAGCROSS)
    T += QStringLiteral("/") + QLatin1String(Hatches[B->Hatch]);
  if (B->Style == BS_PATTERN) T += QStringLiteral("/pattern");
  return T;
}

String textText(const TDC& D) {
  const TFontObject* F = D.State.Font;
  String T = QStringLiteral("font=%1/%2/%3")
                 .arg(F ? LogFontFaceName(F->LogFont) : String())
                 .arg(F ? F->LogFont.lfHeight : 0)
                 .arg(hexColor(D.State.TextColor));
  T += D.State.BkMode == TRANSPARENT ? QStringLiteral(" bk=transparent") : QStringLiteral(" bk=") + hexColor(D.State.BkColor);
  if (F && F->LogFont.lfEscapement != 0) T += QStringLiteral(" esc=%1").arg(F->LogFont.lfEscapement);
  return T;
}

// " clip=(l,t,r,b)" when a clip is set.
String clipText(const TDC& D) {
  // Written in device coordinates with exclusive right and bottom edges: a clip at 0,0 that is 10
  // wide and 10 high gives (0,0,10,10).
  if (!D.State.Clip) return String();
  const QRect B = D.State.Clip->boundingRect();
  return QStringLiteral(" clip=(%1,%2,%3,%4)").arg(B.left()).arg(B.top()).arg(B.left() + B.width()).arg(B.top() + B.height());
}

String argList(const std::vector<int>& Args) {
  QStringList Parts;
  for (int A : Args) Parts << QString::number(A);
  return Parts.join(QLatin1Char(','));
}

// Writes one line for a drawing call: name, logical arguments, then the parts of the state that
// Uses asks for, and the clip. Device values appear only where they differ: 0,0,10,10 with the
// viewport origin at 5,5 adds " dev(5,5,15,15)".
void recordCall(TDC& D, const char* Name, const std::vector<int>& Logical, const std::vector<int>& Device,
                unsigned Uses, const TBrushObject* Brush) {
  String Line = QLatin1String(Name) + QLatin1Char('(') + argList(Logical) + QLatin1Char(')');
  if (Device != Logical) Line += QStringLiteral(" dev(") + argList(Device) + QLatin1Char(')');
  if (Uses & ruPen) Line += QLatin1Char(' ') + penText(D);
  if (Uses & ruBrush) Line += QLatin1Char(' ') + brushText(D, Brush ? Brush : D.State.Brush);
  if (Uses & ruText) Line += QLatin1Char(' ') + textText(D);
  // The raster operation is named only when it is not plain copying, to keep the usual lines
  // short.
  if ((Uses & ruRop) && D.State.Rop2 != R2_COPYPEN) Line += QStringLiteral(" rop=%1").arg(D.State.Rop2);
  D.Surface()->RecordedCalls << Line + clipText(D);
}

}  // namespace

namespace detail {

// Records a call whose first Points argument pairs are coordinates. The arguments after them, such
// as sizes, are listed unmapped: with six arguments and Points 2, the first four are converted.
void Record(TDC& D, const char* Name, std::initializer_list<int> Args, int Points, unsigned Uses,
            const TBrushObject* Brush) {
  if (!IsRecording(D)) return;
  std::vector<int> Logical(Args), Device(Args);
  for (int I = 0; I < Points && 2 * I + 1 < int(Device.size()); ++I) {
    const TPoint P = D.LogicalToDevice(Logical[2 * I], Logical[2 * I + 1]);
    Device[2 * I] = P.X;
    Device[2 * I + 1] = P.Y;
  }
  recordCall(D, Name, Logical, Device, Uses, Brush);
}

// As Record, for an array in which each entry is a point.
void RecordPoints(TDC& D, const char* Name, const POINT* Points, int Count, unsigned Uses) {
  if (!IsRecording(D)) return;
  std::vector<int> Logical, Device;
  for (int I = 0; I < Count; ++I) {
    const TPoint P = D.LogicalToDevice(Points[I].X, Points[I].Y);
    Logical.insert(Logical.end(), {Points[I].X, Points[I].Y});
    Device.insert(Device.end(), {P.X, P.Y});
  }
  recordCall(D, Name, Logical, Device, Uses, nullptr);
}

}  // namespace detail

bool IsRecordingDC(HDC DC) {
  TDC* D = FindDC(DC);
  return D && IsRecording(*D);
}

// For callers that format the call themselves: the text state and the clip are added, while device
// coordinates are not.
void RecordTextCall(HDC DC, const String& Call) {
  TDC* D = FindDC(DC);
  if (!D || !IsRecording(*D)) return;
  D->Surface()->RecordedCalls << Call + QLatin1Char(' ') + textText(*D) + clipText(*D);
}

// ---------------------------------------------------------------------------
// the text engine's access

QTransform DCSurfaceTransform(HDC DC) {
  TDC* D = FindDC(DC);
  return D ? D->ToSurface() : QTransform();
}

// Gives the text state and the transform in one look-up. Both outputs are left unchanged when the
// answer is false.
bool GetDCTextState(HDC DC, TDCTextState& State, QTransform& ToSurface) {
  TDC* D = FindDC(DC);
  if (!D || !D->State.Font) return false;
  const TDCState& S = D->State;
  State.LogFont = S.Font->LogFont;
  State.TextColor = S.TextColor;
  State.BkColor = S.BkColor;
  State.BkMode = S.BkMode;
  State.TextAlign = S.TextAlign;
  State.CharExtra = S.CharExtra;
  State.GraphicsMode = S.GraphicsMode;
  State.CurrentPos = S.CurrentPos;
  ToSurface = D->ToSurface();
  return true;
}

// The surface's painter, set up for this DC: no transform, no antialiasing, plain source-over and
// the DC's clip. Callers therefore draw in surface pixels and map their points first. Null if the
// DC is unknown or its surface gives no painter; Pixels is then null too.
QPainter* DCPainter(HDC DC, QImage** Pixels) {
  if (Pixels) *Pixels = nullptr;
  TDC* D = FindDC(DC);
  if (!D) return nullptr;
  TSurface* S = D->Surface();
  QPainter* P = S ? S->Painter() : nullptr;
  if (!P) return nullptr;
  if (Pixels) *Pixels = S->DrawingPixels();
  const void* Owner = HandleOf(D);
  // Several DCs can share a surface and its painter, so the set-up is skipped only if this DC made
  // it last and its version has not moved. Code that changes the painter's clip or transform must
  // put it back, or the next call gets it as it was left.
  if (S->PainterStateOwner == Owner && S->PainterStateVersion == D->Version()) return P;
  P->resetTransform();
  P->setRenderHint(QPainter::Antialiasing, false);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setOpacity(1);
  const TSurfaceClip& Clip = D->SurfaceClip();
  // A clip over the whole surface cuts nothing off, so clipping is switched off instead of being
  // paid for on each drawing call.
  if (Clip.IsRect && Clip.Bounds == QRect(0, 0, S->Width(), S->Height())) {
    P->setClipping(false);
  } else {
    P->setClipRegion(Clip.Region);
  }
  S->PainterStateOwner = Owner;
  // Read after SurfaceClip, whose refresh can raise the version for a resized surface.
  S->PainterStateVersion = D->Version();
  return P;
}

// A key for cached text set-up. It changes with the DC, its geometry, the font object, the
// graphics mode or the character spacing; colours are not part of it, so users have to check those
// separately.
bool GetDCTextKey(HDC DC, TDCTextKey& Key) {
  TDC* D = FindDC(DC);
  if (!D || !D->State.Font) return false;
  Key = {HandleOf(D), D->Version(), D->State.Font->Id, D->State.GraphicsMode, D->State.CharExtra};
  return true;
}

// Lets a run of like operations keep one painter set-up. Held means the same DC, version, Serial
// and Kind already have it; Fresh means it came through DCPainter and a hold has just begun;
// Unheld means there is no hold, and the painter may be null.
QPainter* HoldDCPainter(HDC DC, std::uint64_t Serial, int Kind, TPainterHoldState& State) {
  State = TPainterHoldState::Unheld;
  TDC* D = FindDC(DC);
  TSurface* S = D ? D->Surface() : nullptr;
  if (!S) return nullptr;
  const TSurface::TPainterHold Hold{HandleOf(D), D->Version(), Serial, Kind};
  if (QPainter* P = S->HeldPainter(Hold)) {
    State = TPainterHoldState::Held;
    return P;
  }
  QPainter* P = DCPainter(DC);
  if (P && S->BeginHold(Hold)) State = TPainterHoldState::Fresh;
  return P;
}

// Fills in size, resolution and kind. A DC without a surface reports a resolution of 0; for an
// unknown DC the answer is false and Info stays as it was.
bool GetDCDeviceInfo(HDC DC, TDCDeviceInfo& Info) {
  TDC* D = FindDC(DC);
  if (!D) return false;
  TSurface* S = D->Surface();
  Info = TDCDeviceInfo();
  Info.Width = D->DeviceWidth();
  Info.Height = D->DeviceHeight();
  Info.DpiX = S ? S->DpiX() : 0;
  Info.DpiY = S ? S->DpiY() : 0;
  Info.IsScreen = D->DCKind == TDC::TDCKind::Screen;
  Info.IsMemory = D->DCKind == TDC::TDCKind::Memory;
  Info.IsPrinter = S && S->Kind() == TSurface::TKind::Printer;
  Info.IsMetafile = S && S->Kind() == TSurface::TKind::Metafile;
  return true;
}

}  // namespace gdi

// ---------------------------------------------------------------------------
// surfaces and their DCs

using namespace gdi;
using namespace gdi::detail;

// Makes a DC that shares ownership of the surface, so the surface lives at least as long as the
// DC. A window in the options only marks the DC as a window's, for WindowFromDC.
HDC CreateSurfaceDC(std::shared_ptr<TSurface> Surface, const TSurfaceDCOptions& Options) {
  if (!Surface) return nullptr;
  const auto Kind = Options.Window ? TDC::TDCKind::Window : TDC::TDCKind::Surface;
  return static_cast<HDC>(AddObject(std::make_unique<TDC>(Kind, std::move(Surface), Options)));
}

// Sharing ownership lets the caller go on using the surface after the DC is deleted or another
// bitmap is selected.
std::shared_ptr<TSurface> DCSurface(HDC DC) {
  TDC* D = FindDC(DC);
  return D ? D->SurfacePtr() : nullptr;
}

// Wraps a surface in a bitmap handle without copying pixels, so drawing through the bitmap shows
// in the surface the caller keeps. CreateBitmap and CreateCompatibleBitmap end here.
HBITMAP CreateSurfaceBitmap(std::shared_ptr<TSurface> Surface) {
  if (!Surface) return nullptr;
  auto B = std::make_unique<TBitmapObject>();
  B->Surface = std::move(Surface);
  return static_cast<HBITMAP>(AddObject(std::move(B)));
}

// The bitmap's own surface, not a copy; it outlives the handle while the caller keeps the pointer.
std::shared_ptr<TSurface> BitmapSurface(HBITMAP Bitmap) {
  auto* B = Find<TBitmapObject>(Bitmap, TObjectKind::Bitmap);
  return B ? B->Surface : nullptr;
}

// Replaces the former provider. An empty function switches window DCs off again, as GetDC then
// answers null for a window.
void SetWindowDCProvider(TWindowDCProvider Provider) { windowDCProvider() = std::move(Provider); }
