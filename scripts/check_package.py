"""Tries the release as a user gets it: checks the files beside the zip, unpacks the zip into an empty
folder, checks the DLL in it (scripts/check_dll.py), and runs every shadercheck command of INSTALL.txt from
the unpacked folder under Wine, in a fresh Wine prefix, with this repository (and so the build tree) out of
reach: hidden under an empty private mount, which needs root. Where no private mount namespace can be had
(a chroot whose root is no mount point, a container without the privilege), the unpacked copy, which lies
outside the repository, runs with the repository in place, and the output says so.

    python3 scripts/check_package.py [RELEASE_FOLDER] [--results FOLDER]

RELEASE_FOLDER defaults to build/release, as scripts/package.sh leaves it. KESTRANO_NO_PRIVATE_MOUNT=1 takes
the way without the private mount even where one can be had.
"""
import argparse
import glob
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from results import Results  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEBUG_FILE = "kestrano_glsl.dll.debug"
# The checked DLL, as the package holds it and as shadercheck's --plugin names it from the unpacked folder.
CHECKED_DLL = "checked/kestrano_glsl.dll"
CHECKED_DEBUG_FILE = "checked/kestrano_glsl.dll.debug"
# The frame the README shows was drawn by the command INSTALL.txt gives for a PNG; the package's own DLL
# and tool must draw the same.
REFERENCE_FRAME = os.path.join(REPOSITORY, "docs/images/plasma.png")
# The reference was drawn by Mesa's llvmpipe too; on a processor with other vector units its rounding may
# differ by a step.
FRAME_TOLERANCE = 2


def check_checksums(release, zip_path):
    problems = []
    listed = {}
    with open(os.path.join(release, "SHA256SUMS")) as f:
        for line in f:
            digest, name = line.split()
            listed[name] = digest
    expected = {os.path.basename(zip_path), DEBUG_FILE, CHECKED_DEBUG_FILE}
    if set(listed) != expected:
        problems.append(f"SHA256SUMS lists {sorted(listed)}, expected {sorted(expected)}")
    for name, digest in listed.items():
        with open(os.path.join(release, name), "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != digest:
                problems.append(f"{name} does not match its checksum")
    return problems


def check_entries(zip_path):
    """One date for every entry, no extra fields: what makes two packages of one commit the same bytes."""
    with zipfile.ZipFile(zip_path) as archive:
        entries = archive.infolist()
    problems = []
    dates = {entry.date_time for entry in entries}
    if len(dates) != 1:
        problems.append(f"the entries carry {len(dates)} dates: {sorted(dates)}")
    problems += [f"{entry.filename} has extra fields" for entry in entries if entry.extra]
    names = [entry.filename for entry in entries]
    if names != sorted(names):
        problems.append("the entries are not in name order")
    return problems


def install_note_items(install_text):
    """The items of the note's "What is in this package" list (a folder ends with a backslash)."""
    section = install_text.split("What is in this package", 1)[1]
    return re.findall(r"^(\S+) {2,}\S", section, re.M)


def check_contents(root, install_text):
    listed = install_note_items(install_text)
    problems = [f"INSTALL.txt lists {item}, which the package lacks" for item in listed
                if not os.path.exists(os.path.join(root, item.replace("\\", "/")))]
    present = {name + ("\\" if os.path.isdir(os.path.join(root, name)) else "") for name in os.listdir(root)}
    problems += [f"the package holds {item}, which INSTALL.txt does not list" for item in
                 sorted(present - set(listed) - {"INSTALL.txt"})]
    if not install_text.endswith("\r\n"):
        problems.append("INSTALL.txt does not have Windows line ends")
    return problems


def install_note_commands(install_text):
    """The shadercheck commands the note shows; a live preview is tried for a few frames (a user ends it)."""
    commands = [line.split() for line in install_text.splitlines() if line.startswith("    shadercheck.exe ")]
    for command in commands:
        if "--window" in command and "--frames" not in command:
            command += ["--frames", "5"]
    return commands


def on_checked_dll(command):
    """The command again with the checked DLL swapped in, its frame written beside the first one's."""
    checked = list(command)
    if "--png" in checked:
        checked[checked.index("--png") + 1] = "checked-" + checked[checked.index("--png") + 1]
    return checked + ["--plugin", CHECKED_DLL.replace("/", "\\")]


# Lines of the isolated run that cover this repository with an empty tmpfs in the run's mount namespace.
HIDE_REPOSITORY = [
    f"mount -t tmpfs -o size=1m,mode=0755 kestrano-hidden '{REPOSITORY}'",
    f"if [ -e '{REPOSITORY}/CMakeLists.txt' ]; then echo 'the repository is still reachable'; exit 3; fi",
]


def hiding_refused():
    """Why the repository cannot be hidden under a private mount here (unshare's or mount's own words), or
    None when it can."""
    if os.environ.get("KESTRANO_NO_PRIVATE_MOUNT") == "1":
        return "KESTRANO_NO_PRIVATE_MOUNT=1"
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "bash", "-c", "\n".join(HIDE_REPOSITORY)],
                           capture_output=True, text=True)
    return None if probe.returncode == 0 else probe.stderr.strip() or f"exit status {probe.returncode}"


