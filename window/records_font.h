#pragma once

#include <QFont>
#include <QStringList>

// The font the records and the About box's table are shown in: their
// columns line up only where every character is as wide as every other.
namespace vibcnt::program {

// Whether `font`, as the system resolves it, sets every character at one
// width: its resolved family says so, and a narrow letter is as wide as a
// broad one.
bool isFixedPitch(const QFont& font);

// `system` where it is of fixed pitch; otherwise the first of `families`
// that is, at the system font's size (the well-known monospaced families
// first, then any other), and `system` where none is.
QFont fixedPitchFont(const QFont& system, const QStringList& families);

// The system's fixed font, checked, from the families installed.
QFont recordsFont();

}  // namespace vibcnt::program
