/*
 * Ties a block of conventional memory to an object: the constructor allocates and optionally fills
 * it, copyOut reads it back, and the destructor frees it if the selector is nonzero.
 */
#include "platform/dos_memory.h"

#include "platform/dpmi.h"

DosMemoryBlock::DosMemoryBlock(uint32_t size, const void* data) {
    // Dividing before rounding up cannot overflow, even for sizes near 4 GiB; 17 bytes give 2
    // paragraphs.
    const uint32_t wanted = size / 16 + (size % 16 != 0 ? 1 : 0);
    int handle = 0;
    const int segment =
        wanted > 0 && wanted <= 0xFFFF ? __dpmi_allocate_dos_memory(int(wanted), &handle) : -1;
    if (segment < 0 || handle == 0)
        return;
    paragraphs = wanted;
    farPointer.segment = uint16_t(segment);
    selector = uint32_t(handle);
    if (data != nullptr)
        dosmemput(data, size, getLinearAddress());
}

DosMemoryBlock::~DosMemoryBlock() {
    if (selector != 0)
        __dpmi_free_dos_memory(int(selector));
}

uint32_t DosMemoryBlock::copyOut(void* destination, uint32_t size) const {
    const uint32_t n = paragraphs * 16 < size ? paragraphs * 16 : size;
    if (n != 0 && dosmemget(getLinearAddress(), n, destination) != 0)
        return 0;
    return n;
}
