/*
 * Keeps a spectrum buffer and the arrays it points to in one heap block, so that one object owns
 * them all. The constructor connects the arrays that the caller asks for, and second texts are
 * attached later. Moving hands over the block itself, so the buffer's inner pointers stay valid,
 * but the object moved from has no block left and `Get` must not be called on it.
 */
#include "engine/api/owned_spectrum_buffer.h"

namespace zarnms {

struct OwnedSpectrumBuffer::Storage {
    EngineSpectrumBuffer buffer;
    char texts[EngineSpectrumBuffer::textListSize];
    char experimentalFields[EngineSpectrumBuffer::experimentalListSize];
    std::string secondTexts;
    /// Left uninitialised: only the lines that the buffer counts are ever read, and clearing these arrays would cost
    /// more than reading a spectrum does.
    std::unique_ptr<char[]> longText;
    std::unique_ptr<char[]> pool;
    std::unique_ptr<char*[]> lines;
};

// `make_unique` zero-fills the block, so a side that is not asked for keeps a null pointer and
// zero counts. The long text is connected in either case.
OwnedSpectrumBuffer::OwnedSpectrumBuffer(Sides sides) : storage(std::make_unique<Storage>()) {
    EngineSpectrumBuffer& buffer = storage->buffer;
    storage->longText = std::make_unique_for_overwrite<char[]>(EngineSpectrumBuffer::longTextSize);
    buffer.longText = {storage->longText.get(), EngineSpectrumBuffer::longTextSize, 0};
    if (sides.texts)
        buffer.texts = {storage->texts, EngineSpectrumBuffer::textListSize, 0};
    if (!sides.arrays)
        return;
    storage->pool = std::make_unique_for_overwrite<char[]>(EngineSpectrumBuffer::annotatedPoolSize);
    storage->lines = std::make_unique_for_overwrite<char*[]>(EngineSpectrumBuffer::maxAnnotatedPeaks);
    buffer.annotated = {storage->pool.get(), EngineSpectrumBuffer::annotatedPoolSize, storage->lines.get(),
                        EngineSpectrumBuffer::maxAnnotatedPeaks, 0};
    buffer.experimentalFields = {storage->experimentalFields, EngineSpectrumBuffer::experimentalListSize, 0};
}

OwnedSpectrumBuffer::OwnedSpectrumBuffer(OwnedSpectrumBuffer&&) noexcept = default;
OwnedSpectrumBuffer::~OwnedSpectrumBuffer() = default;

EngineSpectrumBuffer* OwnedSpectrumBuffer::Get() const {
    return &storage->buffer;
}

void OwnedSpectrumBuffer::SetSecondTexts(std::string strings, int count) {
    // The string has to reach its final place before its address is taken, as a short one may keep
    // its characters inside the string object. A later call invalidates the pointer handed out
    // before.
    storage->secondTexts = std::move(strings);
    storage->buffer.secondTexts = {storage->secondTexts.data(), static_cast<std::int32_t>(storage->secondTexts.size()),
                                   count};
}

}  // namespace zarnms
