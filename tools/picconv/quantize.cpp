/*
 * Reduces a list of Lab colours to a small set, either free colours on the palette's 6-bit steps
 * or threads from a table, and then matches colours to that set. choose_colours first merges like
 * colours into weighted samples, so the later steps cost by sample and not by square. Without a
 * table the samples go through several k-means runs, each polished on palette steps, and the
 * lowest total difference wins; with a table one k-means run seeds a search among the threads. Its
 * result is then passed to nearest_chosen, which gives indexes into it. Seeds are fixed and
 * parallel parts write separate elements.
 */
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace picconv {

namespace {

using morva::colour::ciede2000;
using morva::colour::Lab;
using morva::colour::Rgb8;

// Squares of alike colours are taken together, as one sample of their
// mean and their number, so the work does not grow with the chart.
constexpr std::size_t kMostSamples = 4096;
// Each start costs a whole k-means and polishing run, on a thread that starts further threads
// through in_parts.
constexpr int kStarts = 3;  // the k-means is started this many ways; the best is kept

// While samples_of is gathering, `lab` holds a weighted sum; it becomes the mean only when divided
// by `weight` at the end.
struct Sample {
    Lab lab;
    double weight;
};

// Left squared because callers compare distances, which needs no root, and because k-means++ uses
// the square itself as a chance.
double squared_distance(const Lab& x, const Lab& y) {
    const double l = x.l - y.l, a = x.a - y.a, b = x.b - y.b;
    return l * l + a * a + b * b;
}

// Merges colours whose 8-bit RGB agrees in its top bits, dropping one more bit a channel until few
// enough samples remain. `weights` is either empty, counting each colour as 1, or holds one weight
// a colour in the same order. The weights merged into a sample must add up to more than 0, since
// its mean is divided by their sum.
std::vector<Sample> samples_of(const std::vector<Lab>& colours,
                               const std::vector<double>& weights) {
    std::vector<Rgb8> rgb;
    rgb.reserve(colours.size());
    for (const Lab& lab : colours) rgb.push_back(morva::colour::rgb8_from_lab(lab));
    // Starts with exact 8-bit colours and coarsens only when needed. Four bits a channel give at
    // most 16 * 16 * 16 = 4096 keys, which is kMostSamples, so the loop ends there at the latest.
    for (int bits = 8;; --bits) {
        const int shift = 8 - bits;
        std::unordered_map<std::uint32_t, std::size_t> index;
        std::vector<Sample> samples;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // With 6 bits the shift is 2, so (200, 100, 50) and (201, 103, 51) both become (50,
            // 25, 12) and share a sample.
            const std::uint32_t key =
                (rgb[i].r >> shift) << 16 | (rgb[i].g >> shift) << 8 | (rgb[i].b >> shift);
            // The map only finds positions; samples are stored in order of first appearance, so
            // the map's own order can't affect the seeded draws made from them later.
            auto [at, added] = index.try_emplace(key, samples.size());
            if (added)
                samples.push_back({{0, 0, 0}, 0});
            Sample& s = samples[at->second];
            const double w = weights.empty() ? 1.0 : weights[i];
            // The sums use the original Lab values, not the shortened RGB, so coarser keys widen a
            // group without rounding its mean.
            s.lab.l += w * colours[i].l, s.lab.a += w * colours[i].a, s.lab.b += w * colours[i].b;
            s.weight += w;
        }
        if (samples.size() <= kMostSamples || bits == 3) {
            for (Sample& s : samples) {
                s.lab.l /= s.weight, s.lab.a /= s.weight, s.lab.b /= s.weight;
            }
            return samples;
        }
    }
}

// The index of the nearest centre by CIEDE2000, and its difference. While
// the colours are being chosen only the few centres nearest in plain CIELAB
// distance are weighed: the nearest by CIEDE2000 is all but always among
// them, and the squares themselves are matched against every colour.
constexpr std::size_t kWeighed = 4;

// Returns the centre's index and its CIEDE2000 difference. Plain distance picks a shortlist first
// because CIEDE2000 is much dearer to compute. With no centres the result is index 0 and the
// largest double.
std::pair<int, double> nearest(const std::vector<Lab>& centres, const Lab& lab) {
    std::array<std::pair<double, int>, kWeighed> closest;
    closest.fill({std::numeric_limits<double>::max(), 0});
    for (std::size_t j = 0; j < centres.size(); ++j) {
        const double d = squared_distance(lab, centres[j]);
        // `closest` stays sorted, nearest first, so only its last entry has to be beaten.
        // Distances 9, 4, 1, 16, 2 leave 1, 2, 4, 9: the 2 replaces the 16 and is swapped forward
        // twice.
        if (d < closest.back().first) {
            closest.back() = {d, static_cast<int>(j)};
            for (std::size_t k = kWeighed - 1; k > 0 && closest[k].first < closest[k - 1].first;
                 --k)
                std::swap(closest[k], closest[k - 1]);
        }
    }
    int best = closest[0].second;
    double best_difference = std::numeric_limits<double>::max();
    // With fewer than kWeighed centres the spare slots still hold the filler index 0, so the count
    // is capped to leave them out.
    for (std::size_t k = 0; k < std::min(kWeighed, centres.size()); ++k) {
        const double difference =
            ciede2000(lab, centres[static_cast<std::size_t>(closest[k].second)]);
        if (difference < best_difference) {
            best_difference = difference;
            best = closest[k].second;
        }
    }
    return {best, best_difference};
}

// Runs work(begin, end) over 0..count in parts on the machine's cores (up
// to 8), and waits for them all. Each part writes only its own elements.
// `least` is the fewest elements worth a thread.
template <typename Work>
void in_parts(std::size_t count, const Work& work, std::size_t least = 512) {
    // hardware_concurrency may return 0 when the number is not known; the clamp turns that into
    // one core.
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    // With three or more cores and `least` 512, 2000 elements make 2000 / 512 = 3 parts: 0 to 666,
    // 666 to 1333 and 1333 to 2000. Each part ends where the next begins, so nothing is skipped or
    // done twice.
    const std::size_t parts = std::min(cores, std::max<std::size_t>(count / least, 1));
    if (parts <= 1) {
        work(std::size_t{0}, count);
        return;
    }
    std::vector<std::thread> threads;
    for (std::size_t p = 1; p < parts; ++p)
        threads.emplace_back(work, count * p / parts, count * (p + 1) / parts);
    // The calling thread does the first part itself. `work` may capture the caller's locals by
    // reference, because the joins below come before the return.
    work(std::size_t{0}, count / parts);
    for (std::thread& thread : threads) thread.join();
}

// Sum of the weighted differences, each sample to its nearest centre, and
// the samples' centres in `owner`.
double assign(const std::vector<Sample>& samples, const std::vector<Lab>& centres,
              std::vector<int>& owner) {
    // Sized before the threads start, so they write to existing elements and nothing is
    // reallocated under them.
    owner.resize(samples.size());
    std::vector<double> difference(samples.size());
    in_parts(samples.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            std::tie(owner[i], difference[i]) = nearest(centres, samples[i].lab);
        }
    });
    // Added up on one thread in sample order, so rounding, and with it the choice between starts,
    // does not depend on the number of cores.
    double total = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) total += samples[i].weight * difference[i];
    return total;
}

