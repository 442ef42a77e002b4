#!/usr/bin/env python3
"""Reads the end-to-end test's screenshots and answers questions about their pixels.

  pixels.py toys SHOT [--box l,t,r,b]
                                 -> "count centre_y left top right bottom" of the toy pixels
  pixels.py robot SHOT [--box l,t,r,b]
                                 -> "count centre_x centre_y" of the robot's eye pixels
  pixels.py robots SHOT          -> "count left top right bottom eyes_in centre_x_in eyes_out centre_x_out":
                                    the steered robot's yellow brackets, and the robots' eyes inside and
                                    outside them
  pixels.py changed BEFORE AFTER [--box l,t,r,b[@dx,dy]] COLOUR...
                                 -> "changed matching" pixel counts; with @dx,dy the box's pixels
                                    are compared with those dx, dy further on in AFTER (what the box
                                    shows has moved there, a page scrolled)
  pixels.py white SHOT [--box l,t,r,b]
                                 -> "count centre_x centre_y" of the near-white pixels (a white toy)
  pixels.py appeared BEFORE AFTER [--box l,t,r,b]
                                 -> "count centre_x centre_y" of the pixels near white after and not
                                    before: a white toy put where it was not, whatever else is white
  pixels.py frame SHOT ROW LEFT RIGHT
                                 -> "left right": the outermost pixels of the selected terrain
                                    object's yellow frame on that row between LEFT and RIGHT
  pixels.py ground SHOT X        -> the first row below the status lines where the column X leaves the
                                    sky for good: a run of GROUND_RUN pixels none of which is near the
                                    sky's colour (a falling toy or a line of text is thinner); -1 for
                                    none
  pixels.py offset BEFORE AFTER l,t,r,b REACH_X,REACH_Y
                                 -> "dx dy": how far what the box of BEFORE shows lies in AFTER (the
                                    view having come to rest a little elsewhere), the shift within
                                    the reach under which most of the box's pixels match
  pixels.py count SHOT l,t,r,b COLOUR...
                                 -> how many pixels of the box are near one of the colours (the
                                    status lines included: the HUD's texts are what is looked for)

Toy pixels are bright and strongly coloured and not blue; the sky, the water, the ground and the
white status text are not. The status lines at the top are left out. A changed pixel differs from the one before by
more than a little in some channel; it matches when its new colour is near one of the given
colours (r,g,b each) or, for a line drawn faint or blended, moved towards one of them.
"""
import struct
import subprocess
import sys
import zlib

STATUS_ROWS = 40
# The HUD's notices are written in orange-yellow along the window's foot, and
# their letters' blended edges pass for the robots' yellow eyes and brackets
# there; a robot's brackets may reach down into those rows all the same.
NOTICE_ROWS = 40
NOTICE_COLOUR = (255, 210, 80)


def read(path):
    """Width, height and the RGB bytes of a picture: the tests' own screenshots read here, anything
    else through ImageMagick."""
    return read_plain_png(path) or read_converted(path)


def read_plain_png(path):
    """A PNG of 8-bit RGB rows stored unfiltered, as the tests' screenshots are written (starting
    ImageMagick is most of what a look at a picture costs on a busy machine); None for any other."""
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at = 8
    header = None
    packed = []
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed.append(body)
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        return None
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace:
        return None
    try:
        rows = zlib.decompress(b"".join(packed))
    except zlib.error:
        return None
    stride = width * 3 + 1
    if len(rows) != stride * height or any(rows[y * stride] != 0 for y in range(height)):
        return None
    return width, height, b"".join(rows[y * stride + 1:(y + 1) * stride] for y in range(height))


def read_converted(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True,
                          timeout=30).stdout
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def is_toy(r, g, b):
    top = max(r, g, b)
    # The sky and the pond's water are blue: blue toys are left out with them.
    if b == top and b > r + 40 and b > g + 20:
        return False
    return top > 110 and top - min(r, g, b) > 0.45 * top


