#pragma once

#include <filesystem>

#include "framework/resources_folder.h"
#include "support/test_paths.h"

namespace orvessa::test {

// The pictures as committed with the sources.
inline std::filesystem::path CommittedResources() {
  return TestData("").parent_path().parent_path().parent_path() / "resources";
}

// Points the program's resources folder elsewhere for one test.
class ResourcesFolderFor {
 public:
  explicit ResourcesFolderFor(const std::filesystem::path& folder) {
    framework::SetApplicationResourcesFolder(framework::FolderItem(folder));
  }
  ~ResourcesFolderFor() { framework::SetApplicationResourcesFolder({}); }
  ResourcesFolderFor(const ResourcesFolderFor&) = delete;
  ResourcesFolderFor& operator=(const ResourcesFolderFor&) = delete;
};

}  // namespace orvessa::test
