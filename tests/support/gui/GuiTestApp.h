#pragma once
// One QApplication per test process, made on first use (offscreen unless the environment
// names another platform). Every GUI test calls GuiApp() before it makes a widget, or derives
// its fixture from CGuiTest.
#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zentrel_test {

QApplication& GuiApp();

class CGuiTest : public ::testing::Test {
protected:
    void SetUp() override { GuiApp(); }
};

}  // namespace zentrel_test
