// Draws the program's pictures as XPM text files, one pixel row a line: the guide picture into the
// library's folder, the window's pictures into its own, and the desktop's icons at the sizes the
// window has none of into the packaging's (the target draw_pictures, built with the tests):
//     build/tools/draw_pictures src/tileset src/app/pictures packaging/icons
// The XPM files it writes are committed; the build reads them and never runs this program, and a test
// checks that it still draws them as committed.
// Every picture is drawn from a palette of named characters, so the XPM text reads as the picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Swatch {
    char key;
    const char *colour; // #rrggbb
};

// A picture of palette characters.
class Canvas {
public:
    Canvas(int width, int height, char background, std::vector<Swatch> palette)
        : m_width(width), m_height(height), m_pixels(std::size_t(width * height), background),
          m_palette(std::move(palette))
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    char at(int x, int y) const { return m_pixels[std::size_t(y * m_width + x)]; }
    void set(int x, int y, char key)
    {
        if (inside(x, y))
            m_pixels[std::size_t(y * m_width + x)] = key;
    }
    void fill(int left, int top, int right, int bottom, char key)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                set(x, y, key);
    }
    // Stamps a drawing given as rows of palette characters; space leaves the canvas as it is.
    void stamp(int left, int top, const std::vector<std::string> &rows)
    {
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] != ' ')
                    set(left + int(x), top + int(y), rows[y][x]);
    }
    void paste(int left, int top, const Canvas &other)
    {
        for (int y = 0; y < other.height(); ++y)
            for (int x = 0; x < other.width(); ++x)
                set(left + x, top + y, other.at(x, y));
    }

    // Writes the XPM text, listing only the colours the picture uses, in palette order.
    void writeXpm(const std::string &path, const std::string &name) const
    {
        std::vector<Swatch> used;
        for (const Swatch &s : m_palette)
            if (std::find(m_pixels.begin(), m_pixels.end(), s.key) != m_pixels.end())
                used.push_back(s);
        for (char c : m_pixels) {
            if (std::none_of(used.begin(), used.end(), [c](const Swatch &s) { return s.key == c; })) {
                std::fprintf(stderr, "%s: character '%c' has no colour\n", name.c_str(), c);
                std::exit(1);
            }
        }
        std::ofstream out(path);
        out << "/* XPM */\nstatic const char *const " << name << "[] = {\n";
        out << '"' << m_width << ' ' << m_height << ' ' << used.size() << " 1\",\n";
        for (const Swatch &s : used)
            out << '"' << s.key << " c " << s.colour << "\",\n";
        for (int y = 0; y < m_height; ++y) {
            out << '"' << std::string(m_pixels.begin() + y * m_width, m_pixels.begin() + (y + 1) * m_width) << '"'
                << (y + 1 < m_height ? ",\n" : "\n");
        }
        out << "};\n";
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }

private:
    int m_width;
    int m_height;
    std::vector<char> m_pixels;
    std::vector<Swatch> m_palette;
};

// A fixed pseudo-random value per position, so every run draws the same texture.
std::uint32_t noise(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void drawBevelled(Canvas &c, const std::function<bool(int, int)> &shape, int outlineWidth, int bevel, char outline,
                  char light, char face, char shadow);

// ---------------------------------------------------------------------------------------------
// The guide picture: placeholder autotile set on the left, badge tile top right.

const std::vector<Swatch> guidePalette = {
    {'w', "#FFFFFF"}, // outside the patch; the unused right column
    {'g', "#4E9A3C"}, // grass
    {'G', "#3F8632"}, // darker grass
    {'h', "#64B24A"}, // lighter grass
    {'d', "#2F6B26"}, // grass shade and tufts
    {'s', "#9C9A90"}, // stone faces
    {'S', "#8C8A80"},
    {'u', "#ACAAA0"},
    {'l', "#D2D0C6"}, // stone highlight
    {'m', "#6C6A62"}, // stone shadow
    {'k', "#45433E"}, // mortar and outline
    {'t', "#FFF6CC"}, // lettering
    {'o', "#1B3F16"}, // lettering outline
    {'x', "#14243C"}, // badge outline
    {'b', "#2E6EA6"}, // badge face
    {'B', "#255A8A"}, // badge face, lower
    {'c', "#7FB2E0"}, // badge bevel light
    {'n', "#1A4470"}, // badge bevel dark
    {'y', "#F2C640"}, // badge letter
    {'Y', "#FFE690"}, // badge letter highlight
    {'r', "#B8861C"}, // badge letter shade
    {'q', "#0E1A2C"}, // badge letter shadow
};

void drawGrass(Canvas &c, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint32_t n = noise(x, y, 1) % 100;
            c.set(x, y, n < 14 ? 'G' : n < 22 ? 'h' : 'g');
        }
    }
    // Small tufts: a light blade over a dark root.
    for (int y = top + 1; y < bottom - 1; y += 5) {
        for (int x = left + 1; x < right - 2; x += 6) {
            const std::uint32_t n = noise(x, y, 2);
            const int tx = x + int(n % 4);
            const int ty = y + int((n >> 8) % 3);
            if (tx + 2 >= right || ty + 1 >= bottom)
                continue;
            c.set(tx, ty, 'h');
            c.set(tx + 2, ty, 'h');
            c.set(tx, ty + 1, 'd');
            c.set(tx + 1, ty + 1, 'd');
            c.set(tx + 2, ty + 1, 'd');
        }
    }
}

