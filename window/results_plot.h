#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QChart;
class QChartView;
class QLineSeries;

namespace vibcnt {

// One data row of statedens.csv: E in cm-1, N(E) and G(E).
struct ResultsPoint {
  double energy;
  double density;
  double sumOfStates;
};

// The rows of a results file's text: the two header records, then one row
// of comma-separated fields each, E in cm-1 first and N(E), G(E) last.
// Records that are not rows of four numbers are left out.
QList<ResultsPoint> parseResultsTable(const QString& text);

// The picture of a run. While the count runs it draws the progress records
// as they arrive, the count at each record's energy, one curve per mode pass
// (a record at a bin no higher than the one before starts a new pass). Once
// the results are written it shows N(E) and G(E) against E on a logarithmic
// scale (a zero has no place on it and is left out), with the axes titled
// and their units as the results file names them.
class ResultsPlot : public QWidget {
  Q_OBJECT

 public:
  explicit ResultsPlot(QWidget* parent = nullptr);

  void addRecord(int binIndex, double count);
  void showResults(const QList<ResultsPoint>& rows);

  // Writes the picture as it stands to a PNG file; false if it cannot.
  bool saveAsPng(const QString& path) const;

  // What is drawn, for the tests: one series a mode pass while the count
  // runs, then N(E) and G(E).
  QList<QLineSeries*> series() const;
  QChart* chart() const;

 private:
  // Owned by the widget and the chart, as Qt's parents own their children.
  // cppcheck-suppress unsafeClassCanLeak
  QChartView* view_;
  // cppcheck-suppress unsafeClassCanLeak
  QLineSeries* currentPass_ = nullptr;
  int lastBin_ = -1;
  bool showingResults_ = false;
};

}  // namespace vibcnt
