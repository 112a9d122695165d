// The exception report: when drawing a chart being designed fails, the panel
// offers to send the incident to the charting library's maker.  The report
// goes out through TeeExceptionPostHook, which nothing in the program sets:
// without it no dialog is shown.
#pragma once

#include "platform/ui/windowing/forms.h"

class Exception;
class TButton;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
class TStream;

// Posts URL and writes the server's answer into Reply.
using TTeeExceptionPostHook = void (*)(const String& URL, TStream* Reply);
inline TTeeExceptionPostHook TeeExceptionPostHook = nullptr;

// The maker's report endpoint and support site.
inline constexpr char16_t TeeExceptionEndpoint[] = u"https://reports.example.org/";
inline constexpr char16_t TeeSupportURL[] = u"https://support.example.org/";

// 'Version: 10.0 "Windows 10" Build: 19045' from the system's version record.
String TeeOSVersionText();

class TTeeExceptionForm : public TForm {
  RTL_CLASS(TTeeExceptionForm, TForm)
public:
  // The dialog without owner, built from its controls table.
  explicit TTeeExceptionForm(TComponent* AOwner);

  // With a post hook: shows the report of E, raised at Code, modally.
  static void Send(const String& Code, const Exception& E);

  static constexpr char16_t IDE[] = u"D28";
  static constexpr char16_t Product[] = u"1";
  static constexpr char16_t SubProduct[] = u"2";
  static constexpr char16_t Build[] = u"2024.40.240410";
  static constexpr char16_t Language[] = u"ENU";
  static constexpr char16_t PlatformText[] = u" x64";

  // the controls, in their table order
  TButton* Button1;
  TButton* Button2;
  TLabel* Label2;
  TLabel* Label4;
  TLabel* LabelServer;
  TPanel* Panel1;
  TLabel* Label5;
  TEdit* Email;
  TLabel* Label6;
  TLabel* Label7;
  TMemo* MemoComments;
  TPanel* PanelMain;
  TLabel* Label1;
  TLabel* Label3;
  TLabel* LabelError;

  // the incident
  String Code;
  String ErrorMessage;
  String ErrorClass;

  // handlers
  void FormShow(TObject* Sender);
  // First press: the optional information; second press: sends the report.
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Label4Click(TObject* Sender);

  // The address the second press posts.
  String ReportURL();
};
