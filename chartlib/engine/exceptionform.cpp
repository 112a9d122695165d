/*
 * Shows a modal dialog for an exception and, if the user agrees, posts a report about it. Send
 * creates the form, fills in the error and waits until it is closed. The first click on Button1
 * swaps the error panel for optional email and comment fields; the second posts the address built
 * by ReportURL and shows the outcome. The email is kept in the registry between runs. All posting
 * goes through TeeExceptionPostHook, and without that hook no dialog appears.
 */
#include "chartlib/engine/exceptionform.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/registry.h"
#include "platform/os/sysinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/application.h"

#include <QUrl>

#include <memory>

namespace {

// The reader and the writer below share this key and value name; changing either one loses the
// addresses stored so far.
constexpr char16_t EmailKey[] = u"Software\\Rezivi Software\\TeeException";
constexpr char16_t EmailValue[] = u"Email";

// The captions of the labels size them (the table's widths are those of
// the original font); only the error text keeps its box.
template <class T>
T* place(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width, Integer Height) {
  // The form passed as Owner frees the control, while Parent decides where it appears, so
  // positions inside a panel count from that panel's corner.
  auto* C = new T(Owner);
  C->SetParent(Parent);
  C->SetBounds(Left, Top, Width, Height);
  return C;
}

TLabel* label(TWinControl* Parent, TComponent* Owner, TRect R, const char16_t* Caption, bool Bold = false) {
  // R does not hold a real rectangle here: its Right and Bottom carry the width and height. {8,
  // 144, 349, 13} means 349 wide and 13 high.
  auto* L = place<TLabel>(Parent, Owner, R.Left, R.Top, R.Right, R.Bottom);
  L->SetCaption(String::fromUtf16(Caption));
  if (Bold) L->Font()->SetStyle(TFontStyles{fsBold});
  return L;
}

// The small "MS Sans Serif" of the link and the server's answer.
void smallFont(TLabel* L, TColor Color) {
  L->SetParentFont(false);
  L->Font()->SetName(QStringLiteral("MS Sans Serif"));
  // A negative height gives the size of the characters without the extra space above them.
  L->Font()->SetHeight(-11);
  L->Font()->SetColor(Color);
}

// Encoding keeps a value inside its own parameter: an "&" in an error message becomes "%26"
// instead of starting the next one.
String encoded(const String& Value) { return QString::fromLatin1(QUrl::toPercentEncoding(Value)); }

String rememberedEmail() {
  TRegistry Reg;
  // Opening read-only does not create the key, so before the first report this simply answers an
  // empty text.
  if (!Reg.OpenKeyReadOnly(String::fromUtf16(EmailKey))) return String();
  try {
    return Reg.ValueExists(String::fromUtf16(EmailValue)) ? Reg.ReadString(String::fromUtf16(EmailValue)) : String();
  } catch (const ERegistryException&) {
    return String();  // a value of another type: nothing remembered
  }
}

void rememberEmail(const String& Email) {
  TRegistry Reg;
  try {
    if (Reg.OpenKey(String::fromUtf16(EmailKey), true)) Reg.WriteString(String::fromUtf16(EmailValue), Email);
  } catch (const ERegistryException&) {
    // an unwritable store: the address is not remembered
  }
}

}  // namespace

// Puts a readable name beside the raw version numbers. A platform that is neither of the two
// tested leaves the name empty, so the quotes then enclose nothing.
String TeeOSVersionText() {
  const TWin32Version& V = Win32Version();
  String Name;
  if (V.Platform == VER_PLATFORM_WIN32_WINDOWS) {
    if (V.MajorVersion == 4 && V.MinorVersion == 0)
      Name = QStringLiteral("Windows 95");
    else if (V.MajorVersion == 4 && V.MinorVersion == 10)
      Name = V.CSDVersion.size() > 1 && V.CSDVersion[1] == u'A' ? QStringLiteral("Windows 98 SE")
                                                                 : QStringLiteral("Windows 98");
    else if (V.MajorVersion == 4 && V.MinorVersion == 90)
      Name = QStringLiteral("Windows ME");
    else
      Name = QStringLiteral("Unknown");
  } else if (V.Platform == VER_PLATFORM_WIN32_NT) {
    // The tests depend on their order: 4 and below are NT, 5 with a minor version other than 0 is
    // XP, and a major version above 6 puts its own number in the name. What remains is 6, where a
    // minor version of 2 or more counts as Windows 8.
    if (V.MajorVersion <= 4)
      Name = QStringLiteral("Windows NT");
    else if (V.MajorVersion == 5)
      Name = V.MinorVersion == 0 ? QStringLiteral("Windows 2000") : QStringLiteral("Windows XP");
    else if (V.MajorVersion != 6)
      Name = QStringLiteral("Windows %1").arg(V.MajorVersion);
    else if (V.MinorVersion == 0)
      Name = QStringLiteral("Windows Vista");
    else if (V.MinorVersion == 1)
      Name = QStringLiteral("Windows 7");
    else
      Name = QStringLiteral("Windows 8");
  }
  // For version 6.1, build 7601, this gives: Version: 6.1 "Windows 7" Build: 7601
  return QStringLiteral("Version: %1.%2 \"%3\" Build: %4")
      .arg(V.MajorVersion)
      .arg(V.MinorVersion)
      .arg(Name)
      .arg(V.BuildNumber);
}

