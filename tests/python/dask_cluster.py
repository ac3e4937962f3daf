"""A Dask scheduler and workers started as separate processes on the loopback address, on
ports the system picks, for the farm's tests; stopped (killed if need be) by close()."""
import json
import os
import signal
import socket
import subprocess
import time

START_TIMEOUT = 60


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DaskCluster:
    def __init__(self, folder, workers=2, env=None, preload=None, shell_commands=None, threads=1):
        """With shell_commands (the scheduler's and the workers' command lines, on the port
        and address given), those are run instead of the cluster's own."""
        self.folder = str(folder)
        self.env = dict(os.environ, **(env or {}))
        self.processes = []
        os.makedirs(self.folder, exist_ok=True)
        try:
            if shell_commands:
                self._start_shell(*shell_commands)
            else:
                self._start_all(workers, preload, threads)
        except BaseException:
            self.close()
            raise

    def _start_shell(self, scheduler, workers, address):
        self.scheduler = self.start_command(scheduler, "scheduler", shell=True)
        self.address = address
        self.workers = [self.start_command(w, "worker", shell=True) for w in workers]

    def _start_all(self, workers, preload, threads):
        scheduler_file = os.path.join(self.folder, "scheduler.json")
        self.scheduler = self._start("scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                     "--scheduler-file", scheduler_file)
        self.address = self._address(scheduler_file)
        extra = ["--preload", preload] if preload else []
        self.workers = [self._start("worker", self.address, "--host", "127.0.0.1", "--no-nanny", "--no-dashboard",
                                    "--nthreads", str(threads), "--local-directory", os.path.join(self.folder, "w%d" % i),
                                    "--name", "w%d" % i, *extra)
                        for i in range(workers)]

    def _start(self, role, *args):
        return self.start_command(["dask", role, *args], role)

    def start_command(self, command, role, shell=False):
        """Starts a process of the cluster in a session of its own, its output in a log."""
        log = open(os.path.join(self.folder, "%s-%d.log" % (role, len(self.processes))), "w")
        process = subprocess.Popen(command, env=self.env, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True, shell=shell)
        log.close()
        self.processes.append(process)
        return process

    def _address(self, scheduler_file):
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.scheduler.poll() is not None:
                raise RuntimeError("the scheduler ended: " + self.logs())
            try:
                with open(scheduler_file) as f:
                    return json.load(f)["address"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.05)
        raise RuntimeError("the scheduler did not start: " + self.logs())

    def client(self):
        from distributed import Client
        client = Client(self.address, timeout="30s")
        client.wait_for_workers(len(self.workers), timeout=START_TIMEOUT)
        return client

    def logs(self):
        out = []
        for name in sorted(os.listdir(self.folder)):
            if name.endswith(".log"):
                with open(os.path.join(self.folder, name)) as f:
                    out.append("== %s\n%s" % (name, f.read()[-3000:]))
        return "\n".join(out)

    def close(self):
        """Ends every process of the cluster with its children (a worker's nanny starts one)."""
        for process in self.processes:
            if process.poll() is None:
                signal_group(process, signal.SIGTERM)
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                signal_group(process, signal.SIGKILL)
                process.wait()


def signal_group(process, number):
    try:
        os.killpg(process.pid, number)  # the session's group has the process's id
    except ProcessLookupError:
        pass
