/* What the console program's C and C++ runtime expects of the CPU and finds nowhere on ARMv4T and
 * ARMv5TE, linked into every console program as an object (never from an archive, so that these
 * strong definitions win over the toolchain's weak ones).
 *
 * These cores have no ldrex/strex: the compiler turns every atomic operation (libc++'s shared
 * counts, libc++abi's guards of function-local statics, std::atomic) into calls of the __sync_*
 * helpers, for 1-, 2- and 4-byte objects. They are built here on the kernel's compare-and-swap at
 * 0xffff0fc0 (__kuser_cmpxchg, Linux 2.6.12 and later), which is atomic on these uniprocessor
 * cores against threads and signals alike. The compiler refuses to define builtins under their own
 * names, so each is declared under another and given its real name with an __asm__ label.
 *
 * The toolchain's weak __aeabi_read_tp reads the thread pointer with an ARMv6K instruction: it is
 * replaced by a jump through musl's __a_gettp_ptr, which musl points at the kernel's helper
 * (0xffff0fe0) on cores before ARMv6.
 */
#include <stddef.h>
#include <stdint.h>

typedef int kuser_cmpxchg_fn(int oldval, int newval, volatile int *ptr);
typedef void kuser_memory_barrier_fn(void);
#define kuser_cmpxchg (*(kuser_cmpxchg_fn *)0xffff0fc0)
#define kuser_memory_barrier (*(kuser_memory_barrier_fn *)0xffff0fa0)

/* Replaces the word at ptr by next(old) atomically; returns the old word. */
#define CAS_LOOP(ptr, old, next_expr)                                                          \
    do {                                                                                       \
        (old) = *(ptr);                                                                        \
    } while (kuser_cmpxchg((old), (next_expr), (ptr)) != 0)

static int cas4(volatile int *ptr, int expected, int desired)
{
    for (;;) {
        int seen = *ptr;
        if (seen != expected)
            return seen;
        if (kuser_cmpxchg(expected, desired, ptr) == 0)
            return expected;
    }
}

/* A 1- or 2-byte object lies within one aligned word (the ABI aligns it so): the operation is
 * done on that word, the other bytes kept as they are. Little-endian.
 * The compiler's calls of these helpers pass the operands of a 1- or 2-byte operation in whole
 * registers without cutting them to their width first (a byte's 255 + 1 arrives as 256): the
 * helpers take them as unsigned and cut them here, where no assumption of the compiler's about a
 * narrow parameter can drop the cut. */
static unsigned narrow_op(volatile void *object, unsigned width, int op, unsigned arg,
                          unsigned expected, int *swapped, int return_new)
{
    uintptr_t address = (uintptr_t)object;
    volatile int *word = (volatile int *)(address & ~(uintptr_t)3);
    unsigned shift = (unsigned)(address & 3) * 8;
    unsigned low = width == 1 ? 0xffu : 0xffffu;
    unsigned mask = low << shift;
    arg &= low;
    expected &= low;
    for (;;) {
        unsigned seen = (unsigned)*word;
        unsigned old = (seen & mask) >> shift;
        unsigned next;
        switch (op) {
        case 0: next = old + arg; break;
        case 1: next = old - arg; break;
        case 2: next = old & arg; break;
        case 3: next = old | arg; break;
        case 4: next = old ^ arg; break;
        case 5: next = ~(old & arg); break;
        case 6: next = arg; break; /* exchange */
        default: /* compare and swap */
            if (old != expected) {
                *swapped = 0;
                return old;
            }
            next = arg;
            break;
        }
        unsigned replaced = (seen & ~mask) | ((next << shift) & mask);
        if (kuser_cmpxchg((int)seen, (int)replaced, word) == 0) {
            if (swapped)
                *swapped = 1;
            return return_new ? (next & (mask >> shift)) : old;
        }
    }
}

#define NARROW(type, width, name, op)                                                          \
    type name##_fetch_##width(volatile void *p, unsigned v) __asm__("__sync_fetch_and_" #name "_" #width); \
    type name##_fetch_##width(volatile void *p, unsigned v)                                    \
    {                                                                                          \
        return (type)narrow_op(p, width, op, (unsigned)v, 0, NULL, 0);                         \
    }                                                                                          \
    type fetch_##name##_##width(volatile void *p, unsigned v) __asm__("__sync_" #name "_and_fetch_" #width); \
    type fetch_##name##_##width(volatile void *p, unsigned v)                                  \
    {                                                                                          \
        return (type)narrow_op(p, width, op, (unsigned)v, 0, NULL, 1);                         \
    }

