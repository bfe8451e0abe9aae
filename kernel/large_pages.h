#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Memory for arrays of megabytes, mapped straight from the system: it comes
// zeroed, and where the system offers large pages (2 MiB) an array of at
// least an eighth of one asks for them. A fresh small page costs a fault
// of its own when first touched, and faults are most of the time of
// making an array that is written once; a large page is one fault.
namespace vibcnt::kernel {

inline constexpr std::size_t largePage = std::size_t{2} << 20;

// Whether an array of `bytes` is worth large pages: under an eighth of one
// a large page zeroed whole would cost more than the small ones' faults.
constexpr bool worthLargePages(std::size_t bytes) { return bytes >= largePage / 8; }

// `bytes` of zeroed memory, aligned to a large page where `large`; nullptr
// where the system has no room. Given back by unmapPages with the same
// bytes and `large`.
void* mapPages(std::size_t bytes, bool large);
void unmapPages(void* start, std::size_t bytes, bool large);

// A standard allocator of such memory for arrays worth large pages, and of
// the free store's for smaller ones.
template <class T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <class U>
  explicit LargePageAllocator(const LargePageAllocator<U>& /*other*/) {}

  T* allocate(std::size_t n) {
    if (!worthLargePages(n * sizeof(T))) return std::allocator<T>().allocate(n);
    void* start = mapPages(n * sizeof(T), true);
    if (start == nullptr) throw std::bad_alloc();
    return static_cast<T*>(start);
  }
  void deallocate(T* start, std::size_t n) {
    if (!worthLargePages(n * sizeof(T))) return std::allocator<T>().deallocate(start, n);
    unmapPages(start, n * sizeof(T), true);
  }
  friend bool operator==(const LargePageAllocator& /*a*/, const LargePageAllocator& /*b*/) { return true; }
};

}  // namespace vibcnt::kernel
