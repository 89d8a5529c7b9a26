#include "clean.h"

#include <algorithm>
#include <array>
#include <limits>

namespace picconv {

namespace {

using morva::colour::ciede2000;
using morva::colour::Lab;

// What a square unlike a neighbour costs, in CIEDE2000, at level 1: a lone
// square (four unlike neighbours) takes a neighbour's colour when that looks
// up to about this much times three worse.
constexpr double kEdgeCost = 1.3;
// A colour is "of very few squares" below this share of the squares, at
// level 1; it goes only when its squares look on average at most
// kMostMergeCost worse in their next colours.
constexpr double kFewShare = 0.002;
constexpr double kMostMergeCost = 6.0;
constexpr int kPasses = 4;

// Colours of very few squares handed over to each square's next nearest
// colour, the cheapest first, while it costs them little.
void merge_rare_colours(const std::vector<Lab>& lab, int level, const std::vector<Chosen>& chosen,
                        std::vector<int>& colour) {
    const std::size_t count = chosen.size();
    std::vector<long> used(count, 0);
    long squares = 0;
    for (int c : colour) {
        if (c >= 0)
            ++used[static_cast<std::size_t>(c)], ++squares;
    }
    const double few = kFewShare * level * static_cast<double>(squares);
    std::vector<bool> gone(count, false);
    for (;;) {
        // The cheapest colour of few squares to take away, and where each
        // of its squares goes.
        double best_cost = std::numeric_limits<double>::max();
        std::size_t best = count;
        for (std::size_t j = 0; j < count; ++j) {
            if (gone[j] || used[j] == 0 || static_cast<double>(used[j]) > few)
                continue;
            double cost = 0;
            for (std::size_t i = 0; i < colour.size(); ++i) {
                if (colour[i] != static_cast<int>(j))
                    continue;
                double next = std::numeric_limits<double>::max();
                for (std::size_t k = 0; k < count; ++k) {
                    if (k != j && !gone[k] && used[k] > 0)
                        next = std::min(next, ciede2000(lab[i], chosen[k].lab));
                }
                cost += next - ciede2000(lab[i], chosen[j].lab);
            }
            cost /= static_cast<double>(used[j]);
            if (cost < best_cost)
                best_cost = cost, best = j;
        }
        if (best == count || best_cost > kMostMergeCost)
            return;
        gone[best] = true;
        for (std::size_t i = 0; i < colour.size(); ++i) {
            if (colour[i] != static_cast<int>(best))
                continue;
            int next = -1;
            double next_difference = std::numeric_limits<double>::max();
            for (std::size_t k = 0; k < count; ++k) {
                if (gone[k] || used[k] == 0)
                    continue;
                const double d = ciede2000(lab[i], chosen[k].lab);
                if (d < next_difference)
                    next_difference = d, next = static_cast<int>(k);
            }
            colour[i] = next;
            ++used[static_cast<std::size_t>(next)];
        }
        used[best] = 0;
    }
}

// Each square takes, of its own colour and its neighbours', the one whose
// difference from the square plus kEdgeCost for each unlike neighbour is the
// least; a few passes over the chart, until nothing changes.
void smooth(const std::vector<Lab>& lab, int columns, int rows, int level,
            const std::vector<Chosen>& chosen, std::vector<int>& colour) {
    const double edge = kEdgeCost * level;
    for (int pass = 0; pass < kPasses; ++pass) {
        bool changed = false;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * columns + x;
                const int own = colour[i];
                if (own < 0)
                    continue;
                std::array<int, 4> around;
                int n = 0;
                if (x > 0)
                    around[n++] = colour[i - 1];
                if (x + 1 < columns)
                    around[n++] = colour[i + 1];
                if (y > 0)
                    around[n++] = colour[i - static_cast<std::size_t>(columns)];
                if (y + 1 < rows)
                    around[n++] = colour[i + static_cast<std::size_t>(columns)];
                auto cost = [&](int c) {
                    double total = ciede2000(lab[i], chosen[static_cast<std::size_t>(c)].lab);
                    for (int k = 0; k < n; ++k) total += around[k] != c ? edge : 0;
                    return total;
                };
                if (std::all_of(around.begin(), around.begin() + n,
                                [&](int c) { return c == own || c < 0; }))
                    continue;
                int best = own;
                double best_cost = cost(own);
                for (int k = 0; k < n; ++k) {
                    const int c = around[k];
                    if (c < 0 || c == best)
                        continue;
                    const double this_cost = cost(c);
                    if (this_cost < best_cost - 1e-9)
                        best_cost = this_cost, best = c;
                }
                if (best != own) {
                    colour[i] = best;
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
    }
}

// Takes the colours no square keeps out of `chosen`.
void drop_unused(std::vector<Chosen>& chosen, std::vector<int>& colour) {
    std::vector<int> number(chosen.size(), -1);
    for (int c : colour) {
        if (c >= 0)
            number[static_cast<std::size_t>(c)] = 0;
    }
    std::vector<Chosen> kept;
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        if (number[j] == 0) {
            number[j] = static_cast<int>(kept.size());
            kept.push_back(chosen[j]);
        }
    }
    for (int& c : colour) {
        if (c >= 0)
            c = number[static_cast<std::size_t>(c)];
    }
    chosen = std::move(kept);
}

}  // namespace

void clean_up(const std::vector<Lab>& lab, int columns, int rows, int level,
              std::vector<Chosen>& chosen, std::vector<int>& colour) {
    if (level <= 0 || chosen.size() < 2)
        return;
    merge_rare_colours(lab, level, chosen, colour);
    smooth(lab, columns, rows, level, chosen, colour);
    drop_unused(chosen, colour);
}

}  // namespace picconv