def run_unpacked(root, commands, work, hidden):
    """Runs the commands in the unpacked folder under Wine; `hidden`: in a private mount namespace where an
    empty tmpfs covers this repository, so that neither the build tree nor the sources can be reached,
    whatever a path says. The Wine prefix is a fresh one in the scratch folder, and its server is started
    within the run (Wine opens files in its server), then stopped there. Each command's output and exit
    status go to the scratch folder."""
    lines = ["set -u", f"source '{REPOSITORY}/scripts/display.sh'"]
    if hidden:
        lines += HIDE_REPOSITORY
    lines += [
        f"export WINEPREFIX='{work}/wineprefix' WINEDEBUG=-all MESA_SHADER_CACHE_DISABLE=true",
        # No crash dialog: a program that crashes ends at once rather than wait for a debugger.
        "export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d'",
        f"cd '{root}'",
        "wineboot -i >/dev/null 2>&1; wineserver -w",
    ]
    for i, command in enumerate(commands):
        arguments = " ".join("'" + argument + "'" for argument in command)
        lines.append(f"wine {arguments} >'{work}/output{i}' 2>&1; echo $? >'{work}/status{i}'")
    lines.append("wineserver -k; wineserver -w")
    namespace = ["unshare", "--mount", "--propagation", "private"] if hidden else []
    subprocess.run(namespace + ["bash", "-c", "\n".join(lines)], check=True)


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    position, header, compressed = 8, None, b""
    while position < len(data):
        length, kind = struct.unpack_from(">I4s", data, position)
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"{path}: not 8-bit RGBA without interlacing")
    raw, stride, rows = zlib.decompress(compressed), 4 * width, []
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, up_left = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - up_left), 2, up_left))[2]
                line[x] = (line[x] + nearest) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def check_frame(path, reference_path):
    if not os.path.exists(path):
        return [f"no frame at {path}"]
    width, height, rows = read_png(path)
    reference_width, reference_height, reference_rows = read_png(reference_path)
    if (width, height) != (reference_width, reference_height):
        return [f"the frame is {width}x{height}, the README's {reference_width}x{reference_height}"]
    if len(set(rows)) < height // 2:
        return ["the frame is nearly uniform"]
    worst = max(abs(a - b) for row, reference in zip(rows, reference_rows) for a, b in zip(row, reference))
    if worst > FRAME_TOLERANCE:
        return [f"the frame differs from the README's by up to {worst} in a colour channel"]
    return []


