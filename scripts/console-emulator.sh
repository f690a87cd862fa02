#!/bin/sh
# Runs a program of the console build under qemu-arm, emulating the core QUILLMATE_CONSOLE_CPU
# names: ti925t, an ARMv4T core (the GP2X's class), or arm926 (ARMv5TEJ, its successors'), the
# default. Both stop at any instruction of a newer core. The program sees the machine's files
# through console/guard-root, where /dev/mem is a folder: the console's clock code never maps the
# physical memory of the machine the tests run on. With QUILLMATE_CONSOLE_TRACES set to a folder,
# each run's system calls are recorded into a file of its own there (qemu-arm -strace).
guard=$(cd "$(dirname "$0")/../console/guard-root" && pwd -P) || exit 1
if [ -n "${QUILLMATE_CONSOLE_TRACES:-}" ]; then
    exec qemu-arm -cpu "${QUILLMATE_CONSOLE_CPU:-arm926}" -L "$guard" -strace \
        -D "$(mktemp "$QUILLMATE_CONSOLE_TRACES/run-XXXXXX")" "$@"
fi
exec qemu-arm -cpu "${QUILLMATE_CONSOLE_CPU:-arm926}" -L "$guard" "$@"
