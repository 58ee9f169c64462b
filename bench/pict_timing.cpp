// CPU time of reading hostile PICTs of 0.5, 2 and 4 MB, against reading an ordinary PICT of the
// same size (a noisy picture as our writer writes it), after the memory the writer adds to a
// large picture:
//
//   build/bench/orvessa-pict-timing
//
// Each hostile kind is a file that once made the reader work far beyond what it holds. The goal
// is every file read or refused within a second of CPU; the ratio shows the cost against an
// ordinary file of the same size read in the same run.
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "framework/byte_writer.h"
#include "framework/pict/pict_reader.h"
#include "framework/pict/pict_writer.h"

namespace {

using orvessa::framework::ByteWriter;
using orvessa::framework::Picture;

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void PutRect(ByteWriter& w, int top, int left, int bottom, int right) {
  for (int value : {top, left, bottom, right}) w.U16BE(static_cast<uint16_t>(value));
}

void PutPictureStart(ByteWriter& w, int width, int height) {
  w.Zeros(512);
  w.U16BE(0);
  PutRect(w, 0, 0, height, width);
  w.U16BE(0x0011);
  w.U16BE(0x02ff);
  w.U16BE(0x0c00);
  w.Zeros(24);
}

void PutPixMap(ByteWriter& w, int rowBytes, int top, int left, int bottom, int right, int packType,
               int pixelSize) {
  w.U16BE(static_cast<uint16_t>(rowBytes | 0x8000));
  PutRect(w, top, left, bottom, right);
  w.U16BE(0);
  w.U16BE(static_cast<uint16_t>(packType));
  w.U32BE(0);
  w.U32BE(72 << 16);
  w.U32BE(72 << 16);
  w.U16BE(pixelSize == 32 ? 16 : 0);
  w.U16BE(static_cast<uint16_t>(pixelSize));
  w.U16BE(pixelSize == 32 ? 3 : 1);
  w.U16BE(pixelSize == 32 ? 8 : static_cast<uint16_t>(pixelSize));
  w.Zeros(12);
}

void PutEmptyColourTable(ByteWriter& w) {
  w.U32BE(0);
  w.U16BE(0);
  w.U16BE(0xffff);  // no entries
}

// Repeats an operation made by put until the file holds about size bytes, then ends it.
std::vector<uint8_t> Filled(size_t size, int frameSide,
                            const std::function<void(ByteWriter&)>& put) {
  ByteWriter w;
  PutPictureStart(w, frameSide, frameSide);
  while (w.Size() + 2 < size) {
    put(w);
    if (w.Size() % 2) w.U8(0);
  }
  w.U16BE(0x00ff);
  return w.Data();
}

// Rows far wider than their rowBytes, each an empty packed row of one count byte.
std::vector<uint8_t> WidePackedRows(size_t size) {
  return Filled(size, 16, [](ByteWriter& w) {
    constexpr int kRows = 32767;
    w.U16BE(0x009a);
    w.U32BE(0xff);
    PutPixMap(w, 8, 0, -32768, kRows, 32767, 4, 32);
    PutRect(w, 0, -32768, kRows, 32767);
    PutRect(w, 0, 100, 16, 116);  // beside the frame: nothing is painted
    w.U16BE(0);
    w.Zeros(kRows);
  });
}

// The same rows inside a pixel pattern, which draws nothing.
std::vector<uint8_t> WidePatternRows(size_t size) {
  return Filled(size, 16, [](ByteWriter& w) {
    constexpr int kRows = 32767;
    w.U16BE(0x0012);
    w.U16BE(1);  // colour pattern
    w.Zeros(8);
    w.U32BE(0);
    PutPixMap(w, 8, 0, -32768, kRows, 32767, 4, 32);
    PutEmptyColourTable(w);
    w.Zeros(kRows);
  });
}

// Well-formed 1-bit rows 8,192 pixels wide, packed 57 to 1.
std::vector<uint8_t> WideBitMapRows(size_t size) {
  return Filled(size, 16, [](ByteWriter& w) {
    constexpr int kRows = 4096;
    w.U16BE(0x0098);
    w.U16BE(1024);
    PutRect(w, 0, 0, kRows, 8192);
    PutRect(w, 0, 0, kRows, 8192);
    PutRect(w, 0, 100, 16, 116);  // beside the frame: nothing is painted
    w.U16BE(0);
    for (int y = 0; y < kRows; ++y) {
      w.U16BE(16);  // rows over 250 bytes count in words
      for (int run = 0; run < 8; ++run) {
        w.U8(0x81);  // 128 times the next byte
        w.U8(0x55);
      }
    }
  });
}

// Palette rows of 16,256 bytes, which are counted in words, packed after a byte length: 127 runs
// of 128 whose first bytes read as a word length of 65,153 and whose data, read one byte late,
// makes runs of two, so that a word reading runs on through the operations that follow.
std::vector<uint8_t> ByteCountedLongRows(size_t size) {
  return Filled(size, 16, [](ByteWriter& w) {
    constexpr int kWidth = 16256;
    w.U16BE(0x0098);
    PutPixMap(w, kWidth, 0, 0, 1, kWidth, 0, 8);
    w.U32BE(0);
    w.U16BE(0);
    w.U16BE(0);  // one entry: index 255 is red
    for (int field : {255, 0xffff, 0, 0}) w.U16BE(static_cast<uint16_t>(field));
    PutRect(w, 0, 0, 1, kWidth);
    PutRect(w, 0, 100, 1, 116);  // beside the frame: nothing is painted
    w.U16BE(0);
    w.U8(254);
    for (int run = 0; run < 127; ++run) {
      w.U8(0x81);
      w.U8(0xff);
    }
  });
}

// One pixel stretched over a 4,096-pixel square frame, again and again.
std::vector<uint8_t> StretchedPixels(size_t size) {
  return Filled(size, 4096, [](ByteWriter& w) {
    w.U16BE(0x009a);
    w.U32BE(0xff);
    PutPixMap(w, 4, 0, 0, 1, 1, 4, 32);
    PutRect(w, 0, 0, 1, 1);
    PutRect(w, 0, 0, 4096, 4096);
    w.U16BE(0);
    w.U32BE(0x00102030);
  });
}

std::vector<uint8_t> OrdinaryPict(size_t size, const std::filesystem::path& folder) {
  constexpr int kWidth = 1024;
  const int height = int(size / (kWidth * 4));
  Picture picture(kWidth, height);
  std::mt19937 noise(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kWidth; ++x) picture.Row(y)[x] = noise() | 0xff000000u;
  }
  const auto file = folder / "ordinary.pct";
  if (!orvessa::framework::WritePict(picture, file)) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(file);
  return bytes;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

// The writer writes row by row: beyond the picture it should need a few MB at most.
void ReportWriterMemory(const std::filesystem::path& folder) {
  constexpr int kSide = 6000;
  Picture picture(kSide, kSide);
  std::mt19937 noise(11);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) picture.Row(y)[x] = noise() | 0xff000000u;
  }
  const double before = PeakResidentMegabytes();
  const bool written = orvessa::framework::WritePict(picture, folder / "large.pct");
  const double after = PeakResidentMegabytes();
  std::printf(
      "writer: %dx%d picture of %.0f MB %s; peak resident %.0f MB before, %.0f MB after "
      "(+%.1f MB)\n\n",
      kSide, kSide, double(kSide) * kSide * 4 / (1024 * 1024), written ? "written" : "NOT WRITTEN",
      before, after, after - before);
  std::filesystem::remove(folder / "large.pct");
}

