#include "framework/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace orvessa::framework {
namespace {

using test::TempFolder;

TEST(FileBytesTest, ReadsAnOrdinaryFileWhole) {
  TempFolder temp;
  const std::string content("picture\0bytes\xff", 14);
  const auto bytes = ReadWholeFile(temp.WriteFile("a b.jpg", content));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
  EXPECT_TRUE(ReadWholeFile(temp.WriteFile("empty.jpg", ""))->empty());
}

TEST(FileBytesTest, GivesNothingForWhatIsNoOrdinaryFile) {
  TempFolder temp;
  ASSERT_EQ(::mkfifo((temp / "pipe.jpg").c_str(), 0600), 0);
  // A pipe without a writer would block a plain open for ever: this must return at once.
  EXPECT_FALSE(ReadWholeFile(temp / "pipe.jpg"));
  EXPECT_FALSE(ReadWholeFile(temp / "missing.jpg"));
  EXPECT_FALSE(ReadWholeFile(temp.Path()));
}

}  // namespace
}  // namespace orvessa::framework
