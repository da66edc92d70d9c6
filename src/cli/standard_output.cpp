#include "standard_output.h"

#include <cerrno>
#include <csignal>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace tessaroll::cli {

DescriptorBuffer::DescriptorBuffer(int descriptor) : m_descriptor(descriptor)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

DescriptorBuffer::~DescriptorBuffer()
{
    flushBuffer();
}

namespace {

// Writes as write() does, but a closed pipe answers EPIPE without the SIGPIPE that would end the
// program: the signal is blocked in this thread for the call, and the one the call raised taken back.
ssize_t writeWithoutSigpipe(int descriptor, const char *bytes, std::size_t size)
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::write(descriptor, bytes, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !alreadyPending) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

} // namespace

bool DescriptorBuffer::flushBuffer()
{
    const char *at = pbase();
    while (at < pptr() && m_error == 0) {
        const ssize_t written = writeWithoutSigpipe(m_descriptor, at, std::size_t(pptr() - at));
        if (written > 0)
            at += written;
        else if (written < 0 && errno == EINTR)
            continue;
        else
            m_error = written == 0 ? EIO : errno;
    }
    // What cannot be written is dropped: the failure is reported once, at the end of the run.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (!flushBuffer())
        return traits_type::eof();
    // The flush has just emptied the buffer, so c has room. An eof argument brings no character,
    // and not_eof below still reports success for it.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync()
{
    return flushBuffer() ? 0 : -1;
}

} // namespace tessaroll::cli
