// The .qrp file: a checked header, then the recorded inputs and files, packed with zlib.
#pragma once
#include "platform/replay_records.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t ReplayFormatVersion = 1;
// The file's bytes of a replay whose records end with their End entry.
std::string EncodeReplay(const LoadedReplay& replay);
// The file's bytes of the header and the inputs (the files, then the records) as they are.
std::string PackReplay(const ReplayHeader& header, const std::string& inputs);
// Checks every part of the bytes and every entry; throws ReplayError saying what is wrong.
LoadedReplay DecodeReplay(const std::string& bytes);
// Checks all that DecodeReplay does but what the packed inputs hold, which takes unpacking them.
void CheckReplayOutside(const std::string& bytes);
// Throws ReplayError for a file of more bytes than any replay.
void CheckReplaySize(std::uintmax_t bytes);

// The whole .qrp file of the run as recorded so far (see RecordedRun).
std::string ReplayFileBytes(int status, const std::string& endReason = "");
// Reads and checks a whole .qrp file; throws ReplayError.
LoadedReplay ReadReplayFile(const std::string& path);
