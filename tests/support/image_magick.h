#pragma once

#include <QStringList>
#include <filesystem>

#include "framework/picture.h"

namespace orvessa::test {

bool ImageMagickInstalled();

// Runs `convert` with these arguments; true when it ends well.
bool RunImageMagick(const QStringList& arguments);

// The picture as ImageMagick's `convert` decodes the file: a second opinion on what our writers
// write. Null when convert refuses the file.
framework::Picture ReadWithImageMagick(const std::filesystem::path& file);

}  // namespace orvessa::test
