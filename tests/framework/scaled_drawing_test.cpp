#include "framework/scaled_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orvessa::framework {
namespace {

Picture Filled(int width, int height, uint32_t colour) {
  Picture picture(width, height);
  picture.Image().fill(colour);
  return picture;
}

Picture Scaled(const Picture& source, int width, int height) {
  Picture destination(width, height);
  DrawPictureScaled(destination, source);
  return destination;
}

void ExpectEveryPixel(const Picture& picture, uint32_t colour) {
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      ASSERT_EQ(picture.Row(y)[x], colour) << "at " << x << "," << y;
    }
  }
}

struct SizeCase {
  int SourceWidth, SourceHeight, Width, Height;
};

TEST(ScaledDrawingTest, AFlatPictureStaysExactlyFlat) {
  const SizeCase cases[] = {{3000, 2000, 1024, 683},
                            {7, 5, 3, 2},
                            {5, 7, 16, 23},
                            {1, 1, 9, 4},
                            {9, 4, 1, 1},
                            {100, 3, 37, 1},
                            {13, 13, 13, 13},
                            {2, 999, 1, 333},
                            {45, 31, 30, 20},
                            {101, 199, 100, 100},
                            {7, 4, 4, 3},
                            {3, 5, 2, 4}};
  for (const uint32_t colour : {Rgb(201, 37, 118), Rgb(255, 255, 255)}) {
    for (const SizeCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.SourceWidth << "x" << c.SourceHeight << " to " << c.Width
                                      << "x" << c.Height << ", red " << Red(colour));
      ExpectEveryPixel(Scaled(Filled(c.SourceWidth, c.SourceHeight, colour), c.Width, c.Height),
                       colour);
    }
  }
}

TEST(ScaledDrawingTest, AFineCheckerboardHalvedIsEvenGrey) {
  Picture board(64, 48);
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      board.Row(y)[x] = (x + y) % 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    }
  }
  ExpectEveryPixel(Scaled(board, 32, 24), Rgb(128, 128, 128));
}

TEST(ScaledDrawingTest, AnEqualSizeCopiesEveryPixel) {
  Picture source(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) source.Row(y)[x] = Rgb(uint8_t(x * 50), uint8_t(y * 100), 7);
  }
  const Picture copy = Scaled(source, 5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(copy.Row(y)[x], source.Row(y)[x]);
  }
}

TEST(ScaledDrawingTest, ReductionAveragesAndEnlargementInterpolates) {
  // A black left half and a white right half, eight pixels wide.
  Picture halves(8, 1);
  for (int x = 4; x < 8; ++x) halves.Row(0)[x] = Rgb(255, 255, 255);
  const Picture reduced = Scaled(halves, 3, 1);
  EXPECT_EQ(reduced.Row(0)[0], Rgb(0, 0, 0));
  EXPECT_EQ(reduced.Row(0)[1], Rgb(128, 128, 128));  // covers half of each side
  EXPECT_EQ(reduced.Row(0)[2], Rgb(255, 255, 255));

  Picture pair(2, 1);
  pair.Row(0)[1] = Rgb(200, 100, 40);
  const Picture enlarged = Scaled(pair, 4, 1);
  // Centres at 0, 0.25, 0.75, 1 of the way from the first pixel to the second.
  EXPECT_EQ(enlarged.Row(0)[0], Rgb(0, 0, 0));
  EXPECT_EQ(enlarged.Row(0)[1], Rgb(50, 25, 10));
  EXPECT_EQ(enlarged.Row(0)[2], Rgb(150, 75, 30));
  EXPECT_EQ(enlarged.Row(0)[3], Rgb(200, 100, 40));
}

