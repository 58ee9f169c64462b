/*
 * Tests FolderItem against real folders in a temporary directory. Names are kept as raw bytes
 * through Child, Name, Parent and AbsolutePath. Item indexes from 1 into the listing taken when
 * Count was called, and gives nil for an index out of range or an entry gone since. ListingFailed
 * tells a folder that could not be listed from one that only lost entries. The permission cases
 * read the folder as an unprivileged user, so that mode bits take effect.
 */
#include "framework/folder_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "framework/exceptions.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace orvessa::framework {
namespace {

using test::TempFolder;

TEST(FolderItemTest, NamesAreBytesAndSurviveEveryOperation) {
  TempFolder temp;
  // A name with a space, one in UTF-8, and one that is not valid UTF-8. Each must come back
  // unchanged from Child and Parent.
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
  // At the count the listing held a.jpg and c.jpg. b.jpg, written later, does not take index 2
  // after c.jpg is removed.
  EXPECT_EQ(folder.Item(1).Name(), "a.jpg");
  EXPECT_FALSE(folder.Item(2)) << "a vanished entry yields nil";
  // Indexes run from 1 to the counted 2, so 0 and 3 fall outside.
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

// What a listing gives when the folder, or one entry, cannot be read: the count, each item's
// name or "-" for nil, and whether the listing failed. Read as a user for whom permissions hold.
TEST(FolderItemTest, AFolderThatCannotBeReadIsToldFromAVanishedEntry) {
  namespace fs = std::filesystem;
  // Each case may damage the folder before the count, or between the count and the Item calls.
  // Listed is the string that the lambda below builds for that case.
  const struct {
    const char* What;
    std::function<void(const fs::path&)> Before;      // as the test's user
    std::function<void(const fs::path&)> AfterCount;  // as the reading user
    std::string Listed;
  } cases[] = {
      {"readable", {}, {}, "2 a.jpg b.jpg"},
      {"an entry removed after the count",
       {},
       [](auto& f) { fs::remove(f / "b.jpg"); },
       "2 a.jpg -"},
      {"the folder removed after the count",
       {},
       [](auto& f) { fs::remove_all(f); },
       "2 - - failed"},
      {"gone before the count", [](auto& f) { fs::remove_all(f); }, {}, "0 failed"},
      {"a file, not a folder",
       [](auto& f) {
         // The folder's path now names a plain file, so the listing opens something that is no
         // folder.
         fs::remove_all(f);
         std::ofstream(f) << "x";
       },
       {},
       "0 failed"},
      {"no right to list it", [](auto& f) { ::chmod(f.c_str(), 0311); }, {}, "0 failed"},
      {"no right to look at its entries",
       [](auto& f) { ::chmod(f.c_str(), 0444); },
       {},
       "2 - - failed"},
  };
  for (const auto& c : cases) {
    // A fresh temporary folder for each case, so that a removal or chmod in one case cannot reach
    // the next.
    TempFolder temp;
    ::chmod(temp.Path().c_str(), 0777);
    const fs::path path = temp / "folder";
    temp.WriteFile("folder/a.jpg", "x");
    temp.WriteFile("folder/b.jpg", "x");
    ::chmod(path.c_str(), 0777);
    // Before runs as the test's own user, who created the folder and can still remove it or change
    // its mode.
    if (c.Before) c.Before(path);
    // Mode 0311 gives no read bit, so nothing can be listed. Mode 0444 gives read but no search
    // bit, so the two names are counted but neither entry can be looked at, and both items come
    // back nil.
    const std::string listed = test::RunUnprivileged([&] {
      const FolderItem folder(path);
      const int count = folder.Count();
      // Run after Count and before any Item call, so each case shows what Item gives once the
      // snapshot no longer matches the disk.
      if (c.AfterCount) c.AfterCount(path);
      std::string out = std::to_string(count);
      for (int i = 1; i <= count; ++i) {
        const FolderItem entry = folder.Item(i);
        out += " " + (entry ? entry.Name() : "-");
      }
      // Removing one entry gives nil for it with no " failed" suffix. Removing the whole folder
      // after the count gives both.
      return out + (folder.ListingFailed() ? " failed" : "");
    });
    EXPECT_EQ(listed, c.Listed) << c.What;
  }
}

TEST(FolderItemTest, NilItemRaises) {
  // A default-constructed FolderItem is nil.
  FolderItem nil;
  EXPECT_THROW(nil.Name(), NilObjectException);
  EXPECT_THROW(nil.Count(), NilObjectException);
  EXPECT_THROW(nil.Child("x"), NilObjectException);
}

}  // namespace
}  // namespace orvessa::framework
