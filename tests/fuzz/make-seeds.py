#!/usr/bin/env python3
"""Writes the named seeds of the fuzzers' corpus: host sessions spelt in the fuzzers' input
encoding (tests/fuzz/FuzzedHost.cpp, FuzzedEditors.cpp and FuzzedCrossThread.cpp read it), so that
fuzzing starts from formats, parameters, buffers and editor steps that reach deep into the library.
Both fuzzers read every seed the same way; the engine's acts on no editor step but the
cross-thread one, which it runs against audio processing instead. The corpus also
holds inputs named by their hash: short ones that fuzzing found to add coverage, kept as they are.

    tests/fuzz/make-seeds.py [directory]   (default: tests/fuzz/corpus beside this script)
"""
import os
import struct
import sys

# Operation bytes (the fuzzer takes them modulo 12).
CREATE, IDENTITY, FREE, CHECK, SET_IN, SET_OUT, SET_PARAM, GET_PARAM, MAX_BUFFER, EDITOR, TRANSFORM = range(11)
RAW = 0xFF  # a selector past every table: raw bits follow

# Table positions in the fuzzer.
CHANNELS = {1: 0, 2: 1, 0: 4, 3: 5, 6: 6}
RATES = {44100: 0, 48000: 1, 96000: 2, 192000: 3, 22050: 4, 8000: 5, 11025: 6, 0: 7, 1: 8, -44100: 9}
FRAMES = {0: 0, 1: 1, 2: 2, 63: 3, 64: 4, 512: 5, 4096: 6, 1000: 7, -1: 8, -2**31: 9,
          1100000000: 10, 2**31 - 1: 11}
# Buffer layouts: separate, or shared with the output starting this many samples after the input.
SHIFTS = {0: 128, 1: 130, 2: 131, 7: 132, 64: 133, -1: 134, -3: 135, -64: 136, -4096: 137}
CROSS_THREAD_VALUES = [0.0, 0.2, 0.5, 0.51, 0.7, 1.0, -0.3, 1.4]
AMPLITUDES = {1.0: 0, 0.001: 1, 32767.0: 2, 1.0e6: 3, 1.0e-30: 4, 3.4e38: 5, 1.0e20: 6}


