#pragma once

#include "common/spectrum/spectrum.h"

namespace zarnms {

class CZarnmsDocument;
class CommandSet;

/// What the plot and the text of a spectrum share: the document's spectrum, which they show and never own, and the
/// commands on it.
class ShownSpectrum {
public:
    /// The spectrum must outlive the view. One that `acceptsSpectra` hands what is pasted or dropped on it to
    /// `CZarnmsDocument::PasteSpectrum`.
    void SetSpectrum(CSpectrum* spectrum, bool acceptsSpectra) {
        shown = spectrum ? spectrum : &nothing;
        accepts = acceptsSpectra;
    }

    /// The very object that was given, so its address tells which of a document's spectra a view shows.
    const CSpectrum& Spectrum() const { return *shown; }

protected:
    ShownSpectrum() = default;
    ShownSpectrum(const ShownSpectrum&) = delete;
    ShownSpectrum& operator=(const ShownSpectrum&) = delete;
    ~ShownSpectrum() = default;

    /// Binds Paste, the two estimates and what `BindSpectrumCommands` offers.
    void BindCommandsOnSpectrum(CommandSet& commands, CZarnmsDocument& document);

    CSpectrum* shown = &nothing;
    bool accepts = true;

private:
    CSpectrum nothing;
};

}  // namespace zarnms
