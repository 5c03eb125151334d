#pragma once
// Whether the two outside services answer: one map tile of the GSI tile service, then, half
// a second later, one fault search of the J-SHIS API. The shell shows the warnings and keeps
// the online state; this only probes.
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

struct OnlineProbeResult {
    bool TileServer = false;  // the map-tile probe got an answer (any HTTP status)
    bool Jshis = false;       // the J-SHIS probe got an answer (any HTTP status)
    bool Online() const { return TileServer && Jshis; }
};

// Downloads the URL into "RecvTemp" in the folder; true when a whole answer was written.
// The default HTTP options hold, with the deadline at most kProbeDeadlineMs; `abort`, when
// given, ends the download early once it turns true.
bool DownloadProbeFile(const std::string& url, const std::filesystem::path& workFolder,
                       const std::atomic<bool>* abort = nullptr);

// Both probes, always both and in this order, 500 ms apart. Without a network (no name
// resolution, no route) it answers within a second; a host that swallows every packet or a
// server that never finishes its answer costs each probe at most kProbeDeadlineMs.
OnlineProbeResult CheckOnline(const std::filesystem::path& workFolder);
// The same with "RecvTemp" in the program's work folder (zplat::WorkFolder()).
OnlineProbeResult CheckOnline();
