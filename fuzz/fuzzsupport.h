// What every harness shares: one start of the libraries, and the input as
// text or as a file for the readers that take a file name.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/system.h"

#include <cstddef>
#include <cstdint>

// Starts a headless application (fonts, pictures) and the program's units
// once.  Errors a reader hands to the exception handler are dropped: a
// harness looks only for crashes, hangs, leaks and undefined behaviour, and
// a reader refusing bad input by raising is what it should do.
void StartFuzzing();

// The bytes as UTF-8, invalid bytes as U+FFFD, as a pasted or typed text.
String FuzzText(const uint8_t* Data, size_t Size);

// The oracle of a round-trip harness found a difference: prints What and
// the two sides, then aborts, which the fuzzer and the replay report.
[[noreturn]] void FuzzMismatch(const char* What, const String& Expected, const String& Got);

// The bytes written to Name in the process's own temporary folder; its path.
String FuzzFile(const uint8_t* Data, size_t Size, const char* Name);
