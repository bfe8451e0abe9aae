#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QDialog;
class QWidget;

namespace vibcnt::program {

// The top-left corner of a window of outer size `box` whose centre is the
// centre of `frame` (an outer frame too): {0, 0, 896, 491} and 294 x 86 ->
// (301, 202).
QPoint centredPosition(const QRect& frame, const QSize& box);

// Opens `dialog` over the middle of `frame`, window-modal unless told
// otherwise, without waiting,
// and keeps it there until it closes. A window manager may place the frame
// only after the dialog has been placed, and a box takes its final size
// (its text wrapped, its frame known) only once it is shown: so the dialog
// is centred again whenever the frame moves or changes size, and whenever
// the dialog is shown or changes size; a dialog the user moves stays where
// it is put until the frame moves. The dialog gets no minimise or maximise
// button, and takes the keyboard focus when it is shown, with or without a
// window manager, so that Enter answers its default button; the frame takes
// it back when the dialog goes.
void openCentredOn(QWidget& frame, QDialog* dialog, Qt::WindowModality modality = Qt::WindowModal);

}  // namespace vibcnt::program
