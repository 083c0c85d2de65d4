/*
 * Builds captions, comments and a retention-index field for a spectrum by filling a `Request`,
 * running one engine operation on it and reading back its text or a buffer it points to.
 * `FormatSpectrumHeader` joins the parts chosen by the caller and leaves the name part to
 * `NameWithSource`, which adds the library's name and the engine's own header text. A request that
 * fails gives an empty result, except in `ConvertNameByEngine`, which hands back the name it was
 * given.
 */
#include "common/engine_client/spectrum_texts.h"

#include "base/fixed_text.h"
#include "chem/cas_number.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/search_settings.h"
#include "common/engine_client/spectrum_buffers.h"
#include "common/libraries/library_list.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

QString EngineHeaderText(const CSpectrum& spectrum) {
    const OwnedSpectrumBuffer buffer = MakeBuffer(spectrum, {.arrays = false});
    Request request;
    request.secondSpectrum = buffer.Get();
    return request.Succeeds(EngineOp::SpectrumHeader) ? request.Text() : QString();
}

// Gives the library's name in brackets, the spectrum's name, the engine's header text and, where
// the settings ask for them, the shown comment fields.
QString NameWithSource(const CLibraryList& libraries, const SearchSettings& settings, const CSpectrum& spectrum,
                       HeaderParts::Name form) {
    const QString name =
        form == HeaderParts::Name::SpelledOut ? ConvertNameByEngine(spectrum->name) : spectrum.DisplayName();
    QString text = Sprintf("(%s) %s", libraries.GetSourceName(spectrum->locator), name);
    text += EngineHeaderText(spectrum);
    if (settings.peptide.showFieldsOnPlot) {
        const QString fields = spectrum.FormatCommentValues(settings.GetShownCommentFields());
        if (!fields.isEmpty())
            text += ' ' + fields;
    }
    return text;
}

}  // namespace

QString ConvertNameByEngine(const QString& name) {
    Request request;
    // The name is returned as it came when its text does not fit the request or the engine fails,
    // so callers need no check of their own.
    return request.SetText(ToCp1252(name)) && request.Succeeds(EngineOp::DisplayName) ? request.Text() : name;
}

QString FormatSpectrumHeader(const CLibraryList& libraries, const SearchSettings& settings, const CSpectrum& spectrum,
                             HeaderParts parts) {
    QString header;
    if (spectrum->peaks.empty() && spectrum->molecule->bondBytes.empty())
        return header;
    // Each part before the name ends in a blank so that the next can follow it directly. With
    // nominal mass 78 and formula C6H6 the header starts "MW: 78 C6H6 ", and without a name it
    // keeps that last blank. A mass of 0 is left out.
    if (parts.nominalMass && spectrum->nominalMass != 0)
        header += Sprintf("MW: %d ", spectrum->nominalMass);
    if (parts.numbers && spectrum->HasCasNumber())
        header += Sprintf("CAS# %s ", chem::Cas2Str(spectrum->casNumber));
    if (parts.numbers && spectrum->registryNumber != 0)
        header += Sprintf("ZARN# %u ", spectrum->registryNumber);
    if (parts.formula)
        header += spectrum->formula + ' ';
    if (parts.name != HeaderParts::Name::None)
        header += NameWithSource(libraries, settings, spectrum, parts.name);
    return header;
}

QStringList ReadSpectrumLongText(const CSpectrum& spectrum) {
    // Only the comment and the library index are filled in; the rest of the spectrum plays no part
    // in this lookup.
    const OwnedSpectrumBuffer buffer(noSideArrays);
    SetFieldText(buffer->comment, ToCp1252(spectrum->comment));
    buffer->locator.library = spectrum->locator.libraryIndex;
    Request request;
    request.secondSpectrum = buffer.Get();
    // The first run gives the count and size of the texts, and the second fills memory of that
    // size. Both use the same buffer, so the order cannot change.
    if (!request.Succeeds(EngineOp::ReadTextSize) || buffer->longText.count <= 0)
        return {};

    std::vector<char> lines(buffer->longText.size);
    buffer->longText.data = lines.data();
    return request.Succeeds(EngineOp::ReadTextBody) ? NulListToArray(lines, buffer->longText.count) : QStringList();
}

QStringList ReadSpectrumComment(const SpectrumLocator& locator) {
    constexpr int commentSize = 10000;
    // This memory must outlive the request, which holds just a pointer to it.
    std::vector<char> lines(commentSize);
    Request request;
    request.locator = locator.ToEngine();
    request.textArea = lines.data();
    request.recordSize = commentSize;
    return request.Succeeds(EngineOp::ReadComment) ? NulListToArray(lines, request.outputSize) : QStringList();
}

QString DeriveRetentionIndexField(const CSpectrum& spectrum) {
    const OwnedSpectrumBuffer buffer = MakeBuffer(spectrum);
    Request request;
    request.spectrum = buffer.Get();
    request.mode = 1;
    return request.Succeeds(EngineOp::SpectrumSummary) ? request.Text() : QString();
}

}  // namespace zarnms
