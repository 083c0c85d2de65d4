#pragma once

#include <QString>

#include "engine/search/search_options.h"

class QLayout;

namespace zarnms {

class Fields;
using engine::ToleranceUnits;

/// A tolerance and its units, on which its range depends.
QLayout* ToleranceRow(Fields& fields, const QString& name, double& tolerance, ToleranceUnits& units,
                      bool mayBeZero = false);

}  // namespace zarnms
