#include "window/results_plot.h"

#include <algorithm>

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPixmap>
#include <QStringList>
#include <QVBoxLayout>
#include <QValueAxis>

#include "grid/energy_grid.h"

namespace vibcnt {
namespace {

// The axis titles, with the units as the results file's header names them.
const QString energyTitle = QStringLiteral("E (cm-1/molecule)");

QValueAxis* energyAxis() {
  auto* axis = new QValueAxis;
  axis->setTitleText(energyTitle);
  axis->setRange(0, EnergyGrid::topWavenumber);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  return axis;
}

// The view is made with its chart: one made without would make a chart of
// its own, which a later setChart() would not delete.
QChart* progressChart() {
  auto* picture = new QChart;
  picture->setTitle(QStringLiteral("States per bin as the count goes, one curve a mode"));
  picture->legend()->hide();
  picture->addAxis(energyAxis(), Qt::AlignBottom);
  auto* counts = new QValueAxis;
  counts->setTitleText(QStringLiteral("states in the bin"));
  counts->setLabelFormat(QStringLiteral("%.0f"));
  picture->addAxis(counts, Qt::AlignLeft);
  return picture;
}

}  // namespace

QList<ResultsPoint> parseResultsTable(const QString& text) {
  QList<ResultsPoint> rows;
  for (const QString& record : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    const QStringList fields = record.split(QLatin1Char(','));
    if (fields.size() != 4) continue;
    bool energyRead = false;
    bool densityRead = false;
    bool sumRead = false;
    // QString reads numbers in the C locale, whatever the user's.
    const ResultsPoint row{fields[0].trimmed().toDouble(&energyRead), fields[2].trimmed().toDouble(&densityRead),
                           fields[3].trimmed().toDouble(&sumRead)};
    if (energyRead && densityRead && sumRead) rows.append(row);
  }
  return rows;
}

ResultsPlot::ResultsPlot(QWidget* parent) : QWidget(parent), view_(new QChartView(progressChart())) {
  view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

QChart* ResultsPlot::chart() const { return view_->chart(); }

QList<QLineSeries*> ResultsPlot::series() const {
  QList<QLineSeries*> lines;
  for (QAbstractSeries* one : chart()->series()) lines.append(static_cast<QLineSeries*>(one));
  return lines;
}

void ResultsPlot::addRecord(int binIndex, double count) {
  if (showingResults_) return;
  QChart* const plot = chart();
  if (currentPass_ == nullptr || binIndex <= lastBin_) {
    currentPass_ = new QLineSeries;
    currentPass_->setName(QStringLiteral("mode %1").arg(plot->series().size() + 1));
    plot->addSeries(currentPass_);
    for (QAbstractAxis* axis : plot->axes()) currentPass_->attachAxis(axis);
  }
  lastBin_ = binIndex;
  currentPass_->append(binIndex * static_cast<double>(EnergyGrid::wavenumbersPerBin), count);
  // The vertical range follows the largest count so far.
  auto* counts = static_cast<QValueAxis*>(plot->axes(Qt::Vertical).constFirst());
  if (count > counts->max()) counts->setMax(count * 1.05);
}

void ResultsPlot::showResults(const QList<ResultsPoint>& rows) {
  showingResults_ = true;
  currentPass_ = nullptr;
  QChart* const plot = chart();
  plot->removeAllSeries();
  for (QAbstractAxis* axis : plot->axes()) {
    plot->removeAxis(axis);
    delete axis;
  }
  plot->setTitle(QStringLiteral("Density and sum of states"));
  auto* density = new QLineSeries;
  density->setName(QStringLiteral("N(E) (/cm-1)"));
  auto* sum = new QLineSeries;
  sum->setName(QStringLiteral("G(E) (dimensionless)"));
  double largest = 1;
  for (const ResultsPoint& row : rows) {
    if (row.density > 0) density->append(row.energy, row.density);
    if (row.sumOfStates > 0) sum->append(row.energy, row.sumOfStates);
    largest = std::max({largest, row.density, row.sumOfStates});
  }
  plot->addSeries(density);
  plot->addSeries(sum);
  plot->addAxis(energyAxis(), Qt::AlignBottom);
  auto* logarithmic = new QLogValueAxis;
  logarithmic->setBase(10);
  logarithmic->setTitleText(QStringLiteral("N(E) (/cm-1)<br>G(E) (dimensionless)"));
  logarithmic->setLabelFormat(QStringLiteral("%g"));
  logarithmic->setRange(0.1, largest * 2);
  logarithmic->setMinorTickCount(8);
  plot->addAxis(logarithmic, Qt::AlignLeft);
  for (QLineSeries* line : {density, sum}) {
    for (QAbstractAxis* axis : plot->axes()) line->attachAxis(axis);
  }
  plot->legend()->show();
  plot->legend()->setAlignment(Qt::AlignBottom);
}

bool ResultsPlot::saveAsPng(const QString& path) const { return view_->grab().save(path, "PNG"); }

}  // namespace vibcnt
