#include "gridlib/services/exportxmlspsh.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/services/exportrtf.h"
#include "platform/db/fields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/variant.h"

#include <QRegularExpression>
#include <tuple>

namespace {

const String StringType = QStringLiteral("String");
const String NumberType = QStringLiteral("Number");
const String DateTimeType = QStringLiteral("DateTime");
// 1900-01-01: earlier dates are not valid spreadsheet date-times.
constexpr TDateTime FirstSpreadsheetDate = 2;

TSpShHorizontalAlignmentEh horizontalAlignment(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return haRightJustifyEh;
    case taCenter: return haCenterEh;
    default: return haLeftJustifyEh;
  }
}

void setBorders(TSpShStyleEh& Style, bool Horz, TColor HorzColor, bool Vert, TColor VertColor) {
  for (auto [Side, On, Color] : {std::tuple{sbsTopEh, Horz, HorzColor}, std::tuple{sbsBottomEh, Horz, HorzColor},
                                 std::tuple{sbsLeftEh, Vert, VertColor}, std::tuple{sbsRightEh, Vert, VertColor}}) {
    if (!On) continue;
    Style.Border[size_t(Side)].Line = 1;
    Style.Border[size_t(Side)].Color = Color;
  }
}

void setFill(TSpShStyleEh& Style, TColor Color) {
  Style.Interior.Pattern = ipSolidEh;
  Style.Interior.Color = Color;
}

bool isBinaryType(TFieldType T) {
  switch (T) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: return true;
    default: return false;
  }
}

bool isNumberType(TFieldType T) {
  switch (T) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd: case ftLongWord: case ftShortint: case ftByte: case ftExtended:
    case ftSingle: return true;
    default: return false;
  }
}

// A display format that only groups and places digits keeps a number a
// number in the spreadsheet.
bool isPlainNumberFormat(const String& Format) {
  for (QChar C : Format)
    if (C != u'#' && C != u',' && C != u'.' && C != u'0') return false;
  return true;
}

bool isPlainNumberText(const String& Text) {
  static const QRegularExpression Plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  return Plain.match(Text).hasMatch();
}

String isoDateTime(TDateTime Value) {
  TFormatSettings Settings = FormatSettings();
  Settings.DecimalSeparator = u'.';
  return FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz"), Value, Settings);
}

}  // namespace

TDBGridEhExportAsXMLSpreadsheet::TDBGridEhExportAsXMLSpreadsheet() = default;
TDBGridEhExportAsXMLSpreadsheet::~TDBGridEhExportAsXMLSpreadsheet() = default;

void TDBGridEhExportAsXMLSpreadsheet::ExportToStream(TStream* AStream, bool IsExportAll) {
  // The document end puts the separator back; this restores it when the
  // export fails before its end.
  const TFormatSettingsScope KeepSettings;
  const TScopeExit FreeWriter([this] { XMLSpreadsheet.reset(); });
  TDBGridEhExport::ExportToStream(AStream, IsExportAll);
}

void TDBGridEhExportAsXMLSpreadsheet::EmitDocumentStart() {
  FSeparator = FormatSettings().DecimalSeparator;
  if (!FOptions.Contains(xmlssDataAsEditTextEh) && !FOptions.Contains(xmlssDataAsDisplayTextEh))
    FormatSettings().DecimalSeparator = u'.';
  XMLSpreadsheet = std::make_unique<TXMLSpreadsheetExportEh>();
  for (TColumnEh* Column : FExpCols) XMLSpreadsheet->AddColumn(Column->Width());
}

void TDBGridEhExportAsXMLSpreadsheet::EmitDocumentEnd() {
  XMLSpreadsheet->ExportToStream(FStream);
  XMLSpreadsheet.reset();
  FormatSettings().DecimalSeparator = FSeparator;
}

void TDBGridEhExportAsXMLSpreadsheet::setWrapText(TSpShStyleEh& Style) {
  Style.AlignmentWrapText = FDBGridEh->OptionsEh().Contains(dghAutoFitRowHeight);
}

void TDBGridEhExportAsXMLSpreadsheet::EmitDataRow(const TColumnsEhList& ColumnsList) {
  XMLSpreadsheet->BeginRow();
  TDBGridEhExport::EmitDataRow(ColumnsList);
  XMLSpreadsheet->EndRow();
}

void TDBGridEhExportAsXMLSpreadsheet::EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) {
  TSpShStyleEh Style;
  XMLSpreadsheet->InitializeStyle(Style);
  setFill(Style, FOptions.Contains(xmlssColoredEh) ? CellParams->Background : FDBGridEh->Color());
  TDBGridLineParamsEh* Lines = FDBGridEh->GridLineParams();
  setBorders(Style, Lines->DataHorzLines(), Lines->DataHorzColor(), Lines->DataVertLines(), Lines->DataVertColor());
  setWrapText(Style);
  Style.AlignmentHorizontal = horizontalAlignment(CellParams->Alignment);
  XMLSpreadsheet->SetFont(Style, CellParams->Font);

  String Value = CellParams->Text;
  String Type = StringType;
  TField* Field = Column->Field();
  // The field's value, read once for the null test and the cell: reading
  // it for each cost a second fetch and decoding of every value.  A blob's
  // value is its bytes: its null test alone reads less.
  Variant V;
  const auto isNull = [Field, &V] {
    if (isBinaryType(Field->DataType())) return Field->IsNull();
    V = Field->Value();
    return VarIsNull(V);
  };
  if (!Field || Field->OnGetText() || Column->GetBarType() == ctKeyPickList) {
    if (Field && Field->OnGetText()) Value = Field->Text();
  } else if (isNull()) {
    Value.clear();
  } else if (FOptions.Contains(xmlssDataAsEditTextEh)) {
    Value = Field->Text();
  } else if (FOptions.Contains(xmlssDataAsDisplayTextEh)) {
    // the prepared text
  } else if ((Field->DataType() == ftDate || Field->DataType() == ftDateTime) &&
             Field->AsDateTime() < FirstSpreadsheetDate) {
    // the prepared text
  } else if (isBinaryType(Field->DataType())) {
    Value.clear();
  } else if (isNumberType(Field->DataType())) {
    Value = VarToStr(V);
    if (isPlainNumberFormat(Column->DisplayFormat())) Type = NumberType;
  } else if (VarType(V) == varDate) {
    Value = isoDateTime(Field->AsDateTime());
    Type = DateTimeType;
    Style.SpShNumberFormat = QStringLiteral("Short Date");
  } else {
    Value = VarToStr(V);
  }
  XMLSpreadsheet->AddCell(Style, String(), Type, Value);
}

