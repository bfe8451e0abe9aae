#pragma once

#include <QLabel>
#include <QString>

// A label whose text too long for its width is cut in its middle with an
// ellipsis, so that both ends of a path stay in view; the whole text is its
// tooltip. text() is what it shows.
namespace vibcnt::program {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }

  // As wide as the whole text asks, and as narrow as an ellipsis: the
  // status bar gives it what it can spare.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString full_;
};

}  // namespace vibcnt::program
