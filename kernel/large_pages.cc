#include "kernel/large_pages.h"

#include <cstdint>

#include <sys/mman.h>

namespace vibcnt::kernel {
namespace {

constexpr std::size_t smallPage = 4096;

std::size_t mappedBytes(std::size_t bytes, bool large) {
  const std::size_t page = large ? largePage : smallPage;
  return (bytes + page - 1) / page * page;
}

void* mapped(std::size_t bytes) {
  void* start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return start == MAP_FAILED ? nullptr : start;
}

}  // namespace

void* mapPages(std::size_t bytes, bool large) {
  const std::size_t length = mappedBytes(bytes, large);
  if (!large) return mapped(length);
  // A large page more than the array, so that a run of whole large pages
  // lies inside it; the slack on either side goes back at once.
  auto* base = static_cast<std::byte*>(mapped(length + largePage));
  if (base == nullptr) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  std::byte* start = base + (largePage - address % largePage) % largePage;
  if (start != base) munmap(base, static_cast<std::size_t>(start - base));
  const std::size_t after = largePage - static_cast<std::size_t>(start - base);
  if (after != 0) munmap(start + length, after);
#if defined(MADV_HUGEPAGE)
  madvise(start, length, MADV_HUGEPAGE);
#endif
  return start;
}

void unmapPages(void* start, std::size_t bytes, bool large) {
  if (start != nullptr) munmap(start, mappedBytes(bytes, large));
}

}  // namespace vibcnt::kernel
