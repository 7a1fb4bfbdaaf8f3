# SPDX-License-Identifier: Apache-2.0
"""Runs the commands of docs/guide.md and checks what they do (scripts/check-guide.sh).

quick-start: the ```sh blocks of the "Quick start" section run one after the other in
one shell, in an empty temporary directory; what each block prints (standard output and
standard error together) must be exactly the ```text block that follows it.

batch: each ```sh block of "One host" runs on a day directory whose incoming/ holds
copies of the CSV example and one broken file; every good file's documents must equal
those of a run of Caddow on its own, and the broken file must be the one that failed.
Then the broken file is mended and the block of "Running one failed file again" runs on
that day directory: the file's documents must then equal those of a run on its own, and
the other files' outputs must be left as they were.
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

INSTALLED_SCHEMAS = "/usr/share/tavconv/schemas"
INSTALLED_EXAMPLES = "/usr/share/doc/tavconv/examples"


def section(text, heading):
    """The lines of the section whose heading starts with `heading` (up to the next heading
    of its level or above)."""
    lines = text.splitlines()
    level = heading.split(" ")[0]
    starts = [i for i, line in enumerate(lines) if line.startswith(heading)]
    if not starts:
        sys.exit("check-guide: the guide has no section \"%s\"" % heading)
    start = starts[0] + 1
    end = len(lines)
    for i in range(start, len(lines)):
        match = re.match(r"^(#+) ", lines[i])
        if match and len(match.group(1)) <= len(level):
            end = i
            break
    return lines[start:end]


def fenced_blocks(lines):
    """(language, text) of each fenced block, in order."""
    blocks, language, body = [], None, []
    for line in lines:
        if language is None:
            match = re.match(r"^```(\w+)\s*$", line)
            if match:
                language, body = match.group(1), []
        elif line.startswith("```"):
            blocks.append((language, "\n".join(body) + "\n"))
            language = None
        else:
            body.append(line)
    if language is not None:
        sys.exit("check-guide: a fenced block of the guide is not closed")
    return blocks


class Paths:
    """Where the commands find the programs, the schemas and the examples."""

    def __init__(self, root, bin_dir):
        self.bin_dir = bin_dir
        self.schemas = INSTALLED_SCHEMAS if bin_dir is None else os.path.join(root, "schemas")
        self.examples = INSTALLED_EXAMPLES if bin_dir is None else os.path.join(root, "examples")

    def apply(self, script):
        if self.bin_dir is None:
            return script
        return script.replace(INSTALLED_SCHEMAS, self.schemas).replace(INSTALLED_EXAMPLES, self.examples)

    def environment(self):
        env = dict(os.environ)
        for name in ("TAVHOME", "TAVSCHEMAS"):
            env.pop(name, None)
        env["LC_ALL"] = "C"
        if self.bin_dir is not None:
            env["PATH"] = self.bin_dir + os.pathsep + env["PATH"]
        return env


def check_quick_start(guide, paths, show):
    blocks = fenced_blocks(section(guide, "## Quick start"))
    steps = []  # (commands, expected output)
    for language, body in blocks:
        if language == "sh":
            steps.append([body, ""])
        elif language == "text":
            if not steps:
                sys.exit("check-guide: an output block before any command block")
            steps[-1][1] = body
    if not steps:
        sys.exit("check-guide: no commands in the quick start")
    work = tempfile.mkdtemp(prefix="tavconv-guide-")
    try:
        script = []
        for i, (commands, _) in enumerate(steps):
            script.append("{\n%s} > %s/.out.%d 2>&1\n" % (paths.apply(commands), work, i))
        subprocess.run(["bash", "-c", "".join(script)], cwd=work, env=paths.environment(), check=False)
        failed = 0
        for i, (commands, expected) in enumerate(steps):
            with open(os.path.join(work, ".out.%d" % i), encoding="utf-8", errors="replace") as f:
                actual = f.read()
            if show:
                print("```sh\n%s```\n\n```text\n%s```\n" % (commands, actual))
            elif actual != expected:
                failed += 1
                print("check-guide: quick start, block %d (%s): the output differs from the guide"
                      % (i + 1, commands.splitlines()[0]))
                sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                                           "guide", "printed"))
        if not show:
            print("quick-start: %d passed, %d failed" % (len(steps) - failed, failed))
        return failed == 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def tree(directory):
    """Every file below `directory` with its bytes."""
    files = {}
    for base, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, directory)] = f.read()
    return files


def check_rerun(guide, paths, day, example, good):
    """The problems of the re-run recipe on a day directory where broken.csv failed."""
    # The CSV recipe is the block that runs Caddow; the X12 one beside it needs descriptions
    # of a trading partner's own and is not run here.
    blocks = [body for language, body in fenced_blocks(section(guide, "### Running one failed file again"))
              if language == "sh" and "Caddow " in body]
    if len(blocks) != 1:
        return ["\"Running one failed file again\" holds %d Caddow commands blocks, not one" % len(blocks)]
    others = {name: tree(os.path.join(day, "out", name)) for name in good}
    # The broken file is mended; its failed run left its output directory behind.
    shutil.copy(example, os.path.join(day, "incoming", "broken.csv"))
    script = re.sub(r"^DAY=.*$", "DAY=" + day, paths.apply(blocks[0]), flags=re.M)
    run = subprocess.run(["bash", "-c", script], cwd=day, env=paths.environment(), capture_output=True, text=True,
                         check=False)
    problems = []
    if "exit status 0" not in run.stdout:
        problems.append("the re-run did not succeed:\n" + run.stdout + run.stderr)
    if tree(os.path.join(day, "out", "broken")) != tree(os.path.join(day, "alone", good[0])):
        problems.append("out/broken differs from a run of its own after the re-run")
    with open(os.path.join(day, "logs", "broken.log")) as f:
        if not f.read().endswith("Normal completion\n"):
            problems.append("logs/broken.log does not end with Normal completion after the re-run")
    if {name: tree(os.path.join(day, "out", name)) for name in good} != others:
        problems.append("the re-run changed the outputs of other files")
    return problems


def check_batch(guide, paths):
    blocks = [body for language, body in fenced_blocks(section(guide, "### One host")) if language == "sh"]
    if not blocks:
        sys.exit("check-guide: no commands under \"One host\"")
    example = os.path.join(paths.examples, "csv", "order-lines.csv")
    description = os.path.join(paths.examples, "csv", "OrderLines.xml")
    good = ["orders-%d" % n for n in range(1, 7)]
    failed = 0
    for number, commands in enumerate(blocks, 1):
        day = tempfile.mkdtemp(prefix="tavconv-batch-")
        try:
            os.mkdir(os.path.join(day, "incoming"))
            for name in good:
                shutil.copy(example, os.path.join(day, "incoming", name + ".csv"))
            # The broken file fails at its last line, after documents and partner
            # directories of the lines before it: what a re-run must not run into.
            shutil.copy(example, os.path.join(day, "incoming", "broken.csv"))
            with open(os.path.join(day, "incoming", "broken.csv"), "a") as f:
                f.write('C9,SO-9,20240101,1,X,"text"after the quote\n')
            script = re.sub(r"^DAY=.*$", "DAY=" + day, paths.apply(commands), flags=re.M)
            run = subprocess.run(["bash", "-c", script], cwd=day, env=paths.environment(),
                                 capture_output=True, text=True, check=False)
            problems = []
            if set(os.listdir(os.path.join(day, "out"))) != set(good + ["broken"]):
                problems.append("output directories: %s" % sorted(os.listdir(os.path.join(day, "out"))))
            # Each good file: the same documents as a run of its own.
            for name in good:
                alone = os.path.join(day, "alone", name)
                os.makedirs(alone)
                subprocess.run(["Caddow", example, alone, description], env=paths.environment(),
                               capture_output=True, check=True)
                diff = subprocess.run(["diff", "-r", alone, os.path.join(day, "out", name)],
                                      capture_output=True, text=True, check=False)
                if diff.returncode != 0:
                    problems.append("%s differs from a run of its own:\n%s" % (name, diff.stdout))
                with open(os.path.join(day, "logs", name + ".log")) as f:
                    if not f.read().endswith("Normal completion\n"):
                        problems.append("logs/%s.log does not end with Normal completion" % name)
            with open(os.path.join(day, "logs", "broken.log")) as f:
                if "Abnormal Termination" not in f.read():
                    problems.append("logs/broken.log does not tell the failure")
            if not re.search(r"exit status [1-9]", run.stdout):
                problems.append("the recipe did not report the failed file:\n" + run.stdout + run.stderr)
            problems += check_rerun(guide, paths, day, example, good)
            if problems:
                failed += 1
                print("check-guide: batch recipe %d:\n  %s" % (number, "\n  ".join(problems)))
        finally:
            shutil.rmtree(day, ignore_errors=True)
    print("batch: %d passed, %d failed" % (len(blocks) - failed, failed))
    return failed == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["quick-start", "batch", "all"], nargs="?", default="all")
    parser.add_argument("--bin", help="the programs' directory of a build tree (default: the installed programs)")
    parser.add_argument("--show", action="store_true", help="print what the quick start prints, compare nothing")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "docs", "guide.md"), encoding="utf-8") as f:
        guide = f.read()
    paths = Paths(root, os.path.abspath(args.bin) if args.bin else None)
    if paths.bin_dir is None and shutil.which("Caddow") is None:
        sys.exit("check-guide: Caddow is not installed (or give --bin <build>/bin)")
    ok = True
    if args.what in ("quick-start", "all"):
        ok = check_quick_start(guide, paths, args.show) and ok
    if args.what in ("batch", "all") and not args.show:
        ok = check_batch(guide, paths) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
