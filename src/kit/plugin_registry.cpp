/*
 * Maps each signature text to its implementation, wrapped in the std::function type that
 * OperationTable declares for that entry, and answers lookups from that map. The std::less<>
 * comparator lets a string_view be searched without building a std::string.
 */
#include "kit/plugin_registry.h"

#include <map>
#include <string>

#include "kit/jpeg/jpeg_reader.h"
#include "kit/jpeg/jpeg_writer.h"
#include "kit/operation_table.h"
#include "kit/picture_operations.h"
#include "kit/picture_services_check.h"
#include "kit/png/png_reader.h"
#include "kit/signatures.h"
#include "kit/tiff/tiff_reader.h"
#include "kit/tiff/tiff_writer.h"

namespace orvessa::kit {

namespace {

using Registry = std::map<std::string, std::any, std::less<>>;

Registry MakeRegistry() {
  Registry registry;
  // Each operation is listed here once its implementation exists, as
  //   registry[signature::kName] = decltype(OperationTable::Member)(&Function);
  registry[signature::kQTCrossFadeEffect] =
      decltype(OperationTable::GetQTCrossFadeEffect)(&PictureServicesAnswer);
  // The wrapper must be exactly the member's std::function type, because LookUp's any_cast matches
  // the stored type exactly; any other type, even a convertible one, would leave the table entry
  // empty.
  registry[signature::kOpenAsJPEG] = decltype(OperationTable::OpenAsJPEGMBS)(&ReadJpegFile);
  registry[signature::kSaveAsJPEG] = decltype(OperationTable::SaveAsJPEGMBS)(&WriteJpegFile);
  registry[signature::kOpenAsTiff] = decltype(OperationTable::OpenAsTiffMBS)(&ReadTiffFile);
  registry[signature::kNewTiffPicture] =
      decltype(OperationTable::NewTiffPictureMBS)(&NewTiffWriter);
  registry[signature::kOpenAsPNG] = decltype(OperationTable::OpenAsPNGMBS)(&ReadPngFile);
  registry[signature::kHMirror] = decltype(OperationTable::HMirrorPictureMBS)(&MirrorHorizontally);
  registry[signature::kVMirror] = decltype(OperationTable::VMirrorPictureMBS)(&MirrorVertically);
  registry[signature::kRotate180] = decltype(OperationTable::Rotate180MBS)(&TurnHalf);
  registry[signature::kRotate270] = decltype(OperationTable::Rotate270MBS)(&TurnQuarterClockwise);
  registry[signature::kGrayScale] = decltype(OperationTable::GrayScaleMBS)(&GrayScale);
  return registry;
}

}  // namespace

std::any LookupPluginEntrypoint(std::string_view signature) {
  // Built once on the first lookup; C++ makes this static's initialisation thread-safe, and later
  // calls only search the map.
  static const Registry registry = MakeRegistry();
  auto entry = registry.find(signature);
  // A found entry is copied out into the returned std::any; an unknown signature gives an empty
  // one, which LookUp leaves unassigned.
  return entry == registry.end() ? std::any() : entry->second;
}

}  // namespace orvessa::kit
