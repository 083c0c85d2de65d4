/*
 * Loads and saves the option records as one set. `ForEachRecord` names the records for both
 * directions, so a record left out of it would be neither loaded nor saved.
 */
#include "common/engine_client/search_settings.h"

#include "platform/setting.h"

namespace zarnms {

namespace {

constexpr const char* riSection = "RI";

Setting<UnspecifiedRi> UnspecifiedRiSetting(UnspecifiedRi& field) {
    return Setting{"Unspecified RI", field}
        .Default(UnspecifiedRi::SemiStandardNonPolar)
        .Within(UnspecifiedRi::StandardNonPolar, UnspecifiedRi::Unspecified)
        .Otherwise(UnspecifiedRi::Unspecified);
}

void ForEachRecord(auto& settings, const auto& action) {
    action(settings.anyPeaks);
    action(settings.search);
    action(settings.other);
    action(settings.constraints);
    action(settings.peptide);
    action(settings.exactMass);
    action(settings.precursor);
    action(settings.ri);
    action(settings.structureKey);
}

}  // namespace

QStringList SearchSettings::GetShownCommentFields() const {
    QStringList fields = peptide.commentFields.split("\r\n");
    // A closing line break leaves an empty last field: "A\r\nB\r\n" splits into three, of which
    // two stay. An empty text splits into one empty field, so `last` has something to look at and
    // the result is empty.
    if (fields.last().isEmpty())
        fields.removeLast();
    for (QString& field : fields)
        field = field.trimmed();
    return fields;
}

void SearchSettings::LoadFromProfile(const Profile& profile) {
    ForEachRecord(*this, [&](auto& record) { record.LoadFromProfile(profile); });
    UnspecifiedRiSetting(unspecifiedRi).Load(profile, riSection);
}

void SearchSettings::SaveToProfile(Profile& profile) const {
    ForEachRecord(*this, [&](const auto& record) { record.SaveToProfile(profile); });
    // The setting binds to a non-const reference, which a const method can offer only on a copy.
    UnspecifiedRi saved = unspecifiedRi;
    UnspecifiedRiSetting(saved).Save(profile, riSection);
}

}  // namespace zarnms