// Each centre moved to the weighted mean of its samples; a centre left
// without any takes the sample that lies farthest from its own.
void move_centres(const std::vector<Sample>& samples, const std::vector<int>& owner,
                  std::vector<Lab>& centres) {
    // `owner` must hold a valid centre index for each sample. It is not updated here, so callers
    // assign again after the centres have moved.
    std::vector<Lab> sum(centres.size(), Lab{0, 0, 0});
    std::vector<double> weight(centres.size(), 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        Lab& s = sum[static_cast<std::size_t>(owner[i])];
        s.l += samples[i].weight * samples[i].lab.l;
        s.a += samples[i].weight * samples[i].lab.a;
        s.b += samples[i].weight * samples[i].lab.b;
        weight[static_cast<std::size_t>(owner[i])] += samples[i].weight;
    }
    for (std::size_t j = 0; j < centres.size(); ++j) {
        if (weight[j] > 0) {
            centres[j] = {sum[j].l / weight[j], sum[j].a / weight[j], sum[j].b / weight[j]};
            continue;
        }
        // Starting below 0 lets a sample be taken even when all of them lie exactly on their
        // centres.
        double farthest = -1;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double d =
                squared_distance(samples[i].lab, centres[static_cast<std::size_t>(owner[i])]);
            if (d > farthest) {
                farthest = d;
                centres[j] = samples[i].lab;
            }
        }
    }
}

