/*
 * Runs the exception report dialog from start to finish without a server. A test scripts what
 * happens inside the modal run, then calls Send, which opens the form and hands it to the script.
 * The form's request goes to a replaceable global hook that logs the address and plays back a
 * chosen reply or raises. The remembered email address passes through the registry, and a last
 * table covers the operating system text that is part of the address.
 */
#include "chartlib/engine/exceptionform.h"

#include "platform/os/sysinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <QUrlQuery>

namespace {

// The recording hook: the addresses posted and the reply to give.
struct THookLog {
  static inline QStringList Posted;
  static inline QString Reply;
  static inline bool Raise = false;
  static void Post(const String& URL, TStream* Stream) {
    // Logged before raising, so a failed attempt still leaves its address to inspect.
    Posted << URL;
    if (Raise) throw Exception("unreachable");
    const QByteArray Bytes = Reply.toUtf8();
    Stream->WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
  }
};

class ExceptionFormTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The log is static and outlives each test, so every field is put back before the hook is
    // installed.
    THookLog::Posted.clear();
    THookLog::Reply = "OK";
    THookLog::Raise = false;
    TeeExceptionPostHook = &THookLog::Post;
  }
  void TearDown() override {
    // The hook is global; left in place it would still catch reports sent by later suites.
    TeeExceptionPostHook = nullptr;
    PanelTest::TearDown();
  }
  static void press(TButton* B) { B->Click(); }
};

TEST_F(ExceptionFormTest, WithoutAHookNothingIsShown) {
  TeeExceptionPostHook = nullptr;
  test::ModalScript Script;  // any modal run would fail: no answers
  TTeeExceptionForm::Send("DRAW", EConvertError("x"));
  EXPECT_TRUE(Script.Log().isEmpty());
}

TEST_F(ExceptionFormTest, FirstPressAsksSecondPressSendsEncoded) {
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("Software\\Rezivi Software\\TeeException", true));
    R.WriteString("Email", "me@example.org");
  }
  test::ModalScript Script;
  // This runs only once Send below opens the form, so all checks on live controls belong in here.
  Script.Then([](TModalRequest& Request) {
    auto* F = static_cast<TTeeExceptionForm*>(Request.Form);
    EXPECT_EQ(F->LabelError->Caption(), "Bad & worse: 100%");
    EXPECT_FALSE(F->Panel1->Visible());
    // The first press sends nothing: it swaps the main panel for the one with email and comments
    // and renames the button.
    press(F->Button1);
    EXPECT_EQ(F->Button1->Caption(), "&Send");
    EXPECT_TRUE(F->Panel1->Visible());
    EXPECT_FALSE(F->PanelMain->Visible());
    EXPECT_EQ(F->Panel1->Top(), 0);
    EXPECT_EQ(F->Panel1->Height(), F->Button1->Top() - 12);
    EXPECT_EQ(F->Email->Text(), "me@example.org");
    EXPECT_TRUE(F->MemoComments->Focused());

    // The padded address must reach the server trimmed, and comments made of blanks only must drop
    // out of the request.
    F->Email->SetText("  you@example.org ");
    F->MemoComments->SetText("   ");
    press(F->Button1);
    EXPECT_FALSE(F->Button1->Visible());
    EXPECT_EQ(F->LabelServer->Caption(), "Thanks for Your Help");
    // Ends the modal run; the form stays open after a successful send.
    F->SetModalResult(mrCancel);
  });
  TTeeExceptionForm::Send("DRAW", EConvertError("Bad & worse: 100%"));

  ASSERT_EQ(THookLog::Posted.size(), 1);
  const QString URL = THookLog::Posted[0];
  EXPECT_TRUE(URL.startsWith("https://reports.example.org/exceptions/add.php?ide=D28&product=1&code=DRAW&error="));
  // The query is taken still encoded because the message contains an ampersand, which would split
  // the error field in two if decoded before parsing.
  const QUrlQuery Query(QUrl(URL).query(QUrl::FullyEncoded));
  EXPECT_EQ(Query.queryItemValue("error", QUrl::FullyDecoded), "Bad & worse: 100%");
  EXPECT_EQ(Query.queryItemValue("class", QUrl::FullyDecoded), "EConvertError");
  EXPECT_EQ(Query.queryItemValue("build"), "2024.40.240410");
  EXPECT_EQ(Query.queryItemValue("lang"), "ENU");
  EXPECT_EQ(Query.queryItemValue("osversion", QUrl::FullyDecoded), TeeOSVersionText());
  EXPECT_EQ(Query.queryItemValue("platform", QUrl::FullyDecoded), " x64");
  EXPECT_EQ(Query.queryItemValue("email", QUrl::FullyDecoded), "you@example.org");
  EXPECT_FALSE(Query.hasQueryItem("comments"));

  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly("Software\\Rezivi Software\\TeeException"));
  EXPECT_EQ(R.ReadString("Email"), "  you@example.org ") << "saved as typed";
}

