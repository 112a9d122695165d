// The grid export as an XML Spreadsheet 2003 document through
// TXMLSpreadsheetExportEh: one worksheet column per exported column, the
// title rows (merged blocks for multi-level titles), one row of typed cells
// per record and one row per footer row.
//
// Numbers must reach the document with a point: unless a text option is
// set, the program-wide decimal separator is the point from the document
// start to its end, and is put back also when the export fails.
#pragma once

#include "gridlib/services/gridexport.h"
#include "gridlib/services/xmlspreadsheet.h"

#include <memory>

class TDBGridEhExportAsXMLSpreadsheet : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsXMLSpreadsheet, TDBGridEhExport)
public:
  TDBGridEhExportAsXMLSpreadsheet();
  ~TDBGridEhExportAsXMLSpreadsheet() override;

  TExportAsXMLSpShOptionsEh Options() const { return FOptions; }
  void SetOptions(TExportAsXMLSpShOptionsEh Value) { FOptions = Value; }

  // reimplemented
  void EmitDocumentStart() override;
  void EmitDocumentEnd() override;
  void EmitTitleRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) override;
  void EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) override;
  void EmitFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont, TColor Background,
                      TAlignment Alignment, const String& Text) override;
  void ExportToStream(TStream* AStream, bool IsExportAll) override;

private:
  void initializeTitleStyle(TSpShStyleEh& Style, TColumnEh* Column);
  void setWrapText(TSpShStyleEh& Style);
  void putMultiTitleRows(const TColumnsEhList& Columns);

  TExportAsXMLSpShOptionsEh FOptions;
  Char FSeparator = u'.';
  std::unique_ptr<TXMLSpreadsheetExportEh> XMLSpreadsheet;
};
