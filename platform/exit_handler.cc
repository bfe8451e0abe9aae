#include "platform/exit_handler.h"

#include <atomic>
#include <cassert>
#include <csignal>
#include <cstddef>

#include <pthread.h>

#include "platform/host.h"

namespace vibcnt::program {
namespace {

struct RegisteredUnit {
  UnitCloser close;
  void* unit;
};

constexpr std::size_t maxRegisteredUnits = 8;
RegisteredUnit registeredUnits[maxRegisteredUnits];
// An entry is complete before the count that makes it visible is raised.
std::atomic<std::size_t> registeredUnitCount{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

std::atomic_flag exitHandlerHasRun = ATOMIC_FLAG_INIT;

// Ends the process by the signal's default action: restored, unblocked on
// this thread and raised. Returns only if the signal did not end it.
void raiseWithDefaultAction(int signalNumber) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signalNumber);
}

}  // namespace

void registerUnitCloser(UnitCloser close, void* unit) {
  const std::size_t at = registeredUnitCount.load();
  assert(at < maxRegisteredUnits);
  registeredUnits[at] = {close, unit};
  registeredUnitCount.store(at + 1);
}

void runExitHandler(UnitEnd end) {
  if (exitHandlerHasRun.test_and_set()) return;
  for (std::size_t at = registeredUnitCount.load(); at > 0; --at) {
    const RegisteredUnit& entry = registeredUnits[at - 1];
    entry.close(entry.unit, end);
  }
}

void endRun(int status, int bySignal, UnitEnd end) {
  runExitHandler(end);
  if (bySignal != 0) raiseWithDefaultAction(bySignal);
  endProcess(status);
}

}  // namespace vibcnt::program
