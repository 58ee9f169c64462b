/*
 * Splits texts into fields at a separator and measures length in code points rather than UTF-16
 * units.
 */
#include "framework/text/fields.h"

#include <QList>
#include <QStringList>

namespace orvessa::framework {

int CountFields(const QString& text, const QString& separator) {
  if (text.isEmpty()) return 0;
  // Example: "a,,b" with "," holds two separators, so it has three fields.
  return static_cast<int>(text.count(separator)) + 1;
}

QString NthField(const QString& text, const QString& separator, int n) {
  if (n < 1) return {};
  const QStringList fields = text.split(separator);
  return n <= fields.size() ? fields.at(n - 1) : QString();
}

int Len(const QString& text) {
  return static_cast<int>(text.toUcs4().size());
}

}  // namespace orvessa::framework