TEST(ScaledDrawingTest, AReducedSourceIsDrawnWithoutThePaddingBeyondItsFullSize) {
  // Nine pixels of the full picture reduced by two: the pixel at the edge stands for one of them
  // and the decoder's padding, so it covers half as much as the others; after a half turn that
  // edge is on the left.
  const uint32_t grey[] = {Rgb(0, 0, 0), Rgb(90, 90, 90), Rgb(255, 255, 255), Rgb(40, 40, 40),
                           Rgb(200, 200, 200)};
  Picture mildly[2];
  for (const bool padLeft : {false, true}) {
    SCOPED_TRACE(padLeft ? "padding on the left" : "padding on the right");
    Picture reduced(5, 1);
    for (int x = 0; x < 5; ++x) reduced.Row(0)[padLeft ? 4 - x : x] = grey[x];
    reduced.SetFullSize({9, 1}, {padLeft ? 0.5 : 0.0, 0, 4.5, 1});
    // Shares: 1, 1, 1, 1 and 0.5 of 4.5; then 1, 1 and 0.25 of 2.25, and 0.75, 1 and 0.5.
    EXPECT_EQ(Scaled(reduced, 1, 1).Row(0)[0], Rgb(108, 108, 108));
    const Picture two = Scaled(reduced, 2, 1);
    EXPECT_EQ(two.Row(0)[padLeft ? 1 : 0], Rgb(68, 68, 68));
    EXPECT_EQ(two.Row(0)[padLeft ? 0 : 1], Rgb(147, 147, 147));
    mildly[padLeft] = Scaled(reduced, 3, 1);
  }
  // A mild reduction weighs by the cubic kernel, and the padding stays out of it just the same.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(mildly[0].Row(0)[x], mildly[1].Row(0)[2 - x]) << x;
}

// The share of source pixel j (along an axis of sourceSize pixels) inside new pixel i of newSize.
double Coverage(int i, int j, int sourceSize, int newSize) {
  const double scale = double(sourceSize) / newSize;
  return std::max(0.0, std::min((i + 1) * scale, j + 1.0) - std::max(i * scale, double(j))) / scale;
}

// Every new pixel's red against the exact average of the source area it covers.
void ExpectBoxAverage(const Picture& source, const Picture& scaled) {
  for (int y = 0; y < scaled.Height(); ++y) {
    for (int x = 0; x < scaled.Width(); ++x) {
      double expected = 0;
      for (int sy = 0; sy < source.Height(); ++sy) {
        const double rowShare = Coverage(y, sy, source.Height(), scaled.Height());
        if (rowShare == 0) continue;
        for (int sx = 0; sx < source.Width(); ++sx) {
          expected +=
              rowShare * Coverage(x, sx, source.Width(), scaled.Width()) * Red(source.Row(sy)[sx]);
        }
      }
      ASSERT_NEAR(Red(scaled.Row(y)[x]), expected, 1.0) << "at " << x << "," << y;
    }
  }
}

