#pragma once

#include <fmt/format.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace zarnms {

/// A failure that the user can understand and perhaps mend: a missing file, a full disk, a malformed entry.
/// The text names the cause and is fit to show as it stands.
class Error : public std::runtime_error {
public:
    template <typename... Args>
    explicit Error(fmt::format_string<Args...> format, Args&&... args)
        : std::runtime_error(fmt::format(format, std::forward<Args>(args)...)) {}
};

/// The text of any failure, fit to show; that of a want of memory is otherwise the name of its class.
inline std::string WhatFailed(const std::exception& failure) {
    return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ? "there is not enough memory" : failure.what();
}

}  // namespace zarnms
