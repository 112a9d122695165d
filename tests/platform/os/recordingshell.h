// A shell that opens nothing: it records each request and answers Result.
#pragma once

#include "platform/os/shell.h"

#include <vector>

class TRecordingShell : public IShell {
public:
  struct TCall {
    String Verb;
    String Target;
    Integer ShowCmd;
    bool operator==(const TCall&) const = default;
  };

  Integer Open(const String& Verb, const String& Target, Integer ShowCmd) override {
    Calls.push_back({Verb, Target, ShowCmd});
    Opened.push_back(Verb + u' ' + Target);
    return Result;
  }

  std::vector<TCall> Calls;
  std::vector<String> Opened;  // "verb target" of each call
  Integer Result = ShellLaunched;
};
