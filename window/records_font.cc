/*
 * Finds a font whose characters are equally wide: recordsFont() passes the system's choice and the
 * installed families to fixedPitchFont(), which returns the first that isFixedPitch() confirms.
 */
#include "window/records_font.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace vibcnt::program {

bool isFixedPitch(const QFont& font) {
  const QFontMetrics metrics(font);
  return QFontInfo(font).fixedPitch() &&
         metrics.horizontalAdvance(QStringLiteral("iiii")) == metrics.horizontalAdvance(QStringLiteral("MMMM"));
}

QFont fixedPitchFont(const QFont& system, const QStringList& families) {
  if (isFixedPitch(system)) return system;
  // The families most desktops have, before the rest in the order given.
  QStringList order = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                       QStringLiteral("Noto Sans Mono"), QStringLiteral("Ubuntu Mono")};
  order.erase(std::remove_if(order.begin(), order.end(), [&](const QString& f) { return !families.contains(f); }),
              order.end());
  for (const QString& family : families) {
    if (!order.contains(family)) order.append(family);
  }
  for (const QString& family : order) {
    QFont candidate(family);
    // A size set in points reads -1 in pixels, and the other way round, so one of these two lines
    // applies: at 10 pt the first copies 10 and the second is skipped.
    if (system.pointSizeF() > 0) candidate.setPointSizeF(system.pointSizeF());
    if (system.pixelSize() > 0) candidate.setPixelSize(system.pixelSize());
    candidate.setStyleHint(QFont::TypeWriter);
    // Qt silently resolves a family it cannot match to another one, so the resolved name must be
    // the one asked for.
    if (QFontInfo(candidate).family() == family && isFixedPitch(candidate)) return candidate;
  }
  return system;
}

QFont recordsFont() {
  return fixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), QFontDatabase::families());
}

}  // namespace vibcnt::program
