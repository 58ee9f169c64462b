#include "framework/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "support/temp_folder.h"

namespace orvessa::framework {
namespace {

using test::TempFolder;

std::string Text(const SourceBytes& source) {
  return {source.Bytes().begin(), source.Bytes().end()};
}

TEST(SourceFileTest, ReadsOrdinaryFilesWholeOneAfterAnother) {
  TempFolder temp;
  const std::string content("picture\0bytes\xff", 14);
  const SourceBytes first = ReadSourceFile(temp.WriteFile("a b.jpg", content));
  ASSERT_TRUE(first);
  EXPECT_EQ(Text(first), content);
  // Held at once, each keeps its own bytes; read afterwards, a shorter file shows only its own.
  const SourceBytes second = ReadSourceFile(temp.WriteFile("c.jpg", "other"));
  EXPECT_EQ(Text(second), "other");
  EXPECT_EQ(Text(first), content);
  {
    const SourceBytes longer = ReadSourceFile(temp.WriteFile("d.jpg", std::string(5000, 'x')));
    EXPECT_EQ(Text(longer), std::string(5000, 'x'));
  }
  const SourceBytes empty = ReadSourceFile(temp.WriteFile("empty.jpg", ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.Bytes().empty());
  EXPECT_EQ(Text(ReadSourceFile(temp / "c.jpg")), "other");
}

TEST(SourceFileTest, GivesNothingForWhatIsNoOrdinaryFile) {
  TempFolder temp;
  ASSERT_EQ(::mkfifo((temp / "pipe.jpg").c_str(), 0600), 0);
  // A pipe without a writer would block a plain open for ever: this must return at once.
  EXPECT_FALSE(ReadSourceFile(temp / "pipe.jpg"));
  EXPECT_FALSE(ReadSourceFile(temp / "missing.jpg"));
  EXPECT_FALSE(ReadSourceFile(temp.Path()));
  EXPECT_FALSE(ReadSourceFile("/dev/zero")) << "a device that never ends";
}

TEST(SourceFileTest, AFileChangedBetweenOpeningAndReadingGivesNothing) {
  TempFolder temp;
  const auto path = temp.WriteFile("a.tif", std::string(10000, 'a'));
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"cut short", [&] { std::filesystem::resize_file(path, 4000); }},
      {"grown", [&] { std::filesystem::resize_file(path, 20000); }},
      {"rewritten in place",
       [&] {
         // The change time advances by clock ticks: wait one so the rewrite shows.
         std::this_thread::sleep_for(std::chrono::milliseconds(12));
         std::ofstream(path, std::ios::in | std::ios::binary) << "b";
       }},
  };
  for (const auto& c : changes) {
    temp.WriteFile("a.tif", std::string(10000, 'a'));
    SourceFile file = OpenSourceFile(path);
    ASSERT_TRUE(file);
    c.change();
    EXPECT_FALSE(ReadWhole(file)) << c.name;
  }
  SourceFile unchanged = OpenSourceFile(path);
  EXPECT_TRUE(ReadWhole(unchanged));
}

}  // namespace
}  // namespace orvessa::framework
