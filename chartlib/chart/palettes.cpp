/*
 * Holds the process-wide list of colour palettes and copies a chosen palette's colours into a
 * chart. The first call of TeeColorPalettes fills the list from the built-in table by way of
 * RegisterPalette, which later callers also use to add or recolour a palette. The class's
 * operations reach the list through that accessor, so whichever comes first builds it.
 * CreatePaletteLock has to run before any of them, and none may follow FreeColorPalettes unless
 * the lock is made again.
 */
#include "chartlib/chart/palettes.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/chart/chart.h"
#include "chartlib/engine/axispanel.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/threads.h"

#include <cstdint>
#include <memory>

namespace {

// TeeColorPalettes uses this pointer without testing it, so it must be set before the first
// palette operation.
std::unique_ptr<TCriticalSection> PaletteLock;
// Null until the first call of TeeColorPalettes; that null is what tells the accessor to build the
// list.
std::unique_ptr<TColorPalettes> Palettes;

constexpr int cmDefaultPalette = 307;

// The name is kept as a message number and looked up when the list is built, so a registered name
// keeps the text it had at that moment.
struct TBuiltInPalette {
  int NameMessage;
  std::vector<std::uint32_t> Rgb;  // red, green, blue as written
};

// The palettes every chart offers, in index order; "Orvalis" has no colours
// of its own, so charts using it take the library's default colours.
const std::vector<TBuiltInPalette>& builtInPalettes() {
  // The row order fixes the palette indexes. A row inserted in the middle shifts the palettes
  // after it, and a chart that kept an index would then mean another palette; new rows belong at
  // the end.
  static const std::vector<TBuiltInPalette> Table = {
      {308, {}},
      {309, {0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00,
             0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF00, 0x99CCFF, 0xFF99CC}},
      {310, {0x5DA5A1, 0xC45331, 0xE79609, 0xF6E84A, 0xB1A2A7, 0xC9A784, 0x8C7951, 0xD8CDB7, 0x086553, 0xF7D87B, 0x016484}},
      {311, {0xCCFFFF, 0xFFFFCC, 0xCCCCFF, 0x00CCCC, 0xCCCCCC, 0x009999, 0x999999, 0xFFCCCC, 0xFFCC66, 0xCCCCFF, 0xFF9999,
             0xFFFF99, 0x99CCFF, 0xCCFFCC}},
      {312, {0x0000FF, 0xFF0000, 0x00FF00, 0xFFCC00, 0x404040, 0xFFFF00, 0xFF00C0, 0xFFFFFF}},
      {313, {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
             0x808000}},
      {314, {0xFFA500, 0x0000CE, 0x00CE00, 0xFFFF40, 0x40FFFF, 0xFF40FF, 0xFF4000, 0x8080A5, 0x808040}},
      {315, {0xFF9966, 0xFF6666, 0x99CCFF, 0x669966, 0xCCCC99, 0x9966CC, 0xCC6666, 0xFFCC99, 0x9966FF, 0xCCCCCC, 0x66FFCC,
             0x6699FF, 0x996699, 0xCCCCFF}},
      {316, {0x990000, 0xC30000, 0xEE0000, 0xFF1A00, 0xFF4600, 0xFF7300, 0xFF9F00, 0xFFCB00, 0xFFF700,
             0xE3F408, 0xC3E711, 0xA3DA1B, 0x83CD25, 0x63C02E, 0x42B338, 0x22A642, 0x029A4B, 0x0C876A,
             0x1A758A, 0x2863AA, 0x3650CB, 0x443EEB, 0x612AFF, 0x9615FF, 0xCC00FF}},
      {317, {0x829BFE, 0xFCD124, 0x7CBC0D, 0xFD852F, 0xFDFEFC, 0xE24E21, 0x2938D6, 0xB79400, 0x5A8600, 0xD24600, 0xD3E5FA,
             0xD8D8D8, 0x5F717B}},
      {318, {0xFFFFFF, 0xFCF305, 0xFF6402, 0xDD0806, 0xF20884, 0x4600A5, 0x0000D4, 0x02ABEA, 0x1FB714, 0x006411, 0x562C05,
             0x90713A, 0xC0C0C0, 0x808080, 0x404040, 0x000000}},
      {319, {0x001FD2, 0xE00201, 0x1E6602, 0xE8CD7E, 0xAFABAC, 0xA4D0D9, 0x3D3B3C, 0x95DD31, 0x9E0001, 0xDCF774, 0x45FDFD,
             0xD18E74, 0xA0D891, 0xD57A65, 0x9695D9}},
      {320, {0xF0F0F0, 0xE0E0E0, 0xD0D0D0, 0xC0C0C0, 0xB0B0B0, 0xA0A0A0, 0x909090, 0x808080, 0x707070, 0x606060, 0x505050,
             0x404040, 0x303030, 0x202020, 0x101010}},
      {321, {0x4466A3, 0xF39C35, 0xF14C14, 0x4E97A8, 0x2B406B, 0x1D7B63, 0xB3080E, 0xF2C05D, 0x5DB79E, 0x707070, 0xF3EA8D,
             0xB4B4B4}},
      {322, {0xF3EA8D, 0xF2C05D, 0xF39C35, 0xF5811C, 0xF36B15, 0xF14C14, 0xE6180A, 0xB3080E}},
      {323, {0x2B406B, 0x3B548C, 0x4466A3, 0x4E97A8, 0x5DB79E, 0x41A08A, 0x2B927D, 0x1D7B63}},
      {347, {0xC8E65A, 0x5A96DC, 0xE65A28, 0xE6A00F}},
      {367, {0xA200FF, 0xFF0097, 0x00ABA9, 0x8CBF26, 0xA05000, 0xE671B8, 0xF09609, 0x1BA1E2, 0xE51400, 0x339933}},
      {370, {0x48CCFD, 0x86CD4D, 0x9A9A9A, 0xF7D284, 0x465F98, 0xA65F41, 0x9C7B48, 0x8C61D2, 0x758EAC, 0xFF8904, 0xE2393E,
             0xB5D197}},
      {377, {0x33B5E5, 0xAA66CC, 0x99CC00, 0xFFBB33, 0xFF4444, 0x0099CC, 0x9933CC, 0x669900, 0xFF8800, 0xCC0000, 0x88C4E5,
             0xCFB1DE, 0xCCFF00, 0xFFEC91, 0xFFBBBB}},
      {395, {0x7799D6, 0xFFCF68, 0xFF7F47, 0x81CADB, 0x5E739E, 0x50AE96, 0xE63B41, 0xFFF390, 0x90EAD1, 0xA3A3A3, 0xFFFFC0,
             0xE7E7E7}},
      {396, {0xDC5C05, 0xFFAC00, 0x6EC5B8, 0xE8D0A9, 0x978B7D, 0xC7BAA7, 0xC1DAD6, 0xFFC99F, 0xACD1E9, 0x6D929B, 0xD3E397,
             0xFFF5C3}},
      {404, {0xF8D907, 0xF50D07, 0xF7038F, 0xD21040, 0xF68D07, 0xFB00FF, 0xF9FF08, 0xF54907, 0xC00383, 0xD6E419}},
  };
  return Table;
}

// Red in the low byte, blue in the high one.
TColor colorFromRgb(std::uint32_t Rgb) {
  // Red and blue change places and green stays: 0x993366 gives 0x99 in the low byte, 0x3300 in the
  // middle and 0x660000 on top, together 0x663399.
  return TColor(((Rgb >> 16) & 0xFF) | (Rgb & 0xFF00) | ((Rgb & 0xFF) << 16));
}

void TeeCreateColorPalettes() {
  Palettes = std::make_unique<TColorPalettes>();
  for (const TBuiltInPalette& P : builtInPalettes()) {
    TColorArray Colors;
    Colors.reserve(P.Rgb.size());
    for (std::uint32_t Rgb : P.Rgb) Colors.push_back(colorFromRgb(Rgb));
    TColorPalettes::RegisterPalette(ChartMessage(P.NameMessage), Colors);
  }
}

}  // namespace

