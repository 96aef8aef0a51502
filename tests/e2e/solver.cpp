#include "solver.h"

#include <algorithm>
#include <utility>

namespace e2e {

namespace {

using State = std::uint64_t;

State Encode(const std::array<int, kCellCount>& b)
{
    State s = 0;
    for (int c = 0; c < kCellCount; ++c)
        s |= static_cast<State>(b[static_cast<std::size_t>(c)]) << (4 * c);
    return s;
}

int TileAt(State s, int cell) { return static_cast<int>((s >> (4 * cell)) & 15); }

int BlankOf(State s)
{
    for (int c = 0; c < kCellCount; ++c)
        if (TileAt(s, c) == 0)
            return c;
    return -1;
}

// The blank moves into cell: the tile there takes the blank's place.
State Slide(State s, int blank, int cell)
{
    State tile = (s >> (4 * cell)) & 15;
    return (s & ~(State{15} << (4 * cell))) | (tile << (4 * blank));
}

// States seen from one end, each with the cell its blank came from (kRoot for the end itself).
class Seen
{
public:
    static constexpr std::uint8_t kRoot = 0xFF;

    Seen() : m_keys(1u << 16, 0), m_from(1u << 16, 0) {}

    bool Contains(State s) const { return m_keys[Slot(s)] == s; }
    std::uint8_t From(State s) const { return m_from[Slot(s)]; }

    // False when s was already there.
    bool Add(State s, std::uint8_t from)
    {
        if (2 * (m_count + 1) > m_keys.size())
            Grow();
        std::size_t i = Slot(s);
        if (m_keys[i] == s)
            return false;
        m_keys[i] = s;
        m_from[i] = from;
        ++m_count;
        return true;
    }

private:
    // Where s lies, or the empty slot where it would go. No board encodes to 0.
    std::size_t Slot(State s) const
    {
        std::size_t mask = m_keys.size() - 1;
        std::size_t i = static_cast<std::size_t>((s * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (m_keys[i] != 0 && m_keys[i] != s)
            i = (i + 1) & mask;
        return i;
    }

    void Grow()
    {
        std::vector<State> keys(m_keys.size() * 2, 0);
        std::vector<std::uint8_t> from(m_keys.size() * 2, 0);
        std::swap(keys, m_keys);
        std::swap(from, m_from);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0)
                m_keys[Slot(keys[i])] = keys[i], m_from[Slot(keys[i])] = from[i];
    }

    std::vector<State> m_keys;
    std::vector<std::uint8_t> m_from;
    std::size_t m_count = 0;
};

// The states from s back to the end that side started from, s first.
std::vector<State> WalkBack(const Seen& seen, State s)
{
    std::vector<State> path{s};
    for (std::uint8_t from = seen.From(s); from != Seen::kRoot; from = seen.From(s))
    {
        s = Slide(s, BlankOf(s), from);
        path.push_back(s);
    }
    return path;
}

}  // namespace

std::vector<int> ShortestSolution(const std::array<int, kCellCount>& board, const int (*neighbours)[4])
{
    std::array<int, kCellCount> solved{};
    for (int c = 0; c < kCellCount; ++c)
        solved[static_cast<std::size_t>(c)] = c;
    const State start = Encode(board), goal = Encode(solved);
    if (start == goal)
        return {};
    Seen seen[2];
    std::vector<State> frontier[2] = {{start}, {goal}};
    seen[0].Add(start, Seen::kRoot);
    seen[1].Add(goal, Seen::kRoot);
    while (!frontier[0].empty() && !frontier[1].empty())
    {
        // Grow the smaller side by one level: the two searches meet in the middle.
        const int side = frontier[0].size() <= frontier[1].size() ? 0 : 1;
        std::vector<State> next;
        State met = 0;
        for (State s : frontier[side])
        {
            const int blank = BlankOf(s);
            for (const int* n = neighbours[blank]; *n >= 0; ++n)
            {
                State t = Slide(s, blank, *n);
                if (!seen[side].Add(t, static_cast<std::uint8_t>(blank)))
                    continue;
                next.push_back(t);
                if (!met && seen[1 - side].Contains(t))
                    met = t;
            }
        }
        if (met)
        {
            // start ... met ... goal; each click is the cell the blank moves into.
            std::vector<State> path = WalkBack(seen[0], met), rest = WalkBack(seen[1], met);
            std::reverse(path.begin(), path.end());
            path.insert(path.end(), rest.begin() + 1, rest.end());
            std::vector<int> clicks;
            for (std::size_t i = 1; i < path.size(); ++i)
                clicks.push_back(BlankOf(path[i]));
            return clicks;
        }
        frontier[side] = std::move(next);
    }
    return {};
}

}  // namespace e2e
