#include "platform/pictures/picture_readers.h"
#include "platform/platform_error.h"

#include <QIODevice>

#include <png.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tessaroll::detail {

namespace {

// Everything the decoder touches lives here, owned by the caller, so that a longjmp out of libpng
// skips no destructor.
struct PngJob {
    QIODevice *input = nullptr;
    bool outOfMemory = false;   // an allocation of libpng or zlib failed
    char message[200] = {};
    bool tooLarge = false;
    LoadedPicture picture;
    std::vector<std::uint8_t> rowBuffer;
    std::vector<png_bytep> rows;
    // A palette picture's colours and opacities by index; indices beyond the file's palette are black,
    // beyond its transparency table opaque, as libpng's own expansion makes them.
    std::uint8_t paletteColours[256 * 3] = {};
    std::uint8_t paletteAlpha[256] = {};
};

// Frees the read structures on every way out, exceptions included.
struct PngHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngHandles()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

PngJob &jobOf(png_structp png)
{
    return *static_cast<PngJob *>(png_get_error_ptr(png));
}

void onError(png_structp png, png_const_charp message)
{
    PngJob &job = jobOf(png);
    // A message set before png_error (our own checks) already says what is wrong.
    if (job.message[0] == '\0')
        std::snprintf(job.message, sizeof job.message, "%s", message ? message : "unknown fault");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    QIODevice &input = *static_cast<PngJob *>(png_get_io_ptr(png))->input;
    const qint64 got = input.read(reinterpret_cast<char *>(out), qint64(count));
    if (got < 0)
        png_error(png, "the file cannot be read");
    if (got != qint64(count))
        png_error(png, "the file ends before the picture does");
}

// libpng's and zlib's allocations, so that running out of memory is told from a damaged file.
png_voidp allocate(png_structp png, png_alloc_size_t size)
{
    void *memory = std::malloc(size);
    if (!memory)
        static_cast<PngJob *>(png_get_mem_ptr(png))->outOfMemory = true;
    return memory;
}

void release(png_structp, png_voidp memory)
{
    std::free(memory);
}

void failWith(png_structp png, PngJob &job, const char *message)
{
    std::snprintf(job.message, sizeof job.message, "%s", message);
    png_error(png, job.message);
}

// Decoded RGBA rows are split into the colour raster and the alpha plane, and joined again. On a
// little-endian machine the split takes four pixels at a time: two words in, a word of eight colour
// bytes, one of four and one of four opacities out.
void splitRgbaRow(const std::uint8_t *rgba, std::uint8_t *rgb, std::uint8_t *alpha, int width)
{
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= width; x += 4, rgba += 16, rgb += 12, alpha += 4) {
            std::uint64_t first, second;   // pixels 0 and 1, 2 and 3
            std::memcpy(&first, rgba, 8);
            std::memcpy(&second, rgba + 8, 8);
            const std::uint64_t colours = (first & 0xffffffu) | (first >> 8 & 0xffffff000000u) | second << 48;
            const std::uint32_t lastColours = std::uint32_t(second >> 16 & 0xffu) | std::uint32_t(second >> 24 & 0xffffff00u);
            const std::uint32_t opacities = std::uint32_t(first >> 24 & 0xffu) | std::uint32_t(first >> 56) << 8
                                            | std::uint32_t(second >> 24 & 0xffu) << 16 | std::uint32_t(second >> 56) << 24;
            std::memcpy(rgb, &colours, 8);
            std::memcpy(rgb + 8, &lastColours, 4);
            std::memcpy(alpha, &opacities, 4);
        }
    }
    for (; x < width; ++x) {
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
        *alpha++ = rgba[3];
        rgba += 4;
        rgb += 3;
    }
}

void joinRgbaRow(const std::uint8_t *rgb, const std::uint8_t *alpha, std::uint8_t *rgba, int width)
{
    for (int x = 0; x < width; ++x) {
        rgba[0] = rgb[0];
        rgba[1] = rgb[1];
        rgba[2] = rgb[2];
        rgba[3] = *alpha++;
        rgba += 4;
        rgb += 3;
    }
}

// Gives every pixel of a palette picture the colour and, when the file has a transparency table, the
// opacity of its index.
void lookUpPalette(PngJob &job, bool hasAlpha)
{
    LoadedPicture &picture = job.picture;
    const int width = picture.width();
    const std::uint8_t *index = picture.index.data();
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t *rgb = picture.colour.scanLine(y);
        for (int x = 0; x < width; ++x, rgb += 3) {
            const std::uint8_t *entry = job.paletteColours + 3 * index[x];
            rgb[0] = entry[0];
            rgb[1] = entry[1];
            rgb[2] = entry[2];
        }
        index += width;
    }
    if (!hasAlpha)
        return;
    std::uint8_t *alpha = picture.alpha.data();
    for (std::size_t at = 0; at < picture.index.size(); ++at)
        alpha[at] = job.paletteAlpha[picture.index[at]];
}

// Whether the single transparent grey level or colour of tRNS can occur at all: a value beyond the
// bit depth matches no pixel, so the picture is opaque (libpng would otherwise mask it into range).
bool transparentColourInRange(const png_color_16 &colour, int colourType, int bitDepth)
{
    if (bitDepth == 16)
        return true;
    const unsigned maximum = (1u << bitDepth) - 1;
    if (colourType == PNG_COLOR_TYPE_GRAY)
        return colour.gray <= maximum;
    return colour.red <= maximum && colour.green <= maximum && colour.blue <= maximum;
}

