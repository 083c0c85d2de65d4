/*
 * Turns the clues of each answer into a probability, using weights that `Read` takes from a table
 * and stores by the number of the clue's kind.
 */
#include "engine/estimates/choice_model.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "engine/tables.h"

namespace zarnms::engine {

std::span<const Clue> Choices::CluesOf(std::size_t answer) const {
    const std::size_t end = answer + 1 < starts.size() ? starts[answer + 1] : clues.size();
    return std::span(clues).subspan(starts[answer], end - starts[answer]);
}

// A name in the table that `clueNames` lacks makes `at` throw, so the two cannot drift apart
// unnoticed.
ChoiceModel ChoiceModel::Read(std::string_view table, std::span<const std::string> clueNames) {
    ChoiceModel model{std::vector<double>(clueNames.size())};
    for (const auto& row : TableRows(table))
        model.weights.at(std::ranges::find(clueNames, row[0]) - clueNames.begin()) =
            ParseNumber<double>(row.at(1)).value();
    return model;
}

std::vector<double> ChoiceModel::Probabilities(const Choices& choices) const {
    std::vector<double> values(choices.Count());
    if (values.empty())
        return values;
    for (std::size_t answer = 0; answer < values.size(); ++answer) {
        for (const Clue& clue : choices.CluesOf(answer))
            values[answer] += weights[clue.kind] * clue.strength;
    }
    // Subtracting the best keeps every exponential at 1 or below, so none overflows, and leaves
    // the ratios as they are: 1000 and 999 become 1 and 0.37.
    const double best = std::ranges::max(values);
    double sum = 0;
    for (double& value : values)
        sum += value = std::exp(value - best);
    for (double& value : values)
        value /= sum;
    return values;
}

}  // namespace zarnms::engine
