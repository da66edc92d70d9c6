#include "failure_texts.h"

#include "platform/error_text.h"
#include "platform/files/write_error.h"
#include "platform/platform_error.h"

#include <array>
#include <string_view>

namespace tessaroll::cli {

namespace {

// A message of the library, by its beginning, and the converter's words for it; what follows the
// beginning is kept when `keepRest` says so (the path that a message names is dropped).
struct LibraryMessage {
    std::string_view begins;
    std::string_view words;
    bool keepRest = false;
};

constexpr std::array<LibraryMessage, 7> LibraryMessages{{
    {"Cannot open file ", "cannot open"},
    {"Cannot read file ", "cannot read"},
    {"Cannot create file ", "cannot create"},
    {"Stream write error", "cannot write"},
    {"Unknown picture file extension", "not a picture: its name ends in neither .png nor .bmp"},
    {"Bitmap image is not valid", "not a valid BMP picture"},
    {"PNG image is not valid: ", "not a valid PNG picture: ", true},
}};

// The message with its first letter in lower case, as the converter's messages go on after a name
// ("Picture is too large: ..." gives "picture is too large: ..."); a word in capitals stays.
std::string continuing(std::string text)
{
    if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
        text[0] = char(text[0] - 'A' + 'a');
    return text;
}

std::string platformText(const PlatformError &error)
{
    const std::string_view message = error.what();
    std::string text;
    if (const auto *write = dynamic_cast<const WriteError *>(&error)) {
        text = "cannot " + std::string(writeStepText(write->step()));
    } else {
        text = continuing(std::string(message));
        for (const LibraryMessage &known : LibraryMessages) {
            if (message.starts_with(known.begins)) {
                text = std::string(known.words);
                if (known.keepRest)
                    text += message.substr(known.begins.size());
                break;
            }
        }
    }
    if (!error.reason().empty())
        text += " (" + error.reason() + ")";
    return text;
}

} // namespace

std::string failureText(const std::exception_ptr &error)
{
    if (isOutOfMemory(error))
        return "not enough memory";
    if (!error)
        return continuing(UnexpectedFailureText);
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError &platform) {
        return platformText(platform);
    } catch (...) {
        return continuing(errorText(std::current_exception(), withSystemReason()));
    }
}

} // namespace tessaroll::cli
