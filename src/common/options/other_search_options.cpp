/*
 * Keeps the last inputs of the other searches and the display choices for comment fields, each
 * record in a profile section of its own. Loading and saving a record both go through its
 * VisitSettings, so the keys and ranges are the same in both directions.
 */
#include "common/options/other_search_options.h"

#include "common/options/list_settings.h"

namespace zarnms {
namespace {

constexpr const char* otherSection = "Other Searches Options";
constexpr const char* peptideSection = "Peptide Search Options";

}  // namespace

void COtherSearchOptions::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"CAS", cas});
    visit(Setting{"MW", nominalMass}.Default(1).Within(1, maxOptionMass));
    visit(Setting{"ID", id});
    visit(Setting{"VKQ", registryNumber});
    visit(Setting{"VKQ_Compound", registryCompound});
    visit(Setting{"Formula", formula});
    // The size is held between 1 and 6000, with 100 as the default.
    visit(Setting{"Seq Hitlist size", sequentialHitListSize}.Default(100).Within(1, maxHitListSize));
}

void COtherSearchOptions::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, otherSection, *this);
}

void COtherSearchOptions::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, otherSection, *this);
}

void CPeptideSearchOptions::VisitSettings(const SettingVisitor& visit) {
    // The line breaks become tabs while the setting is visited and are restored afterwards: "A",
    // CR LF, "B" is stored as "A", tab, "B". A tab inside a name would therefore come back as a
    // line break.
    VisitLines(visit, "Comment Fields", commentFields, "\r\n", "\t");
    visit(Setting{"Show Fields On Plot", showFieldsOnPlot}.Default(true));
    visit(Setting{"TF qry", tfQuery});
    visit(Setting{"NumMP", numMp});
    visit(Setting{"RevImp", revImp});
}

void CPeptideSearchOptions::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, peptideSection, *this);
}

void CPeptideSearchOptions::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, peptideSection, *this);
}

}  // namespace zarnms