// One cut stone filling the rectangle: mortar along its top and left, light top-left edges, dark
// bottom-right edges, rounded corners. The face shade varies from stone to stone.
void drawStone(Canvas &c, int left, int top, int right, int bottom, std::uint32_t seed)
{
    static const char faces[] = {'s', 'S', 'u'};
    const char face = faces[noise(left, top, seed) % 3];
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const bool cornerX = x == left + 1 || x == right - 1;
            const bool cornerY = y == top + 1 || y == bottom - 1;
            char key = face;
            if (x == left || y == top || (cornerX && cornerY))
                key = 'k';
            else if (y == top + 1 || x == left + 1)
                key = 'l';
            else if (y == bottom - 1 || x == right - 1)
                key = 'm';
            c.set(x, y, key);
        }
    }
    // A fleck of texture on larger faces.
    if (right - left > 5 && bottom - top > 5) {
        const std::uint32_t n = noise(right, bottom, seed);
        c.set(left + 2 + int(n % std::uint32_t(right - left - 4)), top + 2 + int((n >> 8) % std::uint32_t(bottom - top - 4)),
              'm');
    }
}

// Cuts the side of length `length` into stones of 6 to 10 pixels.
std::vector<int> stoneBreaks(int length, std::uint32_t seed)
{
    std::vector<int> breaks{0};
    int at = 0;
    int i = 0;
    while (length - at > 16) {
        at += 6 + int(noise(i++, length, seed) % 5);
        breaks.push_back(at);
    }
    if (length - at > 10) {
        at += (length - at) / 2;
        breaks.push_back(at);
    }
    breaks.push_back(length);
    return breaks;
}

