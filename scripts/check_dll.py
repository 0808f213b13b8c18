"""Checks the 32-bit Windows DLL as it is shipped: stripped and small, importing exactly the functions of
packaging/dll-imports.txt, exporting exactly the two entry points, running no code of the plugin's own when
Windows loads it, carrying no unwind tables for the plugin's code, naming its debug file, and keeping its
version resource.

    python3 scripts/check_dll.py [DLL] [--debug FILE] [--junit FILE]
    python3 scripts/check_dll.py --checked [DLL] [--debug FILE] [--junit FILE]

DLL defaults to build/win32/kestrano_glsl.dll, the debug file to the DLL's name + ".debug". The symbols the
checks name come from the debug file; the DLL itself holds none. --checked checks the checked plugin
(default build/win32/checked/kestrano_glsl.dll): the same checks, its imports those of both
packaging/dll-imports.txt and packaging/checked-dll-imports.txt, its size bar its own.
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from results import Results  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINUTILS_PREFIX = "i686-w64-mingw32-"

MAX_SIZE = 64 * 1024
# The checked plugin carries the plugin and, beside it, what it needs to say what went wrong.
CHECKED_MAX_SIZE = 96 * 1024
MAX_KERNEL32_IMPORTS = 20
# What the DLL must never ask KERNEL32 for, whatever the allowlist says: creating, suspending or inspecting
# threads, installing exception handlers, measuring time. (The C runtime start-up's critical sections and its
# TlsGetValue are fine.)
FORBIDDEN_KERNEL32 = re.compile(r"Thread|Exception(Handler|Filter)|Tick|Time|PerformanceCounter")
EXPORTS = ["Kestrano_Init", "Kestrano_Query"]


class PeImage:
    """A 32-bit PE file, read for its headers, sections and the tables the checks look at."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path} is not a PE file")
        (_, section_count, _, self.symbol_table, self.symbol_count, optional_size, _) = \
            struct.unpack_from("<HHIIIHH", self.data, pe + 4)
        optional = pe + 24
        if struct.unpack_from("<H", self.data, optional)[0] != 0x10B:
            raise ValueError(f"{path} is not a 32-bit PE file")
        self.image_base = struct.unpack_from("<I", self.data, optional + 28)[0]
        directory_count = struct.unpack_from("<I", self.data, optional + 92)[0]
        self.directories = [struct.unpack_from("<II", self.data, optional + 96 + 8 * i)
                            for i in range(directory_count)]
        self.sections = []  # (name, virtual address, virtual size, file offset, size in the file)
        for i in range(section_count):
            raw_name, virtual_size, address, raw_size, raw_offset = \
                struct.unpack_from("<8sIIII", self.data, optional + optional_size + 40 * i)
            self.sections.append((self._section_name(raw_name), address, virtual_size, raw_offset, raw_size))

    def _section_name(self, raw_name):
        name = raw_name.rstrip(b"\0").decode()
        if name.startswith("/"):  # a long name, kept in the string table after the symbols
            strings = self.symbol_table + 18 * self.symbol_count
            start = strings + int(name[1:])
            name = self.data[start:self.data.index(b"\0", start)].decode()
        return name

    def read(self, rva, size):
        for _, address, virtual_size, raw_offset, raw_size in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                start = rva - address
                chunk = self.data[raw_offset + start:raw_offset + min(start + size, raw_size)]
                return chunk + b"\0" * (size - len(chunk))  # beyond the file's bytes, the section holds zeros
        raise ValueError(f"address {rva:#x} lies in no section")

    def word(self, rva):
        return struct.unpack("<I", self.read(rva, 4))[0]

    def string(self, rva):
        text = b""
        while not text.endswith(b"\0"):
            text += self.read(rva + len(text), 16)
        return text[:text.index(b"\0")].decode()

    def section(self, name):
        for section_name, address, virtual_size, _, _ in self.sections:
            if section_name == name:
                return self.read(address, virtual_size)
        return None

    def imports(self):
        """{DLL name in capitals: [function names]}."""
        rva, _ = self.directories[1]
        found = {}
        while rva:
            lookup, _, _, name, address_table = struct.unpack("<IIIII", self.read(rva, 20))
            if name == 0:
                break
            functions = found.setdefault(self.string(name).upper(), [])
            entry = lookup or address_table
            while self.word(entry):
                value = self.word(entry)
                functions.append(f"#{value & 0xFFFF}" if value & 0x80000000 else self.string(value + 2))
                entry += 4
            rva += 20
        return found

    def exports(self):
        """{name: address}."""
        rva, size = self.directories[0]
        if size == 0:
            return {}
        (_, _, _, _, _, _, _, name_count, functions, names, ordinals) = struct.unpack("<IIHHIIIIIII",
                                                                                      self.read(rva, 40))
        found = {}
        for i in range(name_count):
            ordinal = struct.unpack("<H", self.read(ordinals + 2 * i, 2))[0]
            found[self.string(self.word(names + 4 * i))] = self.image_base + self.word(functions + 4 * ordinal)
        return found

    def words_until_zero(self, address):
        """The 32-bit values from an absolute address up to the first zero."""
        values = []
        while self.word(address - self.image_base + 4 * len(values)):
            values.append(self.word(address - self.image_base + 4 * len(values)))
        return values

    def tls_callbacks(self):
        rva, size = self.directories[9] if len(self.directories) > 9 else (0, 0)
        if size == 0:
            return []
        callbacks = struct.unpack("<IIIIII", self.read(rva, 24))[3]
        return self.words_until_zero(callbacks) if callbacks else []


