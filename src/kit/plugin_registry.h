#pragma once

#include <any>
#include <string_view>

namespace orvessa::kit {

// The operations that the kit and the framework's built-in plug-ins export, each under its
// signature text. An entry holds the std::function type that the operation table declares for
// it; an unknown signature gives an empty std::any.
std::any LookupPluginEntrypoint(std::string_view signature);

}  // namespace orvessa::kit
