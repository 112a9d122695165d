// The selection buffer window "Reference sampling" (TfmBuffer): the buffer
// table cat_arc (the data module's fdqSelected) in an editable plain grid,
// with clearing, two sort orders, the text and Word reports and opening a
// report file.  Made on demand with its caller as owner, shown modally and
// freed.
//
// The window edits inside a transaction level of its own (modalwindow.h):
// closing stores the buffer and commits the level; a store that fails rolls
// it back and starts it again, and the window stays open.  Freed without a
// close, it rolls the level back.
#pragma once

#include "app/modalwindow.h"
#include "platform/ui/windowing/forms.h"

class TDBGrid;
class TDBNavigator;
class TSettings;
class TToolBar;
class TToolButton;

inline constexpr QLatin1StringView BufferSortAuthor{"AUTHOR"};
inline constexpr QLatin1StringView BufferSortYear{"DATA_MAKE"};

class TfmBuffer : public TForm {
  RTL_CLASS(TfmBuffer, TForm)
public:
  // Works on dmCatalog, which must exist.  Settings (not owned) must outlive
  // the window; TextReport and WordReport are the main window's reports of
  // the buffer, run with this window as the sender.
  TfmBuffer(TComponent* AOwner, const TSettings& Settings, TNotifyEvent TextReport, TNotifyEvent WordReport);
  // Rolls back a level still open.
  void BeforeDestruction() override;

  // components
  TToolBar* ToolBar1;             // teal, at the top
  TDBNavigator* DBNavigator1;     // dsSelected: first, last, insert, delete
  TToolButton* tbtnClear;         // "Clear"
  TToolButton* tbtnSortAuthor;    // "Sort by author"
  TToolButton* tbtnSortData;      // "Sort by year of publication"
  TToolButton* tbtnToWord;        // "References in Word file"
  TToolButton* tbtnReportToFile;  // "References to text file"
  TToolButton* tbtnFileEdit;      // "View file"
  TToolButton* ToolButton2;       // "Exit"
  TDBGrid* DBGrid1;               // dsSelected, filling the rest

  // handlers
  // The column widths: "Reference" takes what the others leave.
  void FormCreate(TObject* Sender);
  // The window's level, then fdqSelected into edit mode (an empty buffer
  // gains a row dated today, stored in the level).
  void FormShow(TObject* Sender);
  // Posts and stores fdqSelected (when open) and commits the level.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // "Clear the buffer?" (Yes, No); Yes deletes every row of cat_arc within
  // the level.
  void tbtnClearClick(TObject* Sender);
  void tbtnSortAuthorClick(TObject* Sender);
  void tbtnSortDataClick(TObject* Sender);
  // The main window's reports of the buffer.
  void tbtnToWordClick(TObject* Sender);
  void tbtnReportToFileClick(TObject* Sender);
  // "Report selection" in the report folder; the chosen file opens in its
  // program.
  void tbtnFileEditClick(TObject* Sender);
  void ToolButton2Click(TObject* Sender);

private:
  void createToolBar();
  void createGrid();

  TWindowLevel FLevel;
  const TSettings* FSettings;
  TNotifyEvent FTextReport;
  TNotifyEvent FWordReport;
};

