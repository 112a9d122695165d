// Costs of the combo box, check box, calculator and number edit, each beside
// its yardstick in the same run:
// - one character typed into a limited key-based combo of 100,000 captions
//   through the message path, the match the last caption and only without
//   case (goal: 1.2 x the plain loop making the same comparisons, both
//   passes, + 0.5 ms), or among the first 100 (0.5 ms);
// - opening the list with Width -1 over 100,000 captions (1.2 x a plain
//   loop measuring them + 3 ms);
// - a bound key-based combo following Next (5 us a record unpainted);
// - typing into a grouped number edit (1.5 x typing into a plain edit);
// - a 97 x 17 check box paint (1.5 x the platform's check box);
// - a calculator key with the display's repaint (20 us);
// - a character typed into the open list with AutoFilter over 100,000
//   captions (the list's own filter of the same text + 2 ms);
// - the popup calculator from the key press to its paint (3 ms).
//
// Beside the goals given in time only, in the same run, the plain work each
// stands for: the first caption starting with the typed letter found and the
// box painted with a QPainter; the dataset's own Next with the field's key
// looked up among the nine keys; the digit added to the display's text and
// the display painted; a frameless top-level QWidget placed and shown and
// the calculator's display and 22 buttons painted on an image of its size.
// At the yardsticks' CPU times when these ratios were fixed, the goals become:
// the early match at most 100 times BM_PlainFirstMatchAndBox, following
// Next 40 times BM_PlainNextAndKeyCaption, the calculator key 7
// times BM_PlainCalculatorDisplay, the popup calculator 60 times
// BM_PlainCalculatorWidgetShownAndPainted.
//
// Typing into the filtered list, CPU time, median of three rounds: 4.2 ms
// beside the list's filter at 4.4 ms in the RelWithDebInfo tree (tools/build,
// -O2), 3.9 ms beside 4.4-4.7 ms in Release, against a goal of the filter +
// 2 ms.  The combo's three searches of the typed text (its item after the
// edit's change, the completion, the item again) read the list's kept first
// chars and copy out only the captions that may match; the list's filter is
// nearly all that is left.  It comes out below the filter measured alone,
// whose list keeps a selected item to look for among the rows it shows.
#include "bench/gridlib/editors/shownform.h"
#include "bench/support/datasetwalk.h"
#include "bench/support/guibench.h"
#include "bench/support/plainclassic.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/calculator.h"
#include "gridlib/editors/dbcheckbox.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/dbnumberedit.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/editors/popupcalculator.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int Captions = 100000;

// Rows (ID, CODE) behind a source; CODE cycles through Keys keys.
struct TCodes {
  TCodes(int Rows, int Keys) {
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("CODE", ftString, 10);
    for (int I = 0; I < Rows; ++I) DataSet.AppendRow({I, String("k%1").arg(I % Keys)});
    DataSet.SetLogging(false);
    Source.SetDataSet(&DataSet);
    DataSet.Open();
  }
  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
};

// Captions "caption 00000" ...; the last one is "Zulu" when Last is set.
TDBComboBoxEh* bigCombo(TForm* Form, TCodes& Codes, bool Last) {
  auto* C = new TDBComboBoxEh(Form);
  C->SetParent(Form);
  C->SetBounds(10, 10, 200, 21);
  C->Items()->BeginUpdate();
  C->KeyItems()->BeginUpdate();
  for (int I = 0; I < Captions; ++I) {
    C->Items()->Add(Last && I == Captions - 1 ? String("Zulu") : String("caption %1").arg(I, 5, 10, QChar('0')));
    C->KeyItems()->Add(String("k%1").arg(I));
  }
  C->Items()->EndUpdate();
  C->KeyItems()->EndUpdate();
  C->SetDataSource(&Codes.Source);
  C->SetDataField("CODE");
  return C;
}

void typeIntoCombo(benchmark::State& State, bool Last) {
  TShownForm F;
  TCodes Codes(1, Captions);
  TDBComboBoxEh* C = bigCombo(F.Form, Codes, Last);
  C->SetFocus();
  const Char Key = Last ? Char('z') : Char('c');
  for (auto _ : State) {
    State.PauseTiming();
    C->SelectAll();
    C->SetSelStart(0);
    State.ResumeTiming();
    C->Perform(gdi::WM_CHAR, Key.unicode(), 0);
    C->Update();
  }
  Codes.DataSet.Cancel();
}

void BM_ComboTypeLastMatchWithoutCase(benchmark::State& State) { typeIntoCombo(State, true); }
BENCHMARK(BM_ComboTypeLastMatchWithoutCase)->Unit(benchmark::kMillisecond);

