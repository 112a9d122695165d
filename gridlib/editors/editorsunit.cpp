#include "gridlib/editors/editorsunit.h"

#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/painters.h"
#include "gridlib/editors/calculator.h"
#include "gridlib/editors/calendardrawstyle.h"
#include "gridlib/editors/dbcheckbox.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbdatetimeedit.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/dbimage.h"
#include "gridlib/editors/dbrichedit.h"
#include "gridlib/editors/pictureeditor.h"
#include "gridlib/editors/dbnumberedit.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/editordialogs.h"
#include "gridlib/editors/memoeditwin.h"
#include "gridlib/editors/popupcalculator.h"
#include "gridlib/editors/popupdatetimecalendar.h"
#include "gridlib/editors/richeditwin.h"
#include "gridlib/editors/speedbutton.h"

#include <utility>
#include <vector>

namespace {

std::vector<TClass> streamableClasses() {
  return {TSpeedButtonEh::StaticClass(), TEditButtonControlEh::StaticClass(), TDBEditEh::StaticClass(),
          TCustomDropDownFormEh::StaticClass(), TDBComboBoxEh::StaticClass(),
          TDBCheckBoxEh::StaticClass(), TCalculatorEh::StaticClass(), TPopupCalculatorFormEh::StaticClass(),
          TDBNumberEditEh::StaticClass(), TPopupDateTimeCalendarFormEh::StaticClass(),
          TDBDateTimeEditEh::StaticClass(), TDBImageEh::StaticClass()};
}

// Whether the start-up registered the memo and rich-text windows' classes
// (and so the shutdown takes them back).
bool RegisteredMemoEditWin = false;
bool RegisteredRichEditWin = false;

// Registers Class unless a program registered a class of its own under
// the name; answers whether it did.
bool registerUnlessNamed(TClass Class) {
  if (GetClass(Class->ClassName())) return false;
  RegisterClass(Class);
  return true;
}

}  // namespace

void InitializeGridLibEditorsEh() {
  // A cache left by an earlier start-up stays; the slot owns whatever it holds.
  if (!GetButtonsBitmapCacheEh()) SetButtonsBitmapCacheEh(new TButtonsBitmapCache);
  for (TClass C : streamableClasses()) RegisterClass(C);
  SetDefaultEditButtonActionProc(&DefaultEditButtonAction);
  // A program may have registered windows of its own under the names.
  RegisteredMemoEditWin = registerUnlessNamed(TMemoEditWinEh::StaticClass());
  SetDefaultDropDownMemoFormClass(TMemoEditWinEh::StaticClass());
  RegisteredRichEditWin = registerUnlessNamed(TRichEditWinEh::StaticClass());
  if (!DefaultDropDownRichEditFormClass()) SetDefaultDropDownRichEditFormClass(TRichEditWinEh::StaticClass());
  MemoEditDialogProc = &ExecuteMemoEditDialogEh;
  PictureEditorDialogClass = TPictureEditorDialog::StaticClass();
  PictureEditDialogProc = &ExecutePictureEditDialogEh;
  if (!GetDateTimeCalendarPickerDrawStyleEh())
    SetDateTimeCalendarPickerDrawStyleEh(new TDateTimeCalendarPickerDrawStyleEh);
  // The manager is made by the base's start-up, before these classes are
  // registered, so its own look-up by name found nothing.
  TGridLibManager* Manager = GetGridLibManager();
  if (Manager && !Manager->PopupCalculatorClass())
    Manager->SetPopupCalculatorClass(TPopupCalculatorFormEh::StaticClass());
  if (Manager && !Manager->PopupDateTimePickerClass())
    Manager->SetPopupDateTimePickerClass(TPopupDateTimeCalendarFormEh::StaticClass());
}

void FinalizeGridLibEditorsEh() {
  TGridLibManager* Manager = GetGridLibManager();
  if (Manager && Manager->PopupCalculatorClass() == TPopupCalculatorFormEh::StaticClass())
    Manager->SetPopupCalculatorClass(nullptr);
  if (Manager && Manager->PopupDateTimePickerClass() == TPopupDateTimeCalendarFormEh::StaticClass())
    Manager->SetPopupDateTimePickerClass(nullptr);
  for (TClass C : streamableClasses()) UnRegisterClass(C);
  SetDefaultEditButtonActionProc(nullptr);
  if (std::exchange(RegisteredMemoEditWin, false)) UnRegisterClass(TMemoEditWinEh::StaticClass());
  if (std::exchange(RegisteredRichEditWin, false)) UnRegisterClass(TRichEditWinEh::StaticClass());
  SetDefaultDropDownMemoFormClass(nullptr);
  SetDefaultDropDownRichEditFormClass(nullptr);
  MemoEditDialogProc = nullptr;
  PictureEditorDialogClass = nullptr;
  PictureEditDialogProc = nullptr;
  DefaultDBImageFormPopupMenu = &DefaultDBImageFormPopupMenuProc;
  DefaultDBImageEditButtonAction = &DefaultDBImageEditButtonActionProc;
  DefaultDBRichEditEditButtonAction = &DefaultDBRichEditEditButtonActionProc;
  FreeObjectEh(SetDateTimeCalendarPickerDrawStyleEh(nullptr));
}