TTeeExceptionForm::TTeeExceptionForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("Rezivi Exception"));
  SetBorderStyle(bsDialog);
  SetPosition(poOwnerFormCenter);
  SetClientWidth(439);
  SetClientHeight(203);
  OnShow = TNotifyEvent(this, &TTeeExceptionForm::FormShow);

  Button1 = place<TButton>(this, this, 256, 168, 75, 25);
  Button1->SetCaption(QStringLiteral("&Submit"));
  // Enter presses this button and, through SetCancel below, Esc presses the other.
  Button1->SetDefault(true);
  Button1->OnClick = TNotifyEvent(this, &TTeeExceptionForm::Button1Click);
  Button2 = place<TButton>(this, this, 352, 168, 75, 25);
  Button2->SetCaption(QStringLiteral("&Close"));
  Button2->SetCancel(true);
  Button2->OnClick = TNotifyEvent(this, &TTeeExceptionForm::Button2Click);
  Label2 = label(this, this, {8, 144, 349, 13},
                 u"Please click the Submit button to add this incident to our online database. ");
  Label4 = label(this, this, {8, 176, 112, 13}, u"Rezivi Suport &Website");
  smallFont(Label4, clBlue);
  Label4->Font()->SetStyle(TFontStyles{fsUnderline});
  Label4->SetCursor(crTeeHand);
  Label4->OnClick = TNotifyEvent(this, &TTeeExceptionForm::Label4Click);
  LabelServer = label(this, this, {168, 176, 3, 13}, u"");
  smallFont(LabelServer, clRed);

  Panel1 = place<TPanel>(this, this, 120, 24, 265, 105);
  Panel1->SetBevelOuter(bvNone);
  // Stays hidden until the first click on Button1, which takes this panel's visibility as its sign
  // of the stage reached.
  Panel1->SetVisible(false);
  Label5 = label(Panel1, this, {8, 28, 27, 13}, u"&email:");
  Email = place<TEdit>(Panel1, this, 43, 25, 214, 21);
  Label5->SetFocusControl(Email);
  Label6 = label(Panel1, this, {8, 52, 52, 13}, u"&Comments:");
  Label7 = label(Panel1, this, {8, 5, 118, 13}, u"Optional information:", true);
  MemoComments = place<TMemo>(Panel1, this, 8, 72, 246, 30);
  Label6->SetFocusControl(MemoComments);

  PanelMain = place<TPanel>(this, this, 0, 0, 449, 137);
  PanelMain->SetBevelOuter(bvNone);
  Label1 = label(PanelMain, this, {8, 8, 381, 13}, u"Our sincere apologies, an exception has happened in our software.",
                 true);
  Label3 = label(PanelMain, this, {8, 36, 32, 13}, u"Error:", true);
  LabelError = label(PanelMain, this, {46, 36, 378, 42}, u"");
  // With automatic sizing off, a long message wraps inside its box instead of stretching the
  // label.
  LabelError->SetAutoSize(false);
  LabelError->SetWordWrap(true);

  const std::pair<TComponent*, const char*> Names[] = {
      {Button1, "Button1"}, {Button2, "Button2"},     {Label2, "Label2"},   {Label4, "Label4"},
      {LabelServer, "LabelServer"}, {Panel1, "Panel1"}, {Label5, "Label5"},  {Email, "Email"},
      {Label6, "Label6"},   {Label7, "Label7"},       {MemoComments, "MemoComments"}, {PanelMain, "PanelMain"},
      {Label1, "Label1"},   {Label3, "Label3"},       {LabelError, "LabelError"}};
  for (const auto& [Control, Name] : Names) Control->SetName(QString::fromLatin1(Name));
  // naming an edit or label puts its name in as text
  Email->SetText(String());
  // The clearing has to follow the naming loop, or the names would show up as text again.
  LabelServer->SetCaption(String());
  LabelError->SetCaption(String());

  Button1->SetTabOrder(0);
  Button2->SetTabOrder(1);
  Panel1->SetTabOrder(2);
  PanelMain->SetTabOrder(3);
  // Tab order counts within each parent, so it starts again at 0 inside Panel1.
  Email->SetTabOrder(0);
  MemoComments->SetTabOrder(1);
}

