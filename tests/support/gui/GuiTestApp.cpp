#include "gui/GuiTestApp.h"

#include <QSettings>
#include <QTemporaryDir>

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
    // No test writes the user's own settings: they go to a folder of this process (fixtures
    // that need a fresh one set their own).
    static QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return *app;
}

}  // namespace zentrel_test
