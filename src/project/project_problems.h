#pragma once

// What reading an RPG Maker MV/MZ project finds wrong, as values: each problem names the file it is
// in (and, in its message, the map and cell where it applies), so that a program can print it as
// "<file>: <message>". An error means data the port cannot carry (the caller decides what of it to
// keep and how to end); a warning means data that was read as the game reads it, with some lost.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tessaroll {

enum class Severity { Warning, Error };

struct ProjectProblem {
    Severity severity;
    std::string file;      // the path of the file, as the project folder was named joined with its own
    std::string message;   // lower case, without the file: "map 3, cell (4, 5) on layer 2: ..."

    // "<file>: <message>", the line a program prints.
    std::string line() const { return file + ": " + message; }
    friend bool operator==(const ProjectProblem &, const ProjectProblem &) = default;
};

class ProjectProblems {
public:
    void error(std::string file, std::string message);
    void warning(std::string file, std::string message);
    // Adds another's problems after these, as a run's reads of several files are told of together.
    void append(const ProjectProblems &other);

    bool hasErrors() const;
    bool empty() const { return m_problems.empty(); }
    std::size_t size() const { return m_problems.size(); }
    std::span<const ProjectProblem> all() const { return m_problems; }
    // Every problem's line, in the order they were found.
    std::vector<std::string> lines() const;

private:
    std::vector<ProjectProblem> m_problems;
};

// What a reader found: the value, when there is one to use (a map with a bad cell is still read,
// that cell as 0), and the problems. No value means the file gave nothing to use, and then the
// problems hold an error.
template <typename T>
struct ProjectRead {
    std::optional<T> value;
    ProjectProblems problems;
};

// Collects the problems of one map's cells up to a limit, so that a map whose every cell is wrong
// tells of the first few and counts the rest, rather than giving a line per cell.
class CellProblems {
public:
    static constexpr int ShownCells = 10;

    CellProblems(ProjectProblems &problems, std::string file, int mapId);

    // "map <id>, cell (x, y) on layer <z + 1>: <message>"; `layer` counts from 0, as the data does.
    void error(int x, int y, int layer, const std::string &message);
    // Adds the line that counts the cells not shown, if there were any.
    void finish();

private:
    ProjectProblems &m_problems;
    std::string m_file;
    int m_mapId;
    long long m_count = 0;
};

// The cells of a map that share one problem, counted with the first of them, so that one line tells
// of them all: "3 tiles draw from ... (the first at (1, 0) on layer 2)".
class CountedCells {
public:
    // `layer` counts from 0, as the data does.
    void add(int x, int y, int layer);

    std::int64_t count() const { return m_count; }
    // "(the first at (x, y) on layer <layer + 1>)"
    std::string firstText() const;

private:
    std::int64_t m_count = 0;
    int m_x = 0;
    int m_y = 0;
    int m_layer = 0;
};

// "1 tile", "3 tiles": a count and the words for one or for more.
std::string countedText(std::int64_t count, const std::string &one, const std::string &many);

} // namespace tessaroll
