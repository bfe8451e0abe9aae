#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "vibcnt/oscillators.h"

// One operation over every kind of oscillator: a visit of the Oscillator
// variant with one handler a kind, so that a kind the handlers leave out is
// a compile error, never a case that falls through to a default.
//
//   const double d = detail::forEachKind(oscillator,
//       [](const Harmonic& h) { ... }, [](const Morse& m) { ... }, ...);
namespace vibcnt::detail {

template <class... Handlers>
struct KindHandlers : Handlers... {
  using Handlers::operator()...;
};

// A handler that does nothing for the kinds it names, and only those: a
// step that concerns some kinds names the others, so that a new kind is
// still a compile error until it is placed.
//   forEachKind(o, [&](const Rotor& r) { ... }, Ignoring<Harmonic, Morse, ...>{});
template <class... Kinds>
struct Ignoring {
  template <class Kind>
  requires(std::is_same_v<Kind, Kinds> || ...) void operator()(const Kind&) const {}
};

template <class... Handlers>
decltype(auto) forEachKind(const Oscillator& oscillator, Handlers&&... handlers) {
  return std::visit(KindHandlers<std::decay_t<Handlers>...>{std::forward<Handlers>(handlers)...}, oscillator);
}

}  // namespace vibcnt::detail
