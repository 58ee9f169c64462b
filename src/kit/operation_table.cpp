/*
 * Fills the program's one operation table from the plug-in registry. Operations() hands out a
 * single function-local static table, and FillOperationTable() copies into each entry the
 * std::function that the registry holds under that entry's signature text; FillOperationTable must
 * run before any entry is called.
 */
#include "kit/operation_table.h"

#include "kit/plugin_registry.h"
#include "kit/signatures.h"

namespace orvessa::kit {

namespace {

// An operation that the registry does not hold stays empty; calling it raises
// std::bad_function_call, which the callers' exception handlers report.
template <typename Function>
void LookUp(Function& entry, const char* signature) {
  std::any found = LookupPluginEntrypoint(signature);
  // any_cast to a pointer gives null when the stored type is not exactly this entry's
  // std::function type, so a mismatched entry stays empty too.
  if (auto* function = std::any_cast<Function>(&found)) entry = *function;
}

}  // namespace

OperationTable& Operations() {
  static OperationTable table;
  return table;
}

void FillOperationTable() {
  OperationTable& table = Operations();
  LookUp(table.OpenAsJPEGMBS, signature::kOpenAsJPEG);
  LookUp(table.OpenAsPNGMBS, signature::kOpenAsPNG);
  LookUp(table.OpenAsTiffMBS, signature::kOpenAsTiff);
  LookUp(table.SaveAsJPEGMBS, signature::kSaveAsJPEG);
  LookUp(table.NewTiffPictureMBS, signature::kNewTiffPicture);
  LookUp(table.HMirrorPictureMBS, signature::kHMirror);
  LookUp(table.VMirrorPictureMBS, signature::kVMirror);
  LookUp(table.Rotate180MBS, signature::kRotate180);
  LookUp(table.Rotate270MBS, signature::kRotate270);
  LookUp(table.GrayScaleMBS, signature::kGrayScale);
  LookUp(table.GetQTCrossFadeEffect, signature::kQTCrossFadeEffect);
}

}  // namespace orvessa::kit
