#include "window/dialog_placement.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vibcnt::program {
namespace {

// Puts the dialog's contents over the middle of the frame's contents.
// Contents, not the decorated frames: the decoration a window manager puts
// round a window is known only some time after it is shown, and Qt places
// a top-level window by its frame once it knows that frame but by its
// contents before; setGeometry() places the contents either way. The
// decorations of the two differ little, so the frames are centred too.
void centreOn(const QWidget& frame, QWidget& dialog) {
  dialog.setGeometry(QRect(centredPosition(frame.geometry(), dialog.size()), dialog.size()));
}

// Watches the frame and the dialog and puts the dialog back over the frame's
// middle after every event that can move it off. Owned by the dialog.
class CentreKeeper : public QObject {
 public:
  CentreKeeper(QWidget& frame, QDialog& dialog) : QObject(&dialog), frame_(&frame), dialog_(dialog) {
    frame.installEventFilter(this);
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool frameChanged = watched == frame_ && (type == QEvent::Move || type == QEvent::Resize);
    const bool dialogChanged = watched == &dialog_ && (type == QEvent::Show || type == QEvent::Resize);
    if ((frameChanged || dialogChanged) && dialog_.isVisible()) {
      centre();
      // The window system tells the frame's decoration and the dialog's
      // final size only after these events: once more when they are in.
      QTimer::singleShot(0, this, &CentreKeeper::centre);
    }
    if (watched == &dialog_ && type == QEvent::Show) {
      // Without a window manager nobody gives a new window the focus.
      QTimer::singleShot(0, this, [this] {
        dialog_.raise();
        dialog_.activateWindow();
      });
    }
    if (watched == &dialog_ && type == QEvent::Hide && !frame_.isNull()) {
      // Nor gives it back to the frame when the dialog goes.
      frame_->activateWindow();
    }
    return false;
  }

 private:
  void centre() {
    if (frame_.isNull() || !dialog_.isVisible()) return;
    centreOn(*frame_, dialog_);
  }

  QPointer<QWidget> frame_;
  QDialog& dialog_;
};

}  // namespace

QPoint centredPosition(const QRect& frame, const QSize& box) {
  return {frame.x() + (frame.width() - box.width()) / 2, frame.y() + (frame.height() - box.height()) / 2};
}

void openCentredOn(QWidget& frame, QDialog* dialog, Qt::WindowModality modality) {
  dialog->setWindowModality(modality);
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->ensurePolished();
  dialog->adjustSize();
  // Placed before it is shown as well, so that a window manager maps it there.
  centreOn(frame, *dialog);
  new CentreKeeper(frame, *dialog);
  // open() would make any dialog window-modal.
  if (modality == Qt::WindowModal) {
    dialog->open();
  } else {
    dialog->show();
  }
}

}  // namespace vibcnt::program
