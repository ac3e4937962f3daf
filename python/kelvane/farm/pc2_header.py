"""The header of a PC2 file, read without its samples, to check a joined bake cheaply."""
import os
import struct

HEADER = struct.Struct("<12siiffi")  # magic, version, points, start frame, sample rate, samples
MAGIC = b"POINTCACHE2\0"


def read_header(path):
    """(points, start_frame, sample_rate, samples) of the PC2 file."""
    with open(path, "rb") as f:
        data = f.read(HEADER.size)
    if len(data) < HEADER.size:
        raise ValueError("%s is shorter than a PC2 header" % path)
    magic, version, points, start_frame, sample_rate, samples = HEADER.unpack(data)
    if magic != MAGIC or version != 1:
        raise ValueError("%s is not a PC2 file" % path)
    return points, start_frame, sample_rate, samples


def check_joined(path, points, start, samples):
    """Raises ValueError unless the file holds `samples` samples of `points` points from
    frame `start`, one per frame, and exactly as many bytes as that takes."""
    found = read_header(path)
    if found != (points, float(start), 1.0, samples):
        raise ValueError("%s holds %d samples of %d points from frame %g at rate %g, not %d of %d from frame %d"
                         % ((path,) + (found[3], found[0], found[1], found[2]) + (samples, points, start)))
    size = os.path.getsize(path)
    if size != HEADER.size + points * samples * 12:
        raise ValueError("%s is %d bytes, not the %d its header gives" % (path, size, HEADER.size + points * samples * 12))
