#pragma once

#include <array>
#include <streambuf>

namespace tessaroll::cli {

// Standard output for the listing of written files, keeping the system's reason when a write fails
// (a closed pipe, a full device), so that the run can say so instead of losing the listing unseen.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor);
    ~DescriptorBuffer() override;

    // The errno value of the first failed write, 0 while every write succeeded.
    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool flushBuffer();

    int m_descriptor;
    int m_error = 0;
    std::array<char, 8192> m_buffer;
};

} // namespace tessaroll::cli
