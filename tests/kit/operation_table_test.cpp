/*
 * Checks that FillOperationTable puts callable PNG reading and picture operations into the shared
 * table that Operations() returns, and that each entry behaves as expected on a small picture. It
 * also checks that an entry assigned by hand is used until the next fill replaces it.
 */
#include "kit/operation_table.h"

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace orvessa::kit {
namespace {

using framework::FolderItem;
using framework::Picture;

TEST(OperationTableTest, FillsThePngReaderAndThePictureOperations) {
  FillOperationTable();
  const OperationTable& table = Operations();
  ASSERT_TRUE(table.OpenAsPNGMBS);
  ASSERT_TRUE(table.HMirrorPictureMBS);
  ASSERT_TRUE(table.VMirrorPictureMBS);
  ASSERT_TRUE(table.Rotate180MBS);
  ASSERT_TRUE(table.Rotate270MBS);
  ASSERT_TRUE(table.GrayScaleMBS);

  // This public test file is 32 pixels wide.
  Picture picture =
      table.OpenAsPNGMBS(FolderItem(test::PublicTestData("png/basn2c08.png")), 0.0f, false);
  ASSERT_FALSE(picture.IsNull());
  EXPECT_EQ(picture.Width(), 32);

  Picture wide(3, 2);
  wide.Row(0)[0] = framework::Rgb(10, 20, 30);
  // One marked pixel is followed: starting at (0,0), the horizontal mirror moves it to (2,0), the
  // vertical mirror to (2,1), and a half turn of that brings it back to (0,0).
  EXPECT_TRUE(table.HMirrorPictureMBS(wide));
  EXPECT_EQ(wide.Row(0)[2], framework::Rgb(10, 20, 30));
  EXPECT_TRUE(table.VMirrorPictureMBS(wide));
  EXPECT_EQ(wide.Row(1)[2], framework::Rgb(10, 20, 30));
  EXPECT_EQ(table.Rotate180MBS(wide).Row(0)[0], framework::Rgb(10, 20, 30));
  // The 3x2 picture turns into 2x3, moving the pixel from (2,1) to (0,2); the half turn before
  // returned a new picture and left wide as it was.
  Picture tall = table.Rotate270MBS(wide);
  EXPECT_EQ(tall.Width(), 2);
  EXPECT_EQ(tall.Height(), 3);
  EXPECT_EQ(tall.Row(2)[0], framework::Rgb(10, 20, 30));
  // Mode 3 makes (10, 20, 30) grey 18 in each channel.
  EXPECT_EQ(table.GrayScaleMBS(wide, 3).Row(1)[2], framework::Rgb(18, 18, 18));
}

TEST(OperationTableTest, AnEntryCanBeReplacedByAFailingStandIn) {
  FillOperationTable();
  OperationTable& table = Operations();
  int calls = 0;
  // Operations() returns the table by reference, so this assignment replaces the entry for every
  // later caller.
  table.Rotate270MBS = [&calls](const Picture&) {
    ++calls;
    return Picture();
  };
  EXPECT_TRUE(Operations().Rotate270MBS(Picture(3, 2)).IsNull());
  EXPECT_EQ(calls, 1);

  table.HMirrorPictureMBS = [](Picture&) { return false; };
  Picture picture(2, 2);
  EXPECT_FALSE(Operations().HMirrorPictureMBS(picture));

  FillOperationTable();  // looks every entry up afresh
  // After the refill, turning 3x2 gives width 2 again.
  EXPECT_EQ(Operations().Rotate270MBS(Picture(3, 2)).Width(), 2);
  Picture again(2, 2);
  EXPECT_TRUE(Operations().HMirrorPictureMBS(again));
}

}  // namespace
}  // namespace orvessa::kit
