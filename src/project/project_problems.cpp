/*
 * Gathers the problems that readers find and turns them into lines to print. Single problems go
 * into a ProjectProblems list in the order found. CellProblems writes into such a list through a
 * reference, so the list has to outlive it, and its finish() comes after the last cell.
 * CountedCells and countedText only build text for a caller's own message.
 */
#include "project_problems.h"

#include <algorithm>

namespace tessaroll {

void ProjectProblems::error(std::string file, std::string message)
{
    m_problems.push_back({Severity::Error, std::move(file), std::move(message)});
}

void ProjectProblems::warning(std::string file, std::string message)
{
    m_problems.push_back({Severity::Warning, std::move(file), std::move(message)});
}

void ProjectProblems::append(const ProjectProblems &other)
{
    m_problems.insert(m_problems.end(), other.m_problems.begin(), other.m_problems.end());
}

bool ProjectProblems::hasErrors() const
{
    return std::any_of(m_problems.begin(), m_problems.end(),
                       [](const ProjectProblem &problem) { return problem.severity == Severity::Error; });
}

std::vector<std::string> ProjectProblems::lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_problems.size());
    for (const ProjectProblem &problem : m_problems)
        lines.push_back(problem.line());
    return lines;
}

CellProblems::CellProblems(ProjectProblems &problems, std::string file, int mapId)
    : m_problems(problems), m_file(std::move(file)), m_mapId(mapId)
{
}

void CellProblems::error(int x, int y, int layer, const std::string &message)
{
    // The count goes on past the limit, since finish() needs it: 13 bad cells give 10 lines here
    // and then "3 more cell problems like these".
    if (m_count++ < ShownCells) {
        m_problems.error(m_file, "map " + std::to_string(m_mapId) + ", cell (" + std::to_string(x) + ", "
                                     + std::to_string(y) + ") on layer " + std::to_string(layer + 1) + ": " + message);
    }
}

void CellProblems::finish()
{
    if (m_count > ShownCells) {
        const long long hidden = m_count - ShownCells;
        m_problems.error(m_file, "map " + std::to_string(m_mapId) + ": " + std::to_string(hidden) + " more "
                                     + (hidden == 1 ? "cell problem" : "cell problems") + " like these");
    }
}

void CountedCells::add(int x, int y, int layer)
{
    // Only the first cell's place is kept; later ones just raise the count.
    if (m_count++ == 0) {
        m_x = x;
        m_y = y;
        m_layer = layer;
    }
}

// Has a meaning only once a cell was added: with a count of 0 it would name (0, 0) on layer 1.
std::string CountedCells::firstText() const
{
    return "(the first at (" + std::to_string(m_x) + ", " + std::to_string(m_y) + ") on layer "
           + std::to_string(m_layer + 1) + ")";
}

std::string countedText(std::int64_t count, const std::string &one, const std::string &many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace tessaroll