def toys(path, box=None):
    width, height, px = read(path)
    count = 0
    sum_y = 0
    x0, y0, x1, y1 = box if box else (0, STATUS_ROWS, width - 1, height - 1)
    left, top, right, bottom = width, height, -1, -1
    for y in range(max(y0, STATUS_ROWS), min(height, y1 + 1)):
        row = y * width * 3
        for x in range(max(0, x0), min(width, x1 + 1)):
            i = row + 3 * x
            if is_toy(px[i], px[i + 1], px[i + 2]):
                count += 1
                sum_y += y
                left, right = min(left, x), max(right, x)
                top, bottom = min(top, y), max(bottom, y)
    centre = sum_y / count if count else -1
    print(f"{count} {centre:.2f} {left} {top} {right} {bottom}")


def is_robot_eye(r, g, b):
    """The spider's eyes are warm yellow; so are some toys, which a box leaves out. The selection
    brackets are a purer yellow, with hardly any blue."""
    return r > 200 and g > 170 and 40 < b < 150 and r - b > 90 and r > g + 10


def is_bracket(r, g, b):
    """The steered robot's corner brackets: yellow, red and green alike, no blue (the grass has some)."""
    return r > 150 and abs(r - g) < 30 and b < 40


# The shipped scene's sky, layer 0's colour.
SKY = (107, 161, 219)
# A bracket's side is a third of the robot's, some 25 pixels in the opening view.
BRACKET_RUN = 8


def is_bracket_over_sky(r, g, b):
    """A pixel of a bracket's smoothed line in front of the sky: the yellow laid over the sky's blue,
    covering at least about half the pixel. A line that falls between two rows of pixels shares itself
    between them, and neither comes near pure yellow. Some toys (the pear) have this colour too: a
    bracket is told from them by its shape, a thin straight run."""
    cover = 1 - b / SKY[2]
    if cover < 0.45:
        return False
    return all(abs(c - (cover * 255 + (1 - cover) * s)) <= 12 for c, s in ((r, SKY[0]), (g, SKY[1])))


def thin_straight_runs(width, points):
    """The points that lie on a horizontal or vertical run of BRACKET_RUN or more, at most two pixels
    thick: straight lines, not the patches of a picture."""
    mask = {y * width + x for x, y in points}

    def at(x, y):
        return 0 <= x < width and y * width + x in mask

    kept = set()
    for dx, dy in ((1, 0), (0, 1)):
        for x, y in points:
            if at(x - dx, y - dy):
                continue
            run = []
            while at(x + dx * len(run), y + dy * len(run)):
                run.append((x + dx * len(run), y + dy * len(run)))
            # Across the run a line is one or two pixels: three side by side are a patch.
            thin = [p for p in run if not (at(p[0] - dy, p[1] - dx) and at(p[0] + dy, p[1] + dx))]
            if len(thin) >= BRACKET_RUN:
                kept.update(run)
    return kept


def centroid_where(width, height, box, test):
    """Prints "count centre_x centre_y" of the pixels of a box whose byte offset passes the test."""
    left, top, right, bottom = box if box else (0, STATUS_ROWS, width - 1, height - 1)
    count = 0
    sum_x = 0
    sum_y = 0
    for y in range(max(top, STATUS_ROWS), min(height, bottom + 1)):
        row = y * width * 3
        for x in range(max(0, left), min(width, right + 1)):
            if test(row + 3 * x):
                count += 1
                sum_x += x
                sum_y += y
    if count:
        print(f"{count} {sum_x / count:.2f} {sum_y / count:.2f}")
    else:
        print("0 -1 -1")


def centroid(path, box, test):
    """Prints "count centre_x centre_y" of the pixels of a box that pass the test."""
    width, height, px = read(path)
    centroid_where(width, height, box, lambda i: test(px[i], px[i + 1], px[i + 2]))


def is_white(r, g, b):
    """Near white: the cloud toy, and nothing of the ground, the hills or the faint dust."""
    return min(r, g, b) > 185


def appeared(before_path, after_path, box):
    width, height, before = read(before_path)
    w2, h2, after = read(after_path)
    if (width, height) != (w2, h2):
        print("0 -1 -1")
        return

    def whitened(i):
        a = after[i:i + 3]
        b = before[i:i + 3]
        return is_white(*a) and not is_white(*b) and max(abs(p - q) for p, q in zip(a, b)) > 24

    centroid_where(width, height, box, whitened)


