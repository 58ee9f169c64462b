/*
 * Tests how file names are split and how extensions are recognised. SplitAtLastDot divides a name
 * at its last dot, and the dot stays on the base name. FormatOfExtension maps a written extension,
 * in any letter case, to a picture format, and KeptExtension gives the one spelling kept for that
 * format. Neither function gives a value for an unreadable extension.
 */
#include "engine/file_names.h"

#include <gtest/gtest.h>

namespace orvessa::engine {
namespace {

TEST(FileNamesTest, SplitsAtTheLastDotKeepingItInTheBaseName) {
  struct Case {
    const char* Name;
    const char* BaseName;
    const char* Extension;
  };
  // Each case splits at the last dot only, so "a.b.jpg" gives "a.b." and "jpg". A trailing dot
  // leaves an empty extension, and a leading dot leaves "." as the whole base name.
  const Case cases[] = {{"a.b.jpg", "a.b.", "jpg"},
                        {"photo.", "photo.", ""},
                        {"x.JPEG", "x.", "JPEG"},
                        {".hidden", ".", "hidden"},
                        {"na\xffme.png", "na\xffme.", "png"},
                        {"with space.tif", "with space.", "tif"}};
  for (const Case& c : cases) {
    const auto parts = SplitAtLastDot(c.Name);
    ASSERT_TRUE(parts.has_value()) << c.Name;
    EXPECT_EQ(parts->BaseName, c.BaseName);
    EXPECT_EQ(parts->Extension, c.Extension);
    // Joining the two parts must give back the exact name, so the split drops and changes no byte.
    EXPECT_EQ(parts->BaseName + parts->Extension, c.Name);
  }
  // A name with no dot, and the empty name, give no value rather than an empty extension.
  EXPECT_FALSE(SplitAtLastDot("README").has_value());
  EXPECT_FALSE(SplitAtLastDot("").has_value());
}

TEST(FileNamesTest, EachReadableExtensionKeepsItsFormatUnderItsWrittenName) {
  struct Case {
    const char* Extension;
    PictureFormat Format;
    const char* Kept;
  };
  // Letter case is ignored, and spelling variants collapse to one kept form: "jpeg" keeps "jpg",
  // "tif" keeps "tiff" and "pict" keeps "pct".
  const Case cases[] = {
      {"jpg", PictureFormat::Jpeg, "jpg"},   {"jpeg", PictureFormat::Jpeg, "jpg"},
      {"JPEG", PictureFormat::Jpeg, "jpg"},  {"JPG", PictureFormat::Jpeg, "jpg"},
      {"png", PictureFormat::Png, "png"},    {"PNG", PictureFormat::Png, "png"},
      {"tiff", PictureFormat::Tiff, "tiff"}, {"tif", PictureFormat::Tiff, "tiff"},
      {"TIF", PictureFormat::Tiff, "tiff"},  {"TIFF", PictureFormat::Tiff, "tiff"},
      {"bmp", PictureFormat::Bmp, "bmp"},    {"BMP", PictureFormat::Bmp, "bmp"},
      {"pct", PictureFormat::Pict, "pct"},   {"PCT", PictureFormat::Pict, "pct"},
      {"pict", PictureFormat::Pict, "pct"},  {"PICT", PictureFormat::Pict, "pct"},
      {"Jpg", PictureFormat::Jpeg, "jpg"},   {"Tiff", PictureFormat::Tiff, "tiff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatOfExtension(c.Extension), c.Format) << c.Extension;
    EXPECT_EQ(KeptExtension(c.Extension), c.Kept) << c.Extension;
  }
  // Only whole matches count. A trailing space, a prefix such as "pn" or the empty string gives
  // neither a format nor a kept extension.
  for (const char* unreadable : {"gif", "", "jpg ", "txt", "pn"}) {
    EXPECT_FALSE(FormatOfExtension(unreadable).has_value()) << unreadable;
    EXPECT_FALSE(KeptExtension(unreadable).has_value()) << unreadable;
  }
}

}  // namespace
}  // namespace orvessa::engine
