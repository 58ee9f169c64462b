#pragma once

namespace orvessa::kit {

// "GetQTCrossFadeEffect() As QTEffect": asks the picture services for something that exists
// only when they work. A tiny file of each format that the kit reads (JPEG, PNG, TIFF) is put
// into a temporary folder and read through the operation table; true only when every read gives
// the picture back. A missing operation raises std::bad_function_call.
bool PictureServicesAnswer();

}  // namespace orvessa::kit
