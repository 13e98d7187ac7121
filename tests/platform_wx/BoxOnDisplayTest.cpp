#include "platform/wx/BoxOnDisplay.h"

#include <gtest/gtest.h>

namespace {

struct WidthCase { int areaWidth; int frame; int least; int natural; int width; };
const WidthCase kWidths[] = {
    {1280, 2, 146, 381, 381},  // room for the whole text
    {240, 2, 146, 381, 238},   // the frame's two pixels come off the screen's width
    {240, 0, 146, 381, 240},   // no manager, no frame
    {100, 2, 146, 381, 146},   // never below what GTK draws the box in
};

TEST(BoxOnDisplay, AClientIsAsWideAsItsTextUpToTheAreaLessTheFrame) {
  for (const auto& c : kWidths)
    EXPECT_EQ(Platform::BoxClientWidth(wxRect(0, 0, c.areaWidth, 320), wxSize(c.frame, 25), c.least, c.natural),
              c.width)
        << c.areaWidth << " " << c.natural;
}

struct PlaceCase { wxRect area; wxRect over; wxSize client; wxRect frame; };
const PlaceCase kPlaces[] = {
    // Centred over the owner that fills a small screen, the frame included.
    {wxRect(0, 0, 240, 320), wxRect(0, 0, 240, 320), wxSize(238, 80), wxRect(0, 108, 240, 105)},
    // Taller than the screen: cut to it.
    {wxRect(0, 0, 240, 320), wxRect(0, 0, 240, 320), wxSize(238, 400), wxRect(0, 0, 240, 320)},
    // An owner half off the display's right edge: moved back inside.
    {wxRect(0, 0, 1280, 800), wxRect(1100, 0, 400, 300), wxSize(300, 100), wxRect(978, 88, 302, 125)},
    // An area that does not start at the screen's corner.
    {wxRect(300, 200, 240, 320), wxRect(0, 0, 100, 100), wxSize(238, 80), wxRect(300, 200, 240, 105)},
};

TEST(BoxOnDisplay, TheFrameLiesWithinTheAreaCentredOverTheOwner) {
  for (const auto& c : kPlaces) {
    const wxRect frame = Platform::BoxFrameRect(c.area, wxSize(2, 25), c.over, c.client);
    EXPECT_EQ(frame, c.frame) << c.frame.x << "," << c.frame.y << " got " << frame.x << "," << frame.y << " "
                              << frame.width << "x" << frame.height;
  }
}

}  // namespace
