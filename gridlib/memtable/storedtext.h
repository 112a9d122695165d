// Texts copied from a packed dataset's rows into memory records as the rows
// keep them (the database's UTF-8), without a String made for each value
// only for the record to encode it again: the largest part of filling a
// table from a query, whether a data driver reads it or the table loads it.
#pragma once

#include "gridlib/memtable/memoryrecord.h"

class TField;
struct TFDValueRef;

// Whether Field is a data field whose value is its stored text as it is (a
// string or memo field), so that the stored bytes may stand for its value.
bool IsPlainTextFieldEh(TField* Field);

// Stores Stored, a row's value as the row keeps it, into Rec's field at
// FieldIndex: Null as Null, a text from its UTF-8.  False, with nothing
// stored, for any other kind of value.
bool AssignStoredTextEh(TMemoryRecordEh* Rec, Integer FieldIndex, TDataValueVersionEh Version,
                        const TFDValueRef& Stored);
