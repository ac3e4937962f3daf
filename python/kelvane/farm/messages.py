"""The modifier's messages of a bake split into chunks, gathered as the tool gathers them for
the whole bake: each distinct line once, in the order first seen, with how often it came."""


class MessageTally:
    def __init__(self):
        self._entries = {}  # line -> [count, error], in the order first seen

    def add(self, line, count, error):
        entry = self._entries.setdefault(line, [0, False])
        entry[0] += count
        entry[1] = entry[1] or error

    def add_unseen(self, entries):
        for line, count, error in entries:
            if line not in self._entries:
                self._entries[line] = [count, error]

    def errors(self):
        return sum(count for count, error in self._entries.values() if error)

    def lines(self, prefix=""):
        """The tool's lines: "LINE" or "LINE (N times)"."""
        return [prefix + line + (" (%d times)" % count if count > 1 else "")
                for line, (count, _) in self._entries.items()]


def gather(tallies):
    """The messages of the chunks of one scene, given in frame order (each a bake result's
    message_tally): building the scene counts once, as in one bake; the frames' counts add
    up; what caching the reference reports counts once, and only for lines no frame gave."""
    tally = MessageTally()
    if not tallies:
        return tally
    for line, count, error in tallies[0]["scene"]:
        tally.add(line, count, error)
    for chunk in tallies:
        for line, count, error in chunk["frames"]:
            tally.add(line, count, error)
    tally.add_unseen(tallies[0]["reference"])
    return tally
