#pragma once

#include <QString>

namespace orvessa::framework {

// The display name of the program's executable file, such as "Orvessa.app".
QString ExecutableDisplayName();
// The program's short version, such as "1.0.0".
QString ShortVersion();

}  // namespace orvessa::framework
