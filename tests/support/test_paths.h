#pragma once

#include <filesystem>
#include <string>

namespace orvessa::test {

// Files from other projects' public test suites (see ../shared/testdata/README.md).
inline std::filesystem::path SharedTestData(const std::string& relative) {
  return std::filesystem::path(ORVESSA_SHARED_TESTDATA) / relative;
}

// Our own small fixtures, each named after what it shows.
inline std::filesystem::path TestData(const std::string& relative) {
  return std::filesystem::path(ORVESSA_TEST_DATA) / relative;
}

}  // namespace orvessa::test
