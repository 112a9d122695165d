#include "platform/os/shell.h"

#include "platform/os/drivemap.h"
#include "platform/os/filesys.h"
#include "platform/os/process.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/threads.h"

#include <thread>

namespace {

constinit IShell* ScopeShell = nullptr;
constinit const String* OpenerOverride = nullptr;

constexpr char16_t DefaultOpener[] = u"xdg-open";

// Main thread only: set by the program, read when a failure is handed over.
TOpenerFailedHandler& openerFailed() {
  static TOpenerFailedHandler Handler;
  return Handler;
}

// The opener may run as long as the viewer it starts; a waiter reaps it and
// hands a failing status to the main thread, where a window can say it.
void watchOpener(pid_t Pid, const String& Target) {
  std::thread([Pid, Target] {
    // -1: not a child of ours (a recording launcher's), nothing to say.
    const Integer Status = WaitForProcess(Pid);
    if (Status <= 0) return;
    TThread::Queue(nullptr, TThreadMethod([Target, Status] {
                     if (openerFailed()) openerFailed()(Target, Status);
                   }));
  }).detach();
}

bool isSchemeChar(Char C) {
  const char16_t U = C.unicode();
  return (U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z') || (U >= u'0' && U <= u'9') || U == u'+' ||
         U == u'.' || U == u'-';
}

class TXdgShell : public IShell {
public:
  Integer Open(const String& Verb, const String& Target, Integer ShowCmd) override {
    if (!IsURLTarget(Target) && !FileExists(Target) && !DirectoryExists(Target)) return SE_ERR_FNF;
    TArgv Argv = SplitCommandLine(OpenerCommand());
    if (Argv.empty()) return SE_ERR_NOASSOC;
    Argv[0] = FindProgram(Argv[0]);
    if (Argv[0].isEmpty()) return SE_ERR_NOASSOC;
    Argv.push_back(Target);
    const pid_t Pid = SpawnProcess(Argv, {.Hidden = false, .Detached = false});
    if (Pid < 0) return SE_ERR_NOASSOC;
    watchOpener(Pid, Target);
    return ShellLaunched;
  }
};

}  // namespace

Integer ShellExecute(NativeUInt, const String& Verb, const String& Target, const String&, const String&,
                     Integer ShowCmd) {
  if (!Verb.isEmpty() && !SameText(Verb, QStringLiteral("open"))) return SE_ERR_NOASSOC;
  return Shell().Open(Verb, IsURLTarget(Target) ? Target : NativePath(Target), ShowCmd);
}

bool IsURLTarget(const String& Target) {
  const qsizetype Colon = Target.indexOf(u':');
  if (Colon < 2) return false;
  for (qsizetype I = 0; I < Colon; ++I)
    if (!isSchemeChar(Target[I])) return false;
  return true;
}

IShell& Shell() {
  if (ScopeShell) return *ScopeShell;
  static TXdgShell Xdg;  // no state: nothing to start up
  return Xdg;
}

TShellScope::TShellScope(IShell& AShell) : FPrevious(ScopeShell) { ScopeShell = &AShell; }

TShellScope::~TShellScope() { ScopeShell = FPrevious; }

TOpenerFailedHandler SetOpenerFailedHandler(TOpenerFailedHandler Handler) {
  std::swap(openerFailed(), Handler);
  return Handler;
}

String OpenerCommand() { return OpenerOverride ? *OpenerOverride : String::fromUtf16(DefaultOpener); }

TOpenerCommandScope::TOpenerCommandScope(const String& CommandLine)
    : FCommandLine(CommandLine), FPrevious(OpenerOverride) {
  OpenerOverride = &FCommandLine;
}

TOpenerCommandScope::~TOpenerCommandScope() { OpenerOverride = FPrevious; }
