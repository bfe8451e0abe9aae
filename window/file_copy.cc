/*
 * Holds the whole source in memory before the target is opened, so a failed read never touches the
 * target.
 */
#include "window/file_copy.h"

#include <QFileInfo>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace vibcnt::program {

bool copyWholeFile(const QString& from, const QString& to, QString* why) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    *why = source.errorString();
    return false;
  }
  const QByteArray bytes = source.readAll();
  // readAll() returns no failure of its own: an empty result may be an empty file.
  if (source.error() != QFileDevice::NoError) {
    *why = source.errorString();
    return false;
  }
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) {
    *why = target.errorString();
    return false;
  }
  // Without commit(), the target's destructor discards the temporary file.
  if (target.write(bytes) != bytes.size() || !target.commit()) {
    *why = target.errorString();
    return false;
  }
  return true;
}

QString withSuffix(const QString& path, const QString& suffix, bool alwaysThis) {
  const QString present = QFileInfo(path).suffix();
  // Only text after the last dot counts: "run.v2" has suffix "v2".
  if (present.isEmpty() || (alwaysThis && present.compare(suffix, Qt::CaseInsensitive) != 0)) {
    return path + QLatin1Char('.') + suffix;
  }
  return path;
}

}  // namespace vibcnt::program
