#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deconv/model/runs/run_record.h"

// The files that runs leave in the identifications folder. Without that folder there are none.
namespace zarnms {

struct CompanionPrograms;

namespace runExtension {
inline constexpr std::string_view record = ".run";
inline constexpr std::string_view table = ".tsv";
inline constexpr std::string_view components = ".ELU";
inline constexpr std::string_view tandemSpectra = ".mgf";
inline constexpr std::string_view chromatogram = ".TIC";
inline constexpr std::string_view log = ".log";
/// What the run's program recorded of its end, as `formats::RecordEnd` writes it.
inline constexpr std::string_view end = ".end";
}  // namespace runExtension

/// The run's file with that extension in any case; where there is none, the path that it would have.
std::filesystem::path RunFilePath(const CompanionPrograms& companions, const QString& resultName,
                                  std::string_view extension);

/// False after a message.
[[nodiscard]] bool WriteRunFile(const CompanionPrograms& companions, const RunRecord& run);

/// The record's result name is the one given, whatever the file says. Nothing, and no message, when it is unreadable.
[[nodiscard]] std::optional<RunRecord> ReadRunFile(const CompanionPrograms& companions, const QString& resultName);

/// The runs whose results can be opened, newest first.
std::vector<RunRecord> ListEiRuns(const CompanionPrograms& companions);
std::vector<RunRecord> ListTandemRuns(const CompanionPrograms& companions, DravoResultKind kind);

/// As the lists above, newest first, with those runs among them whose results are there but whose run file cannot be
/// read, as one cut short in its first line: `RunRecord::recordUnreadable`, to be told of and deleted. Without its
/// record an MS/MS run cannot be told from a peptide run, so both tandem lists hold such a run.
std::vector<RunRecord> ListRunsToOffer(const CompanionPrograms& companions, DravoResultKind kind);

/// Why the results of that run cannot be opened: "their record NAME.run cannot be read".
QString UnreadableRecordReason(const CompanionPrograms& companions, const QString& resultName);

/// Spares the run's own input and `input`, should they lie among its files. False after a message, and then the run
/// is still listed.
[[nodiscard]] bool DeleteRunFiles(const CompanionPrograms& companions, const QString& resultName,
                                  const QString& input = {});

}  // namespace zarnms
