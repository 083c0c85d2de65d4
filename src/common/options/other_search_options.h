#pragma once

#include <QString>

#include <cstdint>

namespace zarnms {

class Profile;
class SettingVisitor;

/// The highest nominal mass, and m/z, that the options accept.
inline constexpr int maxOptionMass = 2000;
/// The longest hit list that the any-peaks and sequential searches may be asked for.
inline constexpr int maxHitListSize = 6000;

/// The last inputs of the searches by formula, nominal mass and number, and of the sequential search.
struct COtherSearchOptions {
    QString cas;
    QString id;
    QString registryNumber;
    QString registryCompound;
    QString formula;
    std::int32_t nominalMass = 1;
    std::int32_t sequentialHitListSize = 100;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

    bool operator==(const COtherSearchOptions&) const = default;
};

/// The comment fields shown with spectra.
struct CPeptideSearchOptions {
    QString commentFields;  ///< one name on each line, separated by CR LF
    bool showFieldsOnPlot = true;
    bool tfQuery = false;
    bool numMp = false;
    bool revImp = false;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

    bool operator==(const CPeptideSearchOptions&) const = default;
};

}  // namespace zarnms
