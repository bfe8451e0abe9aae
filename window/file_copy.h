#pragma once

#include <QString>

namespace vibcnt::program {

// Copies the file `from` to `to`, byte for byte, through a temporary file in
// the folder of `to` that is renamed over it once it is complete: a copy
// that fails, at any point, leaves no file and no part of one behind, and
// an earlier file `to` as it was. Returns true, or false with the system's
// reason in `why`.
bool copyWholeFile(const QString& from, const QString& to, QString* why);

// `path` with the suffix `suffix` (without its dot) added where it has
// none, or, with `alwaysThis`, where it has any other (case aside).
//   ("plot", "png", true) -> "plot.png"    ("plot.jpg", "png", true) -> "plot.jpg.png"
//   ("a.PNG", "png", true) -> "a.PNG"      ("out", "csv", false) -> "out.csv"
//   ("out.txt", "csv", false) -> "out.txt"
QString withSuffix(const QString& path, const QString& suffix, bool alwaysThis);

}  // namespace vibcnt::program
