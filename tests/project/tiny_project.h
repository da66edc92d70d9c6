#pragma once

// A tiny RPG Maker MV/MZ project, written by the tests into a temporary folder from literal JSON: two
// maps in the tree (with null entries between), one tileset, the system, and map 1 of 4 x 3 cells
// that holds every kind of cell a port meets. And small maps and tilesets made in code.

#include "project/project_data.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tessaroll::test {

// The tile ids of map 1 and their flags in tileset 1.
namespace tiny {
inline constexpr int Ground = 1;      // flags 0x0600: walkable, no boat or ship
inline constexpr int Wall = 2;        // 0x060f
inline constexpr int OneWay = 3;      // 0x0601: blocks going down only
inline constexpr int Star = 4;        // 0x0010
inline constexpr int LadderTile = 5;  // 0x0020
inline constexpr int BushTile = 6;    // 0x0040
inline constexpr int CounterTile = 7; // 0x0080 on a B tile: a counter, no table
inline constexpr int Damage = 8;      // 0x0700
inline constexpr int Tagged = 9;      // 0x3600: terrain tag 3
inline constexpr int Sea = 2048;      // A1 autotile 0, shape 0: 0x080f, for boats and ships
inline constexpr int LoneSea = 2095;  // its shape 47
inline constexpr int Table = 2844;    // A2 autotile 0, shape 28: 0x0680, a table
} // namespace tiny

class TinyProject {
public:
    TinyProject();

    bool isValid() const { return m_folder.isValid(); }
    std::string folder() const;
    std::string dataFile(const std::string &name) const;

    // Writes (or replaces) a file of the project; `path` is relative to the project folder.
    void write(const std::string &path, const std::string &text) const;
    void writeData(const std::string &name, const std::string &text) const { write("data/" + name, text); }

    // The text of Tilesets.json with `flags` as tileset 1's flags: the list up to the last id given,
    // the ids between as 0.
    static std::string tilesetsText(const std::map<int, int> &flags);
    static std::map<int, int> tinyFlags();

private:
    QTemporaryDir m_folder;
};

// Map 1 of that size, its layers given from layer 1 up, each row by row; the layers not given are 0.
MapData mapOf(int width, int height, std::initializer_list<std::vector<int>> layers);

// Tileset 1 with those flags, every other tile's 0.
Tileset tilesetOf(const std::map<int, int> &flags);

} // namespace tessaroll::test
