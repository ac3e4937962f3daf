"""Splitting a scene's frame range into the chunks the farm bakes one task each."""


def frame_chunks(start, end, chunk_frames):
    """The (first, last) frames of consecutive chunks covering start..end, both included, each
    chunk_frames long but the last."""
    if chunk_frames < 1:
        raise ValueError("chunk_frames must be at least 1, not %r" % (chunk_frames,))
    if end < start:
        raise ValueError("the frame range %d..%d is empty" % (start, end))
    return [(first, min(first + chunk_frames - 1, end)) for first in range(start, end + 1, chunk_frames)]