class Symbols:
    """The debug file's symbols: name and source location by address. The build maps the source folder to
    "." (top-level CMakeLists.txt), so the plugin's own code, and only it, is recorded with a relative path;
    the runtime's code has an absolute one or none."""

    def __init__(self, debug_file):
        listing = subprocess.run([BINUTILS_PREFIX + "nm", "-l", "--defined-only", debug_file],
                                 check=True, capture_output=True, text=True).stdout
        self.by_address = {}
        self.by_name = {}
        self.functions = []  # (address, name) of the plugin's own code
        for line in listing.splitlines():
            match = re.match(r"([0-9a-f]+) (\w) (\S+)(?:\t(.*))?$", line)
            if not match or match[3].startswith("."):  # section symbols name no function
                continue
            address, kind, name, location = int(match[1], 16), match[2], match[3], match[4] or ""
            self.by_name[name] = address
            known = self.by_address.get(address)
            if known is None or (location and not known[1]):
                self.by_address[address] = (name, location)
            if kind in "tT" and self.is_ours(location):
                self.functions.append((address, name))

    @staticmethod
    def is_ours(location):
        return bool(location) and not os.path.isabs(location.rsplit(":", 1)[0])

    def address_of(self, name):
        return self.by_name.get(name)

    def describe(self, address):
        name, location = self.by_address.get(address, (f"{address:#x}", ""))
        if self.is_ours(location):
            return f"{name} (the plugin's own: {os.path.normpath(location)})", True
        return name, False


def read_allowlist(paths):
    allowed = set()
    for path in paths:
        allowed |= read_allowlist_file(path)
    return allowed


def read_allowlist_file(path):
    allowed = set()
    with open(path) as f:
        for line in f:
            fields = line.split("#", 1)[0].split()
            if len(fields) == 2:
                allowed.add((fields[0].upper(), fields[1]))
            elif fields:
                raise ValueError(f"{path}: cannot read {line.strip()!r} (expected: DLL FUNCTION  # why)")
    return allowed


def project_version():
    with open(os.path.join(REPOSITORY, "CMakeLists.txt")) as f:
        return re.search(r"^project\(kestrano_glsl VERSION ([0-9.]+)", f.read(), re.M)[1]


def check_size(image, path, max_size):
    problems = []
    size = os.path.getsize(path)
    if size > max_size:
        problems.append(f"{size} bytes, more than {max_size}")
    debug_sections = [name for name, *_ in image.sections if name.startswith(".debug")]
    if debug_sections or image.symbol_count:
        problems.append(f"not stripped: {image.symbol_count} symbols, sections {' '.join(debug_sections)}")
    print(f"       {size} bytes")
    return problems


