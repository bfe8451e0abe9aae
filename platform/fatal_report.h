#pragma once

#include <cstddef>

#include "platform/status_code.h"

namespace vibcnt::program {

// One line of a report, built without allocation so that a signal handler
// can make it too.
struct ReportLine {
  static constexpr std::size_t capacity = 1024;
  char text[capacity];
  std::size_t length;
};

// The report line for a condition, laid out as "%s (%i): %s": the severity
// prefix, the message number, the message text with %d replaced by the unit
// number and %s by the file name, and CR LF. For example:
//   (severe 38, unit 8, "/tmp/statedens.csv")
//     -> "vibcnt: severe (38): error during write, unit 8, file /tmp/statedens.csv\r\n"
//   (error 200, unit 0, "control-C")
//     -> "vibcnt: error (200): program aborting due to control-C event\r\n"
// A line that would not fit is cut, keeping its CR LF.
ReportLine formatReportLine(StatusCode code, int unit, const char* fileName);

// The line that precedes a report when the failed call recorded an error
// number: "vibcnt: " and the system's description of that error, CR LF.
// The description is the untranslated one, whatever the locale.
ReportLine formatSystemErrorLine(int osError);

// The one failure path of the program. Writes the report to the host's report
// channel: a line break for an unfinished console line, the system error line
// when osError is not 0, then the report line. For the severe class it then
// runs the exit handler and ends the process with the code's exit status; for
// the other classes it returns. Safe to call from a signal handler.
void fatalErrorReport(StatusCode code, int unit, const char* fileName, int osError);

// The severe-class form, for callers that must not go on.
[[noreturn]] void severeErrorReport(Message message, int unit, const char* fileName, int osError);

}  // namespace vibcnt::program