// k-means from a k-means++ start: first in plain CIELAB distances, which is
// quick, then assigning by CIEDE2000 until the assignment stays.
std::vector<Lab> k_means(const std::vector<Sample>& samples, int count, unsigned seed) {
    // `samples` must not be empty. The fixed seed makes the draws repeat from run to run.
    std::mt19937 random(seed);
    std::vector<Lab> centres;
    std::vector<double> distance(samples.size(), std::numeric_limits<double>::max());
    std::vector<double> chance(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) chance[i] = samples[i].weight;
    const std::size_t first =
        std::discrete_distribution<std::size_t>(chance.begin(), chance.end())(random);
    centres.push_back(samples[first].lab);
    // Further centres are drawn with a chance of weight times squared distance to the nearest
    // centre so far. A sample of weight 10 at squared distance 4 counts 40, one of weight 1 at 100
    // counts 100, and a sample already used as a centre counts 0.
    while (static_cast<int>(centres.size()) < count) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The minimum over earlier centres is already kept in `distance`, so only the newest
            // centre is compared.
            distance[i] = std::min(distance[i], squared_distance(samples[i].lab, centres.back()));
            chance[i] = samples[i].weight * distance[i];
        }
        centres.push_back(
            samples[std::discrete_distribution<std::size_t>(chance.begin(), chance.end())(random)]
                .lab);
    }
    // No centre has index -1, so the first round counts as a change and the centres are moved at
    // least once.
    std::vector<int> owner(samples.size(), -1);
    for (int round = 0; round < 30; ++round) {
        bool moved = false;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            int best = 0;
            double best_distance = std::numeric_limits<double>::max();
            for (std::size_t j = 0; j < centres.size(); ++j) {
                const double d = squared_distance(samples[i].lab, centres[j]);
                if (d < best_distance)
                    best_distance = d, best = static_cast<int>(j);
            }
            moved = moved || owner[i] != best;
            owner[i] = best;
        }
        if (!moved)
            break;
        move_centres(samples, owner, centres);
    }
    // Starts empty so that the first CIEDE2000 assignment cannot match it. The round limit ends
    // the loop if the assignment keeps changing.
    std::vector<int> previous;
    for (int round = 0; round < 10; ++round) {
        assign(samples, centres, owner);
        if (owner == previous)
            break;
        move_centres(samples, owner, centres);
        previous = owner;
    }
    return centres;
}

// The colour on the palette's 6-bit steps nearest to `lab`.
Lab on_palette_steps(const Lab& lab) {
    const std::int32_t entry =
        morva::colour::palette_entry_from_rgb8(morva::colour::rgb8_from_lab(lab));
    return morva::colour::lab_from_rgb8(morva::colour::rgb8_from_palette_entry(entry));
}

// Moves each palette colour one 6-bit step in any channel while that makes
// its own samples look more alike.
void polish_on_palette_steps(const std::vector<Sample>& samples, std::vector<Lab>& centres) {
    // Owners are fixed for a round while the colours move, then worked out again, since a moved
    // colour may win or lose samples.
    std::vector<int> owner;
    for (int round = 0; round < 4; ++round) {
        assign(samples, centres, owner);
        // Chars and not vector<bool>, whose elements share bytes: threads setting neighbouring
        // flags would then race.
        std::vector<char> moved(centres.size(), 0);
        // Each colour's steps are tried on a thread of its own.
        in_parts(
            centres.size(),
            [&](std::size_t begin, std::size_t end) {
                // A part writes only centres[j] and moved[j] for its own j and otherwise reads
                // shared data that stays unchanged. A centre without samples costs 0 wherever it
                // goes, so it stays put.
                for (std::size_t j = begin; j < end; ++j) {
                    auto cost = [&](const Lab& centre) {
                        double total = 0;
                        for (std::size_t i = 0; i < samples.size(); ++i) {
                            if (owner[i] == static_cast<int>(j))
                                total += samples[i].weight * ciede2000(samples[i].lab, centre);
                        }
                        return total;
                    };
                    double best = cost(centres[j]);
                    for (bool improved = true; improved;) {
                        improved = false;
                        // Read once a pass, so all 26 moves are measured from the same entry and
                        // the pass ends on the best of them; the next pass starts from there.
                        const std::int32_t entry = morva::colour::palette_entry_from_rgb8(
                            morva::colour::rgb8_from_lab(centres[j]));
                        // The 26 entries around it: a step or none in each channel.
                        for (int move = 0; move < 27; ++move) {
                            // The three base-3 digits of `move` are the channel steps plus one,
                            // and 13 is 1, 1, 1: no step at all. Move 5 is 2, 1, 0 from the lowest
                            // channel up, giving +1, 0 and -1.
                            if (move == 13)
                                continue;
                            std::int32_t moved_entry = 0;
                            bool inside = true;
                            for (int channel = 0, rest = move; channel < 3; ++channel, rest /= 3) {
                                const int value = (entry >> (8 * channel) & 0x3F) + rest % 3 - 1;
                                inside = inside && value >= 0 && value <= 63;
                                // The mask keeps a value of -1 from spilling into other channels;
                                // such an entry is dropped just below.
                                moved_entry |= (value & 0x3F) << (8 * channel);
                            }
                            if (!inside)
                                continue;
                            const Lab candidate = morva::colour::lab_from_rgb8(
                                morva::colour::rgb8_from_palette_entry(moved_entry));
                            const double c = cost(candidate);
                            // The margin demands a real gain, so rounding errors cannot send the
                            // search back and forth between equal entries.
                            if (c < best - 1e-9) {
                                best = c, centres[j] = candidate, improved = true, moved[j] = 1;
                            }
                        }
                    }
                }
            },
            1);
        // With no colour moved the next round would assign the same owners and find nothing new.
        if (std::none_of(moved.begin(), moved.end(), [](char m) { return m != 0; }))
            break;
    }
}

