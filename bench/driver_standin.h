// A stand-in for the card's driver inside the benchmark process: while it is
// on, the link's own open() of the two device paths and its ioctl() on those
// descriptors are answered here at once, from a small in-memory state, so that
// a benchmark times the link and nothing behind it. While it is off, both go
// on to the next definition (the simulated card's interposer when preloaded,
// libc otherwise). Benchmark tooling only: it is compiled into bench_link and
// nowhere else, and the link knows nothing of it.
#pragma once

#include "qyra_qovix_link_records.h"

// Turns the stand-in on with the client's capabilities it answers
// HCC_IOCTL_KMP_PRI_CTXT_GET with; every other request of the catalogue
// succeeds without touching its record.
void bench_driver_on(const sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT &kmp_ctxt);
void bench_driver_off();

// Requests the stand-in has answered since it was turned on.
unsigned long long bench_driver_requests();
