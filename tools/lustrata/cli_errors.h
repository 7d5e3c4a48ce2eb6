// The command line's base: its exit codes and how it reports an error.
// Every command and shared piece uses these; they use nothing of the
// command line.
#pragma once
#include <string>

// Exit codes of the program: 2 for a command line it cannot use, 1 for a
// failure of the work asked for, 130 after an interrupt.
enum { kExitOk = 0, kExitFailure = 1, kExitUsage = 2, kExitInterrupted = 130 };

// Prints "lustrata: MESSAGE" on standard error, control characters escaped.
void ReportError(const std::string& message);

// Prints "lustrata: note: MESSAGE" on standard error, control characters
// escaped: something the user should know about a run that goes on.
void ReportNote(const std::string& message);

// Reports the error and gives kExitFailure, for a command to return.
int ReportFailure(const std::string& error);

// Reports the error of a failed run and gives its exit code: kExitInterrupted
// after an interrupt, else kExitFailure.
int ReportRunFailure(const std::string& error);
