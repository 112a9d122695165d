// The small services the chart library's dialogs share: placing controls,
// placing and creating forms, embedding a form in another control, matching a form's
// resolution to its host, moving items between lists, asking for a folder or
// a picture file, the arrow glyphs and the file-size text.
#pragma once

#include "platform/rtl/object.h"
#include "platform/ui/windowing/controls.h"

#include <initializer_list>

class TBitmap;
class TCustomListBox;
class TForm;
class TGraphic;
class TStrings;

// A new T on Parent at Bounds, aligned by Align, owned by Parent's owner
// (by Parent when it has none).
template <class T>
T* NewChildControl(TWinControl* Parent, TRect Bounds, TAlign Align = alNone) {
  auto* C = new T(Parent->Owner() ? Parent->Owner() : Parent);
  C->SetParent(Parent);
  C->SetBoundsRect(Bounds);
  C->SetAlign(Align);
  return C;
}

class TTeeVCL : public TObject {
  RTL_CLASS(TTeeVCL, TObject)
public:
  // Centred on its owner form when it has an owner, else on the screen.
  static void PositionToCenter(TForm* Form);
  // A FormClass form owned by the form that holds AOwner (AOwner itself when
  // it is no control inside a form), unaligned, centred, sizeable.
  static TForm* CreateForm(TClass FormClass, TComponent* AOwner);
  static void ShowControls(bool Show, std::initializer_list<TControl*> AControls);
  // The folder dialog starting at Folder; confirmed, Folder takes the choice.
  static bool SelectFolder(const String& Caption, const String& Root, String& Folder);

  // Embeds AForm in AParent without a frame: unaligned, it sits 4 from the
  // left and at most 4 from the top, centred vertically in less room.  The
  // form keeps ATag as its Tag (the form's own Tag when none is given).
  static void AddFormTo(TForm* AForm, TWinControl* AParent);
  static void AddFormTo(TForm* AForm, TWinControl* AParent, Int64 ATag);
  static void AddFormTo(TForm* AForm, TWinControl* AParent, TObject* ATag);

  // The 24 x 14 two-glyph arrows (normal and disabled side by side).
  static void LoadArrowBitmaps(TBitmap* AUp, TBitmap* ADown);
  // The selected items of Source (text and object, in order) appended to
  // Dest and deleted from Source.
  static void MoveList(TCustomListBox* Source, TCustomListBox* Dest);
  // Every item of Source appended to Dest; Source emptied.
  static void MoveListAll(TStrings* Source, TStrings* Dest);
  // Scales AForm to the resolution of the form that holds it.
  static void ScaleForm(TForm* AForm);
  // Asks for a file and saves AGraphic there; nothing when cancelled.
  static void SavePictureDialog(TComponent* AOwner, TGraphic* AGraphic);
  // "1048575 bytes", "1024 KB", "4095 MB".
  static String FileSizeToStr(Cardinal Size);
};
