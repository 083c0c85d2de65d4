#pragma once

#include <utility>

namespace zarnms {

/// Makes an object the one that model code reaches through its interface, for the life of this guard. The program
/// installs its windows this way, and a test its recorder. For the user-interface thread only.
template <typename Interface>
class ScopedService {
public:
    explicit ScopedService(Interface& service) : previous(std::exchange(current, &service)) {}
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;
    ~ScopedService() { current = previous; }

    /// Null while none is installed.
    static Interface* Current() { return current; }

private:
    static inline Interface* current = nullptr;
    Interface* previous;
};

}  // namespace zarnms
