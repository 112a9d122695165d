// A memory table's saved data loaded over a table that holds rows, then
// saved in the text and in the binary form, each loaded into a fresh table.
//
// The oracle: every form the table saved loads, into the same fields, rows
// and values, and saving that table again in the same form gives the same
// bytes.
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "platform/rtl/streams.h"

#include <QStringList>

namespace {

// A value as text that tells apart every value a field can hold; numbers
// and dates to the last bit.
String valueText(TField* Field) {
  if (Field->IsNull()) return QStringLiteral("<null>");
  const Variant V = Field->Value();
  if (VarType(V) == varDouble || VarType(V) == varDate || VarType(V) == varSingle || VarType(V) == varCurrency)
    return QString::number(V.AsDouble(), 'g', 17);
  return Field->AsString();
}

// The fields and every row of Table, one line each.
String contents(TDataSet& Table) {
  QStringList Lines;
  QStringList Fields;
  for (Integer I = 0; I < Table.Fields()->Count(); ++I) {
    TField* Field = Table.Fields()->Fields(I);
    Fields << QStringLiteral("%1:%2:%3").arg(Field->FieldName()).arg(int(Field->DataType())).arg(Field->Size());
  }
  Lines << Fields.join(u',');
  if (Table.Active())
    for (Table.First(); !Table.Eof(); Table.Next()) {
      QStringList Row;
      for (Integer I = 0; I < Table.Fields()->Count(); ++I) Row << valueText(Table.Fields()->Fields(I));
      Lines << Row.join(u'|');
    }
  return Lines.join(u'\n');
}

QByteArray savedForm(TMemTableEh& Table, TDfmStreamFormatEh Format) {
  TMemoryStream Stream;
  Table.SaveToStream(&Stream, Format);
  return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}

void load(TMemTableEh& Table, const QByteArray& Bytes) {
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.constData(), Bytes.size());
  Stream.SetPosition(0);
  Table.LoadFromStream(&Stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const TCatalogTable Table = NewTable();
  String Loaded;
  try {
    OpenCatalogTable(*Table);
    load(*Table, QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    Loaded = contents(*Table);
  } catch (const Exception&) {
    return 0;
  }
  for (TDfmStreamFormatEh Format : {dfmTextEh, dfmBinaryEh}) {
    const char* Form = Format == dfmTextEh ? "text" : "binary";
    QByteArray Saved;
    try {
      Saved = savedForm(*Table, Format);
    } catch (const Exception&) {
      continue;  // a table the form cannot hold is refused, not written wrong
    }
    const TCatalogTable Again = NewTable();
    String Reloaded;
    try {
      OpenCatalogTable(*Again);
      load(*Again, Saved);
      Reloaded = contents(*Again);
    } catch (const Exception& E) {
      FuzzMismatch(Form, Loaded, QStringLiteral("raised: ") + E.Message);
    }
    if (Reloaded != Loaded) FuzzMismatch(Form, Loaded, Reloaded);
    const QByteArray Resaved = savedForm(*Again, Format);
    if (Resaved != Saved) FuzzMismatch(Form, QString::fromUtf8(Saved.toHex()), QString::fromUtf8(Resaved.toHex()));
  }
  return 0;
}
