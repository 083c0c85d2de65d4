/*
 * Holds the report's switches and one count as plain members that are usable at once; Read
 * replaces them from a profile and Write stores them there.
 */
#pragma once

namespace zarnms {

class Profile;
class SettingVisitor;

/// What the printed spectrum report holds.
struct CReportOptions {
    void Read(const Profile& profile);
    void Write(Profile& profile) const;
    void VisitSettings(const SettingVisitor& visit);

    bool tenLargestPeaks = true;
    bool compoundInfo = true;
    bool intensityList = false;
    bool synonyms = true;
    bool plot = true;
    bool structure = true;
    bool firstHits = true;
    int firstHitsNumber = 3;
    bool unknown = false;
    bool retentionIndices = false;
    bool otherDatabases = true;
};

}  // namespace zarnms
