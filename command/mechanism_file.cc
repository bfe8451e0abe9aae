/*
 * Builds the text of a mechanism as one string, from a single Arrhenius fit or a list of
 * pressure-dependent reactions, in YAML or in Chemkin's form. Small shared formatters give both
 * forms the same style of numbers, and energies and pressures are converted for Chemkin at the
 * point of writing. The writers insert names and deviation texts as given, so isSpeciesName and
 * deviationText have their place before them.
 */
#include "command/mechanism_file.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace vibcnt::command {
namespace {

// The shortest decimal that reads back to the double, with a point: "1e+13"
// becomes "1.0e+13", "5" "5.0".
std::string withPoint(double value) {
  // The shortest form of a double takes at most 24 characters, sign and exponent included, so 40
  // hold it and the conversion cannot run out of room.
  char digits[40];
  std::string text(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  if (text.find_first_of(".n") != std::string::npos) return text;  // has one, or is inf or nan
  const std::size_t exponent = text.find('e');
  text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
  return text;
}

// Leaves a whole number without a point (300 stays "300"), as this goes into a comment for people
// and not into a field that a parser must take as a float.
std::string shortest(double value) {
  char digits[40];
  return {digits, std::to_chars(digits, digits + sizeof digits, value).ptr};
}

std::string joined(const std::vector<std::string>& names, std::string_view between) {
  std::string text;
  for (const std::string& name : names) text.append(text.empty() ? "" : between).append(name);
  return text;
}

// The sentence carries no comment sign: yamlOf puts "# " before it and chemkinOf "! ".
std::string fittedOver(const FittedReaction& reaction) {
  std::string said = std::string(reaction.modified ? "the modified Arrhenius form" : "the Arrhenius form") +
                     " fitted over " + shortest(reaction.lowest) + " to " + shortest(reaction.highest) +
                     " K, largest deviation ";
  return said + reaction.deviation + "%";
}

// Turns J/mol into cal/mol: 4184 J/mol come to about 1000 cal/mol.
constexpr double caloriesPerJoule = 1 / 4.184;
constexpr double pascalsPerAtmosphere = 101325;

// The braces are left to the caller, because a PLOG entry puts its pressure inside the same
// braces.
std::string arrheniusYaml(const ArrheniusRate& rate) {
  return "A: " + withPoint(rate.a) + ", b: " + withPoint(rate.n) + ", Ea: " + withPoint(rate.activationEnergy);
}

std::string arrheniusChemkin(const ArrheniusRate& rate) {
  return withPoint(rate.a) + " " + withPoint(rate.n) + " " + withPoint(rate.activationEnergy * caloriesPerJoule);
}

}  // namespace

// `comment` has to be a single line: one "#" stands before it, and a line break would put the rest
// among the YAML.
std::string falloffYamlOf(const std::vector<FalloffReaction>& reactions, const std::string& comment) {
  std::string text =
      "# " + comment + "\nunits: {length: cm, time: s, quantity: mol, activation-energy: J/mol}\nreactions:\n";
  for (const FalloffReaction& reaction : reactions) {
    const std::string products = joined(reaction.products, " + ");
    // One generic lambda serves the three forms. `if constexpr` discards the branches whose
    // members the current rate type lacks, which would not compile under a plain `if`; the last
    // branch is Chebyshev's by elimination.
    std::visit(
        [&](const auto& rate) {
          using Rate = std::decay_t<decltype(rate)>;
          text += "# largest deviation " + reaction.deviation + "%\n";
          if constexpr (std::is_same_v<Rate, PlogRate>) {
            text += "- equation: " + reaction.reactant + " => " + products +
                    "\n  type: pressure-dependent-Arrhenius\n  rate-constants:\n";
            // The two lists run in parallel: rates[k] belongs to pressures[k], so there must be a
            // rate for each pressure.
            for (std::size_t k = 0; k < rate.pressures.size(); ++k) {
              text += "  - {P: " + withPoint(rate.pressures[k]) + " Pa, " + arrheniusYaml(rate.rates[k]) + "}\n";
            }
          } else if constexpr (std::is_same_v<Rate, TroeRate>) {
            // T2 is optional in Troe's form: without it the key is left out altogether, not
            // written as zero.
            text += "- equation: " + reaction.reactant + " (+M) => " + products + " (+M)\n  type: falloff\n" +
                    "  low-P-rate-constant: {" + arrheniusYaml(rate.low) + "}\n  high-P-rate-constant: {" +
                    arrheniusYaml(rate.high) + "}\n  Troe: {A: " + withPoint(rate.alpha) +
                    ", T3: " + withPoint(rate.t3) + ", T1: " + withPoint(rate.t1) +
                    (rate.t2 ? ", T2: " + withPoint(*rate.t2) : std::string()) + "}\n";
          } else {
            // Pressures carry their unit in the text, since the units block at the top names none
            // for pressure.
            text += "- equation: " + reaction.reactant + " => " + products + "\n  type: Chebyshev\n" +
                    "  temperature-range: [" + withPoint(rate.tMin) + ", " + withPoint(rate.tMax) + "]\n" +
                    "  pressure-range: [" + withPoint(rate.pMin) + " Pa, " + withPoint(rate.pMax) + " Pa]\n  data:\n";
            for (const std::vector<double>& row : rate.coefficients) {
              std::string line;
              for (const double a : row) line.append(line.empty() ? "" : ", ").append(withPoint(a));
              text += "  - [" + line + "]\n";
            }
          }
        },
        reaction.rate);
  }
  return text;
}

// The REACTIONS line names no units, so the numbers must be in Chemkin's defaults: hence energies
// go through arrheniusChemkin and pressures are divided by the atmosphere.
std::string falloffChemkinOf(const std::vector<FalloffReaction>& reactions, const std::string& comment) {
  std::string text = "! " + comment + "\nREACTIONS\n";
  for (const FalloffReaction& reaction : reactions) {
    const std::string products = joined(reaction.products, "+");
    text += "! largest deviation " + reaction.deviation + "%\n";
    std::visit(
        [&](const auto& rate) {
          using Rate = std::decay_t<decltype(rate)>;
          if constexpr (std::is_same_v<Rate, PlogRate>) {
            // The line's own rate is the highest pressure's; PLOG replaces it.
            text += reaction.reactant + "=>" + products + " " + arrheniusChemkin(rate.rates.back()) + "\n";
            for (std::size_t k = 0; k < rate.pressures.size(); ++k) {
              text += "PLOG / " + withPoint(rate.pressures[k] / pascalsPerAtmosphere) + " " +
                      arrheniusChemkin(rate.rates[k]) + " /\n";
            }
          } else if constexpr (std::is_same_v<Rate, TroeRate>) {
            // The high-pressure limit stands on the reaction line and the low one after LOW, the
            // reverse of the order in the YAML.
            text += reaction.reactant + "(+M)=>" + products + "(+M) " + arrheniusChemkin(rate.high) + "\nLOW / " +
                    arrheniusChemkin(rate.low) + " /\nTROE / " + withPoint(rate.alpha) + " " + withPoint(rate.t3) +
                    " " + withPoint(rate.t1) + (rate.t2 ? " " + withPoint(*rate.t2) : std::string()) + " /\n";
          } else {
            // The 1.0 0.0 0.0 only fills the three places a reaction line must have; the rate
            // comes from the coefficients. front() needs a row, and its length is given as that of
            // all rows.
            text += reaction.reactant + "(+M)=>" + products + "(+M) 1.0 0.0 0.0\nTCHEB / " + withPoint(rate.tMin) +
                    " " + withPoint(rate.tMax) + " /\nPCHEB / " + withPoint(rate.pMin / pascalsPerAtmosphere) + " " +
                    withPoint(rate.pMax / pascalsPerAtmosphere) + " /\nCHEB / " +
                    std::to_string(rate.coefficients.size()) + " " + std::to_string(rate.coefficients.front().size()) +
                    " /\n";
            for (const std::vector<double>& row : rate.coefficients) {
              text += "CHEB /";
              for (const double a : row) text += " " + withPoint(a);
              text += " /\n";
            }
          }
        },
        reaction.rate);
  }
  return text + "END\n";
}

std::string deviationText(double percent) {
  char digits[32];
  // Zero has no logarithm, and infinity and NaN have no third digit; they are printed as they are.
  if (percent > 0 && std::isfinite(percent)) {
    // The step is one unit of the third significant digit: 12.341 lies in the tens, so the step is
    // 0.1, its 123.41 steps go up to 124, and the text is "12.4".
    const double step = std::pow(10.0, std::floor(std::log10(percent)) - 2);
    // The factor just under 1 absorbs the noise of the division: if 2.5 / 0.01 came out a hair
    // over 250, ceil alone would say 2.51.
    percent = std::ceil(percent / step * (1 - 1e-15)) * step;
  }
  return {digits, std::to_chars(digits, digits + sizeof digits, percent, std::chars_format::general, 3).ptr};
}

bool isSpeciesName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Bytes above 127 are refused whether char is signed (then they are below the blank) or
    // unsigned (then above '~').
    if (c <= ' ' || c > '~' || c == '=' || c == '<' || c == '>' || c == '+' || c == '!' || c == '#' || c == ',' ||
        c == ':' || c == '{' || c == '}' || c == '[' || c == ']') {
      return false;
    }
  }
  return true;
}

