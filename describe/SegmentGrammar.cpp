// SPDX-License-Identifier: Apache-2.0
#include "describe/SegmentGrammar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

namespace {

using Symbol = int;
using Sequence = std::vector<Symbol>;

// How much a tag must be reached from more places than it leads to, in bits, to count
// as the start of its runs whatever they hold.
constexpr double kHeaderScore = 1.0;
constexpr std::size_t kCountedUses = 4;
constexpr Symbol kStart = -1;
constexpr Symbol kEnd = -2;

Sequence compressed(const Sequence& sequence) {
    Sequence out;
    for (Symbol s : sequence)
        if (out.empty() || out.back() != s) out.push_back(s);
    return out;
}

double entropy(const std::map<Symbol, std::size_t>& counts) {
    std::size_t total = 0;
    for (const auto& [symbol, n] : counts) total += n;
    double bits = 0;
    for (const auto& [symbol, n] : counts) {
        const double p = static_cast<double>(n) / static_cast<double>(total);
        bits -= p * std::log2(p);
    }
    return bits;
}

// The order the symbols of a level follow: which comes right before which.
struct Order {
    std::vector<Symbol> nodes;  // in order of first appearance
    std::map<Symbol, std::set<Symbol>> next;
    std::set<Symbol> inCycle;

    explicit Order(const std::vector<Sequence>& sequences) {
        std::set<Symbol> seen;
        for (const Sequence& sequence : sequences)
            for (std::size_t i = 0; i < sequence.size(); ++i) {
                if (seen.insert(sequence[i]).second) nodes.push_back(sequence[i]);
                if (i + 1 < sequence.size() && sequence[i + 1] != sequence[i])
                    next[sequence[i]].insert(sequence[i + 1]);
            }
        findCycles();
    }

    // Tarjan's strongly connected components: the symbols of a component of more than
    // one symbol go in circles.
    void findCycles() {
        std::map<Symbol, int> index, low;
        std::vector<Symbol> stack;
        std::set<Symbol> onStack;
        int counter = 0;
        std::function<void(Symbol)> visit = [&](Symbol v) {
            index[v] = low[v] = counter++;
            stack.push_back(v);
            onStack.insert(v);
            for (Symbol w : next[v]) {
                if (index.count(w) == 0) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w) != 0) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
            if (low[v] != index[v]) return;
            std::vector<Symbol> component;
            Symbol w = 0;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                component.push_back(w);
            } while (w != v);
            if (component.size() > 1) inCycle.insert(component.begin(), component.end());
        };
        for (Symbol v : nodes)
            if (index.count(v) == 0) visit(v);
    }

    // The symbols in an order that keeps every "comes before", ties by first appearance.
    std::vector<Symbol> sorted() const {
        std::map<Symbol, std::size_t> before, first;
        for (std::size_t i = 0; i < nodes.size(); ++i) first[nodes[i]] = i;
        for (const auto& [from, to] : next)
            for (Symbol s : to) ++before[s];
        std::set<std::pair<std::size_t, Symbol>> ready;
        for (Symbol s : nodes)
            if (before[s] == 0) ready.emplace(first[s], s);
        std::vector<Symbol> out;
        while (!ready.empty()) {
            const Symbol s = ready.begin()->second;
            ready.erase(ready.begin());
            out.push_back(s);
            const auto found = next.find(s);
            if (found == next.end()) continue;
            for (Symbol t : found->second)
                if (--before[t] == 0) ready.emplace(first[t], t);
        }
        return out;
    }
};

