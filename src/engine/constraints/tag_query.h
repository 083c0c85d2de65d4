#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarnms::formats {
struct Spectrum;
}

namespace zarnms::engine {

/// What a `TagQuery` looks at: a spectrum's comment, the "Tag=value" pairs in it and its named fields, as one text.
std::string TagText(const formats::Spectrum& spectrum);

/// Conditions on the tags of a spectrum, one on each line, all of which must hold (docs/constraints.md).
class TagQuery {
public:
    TagQuery() = default;
    /// Throws `Error` for a line that is no condition.
    explicit TagQuery(std::string_view text);

    bool Empty() const { return conditions.empty(); }
    bool Matches(std::string_view tagText) const;

private:
    struct Condition {
        enum class Test { Equals, Contains, NumberWithin };

        /// How the tag's line begins in a `TagText`.
        std::string lineStart;
        Test test = Test::Contains;
        std::string text{};
        double low = 0;
        double high = 0;
        bool negated = false;

        bool Accepts(std::string_view value) const;
        bool HoldsIn(std::string_view tagText) const;
    };

    static Condition ParseCondition(std::string_view line);

    std::vector<Condition> conditions;
};

}  // namespace zarnms::engine
