#include "window/results_plot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QHideEvent>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QSaveFile>
#include <QShowEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include "engine/program_facts.h"
#include "window/axis_ticks.h"
#include "window/curve_colours.h"

namespace vibcnt::program {
namespace {

// The axis titles, with the units as the results file's header names them.
const QString energyTitle = QStringLiteral("E (cm-1/molecule)");
const QString densityName = QStringLiteral("N(E) (/cm-1)");
const QString sumName = QStringLiteral("G(E) (dimensionless)");

// About this many intervals on the axis of counts.
constexpr int countTicks = 5;

QValueAxis* energyAxis() {
  auto* axis = new QValueAxis;
  axis->setTitleText(energyTitle);
  axis->setRange(0, facts::topWavenumber);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(2000);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  return axis;
}

// Eight colours that readers with any common colour blindness tell apart
// (Okabe and Ito's), each darkened or lightened as far as the background
// needs for a contrast of 3:1 (the black made light on a dark one), solid
// for passes 1 to 8 and dashed from pass 9 on, so that a pass and the one
// eight later differ in their line.
QPen passPen(int pass, const QColor& background) {
  static const QColor colours[] = {QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9), QColor(0x00, 0x9E, 0x73),
                                   QColor(0xF0, 0xE4, 0x42), QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00),
                                   QColor(0xCC, 0x79, 0xA7), QColor(0x00, 0x00, 0x00)};
  constexpr int count = static_cast<int>(std::size(colours));
  QPen pen(legibleOn(colours[pass % count], background), 2);
  if (pass / count % 2 == 1) pen.setStyle(Qt::DashLine);
  return pen;
}

// A pass's name in the legend: its mode and the mode's wavenumber.
QString passName(int pass) {
  if (pass < static_cast<int>(facts::modeCount)) {
    return QStringLiteral("%1: %2 cm-1").arg(pass + 1).arg(facts::modes()[static_cast<std::size_t>(pass)].wavenumber);
  }
  return QStringLiteral("pass %1").arg(pass + 1);
}

// The view is made with its chart: one made without would make a chart of
// its own, which a later setChart() would not delete.
QChart* progressChart() {
  auto* picture = new QChart;
  picture->setTitle(QStringLiteral("States per bin as the count goes, one curve a mode"));
  picture->setBackgroundRoundness(0);
  picture->legend()->setAlignment(Qt::AlignRight);
  // Markers as large as the names beside them, lines of their own pen, so
  // that a dashed pass shows dashed in the legend too.
  picture->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
  picture->addAxis(energyAxis(), Qt::AlignBottom);
  auto* counts = new QValueAxis;
  counts->setTitleText(QStringLiteral("states in the bin"));
  counts->setTickType(QValueAxis::TicksDynamic);
  counts->setTickAnchor(0);
  counts->setTickInterval(1);
  counts->setRange(0, 1);
  counts->setLabelFormat(QStringLiteral("%.0f"));
  picture->addAxis(counts, Qt::AlignLeft);
  return picture;
}

// The logarithmic axes of one quantity at `side`, from a decade below
// `smallest` to the decade at or above `largest`: the curve's own axis,
// which draws the grid of the values between decades, and beside it,
// over the same range in decades, the labelled axis that draws each decade
// and names it as a reader writes it. The curve is attached to the first.
QLogValueAxis* logarithmicAxes(QChart& plot, const QString& title, double smallest, double largest,
                               const QColor& colour, Qt::Alignment side) {
  const double lowest = std::ceil(std::log10(smallest)) - 1;
  const double highest = std::max(std::ceil(std::log10(largest)), lowest + 1);
  auto* decades = new QCategoryAxis;
  decades->setTitleText(title);
  decades->setTitleBrush(colour);
  // Titled in its curve's colour, which the palette leaves alone.
  decades->setProperty("curveColoured", true);
  decades->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // A category's label stands at its end; the lowest decade's needs a start below it.
  decades->setStartValue(lowest - 1e-9);
  decades->setRange(lowest, highest);
  for (auto exponent = static_cast<int>(lowest); exponent <= static_cast<int>(highest); ++exponent) {
    decades->append(QString::fromStdString(decadeLabel(exponent)), exponent);
  }
  decades->setGridLinePen(QPen(QColor(205, 205, 205), 1));
  plot.addAxis(decades, side);

  auto* values = new QLogValueAxis;
  values->setBase(10);
  values->setRange(std::pow(10.0, lowest), std::pow(10.0, highest));
  values->setLabelsVisible(false);
  values->setTitleVisible(false);
  values->setLineVisible(false);
  values->setGridLineVisible(false);
  values->setMinorTickCount(8);
  values->setMinorGridLinePen(QPen(QColor(238, 238, 238), 1));
  plot.addAxis(values, side);
  return values;
}

}  // namespace

