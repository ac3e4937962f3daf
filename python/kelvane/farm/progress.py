"""The farm command's progress bar over chunks, drawn on stderr when it is a terminal."""
import sys

WIDTH = 30


class ProgressBar:
    def __init__(self, stream=sys.stderr):
        self.stream = stream
        self.shown = stream.isatty()

    def __call__(self, done, total):
        if not self.shown or total <= 0:
            return
        filled = WIDTH * done // total
        self.stream.write("\r[%s%s] %d/%d chunks" % ("#" * filled, " " * (WIDTH - filled), done, total))
        self.stream.flush()

    def close(self):
        if self.shown:
            self.stream.write("\n")
            self.stream.flush()
