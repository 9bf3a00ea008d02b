"""Runs dapan-cli for the command-line tests (its path comes from the DAPAN_CLI variable)."""
import os
import subprocess
import tempfile
import unittest

CLI = os.environ.get("DAPAN_CLI", "dapan-cli")


def run(*args, cwd=None):
    """Runs dapan-cli with args; returns (exit code, stdout, stderr) as text."""
    done = subprocess.run([CLI, *args], cwd=cwd, capture_output=True, timeout=300)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


class CliTestCase(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="dapan-cli-")
        self.dir = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data.encode("utf-8") if isinstance(data, str) else data)
        return path
