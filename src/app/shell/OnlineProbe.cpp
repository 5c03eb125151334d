#include "shell/OnlineProbe.h"

#include "controls/Dialogs.h"
#include "platform/Http.h"
#include "platform/Paths.h"
#include "site/OnlineProbe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

void Pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool RunOnlineProbes()
{
    const auto folder = zplat::WorkFolder();
    const bool tiles = DownloadProbeFile(zplat::TileBaseUrl() + std::string(kTileProbePath), folder);
    if (!tiles)
        zgui::ShowMessage(QString::fromUtf8(kTileOfflineMessage.data(), static_cast<int>(kTileOfflineMessage.size())),
                          zgui::MsgIcon::Warning);
    Pause(500);
    const bool jshis = DownloadProbeFile(zplat::JshisBaseUrl() + std::string(kJshisProbePath), folder);
    if (!jshis)
        zgui::ShowMessage(QString::fromUtf8(kJshisOfflineMessage.data(), static_cast<int>(kJshisOfflineMessage.size())),
                          zgui::MsgIcon::Warning);
    return tiles && jshis;
}
