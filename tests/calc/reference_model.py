#!/usr/bin/env python3
"""An independent model of the resistor calculation in exact rational
arithmetic, and a differential test of the library against it.

The model rounds every step explicitly (64-bit significand, then 53 bits,
ties to even), rounds the decimal digits from the exact binary value and
parses custom texts with a regular expression: it shares no code or method
with the C++ implementation.  What each preset choice stands for, and so how
many choices there are, it takes from the library (DRIVER --presets), whose
tests hold those values to the ones the program states.

    reference_model.py DRIVER [CASES [EMULATOR...]]
                        compare DRIVER's answers on CASES random requests,
                        running it under EMULATOR when one is given
    reference_model.py --find-traps DRIVER
                        list requests whose text depends on the double
                        rounding or on rounding the digit string
    reference_model.py --find-bit-traps DRIVER
                        list requests whose double depends on the ties,
                        the double rounding or the rounding of U / 1000
"""
import math
import random
import re
import struct
import subprocess
import sys
from fractions import Fraction

# What each preset choice stands for, filled in by load_presets(); a custom
# choice comes after the presets.
BATTERY_MV = []
CURRENT_MA = []
LED_V = []  # each double's exact value
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1
INTEGER = re.compile(r" *(?:(?P<dec>[+-]?[0-9]+)|(?:\$|0[xX]|[xX])(?P<hex>[0-9A-Fa-f]+))\Z")


def load_presets(driver, emulator=()):
    lines = subprocess.run([*emulator, driver, "--presets"], capture_output=True, check=True).stdout
    tables = {name: values for name, *values in (line.split("\t") for line in lines.decode().splitlines())}
    BATTERY_MV[:] = [int(value) for value in tables["battery"]]
    CURRENT_MA[:] = [int(value) for value in tables["current"]]
    LED_V[:] = [Fraction(struct.unpack("<d", struct.pack("<Q", int(bits, 16)))[0]) for bits in tables["led"]]


class Failure(Exception):
    def __init__(self, kind, message):
        super().__init__(message)
        self.kind, self.message = kind, message


def parse(text):
    match = INTEGER.match(text)
    if match:
        if match["dec"] is not None:
            value = int(match["dec"])
            if INT32_MIN <= value <= INT32_MAX:
                return value
        else:
            pattern = int(match["hex"], 16)
            if pattern < 2**32:
                return pattern - 2**32 if pattern >= 2**31 else pattern
    raise Failure("EConvertError", f"'{text}' is not a valid integer value")


def round_half_even(q):
    floor = q.numerator // q.denominator
    rest = q - floor
    return floor + (rest > Fraction(1, 2) or (rest == Fraction(1, 2) and floor % 2 == 1))


def round_half_away(q):
    floor = q.numerator // q.denominator
    return floor + (q - floor >= Fraction(1, 2))


def truncate(q):
    return q.numerator // q.denominator


def round_bits(q, bits, rounding=round_half_even):
    if q == 0:
        return q
    magnitude = abs(q)
    exponent = math.floor(math.log2(magnitude))
    while Fraction(2) ** exponent > magnitude:
        exponent -= 1
    while Fraction(2) ** (exponent + 1) <= magnitude:
        exponent += 1
    scale = Fraction(2) ** (bits - 1 - exponent)
    rounded = rounding(magnitude * scale) / scale
    return rounded if q > 0 else -rounded


def resistance(millivolts, led_volts, milliamperes, bits=64, steps=round_half_even,
               thousandth=None, double_rounding=True):
    """The resistance as an exact rational and whether it is a negative zero.
    The keywords describe wrong ways of computing it, for --find-bit-traps."""
    thousandth = thousandth or steps
    drop = round_bits(round_bits(Fraction(millivolts) / 1000, bits, thousandth) - led_volts, bits, steps)
    amperes = round_bits(Fraction(milliamperes) / 1000, bits, steps)
    if amperes == 0:
        if drop == 0:
            raise Failure("EInvalidOp", "Invalid floating point operation")
        raise Failure("EZeroDivide", "Floating point division by zero")
    quotient = drop / amperes
    value = round_bits(round_bits(quotient, bits, steps) if double_rounding else quotient, 53, steps)
    return value, value == 0 and amperes < 0  # drop is +0 when it is zero


def significant_digits(magnitude):
    """The magnitude rounded to 17 decimals below 10, to 18 digits above."""
    if magnitude < 10:
        return Fraction(round_half_even(magnitude * 10**17), 10**17)
    exponent = 1
    while 10 ** (exponent + 1) <= magnitude:
        exponent += 1
    scale = Fraction(10) ** (17 - exponent)
    return round_half_even(magnitude * scale) / scale


def format_resistance(value, negative_zero=False, digit_string_rounding=True):
    magnitude = abs(value)
    if digit_string_rounding:
        rounded = significant_digits(magnitude)
        hundredths = math.floor(rounded * 100) + (math.floor(rounded * 1000) % 10 >= 5)
    else:  # what printf("%.2f") does: the binary value rounded half to even
        hundredths = round_half_even(magnitude * 100)
    text = f"{hundredths // 100}.{hundredths % 100:02d}"
    if value < 0 or negative_zero:
        text = "-" + text
    return text.rjust(5)


