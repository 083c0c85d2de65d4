#pragma once

#include <QString>

#include <cstdint>

class QLayout;

namespace zarnms {

class Fields;
enum class ToleranceUnits : std::int32_t;

/// A tolerance and its units, on which its range depends.
QLayout* ToleranceRow(Fields& fields, const QString& name, double& tolerance, ToleranceUnits& units,
                      bool mayBeZero = false);

}  // namespace zarnms