// A shortest-common-supersequence approximation: the distinct sequences merged one by
// one along their longest common subsequence. Every sequence is a subsequence of the
// result, so forward-only matching, which never needs to go back, takes each.
std::vector<Symbol> supersequence(const std::vector<Sequence>& sequences) {
    std::vector<Sequence> distinct;
    std::set<Sequence> seen;
    for (const Sequence& sequence : sequences) {
        Sequence c = compressed(sequence);
        if (seen.insert(c).second) distinct.push_back(std::move(c));
    }
    std::stable_sort(distinct.begin(), distinct.end(),
                     [](const Sequence& a, const Sequence& b) { return a.size() > b.size(); });
    Sequence result;
    for (const Sequence& b : distinct) {
        const Sequence& a = result;
        const std::size_t n = a.size(), m = b.size();
        std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        Sequence merged;
        std::size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (a[i] == b[j]) {
                merged.push_back(a[i]);
                ++i;
                ++j;
            } else if (common[i + 1][j] >= common[i][j + 1]) {
                merged.push_back(a[i++]);
            } else {
                merged.push_back(b[j++]);
            }
        }
        merged.insert(merged.end(), a.begin() + static_cast<std::ptrdiff_t>(i), a.end());
        merged.insert(merged.end(), b.begin() + static_cast<std::ptrdiff_t>(j), b.end());
        result = std::move(merged);
    }
    return result;
}

class Inference {
public:
    explicit Inference(const std::vector<std::vector<std::string>>& sets) {
        for (const auto& set : sets) {
            Sequence sequence;
            for (const std::string& tag : set) {
                const auto found = ids_.try_emplace(tag, static_cast<Symbol>(tags_.size()));
                if (found.second) tags_.push_back(tag);
                sequence.push_back(found.first->second);
            }
            sets_.push_back(std::move(sequence));
        }
        tagCount_ = static_cast<Symbol>(tags_.size());
        const auto hl = ids_.find("HL");
        hl_ = hl == ids_.end() ? -3 : hl->second;
    }

    std::vector<SegmentGrammar::Item> grammar() { return items(level(sets_)); }
    std::vector<SegmentGrammar::Item> flat() { return items(supersequence(sets_)); }

private:
    struct Loop {
        Symbol header;
        std::vector<Symbol> content;
    };

    bool isLoop(Symbol s) const noexcept { return s >= tagCount_; }

    std::vector<SegmentGrammar::Item> items(const std::vector<Symbol>& symbols) const {
        std::vector<SegmentGrammar::Item> out;
        for (Symbol s : symbols) {
            SegmentGrammar::Item item;
            if (isLoop(s)) {
                const Loop& loop = loops_[static_cast<std::size_t>(s - tagCount_)];
                item.tag = tags_[static_cast<std::size_t>(loop.header)];
                item.loop = true;
                item.children = items(loop.content);
            } else {
                item.tag = tags_[static_cast<std::size_t>(s)];
            }
            out.push_back(std::move(item));
        }
        return out;
    }

    // The stretches between two occurrences of `tag`.
    static std::vector<Sequence> gapsOf(const std::vector<Sequence>& sequences, Symbol tag) {
        std::vector<Sequence> gaps;
        for (const Sequence& sequence : sequences) {
            std::size_t last = sequence.size();
            for (std::size_t i = 0; i < sequence.size(); ++i) {
                if (sequence[i] != tag) continue;
                if (last != sequence.size())
                    gaps.emplace_back(sequence.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                      sequence.begin() + static_cast<std::ptrdiff_t>(i));
                last = i;
            }
        }
        return gaps;
    }

    // The symbols that make up the runs of `header`: those between two of its
    // occurrences, and after its last one those that its runs' symbols follow again.
    static std::set<Symbol> membersOf(const std::vector<Sequence>& sequences, Symbol header) {
        std::set<Symbol> members;
        for (const Sequence& gap : gapsOf(sequences, header)) members.insert(gap.begin(), gap.end());
        members.erase(header);
        for (bool grew = !members.empty(); grew;) {
            grew = false;
            for (const Sequence& sequence : sequences) {
                const auto lastHeader = std::find(sequence.rbegin(), sequence.rend(), header);
                if (lastHeader == sequence.rend()) continue;
                std::vector<Symbol> pending;
                for (auto at = lastHeader.base(); at != sequence.end(); ++at) {
                    if (members.count(*at) == 0) {
                        pending.push_back(*at);
                        continue;
                    }
                    for (Symbol s : pending) grew = members.insert(s).second || grew;
                    pending.clear();
                }
            }
        }
        return members;
    }

