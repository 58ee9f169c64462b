#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <array>

namespace orvessa::dialogs {

// The program's icon is the logo of the About picture: a yellow rounded square holding a blue
// ring around a dark blue dot. One drawing serves the windows and the desktop's icon theme.

// The sizes the icon theme asks for, and the ones the windows carry.
inline constexpr std::array<int, 7> kProgramIconSizes{16, 24, 32, 48, 64, 128, 256};

// The icon drawn on a transparent square of `side` pixels.
QImage ProgramIconImage(int side);

// The icon at every size of kProgramIconSizes.
QIcon ProgramIcon();

// The icon as an SVG document, for the theme's scalable size.
QByteArray ProgramIconSvg();

}  // namespace orvessa::dialogs
