/*
 * Downloads one URL into a fixed-name file in the work folder; an empty folder fails first, so
 * nothing lands in the current directory.
 */
#include "site/OnlineProbe.h"

#include "platform/Http.h"

bool DownloadProbeFile(const std::string& url, const std::filesystem::path& workFolder,
                       const std::atomic<bool>* abort)
{
    if (workFolder.empty()) return false;
    zplat::HttpOptions options = zplat::WithDeadlineAtMost(zplat::GetDefaultHttpOptions(), kProbeDeadlineMs);
    options.Abort = abort;
    return zplat::HttpGetToFile(url, workFolder / kProbeFileName, options).Ok();
}
