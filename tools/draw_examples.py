#!/usr/bin/env python3
"""Draws the sample pictures of docs/examples that the README's recipes and examples convert: small
artwork of our own in the layouts of the RPG Maker editors, each patch of ground or water a body
colour with a darker rim, a lighter edge and a speckle, so that a converted set shows where its
pieces went; and a small RPG Maker MV/MZ project of our own, Village, for the port of a whole
project. A test checks that it still draws the committed files.

    tools/draw_examples.py docs/examples
"""
import json
import os
import struct
import sys
import zlib

# Colours (red, green, blue) of each kind of ground: body, rim, edge, speckle.
GRASS = ((84, 160, 60), (40, 92, 30), (140, 204, 96), (60, 128, 44))
SAND = ((218, 192, 120), (150, 118, 60), (240, 222, 160), (190, 160, 96))
DIRT = ((150, 104, 64), (92, 60, 36), (186, 140, 96), (120, 80, 50))
WATER = ((52, 112, 200), (24, 60, 128), (130, 180, 240), (80, 140, 220))
DEEP = ((24, 60, 140), (12, 30, 80), (60, 100, 180), (36, 80, 160))
STONE = ((128, 128, 136), (72, 72, 80), (176, 176, 184), (104, 104, 112))
ROOF = ((168, 60, 48), (96, 30, 24), (210, 110, 90), (140, 48, 40))
BACKGROUND = (255, 0, 255)   # a 2000/2003 chipset's palette index 0


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, pixels, alpha=False, palette=None):
    """pixels[y][x]: an (r, g, b) or (r, g, b, a) tuple, or with a palette an index into it."""
    rows = bytearray()
    for row in pixels:
        rows.append(0)
        for pixel in row:
            if palette is not None:
                rows.append(pixel)
            else:
                rows += bytes(pixel[:4] if alpha else pixel[:3])
    colour_type = 3 if palette is not None else 6 if alpha else 2
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(colour) for colour in palette))
    return out + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def patch(self, left, top, width, height, colours, phase=0, rounded=True):
        """A patch of ground: the body with a speckle, a rim of 2 and a lighter edge inside it; with
        `rounded`, its corners cut round."""
        body, rim, edge, speckle = colours
        for y in range(height):
            for x in range(width):
                near = min(x, y, width - 1 - x, height - 1 - y)
                corner = min(x, width - 1 - x) + min(y, height - 1 - y)
                if rounded and corner < 3:
                    continue
                if near < 2 or (rounded and corner < 5):
                    colour = rim
                elif near < 4:
                    colour = edge
                elif (x * 7 + y * 13 + phase * 5) % 17 == 0:
                    colour = speckle
                else:
                    colour = body
                self.set(left + x, top + y, colour)

    def waves(self, left, top, width, height, colours, phase):
        """Water: the body, with light crests that move with the phase."""
        body, _, edge, speckle = colours
        for y in range(height):
            for x in range(width):
                crest = (x + 2 * y + 6 * phase) % 16
                colour = edge if crest == 0 else speckle if crest in (1, 8) else body
                self.set(left + x, top + y, colour)


