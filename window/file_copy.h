#pragma once

#include <QString>

namespace vibcnt::program {

// Copies the file `from` to `to`, byte for byte, through a temporary file in
// the folder of `to` that is renamed over it once it is complete: a copy
// that fails, at any point, leaves no file and no part of one behind, and
// an earlier file `to` as it was. Returns true, or false with the system's
// reason in `why`.
bool copyWholeFile(const QString& from, const QString& to, QString* why);

}  // namespace vibcnt::program
