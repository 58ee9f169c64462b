#pragma once

#include <QString>

namespace orvessa::framework {

// The number of fields of the text separated by `separator`: 0 for an empty text, else one
// more than the separators in it.
int CountFields(const QString& text, const QString& separator);
// Field n (from 1); empty when there is no such field.
QString NthField(const QString& text, const QString& separator, int n);
// The length in characters, not in UTF-16 units.
int Len(const QString& text);

}  // namespace orvessa::framework
