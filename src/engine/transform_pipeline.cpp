/*
 * Applies the conversion steps to one picture in a fixed order: resize, mirror, rotate, then
 * discard colour. Each step reads the host's settings afresh. A failed resize, rotation or
 * greyscale logs the current file name and ends the conversion with a null picture. A failed
 * mirror is only logged, and the picture goes on to the later steps. Any exception shows a message
 * box and also gives null.
 */
#include "engine/conversion_engine.h"
#include "engine/image_size_class.h"
#include "engine/resize_request.h"
#include "framework/text/text_functions.h"
#include "kit/operation_table.h"
#include "kit/picture_operations.h"

namespace orvessa::engine {

using framework::Picture;
using framework::TextEquals;

namespace {

bool ShapeAsksForTurn(const ConversionSettings& settings, const Picture& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  // With both boxes ticked every picture turns; with only RotateHWCB, pictures at least as tall as
  // wide turn; with only RotateWHCB, wider ones. A 600×800 picture with only RotateWHCB is not
  // turned.
  return (settings.RotateHWCB && settings.RotateWHCB) || (settings.RotateHWCB && height >= width) ||
         (settings.RotateWHCB && height < width);
}

// The clockwise turn that the angle asks for; the picture unchanged for an angle not listed.
// A turn needs its source and its result at once: each source is let go as soon as its turn is
// done, so that three quarter turns never hold three pictures.
Picture Turned(Picture picture, const std::string& angle) {
  const kit::OperationTable& kit = kit::Operations();
  if (TextEquals(angle, "90\u00b0")) return kit.Rotate270MBS(picture);
  if (TextEquals(angle, "180\u00b0")) return kit.Rotate180MBS(picture);
  if (TextEquals(angle, "270\u00b0")) {
    // Assigning the first result to picture lets go of the source before the second turn begins.
    picture = kit.Rotate180MBS(picture);
    return kit.Rotate270MBS(framework::RequirePicture(picture));
  }
  // An unlisted angle, such as an empty menu text, makes no library call.
  return picture;
}

}  // namespace

Picture ConversionEngine::p_PictureConvert(Picture pic) {
  try {
    // A null input is returned as null without any logging.
    if (pic.IsNull()) return {};
    Picture working = std::move(pic);
    const kit::OperationTable& kit = kit::Operations();

    if (const ConversionSettings settings = host_.CurrentSettings(); settings.SizeCB) {
      const ResizeRequest request = RequestedSize(settings);
      ImageSizeClass sizer(host_);
      working = sizer.GetSizedPicture(working, request.Width, request.Height);
      if (working.IsNull()) {
        p_UpdateProtokoll("Error setting image size: " + CurrentFileName);
        return {};
      }
    }

    if (const ConversionSettings settings = host_.CurrentSettings(); settings.MirrorCB) {
      if (TextEquals(settings.MirrorMenue, "Horizontal")) {
        // The mirror works on working itself and reports success as a bool.
        if (!kit.HMirrorPictureMBS(working)) {
          p_UpdateProtokoll("Error mirroring image horizontal: " + CurrentFileName);
        }
      } else if (!kit.VMirrorPictureMBS(working)) {
        p_UpdateProtokoll("Error mirroring image vertical: " + CurrentFileName);
      }
    }

    if (const ConversionSettings settings = host_.CurrentSettings(); settings.RotateCB) {
      if (ShapeAsksForTurn(settings, working)) {
        working = Turned(std::move(working), settings.RotateMenue);
        if (working.IsNull()) {
          p_UpdateProtokoll("Error rotating image: " + CurrentFileName);
          return {};
        }
      }
    }

    if (host_.CurrentSettings().DiscardColorCB) {
      // Conversion to grey uses the kit's Luma601 weighting.
      working = kit.GrayScaleMBS(working, kit::kGrayScaleLuma601);
      if (working.IsNull()) {
        p_UpdateProtokoll("Error discarding color: " + CurrentFileName);
        return {};
      }
    }
    return working;
  } catch (...) {
    host_.ShowMessage("application error in p_PictureConvert");
    return {};
  }
}

}  // namespace orvessa::engine