struct Timing {
  double seconds;
  bool read;
};

Timing TimeRead(const std::vector<uint8_t>& bytes) {
  const double start = CpuSeconds();
  const Picture picture = orvessa::framework::ReadPict(bytes);
  return {CpuSeconds() - start, !picture.IsNull()};
}

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / "orvessa-pict-timing";
  std::filesystem::create_directories(folder);
  ReportWriterMemory(folder);
  const struct {
    const char* name;
    std::vector<uint8_t> (*make)(size_t);
  } kinds[] = {
      {"wide packed rows", WidePackedRows},       {"wide pattern rows", WidePatternRows},
      {"wide 1-bit rows", WideBitMapRows},        {"stretched pixels", StretchedPixels},
      {"byte-counted rows", ByteCountedLongRows},
  };
  std::printf("%-18s %7s %9s %10s %9s  %s\n", "file", "MB", "cpu_s", "peer_cpu_s", "ratio",
              "result");
  for (const double megabytes : {0.5, 2.0, 4.0}) {
    const auto size = size_t(megabytes * 1024 * 1024);
    const auto ordinary = OrdinaryPict(size, folder);
    const Timing peer = TimeRead(ordinary);
    std::printf("%-18s %7.1f %9.3f %10.3f %9.2f  %s\n", "ordinary", megabytes, peer.seconds,
                peer.seconds, 1.0, peer.read ? "picture" : "NULL");
    for (const auto& kind : kinds) {
      const Timing timing = TimeRead(kind.make(size));
      std::printf("%-18s %7.1f %9.3f %10.3f %9.2f  %s\n", kind.name, megabytes, timing.seconds,
                  peer.seconds, timing.seconds / peer.seconds, timing.read ? "picture" : "null");
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
