// Texts copied from a packed dataset's rows into memory records as the rows
// keep them (the database's UTF-8), without a String made for each value
// only for the record to encode it again: the largest part of filling a
// table from a query, whether a data driver reads it or the table loads it.
#pragma once

#include "gridlib/memtable/memoryrecord.h"

#include <vector>

class TField;
struct TFDValueRef;

// Whether Field is a data field whose value is its stored text as it is (a
// string or memo field), so that the stored bytes may stand for its value.
bool IsPlainTextFieldEh(TField* Field);

// The value of Field, a data field of a packed dataset, as the dataset's
// current row keeps it: taken from Row when given (the row's values read in
// one pass, TFDDataSet::GetRowRawValues), else asked of the dataset.  False
// when the row shows none.
bool StoredValueEh(TField* Field, const std::vector<TFDValueRef>* Row, TFDValueRef& Value);

// Stores Stored, a row's value as the row keeps it, into Rec's field at
// FieldIndex: Null as Null, a text from its UTF-8.  False, with nothing
// stored, for any other kind of value.
bool AssignStoredTextEh(TMemoryRecordEh* Rec, Integer FieldIndex, TDataValueVersionEh Version,
                        const TFDValueRef& Stored);
