#include "app/toolimages.h"

#include "app/datamodule.h"
#include "platform/rtl/resources.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/pngimage.h"

namespace {

constexpr int ToolImageSize = 16;

// The tool image table: the image index of a command (the command table's
// ImageIndex) is its row here.  One icon path of the theme a row, quoted
// alone on its line: the build collects them from this text.  A new command
// adds its row at the end.
constexpr const char* ToolIcons[] = {
    "places/folder",                  // 0 "Edit directories": the classification's folders
    "actions/system-log-out",         // 1 "Exit"
    "actions/document-print-preview", // 2 "View document": the reference as a page
    "apps/accessories-text-editor",   // 3 "Edit record"
    "actions/document-open",          // 4 "View file": the linked document
    "actions/document-new",           // 5 "Add reference"
    "actions/edit-delete",            // 6 "Remove reference"
    "actions/edit-copy",              // 7 "Reference copy"
    "actions/system-search",          // 8 "Reference search"
    "places/folder-saved-search",     // 9 "Sample": the selection buffer
    "categories/preferences-system",  // 10 "Program settings"
    "actions/edit-paste",             // 11 the reference to the clipboard
    "apps/internet-web-browser",      // 12 "Find selected text on PubMed"
    "actions/go-first",               // 13 "First link"
    "actions/go-last",                // 14 "Last link"
    "actions/bookmark-new",           // 15 "Create bookmark": mark the position
    "actions/mail-forward",           // 16 "Move to bookmark": send the reference there
    "actions/go-jump",                // 17 "Go to bookmark"
    "mimetypes/x-office-address-book", // 18 "Bookmark handling": the index of the ten bookmarks
    "places/user-trash",              // 19 the wastebasket, empty
    "status/user-trash-full",         // 20 the wastebasket, full
    "actions/list-add",               // 21 "Copy reference to sample"
    "actions/edit-select-all",        // 22 "Copy all references to sample"
    "actions/mail-mark-junk",         // 23 "Send to wastebasket"
};
static_assert(std::size(ToolIcons) == ToolImageCount, "one icon per tool image");
static_assert(WastebasketEmptyImage == 19 && WastebasketFullImage == 20, "the wastebasket's rows");

}  // namespace

String ToolImageResource(const char* Icon) {
  String Name = QStringLiteral("TOOL_") + String::fromLatin1(Icon).toUpper();
  Name.replace(u'/', u'_').replace(u'-', u'_');
  return Name;
}

void LoadToolImage(const char* Icon, TBitmap& Picture) {
  TResourceStream Stream(HInstance(), ToolImageResource(Icon), RT_RCDATA);
  TPngImage Png;
  Png.LoadFromStream(&Stream);
  Picture.Assign(&Png);
}

void FillToolImages(TImageList* Images) {
  Images->SetWidth(ToolImageSize);
  Images->SetHeight(ToolImageSize);
  for (const char* Icon : ToolIcons) {
    TBitmap Picture;
    LoadToolImage(Icon, Picture);
    Images->Add(&Picture, /*Mask=*/nullptr);  // the icon's own alpha
  }
}
