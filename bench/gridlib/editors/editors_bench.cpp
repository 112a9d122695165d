// Costs of the edit controls: typing into a focused bound edit through the
// message path with its repaint (goal 0.2 ms a character, 0.25 ms masked),
// a bound edit following Next (5 us a record unpainted), painting a 17 x 21
// edit button of each style (15 us), a speed button with a four-glyph strip
// and a caption (25 us, images built once), and laying out five buttons in
// a buttons box (10 us).  On the full edit (flat, image, two buttons,
// placeholder): typing (0.2 ms a character), typing with the recent-entries
// list open over 1,000 entries (2 ms a character) and the unfocused custom
// paint of a right-aligned edit with image, underline and placeholder
// (60 us).  Typing into the date-time edit: 1.3 x the masked typing.
//
// Beside them, in the same run, the plain work each stands for, drawn with
// a QPainter into an image of the control's size: a character added to a
// string and the box of text repainted with its caret (plain, masked, and
// with the full edit's image); the dataset's own Next and field read with
// no edit attached (and the box painted); a bevel with an arrow; a bevel
// with a glyph and a caption; ten child QWidgets placed; the 1,000 entries
// filtered by prefix and the box and seven list rows painted; the flat
// box with its image and placeholder.  At the yardsticks' times when these
// ratios were fixed, the goals above become: typing at most 28 times
// BM_PlainTypeIntoBox (run 1000), masked 55 times (run 8), the full edit
// 27 times (with the image); following Next unpainted at most 45 times
// BM_PlainNextAndFieldText; an edit button 7.5 times
// BM_PlainPainterArrowButton; the speed button 7 times
// BM_PlainPainterGlyphButton; the layout 65 times
// BM_PlainPlaceTenChildWidgets; the recent entries 44 times
// BM_PlainFilterAndPaintList; the unfocused paint 10 times
// BM_PlainPainterPlaceholderBox.
#include "bench/gridlib/editors/shownform.h"
#include "bench/support/datasetwalk.h"
#include "bench/support/guibench.h"
#include "bench/support/plainclassic.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbdatetimeedit.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editimage.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/editors/speedbutton.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

constexpr int TypedRun = 1000;

// A dataset of Rows rows (ID, Name of 2000 characters, a birth date as text
// and as a date) behind a source.
struct TRows {
  explicit TRows(int Rows) {
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Name", ftString, 2000);
    DataSet.FieldDefs()->Add("Born", ftString, 10);
    DataSet.FieldDefs()->Add("BornOn", ftDateTime);
    for (int I = 1; I <= Rows; ++I) DataSet.AppendRow({I, String("Name %1").arg(I), String(), Variant(Null())});
    DataSet.SetLogging(false);
    Source.SetDataSet(&DataSet);
    DataSet.Open();
  }
  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
};

template <class TEdit = TDBEditEh>
TEdit* boundEdit(TForm* Form, TRows& Rows, const char* Field) {
  auto* E = new TEdit(Form);
  E->SetParent(Form);
  E->SetBounds(10, 10, 200, 21);
  E->SetDataSource(&Rows.Source);
  E->SetDataField(Field);
  return E;
}

template <class TEdit = TDBEditEh>
void typeInto(benchmark::State& State, const char* Field, const String& Mask, Char Key, int RunLength) {
  TShownForm F;
  TRows Rows(1);
  TEdit* E = boundEdit<TEdit>(F.Form, Rows, Field);
  if (!Mask.isEmpty()) E->SetEditMask(Mask);
  E->SetFocus();
  int Typed = 0;
  for (auto _ : State) {
    if (Typed++ == RunLength) {
      State.PauseTiming();
      Rows.DataSet.Cancel();
      E->SelectAll();
      Typed = 1;
      State.ResumeTiming();
    }
    E->Perform(gdi::WM_CHAR, Key.unicode(), 0);
    E->Update();
  }
  Rows.DataSet.Cancel();
}

