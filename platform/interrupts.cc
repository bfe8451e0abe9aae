#include "platform/interrupts.h"

#include <csignal>

#include "platform/exit_handler.h"
#include "platform/fatal_report.h"
#include "platform/host.h"
#include "platform/status_code.h"

namespace {

struct SignalEvent {
  int signalNumber;
  ConsoleEvent event;
};

constexpr SignalEvent signalEvents[] = {
    {SIGINT, ConsoleEvent::controlC},
    {SIGQUIT, ConsoleEvent::controlBreak},
    {SIGHUP, ConsoleEvent::windowClose},
    {SIGTERM, ConsoleEvent::windowClose},
};

volatile std::sig_atomic_t consoleEventInProgress = 0;

sigset_t interruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const SignalEvent& entry : signalEvents) sigaddset(&set, entry.signalNumber);
  return set;
}

void onInterruptSignal(int signalNumber) {
  for (const SignalEvent& entry : signalEvents) {
    if (entry.signalNumber == signalNumber) abortOnConsoleEvent(entry.event);
  }
}

}  // namespace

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

bool handlingConsoleEvent() { return consoleEventInProgress != 0; }

void abortOnConsoleEvent(ConsoleEvent event) {
  blockInterruptSignals();
  consoleEventInProgress = 1;
  fatalErrorReport(makeStatusCode(Severity::error, Message::abortingOnEvent), 0, eventName(event), 0);
  runExitHandler();
  if (event == ConsoleEvent::controlC) {
    // A shell stops a loop only for a child that SIGINT itself has ended, so
    // end by the signal's default action; 130 is what a shell shows for it.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGINT, &byDefault, nullptr);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
    ::raise(SIGINT);
  }
  endProcess(eventExitStatus(event));
}

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = onInterruptSignal;
  // One event at a time: a second signal waits until the first has ended the run.
  action.sa_mask = interruptSignals();
  action.sa_flags = 0;
  for (const SignalEvent& entry : signalEvents) {
    // A signal ignored at start was ignored on purpose: nohup ignores SIGHUP,
    // a shell ignores SIGINT and SIGQUIT for its background jobs.
    struct sigaction atStart {};
    if (sigaction(entry.signalNumber, nullptr, &atStart) == 0 && atStart.sa_handler != SIG_DFL) continue;
    sigaction(entry.signalNumber, &action, nullptr);
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void blockInterruptSignals() {
  const sigset_t set = interruptSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