    // Reached from how many more places than it leads to, in bits.
    static double headerScore(const std::vector<Sequence>& sequences, Symbol tag) {
        std::map<Symbol, std::size_t> before, after;
        for (const Sequence& sequence : sequences)
            for (std::size_t i = 0; i < sequence.size(); ++i) {
                if (sequence[i] != tag) continue;
                const Symbol b = i == 0 ? kStart : sequence[i - 1];
                const Symbol a = i + 1 == sequence.size() ? kEnd : sequence[i + 1];
                if (b != tag) ++before[b];
                if (a != tag) ++after[a];
            }
        return entropy(before) - entropy(after);
    }

    // Whether every stretch between two occurrences of `tag` is plain: no symbol twice,
    // no loop, and none that is used more often than the tag (which would be the start
    // of runs the tag is part of).
    bool plainRuns(const std::vector<Sequence>& sequences, Symbol tag,
                   const std::map<Symbol, std::size_t>& count) const {
        for (const Sequence& stretch : gapsOf(sequences, tag)) {
            const Sequence gap = compressed(stretch);
            const std::set<Symbol> distinct(gap.begin(), gap.end());
            if (distinct.size() != gap.size()) return false;
            if (std::any_of(gap.begin(), gap.end(), [&](Symbol s) { return isLoop(s) || count.at(s) > count.at(tag); }))
                return false;
        }
        return true;
    }

    static std::size_t runsOf(const Sequence& sequence, Symbol tag) {
        std::size_t runs = 0;
        for (std::size_t i = 0; i < sequence.size(); ++i)
            if (sequence[i] == tag && (i == 0 || sequence[i - 1] != tag)) ++runs;
        return runs;
    }

    // A less used tag that separates the runs of `tag` (at most once between two of
    // them) and holds several of them in each of its own runs: the loop `tag` is part
    // of, which goes first. -1 when there is none.
    static Symbol enclosing(const std::vector<Sequence>& sequences, Symbol tag, const std::vector<Symbol>& starts,
                            const std::map<Symbol, std::size_t>& count) {
        const std::vector<Sequence> gaps = gapsOf(sequences, tag);
        for (Symbol other : starts) {
            if (other == tag || count.at(other) >= count.at(tag)) continue;
            bool separates = false;
            bool once = true;
            for (const Sequence& gap : gaps) {
                const auto n = std::count(gap.begin(), gap.end(), other);
                separates = separates || n > 0;
                once = once && n <= 1;
            }
            if (!separates || !once) continue;
            const std::vector<Sequence> outer = gapsOf(sequences, other);
            std::size_t held = 0;
            for (const Sequence& gap : outer) held += static_cast<std::size_t>(std::count(gap.begin(), gap.end(), tag));
            if (outer.size() >= 2 && held >= 2 * outer.size()) return other;
        }
        return -1;
    }

    // The tag whose runs make the next loop of this level, or -1.
    Symbol nextHeader(const std::vector<Sequence>& sequences, const Order& order) const {
        std::map<Symbol, std::size_t> count, first;
        for (std::size_t i = 0; i < order.nodes.size(); ++i) first[order.nodes[i]] = i;
        for (const Sequence& sequence : sequences)
            for (Symbol s : sequence) ++count[s];
        // The tags that start runs of their own somewhere: the only ones a loop can start
        // with.
        std::vector<Symbol> starts;
        for (Symbol tag : order.nodes)
            if (!isLoop(tag) && order.inCycle.count(tag) != 0 &&
                std::any_of(sequences.begin(), sequences.end(), [&](const Sequence& s) { return runsOf(s, tag) >= 2; }))
                starts.push_back(tag);
        std::set<Symbol> candidates;
        for (Symbol tag : starts) {
            if (membersOf(sequences, tag).empty()) continue;
            // The entropies say something only about a tag used a few times.
            const bool strong = count[tag] >= kCountedUses && headerScore(sequences, tag) >= kHeaderScore;
            if (tag != hl_ && !strong && !plainRuns(sequences, tag, count)) continue;
            const Symbol outer = tag == hl_ ? -1 : enclosing(sequences, tag, starts, count);
            candidates.insert(outer < 0 ? tag : outer);
        }
        // HL first; then the fewest uses (the outer loop); then the shortest runs (a
        // loop's own segments between two of its first ones, not the level around it);
        // then the first seen.
        Symbol best = -1;
        std::tuple<int, std::size_t, double, std::size_t> bestKey{};
        for (Symbol tag : candidates) {
            if (membersOf(sequences, tag).empty()) continue;
            const std::vector<Sequence> gaps = gapsOf(sequences, tag);
            double length = 0;
            for (const Sequence& gap : gaps) length += static_cast<double>(gap.size());
            if (!gaps.empty()) length /= static_cast<double>(gaps.size());
            const std::tuple<int, std::size_t, double, std::size_t> key{tag == hl_ ? 0 : 1, count[tag], length,
                                                                        first[tag]};
            if (best < 0 || key < bestKey) {
                best = tag;
                bestKey = key;
            }
        }
        return best;
    }

