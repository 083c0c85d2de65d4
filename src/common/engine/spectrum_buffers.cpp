#include "common/engine/spectrum_buffers.h"

#include "platform/messages.h"

namespace zarnms {

OwnedSpectrumBuffer MakeBuffer(const CSpectrum& spectrum, OwnedSpectrumBuffer::Sides sides) {
    OwnedSpectrumBuffer buffer(sides);
    ToEngineBuffer(*spectrum, *buffer);
    return buffer;
}

OwnedSpectrumBuffer MakeBufferForKeeping(const CSpectrum& spectrum, bool withTexts, int maxTexts) {
    OwnedSpectrumBuffer buffer({.texts = withTexts});
    const QStringList leftOut = ToEngineBuffer(*spectrum, *buffer, maxTexts);
    if (!leftOut.isEmpty()) {
        ShowMessage(Sprintf("Warning: these parts of \"%s\" are too long to be kept whole: %s.", spectrum.DisplayName(),
                            leftOut.join(", ")),
                    MessageIcon::Information);
    }
    return buffer;
}

void SetSecondTexts(OwnedSpectrumBuffer& buffer, const QStringList& lines) {
    std::string strings;
    for (const QString& line : lines)
        strings += ToCp1252(line) + '\0';
    buffer.SetSecondTexts(std::move(strings), static_cast<int>(lines.size()));
}

}  // namespace zarnms
