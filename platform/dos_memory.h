// Conventional memory through the DOS-extender calls (platform/dpmi.h): a
// block owned by an object and freed with it, and the real-mode far pointer
// that names it. Not thread-safe: a block is used by one thread at a time.
#pragma once

#include <cstdint>

// A real-mode far pointer (offset, then segment).
struct RealModeFarPointer {
    uint16_t offset = 0;
    uint16_t segment = 0;
};

// A block of conventional memory, freed when the object goes. A block that
// could not be allocated holds no selector and no paragraphs.
class DosMemoryBlock {
public:
    // size bytes, rounded up to whole 16-byte paragraphs; data (size bytes),
    // when given, is copied into the block.
    explicit DosMemoryBlock(uint32_t size, const void* data = nullptr);
    ~DosMemoryBlock();
    DosMemoryBlock(const DosMemoryBlock&) = delete;
    DosMemoryBlock& operator=(const DosMemoryBlock&) = delete;

    bool allocated() const { return selector != 0; }
    RealModeFarPointer getFarPointer() const { return farPointer; }
    // segment * 16 + offset.
    uint32_t getLinearAddress() const { return uint32_t(farPointer.segment) * 16 + farPointer.offset; }
    // Copies min(paragraphs * 16, size) bytes out of the block; the count copied.
    uint32_t copyOut(void* destination, uint32_t size) const;

private:
    uint32_t paragraphs = 0;
    RealModeFarPointer farPointer;
    uint32_t selector = 0;
};