def check_imports(image, allowlist_paths):
    imports = image.imports()
    found = {(dll, name) for dll, names in imports.items() for name in names}
    allowed = read_allowlist(allowlist_paths)
    lists = " + ".join(os.path.relpath(path, REPOSITORY) for path in allowlist_paths)
    problems = [f"imports {dll} {name}, which {lists} does not allow" for dll, name in sorted(found - allowed)]
    problems += [f"no longer imports {dll} {name}: remove it from {lists}" for dll, name in sorted(allowed - found)]
    kernel32 = imports.get("KERNEL32.DLL", [])
    if len(kernel32) > MAX_KERNEL32_IMPORTS:
        problems.append(f"{len(kernel32)} KERNEL32 imports, more than {MAX_KERNEL32_IMPORTS}")
    problems += [f"imports KERNEL32 {name}: the DLL creates, suspends or inspects no thread, installs no "
                 f"exception handler and measures no time" for name in kernel32 if FORBIDDEN_KERNEL32.search(name)]
    for dll, names in sorted(imports.items()):
        print(f"       {dll} ({len(names)}): {' '.join(sorted(names))}")
    return problems


def check_exports(image, symbols):
    exports = image.exports()
    problems = []
    if sorted(exports) != EXPORTS:
        problems.append(f"exports {' '.join(sorted(exports)) or 'nothing'}; expected exactly {' '.join(EXPORTS)}")
    # The checks below tell the plugin's code from the runtime's by the debug file: it must describe the exports.
    if not all(symbols.describe(address)[1] for address in exports.values()):
        problems.append("the debug file does not describe the exports as the plugin's own code")
    return problems


def load_time_code(image, symbols):
    """Every function that runs when Windows loads the DLL, before the host calls it: the constructor list,
    the C runtime's initializer tables (process and thread-local), and the TLS callbacks."""
    entries = []
    ctor_list = symbols.address_of("___CTOR_LIST__")
    if ctor_list is None:
        raise ValueError("the debug file has no __CTOR_LIST__")
    # The list starts with -1 (its length unknown) and ends with zero.
    entries += [("constructor list", address) for address in image.words_until_zero(ctor_list + 4)]
    for table, first, last in (("C initializers", "___xi_a", "___xi_z"), ("C++ initializers", "___xc_a", "___xc_z"),
                               ("thread-local initializers", "___xd_a", "___xd_z")):
        start, end = symbols.address_of(first), symbols.address_of(last)
        if start is None or end is None:
            continue
        for slot in range(start + 4, end, 4):
            address = image.word(slot - image.image_base)
            if address:
                entries.append((table, address))
    entries += [("TLS callbacks", address) for address in image.tls_callbacks()]
    return entries


def check_load_time_code(image, symbols):
    problems = []
    for table, address in load_time_code(image, symbols):
        description, ours = symbols.describe(address)
        print(f"       {table}: {description}")
        if ours:
            problems.append(f"runs at load ({table}): {description}")
    return problems


def check_unwind_tables(image, dll_path, symbols):
    listing = subprocess.run([BINUTILS_PREFIX + "objdump", "--dwarf=frames", dll_path],
                             check=True, capture_output=True, text=True).stdout
    # objdump also shows the .debug_frame of the debug file the DLL names: that one is for debuggers only.
    eh_frame = re.search(r"Contents of the \.eh_frame section.*?(?=Contents of the |\Z)", listing, re.S)
    problems = []
    for start, end in re.findall(r"FDE cie=\w+ pc=([0-9a-f]+)\.\.([0-9a-f]+)", eh_frame[0] if eh_frame else ""):
        covered = [name for address, name in symbols.functions if int(start, 16) <= address < int(end, 16)]
        problems += [f"unwind table entry for the plugin's own {name}" for name in covered]
    if re.search(r"gcc_except_table", " ".join(name for name, *_ in image.sections)):
        problems.append("has an exception table section")
    return problems


