#include "vibcnt/tunnelling.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

namespace vibcnt {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double logTwo = 0.69314718055994530942;
constexpr double unitRoundoff = std::numeric_limits<double>::epsilon() / 2;
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// ln sinh x for x > 0, and ln cosh x: past 1 from x - ln 2 and a small
// correction, so that neither overflows.
double logSinh(double x) { return x < 1 ? std::log(std::sinh(x)) : x - logTwo + std::log1p(-std::exp(-2 * x)); }
double logCosh(double x) {
  const double y = std::fabs(x);
  return y - logTwo + std::log1p(std::exp(-2 * y));
}

// ln(e^x + e^y), either of them -infinity.
double logSum(double x, double y) {
  if (x < y) std::swap(x, y);
  if (y == minusInfinity) return x;
  return x + std::log1p(std::exp(y - x));
}

// The barrier's constants of energy: C (cm^-1/2) and d's square over pi^2.
struct Shape {
  double c;
  double dSquared;  // 16 V1 V2 / nu^2 - 1
};

Shape shapeOf(const EckartBarrier& barrier) {
  assert(barrier.height > 0 && barrier.height - barrier.reactionEnergy > 0 && barrier.imaginaryFrequency > 0);
  const double v1 = barrier.height;
  const double v2 = barrier.height - barrier.reactionEnergy;
  const double nu = barrier.imaginaryFrequency;
  const double root = std::sqrt(v1 * v2);
  return {4 * root / (nu * (std::sqrt(v1) + std::sqrt(v2))), 16 * (root / nu) * (root / nu) - 1};
}

// 2 ln cosh(d / 2), or 2 ln |cos(d' / 2)| where d is imaginary.
double logHalfAngleTerm(const Shape& shape) {
  if (shape.dSquared >= 0) return 2 * logCosh(pi * std::sqrt(shape.dSquared) / 2);
  const double cosine = std::fabs(std::cos(pi * std::sqrt(-shape.dSquared) / 2));
  return cosine == 0 ? minusInfinity : 2 * std::log(cosine);
}

double lowestEnergy(const EckartBarrier& barrier) { return std::max(0.0, barrier.reactionEnergy); }

}  // namespace

const char* tunnellingName(Tunnelling tunnelling) {
  switch (tunnelling) {
    case Tunnelling::none: return "none";
    case Tunnelling::wigner: return "wigner";
    case Tunnelling::eckart: return "eckart";
  }
  return "none";
}

double wignerKappa(double imaginaryFrequency, double temperature) {
  const double u = imaginaryFrequency / (wavenumbersPerKelvin * temperature);
  return 1 + u * u / 24;
}

double eckartLogTransmission(const EckartBarrier& barrier, double energy) {
  if (!(energy > lowestEnergy(barrier))) return minusInfinity;
  const Shape shape = shapeOf(barrier);
  const double a = pi * shape.c * std::sqrt(energy);
  const double b = pi * shape.c * std::sqrt(energy - barrier.reactionEnergy);
  const double denominator = logSum(2 * logSinh((a + b) / 2), logHalfAngleTerm(shape));
  return std::min(0.0, logSinh(a) + logSinh(b) - denominator);
}

double eckartTransmission(const EckartBarrier& barrier, double energy) {
  return std::exp(eckartLogTransmission(barrier, energy));
}

double eckartReflection(const EckartBarrier& barrier, double energy) {
  if (!(energy > lowestEnergy(barrier))) return 1;
  const Shape shape = shapeOf(barrier);
  const double a = pi * shape.c * std::sqrt(energy);
  const double b = pi * shape.c * std::sqrt(energy - barrier.reactionEnergy);
  const double term = logHalfAngleTerm(shape);
  const double difference = std::fabs(a - b) / 2;
  const double numerator = difference == 0 ? term : logSum(2 * logSinh(difference), term);
  return std::min(1.0, std::exp(numerator - logSum(2 * logSinh((a + b) / 2), term)));
}

double eckartTransmissionError(const EckartBarrier& barrier, double energy) {
  if (!(energy > lowestEnergy(barrier))) return 0;
  const Shape shape = shapeOf(barrier);
  const double a = pi * shape.c * std::sqrt(energy);
  const double b = pi * shape.c * std::sqrt(energy - barrier.reactionEnergy);
  return 64 * (a + b + pi * std::sqrt(std::fabs(shape.dSquared)) + 4) * unitRoundoff;
}

