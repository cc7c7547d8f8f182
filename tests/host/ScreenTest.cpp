/*
 * Checks that Screen() hands back the same TScreen on every call, reports 96 pixels per inch, and
 * keeps a cursor setting, which the test puts back afterwards.
 */
#include "host/controls/Screen.h"

#include <gtest/gtest.h>

using namespace tarvo;

TEST(Screen, OneObjectHoldsTheCursorAt96PixelsPerInch)
{
    TScreen& screen = Screen();
    EXPECT_EQ(&screen, &Screen());
    EXPECT_EQ(screen.PixelsPerInch(), 96);
    TCursor saved = screen.Cursor();
    screen.SetCursor(crHourGlass);
    EXPECT_EQ(Screen().Cursor(), -11);
    screen.SetCursor(saved);
}
