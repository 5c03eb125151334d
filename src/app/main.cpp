// The zentrel program: design earthquake ground motion of a dam site.

#include "shell/Artwork.h"
#include "shell/TessvanApp.h"

#include "controls/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // Qt's own dialogs and buttons in Japanese; without the catalogue they stay English.
    zgui::InstallQtJapanese();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Zentrel"));
    QGuiApplication::setApplicationDisplayName(QString());
    QGuiApplication::setWindowIcon(artwork::ProgramIcon());

    CTessvanApp::SOptions options;
    options.Arguments = QCoreApplication::arguments().mid(1);
    CTessvanApp app(std::move(options));
    if (!app.InitInstance())
        return app.ExitInstance(CTessvanApp::kFailedStartExitCode);
    const int code = QApplication::exec();
    return app.ExitInstance(code);
}
