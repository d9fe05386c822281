// Large reads of a file into the program's own private memory, served without copying: the
// file's whole pages are mapped copy-on-write over the destination, the tail is read as usual.
// The program sees exactly what a read gives (the bytes as they were, its memory its own); what
// keeps it so is a read lease on the file: before anyone opens it for writing or truncates it,
// the kernel tells the host, which first gives every such page its own copy.
//
// Only destinations inside an anonymous private read-write region that the program mapped through
// the gate qualify (never its stack, its data or a shared buffer), so the gate reports every map
// and unmap here. Anything that does not qualify, or a lease the kernel refuses, is a plain read.
#pragma once

#include <cstdint>

namespace host {

// Before the gate passes munmap, or mmap with a fixed address, over [addr, addr + len).
void mapped_read_before_remap(uint64_t addr, uint64_t len);
// After the gate's mmap: result is what Linux answered.
void mapped_read_after_map(uint64_t len, uint64_t prot, uint64_t flags, int64_t result);

// read (fd, buf, n) as Linux answers it: the byte count or a negated error number.
int64_t mapped_read(int fd, void* buf, uint64_t n);

// The host's own lease-break signal, which the program may not take over.
int mapped_read_signal();

}  // namespace host