    std::vector<Symbol> level(std::vector<Sequence> sequences) {
        for (;;) {
            const Order order(sequences);
            if (order.inCycle.empty()) return order.sorted();
            const Symbol header = nextHeader(sequences, order);
            if (header < 0) return supersequence(sequences);
            const std::set<Symbol> members = membersOf(sequences, header);
            const Symbol loop = tagCount_ + static_cast<Symbol>(loops_.size());
            loops_.push_back({header, {}});
            std::vector<Sequence> runs;
            for (Sequence& sequence : sequences) {
                Sequence outside;
                for (std::size_t i = 0; i < sequence.size();) {
                    if (sequence[i] != header) {
                        outside.push_back(sequence[i++]);
                        continue;
                    }
                    std::size_t end = i + 1;
                    // An HL loop runs to the next HL: the levels of the hierarchy follow one
                    // another, whatever segments they hold.
                    while (end < sequence.size() && sequence[end] != header &&
                           (header == hl_ || members.count(sequence[end]) != 0))
                        ++end;
                    runs.emplace_back(sequence.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                      sequence.begin() + static_cast<std::ptrdiff_t>(end));
                    outside.push_back(loop);
                    i = end;
                }
                sequence = std::move(outside);
            }
            std::vector<Symbol> content = level(std::move(runs));
            loops_[static_cast<std::size_t>(loop - tagCount_)].content = std::move(content);
        }
    }

    std::vector<std::string> tags_;
    std::unordered_map<std::string, Symbol> ids_;
    std::vector<Sequence> sets_;
    std::vector<Loop> loops_;
    Symbol tagCount_ = 0;
    Symbol hl_ = -3;
};

// Matches `tags` from `at` against `items`, as Vastrin does: returns where the first
// segment that no remaining item names stands.
std::size_t match(const std::vector<SegmentGrammar::Item>& items, const std::vector<std::string>& tags,
                  std::size_t at) {
    std::size_t candidate = 0;
    while (at < tags.size()) {
        while (candidate < items.size() && items[candidate].tag != tags[at]) ++candidate;
        if (candidate == items.size()) return at;
        const SegmentGrammar::Item& item = items[candidate];
        at = item.loop ? match(item.children, tags, at + 1) : at + 1;
    }
    return at;
}

}  // namespace

std::vector<SegmentGrammar::Item> SegmentGrammar::infer(const std::vector<std::vector<std::string>>& sets) {
    Inference inference(sets);
    std::vector<Item> grammar = inference.grammar();
    const auto acceptsAll = [&](const std::vector<Item>& g) {
        return std::all_of(sets.begin(), sets.end(), [&](const auto& set) { return accepts(g, set); });
    };
    if (acceptsAll(grammar)) return grammar;
    grammar = inference.flat();
    if (!acceptsAll(grammar)) throw std::logic_error("the supersequence of the samples does not accept them");
    return grammar;
}

bool SegmentGrammar::accepts(const std::vector<Item>& grammar, const std::vector<std::string>& tags) {
    return match(grammar, tags, 0) == tags.size();
}
