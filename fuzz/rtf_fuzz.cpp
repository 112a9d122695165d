// A rich-text document as a file or the clipboard gives it: read, written,
// read again and rewritten.  The writer's output reads back whole and
// rewrites to itself, so a document saved twice never drifts (the first
// write may drop what the writer cannot keep, such as control characters).
#include "fuzz/fuzzsupport.h"
#include "platform/ui/controls/richtext.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  String Fault;
  const TRichDocument Read = ReadRtf(Bytes, Fault);
  const QByteArray Written = WriteRtf(Read);
  const TRichDocument Again = ReadRtf(Written, Fault);
  if (!Fault.isEmpty() || WriteRtf(Again) != Written) std::abort();
  return 0;
}
