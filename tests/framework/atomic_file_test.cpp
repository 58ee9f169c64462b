#include "framework/atomic_file.h"

#include <gtest/gtest.h>

#include "support/folder_tree.h"
#include "support/temp_folder.h"

namespace orvessa::framework {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::TreeEntries;
using Names = std::vector<std::string>;

TEST(AtomicFileTest, CommitReplacesTheTargetWhole) {
  TempFolder temp;
  auto target = temp.WriteFile("out.png", "an earlier and longer file");
  AtomicFile file(target);
  ASSERT_TRUE(file.IsOpen());
  std::fputs("new", file.Stream());
  EXPECT_EQ(ReadFileBytes(target), "an earlier and longer file") << "untouched until commit";
  EXPECT_EQ(TreeEntries(temp.Path()), Names{"out.png"})
      << "the file being written has no name a kill could leave behind";
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(TreeEntries(temp.Path()), Names{"out.png"});
}

TEST(AtomicFileTest, AbandonedWriteLeavesTheEarlierFileAndNoTemporary) {
  TempFolder temp;
  auto target = temp.WriteFile("out.png", "earlier");
  {
    AtomicFile file(target);
    ASSERT_TRUE(file.IsOpen());
    std::fputs("half", file.Stream());
  }
  EXPECT_EQ(ReadFileBytes(target), "earlier");
  EXPECT_EQ(TreeEntries(temp.Path()), Names{"out.png"});
}

TEST(AtomicFileTest, MissingFolderCannotBeOpened) {
  TempFolder temp;
  AtomicFile file(temp / "no such folder/out.png");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Commit());
}

}  // namespace
}  // namespace orvessa::framework
