// Runs the conversion engine without a window: a batch (count, then walk) or a single
// conversion, from the main window's first values changed by the options given. Prints the
// conversion log and a summary line; message boxes and error reports go to standard error.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "framework/process_start.h"
#include "kit/operation_table.h"

namespace {

using orvessa::engine::ConversionSettings;
using orvessa::framework::FolderItem;

constexpr char kUsage[] =
    "usage: orvessa-bench [--format PNG|JPG|PCT|BMP|TIFF|keep] [--quality Poor|Medium|Good|Best]\n"
    "                     [--size width:N|height:N] [--mirror horizontal|vertical]\n"
    "                     [--rotate 90|180|270] [--if-hw] [--if-wh] [--gray]\n"
    "                     SOURCE_FOLDER TARGET_FOLDER\n"
    "       orvessa-bench [options] --single FILE\n";

// Parsed command line: the settings passed to the host, the --single file, and the positional
// folders in order, source then target.
struct Run {
  ConversionSettings Settings;
  std::optional<std::string> SingleFile;
  std::vector<std::string> Folders;
};

// The window's first values, with the quality menu on "Good".
ConversionSettings FirstValues() {
  ConversionSettings settings;
  settings.Quality = 80;
  return settings;
}

// Maps one valued option onto the settings and returns false for any unknown option or value,
// which makes the caller print the usage. --format keep only clears ConvertCB and leaves
// FormatMenue unchanged.
bool ApplyOption(const std::string& option, const std::string& value, ConversionSettings& s) {
  static const std::map<std::string, int> qualities = {
      {"Poor", 40}, {"Medium", 60}, {"Good", 80}, {"Best", 100}};
  if (option == "--format") {
    if (value == "keep") {
      s.ConvertCB = false;
      return true;
    }
    if (value != "PNG" && value != "JPG" && value != "PCT" && value != "BMP" && value != "TIFF") {
      return false;
    }
    s.FormatMenue = value;
  } else if (option == "--quality") {
    const auto quality = qualities.find(value);
    if (quality == qualities.end()) return false;
    s.Quality = quality->second;
  } else if (option == "--size") {
    // The value is split at the first colon: "width:800" gives side "width" and SizeField "800".
    // Without a colon, side is the whole value and the size check rejects it. The number itself is
    // not checked here.
    const std::string side = value.substr(0, value.find(':'));
    if ((side != "width" && side != "height") || side.size() == value.size()) return false;
    s.SizeCB = true;
    s.SizeMenue = side == "width" ? "Width" : "Height";
    s.SizeField = value.substr(side.size() + 1);
  } else if (option == "--mirror") {
    if (value != "horizontal" && value != "vertical") return false;
    s.MirrorCB = true;
    s.MirrorMenue = value == "horizontal" ? "Horizontal" : "Vertical";
  } else if (option == "--rotate") {
    if (value != "90" && value != "180" && value != "270") return false;
    s.RotateCB = true;
    // "90" becomes "90°".
    s.RotateMenue = value + "\u00b0";
  } else {
    return false;
  }
  return true;
}

// Value-free flags are matched first. Any other "--" word takes the next argument as its value,
// and one left without a value fails. Repeated options overwrite earlier ones. --single requires
// that no folders are given; otherwise exactly two are required.
std::optional<Run> ParseArguments(const std::vector<std::string>& arguments) {
  Run run{FirstValues(), std::nullopt, {}};
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--if-hw") {
      run.Settings.RotateHWCB = true;
    } else if (argument == "--if-wh") {
      run.Settings.RotateWHCB = true;
    } else if (argument == "--gray") {
      run.Settings.DiscardColorCB = true;
    } else if (argument.starts_with("--")) {
      if (i + 1 == arguments.size()) return std::nullopt;
      const std::string& value = arguments[++i];
      if (argument == "--single") {
        run.SingleFile = value;
      } else if (!ApplyOption(argument, value, run.Settings)) {
        return std::nullopt;
      }
    } else {
      run.Folders.push_back(argument);
    }
  }
  const size_t foldersNeeded = run.SingleFile ? 0 : 2;
  if (run.Folders.size() != foldersNeeded) return std::nullopt;
  return run;
}

// Counts newline characters, so a last line without one is not counted.
int LineCount(const std::string& text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  orvessa::framework::PrepareProcess();
  QCoreApplication application(argc, argv);
  const auto run = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!run) {
    std::cerr << kUsage;
    return 2;
  }
  orvessa::kit::FillOperationTable();
  orvessa::engine::HeadlessHost host(&std::cerr);
  host.Settings = run->Settings;
  orvessa::engine::ConversionEngine engine(host);

  // The timing covers only the conversion, not the parsing or the setup.
  const auto start = std::chrono::steady_clock::now();
  int counted = 0;
  int stepped = 0;
  if (run->SingleFile) {
    engine.SourceFile = FolderItem(*run->SingleFile);
    const FolderItem written = engine.p_ConvertSingleFile(engine.SourceFile);
    counted = 1;
    // The single file counts as stepped only when the returned item is not nil and exists on disk.
    stepped = !written.IsNil() && written.Exists() ? 1 : 0;
  } else {
    engine.RunBatch(FolderItem(run->Folders[0]), FolderItem(run->Folders[1]));
    counted = engine.ItemCount;
    stepped = host.Steps;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::cout << engine.Protokoll;
  std::printf("summary: counted=%d stepped=%d log_lines=%d seconds=%.3f pictures_per_second=%.1f\n",
              counted, stepped, LineCount(engine.Protokoll), seconds,
              seconds > 0 ? stepped / seconds : 0.0);
  return 0;
}
