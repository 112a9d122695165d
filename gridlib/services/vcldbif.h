// VCLDBIF: the grid library's own exchange format, which carries typed cell
// values (not display texts) from one data grid to another through the
// clipboard.
//
// All integers little-endian, no gaps:
//
//   offset  size  content
//   0       7     "VCLDBIF" (ASCII, no terminator)
//   7       1     version, written as 1, never checked
//   8       4     signed count N of columns
//   12      ...   N descriptors: visibility byte (1 visible), name in the
//                 ANSI code page ended by a zero byte (the writer: empty)
//   ...     ...   values, record by record, N per record in column order
//   end-1   1     0, the end marker
//
//   value tag  payload                                    read as
//   0          none (the end marker)                      end of table
//   1          none                                       empty (no value)
//   2          none                                       Null
//   3          int32                                      integer
//   4          IEEE double                                double
//   5, 6       int32 byte count n, n ANSI bytes           8-bit string
//   7          int32 byte count n, n bytes of UTF-16LE    wide string
//
// Bytes after the end marker are never read (a clipboard block may be
// longer than its data).  The reader trusts no count: every length is
// checked against the bytes left before anything is allocated.
#pragma once

#include "gridlib/services/gridexport.h"
#include "platform/rtl/variant.h"

#include <functional>
#include <vector>

class TStream;

// A row of pasted values and the table of rows the paste works on.  Rows
// may differ in length.
using TVariantArrayEh = std::vector<Variant>;
using TVarDynaTableEh = std::vector<TVariantArrayEh>;

struct TVCLDBIFHeaderEh {
  char Signature[7];
  Byte Version;
  Integer ColCount;
};

// Receives each column descriptor's name and visibility byte, in order.
using TVCLDBIFColumnReceiverEh = std::function<void(const String& Name, Byte Visible)>;

// The header for Columns (N = their count) and one empty-named descriptor
// per column.
void WriteVCLDBIFHeader(TStream* Stream, const TColumnsEhList& Columns);
// The current record's value of Column (tag chosen by lookup, null, type).
void WriteVCLDBIFValue(TStream* Stream, TColumnEh* Column);
void WriteVCLDBIFEnd(TStream* Stream);

// Reads and checks the header and the descriptors.  Raises Exception with
// the format error on a short or foreign header or truncated descriptors.
void ReadPrefix(TStream* Stream, TVCLDBIFHeaderEh& Header, const TVCLDBIFColumnReceiverEh& Receiver = {});
// One value; false at the end marker.  Raises the format error on a
// truncated value or a bad count, and "ReadValueFromVCLDBIFStream:
// Unixpected value type: " + tag for an unknown tag.
bool ReadValueFromVCLDBIFStream(TStream* Stream, Variant& Value);
// The rows of a whole VCLDBIF stream read from its position.
TVarDynaTableEh ReadVCLDBIFTable(TStream* Stream);

// Writes the export as VCLDBIF: the header at the document start, one value
// per exported cell, the end marker at the document end.  Titles and
// footers write nothing.
class TDBGridEhExportAsVCLDBIF : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsVCLDBIF, TDBGridEhExport)
public:
  TDBGridEhExportAsVCLDBIF() = default;

  // reimplemented
  void EmitDocumentStart() override;
  void EmitDocumentEnd() override;
  void EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) override;
};
