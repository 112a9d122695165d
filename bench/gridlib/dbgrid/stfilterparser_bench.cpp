// The filter-row parser over 10,000 mixed expressions, and parse, format and
// parse again through a column filter, beside two yardsticks in the same
// run: the dataset filter-expression parser over filter texts of the same
// length, and the plain work in Qt and the standard library, a scanner that
// reads the same texts into operators and QVariant operands (and formats
// them back).  Goals: parsing at most 4x the plain scan (was: 20 ms in
// all), parse, format and parse at most 3x the plain scan, format and scan
// (was: 40 ms), and one pasted IN list of 10,000 values at most 3x the plain
// scan of it (the look-ahead at each blank once re-read the rest of the list).
#include "bench/support/guibench.h"
#include "bench/support/plaintext.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/dbgrid/stfilterparser.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/exprparser.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace {

constexpr int Count = 10000;

const std::vector<String>& filterRowTexts() {
  static const std::vector<String> Texts = [] {
    const char* Shapes[] = {"%1",          "> %1 AND < %2",        "< %1 OR >= %2",
                            "in (%1,%2,3,4,5)", "= 'it''s %1'",    "<> Null",
                            "= Null",      "in (%1,%2",             "> Null"};
    std::vector<String> Result;
    for (int I = 0; I < Count; ++I) {
      const char* Shape = Shapes[I % 9];
      Result.push_back(QString::fromLatin1(Shape).replace("%1", QString::number(I)).replace("%2",
                                                                                           QString::number(I + 7)));
    }
    return Result;
  }();
  return Texts;
}

void BM_ParseFilterRowTexts(benchmark::State& State) {
  const std::vector<String>& Texts = filterRowTexts();
  for (auto _ : State)
    for (const String& Text : Texts) {
      TSTFilterExpressionEh E;
      E.ExpressionType = Text.contains(u'\'') ? botString : botNumber;
      ParseSTFilterExpressionText(Text, E, fdoAuto);
      benchmark::DoNotOptimize(E);
    }
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ParseFilterRowTexts)->Unit(benchmark::kMillisecond);

void BM_ParseFormatParse(benchmark::State& State) {
  const std::vector<String>& Texts = filterRowTexts();
  // a number column, and a text column for the quoted texts and the ones
  // that fall back to LIKE with the whole text
  std::vector<bool> AsText;
  for (const String& Text : Texts) {
    TSTFilterExpressionEh Probe;
    Probe.ExpressionType = botString;
    ParseSTFilterExpressionText(Text, Probe, fdoAuto);
    AsText.push_back(Text.contains(u'\'') || (Probe.Operator1 == foLike && Probe.Operand1 == Variant(Text)));
  }
  TSTColumnFilterEh Numbers(nullptr);
  TSTColumnFilterEh Strings(nullptr);
  TSTFilterExpressionEh E;
  E.ExpressionType = botNumber;
  Numbers.SetExpression(E);
  E.ExpressionType = botString;
  Strings.SetExpression(E);
  for (auto _ : State)
    for (size_t I = 0; I < Texts.size(); ++I) {
      const String& Text = Texts[I];
      TSTColumnFilterEh& Filter = AsText[I] ? Strings : Numbers;
      Filter.SetExpressionStr(Text);
      Filter.SetExpressionStr(Filter.GetExpressionText());
      benchmark::DoNotOptimize(Filter.ExpressionStr());
    }
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ParseFormatParse)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// the plain scan

// A condition of one or two comparisons: operators as their symbols
// ("=", "<>", ">=", "in", "null" ...), a relation "and" or "or".
struct TPlainCondition {
  QString Operator1;
  QVariant Operand1;
  QString Relation;
  QString Operator2;
  QVariant Operand2;
};

class TPlainScanner {
public:
  TPlainScanner(QStringView Text, bool Numbers) : FText(Text), FNumbers(Numbers) {}