void BM_TypeIntoBoundEdit(benchmark::State& State) { typeInto(State, "Name", String(), Char('x'), TypedRun); }
BENCHMARK(BM_TypeIntoBoundEdit)->Unit(benchmark::kMicrosecond);

void BM_TypeIntoMaskedEdit(benchmark::State& State) {
  typeInto(State, "Born", QStringLiteral("!99/99/9999;1;_"), Char('7'), 8);
}
BENCHMARK(BM_TypeIntoMaskedEdit)->Unit(benchmark::kMicrosecond);

// The date-time edit's own mask of the same shape, parsed at every character.
void BM_TypeIntoDateTimeEdit(benchmark::State& State) {
  typeInto<TDBDateTimeEditEh>(State, "BornOn", String(), Char('7'), 8);
}
BENCHMARK(BM_TypeIntoDateTimeEdit)->Unit(benchmark::kMicrosecond);

void followNext(benchmark::State& State, bool Painted) {
  TShownForm F;
  TRows Rows(10000);
  TDBEditEh* E = boundEdit(F.Form, Rows, "Name");
  if (!Painted) F.Form->Hide();
  for (auto _ : State) {
    NextWrapping(State, Rows.DataSet);
    if (Painted) E->Update();
  }
}

void BM_FollowNextUnpainted(benchmark::State& State) { followNext(State, false); }
BENCHMARK(BM_FollowNextUnpainted)->Unit(benchmark::kMicrosecond);

void BM_FollowNextPainted(benchmark::State& State) { followNext(State, true); }
BENCHMARK(BM_FollowNextPainted)->Unit(benchmark::kMicrosecond);

void BM_PaintEditButton(benchmark::State& State) {
  TShownForm F;
  auto* C = new TEditButtonControlEh(F.Form);
  C->SetParent(F.Form);
  C->SetBounds(10, 10, 17, 21);
  C->SetTransparent(false);
  C->SetStyle(TEditButtonStyleEh(State.range(0)));
  for (auto _ : State) {
    C->Invalidate();
    F.Form->Update();
  }
  State.SetLabel(GetEnumName(TypeInfo<TEditButtonStyleEh>(), Integer(State.range(0))).toStdString());
}
BENCHMARK(BM_PaintEditButton)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_PaintSpeedButton(benchmark::State& State) {
  TShownForm F;
  auto* B = new TSpeedButtonEh(F.Form);
  B->SetParent(F.Form);
  B->SetBounds(10, 10, 75, 22);
  TBitmap Strip;
  Strip.SetSize(64, 16);
  Strip.Canvas()->Brush()->SetColor(clOlive);
  Strip.Canvas()->FillRect(Rect(0, 0, 64, 16));
  B->SetGlyph(&Strip);
  B->SetCaption("Find");
  F.Form->Update();
  for (auto _ : State) {
    B->Invalidate();
    F.Form->Update();
  }
}
BENCHMARK(BM_PaintSpeedButton)->Unit(benchmark::kMicrosecond);

void BM_EndLayoutOfFiveButtons(benchmark::State& State) {
  TShownForm F;
  auto* Box = new TEditButtonsBoxEh(F.Form);
  Box->SetParent(F.Form);
  Box->SetBounds(0, 0, 100, 21);
  Box->FOnCreateEditButtonControl = [&](TEditButtonControlEh*& C) { C = new TEditButtonControlEh(F.Form); };
  std::vector<std::unique_ptr<TEditButtonEh>> Buttons;
  Box->SetButtonsCount(5);
  for (int I = 0; I < 5; ++I) {
    Buttons.push_back(std::make_unique<TVisibleEditButtonEh>(static_cast<TWinControl*>(nullptr)));
    Box->Entry(I).EditButton = Buttons.back().get();
  }
  Box->FFlat = true;
  Box->FMaxButtonHeight = 21;
  for (auto _ : State) {
    Box->BeginLayout();
    Box->EndLayout();
  }
}
BENCHMARK(BM_EndLayoutOfFiveButtons)->Unit(benchmark::kMicrosecond);

