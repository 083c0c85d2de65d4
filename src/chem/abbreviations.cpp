/*
 * Looks up drawing labels in a fixed table by exact, case-sensitive spelling. The table is static,
 * so the span and the pointers handed out stay valid for the whole run.
 */
#include "chem/abbreviations.h"

namespace zarnms::chem {

namespace {

// Each list of names needs its blank at both ends too, or its first or last spelling is never
// found. The first matching row wins, so a spelling belongs in one row only.
constexpr AbbreviatedGroup abbreviatedGroups[] = {
    {" Me CH3 H3C ", "CH3", "C"},
    {" Et C2H5 ", "C2H5", "CC"},
    {" nPr ", "C3H7", "CCC"},
    {" iPr ", "C3H7", "C(C)C"},
    {" Bu nBu ", "C4H9", "CCCC"},
    {" iBu ", "C4H9", "CC(C)C"},
    {" tBu ", "C4H9", "C(C)(C)C"},
    {" Ph C6H5 ", "C6H5", "c1ccccc1"},
    {" Bn ", "C7H7", "Cc1ccccc1"},
    {" Bz ", "C7H5O", "C(=O)c1ccccc1"},
    {" Ac ", "C2H3O", "C(C)=O"},
    {" OH HO ", "HO", "O"},
    {" OMe MeO OCH3 ", "CH3O", "OC"},
    {" OEt EtO ", "C2H5O", "OCC"},
    {" OAc AcO ", "C2H3O2", "OC(C)=O"},
    {" CO2Me COOMe ", "C2H3O2", "C(=O)OC"},
    {" CO2Et COOEt ", "C3H5O2", "C(=O)OCC"},
    {" CHO OHC ", "CHO", "C=O"},
    {" COOH CO2H HOOC ", "CHO2", "C(=O)O"},
    {" NH2 H2N ", "H2N", "N"},
    {" NO2 O2N ", "NO2", "[N+](=O)[O-]"},
    {" CN ", "CN", "C#N"},
    {" CF3 F3C ", "CF3", "C(F)(F)F"},
    {" SO3H ", "HO3S", "S(=O)(=O)O"},
    {" TMS ", "C3H9Si", "[Si](C)(C)C"},
    {" OTMS TMSO ", "C3H9OSi", "O[Si](C)(C)C"},
};

}  // namespace

std::span<const AbbreviatedGroup> AbbreviatedGroups() {
    return abbreviatedGroups;
}

const AbbreviatedGroup* FindAbbreviation(const std::string& label) {
    // A label with a blank could match across two neighbouring spellings, such as "OH HO".
    if (label.empty() || label.find(' ') != std::string::npos)
        return nullptr;
    // The blanks force a match of a whole spelling: " Me " is not found in " OMe MeO OCH3 ".
    const std::string key = ' ' + label + ' ';
    for (const AbbreviatedGroup& group : abbreviatedGroups) {
        if (group.names.find(key) != std::string_view::npos)
            return &group;
    }
    return nullptr;
}

}  // namespace zarnms::chem