class Session:
    def __init__(self):
        self.b = bytearray()

    def byte(self, *values):
        self.b.extend(v & 0xFF for v in values)
        return self

    def create(self):
        return self.byte(CREATE)

    def on(self, op, effect):
        return self.byte(op, effect)

    def fmt(self, kind, channels, rate):
        self.byte({'float': 0, 'pcm': 100}[kind] if kind in ('float', 'pcm') else 200)
        if kind not in ('float', 'pcm'):
            tag, bits = kind
            self.byte(RAW).b.extend(struct.pack('<H', tag))
            self.byte(RAW).b.extend(struct.pack('<H', bits))
        if channels in CHANNELS:
            self.byte(CHANNELS[channels])
        else:
            self.byte(RAW).b.extend(struct.pack('<H', channels))
        if rate in RATES:
            self.byte(RATES[rate])
        else:
            self.byte(RAW).b.extend(struct.pack('<i', rate))
        return self

    def stream(self, effect, kind, channels, rate):
        self.on(SET_IN, effect).fmt(kind, channels, rate)
        return self.on(SET_OUT, effect).fmt(kind, 2, rate)

    def param(self, effect, index, value):
        self.on(SET_PARAM, effect).byte(1, index)
        return self.byte(RAW).b.extend(struct.pack('<f', value)) or self

    def get(self, effect, index):
        return self.on(GET_PARAM, effect).byte(1, index)

    def transform(self, effect, frames, shape='noise', amplitude=1.0, pattern=None, shift=None,
                  no_count=False):
        self.on(TRANSFORM, effect)
        if frames in FRAMES:
            self.byte(FRAMES[frames])
        else:
            self.byte(RAW).b.extend(struct.pack('<i', frames))
        self.byte(0 if shift is None else SHIFTS[shift], 0xFF if no_count else 0)
        if shape == 'silence':
            self.byte(0)
        elif shape == 'noise':
            self.byte(1, AMPLITUDES[amplitude]).b.extend(((i * 97 + 31) % 256) for i in range(64))
        elif shape == 'clicks':
            self.byte(1 + 1)
            for i in range(64):
                self.byte((i * 53 + 7) % 256)
                if i % 16 == 0:
                    self.byte(i // 16)
        else:  # raw samples
            self.byte(3)
            for v in pattern:
                self.b.extend(struct.pack('<f', v) if shape == 'float' else struct.pack('<h', v))
        self.b.extend(struct.pack('<i', 0x12345678))
        return self

    def editor(self, effect, step, *args):
        self.on(EDITOR, effect).byte(step)
        if step == 1:
            self.b.extend(struct.pack('<i', 0))
        elif step == 7:
            action, x, y = args
            self.byte(action, 1)  # left button
            self.b.extend(struct.pack('<II', x + 40, y + 40))
        elif step == 8:  # cross-thread: parameter changes on a worker, then mouse events
            changes, events = args
            self.byte(len(changes) - 1)
            for index, value in changes:
                self.byte(index, CROSS_THREAD_VALUES.index(value))
            self.byte(len(events))
            for action, x, y in events:
                self.byte(action).b.extend(struct.pack('<II', x, y))
        return self

    def drag(self, effect, x0, y0, x1, y1, steps=6):
        self.editor(effect, 7, 0, x0, y0)
        for k in range(1, steps + 1):
            self.editor(effect, 7, 1, x0 + (x1 - x0) * k // steps, y0 + (y1 - y0) * k // steps)
        return self.editor(effect, 7, 2, x1, y1)


def seeds():
    s = {}

    x = Session().create().stream(0, 'float', 1, 44100)
    for _ in range(16):
        x.transform(0, 512)
    s['default-float-mono'] = x

    x = Session().create().stream(0, 'pcm', 2, 48000).param(0, 5, 0.99999994).param(0, 3, 1.0)
    for _ in range(8):
        x.transform(0, 4096, amplitude=32767.0)
    s['pcm16-loud-feedback'] = x

    x = Session().create().stream(0, 'float', 1, 44100)
    x.param(0, 5, 0.99999994).param(0, 3, 1.0).param(0, 4, 1.0).param(0, 2, 0.0)
    for mode in (0.0, 0.34, 0.67, 1.0):
        x.param(0, 6, mode).param(0, 7, 0.0).transform(0, 4096, amplitude=1.0e6)
        x.param(0, 7, 1.0).transform(0, 4096, shape='clicks')
    s['feedback-near-one-all-modes'] = x

    x = Session().create()
    for rate in (8000, 192000, 11025, 1, 0, -44100, 2**31 - 1, 1000):
        x.stream(0, 'float', 1, rate).param(0, 0, 1.0).param(0, 1, 1.0).transform(0, 1000)
    s['odd-sample-rates'] = x

    x = Session().create().stream(0, 'float', 2, 44100)
    for value in (float('nan'), float('inf'), float('-inf'), 3.4e38, -1.0, 2.0, 1e-45):
        for index in range(16):
            x.param(0, index, value).get(0, index)
        x.transform(0, 512)
    s['parameters-out-of-range'] = x

    x = Session().create().stream(0, 'float', 1, 44100)
    x.transform(0, 64, shape='float', pattern=[float('nan'), float('inf'), float('-inf'), 1.0] * 16)
    x.transform(0, 4096)
    s['non-finite-input'] = x

    x = Session().create().transform(0, 512)  # before any format
    x.on(SET_IN, 0).fmt('float', 3, 44100).transform(0, 512)
    x.on(SET_IN, 0).fmt((0xFFFE, 32), 2, 44100).on(SET_OUT, 0).fmt((1, 24), 6, 44100).transform(0, 63)
    x.stream(0, 'pcm', 1, 44100).transform(0, -1).transform(0, -2**31).transform(0, 0)
    s['unusual-formats-and-counts'] = x

    x = Session().create().create().create()
    for e in range(3):
        x.stream(e, 'pcm' if e == 1 else 'float', 1 + e % 2, (44100, 48000, 96000)[e])
    for round_ in range(6):
        for e in range(3):
            x.param(e, 1, round_ / 5.0).transform(e, 512)
    x.on(FREE, 1).create().transform(1, 64)
    s['three-effects'] = x

    x = Session().create().stream(0, 'float', 1, 44100)
    x.editor(0, 0).editor(0, 1).editor(0, 4).editor(0, 6)
    x.drag(0, 60, 120, 60, 40).editor(0, 6).transform(0, 512)
    x.editor(0, 7, 0, 300, 240).editor(0, 7, 2, 300, 240).editor(0, 6)
    x.param(0, 3, 0.9).editor(0, 2).param(0, 4, 0.1).editor(0, 3).editor(0, 4)
    x.drag(0, 480, 120, 520, 200).transform(0, 512).editor(0, 5).editor(0, 1).editor(0, 6)
    x.on(FREE, 0)
    s['editor-session'] = x

    x = Session().byte(IDENTITY, 0, 3, 0, 1, IDENTITY, 1, 0, 0, 0, IDENTITY, 2, 200, 0, 1, IDENTITY, 3, 100, 0, 0)
    x.byte(IDENTITY, 1, 5, 0xF0, IDENTITY, 2, 0, 0xF1)  # no buffers
    x.create().on(CHECK, 0).fmt('float', 1, 44100).fmt('float', 2, 44100)
    x.on(CHECK, 0).fmt('pcm', 2, 44100).fmt('pcm', 1, 48000)
    x.on(MAX_BUFFER, 0).b.extend(struct.pack('<i', -5))
    s['identity-and-checks'] = x

    x = Session().create()
    for kind, channels in (('float', 1), ('float', 2), ('pcm', 1), ('pcm', 2)):
        x.stream(0, kind, channels, 44100)
        for shift in (0, 1, 7, -1, -64):
            x.transform(0, 512, shift=shift)
        x.transform(0, 64, no_count=True).transform(0, 0, no_count=True)
    s['shared-buffers'] = x

    x = Session().create().stream(0, 'float', 1, 44100)
    x.transform(0, 1100000000).transform(0, 2**31 - 1).transform(0, -1).transform(0, 512)
    x.on(SET_OUT, 0).fmt('float', 1, 44100).transform(0, 512)  # a mono output, set anyway
    x.on(SET_OUT, 0).fmt((1, 24), 2, 44100).transform(0, 512)
    x.on(SET_IN, 0).fmt((1, 8), 1, 44100).on(SET_OUT, 0).fmt('float', 2, 44100).transform(0, 512)
    x.on(SET_IN, 0).fmt('pcm', 1, 44100).transform(0, 512)  # 16-bit in, float out
    x.stream(0, 'float', 1, 44100).param(0, 0, 1.0).param(0, 5, 1.0)
    x.transform(0, 4096, amplitude=3.4e38).transform(0, 4096, amplitude=1.0e20).transform(0, 4096)
    s['misuses-and-extremes'] = x

    # Another thread changes parameters while the editor is clicked, or (without editors) while
    # audio is processed: modes, switches, cutoff and delay in the middle of buffers.
    changes = [(1, 1.0), (6, 0.0), (0, 0.0), (2, 0.2), (6, 0.7), (7, 0.0), (1, 0.2), (6, 1.0),
               (0, 1.0), (3, 1.4), (5, 0.51), (8, -0.3), (6, 0.5), (7, 1.0), (2, 0.7), (4, 0.2)]
    events = [(0, 100, 150), (1, 100, 90), (2, 100, 90), (0, 500, 240)]
    x = Session().create().stream(0, 'float', 1, 44100).transform(0, 512)
    x.editor(0, 1).editor(0, 8, changes, events).transform(0, 512).editor(0, 6)
    x.stream(0, 'pcm', 2, 48000).editor(0, 8, changes[::-1], events[:2]).transform(0, 512)
    for index in range(9):
        x.get(0, index)
    s['parameters-from-another-thread'] = x
    return s


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'corpus')
    os.makedirs(out, exist_ok=True)
    for name, session in seeds().items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(session.b)


if __name__ == '__main__':
    main()
