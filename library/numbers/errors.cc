/*
 * Builds the messages of two exceptions, one for refused input and one for a grid past its memory
 * limit. Each composes its full text once, in the base class's constructor, and keeps the parts as
 * members, so that a caller can word them anew: the molecule file reader puts a line number before
 * the bare reason.
 */
#include "vibcnt/errors.h"

#include <string>
#include <string_view>
#include <utility>

namespace vibcnt {

// `oscillator` counts from 0 and the message from 1: index 2 reads "oscillator 3: ...".
Error::Error(std::optional<std::size_t> oscillator, const std::string& reason, std::string field)
    : std::invalid_argument(oscillator ? "oscillator " + std::to_string(*oscillator + 1) + ": " + reason : reason),
      oscillator_(oscillator),
      reason_(reason),
      field_(std::move(field)) {}

std::string Error::gridField() const {
  constexpr std::pair<std::string_view, std::string_view> spellings[] = {{"maxWork", "max-work"},
                                                                         {"reactionEnergy", "reaction-energy"},
                                                                         {"imaginaryFrequency", "imaginary-frequency"},
                                                                         {"transitionState", "ts"},
                                                                         {"secondReactant", "reactant2"}};
  for (const auto& [name, spelling] : spellings) {
    if (field_ == name) return std::string(spelling);
  }
  return field_;
}

// The std::string around the choice matters: a bare const char* converts to bool before it
// converts to std::string, so the call would pick this same constructor again.
GridTooLarge::GridTooLarge(Count cells, Count bytes, std::uint64_t limit, bool limitIsPhysicalMemory)
    : GridTooLarge(cells, bytes, limit,
                   std::string(limitIsPhysicalMemory ? "the machine's physical memory" : "the limit set")) {}

// Two values of `bytes` are marks, not sizes: 0 says that the system did not give the memory
// although the limit allowed it, and all bits set says that the size passes 128 bits.
GridTooLarge::GridTooLarge(Count cells, Count bytes, std::uint64_t limit, const std::string& limitName)
    : std::runtime_error("a grid of " + toString(cells) + " cells needs " +
                         (bytes == 0 ? std::string("more memory than the system gave it, within the ")
                                     : (bytes == ~Count{0} ? std::string("more than 2^128") : toString(bytes)) +
                                           " bytes, more than the ") +
                         std::to_string(limit) + " bytes of " + limitName),
      cells_(cells),
      bytes_(bytes),
      limit_(limit),
      limitName_(limitName) {}

}  // namespace vibcnt
