// Writes photo-like benchmark pictures: a smooth multi-scale landscape of colour, soft-edged
// objects over it and a fine film grain, so that codecs and resamplers meet the detail and the
// noise of real photographs instead of flat colours. The same seed always gives the same pixels.
//
//   generate_corpus jpeg|png WIDTH HEIGHT COUNT FIRST_SEED OUT_PREFIX
//
// writes OUT_PREFIX0000.jpg (or .png) and onwards; JPEGs at quality 90, PNGs as 8-bit RGB.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

namespace {

constexpr int kJpegQuality = 90;

// Scrambles a 64-bit value with an added constant, then two rounds of xor with a right shift
// followed by a multiply, and a last xor-shift. Neighbouring inputs such as consecutive counters
// or keys therefore give unrelated outputs, which Unit, Random, the lattice corners and the grain
// all rely on.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Keeps the top 53 bits of the scrambled value and scales them by 2^-53, so the result lies in [0,
// 1) and never reaches 1.
double Unit(uint64_t x) {
  return static_cast<double>(Mix(x) >> 11) * (1.0 / 9007199254740992.0);
}

// Counter-based generator: the sequence for a seed is Unit(seed), Unit(seed + 1), and so on, so a
// seed fixes every value drawn.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  double Next() { return Unit(state_++); }
  double Between(double low, double high) { return low + (high - low) * Next(); }

 private:
  uint64_t state_;
};

// Smoothly interpolated lattice noise summed over octaves: values in about [-1, 1].
class FractalNoise {
 public:
  FractalNoise(uint64_t seed, double baseCell, int octaves)
      : seed_(seed), baseCell_(baseCell), octaves_(octaves) {}

  // Sums the octaves, halving the cell and multiplying the weight by 0.55 each time, with octave k
  // seeded at seed_ + 977·k, then divides by the total weight. With 3 octaves the weights are 1,
  // 0.55 and 0.3025, giving a norm of 1.8525; the result stays within [-1, 1]. octaves_ must be at
  // least 1, or norm is 0.
  double At(double x, double y) const {
    double sum = 0, amplitude = 1, norm = 0, cell = baseCell_;
    for (int octave = 0; octave < octaves_; ++octave) {
      sum += amplitude * Lattice(x / cell, y / cell, seed_ + static_cast<uint64_t>(octave) * 977);
      norm += amplitude;
      amplitude *= 0.55;
      cell *= 0.5;
    }
    return sum / norm;
  }

 private:
  // Gives a pseudo-random value in [-1, 1) for one integer lattice point. The point's coordinates
  // are multiplied by two fixed constants, xored with the shifted seed, and then hashed through
  // Unit.
  static double Corner(int64_t ix, int64_t iy, uint64_t seed) {
    const uint64_t key = (static_cast<uint64_t>(ix) * 0x100000001b3ull) ^
                         (static_cast<uint64_t>(iy) * 0xc2b2ae3d27d4eb4full) ^ (seed << 20);
    return Unit(key) * 2 - 1;
  }
  // Bilinearly blends the four surrounding corner values, weighted by 3t²−2t³, so the surface is
  // continuous and flat at each lattice line. floor rather than truncation keeps negative
  // coordinates in the correct cell. Example: x = 2.25 gives ix 2, tx 0.25 and sx 0.15625.
  static double Lattice(double x, double y, uint64_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top =
        Corner(ix, iy, seed) + sx * (Corner(ix + 1, iy, seed) - Corner(ix, iy, seed));
    const double bottom =
        Corner(ix, iy + 1, seed) + sx * (Corner(ix + 1, iy + 1, seed) - Corner(ix, iy + 1, seed));
    return top + sy * (bottom - top);
  }

  uint64_t seed_;
  double baseCell_;
  int octaves_;
};

// One soft ellipse: a centre, radii along x and y, an RGB colour between 10 and 245, and edge,
// roughly the width in pixels of its soft rim along the shorter radius.
struct Blob {
  double cx, cy, rx, ry, r, g, b, edge;
};

class Scene {
 public:
  // Each noise field and the Random get their own stream from seed*7 plus a different offset. Cell
  // sizes follow the longer side, so pictures look alike at any resolution; the detail cell never
  // drops below 3 pixels.
  Scene(int width, int height, uint64_t seed)
      : width_(width),
        height_(height),
        seed_(seed),
        light_(seed * 7 + 1, std::max(width, height) / 3.0, 8),
        hue_(seed * 7 + 2, std::max(width, height) / 2.0, 3),
        warmth_(seed * 7 + 3, std::max(width, height) / 2.5, 3),
        texture_(seed * 7 + 5, std::max(width, height) / 5.0, 2),
        detail_(seed * 7 + 6, std::max(3.0, std::max(width, height) / 300.0), 3) {
    Random random(seed * 7 + 4);
    sky_[0] = random.Between(60, 200);
    sky_[1] = random.Between(60, 200);
    sky_[2] = random.Between(60, 220);
    // Each blob's rx is 3 to 25 % of the shorter side and its ry is 0.4 to 1.6 times rx. The
    // braced list evaluates left to right, so the order of the Between calls fixes every blob for
    // a seed.
    const int blobCount = 14;
    for (int i = 0; i < blobCount; ++i) {
      const double scale = std::min(width, height) * random.Between(0.03, 0.25);
      blobs_.push_back({random.Between(0, width), random.Between(0, height), scale,
                        scale * random.Between(0.4, 1.6), random.Between(10, 245),
                        random.Between(10, 245), random.Between(10, 245),
                        random.Between(0.6, 3.0)});
    }
  }

