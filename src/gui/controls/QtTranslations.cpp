/*
 * Loads Qt's Japanese message catalogue into a translator and installs it on the application in
 * place of the one a former call installed.
 */
#include "controls/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zgui {

bool InstallQtJapanese(const QString& folder)
{
    static QTranslator* installed = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(app);
    // "qtbase" holds the widgets' texts; "qt" is the meta catalogue some systems ship instead.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), where) &&
        !translator->load(japanese, QStringLiteral("qt"), QStringLiteral("_"), where)) {
        delete translator;
        return false;
    }
    // The old translator goes after the new one has loaded, so a call that finds no catalogue
    // leaves the earlier texts in place.
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    QCoreApplication::installTranslator(translator);
    // Kept across calls, so that the next success can remove this one.
    installed = translator;
    return true;
}

}  // namespace zgui
