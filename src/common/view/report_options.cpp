/*
 * Keeps the report choices in one profile section. Read and Write both go through VisitSettings,
 * which names each key once, so the two directions cannot drift apart.
 */
#include "common/view/report_options.h"

#include "platform/setting.h"

namespace zarnms {
namespace {

constexpr auto section = "REPORT";

}  // namespace

// The defaults match the member initialisers in the header; change both together, or a new record
// and one read from an empty profile would differ.
void CReportOptions::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Ten Largest Peaks", tenLargestPeaks}.Default(true));
    visit(Setting{"Compound Info", compoundInfo}.Default(true));
    visit(Setting{"Mass Intensity List", intensityList});
    visit(Setting{"Synonyms", synonyms}.Default(true));
    visit(Setting{"Plot", plot}.Default(true));
    visit(Setting{"Structure", structure}.Default(true));
    visit(Setting{"First Hits", firstHits}.Default(true));
    visit(Setting{"First Hits Number", firstHitsNumber}.Default(3).Within(0, 1000));
    visit(Setting{"Unknown", unknown});
    visit(Setting{"RI", retentionIndices});
    visit(Setting{"Other DBs", otherDatabases}.Default(true));
}

void CReportOptions::Read(const Profile& profile) {
    LoadSettings(profile, section, *this);
}

void CReportOptions::Write(Profile& profile) const {
    SaveSettings(profile, section, *this);
}

}  // namespace zarnms