def xp_autotile(colours, frames=1, background=None, soft_edge=False):
    """An RPG Maker XP autotile, one frame 96 x 128 (the isolated tile, the inner corners and the
    full patch), frames side by side."""
    alpha = background is None
    canvas = Canvas(96 * frames, 128, (0, 0, 0, 0) if alpha else background)
    body, rim = colours[0], colours[1]
    for frame in range(frames):
        x = 96 * frame
        canvas.patch(x + 4, 4, 24, 24, colours, frame)
        # The inner corners: ground over the 64 x 32 at (32, 0), with the rim turning in each corner
        # of its two tiles.
        for y in range(32):
            for dx in range(64):
                tx, ty = dx % 32, y
                turning = min(tx, 31 - tx) < 3 and min(ty, 31 - ty) < 3
                canvas.set(x + 32 + dx, y, rim if turning else body)
        canvas.patch(x, 32, 96, 96, colours, frame)
    if soft_edge:
        # Half-transparent pixels around the drawing, as anti-aliased art has.
        drawn = [[len(pixel) == 3 for pixel in row] for row in canvas.pixels]
        for y in range(canvas.height):
            for x in range(canvas.width):
                if not drawn[y][x] and any(0 <= x + dx < canvas.width and 0 <= y + dy < canvas.height
                                           and drawn[y + dy][x + dx] for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    canvas.pixels[y][x] = rim + (96,)
    return canvas


def opaque(canvas):
    return [[pixel if len(pixel) == 4 else pixel + (255,) for pixel in row] for row in canvas.pixels]


def water_xp(frames):
    canvas = Canvas(96 * frames, 128, (0, 0, 0))
    for frame in range(frames):
        canvas.waves(96 * frame, 0, 96, 128, WATER, frame)
        canvas.patch(96 * frame + 4, 4, 24, 24, DEEP, frame)
    return canvas


def vx_a1():
    """An RPG Maker VX/Ace A1 sheet (512 x 384): the sea, the deep sea and the decorations in the
    left 256 x 192, and waters with their waterfalls beside and below, each in blocks of 64 x 96 whose
    three frames (of a kind) move their crests."""
    canvas = Canvas(512, 384, (0, 0, 0))
    kinds = [WATER, DEEP, STONE, GRASS, WATER, SAND, DIRT, ROOF]
    for block_y in range(4):
        for block_x in range(8):
            colours = kinds[(block_x + 3 * block_y) % len(kinds)]
            canvas.waves(64 * block_x, 96 * block_y, 64, 96, colours, block_x % 4)
            canvas.patch(64 * block_x + 4, 96 * block_y + 4, 24, 24, colours, block_x)
    return canvas


def chipset():
    """An RPG Maker 2000/2003 chipset (480 x 256, 16-pixel tiles), on palette index 0."""
    palette = [BACKGROUND]
    for colours in (GRASS, SAND, DIRT, WATER, DEEP, STONE, ROOF):
        palette.extend(colours)
    canvas = Canvas(480, 256, 0)
    index = {colour: n for n, colour in enumerate(palette)}
    kinds = [(GRASS, SAND), (WATER, DEEP), (STONE, ROOF), (DIRT, GRASS)]
    for tile_y in range(16):
        for tile_x in range(30):
            colours = kinds[(tile_x // 6 + tile_y // 4) % len(kinds)][(tile_x + tile_y) % 2]
            if (tile_x * 5 + tile_y * 3) % 11 == 0:
                continue   # a tile left empty, palette index 0
            patch = Canvas(16, 16, BACKGROUND)
            patch.patch(0, 0, 16, 16, colours, tile_x + tile_y)
            for y in range(16):
                for x in range(16):
                    canvas.set(16 * tile_x + x, 16 * tile_y + y, index[patch.pixels[y][x]])
    return canvas, palette


def plain_sheet(width, height, kinds, tile=32):
    """A sheet of plain tiles of `tile` pixels, each a patch of one kind."""
    canvas = Canvas(width, height, (0, 0, 0, 0))
    for tile_y in range(height // tile):
        for tile_x in range(width // tile):
            colours = kinds[(tile_x + 2 * tile_y) % len(kinds)]
            canvas.patch(tile * tile_x + 1, tile * tile_y + 1, tile - 2, tile - 2, colours, tile_x * tile_y)
    return canvas


def mv_a2(kinds):
    """An RPG Maker MV/MZ A2 sheet (768 x 576, 48-pixel tiles): 32 ground autotiles of 2 x 3 tiles, each
    its single tile, its inner corners and its body of 2 x 2 tiles with a rim."""
    canvas = Canvas(768, 576, (0, 0, 0, 0))
    for kind in range(32):
        left, top = 96 * (kind % 8), 144 * (kind // 8)
        colours = kinds[kind % len(kinds)]
        canvas.patch(left, top, 48, 48, colours, kind)
        canvas.patch(left + 48, top, 48, 48, colours, kind + 1, rounded=False)
        canvas.patch(left, top + 48, 96, 96, colours, kind)
    return canvas


# The Village project's map: 16 x 12 cells, 'g' grass, 'd' the dirt road, on layer 1; 't' a tree and
# 'r' a rock (of the B sheet) on layer 2, which the player cannot pass; 's' a tree's shadow on the grass.
VILLAGE_MAP = [
    "gggggggggggggggg",
    "gtgggggddgggggtg",
    "ggggtggddggrgggg",
    "gggggggddggggggg",
    "ddddddddddddddgg",
    "ddddddddddddddgg",
    "gggggggddggggggg",
    "ggtggggddgggtggg",
    "ggsggggddgggsggg",
    "gggggrgddggggggg",
    "gtgggggddgggggtg",
    "gggggggggggggggg",
]
A2_FIRST = 2816
B_TREE, B_ROCK = 1, 3


def village(folder):
    """The Village project: data/ with its map tree, tileset, system and one map, and img/tilesets/
    with an A2 and a B sheet."""
    os.makedirs(os.path.join(folder, "data"), exist_ok=True)
    os.makedirs(os.path.join(folder, "img", "tilesets"), exist_ok=True)
    width, height = len(VILLAGE_MAP[0]), len(VILLAGE_MAP)
    layers = [[0] * (width * height) for _ in range(6)]
    for y, row in enumerate(VILLAGE_MAP):
        for x, cell in enumerate(row):
            at = y * width + x
            layers[0][at] = A2_FIRST + 48 * (2 if cell == "d" else 0)
            if cell == "t":
                layers[1][at] = B_TREE
            elif cell == "r":
                layers[1][at] = B_ROCK
            elif cell == "s":
                layers[4][at] = 0x3   # the shadow on the upper half
    # As the editor sets them: boats and ships go nowhere on land, tile 0 is a star, trees and rocks
    # stop the player.
    flags = [0x0600] * 8192
    flags[0] = 0x10
    flags[B_TREE] = flags[B_ROCK] = 0x060F
    tree = [None, {"id": 1, "expanded": False, "name": "Village", "order": 1, "parentId": 0, "scrollX": 0,
                   "scrollY": 0}]
    tilesets = [None, {"id": 1, "mode": 1, "name": "Village", "note": "", "flags": flags,
                       "tilesetNames": ["", "Village_A2", "", "", "", "Village_B", "", "", ""]}]
    system = {"gameTitle": "Village", "startMapId": 1, "startX": 8, "startY": 5, "versionId": 1}
    village_map = {"width": width, "height": height, "tilesetId": 1, "displayName": "Village",
                   "parallaxName": "", "scrollType": 0, "events": [None],
                   "data": [value for layer in layers for value in layer]}
    for name, value in (("MapInfos.json", tree), ("Tilesets.json", tilesets), ("System.json", system),
                        ("Map001.json", village_map)):
        with open(os.path.join(folder, "data", name), "w") as out:
            json.dump(value, out, separators=(",", ":"))
            out.write("\n")
    for name, canvas in (("Village_A2.png", mv_a2([GRASS, SAND, DIRT, STONE])),
                         ("Village_B.png", plain_sheet(768, 768, [GRASS, STONE, ROOF, STONE, SAND], 48))):
        with open(os.path.join(folder, "img", "tilesets", name), "wb") as out:
            out.write(png(canvas.width, canvas.height, opaque(canvas), True))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(os.path.join(folder, "autotiles"), exist_ok=True)

    def write(name, canvas, alpha=False, palette=None):
        pixels = opaque(canvas) if alpha else canvas.pixels
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(canvas.width, canvas.height, pixels, alpha, palette))

    write("autotiles/grass.png", xp_autotile(GRASS, frames=2), alpha=True)
    write("autotiles/sand.png", xp_autotile(SAND), alpha=True)
    write("autotiles/dirt.png", xp_autotile(DIRT), alpha=True)
    write("grass.png", xp_autotile(GRASS, soft_edge=True), alpha=True)
    write("water.png", water_xp(4))
    write("World_A1.png", vx_a1())
    sheet, palette = chipset()
    write("chipset.png", sheet, palette=palette)
    write("Outside_A5.png", plain_sheet(256, 512, [GRASS, SAND, DIRT, STONE]), alpha=True)
    write("Outside_B.png", plain_sheet(512, 512, [STONE, ROOF, GRASS, DIRT, SAND]), alpha=True)
    village(os.path.join(folder, "Village"))


if __name__ == "__main__":
    main()
