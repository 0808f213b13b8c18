"""Runs the main job as its users do: scripts/run.sh from a folder of their own with file names relative to
it, a second run while a live preview of the first is still open, which must leave that preview running,
and its output as a Linux program reads it (lines ending in LF, the tool's exit status). Needs the X display the test script provides (scripts/display.sh).

    python3 scripts/check_main_job.py [--results FOLDER]
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from results import Results  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN = os.path.join(REPOSITORY, "scripts", "run.sh")
# Long enough for Wine to start a program on a loaded machine, short enough to fail a broken run quickly.
PREVIEW_START_SECONDS = 120


def run_from(folder, *arguments):
    return subprocess.run(["bash", RUN, *arguments], cwd=folder, capture_output=True, text=True)


def relative_names(work):
    problems = []
    shutil.copy(os.path.join(REPOSITORY, "examples", "gradient.frag"), os.path.join(work, "mine.frag"))
    os.mkdir(os.path.join(work, "out"))
    run = run_from(work, "mine.frag", "--png", "out/mine.png", "--size", "16x16")
    if run.returncode != 0:
        problems.append(f"exit status {run.returncode}: {run.stdout}{run.stderr}")
    if "fragment mine.frag: compiled yes" not in run.stdout:
        problems.append(f"the report does not name mine.frag as given: {run.stdout}")
    if not os.path.isfile(os.path.join(work, "out", "mine.png")):
        problems.append("out/mine.png was not written in the folder run.sh was run in")
    return problems


def lines_end_in_lf_and_the_status_is_the_tools(work):
    """Read on Linux, a Windows program's lines end in LF like every other's, on both streams, and the exit
    status is shadercheck's own."""
    problems = []
    shutil.copy(os.path.join(REPOSITORY, "examples", "broken.frag"), os.path.join(work, "broken.frag"))
    for arguments, status in ((["broken.frag"], 1), (["broken.frag", "--size", "0x0"], 2)):
        run = subprocess.run(["bash", RUN, *arguments], cwd=work, capture_output=True)
        if run.returncode != status:
            problems.append(f"{arguments}: exit status {run.returncode}, not {status}")
        for name, stream in (("output", run.stdout), ("error stream", run.stderr)):
            if b"\r" in stream:
                problems.append(f"{arguments}: the {name} holds CR: {stream[:200]!r}")
        if status == 1 and not any(line.endswith(b"compiled no") for line in run.stdout.split(b"\n")):
            problems.append(f"{arguments}: no line ends in 'compiled no': {run.stdout[:400]!r}")
    return problems


def preview_outlives_another_run(work):
    """A preview that stays open until it is stopped here, and a check run beside it."""
    problems = []
    shutil.copy(os.path.join(REPOSITORY, "examples", "plasma.frag"), os.path.join(work, "live.frag"))
    preview = subprocess.Popen(["bash", RUN, "live.frag", "--window"], cwd=work, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)
    try:
        seen = ""
        deadline = time.monotonic() + PREVIEW_START_SECONDS
        while "program  linked yes" not in seen and time.monotonic() < deadline and preview.poll() is None:
            seen += preview.stdout.readline()
        if "program  linked yes" not in seen:
            return [f"the preview did not start: {seen}"]
        check = run_from(work, "live.frag")
        if check.returncode != 0:
            problems.append(f"the second run failed with status {check.returncode}: {check.stdout}{check.stderr}")
        time.sleep(2)  # what the second run might stop would be gone by now
        if preview.poll() is not None:
            problems.append(f"the preview ended with status {preview.returncode} when the second run did: "
                            f"{seen}{preview.stdout.read()}")
    finally:
        stop_group(preview)
    return problems


def stop_group(process):
    """Ends the run and everything it started, Wine's program among them."""
    for sent in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sent)
        except ProcessLookupError:
            break
        for _ in range(100):
            try:
                os.killpg(process.pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.1)
    process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results")
    arguments = parser.parse_args()
    results = Results("main_job")
    with tempfile.TemporaryDirectory() as work:
        results.case("resolves_file_names_from_the_folder_it_is_run_in", relative_names(work))
        results.case("leaves_a_running_preview_open", preview_outlives_another_run(work))
        results.case("ends_lines_in_lf_with_the_tools_exit_status", lines_end_in_lf_and_the_status_is_the_tools(work))
    if arguments.results:
        results.write(os.path.join(arguments.results, "main_job.xml"))
    sys.exit(1 if results.failed() else 0)


if __name__ == "__main__":
    main()
