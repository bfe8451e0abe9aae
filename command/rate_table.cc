#include "command/rate_table.h"

#include "command/state_table.h"

namespace vibcnt::command {

void appendRateRecord(std::string& out, const StateCount& reactant, const RateConstants& rates, std::size_t j) {
  const std::size_t e = rates.entry(j);
  appendEnergy(out, reactant.energy(j), rates.energy[e]);
  for (const auto* values : {&rates.k, &rates.kLow, &rates.kHigh}) {
    out += ',';
    appendShortest(out, (*values)[e]);
  }
  out += ',';
  if (!rates.exactW[e] || !appendExactQuotient(out, *rates.exactW[e], rates.wDivisor)) appendShortest(out, rates.w[e]);
  out += ',';
  appendShortest(out, rates.density.density[e]);
  out += ',';
  appendWindowWidth(out, reactant, rates.density, j);
  out += '\n';
}

}  // namespace vibcnt::command