// The k-means is started several ways at once, each on threads of its own;
// the start whose colours look most like the squares is kept.
std::vector<Lab> free_colours(const std::vector<Sample>& samples, int count) {
    // Sized before the threads start; each start writes only its own element, so no lock is
    // needed.
    std::vector<std::vector<Lab>> found(kStarts);
    std::vector<double> totals(kStarts);
    std::vector<std::thread> starts;
    for (int start = 0; start < kStarts; ++start) {
        // `start` is captured by value because the loop changes it while the threads run.
        starts.emplace_back([&, start] {
            std::vector<Lab> centres =
                k_means(samples, count, 1234u + static_cast<unsigned>(start));
            // Rounded to palette steps before polishing, so that owners and totals are judged on
            // colours the palette can hold.
            for (Lab& c : centres) c = on_palette_steps(c);
            polish_on_palette_steps(samples, centres);
            std::vector<int> owner;
            totals[static_cast<std::size_t>(start)] = assign(samples, centres, owner);
            found[static_cast<std::size_t>(start)] = std::move(centres);
        });
    }
    for (std::thread& start : starts) start.join();
    // On equal totals the lowest start wins, whichever thread finished first.
    const auto best = std::min_element(totals.begin(), totals.end()) - totals.begin();
    return found[static_cast<std::size_t>(best)];
}

