#!/usr/bin/env python3
"""Writes the call fuzzer's seed inputs into fuzz/corpus/ (or the directory given): short call sequences a
host program makes, and the hostile ones that matter, in the format fuzz/input_reader.h reads.

    python3 fuzz/make_corpus.py [DIRECTORY] [--commandref PROGRAM] [--check]

A seed is a list of calls; each call names its command and gives one encoded value per parameter, left to
right. The values say how they are encoded: I(int), F(float), S(text), P(prepared path), V(text, capacity)
for a by-reference string, A(dimensions, elements) for an array. Set KESTRANO_FUZZ_TRACE=1 when running the
fuzzer on a seed to see the calls it decodes. Files named found-* are inputs the fuzzer found; they are
kept as they are and never written here.

The registrations, the GL entry points and the GL constants come from the plugin itself, through
`commandref --vocabulary` (built with the native preset unless --commandref names the program). --check
writes nothing and exits with 1 when the seeds in DIRECTORY are not exactly what this script writes.
"""
import argparse
import filecmp
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(REPOSITORY, "fuzz", "corpus")


def built_commandref():
    """The native build's commandref, brought up to date."""
    for step in (["cmake", "--preset", "native"], ["cmake", "--build", "--preset", "native", "--target", "commandref"]):
        subprocess.run(step, cwd=REPOSITORY, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(REPOSITORY, "build", "native", "commandref")


# A parameter's kind as a letter: i f s by value, I F S by reference; arrays a1 a2 (integers) and f1 f2
# (floats), each after a comma.
def kind_letters(param):
    if param["dimensions"]:
        return "," + {"integer": "a", "float": "f"}[param["type"]] + str(param["dimensions"])
    letter = {"integer": "i", "float": "f", "string": "s"}[param["type"]]
    return letter.upper() if param["byRef"] else letter


def load_vocabulary(commandref):
    """(commands as (name, kinds) in registration order: a command's position is its index plus one; the GL
    entry points in their list's order; the GL constants by name without "GL_")."""
    listing = json.loads(subprocess.run([commandref, "--vocabulary"], check=True, capture_output=True,
                                        text=True).stdout)
    commands = [(c["name"], "".join(kind_letters(p) for p in c["params"])) for c in listing["commands"]]
    constants = {c["name"][len("GL_"):]: c["value"] for c in listing["integerConstants"]}
    return commands, listing["entryPoints"], constants


# The plugin's vocabulary, as main() reads it from commandref.
COMMANDS, ENTRY_POINTS, GL = [], [], {}
RESTORE_ALL = 0xFF

# The prepared paths (call_fuzzer.cpp, PreparedDirectory): each relative name, then the same name under the
# prepared directory, in this order; then the extra ones.
RELATIVE_NAMES = ["lf.glsl", "crlf.glsl", "cr.glsl", "bom.glsl", "bom_only.glsl", "bom_cut.glsl", "empty.glsl",
                  "zero.glsl", "zero_first.glsl", "breaks.glsl", "cr_last.glsl", "sub\\inner.glsl",
                  "sub/inner.glsl", "missing.glsl", "dir.glsl", "sub", "..", ".", ""]
EXTRA_PATHS = ["backslashed directory", "backslashed crlf.glsl", "missing directory", "10000 characters",
               "10000 characters/lf.glsl", "/", "4095 characters", "4096 characters"]

INT32_MAX = 2**31 - 1
INT32_MIN = -2**31

PADS = [0, 1, 15, 16, 255, 256, 4095, 4096, 4097, 10000, 65536]


def I(value):
    """An integer: the shortest encoding that holds it."""
    if -128 <= value <= 127:
        return bytes([0]) + struct.pack("<b", value)
    if -32768 <= value <= 32767:
        return bytes([1]) + struct.pack("<h", value)
    return bytes([2]) + struct.pack("<i", value)


def F(value):
    """A float parameter, as a double (NaN, infinities and values past the float range included)."""
    if isinstance(value, int) and -128 <= value <= 127:
        return bytes([0]) + struct.pack("<b", value)
    return bytes([2]) + struct.pack("<d", value)


def S(literal, pad=0):
    """A string: up to 255 literal bytes, then `pad` copies of the last one (pad one of PADS)."""
    data = literal.encode("latin-1") if isinstance(literal, str) else literal
    assert len(data) <= 255 and pad in PADS
    return bytes([len(data)]) + data + bytes([PADS.index(pad)])


def P(name, absolute=False):
    """A prepared path for SetShaderPath or LoadShaderSource."""
    if name in EXTRA_PATHS:
        return bytes([2 * len(RELATIVE_NAMES) + EXTRA_PATHS.index(name)])
    return bytes([2 * RELATIVE_NAMES.index(name) + (1 if absolute else 0)])


def V(literal, capacity, pad=0):
    """A by-reference string: its initial text and its capacity."""
    return S(literal, pad) + I(capacity)


def A(dimensions, elements=(), kind="i"):
    """An array: its dimensions, then its first elements (the rest follow the fuzzer's pattern)."""
    assert len(elements) <= 255
    out = b"".join(I(size) for size in dimensions) + bytes([len(elements)])
    return out + b"".join(struct.pack("<f" if kind == "f" else "<i", e) for e in elements)


def knobs(is_answer=1, object_param=0, name_length=0, listed=0, answer=0):
    return bytes([is_answer]) + I(object_param) + I(name_length) + I(listed) + I(answer)


def call(name, *args, overload=1, entry=None, gl=None):
    """One call of the `overload`th registration of `name`; `entry` toggles an entry point (or RESTORE_ALL)
    first, `gl` sets the worst GL's answers from this call on."""
    positions = [i for i, (n, _) in enumerate(COMMANDS) if n == name]
    position = positions[overload - 1]
    kinds = parameter_kinds(COMMANDS[position][1])
    assert len(kinds) == len(args), f"{name}: {len(kinds)} parameters, {len(args)} given"
    op = position
    extra = b""
    if entry is not None:
        op |= 0x40
        extra += bytes([RESTORE_ALL if entry == RESTORE_ALL else ENTRY_POINTS.index(entry)])
    if gl is not None:
        op |= 0x80
        extra += gl
    return bytes([op]) + extra + b"".join(args)


NAN = float("nan")
INF = math.inf


def seeds():
    s = {}
    s["compile-and-log"] = [
        call("CreateVertexShader", gl=knobs(answer=3)),
        call("ShaderSource", I(3), S("void main(){gl_Position=vec4(0.0);}\n")),
        call("glCompileShader", I(3)),
        call("glGetShaderiv", I(3), I(GL["COMPILE_STATUS"]), I(0), gl=knobs(object_param=1)),
        call("GetShaderInfoLog", I(3), gl=knobs(object_param=40)),
        call("GetShaderSource", I(3), gl=knobs(object_param=37)),
    ]
    s["logs-of-every-length"] = [
        call("GetShaderInfoLog", I(1), gl=knobs(object_param=n)) for n in (0, 1, 2, -1, INT32_MIN, 4096, 1 << 20)
    ] + [call("GetProgramInfoLog", I(1), gl=knobs(object_param=n)) for n in (0, 1, -7, 65536)]
    s["log-of-a-name-that-is-no-shader"] = [
        call("GetShaderInfoLog", I(123456), gl=knobs(is_answer=0, object_param=50)),
        call("GetShaderSource", I(0), gl=knobs(is_answer=0, object_param=50)),
        call("GetShaderSource", I(7), gl=knobs(is_answer=0x80, object_param=9)),
    ]
    s["program-link-and-list"] = [
        call("glCreateProgram", gl=knobs(answer=5)),
        call("glAttachShader", I(5), I(1)),
        call("glAttachShader", I(5), I(2)),
        call("glLinkProgram", I(5)),
        call("glGetProgramiv", I(5), I(GL["LINK_STATUS"]), I(0), gl=knobs(object_param=1)),
        call("GetAttachedShaders", I(5), A([2]), gl=knobs(object_param=2, listed=2)),
        call("glValidateProgram", I(5)),
        call("glUseProgram", I(5)),
        call("glDetachShader", I(5), I(2)),
        call("glDeleteProgram", I(5)),
    ]
    s["attached-shaders-array-sizes"] = [
        call("GetAttachedShaders", I(5), A([size]), gl=knobs(object_param=count, listed=listed))
        for size, count, listed in [(0, 3, 3), (1, 3, 3), (5, 3, 3), (20, 20, 20), (3, 18, 18), (-1, 4, 4),
                                    (4, 4, 0), (4, 2, 9), (4, -1, 0), (2, 1 << 20, 1 << 20)]
    ]
    s["uniform-setters-odd-floats"] = [
        call("glGetUniformLocation", I(5), S("colour"), gl=knobs(answer=2)),
        call("glUniform1f", I(2), F(NAN)),
        call("glUniform2f", I(2), F(INF), F(-INF)),
        call("glUniform3f", I(2), F(1e300), F(-1e-300), F(3.4028235677973366e38)),
        call("glUniform4f", I(-1), F(0.5), F(-0.0), F(16777217.0), F(5e-324)),
        call("glUniform1i", I(INT32_MAX), I(INT32_MIN)),
        call("glUniform4i", I(-1), I(1), I(2), I(3), I(4)),
    ]
    s["matrix-counts"] = [
        call("glUniformMatrix4fv", I(0), I(count), I(transpose), A(dims, [1.5, NAN, -INF], kind="f"))
        for count, transpose, dims in [(1, 0, [4, 4]), (INT32_MAX, 1, [8, 4]), (-5, 0, [4, 4]), (0, 0, [4, 4]),
                                       (2, 0x101, [4, 4]), (1, 0, [0, 4]), (1, 0, [1, 1]), (3, 0, [1, 48]),
                                       (1, 0, [-1, 16]), (0x08000000, 0, [16, 16]), (1, 256, [15, 1])]
    ]
    s["uniform-getters"] = [
        call("glGetUniformiv", I(5), I(0), I(7)),
    ] + [
        call("glGetUniformiv", I(5), I(0), A([size]), overload=2) for size in (0, 1, 16, 17, 4096, -3)
    ] + [
        call("glGetUniformfv", I(5), I(0), F(1.0)),
    ] + [
        call("glGetUniformfv", I(5), I(0), A(dims, kind="f"), overload=3)
        for dims in ([0, 0], [1, 1], [4, 4], [5, 5], [0, INT32_MAX], [-1, INT32_MAX], [INT32_MAX, 0], [64, 64])
    ] + [
        call("glGetUniformiv", I(5), I(0), A(dims), overload=3) for dims in ([2, 8], [1, 0])
    ] + [
        call("glGetUniformfv", I(5), I(0), A([size], kind="f"), overload=2) for size in (0, 1, 16)
    ]
    s["active-uniform-buffer-sizes"] = [
        call("glGetActiveUniform", I(5), I(0), I(buf), I(0), I(0), I(0), V("", capacity),
             gl=knobs(object_param=1, name_length=name, answer=GL["FLOAT_VEC4"]))
        for buf, capacity, name in [(INT32_MAX, 255, 8), (-1, 255, 8), (0, 255, 8), (1, 0, 8), (4096, 0, 5000),
                                    (4097, 10, 5000), (256, 255, 300), (16, 65536, 3), (INT32_MIN, 5, 5)]
    ]
    s["active-attrib-buffer-sizes"] = [
        call("glGetActiveAttrib", I(5), I(index), I(buf), I(9), I(9), I(9), V("previous", capacity),
             gl=knobs(object_param=4, name_length=name, answer=GL["FLOAT_MAT4"]))
        for index, buf, capacity, name in [(0, 64, 0, 8), (INT32_MAX, INT32_MAX, 3, 4095), (-1, 0, 0, 0),
                                           (1, 4095, 4095, 4095), (2, 2, 1, 10)]
    ]
    s["vertex-attribs"] = [
        call("glBindAttribLocation", I(5), I(1), S("position")),
        call("glGetAttribLocation", I(5), S("position"), gl=knobs(answer=1)),
        call("glEnableVertexAttribArray", I(1)),
        call("glVertexAttrib1f", I(1), F(NAN)),
        call("glVertexAttrib2f", I(1), F(1), F(2)),
        call("glVertexAttrib3f", I(INT32_MAX), F(INF), F(0), F(-1)),
        call("glVertexAttrib4f", I(0), F(1e300), F(-1e300), F(0.25), F(1)),
        call("glDisableVertexAttribArray", I(1)),
        call("wglSwapIntervalEXT", I(-1), gl=knobs(answer=1)),
    ] + [
        call("glVertexAttrib4fv", I(1), A([size], [7.5, NAN, -2.0, INF, 9.0][:max(size, 0)], kind="f"))
        for size in (0, 1, 2, 3, 4, 5, -1)
    ]
    s["vertex-attrib-getters"] = [
        call("glGetVertexAttribiv", I(1), I(GL["CURRENT_VERTEX_ATTRIB"]), I(0)),
        call("glGetVertexAttribfv", I(1), I(GL["CURRENT_VERTEX_ATTRIB"]), F(0)),
    ] + [
        call("glGetVertexAttribiv", I(1), I(GL["VERTEX_ATTRIB_ARRAY_ENABLED"]), A([size]), overload=2)
        for size in (0, 1, 4, 5, 4096)
    ] + [
        call("glGetVertexAttribfv", I(INT32_MAX), I(-1), A([size], kind="f"), overload=2) for size in (0, 1, 4, 9)
    ]
    s["names-with-zero-bytes-and-long-ones"] = [
        call("glGetUniformLocation", I(5), S("light\0colour")),
        call("glGetAttribLocation", I(5), S("")),
        call("glBindAttribLocation", I(5), I(0), S("n", pad=65536)),
        call("ShaderSource", I(3), S("void main(){}\0 // not for GL")),
        call("ShaderSource", I(3), S("/", pad=65536)),
        call("ShaderSource", I(3), S("")),
    ]
    s["files-absolute"] = [call("LoadShaderSource", I(3), P(name, absolute=True)) for name in RELATIVE_NAMES]
    s["files-relative-after-set-shader-path"] = [
        call("SetShaderPath", P("", absolute=True)),
    ] + [call("LoadShaderSource", I(3), P(name)) for name in RELATIVE_NAMES] + [
        call("SetShaderPath", P("sub")),
        call("LoadShaderSource", I(3), P("lf.glsl")),
        call("SetShaderPath", P("..")),
        call("LoadShaderSource", I(3), P("crlf.glsl")),
    ]
    s["paths-that-go-nowhere"] = [
        call("SetShaderPath", P("", absolute=True)),
        call("SetShaderPath", P("10000 characters")),
        call("LoadShaderSource", I(3), P("lf.glsl")),
        call("LoadShaderSource", I(3), P("10000 characters/lf.glsl")),
        call("SetShaderPath", P("lf.glsl", absolute=True)),
        call("SetShaderPath", P("missing directory")),
        call("SetShaderPath", P("")),
        call("LoadShaderSource", I(3), P("breaks.glsl")),
        call("SetShaderPath", P("backslashed directory")),
        call("LoadShaderSource", I(3), P("sub\\inner.glsl")),
        call("LoadShaderSource", I(3), P("backslashed crlf.glsl")),
        call("LoadShaderSource", I(3), P("dir.glsl", absolute=True)),
        call("LoadShaderSource", I(3), P("missing.glsl", absolute=True)),
        call("SetShaderPath", P("4095 characters")),
        call("LoadShaderSource", I(3), P("4096 characters")),
        call("SetShaderPath", P("4096 characters")),
    ]
    s["missing-entry-points"] = [
        call("CreateVertexShader", entry="glCreateShader"),
        call("glCreateShader", I(GL["FRAGMENT_SHADER"])),
        call("GetShaderSource", I(3), entry="glIsShader", gl=knobs(object_param=20)),
        call("GetShaderInfoLog", I(3), entry="glGetShaderInfoLog"),
        call("LoadShaderSource", I(3), P("crlf.glsl", absolute=True), entry="glShaderSource"),
        call("GetAttachedShaders", I(5), A([4]), entry="glGetAttachedShaders", gl=knobs(object_param=4, listed=4)),
        call("glGetActiveUniform", I(5), I(0), I(64), I(0), I(0), I(0), V("", 64), entry="glGetActiveUniform"),
        call("glUniformMatrix4fv", I(0), I(1), I(0), A([4, 4], kind="f"), entry="glUniformMatrix4fv"),
        call("glVertexAttrib4fv", I(0), A([4], kind="f"), entry="glVertexAttrib4fv"),
        call("glGetUniformfv", I(5), I(0), A([16], kind="f"), overload=2, entry="glGetUniformfv"),
        call("glGetProgramiv", I(5), I(GL["LINK_STATUS"]), I(9), entry="glGetProgramiv"),
        call("wglSwapIntervalEXT", I(1), entry="wglSwapIntervalEXT"),
        call("glIsShader", I(3), entry=RESTORE_ALL),
    ]
    s["every-command-once"] = [call(name, *default_args(name, kinds), overload=overload_of(i))
                               for i, (name, kinds) in enumerate(COMMANDS)]
    # For the checked plugin's questions and messages: every command once, GL's error flag answering reading
    # by reading (four bits of `answer` each, fuzz/worst_gl.h) an error after the command, or one before it,
    # with the objects' parameters those of a program that did not link (0) or of one with three active
    # variables (3). The plugin's own harness runs them as any other calls.
    for bits, error in ((0x10, "invalid-enum-after"), (0x20, "invalid-value-after"),
                        (0x30, "invalid-operation-after"), (0x01, "error-before")):
        for object_param in (0, 3):
            s[f"every-command-{error}-{object_param}"] = [
                call(name, *default_args(name, kinds), overload=overload_of(i),
                     gl=knobs(answer=bits, object_param=object_param, name_length=4) if i == 0 else None)
                for i, (name, kinds) in enumerate(COMMANDS)]
    return s


def overload_of(position):
    name = COMMANDS[position][0]
    return sum(1 for n, _ in COMMANDS[:position + 1] if n == name)


def parameter_kinds(kinds):
    """"ii,a1" -> ["i", "i", "a1"]: arrays come after a comma, each other kind is one letter."""
    return [kind for part in kinds.split(",") for kind in ([part] if part in ("a1", "a2", "f1", "f2") else part)]


def default_args(name, kinds):
    text = P("lf.glsl", absolute=True) if name in ("SetShaderPath", "LoadShaderSource") else S("name")
    args = []
    for kind in parameter_kinds(kinds):
        args.append({"i": I(1), "f": F(1), "s": text, "I": I(0), "F": F(0), "S": V("", 255),
                     "a1": A([4]), "a2": A([4, 4]), "f1": A([4], kind="f"), "f2": A([4, 4], kind="f")}[kind])
    return args


def write_seeds(folder):
    os.makedirs(folder, exist_ok=True)
    for name, calls in seeds().items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(b"".join(calls))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("directory", nargs="?", default=CORPUS)
    parser.add_argument("--commandref", help="the commandref program (default: the native build's, built first)")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    commands, entry_points, constants = load_vocabulary(args.commandref or built_commandref())
    COMMANDS[:], ENTRY_POINTS[:] = commands, entry_points
    GL.update(constants)
    if not args.check:
        return write_seeds(args.directory)
    with tempfile.TemporaryDirectory() as written:
        write_seeds(written)
        names = sorted(os.listdir(written))
        _, differing, missing = filecmp.cmpfiles(written, args.directory, names, shallow=False)
    for name in differing + missing:
        print(f"make_corpus: the seed {name} in {args.directory} is not what this script writes")
    sys.exit(1 if differing or missing else 0)


if __name__ == "__main__":
    main()
