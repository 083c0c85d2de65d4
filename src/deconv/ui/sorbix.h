#pragma once

namespace zarnms {

struct CompanionPrograms;
struct RunRecord;
struct XicInfo;

/// Starts Sorbix on the ion chromatograms of a row of that run, and leaves it running. False after a message.
[[nodiscard]] bool SendRowToSorbix(const CompanionPrograms& companions, const RunRecord& run, const XicInfo& row);

}  // namespace zarnms
