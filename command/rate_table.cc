#include "command/rate_table.h"

#include "command/state_table.h"

namespace vibcnt::command {

void appendRateRecord(std::string& out, const StateCount& reactant, const RateConstants& rates, std::size_t j) {
  appendEnergy(out, reactant.energy(j), rates.energy[j]);
  for (const auto* values : {&rates.k, &rates.kLow, &rates.kHigh}) {
    out += ',';
    appendShortest(out, (*values)[j]);
  }
  out += ',';
  if (!rates.exactW[j] || !appendExactQuotient(out, *rates.exactW[j], rates.wDivisor)) appendShortest(out, rates.w[j]);
  out += ',';
  appendShortest(out, rates.density.density[j]);
  out += ',';
  appendWindowWidth(out, reactant, rates.density, j);
  out += '\n';
}

}  // namespace vibcnt::command