// Only a reply that begins with a capital OK counts as success, so both "ok" and "NOT OK" show the
// error text. A hook that raises leaves the label empty, unlike an empty reply, which is a server
// error.
TEST_F(ExceptionFormTest, ServerAnswersAndAFailingHook) {
  struct Case {
    const char* Reply;
    bool Raise;
    const char* Shown;
  } Cases[] = {{"OK, stored", false, "Thanks for Your Help"}, {"ok", false, "SERVER ERROR"},
               {"NOT OK", false, "SERVER ERROR"},        {"", false, "SERVER ERROR"},
               {"", true, ""}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Reply);
    THookLog::Reply = C.Reply;
    THookLog::Raise = C.Raise;
    test::ModalScript Script;
    Script.Then([&C](TModalRequest& Request) {
      auto* F = static_cast<TTeeExceptionForm*>(Request.Form);
      press(F->Button1);
      EXPECT_TRUE(F->Email->Focused()) << "no remembered address: the focus goes to it";
      F->MemoComments->SetText(" it broke ");
      // The hook's exception travels out through the click, yet the button must be hidden and the
      // cursor back to default just as after a reply.
      if (C.Raise)
        EXPECT_RAISES(press(F->Button1), Exception, "unreachable");
      else
        press(F->Button1);
      EXPECT_FALSE(F->Button1->Visible());
      EXPECT_EQ(F->LabelServer->Caption(), C.Shown);
      EXPECT_EQ(Screen->Cursor(), crDefault);
      EXPECT_EQ(F->MemoComments->Text(), " it broke ");
      F->SetModalResult(mrCancel);
    });
    TTeeExceptionForm::Send("DRAW", EConvertError("x"));
    // The comment is trimmed for sending, with its inner space as %20, while the memo keeps the
    // text as typed.
    EXPECT_TRUE(THookLog::Posted.last().endsWith("&comments=it%20broke"));
  }
}

TEST_F(ExceptionFormTest, CloseLinkAndControlTable) {
  // Static so that the hook and the script can both reach it without capturing anything.
  static TControl* Hooked = nullptr;
  TeeControlHook = [](TControl* C, const std::vector<String>&) { Hooked = C; };
  test::ModalScript Script;
  Script.Then([](TModalRequest& Request) {
    auto* F = static_cast<TTeeExceptionForm*>(Request.Form);
    // The control hook must have been given the form itself before the modal run starts.
    EXPECT_EQ(Hooked, F);
    EXPECT_EQ(F->Caption(), "Rezivi Exception");
    EXPECT_EQ(F->ClientWidth(), 439);
    EXPECT_EQ(F->ClientHeight(), 203);
    // Bounds takes left, top, width and height: 352 plus 75 puts the right edge at 427, which
    // leaves 12 of the 439 client width.
    EXPECT_EQ(F->Button2->BoundsRect(), Bounds(352, 168, 75, 25));
    EXPECT_EQ(F->Email->BoundsRect(), Bounds(43, 25, 214, 21));
    EXPECT_EQ(F->Email->Parent(), F->Panel1);
    EXPECT_EQ(F->Button1->TabOrder(), 0);
    EXPECT_EQ(F->PanelMain->TabOrder(), 3);
    EXPECT_EQ(F->MemoComments->TabOrder(), 1);
    EXPECT_EQ(F->Label4->Cursor(), crTeeHand);
    press(F->Button2);
    EXPECT_EQ(F->ModalResult(), mrCancel);
  });
  TTeeExceptionForm::Send("DRAW", EConvertError("x"));
  TeeControlHook = nullptr;
}

// Names depend on platform as well as number: 4.0 on the NT platform is Windows NT, and 4.10 on
// the other covers both Windows 98 rows, which differ in build and in the last field. A platform
// without a known name keeps empty quotes.
TEST(ExceptionVersionTest, OSVersionTextNamesTheSystem) {
  struct Case {
    TWin32Version Version;
    const char* Expected;
  } Cases[] = {
      {{VER_PLATFORM_WIN32_NT, 10, 0, 19045, ""}, "Version: 10.0 \"Windows 10\" Build: 19045"},
      {{VER_PLATFORM_WIN32_NT, 6, 2, 9200, ""}, "Version: 6.2 \"Windows 8\" Build: 9200"},
      {{VER_PLATFORM_WIN32_NT, 6, 1, 7601, ""}, "Version: 6.1 \"Windows 7\" Build: 7601"},
      {{VER_PLATFORM_WIN32_NT, 6, 0, 6000, ""}, "Version: 6.0 \"Windows Vista\" Build: 6000"},
      {{VER_PLATFORM_WIN32_NT, 5, 1, 2600, ""}, "Version: 5.1 \"Windows XP\" Build: 2600"},
      {{VER_PLATFORM_WIN32_NT, 4, 0, 1381, ""}, "Version: 4.0 \"Windows NT\" Build: 1381"},
      {{VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222, " A "}, "Version: 4.10 \"Windows 98 SE\" Build: 2222"},
      {{VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998, ""}, "Version: 4.10 \"Windows 98\" Build: 1998"},
      {{VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, ""}, "Version: 4.90 \"Windows ME\" Build: 3000"},
      {{VER_PLATFORM_WIN32s, 3, 1, 0, ""}, "Version: 3.1 \"\" Build: 0"},
  };
  for (const Case& C : Cases) {
    // Lives for one pass of the loop, so each row is read under its own version.
    const TWin32VersionScope Scope(C.Version);
    EXPECT_EQ(TeeOSVersionText(), C.Expected);
  }
}

}  // namespace
