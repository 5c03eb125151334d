#pragma once
// What the online probes ask for: one map tile of the GSI tile service and one fault search
// of the J-SHIS API, each downloaded into the work file "RecvTemp". The shell runs the two in
// order (shell/OnlineProbe.h), shows the warnings and keeps the online state.
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr std::string_view kTileProbePath = "/xyz/std/15/28817/12802.png";
inline constexpr std::string_view kJshisProbePath =
    "/map/api/fltsearch?position=136.61409,36.56144&epsg=4612&mode=C&version=Y2019&case=AVR"
    "&period=P_T30&format=json&param=0.6&ijma=50";
inline constexpr std::string_view kTileOfflineMessage = "国土地理院 OffLine";
inline constexpr std::string_view kJshisOfflineMessage = "J-SHIS OffLine";
inline constexpr const char* kProbeFileName = "RecvTemp";
// Longest time one probe may take, however the server behaves.
inline constexpr long kProbeDeadlineMs = 10000;

// Downloads the URL into "RecvTemp" in the folder; true when a whole answer was written.
// The default HTTP options hold, with the deadline at most kProbeDeadlineMs; `abort`, when
// given, ends the download early once it turns true.
bool DownloadProbeFile(const std::string& url, const std::filesystem::path& workFolder,
                       const std::atomic<bool>* abort = nullptr);
