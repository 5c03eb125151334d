#pragma once
// Qt's own texts (the file, colour and font dialogs, the standard buttons) in Japanese.
#include <QString>

namespace zgui {

// Loads Qt's Japanese catalogue from `folder` (empty: Qt's translations folder) and installs
// it on the running application. False when it cannot be found or read: Qt's own texts then
// stay English and everything else works as before. Installing again replaces the earlier one.
bool InstallQtJapanese(const QString& folder = QString());

}  // namespace zgui