TColorPalettes* TeeColorPalettes() {
  // Entered before the null test, so two threads that both make the first call cannot both build
  // the list.
  PaletteLock->Enter();
  const TScopeExit Leave([] { PaletteLock->Leave(); });
  // Registering the built-in palettes calls this function again; by then Palettes is set, so the
  // nested call returns the list instead of building once more.
  if (!Palettes) TeeCreateColorPalettes();
  return Palettes.get();
}

void CreatePaletteLock() { PaletteLock = std::make_unique<TCriticalSection>(); }

void FreeColorPalettes() {
  Palettes.reset();
  PaletteLock.reset();
}

void TColorPalettes::RegisterPalette(const String& Name, const TColorArray& Colors) {
  // Also reached while the list is being built: the lock is re-entrant and
  // the list is stored before its palettes are registered.
  TColorPalettes* List = TeeColorPalettes();
  const Integer Index = IndexOf(Name);
  // A replaced palette keeps its index and the stored spelling of its name; just the colours
  // change.
  if (Index >= 0)
    List->IPalettes[Index].Colors = Colors;
  else
    List->IPalettes.push_back({Name, Colors});
}

Integer TColorPalettes::Count() { return Integer(TeeColorPalettes()->IPalettes.size()); }

Integer TColorPalettes::IndexOf(const String& Name) {
  const auto& List = TeeColorPalettes()->IPalettes;
  // The search stops at the first match, so if SetName has given two palettes the same name the
  // lower index is found.
  for (size_t I = 0; I < List.size(); ++I)
    if (SameText(List[I].Name, Name)) return Integer(I);
  return -1;
}