// Flat, with an image list, the main and a further button and a
// placeholder: everything the edit lays out and paints besides its text.
void dressUp(TDBEditEh* E, TForm* Form) {
  E->SetFlat(true);
  auto* Images = new TImageList(Form);
  Images->SetWidth(16);
  Images->SetHeight(16);
  TBitmap Image;
  Image.SetSize(16, 16);
  Images->Add(&Image, nullptr);
  E->SetImages(Images);
  E->SetOnGetImageIndex([](TObject*, Integer& Index) { Index = 0; });
  E->EditButton()->SetVisible(true);
  E->EditButtons()->Add();
  E->EmptyDataInfo()->SetText("Search");
}

void BM_TypeIntoFullEdit(benchmark::State& State) {
  TShownForm F;
  TRows Rows(1);
  TDBEditEh* E = boundEdit(F.Form, Rows, "Name");
  dressUp(E, F.Form);
  E->SetFocus();
  int Typed = 0;
  for (auto _ : State) {
    if (Typed++ == TypedRun) {
      State.PauseTiming();
      Rows.DataSet.Cancel();
      E->SelectAll();
      Typed = 1;
      State.ResumeTiming();
    }
    E->Perform(gdi::WM_CHAR, 'x', 0);
    E->Update();
  }
  Rows.DataSet.Cancel();
}
BENCHMARK(BM_TypeIntoFullEdit)->Unit(benchmark::kMicrosecond);

// Each character filters the 1,000 entries and repaints the open list: a
// letter narrows it, the backspace that empties the text shows them all.
void BM_TypeWithRecentEntriesOpen(benchmark::State& State) {
  TShownForm F;
  auto* E = new TDBEditEh(F.Form);
  E->SetParent(F.Form);
  E->SetBounds(10, 10, 200, 21);
  dressUp(E, F.Form);
  TMRUListEh* List = E->MRUList();
  List->SetLimit(1000);
  for (int I = 0; I < 1000; ++I) List->Items()->Add(String("%1 entry %2").arg(I % 2 ? "a" : "b").arg(I));
  List->SetActive(true);
  E->SetFocus();
  bool Letter = true;
  for (auto _ : State) {
    E->Perform(gdi::WM_CHAR, Letter ? 'a' : gdi::VK_BACK, 0);
    E->Update();
    Letter = !Letter;
  }
}
BENCHMARK(BM_TypeWithRecentEntriesOpen)->Unit(benchmark::kMicrosecond);

void BM_PaintUnfocusedCustomEdit(benchmark::State& State) {
  TShownForm F;
  auto* E = new TDBEditEh(F.Form);
  E->SetParent(F.Form);
  E->SetBounds(10, 10, 200, 21);
  dressUp(E, F.Form);
  E->SetAlignment(taRightJustify);
  E->SetHighlightRequired(true);
  F.Form->Update();
  for (auto _ : State) {
    E->Invalidate();
    E->Update();
  }
}
BENCHMARK(BM_PaintUnfocusedCustomEdit)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// the yardsticks: the same work with a plain QPainter on an image of the
// control's size

constexpr int EditWidth = 200;
constexpr int EditHeight = 21;
constexpr int ImageSide = 16;

// An image of Width x Height and the font edits draw with.
struct TPlainControl {
  TPlainControl(int Width, int Height)
      : Image(Width, Height, QImage::Format_RGB32), Font(plainclassic::defaultFont()), Metrics(Font) {
    Image.fill(Qt::white);
  }
  QImage Image;
  QFont Font;
  QFontMetrics Metrics;
};

