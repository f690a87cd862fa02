#!/usr/bin/env bash
# Checks from its ELF attributes that a cross-built program is built for the processor class of
# its Debian architecture: armhf for ARMv7 with a VFP unit and floating-point arguments in its
# registers, armel for ARMv5TE without any floating-point unit (what an ARM926EJ-S runs), console
# for ARMv4T without any (the GP2X's ARM920T, which the ARMv5TE cores run too).
# Usage: scripts/check-arm-build.sh ARCH PROGRAM
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 ARCH PROGRAM" >&2
    exit 2
fi
arch=$1
program=$2
attributes=$(readelf -A "$program") || { echo "check-arm-build.sh: cannot read $program" >&2; exit 1; }
cpu=$(sed -n 's/^ *Tag_CPU_arch: //p' <<<"$attributes")
fpu=$(sed -n 's/^ *Tag_FP_arch: //p' <<<"$attributes")
vfp_args=$(sed -n 's/^ *Tag_ABI_VFP_args: //p' <<<"$attributes")
case $arch in
    armel) [ "$cpu" = v5TE ] && [ -z "$fpu" ] && [ -z "$vfp_args" ] ;;
    console) [ "$cpu" = v4T ] && [ -z "$fpu" ] && [ -z "$vfp_args" ] ;;
    armhf) [ "$cpu" = v7 ] && [ -n "$fpu" ] && [ "$vfp_args" = "VFP registers" ] ;;
    *) echo "check-arm-build.sh: no ARM architecture named $arch" >&2; exit 2 ;;
esac || {
    echo "check-arm-build.sh: $program is not an $arch program: CPU ${cpu:-unknown}, FPU ${fpu:-none}, floating-point arguments ${vfp_args:-in core registers}" >&2
    exit 1
}
echo "$program: $arch, CPU $cpu, FPU ${fpu:-none}"
