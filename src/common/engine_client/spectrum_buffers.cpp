/*
 * Converts spectra and text lines into the buffers that the engine takes, and words warnings for
 * what did not pass whole. Both makers let `ToEngineBuffer` fill the buffer, but only the one for
 * keeping looks at the list of left-out parts that it returns. For spectra coming back,
 * `DescribePartsCut` reads the bits in `partsCut` instead and leaves showing the text to its
 * caller.
 */
#include "common/engine_client/spectrum_buffers.h"

#include "base/fixed_text.h"
#include "common/text/names.h"
#include "engine/api/spectrum_overflow.h"
#include "platform/messages.h"

namespace zarnms {

namespace {

QString DescribeLoss(const QString& storedName, const QStringList& parts) {
    return Sprintf("Warning: these parts of \"%s\" are too long to be kept whole: %s.", DecodeGreekLetters(storedName),
                   parts.join(", "));
}

}  // namespace

OwnedSpectrumBuffer MakeBuffer(const CSpectrum& spectrum, OwnedSpectrumBuffer::Sides sides) {
    OwnedSpectrumBuffer buffer(sides);
    ToEngineBuffer(*spectrum, *buffer);
    return buffer;
}

OwnedSpectrumBuffer MakeBufferForKeeping(const CSpectrum& spectrum, bool withTexts, int maxTexts) {
    OwnedSpectrumBuffer buffer({.texts = withTexts});
    const QStringList leftOut = ToEngineBuffer(*spectrum, *buffer, maxTexts);
    // The message does not stop the work: the caller still gets the buffer, without a sign of the
    // loss.
    if (!leftOut.isEmpty())
        ShowMessage(DescribeLoss(spectrum->name, leftOut), MessageIcon::Information);
    return buffer;
}

QString DescribePartsCut(const EngineSpectrumBuffer& buffer) {
    constexpr std::pair<std::uint8_t, const char*> partNames[]{
        {spectrumPart::name, "name"},
        {spectrumPart::formula, "formula"},
        {spectrumPart::comment, "comment"},
        {spectrumPart::accuratePeaks, "accurate peaks"},
        {spectrumPart::texts, "fields and synonyms"},
        {spectrumPart::experimentalFields, "experimental fields"},
        {spectrumPart::retentionIndexes, "retention indices"},
    };
    QStringList parts;
    for (const auto& [bit, name] : partNames) {
        if (buffer.partsCut & bit)
            parts += name;
    }
    const QString name = FromCp1252(FieldText(buffer.name));
    QStringList losses;
    if (!parts.isEmpty())
        losses += DescribeLoss(name, parts);
    // Not in the table above, since these characters are replaced, not cut for length; with both
    // kinds of loss the result has two lines.
    if (buffer.partsCut & spectrumPart::characters) {
        losses += Sprintf("Warning: \"%s\" has characters that code page 1252 lacks, each kept as \"?\".",
                          DecodeGreekLetters(name));
    }
    return losses.join('\n');
}

void SetSecondTexts(OwnedSpectrumBuffer& buffer, const QStringList& lines) {
    std::string strings;
    // The NUL ends each line, so "ab" and "c" give five bytes and a count of 2, and an empty line
    // still keeps its place.
    for (const QString& line : lines)
        strings += ToCp1252(line) + '\0';
    buffer.SetSecondTexts(std::move(strings), static_cast<int>(lines.size()));
}

}  // namespace zarnms
