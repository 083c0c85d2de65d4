#pragma once

#include <QString>

#include "common/options/accurate_mass_options.h"
#include "engine/api/engine_op.h"

// What the records that hold an accurate mass share.
namespace zarnms {

/// The part of an engine text that gives the value.
QString ValuePart(const QString& value, bool isFormula);

/// The part of an engine text that gives the uncertainty; empty without one.
QString UncertaintyPart(const QString& uncertainty, UncertaintyUnits units);

/// " ±5 ppm"; empty without an uncertainty.
QString DescribeUncertainty(const QString& uncertainty, UncertaintyUnits units, bool perCharge);

/// Sends an engine text to one of the three window operations.
EngineMassWindow AskMassWindow(EngineOp op, const QString& text);

}  // namespace zarnms
