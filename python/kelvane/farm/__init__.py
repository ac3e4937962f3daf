"""Bakes of many scenes spread over a Dask cluster (docs/farm.md): every scene's frame range
is cut into chunks, each chunk is baked by a worker into a PC2 part, and the parts of each
scene are joined into exactly the file one `kelvane bake` of the whole range writes."""
import os
import shutil
import tempfile

import kelvane

from .scene_bake import SceneBake, SceneResult
from . import tasks

__all__ = ["bake", "SceneResult", "DEFAULT_CHUNK_FRAMES"]

DEFAULT_CHUNK_FRAMES = 24
# Runs of a task that raised something other than the tool's errors (a shared folder that
# failed to answer, say). A worker that dies is Dask's to handle: its tasks run elsewhere.
RETRIES = 2


def bake(scenes, client=None, chunk_frames=DEFAULT_CHUNK_FRAMES, out_dir=".", progress=None):
    """Bakes the scene files on the cluster of `client` (a distributed.Client; None starts a
    local cluster of this machine's cores for the call) in chunks of chunk_frames frames.

    Each scene's PC2 goes to out_dir under the file name of the scene's own PC2 output, or
    the scene file's name with .pc2 when it names none (with the tool's "_NODE" for each node
    when the modifier sits on several); when the scene names an OBJ output, its frames' OBJ
    files go to the folder of that name in out_dir (out_dir/NAME/NODE_####.obj). Returns one
    SceneResult per scene, in order. A scene that fails leaves nothing in out_dir, and the
    other scenes go on. progress(done, total) is called as chunks finish."""
    if chunk_frames < 1:
        raise ValueError("chunk_frames must be at least 1, not %r" % (chunk_frames,))
    paths = [os.path.abspath(os.fspath(s)) for s in scenes]
    out_dir = os.path.abspath(os.fspath(out_dir))
    os.makedirs(out_dir, exist_ok=True)
    own_cluster = None
    if client is None:
        client, own_cluster = local_client()
    staging = tempfile.mkdtemp(prefix=".kelvane-farm-", dir=out_dir)
    try:
        bakes = [SceneBake(p, out_dir, os.path.join(staging, str(i))) for i, p in enumerate(paths)]
        plan(client, bakes)
        run(client, bakes, chunk_frames, progress)
        return [b.result for b in bakes]
    finally:
        shutil.rmtree(staging, ignore_errors=True)
        if own_cluster is not None:
            client.close()
            own_cluster.close()


def local_client():
    from distributed import Client, LocalCluster
    cluster = LocalCluster(host="127.0.0.1", dashboard_address=None)
    return Client(cluster), cluster


def submit(client, function, *args):
    return client.submit(function, *args, pure=False, retries=RETRIES)


def plan(client, bakes):
    """Reads every scene on the cluster (the workers see the scenes' files; this machine need
    not) and names its outputs. A scene whose outputs another one, earlier in the list,
    already writes fails."""
    futures = [submit(client, tasks.read_plan, b.path) for b in bakes]
    claimed = {}
    for bake, future in zip(bakes, futures):
        found = outcome(future, bake, None)
        if "error" in found:
            bake.fail(found["error"])
            continue
        bake.name_outputs(found)
        other = claimed.setdefault(bake.name, bake.path)
        if other != bake.path:
            bake.fail("%s: its outputs %s would replace those of %s" % (bake.path, bake.name, other))
        else:
            bake.plan = found


def run(client, bakes, chunk_frames, progress):
    """Submits the chunks of every scene and puts each scene together once its chunks are
    in. A failing chunk fails its scene alone: the scene's other chunks are cancelled."""
    from distributed import as_completed

    pending = {}  # future -> (scene bake, chunk index)
    for bake in bakes:
        if bake.failed:
            continue
        for index, args in enumerate(bake.chunk_tasks(chunk_frames)):
            pending[submit(client, tasks.bake_chunk, *args)] = (bake, index)
    total, done = len(pending), 0
    for future in as_completed(list(pending)):
        bake, index = pending.pop(future)
        if bake.failed:
            continue
        value = outcome(future, bake, index)
        if "error" in value:
            bake.fail(value["error"])
            cancel_rest(client, pending, bake)
            continue
        done += 1
        if progress:
            progress(done, total)
        if bake.chunk_done(index, value):
            try:
                bake.finish()
            except (kelvane.Error, OSError, ValueError) as error:
                bake.fail(str(error))


def outcome(future, bake, index):
    """The task's value, or {"error": ...} naming the scene and frames of a task that raised
    (also after Dask gave up on it)."""
    try:
        return future.result()
    except Exception as error:  # the task's own exception, or Dask's KilledWorker
        where = "reading the scene" if index is None else "frames %d..%d" % bake.chunks[index]
        return {"error": "%s: %s failed on the farm: %s: %s" % (bake.path, where, type(error).__name__, error)}


def cancel_rest(client, pending, bake):
    futures = [f for f, (b, _) in pending.items() if b is bake]
    if futures:
        client.cancel(futures)
