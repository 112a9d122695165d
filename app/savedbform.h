// The window "Save database" (TfmSaveDB, fmSaveDB): the backup's folder,
// kind, archive name, archiver and interval, and "Further", which runs
// SaveDB1 (savedb.h) under the wait window.  Shown modally by the main
// window's "Save" command and by its close when a backup is due; the main
// window makes it with itself as owner, shows it and frees it.
//
// The window reads and changes the main window's settings in memory: a
// changed folder is the main window's ArcCatalog at once (the settings file
// gets it only from the settings dialog); the last backup date and the
// interval reach the file only through SaveDB1, when a backup exists.
#pragma once

#include "platform/ui/windowing/forms.h"

class TBitBtn;
class TComboBox;
class TEdit;
class TLabel;
class TSpeedButton;
class TSpinEdit;

inline constexpr QLatin1StringView SaveDBWaitText{" Save database..."};
inline constexpr QLatin1StringView CatalogSelectTitle{"Catalog select"};
inline constexpr QLatin1StringView BackupMadeText{"The backup is made in %1."};

class TfmSaveDB : public TForm {
  RTL_CLASS(TfmSaveDB, TForm)
public:
  // Works on dmCatalog and fmMain, which must exist while it is shown.
  explicit TfmSaveDB(TComponent* AOwner);

  // components, top to bottom
  TLabel* lbLastArc;        // "Previous archive:" and the last backup date
  TLabel* blFreq;           // "Interval (days):"
  TSpinEdit* seSaveInterval;  // 0 to 365
  TLabel* lbCatalog;        // "Storage:"
  TEdit* edArcCatalog;
  TSpeedButton* sbtnCatArc; // "..."
  TLabel* lbTypeArc;        // "Compression:"
  TComboBox* cbxArcSel;     // the kinds of TArchiveKind
  TLabel* lbFlName;         // "Archive file:"
  TEdit* edFlName;
  TLabel* lbArc;            // "Archiver:"
  TEdit* edArc;
  TLabel* lbFullArc;        // "Archiving options:"
  TEdit* edFullArc;
  TBitBtn* bbtnOK1;         // "Further", the default, OK result
  TBitBtn* bbtnCancel;      // "Cancel"
  TLabel* lbReason;         // why the close offers the backup; hidden otherwise

  // fields
  String Flarcdate;  // "qv" + today, fixed at show
  String sArc1;      // the settings' archiver command line at show
  String arc;        // the archiver's arguments
  String Flarc;      // the full command line when the backup starts

  // Shows Reason in a line above the controls, which move down for it.
  void ShowReason(const String& Reason);

  // handlers
  // Fills the controls from the settings and today.
  void FormShow(TObject* Sender);
  // Enables the controls of the chosen kind; the external kind rebuilds arc.
  void SetArcControls();
  void cbxArcSelChange(TObject* Sender);
  // The folder edit into the settings' ArcCatalog, then arc and edFullArc.
  void edArcCatalogChange(TObject* Sender);
  void edArcCatalogExit(TObject* Sender);
  // arc and edFullArc rebuilt from the edits.
  void edFlNameChange(TObject* Sender);
  void edArcChange(TObject* Sender);
  // "...": the folder of a file chosen in "Catalog select".
  void sbtnCatArcClick(TObject* Sender);
  // SaveDB1 with the controls' order under the wait window, then "The
  // backup is made in <folder>." when it was; the window closes whatever
  // happens.
  void bbtnOK1Click(TObject* Sender);
  void bbtnCancelClick(TObject* Sender);

private:
  void createControls();
  // arc from the folder and edFlName; edFullArc := edArc + " " + arc.
  void rebuildArc();
  // The settings' ArcCatalog := the folder edit, then rebuildArc.
  void takeFolder();
};

extern TfmSaveDB* fmSaveDB;

// The backup window made with Owner, shown modally and freed; answers its
// modal result.  A Reason (the close's offer) is shown above the controls.
TModalResult ShowSaveDB(TComponent* Owner, const String& Reason = String());