// The yardstick: the same comparisons, both passes, in a plain loop.
void BM_PlainCompareBothPasses(benchmark::State& State) {
  std::vector<String> List;
  for (int I = 0; I < Captions; ++I)
    List.push_back(I == Captions - 1 ? String("Zulu") : String("caption %1").arg(I, 5, 10, QChar('0')));
  const String Typed("z");
  for (auto _ : State) {
    int Found = -1;
    for (bool IgnoreCase : {false, true}) {
      for (int I = 0; I < Captions && Found < 0; ++I)
        if (CompareStrLocaleCountEh(List[size_t(I)], Typed, 1, IgnoreCase) == 0) Found = I;
      if (Found >= 0) break;
    }
    benchmark::DoNotOptimize(Found);
  }
}
BENCHMARK(BM_PlainCompareBothPasses)->Unit(benchmark::kMillisecond);

void BM_ComboTypeEarlyMatch(benchmark::State& State) { typeIntoCombo(State, false); }
BENCHMARK(BM_ComboTypeEarlyMatch)->Unit(benchmark::kMicrosecond);

// An image of Width x Height and the font controls draw with.
struct TPlainImage {
  TPlainImage(int Width, int Height)
      : Image(Width, Height, QImage::Format_RGB32), Font(plainclassic::defaultFont()), Metrics(Font) {}
  QImage Image;
  QFont Font;
  QFontMetrics Metrics;
};

// The yardstick: the first caption with the typed letter and the 200 x 21
// box of it painted.
void BM_PlainFirstMatchAndBox(benchmark::State& State) {
  std::vector<String> List;
  for (int I = 0; I < Captions; ++I) List.push_back(String("caption %1").arg(I, 5, 10, QChar('0')));
  TPlainImage Box(200, 21);
  const QChar Typed = u'c';
  for (auto _ : State) {
    const auto Found = std::find_if(List.begin(), List.end(), [Typed](const String& Caption) {
      return Caption.startsWith(Typed, Qt::CaseInsensitive);
    });
    QPainter P(&Box.Image);
    P.setFont(Box.Font);
    plainclassic::textBox(P, QRect(0, 0, 200, 21), *Found, Box.Metrics);
  }
}
BENCHMARK(BM_PlainFirstMatchAndBox)->Unit(benchmark::kMicrosecond);