// A grass patch framed by a band of stones `band` wide, with rounded outer corners; the white
// outside the corners is the placeholder's transparent area.
void drawStonePatch(Canvas &c, int left, int top, int right, int bottom, int band, std::uint32_t seed)
{
    drawGrass(c, left + band, top + band, right - band, bottom - band);
    // Shade on the grass along the top and left stones.
    for (int x = left + band; x < right - band; ++x)
        c.set(x, top + band, 'd');
    for (int y = top + band; y < bottom - band; ++y)
        c.set(left + band, y, 'd');
    // Corner stones, then the stones of each side.
    drawStone(c, left, top, left + band, top + band, seed);
    drawStone(c, right - band, top, right, top + band, seed);
    drawStone(c, left, bottom - band, left + band, bottom, seed);
    drawStone(c, right - band, bottom - band, right, bottom, seed);
    const int across = right - left - 2 * band;
    const int down = bottom - top - 2 * band;
    const std::vector<int> topBreaks = stoneBreaks(across, seed + 1);
    const std::vector<int> bottomBreaks = stoneBreaks(across, seed + 2);
    const std::vector<int> leftBreaks = stoneBreaks(down, seed + 3);
    const std::vector<int> rightBreaks = stoneBreaks(down, seed + 4);
    for (std::size_t i = 0; i + 1 < topBreaks.size(); ++i)
        drawStone(c, left + band + topBreaks[i], top, left + band + topBreaks[i + 1], top + band, seed);
    for (std::size_t i = 0; i + 1 < bottomBreaks.size(); ++i)
        drawStone(c, left + band + bottomBreaks[i], bottom - band, left + band + bottomBreaks[i + 1], bottom, seed);
    for (std::size_t i = 0; i + 1 < leftBreaks.size(); ++i)
        drawStone(c, left, top + band + leftBreaks[i], left + band, top + band + leftBreaks[i + 1], seed);
    for (std::size_t i = 0; i + 1 < rightBreaks.size(); ++i)
        drawStone(c, right - band, top + band + rightBreaks[i], right, top + band + rightBreaks[i + 1], seed);
    // Outline on the outer right and bottom edges, where the stones have no mortar of their own.
    for (int y = top; y < bottom; ++y)
        c.set(right - 1, y, 'k');
    for (int x = left; x < right; ++x)
        c.set(x, bottom - 1, 'k');
    // Rounded outer corners.
    const int r = 3;
    const int corners[4][2] = {{left, top}, {right - 1, top}, {left, bottom - 1}, {right - 1, bottom - 1}};
    for (const auto &corner : corners) {
        const int sx = corner[0] == left ? 1 : -1;
        const int sy = corner[1] == top ? 1 : -1;
        for (int dy = 0; dy < r; ++dy) {
            for (int dx = 0; dx < r; ++dx) {
                const double ex = r - dx - 0.5;
                const double ey = r - dy - 0.5;
                const double distance = std::sqrt(ex * ex + ey * ey);
                const int x = corner[0] + sx * dx;
                const int y = corner[1] + sy * dy;
                if (distance > r)
                    c.set(x, y, 'w');
                else if (distance > r - 1)
                    c.set(x, y, 'k');
            }
        }
    }
}

// The inner-corner tile: grass with the end of a stone band in each corner.
void drawInnerCorners(Canvas &c, int left, int top, int size, int band, std::uint32_t seed)
{
    drawGrass(c, left, top, left + size, top + size);
    drawStone(c, left, top, left + band, top + band, seed);
    drawStone(c, left + size - band, top, left + size, top + band, seed + 1);
    drawStone(c, left, top + size - band, left + band, top + size, seed + 2);
    drawStone(c, left + size - band, top + size - band, left + size, top + size, seed + 3);
}

// A 5 x 7 capital letter font, enough for the placeholder's request.
const std::map<char, std::vector<std::string>> font5x7 = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'S', {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

int textWidth(const std::string &text)
{
    return int(text.size()) * 6 - 1;
}

// Letters in `ink` with a one-pixel `edge` all round, centred on centreX.
void drawText(Canvas &c, int centreX, int top, const std::string &text, char ink, char edge)
{
    const int left = centreX - textWidth(text) / 2;
    std::vector<std::pair<int, int>> inked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto glyph = font5x7.find(text[i]);
        if (glyph == font5x7.end()) {
            std::fprintf(stderr, "no glyph for '%c'\n", text[i]);
            std::exit(1);
        }
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (glyph->second[std::size_t(y)][std::size_t(x)] == '#')
                    inked.emplace_back(left + int(i) * 6 + x, top + y);
    }
    for (const auto &[x, y] : inked)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                c.set(x + dx, y + dy, edge);
    for (const auto &[x, y] : inked)
        c.set(x, y, ink);
}

// Tessaroll's mark: a gold "T" on a bevelled blue tile with rounded corners.
void drawBadge(Canvas &c, int left, int top)
{
    auto corner = [](int x, int y) {
        // Distance past the rounding of a corner of radius 3, negative inside.
        const int cx = x < 3 ? 3 - x : x > 28 ? x - 28 : 0;
        const int cy = y < 3 ? 3 - y : y > 28 ? y - 28 : 0;
        return std::hypot(double(cx), double(cy));
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double d = corner(x, y);
            char key = y < 16 ? 'b' : 'B';
            if (d > 3.4)
                key = 'w';
            else if (d > 2.4 || x == 0 || y == 0 || x == 31 || y == 31)
                key = 'x';
            else if (d > 1.4 || x == 1 || y == 1 || x == 30 || y == 30)
                key = (x + y < 31 && x < 30 && y < 30) ? 'c' : 'n';
            c.set(left + x, top + y, key);
        }
    }
    auto letter = [left, top](int x, int y) {
        x -= left;
        y -= top;
        const bool bar = x >= 6 && x <= 25 && y >= 6 && y <= 10;
        const bool stem = x >= 13 && x <= 18 && y >= 6 && y <= 25;
        const bool foot = x >= 11 && x <= 20 && y >= 23 && y <= 25;
        const bool tips = (x <= 7 || x >= 24) && x >= 6 && x <= 25 && y >= 6 && y <= 12;
        return bar || stem || foot || tips;
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (letter(left + x, top + y) && !letter(left + x + 1, top + y + 1))
                c.set(left + x + 1, top + y + 1, 'q');
    drawBevelled(c, letter, 0, 1, 'r', 'Y', 'y', 'r');
}

