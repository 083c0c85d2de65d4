/*
 * Supplies one richly filled spectrum record, built anew on each call, so that a test may change
 * its copy freely and still compare with a fresh one.
 */
#pragma once

#include "common/spectrum/spectrum.h"
#include "engine/api/packed_mz.h"
#include "support/qt/printers.h"

namespace zarnms::test {

/// A record in which no field has its default, and which fits the engine's buffer.
inline CSpectrumData SampleRecord() {
    // Designated initializers must stay in the order in which the fields are declared. In the last
    // value the shifts bind before the bitwise or, and the parts do not overlap: 1800 is below
    // 2^14, and 12 shifted by 14 stays below 2^22. Tests rely on single values here, such as
    // library 3 in the locator and the peak of intensity 0.
    return {.locator = {17, 2, 3},
            .structureLocator = {18, 28, 1},
            .idNumber = 4464,
            .casNumber = 58082,
            .registryNumber = 290714,
            .nominalMass = 194,
            .engineValue = 5,
            .idExtension = 6,
            .name = "à-Caffeine ™",
            .formula = "C8H10N4O2",
            .comment = "CE=20",
            .peaks = {{55, 0, 0}, {109, 710, '*'}, {194, 999, 0}},
            .synonyms = {"Guaranine", "Theine"},
            .taggedFields = {"$:03[M+H]+", "$:0520"},
            .experimentalFields = {"011810"},
            .flags = 0x105,
            .typeCode = 7,
            .annotatedPeaks = {{"138.0662", "999", "{C6H8N3O+}\tx", u'x'}, {"195.0877", "12.5"}, {"196", "1", "p\t"}},
            .precursorMz = EncodePackedMz(195.0877),
            .exactMass = EncodePackedMz(194.0804),
            .retentionIndexes = {{'M', 1835, 7, 40}, {'P', 3100, 0, 1}},
            .polarity = 'N',
            .engineBytes = {4, 5, 6},
            .compoundId = 99,
            .compoundHash = "abc",
            .predictedRi = 1800 | 12 << 14 | 34 << 22};
}

}  // namespace zarnms::test
