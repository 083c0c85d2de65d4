#pragma once

#include <cstdint>

#include "common/options/program_mode.h"

namespace zarnms {

class Profile;
class SettingVisitor;

/// For which kinds of derivatisation the precursor of a hit is shown: at most one kind of each group.
struct CShowDerivativeOptions {
    struct Group {
        bool shown = false;
        std::int32_t kind = 0;

        bool operator==(const Group&) const = default;
    };

    Group silylation;   ///< TMS, TBDMS
    Group acylation;    ///< TFA, PFP, HFB, acetate, benzoate, PFB
    Group oximation;    ///< MOX, EtOX, BenzOX
    Group monodentate;  ///< dansyl, pyrrolidide, piperidide
    Group bidentate;    ///< methyl-, ethyl- and butylboronate, DMOX, acetonide, benzylidene

    /// The derivative bits of the kinds shown; none in a mode without EI spectra.
    std::uint32_t GetMask(ProgramMode mode) const;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

    bool operator==(const CShowDerivativeOptions&) const = default;
};

/// Which spectra with an equivalent structure key are shown as replicates of a hit.
struct StructureKeyOptions {
    bool on = true;
    bool isotope = true;
    bool stereo = false;
    bool derivative = false;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

    bool operator==(const StructureKeyOptions&) const = default;
};

}  // namespace zarnms