// Threads chosen for the samples: each free colour's nearest thread not yet
// taken to begin with, then, in turns, the samples go to their nearest chosen
// thread and each group takes the thread (among those near its mean, not
// taken by another group) that looks most like all of its samples.
std::vector<const morva::threads::Thread*> thread_colours(const std::vector<Sample>& samples,
                                                          int count,
                                                          const morva::threads::Table& table) {
    constexpr std::size_t kCandidates = 24;
    const auto& threads = table.threads;
    // A thread can be chosen only once, so there can be no more colours than threads in the table.
    count = std::min<int>(count, static_cast<int>(threads.size()));
    std::vector<bool> taken(threads.size(), false);
    std::vector<std::size_t> chosen;
    for (const Lab& centre : k_means(samples, count, 1234u)) {
        std::size_t best = threads.size();
        double best_difference = std::numeric_limits<double>::max();
        // Earlier centres pick first; a later one whose nearest thread is gone gets the nearest
        // still free.
        for (std::size_t t = 0; t < threads.size(); ++t) {
            const double d = ciede2000(centre, threads[t].lab);
            if (!taken[t] && d < best_difference)
                best_difference = d, best = t;
        }
        if (best == threads.size())
            break;
        taken[best] = true;
        chosen.push_back(best);
    }
    std::vector<int> owner;
    for (int round = 0; round < 12; ++round) {
        std::vector<Lab> centres;
        for (std::size_t t : chosen) centres.push_back(threads[t].lab);
        assign(samples, centres, owner);
        // The means are worked out on a copy: `centres` holds real thread colours, while a mean
        // only serves to find candidates near its group.
        std::vector<Lab> means = centres;
        move_centres(samples, owner, means);
        bool changed = false;
        for (std::size_t j = 0; j < chosen.size(); ++j) {
            std::vector<std::size_t> near(threads.size());
            for (std::size_t t = 0; t < threads.size(); ++t) near[t] = t;
            const std::size_t candidates = std::min(kCandidates, near.size());
            // Only the first kCandidates places need to be in order, which spares sorting the
            // whole table for each group.
            std::partial_sort(near.begin(), near.begin() + static_cast<long>(candidates),
                              near.end(), [&](std::size_t x, std::size_t y) {
                                  return squared_distance(threads[x].lab, means[j]) <
                                         squared_distance(threads[y].lab, means[j]);
                              });
            auto cost = [&](std::size_t t) {
                double total = 0;
                for (std::size_t i = 0; i < samples.size(); ++i) {
                    if (owner[i] == static_cast<int>(j))
                        total += samples[i].weight * ciede2000(samples[i].lab, threads[t].lab);
                }
                return total;
            };
            double best = cost(chosen[j]);
            for (std::size_t c = 0; c < candidates; ++c) {
                const std::size_t t = near[c];
                // This also skips the group's own thread, whose cost is already in `best`.
                if (taken[t])
                    continue;
                const double this_cost = cost(t);
                if (this_cost < best - 1e-9) {
                    best = this_cost;
                    // The old thread is released at once, so groups handled later in the same
                    // round may take it.
                    taken[chosen[j]] = false;
                    taken[t] = true;
                    chosen[j] = t;
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
    }
    std::vector<const morva::threads::Thread*> result;
    // These point into the table, which must outlive the result and keep its thread list
    // unchanged.
    for (std::size_t t : chosen) result.push_back(&threads[t]);
    return result;
}

}  // namespace

std::vector<int> nearest_chosen(const std::vector<Chosen>& chosen,
                                const std::vector<Lab>& colours) {
    std::vector<int> result(colours.size());
    // Each colour is matched by itself, so splitting the list cannot change the result.
    in_parts(colours.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) result[i] = nearest_chosen(chosen, colours[i]);
    });
    return result;
}

// Weighs all the chosen colours, with no shortlist. Equal differences go to the earlier one, and 0
// is returned even when `chosen` is empty.
int nearest_chosen(const std::vector<Chosen>& chosen, const Lab& lab) {
    int best = 0;
    double best_difference = std::numeric_limits<double>::max();
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        const double difference = ciede2000(lab, chosen[j].lab);
        if (difference < best_difference)
            best_difference = difference, best = static_cast<int>(j);
    }
    return best;
}

// The result may be shorter than `count`: when there are fewer samples or threads, or when colours
// meet on one palette entry. It is empty for no colours, a count of 0 or less, or a table without
// threads.
std::vector<Chosen> choose_colours(const std::vector<Lab>& colours, int count,
                                   const morva::threads::Table* table,
                                   const std::vector<double>& weights) {
    std::vector<Chosen> result;
    if (colours.empty() || count <= 0)
        return result;
    const std::vector<Sample> samples = samples_of(colours, weights);
    if (table != nullptr) {
        if (table->threads.empty())
            return result;
        // Capped at the number of samples, since k-means draws its starting centres from them.
        for (const auto* thread : thread_colours(
                 samples, std::min<int>(count, static_cast<int>(samples.size())), *table))
            result.push_back({thread->lab, thread->rgb, thread});
    } else {
        std::vector<Lab> centres;
        // With no more samples than colours asked for there is nothing to group, so each sample is
        // just rounded to the palette.
        if (samples.size() <= static_cast<std::size_t>(count)) {
            for (const Sample& s : samples) centres.push_back(on_palette_steps(s.lab));
        } else {
            centres = free_colours(samples, count);
        }
        for (const Lab& c : centres) {
            const Rgb8 rgb = morva::colour::rgb8_from_palette_entry(
                morva::colour::palette_entry_from_rgb8(morva::colour::rgb8_from_lab(c)));
            // Two centres on one palette colour are one colour.
            const bool again = std::any_of(result.begin(), result.end(), [&](const Chosen& x) {
                return x.rgb.r == rgb.r && x.rgb.g == rgb.g && x.rgb.b == rgb.b;
            });
            // `lab` is worked out again from the final RGB, so later matching measures the colour
            // actually stored. The null pointer marks a colour that is not a thread.
            if (!again)
                result.push_back({morva::colour::lab_from_rgb8(rgb), rgb, nullptr});
        }
    }
    return result;
}

}  // namespace picconv
