#!/usr/bin/env python3
"""Reads the system-call records of qemu-arm -strace (one file per run).

  console-syscalls.py check GUIDE LOG...    every call the runs made has a row in the guide's
                                            (docs/DEVELOPING.md) table of the console program's
                                            system calls, and each
                                            row of a call newer than Linux 2.6.24 that the program
                                            makes names what it does without it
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
NAME = re.compile(r"`([a-z_0-9]+)`")
VERSION = re.compile(r"^(\d+)\.(\d+)(?:\.(\d+))?")
# The kernel of the Wiz and the Caanoo.
KERNEL = (2, 6, 24)


def calls(paths):
    made = collections.Counter()
    for path in paths:
        with open(path, errors="replace") as log:
            for line in log:
                match = CALL.match(line)
                if match:
                    made[match.group(1)] += 1
    return made


def table(guide):
    """The calls of the table's rows, each with its first kernel, who makes it and its fallback."""
    rows = {}
    inside = False
    with open(guide) as text:
        for line in text:
            if line.startswith("#"):
                inside = line.strip() == TABLE_HEADING
                continue
            if inside and line.startswith("| `"):
                cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
                for name in NAME.findall(cells[0]):
                    rows[name] = cells[1:]
    return rows


def newer_than_kernel(first):
    match = VERSION.match(first)
    if not match:
        return False
    return tuple(int(part or 0) for part in match.groups()) > KERNEL


def unexplained(rows):
    """The calls newer than the console's kernel that the program makes without a fallback said."""
    return sorted(name for name, (first, made_by, *rest) in rows.items()
                  if newer_than_kernel(first) and made_by.startswith("program") and not "".join(rest).strip())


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
        missing = sorted(set(made) - set(rows))
        for name in missing:
            print(f"console-syscalls: {name} ({made[name]} calls) has no row in the table of {argv[2]}", file=sys.stderr)
        bare = unexplained(rows)
        for name in bare:
            print(f"console-syscalls: {name} is newer than Linux 2.6.24 and its row names no fallback", file=sys.stderr)
        print(f"{len(made)} system calls made, {len(made) - len(missing)} of them in the table")
        return 1 if missing or bare else 0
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
