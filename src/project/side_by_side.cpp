/*
 * Shares indexed work among threads through one atomic counter, the calling thread included.
 */
#include "side_by_side.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tessaroll {

void sideBySide(std::size_t count, unsigned workers, const std::function<void(std::size_t)> &work)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    // Declared after the counter and the lambda, so the joins run before those go.
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < std::min<std::size_t>(std::max(workers, 1u), count); ++i)
        helpers.emplace_back(worker);
    worker();
}

} // namespace tessaroll
