/*
 * Each plug-in operation's signature text is a null-terminated constant array; being inline
 * constexpr, every file that includes this header shares one definition of each.
 */
#pragma once

namespace orvessa::kit::signature {

// The signature texts by which the program finds each plug-in operation at start.
inline constexpr char kOpenAsJPEG[] = "Folderitem.OpenAsJPEGMBS as picture";
// Adjacent literals join into one text, and the parameters' default values are written into it.
inline constexpr char kOpenAsPNG[] =
    "Folderitem.OpenAsPNGMBS(gamma as single = 0.0, AllowDamaged as boolean = false) as "
    "PNGPictureMBS";
inline constexpr char kOpenAsTiff[] =
    "Folderitem.OpenAsTiffMBS(HeaderOnly as boolean = false) as TiffPictureMBS";
inline constexpr char kSaveAsJPEG[] =
    "Folderitem.SaveAsJPEGMBS(pic as picture, quality as integer) as boolean";
// A constructor's text carries no parameter list and no return type.
inline constexpr char kNewTiffPicture[] = "TiffPictureMBS.Constructor";
inline constexpr char kHMirror[] = "Picture.HMirrorPictureMBS as boolean";
inline constexpr char kVMirror[] = "Picture.VMirrorPictureMBS as boolean";
inline constexpr char kRotate180[] = "Picture.Rotate180MBS as picture";
inline constexpr char kRotate270[] = "Picture.Rotate270MBS as picture";
inline constexpr char kGrayScale[] = "Picture.GrayScaleMBS(mode as integer) as picture";
inline constexpr char kQTCrossFadeEffect[] = "GetQTCrossFadeEffect() As QTEffect";

}  // namespace orvessa::kit::signature