Canvas drawGuide()
{
    Canvas c(128, 128, 'w', guidePalette);
    // Top row of the set: an isolated patch, an unused white tile, the inner corners.
    drawStonePatch(c, 0, 0, 32, 32, 8, 11);
    drawInnerCorners(c, 64, 0, 32, 8, 21);
    // Lower 96 x 96: the full patch, lettered.
    drawStonePatch(c, 0, 32, 96, 128, 8, 31);
    const char *lines[] = {"SELECT A", "VALID", "AUTOTILE", "IMAGE FILE"};
    int y = 32 + 8 + 20;
    for (const char *line : lines) {
        drawText(c, 48, y, line, 't', 'o');
        y += 10;
    }
    drawBadge(c, 96, 0);
    return c;
}

// ---------------------------------------------------------------------------------------------
// The program icon: a 3 x 3 grid of grey squares, a green L over the top-left three and a green
// square in the bottom-right one. Drawn at any size from 16 pixels.

const std::vector<Swatch> iconPalette = {
    {'k', "#3C3C3C"}, // gaps between squares
    {'g', "#B0B0B0"}, // grey square
    {'l', "#DCDCDC"}, // grey highlight
    {'m', "#7C7C7C"}, // grey shadow
    {'o', "#12521C"}, // green outline
    {'G', "#34A83E"}, // green face
    {'L', "#8CE07C"}, // green highlight
    {'D', "#1E7A28"}, // green shadow
};

// Fills the pixels of `shape` with a bevel: `outline` on the border, then `bevel` pixels of light
// on edges facing up or left and of shadow on edges facing down or right, the face inside.
void drawBevelled(Canvas &c, const std::function<bool(int, int)> &shape, int outlineWidth, int bevel, char outline,
                  char light, char face, char shadow)
{
    auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (c.inside(x, y) && shape(x, y)) {
            ++n;
            x += dx;
            y += dy;
        }
        return n - 1;
    };
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (!shape(x, y))
                continue;
            const int up = run(x, y, 0, -1);
            const int leftward = run(x, y, -1, 0);
            const int down = run(x, y, 0, 1);
            const int rightward = run(x, y, 1, 0);
            const int nearest = std::min({up, leftward, down, rightward});
            char key = face;
            if (nearest < outlineWidth)
                key = outline;
            else if (nearest < outlineWidth + bevel)
                key = (std::min(up, leftward) <= std::min(down, rightward)) ? light : shadow;
            c.set(x, y, key);
        }
    }
}

Canvas drawIcon(int size)
{
    // At 32 pixels: squares of 10 with gaps of 1, grey bevels of 1, a green outline of 1 and bevel of
    // 2; at 32 u, each u times as wide (the green outline and bevel u / 2 and 2 u - u / 2). Between,
    // the gaps and bevels are rounded and the pixels that the gaps leave go to the last squares.
    const double u = size / 32.0;
    const int gap = std::max(1, int(std::lround(u)));
    const int inside = size - 2 * gap;
    int cellStarts[3];
    int cellEnds[3];
    for (int i = 0, at = 0; i < 3; ++i) {
        cellStarts[i] = at;
        cellEnds[i] = at + inside / 3 + (i >= 3 - inside % 3 ? 1 : 0);
        at = cellEnds[i] + gap;
    }
    const int greyBevel = gap;
    const int greenOutline = size >= 64 ? size / 64 : 1;
    const int greenBevel = size < 32 ? 1 : size < 64 ? int(std::lround(2 * u)) : int(std::lround(2 * u - u / 2));

    Canvas c(size, size, 'k', iconPalette);
    auto inCell = [&](int x, int y, int col, int row) {
        return x >= cellStarts[col] && x < cellEnds[col] && y >= cellStarts[row] && y < cellEnds[row];
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            drawBevelled(c, [&](int x, int y) { return inCell(x, y, col, row); }, 0, greyBevel, 'k', 'l', 'g', 'm');
        }
    }
    auto inL = [&](int x, int y) {
        return (y >= 0 && y < cellEnds[0] && x >= 0 && x < cellEnds[1]) ||
               (x >= 0 && x < cellEnds[0] && y >= 0 && y < cellEnds[1]);
    };
    drawBevelled(c, inL, greenOutline, greenBevel, 'o', 'L', 'G', 'D');
    drawBevelled(c, [&](int x, int y) { return inCell(x, y, 2, 2); }, greenOutline, greenBevel, 'o', 'L', 'G', 'D');
    return c;
}

