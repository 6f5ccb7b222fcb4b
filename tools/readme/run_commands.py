"""The README's host and scenario commands as written, on a built tree.

Every ```sh block of README.md that names the tree's build folder (build/linux or build/windows)
runs as a bash script from the source folder, with that folder standing for the tree given and
/tmp/trellium-files for a fresh folder; it must end with status 0 and print something, and when
an "output" comment and a ```text block follow it, print exactly that (standard output and
standard error together). A block that serves the composer must put the host in the per-user
process folder, and is then stopped. A ```text block after a "file:" comment must be that file's
text. Every path into the tree's build folder that the README names, in a command or in the text,
must be there, so that a program it tells you to run is one the tree builds.
Usage: run_commands.py <build dir> <linux|windows>
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def blocks(text):
    """(kind, what the comment before it says or None, body) of each fenced block: "file: <path>"
    or "output"."""
    found = []
    named = None
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        match = re.match(r"<!-- (file: \S+|output) -->", line)
        if match:
            named = match.group(1)
        elif line.startswith("```") and len(line) > 3:
            kind = line[3:].strip()
            end = lines.index("```", i + 1)
            found.append((kind, named, "\n".join(lines[i + 1:end]) + "\n"))
            named = None
            i = end
        elif line.strip():
            named = None if not line.startswith("<!--") else named
        i += 1
    return found


def tree_paths(text, tree):
    """The paths into the tree's build folder that the text names, placeholders ("<name>", "...")
    aside."""
    found = re.findall(r"build/%s/[^\s\"'`()]+" % re.escape(tree), text)
    return sorted({path.rstrip(".,;:") for path in found if "<" not in path and "..." not in path})


def registry():
    return os.path.join(os.environ.get("TMPDIR") or "/tmp", "com.kestro.processes.%d" % os.geteuid())


def serve_and_stop(script, env):
    """Starts a serving host; it must register itself before it is stopped."""
    process = subprocess.Popen(["bash", "-e", "-c", "exec " + script.strip()], cwd=SOURCE, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.time() + 30
        while time.time() < deadline:
            if process.poll() is not None:
                return "the host ended (%d): %s" % (process.returncode, process.stderr.read().decode())
            if os.path.isdir(registry()) and any(
                    name.endswith("-%d.sock" % process.pid) for name in os.listdir(registry())):
                return None
            time.sleep(0.2)
        return "the host did not register in " + registry()
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            process.wait(10)


def main():
    build, tree = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    failures = []
    for path in tree_paths(readme, tree):
        if not os.path.exists(os.path.join(build, path[len("build/" + tree + "/"):])):
            failures.append("the README names %s, which the tree does not hold" % path)
    ran = 0
    found = blocks(readme)
    for at, (kind, named, body) in enumerate(found):
        if kind == "text" and named and named.startswith("file: "):
            with open(os.path.join(SOURCE, named[6:]), encoding="utf-8") as f:
                if f.read() != body:
                    failures.append("README's text of %s is not the file's" % named[6:])
        if kind != "sh" or "build/" + tree + "/" not in body:
            continue
        following = found[at + 1] if at + 1 < len(found) else None
        expected = following[2] if following and following[:2] == ("text", "output") else None
        files = tempfile.mkdtemp(prefix="readme-files-")
        script = body.replace("build/" + tree + "/", build + "/").replace(
            "build/" + tree + " ", build + " ").replace("/tmp/trellium-files", files)
        env = dict(os.environ)
        try:
            if "serve" in body.lower():
                problem = serve_and_stop(script, env)
                if problem:
                    failures.append("%s\n  %s" % (body.strip(), problem))
            elif expected is not None:
                result = subprocess.run(["bash", "-e", "-c", script], cwd=SOURCE, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, timeout=300)
                printed = result.stdout.decode(errors="replace").replace(build + "/", "build/" + tree + "/")
                if result.returncode != 0 or printed != expected:
                    failures.append("%s\n  status %d, printed:\n%s  instead of:\n%s" % (
                        body.strip(), result.returncode, printed, expected))
            else:
                result = subprocess.run(["bash", "-e", "-c", script], cwd=SOURCE, env=env,
                                        capture_output=True, timeout=300)
                if result.returncode != 0 or not result.stdout.strip():
                    failures.append("%s\n  status %d\n%s%s" % (body.strip(), result.returncode,
                                                                result.stdout.decode(errors="replace")[-2000:],
                                                                result.stderr.decode(errors="replace")[-2000:]))
        finally:
            shutil.rmtree(files, ignore_errors=True)
        ran += 1
    if ran == 0:
        failures.append("the README has no command for the %s tree" % tree)
    for failure in failures:
        print("FAILED:", failure)
    print("%d README blocks ran for the %s tree" % (ran, tree))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
