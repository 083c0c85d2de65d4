#pragma once

#include <span>
#include <vector>

#include "dravo/components/model.h"
#include "dravo/signal/noise.h"

namespace zarnms::dravo {

struct ExtractedIon {
    std::size_t ion = 0;
    double mz = 0;
    /// The component's part of the ion at the top of its profile.
    double intensity = 0;
    bool uncertain = false;
};

struct Extraction {
    /// In ascending m/z.
    std::vector<ExtractedIon> ions;
    /// Of all certain ions together.
    double signalToNoise = 0;
    /// The component's share of the total ion current at its apex, from 0 to 1.
    double purity = 0;
    /// The curve that the ions follow once the neighbours and the background are taken off: a better profile.
    Series elution;

    /// The sum of the ions.
    double Height() const;
    /// 0 for an ion that is not among them.
    double IntensityOf(std::size_t ion) const;
    /// There must be an ion.
    const ExtractedIon& BasePeak() const;
};

/// Fits every ion near `models[index]` as a sum of that model, its neighbours and a background.
Extraction Extract(const IonTraces& traces, const Noise& noise, std::span<const Model> models, std::size_t index,
                   const Settings& settings);

/// The cosine of the square roots of two spectra.
double Likeness(const Extraction& a, const Extraction& b);

}  // namespace zarnms::dravo