// ---------------------------------------------------------------------------------------------
// The 16 x 16 pictures. Their bottom-left pixel is the background '.', a colour used nowhere in
// the drawing, which the window draws transparent.

const char *const background = "#FF00FF";

Canvas drawQuestion()
{
    Canvas c(16, 16, '.', {{'.', background}, {'w', "#FFFFFF"}, {'Y', "#FFF4A8"}, {'y', "#FFD81C"},
                           {'o', "#D89A00"}, {'k', "#7A5200"}, {'r', "#E01818"}, {'R', "#8A0A0A"}});
    // The disc, row by row half-widths of a 16-pixel circle: white highlight towards the top
    // left, yellow body, a darker rim towards the bottom right, outlined.
    static const int halfWidth[16] = {3, 5, 6, 7, 7, 8, 8, 8, 8, 8, 8, 7, 7, 6, 5, 3};
    auto inDisc = [](int x, int y) {
        return y >= 0 && y < 16 && x >= 8 - halfWidth[y] && x <= 7 + halfWidth[y];
    };
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (!inDisc(x, y))
                continue;
            const bool edge = !inDisc(x - 1, y) || !inDisc(x + 1, y) || !inDisc(x, y - 1) || !inDisc(x, y + 1);
            const double h = std::hypot(x - 5.0, y - 4.5);
            char key = 'y';
            if (edge)
                key = 'k';
            else if (h < 2.2)
                key = 'w';
            else if (h < 4.0)
                key = 'Y';
            else if (!inDisc(x + 2, y + 1) || !inDisc(x + 1, y + 2))
                key = 'o';
            c.set(x, y, key);
        }
    }
    const std::vector<std::string> mark = {
        ".####.",
        "##..##",
        "....##",
        "...##.",
        "..##..",
        "..##..",
        "......",
        "..##..",
        "..##..",
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < int(mark.size()); ++y)
            for (int x = 0; x < 6; ++x)
                if (mark[std::size_t(y)][std::size_t(x)] == '#')
                    c.set(5 + x + (pass == 0), 3 + y + (pass == 0), pass == 0 ? 'R' : 'r');
    return c;
}

// A page with a folded top-right corner and lines of text.
void drawPage(Canvas &c, int left, int top, int right, int bottom, char outline, char paper, char fold, char text)
{
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const bool edge = x == left || x == right || y == top || y == bottom;
            c.set(x, y, edge ? outline : paper);
        }
    }
    // The fold: a 3 x 3 corner cut off and turned down.
    const int f = 3;
    for (int i = 0; i <= f; ++i)
        for (int j = 0; j <= f - i; ++j)
            c.set(right - j, top + i, '.');
    for (int i = 0; i <= f; ++i) {
        c.set(right - f + i, top + i, outline);
        c.set(right - f, top + i, outline);
        c.set(right - f + i, top + f, outline);
    }
    c.set(right - f + 1, top + 2, fold);
    c.set(right - f + 1, top + 1, fold);
    c.set(right - f + 2, top + 2, fold);
    for (int y = top + 2; y < bottom - 1; y += 2) {
        const int end = (y <= top + f) ? right - f - 2 : right - 2 - int(noise(y, left, 5) % 3);
        for (int x = left + 2; x <= end; ++x)
            c.set(x, y, text);
    }
}

// An arrow pointing right: a shaft of three rows and a head, outlined.
void drawArrowRight(Canvas &c, int left, int midY, int right, char outline, char body)
{
    const int headLeft = right - 5;
    auto inArrow = [&](int x, int y) {
        if (x < left || x > right)
            return false;
        if (x < headLeft)
            return std::abs(y - midY) <= 2;
        return std::abs(y - midY) <= right - x;
    };
    for (int y = midY - 6; y <= midY + 6; ++y) {
        for (int x = left; x <= right; ++x) {
            if (!inArrow(x, y))
                continue;
            const bool edge = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) || !inArrow(x, y + 1);
            c.set(x, y, edge ? outline : body);
        }
    }
}

