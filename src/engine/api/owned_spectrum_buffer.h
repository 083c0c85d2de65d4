#pragma once

#include <memory>
#include <string>

#include "engine/api/spectrum_buffer.h"

namespace zarnms {

/// A zero-filled `EngineSpectrumBuffer` together with the side arrays that it points to.
class OwnedSpectrumBuffer {
public:
    struct Sides {
        /// For tagged fields and synonyms.
        bool texts = true;
        /// For accurate peaks and experimental fields.
        bool arrays = true;
    };

    OwnedSpectrumBuffer() : OwnedSpectrumBuffer(Sides{}) {}
    explicit OwnedSpectrumBuffer(Sides sides);
    OwnedSpectrumBuffer(OwnedSpectrumBuffer&&) noexcept;
    ~OwnedSpectrumBuffer();

    EngineSpectrumBuffer* Get() const;
    EngineSpectrumBuffer* operator->() const { return Get(); }
    EngineSpectrumBuffer& operator*() const { return *Get(); }

    /// `strings` are zero-terminated, one after the other.
    void SetSecondTexts(std::string strings, int count);

private:
    struct Storage;
    std::unique_ptr<Storage> storage;
};

}  // namespace zarnms
