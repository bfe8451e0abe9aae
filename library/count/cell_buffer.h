#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

// The array of one count: cells of a count start at zero, are written over
// and over by every pass, and take megabytes. Mapped straight from the
// system they come zeroed, and where the system offers large pages (2 MiB)
// the array asks for them: touching it for the first time then takes a few
// page faults instead of one every 4 KiB, which is otherwise a large part of
// a count over millions of cells.
namespace vibcnt::detail {

template <class Cell>
class CellBuffer {
 public:
  CellBuffer() = default;
  // Throws std::bad_alloc when the system has no room for it.
  explicit CellBuffer(std::size_t size) : size_(size) {
    if (size == 0) return;
    constexpr std::size_t largePage = std::size_t{2} << 20;
    constexpr std::size_t page = 4096;
    const std::size_t bytes = size * sizeof(Cell);
    // An array under an eighth of a large page takes small ones: a large
    // page is zeroed whole when first touched, which would cost a count of
    // a few cells more than the rest of its run; from there on the large
    // page's one fault is cheaper than the small ones' many.
    const bool large = bytes >= largePage / 8;
    mappedBytes_ =
        large ? (bytes + largePage - 1) / largePage * largePage + largePage : (bytes + page - 1) / page * page;
    void* mapped = mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    mapped_ = static_cast<std::byte*>(mapped);
    cells_ = reinterpret_cast<Cell*>(mapped_);
    if (!large) return;
    // The cells start on a large page's boundary, so that every page of
    // them can be a large one.
    const auto address = reinterpret_cast<std::uintptr_t>(mapped_);
    std::byte* start = mapped_ + (largePage - address % largePage) % largePage;
#if defined(MADV_HUGEPAGE)
    madvise(start, mappedBytes_ - static_cast<std::size_t>(start - mapped_), MADV_HUGEPAGE);
#endif
    cells_ = reinterpret_cast<Cell*>(start);
  }
  CellBuffer(CellBuffer&& other) noexcept { swap(other); }
  CellBuffer& operator=(CellBuffer&& other) noexcept {
    CellBuffer taken(std::move(other));
    swap(taken);
    return *this;
  }
  CellBuffer(const CellBuffer&) = delete;
  CellBuffer& operator=(const CellBuffer&) = delete;
  ~CellBuffer() {
    if (mapped_ != nullptr) munmap(mapped_, mappedBytes_);
  }

  Cell* data() { return cells_; }
  const Cell* data() const { return cells_; }
  std::size_t size() const { return size_; }
  Cell& operator[](std::size_t j) { return cells_[j]; }
  const Cell& operator[](std::size_t j) const { return cells_[j]; }

 private:
  void swap(CellBuffer& other) noexcept {
    std::swap(mapped_, other.mapped_);
    std::swap(mappedBytes_, other.mappedBytes_);
    std::swap(cells_, other.cells_);
    std::swap(size_, other.size_);
  }

  std::byte* mapped_ = nullptr;
  std::size_t mappedBytes_ = 0;
  Cell* cells_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vibcnt::detail
