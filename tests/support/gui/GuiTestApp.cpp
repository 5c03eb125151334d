#include "gui/GuiTestApp.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

namespace zentrel_test {

void UseDesktopSizedOffscreenScreen()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::strcmp(platform, "offscreen") != 0) return;
    // Kept for the life of the process: the platform reads it when the application starts.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("offscreen.json"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    // The desktop comes first and is the primary screen; to its right, the free areas of a
    // 1366x768 laptop as they are at desktop scales 1, 1.5 and 2, and of a 1280x720 one
    // (for windows sent there).
    file.write(R"({"screens": [)"
               R"({"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
               R"({"name": "Laptop", "x": 1920, "y": 0, "width": 1366, "height": 728,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
               R"({"name": "LaptopScale1.5", "x": 3286, "y": 0, "width": 911, "height": 485,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
               R"({"name": "LaptopScale2", "x": 4197, "y": 0, "width": 683, "height": 357,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
               R"({"name": "Laptop1280", "x": 4880, "y": 0, "width": 1280, "height": 680,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
}

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

QApplication& GuiApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    UseDesktopSizedOffscreenScreen();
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