const std::vector<Swatch> pagePalette = {{'.', background}, {'k', "#000000"}, {'w', "#FFFFFF"},
                                          {'f', "#C8C8C8"}, {'t', "#5A6E9A"}, {'r', "#F02020"},
                                          {'R', "#8C0000"}, {'g', "#808080"}};

Canvas drawImport()
{
    Canvas c(16, 16, '.', pagePalette);
    drawPage(c, 5, 0, 14, 14, 'k', 'w', 'f', 't');
    drawArrowRight(c, 0, 8, 10, 'R', 'r');
    return c;
}

// The disabled look of a glyph: its outline characters in grey, embossed with white one pixel
// down and to the right; everything else becomes background.
Canvas disabledOf(const Canvas &normal, const std::string &outlines, std::vector<Swatch> palette)
{
    Canvas c(normal.width(), normal.height(), '.', std::move(palette));
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x)
            if (outlines.find(normal.at(x, y)) != std::string::npos)
                c.set(x + 1, y + 1, 'w');
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x)
            if (outlines.find(normal.at(x, y)) != std::string::npos)
                c.set(x, y, 'g');
    return c;
}

Canvas sideBySide(const Canvas &normal, const Canvas &disabled, std::vector<Swatch> palette)
{
    Canvas c(32, 16, '.', std::move(palette));
    c.paste(0, 0, normal);
    c.paste(16, 0, disabled);
    return c;
}

const std::vector<Swatch> folderPalette = {{'.', background}, {'k', "#5A3C00"}, {'Y', "#FFF0A0"},
                                            {'y', "#FFD23C"}, {'o', "#D8A020"}, {'w', "#FFFFFF"},
                                            {'g', "#808080"}};

Canvas drawOpenGlyph()
{
    Canvas normal(16, 16, '.', folderPalette);
    normal.stamp(0, 0, {
        "................",
        "................",
        "..kkkk..........",
        ".kYYYYk.........",
        ".kYoooYkkkkkkk..",
        ".kYoooooooooook.",
        ".kYoooooooooook.",
        ".kYoookkkkkkkkkk",
        ".kYookYYYYYYYYYk",
        ".kYokYyyyyyyyyk.",
        ".kYkYyyyyyyyyyk.",
        ".kkYyyyyyyyyyk..",
        ".kYyyyyyyyyyyk..",
        ".kkkkkkkkkkkk...",
        "................",
        "................",
    });
    return sideBySide(normal, disabledOf(normal, "k", folderPalette), folderPalette);
}

Canvas drawImportGlyph()
{
    Canvas normal(16, 16, '.', pagePalette);
    drawPage(normal, 1, 1, 10, 14, 'k', 'w', 'f', 't');
    drawArrowRight(normal, 6, 8, 15, 'R', 'r');
    return sideBySide(normal, disabledOf(normal, "kRt", pagePalette), pagePalette);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: draw_pictures GUIDE_FOLDER WINDOW_PICTURES_FOLDER ICON_FOLDER\n");
        return 2;
    }
    drawGuide().writeXpm(std::string(argv[1]) + "/guide.xpm", "guide");
    const std::string folder = argv[2];
    drawIcon(32).writeXpm(folder + "/icon.xpm", "icon");
    drawIcon(256).writeXpm(folder + "/icon-large.xpm", "icon_large");
    drawQuestion().writeXpm(folder + "/question.xpm", "question");
    drawImport().writeXpm(folder + "/import.xpm", "import");
    drawOpenGlyph().writeXpm(folder + "/open-glyph.xpm", "open_glyph");
    drawImportGlyph().writeXpm(folder + "/import-glyph.xpm", "import_glyph");
    // The desktop's icon at the theme's other sizes (32 and 256 are the window's own).
    for (int size : {16, 24, 48, 64, 128}) {
        const std::string name = "tessaroll-" + std::to_string(size);
        drawIcon(size).writeXpm(std::string(argv[3]) + "/" + name + ".xpm", "tessaroll_" + std::to_string(size));
    }
    return 0;
}
