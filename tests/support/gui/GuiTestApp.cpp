#include "gui/GuiTestApp.h"

#include <cstdlib>

namespace zentrel_test {

QApplication& GuiApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zentrel_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never deleted: widgets made by static objects may outlive any exit-time destruction.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace zentrel_test
