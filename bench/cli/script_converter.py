#!/usr/bin/python3
"""RPG Maker XP autotile pictures to RPG Toolkit tilesets (.tst), one per frame, the way a user would
script it with Pillow and numpy: decode, flatten onto the blank colour (0, 1, 2), copy the 16 x 16
quarters of each frame into its 54 tiles by a table, write each file with one plain write (no sync),
the pictures shared out over a process pool on every core the process may use.

The table comes from the converter's library (quarter_table, built beside the benchmarks): for each
quarter of the 288 x 192 tile sheet, the quarter of the frame copied there, and the sheet's pixels
that come from no frame (the blank colour and the badge tile).

    script_converter.py --table quarter_table.bin --output-dir OUT [--workers N] PICTURE...
"""

import argparse
import os
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image

QUARTER = 16
SHEET_WIDTH, SHEET_HEIGHT = 288, 192
FRAME_WIDTH, FRAME_HEIGHT = 96, 128
BLANK = np.array([0, 1, 2], dtype=np.uint32)
# Version 20, 54 tiles, type 1: three little-endian words.
HEADER = bytes([20, 0, 54, 0, 1, 0])

table = None      # [(sheet x, sheet y, frame x, frame y)], set in each process
template = None   # 192 x 288 x 3
output_dir = None


def load_table(path):
    quarters = (SHEET_WIDTH // QUARTER) * (SHEET_HEIGHT // QUARTER)
    words = np.fromfile(path, dtype="<i2", count=2 * quarters).reshape(quarters, 2)
    sheet = np.fromfile(path, dtype=np.uint8, offset=4 * quarters).reshape(SHEET_HEIGHT, SHEET_WIDTH, 3)
    across = SHEET_WIDTH // QUARTER
    copies = [((q % across) * QUARTER, (q // across) * QUARTER, int(x), int(y))
              for q, (x, y) in enumerate(words) if x >= 0]
    return copies, sheet


def start_worker(table_path, out):
    global table, template, output_dir
    table, template = load_table(table_path)
    output_dir = out


def flatten(path):
    """The picture's RGB over (0, 1, 2): each channel (s * a + 255 + b * (255 - a)) // 256."""
    rgba = np.asarray(Image.open(path).convert("RGBA"), dtype=np.uint32)
    colour, alpha = rgba[:, :, :3], rgba[:, :, 3:]
    return ((colour * alpha + 255 + BLANK * (255 - alpha)) >> 8).astype(np.uint8)


def tileset(frame):
    sheet = template.copy()
    for dx, dy, sx, sy in table:
        sheet[dy:dy + QUARTER, dx:dx + QUARTER] = frame[sy:sy + QUARTER, sx:sx + QUARTER]
    # Tile by tile, row by row of the sheet, each tile column by column.
    tiles = sheet.reshape(6, 32, 9, 32, 3).transpose(0, 2, 3, 1, 4)
    return HEADER + tiles.tobytes()


def convert(path):
    picture = flatten(path)
    height, width = picture.shape[:2]
    if height != FRAME_HEIGHT or width == 0 or width % FRAME_WIDTH:
        return f"{path}: not an RPG Maker XP autotile picture ({width} x {height})"
    frames = width // FRAME_WIDTH
    base = "autotiles_" + os.path.basename(path).split(".")[0]
    for i in range(frames):
        name = base + (f"-f{i + 1}" if frames >= 2 else "") + ".tst"
        data = tileset(picture[:, i * FRAME_WIDTH:(i + 1) * FRAME_WIDTH])
        with open(os.path.join(output_dir, name), "wb") as out:
            out.write(data)
    return None


def main():
    parser = argparse.ArgumentParser(description="RPG Maker XP autotiles to RPG Toolkit tilesets")
    parser.add_argument("--table", required=True)
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("--workers", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("pictures", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.output_dir, exist_ok=True)
    failed = False
    with Pool(args.workers, initializer=start_worker, initargs=(args.table, args.output_dir)) as pool:
        for problem in pool.imap_unordered(convert, args.pictures, chunksize=8):
            if problem:
                print(problem, file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
