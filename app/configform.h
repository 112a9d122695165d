// The window "Settings" (TfmConfig, fmConfig): the main window's settings on
// five pages, written to the settings file by "Save", and two actions of its
// own, the bulk replacement in one text column of every reference and the
// update download (config.h runs both).  Shown modally by "Setup " and
// "Program settings"; the main window makes it with itself as owner, shows it
// and frees it (ShowConfig).
//
// The window works on the main window's Settings in memory: "Save" moves
// every control into them and writes the file; "Cancel" writes nothing, yet
// the font chosen with "Font in Word document" and the position taken by a
// click on "Current directory" stay in Settings for the rest of the run.
#pragma once

#include "platform/ui/windowing/forms.h"

class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TFontDialog;
class TLabel;
class TLabeledEdit;
class TMaskEdit;
class TNetHTTPClient;
class TOpenDialog;
class TPageControl;
class TProgressBar;
class TRadioGroup;
class TSpeedButton;
class TSpinEdit;
class TTabSheet;

inline constexpr QLatin1StringView FolderSelectTitle{"Catalog selection"};
inline constexpr QLatin1StringView DataBaseSelectTitle{"Database selection"};
inline constexpr QLatin1StringView DataBaseFilter{"files SQLite|*.sqlite;*.mb"};

class TfmConfig : public TForm {
  RTL_CLASS(TfmConfig, TForm)
public:
  // Works on dmCatalog and fmMain, which must exist while it is shown.
  explicit TfmConfig(TComponent* AOwner);

  // components
  TPageControl* PageControl1;
  TTabSheet* tsGeneral;       // "General"
  TSpinEdit* seYear1;         // "Search interval:", 1950 .. 2100
  TSpinEdit* seYear2;
  TEdit* edDataBase;          // "Database (reload program):"
  TSpeedButton* sbtnDataBase; // browse
  TEdit* edPaste;             // "Insert text:"
  TComboBox* cbxDrive;        // "Directory drive:", "c:/" .. "l:/"
  TCheckBox* cbxDriveSel;     // "Disc selection:"
  TRadioGroup* grStartCatalog;  // "Start": "Latest directory", "Current directory"
  TTabSheet* tsOutput;        // "Output"
  TEdit* edRepCatalog;        // "Report directory:"
  TSpeedButton* sbtnRepCatalog;
  TCheckBox* cbxReferatOut;   // "References output + abstract:"
  TCheckBox* cbxReportEdit;   // "View after creation:"
  TButton* btnFont;           // "Font in Word document"
  TTabSheet* tsArchiving;     // "Archiving"
  TEdit* edArcCatalog;        // "Archive directory:"
  TSpeedButton* sbtnArcCatalog;
  TEdit* edArc1;              // "Archiver:"
  TSpinEdit* seSaveInterval;  // "Interval, days:", 0 .. 365
  TMaskEdit* meSaveDate;      // "Saved:", "!9999-99-99;1;_"
  TCheckBox* cbxInternalZip;  // "Internal zip-archiver:"
  TTabSheet* tsSubstitution;  // "Substitution"
  TComboBox* cbxFieldName;    // "Text field"
  TLabeledEdit* LabeledEdit1; // "Replaced string"
  TLabeledEdit* LabeledEdit2; // "Replacement string"
  TButton* btnReplace;        // "Replace string"
  TTabSheet* tsDownload;      // "Download"
  TEdit* edFolder;            // "Save folder"
  TSpeedButton* sbtnFolder;
  TEdit* edFTP;               // "Host"
  TEdit* edDBname;            // "File"
  TButton* btnDownload;       // "Download database from server"
  TProgressBar* ProgressBar1;
  TBitBtn* bbtnSave;          // "Save", the default, OK result
  TBitBtn* bbtnCancel;        // "Cancel"
  TNetHTTPClient* NetHTTPClient1;  // 5000 ms to connect and between bytes
  TFontDialog* FontDialog1;
  TOpenDialog* OpenDialog1;

  // fields
  // Downloads of this opening that found their file present (0 at show).
  Integer cnt = 0;

  // handlers
  // Fills the controls from the settings; the field list gets the reference
  // table's text columns after its fixed items.
  void FormShow(TObject* Sender);
  // The controls into the settings, then the settings file.
  void bbtnSaveClick(TObject* Sender);
  void bbtnCancelClick(TObject* Sender);
  // "Current directory": FirstPart := the current position, IsLastCatalog
  // off; "Latest directory": IsLastCatalog on.
  void grStartCatalogClick(TObject* Sender);
  // The printer font dialog on prFontName and prFontSize; OK takes both.
  void btnFontClick(TObject* Sender);
  // The folder buttons: the chosen folder, with a trailing delimiter.
  void sbtnRepCatalogClick(TObject* Sender);
  void sbtnArcCatalogClick(TObject* Sender);
  void sbtnFolderClick(TObject* Sender);
  // The chosen database's name without its folder.
  void sbtnDataBaseClick(TObject* Sender);
  // The progress bar follows the body: Max the announced length, Position
  // the bytes so far.
  void NetHTTPClient1ReceiveData(Int64 ContentLength, Int64 ReadCount);
  // "Replace string" and "Download database from server".
  void btnReplaceClick(TObject* Sender);
  void btnDownloadClick(TObject* Sender);

private:
  void createGeneral();
  void createOutput();
  void createArchiving();
  void createSubstitution();
  void createDownload();
  void createButtons();
  void fillFieldNames();
};

// The settings window while it is shown; nullptr otherwise.
extern TfmConfig* fmConfig;

// The settings window made with Owner, shown modally and freed; answers its
// modal result.
TModalResult ShowConfig(TComponent* Owner);
