#include "platform/interrupts.h"

#include <cerrno>
#include <csignal>

#include <pthread.h>

#include "platform/exit_handler.h"
#include "platform/fatal_report.h"
#include "platform/host.h"
#include "platform/signal_mask.h"
#include "platform/status_code.h"

namespace vibcnt::program {
namespace {

volatile std::sig_atomic_t consoleEventInProgress = 0;
volatile std::sig_atomic_t lateInterruptsIgnored = 0;

const char* eventName(ConsoleEvent event) {
  switch (event) {
    case ConsoleEvent::controlC: return "control-C";
    case ConsoleEvent::controlBreak: return "control-BREAK";
    case ConsoleEvent::windowClose: return "window-CLOSE";
  }
  return "unknown";
}

int eventExitStatus(ConsoleEvent event) {
  switch (event) {
    case ConsoleEvent::controlC: return 128 + SIGINT;
    case ConsoleEvent::controlBreak: return 1;
    case ConsoleEvent::windowClose: return 2;
  }
  return 2;
}

void onInterruptSignal(int signalNumber) {
  // A handler that returns must leave errno as the interrupted code had it.
  const int interruptedErrno = errno;
  const Host& host = currentHost();
  if (host.takeInterrupt(host.context, signalNumber) || lateInterruptsIgnored != 0) {
    errno = interruptedErrno;
    return;
  }
  abortOnConsoleEvent(consoleEventOf(signalNumber));
}

}  // namespace

ConsoleEvent consoleEventOf(int signalNumber) {
  switch (signalNumber) {
    case SIGINT: return ConsoleEvent::controlC;
    case SIGQUIT: return ConsoleEvent::controlBreak;
    default: return ConsoleEvent::windowClose;
  }
}

bool handlingConsoleEvent() { return consoleEventInProgress != 0; }

void ignoreLateInterrupts() { lateInterruptsIgnored = 1; }

void abortOnConsoleEvent(ConsoleEvent event, UnitEnd end) {
  blockInterruptSignals();
  consoleEventInProgress = 1;
  fatalErrorReport(makeStatusCode(Severity::error, Message::abortingOnEvent), 0, eventName(event), 0);
  endRun(eventExitStatus(event), event == ConsoleEvent::controlC ? SIGINT : 0, end);
}

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = onInterruptSignal;
  // One event at a time: a second signal waits until the first has ended the run.
  action.sa_mask = interruptSignals();
  action.sa_flags = 0;
  // A signal ignored at start was ignored on purpose: nohup ignores SIGHUP,
  // a shell ignores SIGINT and SIGQUIT for its background jobs. Each handler
  // is installed in the same call that reads the disposition at start, and
  // taken back at once where that was not the default; the signals are held
  // meanwhile, so an ignored one arriving then is still ignored.
  // SIGPIPE and SIGXFSZ are held back on this thread, which makes the run's
  // writes, rather than ignored: the write to a closed pipe or past the
  // file-size limit fails with EPIPE or EFBIG all the same, and the held
  // signal goes with the process. Held in the call that holds the
  // interrupts, and kept held when the mask is restored, they cost no
  // system call of their own.
  sigset_t held = interruptSignals();
  sigaddset(&held, SIGPIPE);
  sigaddset(&held, SIGXFSZ);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  for (const int signalNumber : interruptSignalNumbers) {
    struct sigaction atStart {};
    if (sigaction(signalNumber, &action, &atStart) == 0 && atStart.sa_handler != SIG_DFL) {
      sigaction(signalNumber, &atStart, nullptr);
    }
  }
  sigaddset(&before, SIGPIPE);
  sigaddset(&before, SIGXFSZ);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace vibcnt::program
