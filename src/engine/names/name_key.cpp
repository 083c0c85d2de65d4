/*
 * Reduces a name to its sort key: "2-Butanone" gives "BUTANONE" in alphabetical order and
 * "2BUTANONE" in alphanumeric order, while verbatim order keeps it unchanged.
 */
#include "engine/names/name_key.h"

#include "base/spelled_names.h"
#include "base/text.h"

namespace zarnms::engine {

std::string NameKey(std::string_view storedName, NameOrder order) {
    if (order == NameOrder::Verbatim)
        return std::string(storedName);
    std::string key = ToUpper(SpellOutName(storedName));
    std::erase_if(key, [order](char c) { return !IsUpper(c) && !(order == NameOrder::Alphanumeric && IsDigit(c)); });
    return key;
}

}  // namespace zarnms::engine