void TTeeExceptionForm::Send(const String& Code, const Exception& E) {
  if (!TeeExceptionPostHook) return;
  auto* Form = new TTeeExceptionForm(nullptr);
  // The form has no owner, so it is freed here, also when ShowModal throws.
  const TScopeExit Free([Form] { Form->Free(); });
  // Code, message and class are stored in the form because ReportURL needs them later, when a
  // button is clicked.
  Form->Code = Code;
  Form->ErrorMessage = E.Message;
  Form->ErrorClass = E.ClassName();
  Form->LabelError->SetCaption(E.Message);
  Form->ShowModal();
}

void TTeeExceptionForm::FormShow(TObject*) { TeeCallControlHook(this); }

// Setting a modal result ends the ShowModal call in Send.
void TTeeExceptionForm::Button2Click(TObject*) { SetModalResult(mrCancel); }

void TTeeExceptionForm::Label4Click(TObject*) { TeeGotoURL(0, String::fromUtf16(TeeSupportURL)); }

// Builds the whole report as one address with its parameters. Free text such as the error, the
// system version and the user's input is encoded; the IDE, product, build and language constants
// are joined as they stand, so they may hold only characters that are valid in an address.
String TTeeExceptionForm::ReportURL() {
  String URL = String::fromUtf16(TeeExceptionEndpoint) + QStringLiteral("exceptions/add.php?ide=") +
               String::fromUtf16(IDE) + QStringLiteral("&product=") + String::fromUtf16(Product) +
               QStringLiteral("&code=") + encoded(Code) + QStringLiteral("&error=") + encoded(ErrorMessage) +
               QStringLiteral("&class=") + encoded(ErrorClass) + QStringLiteral("&build=") + String::fromUtf16(Build) +
               QStringLiteral("&lang=") + String::fromUtf16(Language) + QStringLiteral("&osversion=") +
               encoded(TeeOSVersionText()) + QStringLiteral("&platform=") + encoded(String::fromUtf16(PlatformText));
  // A field of blanks counts as empty, and its parameter is then left out altogether.
  const String Address = Trim(Email->Text());
  if (!Address.isEmpty()) URL += QStringLiteral("&email=") + encoded(Address);
  const String Comments = Trim(MemoComments->Text());
  if (!Comments.isEmpty()) URL += QStringLiteral("&comments=") + encoded(Comments);
  return URL;
}

void TTeeExceptionForm::Button1Click(TObject*) {
  if (!Panel1->Visible()) {
    PanelMain->SetVisible(false);
    Panel1->SetAlign(alTop);
    // Leaves 12 pixels above the buttons: with the button at 168, the panel is 156 high.
    Panel1->SetHeight(Button1->Top() - 12);
    Panel1->SetVisible(true);
    MemoComments->SetHeight(Button1->Top() - 80);
    MemoComments->SetWidth(Width() - 40);
    Button1->SetCaption(ChartMessage(cmSend));
    Email->SetText(rememberedEmail());
    // Runs after the panel is shown, since a hidden control cannot take the focus. A remembered
    // address sends the user straight to the comments.
    if (Email->Text().isEmpty())
      Email->SetFocus();
    else
      MemoComments->SetFocus();
    return;
  }
  // Hidden before posting, so one dialog submits at most one report.
  Button1->SetVisible(false);
  // Saved before the post, so the address is kept even if posting fails; an emptied field replaces
  // the stored address with an empty one.
  rememberEmail(Email->Text());
  TStringStream Reply;
  Screen->SetCursor(crHourGlass);
  {
    // Restores the cursor even if the hook throws. It sets the default cursor, not the one shown
    // before.
    const TScopeExit Restore([] { Screen->SetCursor(crDefault); });
    TeeExceptionPostHook(ReportURL(), &Reply);
  }
  // Only the beginning counts, and in capitals: "OK 12" earns the thanks, while an empty reply is
  // reported as a server error.
  LabelServer->SetCaption(Reply.DataString().startsWith(QStringLiteral("OK")) ? ChartMessage(cmThanksForHelp)
                                                                                : ChartMessage(cmServerError));
}
