/*
 * Makes PlatformErrors out of errno values and turns a caught exception back into text. An
 * exception is classified by rethrowing it into ordered catch clauses, and ENOMEM in the stored
 * code is what ties a PlatformError to lack of memory.
 */
#include "error_text.h"

#include "platform/platform_error.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace tessaroll {

PlatformError PlatformError::fromSystem(const std::string &message, int code)
{
    // The number is kept beside its text because isOutOfMemory() compares the code, not the words.
    return PlatformError(message, std::generic_category().message(code), code);
}

PlatformError PlatformError::outOfMemory(const std::string &message)
{
    return fromSystem(message, ENOMEM);
}

bool PlatformError::isOutOfMemory() const
{
    return m_code == ENOMEM;
}

bool isOutOfMemory(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so null is answered before the try.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        return true;
    } catch (const PlatformError &platform) {
        return platform.isOutOfMemory();
    } catch (...) {
        return false;
    }
}

std::string errorText(const std::exception_ptr &error, const ErrorTextStyle &style)
{
    // This must precede the clauses below, where a PlatformError carrying ENOMEM would give its
    // own message.
    if (style.outOfMemory && isOutOfMemory(error))
        return *style.outOfMemory;
    if (!error)
        return UnexpectedFailureText;
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError &platform) {
        std::string text = platform.what();
        if (style.withReason && !platform.reason().empty())
            text += " (" + platform.reason() + ")";
        return text;
    } catch (const std::bad_alloc &) {
        return OutOfMemoryText;
    } catch (const std::exception &other) {
        return other.what();
    } catch (...) {
        return UnexpectedFailureText;
    }
}

} // namespace tessaroll
