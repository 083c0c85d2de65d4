#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::engine {

/// A measured reason for or against an answer. The model knows what each kind of clue is worth.
struct Clue {
    int kind = 0;
    float strength = 0;
};

/// The possible answers to one question, each with its clues.
class Choices {
public:
    /// Begins the next answer; the clues added from now on are its own.
    void AddAnswer() { starts.push_back(clues.size()); }
    void AddClue(int kind, double strength) {
        if (strength != 0)
            clues.push_back({kind, static_cast<float>(strength)});
    }

    std::size_t Count() const { return starts.size(); }
    std::span<const Clue> CluesOf(std::size_t answer) const;

private:
    std::vector<Clue> clues;
    std::vector<std::size_t> starts;
};

/// A multinomial logit: an answer's odds are the exponential of the weighted sum of its clues.
struct ChoiceModel {
    /// One for each kind of clue.
    std::vector<double> weights;

    /// From lines of a clue's name and its weight. `clueNames` gives the kinds their numbers; one that the table does
    /// not name counts for nothing.
    static ChoiceModel Read(std::string_view table, std::span<const std::string> clueNames);

    /// One for each answer; they add up to 1.
    std::vector<double> Probabilities(const Choices& choices) const;
};

}  // namespace zarnms::engine
