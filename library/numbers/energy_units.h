#pragma once

#include "vibcnt/count.h"
#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"
#include "vibcnt/grid.h"

// Energies given in a unit of their own, placed on cells of cm-1 exactly.
namespace vibcnt::detail {

// Where an energy falls among the cells: the cell at or below it,
// floor(energy / cell) (2^128 - 1 past that), and how far past that
// cell's energy it lies.
struct CellPosition {
  Count below = 0;
  bool onCell = true;       // energy / cell is a whole number
  bool halfOrMore = false;  // the fraction past `below` is at least a half
};

// energy in `unit` over `cell` cm-1, with the unit's exact rational from
// the defined SI constants.
//   (2.5, cm-1, 1) -> below 2, half or more   (1, kJ/mol, 1) -> below 83
// requires energy >= 0, cell > 0
CellPosition cellPositionOf(Decimal energy, EnergyUnit unit, Decimal cell);

// The cell the energy goes to by `rounding`: nearest (ties up), down, up.
Count roundedCell(const CellPosition& position, Rounding rounding);

}  // namespace vibcnt::detail