#define NARROW_ALL(type, width)                                                                \
    NARROW(type, width, add, 0)                                                                \
    NARROW(type, width, sub, 1)                                                                \
    NARROW(type, width, and, 2)                                                                \
    NARROW(type, width, or, 3)                                                                 \
    NARROW(type, width, xor, 4)                                                                \
    NARROW(type, width, nand, 5)                                                               \
    type exchange_##width(volatile void *p, unsigned v) __asm__("__sync_lock_test_and_set_" #width); \
    type exchange_##width(volatile void *p, unsigned v)                                        \
    {                                                                                          \
        return (type)narrow_op(p, width, 6, (unsigned)v, 0, NULL, 0);                          \
    }                                                                                          \
    type val_cas_##width(volatile void *p, unsigned e, unsigned v) __asm__("__sync_val_compare_and_swap_" #width); \
    type val_cas_##width(volatile void *p, unsigned e, unsigned v)                             \
    {                                                                                          \
        int swapped;                                                                           \
        return (type)narrow_op(p, width, 7, v, e, &swapped, 0);                                \
    }                                                                                          \
    _Bool bool_cas_##width(volatile void *p, unsigned e, unsigned v) __asm__("__sync_bool_compare_and_swap_" #width); \
    _Bool bool_cas_##width(volatile void *p, unsigned e, unsigned v)                           \
    {                                                                                          \
        int swapped;                                                                           \
        narrow_op(p, width, 7, v, e, &swapped, 0);                                             \
        return swapped;                                                                        \
    }                                                                                          \
    void release_##width(volatile void *p) __asm__("__sync_lock_release_" #width);             \
    void release_##width(volatile void *p)                                                     \
    {                                                                                          \
        kuser_memory_barrier();                                                                \
        *(volatile type *)p = 0;                                                               \
    }

NARROW_ALL(uint8_t, 1)
NARROW_ALL(uint16_t, 2)

#define WORD(name, expr)                                                                       \
    int name##_fetch_4(volatile int *p, int v) __asm__("__sync_fetch_and_" #name "_4");        \
    int name##_fetch_4(volatile int *p, int v)                                                 \
    {                                                                                          \
        int old;                                                                               \
        CAS_LOOP(p, old, expr);                                                                \
        return old;                                                                            \
    }                                                                                          \
    int fetch_##name##_4(volatile int *p, int v) __asm__("__sync_" #name "_and_fetch_4");      \
    int fetch_##name##_4(volatile int *p, int v)                                               \
    {                                                                                          \
        int old;                                                                               \
        CAS_LOOP(p, old, expr);                                                                \
        return expr;                                                                           \
    }

WORD(add, (int)((unsigned)old + (unsigned)v))
WORD(sub, (int)((unsigned)old - (unsigned)v))
WORD(and, old & v)
WORD(or, old | v)
WORD(xor, old ^ v)
WORD(nand, ~(old & v))

int exchange_4(volatile int *p, int v) __asm__("__sync_lock_test_and_set_4");
int exchange_4(volatile int *p, int v)
{
    int old;
    CAS_LOOP(p, old, v);
    return old;
}

int val_cas_4(volatile int *p, int expected, int desired) __asm__("__sync_val_compare_and_swap_4");
int val_cas_4(volatile int *p, int expected, int desired)
{
    return cas4(p, expected, desired);
}

_Bool bool_cas_4(volatile int *p, int expected, int desired) __asm__("__sync_bool_compare_and_swap_4");
_Bool bool_cas_4(volatile int *p, int expected, int desired)
{
    return cas4(p, expected, desired) == expected;
}

void release_4(volatile int *p) __asm__("__sync_lock_release_4");
void release_4(volatile int *p)
{
    kuser_memory_barrier();
    *p = 0;
}

void synchronize(void) __asm__("__sync_synchronize");
void synchronize(void)
{
    kuser_memory_barrier();
}

/* r0 only: the AEABI lets __aeabi_read_tp clobber nothing else, and musl's helpers keep to that.
 * The address of musl's pointer is taken relative to the pc, so that no text relocation is needed. */
__attribute__((naked, target("arm"))) void read_tp(void) __asm__("__aeabi_read_tp");
__attribute__((naked, target("arm"))) void read_tp(void)
{
    __asm__ volatile("ldr r0, 1f\n"
                     "2:\n\t"
                     "add r0, r0, pc\n\t"
                     "ldr r0, [r0]\n\t"
                     "bx r0\n\t"
                     ".align 2\n"
                     "1: .word __a_gettp_ptr - (2b + 8)\n\t");
}
