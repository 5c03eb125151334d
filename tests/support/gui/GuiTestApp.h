#pragma once
// One QApplication per test process, made on first use (offscreen unless the environment
// names another platform). Every GUI test calls GuiApp() before it makes a widget, or derives
// its fixture from CGuiTest.
// The offscreen screen is a desktop's (1920 x 1200), so that the frame keeps its full size
// as on a desktop; tests of smaller screens give the frame their own free area.
#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

class QScreen;

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zentrel_test {

QApplication& GuiApp();
// Before the QApplication is made: the offscreen platform with a desktop-sized primary screen
// and, beside it, small ones named "Laptop", "LaptopScale1.5", "LaptopScale2" (the free areas
// of a 1366x768 screen at scales 1, 1.5 and 2) and "Laptop1280" (of a 1280x720 one), unless the
// environment names another platform (or offscreen options of its own).
void UseDesktopSizedOffscreenScreen();
// The screen of that name ("Desktop", "Laptop"...), or nullptr when the platform has none.
QScreen* ScreenNamed(const QString& name);

class CGuiTest : public ::testing::Test {
protected:
    void SetUp() override { GuiApp(); }
};

}  // namespace zentrel_test
