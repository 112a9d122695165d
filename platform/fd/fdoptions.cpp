/*
 * Registers the option groups' properties, copies one group onto another and resolves the update
 * options that can be inherited. Each Assign casts Source first: null or an object of another
 * class goes to TPersistent::Assign, and the field copies below it are skipped. An update getter
 * returns the object's own value if one was set, else asks FParent, which does the same, up to a
 * group without a parent, where a constant is the answer. The parent is asked on each read, so a
 * later change there shows at once.
 */
#include "platform/fd/fdoptions.h"

// ---------------------------------------------------------------------------
// TFDTxOptions

void TFDTxOptions::DescribeProperties(TPropertyTable& Props) {
  Props.Add("AutoStop", &TFDTxOptions::AutoStop, &TFDTxOptions::SetAutoStop).Default(false);
  Props.Add("DisconnectAction", &TFDTxOptions::DisconnectAction, &TFDTxOptions::SetDisconnectAction)
      .Default(xdCommit);
}

void TFDTxOptions::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TFDTxOptions*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  FAutoStop = Other->FAutoStop;
  FDisconnectAction = Other->FDisconnectAction;
}

// ---------------------------------------------------------------------------
// TFDUpdateOptions

void TFDUpdateOptions::DescribeProperties(TPropertyTable& Props) {
  Props.Add("UpdateMode", &TFDUpdateOptions::UpdateMode, &TFDUpdateOptions::SetUpdateMode)
      .Default(upWhereKeyOnly);
  Props.Add("KeyFields", &TFDUpdateOptions::KeyFields, &TFDUpdateOptions::SetKeyFields);
  Props.Add("UpdateTableName", &TFDUpdateOptions::UpdateTableName, &TFDUpdateOptions::SetUpdateTableName);
  Props.Add("ReadOnly", &TFDUpdateOptions::ReadOnly, &TFDUpdateOptions::SetReadOnly).Default(false);
  Props.Add("AutoCommitUpdates", &TFDUpdateOptions::AutoCommitUpdates, &TFDUpdateOptions::SetAutoCommitUpdates)
      .Default(false);
}

void TFDUpdateOptions::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TFDUpdateOptions*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  // The optionals are copied, not the resolved values: one unset in Source becomes unset here too
  // and then reads from this object's own FParent, which stays as it was.
  FUpdateMode = Other->FUpdateMode;
  FKeyFields = Other->FKeyFields;
  FUpdateTableName = Other->FUpdateTableName;
  FReadOnly = Other->FReadOnly;
  FAutoCommitUpdates = Other->FAutoCommitUpdates;
}

TFDUpdateMode TFDUpdateOptions::UpdateMode() const {
  if (FUpdateMode) return *FUpdateMode;
  return FParent ? FParent->UpdateMode() : upWhereKeyOnly;
}

String TFDUpdateOptions::KeyFields() const {
  // An empty string that was set still counts as set: with "ID" in the parent and "" here, the
  // result is "" and the parent is not asked.
  if (FKeyFields) return *FKeyFields;
  return FParent ? FParent->KeyFields() : String();
}

String TFDUpdateOptions::UpdateTableName() const {
  if (FUpdateTableName) return *FUpdateTableName;
  return FParent ? FParent->UpdateTableName() : String();
}

bool TFDUpdateOptions::ReadOnly() const {
  if (FReadOnly) return *FReadOnly;
  return FParent && FParent->ReadOnly();
}

bool TFDUpdateOptions::AutoCommitUpdates() const {
  // A set false wins over the parent: with true there and false here, the result is false.
  if (FAutoCommitUpdates) return *FAutoCommitUpdates;
  return FParent && FParent->AutoCommitUpdates();
}

// ---------------------------------------------------------------------------
// TFDFetchOptions, TFDResourceOptions

void TFDFetchOptions::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Mode", &TFDFetchOptions::Mode, &TFDFetchOptions::SetMode).Default(fmAll);
  Props.Add("Items", &TFDFetchOptions::Items, &TFDFetchOptions::SetItems).Default(TFDFetchItems{fiBlobs});
  Props.Add("RowsetSize", &TFDFetchOptions::RowsetSize, &TFDFetchOptions::SetRowsetSize).Default(50);
  Props.Add("DetailCascade", &TFDFetchOptions::DetailCascade, &TFDFetchOptions::SetDetailCascade).Default(false);
}

void TFDFetchOptions::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TFDFetchOptions*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  FMode = Other->FMode;
  FItems = Other->FItems;
  // Needs no clamp: SetRowsetSize already raised values below 1 in Source, so a 0 given there was
  // stored as 1.
  FRowsetSize = Other->FRowsetSize;
  FDetailCascade = Other->FDetailCascade;
}

void TFDResourceOptions::DescribeProperties(TPropertyTable& Props) {
  Props.Add("ParamCreate", &TFDResourceOptions::ParamCreate, &TFDResourceOptions::SetParamCreate).Default(true);
}

void TFDResourceOptions::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TFDResourceOptions*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  FParamCreate = Other->FParamCreate;
}
