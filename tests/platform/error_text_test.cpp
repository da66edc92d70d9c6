/*
 * Checks the text made from a captured exception and whether that exception counts as running out
 * of memory. Each failure is thrown and captured first, then put through the default style, no
 * style at all and a style with reasons and its own memory message.
 */
#include "platform/error_text.h"
#include "platform/platform_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace tessaroll {
namespace {

// Turns a throw into an exception_ptr. A callable that returns normally gives nullptr, which
// errorText would report as "Unexpected failure".
std::exception_ptr caught(const std::function<void()> &thrower)
{
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(ErrorText, NamesEveryKindOfFailure)
{
    const ErrorTextStyle window;
    // The flag adds a reason in brackets; the string replaces the message of either kind of memory
    // failure, the loader's own or std::bad_alloc.
    const ErrorTextStyle converter{true, std::string("not enough memory to convert a 1 x 2 picture")};
    struct Case {
        const char *what;
        std::exception_ptr error;
        std::string windowText;
        std::string converterText;
        bool outOfMemory;
    };
    const Case cases[] = {
        {"platform", caught([] { throw PlatformError("Bitmap image is not valid"); }), "Bitmap image is not valid",
         "Bitmap image is not valid", false},
        {"with reason", caught([] { throw PlatformError::fromSystem("Stream write error", ENOSPC); }),
         "Stream write error", "Stream write error (No space left on device)", false},
        {"own reason", caught([] { throw PlatformError("Cannot open file x", "not a regular file"); }),
         "Cannot open file x", "Cannot open file x (not a regular file)", false},
        {"raster memory", caught([] { throw PlatformError::outOfMemory("Out of memory for a raster"); }),
         "Out of memory for a raster", "not enough memory to convert a 1 x 2 picture", true},
        {"bad_alloc", caught([] { throw std::bad_alloc(); }), "Out of memory",
         "not enough memory to convert a 1 x 2 picture", true},
        {"standard", caught([] { throw std::invalid_argument("a 288 x 192 sheet"); }), "a 288 x 192 sheet",
         "a 288 x 192 sheet", false},
        {"other", caught([] { throw 42; }), "Unexpected failure", "Unexpected failure", false},
    };
    // The middle check pins the default argument: leaving the style out must equal a
    // default-constructed one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorText(c.error, window), c.windowText);
        EXPECT_EQ(errorText(c.error), c.windowText);
        EXPECT_EQ(errorText(c.error, converter), c.converterText);
        EXPECT_EQ(isOutOfMemory(c.error), c.outOfMemory);
    }
    // A null pointer is accepted and reads like a thrown value of unknown type.
    EXPECT_EQ(errorText(nullptr), "Unexpected failure");
    EXPECT_EQ(errorText(caught([] { throw PlatformError::fromSystem("x", EIO); }), withSystemReason()),
              "x (Input/output error)");
}

} // namespace
} // namespace tessaroll
