// A format text, as a translation or a display format gives it, over
// arguments of every kind, and as a number and a date-time mask.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numconv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const String Mask = FuzzText(Data, Size);
  try {
    Format(Mask, {42, Int64(-7000000000LL), 3.25, String(QStringLiteral("Иванов")), 'x', true});
  } catch (const Exception&) {
  }
  try {
    FormatFloat(Mask, -1234.5678);
    FormatDateTime(Mask, EncodeDate(2024, 2, 29) + 0.75);
  } catch (const Exception&) {
  }
  return 0;
}
