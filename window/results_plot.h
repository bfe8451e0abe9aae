#pragma once

#include <span>

#include <QList>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QChart;
class QEvent;
class QHideEvent;
class QShowEvent;
class QKeyEvent;
class QChartView;
class QLineSeries;

#include "output/results_reader.h"

namespace vibcnt::program {

// The picture of a run. While the count runs it draws the progress records
// as they arrive, the count at each record's energy, one curve per mode pass
// (a record at a bin no higher than the one before starts a new pass),
// each in a colour of its own and named in the legend by its mode and
// wavenumber, on an axis of round whole numbers. Once the results are
// written it shows N(E) on a logarithmic axis at the left and G(E) on one
// at the right, each titled with its unit as the results file names it and
// labelled in decades from the one below its smallest value; a
// zero has no place on such an axis, so the curve breaks there. Resting the
// pointer within 8 pixels of a row shows its energy and value, until the
// pointer moves away; with the plot focused, Left and Right move the readout
// along its curve row by row, Up and Down to the other curve at the nearest
// energy. The chart follows the application's palette.
class ResultsPlot : public QWidget {
  Q_OBJECT

 public:
  explicit ResultsPlot(QWidget* parent = nullptr);

  void addRecord(int binIndex, double count);
  void showResults(std::span<const ResultsRow> rows);

  // Writes the chart, white to its edges, to a PNG file, through a
  // temporary file renamed into place: as it stands where it is shown;
  // where it is hidden, laid out at the size it was last shown at, or at
  // 800 x 500 where it never was, so that no label is cut short for want
  // of room. False, with the reason in `why`, if it cannot.
  bool saveAsPng(const QString& path, QString* why);

  // What is drawn, for the tests: one series a mode pass while the count
  // runs, then the unbroken stretches of N(E) and of G(E), each named for
  // its quantity.
  QList<QLineSeries*> series() const;
  QChart* chart() const;

  // Whether every title, axis label and legend entry of the chart is whole
  // (none cut short with an ellipsis) and inside it, at the size it has.
  bool labelsWhole() const;
  // The least size at which labelsWhole holds for what is drawn now, found
  // by laying the chart out at trial sizes; the plot keeps it as its
  // minimum, so that a frame too small for it scrolls rather than cuts.
  QSize leastLegibleSize() const { return leastLegible_; }

 signals:
  // leastLegibleSize changed: the frame arranges its children again.
  void legibleSizeChanged();

 protected:
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The chart in the widget's palette: its background, text and grid, the
  // curves' own colours kept.
  void followPalette();
  // Measures leastLegibleSize again and takes it as the plot's minimum:
  // at once, or once the events waiting now are handled.
  void fitLegibleSize();
  void requestFit();
  // The readout of the row nearest `pointer` (in the view's viewport), or
  // none where no row is within reach.
  void showReadout(const QPoint& pointer);
  // The readout of row `index` of the curve named `name`, its stretches
  // taken as one, at the row's place on the screen.
  void showRow(const QString& name, qsizetype index);
  // Every row of the curve named `name`, its stretches in order.
  QList<QPointF> rowsOf(const QString& name) const;

  // Owned by the widget and the chart, as Qt's parents own their children.
  // cppcheck-suppress unsafeClassCanLeak
  QChartView* view_;
  // cppcheck-suppress unsafeClassCanLeak
  QLineSeries* currentPass_ = nullptr;
  int lastBin_ = -1;
  // Below every count, so that the first record sets the range.
  double largestCount_ = -1;
  bool showingResults_ = false;
  QSizeF lastShownSize_;  // the chart's, when it was last hidden from view
  // The row the readout names, for the keys: its curve's name and its index
  // among the curve's rows; none before the first readout.
  QString readoutCurve_;
  qsizetype readoutRow_ = -1;
  QSize leastLegible_;
  int countDigits_ = 1;  // of the count axis's top label
  bool fitRequested_ = false;
  bool shown_ = false;
};

}  // namespace vibcnt::program
