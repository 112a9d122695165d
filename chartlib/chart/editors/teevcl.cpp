/*
 * Gives the chart dialogs stateless helpers for creating, embedding and scaling forms, moving list
 * items, and asking for folders and picture files. CreateForm makes a free-standing form, while
 * the AddFormTo overloads all end in the one taking an object tag, which strips the frame, parents
 * the form and shows it. That overload calls ScaleForm only after parenting, because the host form
 * is found by walking up the parents.
 */
#include "chartlib/chart/editors/teevcl.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/forms.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int msgFileSizeBytes = 158;  // "%d bytes"
constexpr Cardinal OneMegabyte = 1u << 20;
constexpr Cardinal OneGigabyte = 1u << 30;
// Room around an embedded form.
constexpr Integer EmbeddedMargin = 4;

// Starts at the parent, so a form embedded in another finds the outer one and never itself.
TCustomForm* hostFormOf(TControl* Control) {
  for (TWinControl* P = Control->Parent(); P; P = P->Parent())
    if (auto* Form = dynamic_cast<TCustomForm*>(P)) return Form;
  return nullptr;
}

}  // namespace

void TTeeVCL::PositionToCenter(TForm* Form) {
  Form->SetPosition(Form->Owner() ? poOwnerFormCenter : poScreenCenter);
}

TForm* TTeeVCL::CreateForm(TClass FormClass, TComponent* AOwner) {
  TComponent* Owner = AOwner;
  if (auto* Control = dynamic_cast<TControl*>(AOwner))
    if (TCustomForm* Form = GetParentForm(Control)) Owner = Form;
  auto* Form = dynamic_cast<TForm*>(FormClass->Create(Owner));
  assert(Form && "CreateForm: the class must be a form class");
  Form->SetAlign(alNone);
  PositionToCenter(Form);
  Form->SetBorderStyle(bsSizeable);
  return Form;
}

void TTeeVCL::ShowControls(bool Show, std::initializer_list<TControl*> AControls) {
  for (TControl* Control : AControls) Control->SetVisible(Show);
}

bool TTeeVCL::SelectFolder(const String& Caption, const String& Root, String& Folder) {
  // The dialog works on a copy, so a cancelled choice leaves Folder untouched.
  String Chosen = Folder;
  if (!SelectDirectory(Caption, Root, Chosen)) return false;
  Folder = Chosen;
  return true;
}

void TTeeVCL::AddFormTo(TForm* AForm, TWinControl* AParent) { AddFormTo(AForm, AParent, Int64(AForm->Tag())); }

void TTeeVCL::AddFormTo(TForm* AForm, TWinControl* AParent, Int64 ATag) {
  AddFormTo(AForm, AParent, reinterpret_cast<TObject*>(NativeInt(ATag)));
}

void TTeeVCL::AddFormTo(TForm* AForm, TWinControl* AParent, TObject* ATag) {
  AForm->SetControlStyle(AForm->ControlStyle() + TControlStyle{csParentBackground});
  AForm->SetDefaultMonitor(dmDesktop);
  AForm->SetParentColor(true);
  AForm->SetPosition(poDesigned);
  AForm->SetBorderStyle(bsNone);
  AForm->SetBorderIcons({});
  AForm->SetTag(reinterpret_cast<NativeInt>(ATag));
  AForm->SetParent(AParent);
  const bool WasVisible = AParent->Visible();
  AParent->SetVisible(true);
  // The parent stays visible while the form is placed and shown; its former state comes back on
  // every way out.
  const TScopeExit Restore([AParent, WasVisible] { AParent->SetVisible(WasVisible); });
  if (AForm->Align() == alNone) {
    AForm->SetLeft(EmbeddedMargin);
    // A parent 300 high and a form 100 high give min(4, 100) = 4; heights of 100 and 96 give 2.
    AForm->SetTop(std::min(EmbeddedMargin, std::abs(AParent->ClientHeight() - AForm->ClientHeight()) / 2));
  }
  ScaleForm(AForm);
  if (AForm->ParentFont()) AForm->Font()->Assign(AParent->Font());
  AForm->Show();
}

void TTeeVCL::LoadArrowBitmaps(TBitmap* AUp, TBitmap* ADown) {
  TeeLoadBitmap(AUp, QStringLiteral("TeeArrowUp"), String());
  TeeLoadBitmap(ADown, QStringLiteral("TeeArrowDown"), String());
}

void TTeeVCL::MoveList(TCustomListBox* Source, TCustomListBox* Dest) {
  TStrings* From = Source->Items();
  for (Integer I = 0; I < From->Count(); ++I)
    if (Source->Selected(I)) Dest->Items()->AddObject(From->Strings(I), From->Objects(I));
  // Deletes from the end, since each deletion shifts later items down and would upset the indexes
  // still to be tested.
  for (Integer I = From->Count() - 1; I >= 0; --I)
    if (Source->Selected(I)) From->Delete(I);
}

void TTeeVCL::MoveListAll(TStrings* Source, TStrings* Dest) {
  for (Integer I = 0; I < Source->Count(); ++I) Dest->AddObject(Source->Strings(I), Source->Objects(I));
  Source->Clear();
}

void TTeeVCL::ScaleForm(TForm* AForm) {
  auto* Host = dynamic_cast<TForm*>(hostFormOf(AForm));
  if (!Host || Host->PixelsPerInch() == AForm->PixelsPerInch()) return;
  AForm->ScaleBy(Host->PixelsPerInch(), AForm->PixelsPerInch());
  // Recording the new resolution makes a second call return early; from 96 to 144 the form grows
  // by 144/96, or 1.5, just once.
  AForm->SetPixelsPerInch(Host->PixelsPerInch());
}

void TTeeVCL::SavePictureDialog(TComponent* AOwner, TGraphic* AGraphic) {
  auto* Dialog = new TSavePictureDialog(AOwner);
  const TScopeExit Free([Dialog] { Dialog->Free(); });
  Dialog->Filter = GraphicFilter(AGraphic->ClassType());
  Dialog->Options.Include(ofOverwritePrompt);
  if (Dialog->Execute()) AGraphic->SaveToFile(Dialog->FileName);
}

String TTeeVCL::FileSizeToStr(Cardinal Size) {
  // Each limit is exclusive and the shifts round down: 1073741823 gives "1048575 KB", one byte
  // more gives "1024 MB". The results all fit an Integer.
  if (Size < OneMegabyte) return Format(ChartMessage(msgFileSizeBytes), {Integer(Size)});
  if (Size < OneGigabyte) return Format(QStringLiteral("%d KB"), {Integer(Size >> 10)});
  return Format(QStringLiteral("%d MB"), {Integer(Size >> 20)});
}
