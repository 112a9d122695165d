// A zip archive read back as the backup checks its copy, every entry
// checked and read.
#include "fuzz/fuzzsupport.h"
#include "platform/os/zipfile.h"
#include "platform/rtl/streams.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  try {
    TMemoryStream Archive;
    Archive.WriteBuffer(Data, Int64(Size));
    TZipFile Zip;
    Zip.Open(&Archive, zmRead);
    for (int I = 0; I < Zip.FileCount(); ++I) {
      Zip.CheckEntry(I);
      TStream* Entry = nullptr;
      TZipHeader Header;
      Zip.Read(I, Entry, Header);
      delete Entry;
    }
    Zip.Close();
  } catch (const Exception&) {
  }
  return 0;
}
