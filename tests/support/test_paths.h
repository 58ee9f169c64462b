#pragma once

#include <filesystem>
#include <string>

namespace orvessa::test {

// Files from other projects' public test suites, with their licences (tests/data/public).
inline std::filesystem::path PublicTestData(const std::string& relative) {
  return std::filesystem::path(ORVESSA_PUBLIC_TEST_DATA) / relative;
}

// Our own small fixtures, each named after what it shows.
inline std::filesystem::path TestData(const std::string& relative) {
  return std::filesystem::path(ORVESSA_TEST_DATA) / relative;
}

}  // namespace orvessa::test
