/*
 * Returns the display name and short version fixed at build time by preprocessor definitions.
 */
#include "framework/application_info.h"

namespace orvessa::framework {

QString ExecutableDisplayName() {
  return QStringLiteral(ORVESSA_DISPLAY_NAME);
}

QString ShortVersion() {
  return QStringLiteral(ORVESSA_SHORT_VERSION);
}

}  // namespace orvessa::framework
