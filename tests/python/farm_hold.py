"""Loaded into the test's Dask workers with `dask worker --preload`: the first chunk to finish
baking is held, its part written, until the test creates HOLD/release, after the worker's
process id went to HOLD/pid. The test kills that worker while it holds the chunk; the
chunk's run on another worker, and every later one, goes straight through."""
import os
import time

import kelvane.farm.tasks as tasks

HOLD = os.environ["KELVANE_TEST_HOLD"]
# The worker may load this file more than once; the chunk is wrapped once.
unheld_bake_chunk = getattr(tasks.bake_chunk, "unheld", tasks.bake_chunk)


def held_bake_chunk(*args):
    result = unheld_bake_chunk(*args)
    try:
        os.close(os.open(os.path.join(HOLD, "claimed"), os.O_CREAT | os.O_EXCL | os.O_WRONLY))
    except FileExistsError:
        return result
    with open(os.path.join(HOLD, "pid.tmp"), "w") as f:
        f.write(str(os.getpid()))
    os.rename(os.path.join(HOLD, "pid.tmp"), os.path.join(HOLD, "pid"))
    while not os.path.exists(os.path.join(HOLD, "release")):
        time.sleep(0.02)
    return result


held_bake_chunk.unheld = unheld_bake_chunk
tasks.bake_chunk = held_bake_chunk
