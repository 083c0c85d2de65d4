#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A peptide is named by sequence, charge, number of modifications and one "position,residue,name" group for each:
// "AMCK/2_2(1,M,Oxidation)(2,C,CAM)" or "AMCK/2_2/1,M,Oxidation/2,C,CAM".

namespace zarnms {

/// The groups that begin at `start`.
QStringList SplitPeptideModGroups(const QString& name, qsizetype start);

/// The order of modification names: glycans before all others, then by text in any case.
bool IsModificationBefore(const QString& a, const QString& b);

/// The names of the modifications, glycans first, joined by blanks; nothing when the name carries none or is malformed.
std::optional<QString> ExtractPeptideModNames(const QString& name);

}  // namespace zarnms