  // One row of 8-bit RGB samples.
  void Row(int y, uint8_t* rgb) const {
    // Fills width_*3 bytes in this order: background, blobs in creation order (later ones cover
    // earlier), multiplicative texture, then grain, clamping only once at the end.
    for (int x = 0; x < width_; ++x) {
      double pixel[3];
      Background(x, y, pixel);
      for (const Blob& blob : blobs_) Cover(blob, x, y, pixel);
      // Foliage, fabric, stone: fine structure that is strong in some regions and absent in others.
      const double roughness = std::clamp(texture_.At(x, y) * 1.6 + 0.5, 0.0, 1.0);
      // When roughness is 0 the pixel is left alone; at 1 the detail noise scales it by 0.4 to
      // 1.6.
      const double detail = 1 + 0.6 * roughness * detail_.At(x, y);
      for (double& sample : pixel) sample *= detail;
      // Gives three consecutive keys per pixel, one per channel, with the seed shifted into the
      // high bits so that different pictures get different grain.
      const uint64_t grainKey = (static_cast<uint64_t>(y) * width_ + x) * 3 + (seed_ << 40);
      for (int c = 0; c < 3; ++c) {
        // The sum of two uniforms minus 1 is triangular on [-1, 1); scaled by 6, the grain centres
        // on zero and small values are the most common.
        const double grain = (Unit(grainKey + c) + Unit(grainKey + c + 0x5555) - 1) * 6;
        rgb[x * 3 + c] = static_cast<uint8_t>(std::clamp(pixel[c] + grain, 0.0, 255.0));
      }
    }
  }

 private:
  // 90·light is added to every channel, warmth raises red and lowers blue, and hue moves green.
  // fall is 1.0 at y = 0 and falls toward 0.6 at the bottom row.
  void Background(int x, int y, double* pixel) const {
    const double light = light_.At(x, y);
    const double hue = hue_.At(x, y);
    const double warmth = warmth_.At(x, y);
    const double fall = 0.6 + 0.4 * (1 - static_cast<double>(y) / height_);
    pixel[0] = (sky_[0] + 90 * light + 50 * warmth) * fall;
    pixel[1] = (sky_[1] + 90 * light + 40 * hue) * fall;
    pixel[2] = (sky_[2] + 90 * light - 50 * warmth) * fall;
  }

  // distance is the squared normalised radius, and pixels beyond 1.3 are skipped early. cover is 1
  // well inside the blob and reaches 0 at the rim. Example: edge 2, rx 20 and ry 10 give edgeWidth
  // 0.2, so at distance 0.81 (root 0.9) cover = 0.1 / 0.2 = 0.5.
  void Cover(const Blob& blob, int x, int y, double* pixel) const {
    const double dx = (x - blob.cx) / blob.rx, dy = (y - blob.cy) / blob.ry;
    const double distance = dx * dx + dy * dy;
    if (distance > 1.3) return;
    const double edgeWidth = blob.edge / std::min(blob.rx, blob.ry);
    const double cover = std::clamp((1 - std::sqrt(distance)) / edgeWidth, 0.0, 1.0);
    if (cover <= 0) return;
    // Lightens toward the upper left: at the top of the blob (dy = -1, dx = 0) the shade is 0.75 +
    // 0.175 = 0.925.
    const double shade = 0.75 + 0.25 * (dy * -0.7 + dx * -0.3);
    const double color[3] = {blob.r * shade, blob.g * shade, blob.b * shade};
    for (int c = 0; c < 3; ++c) pixel[c] += cover * (color[c] - pixel[c]);
  }

  int width_, height_;
  uint64_t seed_;
  FractalNoise light_, hue_, warmth_, texture_, detail_;
  double sky_[3];
  std::vector<Blob> blobs_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// On failure this prints the system's message and exits the process, so the writers never receive
// a null file.
File OpenForWriting(const std::string& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return file;
}

// file is declared first and so closed last, after jpeg_finish_compress has flushed the data.
// Fatal errors go through jpeg_std_error's handler, which ends the process.
void WriteJpeg(const Scene& scene, int width, int height, const std::string& path) {
  File file = OpenForWriting(path);
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    scene.Row(y, row.data());
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
}

void WritePng(const Scene& scene, int width, int height, const std::string& path) {
  File file = OpenForWriting(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Any libpng error jumps back to this point and the program exits.
  if (setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    std::exit(1);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    scene.Row(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s jpeg|png WIDTH HEIGHT COUNT FIRST_SEED OUT_PREFIX\n", argv[0]);
    return 2;
  }
  const std::string format = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const int count = std::atoi(argv[4]);
  const uint64_t firstSeed = std::strtoull(argv[5], nullptr, 10);
  const std::string prefix = argv[6];
  // atoi gives 0 for text that is not a number, which this check rejects; a bad seed silently
  // becomes 0.
  if ((format != "jpeg" && format != "png") || width < 1 || height < 1 || count < 0) {
    std::fprintf(stderr, "%s: bad arguments\n", argv[0]);
    return 2;
  }
  for (int i = 0; i < count; ++i) {
    char index[16];
    std::snprintf(index, sizeof index, "%04d", i);
    // Picture i uses seed FIRST_SEED + i and gets a four-digit index: with prefix "out/", i = 7
    // writes out/0007.png. Indices above 9999 simply get more digits.
    const Scene scene(width, height, firstSeed + static_cast<uint64_t>(i));
    if (format == "jpeg") {
      WriteJpeg(scene, width, height, prefix + index + ".jpg");
    } else {
      WritePng(scene, width, height, prefix + index + ".png");
    }
  }
  return 0;
}
