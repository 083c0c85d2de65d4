#pragma once

#include <memory>
#include <utility>

namespace zarnms {

/// A value that its copies share until one of them changes it. Never null: a new one shares the one empty `T`.
/// The copies of one value belong to one thread.
template <typename T>
class CopyOnWrite {
public:
    CopyOnWrite() = default;
    explicit CopyOnWrite(T value) : shared(std::make_shared<T>(std::move(value))) {}

    const T& Data() const { return shared ? *shared : SharedEmpty(); }
    const T& operator*() const { return Data(); }
    const T* operator->() const { return &Data(); }

    /// The value, to be changed without any other holder seeing it. Do not keep the reference across a copy.
    T& MakeUnique() {
        if (shared.use_count() != 1) {
            shared = std::make_shared<T>(Data());
        }
        return *shared;
    }

    /// Whether this is still the value of a new holder, as opposed to one that was given or changed.
    bool IsSharedEmpty() const { return !shared; }

    bool operator==(const CopyOnWrite& other) const { return shared == other.shared || Data() == *other; }

private:
    static const T& SharedEmpty() {
        static const T empty;
        return empty;
    }

    std::shared_ptr<T> shared;
};

}  // namespace zarnms