def robots(path):
    """Where the steered robot's brackets are, and the eyes inside them and outside them."""
    width, height, px = read(path)

    def by_a_notice(x, y):
        if y < height - NOTICE_ROWS:
            return False
        for ny in range(max(0, y - 3), min(height, y + 4)):
            for nx in range(max(0, x - 3), min(width, x + 4)):
                i = 3 * (ny * width + nx)
                if near(px[i:i + 3], NOTICE_COLOUR, 50):
                    return True
        return False

    left, top, right, bottom = width, height, -1, -1
    count = 0
    rows = range(STATUS_ROWS, height)
    over_sky = []
    found = []
    for y in rows:
        row = y * width * 3
        for x in range(width):
            i = row + 3 * x
            if px[i] <= 150:
                continue
            if is_bracket(px[i], px[i + 1], px[i + 2]):
                found.append((x, y))
            elif is_bracket_over_sky(px[i], px[i + 1], px[i + 2]):
                over_sky.append((x, y))
    found.extend(thin_straight_runs(width, over_sky))
    for x, y in found:
        if not by_a_notice(x, y):
            count += 1
            left, right = min(left, x), max(right, x)
            top, bottom = min(top, y), max(bottom, y)
    eyes = {True: [0, 0], False: [0, 0]}
    for y in rows:
        row = y * width * 3
        for x in range(width):
            i = row + 3 * x
            if is_robot_eye(px[i], px[i + 1], px[i + 2]) and not by_a_notice(x, y):
                inside = left <= x <= right and top <= y <= bottom
                eyes[inside][0] += 1
                eyes[inside][1] += x
    centre = {k: (v[1] / v[0] if v[0] else -1) for k, v in eyes.items()}
    print(f"{count} {left} {top} {right} {bottom} {eyes[True][0]} {centre[True]:.2f} {eyes[False][0]} "
          f"{centre[False]:.2f}")


def near(colour, target, reach):
    return sum((c - t) ** 2 for c, t in zip(colour, target)) <= reach * reach


def towards(before, after, target):
    """The change points the way of the target colour: each channel moved towards it or stayed."""
    moved = 0
    for b, a, t in zip(before, after, target):
        step = a - b
        if abs(step) < 8:
            continue
        if (t - b) * step <= 0:
            return False
        moved += abs(step)
    return moved >= 40


def changed(before_path, after_path, box, colours, moved=(0, 0)):
    width, height, before = read(before_path)
    w2, h2, after = read(after_path)
    if (width, height) != (w2, h2):
        print("0 0")
        return
    left, top, right, bottom = box if box else (0, STATUS_ROWS, width - 1, height - 1)
    top = max(top, STATUS_ROWS)
    dx, dy = moved
    count = 0
    matching = 0
    # Rows and columns kept where both pictures have them.
    x0, x1 = max(0, left, -dx), min(width, right + 1, width - dx)
    for y in range(max(0, top, -dy), min(height, bottom + 1, height - dy)):
        row = y * width * 3
        shift = (dy * width + dx) * 3
        if before[row + 3 * x0:row + 3 * x1] == after[row + shift + 3 * x0:row + shift + 3 * x1]:
            continue
        for x in range(x0, x1):
            i = row + 3 * x
            b = (before[i], before[i + 1], before[i + 2])
            a = (after[i + shift], after[i + shift + 1], after[i + shift + 2])
            if max(abs(p - q) for p, q in zip(a, b)) <= 24:
                continue
            count += 1
            if any(near(a, c, 90) or towards(b, a, c) for c in colours):
                matching += 1
    print(f"{count} {matching}")


def is_frame(r, g, b):
    """The frame the editor draws round the selected terrain object: bright yellow, lines blended."""
    return r > 150 and g > 120 and b < 60


def frame(path, row, left, right):
    width, height, px = read(path)
    found = [x for x in range(max(0, left), min(width, right + 1))
             if is_frame(*px[(row * width + x) * 3:(row * width + x) * 3 + 3])]
    print(f"{found[0]} {found[-1]}" if found else "-1 -1")


# Thicker than the status texts' letters and the frames drawn over the scene, thinner than any ground.
GROUND_RUN = 12


def ground(path, column):
    width, height, px = read(path)
    run = 0
    for y in range(STATUS_ROWS, height):
        i = (y * width + column) * 3
        run = 0 if near((px[i], px[i + 1], px[i + 2]), SKY, 60) else run + 1
        if run == GROUND_RUN:
            print(y - GROUND_RUN + 1)
            return
    print(-1)


