#include "Module.h"

#include <link.h>

namespace {

// The loader lists the main program first; its image starts at the load segment that maps
// file offset 0, which is where the ELF header lies (as a Windows module handle points at
// its image's header).
int FindProgramImage(dl_phdr_info* info, size_t, void* result) {
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && segment.p_offset == 0) {
            *static_cast<ElfW(Addr)*>(result) = info->dlpi_addr + segment.p_vaddr;
            break;
        }
    }
    return 1;
}

HMODULE ProgramImage() {
    ElfW(Addr) base = 0;
    dl_iterate_phdr(FindProgramImage, &base);
    return reinterpret_cast<HMODULE>(base);
}

} // namespace

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
    if (lpModuleName != nullptr)
        return nullptr;
    static const HMODULE program = ProgramImage();
    return program;
}
