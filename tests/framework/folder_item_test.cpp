#include "framework/folder_item.h"

#include <gtest/gtest.h>

#include "framework/exceptions.h"
#include "support/temp_folder.h"

namespace orvessa::framework {
namespace {

using test::TempFolder;

TEST(FolderItemTest, NamesAreBytesAndSurviveEveryOperation) {
  TempFolder temp;
  const std::string names[] = {"with space.jpg", "\xc3\xa9t\xc3\xa9.png", "bad\xff\xfe.tif"};
  for (const auto& name : names) temp.WriteFile(name, "x");
  FolderItem folder(temp.Path());
  ASSERT_EQ(folder.Count(), 3);
  for (int i = 1; i <= 3; ++i) {
    FolderItem item = folder.Item(i);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item.Exists());
    EXPECT_EQ(folder.Child(item.Name()).AbsolutePath(), item.AbsolutePath());
    EXPECT_EQ(item.Parent().AbsolutePath(), folder.AbsolutePath());
  }
}

TEST(FolderItemTest, ItemIndexesOneSnapshotOfTheListing) {
  TempFolder temp;
  temp.WriteFile("a.jpg", "x");
  temp.WriteFile("c.jpg", "x");
  FolderItem folder(temp.Path());
  ASSERT_EQ(folder.Count(), 2);
  temp.WriteFile("b.jpg", "x");  // appears after the count: indexes stay as they were
  std::filesystem::remove(temp / "c.jpg");
  EXPECT_EQ(folder.Item(1).Name(), "a.jpg");
  EXPECT_FALSE(folder.Item(2)) << "a vanished entry yields nil";
  EXPECT_FALSE(folder.Item(0));
  EXPECT_FALSE(folder.Item(3));
}

TEST(FolderItemTest, VisibilityDirectoryAndFolderCreation) {
  TempFolder temp;
  temp.WriteFile(".hidden", "x");
  FolderItem folder(temp.Path());
  EXPECT_FALSE(folder.Child(".hidden").Visible());
  EXPECT_TRUE(folder.Child("shown").Visible());
  FolderItem sub = folder.Child("sub");
  EXPECT_FALSE(sub.Exists());
  EXPECT_TRUE(sub.CreateAsFolder());
  EXPECT_TRUE(sub.CreateAsFolder()) << "an existing folder is fine";
  EXPECT_TRUE(sub.Directory());
  EXPECT_FALSE(folder.Child(".hidden").CreateAsFolder()) << "a file of that name is in the way";
  EXPECT_TRUE(folder.IsWriteable());
}

TEST(FolderItemTest, NilItemRaises) {
  FolderItem nil;
  EXPECT_THROW(nil.Name(), NilObjectException);
  EXPECT_THROW(nil.Count(), NilObjectException);
  EXPECT_THROW(nil.Child("x"), NilObjectException);
}

}  // namespace
}  // namespace orvessa::framework
