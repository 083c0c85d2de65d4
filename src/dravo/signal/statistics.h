/*
 * Squares a number and brings the shared median and quantile into this namespace.
 */
#pragma once

#include "base/statistics.h"

namespace zarnms::dravo {

constexpr double Square(double value) {
    return value * value;
}

using zarnms::Median;
using zarnms::Quantile;

}  // namespace zarnms::dravo