def check_debug_link(image, debug_path):
    link = image.section(".gnu_debuglink")
    if link is None:
        return ["no .gnu_debuglink section"]
    name = link[:link.index(b"\0")].decode()
    crc = struct.unpack_from("<I", link, (len(name) + 4) // 4 * 4)[0]
    problems = []
    if name != os.path.basename(debug_path):
        problems.append(f"names the debug file {name}, not {os.path.basename(debug_path)}")
    with open(debug_path, "rb") as f:
        actual = zlib.crc32(f.read())
    if crc != actual:
        problems.append(f"the debug file's checksum is {actual:#010x}, the DLL expects {crc:#010x}")
    return problems


def fixed_versions(resources):
    """The numeric file and product versions of the version resource's fixed part (VS_FIXEDFILEINFO), each as
    four numbers; None where the resource has no fixed part."""
    start = resources.find(struct.pack("<I", 0xFEEF04BD))
    if start < 0:
        return None
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", resources, start + 8)
    return {"file": (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF),
            "product": (product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF)}


def check_version_resource(image):
    rva, size = image.directories[2]
    resources = image.read(rva, size)
    text = resources.decode("utf-16-le", errors="replace")
    values = {key: (re.search(key + r"\x00+([^\x00]+)", text) or [None, None])[1]
              for key in ("FileVersion", "ProductVersion", "ProductName", "FileDescription")}
    numbers = fixed_versions(resources) or {}
    print("       " + ", ".join([f"{key} {value!r}" for key, value in values.items()] +
                                [f"{kind} numbers {'.'.join(map(str, n))}" for kind, n in numbers.items()]))
    version = project_version()
    problems = [f"{key} is {values[key]!r}, the project's version is {version}"
                for key in ("FileVersion", "ProductVersion") if values[key] != version]
    problems += [f"no {key}" for key in ("ProductName", "FileDescription") if not values[key]]
    # The numbers Windows shows in a file's properties: the project's version, then 0 for the build.
    expected = tuple(int(part) for part in version.split(".")) + (0,)
    if not numbers:
        problems.append("no numeric file and product versions")
    else:
        problems += [f"the numeric {kind} version is {'.'.join(map(str, n))}, the project's version is {version}"
                     for kind, n in numbers.items() if n != expected]
    return problems


def check_no_build_paths(paths):
    source = REPOSITORY.encode()
    return [f"{path} holds the build machine's path {REPOSITORY}" for path in paths
            if source in open(path, "rb").read()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dll", nargs="?")
    parser.add_argument("--checked", action="store_true", help="the DLL is the checked plugin")
    parser.add_argument("--debug", help="the debug file (default: the DLL's name + .debug)")
    parser.add_argument("--junit", help="write the results here for scripts/summarise_results.py")
    args = parser.parse_args()
    allowlists = [os.path.join(REPOSITORY, "packaging/dll-imports.txt")]
    if args.checked:
        dll = args.dll or os.path.join(REPOSITORY, "build/win32/checked/kestrano_glsl.dll")
        allowlists.append(os.path.join(REPOSITORY, "packaging/checked-dll-imports.txt"))
        max_size, suite = CHECKED_MAX_SIZE, "checked_dll"
    else:
        dll = args.dll or os.path.join(REPOSITORY, "build/win32/kestrano_glsl.dll")
        max_size, suite = MAX_SIZE, "dll"
    debug = args.debug or dll + ".debug"

    image = PeImage(dll)
    symbols = Symbols(debug)
    results = Results(suite)
    results.case(f"stripped_and_at_most_{max_size // 1024}_KiB", check_size(image, dll, max_size))
    results.case("imports_exactly_the_allowlist", check_imports(image, allowlists))
    results.case("exports_exactly_the_two_entry_points", check_exports(image, symbols))
    results.case("runs_no_code_of_its_own_at_load", check_load_time_code(image, symbols))
    results.case("no_unwind_tables_for_plugin_code", check_unwind_tables(image, dll, symbols))
    results.case("names_its_debug_file", check_debug_link(image, debug))
    results.case("keeps_its_version_resource", check_version_resource(image))
    results.case("holds_no_build_paths", check_no_build_paths([dll, debug]))
    if args.junit:
        results.write(args.junit)
    sys.exit(1 if results.failed() else 0)


if __name__ == "__main__":
    main()
