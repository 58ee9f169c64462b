/*
 * Appends each message to Protokoll as its own newline-ended line.
 */
#include "engine/conversion_engine.h"

namespace orvessa::engine {

void ConversionEngine::p_UpdateProtokoll(const std::string& message) {
  Protokoll += message;
  Protokoll += '\n';
}

}  // namespace orvessa::engine