def calculate(battery, voltage_text, current, current_text, color):
    millivolts = parse(voltage_text) if battery == len(BATTERY_MV) else BATTERY_MV[battery]
    milliamperes = parse(current_text) if current == len(CURRENT_MA) else CURRENT_MA[current]
    value, negative_zero = resistance(millivolts, LED_V[color], milliamperes)
    return f"Odpor rezistoru je {format_resistance(value, negative_zero)} Ohmů."


def random_text(rng):
    kind = rng.randrange(8)
    if kind == 0:
        return str(rng.randint(-5000, 30000))
    if kind == 1:
        return str(rng.randint(INT32_MIN - 10, INT32_MAX + 10))
    if kind == 2:
        return rng.choice(["$", "x", "X", "0x", "0X"]) + format(rng.getrandbits(rng.choice([8, 32, 33])), rng.choice("xX"))
    if kind == 3:
        return " " * rng.randint(1, 3) + str(rng.randint(-100, 100))
    if kind == 4:
        return "".join(rng.choice(" +-0123456789$xXaF.,e") for _ in range(rng.randint(0, 6)))
    if kind == 5:
        return str(rng.choice([0, 1, -1, INT32_MAX, INT32_MIN, 1650, 2000, 3000]))
    return str(rng.randint(-200, 200))


def random_request(rng):
    return (rng.randrange(len(BATTERY_MV) + 1), random_text(rng), rng.randrange(len(CURRENT_MA) + 1),
            random_text(rng), rng.randrange(len(LED_V)))


def expected(request):
    try:
        return calculate(*request)
    except Failure as failure:
        return f"{failure.kind}\t{failure.message}"


def differential(driver, cases, emulator=()):
    load_presets(driver, emulator)
    rng = random.Random(20261217)
    requests = [random_request(rng) for _ in range(cases)]
    lines = "".join(f"{b}\t{v}\t{c}\t{i}\t{l}\n" for b, v, c, i, l in requests)
    answers = subprocess.run([*emulator, driver], input=lines.encode(), capture_output=True, check=True).stdout
    answers = answers.decode().split("\n")
    if answers[-1:] == [""]:
        answers.pop()
    if len(answers) != len(requests):
        print(f"{len(requests)} requests but {len(answers)} answers")
        return 1
    mismatches = [(r, a, expected(r)) for r, a in zip(requests, answers) if a != expected(r)]
    for request, got, want in mismatches[:20]:
        print(f"{request!r}\n  library: {got!r}\n  model:   {want!r}")
    print(f"{len(requests) - len(mismatches)} passed, {len(mismatches)} failed")
    return 1 if mismatches else 0


def find_traps():
    rng = random.Random(1)
    found = {"double rounding": 0, "digit-string rounding": 0}
    while min(found.values()) < 4:
        millivolts, milliamperes, color = rng.randint(0, 20000), rng.randint(1, 200), rng.randrange(len(LED_V))
        value, _ = resistance(millivolts, LED_V[color], milliamperes)
        plain, _ = resistance(millivolts, LED_V[color], milliamperes, bits=53)
        shown = format_resistance(value)
        if format_resistance(plain) != shown and found["double rounding"] < 4:
            found["double rounding"] += 1
            print(f"double rounding: {millivolts} mV, LED {float(LED_V[color])} V, {milliamperes} mA -> {shown!r}"
                  f" (all-double arithmetic: {format_resistance(plain)!r})")
        printf = format_resistance(value, digit_string_rounding=False)
        if printf != shown and found["digit-string rounding"] < 4:
            found["digit-string rounding"] += 1
            print(f"digit-string rounding: {millivolts} mV, LED {float(LED_V[color])} V, {milliamperes} mA -> {shown!r}"
                  f" (%.2f: {printf!r}, value {float(value)!r})")


def double_bits(value, negative_zero=False):
    bits = struct.unpack("<Q", struct.pack("<d", float(value)))[0]
    return bits | (1 << 63) if negative_zero else bits


def find_bit_traps():
    """Requests whose double differs when the arithmetic is done wrongly."""
    wrong = {
        "ties away from zero": dict(steps=round_half_away),
        "single rounding": dict(double_rounding=False),
        "truncated U / 1000": dict(thousandth=truncate),
    }
    found = {name: 0 for name in wrong}
    rng = random.Random(3)
    while min(found.values()) < 3:
        millivolts = rng.choice([rng.randint(-20000, 20000), rng.randint(8192000, 16384000),
                                 rng.randint(INT32_MIN, INT32_MAX)])
        milliamperes, color = rng.choice([rng.randint(1, 300), rng.randint(-300, -1)]), rng.randrange(len(LED_V))
        right = double_bits(*resistance(millivolts, LED_V[color], milliamperes))
        for name, how in wrong.items():
            bits = double_bits(*resistance(millivolts, LED_V[color], milliamperes, **how))
            if bits != right and found[name] < 3:
                found[name] += 1
                print(f"{name}: {millivolts} mV, LED {float(LED_V[color])} V, {milliamperes} mA -> {right:#018x}"
                      f" (wrong: {bits:#018x})")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--find-traps":
        load_presets(sys.argv[2])
        find_traps()
    elif len(sys.argv) == 3 and sys.argv[1] == "--find-bit-traps":
        load_presets(sys.argv[2])
        find_bit_traps()
    elif len(sys.argv) >= 2:
        sys.exit(differential(sys.argv[1], int(sys.argv[2]) if len(sys.argv) >= 3 else 50000,
                              sys.argv[3:]))
    else:
        sys.exit(__doc__)
