#pragma once

#include <QMessageBox>

// A message box that grows with its details: shown, the details open tall
// enough for their whole table (up to the screen's room), and the box
// resizes as any window does, where a plain message box keeps the fixed
// size of its text.
namespace vibcnt::program {

class AboutBox : public QMessageBox {
  Q_OBJECT

 public:
  AboutBox(const QString& title, const QString& text, const QString& details, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  // A message box fits itself to its text again on every resize; this one
  // keeps the size it is given.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The size a message box fixes on each layout, lifted again.
  void unfix();
  bool detailsShown_ = false;
};

}  // namespace vibcnt::program
