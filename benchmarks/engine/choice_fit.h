#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/estimates/choice_model.h"

namespace zarnms::engine {

struct Example {
    Choices choices;
    /// Beyond the choices when the truth is not among them.
    std::size_t answer = 0;
};

/// Maximises the likelihood of the right answers by averaged AdaGrad. The weights are rounded as `ModelTable` writes
/// them, so that the model in memory is the one that its table gives.
inline ChoiceModel FitModel(const std::vector<Example>& examples, const std::vector<std::string>& clueNames) {
    constexpr int passes = 20;
    constexpr double rate = 0.5;
    // A normal prior keeps the weights of rare clues small.
    constexpr double priorVariance = 4;
    ChoiceModel model{std::vector<double>(clueNames.size())};
    std::vector<double> squares(clueNames.size(), 1), mean(clueNames.size());
    std::vector<std::size_t> order(examples.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(1);
    double averaged = 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::ranges::shuffle(order, random);
        for (const std::size_t index : order) {
            const auto& [choices, answer] = examples[index];
            if (answer >= choices.Count())
                continue;
            const std::vector<double> probabilities = model.Probabilities(choices);
            std::vector<double> gradient(clueNames.size());
            for (std::size_t i = 0; i < choices.Count(); ++i) {
                for (const Clue& clue : choices.CluesOf(i))
                    gradient[clue.kind] += ((i == answer) - probabilities[i]) * clue.strength;
            }
            averaged += pass >= passes / 2;
            for (std::size_t kind = 0; kind < gradient.size(); ++kind) {
                const double step = gradient[kind] - model.weights[kind] / (priorVariance * std::ssize(examples));
                squares[kind] += step * step;
                model.weights[kind] += rate * step / std::sqrt(squares[kind]);
                if (averaged > 0)
                    mean[kind] += (model.weights[kind] - mean[kind]) / averaged;
            }
        }
    }
    for (double& weight : mean)
        weight = std::round(weight * 100) / 100;
    return {mean};
}

/// The table that `ChoiceModel::Read` reads.
inline std::string ModelTable(const ChoiceModel& model, const std::vector<std::string>& clueNames) {
    std::string table =
        "# Log-odds for one unit of each clue. Written by `estimates_benchmark --fit`; see docs/estimates.md.\n";
    for (std::size_t kind = 0; kind < model.weights.size(); ++kind) {
        if (model.weights[kind] != 0)
            table += fmt::format("{}\t{:.2f}\n", clueNames[kind], model.weights[kind]);
    }
    return table;
}

}  // namespace zarnms::engine