// Range 0: the run length (TypedRun grows the text, 8 fills a date mask);
// range 1: 1 draws the full edit's image beside the text.
void BM_PlainTypeIntoBox(benchmark::State& State) {
  TPlainControl C(EditWidth, EditHeight);
  const int RunLength = int(State.range(0));
  const bool Masked = RunLength < 10, WithImage = State.range(1) != 0;
  const QString Mask = QStringLiteral("__/__/____");
  QImage Picture(ImageSide, ImageSide, QImage::Format_ARGB32_Premultiplied);
  Picture.fill(Qt::darkGreen);
  QString Line = Masked ? Mask : QString();
  int Typed = 0;
  for (auto _ : State) {
    if (Typed++ == RunLength) {
      State.PauseTiming();
      Line = Masked ? Mask : QString();
      Typed = 1;
      State.ResumeTiming();
    }
    if (Masked) Line[Typed - 1 + (Typed > 2) + (Typed > 4)] = u'7';
    else Line += u'x';
    QPainter P(&C.Image);
    P.setFont(C.Font);
    QRect Box(0, 0, EditWidth, EditHeight);
    if (WithImage) {
      P.drawImage(2, (EditHeight - ImageSide) / 2, Picture);
      Box.setLeft(ImageSide + 4);
    }
    plainclassic::textBox(P, Box, Line, C.Metrics);
  }
}
BENCHMARK(BM_PlainTypeIntoBox)
    ->ArgNames({"run", "image"})
    ->Args({TypedRun, 0})
    ->Args({8, 0})
    ->Args({TypedRun, 1})
    ->Unit(benchmark::kMicrosecond);

// The floor of a bound edit following Next: the dataset's move and the
// field's text read with no control attached; painted, the box of that
// text drawn too.
void plainFollowNext(benchmark::State& State, bool Painted) {
  TRows Rows(10000);
  TField* Name = Rows.DataSet.FieldByName("Name");
  TPlainControl C(EditWidth, EditHeight);
  for (auto _ : State) {
    NextWrapping(State, Rows.DataSet);
    const String Text = Name->DisplayText();
    if (!Painted) {
      benchmark::DoNotOptimize(Text.constData());
      continue;
    }
    QPainter P(&C.Image);
    P.setFont(C.Font);
    plainclassic::textBox(P, QRect(0, 0, EditWidth, EditHeight), Text, C.Metrics);
  }
}

void BM_PlainNextAndFieldText(benchmark::State& State) { plainFollowNext(State, false); }
BENCHMARK(BM_PlainNextAndFieldText)->Unit(benchmark::kMicrosecond);

void BM_PlainNextAndBoxPainted(benchmark::State& State) { plainFollowNext(State, true); }
BENCHMARK(BM_PlainNextAndBoxPainted)->Unit(benchmark::kMicrosecond);

void BM_PlainPainterArrowButton(benchmark::State& State) {
  TPlainControl C(17, 21);
  for (auto _ : State) {
    QPainter P(&C.Image);
    plainclassic::arrowButton(P, QRect(0, 0, 17, 21), plainclassic::TArrow::Down);
  }
}
BENCHMARK(BM_PlainPainterArrowButton)->Unit(benchmark::kMicrosecond);

void BM_PlainPainterGlyphButton(benchmark::State& State) {
  TPlainControl C(75, 22);
  QImage Strip(64, 16, QImage::Format_RGB32);
  Strip.fill(QColor(128, 128, 0));
  const QString Caption = QStringLiteral("Find");
  for (auto _ : State) {
    QPainter P(&C.Image);
    P.setFont(C.Font);
    const QRect Face = plainclassic::raisedFace(P, QRect(0, 0, 75, 22));
    const int Width = ImageSide + 4 + C.Metrics.horizontalAdvance(Caption);
    const int Left = Face.left() + (Face.width() - Width) / 2;
    P.drawImage(QPoint(Left, Face.top() + (Face.height() - ImageSide) / 2), Strip, QRect(0, 0, ImageSide, ImageSide));
    P.setPen(plainclassic::Text);
    P.drawText(QRect(Left + ImageSide + 4, Face.top(), Width, Face.height()), Qt::AlignLeft | Qt::AlignVCenter,
               Caption);
  }
}
BENCHMARK(BM_PlainPainterGlyphButton)->Unit(benchmark::kMicrosecond);

