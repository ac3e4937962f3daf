"""kelvane-farm SCENE.json... [--scheduler tcp://HOST:PORT] [--chunk N] [--out DIR]: bakes
the scenes on a Dask cluster (docs/farm.md), with the kelvane tool's messages and exit codes:
0 done, 1 a scene could not be baked (bad input), 2 the command line is wrong, 3 the
modifier reported an error (the outputs are written)."""
import argparse
import logging
import sys

from . import DEFAULT_CHUNK_FRAMES, bake
from .progress import ProgressBar

EXIT_OK, EXIT_FAILURE, EXIT_USAGE, EXIT_MODIFIER_ERROR = 0, 1, 2, 3


def parse(argv):
    parser = argparse.ArgumentParser(prog="kelvane-farm", description="bake scene files on a Dask cluster")
    parser.add_argument("scenes", nargs="+", metavar="SCENE.json", help="the scene files")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT",
                        help="the Dask scheduler (default: a local cluster of this machine's cores)")
    parser.add_argument("--chunk", type=int, default=DEFAULT_CHUNK_FRAMES, metavar="N",
                        help="frames per task (default: %d)" % DEFAULT_CHUNK_FRAMES)
    parser.add_argument("--out", default=".", metavar="DIR", help="the folder of the outputs (default: .)")
    parser.add_argument("-q", "--quiet", action="store_true", help="no progress bar, no summary")
    args = parser.parse_args(argv)
    if args.chunk < 1:
        parser.error("--chunk must be at least 1")
    return args


def report(result, quiet):
    """The scene's lines as the tool prints them: warnings and messages on stderr, then the
    error; a summary on stdout."""
    for warning in result.warnings:
        print("kelvane: warning: %s" % warning, file=sys.stderr)
    for line in result.messages:
        print("kelvane: %s" % line, file=sys.stderr)
    if result.error:
        print("kelvane: %s" % result.error, file=sys.stderr)
    elif not quiet:
        pc2 = [o for o in result.outputs if o.endswith(".pc2")]
        objs = len(result.outputs) - len(pc2)
        print("%s: frames %d..%d: %s%s" % (result.scene, result.start, result.end, " ".join(pc2),
                                           " and %d OBJ files" % objs if objs else ""))


def exit_code(results):
    codes = {r.exit_code for r in results}
    if EXIT_FAILURE in codes:
        return EXIT_FAILURE
    return EXIT_MODIFIER_ERROR if EXIT_MODIFIER_ERROR in codes else EXIT_OK


def quiet_libraries():
    """The command reports failures in the tool's words; Dask's and asyncio's own logging
    (a slow client shutdown on a busy machine, say) would only add lines the tool never prints."""
    for name in ("distributed", "asyncio"):
        logging.getLogger(name).setLevel(logging.CRITICAL)


def main(argv=None):
    args = parse(sys.argv[1:] if argv is None else argv)
    quiet_libraries()
    client = None
    try:
        if args.scheduler:
            from distributed import Client
            client = Client(args.scheduler, timeout="20s")
        bar = ProgressBar() if not args.quiet else None
        try:
            results = bake(args.scenes, client=client, chunk_frames=args.chunk, out_dir=args.out, progress=bar)
        finally:
            if bar:
                bar.close()
    except OSError as error:  # the scheduler does not answer, out_dir cannot be made
        print("kelvane: %s" % error, file=sys.stderr)
        return EXIT_FAILURE
    except ValueError as error:  # two scenes that would write the same outputs
        print("kelvane: %s" % error, file=sys.stderr)
        return EXIT_USAGE
    finally:
        if client is not None:
            client.close()
    for result in results:
        report(result, args.quiet)
    return exit_code(results)


if __name__ == "__main__":
    sys.exit(main())
