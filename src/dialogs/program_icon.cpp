/*
 * Draws the program's logo in two forms: as raster images and as an SVG document. The logo is a
 * rounded square in the rim colour, a face inset by the rim width, and a ring and a dot, all
 * centred on the square. Both forms take their geometry from the same Logo and the same
 * proportional constants, so the bitmaps and the scalable icon match. The two differ only in the
 * margin: raster images round it to whole pixels, while the SVG keeps it exact.
 */
#include "dialogs/program_icon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <cmath>

namespace orvessa::dialogs {

namespace {

// Measured on the logo of the About picture, in parts of the square's side.
constexpr double kCornerRadius = 0.11;
// On the 256-unit SVG canvas the margin is 8, so the square's side is 256 - 2*8 = 240, and the rim
// is 240/90 ≈ 2.67 units wide.
constexpr double kRimWidth = 1.0 / 90;
constexpr double kRingRadius = 0.26;
constexpr double kDotRadius = 0.15;
// Room left around the square, in parts of the icon's side, as the icon theme's pictures keep.
constexpr double kMargin = 1.0 / 32;

constexpr const char* kRimColour = "#f5cf72";
constexpr const char* kFaceColour = "#e8b64c";
constexpr const char* kRingColour = "#6f93c9";
constexpr const char* kDotColour = "#2e4a7a";

// The logo's shapes on a canvas of `canvas` units, the square starting `margin` in.
struct Logo {
  // Members are initialised in declaration order, so square is set before face. Because Rim()
  // reads square's width, face must stay declared after square, or it would be shrunk by a wrong
  // rim.
  Logo(double canvas, double margin)
      : square(margin, margin, canvas - 2 * margin, canvas - 2 * margin),
        face(square.adjusted(Rim(), Rim(), -Rim(), -Rim())) {}

  double Side() const { return square.width(); }
  double Rim() const { return kRimWidth * Side(); }
  double Corner() const { return kCornerRadius * Side(); }
  // Taking the rim away from the outer corner radius keeps the rim band the same width around each
  // bend. With a 240-unit side this gives 26.4 - 2.67 ≈ 23.7.
  double FaceCorner() const { return Corner() - Rim(); }
  QPointF Centre() const { return square.center(); }

  QRectF square;
  QRectF face;
};

}  // namespace

QImage ProgramIconImage(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // A whole-pixel margin keeps the square's edges sharp at the small sizes.
  const Logo logo(side, std::round(side * kMargin));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Each shape is painted over the one before it. The face over the square leaves only the rim
  // band showing, and the dot over the ring leaves only a band of the ring.
  painter.setBrush(QColor(kRimColour));
  painter.drawRoundedRect(logo.square, logo.Corner(), logo.Corner());
  painter.setBrush(QColor(kFaceColour));
  painter.drawRoundedRect(logo.face, logo.FaceCorner(), logo.FaceCorner());
  painter.setBrush(QColor(kRingColour));
  painter.drawEllipse(logo.Centre(), kRingRadius * logo.Side(), kRingRadius * logo.Side());
  painter.setBrush(QColor(kDotColour));
  painter.drawEllipse(logo.Centre(), kDotRadius * logo.Side(), kDotRadius * logo.Side());
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int side : kProgramIconSizes)
    icon.addPixmap(QPixmap::fromImage(ProgramIconImage(side)));
  return icon;
}

QByteArray ProgramIconSvg() {
  constexpr double kCanvas = 256;
  const Logo logo(kCanvas, kCanvas * kMargin);
  // Writes six significant digits, so 240/90 appears in the SVG as 2.66667 and the 26.4 corner
  // radius stays as 26.4.
  const auto number = [](double value) { return QString::number(value, 'g', 6); };
  const auto rect = [&](const QRectF& r, double corner, const char* colour) {
    return QString(R"(  <rect x="%1" y="%2" width="%3" height="%4" rx="%5" fill="%6"/>)"
                   "\n")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()), number(corner),
             colour);
  };
  const auto circle = [&](double radius, const char* colour) {
    return QString(R"(  <circle cx="%1" cy="%2" r="%3" fill="%4"/>)"
                   "\n")
        .arg(number(logo.Centre().x()), number(logo.Centre().y()), number(radius * logo.Side()),
             colour);
  };
  const QString side = number(kCanvas);
  // Width, height and viewBox all take the same side, so one SVG unit is one pixel at the
  // 256-pixel size.
  return (QString(
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%1" viewBox="0 0 %1 %1">)"
              "\n")
              .arg(side) +
          rect(logo.square, logo.Corner(), kRimColour) +
          rect(logo.face, logo.FaceCorner(), kFaceColour) + circle(kRingRadius, kRingColour) +
          circle(kDotRadius, kDotColour) + "</svg>\n")
      .toUtf8();
}

}  // namespace orvessa::dialogs
