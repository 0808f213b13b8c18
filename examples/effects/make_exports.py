#!/usr/bin/env python3
"""Writes ripples.json and reaction.json, the effects of this folder as the site exports them
({"Shader": {"info": ..., "renderpass": [...]}}), from their files: the code of each pass and the channels
its input list binds. The JSON and the files are the same effect; the tests draw both and compare them.
Run it from anywhere after changing a file; it writes beside itself. Only the standard library is needed."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The site's ids: buffers' outputs 257 (Buffer A) on, with their previews; the keyboard; the Image's output.
BUFFER_ID = {"A": 257, "B": 258, "C": 259, "D": 260}
KEYBOARD_ID = 33
IMAGE_ID = 37


def code(path):
    with open(os.path.join(HERE, path), encoding="utf-8") as f:
        return f.read()


def sampler(filter_, wrap):
    return {"filter": filter_, "wrap": wrap, "vflip": "true", "srgb": "false", "internal": "byte"}


def buffer_input(channel, letter, filter_="linear", wrap="clamp"):
    index = "ABCD".index(letter)
    return {"id": BUFFER_ID[letter], "src": "/media/previz/buffer0%d.png" % index, "ctype": "buffer",
            "channel": channel, "sampler": sampler(filter_, wrap), "published": 1}


def keyboard_input(channel):
    return {"id": KEYBOARD_ID, "src": "/presets/tex00.jpg", "ctype": "keyboard", "channel": channel,
            "sampler": sampler("nearest", "clamp"), "published": 1}


def renderpass(type_, name, path, inputs=(), output=IMAGE_ID):
    outputs = [] if type_ == "common" else [{"id": output, "channel": 0}]
    return {"inputs": list(inputs), "outputs": outputs, "code": code(path), "name": name, "description": "",
            "type": type_}


def write(name, title, description, renderpasses):
    shader = {"Shader": {"ver": "0.1",
                         "info": {"id": "", "name": title, "username": "kestrano_glsl", "description": description,
                                  "tags": [], "flags": 32 if len(renderpasses) > 1 else 0},
                         "renderpass": renderpasses}}
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as f:
        json.dump(shader, f, indent=2)
        f.write("\n")


write("ripples.json", "Ripples", "Rings of colour from the middle, or from where the mouse is held.",
      [renderpass("image", "Image", "ripples.glsl")])

# The files' command line: reaction/image.glsl --common reaction/common.glsl --buffer A=reaction/buffer_a.glsl
#   --buffer B=reaction/buffer_b.glsl --channel A.0=B,linear,repeat --channel B.0=A,linear,repeat
#   --channel image.0=B --channel image.1=keyboard
write("reaction.json", "Reaction and diffusion", "Gray-Scott: two buffers take a step each a frame.",
      [renderpass("common", "Common", "reaction/common.glsl"),
       renderpass("buffer", "Buffer A", "reaction/buffer_a.glsl", [buffer_input(0, "B", "linear", "repeat")],
                  BUFFER_ID["A"]),
       renderpass("buffer", "Buffer B", "reaction/buffer_b.glsl", [buffer_input(0, "A", "linear", "repeat")],
                  BUFFER_ID["B"]),
       renderpass("image", "Image", "reaction/image.glsl", [buffer_input(0, "B"), keyboard_input(1)])])
