#include "command/mechanism_file.h"

#include <charconv>

namespace vibcnt::command {
namespace {

// The shortest decimal that reads back to the double, with a point: "1e+13"
// becomes "1.0e+13", "5" "5.0".
std::string withPoint(double value) {
  char digits[40];
  std::string text(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  if (text.find_first_of(".n") != std::string::npos) return text;  // has one, or is inf or nan
  const std::size_t exponent = text.find('e');
  text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
  return text;
}

std::string shortest(double value) {
  char digits[40];
  return {digits, std::to_chars(digits, digits + sizeof digits, value).ptr};
}

std::string joined(const std::vector<std::string>& names, std::string_view between) {
  std::string text;
  for (const std::string& name : names) text.append(text.empty() ? "" : between).append(name);
  return text;
}

std::string fittedOver(const FittedReaction& reaction) {
  std::string said = std::string(reaction.modified ? "the modified Arrhenius form" : "the Arrhenius form") +
                     " fitted over " + shortest(reaction.lowest) + " to " + shortest(reaction.highest) +
                     " K, largest deviation ";
  return said + reaction.deviation + "%";
}

}  // namespace

bool isSpeciesName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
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
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return isSpeciesName(name) ? std::string(name) : std::string();
}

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
