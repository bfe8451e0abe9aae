/*
 * Reads a molecule from a descriptor, a path or a text in memory, each ending in the same
 * MoleculeReading. Its line() takes the lines in order, numbered from 1, and settles as it goes
 * whether they are a molecule file or a program's output; finish() then gives the molecule or
 * throws what is wrong with it. Refusals are MoleculeReadErrors that carry a line number, or 0
 * where no one line is at fault.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "library/numbers/line_reader.h"
#include "library/reading/molecule_file.h"
#include "library/reading/quantum_chemistry_output.h"
#include "vibcnt/molecule.h"

namespace vibcnt {
namespace {

using detail::OutputReader;

// Within the first lines an output names the program that wrote it; a
// molecule file's first oscillator comes before any such line could.
constexpr std::size_t linesToTellAnOutput = 200;

// Reading a molecule a line at a time, its kind told from its content: a
// line that names Gaussian or ORCA makes it an output; a first line that is
// an oscillator, a molecule file. A line that is neither is held against
// the file only once no output has named itself within the first lines.
class MoleculeReading {
 public:
  explicit MoleculeReading(const ReadOptions& options) : options_(options) {}

  void line(std::string_view text, std::size_t number) {
    if (output_) {
      output_->line(text, number);
      return;
    }
    if (!isFile_) {
      if (const std::optional<MoleculeSource> source = detail::outputSourceOf(text)) {
        // What file_ gathered before the banner is dropped, as finish() looks at output_ first.
        output_.emplace(*source);
        output_->line(text, number);
        return;
      }
      if (firstRefusal_) {
        if (number >= linesToTellAnOutput) throw *firstRefusal_;
        return;
      }
    }
    try {
      detail::readMoleculeFileLine(file_, state_, text, number, options_);
    } catch (const MoleculeReadError& refusal) {
      // Once the input is known to be a molecule file, no banner can excuse the line. Before that
      // the refusal is held back, and file_, which the line may have changed in part, is never
      // returned: finish() throws the refusal first.
      if (isFile_) throw;
      firstRefusal_ = refusal;
      return;
    }
    // Tested after the whole line is taken, so file_ can pass the limit by what one line holds,
    // itself bounded by the line length.
    if (file_.oscillators.size() > maxMoleculeOscillators) {
      throw MoleculeReadError(number, "the molecule passes " + std::to_string(maxMoleculeOscillators) +
                                          " oscillators, the most a molecule may have");
    }
    // Blank lines, comments and a left-out imaginary mode do not settle the kind, so a banner may
    // still follow them. electronicLine is 0 until such a line is read, since lines count from 1.
    if (!file_.oscillators.empty() || file_.mass || file_.electronicLine != 0) isFile_ = true;
  }

  Molecule finish() {
    if (output_) {
      Molecule molecule = output_->finish(options_);
      if (molecule.oscillators.empty()) {
        throw MoleculeReadError(0, molecule.source == MoleculeSource::gaussian
                                       ? "this Gaussian output holds no frequency to count"
                                       : "this ORCA output holds no frequency to count");
      }
      return molecule;
    }
    if (firstRefusal_) throw *firstRefusal_;
    // A mass alone is enough, which admits a molecule without oscillators; an electronic line
    // alone is not.
    if (file_.oscillators.empty() && !file_.mass) throw MoleculeReadError(0, "no oscillator is given");
    // A member is not moved on return by itself; this leaves file_ spent, so finish() is called
    // once, last.
    return std::move(file_);
  }

 private:
  ReadOptions options_;
  Molecule file_;
  detail::MoleculeFileState state_;
  // Never true together with output_: once it is set, banners are no longer looked for.
  bool isFile_ = false;
  std::optional<OutputReader> output_;
  std::optional<MoleculeReadError> firstRefusal_;
};

}  // namespace

Molecule readMolecule(int fd, const ReadOptions& options) {
  MoleculeReading reading(options);
  detail::LineReader lines(fd);
  std::string_view text;
  for (std::size_t number = 1;; ++number) {
    // `text` points into the reader's buffer and is overwritten by the next call, so the line must
    // be used up before the loop goes round.
    const detail::LineReader::Got got = lines.next(text);
    if (got == detail::LineReader::Got::end) break;
    if (got == detail::LineReader::Got::failed) {
      throw MoleculeReadError(0, std::strerror(lines.error()), lines.error());
    }
    if (got == detail::LineReader::Got::tooLong) {
      // The reader does not step past such a line, and another call would report it again, so
      // reading has to end here.
      throw MoleculeReadError(number, "the line is longer than " + std::to_string(maxMoleculeLineBytes) + " bytes");
    }
    reading.line(text, number);
  }
  return reading.finish();
}

Molecule readMoleculeFile(const std::string& path, const ReadOptions& options) {
  // O_CLOEXEC keeps the descriptor out of programs started meanwhile, and O_NOCTTY keeps a
  // terminal given as the path from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw MoleculeReadError(0, std::strerror(errno), errno);
  // Closes the descriptor when readMolecule throws as well as when it returns.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  return readMolecule(fd, options);
}

// Judges one frequency by the same rules as the readers but reports the outcome as a kind instead
// of throwing. An imaginary mode comes back as its magnitude, unscaled: -512.3 gives 512.3. Where
// the scaled value is not held exactly, the frequency comes back as it was given.
TakenMode takeMode(Decimal frequency, const ReadOptions& options) {
  using Kind = TakenMode::Kind;
  if (frequency.units() == 0) return {Kind::leftOut, frequency};
  if (frequency.units() < 0) {
    return {options.dropImaginary ? Kind::imaginaryLeftOut : Kind::imaginaryRefused,
            Decimal::fromUnits(-frequency.units())};
  }
  if (options.scale == Decimal(1)) return {Kind::oscillator, frequency};
  const std::optional<Decimal> scaled = exactProduct(frequency, options.scale);
  return scaled ? TakenMode{Kind::oscillator, *scaled} : TakenMode{Kind::notHeld, frequency};
}

// In double, so rounded: a constant in GHz is divided by about 29.98, and one already in cm-1 by
// 1.
std::vector<double> rotationalConstantsInWavenumbers(const Molecule& molecule) {
  std::vector<double> constants;
  for (const Decimal constant : molecule.rotationalConstants) {
    constants.push_back(toDouble(constant) / (molecule.rotationalConstantsInGigahertz ? gigahertzPerWavenumber : 1));
  }
  return constants;
}

Molecule readMoleculeText(std::string_view text, const ReadOptions& options) {
  MoleculeReading reading(options);
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.size() > maxMoleculeLineBytes) {
      // `number` still counts the lines before this one, hence the 1 added.
      throw MoleculeReadError(number + 1, "the line is longer than " + std::to_string(maxMoleculeLineBytes) + " bytes");
    }
    reading.line(line, ++number);
    // Steps past the line end too, so "a\n" is one line and not a second, empty one, just as
    // LineReader splits it.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return reading.finish();
}

}  // namespace vibcnt
