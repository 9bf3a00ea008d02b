"""The program as installed: `cmake --install` into a temporary prefix, then the installed programs run
from a folder outside the source and build trees; and the Debian package made by CPack."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

BUILD = os.environ["DAPAN_BUILD_DIR"]
EXAM = "모의고사"
TEMPLATES = ("기초자료_blank.xlsx", "성적표_blank.xlsx", "채점결과_blank.xlsx")


def run(args, cwd, env=None, timeout=600):
    done = subprocess.run(args, cwd=cwd, env=env, capture_output=True, timeout=timeout)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def clean_env(home):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, QT_QPA_PLATFORM="offscreen")
    return env


class InstalledProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="dapan-install-")
        cls.prefix = os.path.join(cls._tmp.name, "prefix")
        cls.home = os.path.join(cls._tmp.name, "home")
        os.mkdir(cls.home)
        code, out, err = run(["cmake", "--install", BUILD, "--prefix", cls.prefix], cwd=cls._tmp.name)
        assert code == 0, out + err
        cls.cli = os.path.join(cls.prefix, "bin", "dapan-cli")
        cls.program = os.path.join(cls.prefix, "bin", "dapan")

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def test_installed_files(self):
        share = os.path.join(self.prefix, "share")
        for path in (self.cli, self.program):
            self.assertTrue(os.access(path, os.X_OK), path)
        for name in TEMPLATES:
            self.assertTrue(os.path.isfile(os.path.join(share, "dapan", "templates", name)), name)
        for path in ("applications/dapan.desktop", "icons/hicolor/scalable/apps/dapan.svg",
                     "icons/hicolor/256x256/apps/dapan.png", "doc/dapan/README.md"):
            self.assertTrue(os.path.isfile(os.path.join(share, path)), path)
        # Nothing of the build tree goes along.
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "bin", "dapan-templates.path")))

    def test_versions_agree(self):
        code, cli_out, err = run([self.cli, "--version"], cwd=self.home)
        self.assertEqual(code, 0, err)
        code, program_out, err = run([self.program, "--version"], cwd=self.home, env=clean_env(self.home))
        self.assertEqual(code, 0, err)
        version = re.fullmatch(r"dapan-cli (\d+\.\d+\.\d+)\n", cli_out).group(1)
        self.assertEqual(program_out, "dapan %s\n" % version)

    def test_demo_read_grade_cards_outside_the_trees(self):
        workspace = os.path.join(self.home, "시험")
        env = clean_env(self.home)
        code, out, err = run([self.cli, "demo", workspace], cwd=self.home, env=env)
        self.assertEqual(code, 0, err)
        for name in TEMPLATES[1:]:
            self.assertTrue(os.path.isfile(os.path.join(workspace, name)), name)
        stack = sorted(os.listdir(os.path.join(workspace, "스캔")))[0]
        self.assertTrue(stack.startswith("01_"), stack)
        base = [self.cli, "--dir", workspace, "--exam", EXAM]
        code, out, err = run(base + ["read", "--department", "1", "--subjects", "7",
                                     os.path.join(workspace, "스캔", stack)], cwd=self.home, env=env)
        self.assertIn('"summary": true', out, err)
        stored = int(re.search(r'"stored": (\d+)', out).group(1))
        self.assertGreater(stored, 0)
        code, out, err = run(base + ["grade"], cwd=self.home, env=env)
        self.assertEqual(code, 0, err)
        self.assertTrue(os.path.isfile(os.path.join(workspace, EXAM + "_채점결과.xlsx")))
        code, out, err = run(base + ["cards"], cwd=self.home, env=env)
        self.assertEqual(code, 0, err)
        cards = os.listdir(os.path.join(workspace, EXAM + "_성적표"))
        self.assertEqual(len(cards), stored)

    def test_program_makes_the_users_folder_on_first_start(self):
        home = tempfile.mkdtemp(dir=self._tmp.name)
        folder = os.path.join(home, "답안")
        # The base-data blank is the user's to fill in: an existing file is never overwritten.
        os.makedirs(folder)
        with open(os.path.join(folder, "기초자료_blank.xlsx"), "wb") as f:
            f.write(b"mine")
        program = subprocess.Popen([self.program], cwd=home, env=clean_env(home),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            ready = os.path.join(folder, TEMPLATES[2])
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and not os.path.isfile(ready) and program.poll() is None:
                time.sleep(0.1)
            time.sleep(1)
            self.assertIsNone(program.poll(), "the program is still running with its menu")
        finally:
            program.kill()
            program.communicate()
        for name in TEMPLATES[1:]:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        with open(os.path.join(folder, "기초자료_blank.xlsx"), "rb") as f:
            self.assertEqual(f.read(), b"mine")
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "bin", "dapan.ini")))


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="dapan-package-")
        code, out, err = run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                              "-B", cls._tmp.name], cwd=cls._tmp.name)
        assert code == 0, out + err
        debs = [f for f in os.listdir(cls._tmp.name) if f.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls._tmp.name, debs[0])

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def field(self, info, name):
        match = re.search(r"^ %s: (.*)$" % name, info, re.M)
        return match.group(1) if match else ""

    def test_name_and_control_fields(self):
        self.assertRegex(os.path.basename(self.deb), r"^dapan_\d+\.\d+\.\d+_amd64\.deb$")
        code, info, err = run(["dpkg-deb", "--info", self.deb], cwd=self._tmp.name)
        self.assertEqual(code, 0, err)
        depends = self.field(info, "Depends")
        for library in ("libqt6widgets6", "libzip4", "libturbojpeg0", "libsane1", "libpoppler-cpp0v5",
                        "fonts-nanum", "qt6-translations-l10n"):
            self.assertIn(library, depends)
        self.assertIn("libreoffice-calc", self.field(info, "Recommends"))
        self.assertIn("cups-client", self.field(info, "Recommends"))
        self.assertIn("sane-utils", self.field(info, "Suggests"))

    def test_contents(self):
        code, listing, err = run(["dpkg-deb", "--contents", self.deb], cwd=self._tmp.name)
        self.assertEqual(code, 0, err)
        for path in ["./usr/bin/dapan", "./usr/bin/dapan-cli", "./usr/share/applications/dapan.desktop",
                     "./usr/share/icons/hicolor/scalable/apps/dapan.svg",
                     "./usr/share/icons/hicolor/256x256/apps/dapan.png"] + \
                    ["./usr/share/dapan/templates/" + name for name in TEMPLATES]:
            self.assertIn(path, listing)

    def test_desktop_entry_validates(self):
        unpacked = os.path.join(self._tmp.name, "unpacked")
        code, out, err = run(["dpkg-deb", "-x", self.deb, unpacked], cwd=self._tmp.name)
        self.assertEqual(code, 0, err)
        entry = os.path.join(unpacked, "usr", "share", "applications", "dapan.desktop")
        code, out, err = run(["desktop-file-validate", entry], cwd=self._tmp.name)
        self.assertEqual(code, 0, out + err)
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        for line in ("Name=답안", "Name[en]=Dapan", "Categories=Education;Office;", "Exec=dapan", "Icon=dapan"):
            self.assertIn(line + "\n", text)
        self.assertRegex(text, r"\nComment=[가-힣].*\n")


if __name__ == "__main__":
    unittest.main()
