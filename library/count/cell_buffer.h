#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "kernel/large_pages.h"

// The array of one count: cells of a count start at zero, are written over
// and over by every pass, and take megabytes. Mapped straight from the
// system they come zeroed, on large pages where it offers them (see
// kernel/large_pages.h), which is otherwise a large part of a count over
// millions of cells.
namespace vibcnt::detail {

template <class Cell>
class CellBuffer {
 public:
  CellBuffer() = default;
  // Throws std::bad_alloc when the system has no room for it. `room`
  // cells of address space are mapped where the system grants them (at
  // least `size`), so that the array can grow to them in place: pages
  // untouched cost nothing.
  explicit CellBuffer(std::size_t size, std::size_t room = 0)
      : large_(kernel::worthLargePages(size * sizeof(Cell))), size_(size), room_(std::max(room, size)) {
    if (room_ == 0) return;
    void* start = kernel::mapPages(room_ * sizeof(Cell), large_);
    if (start == nullptr && room_ > size) {
      // A limit on address space may grant the array but not its room.
      room_ = size;
      start = kernel::mapPages(room_ * sizeof(Cell), large_);
    }
    if (start == nullptr) {
      room_ = size_ = 0;
      throw std::bad_alloc();
    }
    cells_ = static_cast<Cell*>(start);
  }
  CellBuffer(CellBuffer&& other) noexcept { swap(other); }
  CellBuffer& operator=(CellBuffer&& other) noexcept {
    CellBuffer taken(std::move(other));
    swap(taken);
    return *this;
  }
  CellBuffer(const CellBuffer&) = delete;
  CellBuffer& operator=(const CellBuffer&) = delete;
  ~CellBuffer() { kernel::unmapPages(cells_, room_ * sizeof(Cell), large_); }

  Cell* data() { return cells_; }
  const Cell* data() const { return cells_; }
  std::size_t size() const { return size_; }
  // Grows the array to `size` cells in place, its new cells zero; false,
  // and the array as it was, where the room mapped is too small.
  bool growInPlace(std::size_t size) {
    if (size > room_) return false;
    size_ = std::max(size_, size);
    return true;
  }
  Cell& operator[](std::size_t j) { return cells_[j]; }
  const Cell& operator[](std::size_t j) const { return cells_[j]; }

 private:
  void swap(CellBuffer& other) noexcept {
    std::swap(large_, other.large_);
    std::swap(cells_, other.cells_);
    std::swap(size_, other.size_);
    std::swap(room_, other.room_);
  }

  bool large_ = false;
  Cell* cells_ = nullptr;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

}  // namespace vibcnt::detail
