#pragma once

#include <array>

#include "common/view/any_view_prop.h"

namespace zarnms {

/// Hit lists, name lists and their structure grids.
class CHitsViewProp : public CAnyViewProp {
public:
    CHitsViewProp();

    void VisitSettings(const SettingVisitor& visit) override;

    /// True when the two records would draw alike.
    bool IsSameDisplay(const CHitsViewProp& other) const;
    bool operator==(const CHitsViewProp&) const = default;

    bool structureOnly = false;
    bool clearHistory = false;
    /// In percent.
    int structureSize = 50;
    bool shortLibraryName = false;
    int lastSelected = 0;
};

/// The type-ahead list and its structure grid.
class CIncrViewProp : public CAnyViewProp {
public:
    CIncrViewProp();

    void VisitSettings(const SettingVisitor& visit) override;

    bool IsSameDisplay(const CIncrViewProp& other) const { return *this == other; }
    bool operator==(const CIncrViewProp&) const = default;

    bool autoDisplay = true;
    /// In percent.
    int structureSize = 50;
};

enum class DravoResultKind { Ei, Tandem, Peptide };

/// The result list of the Chromatogram window.
class CDravoResViewProp : public CAnyViewProp {
public:
    CDravoResViewProp();

    void Read(const Profile& profile, const QString& section) override;
    void Write(Profile& profile, const QString& section) const override;
    void VisitSettings(const SettingVisitor& visit) override;

    static const std::vector<int>& DefaultColumns(DravoResultKind kind);
    std::vector<int>& SelectedColumns(DravoResultKind kind) { return selected.at(static_cast<std::size_t>(kind)); }
    const std::vector<int>& SelectedColumns(DravoResultKind kind) const {
        return selected.at(static_cast<std::size_t>(kind));
    }

    /// Without `allColumns` a selected column shows only when it is in the default set, from which `leaveOut` takes
    /// column 31 of EI results.
    bool IsColumnShown(int column, DravoResultKind kind, bool leaveOut) const;

    /// True when the two records would draw alike; the order of the selected columns does not count.
    bool IsSameDisplay(const CDravoResViewProp& other) const;
    bool operator==(const CDravoResViewProp&) const = default;

    int lastSelected = 0;
    /// "Include Advanced Results".
    bool allColumns = false;

private:
    std::array<std::vector<int>, 3> selected;
};

enum class PeakArrangement { Rows, Columns };

/// The compound text.
class CSpectTextViewProp : public CAnyViewProp {
public:
    CSpectTextViewProp();

    void VisitSettings(const SettingVisitor& visit) override;

    bool operator==(const CSpectTextViewProp&) const = default;

    bool tenPeaks = true;
    bool compound = true;
    bool intensityList = false;
    bool synonyms = true;
    PeakArrangement arrangement = PeakArrangement::Rows;
    /// Percent of the base peak below which the intensity list leaves peaks out.
    int noise = 10;
    bool wrapSynonyms = false;
    bool retentionIndices = true;
    /// Only the first `retentionRecordCount` retention-index records are shown; otherwise all.
    bool firstRetentionRecordsOnly = true;
    int retentionRecordCount = 2;
    bool otherDatabases = true;
};

}  // namespace zarnms