void BM_ComboOpenFitWidth(benchmark::State& State) {
  TShownForm F;
  TCodes Codes(1, Captions);
  TDBComboBoxEh* C = bigCombo(F.Form, Codes, false);
  C->DropDownBox()->SetWidth(-1);
  for (auto _ : State) {
    C->DropDown(nullptr);
    State.PauseTiming();
    C->CloseUp(false);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_ComboOpenFitWidth)->Unit(benchmark::kMillisecond);

// The yardstick: measuring every caption in the control's font.
void BM_PlainMeasureCaptions(benchmark::State& State) {
  TShownForm F;
  TCodes Codes(1, Captions);
  TDBComboBoxEh* C = bigCombo(F.Form, Codes, false);
  TControlCanvas* Canvas = C->GetCanvas();
  Canvas->Font()->Assign(C->Font());
  for (auto _ : State) {
    int Widest = 0;
    for (int I = 0; I < Captions; ++I) Widest = std::max(Widest, Canvas->TextWidth(C->Items()->Strings(I)));
    benchmark::DoNotOptimize(Widest);
  }
}
BENCHMARK(BM_PlainMeasureCaptions)->Unit(benchmark::kMillisecond);

void BM_ComboFollowNextUnpainted(benchmark::State& State) {
  TShownForm F;
  TCodes Codes(10000, 9);
  auto* C = new TDBComboBoxEh(F.Form);
  C->SetParent(F.Form);
  for (int I = 0; I < 9; ++I) {
    C->Items()->Add(String("caption %1").arg(I));
    C->KeyItems()->Add(String("k%1").arg(I));
  }
  C->SetDataSource(&Codes.Source);
  C->SetDataField("CODE");
  F.Form->Hide();
  for (auto _ : State) NextWrapping(State, Codes.DataSet);
}
BENCHMARK(BM_ComboFollowNextUnpainted)->Unit(benchmark::kMicrosecond);

// The floor of a bound combo following Next: the dataset's own move, the
// field's key read and its caption found among the nine keys.
void BM_PlainNextAndKeyCaption(benchmark::State& State) {
  TCodes Codes(10000, 9);
  QStringList Keys, Items;
  for (int I = 0; I < 9; ++I) {
    Items.append(String("caption %1").arg(I));
    Keys.append(String("k%1").arg(I));
  }
  TField* Code = Codes.DataSet.FieldByName("CODE");
  for (auto _ : State) {
    NextWrapping(State, Codes.DataSet);
    const qsizetype Index = Keys.indexOf(Code->AsString());
    benchmark::DoNotOptimize(Index < 0 ? String() : Items[Index]);
  }
}
BENCHMARK(BM_PlainNextAndKeyCaption)->Unit(benchmark::kMicrosecond);

template <class TEdit>
void typeDigits(benchmark::State& State, const std::function<void(TEdit*)>& Setup) {
  TShownForm F;
  auto* E = new TEdit(F.Form);
  E->SetParent(F.Form);
  E->SetBounds(10, 10, 300, 21);
  Setup(E);
  E->SetFocus();
  int Typed = 0;
  for (auto _ : State) {
    if (Typed++ == 12) {
      State.PauseTiming();
      E->SetText("");
      Typed = 1;
      State.ResumeTiming();
    }
    E->Perform(gdi::WM_CHAR, u'7', 0);
    E->Update();
  }
}

void BM_TypeIntoGroupedNumberEdit(benchmark::State& State) {
  typeDigits<TDBNumberEditEh>(State, [](TDBNumberEditEh* E) { E->SetDisplayFormat(",0.00"); });
}
BENCHMARK(BM_TypeIntoGroupedNumberEdit)->Unit(benchmark::kMicrosecond);

// The yardstick: the same digits into a plain unbound edit.
void BM_TypeIntoPlainEdit(benchmark::State& State) {
  typeDigits<TDBEditEh>(State, [](TDBEditEh*) {});
}
BENCHMARK(BM_TypeIntoPlainEdit)->Unit(benchmark::kMicrosecond);

template <class TBox>
void paintBox(benchmark::State& State) {
  TShownForm F;
  auto* B = new TBox(F.Form);
  B->SetParent(F.Form);
  B->SetBounds(10, 10, 97, 17);
  B->SetCaption("Active");
  for (auto _ : State) {
    B->Invalidate();
    B->Update();
  }
}

void BM_PaintDBCheckBox(benchmark::State& State) { paintBox<TDBCheckBoxEh>(State); }
BENCHMARK(BM_PaintDBCheckBox)->Unit(benchmark::kMicrosecond);

// The yardstick: the platform's check box.
void BM_PaintCheckBox(benchmark::State& State) { paintBox<TCheckBox>(State); }
BENCHMARK(BM_PaintCheckBox)->Unit(benchmark::kMicrosecond);

void BM_CalculatorKey(benchmark::State& State) {
  TShownForm F;
  auto* C = new TCalculatorEh(F.Form);
  C->SetParent(F.Form);
  int Keys = 0;
  for (auto _ : State) {
    C->ProcessKey(++Keys % 12 == 0 ? Char('C') : Char('7'));
    C->Update();
    F.Form->Update();
  }
}
BENCHMARK(BM_CalculatorKey)->Unit(benchmark::kMicrosecond);

// The calculator's look, read once from a real one: its size, the
// display's place and the buttons' places and captions.
struct TCalculatorLayout {
  TCalculatorLayout() {
    TShownForm F;
    auto* C = new TCalculatorEh(F.Form);
    C->SetParent(F.Form);
    Size = QSize(C->Width(), C->Height());
    Display = QRect(C->Panel1->Left(), C->Panel1->Top(), C->Panel1->Width(), C->Panel1->Height());
    for (TSpeedButtonEh* B : C->Buttons()) Buttons.push_back({QRect(B->Left(), B->Top(), B->Width(), B->Height()), B->Caption()});
  }
  struct TButton {
    QRect Place;
    QString Caption;
  };
  QSize Size;
  QRect Display;
  std::vector<TButton> Buttons;
};

const TCalculatorLayout& calculatorLayout() {
  static const TCalculatorLayout Layout;
  return Layout;
}

// The display: the window colour inside a two-pixel border, the text
// right-aligned.
void paintPlainDisplay(QPainter& P, const QRect& Display, const QString& Text) {
  P.fillRect(Display, plainclassic::Window);
  P.setPen(plainclassic::Text);
  P.drawText(Display.adjusted(2, 2, -2, -2), Qt::AlignRight | Qt::AlignVCenter, Text);
}

// A key: a digit added to the display's text (or the text cleared) and the
// display repainted.
void BM_PlainCalculatorDisplay(benchmark::State& State) {
  const TCalculatorLayout& L = calculatorLayout();
  TPlainImage Display(L.Display.width(), L.Display.height());
  QString Text = QStringLiteral("0");
  int Keys = 0;
  for (auto _ : State) {
    if (++Keys % 12 == 0)
      Text = QStringLiteral("0");
    else
      Text = Text == QLatin1String("0") ? QStringLiteral("7") : Text + u'7';
    QPainter P(&Display.Image);
    P.setFont(Display.Font);
    paintPlainDisplay(P, QRect(QPoint(0, 0), L.Display.size()), Text);
  }
}
BENCHMARK(BM_PlainCalculatorDisplay)->Unit(benchmark::kMicrosecond);

// A free-text combo of 100,000 "Reference N of the catalog" captions with
// its list open and filtering while typing.
TDBComboBoxEh* filteredCombo(TForm* Form) {
  auto* C = new TDBComboBoxEh(Form);
  C->SetParent(Form);
  C->SetBounds(10, 10, 200, 21);
  C->Items()->BeginUpdate();
  for (int I = 0; I < Captions; ++I) C->Items()->Add(String("Reference %1 of the catalog").arg(I));
  C->Items()->EndUpdate();
  C->DropDownBox()->SetAutoFilter(true);
  C->SetFocus();
  C->DropDown(nullptr);
  return C;
}

void BM_ComboTypeIntoFilteredList(benchmark::State& State) {
  TShownForm F;
  TDBComboBoxEh* C = filteredCombo(F.Form);
  auto* List = static_cast<TPopupListboxFormEh*>(C->PopupListbox());
  bool Odd = false;
  for (auto _ : State) {
    State.PauseTiming();
    C->SelectAll();
    State.ResumeTiming();
    C->Perform(gdi::WM_CHAR, (Odd = !Odd) ? u'1' : u'2', 0);
    C->Update();
    List->Update();
  }
  C->CloseUp(false);
}
BENCHMARK(BM_ComboTypeIntoFilteredList)->Unit(benchmark::kMillisecond);

// The yardstick: the open list's own filter of the same texts, two in turn
// so each call rebuilds the rows.
void BM_ListApplyFilter(benchmark::State& State) {
  TShownForm F;
  TDBComboBoxEh* C = filteredCombo(F.Form);
  auto* List = static_cast<TPopupListboxFormEh*>(C->PopupListbox());
  bool Odd = false;
  for (auto _ : State) List->ApplyFilter((Odd = !Odd) ? QStringLiteral("1") : QStringLiteral("2"), lsftContainsEh, true);
  C->CloseUp(false);
}
BENCHMARK(BM_ListApplyFilter)->Unit(benchmark::kMillisecond);

// F4 is made the button's short cut, so the press takes the key path.
void BM_PopupCalculatorKeyToPaint(benchmark::State& State) {
  TShownForm F;
  auto* E = new TDBNumberEditEh(F.Form);
  E->SetParent(F.Form);
  E->SetBounds(10, 10, 150, 21);
  E->EditButton()->SetVisible(true);
  E->EditButton()->SetShortCut(ShortCut(gdi::VK_F4, {}));
  E->SetFocus();
  for (auto _ : State) {
    E->Perform(gdi::WM_KEYDOWN, gdi::VK_F4, 0);
    if (!E->CalculatorVisible()) {
      State.SkipWithError("the key did not open the calculator");
      break;
    }
    E->GetDropDownCalculator()->Update();
    State.PauseTiming();
    E->CloseUp(false);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_PopupCalculatorKeyToPaint)->Unit(benchmark::kMillisecond);

// The popup: a frameless top-level widget that stays on top placed under
// the edit and shown, and the calculator painted on an image of its size;
// hidden off the clock.
void BM_PlainCalculatorWidgetShownAndPainted(benchmark::State& State) {
  const TCalculatorLayout& L = calculatorLayout();
  QWidget Popup(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  TPlainImage Calculator(L.Size.width(), L.Size.height());
  for (auto _ : State) {
    Popup.setGeometry(10, 31, L.Size.width(), L.Size.height());
    Popup.show();
    QPainter P(&Calculator.Image);
    P.setFont(Calculator.Font);
    P.fillRect(QRect(QPoint(0, 0), L.Size), plainclassic::Face);
    paintPlainDisplay(P, L.Display, QStringLiteral("0"));
    for (const TCalculatorLayout::TButton& B : L.Buttons) {
      P.fillRect(B.Place, plainclassic::Face);
      P.setPen(Qt::blue);
      P.drawText(B.Place, Qt::AlignCenter, B.Caption);
    }
    State.PauseTiming();
    Popup.hide();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_PlainCalculatorWidgetShownAndPainted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
