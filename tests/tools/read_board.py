#!/usr/bin/env python3
"""Reads an RPG Toolkit 3.1 board the way the Java board editor's reader does, and compares it with
a JSON description of what it must hold.

    read_board.py BOARD EXPECTED.json

The walk follows the rpgtoolkit/editor reader (net.rpgtoolkit.common.io.types.Board.open): 16-bit
"integers" and 32-bit "longs", little-endian; after the look-up table's size it eats the one byte of
the empty entry 0 and reads that many names; the cells are read as runs (a negative count and an
index) until every cell of every layer is filled; one shading layer's records until every cell is
covered; then lights, vectors, programs, sprites and images, each a last index and its records.
Where that reader reads one layer title too few (the editor and the engine write and read one more
than the layers), this one reads as the engine does. Exits 1 with the differences, 0 when the board
holds what EXPECTED says.
"""

import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, size, what):
        if self.at + size > len(self.data):
            raise ValueError(f"the file ends in {what} at offset {self.at}")
        chunk = self.data[self.at:self.at + size]
        self.at += size
        return chunk

    def integer(self, what):
        return struct.unpack("<h", self.take(2, what))[0]

    def long(self, what):
        return struct.unpack("<i", self.take(4, what))[0]

    def byte(self, what):
        return self.take(1, what)[0]

    def string(self, what):
        end = self.data.find(b"\0", self.at)
        if end < 0:
            raise ValueError(f"the file ends in {what} at offset {self.at}")
        text = self.data[self.at:end].decode("cp1252")
        self.at = end + 1
        return text


def read_board(data):
    r = Reader(data)
    board = {"header": r.string("the header")}
    board["major"] = r.integer("the major version")
    board["minor"] = r.integer("the minor version")
    width = board["width"] = r.integer("the width")
    height = board["height"] = r.integer("the height")
    layers = board["layerCount"] = r.integer("the layer count")
    board["coordinateType"] = r.integer("the co-ordinate type")

    size = r.integer("the look-up table's size")
    if r.byte("entry 0") != 0:
        raise ValueError("entry 0 of the look-up table is not empty")
    board["lookUp"] = [r.string("the look-up table") for _ in range(size)]

    cells = []
    total = width * height * layers
    while len(cells) < total:
        index = r.integer("the cells")
        count = 1
        if index < 0:
            count = -index
            index = r.integer("a run's index")
        cells.extend([index] * count)
    if len(cells) != total:
        raise ValueError(f"the runs fill {len(cells)} cells of {total}")
    board["layers"] = [[cells[(z * height + y) * width:(z * height + y + 1) * width] for y in range(height)]
                       for z in range(layers)]

    board["shadingLastIndex"] = r.integer("the shading layers' last index")
    board["shadedUpToLayer"] = r.long("the shading layer")
    shades = []
    while len(shades) < width * height:
        count = r.integer("the shades")
        shade = [r.integer("a shade") for _ in range(3)]
        shades.extend([shade] * count)
    board["shades"] = sorted({tuple(shade) for shade in shades})
    board["shadedCells"] = len(shades)

    lights = r.integer("the lights' last index")
    board["lights"] = lights + 1
    for _ in range(lights + 1):
        r.long("a light's layer")
        r.long("a light's type")
        for _ in range(r.integer("a light's points") + 1):
            r.long("a light point")
            r.long("a light point")
        for _ in range(r.integer("a light's colours") + 1):
            for _ in range(3):
                r.integer("a light's colour")

    vectors = []
    for _ in range(r.integer("the vectors' last index") + 1):
        points = [[r.long("a vector point"), r.long("a vector point")]
                  for _ in range(r.integer("a vector's points") + 1)]
        vector = {"points": points, "attributes": r.integer("a vector's attributes"),
                  "closed": r.integer("a vector's closing") == 1, "layer": r.integer("a vector's layer"),
                  "type": r.integer("a vector's type"), "handle": r.string("a vector's handle")}
        vectors.append(vector)
    board["vectors"] = vectors

    for what in ("programs", "sprites", "images"):
        count = r.integer(f"the {what}' last index") + 1
        if count:
            raise ValueError(f"the board holds {count} {what}, which no board of ours holds")
        board[what] = count

    board["threads"] = [r.string("a thread") for _ in range(r.integer("the threads' last index") + 1)]
    board["constants"] = [r.string("a constant") for _ in range(r.integer("the constants' last index") + 1)]
    board["layerTitles"] = [r.string("a layer title") for _ in range(layers + 1)]
    board["links"] = [r.string("a link") for _ in range(4)]
    board["backgroundImage"] = r.string("the background image")
    board["backgroundType"] = r.long("the background's drawing type")
    board["backgroundColour"] = r.long("the background colour")
    board["backgroundMusic"] = r.string("the background music")
    board["entryProgram"] = r.string("the entry program")
    board["battleBackground"] = r.string("the battle background")
    board["battleSkill"] = r.integer("the battle skill")
    board["battlesAllowed"] = r.integer("the battles setting") == -1
    board["savingAllowed"] = r.integer("the saving setting") != -1
    board["ambient"] = [r.integer("the ambient effect") for _ in range(3)]
    board["start"] = [r.integer("the start x"), r.integer("the start y"), r.integer("the start layer")]
    if r.at != len(data):
        raise ValueError(f"{len(data) - r.at} bytes follow the board")
    return board


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as file:
        board = read_board(file.read())
    with open(sys.argv[2], encoding="utf-8") as file:
        expected = json.load(file)
    board["shades"] = [list(shade) for shade in board["shades"]]
    differences = [f"{key}: read {board.get(key)!r}, expected {value!r}"
                   for key, value in expected.items() if board.get(key) != value]
    unchecked = sorted(set(board) - set(expected))
    if unchecked:
        differences.append("fields the description leaves out: " + ", ".join(unchecked))
    if differences:
        print("\n".join(differences))
        sys.exit(1)
    print(f"{sys.argv[1]}: every one of {len(expected)} fields as described")


if __name__ == "__main__":
    main()
