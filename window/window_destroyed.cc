#include "window/window_destroyed.h"

#include <cstdint>
#include <utility>

#include <QCoreApplication>
#include <QWidget>

namespace vibcnt::program {
namespace {

// The head of a DestroyNotify event of the X protocol, as the xcb platform
// passes it on: the code, a pad byte, the sequence number, then the window
// the event was reported on and the window destroyed.
struct DestroyNotifyHead {
  std::uint8_t code;
  std::uint8_t pad;
  std::uint16_t sequence;
  std::uint32_t reportedOn;
  std::uint32_t window;
};
// An event another client sent has the code's top bit set as well, so
// only the server's own word matches: another client may send anything.
constexpr std::uint8_t destroyNotifyCode = 17;

}  // namespace

WindowDestroyedWatch::WindowDestroyedWatch(const QWidget& window, std::function<void()> destroyed)
    : window_(window), destroyed_(std::move(destroyed)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowDestroyedWatch::~WindowDestroyedWatch() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool WindowDestroyedWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t" || !destroyed_) return false;
  const auto& head = *static_cast<const DestroyNotifyHead*>(message);
  if (head.code != destroyNotifyCode || head.window != window_.internalWinId()) return false;
  // Once is all a window can be destroyed.
  std::exchange(destroyed_, nullptr)();
  return false;
}

}  // namespace vibcnt::program