// at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
// caught the same way. GetPalette, by contrast, answers with an empty array.
String TColorPalettes::GetName(Integer Index) { return TeeColorPalettes()->IPalettes.at(size_t(Index)).Name; }

void TColorPalettes::SetName(Integer Index, const String& Name) {
  TeeColorPalettes()->IPalettes.at(size_t(Index)).Name = Name;
}

void TColorPalettes::AddTo(TStrings* Items, bool AddDefault) {
  // The default entry moves the palettes down by one: in a list that was empty, palette 0 is then
  // item 1.
  if (AddDefault) Items->Add(ChartMessage(cmDefaultPalette));
  for (const TColorPalette& P : TeeColorPalettes()->IPalettes) Items->Add(P.Name);
}

void TColorPalettes::GetPalette(Integer Index, TColorArray& Palette) {
  const auto& List = TeeColorPalettes()->IPalettes;
  // The sign is tested before the cast, so the -1 that IndexOf returns for an unknown name ends in
  // the empty palette.
  if (Index >= 0 && size_t(Index) < List.size())
    Palette = List[size_t(Index)].Colors;
  else
    Palette.clear();
}

void TColorPalettes::ApplyPalette(TCustomAxisPanel* Chart, Integer Index) {
  TColorArray Colors;
  GetPalette(Index, Colors);
  ApplyPalette(Chart, Colors);
  // The index is kept as passed, even one outside the list. The overload that takes colours leaves
  // the kept index alone and does not invalidate the chart, so both happen here.
  if (auto* C = dynamic_cast<TCustomChart*>(Chart)) C->FColorPaletteIndex = Index;
  Chart->Invalidate();
}

void TColorPalettes::ApplyPalette(TCustomAxisPanel* Chart, const TColorArray& Colors) {
  // The palette is set before the free colours are handed out, so that the series choose from the
  // new colours and not the old ones.
  Chart->ColorPalette = Colors;
  Chart->AssignFreeColors();
}

String TChartTheme::Description() { return ChartMessage(cmDefaultPalette); }
