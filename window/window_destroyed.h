#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <QByteArray>

class QWidget;

namespace vibcnt::program {

// Tells when the window system destroys a top-level widget's window behind
// the toolkit's back (a client that kills the window instead of asking it
// to close), which the toolkit otherwise never hears of: the widget goes on
// believing it is shown, and its program runs on with nothing on screen.
// Known on X11; elsewhere it never fires.
class WindowDestroyedWatch : public QAbstractNativeEventFilter {
 public:
  // Calls `destroyed` once the window of `window` is destroyed. Install it
  // once the window has been shown, so that it has a native window.
  WindowDestroyedWatch(const QWidget& window, std::function<void()> destroyed);
  ~WindowDestroyedWatch() override;
  WindowDestroyedWatch(const WindowDestroyedWatch&) = delete;
  WindowDestroyedWatch& operator=(const WindowDestroyedWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  const QWidget& window_;
  std::function<void()> destroyed_;
};

}  // namespace vibcnt::program
