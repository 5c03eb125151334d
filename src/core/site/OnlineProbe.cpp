#include "site/OnlineProbe.h"

#include <chrono>
#include <thread>

#include "platform/Http.h"
#include "platform/Paths.h"

bool DownloadProbeFile(const std::string& url, const std::filesystem::path& workFolder,
                       const std::atomic<bool>* abort)
{
    if (workFolder.empty()) return false;
    zplat::HttpOptions options = zplat::WithDeadlineAtMost(zplat::GetDefaultHttpOptions(), kProbeDeadlineMs);
    options.Abort = abort;
    return zplat::HttpGetToFile(url, workFolder / kProbeFileName, options).Ok();
}

OnlineProbeResult CheckOnline(const std::filesystem::path& workFolder)
{
    OnlineProbeResult result;
    result.TileServer = DownloadProbeFile(zplat::TileBaseUrl() + std::string(kTileProbePath), workFolder);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    result.Jshis = DownloadProbeFile(zplat::JshisBaseUrl() + std::string(kJshisProbePath), workFolder);
    return result;
}

OnlineProbeResult CheckOnline() { return CheckOnline(zplat::WorkFolder()); }