// The decoder proper. It holds no object with a destructor, since png_error longjmps back into it;
// C++ exceptions (a raster that cannot be made) leave through the caller's PngHandles.
// The ancillary chunks that libpng knows, but tRNS: each name with its 0 byte, as libpng lists them.
constexpr png_byte IgnoredChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0"
                                     "sPLT\0sRGB\0tEXt\0tIME\0zTXt";

bool decode(PngHandles &handles, PngJob &job)
{
    png_structp png = handles.png;
    png_infop info = handles.info;
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_read_fn(png, &job, readBytes);
    // Our own size limits apply, with a message that gives the size.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // libpng allocates a whole ancillary chunk (text, colour profile...) before reading it, and only
    // warns when one is larger than its limit, so a tiny file that declares a 2 GB text chunk would
    // cost 2 GB. Every ancillary chunk but tRNS is skipped unread: none of them changes the pixels
    // (there is no gamma correction).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, int(sizeof IgnoredChunks / 5));
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0)
        failWith(png, job, "the picture has no pixels");
    if (describeTooLarge(job.message, sizeof job.message, width, height)) {
        job.tooLarge = true;
        png_error(png, job.message);
    }

    const bool palette = colourType == PNG_COLOR_TYPE_PALETTE;
    bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep table = nullptr;
        int entries = 0;
        png_color_16p colour = nullptr;
        png_get_tRNS(png, info, &table, &entries, &colour);
        if (palette && entries > 0) {
            std::memset(job.paletteAlpha, 255, sizeof job.paletteAlpha);
            std::memcpy(job.paletteAlpha, table, std::size_t(std::min(entries, 256)));
            hasAlpha = true;
        } else if (!palette && colour && transparentColourInRange(*colour, colourType, bitDepth)) {
            // Expansion compares the file's own samples, before 16-bit samples are cut to 8.
            png_set_tRNS_to_alpha(png);
            hasAlpha = true;
        }
    }
    if (palette) {
        // Indices are read as they stand, one a byte, and looked up in the palette afterwards.
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        for (int i = 0; i < std::min(count, 256); ++i) {
            job.paletteColours[3 * i] = entries[i].red;
            job.paletteColours[3 * i + 1] = entries[i].green;
            job.paletteColours[3 * i + 2] = entries[i].blue;
        }
        if (bitDepth < 8)
            png_set_packing(png);
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (bitDepth == 16)
        png_set_strip_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const std::size_t channels = palette ? 1 : hasAlpha ? 4 : 3;
    if (png_get_rowbytes(png, info) != std::size_t(width) * channels || png_get_bit_depth(png, info) != 8)
        failWith(png, job, "unexpected sample layout after decoding");

    const int w = int(width);
    const int h = int(height);
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    job.picture.colour = Raster(w, h);
    Raster &colour = job.picture.colour;
    if (hasAlpha)
        job.picture.alpha.resize(pixels);
    if (palette) {
        job.picture.index.resize(pixels);
        job.rows.resize(std::size_t(h));
        for (int y = 0; y < h; ++y)
            job.rows[std::size_t(y)] = job.picture.index.data() + std::size_t(y) * std::size_t(w);
        png_read_image(png, job.rows.data());
        lookUpPalette(job, hasAlpha);
    } else if (!hasAlpha) {
        // RGB rows go straight into the raster.
        job.rows.resize(std::size_t(h));
        for (int y = 0; y < h; ++y)
            job.rows[std::size_t(y)] = colour.scanLine(y);
        png_read_image(png, job.rows.data());
    } else {
        std::uint8_t *alpha = job.picture.alpha.data();
        job.rowBuffer.resize(std::size_t(w) * 4);
        std::uint8_t *rgba = job.rowBuffer.data();
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < h; ++y) {
                std::uint8_t *rowAlpha = alpha + std::size_t(y) * std::size_t(w);
                // An interlaced pass fills in some pixels of a row and keeps the others, so the row
                // goes back to libpng as the passes before left it.
                if (pass > 0)
                    joinRgbaRow(colour.scanLine(y), rowAlpha, rgba, w);
                png_read_row(png, rgba, nullptr);
                splitRgbaRow(rgba, colour.scanLine(y), rowAlpha, w);
            }
        }
    }
    // The rest of the file: its checksums and end chunk must be sound too.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

LoadedPicture readPng(QIODevice &input)
{
    PngJob job;
    job.input = &input;
    PngHandles handles;
    handles.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job, onError, onWarning, &job, allocate, release);
    if (handles.png)
        handles.info = png_create_info_struct(handles.png);
    if (!handles.png || !handles.info)
        throw PlatformError::outOfMemory("Out of memory for reading a PNG image");
    if (!decode(handles, job)) {
        if (job.outOfMemory)
            throw PlatformError::outOfMemory("Out of memory for reading a PNG image");
        if (job.tooLarge)
            throw PlatformError(job.message);
        throw PlatformError(std::string("PNG image is not valid: ") + job.message);
    }
    return std::move(job.picture);
}

} // namespace tessaroll::detail