void TDBGridEhExportAsXMLSpreadsheet::EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) {
  XMLSpreadsheet->BeginRow();
  TDBGridEhExport::EmitFooterRow(ColumnsList, FooterNo);
  XMLSpreadsheet->EndRow();
}

void TDBGridEhExportAsXMLSpreadsheet::EmitFooterCell(Integer, Integer Row, TColumnEh* Column, TFont* AFont,
                                                     TColor, TAlignment Alignment, const String& Text) {
  TColumnFooterEh* Footer = Column->ColumnUsedFooter(Row);
  TSpShStyleEh Style;
  XMLSpreadsheet->InitializeStyle(Style);
  setFill(Style, FOptions.Contains(xmlssColoredEh) ? Footer->Color() : FDBGridEh->Color());
  setWrapText(Style);
  TDBGridLineParamsEh* Lines = FDBGridEh->GridLineParams();
  setBorders(Style, /*Horz=*/true, Lines->DataHorzColor(), /*Vert=*/true, Lines->DataVertColor());
  Style.AlignmentHorizontal = horizontalAlignment(Alignment);
  XMLSpreadsheet->SetFont(Style, AFont);
  switch (Footer->ValueType()) {
    case fvtNon: XMLSpreadsheet->AddCell(Style, String(), StringType, String()); break;
    case fvtStaticText: XMLSpreadsheet->AddCell(Style, String(), StringType, Text); break;
    // A footer text arrives formatted; only a plain number with a point is
    // a Number cell.
    default: XMLSpreadsheet->AddCell(Style, String(), isPlainNumberText(Text) ? NumberType : StringType, Text); break;
  }
}

void TDBGridEhExportAsXMLSpreadsheet::initializeTitleStyle(TSpShStyleEh& Style, TColumnEh* Column) {
  XMLSpreadsheet->InitializeStyle(Style);
  setFill(Style, FOptions.Contains(xmlssColoredEh) ? Column->Title()->Color() : FDBGridEh->Color());
  TDBGridLineParamsEh* Lines = FDBGridEh->GridLineParams();
  TDBGridTitleParamsEh* Title = FDBGridEh->TitleParams();
  setBorders(Style, Title->HorzLines(), Lines->DataHorzColor(), Title->VertLines(), Lines->DataVertColor());
  setWrapText(Style);
  if (Column->Title()->Orientation() == tohVertical) Style.AlignmentRotate = 90;
  Style.AlignmentHorizontal = horizontalAlignment(Column->Title()->Alignment());
  Style.AlignmentVertical = vaCenterEh;
  XMLSpreadsheet->SetFont(Style, Column->Title()->Font());
}

void TDBGridEhExportAsXMLSpreadsheet::EmitTitleRow(const TColumnsEhList& ColumnsList) {
  if (ColumnsList.empty()) return;
  if (FDBGridEh->UseMultiTitle()) {
    putMultiTitleRows(ColumnsList);
    return;
  }
  XMLSpreadsheet->BeginRow();
  for (TColumnEh* Column : ColumnsList) {
    TSpShStyleEh Style;
    initializeTitleStyle(Style, Column);
    XMLSpreadsheet->AddCell(Style, String(), StringType, Column->Title()->Caption());
  }
  XMLSpreadsheet->EndRow();
}

void TDBGridEhExportAsXMLSpreadsheet::putMultiTitleRows(const TColumnsEhList& Columns) {
  TTitleLevelsEh Levels = BuildTitleRows(FDBGridEh, Columns);
  TTitleSidesEh Sides(Levels.size(), std::vector<TTitleCellSidesEh>(Columns.size()));
  for (Integer Level = Integer(Levels.size()) - 1; Level >= 0; --Level) {
    XMLSpreadsheet->BeginRow();
    bool Skipped = false;
    for (size_t C = 0; C < Columns.size(); ++C) {
      TDBGridMultiTitleNodeEh* Node = Levels[size_t(Level)][C];
      if (!Node) {
        Skipped = true;
        continue;
      }
      const TTitleBlockEh Block = MergeTitleCells(Levels, Level, Integer(C), Sides);
      TSpShStyleEh Style;
      initializeTitleStyle(Style, Columns[C]);
      Style.MergeCells.ColSpan = Block.Width - 1;
      Style.MergeCells.RowSpan = Block.Height - 1;
      XMLSpreadsheet->AddCell(Style, Skipped ? IntToStr(Integer(C) + 1) : String(), StringType, Node->Text());
      Skipped = false;
    }
    XMLSpreadsheet->EndRow();
  }
}