def offset(before_path, after_path, box, reach):
    width, height, before = read(before_path)
    w2, h2, after = read(after_path)
    if (width, height) != (w2, h2):
        print("0 0")
        return
    left, top, right, bottom = box
    block = 4

    def means(px):
        """Each block's mean colour summed over its channels: shifts a few pixels off still compare."""
        cols, rows = width // block, height // block
        out = [0] * (cols * rows)
        for y in range(rows * block):
            row = y * width * 3
            at = (y // block) * cols
            for x in range(cols * block):
                i = row + 3 * x
                out[at + x // block] += px[i] + px[i + 1] + px[i + 2]
        return out, cols, rows

    coarse_before, cols, rows = means(before)
    coarse_after = means(after)[0]

    def distance(bx, by):
        total = n = 0
        for y in range(max(top // block, -by), min(rows, bottom // block + 1, rows - by), 2):
            for x in range(max(left // block, -bx), min(cols, right // block + 1, cols - bx), 2):
                total += abs(coarse_before[y * cols + x] - coarse_after[(y + by) * cols + x + bx])
                n += 1
        return total / n if n else float("inf")

    def matches(dx, dy):
        n = 0
        for y in range(max(0, top, -dy), min(height, bottom + 1, height - dy), 3):
            for x in range(max(0, left, -dx), min(width, right + 1, width - dx), 3):
                i = (y * width + x) * 3
                j = ((y + dy) * width + x + dx) * 3
                n += max(abs(before[i + k] - after[j + k]) for k in range(3)) <= 24
        return n

    bx, by = min(((x, y) for x in range(-(reach[0] // block), reach[0] // block + 1)
                  for y in range(-(reach[1] // block), reach[1] // block + 1)), key=lambda d: distance(*d))
    best = max(((bx * block + dx, by * block + dy) for dx in range(-block, block + 1) for dy in range(-block, block + 1)),
               key=lambda d: matches(*d))
    print(f"{best[0]} {best[1]}")


def count(path, box, colours):
    width, height, px = read(path)
    left, top, right, bottom = box
    n = 0
    for y in range(max(0, top), min(height, bottom + 1)):
        row = y * width * 3
        for x in range(max(0, left), min(width, right + 1)):
            i = row + 3 * x
            if any(near((px[i], px[i + 1], px[i + 2]), c, 60) for c in colours):
                n += 1
    print(n)


def main(argv):
    box = None
    if len(argv) >= 4 and argv[2] == "--box":
        box = tuple(int(v) for v in argv[3].split(","))
    if len(argv) >= 2 and argv[0] == "toys":
        toys(argv[1], box)
        return 0
    if len(argv) >= 2 and argv[0] in ("robot", "white"):
        centroid(argv[1], box, is_robot_eye if argv[0] == "robot" else is_white)
        return 0
    if len(argv) >= 3 and argv[0] == "appeared":
        box = tuple(int(v) for v in argv[4].split(",")) if len(argv) >= 5 and argv[3] == "--box" else None
        appeared(argv[1], argv[2], box)
        return 0
    if len(argv) >= 2 and argv[0] == "robots":
        robots(argv[1])
        return 0
    if len(argv) >= 3 and argv[0] == "changed":
        rest = argv[3:]
        box = None
        moved = (0, 0)
        if len(rest) >= 2 and rest[0] == "--box":
            box_text, _, moved_text = rest[1].partition("@")
            box = tuple(int(v) for v in box_text.split(","))
            if moved_text:
                moved = tuple(int(v) for v in moved_text.split(","))
            rest = rest[2:]
        colours = [tuple(int(v) for v in c.split(",")) for c in rest]
        changed(argv[1], argv[2], box, colours, moved)
        return 0
    if len(argv) >= 5 and argv[0] == "frame":
        frame(argv[1], int(argv[2]), int(argv[3]), int(argv[4]))
        return 0
    if len(argv) >= 3 and argv[0] == "ground":
        ground(argv[1], int(argv[2]))
        return 0
    if len(argv) >= 5 and argv[0] == "offset":
        offset(argv[1], argv[2], tuple(int(v) for v in argv[3].split(",")), tuple(int(v) for v in argv[4].split(",")))
        return 0
    if len(argv) >= 4 and argv[0] == "count":
        colours = [tuple(int(v) for v in c.split(",")) for c in argv[3:]]
        count(argv[1], tuple(int(v) for v in argv[2].split(",")), colours)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
