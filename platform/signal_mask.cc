#include "platform/signal_mask.h"

#include <pthread.h>

namespace vibcnt::program {

sigset_t interruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : interruptSignalNumbers) sigaddset(&set, signalNumber);
  return set;
}

void blockInterruptSignals() {
  const sigset_t set = interruptSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace vibcnt::program