def check_report(output, root, command):
    """The report names the DLL of the unpacked folder (or the --plugin given), both stages compiled and the
    program linked."""
    dll = "Z:" + os.path.join(root, "kestrano_glsl.dll").replace("/", "\\")
    if "--plugin" in command:
        dll = command[command.index("--plugin") + 1]
    problems = []
    plugin = re.search(r"^plugin +(.*?): ", output, re.M)
    if not plugin or plugin[1].lower() != dll.lower():
        problems.append(f"loaded {plugin[1] if plugin else 'no plugin'}, not {dll}")
    for stage in ("vertex", "fragment"):
        if not re.search(rf"^{stage} +.+: compiled yes$", output, re.M):
            problems.append(f"the {stage} stage did not compile")
    if not re.search(r"^program +linked yes", output, re.M):
        problems.append("the program did not link")
    return problems


def check_command_run(command, work, index, root):
    """The exit status, report and frame of one command of the isolated run."""
    with open(os.path.join(work, f"output{index}"), errors="replace") as f:
        output = f.read()
    with open(os.path.join(work, f"status{index}")) as f:
        status = int(f.read())
    print(output, end="")
    problems = [f"exit status {status}"] if status != 0 else []
    problems += check_report(output, root, command)
    if "--png" in command:
        problems += check_frame(os.path.join(root, command[command.index("--png") + 1]), REFERENCE_FRAME)
    return [f"{' '.join(command)}: {problem}" for problem in problems]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("release", nargs="?", default=os.path.join(REPOSITORY, "build/release"))
    parser.add_argument("--results", help="write the results into this folder for scripts/summarise_results.py")
    args = parser.parse_args()
    release = os.path.abspath(args.release)
    zips = glob.glob(os.path.join(release, "kestrano_glsl-*.zip"))
    if len(zips) != 1:
        sys.exit(f"check_package: expected one kestrano_glsl-*.zip in {release}, found {len(zips)}")
    zip_path = zips[0]

    results = Results("package")
    results.case("checksums_beside_the_zip", check_checksums(release, zip_path))
    results.case("entries_carry_one_date_in_one_order", check_entries(zip_path))

    work = tempfile.mkdtemp(prefix="kestrano-package-")
    if os.path.commonpath([work, REPOSITORY]) == REPOSITORY:
        sys.exit(f"check_package: the scratch folder {work} lies in the repository, which the run hides")
    try:
        subprocess.run(["unzip", "-q", zip_path, "-d", os.path.join(work, "unpacked")], check=True)
        root = os.path.join(work, "unpacked", os.path.basename(zip_path)[:-len(".zip")])
        with open(os.path.join(root, "INSTALL.txt"), newline="") as f:
            install_text = f.read()
        results.case("holds_what_INSTALL_txt_lists", check_contents(root, install_text))

        dll_checked = True
        for dll, debug, kind in (("kestrano_glsl.dll", DEBUG_FILE, []),
                                 (CHECKED_DLL, CHECKED_DEBUG_FILE, ["--checked"])):
            dll_check = [sys.executable, os.path.join(REPOSITORY, "scripts/check_dll.py"), *kind,
                         os.path.join(root, dll), "--debug", os.path.join(release, debug)]
            if args.results:
                dll_check += ["--junit", os.path.join(args.results, ("checked_" if kind else "") + "dll.xml")]
            dll_checked = subprocess.run(dll_check).returncode == 0 and dll_checked

        commands = install_note_commands(install_text)
        commands += [on_checked_dll(command) for command in commands]
        problems = [] if commands else ["INSTALL.txt shows no shadercheck command"]
        refused = hiding_refused()
        if refused:
            print(f"package: no private mount to hide the repository ({refused}): the unpacked copy in {work}, "
                  f"outside the repository, runs with {REPOSITORY} still in place")
        try:
            run_unpacked(root, commands, work, hidden=not refused)
        except subprocess.CalledProcessError as error:
            problems.append(f"the isolated run failed (exit status {error.returncode}): see the lines above")
        else:
            for i, command in enumerate(commands):
                problems += check_command_run(command, work, i, root)
        results.case("runs_from_the_unpacked_folder_as_INSTALL_txt_says", problems)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if args.results:
        results.write(os.path.join(args.results, "package.xml"))
    sys.exit(1 if results.failed() or not dll_checked else 0)


if __name__ == "__main__":
    main()
