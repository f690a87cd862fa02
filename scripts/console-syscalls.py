#!/usr/bin/env python3
"""Reads the system-call records of qemu-arm -strace (one file per run).

  console-syscalls.py check README LOG...   every call the runs made has a row in the README's
                                            table of the console program's system calls
  console-syscalls.py list LOG...           the calls made, with how often
  console-syscalls.py peak LOG              the most memory the run had mapped at once (mmap2,
                                            mremap, munmap and brk), in bytes
"""
import collections
import re
import sys

CALL = re.compile(r"^\d+ ([a-z_][a-z0-9_]*)\((.*)")
RESULT = re.compile(r"= (-?(?:0x)?[0-9a-fA-F]+)")
TABLE_HEADING = "### System calls of the console program"
ROW = re.compile(r"^\| `([a-z_0-9]+)` \|")


def calls(paths):
    made = collections.Counter()
    for path in paths:
        with open(path, errors="replace") as log:
            for line in log:
                match = CALL.match(line)
                if match:
                    made[match.group(1)] += 1
    return made


def table(readme):
    rows = set()
    inside = False
    with open(readme) as text:
        for line in text:
            if line.startswith("#"):
                inside = line.strip() == TABLE_HEADING
                continue
            if inside:
                match = ROW.match(line)
                if match:
                    rows.add(match.group(1))
    return rows


def peak(path):
    """Follows the mappings a run makes: the anonymous and file mappings and the break."""
    mapped = {}
    brk_start = brk_now = None
    peak_bytes = now = 0
    with open(path, errors="replace") as log:
        for line in log:
            match = CALL.match(line)
            if not match:
                continue
            name, rest = match.groups()
            result = RESULT.search(rest)
            if not result or result.group(1).startswith("-"):
                continue
            value = int(result.group(1), 0)
            args = [a.strip() for a in rest.split(")")[0].split(",")]
            if name == "mmap2" and value < 0xfffff000:
                length = (int(args[1], 0) + 4095) & ~4095
                # A fixed mapping over part of an earlier one replaces it there.
                now -= unmap(mapped, value, length)
                mapped[value] = length
                now += length
            elif name == "munmap":
                now -= unmap(mapped, int(args[0], 0), (int(args[1], 0) + 4095) & ~4095)
            elif name == "mremap":
                old, old_length, new_length = int(args[0], 0), int(args[1], 0), int(args[2], 0)
                now -= unmap(mapped, old, (old_length + 4095) & ~4095)
                length = (new_length + 4095) & ~4095
                mapped[value] = length
                now += length
            elif name == "brk":
                if brk_start is None:
                    brk_start = brk_now = value
                elif value >= brk_start:
                    now += value - brk_now
                    brk_now = value
            peak_bytes = max(peak_bytes, now)
    return peak_bytes


def unmap(mapped, start, length):
    """Takes [start, start + length) out of the mappings; returns how many bytes were mapped there."""
    end = start + length
    freed = 0
    for address in list(mapped):
        size = mapped[address]
        a_end = address + size
        if a_end <= start or address >= end:
            continue
        del mapped[address]
        freed += min(a_end, end) - max(address, start)
        if address < start:
            mapped[address] = start - address
        if a_end > end:
            mapped[end] = a_end - end
    return freed


def main(argv):
    if len(argv) >= 3 and argv[1] == "check":
        rows = table(argv[2])
        if not rows:
            print(f"console-syscalls: {argv[2]} has no table under '{TABLE_HEADING}'", file=sys.stderr)
            return 1
        made = calls(argv[3:])
        if not made:
            print("console-syscalls: the runs recorded no system call", file=sys.stderr)
            return 1
        missing = sorted(set(made) - rows)
        for name in missing:
            print(f"console-syscalls: {name} ({made[name]} calls) has no row in the README's table", file=sys.stderr)
        print(f"{len(made)} system calls made, {len(made) - len(missing)} of them in the table")
        return 1 if missing else 0
    if len(argv) >= 2 and argv[1] == "list":
        for name, count in sorted(calls(argv[2:]).items()):
            print(f"{name} {count}")
        return 0
    if len(argv) == 3 and argv[1] == "peak":
        print(peak(argv[2]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
