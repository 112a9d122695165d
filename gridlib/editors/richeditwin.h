// The rich-text editor window (TRichEditWinEh): a drop-down form with a
// menu, a tool bar, a paragraph ruler, the platform's rich edit, a status
// bar and OK and Cancel.  It drops down under a rich-text field or runs as a
// modal dialog through IDynParamsInteractableEh; either way the text travels
// as RTF in the first variable of the parameter bag.  One shared window,
// made on first use and owned by the application, serves every call.
//
// Ruler geometry: the paragraph's indents are points, the ruler pixels; a
// point is 4/3 pixels at the screen's 96 PPI, and the ruler's text area
// starts 6 pixels (RulerGutter) in.  The ruler speaks of the first line's
// own indent and the other lines' offset from it; the rich edit keeps the
// left indent and the first line relative to it, as the document does.
#pragma once

#include "gridlib/editors/dropdownforms.h"

class TBevel;
class TButton;
class TComboBox;
class TEdit;
class TFontDialog;
class TImageList;
class TLabel;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPanel;
class TPrintDialog;
class TRichEdit;
class TSaveDialog;
class TStatusBar;
class TToolBar;
class TToolButton;
class TUpDown;

class TRichEditWinEh : public TCustomDropDownFormEh {
  RTL_CLASS_META(TRichEditWinEh, TCustomDropDownFormEh, TDropDownFormClassOf<TRichEditWinEh>)
  UI_MESSAGE_MAP
public:
  // Builds the window of its stored description, client 771 x 408.
  explicit TRichEditWinEh(TComponent* AOwner);
  ~TRichEditWinEh() override;

  // The shared window, made by the application on first use.
  static TCustomDropDownFormEh* GetGlobalRef();

  // IDynParamsInteractableEh
  // Keeps the bag (not owned) and loads its first variable's text.
  void SetDynParams(TDynVarsEh* Value) override;
  // The bag, with the editor's RTF written into its first variable.
  TDynVarsEh* GetDynParams() override;

  // What the current call passed: a record's field names, one value or a
  // record's values.
  TDropDownPassParamsEh PassParams() const { return FPassParams; }
  // The document title printing uses; nothing sets it.
  const String& FileName() const { return FFileName; }
  // The drag state of the ruler's indent markers.
  bool Dragging() const { return FDragging; }
  Integer DragOfs() const { return FDragOfs; }

  // Text into the editor: read as RTF when it starts with "{\rtf" or
  // "{urtf", else as plain text.
  void SetEditorText(const String& Text);
  // The editor's document as RTF.
  String GetEditorRtf();
  // Status panel 1 shows the caret's line and column; Copy and Cut follow
  // the selection.
  void UpdateCursorPos();
  // The ruler, the buttons, the font boxes and the cursor position from the
  // selection, with the format commands held off meanwhile.
  void SelectionChange(TObject* Sender);

  // components, in their declaration order
  TMainMenu* MainMenu;
  TMenuItem* FileNewItem;
  TMenuItem* FileOpenItem;
  TMenuItem* FileSaveItem;
  TMenuItem* FileSaveAsItem;
  TMenuItem* FilePrintItem;
  TMenuItem* FileExitItem;
  TMenuItem* EditUndoItem;
  TMenuItem* EditCutItem;
  TMenuItem* EditCopyItem;
  TMenuItem* EditPasteItem;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;
  TPrintDialog* PrintDialog;
  TPanel* Ruler;
  TFontDialog* FontDialog1;
  TLabel* FirstInd;
  TLabel* LeftInd;
  TBevel* RulerLine;
  TLabel* RightInd;
  TMenuItem* N5;
  TMenuItem* miEditFont;
  TRichEdit* Editor;
  TStatusBar* StatusBar;
  TToolBar* StandardToolBar;
  TToolButton* OpenButton;
  TToolButton* SaveButton;
  TToolButton* PrintButton;
  TToolButton* ToolButton5;
  TToolButton* UndoButton;
  TToolButton* CutButton;
  TToolButton* CopyButton;
  TToolButton* PasteButton;
  TToolButton* ToolButton10;
  TComboBox* FontName;
  TEdit* FontSizeOld;
  TToolButton* ToolButton11;
  TUpDown* UpDown1;
  TToolButton* BoldButton;
  TToolButton* ItalicButton;
  TToolButton* UnderlineButton;
  TToolButton* ToolButton16;
  TToolButton* LeftAlign;
  TToolButton* CenterAlign;
  TToolButton* RightAlign;
  TToolButton* ToolButton20;
  TToolButton* BulletsButton;
  TImageList* ToolbarImages;
  TBevel* Bevel1;
  TPanel* Panel1;
  TPanel* Panel2;
  TButton* OKButton;
  TButton* CancelButton;
  TToolButton* ToolButton1;
  TToolButton* tbSelectFont;
  TComboBox* FontSize;

  // handlers
  void CustomDropDownFormEhInitForm(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void CustomDropDownFormEhReturnParams(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FileOpen(TObject* Sender);
  void FileSave(TObject* Sender);
  void FileSaveAs(TObject* Sender);
  void FilePrint(TObject* Sender);
  void FileExit(TObject* Sender);
  void EditUndo(TObject* Sender);
  void EditCut(TObject* Sender);
  void EditCopy(TObject* Sender);
  void EditPaste(TObject* Sender);
  void SelectFont(TObject* Sender);
  void BoldButtonClick(TObject* Sender);
  void ItalicButtonClick(TObject* Sender);
  void UnderlineButtonClick(TObject* Sender);
  void AlignButtonClick(TObject* Sender);
  void BulletsButtonClick(TObject* Sender);
  void FontNameChange(TObject* Sender);
  void FontSizeChange(TObject* Sender);
  void RichEditChange(TObject* Sender);
  void RulerResize(TObject* Sender);
  void RulerItemMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void RulerItemMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FirstIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LeftIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void RightIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void OKButtonClick(TObject* Sender);
  void CancelButtonClick(TObject* Sender);

protected:
  // reimplemented
  // The formatting rectangle follows the editor's size.
  void Paint() override;

  // message handlers
  // The first dropped file opens as by Open.
  void WMDropFiles(TMessage& Message);

private:
  void createComponents();
  void buildMenu();
  void buildRuler();
  void buildToolBar();
  void buildBottom();
  void wireEvents();
  // The document of file FileName into the editor, or an exception and the
  // editor as it was.
  void openFile(const String& FileName);
  // "Modified" in status panel 2 while the editor is modified.
  void updateModifiedMark();
  // The editor's formatting rectangle: 6 pixels in on either side.
  void updateFormatRect();
  // Adds or removes Style in the selection's attributes.
  void applyStyle(TFontStyle Style, bool On);
  void setFontSize(const String& Text);

  String FFileName;
  bool FUpdating = false;
  Integer FDragOfs = 0;
  bool FDragging = false;
  TDropDownPassParamsEh FPassParams = pspFieldValueEh;
};
