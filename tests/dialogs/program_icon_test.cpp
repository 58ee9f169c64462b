#include "dialogs/program_icon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QXmlStreamReader>
#include <cmath>

#include "support/dialogs/resources_fixture.h"

namespace orvessa::test {
namespace {

using dialogs::ProgramIconImage;

// Where the About picture's logo lies: its centre and its square's side, in pixels.
constexpr QPoint kAboutLogoCentre{81, 83};
constexpr double kAboutLogoSide = 90;

// Points of the logo as offsets to the right of its centre, in parts of the square's side.
struct LogoPart {
  const char* name;
  double offset;
};
constexpr LogoPart kLogoParts[] = {{"dot", 0.0}, {"ring", 0.205}, {"face", 0.38}};

QColor AboutLogoColour(const LogoPart& part) {
  const QImage about(QString::fromStdString((CommittedResources() / "about.png").string()));
  return about.pixelColor(kAboutLogoCentre.x() + int(part.offset * kAboutLogoSide),
                          kAboutLogoCentre.y());
}

TEST(ProgramIconTest, IsTheAboutPicturesLogoOnATransparentSquareAtEverySize) {
  for (const int side : dialogs::kProgramIconSizes) {
    SCOPED_TRACE(side);
    const QImage icon = ProgramIconImage(side);
    ASSERT_EQ(icon.size(), QSize(side, side));
    EXPECT_TRUE(icon.hasAlphaChannel());
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)}) {
      EXPECT_EQ(icon.pixelColor(corner).alpha(), 0) << "corner " << corner.x() << "," << corner.y();
    }
    const int centre = side / 2;
    EXPECT_EQ(icon.pixelColor(centre, centre), AboutLogoColour(kLogoParts[0]));
    // Below 32 pixels the ring is too thin for a pixel of its colour alone.
    if (side < 32) continue;
    const double square = side - 2 * std::round(side / 32.0);
    for (const LogoPart& part : kLogoParts) {
      EXPECT_EQ(icon.pixelColor(centre + int(part.offset * square), centre), AboutLogoColour(part))
          << part.name;
    }
  }
}

// The attribute of the SVG element, as a number.
double Number(const QXmlStreamReader& svg, const char* name) {
  return svg.attributes().value(name).toDouble();
}

TEST(ProgramIconTest, TheScalableIconDrawsTheShapesOfTheLargestPicture) {
  const QImage picture = ProgramIconImage(256);
  QXmlStreamReader svg(dialogs::ProgramIconSvg());
  ASSERT_TRUE(svg.readNextStartElement());
  ASSERT_EQ(svg.name(), QString("svg"));
  EXPECT_EQ(svg.namespaceUri(), QString("http://www.w3.org/2000/svg"));
  EXPECT_EQ(svg.attributes().value("viewBox"), QString("0 0 256 256"));
  QStringList shapes;
  while (svg.readNextStartElement()) {
    shapes << svg.name().toString();
    const QColor fill(svg.attributes().value("fill").toString());
    // Each shape's colour is in the picture just inside its edge, and not just outside it.
    QPoint inside, outside;
    if (svg.name() == QString("circle")) {
      const double x = Number(svg, "cx") + Number(svg, "r");
      inside = QPoint(int(x - 2), int(Number(svg, "cy")));
      outside = QPoint(int(x + 2), int(Number(svg, "cy")));
    } else {
      const double y = Number(svg, "y");
      const int middle = int(Number(svg, "x") + Number(svg, "width") / 2);
      inside = QPoint(middle, int(y + 1));
      outside = QPoint(middle, int(y - 1));
    }
    EXPECT_EQ(picture.pixelColor(inside), fill) << shapes.back().toStdString();
    EXPECT_NE(picture.pixelColor(outside), fill) << shapes.back().toStdString();
    svg.skipCurrentElement();
  }
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
  EXPECT_EQ(shapes, QStringList({"rect", "rect", "circle", "circle"}));
}

}  // namespace
}  // namespace orvessa::test
