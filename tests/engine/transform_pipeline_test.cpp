/*
 * Drives ConversionEngine::p_PictureConvert through a HeadlessHost whose Settings switch the size,
 * mirror, rotate and discard-colour steps on or off. kit records in Calls each picture operation
 * it is asked for, and its Table() entries can be replaced to make a step fail. The tests check
 * the order of the steps, how the size field and rotate menu are read, and which shape conditions
 * allow a turn. They also check how a failing step shows up: a line in engine.Protokoll, a host
 * report or message, and a null or continued result.
 */
#include <gtest/gtest.h>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "support/engine/stand_in_kit.h"

namespace orvessa::engine {
namespace {

using framework::Picture;

class TransformPipelineTest : public testing::Test {
 protected:
  // "a." ends every Protokoll line checked below, as in "Error rotating image: a.\n".
  TransformPipelineTest() { engine.CurrentFileName = "a."; }

  // A 300x200 picture whose top-left pixel alone is red.
  static Picture Wide() {
    Picture picture(300, 200);
    picture.Row(0)[0] = framework::Rgb(255, 0, 0);
    return picture;
  }

  test::StandInKit kit;
  HeadlessHost host;
  // engine is declared after host, so host is already constructed when engine takes it.
  ConversionEngine engine{host};
};

TEST_F(TransformPipelineTest, WithEverySwitchClearTheSamePictureComesBack) {
  const Picture picture = Wide();
  const Picture result = engine.p_PictureConvert(picture);
  // With nothing switched on, the engine hands back the very object it was given, not merely equal
  // pixels.
  EXPECT_TRUE(result.SameObject(picture));
  EXPECT_TRUE(engine.Protokoll.empty());
  EXPECT_TRUE(kit.Calls.empty());
  // A null picture comes back null and leaves no Protokoll line.
  EXPECT_TRUE(engine.p_PictureConvert(Picture()).IsNull());
  EXPECT_TRUE(engine.Protokoll.empty());
}

// RotateWHCB allows the turn because height 200 is below width 300; RotateHWCB is left off.
TEST_F(TransformPipelineTest, StepsRunInTheirOrderEachWhenSwitchedOn) {
  host.Settings.SizeCB = true;
  host.Settings.SizeField = "150";
  host.Settings.MirrorCB = true;
  host.Settings.RotateCB = true;
  host.Settings.RotateWHCB = true;
  host.Settings.DiscardColorCB = true;
  const Picture result = engine.p_PictureConvert(Wide());
  // The resize records no call, so kit.Calls shows mirror, then turn, then grey scale; by the
  // angle table below, Rotate270 is the default 90° clockwise turn.
  EXPECT_EQ(kit.Calls, (std::vector<std::string>{"HMirror", "Rotate270", "GrayScale 3"}));
  // 300x200 is sized to 150x100 and then turned to 100x150, so the size step runs before the turn.
  EXPECT_EQ(result.Width(), 100);
  EXPECT_EQ(result.Height(), 150);
  EXPECT_TRUE(engine.Protokoll.empty());
}

TEST_F(TransformPipelineTest, TheSizeMenuPicksTheSideThatTheFieldGives) {
  struct Case {
    const char* Side;
    const char* Field;
    int Width, Height;
  };
  // " 150px" gives 150 despite the space and unit, "149.5" gives 150, and "1e2" is 100; the other
  // side keeps 3:2, so a height of 600 gives width 900.
  const Case cases[] = {{"Width", "600", 600, 400},
                        {"Height", "600", 900, 600},
                        {"Width", " 150px", 150, 100},
                        {"Width", "149.5", 150, 100},
                        {"Height", "1e2", 150, 100}};
  host.Settings.SizeCB = true;
  for (const Case& c : cases) {
    host.Settings.SizeMenue = c.Side;
    host.Settings.SizeField = c.Field;
    const Picture result = engine.p_PictureConvert(Wide());
    EXPECT_EQ(result.Width(), c.Width) << c.Side << " " << c.Field;
    EXPECT_EQ(result.Height(), c.Height) << c.Side << " " << c.Field;
  }
}

TEST_F(TransformPipelineTest, ASizeOfZeroOrBelowFailsTheResize) {
  host.Settings.SizeCB = true;
  // None of these gives a size of at least 1: zero, negative, not a number, empty, 0.4, which is
  // under one pixel, and 1e400, beyond a double's range.
  for (const char* field : {"0", "-5", "abc", "", "0.4", "1e400"}) {
    host.Settings.SizeField = field;
    // Both are cleared each round, so each field must produce exactly one report and one line of
    // its own.
    host.Reports.clear();
    engine.Protokoll.clear();
    EXPECT_TRUE(engine.p_PictureConvert(Wide()).IsNull()) << '"' << field << '"';
    EXPECT_EQ(host.Reports, std::vector<std::string>{"Exception in GraphicsSizeClass: InitSize"});
    EXPECT_EQ(engine.Protokoll, "Error setting image size: a.\n");
  }
}

TEST_F(TransformPipelineTest, ShapeConditionsDecideWhetherToTurn) {
  struct Case {
    bool IfHeightAtLeastWidth, IfHeightBelowWidth;
    int Width, Height;
    bool Turned;
  };
  // RotateHWCB allows a turn when height >= width and RotateWHCB when height < width; a 200x200
  // square counts as height at least width, so only the first switch turns it.
  const Case cases[] = {{true, true, 300, 200, true},   {true, true, 200, 300, true},
                        {true, false, 200, 200, true},  {false, true, 200, 200, false},
                        {true, false, 300, 200, false}, {false, true, 300, 200, true},
                        {true, false, 200, 300, true},  {false, false, 200, 300, false}};
  host.Settings.RotateCB = true;
  for (const Case& c : cases) {
    host.Settings.RotateHWCB = c.IfHeightAtLeastWidth;
    host.Settings.RotateWHCB = c.IfHeightBelowWidth;
    kit.Calls.clear();
    const Picture result = engine.p_PictureConvert(Picture(c.Width, c.Height));
    EXPECT_EQ(!kit.Calls.empty(), c.Turned)
        << c.IfHeightAtLeastWidth << c.IfHeightBelowWidth << " " << c.Width << "x" << c.Height;
    // A quarter turn swaps the sides, so a turned picture's width is the original height.
    EXPECT_EQ(result.Width(), c.Turned ? c.Height : c.Width);
  }
  EXPECT_TRUE(engine.Protokoll.empty());
}

TEST_F(TransformPipelineTest, TheAngleTableTurnsClockwise) {
  struct Case {
    const char* Angle;
    std::vector<std::string> Calls;
    int Width;
    int RedX, RedY;  // where the top-left pixel went
  };
  // Red starts at (0,0) of 300x200: 90° clockwise moves it to the top-right of 200x300, (199,0);
  // 180° to (299,199); 270°, a half turn then Rotate270, to (0,299); 45° is not in the table and
  // changes nothing.
  const Case cases[] = {{"90\u00b0", {"Rotate270"}, 200, 199, 0},
                        {"180\u00b0", {"Rotate180"}, 300, 299, 199},
                        {"270\u00b0", {"Rotate180", "Rotate270"}, 200, 0, 299},
                        {"45\u00b0", {}, 300, 0, 0}};
  host.Settings.RotateCB = true;
  host.Settings.RotateHWCB = true;
  host.Settings.RotateWHCB = true;
  for (const Case& c : cases) {
    host.Settings.RotateMenue = c.Angle;
    kit.Calls.clear();
    const Picture result = engine.p_PictureConvert(Wide());
    EXPECT_EQ(kit.Calls, c.Calls) << c.Angle;
    // ASSERT stops a wrong width before Row(c.RedY) reads a row the picture may lack.
    ASSERT_EQ(result.Width(), c.Width) << c.Angle;
    EXPECT_EQ(result.Row(c.RedY)[c.RedX], framework::Rgb(255, 0, 0)) << c.Angle;
  }
}

TEST_F(TransformPipelineTest, AFailedMirrorIsLoggedAndTheConversionGoesOn) {
  host.Settings.MirrorCB = true;
  host.Settings.DiscardColorCB = true;
  // The replaced entries record nothing, so kit.Calls ends with just the two grey-scale calls, one
  // per direction.
  kit.Table().HMirrorPictureMBS = [](Picture&) { return false; };
  kit.Table().VMirrorPictureMBS = [](Picture&) { return false; };
  for (const auto& [direction, line] :
       {std::pair{"Horizontal", "Error mirroring image horizontal: a.\n"},
        std::pair{"Vertical", "Error mirroring image vertical: a.\n"}}) {
    host.Settings.MirrorMenue = direction;
    engine.Protokoll.clear();
    // A mirror returning false only adds its Protokoll line; grey scale still runs and the result
    // is not null.
    EXPECT_FALSE(engine.p_PictureConvert(Wide()).IsNull());
    EXPECT_EQ(engine.Protokoll, line);
  }
  EXPECT_EQ(kit.Calls, (std::vector<std::string>{"GrayScale 3", "GrayScale 3"}));
}

TEST_F(TransformPipelineTest, AStepGivingNothingEndsThePipelineWithItsLine) {
  struct Case {
    const char* What;
    const char* Angle;
    bool Grey;
    const char* Line;
  };
  const Case cases[] = {{"quarter turn", "90\u00b0", false, "Error rotating image: a.\n"},
                        {"half turn", "180\u00b0", false, "Error rotating image: a.\n"},
                        {"second of 270", "270\u00b0", false, "Error rotating image: a.\n"},
                        {"grey scale", "", true, "Error discarding color: a.\n"}};
  // Rotate270 and GrayScale always give null here, while Rotate180 does so only for the 180° menu,
  // so the 270° case gets past its half turn and fails on the Rotate270 that follows.
  kit.Table().Rotate270MBS = [](const Picture&) { return Picture(); };
  kit.Table().GrayScaleMBS = [](const Picture&, int) { return Picture(); };
  // halfTurn keeps the kit's own Rotate180 to fall back on; host is captured by reference, so the
  // menu is read at call time.
  auto halfTurn = kit.Table().Rotate180MBS;
  kit.Table().Rotate180MBS = [&](const Picture& picture) {
    return host.Settings.RotateMenue == "180\u00b0" ? Picture() : halfTurn(picture);
  };
  for (const Case& c : cases) {
    // An empty angle turns rotation off, leaving grey scale as the only step.
    host.Settings.RotateCB = c.Angle[0] != '\0';
    host.Settings.RotateHWCB = host.Settings.RotateWHCB = true;
    host.Settings.RotateMenue = c.Angle;
    host.Settings.DiscardColorCB = c.Grey;
    engine.Protokoll.clear();
    EXPECT_TRUE(engine.p_PictureConvert(Wide()).IsNull()) << c.What;
    EXPECT_EQ(engine.Protokoll, c.Line) << c.What;
  }
  // These failures reach Protokoll only, never host.Messages.
  EXPECT_TRUE(host.Messages.empty());
}

// Unlike a null from the plain 180° turn, a null half turn inside a 270° turn writes no Protokoll
// line and is reported as "application error in p_PictureConvert" through host.Messages.
TEST_F(TransformPipelineTest, A270TurnWhoseHalfTurnGivesNothingTakesTheExceptionPath) {
  host.Settings.RotateCB = true;
  host.Settings.RotateHWCB = true;
  host.Settings.RotateWHCB = true;
  host.Settings.RotateMenue = "270\u00b0";
  kit.Table().Rotate180MBS = [](const Picture&) { return Picture(); };
  EXPECT_TRUE(engine.p_PictureConvert(Wide()).IsNull());
  EXPECT_EQ(host.Messages, std::vector<std::string>{"application error in p_PictureConvert"});
  EXPECT_TRUE(engine.Protokoll.empty());
}

}  // namespace
}  // namespace orvessa::engine