std::string speciesNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes, so "a.b.log" gives "a.b", and a name that starts with its only
  // dot is kept whole.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return isSpeciesName(name) ? std::string(name) : std::string();
}

// `modified` changes only the wording of the comment: b is written in either case, so the plain
// form relies on fit.n being 0.
std::string yamlOf(const FittedReaction& reaction) {
  return "# " + fittedOver(reaction) +
         "\nunits: {length: cm, time: s, quantity: mol, activation-energy: J/mol}\n"
         "reactions:\n- equation: " +
         joined(reaction.reactants, " + ") + " => " + joined(reaction.products, " + ") +
         "\n  rate-constant: {A: " + withPoint(reaction.fit.a) + ", b: " + withPoint(reaction.fit.n) +
         ", Ea: " + withPoint(reaction.fit.activationEnergy) + "}\n";
}

std::string chemkinOf(const FittedReaction& reaction) {
  return "! " + fittedOver(reaction) + "\nREACTIONS\n" + joined(reaction.reactants, "+") + "=>" +
         joined(reaction.products, "+") + " " + withPoint(reaction.fit.a) + " " + withPoint(reaction.fit.n) + " " +
         withPoint(reaction.fit.activationEnergy / 4.184) + "\nEND\n";
}

}  // namespace vibcnt::command
