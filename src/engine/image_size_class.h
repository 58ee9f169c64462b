#pragma once

#include <optional>

#include "engine/engine_host.h"
#include "framework/picture.h"

namespace orvessa::engine {

// Makes a copy of a picture resized to a given width or height, keeping its proportions.
// Failures are reported through the host's error reporter and give nothing (or 0).
class ImageSizeClass {
 public:
  explicit ImageSizeClass(EngineHost& host) : host_(host) {}

  // The width (when positive) or else the height decides the factor; both sides of the new
  // picture are the source's times that factor. The source's sides are those of its full size,
  // so a source decoded at a reduced scale gives the picture that its full decode would.
  framework::Picture GetSizedPicture(const framework::Picture& source, int width, int height);
  int GetWidth();
  int GetHeight();

  double Factor = 0;

 protected:
  framework::Picture MyPicture;

 private:
  int ScaledSide(int side) const;

  EngineHost& host_;
};

// The size of the picture that GetSizedPicture makes from a source of the given full size, or
// nothing where it fails.
std::optional<framework::PictureSize> SizedPictureSize(framework::PictureSize source, int width,
                                                       int height);

}  // namespace orvessa::engine