ResultsPlot::ResultsPlot(QWidget* parent) : QWidget(parent), view_(new QChartView(progressChart())) {
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameShape(QFrame::NoFrame);
  // The readout follows the pointer, not the thin line of a curve.
  view_->viewport()->setMouseTracking(true);
  view_->viewport()->installEventFilter(this);
  // The keys move the readout: the plot takes the focus, the view (which
  // would scroll on the arrows) none.
  view_->setFocusPolicy(Qt::NoFocus);
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  followPalette();
  requestFit();
}

void ResultsPlot::followPalette() {
  const QColor base = palette().color(QPalette::Base);
  const QColor text = palette().color(QPalette::Text);
  // Grid lines a little off the background, on a dark one as on a light one.
  const bool dark = base.lightness() < 128;
  const QColor grid = dark ? base.lighter(190) : base.darker(124);
  const QColor minorGrid = dark ? base.lighter(140) : base.darker(107);
  QChart* const plot = chart();
  plot->setBackgroundBrush(base);
  plot->setTitleBrush(text);
  // The passes drawn so far in colours that read on the new background.
  if (!showingResults_) {
    const QList<QLineSeries*> passes = series();
    for (qsizetype pass = 0; pass < passes.size(); ++pass) {
      passes[pass]->setPen(passPen(static_cast<int>(pass), base));
    }
  }
  plot->legend()->setLabelColor(text);
  for (QAbstractAxis* axis : plot->axes()) {
    axis->setLabelsColor(text);
    if (!axis->property("curveColoured").toBool()) axis->setTitleBrush(text);
    axis->setLinePenColor(grid);
    // A grid left out (the right-hand axis's) stays out.
    const bool gridShown = axis->isGridLineVisible();
    const bool minorGridShown = axis->isMinorGridLineVisible();
    axis->setGridLinePen(QPen(grid, 1));
    axis->setMinorGridLinePen(QPen(minorGrid, 1));
    axis->setGridLineVisible(gridShown);
    axis->setMinorGridLineVisible(minorGridShown);
  }
}

void ResultsPlot::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) followPalette();
  if (event->type() == QEvent::FontChange) fitLegibleSize();
  QWidget::changeEvent(event);
}

QChart* ResultsPlot::chart() const { return view_->chart(); }

bool ResultsPlot::labelsWhole() const {
  const QChart* const plot = chart();
  const QRectF whole = plot->sceneBoundingRect().adjusted(-1, -1, 1, 1);
  for (const QGraphicsItem* item : plot->scene()->items()) {
    if (!item->isVisible() || !plot->isAncestorOf(item)) continue;
    QString text;
    if (const auto* rich = dynamic_cast<const QGraphicsTextItem*>(item)) text = rich->toPlainText();
    if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) text = simple->text();
    if (text.isEmpty()) continue;
    if (text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026))) return false;
    if (!whole.contains(item->sceneBoundingRect())) return false;
  }
  return true;
}

