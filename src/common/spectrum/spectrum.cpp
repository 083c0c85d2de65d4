/*
 * Derives the masses, display names and comment values of a spectrum, and changes its shared
 * record by copy on write. The masses form a chain in which 0 means "not known" and hands over to
 * the next source. Methods that change the record call `MakeUnique` only once there is something
 * to change, so other holders of the record keep theirs and needless copies are avoided.
 */
#include "common/spectrum/spectrum.h"

#include <algorithm>
#include <cmath>

#include "common/engine_client/estimates.h"
#include "common/text/names.h"
#include "common/text/words.h"
#include "engine/api/packed_mz.h"

namespace zarnms {

void CSpectrum::SetNameFormulaMW(const std::optional<QString>& name, const std::optional<QString>& formula,
                                 std::optional<int> nominalMass) {
    // An empty text that is given does clear the field; only an absent one leaves it alone.
    if (name) {
        MakeUnique().name = *name;
    }
    if (formula) {
        MakeUnique().formula = *formula;
    }
    if (nominalMass) {
        MakeUnique().nominalMass = *nominalMass;
    }
}

double CSpectrum::PrecursorMz() const {
    return DecodePackedMz(Data().precursorMz);
}

double CSpectrum::ExactMass() const {
    return DecodePackedMz(Data().exactMass);
}

double CSpectrum::PrecursorOrMolecularWeight() const {
    const double precursorMz = PrecursorMz();
    return precursorMz != 0 ? precursorMz : Data().nominalMass;
}

int CSpectrum::StatedMass() const {
    return static_cast<int>(std::lround(PrecursorOrMolecularWeight()));
}

int CSpectrum::NominalMass() const {
    if (const int stated = StatedMass()) {
        return stated;
    }
    // This must come before `back()`, which needs a peak. Only the integer peaks count here, so a
    // spectrum that has accurate peaks alone and no stated mass yields 0.
    if (Data().peaks.empty()) {
        return 0;
    }
    const int estimate = EstimateNominalMass(*this);
    return estimate != 0 ? estimate : Data().peaks.back().mz;
}

QString CSpectrum::DisplayName() const {
    return DecodeGreekLetters(Data().name);
}

QStringList CSpectrum::GetDisplaySynonyms() const {
    QStringList shown;
    for (const QString& synonym : Data().synonyms) {
        shown << DecodeGreekLetters(synonym);
    }
    return shown;
}

bool CSpectrum::OnLibraryRemoved(int removedIndex) {
    // The default locator has library index 0, so an empty spectrum would otherwise pass for one
    // of library 0.
    if (IsSharedEmpty()) {
        return true;
    }
    if (Data().locator.libraryIndex == removedIndex) {
        *this = {};
        return false;
    }
    // The record is copied only if one of the locators has to change. With the spectrum in library
    // 3 and its structure in library 1, removing library 1 moves the first to 2 and clears the
    // second, and the spectrum stays.
    if (std::max(Data().locator.libraryIndex, Data().structureLocator.libraryIndex) >= removedIndex) {
        CSpectrumData& data = MakeUnique();
        data.locator.OnLibraryRemoved(removedIndex);
        data.structureLocator.OnLibraryRemoved(removedIndex);
    }
    return true;
}

CommentValues CSpectrum::FindCommentValues(const QStringList& keyGroups) const {
    CommentValues found{.remainder = Data().comment};
    for (const QString& keys : keyGroups) {
        std::vector<CommentValues::Pair> pairs;
        for (const QString& key : SplitWords(keys)) {
            // Each key is looked for in what the earlier ones left of the comment, so the order of
            // groups and keys matters. A key contributes one pair for each time it is listed.
            if (const auto value = ExtractKeyValue(found.remainder, key)) {
                pairs.push_back({key, *value});
            }
        }
        if (!pairs.empty()) {
            found.groups.push_back(std::move(pairs));
        }
    }
    return found;
}

QString CSpectrum::FormatCommentValues(const QStringList& keyGroups) const {
    QString text;
    for (const auto& pairs : FindCommentValues(keyGroups).groups) {
        for (const auto& [key, value] : pairs) {
            // `FindCommentValues` keeps a key with an empty value, but the text leaves it out.
            if (!value.isEmpty()) {
                text += key + ':' + value + ' ';
            }
        }
    }
    return text;
}

}  // namespace zarnms
