#pragma once
// Pieces of the project file (*.zntl): little-endian values with no header, texts as
// UTF-16LE behind the FF FE FF tag. Every Load function reads into its argument and returns
// false when the bytes run out or a count cannot be right; it never allocates more than the
// remaining bytes can fill.
#include <string>
#include <vector>

#include "document/FaultRecord.h"
#include "document/WaveRecord.h"
#include "platform/Archive.h"

// Bytes a settings block takes in the file (the reserved last word is not stored).
inline constexpr std::size_t kGraphSettingsBytes = 224;

void StoreGraphSettings(zplat::CArchiveWriter& ar, const CGraphSettings& g);
bool LoadGraphSettings(zplat::CArchiveReader& ar, CGraphSettings& g);

// A record without its name.
void StoreWaveRecord(zplat::CArchiveWriter& ar, const CWaveRecord& r);
bool LoadWaveRecord(zplat::CArchiveReader& ar, CWaveRecord& r);
// Count, all names, then all bodies. Loading appends to the list.
void StoreWaveList(zplat::CArchiveWriter& ar, const CWaveList& list);
bool LoadWaveList(zplat::CArchiveReader& ar, CWaveList& list);

void StoreFaultRecord(zplat::CArchiveWriter& ar, const CFaultRecord& f);
bool LoadFaultRecord(zplat::CArchiveReader& ar, CFaultRecord& f);
