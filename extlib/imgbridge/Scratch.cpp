#include "extlib/imgbridge/Scratch.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace imgbridge {
namespace {

// A conversion holds two blocks at most (the source's bytes and the pixels); larger blocks
// than a 12-megapixel picture's go back to the system at once.
constexpr size_t kKeptBlocks = 2;
constexpr size_t kKeptBytes = 36u * 1024 * 1024;

struct Block {
    std::unique_ptr<uint8_t[]> memory;
    size_t capacity = 0;
};

thread_local std::array<Block, kKeptBlocks> spares;

} // namespace

Scratch::Scratch(size_t size) {
    Block* fitting = nullptr;
    for (Block& spare : spares)
        if (spare.memory && spare.capacity >= size &&
            (fitting == nullptr || spare.capacity < fitting->capacity))
            fitting = &spare;
    if (fitting != nullptr) {
        memory_ = std::move(fitting->memory);
        capacity_ = std::exchange(fitting->capacity, 0);
    } else {
        memory_.reset(new (std::nothrow) uint8_t[std::max<size_t>(size, 1)]);
        capacity_ = memory_ ? size : 0;
    }
    size_ = memory_ ? size : 0;
}

Scratch::~Scratch() {
    GiveBack();
}

Scratch::Scratch(Scratch&& other) noexcept
    : memory_(std::move(other.memory_)), capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

Scratch& Scratch::operator=(Scratch&& other) noexcept {
    if (this != &other) {
        GiveBack();
        memory_ = std::move(other.memory_);
        capacity_ = std::exchange(other.capacity_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// Into an empty place, else over the smallest spare when this block is larger.
void Scratch::GiveBack() {
    if (!memory_ || capacity_ > kKeptBytes)
        return;
    Block* smallest = &spares[0];
    for (Block& spare : spares)
        if (spare.capacity < smallest->capacity)
            smallest = &spare;
    if (smallest->capacity < capacity_) {
        smallest->memory = std::move(memory_);
        smallest->capacity = capacity_;
    }
    memory_.reset();
    capacity_ = size_ = 0;
}

} // namespace imgbridge
