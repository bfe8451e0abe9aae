#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"
#include "vibcnt/molecule.h"

// A network of wells, transition states and products under collisions with
// a bath gas: what a master equation is solved over. A network file is read
// in the molecule file's grammar (vibcnt/molecule.h): a keyword, its
// positional values, then NAME=VALUE, keywords and names in any case, "#"
// to the end of the line a comment. Energies take a unit as --top does
// (cm-1 where none is written); each molecule file is named relative to the
// network file's folder.
//
//   well ROOH rooh.txt energy=0 diameter=5.2 well-depth=450
//   well QOOH qooh.txt energy=14.1kcal/mol diameter=5.2 well-depth=450
//   product OH+X oh.txt x.txt energy=-10kcal/mol
//   barrier ROOH QOOH ts1.txt energy=29kcal/mol [paths=2]
//   barrier QOOH OH+X ts2.txt energy=23kcal/mol
//   bath N2 mass=28.014 diameter=3.74 well-depth=82
//   transfer exponential down=200 [exponent=0.85] [reference=298]
//   transfer strong
//   grain 50               # cm-1, a whole number of cells
//   ceiling 40000          # cm-1 above the network's zero
//
// Names are matched in any case and kept as the file writes them.
namespace vibcnt {

// Lennard-Jones parameters: sigma in Å, epsilon / k in K.
struct LennardJones {
  double diameter = 0;
  double wellDepth = 0;
};

struct NetworkWell {
  std::string name;
  std::string file;  // as the network file gives it
  Molecule molecule;
  double energy = 0;  // its ground level, cm-1 from the network's zero
  LennardJones collider;
  std::size_t line = 0;
};

struct NetworkProduct {
  std::string name;
  std::vector<std::string> files;  // one or two fragments
  std::vector<Molecule> fragments;
  double energy = 0;  // cm-1, the fragments' ground levels together
  std::size_t line = 0;
};

// A transition state between a well and a well or a product: its file's
// molecule without its one imaginary mode, the reaction coordinate.
struct NetworkBarrier {
  std::size_t from = 0;  // a well
  std::size_t to = 0;    // a well, or a product where toProduct
  bool toProduct = false;
  std::string file;
  Molecule molecule;
  double energy = 0;  // the transition state's ground level, cm-1
  Decimal paths{1};   // the reaction path degeneracy
  std::size_t line = 0;
};

struct BathGas {
  std::string name;
  double mass = 0;  // amu
  LennardJones collider;
  std::size_t line = 0;
};

// The energy a collision takes: exponential down, whose mean energy
// transferred in a downward collision is down (T / reference)^exponent
// (cm-1), or the strong collider, which leaves each well at its thermal
// distribution.
enum class TransferModel { exponentialDown, strongCollision };
struct EnergyTransfer {
  TransferModel model = TransferModel::exponentialDown;
  double down = 0;  // cm-1 at the reference temperature
  double exponent = 0;
  double reference = 298;  // K
  std::size_t line = 0;
  // <Delta E>down at `temperature`, cm-1.
  double meanDown(double temperature) const;
};

struct Network {
  std::string path;  // the file it was read from
  std::vector<NetworkWell> wells;
  std::vector<NetworkProduct> products;
  std::vector<NetworkBarrier> barriers;
  BathGas bath;
  EnergyTransfer transfer;
  std::optional<double> grain;    // cm-1
  std::optional<double> ceiling;  // cm-1 from the network's zero
};

// A network file refused: its path, the line (from 1; 0 for what no line
// holds, a part missing) and why. A molecule file refused is named in the
// reason, with its own line.
class VIBCNT_API NetworkReadError : public std::runtime_error {
 public:
  NetworkReadError(std::string path, std::size_t line, const std::string& reason)
      : std::runtime_error(reason), path_(std::move(path)), line_(line) {}
  const std::string& path() const { return path_; }
  std::size_t line() const { return line_; }

 private:
  std::string path_;
  std::size_t line_;
};

// Reads a network file ("-" for standard input, its molecule files named
// from the working folder) and every molecule file it names. Throws
// NetworkReadError for a line it does not take, an unknown name, two of
// one name, a barrier below either of its ends or two between the same
// ends, a well without a mass or Lennard-Jones parameters, a well no
// barrier reaches, a network with no barrier, no bath or no transfer.
VIBCNT_API Network readNetworkFile(const std::string& path);

// The index of the named well, then product (wells.size() + its index),
// in any case; none for a name the network does not have.
VIBCNT_API std::optional<std::size_t> speciesIndex(const Network& network, std::string_view name);

}  // namespace vibcnt
