"""A CUPS daemon of the test's own: its own configuration, spool and socket in a temporary folder,
a cups-pdf printer as the default destination, and every submitted document kept in the spool.
The PDFs cups-pdf writes into the user's PDF folder are removed again when the daemon stops.

Run as a program (`private_cups.py ROOT`) it starts the daemon in ROOT, prints the socket path on
a line of its own ("unavailable" without CUPS or cups-pdf) and stops the daemon once its standard
input is closed (for the C++ tests)."""
import os
import pwd
import shutil
import subprocess
import sys
import time

BACKEND = "/usr/lib/cups/backend/cups-pdf"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"


def available():
    return shutil.which("cupsd") and shutil.which("lpadmin") and os.path.exists(BACKEND) and os.path.exists(PPD)


class PrivateCups:
    def __init__(self, root):
        self.root = root
        self.socket = os.path.join(root, "cups.sock")
        self.spool = os.path.join(root, "spool")
        self.process = None
        self.pdf_out = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")
        self.pdf_before = set()

    def env(self):
        env = dict(os.environ)
        env["CUPS_SERVER"] = self.socket
        return env

    def start(self):
        self.pdf_before = self.pdf_outputs()
        for sub in ("etc", "spool", "tmp", "cache", "state", "log"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        os.chmod(self.root, 0o755)
        os.chmod(os.path.join(self.root, "tmp"), 0o1777)  # filters run as lp
        r = self.root
        with open(os.path.join(r, "etc", "cups-files.conf"), "w") as f:
            f.write(f"ServerRoot {r}/etc\nRequestRoot {r}/spool\nTempDir {r}/tmp\nCacheDir {r}/cache\n"
                    f"StateDir {r}/state\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                    f"ErrorLog {r}/log/error_log\nAccessLog {r}/log/access_log\nPageLog {r}/log/page_log\n"
                    "Group lp\nSystemGroup root\n")
        with open(os.path.join(r, "etc", "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.socket}\nLogLevel info\nWebInterface No\nBrowsing No\n"
                    "PreserveJobFiles Yes\nPreserveJobHistory Yes\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
        self.process = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(r, "etc", "cupsd.conf"),
                                         "-s", os.path.join(r, "etc", "cups-files.conf")],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.socket):
                break
            time.sleep(0.1)
        subprocess.run(["lpadmin", "-p", "PDF", "-E", "-v", "cups-pdf:/", "-P", PPD], env=self.env(),
                       check=True, capture_output=True)
        subprocess.run(["lpadmin", "-d", "PDF"], env=self.env(), check=True, capture_output=True)

    def wait_idle(self, timeout=120):
        """Waits until no job is pending or printing."""
        end = time.time() + timeout
        while time.time() < end:
            out = subprocess.run(["lpstat", "-o"], env=self.env(), capture_output=True).stdout
            if not out.strip():
                return True
            time.sleep(0.5)
        return False

    def documents(self):
        """The documents the service received, as kept in its spool (d<job>-001)."""
        return sorted(os.path.join(self.spool, name) for name in os.listdir(self.spool) if name.startswith("d"))

    def pdf_outputs(self):
        """The files in cups-pdf's output folder."""
        return set(os.listdir(self.pdf_out)) if os.path.isdir(self.pdf_out) else set()

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait(timeout=30)
            self.process = None
        for name in self.pdf_outputs() - self.pdf_before:
            if name.endswith(".pdf"):
                os.remove(os.path.join(self.pdf_out, name))


if __name__ == "__main__":
    if not available():
        print("unavailable", flush=True)
        sys.exit(0)
    cups = PrivateCups(sys.argv[1])
    cups.start()
    try:
        print(cups.socket, flush=True)
        sys.stdin.read()
    finally:
        cups.stop()