namespace {

// Gauss-Kronrod's 15 points on [-1, 1], with the 7-point Gauss rule in
// its even nodes: their difference estimates the error of a panel.
constexpr std::array<double, 8> kronrodNodes = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851, 0.864864423359769072789712788640926,
    0.741531185599394439863864773280788, 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.000000000000000000000000000000000};
constexpr std::array<double, 8> kronrodWeights = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
    0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr std::array<double, 4> gaussWeights = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780, 0.381830050505118944950369775488975,
    0.417959183673469387755102040816327};

struct Panel {
  double from, to, value, error;
  bool operator<(const Panel& other) const { return error < other.error; }
};

template <class Integrand>
Panel panelOf(const Integrand& f, double from, double to) {
  const double half = (to - from) / 2;
  const double middle = from + half;
  const double centre = f(middle);
  double kronrod = kronrodWeights[7] * centre;
  double gauss = gaussWeights[3] * centre;
  for (std::size_t i = 0; i < 7; ++i) {
    const double sum = f(middle - half * kronrodNodes[i]) + f(middle + half * kronrodNodes[i]);
    kronrod += kronrodWeights[i] * sum;
    if (i % 2 == 1) gauss += gaussWeights[i / 2] * sum;
  }
  return {from, to, kronrod * half, std::fabs((kronrod - gauss) * half)};
}

// The integral of f over [from, to] to `relative` of itself: the panel of
// the largest error estimate halved until their sum is within it.
template <class Integrand>
double integrate(const Integrand& f, double from, double to, int startPanels, double relative) {
  std::priority_queue<Panel> panels;
  double value = 0;
  double error = 0;
  for (int i = 0; i < startPanels; ++i) {
    const Panel panel = panelOf(f, from + (to - from) * i / startPanels, from + (to - from) * (i + 1) / startPanels);
    value += panel.value;
    error += panel.error;
    panels.push(panel);
  }
  for (int split = 0; split < 20000 && error > relative * std::fabs(value); ++split) {
    const Panel worst = panels.top();
    panels.pop();
    const double middle = (worst.from + worst.to) / 2;
    const Panel left = panelOf(f, worst.from, middle);
    const Panel right = panelOf(f, middle, worst.to);
    value += left.value + right.value - worst.value;
    error += left.error + right.error - worst.error;
    panels.push(left);
    panels.push(right);
  }
  return value;
}

}  // namespace

double eckartKappa(const EckartBarrier& barrier, double temperature) {
  assert(temperature > 0 && std::isfinite(temperature));
  const double kT = wavenumbersPerKelvin * temperature;
  const double lowest = lowestEnergy(barrier);
  // Past the top P is near 1 and the weight falls as e^(-E / kT): 45 kT
  // past it leaves out less than e^-45 of what P(V1) e^0 kT alone gives.
  const double highest = std::max(barrier.height, lowest) + 45 * kT;
  const double reach = std::sqrt(highest - lowest);
  // ln of the integrand in t, E = lowest + t^2, dE = 2 t dt.
  const auto logIntegrand = [&](double t) {
    if (!(t > 0)) return minusInfinity;
    const double energy = lowest + t * t;
    return std::log(2 * t) + eckartLogTransmission(barrier, energy) + (barrier.height - energy) / kT;
  };
  // Its largest value, found on a fine scan and refined by golden sections:
  // the integrand is scaled by it, so that it neither overflows nor vanishes.
  constexpr int scan = 4096;
  double best = minusInfinity;
  int at = 0;
  for (int i = 1; i <= scan; ++i) {
    const double value = logIntegrand(reach * i / scan);
    if (value > best) best = value, at = i;
  }
  double low = reach * std::max(at - 1, 0) / scan;
  double high = reach * std::min(at + 1, scan) / scan;
  for (int i = 0; i < 100; ++i) {
    const double left = high - (high - low) * 0.6180339887498949;
    const double right = low + (high - low) * 0.6180339887498949;
    if (logIntegrand(left) < logIntegrand(right)) {
      low = left;
    } else {
      high = right;
    }
  }
  best = std::max(best, logIntegrand((low + high) / 2));
  const auto scaled = [&](double t) { return std::exp(logIntegrand(t) - best); };
  const double integral = integrate(scaled, 0, reach, 64, 1e-10);
  return std::exp(std::log(integral) + best - std::log(kT));
}

}  // namespace vibcnt
