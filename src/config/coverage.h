#pragma once
// A coverage build (the QUILLMATE_COVERAGE option) counts the lines each process runs and writes
// the counts when the process exits. A child that execs another program, or leaves with _exit,
// never gets there: it writes them first with flush_coverage, and counts afresh from there, so
// that what it runs after a failed exec is written too and nothing twice. In every other build it
// does nothing.
#ifdef QUILLMATE_COVERAGE
extern "C" void __gcov_dump(void);
extern "C" void __gcov_reset(void);
inline void flush_coverage() {
    __gcov_dump();
    __gcov_reset();
}
#else
inline void flush_coverage() {}
#endif
