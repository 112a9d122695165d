// A typed number, date or time, read by every conversion in the invariant
// settings and in settings with a comma, blanks and day-first dates.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"

namespace {

TFormatSettings dayFirst() {
  TFormatSettings S = TFormatSettings::Invariant();
  S.DecimalSeparator = u',';
  S.ThousandSeparator = u' ';
  S.DateSeparator = u'.';
  S.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  S.TimeSeparator = u':';
  return S;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const String Text = FuzzText(Data, Size);
  static const TFormatSettings Settings[] = {TFormatSettings::Invariant(), dayFirst()};
  Integer I;
  Int64 I64;
  bool B;
  TryStrToInt(Text, I);
  TryStrToInt64(Text, I64);
  TryStrToBool(Text, B);
  for (const TFormatSettings& S : Settings) {
    double D;
    Currency C;
    TBcd Bcd;
    TDateTime T;
    TryStrToFloat(Text, D, S);
    TryStrToCurr(Text, C, S);
    TryStrToDate(Text, T, S);
    TryStrToTime(Text, T, S);
    TryStrToDateTime(Text, T, S);
    try {
      TryStrToBcd(Text, Bcd, S);  // a well-formed value beyond 38 digits raises the overflow
    } catch (const EBcdOverflowException&) {
    }
  }
  return 0;
}
