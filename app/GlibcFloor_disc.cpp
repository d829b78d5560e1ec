// The disc's Linux program runs on glibc 2.34 and later, while it is linked on a newer one. What
// it would otherwise ask of a newer glibc is defined here, by what older ones have:
// - the GCC runtime, linked in, finds a frame's unwinding tables through _dl_find_object (glibc
//   2.35): here by dl_iterate_phdr;
// - hypot has a new version since glibc 2.35: here the first one, which every glibc has;
// - the C++ runtime's random_device can draw from arc4random (glibc 2.36): here from getrandom,
//   which glibc has had since 2.25.

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <sys/random.h>

namespace {

struct Search {
    std::uintptr_t address;
    dl_find_object* result;
    bool found;
};

int LookInObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto& search = *static_cast<Search*>(data);
    std::uintptr_t start = UINTPTR_MAX;
    std::uintptr_t end = 0;
    bool holds = false;
    void* tables = nullptr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            start = from < start ? from : start;
            end = from + segment.p_memsz > end ? from + segment.p_memsz : end;
            holds = holds || (search.address >= from && search.address < from + segment.p_memsz);
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            tables = reinterpret_cast<void*>(from);
        }
    }
    if (!holds)
        return 0;
    search.result->dlfo_flags = 0;
    search.result->dlfo_map_start = reinterpret_cast<void*>(start);
    search.result->dlfo_map_end = reinterpret_cast<void*>(end);
    search.result->dlfo_link_map = nullptr;
    search.result->dlfo_eh_frame = tables;
    search.found = true;
    return 1;
}

}  // namespace

// Hidden: the program's own references take these, while the libraries it loads keep their
// glibc's.
extern "C" [[gnu::visibility("hidden")]] int _dl_find_object(void* address,
                                                             dl_find_object* result) noexcept
{
    Search search{reinterpret_cast<std::uintptr_t>(address), result, false};
    dl_iterate_phdr(LookInObject, &search);
    return search.found ? 0 : -1;
}

// The first version of hypot, which the linker binds to by this name.
extern "C" double FirstHypot(double x, double y);
__asm__(".symver FirstHypot,hypot@GLIBC_2.2.5");

extern "C" [[gnu::visibility("hidden")]] double hypot(double x, double y) noexcept
{
    return FirstHypot(x, y);
}

extern "C" [[gnu::visibility("hidden")]] std::uint32_t arc4random() noexcept
{
    std::uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    for (std::size_t got = 0; got < sizeof value;) {
        const ssize_t read = getrandom(bytes + got, sizeof value - got, 0);
        if (read > 0)
            got += static_cast<std::size_t>(read);
        else if (errno != EINTR)
            std::abort();  // as glibc's own does: no randomness is no answer
    }
    return value;
}
