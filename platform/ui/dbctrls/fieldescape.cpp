/*
 * Answers the key-routing questions about Escape and cancels a record that typing alone started,
 * working from the arguments passed in without any stored state.
 */
#include "platform/ui/dbctrls/fieldescape.h"

#include "platform/db/dataset.h"
#include "platform/ui/windowing/dlgcode.h"

using namespace gdi;

void TFieldEscape::Answer(TCMWantSpecialKey& Message, bool Differs, bool DropDownOpen) {
  if (Message.CharCode != VK_ESCAPE) return;
  Message.Result = Differs || DropDownOpen ? 1 : 0;
}

void TFieldEscape::Answer(TWMGetDlgCode& Message, bool Differs) {
  if (!AsksAboutKey(Message.KeyMessage, VK_ESCAPE)) return;
  // Only this one bit changes, so the other DLGC bits of the base's answer survive in both
  // branches.
  if (Differs)
    Message.Result |= DLGC_WANTALLKEYS;
  else
    Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

bool TFieldEscape::StartedRecord(const TDataSet* DataSet) {
  return DataSet && DataSet->State() == dsInsert && DataSet->InsertedByEdit() && !DataSet->Modified();
}

void TFieldEscape::TakeBack(TDataSet* DataSet) {
  if (StartedRecord(DataSet)) DataSet->Cancel();
}
