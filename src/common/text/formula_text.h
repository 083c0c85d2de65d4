#pragma once

#include <QString>

#include <optional>

namespace zarnms {

/// The typed formula in Hill order, or nothing when it is no formula. An empty text is valid.
std::optional<QString> CheckFormula(const QString& formula);

}  // namespace zarnms