  TPlainCondition Scan() {
    TPlainCondition Result;
    comparison(Result.Operator1, Result.Operand1);
    const QStringView Word = word();
    if (Word.compare(u"and", Qt::CaseInsensitive) == 0 || Word.compare(u"or", Qt::CaseInsensitive) == 0) {
      FAt += Word.size();
      Result.Relation = Word.toString().toLower();
      comparison(Result.Operator2, Result.Operand2);
    }
    return Result;
  }

private:
  void skipBlanks() {
    while (FAt < FText.size() && FText[FAt] == u' ') ++FAt;
  }
  // The word or number at the position, not taken.
  QStringView word() {
    skipBlanks();
    qsizetype End = FAt;
    while (End < FText.size() && (FText[End].isLetterOrNumber() || FText[End] == u'.' || FText[End] == u'-')) ++End;
    return FText.sliced(FAt, End - FAt);
  }
  void comparison(QString& Operator, QVariant& Operand) {
    skipBlanks();
    static const char16_t* const Symbols[] = {u"<>", u">=", u"<=", u"=", u">", u"<", u"~"};
    for (const char16_t* Symbol : Symbols)
      if (FText.sliced(FAt).startsWith(QStringView(Symbol))) {
        Operator = QString::fromUtf16(Symbol);
        FAt += Operator.size();
        break;
      }
    if (word().compare(u"in", Qt::CaseInsensitive) == 0) {
      FAt += 2;
      Operator = QStringLiteral("in");
      Operand = list();
      return;
    }
    if (Operator.isEmpty()) Operator = QStringLiteral("=");
    Operand = value();
    if (Operand.isNull())
      Operator = Operator == QLatin1String("<>") ? QStringLiteral("not null") : QStringLiteral("null");
  }
  QVariant list() {
    skipBlanks();
    QVariantList Values;
    if (FAt < FText.size() && FText[FAt] == u'(') ++FAt;
    while (FAt < FText.size()) {
      Values << value();
      skipBlanks();
      if (FAt < FText.size() && FText[FAt] == u',') {
        ++FAt;
        continue;
      }
      if (FAt < FText.size() && FText[FAt] == u')') ++FAt;
      break;
    }
    return Values;
  }
  QVariant value() {
    skipBlanks();
    if (FAt < FText.size() && FText[FAt] == u'\'') return plaintext::readQuoted(FText, FAt);
    const QStringView Word = word();
    FAt += Word.size();
    if (Word.compare(u"null", Qt::CaseInsensitive) == 0) return QVariant();
    bool IsNumber = false;
    const double Number = Word.toDouble(&IsNumber);
    return FNumbers && IsNumber ? QVariant(Number) : QVariant(Word.toString());
  }

  QStringView FText;
  bool FNumbers;
  qsizetype FAt = 0;
};

QString plainOperandText(const QVariant& Operand) {
  if (Operand.typeId() == QMetaType::QVariantList) {
    QStringList Items;
    for (const QVariant& Item : Operand.toList()) Items << plainOperandText(Item);
    return u'(' + Items.join(u',') + u')';
  }
  if (Operand.typeId() == QMetaType::QString)
    return u'\'' + Operand.toString().replace(u'\'', QLatin1String("''")) + u'\'';
  return Operand.toString();
}

QString plainConditionText(const TPlainCondition& C) {
  auto Comparison = [](const QString& Operator, const QVariant& Operand) {
    return Operand.isNull() ? Operator : Operator + u' ' + plainOperandText(Operand);
  };
  QString Text = Comparison(C.Operator1, C.Operand1);
  if (!C.Relation.isEmpty()) Text += u' ' + C.Relation + u' ' + Comparison(C.Operator2, C.Operand2);
  return Text;
}

void BM_PlainScanFilterRowTexts(benchmark::State& State) {
  const std::vector<String>& Texts = filterRowTexts();
  for (auto _ : State)
    for (const String& Text : Texts)
      benchmark::DoNotOptimize(TPlainScanner(Text, !Text.contains(u'\'')).Scan());
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_PlainScanFilterRowTexts)->Unit(benchmark::kMillisecond);

void BM_PlainScanFormatScan(benchmark::State& State) {
  const std::vector<String>& Texts = filterRowTexts();
  for (auto _ : State)
    for (const String& Text : Texts) {
      const bool Numbers = !Text.contains(u'\'');
      const QString Formatted = plainConditionText(TPlainScanner(Text, Numbers).Scan());
      benchmark::DoNotOptimize(TPlainScanner(Formatted, Numbers).Scan());
    }
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_PlainScanFormatScan)->Unit(benchmark::kMillisecond);

// "in ('O''Brien 0',Smith1,...)": quoted values with blanks and bare ones.
const String& longInList() {
  static const String Text = [] {
    QStringList Values;
    for (int I = 0; I < Count; ++I)
      Values << (I % 2 ? QStringLiteral("Smith%1").arg(I) : QStringLiteral("'O''Brien %1'").arg(I));
    return QStringLiteral("in (") + Values.join(u',') + u')';
  }();
  return Text;
}

void BM_ParseLongInList(benchmark::State& State) {
  for (auto _ : State) {
    TSTFilterExpressionEh E;
    E.ExpressionType = botString;
    ParseSTFilterExpressionText(longInList(), E, fdoAuto);
    benchmark::DoNotOptimize(E);
  }
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ParseLongInList)->Unit(benchmark::kMillisecond);

void BM_PlainScanLongInList(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(TPlainScanner(longInList(), /*Numbers=*/false).Scan());
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_PlainScanLongInList)->Unit(benchmark::kMillisecond);

// The yardstick: filter texts of the same length and shapes.
void BM_DatasetFilterParser(benchmark::State& State) {
  std::vector<String> Texts;
  for (int I = 0; I < Count; ++I)
    Texts.push_back(I % 2 ? QStringLiteral("[F] > %1 AND [F] < %2").arg(I).arg(I + 7)
                          : QStringLiteral("[F] IN (%1,%2,3,4,5)").arg(I).arg(I + 7));
  TExprParser Parser([](const String&) -> std::optional<TExprFieldInfo> { return TExprFieldInfo{ftInteger, 1}; });
  for (auto _ : State)
    for (const String& Text : Texts) benchmark::DoNotOptimize(Parser.Parse(Text));
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_DatasetFilterParser)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