// Five buttons and their five separator lines placed as child widgets of a
// hidden 100 x 21 box, from the right.
void BM_PlainPlaceTenChildWidgets(benchmark::State& State) {
  QWidget Box;
  Box.resize(100, EditHeight);
  std::vector<QWidget*> Children;
  for (int I = 0; I < 10; ++I) Children.push_back(new QWidget(&Box));
  for (auto _ : State)
    for (int I = 0; I < 5; ++I) {
      const int Right = 100 - I * 17;
      Children[2 * I]->setGeometry(Right - 16, 0, 16, EditHeight);
      Children[2 * I + 1]->setGeometry(Right - 17, 0, 1, EditHeight);
    }
}
BENCHMARK(BM_PlainPlaceTenChildWidgets)->Unit(benchmark::kMicrosecond);

// Each character filters the 1,000 entries by prefix (without case) and
// paints the box and the list's seven rows with a scroll bar.
void BM_PlainFilterAndPaintList(benchmark::State& State) {
  constexpr int VisibleRows = 7;
  TPlainControl Edit(EditWidth, EditHeight);
  const int RowHeight = Edit.Metrics.height() + 2;
  TPlainControl List(EditWidth, VisibleRows * RowHeight + 2);
  QStringList Entries;
  for (int I = 0; I < 1000; ++I) Entries.append(QStringLiteral("%1 entry %2").arg(I % 2 ? "a" : "b").arg(I));
  bool Letter = true;
  for (auto _ : State) {
    const QString Typed = Letter ? QStringLiteral("a") : QString();
    QStringList Shown;
    for (const QString& Entry : Entries)
      if (Entry.startsWith(Typed, Qt::CaseInsensitive)) Shown.append(Entry);
    {
      QPainter P(&Edit.Image);
      P.setFont(Edit.Font);
      plainclassic::textBox(P, QRect(0, 0, EditWidth, EditHeight), Typed, Edit.Metrics);
    }
    QPainter P(&List.Image);
    P.setFont(List.Font);
    P.setPen(plainclassic::Text);
    P.drawRect(0, 0, EditWidth - 1, List.Image.height() - 1);
    const int Bar = 17, Right = EditWidth - 1 - Bar;
    for (int Row = 0; Row < VisibleRows && Row < Shown.size(); ++Row) {
      const QRect R(1, 1 + Row * RowHeight, Right - 1, RowHeight);
      P.fillRect(R, Row == 0 ? plainclassic::Selection : plainclassic::Window);
      P.setPen(Row == 0 ? plainclassic::Window : plainclassic::Text);
      P.drawText(R.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Shown[Row]);
    }
    const int Height = List.Image.height() - 2;
    plainclassic::arrowButton(P, QRect(Right, 1, Bar, Bar), plainclassic::TArrow::Up);
    plainclassic::arrowButton(P, QRect(Right, Height + 1 - Bar, Bar, Bar), plainclassic::TArrow::Down);
    P.fillRect(QRect(Right, 1 + Bar, Bar, Height - 2 * Bar), plainclassic::Light);
    plainclassic::raisedFace(P, QRect(Right, 1 + Bar, Bar, 8));
    Letter = !Letter;
  }
}
BENCHMARK(BM_PlainFilterAndPaintList)->Unit(benchmark::kMicrosecond);

// The flat box: filled, framed, the image centred in its place and the
// placeholder right-aligned in grey.
void BM_PlainPainterPlaceholderBox(benchmark::State& State) {
  TPlainControl C(EditWidth, EditHeight);
  QImage Picture(ImageSide, ImageSide, QImage::Format_ARGB32_Premultiplied);
  Picture.fill(Qt::black);
  const QString Placeholder = QStringLiteral("Search");
  for (auto _ : State) {
    QPainter P(&C.Image);
    P.setFont(C.Font);
    const QRect Client(0, 0, EditWidth, EditHeight);
    P.fillRect(Client, plainclassic::Window);
    P.setPen(plainclassic::DarkShadow);
    P.drawRect(Client.adjusted(0, 0, -1, -1));
    P.drawImage(3, (EditHeight - ImageSide) / 2, Picture);
    P.setPen(plainclassic::GrayText);
    P.drawText(Client.adjusted(ImageSide + 6, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, Placeholder);
  }
}
BENCHMARK(BM_PlainPainterPlaceholderBox)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
