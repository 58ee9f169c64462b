#include "engine/conversion_engine.h"
#include "framework/background_task.h"

namespace orvessa::engine {

void ConversionEngine::RunBatch(framework::FolderItem source, framework::FolderItem target) {
  Protokoll.clear();
  CurrentFileName.clear();
  host_.ResetProgress();
  ItemCount = 0;
  // Known before the count, so that the count leaves out the run's output folder should it lie
  // inside the source tree, as the walk does.
  TargetFolder = target;
  framework::ResetBackgroundTaskPacing();
  p_CountItems(source);
  host_.StartProgress(ItemCount);
  p_Convert(source, target, true);
}

}  // namespace orvessa::engine