TEST(ScaledDrawingTest, LargeReductionsAverageOneLineOrDotExactly) {
  const uint32_t white = Rgb(255, 255, 255);
  const uint32_t black = Rgb(0, 0, 0);
  struct Case {
    const char* What;
    int SourceWidth, SourceHeight, Width, Height;
    uint32_t Ground, Mark;
    std::function<bool(int x, int y)> Marked;
  };
  const Case cases[] = {
      {"black row at 250, 250x both ways", 1000, 1000, 4, 4, white, black,
       [](int, int y) { return y == 250; }},
      {"black column, 993x across", 993, 3, 1, 3, white, black,
       [](int x, int) { return x == 600; }},
      {"black row, 993x down", 3, 993, 3, 1, white, black, [](int, int y) { return y == 1; }},
      {"black column, 200x across", 601, 2, 3, 2, white, black,
       [](int x, int) { return x == 399; }},
      {"white dot, 1000x down and 500x across", 1000, 1000, 2, 1, black, white,
       [](int x, int y) { return x == 700 && y == 300; }},
      {"white dot, 333x both ways", 999, 999, 3, 3, black, white,
       [](int x, int y) { return x == 500 && y == 998; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Picture source = Filled(c.SourceWidth, c.SourceHeight, c.Ground);
    for (int y = 0; y < c.SourceHeight; ++y) {
      for (int x = 0; x < c.SourceWidth; ++x) {
        if (c.Marked(x, y)) source.Row(y)[x] = c.Mark;
      }
    }
    ExpectBoxAverage(source, Scaled(source, c.Width, c.Height));
  }
}

double CubicKernel(double x) {
  x = std::abs(x);
  return x < 1   ? 1.5 * x * x * x - 2.5 * x * x + 1
         : x < 2 ? -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2
                 : 0;
}

// New pixel i of a line of newSize from the part of a line of samples that starts at `start` and
// is `length` samples long, by the cubic kernel stretched by the factor, the outermost samples of
// that part standing for those beyond them, clamped to the range of a byte.
double ExactCubic(const std::vector<double>& line, int newSize, int i, double start,
                  double length) {
  const double factor = length / newSize;
  const double centre = start + (i + 0.5) * factor - 0.5;
  const int first = int(std::floor(start));
  const int last = int(std::ceil(start + length)) - 1;
  double sum = 0, weights = 0;
  for (int j = int(std::ceil(centre - 2 * factor)); j <= int(std::floor(centre + 2 * factor));
       ++j) {
    const double weight = CubicKernel((j - centre) / factor);
    sum += weight * line[size_t(std::clamp(j, first, last))];
    weights += weight;
  }
  return std::clamp(sum / weights, 0.0, 255.0);
}

double ExactCubic(const std::vector<double>& line, int newSize, int i) {
  return ExactCubic(line, newSize, i, 0, double(line.size()));
}

TEST(ScaledDrawingTest, MildReductionsFollowTheCubicKernelAndClampItsLobes) {
  struct Case {
    int From, To;
    bool Across;
  };
  const Case cases[] = {{30, 20, true},  {101, 100, true}, {199, 100, true}, {7, 4, true},
                        {45, 31, false}, {3, 2, false},    {150, 77, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.From << " to " << c.To << (c.Across ? " across" : " down"));
    // Hard edges between black and white, where the lobes overshoot, and a ramp between them.
    std::vector<double> line(size_t(c.From));
    for (int j = 0; j < c.From; ++j)
      line[j] = (j / 3) % 3 == 0 ? 255 : (j / 3) % 3 == 1 ? 0 : j * 7 % 256;
    Picture source(c.Across ? c.From : 1, c.Across ? 1 : c.From);
    for (int j = 0; j < c.From; ++j) {
      const auto v = uint8_t(line[j]);
      (c.Across ? source.Row(0)[j] : source.Row(j)[0]) = Rgb(v, v, v);
    }
    const Picture scaled = Scaled(source, c.Across ? c.To : 1, c.Across ? 1 : c.To);
    for (int i = 0; i < c.To; ++i) {
      const uint32_t pixel = c.Across ? scaled.Row(0)[i] : scaled.Row(i)[0];
      ASSERT_NEAR(Red(pixel), ExactCubic(line, c.To, i), 1.0) << "at " << i;
      ASSERT_EQ(Red(pixel), Blue(pixel)) << "at " << i;
    }
  }
}

TEST(ScaledDrawingTest, AMildReductionOfAReducedSourceReadsOnlyTheShownAreaBothWays) {
  // 17x13 pixels decoded at half size: 9x7, whose last column and row (the first ones after a
  // half turn) are half padding. Noise, so that any shift of a window shows.
  constexpr int kWidth = 9, kHeight = 7, kNewWidth = 6, kNewHeight = 5;
  const auto sample = [](int x, int y) { return double((x * 73 + y * 151 + x * y * 29) % 256); };
  for (const bool padBefore : {false, true}) {
    SCOPED_TRACE(padBefore ? "padding left and top" : "padding right and bottom");
    const double start = padBefore ? 0.5 : 0.0;
    Picture reduced(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const auto v = uint8_t(sample(x, y));
        reduced.Row(y)[x] = Rgb(v, v, v);
      }
    }
    reduced.SetFullSize({17, 13}, {start, start, 8.5, 6.5});
    const Picture scaled = Scaled(reduced, kNewWidth, kNewHeight);
    // Down each column first, to whole levels as the drawing keeps them, then along each row.
    std::vector<std::vector<double>> rows(kNewHeight, std::vector<double>(kWidth));
    for (int x = 0; x < kWidth; ++x) {
      std::vector<double> column(kHeight);
      for (int y = 0; y < kHeight; ++y) column[size_t(y)] = sample(x, y);
      for (int i = 0; i < kNewHeight; ++i)
        rows[size_t(i)][size_t(x)] = std::round(ExactCubic(column, kNewHeight, i, start, 6.5));
    }
    for (int i = 0; i < kNewHeight; ++i) {
      for (int j = 0; j < kNewWidth; ++j) {
        ASSERT_NEAR(Red(scaled.Row(i)[j]), ExactCubic(rows[size_t(i)], kNewWidth, j, start, 8.5),
                    1.0)
            << "at " << j << "," << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvessa::framework
