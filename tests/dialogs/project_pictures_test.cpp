/*
 * Tests CachedPicture, which loads a named PNG from whatever folder ResourcesFolderFor has set as
 * the resources folder, and the program's own pictures. Each test writes small PNGs into a
 * TempFolder, points the resources folder there and calls Get. A missing file gives a null Picture
 * and is looked for again on the next Get. The first picture that loads is kept and returned as
 * the same object for the rest of the run, whatever later happens to its file or folder. The
 * second constructor argument decides whether white is shown as transparent.
 */
#include "dialogs/project_pictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include "framework/picture_pixmap.h"
#include "support/dialogs/resources_fixture.h"
#include "support/temp_folder.h"

namespace orvessa::test {
namespace {

using dialogs::CachedPicture;

// Writes a picture of 4 by 3 pixels in one colour, so a load can be checked by a Width() of 4 and
// the colour of Row(0)[0].
void WritePng(const std::filesystem::path& file, QRgb colour) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

TEST(ProjectPicturesTest, AMissingPictureGivesNothingUntilItIsPutInPlace) {
  TempFolder folder;
  ResourcesFolderFor resources(folder.Path());
  // The first Get finds no file. The second Get shows that a miss is not kept as a null result.
  CachedPicture icon("Icon.PNG", false);
  EXPECT_TRUE(icon.Get().IsNull());
  EXPECT_TRUE(icon.Get().IsNull()) << "tried again, still missing";

  // Once the file exists, the same CachedPicture loads it, because misses are retried on every
  // Get.
  WritePng(folder / "Icon.PNG", qRgb(10, 20, 30));
  const framework::Picture loaded = icon.Get();
  ASSERT_FALSE(loaded.IsNull());
  EXPECT_EQ(loaded.Width(), 4);
  EXPECT_EQ(loaded.Row(0)[0], framework::Rgb(10, 20, 30));
}

TEST(ProjectPicturesTest, APictureIsLoadedOnceAndShared) {
  TempFolder folder;
  ResourcesFolderFor resources(folder.Path());
  WritePng(folder / "Icon.PNG", qRgb(10, 20, 30));
  CachedPicture icon("Icon.PNG", false);
  const framework::Picture first = icon.Get();

  // SameObject compares identity, not pixels. It shows that once a picture has loaded, Get never
  // reads the overwritten file and never notices that it was deleted.
  WritePng(folder / "Icon.PNG", qRgb(200, 0, 0));
  EXPECT_TRUE(icon.Get().SameObject(first));
  std::filesystem::remove(folder / "Icon.PNG");
  EXPECT_TRUE(icon.Get().SameObject(first)) << "kept for the rest of the run";
}

// Whatever becomes of the resources folder: moved elsewhere, with another picture of that
// name, or gone.
TEST(ProjectPicturesTest, AKeptPictureOutlivesItsFolder) {
  TempFolder folder;
  TempFolder moved;
  WritePng(folder / "Icon.PNG", qRgb(10, 20, 30));
  WritePng(moved / "Icon.PNG", qRgb(200, 0, 0));
  CachedPicture icon("Icon.PNG", false);
  // Default-constructed, so the picture can be assigned while the first resources folder is in
  // place.
  framework::Picture first;
  {
    ResourcesFolderFor resources(folder.Path());
    first = icon.Get();
    ASSERT_FALSE(first.IsNull());
  }
  // Two later folders are tried. One holds a different red Icon.PNG and the other does not exist,
  // yet Get returns the first picture for both.
  for (const std::filesystem::path& now :
       {moved.Path(), std::filesystem::path("/nonexistent/orvessa/resources")}) {
    ResourcesFolderFor resources(now);
    const framework::Picture kept = icon.Get();
    EXPECT_TRUE(kept.SameObject(first)) << now;
    EXPECT_FALSE(kept.IsNull()) << now;
  }
  // After the last ResourcesFolderFor scope has ended, the kept picture still shows the first
  // colour.
  const framework::Picture last = icon.Get();
  ASSERT_FALSE(last.IsNull());
  EXPECT_EQ(last.Row(0)[0], framework::Rgb(10, 20, 30));
}

TEST(ProjectPicturesTest, TheNameIsUsedExactlyAsStored) {
  TempFolder folder;
  ResourcesFolderFor resources(folder.Path());
  WritePng(folder / "icon.png", qRgb(10, 20, 30));
  // A file named icon.png does not answer a request for Icon.PNG, because the name is matched
  // exactly as given.
  EXPECT_TRUE(CachedPicture("Icon.PNG", false).Get().IsNull());
}

TEST(ProjectPicturesTest, NoResourcesFolderGivesNothing) {
  ResourcesFolderFor resources("/nonexistent/orvessa/resources");
  EXPECT_TRUE(CachedPicture("about.png", false).Get().IsNull());
}

TEST(ProjectPicturesTest, TheIconsShowTheirWhiteAsTransparent) {
  TempFolder folder;
  ResourcesFolderFor resources(folder.Path());
  WritePng(folder / "White.PNG", qRgb(255, 255, 255));
  // Two caches of the same file with different flags load separately. Only the one built with true
  // marks white as transparent, both in Transparent() and in the alpha of the pixmap made from it.
  const framework::Picture icon = CachedPicture("White.PNG", true).Get();
  const framework::Picture backdrop = CachedPicture("White.PNG", false).Get();
  EXPECT_EQ(icon.Transparent(), 1);
  EXPECT_EQ(backdrop.Transparent(), 0);
  EXPECT_EQ(qAlpha(framework::ToPixmap(icon).toImage().pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(framework::ToPixmap(backdrop).toImage().pixel(0, 0)), 255);
}

TEST(ProjectPicturesTest, TheProgramsOwnPicturesLoadAndAreShared) {
  // Points at the committed resources so the real pictures load. Ordner and TrafficCone are
  // transparent, about is 498 by 166 without transparency, and each accessor returns the same
  // object on every call.
  ResourcesFolderFor resources(CommittedResources());
  const framework::Picture ordner = dialogs::Ordner();
  ASSERT_FALSE(ordner.IsNull());
  EXPECT_TRUE(dialogs::Ordner().SameObject(ordner));
  EXPECT_EQ(ordner.Transparent(), 1);
  EXPECT_EQ(dialogs::TrafficCone().Transparent(), 1);
  EXPECT_TRUE(dialogs::TrafficCone().SameObject(dialogs::TrafficCone()));
  ASSERT_FALSE(dialogs::about().IsNull());
  EXPECT_EQ(dialogs::about().Width(), 498);
  EXPECT_EQ(dialogs::about().Height(), 166);
  EXPECT_EQ(dialogs::about().Transparent(), 0);
}

TEST(ProjectPicturesTest, TheBuildPutsThePicturesBesideTheProgram) {
  // Checks that the build copied each picture into the resources folder under ORVESSA_BUILD_DIR,
  // so the program finds them beside itself.
  for (const char* name : {"Ordner.PNG", "TrafficCone.PNG", "about.png"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(ORVESSA_BUILD_DIR) /
                                                 "resources" / name))
        << name;
  }
}

}  // namespace
}  // namespace orvessa::test
