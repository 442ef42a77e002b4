"""The input frames of a recording the game saved (Ctrl+F10), for the end-to-end
scripts that read back what the robot heard: a version byte, the checksums
(a count, then 8 bytes each), a byte, the frame count, then 128 bytes a frame."""
import struct

FRAME_BYTES = 128


def frames(path):
    data = open(path, "rb").read()
    at = 1
    checks = struct.unpack_from("<i", data, at)[0]
    at += 4 + 8 * checks + 1
    count = struct.unpack_from("<i", data, at)[0]
    at += 4
    return [data[at + FRAME_BYTES * i: at + FRAME_BYTES * (i + 1)] for i in range(count)]


def held_run(frames_read, byte):
    """How many frames hold the byte set, and whether they are one run."""
    down = [i for i, f in enumerate(frames_read) if f[byte]]
    return len(down), int(bool(down) and down[-1] - down[0] + 1 == len(down))
