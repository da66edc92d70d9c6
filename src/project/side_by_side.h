#pragma once

#include <cstddef>
#include <functional>

namespace tessaroll {

// Runs work(i) once for each i below `count`, on up to `workers` threads (this one among them), each
// taking the next i as it is free; returns when every work is done.
void sideBySide(std::size_t count, unsigned workers, const std::function<void(std::size_t)> &work);

} // namespace tessaroll
