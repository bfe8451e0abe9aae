#include "library/numbers/cancel_check.h"

namespace vibcnt::detail {
namespace {

thread_local const std::function<bool()>* scopeHook = nullptr;

}  // namespace

CancelScope::CancelScope(const std::function<bool()>& cancelled) : before_(scopeHook) {
  scopeHook = cancelled ? &cancelled : nullptr;
}

CancelScope::~CancelScope() { scopeHook = before_; }

void CancelScope::check() {
  if (scopeHook != nullptr && (*scopeHook)()) throw Cancelled();
}

}  // namespace vibcnt::detail
