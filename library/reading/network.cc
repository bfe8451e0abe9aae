/*
 * Reads a network of wells, products and barriers from a text file, one keyword line at a time,
 * into a Network. readNetworkFile feeds numbered lines to NetworkReading::take, which splits each
 * into a NetworkLine and hands it to the method for its keyword. Barrier lines are only stored
 * there; finish reads them after the last line, when the names they join can be looked up, then
 * checks the network as a whole. The molecule files a line names are read along with that line. A
 * refusal is thrown as a NetworkReadError carrying the path and a line number, 0 where no single
 * line is to blame.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/numbers/line_reader.h"
#include "library/reading/molecule_file.h"
#include "vibcnt/network.h"

namespace vibcnt {
namespace {

// Only ASCII A to Z change, whatever the locale; other bytes, such as those of a UTF-8 letter,
// pass through. Keywords, value names and species names are compared in this form, so "Well" and
// "well" match.
std::string lowered(std::string_view word) {
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// One line of a network file: its keyword, positional words and NAME=VALUE
// pairs, each name taken once and every one taken by the end.
class NetworkLine {
 public:
  // `words` must hold at least one word, as the first is read unchecked for the keyword. Its views
  // are kept, so the text they point into must outlive this object.
  NetworkLine(const std::string& path, std::size_t line, const std::vector<std::string_view>& words)
      : path_(path), line_(line), keyword_(lowered(words[0])) {
    for (std::size_t k = 1; k < words.size(); ++k) {
      // The first '=' splits the word: "energy=12=x" has the name "energy" and the value "12=x". A
      // word with no '=' is positional, and is accepted only before the first named value.
      const std::size_t equals = words[k].find('=');
      if (equals == std::string_view::npos) {
        if (!named_.empty()) fail("'" + quotedText(words[k]) + "' after the named values: each name is NAME=VALUE");
        positional_.push_back(words[k]);
        continue;
      }
      std::string name = lowered(words[k].substr(0, equals));
      // Names are compared lowered, so "Energy=1 energy=2" is a duplicate. The value keeps its
      // case.
      for (const auto& [known, value] : named_) {
        if (known == name) fail("'" + name + "' is given twice");
      }
      named_.emplace_back(std::move(name), words[k].substr(equals + 1));
    }
  }

  const std::string& keyword() const { return keyword_; }
  std::size_t line() const { return line_; }

  [[noreturn]] void fail(const std::string& reason) const { throw NetworkReadError(path_, line_, reason); }

  // The positional words, at least `least` and at most `most` of them,
  // each in `what` as a message names them.
  const std::vector<std::string_view>& positional(std::size_t least, std::size_t most, const char* what) const {
    if (positional_.size() < least || positional_.size() > most) {
      fail("a " + keyword_ + " line is '" + keyword_ + " " + what + "'");
    }
    return positional_;
  }

  // Removes the pair it returns, which is what lets done() find the names nobody asked for. `name`
  // must be given in lower case, as the stored names are. The returned view stays good after the
  // erase, since it points into the line's text and not into the list.
  std::optional<std::string_view> take(const std::string& name) {
    for (auto it = named_.begin(); it != named_.end(); ++it) {
      if (it->first != name) continue;
      const std::string_view value = it->second;
      named_.erase(it);
      return value;
    }
    return std::nullopt;
  }

  // A number > 0 named `name`; none where not given.
  std::optional<double> positive(const std::string& name, const char* what) {
    const std::optional<std::string_view> text = take(name);
    if (!text) return std::nullopt;
    return positiveOf(*text, what);
  }

  double positiveOf(std::string_view text, const char* what) const {
    const ParsedDecimal parsed = parseDecimal(text);
    if (parsed.status != DecimalStatus::ok) fail(refusalOf(parsed.status, text, what));
    const double value = toDouble(parsed.value);
    // Written as a negation so that a NaN would be refused too.
    if (!(value > 0)) {
      fail(std::string("the ") + what + " " + quotedText(text) + " is not above 0");
    }
    return value;
  }

  // An energy with its unit, in cm-1; of any sign.
  double energyOf(std::string_view text, const char* what) const {
    const WrittenEnergy written = splitEnergyUnit(text);
    const ParsedDecimal parsed = parseDecimal(written.number);
    if (parsed.status != DecimalStatus::ok) {
      // Quotes the whole text with its unit, though only the number part was parsed, so that the
      // message shows what the file says.
      fail(refusalOf(parsed.status, text, what) + " (an energy in " + energyUnitNames() + ")");
    }
    return wavenumbersOf(parsed.value, written.unit);
  }

  double requiredEnergy(const std::string& name) {
    const std::optional<std::string_view> text = take(name);
    if (!text) fail("a " + keyword_ + " needs its " + name + "=E");
    return energyOf(*text, name.c_str());
  }

  double required(const std::string& name, const char* what) {
    const std::optional<double> value = positive(name, what);
    if (!value) fail("a " + keyword_ + " needs its " + name + "=VALUE");
    return *value;
  }

  // Every named value was taken: one left over is unknown to the keyword.
  void done() const {
    // Erasing keeps the order of the rest, so the name reported is the leftmost unknown one.
    if (!named_.empty()) fail("a " + keyword_ + " line has no '" + named_.front().first + "'");
  }

 private:
  // Refers to the path inside NetworkReading's network, which must not be moved while a
  // NetworkLine is in use.
  const std::string& path_;
  std::size_t line_;
  std::string keyword_;
  std::vector<std::string_view> positional_;
  std::vector<std::pair<std::string, std::string_view>> named_;
};

// The folder a network file's molecule files are named from.
std::string folderOf(const std::string& path) {
  // The slash is kept, so a file name can be appended as it is: "nets/a.net" gives "nets/",
  // "/a.net" gives "/", and "a.net" gives an empty folder, meaning the working one.
  if (path == "-") return {};
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Builds one Network: call take for each line in file order, then finish once. After a throw the
// network may be half filled, so the object is to be dropped.
class NetworkReading {
 public:
  explicit NetworkReading(const std::string& path) : folder_(folderOf(path)) { network_.path = path; }

  void take(std::string_view text, std::size_t number) {
    // A '#' starts a comment wherever it stands, even inside a word, so a file name cannot hold
    // one.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    const std::vector<std::string_view> words = detail::wordsOf(text);
    if (words.empty()) return;
    // Barrier lines are split here as well, so a name given twice on one is refused at once; the
    // rest of their checks wait for finish.
    NetworkLine line(network_.path, number, words);
    const std::string& keyword = line.keyword();
    if (keyword == "well") {
      well(line);
    } else if (keyword == "product") {
      product(line);
    } else if (keyword == "barrier") {
      // The text is copied, as the view is only lent for this call. Returning here skips done(),
      // because the barrier's values have not been taken yet; barrier() calls it later.
      barrierLines_.emplace_back(number, std::string(text));
      return;
    } else if (keyword == "bath") {
      bath(line);
    } else if (keyword == "transfer") {
      transfer(line);
    } else if (keyword == "grain" || keyword == "ceiling") {
      const auto& values = line.positional(1, 1, "E");
      std::optional<double>& field = keyword == "grain" ? network_.grain : network_.ceiling;
      // An optional already filled marks the repeat, so this test must come before the assignment.
      if (field) line.fail("a second " + keyword + " line");
      field = line.energyOf(values[0], keyword.c_str());
      if (keyword == "grain" && *field <= 0) line.fail("the grain is not above 0");
    } else {
      line.fail("'" + quotedText(words[0]) +
                "' is no line of a network (well, product, barrier, bath, transfer, "
                "grain, ceiling)");
    }
    // Runs after the keyword's method has taken its values. For instance, "transfer strong down=5"
    // is refused here, since the strong model never takes "down".
    line.done();
  }

  // Moves the network out, so it can be called only once. A mistake in a barrier line surfaces
  // after those in other kinds of line, even ones further down, but still with its own line
  // number.
  Network finish() {
    // Barriers are read once every well and product is known, so that a
    // file may give them in any order.
    for (const auto& [number, text] : barrierLines_) {
      NetworkLine line(network_.path, number, detail::wordsOf(text));
      barrier(line);
    }
    const std::string& path = network_.path;
    if (network_.wells.empty()) throw NetworkReadError(path, 0, "the network has no well");
    if (network_.barriers.empty()) throw NetworkReadError(path, 0, "the network has no path: no barrier line");
    // Line numbers start at 1, so a line of 0 means that no such line was read.
    if (network_.bath.line == 0) throw NetworkReadError(path, 0, "the network has no bath line");
    if (network_.transfer.line == 0) throw NetworkReadError(path, 0, "the network has no transfer line");
    // A well counts as reached from either end of a barrier. `to` is compared only when the
    // barrier does not lead to a product, because otherwise it indexes the products: product 0
    // must not pass for well 0.
    for (std::size_t w = 0; w < network_.wells.size(); ++w) {
      const bool reached = std::any_of(network_.barriers.begin(), network_.barriers.end(),
                                       [&](const auto& b) { return b.from == w || (!b.toProduct && b.to == w); });
      if (!reached) {
        throw NetworkReadError(path, network_.wells[w].line,
                               "no barrier reaches the well " + network_.wells[w].name + ": it has no path");
      }
    }
    return std::move(network_);
  }

 private:
  // Wells and products share one set of names, compared without regard to case, because a barrier
  // names its ends without saying which kind they are.
  void checkNewName(const NetworkLine& line, std::string_view name) {
    if (speciesIndex(network_, name)) line.fail("the name " + quotedText(name) + " is given twice");
  }

  // Reads a molecule file named on `line`. A relative name is taken from the network file's
  // folder, an absolute one as it stands. With `transitionState` set, imaginary modes are dropped
  // from the molecule but still listed, so that more than one can be refused.
  Molecule molecule(const NetworkLine& line, std::string_view file, bool transitionState) const {
    ReadOptions options;
    options.dropImaginary = transitionState;
    const std::string path = file.front() == '/' ? std::string(file) : folder_ + std::string(file);
    Molecule read;
    try {
      read = readMoleculeFile(path, options);
    } catch (const MoleculeReadError& refusal) {
      // The refusal is rethrown against the network's line, with the place in the molecule file
      // inside the message, as in "FILE:4: reason". A system error is given in the system's words.
      std::string where = quotedName(file);
      if (refusal.line() != 0) where += ":" + std::to_string(refusal.line());
      line.fail(where + ": " + (refusal.systemError() != 0 ? std::strerror(refusal.systemError()) : refusal.what()));
    }
    if (transitionState && read.imaginaryFrequencies.size() > 1) {
      line.fail(quotedName(file) + ": a transition state has one imaginary mode, its reaction coordinate; this has " +
                std::to_string(read.imaginaryFrequencies.size()));
    }
    return read;
  }

  // Both values are taken before either is tested, and both are required. They are stored as
  // written, the diameter in Å and the well depth in K, unlike energies, which are turned into
  // cm-1.
  static LennardJones collider(NetworkLine& line, const std::string& whose) {
    const std::optional<double> diameter = line.positive("diameter", "diameter");
    const std::optional<double> wellDepth = line.positive("well-depth", "well depth");
    if (!diameter || !wellDepth) {
      line.fail(whose + " needs its Lennard-Jones parameters, diameter=Å and well-depth=K");
    }
    return {*diameter, *wellDepth};
  }

  void well(NetworkLine& line) {
    const auto& values = line.positional(2, 2, "NAME FILE energy=E diameter=Å well-depth=K");
    checkNewName(line, values[0]);
    NetworkWell well;
    well.name = values[0];
    well.file = values[1];
    well.line = line.line();
    well.energy = line.requiredEnergy("energy");
    well.collider = collider(line, "the well " + well.name);
    well.molecule = molecule(line, values[1], false);
    // Asked of wells only; a product's fragments may come without a mass.
    if (!well.molecule.mass) {
      line.fail(quotedName(values[1]) + ": the well " + well.name +
                " needs its mass for its collisions: a mass line, or an output that prints it");
    }
    network_.wells.push_back(std::move(well));
  }

  void product(NetworkLine& line) {
    const auto& values = line.positional(2, 3, "NAME FILE [FILE2] energy=E");
    checkNewName(line, values[0]);
    NetworkProduct product;
    product.name = values[0];
    product.line = line.line();
    product.energy = line.requiredEnergy("energy");
    // The words after the name are one or two fragment files. `files` and `fragments` are filled
    // together, so the same index in both is the same fragment.
    for (std::size_t k = 1; k < values.size(); ++k) {
      product.files.emplace_back(values[k]);
      product.fragments.push_back(molecule(line, values[k], false));
    }
    network_.products.push_back(std::move(product));
  }

  // Needs every well and product already in the network, so only finish calls it. The path's own
  // values are checked first, then its ends, and its molecule file is read last.
  void barrier(NetworkLine& line) {
    const auto& values = line.positional(3, 3, "FROM TO FILE energy=E [paths=L]");
    NetworkBarrier barrier;
    barrier.line = line.line();
    barrier.file = values[2];
    barrier.energy = line.requiredEnergy("energy");
    if (const std::optional<std::string_view> paths = line.take("paths")) {
      const ParsedDecimal parsed = parseDecimal(*paths);
      if (parsed.status != DecimalStatus::ok) line.fail(refusalOf(parsed.status, *paths, "paths"));
      // Tested on the Decimal itself, and stored as one, so the number of paths is not rounded to
      // a double. Without "paths" the field keeps its default.
      if (parsed.value.units() <= 0) line.fail("the paths " + quotedText(*paths) + " are not above 0");
      barrier.paths = parsed.value;
    }
    line.done();
    const std::size_t wells = network_.wells.size();
    // These indexes count the wells first and the products after them. With 2 wells and 1 product,
    // the product is 2, which becomes toProduct with `to` 0 further down.
    const std::optional<std::size_t> from = speciesIndex(network_, values[0]);
    const std::optional<std::size_t> to = speciesIndex(network_, values[1]);
    for (const auto& [index, name] : {std::pair{from, values[0]}, std::pair{to, values[1]}}) {
      if (!index) line.fail("no well or product is named " + quotedText(name));
    }
    if (*from >= wells) {
      if (*to >= wells) line.fail("a barrier joins a well to a well or a product; both ends are products");
      line.fail("a barrier runs from a well: give the well " + quotedText(values[1]) + " first");
    }
    // Compared while both are still combined indexes; after the split below, a well and a product
    // could share a number.
    if (*from == *to) line.fail("a barrier joins two ends; both are " + quotedText(values[0]));
    barrier.from = *from;
    barrier.toProduct = *to >= wells;
    barrier.to = barrier.toProduct ? *to - wells : *to;
    // `k` is an index within its own list, not the combined one.
    const auto endName = [&](bool isProduct, std::size_t k) {
      return isProduct ? network_.products[k].name : network_.wells[k].name;
    };
    for (const auto& [isProduct, k] : {std::pair{false, barrier.from}, std::pair{barrier.toProduct, barrier.to}}) {
      const double end = isProduct ? network_.products[k].energy : network_.wells[k].energy;
      // All energies are in cm-1 on one scale here, so they compare directly. A barrier level with
      // its end is accepted.
      if (barrier.energy < end) {
        line.fail("the barrier lies below its end " + endName(isProduct, k) + " (" + std::to_string(barrier.energy) +
                  " cm-1 against " + std::to_string(end) + " cm-1)");
      }
    }
    for (const NetworkBarrier& other : network_.barriers) {
      // Between two wells, A to B and B to A are the same barrier. The reverse is not tried for a
      // product, whose index belongs to another list.
      const bool same = other.toProduct == barrier.toProduct &&
                        ((other.from == barrier.from && other.to == barrier.to) ||
                         (!barrier.toProduct && other.from == barrier.to && other.to == barrier.from));
      if (same) {
        line.fail("a second barrier between " + endName(false, barrier.from) + " and " +
                  endName(barrier.toProduct, barrier.to) + " (the first on line " + std::to_string(other.line) + ")");
      }
    }
    barrier.molecule = molecule(line, values[2], true);
    network_.barriers.push_back(std::move(barrier));
  }

  void bath(NetworkLine& line) {
    const auto& values = line.positional(1, 1, "NAME mass=M diameter=Å well-depth=K");
    // The line number doubles as the mark that a bath was given.
    if (network_.bath.line != 0) {
      line.fail("a second bath line (the first on line " + std::to_string(network_.bath.line) + ")");
    }
    network_.bath.name = values[0];
    network_.bath.line = line.line();
    network_.bath.mass = line.required("mass", "mass");
    network_.bath.collider = collider(line, "the bath " + network_.bath.name);
  }

  void transfer(NetworkLine& line) {
    // The text closes and reopens the quotes that positional() puts around it, so the message
    // reads as two quoted forms, one for each model.
    const auto& values = line.positional(1, 1, "exponential down=E [exponent=n] [reference=T]' or 'transfer strong");
    if (network_.transfer.line != 0) {
      line.fail("a second transfer line (the first on line " + std::to_string(network_.transfer.line) + ")");
    }
    EnergyTransfer& transfer = network_.transfer;
    transfer.line = line.line();
    const std::string model = lowered(values[0]);
    if (model == "strong") {
      transfer.model = TransferModel::strongCollision;
      return;
    }
    if (model != "exponential")
      line.fail("the transfer model " + quotedText(values[0]) + " is none of exponential, strong");
    transfer.model = TransferModel::exponentialDown;
    const std::optional<std::string_view> down = line.take("down");
    if (!down) line.fail("an exponential transfer needs its down=E");
    transfer.down = line.energyOf(*down, "down");
    // energyOf allows any sign, so the sign is checked here.
    if (!(transfer.down > 0)) line.fail("the down energy " + quotedText(*down) + " is not above 0");
    if (const std::optional<std::string_view> exponent = line.take("exponent")) {
      const ParsedDecimal parsed = parseDecimal(*exponent);
      if (parsed.status != DecimalStatus::ok) line.fail(refusalOf(parsed.status, *exponent, "exponent"));
      // The exponent may be zero or negative. It and the reference keep their defaults when not
      // given.
      transfer.exponent = toDouble(parsed.value);
    }
    if (const std::optional<double> reference = line.positive("reference", "reference temperature")) {
      transfer.reference = *reference;
    }
  }

  std::string folder_;
  Network network_;
  // Line number and text, comment already removed.
  std::vector<std::pair<std::size_t, std::string>> barrierLines_;  // read once the ends are known
};

}  // namespace

// Scales `down` by a power of the temperature over the reference: with down 200, reference 300 and
// exponent 0.5, a temperature of 1200 gives 200 * 2 = 400. An exponent of 0 returns `down` without
// using the reference at all.
double EnergyTransfer::meanDown(double temperature) const {
  return exponent == 0 ? down : down * std::pow(temperature / reference, exponent);
}

// Returns a well's index as it is, and a product's after all the wells. A product's number
// therefore shifts whenever a well is added, so it is to be used only once the wells are complete.
std::optional<std::size_t> speciesIndex(const Network& network, std::string_view name) {
  const std::string wanted = lowered(name);
  for (std::size_t k = 0; k < network.wells.size(); ++k) {
    if (lowered(network.wells[k].name) == wanted) return k;
  }
  for (std::size_t k = 0; k < network.products.size(); ++k) {
    if (lowered(network.products[k].name) == wanted) return network.wells.size() + k;
  }
  return std::nullopt;
}

Network readNetworkFile(const std::string& path) {
  // "-" is standard input, its molecule files named from the working folder.
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw NetworkReadError(path, 0, std::strerror(errno));
  detail::LineReader reader(fd);
  NetworkReading reading(path);
  try {
    std::size_t number = 0;
    for (std::string_view text;;) {
      const detail::LineReader::Got got = reader.next(text);
      if (got == detail::LineReader::Got::end) break;
      // Counted before the result is looked at, so that a line too long to read is reported under
      // its own number.
      ++number;
      if (got == detail::LineReader::Got::tooLong) throw NetworkReadError(path, number, "the line is too long");
      if (got == detail::LineReader::Got::failed) throw NetworkReadError(path, 0, std::strerror(reader.error()));
      reading.take(text, number);
    }
  } catch (...) {
    // Closes the file on every refusal, then passes it on unchanged. Standard input was not opened
    // here and stays open.
    if (!standardInput) ::close(fd);
    throw;
  }
  if (!standardInput) ::close(fd);
  // Runs with the network file already closed, so a refusal from here leaves nothing to clean up.
  return reading.finish();
}

}  // namespace vibcnt
