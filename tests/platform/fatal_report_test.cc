/*
 * Checks how a failure becomes a status code, a line of text and an exit status, and how the
 * process is ended after it. The first tests call the formatting functions directly and compare
 * whole lines. The later ones install a host whose functions append to a string and count console
 * closes, then send reports through it. Tests that run the exit handler do so in a child process,
 * whose exit status carries the number of closes back.
 */
#include <cerrno>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/console_unit.h"
#include "platform/exit_handler.h"
#include "platform/fatal_report.h"
#include "platform/file_unit.h"
#include "platform/host.h"
#include "platform/status_code.h"

namespace vibcnt::program {
namespace {

// Built from the stored length, so it does not rely on a terminator in the line's buffer.
std::string text(const ReportLine& line) { return {line.text, line.length}; }

// One call of formatReportLine and the line it must give, line end included.
struct ReportCase {
  StatusCode code;
  int unit;
  const char* fileName;
  const char* line;
};

// The message decides what follows its text: file errors name the unit and file, insufficient
// memory names neither, and an abort takes the fileName argument as the name of the event. The
// plain severity prints no word before the number.
TEST(ReportLine, LaysOutPrefixNumberAndFilledText) {
  const ReportCase cases[] = {
      {makeStatusCode(Severity::severe, Message::writeError), 8, "/tmp/x/statedens.csv",
       "vibcnt: severe (38): error during write, unit 8, file /tmp/x/statedens.csv\r\n"},
      {makeStatusCode(Severity::severe, Message::writeError), 6, "stdout",
       "vibcnt: severe (38): error during write, unit 6, file stdout\r\n"},
      {makeStatusCode(Severity::severe, Message::permissionDenied), 8, "/r/statedens.csv",
       "vibcnt: severe (9): permission to access file denied, unit 8, file /r/statedens.csv\r\n"},
      {makeStatusCode(Severity::severe, Message::fileNameError), 8, "s",
       "vibcnt: severe (43): file name specification error, unit 8, file s\r\n"},
      {makeStatusCode(Severity::severe, Message::insufficientMemory), 8, "s",
       "vibcnt: severe (41): insufficient virtual memory\r\n"},
      {makeStatusCode(Severity::error, Message::abortingOnEvent), 0, "control-C",
       "vibcnt: error (200): program aborting due to control-C event\r\n"},
      {makeStatusCode(Severity::info, Message::openFailure), 8, "f",
       "vibcnt: info (30): open failure, unit 8, file f\r\n"},
      {makeStatusCode(Severity::plain, Message::fileNotFound), -1, "f",
       "vibcnt (29): file not found, unit -1, file f\r\n"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(text(formatReportLine(c.code, c.unit, c.fileName)), c.line);
  }
}

// The number sits in the low 16 bits of the code: 0xFFFF there reads as -1, not 65535.
TEST(ReportLine, MessageNumberIsReadAsSigned16Bits) {
  EXPECT_EQ(messageNumberOf(0xC000FFFFu), -1);
  EXPECT_EQ(messageNumberOf(makeStatusCode(Severity::error, Message::abortingOnEvent)), 200);
}

// 3221225510 is 0xC0000026; its low byte 0x26 is 38, the message number, which therefore doubles
// as the exit status.
TEST(ReportLine, ExitStatusIsTheLow8BitsOfTheCode) {
  EXPECT_EQ(makeStatusCode(Severity::severe, Message::writeError), 3221225510u);
  EXPECT_EQ(exitStatusOf(makeStatusCode(Severity::severe, Message::writeError)), 38);
  EXPECT_EQ(exitStatusOf(makeStatusCode(Severity::severe, Message::permissionDenied)), 9);
}

// The name alone is longer than the line may be. The cut has to leave room for the carriage return
// and line feed, so that the next line still starts on its own.
TEST(ReportLine, OverlongFileNameIsCutButKeepsTheLineEnd) {
  const std::string name(3000, 'n');
  const std::string line =
      text(formatReportLine(makeStatusCode(Severity::severe, Message::writeError), 8, name.c_str()));
  EXPECT_EQ(line.size(), ReportLine::capacity);
  EXPECT_EQ(line.substr(line.size() - 3), "n\r\n");
}

// An error number the system does not know still gives a line, with the number in it.
TEST(SystemErrorLine, IsTheUntranslatedDescription) {
  EXPECT_EQ(text(formatSystemErrorLine(EACCES)), "vibcnt: Permission denied\r\n");
  EXPECT_EQ(text(formatSystemErrorLine(ENOSPC)), "vibcnt: No space left on device\r\n");
  EXPECT_EQ(text(formatSystemErrorLine(99999)), "vibcnt: Unknown error 99999\r\n");
}

// Several errno values share one message: a read-only file system counts as permission denied, and
// a loop of links as a bad file name. Running out of descriptors, a directory or a busy program
// file give the general open failure.
TEST(OpenFailureMessage, FollowsTheCauseOfTheError) {
  const struct {
    int error;
    Message message;
  } cases[] = {
      {EACCES, Message::permissionDenied}, {EPERM, Message::permissionDenied},     {EROFS, Message::permissionDenied},
      {ENOENT, Message::fileNotFound},     {ENOTDIR, Message::fileNotFound},       {ENXIO, Message::noSuchDevice},
      {ENODEV, Message::noSuchDevice},     {ENAMETOOLONG, Message::fileNameError}, {ELOOP, Message::fileNameError},
      {EINVAL, Message::fileNameError},    {ENOMEM, Message::insufficientMemory},  {EMFILE, Message::openFailure},
      {ENFILE, Message::openFailure},      {EISDIR, Message::openFailure},         {ETXTBSY, Message::openFailure}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(openFailureMessage(c.error), c.message);
  }
}

// A host that keeps what the logic hands it, so reports can be compared whole.
std::string captured;
// Handed back as the exit status by exitWithCloseCount, as a parent process cannot see its child's
// variables.
int consoleCloses = 0;

int captureRecord(void*, const char* record, std::size_t length) {
  captured.append(record, length);
  return 0;
}
void captureBreak(void*) { captured += "<break>"; }
void captureReport(void*, const char* line, std::size_t length) { captured.append(line, length); }
int countClose(void*) {
  ++consoleCloses;
  return 0;
}
// Reports the number of console closes as the exit status, so a death test can see it.
void exitWithCloseCount(void*, int) { ::_exit(consoleCloses); }

bool leaveInterrupts(void*, int) { return false; }

// The initializers are positional, so their order must follow the members of Host.
constexpr Host captureHost{nullptr,    captureRecord,      captureBreak,   captureReport,
                           countClose, exitWithCloseCount, leaveInterrupts};

// Reports of class error and info come back to the caller, while a severe one ends the process.
// The break precedes each report, and the system's description is added just when an errno value
// is passed: 0 gives none, ENOSPC gives its own line before the report.
TEST(FatalErrorReport, ErrorClassReportsAndReturns) {
  const Host& before = currentHost();
  installHost(captureHost);
  captured.clear();
  fatalErrorReport(makeStatusCode(Severity::error, Message::abortingOnEvent), 0, "control-BREAK", 0);
  fatalErrorReport(makeStatusCode(Severity::info, Message::openFailure), 8, "f", ENOSPC);
  installHost(before);
  EXPECT_EQ(captured,
            "<break>vibcnt: error (200): program aborting due to control-BREAK event\r\n"
            "<break>vibcnt: No space left on device\r\n"
            "vibcnt: info (30): open failure, unit 8, file f\r\n");
}

// The exit handler changes process state, so these run in a fresh process.
TEST(ExitHandlerDeathTest, ClosesTheConsoleOnceHoweverOftenCalled) {
  // In this style the child starts the test program anew, so consoleCloses is 0 there at first.
  // The handler is reached three times below, and the expected exit status 1 means a single close.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        installHost(captureHost);
        writeConsoleRecord("r\r\n", 3);
        runExitHandler();
        runExitHandler();
        // A severe report runs the exit handler too: still only one close.
        fatalErrorReport(makeStatusCode(Severity::severe, Message::writeError), 8, "f", 0);
      },
      ::testing::ExitedWithCode(1), "");
}

// Unlike the test above, no record is written first, so there is no connected console for the exit
// handler to close.
TEST(ExitHandlerDeathTest, ConsoleNeverConnectedIsNotClosed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        installHost(captureHost);
        runExitHandler();
        endProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vibcnt::program
