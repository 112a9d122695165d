/*
 * Gathers stateless helpers around one small piece of shared state, ControlsState, which holds the
 * screen canvas with its DC and the bitmap for blended fills. The drawing routines create these
 * objects when they first need them, and FinalizeBaseControlsEh releases them and clears the
 * pointers. The remaining routines wrap platform calls for cursors, datasets, properties and
 * variants, mostly to settle edge cases such as an empty bookmark, a failing getter or a foreign
 * interface. Nothing here locks ControlsState, so its users must not run at the same time.
 */
#include "gridlib/base/basecontrols.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/cursorres.h"

#include <limits>

namespace {

// The unit's shared graphics objects; both are made on first use.
struct TBaseControlsState {
  TCanvas* ScreenCanvas = nullptr;
  gdi::HDC ScreenDC = nullptr;
  TBitmap* AlphaBitmap = nullptr;
};

TBaseControlsState ControlsState;

// Monitors report their own resolution from Windows 8.1 (6.3) on.
constexpr Integer PerMonitorDpiMajor = 6;
constexpr Integer PerMonitorDpiMinor = 3;

// The step capacities are rounded to: twice the half delta.
Int64 roundedToStep(Int64 Capacity, Integer HalfDelta) {
  // The mask rounds up correctly only when the step is a power of two. With a half delta of 4096
  // the step is 8192: 1 gives 8192, 8192 stays as it is and 8193 gives 16384.
  const Int64 Step = 2 * Int64(HalfDelta);
  return (Capacity + Step - 1) & ~(Step - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// classes

bool TFieldListEh::AllFieldsCanModify() const {
  for (Integer I = 0; I < Count(); ++I)
    if (!Fields(I)->CanModify()) return false;
  return true;
}

void* TMemoryStreamEh::Realloc(Int64& NewCapacity) {
  // A capacity equal to Size passes unrounded, so a block can be cut to exactly its content.
  // NewCapacity is a reference, so the caller sees the rounded value as well.
  if (NewCapacity > 0 && NewCapacity != Size()) NewCapacity = roundedToStep(NewCapacity, FHalfMemoryDelta);
  // The base keeps (or frees) the block and never rounds a multiple of its
  // own 8192-byte step any further.
  return TMemoryStream::Realloc(NewCapacity);
}

bool FieldsCanModifyEh(const TFieldsArrEh& Fields) {
  for (TField* Field : Fields)
    if (!Field->CanModify()) return false;
  // An empty array answers true, as an empty TFieldListEh does.
  return true;
}

// ---------------------------------------------------------------------------
// drawing and the screen

void FillRectAlphaEh(TCanvas* Canvas, const TRect& Rect, TColor Color, Byte Alpha) {
  const Integer W = Rect.Width(), H = Rect.Height();
  if (!ControlsState.AlphaBitmap) {
    ControlsState.AlphaBitmap = new TBitmap;
    ControlsState.AlphaBitmap->SetSize(W, H);
  } else if (ControlsState.AlphaBitmap->Width() < W || ControlsState.AlphaBitmap->Height() < H) {
    // Both sides follow Rect, even one that was larger: the fill is the only
    // user and asks for Rect's size again next time.
    ControlsState.AlphaBitmap->SetSize(W, H);
  }
  TCanvas* Source = ControlsState.AlphaBitmap->Canvas();
  Source->Brush()->SetColor(Color);
  Source->Brush()->SetStyle(bsSolid);
  // The bitmap can be larger than Rect, so only its top-left W x H part is painted, and the same
  // part is blended below without stretching.
  Source->FillRect(Bounds(0, 0, W, H));
  // The last 0 turns per-pixel alpha off, so Alpha alone weighs the colour: 128 mixes about half
  // of Color with half of what the canvas shows.
  const gdi::BLENDFUNCTION Blend{gdi::AC_SRC_OVER, 0, Alpha, 0};
  gdi::AlphaBlend(Canvas->Handle(), Rect.Left, Rect.Top, W, H, Source->Handle(), 0, 0, W, H, Blend);
}

Integer GetMonitorPixelsPerInchEh(gdi::HWND Window) {
  // Without a Screen object there is no monitor to ask, so the general metrics answer.
  if (!Screen) return ScreenMetrics().PixelsPerInch;
  if (!Window && Application) Window = Application->Handle();
  if (CheckWin32Version(PerMonitorDpiMajor, PerMonitorDpiMinor))
    if (TMonitor* Monitor = Screen->MonitorFromWindow(Window, mdNearest)) return Monitor->PixelsPerInch();
  // Reached on systems before 6.3 and when no monitor is found.
  return Screen->PixelsPerInch();
}

double GetCanvasScaleFactorEh(TCanvas* Canvas) {
  // A memory DC belongs to no window, so WindowFromDC gives null and the application's window
  // decides. At 144 pixels per inch the result is 1.5; the cast to double keeps that fraction.
  return double(GetMonitorPixelsPerInchEh(gdi::WindowFromDC(Canvas->Handle()))) / DefaultPixelsPerInch;
}

TCanvas* GetScreenCanvasEh() {
  if (!ControlsState.ScreenCanvas) {
    // The DC is kept beside the canvas because shutdown has to pass this same handle to ReleaseDC.
    ControlsState.ScreenDC = gdi::GetDC(nullptr);
    ControlsState.ScreenCanvas = new TCanvas;
    ControlsState.ScreenCanvas->SetHandle(ControlsState.ScreenDC);
  }
  return ControlsState.ScreenCanvas;
}

// ---------------------------------------------------------------------------
// cursors

gdi::HCURSOR LoadCursorCheckedEh(gdi::HINSTANCE Instance, const String& Name) {
  const gdi::HCURSOR Cursor = gdi::LoadCursor(Instance, reinterpret_cast<const gdi::WCHAR*>(Name.utf16()));
  if (!Cursor) throw EOutOfResources(QStringLiteral("Cannot load cursor resource"));
  return Cursor;
}

TCursor LoadRegisterCursorEh(const String& Name) {
  // An index counts as free when its handle equals the default cursor's.
  const gdi::HCURSOR Default = GetCursorHandle(crDefault);
  // Index is an Integer so that it can step past the largest TCursor value and end the loop
  // instead of wrapping round.
  for (Integer Index = 1; Index <= std::numeric_limits<TCursor>::max(); ++Index) {
    if (GetCursorHandle(TCursor(Index)) != Default) continue;
    // The resource is loaded before the table is touched, so a failed load raises and leaves the
    // index free.
    SetCursorHandle(TCursor(Index), LoadCursorCheckedEh(gdi::MainInstance(), Name));
    return TCursor(Index);
  }
  throw Exception(QStringLiteral("LoadRegisterCursorEh could not register cursor - \"%1\"").arg(Name));
}

// ---------------------------------------------------------------------------
// datasets

Integer CompareBookmarksEh(TDataSet* DataSet, const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  return DataSet->CompareBookmarks(Bookmark1, Bookmark2);
}

bool BookmarkValidEh(TDataSet* DataSet, const TBookmark& Bookmark) {
  return !Bookmark.isEmpty() && DataSet->BookmarkValid(Bookmark);
}

TDataSet* DataSetOfDataSourcePropEh(TObject* Instance, const TPropInfo* PropInfo) {
  // A property that is not of class type holds no object, so it is turned away before
  // GetObjectProp is called.
  if (!PropInfo || PropInfo->Kind() != tkClass) return nullptr;
  try {
    // The cast gives nullptr both for an empty property and for an object of another class.
    auto* Source = dynamic_cast<TDataSource*>(GetObjectProp(Instance, PropInfo));
    return Source ? Source->DataSet() : nullptr;
  } catch (const Exception&) {
    // A getter that fails means "no data source" to the callers (designers
    // and link finders walking foreign components).
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// property metadata

const TTypeInfo* GetPropInfoTypeEh(const TPropInfo* PropInfo) { return PropInfo->PropType; }

TTypeKind GetTypeInfoKindEh(const TTypeInfo* TypeInfo) { return TypeInfo->Kind; }

String GetEnumPropNameEh(TObject* Instance, const String& PropName) { return GetEnumProp(Instance, PropName); }

void SetEnumPropByNameEh(TObject* Instance, const String& PropName, const String& ValueName) {
  SetEnumProp(Instance, PropName, ValueName);
}

// ---------------------------------------------------------------------------
// text

String LineBreaksToSpacesEh(const String& Text) {
  String Result = Text;
  while (!Result.isEmpty() && (Result.back() == u'\r' || Result.back() == u'\n')) Result.chop(1);
  // Pairs are replaced before single characters, or a CR LF would become two blanks. "a\r\nb\n"
  // has lost its last break above and becomes "a b"; an empty line in the middle still leaves two
  // blanks.
  for (const char* Break : {"\r\n", "\n\r", "\n", "\r"})
    Result = StringReplace(Result, QString::fromLatin1(Break), QStringLiteral(" "), rfReplaceAll);
  return Result;
}

// ---------------------------------------------------------------------------
// variants

Variant RefObjectToVarEh(TObject* Obj) { return Variant(IPtr<IInterface>(new TInterfacedObjectWrapper(Obj))); }

TObject* VarToRefObjectEh(const Variant& V) {
  // A null interface also makes the cast give nullptr, so it raises just as a foreign one does.
  auto* Wrapper = dynamic_cast<TInterfacedObjectWrapper*>(V.AsInterface().Get());
  if (!Wrapper) throw EIntfCastError(QStringLiteral("Interface not supported"));
  return Wrapper->Object();
}

void VarArrayRedimEh(Variant& A, Integer HighBound) { VarArrayRedim(A, HighBound); }

AnsiString VarToAnsiStrEh(const Variant& V) { return VarIsNull(V) ? AnsiString() : VarToAnsiStr(V); }

// ---------------------------------------------------------------------------
// trivial helpers

void FreeObjectEh(TObject* Obj) {
  if (Obj) Obj->Free();
}

void DoNothingEh() {}

TPersistent* IdentityPersistentEh(TPersistent* Value) { return Value; }

// Going through intptr_t extends the sign where pointers are wider than Integer, so -1 becomes a
// pointer with all bits set.
Pointer IntegerToPointerEh(Integer Value) { return reinterpret_cast<Pointer>(std::intptr_t(Value)); }

// ---------------------------------------------------------------------------
// the unit

void InitializeBaseControlsEh() {
  // Nothing to make: the shared objects come on first use.  (The platform
  // always draws the new-style controls, so there is no flag to switch.)
}

void FinalizeBaseControlsEh() {
  if (ControlsState.ScreenCanvas) {
    // The canvas lets go of the DC before it is released, so destroying the canvas afterwards
    // cannot touch a handle that was already given back.
    ControlsState.ScreenCanvas->SetHandle(nullptr);
    gdi::ReleaseDC(nullptr, ControlsState.ScreenDC);
  }
  FreeAndNil(ControlsState.ScreenCanvas);
  ControlsState.ScreenDC = nullptr;
  // With the pointers null again, a later fill or measurement would make its object anew.
  FreeAndNil(ControlsState.AlphaBitmap);
}
