// DOS-extender services as the module sees them.
//
// The module is loaded into a DOS-extender environment and takes these
// functions and variables from the program that loads it (the host exports
// them; test programs link the host's machine library in-process). The
// module never defines them itself.
//
// Real-mode memory is the 1 MiB of conventional memory; every access is
// checked against it: a copy or a far read or write that would reach past
// linear address 0xFFFFF is refused as a whole (reads deliver zero bytes,
// writes change nothing) and answers -1 where the function has a result.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The register record of a simulated real-mode interrupt or far call, and of
// an interrupt issued from protected mode. 32-bit registers with 16-bit and
// 8-bit views; the segment registers, the instruction pointer, the stack and
// the flags are 16-bit. A zero-initialised record (`dpmi_regs r{};`) has every
// register 0. Results come back in the same record.
struct dpmi_regs {
    uint32_t edi = 0, esi = 0, ebp = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;
    uint16_t flags = 0;
    uint16_t es = 0, ds = 0, fs = 0, gs = 0;
    uint16_t ip = 0, cs = 0, sp = 0, ss = 0;

    // 16-bit views.
    uint16_t ax() const { return uint16_t(eax); }
    uint16_t bx() const { return uint16_t(ebx); }
    uint16_t cx() const { return uint16_t(ecx); }
    uint16_t dx() const { return uint16_t(edx); }
    uint16_t si() const { return uint16_t(esi); }
    uint16_t di() const { return uint16_t(edi); }
    uint16_t bp() const { return uint16_t(ebp); }
    void set_ax(uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
    void set_bx(uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
    void set_cx(uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
    void set_dx(uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
    void set_si(uint16_t v) { esi = (esi & 0xFFFF0000u) | v; }
    void set_di(uint16_t v) { edi = (edi & 0xFFFF0000u) | v; }
    void set_bp(uint16_t v) { ebp = (ebp & 0xFFFF0000u) | v; }

    // 8-bit views (low and high byte of AX, BX, CX and DX).
    uint8_t al() const { return uint8_t(eax); }
    uint8_t ah() const { return uint8_t(eax >> 8); }
    uint8_t bl() const { return uint8_t(ebx); }
    uint8_t bh() const { return uint8_t(ebx >> 8); }
    uint8_t cl() const { return uint8_t(ecx); }
    uint8_t ch() const { return uint8_t(ecx >> 8); }
    uint8_t dl() const { return uint8_t(edx); }
    uint8_t dh() const { return uint8_t(edx >> 8); }
    void set_al(uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
    void set_ah(uint8_t v) { eax = (eax & 0xFFFF00FFu) | (uint32_t(v) << 8); }
    void set_bl(uint8_t v) { ebx = (ebx & 0xFFFFFF00u) | v; }
    void set_bh(uint8_t v) { ebx = (ebx & 0xFFFF00FFu) | (uint32_t(v) << 8); }
    void set_cl(uint8_t v) { ecx = (ecx & 0xFFFFFF00u) | v; }
    void set_ch(uint8_t v) { ecx = (ecx & 0xFFFF00FFu) | (uint32_t(v) << 8); }
    void set_dl(uint8_t v) { edx = (edx & 0xFFFFFF00u) | v; }
    void set_dh(uint8_t v) { edx = (edx & 0xFFFF00FFu) | (uint32_t(v) << 8); }

    // Flag bits.
    static constexpr uint16_t kCarry = 0x0001;
    static constexpr uint16_t kZero = 0x0040;
    bool carry() const { return (flags & kCarry) != 0; }
    bool zero() const { return (flags & kZero) != 0; }
};

// Issues real-mode interrupt `vector` with the registers of `regs` and stores
// the registers the handler leaves. A zero SS:SP lets the extender provide
// the stack. 0 when the interrupt was issued, -1 when it could not be.
int __dpmi_simulate_real_mode_interrupt(int vector, dpmi_regs* regs);

// Far-calls the real-mode procedure at CS:IP of `regs` (it returns with RETF).
// 0 when the call came back, -1 when it could not be made.
int __dpmi_simulate_real_mode_procedure_retf(dpmi_regs* regs);

// As above, with `stack_words` 16-bit words copied onto the real-mode stack
// first; `stack_data[0]` is the word on the top of the stack.
int __dpmi_simulate_real_mode_procedure_retf_stack(dpmi_regs* regs, int stack_words,
                                                   const uint16_t* stack_data);

// Issues interrupt `vector` from protected mode; the extender passes it to the
// BIOS (the boot menu uses interrupt 15h, the power-management interface).
// 0 when issued, -1 otherwise.
int dpmi_protected_mode_interrupt(int vector, dpmi_regs* regs);

// Allocates `paragraphs` 16-byte units of conventional memory. Answers the
// block's real-mode segment and stores its selector in `*selector`; answers -1
// when no block of that size is free and stores the largest free block's size
// in paragraphs instead. The block's contents are undefined.
int __dpmi_allocate_dos_memory(int paragraphs, int* selector);

// Frees the block of that selector. 0, or -1 for a selector that names no block.
int __dpmi_free_dos_memory(int selector);

// Copies `length` bytes from linear address `address` of conventional memory
// into `buffer`. 0, or -1 when the range does not lie inside the 1 MiB (then
// the buffer is zero-filled).
int dosmemget(unsigned long address, size_t length, void* buffer);

// Copies `length` bytes from `buffer` to linear address `address`. 0, or -1
// when the range does not lie inside the 1 MiB (nothing is written).
int dosmemput(const void* buffer, size_t length, unsigned long address);

// The extender's information block: the selector whose base is linear address
// 0 and whose limit is the end of conventional memory.
struct go32_info {
    uint16_t selector_for_linear_memory;
};
extern go32_info _go32_info_block;

// 16- and 32-bit reads and writes through a selector: the linear-memory
// selector above or the selector of an allocated block (offset counted from
// the block's start). Out of range or an unknown selector: reads answer 0 and
// writes do nothing.
uint16_t _farpeekw(uint16_t selector, unsigned long offset);
uint32_t _farpeekl(uint16_t selector, unsigned long offset);
void _farpokew(uint16_t selector, unsigned long offset, uint16_t value);
void _farpokel(uint16_t selector, unsigned long offset, uint32_t value);

// The extender's dynamic loader: the load name of the module that contains
// `address` (the name the module was loaded under, which carries no drive and
// is relative to the directory of `__dos_argv0`), or null when no module
// contains it. The text lives until the module is unloaded.
const char* dlname(const void* address);

// The path of the host program (the extender's argv[0]), with "/" separators.
extern char* __dos_argv0;

} // extern "C"
