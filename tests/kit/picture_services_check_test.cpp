/*
 * Tests PictureServicesAnswer, which answers true only when the JPEG, PNG and TIFF readers in the
 * operation table each return a picture of the sample size. Each test starts from a filled table
 * that SetUp saves and TearDown restores. Entries a test replaces therefore do not reach later
 * tests.
 */
#include "kit/picture_services_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "kit/operation_table.h"
#include "kit/picture_services_samples.h"

namespace orvessa::kit {
namespace {

class PictureServicesCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillOperationTable();
    saved_ = Operations();
  }
  void TearDown() override { Operations() = saved_; }

  // Readers that give the sample's size for any file that exists.
  static void PutReadersThatWork() {
    auto read = [](const FolderItem& file) {
      // Any existing file reads as a kSampleSide square picture, and a missing one as null.
      return file.Exists() ? Picture(kSampleSide, kSampleSide) : Picture();
    };
    Operations().OpenAsJPEGMBS = read;
    Operations().OpenAsPNGMBS = [read](const FolderItem& file, float, bool) { return read(file); };
    Operations().OpenAsTiffMBS = [read](const FolderItem& file, bool) { return read(file); };
  }

  OperationTable saved_;
};

TEST_F(PictureServicesCheckTest, AnyReaderThatGivesNothingOrAnotherPictureFailsTheCheck) {
  // Each breaking spoils one reader, by returning a null picture or a 3x2 picture where the sample
  // size is expected.
  const std::function<void(OperationTable&)> breakings[] = {
      [](OperationTable& t) { t.OpenAsJPEGMBS = [](const FolderItem&) { return Picture(); }; },
      [](OperationTable& t) { t.OpenAsJPEGMBS = [](const FolderItem&) { return Picture(3, 2); }; },
      [](OperationTable& t) {
        t.OpenAsPNGMBS = [](const FolderItem&, float, bool) { return Picture(); };
      },
      [](OperationTable& t) {
        t.OpenAsTiffMBS = [](const FolderItem&, bool) { return Picture(); };
      },
  };
  PutReadersThatWork();
  EXPECT_TRUE(PictureServicesAnswer());
  for (size_t i = 0; i < std::size(breakings); ++i) {
    // Readers are reset before each breaking, so exactly one reader fails at a time.
    PutReadersThatWork();
    breakings[i](Operations());
    EXPECT_FALSE(PictureServicesAnswer()) << "case " << i;
  }
}

TEST_F(PictureServicesCheckTest, AMissingOperationRaises) {
  PutReadersThatWork();
  Operations().OpenAsTiffMBS = nullptr;
  // An empty entry raises bad_function_call out of the check rather than being answered as false.
  EXPECT_THROW(PictureServicesAnswer(), std::bad_function_call);
}

TEST_F(PictureServicesCheckTest, TheKitReadersAnswerThroughTheFilledTable) {
  ASSERT_TRUE(Operations().GetQTCrossFadeEffect) << "the check is an entry of the table";
  // The entry under this name runs the check against the kit's own readers, which must pass.
  EXPECT_TRUE(Operations().GetQTCrossFadeEffect());
}

}  // namespace
}  // namespace orvessa::kit