void ResultsPlot::fitLegibleSize() {
  QChart* const plot = chart();
  const QSizeF was = plot->size();
  const auto wholeAt = [&](double width, double height) {
    plot->resize(width, height);
    if (plot->layout() != nullptr) plot->layout()->activate();
    return labelsWhole();
  };
  // The least width with room enough above, then the least height at it:
  // halving between a size that cuts and one that does not.
  const auto least = [&](double cuts, double holds, const auto& at) {
    if (!at(holds)) return holds;
    while (holds - cuts > 2) {
      const double middle = std::floor((cuts + holds) / 2);
      (at(middle) ? holds : cuts) = middle;
    }
    return holds;
  };
  // From the size measured last, where there is one: unchanged, as it
  // mostly is, that is two layouts a side.
  constexpr double roomy = 4000;
  const bool known = !leastLegible_.isEmpty();
  const auto around = [&](double previous, const auto& at) {
    if (!known) return least(50, roomy, at);
    if (at(previous)) return at(previous - 3) ? least(50, previous - 3, at) : previous;
    return least(previous, roomy, at);
  };
  const bool updating = view_->updatesEnabled();
  view_->setUpdatesEnabled(false);
  const double width = around(leastLegible_.width(), [&](double w) { return wholeAt(w, roomy); });
  const double height = around(leastLegible_.height(), [&](double h) { return wholeAt(width, h); });
  plot->resize(was);
  if (plot->layout() != nullptr) plot->layout()->activate();
  view_->setUpdatesEnabled(updating);
  const QSize measured(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
  if (measured == leastLegible_) return;
  leastLegible_ = measured;
  setMinimumSize(leastLegible_);
  emit legibleSizeChanged();
}

QList<QLineSeries*> ResultsPlot::series() const {
  QList<QLineSeries*> lines;
  for (QAbstractSeries* one : chart()->series()) lines.append(static_cast<QLineSeries*>(one));
  return lines;
}

void ResultsPlot::addRecord(int binIndex, double count) {
  if (showingResults_) return;
  bool newPass = false;
  QChart* const plot = chart();
  if (currentPass_ == nullptr || binIndex <= lastBin_) {
    const auto pass = static_cast<int>(plot->series().size());
    currentPass_ = new QLineSeries;
    currentPass_->setName(passName(pass));
    currentPass_->setPen(passPen(pass, plot->backgroundBrush().color()));
    currentPass_->setPointsVisible(true);
    plot->addSeries(currentPass_);
    for (QAbstractAxis* axis : plot->axes()) currentPass_->attachAxis(axis);
    // A pass more in the legend asks more room of it.
    newPass = true;
  }
  lastBin_ = binIndex;
  currentPass_->append(binIndex * static_cast<double>(facts::binWidth), count);
  // The vertical range follows the largest count so far, in round steps.
  auto* counts = static_cast<QValueAxis*>(plot->axes(Qt::Vertical).constFirst());
  if (count > largestCount_) {
    largestCount_ = std::max(count, 0.0);
    const double step = roundTickStep(largestCount_, countTicks);
    counts->setTickInterval(step);
    const double top = roundAxisTop(largestCount_, step);
    counts->setRange(0, top);
    // A number of more digits on the axis asks more room of it; the same
    // number of digits, the room it has.
    const int digits = static_cast<int>(QString::number(top, 'f', 0).size());
    if (digits != countDigits_) {
      countDigits_ = digits;
      newPass = true;
    }
  }
  if (newPass) requestFit();
}

void ResultsPlot::requestFit() {
  // Records come in bursts: one measure after the burst, not one a record.
  if (fitRequested_) return;
  fitRequested_ = true;
  QTimer::singleShot(0, this, [this] {
    fitRequested_ = false;
    fitLegibleSize();
  });
}

void ResultsPlot::showResults(std::span<const ResultsRow> rows) {
  showingResults_ = true;
  currentPass_ = nullptr;
  QChart* const plot = chart();
  // One step: nothing is painted until the results are laid out as they
  // end, so that no frame shows their curves under the progress chart's
  // axes while the chart's deferred layout catches up.
  view_->setUpdatesEnabled(false);
  plot->removeAllSeries();
  for (QAbstractAxis* axis : plot->axes()) {
    plot->removeAxis(axis);
    delete axis;
  }
  // The passes' legend entries go now, not at the next turn of the event
  // loop: until then they stand in the chart, in the way of its measure.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  plot->setTitle(QStringLiteral("Density and sum of states"));
  const QColor densityColour(31, 119, 180);
  const QColor sumColour(214, 96, 20);
  auto* energy = energyAxis();
  plot->addAxis(energy, Qt::AlignBottom);

  // Each quantity's rows in unbroken stretches of values above zero.
  struct Curve {
    const QString& name;
    QColor colour;
    double ResultsRow::*value;
    Qt::Alignment side;
  };
  const Curve curves[] = {{densityName, densityColour, &ResultsRow::density, Qt::AlignLeft},
                          {sumName, sumColour, &ResultsRow::sumOfStates, Qt::AlignRight}};
  for (const Curve& curve : curves) {
    double smallest = std::numeric_limits<double>::max();
    double largest = 0;
    QList<QLineSeries*> stretches;
    QLineSeries* stretch = nullptr;
    for (const ResultsRow& row : rows) {
      const double value = row.*curve.value;
      if (!(value > 0)) {
        stretch = nullptr;
        continue;
      }
      if (stretch == nullptr) {
        stretch = new QLineSeries;
        stretch->setName(curve.name);
        stretch->setPen(QPen(curve.colour, 2));
        // A stretch of one row has no line: its point shows it.
        stretch->setPointsVisible(true);
        stretches.append(stretch);
      }
      stretch->append(row.energyInWavenumbers, value);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    if (stretches.isEmpty()) continue;
    QLogValueAxis* axis = logarithmicAxes(*plot, curve.name, smallest, largest, curve.colour, curve.side);
    for (QLineSeries* line : stretches) {
      plot->addSeries(line);
      line->attachAxis(energy);
      line->attachAxis(axis);
    }
    // One legend entry a quantity.
    for (qsizetype k = 1; k < stretches.size(); ++k) {
      for (QLegendMarker* marker : plot->legend()->markers(stretches[k])) marker->setVisible(false);
    }
  }
  // The right-hand axis draws no grid of its own over the left one's.
  for (QAbstractAxis* axis : plot->axes(Qt::Vertical)) {
    if (axis->alignment() != Qt::AlignRight) continue;
    axis->setGridLineVisible(false);
    axis->setMinorGridLineVisible(false);
  }
  plot->legend()->setAlignment(Qt::AlignBottom);
  followPalette();
  QCoreApplication::sendPostedEvents(plot, QEvent::LayoutRequest);
  if (plot->layout() != nullptr) plot->layout()->activate();
  fitLegibleSize();
  view_->setUpdatesEnabled(true);
}

bool ResultsPlot::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseMove) {
    showReadout(static_cast<QMouseEvent*>(event)->position().toPoint());
  }
  // The view answers a pointer that rests with its items' tips, of which
  // it has none, and so hid the readout a moment after it showed: the
  // readout answers instead.
  if (watched == view_->viewport() && event->type() == QEvent::ToolTip) {
    showReadout(static_cast<QHelpEvent*>(event)->pos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QList<QPointF> ResultsPlot::rowsOf(const QString& name) const {
  QList<QPointF> rows;
  for (const QLineSeries* line : series()) {
    if (line->name() == name) rows.append(line->points());
  }
  return rows;
}

void ResultsPlot::showRow(const QString& name, qsizetype index) {
  const QList<QPointF> rows = rowsOf(name);
  if (index < 0 || index >= rows.size()) return;
  QLineSeries* line = nullptr;
  for (QLineSeries* each : series()) {
    if (each->name() == name && each->points().contains(rows[index])) line = each;
  }
  if (line == nullptr) return;
  readoutCurve_ = name;
  readoutRow_ = index;
  const QPoint on = view_->mapFromScene(chart()->mapToPosition(rows[index], line));
  QToolTip::showText(view_->viewport()->mapToGlobal(on),
                     QStringLiteral("E = %1 cm-1\n%2 = %3")
                         .arg(rows[index].x(), 0, 'f', 0)
                         .arg(name.section(QLatin1Char(' '), 0, 0))
                         .arg(rows[index].y(), 0, 'g', 7),
                     view_->viewport(), QRect(on - QPoint(8, 8), QSize(16, 16)), 3600 * 1000);
}

void ResultsPlot::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool along = key == Qt::Key_Left || key == Qt::Key_Right;
  const bool across = key == Qt::Key_Up || key == Qt::Key_Down;
  if (!showingResults_ || (!along && !across) || series().isEmpty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  QStringList names;
  for (const QLineSeries* line : series()) {
    if (!names.contains(line->name())) names.append(line->name());
  }
  if (readoutRow_ < 0 || !names.contains(readoutCurve_)) {
    showRow(names.constFirst(), 0);
    return;
  }
  if (along) {
    const qsizetype last = rowsOf(readoutCurve_).size() - 1;
    showRow(readoutCurve_, std::clamp<qsizetype>(readoutRow_ + (key == Qt::Key_Right ? 1 : -1), 0, last));
    return;
  }
  // The other curve, at the row nearest in energy.
  const qsizetype at = names.indexOf(readoutCurve_);
  const QString& other = names[(at + (key == Qt::Key_Down ? 1 : names.size() - 1)) % names.size()];
  const double energy = rowsOf(readoutCurve_)[readoutRow_].x();
  const QList<QPointF> rows = rowsOf(other);
  qsizetype nearest = 0;
  for (qsizetype k = 1; k < rows.size(); ++k) {
    if (std::abs(rows[k].x() - energy) < std::abs(rows[nearest].x() - energy)) nearest = k;
  }
  showRow(other, nearest);
}

void ResultsPlot::showReadout(const QPoint& pointer) {
  // The row of a result nearest the pointer on the screen, within reach:
  // 8 pixels, so that a point is easy to rest on and a tip never names a
  // row far from where the pointer is.
  constexpr double reach = 8;
  const QLineSeries* nearestLine = nullptr;
  QPointF nearest;
  double distance = reach;
  if (showingResults_) {
    for (QLineSeries* line : series()) {
      for (const QPointF& point : line->points()) {
        const QPointF on = view_->mapFromScene(chart()->mapToPosition(point, line));
        const double away = std::hypot(on.x() - pointer.x(), on.y() - pointer.y());
        if (away <= distance) {
          distance = away;
          nearest = point;
          nearestLine = line;
        }
      }
    }
  }
  if (nearestLine == nullptr) {
    QToolTip::hideText();
    return;
  }
  readoutCurve_ = nearestLine->name();
  readoutRow_ = rowsOf(readoutCurve_).indexOf(nearest);
  // The tip stays while the pointer rests within reach of its row. It
  // belongs to the view, or the next event the view gets would take it away.
  const QRect within(pointer - QPoint(static_cast<int>(reach), static_cast<int>(reach)),
                     QSize(2 * static_cast<int>(reach), 2 * static_cast<int>(reach)));
  constexpr int restingTime = 3600 * 1000;
  QToolTip::showText(view_->viewport()->mapToGlobal(pointer),
                     QStringLiteral("E = %1 cm-1\n%2 = %3")
                         .arg(nearest.x(), 0, 'f', 0)
                         .arg(nearestLine->name().section(QLatin1Char(' '), 0, 0))
                         .arg(nearest.y(), 0, 'g', 7),
                     view_->viewport(), within, restingTime);
}

void ResultsPlot::showEvent(QShowEvent* event) {
  shown_ = true;
  QWidget::showEvent(event);
}

void ResultsPlot::hideEvent(QHideEvent* event) {
  // The size it was shown at, whichever of its parents is hidden first.
  if (shown_) lastShownSize_ = chart()->size();
  shown_ = false;
  QWidget::hideEvent(event);
}

bool ResultsPlot::saveAsPng(const QString& path, QString* why) {
  if (!view_->isVisible()) {
    // A hidden chart keeps whatever size it had, or the little of a view
    // never shown: it is laid out anew at a size worth a picture.
    chart()->resize(lastShownSize_.isValid() ? lastShownSize_ : QSizeF(800, 500));
    if (chart()->layout() != nullptr) chart()->layout()->activate();
  }
  // The chart alone, without the view's frame or the window's background.
  QImage image(chart()->size().toSize(), QImage::Format_RGB32);
  image.fill(chart()->backgroundBrush().color());
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  view_->scene()->render(&painter, QRectF(image.rect()), chart()->sceneBoundingRect());
  painter.end();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *why = file.errorString();
    return false;
  }
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    *why = writer.errorString();
    return false;
  }
  if (!file.commit()) {
    *why = file.errorString();
    return false;
  }
  return true;
}

}  // namespace vibcnt::program
